// The replay folder: what the counter looked at during a run, as a text index
// (index.txt) and PNG pictures beside it. One line of the index per change of
// what the counter saw, in time order:
//
//   quorva-replay 1                       the first line, always
//   0 screen 1366 768                     primary screen size
//   0 window 1 306 42 1060 725            window 1 lies under the screen
//                                         centre, outer rectangle L T R B
//   100 picture 1 000001-hand.png 90 525  what window 1 shows at 90, 525 of
//                                         its own pixels (the PNG's size)
//   5230 none                             no window under the screen centre
//   9000 gone 1                           window 1 no longer exists
//   9100 shown 0,0,... 4,4,... 0,0,...    what the counter's columns showed
//   183000 stop size limit of 200 MB reached   recording ended early, and why
//   183200 end                            the run ended
//
// Times are milliseconds since the recording began and never go backwards.
// A picture stays on its window until another picture covers it. The full
// description is docs/replay.md. Nothing here touches a file: the folder
// reader and writer are in replay_folder.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "display/tally_columns.h"
#include "imaging/pixel_image.h"

namespace qv::replay {

inline constexpr std::string_view kHeaderLine = "quorva-replay 1";
inline constexpr std::string_view kIndexFileName = "index.txt";

// What a reader accepts. A screen or window side beyond these is taken for
// a damaged index rather than allocated.
inline constexpr int kMaxScreenSide = 16384;
inline constexpr int kMaxWindowSide = 16384;
// A picture is a strip of a game window: some hundreds of pixels a side.
inline constexpr int kMaxPictureSide = 4096;
inline constexpr std::int64_t kMaxCoordinate = 1'000'000;
inline constexpr std::int64_t kMaxTime = 1'000'000'000;  // some eleven days
inline constexpr int kMaxWindowId = 1'000'000;
// Windows that exist at once, gone ones not counted: every look walks the
// windows in front of the one it finds, so their number sets what a tick
// costs. A recording notes only the windows that came under the screen
// centre, some tens in an evening.
inline constexpr int kMaxLiveWindows = 1000;
inline constexpr int kMaxShownCount = 99;
inline constexpr std::size_t kMaxLineLength = 1024;
// Lines after the header, comments and blank lines not counted: a recording
// of 200 MB holds some 70,000 pictures of a few KB, one line each.
inline constexpr std::size_t kMaxIndexLines = 500'000;

enum class LineKind { kScreen, kWindow, kNone, kGone, kPicture, kShown, kStop, kEnd };

struct IndexLine {
  std::int64_t Time = 0;
  LineKind Kind = LineKind::kEnd;
  int Width = 0;  // screen
  int Height = 0;
  int Window = 0;    // window, gone, picture
  Rect Bounds;       // window: outer rectangle, Right/Bottom one past
  std::string File;  // picture: a plain file name in the folder
  int X = 0;         // picture: its top-left corner in window pixels
  int Y = 0;
  TallyColumns Shown;  // shown
  std::string Reason;  // stop: free text to the end of the line
};

// The line as the index holds it, without a line end.
std::string FormatLine(const IndexLine& line);

// Parses one line (no line end) on its own: its fields and their ranges.
// What depends on earlier lines (times in order, windows known, pictures
// inside their window) is the folder reader's. nullopt with `error` set on
// a line that is not one of the forms above.
std::optional<IndexLine> ParseLine(std::string_view text, std::string& error);

// A picture file name the index may use: letters, digits, '-', '_' and '.',
// not starting with '.', ending in ".png", at most 64 characters. Nothing
// else, so a name can never reach outside the folder.
bool IsPictureFileName(std::string_view name);

}  // namespace qv::replay
