// The soak (scripts/soak): seeded rounds back to back, disturbed as an
// evening at the table disturbs them, each judged from the screen.
#pragma once

#include <cstdint>

#include "platform/win32_platform.h"

namespace qv::e2e_table {

// Exits 0 when every check passed.
int RunSoak(HINSTANCE instance, std::uint64_t seed, int rounds);

}  // namespace qv::e2e_table
