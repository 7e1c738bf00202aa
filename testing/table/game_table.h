// A simulated game table: rounds of three-player Dou Di Zhu made from a seed
// (a shuffled 54-card deck dealt 17/17/17 plus 3, a landlord, plays drawn
// from each player's hand, with a real table's timing), the game window drawn
// as the client shows it in every phase, and the truth: what every column of
// the counter should show after each event.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "display/tally_columns.h"
#include "imaging/pixel_image.h"
#include "recognition/ranks.h"
#include "testing/table/table_geometry.h"

namespace qv::table {

// Rank as the counter numbers cards: a card index (recognition/ranks.h).
struct Card {
  int Rank = 0;
  int Suit = 0;  // 0 spades, 1 hearts, 2 clubs, 3 diamonds; 4 for a joker
  bool Red() const { return Rank == 15 || (Rank <= 13 && (Suit == 1 || Suit == 3)); }
  friend bool operator==(const Card&, const Card&) = default;
};

// Strength in play: 3 lowest, then 4 .. K, A, 2, black joker, red joker.
int Strength(int rank);
// The client's order: strongest first (red joker, black joker, 2, A, K .. 3).
void SortForDisplay(std::vector<Card>& cards);
// The 54 cards, A to K of each suit and the two jokers.
std::vector<Card> FullDeck();
// The deck shuffled by a seed.
std::vector<Card> ShuffledDeck(std::uint64_t seed);

enum class Seat { kUser = 0, kRight = 1, kLeft = 2 };

// What the counter should show, in the display's own terms: by tally slot.
using Truth = TallyColumns;
Truth FreshTruth();

// The three columns side by side with the truth, one row per rank from the
// red joker down to 3, as text.
std::string FormatColumns(const Truth& shown, const Truth& truth);

enum class EventKind {
  kClearTable,       // nothing on the table: between rounds
  kDealCard,         // one more card in the user's hand
  kDealDone,         // the 17th card: the hand is complete
  kLandlordChosen,   // the 3 extra cards shown to all; raised in the hand when the user is landlord
  kLandlordLowered,  // the raised cards sink into the hand
  kPlay,             // a player lays cards on the table
  kPass,             // a player passes
  kPlayCleared,      // a play is taken off the table
  kRoundOver,        // a hand is empty
};

struct Event {
  std::int64_t Time = 0;  // milliseconds from the start of the script
  EventKind Kind = EventKind::kClearTable;
  Seat Who = Seat::kUser;
  std::vector<Card> Cards;  // as shown: main group first, kickers after it
  int Round = 0;
};

struct ScriptOptions {
  int Rounds = 1;
  // -1 any seat at random, else the landlord's seat.
  int Landlord = -1;
  std::int64_t DealInterval = 120;
  // The window the script is shown in: long plays are kept to what its
  // table strip can show (TableGeometry::MaxPlayCards).
  int TableWidth = 754;
  int TableHeight = 683;
};

// A whole script of rounds from a seed.
std::vector<Event> MakeScript(std::uint64_t seed, const ScriptOptions& options = {});

// Whether the counter must show the truth just before event i of a script:
// after the deal is complete (while cards are still being dealt, or the table
// was just cleared, it may still show the last round), and when more than
// 600 ms have passed since the event before, time enough for the slow tick
// to see a play twice and count it.
bool ExpectSettledBefore(const std::vector<Event>& script, std::size_t i);

// The table as it stands after applying events in order.
class GameTable {
 public:
  explicit GameTable(int width = 754, int height = 683);

  void Resize(int width, int height);
  const TableGeometry& Geometry() const { return geometry_; }

  void Apply(const Event& event);
  // What the counter should show now.
  const Truth& Expected() const { return truth_; }

  // Draws the whole window (outer size) as the client shows it now.
  void Draw(PixelImage& window) const;
  // Draws only `area` of the window (Right/Bottom one past) into `out`,
  // which has the area's size.
  void DrawArea(const Rect& area, PixelImage& out) const;

  // Hooks for edge-case tests: draw extra cards in the hand strip or the
  // table strip as they are.
  std::vector<Card> Hand;          // the user's hand as shown, sorted
  std::vector<int> RaisedIndices;  // positions in Hand shown raised
  std::vector<Card> LeftPlay, RightPlay, UserPlay;
  std::vector<Card> LandlordCards;  // shown to all at the top once chosen
  bool LandlordShown = false;
  // Optional overrides for tests: a different pitch on the table, a glyph
  // drawn too small at one hand slot.
  int TablePitchOverride = 0;
  int TinyGlyphAtHandSlot = -1;
  int TinyGlyphAtLeftSlot = -1;
  // For tests that move things by a row or two; call Invalidate after.
  TableGeometry& MutableGeometry() { return geometry_; }
  // Must follow any change to the members above made from outside.
  void Invalidate();

 private:
  TableGeometry geometry_;
  Truth truth_ = FreshTruth();
  // The window as last drawn: captures copy from it.
  mutable PixelImage cache_;
  mutable bool drawn_ = false;
};

}  // namespace qv::table
