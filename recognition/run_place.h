// Where a run of cards lies on the table, which says where its cards go in
// the counter's columns: the user's own cards (the dealt hand, the
// landlord's three) leave the unseen column; an opponent's play leaves it
// for that opponent's column.
#pragma once

namespace qv {

enum class RunPlace { kDealtHand, kLandlordCards, kLeftPlay, kRightPlay };

inline constexpr RunPlace kRunPlaces[] = {RunPlace::kDealtHand, RunPlace::kLandlordCards,
                                          RunPlace::kLeftPlay, RunPlace::kRightPlay};

// "dealt hand", "landlord's cards", "left play", "right play".
constexpr const char* RunPlaceName(RunPlace place) {
  switch (place) {
    case RunPlace::kDealtHand:
      return "dealt hand";
    case RunPlace::kLandlordCards:
      return "landlord's cards";
    case RunPlace::kLeftPlay:
      return "left play";
    case RunPlace::kRightPlay:
      return "right play";
  }
  return "?";
}

}  // namespace qv
