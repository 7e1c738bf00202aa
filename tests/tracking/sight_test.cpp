// What the padlock says, scene by scene on the simulated desktop: the hint
// the platform is given and the padlock's mark after the ticks, for every
// state of a round, for windows that Windows may or may not stretch, for a
// locked window moved, hidden, covered or closed, and for cards that were
// cut out but not named.
#include <algorithm>
#include <functional>
#include <string>

#include "app/lock_hint.h"
#include "recognition/recognize.h"
#include "resources/resources.h"
#include "testing/e2e/read_counter.h"
#include "testing/table/odd_glyphs.h"
#include "tests/tracking/tick_fixture.h"

namespace qv::table {
namespace {

constexpr const wchar_t* kScaledAdvice =
    L"请在游戏程序属性→兼容性→更改高 DPI 设置中选“应用程序”，或把显示缩放设为 100%";
constexpr const wchar_t* kSizes = L"牌桌窗口应在 701 × 601 到 899 × 799 之间";
constexpr const wchar_t* kLastRoundKept = L"上一局的牌桌已关闭，记牌保留到下次发牌";
constexpr const wchar_t* kOverAdvice = L"，比一副牌里的多：有牌认错了或记了两次";
constexpr const wchar_t* kUnreadAdvice =
    L" 张牌没认出，没有记上；请用 --record 录一局，把文件夹发给我们";

// A desktop on which a window can change between the finder's questions:
// `vanishing` is destroyed when its rectangle is asked for; `closing` is
// destroyed, and `hiding` hidden, just after the screen centre's window is
// asked for and found to be it.
class VanishingDesktop : public SimDesktop {
 public:
  using SimDesktop::SimDesktop;
  bool GetWindowRect(WindowHandle window, Rect& rect) override {
    if (window != kNoWindow && window == vanishing) {
      vanishing = kNoWindow;
      Screen().DestroyWindow(window);
    }
    return SimDesktop::GetWindowRect(window, rect);
  }
  WindowHandle WindowFromPoint(int x, int y) override {
    const WindowHandle window = SimDesktop::WindowFromPoint(x, y);
    if (x != ScreenWidth() / 2 || y != ScreenHeight() / 2 || window == kNoWindow) return window;
    if (window == closing) {
      closing = kNoWindow;
      Screen().DestroyWindow(window);
    } else if (window == hiding) {
      hiding = kNoWindow;
      Screen().SetWindowVisible(window, false);
    }
    return window;
  }
  WindowHandle vanishing = kNoWindow;
  WindowHandle closing = kNoWindow;
  WindowHandle hiding = kNoWindow;
};

// Which picture the presented client shows at the padlock: the marked one
// (true) or the plain one; a test failure when it is neither. Only the
// pixels where the two differ and the picture is not transparent count.
bool PadlockMarked(const PixelImage& client) {
  const PixelImage& plain = resources::LockIconPicture();
  const PixelImage& marked = MarkedLockIconPicture();
  int marked_pixels = 0;
  int plain_pixels = 0;
  int as_marked = 0;
  int as_plain = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (plain.Pixel(x, y) == marked.Pixel(x, y)) continue;
      const Colour shown = client.Pixel(124 + x, 6 + y);
      if (marked.Pixel(x, y) != resources::kIconTransparent) {
        ++marked_pixels;
        as_marked += shown == marked.Pixel(x, y);
      }
      if (plain.Pixel(x, y) != resources::kIconTransparent) {
        ++plain_pixels;
        as_plain += shown == plain.Pixel(x, y);
      }
    }
  }
  EXPECT_GT(plain_pixels, 0);
  EXPECT_TRUE(as_marked == marked_pixels || as_plain == plain_pixels)
      << as_marked << " of " << marked_pixels << ", " << as_plain << " of " << plain_pixels;
  return as_marked == marked_pixels;
}

// The counter beside a 754 x 683 table in the middle of a 1920 x 1080
// screen, driven through the form's timer handler as the platform drives
// it; the table can show an odd glyph over one card.
class Scene {
 public:
  Scene() {
    form.Create();
    game = std::make_unique<SimulatedGame>(desktop, 754, 683);
    desktop.Screen().SetWindowPainter(game->Window(), [this](const Rect& area, PixelImage& out) {
      game->Table().DrawArea(area, out);
      if (odd_card >= 0) PaintGlyphOver(out, area.Left, area.Top, table(), odd_row, odd_card, odd);
    });
  }

