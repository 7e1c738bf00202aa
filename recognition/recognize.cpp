#include "recognition/recognize.h"

#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "recognition/features.h"

namespace qv {

namespace {

bool IsShort(const RecognitionState& state, const PixelImage& glyph) {
  // In 64 bits: with any int32 height the difference could overflow.
  return std::int64_t{state.RefGlyphHeight} - glyph.Height() >= kJokerHeightDrop;
}

// Scales, binarises and scores one glyph in place; the card index found, or 0.
std::int32_t ScoreGlyph(RecognitionState& state, const PixelImage& model, PixelImage& glyph) {
  ScaleToTemplate(model, glyph);
  BinarizeBitmap(glyph);
  state.LastFeatures = ExtractProfileFeatures(glyph);
  state.LastScores = CorrelateTemplates(state.LastFeatures, RankTemplates, kFeatureCount);
  return BestRank(state.LastScores);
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

std::int32_t DetectJoker(RecognitionState& state, const PixelImage& glyph) {
  if (state.JokerCount >= 2 || glyph.Empty()) return 0;
  const std::uint8_t* row = glyph.Row(glyph.Height() / 2);
  for (int x = 0; x < glyph.Width(); ++x) {
    const std::uint8_t* pixel = row + x * PixelImage::kBytesPerPixel;
    const std::int32_t colour_class = ClassifyColor(pixel[2], pixel[1], pixel[0]);
    if (colour_class == kClassDark || colour_class == kClassRed) {
      const std::int32_t joker = colour_class == kClassDark ? kBlackJokerCard : kRedJokerCard;
      state.Tally[static_cast<std::size_t>(TallySlotOf(joker))] = 1;
      ++state.JokerCount;
      return joker;
    }
  }
  return 0;
}

void RecognizeCards(RecognitionState& state, const PixelImage& model, SlotArray& slots,
                    std::int32_t count, std::vector<CardDecision>* decisions) {
  state.Tally.fill(0);
  if (count > kSlotCount) return;

  // The latest joker test's result in this run. Jokers are looked for only
  // where a sorted hand or play puts them: the first card, the second card
  // right after a red joker (the red joker sorts before the black one), and
  // the last card.
  std::int32_t latest = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    PixelImage& glyph = slots[static_cast<std::size_t>(i)].Glyph;
    CardDecision decision;
    const bool may_test = IsShort(state, glyph) && state.JokerCount < 2;
    const bool test = may_test && (i == 0 || (i == 1 && latest == kRedJokerCard) ||
                                   (i == count - 1 && latest == 0));
    if (test) {
      decision.JokerTested = true;
      latest = DetectJoker(state, glyph);
    }
    if (test && latest != 0) {
      decision.Joker = decision.Card = latest;
    } else {
      const std::int32_t rank = ScoreGlyph(state, model, glyph);
      if (rank != 0) ++state.Tally[static_cast<std::size_t>(TallySlotOf(rank))];
      decision.Scored = true;
      decision.Feature = state.LastFeatures;
      decision.Score = state.LastScores;
      decision.Card = rank;
    }
    if (decisions != nullptr) decisions->push_back(decision);
  }
}

}  // namespace qv
