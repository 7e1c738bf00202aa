#include "replay/form_columns.h"

#include "recognition/ranks.h"

namespace qv::replay {

Columns ReadColumns(const TForm1& form) {
  // Strips start at 0 (unseen), -80 (left) and 80 (right); a card seen moves
  // the middle one and the side one 20 pixels toward each other.
  constexpr int kCell = 20;
  constexpr int kStripWidth = 4 * kCell;
  if (!form.Display.Built()) return FreshColumns();
  Columns columns;
  for (int k = 0; k < kCardKinds; ++k) {
    const Image& middle = form.Display.At(TallyColumn::kUnseen, k);
    const Image& left = form.Display.At(TallyColumn::kLeft, k);
    const Image& right = form.Display.At(TallyColumn::kRight, k);
    if (k < kRankCount) {
      columns.Unseen[k] = 4 + middle.Left / kCell;
      columns.Left[k] = left.Visible ? (left.Left + kStripWidth) / kCell : 0;
      columns.Right[k] = right.Visible ? (kStripWidth - right.Left) / kCell : 0;
    } else {
      columns.Unseen[k] = middle.Visible ? 1 : 0;
      columns.Left[k] = left.Visible ? 1 : 0;
      columns.Right[k] = right.Visible ? 1 : 0;
    }
  }
  return columns;
}

}  // namespace qv::replay
