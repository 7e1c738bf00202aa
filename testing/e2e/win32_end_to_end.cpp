// The end-to-end round: the simulated game table shown as a real window in
// the middle of the screen, a seeded round played through it event by event
// at a real table's pace, and the real counter (started beside it by the
// test script, as a user would) watched from outside: its window is found by
// its caption, captured from the screen with GDI, and its columns read from
// the pixels and compared with the table's truth after the deal, after the
// landlord's cards and at the end of the round; then a card it cannot name,
// for the padlock's mark and hint. Also checks the counter's window (place,
// style, icon), samples its GDI objects over the whole run, saves a picture
// of it, and closes it with WM_CLOSE.
//
// Talks to the script through files in the output folder: writes "ready"
// once the table shows, "idle.begin" when the round is over (the script then
// measures the counter's CPU use beside the idle table) and waits for
// "idle.end"; writes its findings into "e2e-result.txt" as it goes.
#include "testing/e2e/win32_end_to_end.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/e2e/win32_harness.h"  // windows.h first: shellapi.h needs it

#include <shellapi.h>

#include "app/lock_hint.h"
#include "capture/strips.h"
#include "testing/e2e/read_counter.h"
#include "testing/table/game_table.h"
#include "testing/table/odd_glyphs.h"

namespace qv::e2e_table {

namespace {

using qv::table::Truth;

// The counter's outer size and place: 270 wide, 5 pixels from the screen's
// right edge, 10 from the top.
constexpr int kCounterOuterWidth = 270;
constexpr int kCounterMargin = 5;
constexpr int kCounterTop = 10;

// How long the counter may take to show what the table shows at a
// checkpoint (its ticks wait up to 200 ms, a play needs two looks 150 ms
// apart).
constexpr DWORD kCheckpointTimeoutMs = 8000;
constexpr DWORD kIdleTimeoutMs = 300000;
constexpr DWORD kGdiSampleMs = 250;
// Steady-state GDI objects may move by this much (a paint in progress
// holds a DC or two); a leak of one capture's objects grows without bound.
constexpr DWORD kGdiTolerance = 4;

// The table as drawn, with card `odd_card` of the left play showing `odd`
// over its own glyph.
void ShowTableWithOddCard(HWND window, const qv::table::GameTable& table, int odd_card,
                          qv::table::GlyphArt odd) {
  PixelImage frame(table.Geometry().Width, table.Geometry().Height);
  table.Draw(frame);
  if (odd_card >= 0) {
    qv::table::PaintGlyphOver(frame, 0, 0, table, qv::table::CardRow::kLeftPlay, odd_card, odd);
  }
  ShowPicture(window, frame);
}

// ---------------------------------------------------------------------------
// The cost of one screen copy

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0.0 : values[values.size() / 2];
}

// The table's hand strip copied many times, both ways in turn: made and
// released for every copy (as the counter copied before), and with the
// surfaces kept (as it copies now). Both must give the same pixels.
void MeasureScreenCopies(HWND table_window) {
  RECT outer;
  GetWindowRect(table_window, &outer);
  const qv::Rect strip =
      qv::HandStripRect(qv::Rect{outer.left, outer.top, outer.right, outer.bottom});
  constexpr int kCopies = 300;
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  const auto micros = [&](const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
    return static_cast<double>(to.QuadPart - from.QuadPart) * 1e6 /
           static_cast<double>(frequency.QuadPart);
  };
  std::vector<double> plain_us;
  std::vector<double> kept_us;
  PixelImage plain;
  PixelImage kept;
  bool same = true;
  for (int i = 0; i < kCopies; ++i) {
    LARGE_INTEGER t0, t1, t2;
    QueryPerformanceCounter(&t0);
    qv::CaptureScreenRectOnce(strip, plain);
    QueryPerformanceCounter(&t1);
    ScreenCopy().Copy(strip, kept);
    QueryPerformanceCounter(&t2);
    plain_us.push_back(micros(t0, t1));
    kept_us.push_back(micros(t1, t2));
    same = same && plain == kept;
  }
  Note("screen_copy_us %dx%d: made per copy %.0f, kept %.0f (medians of %d)",
       strip.Right - strip.Left, strip.Bottom - strip.Top, Median(plain_us), Median(kept_us),
       kCopies);
  Check(same && !kept.Empty(), "both kinds of screen copy give the same pixels");
}

// ---------------------------------------------------------------------------
// GDI objects of the counter over the run

struct GdiSamples {
  bool Reported = false;  // Wine's GetGuiResources may answer 0 throughout
  DWORD Baseline = 0;     // at the first checkpoint, when the counter runs steadily
  DWORD First = 0;
  DWORD Min = 0xFFFFFFFF;
  DWORD Max = 0;
  DWORD Last = 0;
  DWORD UserObjects = 0;
  int Count = 0;
  ULONGLONG NextAt = 0;