  GameTable& table() { return game->Table(); }
  WindowHandle Table() const { return game->Window(); }
  void Fast() { form.OnTimer(kTimer1Id); }
  void Slow() { form.OnTimer(kTimer2Id); }
  // A hand whose first card is the 2 of spades, read by a fast tick.
  void Deal() {
    table().Hand = Ranks({2, 1, 13, 12, 11, 10, 9, 9, 8, 7, 6, 6, 5, 4, 4, 3, 3});
    SortForDisplay(table().Hand);
    table().Invalidate();
    Fast();
  }
  // The left opponent's play, seen by two slow ticks.
  void LeftPlays(std::vector<Card> cards) {
    table().LeftPlay = std::move(cards);
    table().Invalidate();
    Slow();
    Slow();
  }
  // A window of another program, of this size, in the middle of the screen.
  WindowHandle Other(int width, int height, DpiAwareness awareness = DpiAwareness::kUnaware) {
    const WindowHandle window = desktop.Screen().AddWindow(
        {(1920 - width) / 2, (1080 - height) / 2, (1920 + width) / 2, (1080 + height) / 2});
    desktop.Screen().SetWindowDpiAwareness(window, awareness);
    return window;
  }

  VanishingDesktop desktop{1920, 1080};
  TForm1 form{desktop};
  std::unique_ptr<SimulatedGame> game;
  int odd_card = -1;
  CardRow odd_row = CardRow::kHand;
  GlyphArt odd = kTwoAt70;
};

