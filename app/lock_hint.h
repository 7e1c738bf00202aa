// The padlock's hint: what the counter sees at this moment, in a line or two
// of the program's language, from the fast tick's last sight.
#pragma once

#include <string>

#include "tracking/sight.h"

namespace qv {

// The accepted outer size of a game table window, as the finder takes it
// (bounds included), for telling the user.
inline constexpr int kSmallestTableWidth = 701;
inline constexpr int kSmallestTableHeight = 601;
inline constexpr int kLargestTableWidth = 899;
inline constexpr int kLargestTableHeight = 799;

// At most two lines, separated by '\n'.
std::wstring LockHintText(const Sight& sight);

}  // namespace qv