  void Sample(HANDLE process) {
    if (!process) return;
    const DWORD gdi = GetGuiResources(process, GR_GDIOBJECTS);
    UserObjects = GetGuiResources(process, GR_USEROBJECTS);
    if (gdi == 0) return;
    if (!Reported) First = gdi;
    Reported = true;
    Min = gdi < Min ? gdi : Min;
    Max = gdi > Max ? gdi : Max;
    Last = gdi;
    ++Count;
  }
  void MaybeSample(HANDLE process) {
    const ULONGLONG now = GetTickCount64();
    if (now < NextAt) return;
    NextAt = now + kGdiSampleMs;
    Sample(process);
  }
};

GdiSamples g_gdi;

// Waits (handling messages, sampling GDI) until the counter shows `truth`.
// Returns the milliseconds it took, or -1 at the time-out.
long WaitForDisplay(const Counter& counter, const Truth& truth, Truth& shown) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    shown = qv::e2e::ReadCounterPixels(CaptureCounterClient(counter));
    const ULONGLONG now = GetTickCount64();
    if (shown == truth) return static_cast<long>(now - start);
    if (now - start > kCheckpointTimeoutMs) return -1;
    g_gdi.MaybeSample(counter.Process);
    qv::PumpMessages(40);
  }
}

bool Checkpoint(const char* name, const Counter& counter, const Truth& truth) {
  Truth shown;
  const long latency = WaitForDisplay(counter, truth, shown);
  Note("truth %s:\n%s", name, qv::table::FormatColumns(shown, truth).c_str());
  char what[160];
  std::snprintf(what, sizeof what, "counter shows the truth %s (%ld ms)", name, latency);
  Check(latency >= 0, what);
  if (latency < 0) {
    std::wstring file = L"failed-";
    for (const char* p = name; *p; ++p)
      file += *p == ' ' ? L'-' : static_cast<wchar_t>(*p);
    file += L".bmp";
    WriteBmp(file.c_str(), CaptureScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                              GetSystemMetrics(SM_CYSCREEN)}));
  }
  return latency >= 0;
}

void CheckCounterWindow(const Counter& counter) {
  RECT outer;
  GetWindowRect(counter.Window, &outer);
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  Note("counter window: %ld,%ld %ldx%ld", outer.left, outer.top, outer.right - outer.left,
       outer.bottom - outer.top);
  Check(outer.right - outer.left == kCounterOuterWidth, "counter window is 270 pixels wide");
  Check(
      outer.left == screen_width - kCounterOuterWidth - kCounterMargin && outer.top == kCounterTop,
      "counter window sits at the top right (screen width - 270 - 5, 10)");
  const LONG_PTR style = GetWindowLongPtrW(counter.Window, GWL_STYLE);
  const LONG_PTR ex_style = GetWindowLongPtrW(counter.Window, GWL_EXSTYLE);
  Check((style & WS_CAPTION) == WS_CAPTION && (style & WS_SYSMENU) && (style & WS_MINIMIZEBOX),
        "counter window has caption, system menu and minimise box");
  Check(!(style & WS_MAXIMIZEBOX) && !(style & WS_THICKFRAME),
        "counter window has no maximise box and a fixed border");
  Check((ex_style & WS_EX_TOPMOST) != 0, "counter window is topmost");
  // The window's icon as the task bar asks for it (WM_GETICON; the class
  // icon where the window has none of its own), and the icon resource in
  // the program file that Explorer shows.
  DWORD_PTR big_icon = 0;
  DWORD_PTR small_icon = 0;
  const bool answered = SendMessageTimeoutW(counter.Window, WM_GETICON, ICON_BIG, 0,
                                            SMTO_ABORTIFHUNG, 2000, &big_icon) != 0 &&
                        SendMessageTimeoutW(counter.Window, WM_GETICON, ICON_SMALL, 0,
                                            SMTO_ABORTIFHUNG, 2000, &small_icon) != 0;
  if (answered) {
    Check(big_icon != 0 && small_icon != 0, "counter window has its own icons");
  } else {
    // Wine 8 does not answer WM_GETICON across processes.
    Note("window icons not reported to another process here (error %lu)", GetLastError());
  }
  wchar_t path[MAX_PATH] = L"";
  DWORD path_length = MAX_PATH;
  UINT icons_in_file = 0;
  if (counter.Process && QueryFullProcessImageNameW(counter.Process, 0, path, &path_length)) {
    icons_in_file = ExtractIconExW(path, -1, nullptr, nullptr, 0);
  }
  Check(icons_in_file > 0, "QuorvaCounter.exe carries an icon");
  const RECT client = ClientOnScreen(counter.Window);
  Check(client.right - client.left >= qv::e2e::kMinClientWidth &&
            client.bottom - client.top >= qv::e2e::kMinClientHeight,
        "counter's client area holds the three columns");
}