// Each claim the padlock used to make that was not so has its scene here:
// a window of no table's size called scaled (1000 x 900 at 125 %, whose
// program scales itself), the locked table called covered after it was
// moved off the centre, a count left behind by a slow tick, a vanished
// window called 0 x 0, a round with unread cards called well.
TEST(PadlockScenes, SayWhatIsSoAndMarkUnreadCards) {
  struct Case {
    const char* name;
    std::function<void(Scene&)> play;
    std::wstring hint;
  };
  const std::wstring locked = L"已锁定牌桌窗口 754 × 683\n本局已记 ";
  const Case cases[] = {
      {"nothing under the centre",
       [](Scene& s) {
         s.desktop.Screen().SetWindowVisible(s.Table(), false);
         s.Fast();
       },
       L"屏幕中央没有窗口\n请把牌桌窗口放在主屏幕中央"},
      {"a table, no deal yet", [](Scene& s) { s.Fast(); }, L"已找到牌桌窗口 754 × 683，等待发牌"},
      {"the dealt hand read", [](Scene& s) { s.Deal(); }, locked + L"17 张牌"},
      {"a play counted by the slow tick, no fast tick since",
       [](Scene& s) {
         s.Deal();
         s.LeftPlays(Ranks({7, 7, 7}, 2));
       },
       locked + L"20 张牌"},
      {"a window that scales itself, of a table's size only if it were stretched",
       [](Scene& s) {
         s.desktop.Screen().SetDisplayScalePercent(125);
         s.Other(1000, 900, DpiAwareness::kPerMonitorAware);
         s.Fast();
       },
       std::wstring(L"屏幕中央的窗口 1000 × 900，不是牌桌的大小\n") + kSizes},
      {"the same window, system aware",
       [](Scene& s) {
         s.desktop.Screen().SetDisplayScalePercent(125);
         s.Other(1000, 900, DpiAwareness::kSystemAware);
         s.Fast();
       },
       std::wstring(L"屏幕中央的窗口 1000 × 900，不是牌桌的大小\n") + kSizes},
      {"the same window stretched by Windows",
       [](Scene& s) {
         s.desktop.Screen().SetDisplayScalePercent(125);
         s.Other(1000, 900);
         s.Fast();
       },
       std::wstring(L"Windows 正在按 125% 缩放游戏窗口 1000 × 900\n") + kScaledAdvice},
      {"the same window where Windows cannot tell",
       [](Scene& s) {
         s.desktop.Screen().SetDisplayScalePercent(125);
         s.Other(1000, 900, DpiAwareness::kUnknown);
         s.Fast();
       },
       std::wstring(L"屏幕中央的窗口 1000 × 900，可能是 Windows 按 125% 缩放的牌桌\n若是，") +
           kScaledAdvice},
      {"a stretched window of no table's size either way",
       [](Scene& s) {
         s.desktop.Screen().SetDisplayScalePercent(150);
         s.Other(1500, 1000);
         s.Fast();
       },
       std::wstring(L"屏幕中央的窗口 1500 × 1000，不是牌桌的大小\n") + kSizes},
      {"a window that vanishes between the finder's questions",
       [](Scene& s) {
         s.desktop.vanishing = s.Other(1000, 900);
         s.Fast();
       },
       L"屏幕中央没有窗口\n请把牌桌窗口放在主屏幕中央"},
      {"the locked table moved off the centre, in full sight",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().MoveWindowTo(s.Table(), 0, 0);
         s.Fast();
       },
       L"牌桌窗口离开了屏幕中央\n请把它移回主屏幕中央，让屏幕正中落在牌桌上"},
      {"the locked table hidden",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().SetWindowVisible(s.Table(), false);
         s.Fast();
       },
       L"牌桌窗口被最小化或隐藏了\n请把它还原，放回主屏幕中央"},
      {"the locked table hidden just after it was found under the centre",
       [](Scene& s) {
         s.Deal();
         s.desktop.hiding = s.Table();
         s.Fast();
       },
       L"牌桌窗口被最小化或隐藏了\n请把它还原，放回主屏幕中央"},
      {"the locked table minimised (still visible to Windows)",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().SetWindowMinimised(s.Table(), true);
         s.Fast();
       },
       L"牌桌窗口被最小化或隐藏了\n请把它还原，放回主屏幕中央"},
      {"another window over the hand",
       [](Scene& s) {
         s.Deal();
         Rect r;
         s.desktop.GetWindowRect(s.Table(), r);
         s.desktop.Screen().AddWindow({r.Left + 50, r.Bottom - 120, r.Left + 250, r.Bottom - 40});
         s.Fast();
       },
       L"有别的窗口挡在牌桌上\n请把它移开，让屏幕中央和牌桌左下方的手牌露出来"},
      {"another window over the centre",
       [](Scene& s) {
         s.Deal();
         s.Other(300, 200);
         s.Fast();
       },
       L"有别的窗口挡在牌桌上\n请把它移开，让屏幕中央和牌桌左下方的手牌露出来"},
      {"the locked table grown to no table's size",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().ResizeWindow(s.Table(), 1000, 683);
         s.Fast();
       },
       std::wstring(L"屏幕中央的窗口 1000 × 683，不是牌桌的大小\n") + kSizes},
      {"the locked table closed",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().DestroyWindow(s.Table());
         s.Fast();
       },
       std::wstring(L"屏幕中央没有窗口\n") + kLastRoundKept},
      {"the locked table closed just after it was found under the centre",
       [](Scene& s) {
         s.Deal();
         s.desktop.closing = s.Table();
         s.Fast();
       },
       std::wstring(L"屏幕中央没有窗口\n") + kLastRoundKept},
      {"the locked table closed, the lobby in the middle",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().DestroyWindow(s.Table());
         s.Other(1000, 700);
         s.Fast();
       },
       std::wstring(L"屏幕中央的窗口 1000 × 700，不是牌桌的大小\n") + kLastRoundKept},
      {"the locked table closed, a new table waiting for its deal",
       [](Scene& s) {
         s.Deal();
         s.desktop.Screen().DestroyWindow(s.Table());
         s.Other(754, 683);
         s.Fast();
         s.Fast();
       },
       std::wstring(L"已找到牌桌窗口 754 × 683，等待发牌\n") + kLastRoundKept},
      {"a dealt card not named",
       [](Scene& s) {
         s.odd_card = 0;
         s.Deal();
       },
       locked + L"16 张牌\n本局有 1" + kUnreadAdvice},
      {"a played card not named, counted once",
       [](Scene& s) {
         s.Deal();
         s.odd_row = CardRow::kLeftPlay;
         s.odd_card = 0;
         s.LeftPlays(Ranks({2, 2}));
         s.Slow();
         s.Slow();
       },
       locked + L"18 张牌\n本局有 1" + kUnreadAdvice},
      {"a card not named, then the table closed",
       [](Scene& s) {
         s.odd_card = 0;
         s.Deal();
         s.desktop.Screen().DestroyWindow(s.Table());
         s.Other(754, 683);
         s.Fast();
       },
       std::wstring(L"已找到牌桌窗口 754 × 683，等待发牌\n") + kLastRoundKept + L"\n上一局有 1" +
           kUnreadAdvice},
      {"a card not named, then the next round dealt",
       [](Scene& s) {
         s.odd_card = 0;
         s.Deal();
         s.table().Hand.resize(8);  // played down: the next deal can be noticed
         s.table().Invalidate();
         s.Fast();
         s.odd_card = -1;
         s.Deal();
         s.Fast();
       },
       locked + L"17 张牌"},
      // The hand holds two 9s: three more make a fifth, which no deck has.
      {"a fifth 9 counted",
       [](Scene& s) {
         s.Deal();
         s.LeftPlays(Ranks({9, 9, 9}, 2));
       },
       locked + L"20 张牌\n本局记了 5 张 9" + kOverAdvice},
      {"a fifth 9 and a card not named",
       [](Scene& s) {
         s.odd_card = 0;
         s.Deal();
         s.LeftPlays(Ranks({9, 9, 9}, 2));
       },
       locked + L"19 张牌\n本局记了 5 张 9" + kOverAdvice + L"\n本局有 1" + kUnreadAdvice},
      {"a fifth 9, then the table closed",
       [](Scene& s) {
         s.Deal();
         s.LeftPlays(Ranks({9, 9, 9}, 2));
         s.desktop.Screen().DestroyWindow(s.Table());
         s.Fast();
       },
       std::wstring(L"屏幕中央没有窗口\n") + kLastRoundKept + L"\n上一局记了 5 张 9" + kOverAdvice},
      {"a fifth 9, then the next round dealt",
       [](Scene& s) {
         s.Deal();
         s.LeftPlays(Ranks({9, 9, 9}, 2));
         s.table().LeftPlay.clear();
         s.table().Hand.resize(8);
         s.table().Invalidate();
         s.Fast();
         s.Deal();
         s.Fast();
       },
       locked + L"17 张牌"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene scene;
    c.play(scene);
    EXPECT_EQ(scene.desktop.Screen().MainWindowHintText(), c.hint);
    EXPECT_EQ(scene.desktop.Screen().MainWindowHintText(), LockHintText(scene.form.Padlock()));
    // A third line owns up to cards; a recording's line never comes here.
    const bool owns_up = std::count(c.hint.begin(), c.hint.end(), L'\n') >= 2;
    EXPECT_EQ(PadlockMarked(scene.desktop.Screen().MainWindowClient()), owns_up);
  }
}

