#include "recognition/recognize.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "testing/glyphs/glyph_set.h"

namespace qv {
namespace {

using ::testing::Each;

const PixelImage kModel(20, 20);
constexpr int kSize = 16;  // rank glyphs of the glyph set, 16 pixels high

// Text rows: '.' white, 'K' black, 'R' red, 'g' a grey of no colour class.
PixelImage FromRows(std::initializer_list<std::string> rows) {
  PixelImage image(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (const std::string& row : rows) {
    for (int x = 0; x < static_cast<int>(row.size()); ++x) {
      switch (row[x]) {
        case 'K':
          image.SetPixel(x, y, MakeColour(0, 0, 0));
          break;
        case 'R':
          image.SetPixel(x, y, MakeColour(255, 0, 0));
          break;
        case 'g':
          image.SetPixel(x, y, MakeColour(128, 128, 128));
          break;
        default:
          break;
      }
    }
    ++y;
  }
  return image;
}

// A glyph of the run by its letter: R and B the red and black joker marks,
// n a short mark whose middle row has no dark or red pixel, and the ranks
// A 2 .. 9 T J Q K as the glyph set draws them.
PixelImage Card(char letter) {
  static const std::string kRanks = "A23456789TJQK";
  switch (letter) {
    case 'R':
      return DrawRankGlyph(kRedJokerCard, InkColour::kRed, kSize);
    case 'B':
      return DrawRankGlyph(kBlackJokerCard, InkColour::kBlack, kSize);
    case 'n': {
      PixelImage mark(8, kSize - kJokerMarkDrop, MakeColour(0, 0, 0));
      mark.FillRect(0, mark.Height() / 2, 8, mark.Height() / 2 + 1, MakeColour(128, 128, 128));
      return mark;
    }
    default:
      return DrawRankGlyph(static_cast<int>(kRanks.find(letter)) + 1, InkColour::kBlack, kSize);
  }
}

TEST(DetectJoker, FirstDarkOrRedPixelOfTheMiddleRowDecides) {
  struct Case {
    std::initializer_list<std::string> rows;
    std::int32_t expected;
  };
  const Case cases[] = {
      {{"KKKK", "KKKK", "gRKg", "KKKK"}, kRedJokerCard},
      {{"RRRR", "RRRR", ".gKR", "RRRR"}, kBlackJokerCard},
      {{"KKKK", "KKKK", ".gg.", "KKKK"}, 0},
      // Seven rows: the middle row is row 3; eight rows: row 4.
      {{"....", "....", "....", "..K.", "....", "....", "...."}, kBlackJokerCard},
      {{"....", "....", "....", "..K.", "....", "....", "....", "...."}, 0},
      {{"....", "....", "....", "....", "R...", "....", "....", "...."}, kRedJokerCard},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DetectJoker(FromRows(c.rows)), c.expected);
  EXPECT_EQ(DetectJoker(PixelImage()), 0);
}

TEST(BestRank, ThresholdAndTies) {
  struct Case {
    std::map<int, std::int32_t> scores;  // rank index -> score; the rest 0
    std::int32_t expected;
  };
  const Case cases[] = {
      {{{4, 71}, {5, 70}}, 4},
      {{{4, 70}, {5, 70}}, 0},
      {{{3, 80}, {9, 80}, {12, 79}}, 3},
      {{{9, 80}, {3, 79}}, 9},
      {{{13, 100}}, 13},
      {{{14, 100}, {15, 100}}, 0},
      {{}, 0},
  };
  for (const Case& c : cases) {
    Scores scores{};
    for (auto [rank, score] : c.scores)
      scores[rank - 1] = score;
    EXPECT_EQ(BestRank(scores), c.expected);
  }
}

struct RunCase {
  std::string cards;           // one letter a slot, see Card()
  std::int32_t ref_height;     // RefGlyphHeight
  std::int32_t jokers_before;  // jokers seen in earlier runs
  std::map<int, int> tally;    // counter -> count; the rest 0
  std::int32_t jokers_after;   // jokers seen at the end
  std::string scored;          // per slot: s took the template path, - kept its colour form
};

class RecognizeRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(RecognizeRuns, JokerRules) {
  const RunCase& c = GetParam();
  SlotArray slots;
  const JokerContext jokers{c.ref_height, c.jokers_before};
  for (std::size_t i = 0; i < c.cards.size(); ++i)
    slots[i].Glyph = Card(c.cards[i]);

  const RunRecognition run = RecognizeCards(
      jokers, kModel, slots, static_cast<std::int32_t>(c.cards.size()), CardRecord::kKeep);
  const std::vector<CardDecision>& decisions = run.Cards;

  TallyCounts expected{};
  for (auto [counter, count] : c.tally)
    expected[counter] = count;
  EXPECT_EQ(run.Tally, expected);
  EXPECT_EQ(c.jokers_before + run.JokersFound, c.jokers_after);
  std::string scored;
  for (std::size_t i = 0; i < c.cards.size(); ++i) {
    const PixelImage& glyph = slots[i].Glyph;
    scored += glyph.Width() == 20 && glyph.Height() == 20 ? 's' : '-';
  }
  EXPECT_EQ(scored, c.scored);

  // The record tells the same story, card by card: what was scored, what
  // was found a joker, and counts that make the tally.
  ASSERT_EQ(decisions.size(), c.cards.size());
  std::string recorded;
  TallyCounts sum{};
  std::int32_t unnamed = 0;
  for (const CardDecision& d : decisions) {
    recorded += d.Scored ? 's' : '-';
    EXPECT_EQ(d.Joker != kNoCard, !d.Scored);
    if (d.Joker != kNoCard) {
      EXPECT_TRUE(d.JokerTested);
      EXPECT_EQ(d.Card, d.Joker);
    }
    if (d.Card == kNoCard) {
      ++unnamed;
      continue;
    }
    // A joker's counter is set, not added to.
    auto& n = sum[static_cast<std::size_t>(TallySlotOf(d.Card))];
    n = d.Joker != kNoCard ? 1 : n + 1;
  }
  EXPECT_EQ(recorded, c.scored);
  EXPECT_EQ(sum, run.Tally);
  EXPECT_EQ(run.Unnamed, unnamed);
}

// Counters: 4 is the 5, 5 the 6, 13 the black joker, 14 the red joker.
INSTANTIATE_TEST_SUITE_P(
    Table, RecognizeRuns,
    ::testing::Values(
        // A short first glyph is tested; after a black joker nothing else is.
        RunCase{"B56B", 16, 0, {{13, 1}, {4, 1}, {5, 1}}, 1, "-sss"},
        // Red then black: both found, the last glyph is not tested.
        RunCase{"RB55B", 16, 0, {{14, 1}, {13, 1}, {4, 2}}, 2, "--sss"},
        // Red, then a short glyph that is no joker: tested and scored; the
        // last glyph is tested again.
        RunCase{"Rn5B", 16, 0, {{14, 1}, {13, 1}, {4, 1}}, 2, "-ss-"},
        // Black, then a short glyph: only a red joker opens the second card
        // to the test, so the red mark is scored like a rank.
        RunCase{"BR5", 16, 0, {{13, 1}, {4, 1}}, 1, "-ss"},
        // Red, then an ordinary glyph: no test on it, none on the last.
        RunCase{"R55B", 16, 0, {{14, 1}, {4, 2}}, 1, "-sss"},
        // The last glyph is tested when no joker was found before it.
        RunCase{"55B", 16, 0, {{13, 1}, {4, 2}}, 1, "ss-"},
        RunCase{"n5R", 16, 0, {{14, 1}, {4, 1}}, 1, "ss-"},
        RunCase{"5B", 16, 1, {{13, 1}, {4, 1}}, 2, "s-"},
        // A middle glyph is never tested.
        RunCase{"5B5", 16, 0, {{4, 2}}, 0, "sss"},
        // No reference height yet: nothing is short.
        RunCase{"B5", 0, 0, {{4, 1}}, 0, "ss"},
        // Both jokers already seen this round: short glyphs are scored.
        RunCase{"B5R", 16, 2, {{4, 1}}, 2, "sss"},
        // One card: tested as the first card, and again as the last, harmlessly.
        RunCase{"B", 16, 0, {{13, 1}}, 1, "-"}, RunCase{"n", 16, 0, {}, 0, "s"},
        // Two red marks: the counter is set, not added to.
        RunCase{"RR", 16, 0, {{14, 1}}, 2, "--"}));

TEST(RecognizeCards, ShortMeansTwoPixelsLower) {
  for (int height : {14, 15}) {
    SlotArray slots;
    slots[0].Glyph = PixelImage(6, height, MakeColour(0, 0, 0));
    const RunRecognition run = RecognizeCards(JokerContext{16, 0}, kModel, slots, 1);
    EXPECT_EQ(run.Tally[13], height == 14 ? 1 : 0) << height;
  }
}

TEST(RecognizeCards, TheSameRunGivesTheSameCounts) {
  SlotArray slots;
  const std::string cards = "A2TJQK55";
  for (std::size_t i = 0; i < cards.size(); ++i)
    slots[i].Glyph = Card(cards[i]);
  const SlotArray fresh = slots;
  const TallyCounts expected = {1, 1, 0, 0, 2, 0, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
  for (int call = 0; call < 2; ++call) {
    slots = fresh;
    const RunRecognition run =
        RecognizeCards(JokerContext{}, kModel, slots, static_cast<std::int32_t>(cards.size()));
    EXPECT_EQ(run.Tally, expected);
    EXPECT_EQ(run.Unnamed, 0);
    EXPECT_TRUE(run.Cards.empty());  // no record unless asked
  }
}

TEST(RecognizeCards, RefusedAndEmptyCountsOnlyClearTheTally) {
  for (std::int32_t count : {26, 1000, 0, -3}) {
    SlotArray slots;
    for (int i = 0; i < kSlotCount; ++i)
      slots[i].Glyph = Card(i == 0 ? 'B' : '5');
    const SlotArray before = slots;
    const RunRecognition run =
        RecognizeCards(JokerContext{16, 0}, kModel, slots, count, CardRecord::kKeep);
    EXPECT_THAT(run.Tally, Each(0)) << count;
    EXPECT_EQ(run.JokersFound, 0);
    EXPECT_EQ(run.Unnamed, 0);
    EXPECT_TRUE(run.Cards.empty());
    for (int i = 0; i < kSlotCount; ++i)
      EXPECT_EQ(slots[i].Glyph, before[i].Glyph);
  }
}

TEST(RecognizeCards, FullSlotArray) {
  SlotArray slots;
  for (CardSlot& slot : slots)
    slot.Glyph = Card('Q');
  const RunRecognition run = RecognizeCards(JokerContext{}, kModel, slots, kSlotCount);
  EXPECT_EQ(run.Tally[11], kSlotCount);
}

}  // namespace
}  // namespace qv
