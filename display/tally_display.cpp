// The tally display: three columns of 15 rows, in which rank strips of four
// card cells slide sideways by one 20-pixel cell per card seen and joker
// pictures appear or vanish. The positions and visibilities of the 45 images
// are the display's whole state; nothing here keeps a count.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "app/main_form.h"

namespace qv {

namespace {

enum Group { kMiddle = 0, kLeft = 1, kRight = 2 };
constexpr int kGroups = 3;
constexpr int kImagesPerGroup = 15;
constexpr int kStrips = 13;  // images 0..12: A, 2, ..., K
constexpr int kBlackJoker = 13;
constexpr int kRedJoker = 14;
constexpr int kCell = 20;  // one card
constexpr int kStripWidth = 4 * kCell;

// Row number (1 at the top) of image k: the red joker, the black joker, 2,
// A, then K down to 3.
constexpr int RowOf(int k) {
  switch (k) {
    case kRedJoker:
      return 1;
    case kBlackJoker:
      return 2;
    case 1:
      return 3;
    case 0:
      return 4;
    default:
      return 17 - k;
  }
}

// A strip's start left: the middle column shows all four cells, the left
// column's strip lies wholly to its left and the right column's wholly to
// its right.
constexpr int StartLeft(int group) {
  return group == kMiddle ? 0 : group == kLeft ? -kStripWidth : kStripWidth;
}

// Left + 20 × cards. The cards of one run are few, but the sum is formed in
// 64 bits and kept within int so that no count can overflow a position.
int Moved(int left, std::int64_t cells) {
  const std::int64_t moved = static_cast<std::int64_t>(left) + cells * kCell;
  return static_cast<int>(std::clamp<std::int64_t>(moved, INT_MIN, INT_MAX));
}

}  // namespace

void TForm1::BuildTallyImages() {
  Panel* columns[kGroups] = {&Panel_M, &Panel_L, &Panel_R};

  // 1: the images, the side columns' hidden.
  for (int g = 0; g < kGroups; ++g) {
    for (int k = 0; k < kImagesPerGroup; ++k) {
      auto image = std::make_unique<Image>("Tally" + std::to_string(g) + "_" + std::to_string(k));
      if (g != kMiddle) image->Visible = false;
      TallyImages[g][k] = std::move(image);
    }
  }

  // 2: the jokers take copies of the form's joker pictures, which then hide.
  for (int g = 0; g < kGroups; ++g) {
    TallyImages[g][kBlackJoker]->Picture = Img_M14.Picture;
    TallyImages[g][kRedJoker]->Picture = Img_M15.Picture;
  }
  Img_M14.Visible = false;
  Img_M15.Visible = false;

  // 3: the rank strips, with their transparent parts white.
  for (int g = 0; g < kGroups; ++g) {
    for (int i = 0; i < ImageList1.Count() && i < kStrips; ++i) {
      TallyImages[g][i]->Picture = ImageList1.Picture(i);
    }
  }

  // 4: into the columns, from the red joker down to A, each image as large as
  // its picture and shown unscaled.
  for (int g = 0; g < kGroups; ++g) {
    for (int k = kImagesPerGroup - 1; k >= 0; --k) {
      Image& image = *TallyImages[g][k];
      image.SetParent(columns[g]);
      if (k < kStrips) {
        image.Left = StartLeft(g);
      } else {
        image.Left = g == kRight ? Panel_R.Width - image.Picture.Width() : 0;
      }
      const int row = RowOf(k);
      image.Top = row + (row - 1) * ImageList1.Height;
      image.Stretch = false;
      image.AutoSize = false;
      image.Width = image.Picture.Width();
      image.Height = image.Picture.Height();
    }
  }

  // 5.
  LockIcon.BringToFront();
  StatusBar1.BringToFront();
}

void TForm1::ShowTally(std::int32_t kind) {
  if (kind < 0 || kind > 2 || !TallyImages[kMiddle][0]) return;
  for (int k = 0; k < kImagesPerGroup; ++k) {
    const std::int32_t t = State.Tally[k];
    Image& middle = *TallyImages[kMiddle][k];
    if (k < kStrips) {
      if (t <= 0) continue;
      middle.Left = Moved(middle.Left, -static_cast<std::int64_t>(t));
      if (kind == kLeft) {
        Image& left = *TallyImages[kLeft][k];
        left.Left = Moved(left.Left, t);
        left.Visible = true;
      } else if (kind == kRight) {
        Image& right = *TallyImages[kRight][k];
        right.Left = Moved(right.Left, -static_cast<std::int64_t>(t));
        right.Visible = true;
      }
    } else if (t == 1) {
      if (kind != kMiddle) TallyImages[kind][k]->Visible = true;
      middle.Visible = false;
    }
  }
}

void TForm1::ResetTallyDisplay() {
  if (!TallyImages[kMiddle][0]) return;  // not built yet: nothing to put back
  for (int g = 0; g < kGroups; ++g) {
    for (int k = 0; k < kImagesPerGroup; ++k) {
      Image& image = *TallyImages[g][k];
      if (k < kStrips) {
        image.Left = StartLeft(g);
      } else {
        image.Visible = g == kMiddle;
      }
    }
  }
}

}  // namespace qv
