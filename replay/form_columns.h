// The counter's three columns as its tally images show them: a rank strip
// slides one 20-pixel cell per card, a joker picture shows or hides.
#pragma once

#include "display/tally_display.h"
#include "replay/replay_index.h"

namespace qv::replay {

// The start of a round before the display is built.
Columns ReadColumns(const TallyDisplay& display);

}  // namespace qv::replay
