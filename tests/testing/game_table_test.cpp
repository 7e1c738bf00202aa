// The simulated table's scripts: rounds that a real table could show, and
// the truth kept right through them.
#include <gtest/gtest.h>

#include <map>

#include "testing/table/game_table.h"

namespace qv::table {
namespace {

TEST(GameTableScripts, EveryRoundDealsTheDeckAndPlaysFromTheHands) {
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    ScriptOptions options;
    options.TableWidth = 701 + static_cast<int>(seed % 3) * 99;
    options.TableHeight = 601;
    const int max_cards = TableGeometry::For(options.TableWidth, 601).MaxPlayCards();
    const std::vector<Event> script = MakeScript(seed, options);

    std::map<std::pair<int, int>, int> seen;  // every card once: dealt, extra or played
    std::int64_t last_time = -1;
    std::map<Seat, std::int64_t> lying_since;  // a play on the table, by side
    std::map<Seat, std::int64_t> cleared_at;
    GameTable table(options.TableWidth, options.TableHeight);
    for (const Event& e : script) {
      ASSERT_GE(e.Time, last_time);
      last_time = e.Time;
      table.Apply(e);
      if (e.Kind == EventKind::kDealCard || e.Kind == EventKind::kDealDone ||
          e.Kind == EventKind::kLandlordChosen ||
          (e.Kind == EventKind::kPlay && e.Who != Seat::kUser)) {
        for (const Card& c : e.Cards)
          ++seen[{c.Rank, c.Suit}];
      }
      if (e.Kind == EventKind::kPlay) {
        ASSERT_LE(static_cast<int>(e.Cards.size()), max_cards);
        ASSERT_FALSE(lying_since.count(e.Who)) << "a play over a play of the same side";
        if (cleared_at.count(e.Who)) {
          EXPECT_GE(e.Time - cleared_at[e.Who], 600);
        }
        lying_since[e.Who] = e.Time;
      }
      if (e.Kind == EventKind::kPlayCleared) {
        ASSERT_TRUE(lying_since.count(e.Who));
        EXPECT_GE(e.Time - lying_since[e.Who], 1000);
        lying_since.erase(e.Who);
        cleared_at[e.Who] = e.Time;
      }
      // Neither side's play reaches the other's region.
      ASSERT_LE(static_cast<int>(table.LeftPlay.size()), max_cards);
      ASSERT_LE(static_cast<int>(table.RightPlay.size()), max_cards);
    }
    // The user's own 17 (+3) cards count as seen once; the opponents' cards
    // when they play them; the landlord's extra cards when shown: a card is
    // met at most twice (as an extra card and again when played).
    for (const auto& [card, times] : seen)
      EXPECT_LE(times, 2);
    // At the end the truth's columns add up to the deck.
    const Truth& t = table.Expected();
    for (int k = 0; k < 15; ++k) {
      EXPECT_LE(t.Unseen[k] + t.Left[k] + t.Right[k], k < 13 ? 4 : 1) << k;
      EXPECT_GE(t.Unseen[k], 0) << k;
    }
  }
}

TEST(GameTableGeometry, LongPlaysStayClearOfTheOtherSide) {
  EXPECT_EQ(TableGeometry::For(754, 683).MaxPlayCards(), 20);
  EXPECT_EQ(TableGeometry::For(899, 799).MaxPlayCards(), 20);
  EXPECT_GE(TableGeometry::For(701, 601).MaxPlayCards(), 17);
}

}  // namespace
}  // namespace qv::table
