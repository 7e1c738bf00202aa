// The Win32 platform on a real desktop (run under Wine by scripts/e2e): what
// the main window shows is exactly what was presented, the screen copy gives
// those pixels back for any width, timers reach the client also while a
// modal box is open, clicks and closing arrive, and nothing thrown by the
// client escapes the window procedure.
#include "platform/win32_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {
namespace {

// A client whose reactions each test fills in.
struct TestClient : PlatformClient {
  std::function<void(int)> timer = [](int) {};
  std::vector<std::pair<int, int>> clicks;
  int closes = 0;
  void OnTimer(int id) override { timer(id); }
  void OnMainWindowClick(int x, int y) override { clicks.emplace_back(x, y); }
  void OnMainWindowClose() override { ++closes; }
};

// A picture in which every pixel differs from its neighbours, so that any
// shift, swapped channel or lost row padding shows.
PixelImage Pattern(int width, int height) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(x, y, MakeColour((x * 7 + y) & 0xFF, (y * 5 + x * 3) & 0xFF, (x ^ y) & 0xFF));
    }
  }
  return image;
}

PixelImage Crop(const PixelImage& image, int left, int top, int width, int height) {
  PixelImage out(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      out.SetPixel(x, y, image.Pixel(left + x, top + y));
  }
  return out;
}

// The sources are UTF-8 and the W functions want UTF-16: the compiler must
// read the one and write the other (-finput-charset=UTF-8).
TEST(WideLiterals, AreUtf16OfTheUtf8Source) {
  const std::wstring caption = L"QuorvaJJ记牌器";
  ASSERT_EQ(caption.size(), 11u);
  EXPECT_EQ(caption[8], 0x8BB0);   // 记
  EXPECT_EQ(caption[9], 0x724C);   // 牌
  EXPECT_EQ(caption[10], 0x5668);  // 器
}

class Win32PlatformTest : public ::testing::Test {
 protected:
  // The main window at (100, 80), 300 x 260 outside, showing the pattern.
  void SetUp() override {
    MakeMainWindow();
    ASSERT_NE(platform.MainWindow(), nullptr);
    platform.PresentMainWindow(pattern);
    PumpMessages(300);
    POINT origin{0, 0};
    ClientToScreen(platform.MainWindow(), &origin);
    client_left = origin.x;
    client_top = origin.y;
  }

  void MakeMainWindow() {
    MainWindowParams params;
    params.Caption = L"Win32 platform test 测试";
    params.OuterWidth = 300;
    params.OuterHeight = 260;
    platform.CreateMainWindow(params, &client);
    platform.PlaceMainWindowTopmost(100, 80);
  }

  Win32Platform platform{GetModuleHandleW(nullptr)};
  TestClient client;
  PixelImage pattern = Pattern(211, 150);
  int client_left = 0;
  int client_top = 0;
};