// ---------------------------------------------------------------------------
// Playing the script

void CheckLockHint(const Counter& counter, const wchar_t* expected,
                   const wchar_t* picture = L"lock-hint.bmp");

// Plays events [first, last) of `script` on its clock, the first one now.
// At the checkpoints the clock stops until the counter shows the truth (or
// the time-out): the table then simply stands still a little longer.
// With QV_E2E_READ_EVERY_EVENT set, the counter's columns are also read
// from the screen just before each event (so after the one before it) and
// written down as "read TIME_MS LEFT UNSEEN RIGHT", each column 15 counts
// by rank index: the end-to-end run's side of a replay's comparison.
bool ReadEveryEvent() {
  static const bool read = GetEnvironmentVariableW(L"QV_E2E_READ_EVERY_EVENT", nullptr, 0) > 0;
  return read;
}

void NoteRead(const Counter& counter, std::size_t event) {
  const Truth shown = qv::e2e::ReadCounterPixels(CaptureCounterClient(counter));
  std::string line = "read before event ";
  line += std::to_string(event);
  for (const auto* column : {&shown.Left, &shown.Unseen, &shown.Right}) {
    line += ' ';
    for (std::size_t k = 0; k < column->size(); ++k) {
      if (k > 0) line += ',';
      line += std::to_string((*column)[k]);
    }
  }
  Note("%s", line.c_str());
}

void Play(HWND window, qv::table::GameTable& table, const Counter& counter,
          const std::vector<qv::table::Event>& script, std::size_t first, std::size_t last,
          bool next_round) {
  if (first >= last) return;
  ULONGLONG clock_start = GetTickCount64() - static_cast<ULONGLONG>(script[first].Time);
  for (std::size_t i = first; i < last; ++i) {
    const qv::table::Event& event = script[i];
    for (;;) {
      const ULONGLONG now = GetTickCount64();
      const ULONGLONG due = clock_start + static_cast<ULONGLONG>(event.Time);
      if (now >= due) break;
      g_gdi.MaybeSample(counter.Process);
      qv::PumpMessages(static_cast<DWORD>(std::min<ULONGLONG>(due - now, 20)));
    }
    if (ReadEveryEvent()) NoteRead(counter, i);
    table.Apply(event);
    ShowTable(window, table);

    const char* checkpoint = nullptr;
    switch (event.Kind) {
      case qv::table::EventKind::kDealDone:
        checkpoint = next_round ? "after the next deal, the about box open" : "after the deal";
        break;
      case qv::table::EventKind::kLandlordChosen:
        checkpoint = "after the landlord's cards";
        break;
      case qv::table::EventKind::kRoundOver:
        checkpoint = "at the end of the round";
        break;
      default:
        break;
    }
    if (checkpoint) {
      const ULONGLONG paused = GetTickCount64();
      Checkpoint(checkpoint, counter, table.Expected());
      if (event.Kind == qv::table::EventKind::kDealDone && !next_round) {
        g_gdi.Baseline = g_gdi.Last;
      }
      // The round's window locked, 17 dealt and 3 landlord's cards counted:
      // the padlock's hint says so.
      if (event.Kind == qv::table::EventKind::kLandlordChosen && !next_round) {
        CheckLockHint(counter, L"已锁定牌桌窗口 754 × 683\r\n本局已记 20 张牌");
      }
      clock_start += GetTickCount64() - paused;
    }
  }
}

