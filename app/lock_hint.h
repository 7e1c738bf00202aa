// The padlock's hint: what the counter sees at this moment, in a line or two
// of the program's language, from the fast tick's last sight; and the mark
// on the padlock while the round in the columns has cards that were seen but
// not named.
#pragma once

#include <string>

#include "imaging/pixel_image.h"
#include "tracking/sight.h"

namespace qv {

// What is seen, and on a second line what to do; a third line while the
// round in the columns has unread cards, and a last one while a recording
// that was asked for is not being made. Lines are separated by '\n'.
std::wstring LockHintText(const Sight& sight, const std::wstring& recording_line = {});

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
inline constexpr Colour kUnreadMarkRed = MakeColour(220, 30, 30);
inline constexpr int kUnreadMarkSize = 14;
inline constexpr int kUnreadMarkLeft = 32 - kUnreadMarkSize;  // in the padlock's picture
inline constexpr int kUnreadMarkTop = 32 - kUnreadMarkSize;

// Whether the sight's round has cards to own up to, which the mark shows.
inline bool ShowsUnreadMark(const Sight& sight) {
  return sight.Unread > 0;
}

// The padlock's picture with the mark drawn on it (the same size and
// transparent colour as the plain one).
const PixelImage& MarkedLockIconPicture();

}  // namespace qv