// A tick whose only change is the mark: a play of one card that is not
// named moves no column, and the window is presented again with the mark.
TEST(PadlockScenes, AChangeOfTheMarkAloneRepaintsThePadlock) {
  Scene scene;
  scene.Deal();
  const PixelImage before = scene.desktop.Screen().MainWindowClient();
  ASSERT_FALSE(PadlockMarked(before));
  const int presents = scene.desktop.Screen().PresentCount();
  scene.odd_row = CardRow::kLeftPlay;
  scene.odd_card = 0;
  scene.LeftPlays(Ranks({5}, 2));
  ASSERT_EQ(scene.form.Tracker.CurrentRound().Unnamed.Left, 1);
  EXPECT_EQ(scene.desktop.Screen().PresentCount(), presents + 1);
  const PixelImage after = scene.desktop.Screen().MainWindowClient();
  EXPECT_TRUE(PadlockMarked(after));
  EXPECT_EQ(e2e::ReadCounterPixels(after), e2e::ReadCounterPixels(before));
}

// The mark changes the padlock's corner and nothing else: every column
// stays where it was, as the pixels show.
TEST(PadlockScenes, TheMarkLeavesTheColumnsAlone) {
  Scene scene;
  scene.odd_card = 0;
  scene.Deal();
  const PixelImage with_mark = scene.desktop.Screen().MainWindowClient();
  ASSERT_TRUE(PadlockMarked(with_mark));
  scene.form.LockIcon.SetPicture(resources::LockIconPicture());
  const PixelImage without = scene.form.RenderClient();
  ASSERT_EQ(with_mark.Width(), without.Width());
  ASSERT_EQ(with_mark.Height(), without.Height());
  const Rect mark{124 + kMarkLeft, 6 + kMarkTop, 124 + 32, 6 + 32};
  int changed = 0;
  for (int y = 0; y < with_mark.Height(); ++y) {
    for (int x = 0; x < with_mark.Width(); ++x) {
      if (with_mark.Pixel(x, y) == without.Pixel(x, y)) continue;
      ++changed;
      ASSERT_TRUE(x >= mark.Left && x < mark.Right && y >= mark.Top && y < mark.Bottom)
          << x << "," << y;
    }
  }
  EXPECT_GT(changed, 100);
  EXPECT_EQ(e2e::ReadCounterPixels(with_mark), e2e::ReadCounterPixels(without));
}