// ---------------------------------------------------------------------------
// A user's mouse and keyboard

void Drag(int x0, int y0, int x1, int y1) {
  SendMouse(0, x0, y0);
  qv::PumpMessages(50);
  SendMouse(MOUSEEVENTF_LEFTDOWN, x0, y0);
  qv::PumpMessages(100);
  constexpr int kSteps = 10;
  for (int i = 1; i <= kSteps; ++i) {
    SendMouse(0, x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
    qv::PumpMessages(30);
  }
  SendMouse(MOUSEEVENTF_LEFTUP, x1, y1);
  qv::PumpMessages(200);
}

void PressKey(WORD key) {
  INPUT inputs[2]{};
  inputs[0].type = INPUT_KEYBOARD;
  inputs[0].ki.wVk = key;
  inputs[1] = inputs[0];
  inputs[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, inputs, sizeof inputs[0]);
  qv::PumpMessages(100);
}

HCURSOR CursorNow() {
  CURSORINFO info{};
  info.cbSize = sizeof(info);
  return GetCursorInfo(&info) ? info.hCursor : nullptr;
}

// The counter's tooltip window while it shows, found among the top-level
// windows of its process by the common controls' class name.
HWND ShownTooltipOf(DWORD process_id) {
  struct Search {
    DWORD ProcessId;
    HWND Found;
  } search{process_id, nullptr};
  EnumWindows(
      [](HWND window, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        wchar_t cls[64] = L"";
        GetClassNameW(window, cls, 64);
        if (owner == s->ProcessId && IsWindowVisible(window) &&
            lstrcmpiW(cls, L"tooltips_class32") == 0) {
          s->Found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// The tooltip answers WM_GETTEXT with the text it shows; Windows carries
// the text across the processes.
std::wstring TooltipText(HWND tooltip) {
  wchar_t text[512] = L"";
  DWORD_PTR length = 0;
  SendMessageTimeoutW(tooltip, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                      2000, &length);
  return text;
}

std::string Utf8(const std::wstring& text) {
  std::string out(text.size() * 3 + 1, '\0');
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                    out.data(), static_cast<int>(out.size()), nullptr, nullptr);
  out.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return out;
}

// A user's look at the padlock: the mouse beside it shows the arrow, on it
// the hand, and resting there brings up the hint with what the counter
// sees. A picture of the hint for the documentation; then the mouse leaves.
void CheckLockHint(const Counter& counter, const wchar_t* expected, const wchar_t* picture) {
  const RECT client = ClientOnScreen(counter.Window);
  const HCURSOR hand = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
  const HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  // The mouse comes to the padlock from below, as a hand moves it.
  const POINT beside{client.left + 40, client.top + 200};
  const POINT over{client.left + kPadlockLeft + kPadlockSize / 2,
                   client.top + kPadlockTop + kPadlockSize / 2};
  // Wine now and then lets a mouse move pass without telling the window
  // under it (more so while the counter's tick blocks its thread): the
  // approach is made again, up to three times, until the hint shows.
  HCURSOR cursor_beside = nullptr;
  HCURSOR cursor_over = nullptr;
  HWND tooltip = nullptr;
  for (int attempt = 0; attempt < 3 && tooltip == nullptr; ++attempt) {
    SendMouse(0, beside.x, beside.y);
    qv::PumpMessages(300);
    cursor_beside = CursorNow();
    constexpr int kSteps = 10;
    for (int i = 1; i <= kSteps; ++i) {
      SendMouse(0, beside.x + (over.x - beside.x) * i / kSteps,
                beside.y + (over.y - beside.y) * i / kSteps);
      qv::PumpMessages(30);
    }
    // Small moves on the padlock until the cursor changes.
    int wiggle = 0;
    const auto nudge = [&] {
      if (++wiggle % 10 == 0) SendMouse(0, over.x + (wiggle / 10) % 2, over.y);
    };
    WaitUntil(
        [&] {
          nudge();
          return (cursor_over = CursorNow()) != cursor_beside;
        },
        2000);
    // Still while the hint's delay runs: a move would start it again.
    WaitUntil([&] { return (tooltip = ShownTooltipOf(counter.ProcessId)) != nullptr; }, 5000);
    if (tooltip == nullptr) Note("hover %d: no hint yet, the mouse comes again", attempt + 1);
  }
  // Windows shares the system cursors between processes; Wine gives each
  // process handles of its own (and reports the foreground thread's cursor,
  // the counter's here: it was started last), so there only a change of
  // cursor at the padlock can be seen from outside. The platform's own test
  // checks the hand itself.
  if (cursor_beside == arrow) {
    Check(cursor_over == hand, "the cursor is the hand over the padlock, the arrow beside it");
  } else {
    Note("cursor handles are the counter's own here: %p beside the padlock, %p over it",
         static_cast<void*>(cursor_beside), static_cast<void*>(cursor_over));
    Check(cursor_over != nullptr && cursor_over != cursor_beside,
          "the cursor over the padlock is another than beside it");
  }
  Check(tooltip != nullptr, "resting on the padlock shows its hint");
  if (!tooltip) return;
  const std::wstring text = TooltipText(tooltip);
  std::wstring one_line = text;
  for (std::size_t at; (at = one_line.find(L"\r\n")) != std::wstring::npos;)
    one_line.replace(at, 2, L" / ");
  Note("hint: %s", Utf8(one_line).c_str());
  Check(text == expected, "the hint says what the counter sees");

  RECT tip;
  GetWindowRect(tooltip, &tip);
  RECT outer;
  GetWindowRect(counter.Window, &outer);
  RECT both;
  UnionRect(&both, &tip, &outer);
  InflateRect(&both, 8, 8);
  const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  RECT shot;
  IntersectRect(&shot, &both, &screen);
  WriteBmp(picture, CaptureScreen(shot));

  SendMouse(0, 5, GetSystemMetrics(SM_CYSCREEN) - 5);
  WaitUntil([&] { return ShownTooltipOf(counter.ProcessId) == nullptr; }, 3000);
  // Time for the counter to paint again what the hint lay over, before the
  // next look at its columns.
  qv::PumpMessages(300);
}

constexpr DWORD kWindowTimeoutMs = 3000;

// The about box, opened the way a user does, moved aside, and the next deal
// read underneath it: its own message loop keeps the counter's ticks
// running. Closed once with Enter and once with its OK button.
void CheckAboutBox(HWND table_window, qv::table::GameTable& table, const Counter& counter,
                   const std::vector<qv::table::Event>& script, std::size_t next_first,
                   std::size_t next_deal_done) {
  HWND box = OpenAboutBox(counter);
  Check(box != nullptr, "a click on the lock icon opens the about box");
  if (!box) return;
  RECT outer;
  GetWindowRect(box, &outer);
  RECT client;
  GetClientRect(box, &client);
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  Note("about box: %ld,%ld %ldx%ld, client %ldx%ld", outer.left, outer.top,
       outer.right - outer.left, outer.bottom - outer.top, client.right, client.bottom);
  Check(client.right == 296 && client.bottom == 249, "about box's client area is 296 x 249");
  Check(std::abs((outer.left + outer.right) / 2 - screen_width / 2) <= 1 &&
            std::abs((outer.top + outer.bottom) / 2 - screen_height / 2) <= 1,
        "about box is centred on the screen");
  Check(!IsWindowEnabled(counter.Window), "the main window is disabled while the box is open");

  // Out of the way of the table's middle and its strips, by its caption.
  const int grab_x = (outer.left + outer.right) / 2;
  const int grab_y = outer.top + (outer.bottom - outer.top - client.bottom) / 2;
  Drag(grab_x, grab_y, grab_x - outer.left + 10, grab_y - outer.top + 10);
  RECT moved;
  GetWindowRect(box, &moved);
  const POINT centre{screen_width / 2, screen_height / 2};
  Check(moved.left == 10 && moved.top == 10 && WindowFromPoint(centre) == table_window,
        "about box moved aside by its caption");

  Play(table_window, table, counter, script, next_first, next_deal_done + 1, true);
  WriteBmp(L"screen-about-box.bmp", CaptureScreen(RECT{0, 0, screen_width, screen_height}));

  PressKey(VK_RETURN);
  Check(WaitGone(box, kWindowTimeoutMs) && IsWindowEnabled(counter.Window),
        "Enter closes the about box and gives the main window back");

  box = OpenAboutBox(counter);
  if (!box) {
    Check(false, "the about box opens again");
    return;
  }
  ClickAboutOk(box);
  Check(WaitGone(box, kWindowTimeoutMs) && IsWindowEnabled(counter.Window),
        "the OK button closes the about box");
}

// The padlock's mark in the counter's client area: the pixels of its red
// where the marked padlock has them.
int MarkPixels(const Counter& counter) {
  const PixelImage client = CaptureCounterClient(counter);
  int red = 0;
  for (int y = 0; y < qv::kMarkSize; ++y) {
    for (int x = 0; x < qv::kMarkSize; ++x) {
      red += client.Pixel(kPadlockLeft + qv::kMarkLeft + x, kPadlockTop + qv::kMarkTop + y) ==
             qv::kMarkRed;
    }
  }
  return red;
}

// A card the counter cannot name: the left opponent plays a 2 whose face
// scores exactly the recognition's threshold. The padlock shows its mark
// without a hover, the hint owns up to the card, and the columns stay as
// they were: the card goes into none.
void CheckUnnamedCard(HWND table_window, qv::table::GameTable& table, const Counter& counter) {
  Check(MarkPixels(counter) == 0, "no mark on the padlock while every card was read");
  const Truth before = table.Expected();
  table.LeftPlay = {qv::table::Card{2, 0}};
  table.Invalidate();
  ShowTableWithOddCard(table_window, table, 0, qv::table::kTwoAt70);
  int red = 0;
  WaitUntil([&] { return (red = MarkPixels(counter)) > 0; }, kCheckpointTimeoutMs);
  Note("mark: %d red pixels", red);
  Check(red >= 50, "the padlock shows its mark once a card could not be read");
  Checkpoint("with an unnamed card played", counter, before);
  CheckLockHint(counter,
                L"已锁定牌桌窗口 754 × 683\r\n本局已记 17 张牌\r\n"
                L"本局有 1 张牌没认出，没有记上；请用 --record 录一局，把文件夹发给我们",
                L"lock-hint-unnamed.bmp");
  table.LeftPlay.clear();
  table.Invalidate();
  ShowTable(table_window, table);
}

// ---------------------------------------------------------------------------
// The phases of the end-to-end run

// The table in the middle of the screen, where the counter looks; "ready"
// tells the script to start the counter.
HWND ShowTableInTheMiddle(HINSTANCE instance, const qv::table::GameTable& table) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  HWND window = CreateTableWindow(instance, (screen_width - kTableWidth) / 2,
                                  (screen_height - kTableHeight) / 2);
  if (!window) {
    Check(false, "table window created");
    return nullptr;
  }
  ShowTable(window, table);
  qv::PumpMessages(200);
  TouchFile(L"ready");
  return window;
}

// Two rounds of the script: the first played whole, the second only up to
// its deal, with the about box open.
struct TwoRounds {
  std::vector<qv::table::Event> Script;
  std::size_t NextFirst = 0;     // the first event of the second round
  std::size_t NextDealDone = 0;  // its last dealt card
};

bool MakeTwoRounds(std::uint64_t seed, TwoRounds& rounds) {
  qv::table::ScriptOptions options;
  options.Rounds = 2;
  options.Landlord = 0;  // the user: the landlord's cards come up in the hand
  options.TableWidth = kTableWidth;
  options.TableHeight = kTableHeight;
  rounds.Script = qv::table::MakeScript(seed, options);
  const std::vector<qv::table::Event>& script = rounds.Script;
  std::size_t next_first = 0;
  while (next_first < script.size() && script[next_first].Round == 0)
    ++next_first;
  std::size_t next_deal_done = next_first;
  while (next_deal_done < script.size() &&
         script[next_deal_done].Kind != qv::table::EventKind::kDealDone) {
    ++next_deal_done;
  }
  rounds.NextFirst = next_first;
  rounds.NextDealDone = next_deal_done;
  if (next_deal_done >= script.size()) {
    Check(false, "the script has a second deal");
    return false;
  }
  return true;
}

// The first round played whole, with pictures of the counter at its end.
// Its length in milliseconds.
ULONGLONG PlayFirstRound(HWND table_window, qv::table::GameTable& table, const Counter& counter,
                         const TwoRounds& rounds) {
  const std::vector<qv::table::Event>& script = rounds.Script;
  Note("round: %zu events over %lld ms", rounds.NextFirst,
       static_cast<long long>(script[rounds.NextFirst - 1].Time));
  const ULONGLONG round_start = GetTickCount64();
  Play(table_window, table, counter, script, 0, rounds.NextFirst, false);
  const ULONGLONG round_ms = GetTickCount64() - round_start;
  Note("round_ms %llu", static_cast<unsigned long long>(round_ms));

  // A picture of the counter as the user sees it at the end of the round.
  RECT outer;
  GetWindowRect(counter.Window, &outer);
  Check(WriteBmp(L"counter-wine.bmp", CaptureScreen(outer)), "picture of the counter saved");
  WriteBmp(L"screen-end.bmp",
           CaptureScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
  return round_ms;
}

// The table cleared for the next round, the counter idling beside it while
// the script measures it, until the script says "idle.end". Its length.
ULONGLONG IdleBesideTable(HWND table_window, qv::table::GameTable& table, const Counter& counter,
                          const TwoRounds& rounds) {
  Play(table_window, table, counter, rounds.Script, rounds.NextFirst, rounds.NextFirst + 1, false);
  TouchFile(L"idle.begin");
  const ULONGLONG idle_start = GetTickCount64();
  while (!FileExists(L"idle.end") && GetTickCount64() - idle_start < kIdleTimeoutMs) {
    g_gdi.MaybeSample(counter.Process);
    qv::PumpMessages(100);
  }
  return GetTickCount64() - idle_start;
}

// GDI objects: the counter opens a display context, a memory context and a
// bitmap for every capture, some 16 a second; any of them left behind
// would show here as steady growth.
void ReportGdiObjects(ULONGLONG run_ms) {
  const double seconds = static_cast<double>(run_ms) / 1000.0;
  Note("captures_estimate %.0f", seconds * (1000.0 / 100.0 + 1000.0 / 150.0));
  if (g_gdi.Reported) {
    Note(
        "gdi_objects first %lu baseline %lu min %lu max %lu last %lu (%d samples), user objects "
        "%lu",
        g_gdi.First, g_gdi.Baseline, g_gdi.Min, g_gdi.Max, g_gdi.Last, g_gdi.Count,
        g_gdi.UserObjects);
    Check(g_gdi.Last <= g_gdi.Baseline + kGdiTolerance &&
              g_gdi.Max <= g_gdi.Baseline + 2 * kGdiTolerance,
          "counter's GDI objects stay flat over the run");
  } else {
    Note("gdi_objects not reported: GetGuiResources answers 0 here");
  }
}

}  // namespace

int RunEndToEnd(HINSTANCE instance, std::uint64_t seed) {
  Note("screen %dx%d, seed %llu", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
       static_cast<unsigned long long>(seed));
  qv::table::GameTable table(kTableWidth, kTableHeight);
  HWND table_window = ShowTableInTheMiddle(instance, table);
  if (!table_window) return 1;
  Counter counter;
  if (!WaitForCounterStart(counter)) return 1;
  CheckCounterWindow(counter);
  g_gdi.Sample(counter.Process);
  MeasureScreenCopies(table_window);
  CheckLockHint(counter, L"已找到牌桌窗口 754 × 683，等待发牌");

  TwoRounds rounds;
  if (!MakeTwoRounds(seed, rounds)) return 1;
  const ULONGLONG round_ms = PlayFirstRound(table_window, table, counter, rounds);
  const ULONGLONG idle_ms = IdleBesideTable(table_window, table, counter, rounds);
  CheckAboutBox(table_window, table, counter, rounds.Script, rounds.NextFirst + 1,
                rounds.NextDealDone);
  CheckUnnamedCard(table_window, table, counter);
  g_gdi.Sample(counter.Process);
  ReportGdiObjects(round_ms + idle_ms);

  CloseCounter(counter);
  DestroyWindow(table_window);
  Note("failures %d", Failures());
  Note(Failures() == 0 ? "E2E PASSED" : "E2E FAILED");
  return Failures() == 0 ? 0 : 1;
}

}  // namespace qv::e2e_table
