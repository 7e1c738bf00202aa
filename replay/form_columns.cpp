#include "replay/form_columns.h"

namespace qv::replay {

Columns ReadColumns(const TallyDisplay& display) {
  if (!display.Built()) return FreshColumns();
  const TallyColumns shown = display.Shown();
  Columns columns;
  columns.Left = shown.Left;
  columns.Unseen = shown.Unseen;
  columns.Right = shown.Right;
  return columns;
}

}  // namespace qv::replay
