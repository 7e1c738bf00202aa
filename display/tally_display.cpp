#include "display/tally_display.h"

#include <algorithm>
#include <climits>
#include <string>

namespace qv {

namespace {

constexpr TallyColumn kAllColumns[] = {TallyColumn::kUnseen, TallyColumn::kLeft,
                                       TallyColumn::kRight};
constexpr int kStrips = kRankCount;  // images 0..12: A, 2, ..., K
constexpr int kCell = 20;            // one card
constexpr int kStripWidth = 4 * kCell;

// A strip's start left: the middle column shows all four cells, the left
// column's strip lies wholly to its left and the right column's wholly to
// its right.
constexpr int StartLeft(TallyColumn column) {
  return column == TallyColumn::kUnseen ? 0
         : column == TallyColumn::kLeft ? -kStripWidth
                                        : kStripWidth;
}

// Left + 20 × cards. The cards of one run are few, but the sum is formed in
// 64 bits and kept within int so that no count can overflow a position.
int Moved(int left, std::int64_t cells) {
  const std::int64_t moved = static_cast<std::int64_t>(left) + cells * kCell;
  return static_cast<int>(std::clamp<std::int64_t>(moved, INT_MIN, INT_MAX));
}

// Whole cells in a distance of `pixels`, toward zero.
int Cells(std::int64_t pixels) {
  return static_cast<int>(pixels / kCell);
}

// The columns a run's cards go to besides leaving the middle one: the
// display's one mapping of where a run lies.
enum class Into { kNone, kLeft, kRight, kRefused };

Into ColumnOf(RunPlace place) {
  switch (place) {
    case RunPlace::kDealtHand:
    case RunPlace::kLandlordCards:
      return Into::kNone;
    case RunPlace::kLeftPlay:
      return Into::kLeft;
    case RunPlace::kRightPlay:
      return Into::kRight;
  }
  return Into::kRefused;
}

}  // namespace

void TallyDisplay::Build(const TallyPictures& pictures, Panel& unseen, Panel& left, Panel& right) {
  Panel* panels[kColumns] = {&unseen, &left, &right};

  // The images, the side columns' hidden.
  for (const TallyColumn column : kAllColumns) {
    const std::size_t g = Index(column);
    for (int k = 0; k < kImagesPerColumn; ++k) {
      auto image = std::make_unique<Image>("Tally" + std::to_string(g) + "_" + std::to_string(k));
      if (column != TallyColumn::kUnseen) image->Visible = false;
      images_[g][Slot(k)] = std::move(image);
    }
  }

  // The jokers take copies of the form's joker pictures; the rank strips
  // come with their transparent parts white.
  for (const TallyColumn column : kAllColumns) {
    At(column, kBlackJokerSlot).Picture = pictures.BlackJoker;
    At(column, kRedJokerSlot).Picture = pictures.RedJoker;
    for (int i = 0; i < pictures.RankStrips.Count() && i < kStrips; ++i) {
      At(column, i).Picture = pictures.RankStrips.Picture(i);
    }
  }

  // Into the columns, from the red joker down to A, each image as large as
  // its picture and shown unscaled, one row of strip height plus one pixel
  // per card in the display's row order.
  for (const TallyColumn column : kAllColumns) {
    Panel& panel = *panels[Index(column)];
    for (int k = kImagesPerColumn - 1; k >= 0; --k) {
      Image& image = At(column, k);
      image.SetParent(&panel);
      if (k < kStrips) {
        image.Left = StartLeft(column);
      } else {
        image.Left = column == TallyColumn::kRight ? panel.Width - image.Picture.Width() : 0;
      }
      const int row = DisplayRowOf(CardOfTallySlot(k));
      image.Top = row + (row - 1) * pictures.RankStrips.Height;
      image.Stretch = false;
      image.AutoSize = false;
      image.Width = image.Picture.Width();
      image.Height = image.Picture.Height();
    }
  }
}

void TallyDisplay::ShowTally(RunPlace place, const TallyCounts& tally) {
  const Into into = ColumnOf(place);
  if (into == Into::kRefused || !Built()) return;
  for (int k = 0; k < kImagesPerColumn; ++k) {
    const std::int32_t t = tally[Slot(k)];
    Image& middle = At(TallyColumn::kUnseen, k);
    if (k < kStrips) {
      if (t <= 0) continue;
      middle.Left = Moved(middle.Left, -static_cast<std::int64_t>(t));
      if (into == Into::kLeft) {
        Image& left = At(TallyColumn::kLeft, k);
        left.Left = Moved(left.Left, t);
        left.Visible = true;
      } else if (into == Into::kRight) {
        Image& right = At(TallyColumn::kRight, k);
        right.Left = Moved(right.Left, -static_cast<std::int64_t>(t));
        right.Visible = true;
      }
    } else if (t == 1) {
      if (into == Into::kLeft) At(TallyColumn::kLeft, k).Visible = true;
      if (into == Into::kRight) At(TallyColumn::kRight, k).Visible = true;
      middle.Visible = false;
    }
  }
}

TallyColumns TallyDisplay::Shown() const {
  // Before the images exist the counter shows a round's start.
  if (!Built()) return FreshTallyColumns();
  TallyColumns shown;
  for (int k = 0; k < kImagesPerColumn; ++k) {
    const Image& middle = At(TallyColumn::kUnseen, k);
    const Image& left = At(TallyColumn::kLeft, k);
    const Image& right = At(TallyColumn::kRight, k);
    int& unseen_count = shown.Unseen[Slot(k)];
    int& left_count = shown.Left[Slot(k)];
    int& right_count = shown.Right[Slot(k)];
    if (k < kStrips) {
      // A strip slides one cell per card: the middle one from its start to
      // the left, the left one from its start to the right, the right one
      // from its start to the left.
      unseen_count = 4 + Cells(std::int64_t{middle.Left} - StartLeft(TallyColumn::kUnseen));
      left_count =
          left.Visible ? Cells(std::int64_t{left.Left} - StartLeft(TallyColumn::kLeft)) : 0;
      right_count =
          right.Visible ? Cells(std::int64_t{StartLeft(TallyColumn::kRight)} - right.Left) : 0;
    } else {
      unseen_count = middle.Visible ? 1 : 0;
      left_count = left.Visible ? 1 : 0;
      right_count = right.Visible ? 1 : 0;
    }
  }
  return shown;
}

void TallyDisplay::ResetTallyDisplay() {
  if (!Built()) return;  // nothing to put back yet
  for (const TallyColumn column : kAllColumns) {
    for (int k = 0; k < kImagesPerColumn; ++k) {
      Image& image = At(column, k);
      if (k < kStrips) {
        image.Left = StartLeft(column);
      } else {
        image.Visible = column == TallyColumn::kUnseen;
      }
    }
  }
}

}  // namespace qv