// The glyph fixtures through the recognition path: scored exactly at the
// threshold a 2 is not named, one point above it is.
TEST(OddGlyphs, ScoreAtAndJustAboveTheThreshold) {
  const struct {
    GlyphArt art;
    std::int32_t best;
    std::int32_t named;
  } cases[] = {{kTwoAt70, 70, 0}, {kTwoAt71, 71, 2}};
  for (const auto& c : cases) {
    PixelImage glyph(static_cast<int>(c.art[0].size()), static_cast<int>(c.art.size()));
    for (std::size_t y = 0; y < c.art.size(); ++y) {
      for (std::size_t x = 0; x < c.art[y].size(); ++x) {
        if (c.art[y][x] == '#') glyph.SetPixel(static_cast<int>(x), static_cast<int>(y), kBlackInk);
      }
    }
    SlotArray slots;
    slots[0].Glyph = glyph;
    const RunRecognition run =
        RecognizeCards(JokerContext{}, resources::ModelPicture(), slots, 1, CardRecord::kKeep);
    ASSERT_EQ(run.Cards.size(), 1u);
    const Scores& scores = run.Cards[0].Score;
    EXPECT_EQ(*std::max_element(scores.begin(), scores.end()), c.best);
    EXPECT_EQ(scores[1], c.best);  // the 2's own template
    EXPECT_EQ(run.Cards[0].Card, c.named);
    EXPECT_EQ(run.Unnamed, c.named == 0 ? 1 : 0);
  }
}

