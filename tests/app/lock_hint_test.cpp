// The padlock's hint: its text for every kind of sight, where the hand
// cursor shows, and that the form hands the platform the text of what the
// fast tick saw.
#include "app/lock_hint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "capture/strips.h"
#include "platform/sim_desktop.h"

namespace qv {
namespace {

constexpr const wchar_t* kScaledAdvice =
    L"请在游戏程序属性→兼容性→更改高 DPI 设置中选“应用程序”，或把显示缩放设为 100%";

PadlockView View(SightKind kind, std::int32_t width, std::int32_t height, std::int32_t scale,
                 std::int32_t counted, bool last_round, std::int32_t unnamed,
                 std::vector<OverCount> over = {}) {
  PadlockView view;
  view.Seen = Sight{kind, width, height, scale, false};
  view.CardsCounted = counted;
  view.ShowsLastRound = last_round;
  view.Unnamed = unnamed;
  view.OverCounted = std::move(over);
  return view;
}

std::vector<std::wstring> Lines(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (const wchar_t c : text) {
    if (c == L'\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Every kind of sight, also with the last round kept and with unnamed
// cards: two lines at most (a waiting table's one), a third only for
// unnamed cards, each line Chinese and short. What each scene says exactly
// is the table of tests/tracking/sight_test.cpp.
TEST(LockHintText, TwoShortLinesAndAThirdForUnnamedCards) {
  for (int kind = 0; kind <= static_cast<int>(SightKind::kCovered); ++kind) {
    for (const bool last_round : {false, true}) {
      for (const int unread : {0, 3}) {
        const PadlockView view =
            View(static_cast<SightKind>(kind), 943, 854, 125, 20, last_round, unread);
        const Sight& sight = view.Seen;
        const std::wstring text = LockHintText(view);
        SCOPED_TRACE(testing::Message()
                     << kind << (last_round ? " last round" : "") << " unnamed " << unread);
        const std::vector<std::wstring> lines = Lines(text);
        EXPECT_LE(lines.size(), unread > 0 ? 3u : 2u);
        for (const std::wstring& line : lines) {
          EXPECT_TRUE(std::any_of(line.begin(), line.end(),
                                  [](wchar_t c) { return c >= 0x4E00 && c <= 0x9FFF; }));
          EXPECT_LE(line.size(), 48u);
        }
        const std::wstring unread_line =
            std::wstring(last_round ? L"上一局有 3" : L"本局有 3") +
            L" 张牌没认出，没有记上；请用 --record 录一局，把文件夹发给我们";
        EXPECT_EQ(lines.back() == unread_line, unread > 0);
        // The advice on the scaling stays with the last round kept: only
        // through it does the next deal come.
        const bool scaled =
            sight.Kind == SightKind::kScaled || sight.Kind == SightKind::kMayBeScaled;
        EXPECT_EQ(text.find(kScaledAdvice) != std::wstring::npos, scaled);
      }
    }
  }
  // The scale, the size and the count where they are named.
  EXPECT_EQ(LockHintText(View(SightKind::kScaled, 1131, 1024, 150, 0, false, 0)),
            std::wstring(L"Windows 正在按 150% 缩放游戏窗口 1131 × 1024\n") + kScaledAdvice);
  EXPECT_EQ(LockHintText(View(SightKind::kLocked, 899, 799, 100, 54, false, 0)),
            L"已锁定牌桌窗口 899 × 799\n本局已记 54 张牌");
}

// A card counted more often than a deck holds it: a line that names each
// such card and how often it was counted, before the unnamed cards' line,
// for this round or the last one kept; and the mark.
TEST(LockHintText, OwnsUpToCardsCountedMoreOftenThanADeckHoldsThem) {
  const struct {
    std::vector<OverCount> Over;
    bool LastRound;
    std::int32_t Unnamed;
    std::vector<std::wstring> After;  // the lines after the sight's two
  } kCases[] = {
      {{{9, 5}}, false, 0, {L"本局记了 5 张 9，比一副牌里的多：有牌认错了或记了两次"}},
      {{{kRedJokerCard, 2}, {13, 6}, {10, 5}},
       false,
       0,
       {L"本局记了 2 张大王、6 张 K、5 张 10，比一副牌里的多：有牌认错了或记了两次"}},
      {{{kBlackJokerCard, 2}},
       true,
       1,
       {L"上一局记了 2 张小王，比一副牌里的多：有牌认错了或记了两次",
        L"上一局有 1 张牌没认出，没有记上；请用 --record 录一局，把文件夹发给我们"}},
      {{}, false, 0, {}},
  };
  for (const auto& c : kCases) {
    const PadlockView view =
        View(SightKind::kLocked, 754, 683, 100, 40, c.LastRound, c.Unnamed, c.Over);
    std::vector<std::wstring> lines = Lines(LockHintText(view));
    ASSERT_GE(lines.size(), 2u);
    lines.erase(lines.begin(), lines.begin() + 2);
    EXPECT_EQ(lines, c.After);
    EXPECT_EQ(ShowsMark(view), !c.After.empty());
    for (const std::wstring& line : lines)
      EXPECT_LE(line.size(), 48u);
  }
}

// The view is made of what was seen and the round: the count only while the
// window is locked, the last round kept while the round says so or the
// locked window has gone, and the cards beyond a deck from the round's
// counts.
TEST(PadlockView, ComesFromTheSightAndTheRound) {
  Round round;
  round.Counted[TallySlotOf(9)] = 5;
  round.Counted[TallySlotOf(3)] = 4;
  round.Counted[kRedJokerSlot] = 1;
  round.Unnamed.Left = 2;
  Sight locked{SightKind::kLocked, 754, 683, 100, false};
  PadlockView view = PadlockViewOf(locked, round);
  EXPECT_EQ(view.CardsCounted, 10);
  EXPECT_FALSE(view.ShowsLastRound);
  EXPECT_EQ(view.Unnamed, 2);
  EXPECT_EQ(view.OverCounted, (std::vector<OverCount>{{9, 5}}));

  Sight gone{SightKind::kNoWindow, 0, 0, 100, true};
  view = PadlockViewOf(gone, round);
  EXPECT_EQ(view.CardsCounted, 0);
  EXPECT_TRUE(view.ShowsLastRound);
  round.ShowsLastRound = true;
  EXPECT_TRUE(PadlockViewOf(Sight{}, round).ShowsLastRound);
}

// The range the hint tells the user is the one the finder accepts.
TEST(LockHintText, TellsTheRangeTheFinderAccepts) {
  const auto window = [](int w, int h) { return Rect{100, 50, 100 + w, 50 + h}; };
  EXPECT_TRUE(IsAcceptedGameWindowSize(window(kSmallestTableWidth, kSmallestTableHeight)));
  EXPECT_TRUE(IsAcceptedGameWindowSize(window(kLargestTableWidth, kLargestTableHeight)));
  EXPECT_FALSE(IsAcceptedGameWindowSize(window(kSmallestTableWidth - 1, kSmallestTableHeight)));
  EXPECT_FALSE(IsAcceptedGameWindowSize(window(kSmallestTableWidth, kSmallestTableHeight - 1)));
  EXPECT_FALSE(IsAcceptedGameWindowSize(window(kLargestTableWidth + 1, kLargestTableHeight)));
  EXPECT_FALSE(IsAcceptedGameWindowSize(window(kLargestTableWidth, kLargestTableHeight + 1)));
}

// The recording's marks: the usual one while it records, nothing without
// one, and in the player's language, in front of the caption, that it did
// not start or stopped, and in the hint why.
TEST(RecordingNote, CaptionMarkAndHintLine) {
  const struct {
    RecordingNote Note;
    const wchar_t* Caption;
    const wchar_t* Line;
  } kCases[] = {
      {{RecordingState::kOff, L""}, L"QuorvaJJ记牌器 V1.0", L""},
      {{RecordingState::kOn, L""}, L"QuorvaJJ记牌器 V1.0 \u25CF REC", L""},
      {{RecordingState::kNotStarted, L"磁盘已满"},
       L"\u25CB 录制失败 - QuorvaJJ记牌器 V1.0",
       L"录制失败：磁盘已满，这次没有录下来"},
      {{RecordingState::kStopped, L"已达 200 MB 上限"},
       L"\u25CB 录制已停止 - QuorvaJJ记牌器 V1.0",
       L"录制已停止：已达 200 MB 上限，之前录下的都在"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(CaptionWithRecording(L"QuorvaJJ记牌器 V1.0", c.Note), c.Caption);
    EXPECT_EQ(RecordingHintLine(c.Note), c.Line);
  }
  // The line comes last, after the unnamed cards' line, and is as short as
  // the others.
  const PadlockView sight = View(SightKind::kLocked, 754, 683, 100, 20, false, 2);
  const std::wstring line =
      RecordingHintLine({RecordingState::kStopped, L"文件夹里出现了同名文件"});
  const std::vector<std::wstring> lines = Lines(LockHintText(sight, line));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines.back(), line);
  EXPECT_LE(line.size(), 48u);
  EXPECT_EQ(LockHintText(sight, L""), LockHintText(sight));
}

class LockHintFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form.Create();
    Rect outer;
    desktop.GetWindowRect(desktop.Screen().MainWindow(), outer);
    client_left = outer.Left + SimScreen::kClientLeft;
    client_top = outer.Top + SimScreen::kClientTop;
  }
  SimScreen::Cursor CursorAtClient(int x, int y) {
    return desktop.Screen().CursorAt(client_left + x, client_top + y);
  }

  SimDesktop desktop{1920, 1080};
  TForm1 form{desktop};
  int client_left = 0;
  int client_top = 0;
};

// The padlock is 32 x 32 at 124, 6 of the client area (32, 5 in the middle
// column, which lies at 92, 1): the hand shows there and nowhere else.
TEST_F(LockHintFormTest, TheHandCursorCoversExactlyThePadlock) {
  const Rect padlock{124, 6, 156, 38};
  EXPECT_EQ(desktop.Screen().MainWindowHintArea(), padlock);
  EXPECT_EQ(desktop.Screen().HintUpdates(), 1);  // given once at start-up
  for (int y = padlock.Top - 3; y < padlock.Bottom + 3; ++y) {
    for (int x = padlock.Left - 3; x < padlock.Right + 3; ++x) {
      const bool inside =
          x >= padlock.Left && x < padlock.Right && y >= padlock.Top && y < padlock.Bottom;
      EXPECT_EQ(CursorAtClient(x, y), inside ? SimScreen::Cursor::kHand : SimScreen::Cursor::kArrow)
          << x << "," << y;
    }
  }
  // The area is where the padlock's picture is drawn.
  const PixelImage client = form.RenderClient();
  const PixelImage& icon = form.LockIcon.Picture;
  ASSERT_EQ(icon.Width(), 32);
  ASSERT_EQ(icon.Height(), 32);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      if (icon.Pixel(x, y) == form.LockIcon.TransparentColor) continue;
      ASSERT_EQ(client.Pixel(padlock.Left + x, padlock.Top + y), icon.Pixel(x, y)) << x << "," << y;
    }
  }
  // Elsewhere on the screen, and over the padlock while the about box is
  // open (the main window takes no input then), the arrow.
  EXPECT_EQ(desktop.Screen().CursorAt(5, 5), SimScreen::Cursor::kArrow);
  desktop.Clock().ScheduleAfter(50, [&] {
    EXPECT_EQ(CursorAtClient(140, 20), SimScreen::Cursor::kArrow);
    EXPECT_EQ(desktop.Screen().HintAt(client_left + 140, client_top + 20), L"");
    desktop.Screen().ClickModalOk();
  });
  form.LockIconClick();
  ASSERT_EQ(desktop.Screen().Modals().size(), 1u);
  EXPECT_EQ(CursorAtClient(140, 20), SimScreen::Cursor::kHand);
}

// After a tick the platform has the text of the sight the tick left, and it
// is handed over again only when that text changes; an unchanged picture is
// not handed over again either. The desktop shows what
// the sight says (a table window that Windows scales by 125 %, then one of
// no table's size), so the ticks leave the same sight as the test sets.
TEST_F(LockHintFormTest, AfterATickThePlatformHasTheTextOfTheSight) {
  desktop.Screen().SetDisplayScalePercent(125);
  const WindowHandle window = desktop.Screen().AddWindow({488, 113, 488 + 943, 113 + 854});
  desktop.Clock().RunFor(100);
  EXPECT_EQ(desktop.Screen().MainWindowHintText(),
            std::wstring(L"Windows 正在按 125% 缩放游戏窗口 943 × 854\n") + kScaledAdvice);
  EXPECT_EQ(desktop.Screen().MainWindowHintText(), LockHintText(form.Padlock()));
  EXPECT_EQ(desktop.Screen().HintAt(client_left + 140, client_top + 20),
            desktop.Screen().MainWindowHintText());
  const int updates = desktop.Screen().HintUpdates();
  EXPECT_EQ(updates, 2);

  const int presents = desktop.Screen().PresentCount();
  desktop.Clock().RunFor(1000);
  EXPECT_EQ(desktop.Screen().HintUpdates(), updates);    // the same text is not handed over again
  EXPECT_EQ(desktop.Screen().PresentCount(), presents);  // nor the same picture

  desktop.Screen().ResizeWindow(window, 1200, 1000);
  desktop.Clock().RunFor(100);
  EXPECT_EQ(
      desktop.Screen().MainWindowHintText(),
      L"屏幕中央的窗口 1200 × 1000，不是牌桌的大小\n牌桌窗口应在 701 × 601 到 899 × 799 之间");
  EXPECT_EQ(desktop.Screen().HintUpdates(), updates + 1);
  EXPECT_EQ(desktop.Screen().MainWindowHintArea(), (Rect{124, 6, 156, 38}));
}

// The desktop as the caption goes: the one the window was made with, and
// every change after.
class CaptionDesktop : public SimDesktop {
 public:
  using SimDesktop::SimDesktop;
  void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) override {
    Captions.push_back(params.Caption);
    SimDesktop::CreateMainWindow(params, client);
  }
  void SetMainWindowCaption(const std::wstring& caption) override { Captions.push_back(caption); }
  std::vector<std::wstring> Captions;
};

