// The padlock's hint: what the counter sees at this moment, in a line or two
// of the program's language, from what the fast tick last saw and the round
// the columns show; and the mark on the padlock while that round has cards
// that were seen but not named, or a card counted more often than a deck
// holds it.
#pragma once

#include <string>
#include <vector>

#include "imaging/pixel_image.h"
#include "tracking/round.h"
#include "tracking/sight.h"

namespace qv {

// What the padlock tells, made of what the fast tick last saw and the round:
// a plain value, equal while the hint and the mark stay as they are.
struct PadlockView {
  Sight Seen;
  // Cards counted this round (while the round's window is locked).
  std::int32_t CardsCounted = 0;
  // The columns show the round of a window that has gone, until the next
  // dealt hand is read.
  bool ShowsLastRound = false;
  // Of the round the columns show: cards seen but not named, and cards
  // counted more often than a deck holds them.
  std::int32_t Unnamed = 0;
  std::vector<OverCount> OverCounted;

  friend bool operator==(const PadlockView&, const PadlockView&) = default;
};
PadlockView PadlockViewOf(const Sight& seen, const Round& round);

// What is seen, and on a second line what to do; a line while the round in
// the columns has a card counted more often than a deck holds it, one while
// it has unnamed cards, and a last one while a recording that was asked for
// is not being made. Lines are separated by '\n'.
std::wstring LockHintText(const PadlockView& view, const std::wstring& recording_line = {});

// A recording asked for with --record, as the caption and the padlock's
// hint tell of it: nothing without one or while it records (the caption's
// usual mark), a changed mark and a line of the hint when it could not
// start or stopped early.
enum class RecordingState { kOff, kOn, kNotStarted, kStopped };
struct RecordingNote {
  RecordingState State = RecordingState::kOff;
  std::wstring Reason;  // why it did not start or stopped: a few words
  bool operator==(const RecordingNote&) const = default;
};

// The caption with the recording's mark: as it is without one, ending in
// " ● REC" while it records; a recording that did not start or stopped
// puts its mark in front ("○ 录制失败 - ", "○ 录制已停止 - "), where a narrow
// caption bar, which cuts off the end, still shows it.
std::wstring CaptionWithRecording(const std::wstring& caption, const RecordingNote& note);
// The hint's last line for it; empty when it has nothing to say.
std::wstring RecordingHintLine(const RecordingNote& note);

// The mark: a red disc with a white ring and a white '!', drawn over the
// padlock's bottom right corner, inside the padlock's 32 x 32.
inline constexpr Colour kMarkRed = MakeColour(220, 30, 30);
inline constexpr int kMarkSize = 14;
inline constexpr int kMarkLeft = 32 - kMarkSize;  // in the padlock's picture
inline constexpr int kMarkTop = 32 - kMarkSize;

// Whether the round in the columns has cards to own up to, which the mark
// shows.
inline bool ShowsMark(const PadlockView& view) {
  return view.Unnamed > 0 || !view.OverCounted.empty();
}

// The padlock's picture with the mark drawn on it (the same size and
// transparent colour as the plain one).
const PixelImage& MarkedLockIconPicture();

}  // namespace qv
