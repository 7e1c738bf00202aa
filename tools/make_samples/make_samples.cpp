// The black-box sample sets of tests/samples: screenshots of the simulated
// game table (and of screens with no game on them), each with a sidecar
// NAME.json of what a right reading gives: the ranks per part ("hand",
// "landlord", "left", "right"; an empty list where nothing must be read) and,
// for a whole screen, the game window's rectangle ("window").
//
//   make_samples OUT_FOLDER
//
// The pictures are made from fixed seeds: running it again gives the same
// files. Folders:
//   hands/     dealt hands of 17 at many window sizes, jokers among them
//   landlord/  the user as landlord: 3 cards raised in a hand of 20
//   plays/     opponents' plays of every length from 1 to 20 (as far as the
//              window lets a play be that long), jokers among them
//   screens/   whole screens with the game window somewhere under the centre
//   nothing/   pictures that must yield no reading at all
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "resources/png_io.h"
#include "testing/glyphs/glyph_set.h"
#include "testing/table/game_table.h"

namespace {

using namespace qv;
using namespace qv::table;
namespace fs = std::filesystem;
using nlohmann::json;

// A whole deck, shuffled by `seed`.
std::vector<Card> Deck(std::uint64_t seed) {
  return ShuffledDeck(seed);
}

// Takes the first card of `deck` that `want` accepts.
Card Take(std::vector<Card>& deck, auto want) {
  const auto it = std::find_if(deck.begin(), deck.end(), want);
  const Card card = *it;
  deck.erase(it);
  return card;
}

Card TakeRank(std::vector<Card>& deck, int rank) {
  return Take(deck, [rank](const Card& c) { return c.Rank == rank; });
}

// n cards that are no joker, in the client's order.
std::vector<Card> TakePlain(std::vector<Card>& deck, int n) {
  std::vector<Card> cards;
  for (int i = 0; i < n; ++i)
    cards.push_back(Take(deck, [](const Card& c) { return c.Rank <= 13; }));
  SortForDisplay(cards);
  return cards;
}

json Ranks(const std::vector<Card>& cards) {
  json ranks = json::array();
  for (const Card& c : cards)
    ranks.push_back(c.Rank);
  return ranks;
}

struct Writer {
  fs::path Root;
  int Count = 0;