// A recording that cannot start, or that stops, changes the caption's mark
// and adds its line to the hint, at start or after the next tick; one that
// works, or none, leaves both as they are.
TEST(LockHintRecordingTest, CaptionAndHintTellHowTheRecordingGoes) {
  const std::wstring plain = L"QuorvaJJ记牌器 V" QV_WIDE_VERSION;
  const std::wstring locked_text = L"屏幕中央没有窗口\n请把牌桌窗口放在主屏幕中央";
  {
    CaptionDesktop desktop(1920, 1080);
    TForm1 form(desktop);
    form.Create();
    desktop.Clock().RunFor(300);
    EXPECT_EQ(desktop.Captions, std::vector<std::wstring>{plain});
    EXPECT_EQ(desktop.Screen().MainWindowHintText(), locked_text);
  }
  {
    CaptionDesktop desktop(1920, 1080);
    TForm1 form(desktop);
    RecordingNote note{RecordingState::kOn, L""};
    form.RecordingNoteOf = [&note] { return note; };
    form.Create();
    desktop.Clock().RunFor(300);
    EXPECT_EQ(desktop.Captions, std::vector<std::wstring>{plain + L" \u25CF REC"});
    EXPECT_EQ(desktop.Screen().MainWindowHintText(), locked_text);
    const int updates = desktop.Screen().HintUpdates();

    // Stopped: after the next tick, a new caption and the hint's line.
    note = {RecordingState::kStopped, L"磁盘已满"};
    desktop.Clock().RunFor(100);
    EXPECT_EQ(desktop.Captions,
              (std::vector<std::wstring>{plain + L" \u25CF REC", L"\u25CB 录制已停止 - " + plain}));
    EXPECT_EQ(desktop.Screen().MainWindowHintText(),
              locked_text + L"\n录制已停止：磁盘已满，之前录下的都在");
    EXPECT_EQ(desktop.Screen().HintUpdates(), updates + 1);
    desktop.Clock().RunFor(1000);  // told once
    EXPECT_EQ(desktop.Captions.size(), 2u);
    EXPECT_EQ(desktop.Screen().HintUpdates(), updates + 1);
  }
  {
    CaptionDesktop desktop(1920, 1080);
    TForm1 form(desktop);
    form.RecordingNoteOf = [] {
      return RecordingNote{RecordingState::kNotStarted, L"文件夹无法创建"};
    };
    form.Create();
    EXPECT_EQ(desktop.Screen().MainWindowHintText(),
              locked_text + L"\n录制失败：文件夹无法创建，这次没有录下来");
    desktop.Clock().RunFor(300);
    EXPECT_EQ(desktop.Captions, std::vector<std::wstring>{L"\u25CB 录制失败 - " + plain});
  }
}

}  // namespace
}  // namespace qv