// Unnamed cards at each place a run can lie: counted by where they lay,
// once for a play however often it is seen, never in a column, two runs of
// one place adding up; the same card a pixel nearer the template is counted
// as usual. Every case plays the whole round (the dealt hand, the
// landlord's cards, a play of each opponent, and with `runs` 2 a second
// play of each); the odd glyph, a 2, lies on a 2 of the first run of one
// place and on the first card of its second run.
TEST(UnnamedCards, AreCountedByWhereTheyLayAndKeptOutOfTheColumns) {
  struct Case {
    const char* name;
    RunPlace place;
    GlyphArt art;
    int runs;
    UnnamedCards unnamed;
  };
  const Case cases[] = {
      {"dealt, at the threshold", RunPlace::kDealtHand, kTwoAt70, 1, {1, 0, 0, 0}},
      {"dealt, a point above", RunPlace::kDealtHand, kTwoAt71, 1, {0, 0, 0, 0}},
      {"landlord's, at the threshold", RunPlace::kLandlordCards, kTwoAt70, 1, {0, 1, 0, 0}},
      {"landlord's, a point above", RunPlace::kLandlordCards, kTwoAt71, 1, {0, 0, 0, 0}},
      {"left, at the threshold", RunPlace::kLeftPlay, kTwoAt70, 1, {0, 0, 1, 0}},
      {"left, a point above", RunPlace::kLeftPlay, kTwoAt71, 1, {0, 0, 0, 0}},
      {"left, two plays at the threshold", RunPlace::kLeftPlay, kTwoAt70, 2, {0, 0, 2, 0}},
      {"right, at the threshold", RunPlace::kRightPlay, kTwoAt70, 1, {0, 0, 0, 1}},
      {"right, two plays at the threshold", RunPlace::kRightPlay, kTwoAt70, 2, {0, 0, 0, 2}},
      {"right, a point above", RunPlace::kRightPlay, kTwoAt71, 1, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 2s go where the odd glyph is: the hand holds one, so no round
    // counts more than a deck holds.
    const std::vector<Card> landlord =
        Ranks({c.place == RunPlace::kLandlordCards ? 2 : 3, 4, 5}, 1);
    const std::vector<std::vector<Card>> left_plays =
        c.place == RunPlace::kLeftPlay ? std::vector{Ranks({2, 2}), Ranks({12, 12}, 2)}
                                       : std::vector{Ranks({12, 12}, 2), Ranks({8, 8}, 2)};
    const std::vector<std::vector<Card>> right_plays =
        c.place == RunPlace::kRightPlay ? std::vector{Ranks({2, 2}, 3), Ranks({10, 10}, 3)}
                                        : std::vector{Ranks({11, 11}, 3), Ranks({10, 10}, 3)};
    Scene scene;
    scene.odd = c.art;
    const bool at_threshold = c.unnamed.Total() > 0;
    Truth expected = FreshTruth();
    std::int32_t counted = 0;
    // The cards of a run into the expected columns, but for an unnamed first
    // card; and the report of the tick that counted it lists that card.
    const auto count = [&](RunPlace place, const std::vector<Card>& cards, int column,
                           int odd_card = 0) {
      const RunReport* run = scene.form.LastReport().At(place);
      ASSERT_NE(run, nullptr);
      ASSERT_TRUE(run->Counted);
      const bool odd = place == c.place && at_threshold;
      const std::vector<UnnamedCard> unnamed =
          odd ? std::vector<UnnamedCard>{{odd_card, 2, kScoreThreshold}}
              : std::vector<UnnamedCard>{};
      EXPECT_EQ(run->Unnamed, unnamed);
      for (std::size_t i = 0; i < cards.size(); ++i) {
        if (odd && static_cast<int>(i) == odd_card) continue;
        ++counted;
        --expected.Unseen[cards[i].Rank - 1];
        if (column < 0) ++expected.Left[cards[i].Rank - 1];
        if (column > 0) ++expected.Right[cards[i].Rank - 1];
      }
    };

    scene.odd_row = CardRow::kHand;
    scene.odd_card = c.place == RunPlace::kDealtHand ? 0 : -1;
    scene.Deal();
    const std::vector<Card> hand = scene.table().Hand;
    count(RunPlace::kDealtHand, hand, 0);

    std::vector<Card> all = hand;
    all.insert(all.end(), landlord.begin(), landlord.end());
    SortForDisplay(all);
    scene.table().Hand = all;
    for (const Card& card : landlord) {
      scene.table().RaisedIndices.push_back(
          static_cast<int>(std::find(all.begin(), all.end(), card) - all.begin()));
    }
    // The raised cards as the reader sees them, left to right.
    std::vector<Card> raised;
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& r = scene.table().RaisedIndices;
      if (std::find(r.begin(), r.end(), static_cast<int>(i)) != r.end()) raised.push_back(all[i]);
    }
    const int raised_two = static_cast<int>(
        std::find_if(raised.begin(), raised.end(), [](const Card& k) { return k.Rank == 2; }) -
        raised.begin());
    scene.odd_card =
        c.place == RunPlace::kLandlordCards
            ? static_cast<int>(std::find(all.begin(), all.end(), landlord[0]) - all.begin())
            : -1;
    scene.table().Invalidate();
    scene.Fast();
    count(RunPlace::kLandlordCards, raised, 0, raised_two);
    scene.odd_card = -1;

    for (int play = 0; play < c.runs; ++play) {
      const auto p = static_cast<std::size_t>(play);
      scene.odd_row = c.place == RunPlace::kRightPlay ? CardRow::kRightPlay : CardRow::kLeftPlay;
      scene.odd_card = c.place == RunPlace::kLeftPlay || c.place == RunPlace::kRightPlay ? 0 : -1;
      scene.table().LeftPlay = left_plays[p];
      scene.table().RightPlay = right_plays[p];
      scene.table().Invalidate();
      scene.Slow();
      scene.Slow();
      count(RunPlace::kLeftPlay, left_plays[p], -1);
      count(RunPlace::kRightPlay, right_plays[p], 1);
      for (int i = 0; i < 4; ++i)
        scene.Slow();  // the plays stay: looked at again and again
      // The table cleared between two plays of each opponent.
      scene.table().LeftPlay.clear();
      scene.table().RightPlay.clear();
      scene.table().Invalidate();
      scene.Slow();
    }

    const Round& round = scene.form.Tracker.CurrentRound();
    EXPECT_EQ(round.Unnamed, c.unnamed);
    EXPECT_EQ(round.CardsCounted(), counted);
    EXPECT_EQ(ReadCounter(scene.form), expected);
    EXPECT_EQ(PadlockMarked(scene.desktop.Screen().MainWindowClient()), at_threshold);
  }
}

