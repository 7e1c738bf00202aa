/*
 * Draws rank and joker glyphs and runs them through the recogniser, so that a change in either
 * shows up as a failed expectation. One road takes a glyph step by step from cropping to its
 * template scores and checks the margins; the other hands filled slots to RecognizeCards and
 * checks its record and tally. Both scale to the same 20 x 20 model. The score table is compared
 * with a golden file, which can be rewritten on request. The other tests pin what recognition
 * leans on: tight glyphs, pure ink, short jokers and clipped drawing.
 */
#include "testing/glyphs/glyph_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "recognition/features.h"
#include "recognition/recognize.h"

namespace qv {
namespace {

const PixelImage kModel(20, 20);

// The scores of a glyph on white through the road a card's index takes.
Scores ReadThroughRecognitionPath(PixelImage glyph) {
  // The features count a pixel as white only when its red byte is 255, so ink with a full red byte
  // would vanish if the glyph were not binarized before them. The glyph is a by-value copy, so
  // these steps leave the caller's image alone.
  CropToInk(glyph);
  ScaleToTemplate(kModel, glyph);
  BinarizeBitmap(glyph);
  return CorrelateTemplates(ExtractProfileFeatures(glyph), RankTemplates, kFeatureCount);
}

std::string Describe(int rank, InkColour ink, int size) {
  return "rank index " + std::to_string(rank) + (ink == InkColour::kRed ? " red" : " black") +
         " size " + std::to_string(size);
}

constexpr InkColour kInks[] = {InkColour::kRed, InkColour::kBlack};

TEST(GlyphSet, EveryRankReadsRightWithMargin) {
  for (int size : kGlyphSizes) {
    for (InkColour ink : kInks) {
      for (int rank = 1; rank <= 13; ++rank) {
        SCOPED_TRACE(Describe(rank, ink, size));
        const Scores scores = ReadThroughRecognitionPath(DrawRankGlyph(rank, ink, size));
        const std::int32_t own = scores[rank - 1];
        // Scores can be negative, so a start of 0 would hide the true runner-up and shrink the
        // margin. The loop stops at 13 because the two joker places hold no rival rank.
        std::int32_t best_other = -100;
        for (int j = 1; j <= 13; ++j) {
          if (j != rank) best_other = std::max(best_other, scores[j - 1]);
        }
        // BestRank refuses a score of 70 and accepts 71, so 85 leaves 15 points above the highest
        // refused score.
        EXPECT_GE(own, 85);
        EXPECT_GE(own - best_other, 15);
        EXPECT_EQ(BestRank(scores), rank);
      }
    }
  }
}

TEST(GlyphSet, GlyphsAreCropTightAndOfTheirSize) {
  for (int size : kGlyphSizes) {
    for (int rank = 1; rank <= 15; ++rank) {
      SCOPED_TRACE(Describe(rank, InkColour::kBlack, size));
      const PixelImage glyph = DrawRankGlyph(rank, InkColour::kBlack, size);
      EXPECT_EQ(glyph.Height(), rank <= 13 ? size : size - kJokerMarkDrop);
      EXPECT_EQ(glyph.Width(), GlyphWidth(rank, size));
      PixelImage cropped = glyph;
      // Cropping a glyph that is already tight must change nothing; a blank border row or column
      // would make the two images differ.
      CropToInk(cropped);
      EXPECT_EQ(cropped, glyph);
    }
  }
}

TEST(GlyphSet, InkIsPure) {
  const PixelImage red = DrawRankGlyph(7, InkColour::kRed, 16);
  const PixelImage black = DrawRankGlyph(7, InkColour::kBlack, 16);
  for (int y = 0; y < red.Height(); ++y) {
    for (int x = 0; x < red.Width(); ++x) {
      // The black drawing serves as the mask for the red one: both must have the same shape and
      // differ in ink colour alone.
      const bool ink = black.Pixel(x, y) == kBlackInk;
      EXPECT_TRUE(ink || black.Pixel(x, y) == MakeColour(255, 255, 255));
      EXPECT_EQ(red.Pixel(x, y), ink ? kRedInk : MakeColour(255, 255, 255));
    }
  }
}

TEST(GlyphSet, JokersAreFoundByHeightAndColour) {
  for (int size : kGlyphSizes) {
    SCOPED_TRACE(size);
    struct Case {
      int rank;
      InkColour ink;  // the other colour: it must not recolour a joker
      std::int32_t expected;
    };
    for (const Case& c :
         {Case{14, InkColour::kRed, kBlackJokerCard}, Case{15, InkColour::kBlack, kRedJokerCard}}) {
      const PixelImage joker = DrawRankGlyph(c.rank, c.ink, size);
      // RecognizeCards takes a glyph as short from two pixels below the reference height, so a
      // smaller drop would leave a joker untested.
      EXPECT_GE(GlyphHeight(1, size) - joker.Height(), 2);
      EXPECT_EQ(DetectJoker(joker), c.expected);
    }
  }
}

// Every rank of the glyph set, at each size and ink, scored against the 13
// templates as a run is recognised, one row per glyph. The table is kept in
// tests/data/golden/template_scores.txt: a change of a template, a feature
// or the normalisation shows there as a diff to review. QV_UPDATE_GOLDEN=1
// writes the file anew.
TEST(GlyphSet, TemplateScoresMatchTheGoldenTable) {
  std::string table = "# glyph        A   2   3   4   5   6   7   8   9  10   J   Q   K  named\n";
  for (int size : kGlyphSizes) {
    for (InkColour ink : kInks) {
      SlotArray slots;
      for (int rank = 1; rank <= 13; ++rank)
        slots[static_cast<std::size_t>(rank - 1)].Glyph = DrawRankGlyph(rank, ink, size);
      // Without kKeep the run returns no card records, and the table below is built from them.
      const RunRecognition run =
          RecognizeCards(JokerContext{}, kModel, slots, 13, CardRecord::kKeep);
      ASSERT_EQ(run.Cards.size(), 13u);
      for (int rank = 1; rank <= 13; ++rank) {
        const CardDecision& card = run.Cards[static_cast<std::size_t>(rank - 1)];
        char line[160];
        // snprintf returns the number of characters written, so at is the place where the next
        // column starts.
        int at = std::snprintf(line, sizeof line, "%-3s %-5s %2d ", CardName(rank),
                               ink == InkColour::kRed ? "red" : "black", size);
        for (int j = 0; j < kTemplateCount; ++j)
          at += std::snprintf(line + at, sizeof line - at, " %3d", card.Score[j]);
        std::snprintf(line + at, sizeof line - at, "  %s\n", CardName(card.Card));
        table += line;
      }
    }
  }
  const std::string path = std::string(QV_TEST_DATA_DIR) + "/golden/template_scores.txt";
  if (const char* update = std::getenv("QV_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    // The temporary stream is closed at the end of this statement, so the read below sees the
    // whole new table. Binary mode keeps the line ends the same on each platform.
    std::ofstream(path, std::ios::binary) << table;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing; QV_UPDATE_GOLDEN=1 writes it";
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::string golden((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(table, golden) << "the template scores changed; review the diff, then write the "
                              "table with QV_UPDATE_GOLDEN=1";
}

TEST(GlyphSet, DealtHandIsCountedInFull) {
  // Jokers first, then K down to A as a sorted hand lies, with a second A and
  // a second 2 to make 17 cards; colours alternate.
  const int ranks[17] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 1, 2};
  for (int size : kGlyphSizes) {
    SCOPED_TRACE(size);
    SlotArray slots;
    for (int i = 0; i < 17; ++i) {
      slots[i].Glyph =
          DrawRankGlyph(ranks[i], i % 2 == 0 ? InkColour::kRed : InkColour::kBlack, size);
    }
    // Slot 15 holds an ace, a full-height glyph, and so gives the height that jokers are measured
    // against. The red joker lies first because only a red one opens the second card to the joker
    // test.
    const RunRecognition run =
        RecognizeCards(JokerContext{slots[15].Glyph.Height(), 0}, kModel, slots, 17);
    // Counters 0 to 12 are A to K, 13 the black joker and 14 the red one; the counts add up to the
    // 17 cards.
    const TallyCounts expected = {2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(run.Tally, expected);
    EXPECT_EQ(run.JokersFound, 2);
    EXPECT_EQ(run.Unnamed, 0);
  }
}

TEST(GlyphSet, DrawGlyphAtClipsToTheTarget) {
  const PixelImage glyph = DrawRankGlyph(12, InkColour::kBlack, 18);
  PixelImage card(30, 30, MakeColour(250, 250, 250));
  DrawGlyphAt(card, 25, -3, 12, InkColour::kBlack, 18);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      // Glyph column 0 lands on card column 25 and glyph row 3 on card row 0. The card is 250
      // grey, not white, so a glyph background painted along with the ink would show.
      const Colour expected =
          x >= 25 && y < glyph.Height() - 3 && glyph.Pixel(x - 25, y + 3) == kBlackInk
              ? kBlackInk
              : MakeColour(250, 250, 250);
      ASSERT_EQ(card.Pixel(x, y), expected) << x << ", " << y;
    }
  }
  // Far off or unknown: nothing drawn, nothing read outside.
  const PixelImage before = card;
  DrawGlyphAt(card, 2147483600, 2147483600, 1, InkColour::kRed, 16);
  DrawGlyphAt(card, -2147483600, 0, 1, InkColour::kRed, 16);
  DrawGlyphAt(card, 0, 0, 16, InkColour::kRed, 16);
  DrawGlyphAt(card, 0, 0, 1, InkColour::kRed, 17);
  EXPECT_EQ(card, before);
  EXPECT_TRUE(DrawRankGlyph(0, InkColour::kRed, 16).Empty());
  EXPECT_TRUE(DrawRankGlyph(1, InkColour::kRed, 20).Empty());
}

}  // namespace
}  // namespace qv
