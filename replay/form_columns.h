// The counter's three columns as its tally images show them: a rank strip
// slides one 20-pixel cell per card, a joker picture shows or hides.
#pragma once

#include "app/main_form.h"
#include "replay/replay_index.h"

namespace qv::replay {

Columns ReadColumns(const TForm1& form);

}  // namespace qv::replay
