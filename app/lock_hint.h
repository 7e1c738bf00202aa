// The padlock's hint: what the counter sees at this moment, in a line or two
// of the program's language, from the fast tick's last sight.
#pragma once

#include <string>

#include "tracking/sight.h"

namespace qv {

// At most two lines, separated by '\n'.
std::wstring LockHintText(const Sight& sight);

}  // namespace qv