  void Write(const std::string& folder, const std::string& name, const PixelImage& picture,
             json sidecar) {
    const fs::path dir = Root / folder;
    fs::create_directories(dir);
    for (const char* part : {"hand", "landlord", "left", "right"}) {
      if (!sidecar.contains(part)) sidecar[part] = json::array();
    }
    if (!WritePng((dir / (name + ".png")).string(), picture)) {
      std::fprintf(stderr, "make_samples: cannot write %s\n", (dir / name).c_str());
      std::exit(1);
    }
    std::ofstream(dir / (name + ".json")) << sidecar.dump() << "\n";
    ++Count;
  }
};

PixelImage DrawTable(const GameTable& table) {
  PixelImage picture;
  table.Draw(picture);
  return picture;
}

std::string SizeName(int width, int height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

// ---- hands -------------------------------------------------------------------

void MakeHands(Writer& out) {
  struct Case {
    int Width, Height;
    int Jokers;  // 0 none, 1 red, 2 black, 3 both
  };
  const Case cases[] = {{701, 601, 0}, {720, 640, 1}, {740, 660, 0}, {754, 683, 3},
                        {770, 699, 2}, {780, 700, 0}, {800, 720, 1}, {830, 750, 0},
                        {860, 780, 3}, {899, 799, 0}, {760, 610, 2}, {890, 640, 0}};
  int seed = 100;
  for (const Case& c : cases) {
    std::vector<Card> deck = Deck(++seed);
    std::vector<Card> hand;
    if (c.Jokers & 1) hand.push_back(TakeRank(deck, 15));
    if (c.Jokers & 2) hand.push_back(TakeRank(deck, 14));
    const std::vector<Card> rest = TakePlain(deck, 17 - static_cast<int>(hand.size()));
    hand.insert(hand.end(), rest.begin(), rest.end());
    SortForDisplay(hand);
    GameTable table(c.Width, c.Height);
    table.Hand = hand;
    table.Invalidate();
    out.Write("hands", "hand-" + SizeName(c.Width, c.Height), DrawTable(table),
              {{"hand", Ranks(hand)}});
  }
}

// ---- landlord ----------------------------------------------------------------

void MakeLandlord(Writer& out) {
  struct Case {
    int Width, Height;
    bool Joker;  // a joker among the 3 extra cards
  };
  const Case cases[] = {{701, 601, false}, {754, 683, false}, {800, 700, false},
                        {850, 760, false}, {899, 799, false}, {780, 650, true}};
  int seed = 200;
  for (const Case& c : cases) {
    std::vector<Card> deck = Deck(++seed);
    std::vector<Card> extra;
    if (c.Joker) extra.push_back(TakeRank(deck, 15));
    const std::vector<Card> rest = TakePlain(deck, 3 - static_cast<int>(extra.size()));
    extra.insert(extra.end(), rest.begin(), rest.end());
    std::vector<Card> hand = TakePlain(deck, 17);
    hand.insert(hand.end(), extra.begin(), extra.end());
    SortForDisplay(hand);
    GameTable table(c.Width, c.Height);
    table.Hand = hand;
    for (const Card& e : extra) {
      table.RaisedIndices.push_back(
          static_cast<int>(std::find(hand.begin(), hand.end(), e) - hand.begin()));
    }
    std::sort(table.RaisedIndices.begin(), table.RaisedIndices.end());
    table.LandlordCards = extra;
    table.LandlordShown = true;
    table.Invalidate();
    // The landlord's cards read left to right as they stand in the hand.
    std::vector<Card> raised;
    for (int i : table.RaisedIndices)
      raised.push_back(hand[static_cast<std::size_t>(i)]);
    out.Write("landlord", "landlord-" + SizeName(c.Width, c.Height), DrawTable(table),
              {{"landlord", Ranks(raised)}});
  }
}

// ---- plays -------------------------------------------------------------------

bool PlaysFit(const TableGeometry& g, int left, int right) {
  if (left > g.MaxPlayCards() || right > g.MaxPlayCards()) return false;
  if (left == 0 || right == 0) return true;
  const int left_end = g.LeftPlayX + (left - 1) * g.CardPitch + g.CardWidth;
  const int right_start = g.RightPlayEnd - (right - 1) * g.CardPitch - g.CardWidth;
  return left_end + g.CardPitch <= right_start;
}

// A play of n cards as the client shows it: jokers lead (`jokers`: 1 red, 2
// black, 3 both), the rest from the highest down.
std::vector<Card> MakePlay(std::vector<Card>& deck, int n, int jokers) {
  std::vector<Card> play;
  if ((jokers & 1) && n > static_cast<int>(play.size())) play.push_back(TakeRank(deck, 15));
  if ((jokers & 2) && n > static_cast<int>(play.size())) play.push_back(TakeRank(deck, 14));
  const std::vector<Card> rest = TakePlain(deck, n - static_cast<int>(play.size()));
  play.insert(play.end(), rest.begin(), rest.end());
  return play;
}

void MakePlays(Writer& out) {
  const int sizes[][2] = {{754, 683}, {800, 700}, {860, 760}, {899, 799},
                          {701, 601}, {730, 650}, {780, 720}, {840, 610}};
  struct Case {
    int Left, Right;
    int LeftJokers, RightJokers;
    int HandCards;  // 17 gives the dealt hand; fewer, only the hand row
  };
  // Every length from 1 to 20 on each side; jokers leading a play, alone, as
  // a pair and at the head of a long play.
  const Case cases[] = {
      {1, 20, 0, 0, 17}, {2, 19, 3, 0, 17},  {3, 18, 0, 2, 17},  {4, 17, 0, 0, 17},
      {5, 16, 0, 0, 17}, {6, 15, 0, 0, 17},  {7, 14, 0, 0, 17},  {8, 13, 0, 0, 17},
      {9, 12, 0, 0, 17}, {10, 11, 1, 0, 17}, {11, 10, 0, 0, 17}, {12, 9, 0, 0, 17},
      {13, 8, 0, 0, 17}, {14, 7, 0, 0, 17},  {15, 6, 0, 0, 17},  {16, 5, 0, 0, 17},
      {17, 4, 0, 1, 17}, {18, 3, 0, 0, 17},  {19, 2, 0, 0, 17},  {20, 1, 0, 2, 17},
      {1, 1, 1, 2, 17},  {0, 2, 0, 3, 17},   {4, 0, 0, 0, 12},   {0, 6, 0, 0, 9},
      {3, 5, 0, 0, 5},   {2, 2, 0, 0, 17}};
  int seed = 300;
  int k = 0;
  for (const Case& c : cases) {
    // The first size, from the case's own turn on, that holds both plays.
    int width = 0, height = 0;
    const int left = c.Left, right = c.Right;
    for (std::size_t tries = 0; tries < std::size(sizes) && width == 0; ++tries) {
      const auto& s = sizes[(k + tries) % std::size(sizes)];
      if (PlaysFit(TableGeometry::For(s[0], s[1]), left, right)) {
        width = s[0];
        height = s[1];
      }
    }
    ++k;
    if (width == 0) {
      std::fprintf(stderr, "make_samples: no window holds plays of %d and %d\n", left, right);
      std::exit(1);
    }
    std::vector<Card> deck = Deck(++seed);
    GameTable table(width, height);
    table.LeftPlay = MakePlay(deck, left, c.LeftJokers);
    table.RightPlay = MakePlay(deck, right, c.RightJokers);
    table.Hand = TakePlain(deck, c.HandCards);
    table.Invalidate();
    json sidecar = {{"left", Ranks(table.LeftPlay)}, {"right", Ranks(table.RightPlay)}};
    if (c.HandCards == 17) sidecar["hand"] = Ranks(table.Hand);
    char name[64];
    std::snprintf(name, sizeof name, "play-%02d-%02d-%s", left, right,
                  SizeName(width, height).c_str());
    out.Write("plays", name, DrawTable(table), sidecar);
  }
}

// ---- screens -----------------------------------------------------------------

const Colour kDesktop = MakeColour(40, 90, 140);

// A plain window of another program: a title bar and a light face.
void DrawOtherWindow(PixelImage& screen, int left, int top, int width, int height) {
  screen.FillRect(left, top, left + width, top + height, MakeColour(90, 90, 90));
  screen.FillRect(left + 1, top + 1, left + width - 1, top + 22, MakeColour(60, 110, 200));
  screen.FillRect(left + 1, top + 22, left + width - 1, top + height - 1,
                  MakeColour(236, 236, 236));
}

// Desktop icons: small framed squares with a caption of rank glyphs.
void DrawIcons(PixelImage& screen, int count) {
  for (int i = 0; i < count; ++i) {
    const int x = 20 + (i / 6) * 90;
    const int y = 20 + (i % 6) * 90;
    screen.FillRect(x, y, x + 48, y + 48, MakeColour(250, 250, 250));
    screen.FillRect(x + 6, y + 6, x + 42, y + 42, MakeColour(200, 60 + 20 * i, 60));
    DrawGlyphAt(screen, x + 4, y + 56, 1 + i % 13, InkColour::kBlack, 16);
  }
}

void MakeScreens(Writer& out) {
  struct Case {
    int ScreenWidth, ScreenHeight;
    int Width, Height;
    int Left, Top;
    int Phase;  // 0 dealt hand, 1 landlord, 2 plays
  };
  const Case cases[] = {{1366, 768, 754, 683, 306, 42, 0},   {1920, 1080, 800, 700, 700, 300, 2},
                        {1280, 800, 899, 799, 200, 1, 1},    {1600, 900, 760, 640, 420, 200, 2},
                        {1920, 1080, 840, 760, 300, 310, 0}, {1366, 768, 701, 601, 400, 100, 2}};
  int seed = 400;
  for (const Case& c : cases) {
    std::vector<Card> deck = Deck(++seed);
    GameTable table(c.Width, c.Height);
    json sidecar;
    if (c.Phase == 1) {
      std::vector<Card> hand = TakePlain(deck, 20);
      table.Hand = hand;
      table.RaisedIndices = {2, 9, 15};
      sidecar["landlord"] = json::array({hand[2].Rank, hand[9].Rank, hand[15].Rank});
    } else {
      table.Hand = TakePlain(deck, 17);
      sidecar["hand"] = Ranks(table.Hand);
      if (c.Phase == 2) {
        table.LeftPlay = MakePlay(deck, 5, 0);
        table.RightPlay = MakePlay(deck, 3, 1);
        sidecar["left"] = Ranks(table.LeftPlay);
        sidecar["right"] = Ranks(table.RightPlay);
      }
    }
    table.Invalidate();
    PixelImage screen(c.ScreenWidth, c.ScreenHeight, kDesktop);
    DrawIcons(screen, 8);
    DrawOtherWindow(screen, c.ScreenWidth - 500, c.ScreenHeight - 400, 420, 300);
    Blit(DrawTable(table), screen, c.Left, c.Top);
    sidecar["window"] = json::array({c.Left, c.Top, c.Left + c.Width, c.Top + c.Height});
    out.Write("screens",
              "screen-" + SizeName(c.ScreenWidth, c.ScreenHeight) + "-at-" +
                  std::to_string(c.Left) + "-" + std::to_string(c.Top),
              screen, sidecar);
  }
}

// ---- nothing -----------------------------------------------------------------

// A page of text (lines of rank glyphs), rules under the headings, and
// pictures: what another program of the game window's size might show.
PixelImage TextPage(int width, int height, std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  PixelImage page(width, height);
  page.FillRect(0, 0, width, 24, MakeColour(24, 52, 110));
  int y = 40;
  while (y < height - 30) {
    if (rng() % 5 == 0) {
      // A heading with a long rule under it.
      for (int x = 20; x < width / 2; x += 14)
        DrawGlyphAt(page, x, y, 1 + static_cast<int>(rng() % 13), InkColour::kBlack, 18);
      page.FillRect(20, y + 22, width - 20, y + 23, MakeColour(0, 0, 0));
      y += 34;
    } else if (rng() % 4 == 0) {
      // A picture: a framed block with a gradient.
      const int w = 120 + static_cast<int>(rng() % 200);
      const int h = 60 + static_cast<int>(rng() % 60);
      const int x = 20 + static_cast<int>(rng() % static_cast<unsigned>(width - w - 40));
      page.FillRect(x - 1, y - 1, x + w + 1, y + h + 1, MakeColour(30, 30, 30));
      for (int row = 0; row < h; ++row)
        page.FillRect(x, y + row, x + w, y + row + 1, MakeColour(255 - row, 120 + row, 60));
      y += h + 12;
    } else {
      for (int x = 20; x < width - 30; x += 12 + static_cast<int>(rng() % 3)) {
        if (rng() % 7 == 0) continue;  // a space
        DrawGlyphAt(page, x, y, 1 + static_cast<int>(rng() % 13),
                    rng() % 9 == 0 ? InkColour::kRed : InkColour::kBlack, 16);
      }
      y += 24;
    }
  }
  return page;
}

// A spreadsheet: a grid of thin dark lines with numbers in the cells.
PixelImage Grid(int width, int height) {
  PixelImage page(width, height);
  for (int y = 30; y < height; y += 22)
    page.FillRect(0, y, width, y + 1, MakeColour(40, 40, 40));
  for (int x = 0; x < width; x += 64)
    page.FillRect(x, 30, x + 1, height, MakeColour(40, 40, 40));
  for (int y = 30; y + 22 < height; y += 22) {
    for (int x = 0; x + 64 < width; x += 64)
      DrawGlyphAt(page, x + 3, y + 3, 1 + (x / 64 + y / 22) % 13, InkColour::kBlack, 16);
  }
  return page;
}

void MakeNothing(Writer& out) {
  PixelImage desktop(1366, 768, kDesktop);
  DrawIcons(desktop, 12);
  out.Write("nothing", "desktop-1366x768", desktop, json::object());

  PixelImage browser(1920, 1080, kDesktop);
  DrawIcons(browser, 6);
  DrawOtherWindow(browser, 260, 90, 1400, 900);
  Blit(TextPage(1396, 870, 7), browser, 262, 118);
  out.Write("nothing", "browser-1920x1080", browser, {{"window", {260, 90, 1660, 990}}});

  {
    // The game window under the screen centre, its hand below the screen's
    // bottom edge.
    std::vector<Card> deck = Deck(503);
    GameTable table(800, 700);
    table.Hand = TakePlain(deck, 17);
    table.Invalidate();
    PixelImage screen(1366, 768, kDesktop);
    Blit(DrawTable(table), screen, 300, 200);
    out.Write("nothing", "hand-off-screen-1366x768", screen, {{"window", {300, 200, 1100, 900}}});
  }

  out.Write("nothing", "text-800x700", TextPage(800, 700, 11), json::object());
  out.Write("nothing", "text-720x620", TextPage(720, 620, 12), json::object());
  out.Write("nothing", "grid-850x720", Grid(850, 720), json::object());

  for (const auto& [w, h] : {std::pair{754, 683}, {701, 601}, {899, 799}}) {
    GameTable table(w, h);
    out.Write("nothing", "empty-table-" + SizeName(w, h), DrawTable(table), json::object());
  }

  {
    // 16 cards: one short of a dealt hand.
    std::vector<Card> deck = Deck(501);
    GameTable table(800, 700);
    table.Hand = TakePlain(deck, 16);
    table.Invalidate();
    out.Write("nothing", "hand-of-16-800x700", DrawTable(table), json::object());
  }
  {
    // 17 cards, one of them printed too small for a glyph box.
    std::vector<Card> deck = Deck(502);
    GameTable table(754, 683);
    table.Hand = TakePlain(deck, 17);
    table.TinyGlyphAtHandSlot = 9;
    table.Invalidate();
    out.Write("nothing", "smudged-glyph-754x683", DrawTable(table), json::object());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_samples OUT_FOLDER\n");
    return 2;
  }
  Writer out{argv[1]};
  MakeHands(out);
  MakeLandlord(out);
  MakePlays(out);
  MakeScreens(out);
  MakeNothing(out);
  std::printf("%d samples written to %s\n", out.Count, argv[1]);
  return 0;
}
