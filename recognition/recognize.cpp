#include "recognition/recognize.h"

#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "recognition/features.h"

namespace qv {

namespace {

bool IsShort(const JokerContext& jokers, const PixelImage& glyph) {
  // In 64 bits: with any int32 height the difference could overflow.
  return std::int64_t{jokers.RefGlyphHeight} - glyph.Height() >= kJokerHeightDrop;
}

// Scales, binarises and scores one glyph in place.
void ScoreGlyph(const PixelImage& model, PixelImage& glyph, CardDecision& decision) {
  ScaleToTemplate(model, glyph);
  BinarizeBitmap(glyph);
  decision.Scored = true;
  decision.Feature = ExtractProfileFeatures(glyph);
  decision.Score = CorrelateTemplates(decision.Feature, RankTemplates, kFeatureCount);
  decision.Card = BestRank(decision.Score);
}

}  // namespace

std::int32_t BestRank(const Scores& scores) {
  std::int32_t best_score = 0;
  std::int32_t rank = 0;
  for (std::int32_t j = 1; j <= kTemplateCount; ++j) {
    const std::int32_t score = scores[static_cast<std::size_t>(j - 1)];
    if (score > kScoreThreshold && score > best_score) {
      best_score = score;
      rank = j;
    }
  }
  return rank;
}

std::int32_t DetectJoker(const PixelImage& glyph) {
  if (glyph.Empty()) return kNoCard;
  const std::uint8_t* row = glyph.Row(glyph.Height() / 2);
  for (int x = 0; x < glyph.Width(); ++x) {
    const std::uint8_t* pixel = row + x * PixelImage::kBytesPerPixel;
    const std::int32_t colour_class = ClassifyColor(pixel[2], pixel[1], pixel[0]);
    if (colour_class == kClassDark) return kBlackJokerCard;
    if (colour_class == kClassRed) return kRedJokerCard;
  }
  return kNoCard;
}

RunRecognition RecognizeCards(const JokerContext& jokers, const PixelImage& model, SlotArray& slots,
                              std::int32_t count, CardRecord record) {
  RunRecognition run;
  if (count > kSlotCount) return run;

  // The latest joker test's result in this run. Jokers are looked for only
  // where a sorted hand or play puts them: the first card, the second card
  // right after a red joker (the red joker sorts before the black one), and
  // the last card.
  std::int32_t latest = kNoCard;
  for (std::int32_t i = 0; i < count; ++i) {
    PixelImage& glyph = slots[static_cast<std::size_t>(i)].Glyph;
    CardDecision decision;
    const bool may_test =
        IsShort(jokers, glyph) && jokers.JokersSeen + run.JokersFound < kJokersInADeck;
    const bool test = may_test && (i == 0 || (i == 1 && latest == kRedJokerCard) ||
                                   (i == count - 1 && latest == kNoCard));
    if (test) {
      decision.JokerTested = true;
      latest = DetectJoker(glyph);
    }
    if (test && latest != kNoCard) {
      decision.Joker = decision.Card = latest;
      ++run.JokersFound;
    } else {
      ScoreGlyph(model, glyph, decision);
    }
    if (decision.Card != kNoCard) {
      // A joker is found once per run at most in a real deck; its slot
      // says found, not how often.
      std::int32_t& counted = run.Tally[static_cast<std::size_t>(TallySlotOf(decision.Card))];
      counted = decision.Joker != kNoCard ? 1 : counted + 1;
    } else {
      ++run.Unnamed;
    }
    if (record == CardRecord::kKeep) run.Cards.push_back(decision);
  }
  return run;
}

}  // namespace qv
