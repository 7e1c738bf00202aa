// The one vocabulary of ranks: how recognition numbers the cards, where their
// counts are kept, what they are called, and in which order the counter's
// rows show them.
//
// Two index spaces, never to be mixed:
// - a card index, as recognition answers: 1..13 for A, 2, 3, ..., 10, J, Q,
//   K (the order of the 13 templates and of the rank strips), 14 the black
//   joker, 15 the red joker, 0 for nothing recognised;
// - a tally slot, where a run's count of a card is kept (Tally[slot]) and
//   where the display keeps that card's images: the card index minus one.
#pragma once

#include <array>
#include <cstdint>

namespace qv {

inline constexpr int kRankCount = 13;  // card indexes 1..13 are ranks
inline constexpr int kCardKinds = 15;  // with the two jokers

// Card indexes.
inline constexpr std::int32_t kNoCard = 0;
inline constexpr std::int32_t kBlackJokerCard = 14;
inline constexpr std::int32_t kRedJokerCard = 15;

// Tally slots.
constexpr int TallySlotOf(std::int32_t card) {
  return card - 1;
}
constexpr std::int32_t CardOfTallySlot(int slot) {
  return slot + 1;
}
inline constexpr int kBlackJokerSlot = TallySlotOf(kBlackJokerCard);
inline constexpr int kRedJokerSlot = TallySlotOf(kRedJokerCard);

// "A", "2", ..., "10", "J", "Q", "K", "BJ", "RJ"; "?" for 0 or anything else.
constexpr const char* CardName(std::int32_t card) {
  constexpr std::array<const char*, kCardKinds + 1> kNames = {
      "?", "A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "BJ", "RJ"};
  return card >= 1 && card <= kCardKinds ? kNames[static_cast<std::size_t>(card)] : "?";
}

// How many cards of index `card` one deck holds: four of each rank, one of
// each joker.
constexpr std::int32_t CopiesInADeck(std::int32_t card) {
  return card == kBlackJokerCard || card == kRedJokerCard ? 1 : 4;
}

// The counter's rows from the top: the red joker, the black joker, 2, A, then
// K down to 3. Entry r - 1 is the card index shown in row r.
inline constexpr std::array<std::int32_t, kCardKinds> kDisplayRowCards = {
    kRedJokerCard, kBlackJokerCard, 2, 1, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3};

// The card index shown in row `row` (1..15); 0 outside.
constexpr std::int32_t CardOfDisplayRow(int row) {
  return row >= 1 && row <= kCardKinds ? kDisplayRowCards[static_cast<std::size_t>(row - 1)]
                                       : kNoCard;
}

// The row (1..15) that shows card index `card`; 0 for no card.
constexpr int DisplayRowOf(std::int32_t card) {
  for (int row = 1; row <= kCardKinds; ++row) {
    if (kDisplayRowCards[static_cast<std::size_t>(row - 1)] == card) return row;
  }
  return 0;
}

}  // namespace qv