// The report of the tick that saw an unnamed card names it with its best
// template; the next tick's has none.
TEST(UnnamedCards, TheTickThatSawOneTellsItsBestTemplate) {
  Scene scene;
  scene.odd_card = 0;
  scene.Deal();
  const RunReport* run = scene.form.LastReport().At(RunPlace::kDealtHand);
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->Unnamed.size(), 1u);
  EXPECT_EQ(run->Unnamed[0].Card, 0);
  EXPECT_EQ(run->Unnamed[0].BestRank, 2);
  EXPECT_EQ(run->Unnamed[0].BestScore, kScoreThreshold);
  scene.Fast();
  for (const RunReport& later : scene.form.LastReport().Runs) {
    EXPECT_FALSE(later.Counted);
    EXPECT_TRUE(later.Unnamed.empty());
  }
}

// The sight's own fields for refused windows: the size as measured, the
// scale only where it is named.
TEST(RefusedWindowSights, TellAScaledTableFromAWindowOfAnotherSize) {
  struct Case {
    int Width, Height, Scale;
    DpiAwareness Awareness;
    SightKind Kind;
  };
  constexpr DpiAwareness kUnaware = DpiAwareness::kUnaware;
  const Case cases[] = {
      {943, 854, 100, kUnaware, SightKind::kWrongSize},  // no scaling: simply not a table
      {943, 854, 125, kUnaware, SightKind::kScaled},     // 754 x 683 at 100 %
      {1131, 1025, 150, kUnaware, SightKind::kScaled},   // 754 x 683
      {1131, 1025, 150, DpiAwareness::kUnknown, SightKind::kMayBeScaled},
      {1131, 1025, 150, DpiAwareness::kPerMonitorAware, SightKind::kWrongSize},
      {1500, 1000, 150, kUnaware, SightKind::kWrongSize},  // 1000 x 666: too wide even unscaled
      {1200, 1000, 125, kUnaware, SightKind::kWrongSize},
      {1300, 700, 150, kUnaware, SightKind::kWrongSize},  // 866 x 466: too low
      {650, 500, 125, kUnaware, SightKind::kWrongSize},   // smaller than a table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Width << " x " << c.Height << " at " << c.Scale << " %, "
                                    << static_cast<int>(c.Awareness));
    SimDesktop desktop(1920, 1080);
    desktop.Screen().SetDisplayScalePercent(c.Scale);
    TForm1 form(desktop);
    form.Create();
    const int left = (1920 - c.Width) / 2;
    const int top = (1080 - c.Height) / 2;
    const WindowHandle window =
        desktop.Screen().AddWindow({left, top, left + c.Width, top + c.Height});
    desktop.Screen().SetWindowDpiAwareness(window, c.Awareness);
    form.Timer1Timer();
    const Sight& sight = form.LastSight();
    EXPECT_EQ(sight.Kind, c.Kind);
    EXPECT_EQ(sight.Width, c.Width);
    EXPECT_EQ(sight.Height, c.Height);
    const bool named = c.Kind == SightKind::kScaled || c.Kind == SightKind::kMayBeScaled;
    EXPECT_EQ(sight.ScalePercent, named ? c.Scale : 100);
    EXPECT_EQ(form.Tracker.CurrentRound().GameWindow, kNoWindow);
  }
}

}  // namespace
}  // namespace qv::table
