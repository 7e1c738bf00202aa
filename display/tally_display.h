// The tally display: three columns of 15 rows, in which rank strips of four
// card cells slide sideways by one 20-pixel cell per card seen and joker
// pictures appear or vanish. The positions and visibilities of the 45 images
// are the display's whole state; nothing here keeps a count.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "controls/controls.h"
#include "display/tally_columns.h"
#include "recognition/recognize.h"
#include "recognition/run_place.h"

namespace qv {

// The three columns, in the order the images are kept.
enum class TallyColumn { kUnseen = 0, kLeft = 1, kRight = 2 };

// The pictures the images are made from: the rank strips (13 pictures of
// four cells, A to K) and the two joker cells.
struct TallyPictures {
  const ImageList& RankStrips;
  const PixelImage& BlackJoker;
  const PixelImage& RedJoker;
};

class TallyDisplay {
 public:
  static constexpr int kColumns = 3;
  static constexpr int kImagesPerColumn = kCardKinds;  // image k for tally slot k

  // Makes the 45 images, puts them into the three column panels at their
  // start positions (the side columns' hidden) and shows each unscaled.
  void Build(const TallyPictures& pictures, Panel& unseen, Panel& left, Panel& right);
  bool Built() const { return images_[0][0] != nullptr; }

  // Slides the strips and shows or hides the jokers for the counts of one
  // run: the user's own cards out of the middle column, a play out of it
  // into its opponent's column. Nothing before Build, nothing for a place
  // that is none of the four.
  void ShowTally(RunPlace place, const TallyCounts& tally);
  // Every image back at its start position and visibility; nothing before
  // Build.
  void ResetTallyDisplay();

  // The counts the columns show, read from the images' places and
  // visibility as a player reads them; a round's start before Build.
  TallyColumns Shown() const;

  // The image of tally slot `slot` (0..14) in `column`; Build first.
  Image& At(TallyColumn column, int slot) { return *images_[Index(column)][Slot(slot)]; }
  const Image& At(TallyColumn column, int slot) const {
    return *images_[Index(column)][Slot(slot)];
  }

 private:
  static std::size_t Index(TallyColumn column) { return static_cast<std::size_t>(column); }
  static std::size_t Slot(int slot) { return static_cast<std::size_t>(slot); }

  std::array<std::array<std::unique_ptr<Image>, kImagesPerColumn>, kColumns> images_;
};

}  // namespace qv
