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
// round in the columns has unread cards. Lines are separated by '\n'.
std::wstring LockHintText(const Sight& sight);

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