TEST_F(Win32PlatformTest, MainWindowIsPlacedTopmostWithItsOuterSize) {
  const auto window = reinterpret_cast<WindowHandle>(platform.MainWindow());
  Rect rect;
  ASSERT_TRUE(platform.GetWindowRect(window, rect));
  EXPECT_EQ(rect, (Rect{100, 80, 400, 340}));
  EXPECT_TRUE(platform.IsWindow(window));
  EXPECT_TRUE(platform.IsWindowVisible(window));
  EXPECT_EQ(platform.WindowFromPoint(client_left + 5, client_top + 5), window);
  EXPECT_TRUE(GetWindowLongPtrW(platform.MainWindow(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  const LONG_PTR style = GetWindowLongPtrW(platform.MainWindow(), GWL_STYLE);
  EXPECT_FALSE(style & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  wchar_t caption[64] = L"";
  GetWindowTextW(platform.MainWindow(), caption, 64);
  EXPECT_STREQ(caption, L"Win32 platform test 测试");
}

TEST_F(Win32PlatformTest, NoWindowIsNoWindow) {
  Rect rect{1, 2, 3, 4};
  EXPECT_FALSE(platform.IsWindow(kNoWindow));
  EXPECT_FALSE(platform.IsWindowVisible(kNoWindow));
  EXPECT_FALSE(platform.GetWindowRect(kNoWindow, rect));
  EXPECT_EQ(rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(platform.ScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(platform.ScreenHeight(), GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(Win32PlatformTest, ScreenCopyGivesBackThePresentedPixelsAtAnyWidth) {
  // Widths 1 to 5 and 211 cover every row padding of a 24-bit DIB.
  const struct {
    int left, top, width, height;
  } cases[] = {{0, 0, 211, 150}, {3, 4, 1, 7}, {10, 0, 2, 3},      {0, 9, 3, 2},
               {50, 60, 4, 5},   {7, 7, 5, 1}, {100, 20, 111, 130}};
  for (const auto& c : cases) {
    PixelImage shot;
    platform.CaptureScreenRect(Rect{client_left + c.left, client_top + c.top,
                                    client_left + c.left + c.width, client_top + c.top + c.height},
                               shot, ScreenCopyOf::kOther);
    EXPECT_EQ(shot, Crop(pattern, c.left, c.top, c.width, c.height))
        << c.left << "," << c.top << " " << c.width << "x" << c.height;
  }
}

// The kept-surface copy and the plain one give the same bytes, for every
// row padding, for strips of the counter's sizes, beyond the screen's edge,
// and while sizes come and go (more sizes than surfaces are kept).
TEST_F(Win32PlatformTest, KeptSurfaceCopyGivesTheBytesOfThePlainCopy) {
  const int sw = platform.ScreenWidth();
  const int sh = platform.ScreenHeight();
  const auto at_client = [&](int left, int top, int width, int height) {
    return Rect{client_left + left, client_top + top, client_left + left + width,
                client_top + top + height};
  };
  const Rect cases[] = {at_client(0, 0, 211, 150),      at_client(3, 4, 1, 7),
                        at_client(10, 0, 2, 3),         at_client(0, 9, 3, 2),
                        at_client(50, 60, 4, 5),        at_client(7, 7, 5, 1),
                        at_client(-20, -30, 633, 148),  // the hand strip's size
                        at_client(-40, 10, 626, 82),    // the table strip's size
                        Rect{sw - 130, 5, sw + 70, 45}, Rect{-30, sh - 100, 30, sh + 50},
                        at_client(100, 20, 111, 130)};
  for (int pass = 0; pass < 2; ++pass) {
    for (const Rect& rect : cases) {
      PixelImage kept;
      PixelImage plain;
      platform.CaptureScreenRect(rect, kept, ScreenCopyOf::kOther);
      CaptureScreenRectOnce(rect, plain);
      ASSERT_EQ(kept.Width(), rect.Right - rect.Left);
      ASSERT_EQ(kept.Height(), rect.Bottom - rect.Top);
      EXPECT_EQ(kept, plain) << "pass " << pass << ": " << rect.Left << "," << rect.Top << ","
                             << rect.Right << "," << rect.Bottom;
    }
  }
  EXPECT_LE(platform.ScreenCopy().Surfaces(), 4);
}

TEST_F(Win32PlatformTest, CopySurfacesAreKeptPerSizeAndReleasedWhenTheDisplayChanges) {
  PixelImage shot;
  const Rect hand{client_left, client_top, client_left + 63, client_top + 48};
  const Rect table{client_left, client_top, client_left + 62, client_top + 42};
  for (int i = 0; i < 5; ++i) {
    platform.CaptureScreenRect(hand, shot, ScreenCopyOf::kHandStrip);
    platform.CaptureScreenRect(table, shot, ScreenCopyOf::kTableStrip);
  }
  EXPECT_EQ(platform.ScreenCopy().Surfaces(), 2);
  EXPECT_EQ(shot, Crop(pattern, 0, 0, 62, 42));
  SendMessageW(platform.MainWindow(), WM_DISPLAYCHANGE, 24, MAKELPARAM(1366, 768));
  EXPECT_EQ(platform.ScreenCopy().Surfaces(), 0);
  platform.CaptureScreenRect(hand, shot, ScreenCopyOf::kHandStrip);
  EXPECT_EQ(platform.ScreenCopy().Surfaces(), 1);
  EXPECT_EQ(shot, Crop(pattern, 0, 0, 63, 48));
}

// Without per-monitor DPI functions (or where they agree) the scaling is
// the system DPI's; 96 dpi is 100 %.
TEST_F(Win32PlatformTest, DisplayScalingIsThatOfTheScreen) {
  HDC screen = GetDC(nullptr);
  const int system_dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  const int percent = platform.DisplayScalePercent();
  EXPECT_GE(percent, 100);
  EXPECT_EQ(percent, MulDiv(system_dpi, 100, 96)) << "system dpi " << system_dpi;
}

// A minimised window is minimised and, to Windows, still visible. Whether
// Windows stretches a window is the window's own: a window made while the
// thread takes no notice of the display scaling and one made while it is
// per-monitor aware are told apart (every answer is "unknown" where Windows
// has no per-thread awareness, and the test says it skipped that part).
TEST_F(Win32PlatformTest, TellsWhetherAWindowIsMinimisedAndItsDpiAwareness) {
  using SetThreadDpiAwarenessContextFn = HANDLE(WINAPI*)(HANDLE);
  const auto set_context = reinterpret_cast<SetThreadDpiAwarenessContextFn>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"user32.dll"), "SetThreadDpiAwarenessContext")));
  const HANDLE kUnawareContext = reinterpret_cast<HANDLE>(-1);     // DPI_AWARENESS_CONTEXT_UNAWARE
  const HANDLE kPerMonitorContext = reinterpret_cast<HANDLE>(-3);  // ..._PER_MONITOR_AWARE
  const auto make = [] {
    return CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 20, 20, 60, 40, nullptr,
                           nullptr, GetModuleHandleW(nullptr), nullptr);
  };
  const HANDLE before = set_context ? set_context(kUnawareContext) : nullptr;
  HWND unaware = make();
  if (set_context) set_context(kPerMonitorContext);
  HWND aware = make();
  if (set_context) set_context(before);
  ASSERT_NE(unaware, nullptr);
  ASSERT_NE(aware, nullptr);
  const auto unaware_window = reinterpret_cast<WindowHandle>(unaware);
  const auto aware_window = reinterpret_cast<WindowHandle>(aware);

  EXPECT_FALSE(platform.IsWindowMinimised(unaware_window));
  ShowWindow(unaware, SW_MINIMIZE);
  PumpMessages(100);
  EXPECT_TRUE(platform.IsWindowMinimised(unaware_window));
  EXPECT_TRUE(platform.IsWindowVisible(unaware_window));
  EXPECT_FALSE(platform.IsWindowMinimised(kNoWindow));

  EXPECT_EQ(platform.WindowDpiAwareness(kNoWindow), DpiAwareness::kUnknown);
  const DpiAwareness of_unaware = platform.WindowDpiAwareness(unaware_window);
  const DpiAwareness of_aware = platform.WindowDpiAwareness(aware_window);
  DestroyWindow(unaware);
  DestroyWindow(aware);
  if (!set_context) {
    EXPECT_EQ(of_unaware, DpiAwareness::kUnknown);
    GTEST_SKIP() << "no per-thread DPI awareness here";
  }
  EXPECT_EQ(of_unaware, DpiAwareness::kUnaware);
  EXPECT_EQ(of_aware, DpiAwareness::kPerMonitorAware);
}

std::wstring WindowText(HWND window) {
  wchar_t text[512] = L"";
  SendMessageW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
  return text;
}

void MoveMouseTo(int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

// Waits, handling messages, until `done` holds or `ms` have passed.
bool WaitUntil(const std::function<bool()>& done, DWORD ms) {
  const ULONGLONG end = GetTickCount64() + ms;
  while (!done()) {
    if (GetTickCount64() >= end) return false;
    PumpMessages(20);
  }
  return true;
}

// Moves the mouse to (x, y) and waits, handling messages, until `done`
// holds or `ms` have passed. The move is made again every 200 ms, a pixel
// to and fro: Wine now and then lets a single move pass without telling the
// window under the mouse.
bool MoveMouseUntil(int x, int y, const std::function<bool()>& done, DWORD ms) {
  int moves = 0;
  MoveMouseTo(x, y);
  return WaitUntil(
      [&] {
        if (++moves % 10 == 0) MoveMouseTo(x + (moves / 10) % 2, y);
        return done();
      },
      ms);
}

// The hint area: the hand cursor over it and the arrow beside it; resting
// on it shows the tooltip with the text, its lines broken at CR LF; new text
// reaches the tooltip that shows.
TEST_F(Win32PlatformTest, HintAreaShowsTheHandAndTheTooltip) {
  platform.SetMainWindowHint(Rect{40, 30, 72, 62}, L"第一行 943 × 854\n第二行");
  HWND tip = platform.HintWindow();
  ASSERT_NE(tip, nullptr);
  const HCURSOR hand = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
  const HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));

  EXPECT_TRUE(MoveMouseUntil(
      client_left + 20, client_top + 45, [&] { return GetCursor() == arrow; }, 2000));
  EXPECT_TRUE(MoveMouseUntil(
      client_left + 56, client_top + 46, [&] { return GetCursor() == hand; }, 2000));
  ASSERT_TRUE(WaitUntil([&] { return IsWindowVisible(tip) != FALSE; }, 5000));
  EXPECT_EQ(WindowText(tip), L"第一行 943 × 854\r\n第二行");
  RECT tip_rect;
  GetWindowRect(tip, &tip_rect);
  // Two lines: taller than one line of the tooltip's font with its margins.
  EXPECT_GT(tip_rect.bottom - tip_rect.top, 2 * 12);

  platform.SetMainWindowHint(Rect{40, 30, 72, 62}, L"已锁定");
  EXPECT_TRUE(WaitUntil([&] { return WindowText(tip) == L"已锁定"; }, 2000));

  EXPECT_TRUE(MoveMouseUntil(
      client_left + 100, client_top + 100, [&] { return GetCursor() == arrow; }, 2000));
  // An empty area takes the hint away.
  platform.SetMainWindowHint(Rect{}, L"");
  MoveMouseTo(client_left + 50, client_top + 40);
  PumpMessages(300);
  EXPECT_EQ(GetCursor(), arrow);
  MoveMouseTo(0, 0);
  PumpMessages(50);
}

TEST_F(Win32PlatformTest, ScreenCopyOfAnEmptyOrAbsurdRectangleIsEmpty) {
  const Rect cases[] = {{10, 10, 10, 20},
                        {10, 10, 20, 10},
                        {20, 10, 10, 20},
                        {10, 20, 20, 10},
                        {0, 0, 100000, 10},
                        {0, 0, 10, 100000},
                        {-2147483647, 0, 2147483647, 10}};
  for (const Rect& rect : cases) {
    PixelImage shot(3, 3);
    platform.CaptureScreenRect(rect, shot, ScreenCopyOf::kOther);
    EXPECT_TRUE(shot.Empty()) << rect.Left << "," << rect.Top << "," << rect.Right << ","
                              << rect.Bottom;
  }
}

TEST_F(Win32PlatformTest, ScreenCopyReachingPastTheScreenKeepsItsSize) {
  const int w = platform.ScreenWidth();
  PixelImage shot;
  platform.CaptureScreenRect(Rect{w - 10, 0, w + 30, 20}, shot, ScreenCopyOf::kOther);
  EXPECT_EQ(shot.Width(), 40);
  EXPECT_EQ(shot.Height(), 20);
}

TEST_F(Win32PlatformTest, ScreenCopiesLeaveNoGdiObjectsBehind) {
  const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (before == 0) GTEST_SKIP() << "GetGuiResources reports no GDI objects here (Wine)";
  PixelImage shot;
  for (int i = 0; i < 500; ++i) {
    platform.CaptureScreenRect(Rect{client_left, client_top, client_left + 633, client_top + 148},
                               shot, ScreenCopyOf::kOther);
  }
  EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before + 2);
}

TEST_F(Win32PlatformTest, TimersReachTheClientUntilKilled) {
  int fired = 0;
  client.timer = [&](int id) {
    EXPECT_EQ(id, 7);
    if (++fired == 3) {
      platform.KillTimer(7);
      platform.Quit();
    }
  };
  platform.SetTimer(7, 20);
  platform.Run();
  EXPECT_EQ(fired, 3);
  PumpMessages(100);
  EXPECT_EQ(fired, 3);
}

// Two timers whose first ticks wait longer than a period: when the slow
// one's wait ends, the fast one has let three of its due times go by and
// the slow one one of its own. Each fires once for what it missed, then
// on its grid again: every fire of a timer lies in a later period of its
// grid (counted from when it was set) than its fire before. A timer picked
// after another's tick has waited reckons its next time from the clock
// then, not from when the round of due timers began, so it is not due again
// at once. Both ways round, as ties go to the lower id.
TEST_F(Win32PlatformTest, TimersWhoseTicksWaitFireOncePerPeriod) {
  struct Timer {
    int id;
    std::uint32_t interval_ms;
    DWORD first_wait_ms;  // how long its first tick takes
  };
  const struct Case {
    const char* name;
    Timer fast, slow;
  } cases[] = {
      {"fast timer first", {1, 100, 110}, {2, 150, 200}},
      {"slow timer first", {2, 100, 110}, {1, 150, 200}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Fire {
      const Timer* timer;
      ULONGLONG at;
    };
    std::vector<Fire> fires;
    int fast_fires = 0;
    int slow_fires = 0;
    client.timer = [&](int id) {
      const Timer& timer = id == c.fast.id ? c.fast : c.slow;
      fires.push_back(Fire{&timer, GetTickCount64()});
      int& count = id == c.fast.id ? fast_fires : slow_fires;
      if (++count == 1) ::Sleep(timer.first_wait_ms);
      if (fast_fires >= 6 && slow_fires >= 4) {
        platform.KillTimer(c.fast.id);
        platform.KillTimer(c.slow.id);
        PostQuitMessage(0);  // ends Run, keeps the window
      }
    };
    // Both set within one tick of the clock, so their grids start there.
    ULONGLONG set_at = 0;
    do {
      set_at = GetTickCount64();
      platform.SetTimer(c.fast.id, c.fast.interval_ms);
      platform.SetTimer(c.slow.id, c.slow.interval_ms);
    } while (GetTickCount64() != set_at);
    EXPECT_EQ(platform.Run(), 0);

    std::string trace;
    for (const Fire& fire : fires) {
      trace += (fire.timer == &c.fast ? " fast@" : " slow@") + std::to_string(fire.at - set_at);
    }
    std::map<const Timer*, ULONGLONG> last_period;
    for (const Fire& fire : fires) {
      const ULONGLONG period = (fire.at - set_at) / fire.timer->interval_ms;
      EXPECT_GE(period, 1u) << "fired before its first due time:" << trace;
      const auto last = last_period.find(fire.timer);
      if (last != last_period.end()) {
        EXPECT_GT(period, last->second) << "fired twice in one period:" << trace;
      }
      last_period[fire.timer] = period;
    }
  }
}

// Escape ends a move loop and a menu loop (the menu's after a key or two
// more); the loop reads it from the thread's queue.
void PostEscape(HWND hwnd) {
  PostMessageW(hwnd, WM_KEYDOWN, VK_ESCAPE, 0);
  PostMessageW(hwnd, WM_KEYUP, VK_ESCAPE, 0);
}

// Where the loop under test fails to end, a system timer of the test's own
// ends it after a while, so that the test fails instead of hanging.
HWND g_escape_to = nullptr;
void CALLBACK EscapeAfterAWhile(HWND, UINT, UINT_PTR, DWORD) {
  PostEscape(g_escape_to);
}

// While Windows runs a modal loop of its own for the main window (moving it
// from the keyboard, its system menu), the loop's own timers cannot fire:
// the system's stand in, and after the loop the loop's own go on alone.
TEST_F(Win32PlatformTest, TimersKeepFiringWhileWindowsRunsItsOwnLoop) {
  struct Case {
    const char* name;
    WPARAM command;  // the WM_SYSCOMMAND that starts the loop
    DWORD flag;      // how GetGUIThreadInfo tells the loop is under way
  };
  const Case cases[] = {
      {"moving", SC_MOVE, GUI_INMOVESIZE},
      {"system menu", SC_KEYMENU, GUI_INMENUMODE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int inside = 0;
    int after = 0;
    client.timer = [&](int id) {
      ASSERT_EQ(id, 4);
      GUITHREADINFO info{};
      info.cbSize = sizeof(info);
      GetGUIThreadInfo(GetCurrentThreadId(), &info);
      if ((info.flags & c.flag) != 0) {
        if (++inside >= 3) PostEscape(platform.MainWindow());
      } else if (++after == 3) {
        // The loop starts before the first tick and ends after the third.
        platform.Quit();
      }
    };
    platform.SetTimer(4, 20);
    g_escape_to = platform.MainWindow();
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 2000, EscapeAfterAWhile);
    PostMessageW(platform.MainWindow(), WM_SYSCOMMAND, c.command,
                 c.command == SC_KEYMENU ? L' ' : 0);
    platform.Run();
    ::KillTimer(nullptr, watchdog);
    platform.KillTimer(4);
    EXPECT_GE(inside, 3);
    EXPECT_EQ(after, 3);
    // Quit took the window: the next case needs a new one.
    if (platform.MainWindow() == nullptr) MakeMainWindow();
  }
}

TEST_F(Win32PlatformTest, ThrowingClientDoesNotStopTheLoop) {
  int fired = 0;
  client.timer = [&](int) {
    if (++fired == 4) platform.Quit();
    throw std::runtime_error("tick failed");
  };
  platform.SetTimer(3, 10);
  platform.Run();
  EXPECT_EQ(fired, 4);
}

TEST_F(Win32PlatformTest, ModalBoxIsCentredKeepsTimersRunningAndClosesOnEnter) {
  PixelImage box = Pattern(120, 90);
  ModalParams params;
  params.Caption = L"关于";
  params.Client = &box;
  params.OkButton = Rect{40, 60, 80, 80};
  int fired = 0;
  int during = 0;
  bool owner_disabled = false;
  bool owner_enabled_after = false;
  RECT box_rect{0, 0, 0, 0};
  client.timer = [&](int id) {
    if (id == 1) {
      ++fired;
      if (fired == 1) {
        platform.ShowModal(params);  // returns once Enter is pressed
        owner_enabled_after = IsWindowEnabled(platform.MainWindow()) != FALSE;
        platform.Quit();
      }
      return;
    }
    // id 2: inside the box's loop
    HWND dialog = FindWindowW(nullptr, L"关于");
    if (!dialog) return;
    ++during;
    if (during == 3) {
      owner_disabled = !IsWindowEnabled(platform.MainWindow());
      GetWindowRect(dialog, &box_rect);
      PostMessageW(dialog, WM_KEYDOWN, VK_RETURN, 0);
    }
  };
  platform.SetTimer(1, 30);
  platform.SetTimer(2, 20);
  platform.Run();
  platform.KillTimer(1);
  platform.KillTimer(2);
  EXPECT_GE(during, 3);
  EXPECT_TRUE(owner_disabled);
  EXPECT_TRUE(owner_enabled_after);
  EXPECT_EQ(FindWindowW(nullptr, L"关于"), nullptr);
  const int centre_x = (box_rect.left + box_rect.right) / 2;
  const int centre_y = (box_rect.top + box_rect.bottom) / 2;
  EXPECT_NEAR(centre_x, platform.ScreenWidth() / 2, 1);
  EXPECT_NEAR(centre_y, platform.ScreenHeight() / 2, 1);
}

TEST_F(Win32PlatformTest, ModalBoxShowsItsPixelsAndClosesOnItsOkButtonOnly) {
  PixelImage box = Pattern(120, 90);
  ModalParams params;
  params.Caption = L"关于";
  params.Client = &box;
  params.OkButton = Rect{40, 60, 80, 80};
  int step = 0;
  bool pixels_match = false;
  client.timer = [&](int) {
    HWND dialog = FindWindowW(nullptr, L"关于");
    if (!dialog) return;
    ++step;
    if (step == 2) {
      POINT origin{0, 0};
      ClientToScreen(dialog, &origin);
      PixelImage shot;
      platform.CaptureScreenRect(Rect{origin.x, origin.y, origin.x + 120, origin.y + 90}, shot,
                                 ScreenCopyOf::kOther);
      pixels_match = shot == box;
      // A click outside the button does nothing.
      PostMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
      PostMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    } else if (step == 4) {
      PostMessageW(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 70));
      PostMessageW(dialog, WM_LBUTTONUP, 0, MAKELPARAM(50, 70));
    }
  };
  platform.SetTimer(5, 40);
  platform.ShowModal(params);
  platform.KillTimer(5);
  EXPECT_TRUE(pixels_match);
  EXPECT_GE(step, 4);
}

TEST_F(Win32PlatformTest, ClicksArriveInClientPixels) {
  PostMessageW(platform.MainWindow(), WM_LBUTTONUP, 0, MAKELPARAM(12, 34));
  PumpMessages(100);
  ASSERT_EQ(client.clicks.size(), 1u);
  EXPECT_EQ(client.clicks[0], std::make_pair(12, 34));
}

TEST_F(Win32PlatformTest, ClosingTheWindowTellsTheClientOnceAndEndsTheLoop) {
  PostMessageW(platform.MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(platform.Run(), 0);
  EXPECT_EQ(client.closes, 1);
  EXPECT_EQ(platform.MainWindow(), nullptr);
}

TEST_F(Win32PlatformTest, QuitFromTheCloseHandlerEndsTheLoopOnce) {
  struct Quitting : TestClient {
    Platform* platform = nullptr;
    void OnMainWindowClose() override {
      ++closes;
      platform->Quit();
    }
  } quitting;
  quitting.platform = &platform;
  Win32Platform other(GetModuleHandleW(nullptr));
  MainWindowParams params;
  params.Caption = L"second";
  params.OuterWidth = 200;
  params.OuterHeight = 150;
  // A platform of its own: its window, its client.
  quitting.platform = &other;
  other.CreateMainWindow(params, &quitting);
  other.PlaceMainWindowTopmost(500, 300);
  PostMessageW(other.MainWindow(), WM_CLOSE, 0, 0);
  EXPECT_EQ(other.Run(), 0);
  EXPECT_EQ(quitting.closes, 1);
  EXPECT_EQ(other.MainWindow(), nullptr);
}

}  // namespace
}  // namespace qv
