/*
 * Reads the columns off a tally display.
 */
#include "replay/form_columns.h"

namespace qv::replay {

Columns ReadColumns(const TallyDisplay& display) {
  // An unbuilt display is never asked for Shown().
  if (!display.Built()) return FreshColumns();
  return display.Shown();
}

}  // namespace qv::replay
