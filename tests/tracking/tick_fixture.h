// A counter and a game window on a 1366 x 768 simulated desktop, with the
// ticks driven by hand: the clock only moves when a tick sleeps.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "platform/sim_desktop.h"
#include "testing/table/simulated_game.h"

namespace qv::table {

// n cards of a shuffled deck, in the client's order.
inline std::vector<Card> Cards(std::uint64_t seed, int n, int from = 0) {
  std::vector<Card> deck = ShuffledDeck(seed);
  std::vector<Card> cards(deck.begin() + from, deck.begin() + from + n);
  SortForDisplay(cards);
  return cards;
}

// Cards named by rank index, black spades unless told.
inline std::vector<Card> Ranks(std::initializer_list<int> ranks, int suit = 0) {
  std::vector<Card> cards;
  for (int r : ranks)
    cards.push_back(Card{r, r >= 14 ? 4 : suit});
  return cards;
}

// The milliseconds the ticks slept on `clock` since the last call.
inline std::uint32_t TakeSlept(SimClock& clock) {
  std::uint32_t total = 0;
  for (const auto& sleep : clock.Sleeps())
    total += sleep.Milliseconds;
  clock.ClearSleeps();
  return total;
}

class TickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Create();
    game = std::make_unique<SimulatedGame>(desktop, 754, 683);
  }

  GameTable& table() { return game->Table(); }

  void ShowHand(std::vector<Card> cards) {
    SortForDisplay(cards);
    table().Hand = std::move(cards);
    table().RaisedIndices.clear();
    table().Invalidate();
  }
  void ShowLeft(std::vector<Card> cards) {
    table().LeftPlay = std::move(cards);
    table().Invalidate();
  }
  void ShowRight(std::vector<Card> cards) {
    table().RightPlay = std::move(cards);
    table().Invalidate();
  }

  // The milliseconds slept since the last call.
  std::uint32_t Slept() { return TakeSlept(desktop.Clock()); }

  Truth Shown() const { return ReadCounter(form); }

  // Truth after seeing these cards in the middle column only.
  static Truth SeenInHand(const std::vector<Card>& cards) {
    Truth t = FreshTruth();
    for (const Card& c : cards)
      --t.Unseen[c.Rank - 1];
    return t;
  }

  // Reads a dealt hand of 17 so that the slow tick has a locked window.
  std::vector<Card> ReadAHand(std::uint64_t seed = 11) {
    std::vector<Card> hand = Cards(seed, 17);
    ShowHand(hand);
    form.Timer1Timer();
    EXPECT_TRUE(form.Tracker.CurrentRound().HandRead);
    Slept();
    return hand;
  }

  SimDesktop desktop{1366, 768};
  TForm1 form{desktop};
  std::unique_ptr<SimulatedGame> game;
};

}  // namespace qv::table
