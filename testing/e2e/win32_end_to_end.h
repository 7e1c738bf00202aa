// The end-to-end round (scripts/e2e): a seeded round at a real table's
// pace beside the real counter, read from the screen at its checkpoints.
#pragma once

#include <cstdint>

#include "platform/win32_platform.h"

namespace qv::e2e_table {

// Exits 0 when every check passed.
int RunEndToEnd(HINSTANCE instance, std::uint64_t seed);

}  // namespace qv::e2e_table
