// Recognising a run of cards: the glyphs cut out of one row (a dealt hand,
// the landlord's cards, one play) become counts per card, jokers by height
// and colour, every other glyph by its best template score.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "imaging/card_slot.h"
#include "recognition/features.h"
#include "recognition/ranks.h"

namespace qv {

// A glyph is named by a template only when it scores above this.
inline constexpr std::int32_t kScoreThreshold = 70;
// A joker's index glyph is a word printed smaller than the rank characters:
// a glyph at least this much lower than an ordinary one is a candidate.
inline constexpr std::int32_t kJokerHeightDrop = 2;
// A deck holds one joker of each colour: no glyph is tested once both are
// found.
inline constexpr std::int32_t kJokersInADeck = 2;

// Counts of one recognised run by tally slot (card index - 1); slots 15..19
// always 0.
inline constexpr int kTallySize = 20;
using TallyCounts = std::array<std::int32_t, kTallySize>;

// What the joker test needs to know of the round so far.
struct JokerContext {
  // Height of an ordinary rank glyph this round; 0 (no glyph is short, so no
  // joker test) until the dealt hand has been read.
  std::int32_t RefGlyphHeight = 0;
  // Jokers found in earlier runs of this round.
  std::int32_t JokersSeen = 0;

  friend bool operator==(const JokerContext&, const JokerContext&) = default;
};

// What RecognizeCards decided about one card of a run.
struct CardDecision {
  bool JokerTested = false;
  std::int32_t Joker = kNoCard;  // kBlackJokerCard, kRedJokerCard or 0
  bool Scored = false;           // took the template path
  Features Feature{};
  Scores Score{};
  std::int32_t Card = kNoCard;  // the card index counted; 0 when nothing matched
};

// Whether RecognizeCards keeps a record of each card's decision.
enum class CardRecord { kSkip, kKeep };

// The outcome of one run.
struct RunRecognition {
  TallyCounts Tally{};              // cards counted in this run, by tally slot
  std::int32_t JokersFound = 0;     // of them, jokers
  std::int32_t Unnamed = 0;         // glyphs neither a joker nor above the threshold
  std::vector<CardDecision> Cards;  // one per card, with CardRecord::kKeep
};

// The card index (1..13) with the best score above kScoreThreshold, the lower
// index among equals; 0 when no score is above it.
std::int32_t BestRank(const Scores& scores);

// Recognises slots[0..count-1]. `model` gives the normalisation size
// (20 x 20); the glyphs of the scored cards are replaced by their
// normalised black-and-white form. A count above kSlotCount is refused: an
// empty result.
RunRecognition RecognizeCards(const JokerContext& jokers, const PixelImage& model, SlotArray& slots,
                              std::int32_t count, CardRecord record = CardRecord::kSkip);

// kBlackJokerCard, kRedJokerCard or 0 for a colour glyph: the first pixel of
// its middle row (height / 2) that is dark or red decides.
std::int32_t DetectJoker(const PixelImage& glyph);

}  // namespace qv
