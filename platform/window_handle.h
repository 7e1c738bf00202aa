#pragma once

#include <cstdint>

namespace qv {

// A top-level or child window of the desktop, as the platform names it.
using WindowHandle = std::uintptr_t;
inline constexpr WindowHandle kNoWindow = 0;

}  // namespace qv
