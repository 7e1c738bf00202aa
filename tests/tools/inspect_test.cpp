// The inspector: the reading of one picture of the simulated table, what it
// says when a reading fails, its JSON, its marked-up picture and the exit
// statuses of the command.
#include "tools/inspect/inspect.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "resources/png_io.h"
#include "testing/table/game_table.h"
#include "tests/tools/bad_pictures.h"
#include "tools/inspect/inspect_json.h"

#ifdef QV_INSPECT_EXE
#include <sys/stat.h>
#include <sys/wait.h>
#endif

namespace qv::inspect {
namespace {

using table::Card;
using table::GameTable;

// Turns ranks into cards: ranks 14 and 15 get 4 as the second field, all lower ranks get 0, so
// {15, 2} becomes {15, 4} and {2, 0}. A repeated rank gives two equal cards, which does no harm
// here because the tests compare ranks and not suits.
std::vector<Card> Spades(std::initializer_list<int> ranks) {
  std::vector<Card> cards;
  for (int rank : ranks)
    cards.push_back(Card{rank, rank >= 14 ? 4 : 0});
  return cards;
}

// Keeps the order of the cards, so that the result compares directly with Ranks() of a part, which
// runs from left to right.
std::vector<int> RanksOf(const std::vector<Card>& cards) {
  std::vector<int> ranks;
  for (const Card& c : cards)
    ranks.push_back(c.Rank);
  return ranks;
}

// The hand of 17 used below: both jokers first, as the client sorts them.
const std::vector<Card> kHand = Spades({15, 14, 2, 1, 13, 13, 12, 11, 10, 10, 9, 8, 7, 6, 5, 4, 3});

// A test that changes the table's fields after construction calls Invalidate() before it comes
// here.
PixelImage Draw(const GameTable& table) {
  PixelImage picture;
  table.Draw(picture);
  return picture;
}

// Both the default size and the 800 x 700 used further down lie within the limits of
// IsWindowPicture, so Inspect takes such a picture as the game window itself and needs no Options.
PixelImage HandPicture(int width = 754, int height = 683) {
  GameTable table(width, height);
  table.Hand = kHand;
  table.Invalidate();
  return Draw(table);
}

TEST(Inspect, ReadsADealtHandCardByCard) {
  const Reading r = Inspect(HandPicture());
  ASSERT_TRUE(r.WindowFound) << r.Problem;
  EXPECT_FALSE(r.Screen);
  EXPECT_EQ(r.Window, (Rect{0, 0, 754, 683}));
  ASSERT_TRUE(r.Hand.Read) << r.Hand.Problem;
  EXPECT_EQ(r.Hand.Ranks(), RanksOf(kHand));
  EXPECT_TRUE(r.Hand.TallyAgrees);
  EXPECT_EQ(r.PitchSource, "dealt hand");
  // The pitch is the distance between the edges of the 15th and 16th cards, and the reference
  // glyph height is that of the 16th. The 17th card lies under no neighbour, so neither measure is
  // taken from it.
  EXPECT_EQ(r.CardPitch, r.Hand.Cards[15].EdgeX - r.Hand.Cards[14].EdgeX);
  EXPECT_EQ(r.RefGlyphHeight, r.Hand.Cards[15].GlyphHeight);

  // The jokers are found by their colour and not scored; every other card is
  // scored on the 20 x 20 glyph, whose features are multiples of 5.
  for (const CardReading& c : r.Hand.Cards) {
    SCOPED_TRACE(c.Slot);
    EXPECT_EQ(c.Scored, c.Joker == 0);
    EXPECT_EQ(c.Joker, c.Rank >= 14 ? c.Rank : 0);
    // GlyphRect counts from the strip's left side, not the picture's, so its limit is the strip's
    // width.
    EXPECT_LT(c.GlyphRect.Right, r.HandStrip.Right - r.HandStrip.Left);
    // The glyph box starts on the first pixel after the card's edge line.
    EXPECT_EQ(c.GlyphRect.Left, c.EdgeX + 1);
    // A joker has to leave the loop here: the checks below are for scored cards, and rank 14 or 15
    // would index past the 13 scores.
    if (!c.Scored) continue;
    for (int f : c.Feature)
      EXPECT_EQ(f % 5, 0);
    // Ranks 1 to 13 sit at indices 0 to 12, so the score of a card read as 13 is Score[12].
    EXPECT_GT(c.Score[static_cast<std::size_t>(c.Rank - 1)], 70);
  }
  EXPECT_TRUE(r.Hand.Cards[0].JokerTested);
  EXPECT_TRUE(r.Hand.Cards[1].JokerTested);  // after the red joker
  EXPECT_FALSE(r.Hand.Cards[2].JokerTested);
  EXPECT_FALSE(r.Hand.Cards[16].JokerTested);  // a joker was found: the last is not tested
  // The tally is indexed by rank less one as well: index 13 counts rank 14 and index 14 counts
  // rank 15, each in the hand once.
  EXPECT_EQ(r.Hand.Tally[13], 1);
  EXPECT_EQ(r.Hand.Tally[14], 1);
}

// Hand and plays come from a single picture, so the pitch measured on the 17 cards has to serve
// both sides within the same call. The joker on the left and the three 12s on the right are cards
// that the hand leaves over from one deck.
TEST(Inspect, ReadsPlaysInOneLookWithTheHandsPitch) {
  GameTable table(800, 700);
  table.Hand = Spades({2, 2, 1, 13, 13, 12, 11, 10, 9, 9, 8, 7, 6, 5, 4, 3, 3});
  table.LeftPlay = Spades({14});
  table.RightPlay = Spades({12, 12, 12, 4});
  table.Invalidate();
  const Reading r = Inspect(Draw(table));
  ASSERT_TRUE(r.Left.Read) << r.Left.Problem;
  ASSERT_TRUE(r.Right.Read) << r.Right.Problem;
  EXPECT_EQ(r.Left.Ranks(), std::vector<int>{14});
  EXPECT_EQ(r.Right.Ranks(), (std::vector<int>{12, 12, 12, 4}));
  EXPECT_GT(r.Right.OuterEdge, r.Left.OuterEdge);
  EXPECT_GE(r.TableLineY, 10);
}

TEST(Inspect, TakesThePitchFromTheHandRowWhenNoDealtHandIsRead) {
  // Six cards left in the hand: no dealt hand, but its row still shows the
  // pitch that the deal measured.
  GameTable table(754, 683);
  // Six cards are too few for a dealt hand, but their edges still lie one pitch apart.
  table.Hand = Spades({13, 9, 8, 7, 6, 3});
  table.LeftPlay = Spades({5, 5});
  table.Invalidate();
  const Reading r = Inspect(Draw(table));
  EXPECT_FALSE(r.Hand.Read);
  // The dealt hand's line is looked for in the strip's right part, which six
  // cards no longer reach.
  EXPECT_EQ(r.Hand.Problem, "no top line in the hand strip");
  EXPECT_EQ(r.PitchSource, "hand row");
  // With no hand cards read there are no edges in the reading to compare with, so the pitch is
  // checked against the table's own geometry.
  EXPECT_EQ(r.CardPitch, table.Geometry().CardPitch);
  EXPECT_EQ(r.Left.Ranks(), (std::vector<int>{5, 5}));
  // The height comes from the 16th card of a dealt hand, so it stays 0 here although the left play
  // was read.
  EXPECT_EQ(r.RefGlyphHeight, 0);
}

TEST(Inspect, ReadsTheLandlordsCardsRaisedInAHandOfTwenty) {
  GameTable table(754, 683);
  table.Hand = Spades({2, 2, 1, 13, 13, 12, 11, 10, 9, 9, 8, 8, 7, 6, 5, 5, 4, 3, 3, 3});
  // These are indices into Hand as listed above: 3 is a 13, 11 is an 8 and 17 is a 3, which gives
  // the ranks expected below.
  table.RaisedIndices = {3, 11, 17};
  table.Invalidate();
  const Reading r = Inspect(Draw(table));
  // The raised cards' line comes first in the strip's right part.
  EXPECT_EQ(r.Hand.Problem, "3 edges where 17 are needed (under the top line at row 15)");
  ASSERT_TRUE(r.Landlord.Read) << r.Landlord.Problem;
  EXPECT_EQ(r.Landlord.Ranks(), (std::vector<int>{13, 8, 3}));
  // Rows count downwards, so the smaller LineY is the higher line.
  EXPECT_LT(r.Landlord.LineY, r.HandLineY);
}

// Each case breaks the reading at a different step: no line at all, a line with the wrong number
// of edges, and 17 edges with one glyph that cannot be boxed. The table itself is empty in all
// three, so no part may be read.
TEST(Inspect, SaysWhatWasNotFound) {
  struct Case {
    const char* Name;
    int HandCards;
    int TinyGlyphAt;
    std::string Problem;
  };
  const Case cases[] = {
      {"no cards", 0, -1, "no top line in the hand strip"},
      {"16 cards", 16, -1, "16 edges where 17 are needed (under the top line at row 55)"},
      {"a smudged glyph", 17, 9, "card 9: glyph box"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    GameTable table(754, 683);
    // Takes the last HandCards cards of kHand: 0 gives an empty hand, 16 drops only the leading
    // 15, and 17 keeps the whole hand.
    table.Hand = std::vector<Card>(kHand.begin() + 17 - c.HandCards, kHand.end());
    table.TinyGlyphAtHandSlot = c.TinyGlyphAt;
    table.Invalidate();
    const Reading r = Inspect(Draw(table));
    EXPECT_FALSE(r.AnyRead());
    // rfind with position 0 matches only at the start, so the message may go on after the expected
    // words.
    EXPECT_EQ(r.Hand.Problem.rfind(c.Problem, 0), 0u) << r.Hand.Problem;
    // The -1 that leaves all glyphs whole is also the RefusedSlot of a reading that stopped before
    // any glyph was refused.
    EXPECT_EQ(r.Hand.RefusedSlot, c.TinyGlyphAt);
    EXPECT_EQ(r.Left.Problem, "no top line in the table strip");
  }
}

// All five edges on the left are kept although the reading stops at slot 2, so a caller can still
// see how far it came. The right side is read in full regardless.
TEST(Inspect, AGlyphTooSmallStopsOnlyItsOwnSide) {
  GameTable table(800, 700);
  table.Hand = kHand;
  table.LeftPlay = Spades({9, 8, 7, 6, 5});
  table.RightPlay = Spades({11, 11});
  table.TinyGlyphAtLeftSlot = 2;
  table.Invalidate();
  const Reading r = Inspect(Draw(table));
  EXPECT_FALSE(r.Left.Read);
  EXPECT_EQ(r.Left.RefusedSlot, 2);
  EXPECT_EQ(r.Left.Edges.size(), 5u);
  EXPECT_EQ(r.Right.Ranks(), (std::vector<int>{11, 11}));
}

// All four limits are exclusive: the width must lie between 700 and 900 and the height between 600
// and 800. The first two cases are the smallest and the largest size accepted.
TEST(Inspect, PictureSizeDecidesWindowOrScreen) {
  EXPECT_TRUE(IsWindowPicture(701, 601));
  EXPECT_TRUE(IsWindowPicture(899, 799));
  EXPECT_FALSE(IsWindowPicture(700, 700));
  EXPECT_FALSE(IsWindowPicture(900, 700));
  EXPECT_FALSE(IsWindowPicture(800, 600));
  EXPECT_FALSE(IsWindowPicture(800, 800));
}

TEST(Inspect, FindsTheWindowOfAScreenByTheProgramsRules) {
  PixelImage screen(1366, 768, MakeColour(40, 90, 140));
  // The window covers 300 to 1100 across and 40 to 740 down, and so lies over the screen centre at
  // (683, 384).
  Blit(HandPicture(800, 700), screen, 300, 40);
  struct Case {
    const char* Name;
    std::optional<Rect> Window;
    bool Found;
    std::string Problem;
  };
  // The third window is 1100 - 100 = 1000 wide, beyond the accepted width, though it does cover
  // the centre. The fourth ends at row 300, above the centre's row 384.
  const Case cases[] = {
      {"the window given", Rect{300, 40, 1100, 740}, true, ""},
      {"no window given", std::nullopt, false, "a whole screen of 1366 x 768"},
      {"too wide", Rect{100, 40, 1100, 740}, false, "the window under the screen centre is 1000"},
      {"not under the centre", Rect{0, 0, 800, 300}, false, "no window under the screen centre"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Options options;
    options.Window = c.Window;
    const Reading r = Inspect(screen, options);
    // Screen depends on the picture's size alone, so it holds whether or not a window is found.
    EXPECT_TRUE(r.Screen);
    EXPECT_EQ(r.WindowFound, c.Found);
    EXPECT_EQ(r.Problem.rfind(c.Problem, 0), 0u) << r.Problem;
    if (c.Found) {
      EXPECT_EQ(r.Hand.Ranks(), RanksOf(kHand));
    }
  }
  EXPECT_EQ(Inspect(PixelImage()).Problem, "the picture has no pixels");
}

TEST(Inspect, JsonHasTheFourPartsCardByCard) {
  const nlohmann::json j = ToJson(Inspect(HandPicture()));
  // A part that was not read is still present as an empty array, and its reason stands under
  // "problems". at() throws on a missing key, so a part left out fails the test too.
  for (const char* part : {"hand", "landlord", "left", "right"})
    ASSERT_TRUE(j.at(part).is_array()) << part;
  EXPECT_TRUE(j["landlord"].empty());
  EXPECT_TRUE(j["problems"].contains("left"));
  // This must be an ASSERT, since slots 0 and 2 are used below.
  ASSERT_EQ(j["hand"].size(), 17u);
  const auto& joker = j["hand"][0];
  EXPECT_EQ(joker["joker"], 15);
  EXPECT_EQ(joker["rank"], 15);
  // A joker is never scored, so its features and scores are null rather than arrays of zeros.
  EXPECT_TRUE(joker["features"].is_null());
  EXPECT_TRUE(joker["scores"].is_null());
  // Slot 2 is the first card after the two jokers, and so the first with features and with a score
  // for each of the ranks 1 to 13.
  const auto& two = j["hand"][2];
  EXPECT_EQ(two["slot"], 2);
  EXPECT_EQ(two["joker"], 0);
  EXPECT_EQ(two["rank"], 2);
  EXPECT_EQ(two["features"].size(), 40u);
  EXPECT_EQ(two["scores"].size(), 13u);
  EXPECT_EQ(two["glyph_rect"].size(), 4u);
  EXPECT_EQ(two["glyph_size"].size(), 2u);
  EXPECT_EQ(two["edge_x"].get<int>() + 1, two["glyph_rect"][0].get<int>());
}

TEST(Inspect, AnnotationMarksTheStripsAndGlyphBoxes) {
  const PixelImage picture = HandPicture();
  const Reading r = Inspect(picture);
  const PixelImage marked = Annotate(picture, r);
  ASSERT_EQ(marked.Width(), picture.Width());
  ASSERT_EQ(marked.Height(), picture.Height());
  EXPECT_NE(marked.Pixel(r.HandStrip.Left, r.HandStrip.Top),
            picture.Pixel(r.HandStrip.Left, r.HandStrip.Top));
  const CardReading& c = r.Hand.Cards[5];
  // GlyphRect is relative to the strip, so the strip's corner is added to get picture coordinates.
  // One less on each axis lands just outside the glyph box, where its frame is drawn; y + 5 below
  // picks a point on the frame's left side, away from the corner.
  const int x = r.HandStrip.Left + c.GlyphRect.Left - 1;
  const int y = r.HandStrip.Top + c.GlyphRect.Top - 1;
  EXPECT_NE(marked.Pixel(x, y + 5), picture.Pixel(x, y + 5));
  // Far from everything read, the picture is left alone.
  EXPECT_EQ(marked.Pixel(5, 100), picture.Pixel(5, 100));
}

// ---- The command --------------------------------------------------------------

#ifdef QV_INSPECT_EXE

struct CommandRun {
  // Stays -1 when the command did not exit normally, a value that no exit status can take.
  int Status = -1;
  std::string Out, Err;
};

// A file that cannot be opened gives an empty string, not an error.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the inspector with `args`, after the shell commands `before` (a
// limit, say).
CommandRun Command(const std::string& args, const std::string& before = "") {
  // Files of the test's own: ctest runs the tests side by side.
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const std::string out = ::testing::TempDir() + "inspect_out_" + test + ".txt";
  const std::string err = ::testing::TempDir() + "inspect_err_" + test + ".txt";
  const std::string line =
      before + std::string(QV_INSPECT_EXE) + " " + args + " >" + out + " 2>" + err;
  const int raw = std::system(line.c_str());
  CommandRun run;
  run.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.Out = Slurp(out);
  run.Err = Slurp(err);
  return run;
}

// Status 0 means that something was read, 1 that the picture was fine but nothing was read from
// it, and 2 that the picture or the arguments could not be used.
TEST(InspectCommand, ExitStatusTellsReadNothingOrUnreadable) {
  const std::string dir = ::testing::TempDir();
  ASSERT_TRUE(WritePng(dir + "hand.png", HandPicture()));
  ASSERT_TRUE(WritePng(dir + "empty.png", Draw(GameTable(754, 683))));
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // command opens it.
  std::ofstream(dir + "not.png") << "not a picture";

  const CommandRun hand = Command(dir + "hand.png --annotate " + dir + "marked.png");
  EXPECT_EQ(hand.Status, 0) << hand.Err;
  EXPECT_NE(hand.Out.find("dealt hand: 17 cards"), std::string::npos) << hand.Out;
  PixelImage marked;
  EXPECT_TRUE(ReadPng(dir + "marked.png", marked));
  EXPECT_EQ(marked.Width(), 754);

  const CommandRun json = Command(dir + "hand.png --json");
  EXPECT_EQ(json.Status, 0);
  // With exceptions off, bad text gives a discarded value, and the ASSERT below can then show the
  // output.
  const nlohmann::json j = nlohmann::json::parse(json.Out, nullptr, false);
  ASSERT_FALSE(j.is_discarded()) << json.Out;
  EXPECT_EQ(j["hand"].size(), 17u);

  const CommandRun empty = Command(dir + "empty.png");
  EXPECT_EQ(empty.Status, 1);
  EXPECT_NE(empty.Err.find("no top line in the hand strip"), std::string::npos) << empty.Err;

  EXPECT_EQ(Command(dir + "not.png").Status, 2);
  EXPECT_EQ(Command(dir + "missing.png").Status, 2);
  // A window needs four numbers.
  EXPECT_EQ(Command(dir + "hand.png --window 1,2,3").Status, 2);
  EXPECT_EQ(Command("").Status, 2);
}

// Every file that is not an 8-bit RGB PNG of a size a game window or a
// screen can have is refused before it is decoded, or by the decoder within
// the memory its header's size allows: exit 2, nothing on standard output,
// one line on standard error naming the file and the reason.
TEST(InspectCommand, RefusesBadPicturesWithOneLine) {
  const std::map<std::string, std::string> reasons = {
      {"empty", "the file is empty"},
      {"text", "not a PNG file (no PNG signature)"},
      {"truncated inside the header", "the PNG ends inside its header (20 bytes)"},
      {"huge header", "100000 x 100000 pixels: wider than 8192, the largest screen inspect takes"},
      {"decompression bomb", "the image data unpacks to more than a 800 x 700 picture holds"},
      {"grey", "an 8-bit grey PNG; only 8-bit RGB PNGs are read"},
      {"palette", "an 8-bit palette PNG; only 8-bit RGB PNGs are read"},
      {"RGBA", "an 8-bit RGBA PNG; only 8-bit RGB PNGs are read"},
      {"16-bit", "a 16-bit RGB PNG; only 8-bit RGB PNGs are read"},
      {"1 x 1", "1 x 1 pixels: smaller than 701 x 601, the smallest game window"},
      {"GIF named .png", "a GIF picture, not a PNG"},
      {"PSD named .png", "a Photoshop (PSD) file, not a PNG"},
      {"BMP named .png", "a BMP picture, not a PNG"},
      {"JPEG named .png", "a JPEG picture, not a PNG"},
      {"header larger than its data", "the image data cannot be decoded (not enough pixels)"},
      {"truncated image stream", "the PNG is cut off inside its IDAT chunk"},
      {"16384 wide and 1 high", "16384 x 1 pixels: wider than 8192, the largest screen"},
  };
  const std::string path = ::testing::TempDir() + "stranger.png";
  for (const test::BadPicture& bad : test::BadPictures(800, 700)) {
    SCOPED_TRACE(bad.Name);
    std::ofstream(path, std::ios::binary) << bad.Bytes;
    const CommandRun run = Command(path);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    const std::string prefix = "inspect: " + path + ": ";
    ASSERT_EQ(run.Err.rfind(prefix, 0), 0u) << run.Err;
    EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    ASSERT_EQ(reasons.count(bad.Name), 1u);
    EXPECT_EQ(run.Err.find(reasons.at(bad.Name)), prefix.size()) << run.Err;
  }
  EXPECT_EQ(Command(::testing::TempDir()).Err,
            "inspect: " + ::testing::TempDir() + ": the file is a directory\n");
}

// A folder of its own for the file tests, and a whole-screen picture in it
// (the hand table on a 1366 x 768 screen at 306, 42), so that a sidecar is
// read.
std::string ScreenFolder(const std::string& name) {
  const std::string dir = ::testing::TempDir() + "qv-inspect-" + name + "/";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  PixelImage screen(1366, 768, MakeColour(0, 0, 0));
  const PixelImage hand = HandPicture();
  for (int y = 0; y < hand.Height(); ++y) {
    for (int x = 0; x < hand.Width(); ++x)
      screen.SetPixel(306 + x, 42 + y, hand.Pixel(x, y));
  }
  EXPECT_TRUE(WritePng(dir + "shot.png", screen));
  return dir;
}

// The sidecar: its size limit and the range of its rectangle at their
// edges, every other fault refused in one line naming the file, and no
// kind of file but a regular one beside the screenshot.
TEST(InspectCommand, SidecarIsBoundedAndCheckedAtEveryLimit) {
  const std::string dir = ScreenFolder("sidecar");
  const std::string json = dir + "shot.json";
  const std::string window = R"({"window": [306, 42, 1060, 725]})";
  const struct {
    const char* Name;
    std::string Text;
    int Status;
    const char* Said;  // after "inspect: DIR/shot.json: "; empty: no refusal
  } cases[] = {
      {"the window", window, 0, ""},
      {"no window entry", R"({"hand": []})", 1, ""},
      {"at the size limit", window + std::string(65536 - window.size(), ' '), 0, ""},
      {"one byte over it", window + std::string(65537 - window.size(), ' '), 2,
       "holds 65537 bytes, more than the 65536 bytes a sidecar may hold"},
      {"the widest window", R"({"window": [-1000000, -1000000, 1000000, 1000000]})", 1, ""},
      {"a coordinate past it", R"({"window": [-1000001, 0, 100, 100]})", 2,
       "has a \"window\" [-1000001, 0, 100, 100] out of range: each coordinate from -1000000 to "
       "1000000, R > L and B > T"},
      {"a right edge past it", R"({"window": [0, 0, 1000001, 100]})", 2, "has a \"window\" ["},
      {"int's whole range", R"({"window": [-2147483648, -2147483648, 2147483647, 2147483647]})", 2,
       "has a \"window\" [-2147483648, "},
      {"beyond int64", R"({"window": [0, 0, 18446744073709551615, 100]})", 2, "has a \"window\" ["},
      {"R equal to L", R"({"window": [100, 0, 100, 100]})", 2, "has a \"window\" ["},
      {"B below T", R"({"window": [0, 100, 100, 99]})", 2, "has a \"window\" ["},
      {"three numbers", R"({"window": [0, 0, 100]})", 2,
       "has a \"window\" that is not [L, T, R, B], four whole numbers"},
      {"a fraction", R"({"window": [0, 0, 100.5, 100]})", 2, "has a \"window\" that is not"},
      {"beyond a double", R"({"window": [0, 0, 1e400, 100]})", 2,
       "holds a number too large for any JSON reader"},
      {"no JSON", "window = 1 2 3 4\x1b[2J", 2, "is not JSON (a fault at byte 1)"},
      {"no object", "[306, 42, 1060, 725]", 2, "is no JSON object"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::ofstream(json, std::ios::binary) << c.Text;
    const CommandRun run = Command(dir + "shot.png");
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    if (*c.Said != '\0') {
      EXPECT_EQ(run.Out, "");
      EXPECT_EQ(run.Err.rfind("inspect: " + json + ": " + c.Said, 0), 0u) << run.Err;
      EXPECT_EQ(run.Err.find('\n'), run.Err.size() - 1) << run.Err;
    }
  }

  // What is not a regular file beside the screenshot: refused by its kind,
  // at once.
  std::filesystem::remove(json);
  std::ofstream(dir + "elsewhere.json") << window;
  const struct {
    const char* Name;
    const char* Said;
  } kinds[] = {
      {"directory", "is a directory"},
      {"FIFO", "is a FIFO"},
      {"link", "is a link to elsewhere.json, inside the folder; no link is followed"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.Name);
    std::filesystem::remove_all(json);
    if (std::string(kind.Name) == "directory") {
      std::filesystem::create_directory(json);
    } else if (std::string(kind.Name) == "FIFO") {
      ASSERT_EQ(::mkfifo(json.c_str(), 0600), 0);
    } else {
      std::filesystem::create_symlink("elsewhere.json", json);
    }
    const CommandRun run = Command(dir + "shot.png");
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Err, "inspect: " + json + ": " + kind.Said + "\n");
  }
}

// The screenshot named on the command line: a link to it is the user's
// choice and followed; a FIFO is refused at once.
TEST(InspectCommand, ScreenshotIsARegularFileOrALinkToOne) {
  const std::string dir = ScreenFolder("shot");
  ASSERT_TRUE(WritePng(dir + "hand.png", HandPicture()));
  std::filesystem::create_symlink("hand.png", dir + "link.png");
  EXPECT_EQ(Command(dir + "link.png").Status, 0);
  ASSERT_EQ(::mkfifo((dir + "fifo.png").c_str(), 0600), 0);
  const CommandRun fifo = Command(dir + "fifo.png");
  EXPECT_EQ(fifo.Status, 2);
  EXPECT_EQ(fifo.Err, "inspect: " + dir + "fifo.png: the file is a FIFO\n");
  std::filesystem::create_symlink("/dev/zero", dir + "device.png");
  EXPECT_EQ(Command(dir + "device.png").Err,
            "inspect: " + dir + "device.png: the file is a device\n");
}

// --annotate OUT.png never destroys: not the input, not through a link, not
// a device, and a failed write leaves what was at OUT.
TEST(InspectCommand, AnnotateWritesWholeOrNotAtAll) {
  const std::string dir = ScreenFolder("annotate");
  ASSERT_TRUE(WritePng(dir + "hand.png", HandPicture()));
  const std::string input = Slurp(dir + "hand.png");
  std::filesystem::create_symlink("hand.png", dir + "to-input.png");

  for (const std::string& out : {dir + "hand.png", dir + "to-input.png"}) {
    SCOPED_TRACE(out);
    const CommandRun run = Command(dir + "hand.png --annotate " + out);
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(run.Err, "inspect: " + out +
                           ": is the screenshot being read; the annotation needs another name\n");
  }
  EXPECT_EQ(Slurp(dir + "hand.png"), input);

  const CommandRun full = Command(dir + "hand.png --annotate /dev/full");
  EXPECT_EQ(full.Status, 2);
  EXPECT_EQ(full.Out, "");  // refused before the reading
  EXPECT_EQ(full.Err, "inspect: /dev/full: is a device; only a regular file is replaced\n");

  // A link at OUT is replaced itself, not followed.
  std::ofstream(dir + "player.txt") << "the player's own file";
  std::filesystem::create_symlink("player.txt", dir + "marked.png");
  EXPECT_EQ(Command(dir + "hand.png --annotate " + dir + "marked.png").Status, 0);
  EXPECT_FALSE(std::filesystem::is_symlink(dir + "marked.png"));
  PixelImage marked;
  EXPECT_TRUE(ReadPng(dir + "marked.png", marked));
  EXPECT_EQ(Slurp(dir + "player.txt"), "the player's own file");

  // A write cut short by the file size limit (as by a full disk): exit 2,
  // the reason, and the old OUT as it was.
  const std::string old = Slurp(dir + "marked.png");
  const CommandRun cut =
      Command(dir + "hand.png --annotate " + dir + "marked.png", "trap '' XFSZ; ulimit -f 8; ");
  EXPECT_EQ(cut.Status, 2);
  EXPECT_EQ(cut.Err, "inspect: " + dir + "marked.png: cannot be written (File too large)\n");
  EXPECT_EQ(Slurp(dir + "marked.png"), old);
}

#endif

}  // namespace
}  // namespace qv::inspect
