// The real counter over many rounds (scripts/soak): seeded rounds played
// back to back at a real table's pace, with what an evening at the table
// brings between and during them, and after every round the counter's
// columns, read from the screen, compared with the truth.
//
// Between rounds the game window takes another accepted size and another
// place under the screen centre; every fifth round it is closed instead and
// a new one opened at the new size and place. During the rounds, in turn:
// nothing; the window minimised for 4 s and restored; another window laid
// over the hand for 3 s; the about box opened with a click on the padlock
// and closed with its OK button 3 s later.
//
// What the counter could see is measured, not assumed. While it plays, the
// table looks where the slow tick looks before it reads the table strip
// (its two probe points must show the game window, which must not be
// minimised) and whether any window lies over the table strip. A play that
// spent its whole life out of sight must be missed. A play that lay in plain
// sight long enough for two looks and the wait between them, after its side
// had been seen empty, must be counted. Any other play may be counted whole,
// in part or not at all, but nothing beyond the cards played.
#include "testing/e2e/win32_soak.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "capture/strips.h"
#include "platform/win32_platform.h"  // windows.h first: psapi.h needs it

#include <psapi.h>
#include <winternl.h>

#include "testing/e2e/read_counter.h"
#include "testing/e2e/win32_harness.h"
#include "testing/table/game_table.h"

namespace qv::e2e_table {

namespace {

using table::Event;
using table::EventKind;
using table::Seat;
using table::Truth;

// Long enough in plain sight for two slow-tick looks 150 ms apart with the
// 200 ms wait after the first, with room for a busy machine.
constexpr ULONGLONG kSureCountMs = 900;
// Long enough in plain sight for one look at an empty side.
constexpr ULONGLONG kSureEmptyLookMs = 300;
// Looks further apart than this mean that the machine did not keep pace (it
// is shared): the counter may not have looked either, so the stretch in
// plain sight starts again.
constexpr ULONGLONG kStalledMs = 150;
// How long the counter may take at the end of a round to show the truth.
constexpr DWORD kSettleMs = 3000;
constexpr std::int64_t kMinimiseMs = 4000;
constexpr std::int64_t kOverlayMs = 3000;
constexpr std::int64_t kAboutBoxMs = 3000;
// A disturbance begins this long before an opponent's play, so that plays
// can lie out of sight for their whole life.
constexpr std::int64_t kLeadMs = 300;
constexpr DWORD kAboutBoxTimeoutMs = 3000;
// The game window keeps clear of the counter at the screen's top right
// (270 wide, 5 from the screen's edge) by a few pixels.
constexpr int kCounterClearance = 270 + 5 + 6;

// Accepted outer sizes (wider than 700 and narrower than 900, higher than
// 600 and lower than 800), within a 768-pixel screen.
constexpr std::array<SIZE, 6> kSizes = {
    {{754, 683}, {701, 601}, {899, 740}, {820, 650}, {760, 720}, {730, 610}}};

// ---------------------------------------------------------------------------
// The plan

enum class Between { kNothing, kResize, kReopen };
enum class During { kNothing, kMinimise, kOverlay, kAboutBox };

struct Placement {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
};

struct RoundPlan {
  int Round = 0;
  std::size_t First = 0;  // the round's events: [First, End)
  std::size_t End = 0;
  Between Before = Between::kNothing;
  Placement Place;
  During Disturbance = During::kNothing;
  std::int64_t DisturbAt = 0;  // script time
  std::int64_t DisturbFor = 0;
};

const char* Name(During d) {
  switch (d) {
    case During::kMinimise:
      return "minimised";
    case During::kOverlay:
      return "window over the hand";
    case During::kAboutBox:
      return "about box";
    case During::kNothing:
      break;
  }
  return "undisturbed";
}

// A place for a window of the given size that holds the screen centre, lies
// wholly on the screen and keeps clear of the counter.
Placement PlaceUnderCentre(SIZE size, std::mt19937_64& rng) {
  const int screen_width = GetSystemMetrics(SM_CXSCREEN);
  const int screen_height = GetSystemMetrics(SM_CYSCREEN);
  const int cx = screen_width / 2;
  const int cy = screen_height / 2;
  const int left_min = std::max(0, cx + 1 - static_cast<int>(size.cx));
  const int left_max = std::max(
      left_min, std::min(cx, screen_width - kCounterClearance - static_cast<int>(size.cx)));
  const int top_min = std::max(0, cy + 1 - static_cast<int>(size.cy));
  const int top_max = std::max(top_min, std::min(cy, screen_height - static_cast<int>(size.cy)));
  std::uniform_int_distribution<int> left(left_min, left_max);
  std::uniform_int_distribution<int> top(top_min, top_max);
  return {left(rng), top(rng), static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

std::vector<RoundPlan> PlanRounds(const std::vector<Event>& script, int rounds,
                                  std::uint64_t seed) {
  std::mt19937_64 rng(seed ^ 0x50A4ULL);
  std::vector<RoundPlan> plans;
  std::size_t i = 0;
  for (int round = 0; round < rounds; ++round) {
    RoundPlan plan;
    plan.Round = round;
    plan.First = i;
    while (i < script.size() && script[i].Round == round)
      ++i;
    plan.End = i;
    if (round == 0) {
      const SIZE size = kSizes[0];
      plan.Place = {(GetSystemMetrics(SM_CXSCREEN) - static_cast<int>(size.cx)) / 2,
                    (GetSystemMetrics(SM_CYSCREEN) - static_cast<int>(size.cy)) / 2,
                    static_cast<int>(size.cx), static_cast<int>(size.cy)};
    } else {
      plan.Before = round % 5 == 4 ? Between::kReopen : Between::kResize;
      plan.Place = PlaceUnderCentre(kSizes[static_cast<std::size_t>(round) % kSizes.size()], rng);
    }
    plan.Disturbance = static_cast<During>(round % 4);
    // It starts shortly before the third, fourth or fifth play of an
    // opponent in the round (the last one in a short round), once the hand
    // has been dealt and play is under way.
    std::vector<std::int64_t> plays;
    for (std::size_t k = plan.First; k < plan.End; ++k) {
      if (script[k].Kind == EventKind::kPlay && script[k].Who != Seat::kUser) {
        plays.push_back(script[k].Time);
      }
    }
    if (plays.empty()) plan.Disturbance = During::kNothing;
    if (plan.Disturbance != During::kNothing) {
      const std::size_t pick =
          std::min<std::size_t>(2 + static_cast<std::size_t>(round % 3), plays.size() - 1);
      plan.DisturbAt = plays[pick] - kLeadMs;
      plan.DisturbFor = plan.Disturbance == During::kMinimise  ? kMinimiseMs
                        : plan.Disturbance == During::kOverlay ? kOverlayMs
                                                               : kAboutBoxMs;
    }
    plans.push_back(plan);
  }
  return plans;
}

// ---------------------------------------------------------------------------
// What the counter can see

enum class View { kClear, kPartly, kBlocked };

// As the slow tick sees the game window: blocked when it would not look at
// all, partly when it would look but another window lies over the strip.
View ViewOfTable(HWND table_window) {
  if (!IsWindow(table_window) || !IsWindowVisible(table_window) || IsIconic(table_window)) {
    return View::kBlocked;
  }
  RECT outer;
  GetWindowRect(table_window, &outer);
  const Rect window{outer.left, outer.top, outer.right, outer.bottom};
  for (const ScreenPoint p : {LeftTableProbe(window), RightTableProbe(window)}) {
    if (WindowFromPoint(POINT{p.X, p.Y}) != table_window) return View::kBlocked;
  }
  const Rect strip = TableStripRect(window);
  const RECT strip_rect{strip.Left, strip.Top, strip.Right, strip.Bottom};
  for (HWND above = GetWindow(table_window, GW_HWNDPREV); above;
       above = GetWindow(above, GW_HWNDPREV)) {
    if (!IsWindowVisible(above) || IsIconic(above)) continue;
    RECT r;
    RECT overlap;
    GetWindowRect(above, &r);
    if (IntersectRect(&overlap, &r, &strip_rect)) return View::kPartly;
  }
  return View::kClear;
}

// The longest stretch in plain sight over a span of time, and whether any
// of it was not blocked.
struct Sight {
  bool EverUnblocked = false;
  bool InClear = false;
  ULONGLONG ClearSince = 0;
  ULONGLONG LongestClear = 0;

  void Look(View view, ULONGLONG now) {
    if (view != View::kBlocked) EverUnblocked = true;
    if (view != View::kClear) {
      InClear = false;
      return;
    }
    if (!InClear) ClearSince = now;
    InClear = true;
    LongestClear = std::max(LongestClear, now - ClearSince);
  }
};

enum class Fate { kMustCount, kMayCount, kMustMiss };

// One opponent's side of the table over a round.
struct SideWatch {
  bool Lying = false;
  bool FirstOfRound = true;
  bool SeenEmpty = false;  // before the play now lying
  int MissingBefore = 0;   // cards of the side not shown when it came
  std::vector<table::Card> Cards;
  Sight Now;  // of the play lying, or of the empty side since the last one

  void Played(const std::vector<table::Card>& cards) {
    SeenEmpty = FirstOfRound || Now.LongestClear >= kSureEmptyLookMs;
    FirstOfRound = false;
    Lying = true;
    Cards = cards;
    Now = Sight{};
  }
  Fate Cleared() {
    Lying = false;
    const Sight life = Now;
    Now = Sight{};
    if (!life.EverUnblocked) return Fate::kMustMiss;
    if (SeenEmpty && life.LongestClear >= kSureCountMs) return Fate::kMustCount;
    return Fate::kMayCount;
  }
};

// What the counter must and may show in the side columns after a round.
struct Bounds {
  std::array<int, 15> LeftLow{}, LeftHigh{}, RightLow{}, RightHigh{};
  int HiddenCards = 0;             // in plays out of sight all their life
  int UnsureCards = 0;             // in plays that may go either way
  std::vector<std::string> Notes;  // on those plays, and on a dealt hand not read
};

// ---------------------------------------------------------------------------
// The stage: the table window, the clock, the disturbances

struct ProcessFigures {
  unsigned long long ResidentKb = 0;
  DWORD Handles = 0;
  DWORD GdiObjects = 0;
  DWORD UserObjects = 0;
};

// The handle count from the system's process list, where the process's own
// count is not to be had (Wine answers 0 to GetProcessHandleCount for
// another process but keeps the count in its list of processes).
DWORD HandlesFromProcessList(DWORD process_id) {
  using Query = LONG(WINAPI*)(SYSTEM_INFORMATION_CLASS, PVOID, ULONG, PULONG);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (!query) return 0;
  std::vector<std::uint8_t> buffer(1 << 16);
  ULONG needed = 0;
  LONG status;
  while ((status = query(SystemProcessInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                         &needed)) != 0) {
    if (buffer.size() >= (1u << 24)) return 0;
    buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed));
  }
  for (std::size_t at = 0;;) {
    const auto* entry = reinterpret_cast<const SYSTEM_PROCESS_INFORMATION*>(buffer.data() + at);
    if (reinterpret_cast<ULONG_PTR>(entry->UniqueProcessId) == process_id) {
      return entry->HandleCount;
    }
    if (entry->NextEntryOffset == 0) return 0;
    at += entry->NextEntryOffset;
  }
}

ProcessFigures Measure(HANDLE process, DWORD process_id) {
  ProcessFigures f;
  PROCESS_MEMORY_COUNTERS memory{};
  memory.cb = sizeof memory;
  if (GetProcessMemoryInfo(process, &memory, sizeof memory)) {
    f.ResidentKb = memory.WorkingSetSize / 1024;
  }
  if (!GetProcessHandleCount(process, &f.Handles) || f.Handles == 0) {
    f.Handles = HandlesFromProcessList(process_id);
  }
  f.GdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
  f.UserObjects = GetGuiResources(process, GR_USEROBJECTS);
  return f;
}

LRESULT CALLBACK OverlayProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Another program's window over the hand (a chat box, say): over the fast
// tick's probe point, clear of the screen centre and of the table strip.
HWND LayOverHand(HINSTANCE instance, HWND table_window) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = &OverlayProc;
  cls.hInstance = instance;
  cls.hbrBackground = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  cls.lpszClassName = L"QuorvaSoakOverlay";
  RegisterClassExW(&cls);
  RECT outer;
  GetWindowRect(table_window, &outer);
  const int height = outer.bottom - outer.top;
  const int top = outer.top + height * 74 / 100;
  HWND overlay = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, cls.lpszClassName,
                                 L"Another window", WS_POPUP | WS_BORDER | WS_VISIBLE,
                                 outer.left + 40, top, outer.right - outer.left - 80,
                                 outer.bottom - 4 - top, nullptr, nullptr, instance, nullptr);
  if (overlay) UpdateWindow(overlay);
  return overlay;
}

class Stage {
 public:
  Stage(HINSTANCE instance, const Counter& counter, const std::vector<Event>& script)
      : instance_(instance), counter_(counter), script_(script) {}

  bool Open(const Placement& place) {
    window_ = CreateTableWindow(instance_, place.Left, place.Top);
    if (!window_) return false;
    MoveTo(place);
    return true;
  }
  HWND Window() const { return window_; }
  const table::GameTable& Table() const { return table_; }

  // Plays the round's events on the script's clock, its disturbance with
  // them, and watches both sides' plays. The clock stands still while the
  // round is checked and while the window is changed between rounds.
  Bounds PlayRound(const RoundPlan& plan, std::string& what_happened) {
    left_ = SideWatch{};
    right_ = SideWatch{};
    bounds_ = Bounds{};
    stage_ = 0;
    for (std::size_t i = plan.First; i < plan.End; ++i) {
      const Event& event = script_[i];
      if (i == plan.First) {
        StartClock(event.Time);
      }
      // In a new window the hand shows whole at once, as a client shows it
      // when it joins a table whose deal is over: the counter cannot see
      // the deal begin, and the dealt hand alone starts its round.
      const bool dealt_at_once =
          plan.Before == Between::kReopen &&
          (event.Kind == EventKind::kDealCard || event.Kind == EventKind::kDealDone);
      if (!dealt_at_once) WaitUntil(event.Time, plan);
      LookAtTable();
      Apply(event, plan.Round);
      if (event.Kind == EventKind::kClearTable && plan.Before != Between::kNothing) {
        const ULONGLONG paused = GetTickCount64();
        Rearrange(plan);
        clock_start_ += GetTickCount64() - paused;
      }
    }
    FinishDisturbance();
    what_happened = Describe(plan);
    return bounds_;
  }

  void StandStill(ULONGLONG ms) { clock_start_ += ms; }

  // The script's last event (the table cleared after the last round).
  void ClearTable(const Event& event) {
    table_.Apply(event);
    ShowTable(window_, table_);
  }

 private:
  void StartClock(std::int64_t time) {
    if (!clock_started_) {
      clock_start_ = GetTickCount64() - static_cast<ULONGLONG>(time);
      clock_started_ = true;
    }
  }
  std::int64_t ScriptNow() const {
    return static_cast<std::int64_t>(GetTickCount64() - clock_start_);
  }

  void WaitUntil(std::int64_t time, const RoundPlan& plan) {
    for (;;) {
      Disturb(plan);
      LookAtTable();
      const std::int64_t now = ScriptNow();
      if (now >= time) return;
      qv::PumpMessages(static_cast<DWORD>(std::min<std::int64_t>(time - now, 20)));
    }
  }

  void LookAtTable() {
    const View view = ViewOfTable(window_);
    const ULONGLONG now = GetTickCount64();
    if (now - last_look_ > kStalledMs) {
      left_.Now.Look(View::kPartly, now);
      right_.Now.Look(View::kPartly, now);
    }
    last_look_ = now;
    left_.Now.Look(view, now);
    right_.Now.Look(view, now);
  }

  // Cards of one opponent that the counter's column does not show now.
  int MissingOnSide(Seat who) const {
    const Truth shown = e2e::ReadCounterPixels(CaptureCounterClient(counter_));
    const Truth& truth = table_.Expected();
    const auto& want = who == Seat::kLeft ? truth.Left : truth.Right;
    const auto& have = who == Seat::kLeft ? shown.Left : shown.Right;
    int missing = 0;
    for (int k = 0; k < 15; ++k)
      missing += want[k] - have[k];
    return missing;
  }

  void Apply(const Event& event, int round) {
    if (event.Kind == EventKind::kLandlordChosen) CheckDealtHand(round);
    const bool opponent = event.Who != Seat::kUser;
    if (opponent && event.Kind == EventKind::kPlay) {
      (event.Who == Seat::kLeft ? left_ : right_).MissingBefore = MissingOnSide(event.Who);
    }
    table_.Apply(event);
    ShowTable(window_, table_);
    if (event.Who == Seat::kUser) return;
    SideWatch& side = event.Who == Seat::kLeft ? left_ : right_;
    if (event.Kind == EventKind::kPlay) {
      side.Played(event.Cards);
    } else if (event.Kind == EventKind::kPlayCleared && side.Lying) {
      const Sight life = side.Now;
      const bool counted =
          MissingOnSide(event.Who) - side.MissingBefore < static_cast<int>(side.Cards.size());
      Settle(event.Who, side.Cleared(), side.Cards, life, side.SeenEmpty, counted);
    }
    LookAtTable();
  }

  // The dealt hand has stood for 2.5 s when the landlord's cards come: the
  // counter has read it by then, or it will not this round. Nothing is
  // disturbed before it; a picture of the screen shows what went wrong.
  void CheckDealtHand(int round) {
    const Truth shown = e2e::ReadCounterPixels(CaptureCounterClient(counter_));
    if (shown.Unseen == table_.Expected().Unseen) return;
    bounds_.Notes.push_back("  the dealt hand was not read before the landlord's cards came");
    const std::wstring name = L"unnamed-hand-round-" + std::to_wstring(round + 1) + L".bmp";
    WriteBmp(name.c_str(), CaptureScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                              GetSystemMetrics(SM_CYSCREEN)}));
  }

  void Settle(Seat who, Fate fate, const std::vector<table::Card>& cards, const Sight& life,
              bool seen_empty, bool counted) {
    auto& low = who == Seat::kLeft ? bounds_.LeftLow : bounds_.RightLow;
    auto& high = who == Seat::kLeft ? bounds_.LeftHigh : bounds_.RightHigh;
    for (const table::Card& card : cards) {
      const int k = TallySlotOf(card.Rank);
      if (fate == Fate::kMustCount) ++low[k];
      if (fate != Fate::kMustMiss) ++high[k];
    }
    const int n = static_cast<int>(cards.size());
    if (fate == Fate::kMustMiss) bounds_.HiddenCards += n;
    if (fate == Fate::kMayCount) bounds_.UnsureCards += n;
    if (fate != Fate::kMustCount || !counted) {
      std::string names;
      for (const table::Card& card : cards) {
        names += ' ';
        names += CardName(card.Rank);
      }
      char text[256];
      std::snprintf(text, sizeof text, "  %s play of%s: %s, %s (in plain sight %llu ms%s)",
                    who == Seat::kLeft ? "left" : "right", names.c_str(),
                    fate == Fate::kMustMiss   ? "out of sight all its life"
                    : fate == Fate::kMayCount ? "partly out of sight"
                                              : "in plain sight",
                    counted ? "counted" : "not counted while it lay",
                    static_cast<unsigned long long>(life.LongestClear),
                    seen_empty ? "" : ", its side not seen empty before it");
      bounds_.Notes.push_back(text);
    }
  }

  // Between rounds: the window to its new size and place, or a new window.
  void Rearrange(const RoundPlan& plan) {
    if (plan.Before == Between::kReopen) {
      DestroyWindow(window_);
      window_ = nullptr;
      // Long enough for the counter to notice that its window is gone.
      qv::PumpMessages(1000);
      window_ = CreateTableWindow(instance_, plan.Place.Left, plan.Place.Top);
      if (!window_) {
        Check(false, "a new table window opened");
        return;
      }
      // The new window, of another size, shows an empty table for a while
      // before the deal: the counter looks at it several times.
      MoveTo(plan.Place);
      qv::PumpMessages(1000);
      return;
    }
    MoveTo(plan.Place);
    qv::PumpMessages(300);
  }

  void MoveTo(const Placement& place) {
    SetWindowPos(window_, nullptr, place.Left, place.Top, place.Width, place.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    table_.Resize(place.Width, place.Height);
    ShowTable(window_, table_);
  }

  // The round's disturbance: begun at its time, ended after its length.
  void Disturb(const RoundPlan& plan) {
    if (plan.Disturbance == During::kNothing) return;
    const std::int64_t now = ScriptNow();
    if (stage_ == 0 && now >= plan.DisturbAt) {
      stage_ = 1;
      Begin(plan.Disturbance);
      LookAtTable();
    } else if (stage_ == 1 && now >= plan.DisturbAt + plan.DisturbFor) {
      FinishDisturbance();
    }
  }

  void Begin(During disturbance) {
    active_ = disturbance;
    switch (disturbance) {
      case During::kMinimise:
        ShowWindow(window_, SW_MINIMIZE);
        break;
      case During::kOverlay:
        overlay_ = LayOverHand(instance_, window_);
        break;
      case During::kAboutBox:
        about_box_ = OpenAboutBox(counter_);
        if (!about_box_) Check(false, "a click on the padlock opens the about box");
        break;
      case During::kNothing:
        break;
    }
  }

  void FinishDisturbance() {
    if (stage_ == 1) {
      switch (active_) {
        case During::kMinimise:
          ShowWindow(window_, SW_RESTORE);
          UpdateWindow(window_);
          break;
        case During::kOverlay:
          if (overlay_) DestroyWindow(overlay_);
          overlay_ = nullptr;
          break;
        case During::kAboutBox:
          if (about_box_) {
            ClickAboutOk(about_box_);
            if (!WaitGone(about_box_, kAboutBoxTimeoutMs)) {
              Check(false, "the OK button closes the about box");
            }
          }
          about_box_ = nullptr;
          break;
        case During::kNothing:
          break;
      }
      LookAtTable();
    }
    stage_ = 2;
    active_ = During::kNothing;
  }

  std::string Describe(const RoundPlan& plan) const {
    char text[160];
    const char* before = plan.Before == Between::kReopen   ? "new window "
                         : plan.Before == Between::kResize ? "resized "
                                                           : "";
    std::snprintf(text, sizeof text, "%s%dx%d at %d,%d; %s", before, plan.Place.Width,
                  plan.Place.Height, plan.Place.Left, plan.Place.Top, Name(plan.Disturbance));
    std::string out = text;
    if (plan.Disturbance != During::kNothing) {
      std::snprintf(text, sizeof text, " %.1f s", static_cast<double>(plan.DisturbFor) / 1000.0);
      out += text;
    }
    return out;
  }

  HINSTANCE instance_;
  const Counter& counter_;
  const std::vector<Event>& script_;
  table::GameTable table_;
  HWND window_ = nullptr;
  ULONGLONG clock_start_ = 0;
  ULONGLONG last_look_ = 0;
  bool clock_started_ = false;
  int stage_ = 0;  // of the disturbance: 0 not begun, 1 under way, 2 over
  During active_ = During::kNothing;
  HWND overlay_ = nullptr;
  HWND about_box_ = nullptr;
  SideWatch left_;
  SideWatch right_;
  Bounds bounds_;
};

// ---------------------------------------------------------------------------
// Judging a round

struct Verdict {
  bool Exact = false;
  bool AsExpected = false;
  int Missed = 0;         // played cards the side columns do not show
  int MissedInSight = 0;  // of them, in plays that must have been counted
  int Miscounted = 0;     // cards shown that were not played, or an unseen
                          // column that does not follow from the sides
};

Verdict Judge(const Truth& shown, const Truth& truth, const Bounds& bounds) {
  Verdict v;
  v.Exact = shown == truth;
  const auto side = [&v](int shown_count, int truth_count, int low, int high) {
    v.Missed += std::max(0, truth_count - shown_count);
    v.MissedInSight += std::max(0, low - shown_count);
    v.Miscounted += std::max(0, shown_count - high);
  };
  for (int k = 0; k < 15; ++k) {
    side(shown.Left[k], truth.Left[k], bounds.LeftLow[k], bounds.LeftHigh[k]);
    side(shown.Right[k], truth.Right[k], bounds.RightLow[k], bounds.RightHigh[k]);
    // Every card the sides did not count is still unseen.
    const int unseen =
        truth.Unseen[k] + (truth.Left[k] - shown.Left[k]) + (truth.Right[k] - shown.Right[k]);
    v.Miscounted += std::abs(shown.Unseen[k] - unseen);
  }
  v.AsExpected = v.Exact || (v.MissedInSight == 0 && v.Miscounted == 0);
  return v;
}

// The counter's columns once it has settled: the truth as soon as it shows
// it, else what it shows after the settling time.
Truth ReadSettled(const Counter& counter, const Truth& truth) {
  const ULONGLONG start = GetTickCount64();
  Truth shown;
  for (;;) {
    shown = e2e::ReadCounterPixels(CaptureCounterClient(counter));
    if (shown == truth || GetTickCount64() - start > kSettleMs) return shown;
    qv::PumpMessages(50);
  }
}

// Rounds of a real table's pace, any seat the landlord, with plays no
// longer than the smallest window's table strip shows.
std::vector<Event> SoakScript(std::uint64_t seed, int rounds) {
  table::ScriptOptions options;
  options.Rounds = rounds;
  options.Landlord = -1;
  options.TableWidth = 701;
  options.TableHeight = 601;
  return table::MakeScript(seed, options);
}

// The counter's columns after a round, judged, with its process figures:
// one line, and the notes on plays kept from its sight; the columns and a
// picture of the screen when the round went wrong.
Verdict CheckRound(const Counter& counter, const Truth& truth, const Bounds& bounds,
                   const std::string& what, int round, int rounds, const ProcessFigures& figures) {
  const Truth shown = ReadSettled(counter, truth);
  const Verdict v = Judge(shown, truth, bounds);
  Note(
      "round %d/%d [%s]: %s, missed %d (out of sight all their life %d, partly %d, in sight %d), "
      "miscounted %d%s | rss_kb %llu handles %lu epoch_ms %lld",
      round + 1, rounds, what.c_str(), v.Exact ? "exact" : "not exact", v.Missed,
      bounds.HiddenCards, bounds.UnsureCards, v.MissedInSight, v.Miscounted,
      v.Exact ? "" : (v.AsExpected ? ": as expected" : ": WRONG"), figures.ResidentKb,
      figures.Handles, static_cast<long long>(EpochMs()));
  for (const std::string& note : bounds.Notes)
    Note("%s", note.c_str());
  if (!v.AsExpected) {
    Note("%s", table::FormatColumns(shown, truth).c_str());
    const std::wstring name = L"failed-round-" + std::to_wstring(round + 1) + L".bmp";
    WriteBmp(name.c_str(), CaptureScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                              GetSystemMetrics(SM_CYSCREEN)}));
  }
  return v;
}

void ReportFigures(const ProcessFigures& first, const ProcessFigures& last) {
  Note("rss_kb first %llu last %llu", first.ResidentKb, last.ResidentKb);
  Note("handles first %lu last %lu", first.Handles, last.Handles);
  if (first.GdiObjects != 0 || last.GdiObjects != 0) {
    Note("gdi_objects first %lu last %lu, user objects first %lu last %lu", first.GdiObjects,
         last.GdiObjects, first.UserObjects, last.UserObjects);
  } else {
    Note("gdi_objects not reported: GetGuiResources answers 0 here");
  }
}

}  // namespace

int RunSoak(HINSTANCE instance, std::uint64_t seed, int rounds) {
  rounds = std::max(rounds, 1);
  Note("soak: screen %dx%d, seed %llu, %d rounds", GetSystemMetrics(SM_CXSCREEN),
       GetSystemMetrics(SM_CYSCREEN), static_cast<unsigned long long>(seed), rounds);
  const std::vector<Event> script = SoakScript(seed, rounds);
  const std::vector<RoundPlan> plans = PlanRounds(script, rounds, seed);

  Counter counter;
  Stage stage(instance, counter, script);
  if (!stage.Open(plans[0].Place)) {
    Check(false, "table window created");
    return 1;
  }
  qv::PumpMessages(200);
  TouchFile(L"ready");
  if (!WaitForCounterStart(counter)) return 1;
  // A handle of our own that may also read the counter's memory figures.
  HANDLE process =
      OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, counter.ProcessId);

  int exact = 0;
  int as_expected = 0;
  ProcessFigures first{};
  ProcessFigures last{};
  for (int round = 0; round < rounds; ++round) {
    std::string what;
    const Bounds bounds = stage.PlayRound(plans[static_cast<std::size_t>(round)], what);
    // The table stands still while the round is judged.
    const ULONGLONG paused = GetTickCount64();
    last = process ? Measure(process, counter.ProcessId) : ProcessFigures{};
    if (round == 0) first = last;
    const Verdict v =
        CheckRound(counter, stage.Table().Expected(), bounds, what, round, rounds, last);
    exact += v.Exact;
    as_expected += v.AsExpected;
    stage.StandStill(GetTickCount64() - paused);
  }
  stage.ClearTable(script.back());

  ReportFigures(first, last);
  Note("rounds exact: %d/%d", exact, rounds);
  Note("rounds as expected: %d/%d (exact, or missing only cards kept out of the counter's sight)",
       as_expected, rounds);
  Check(as_expected == rounds, "every round exact or missing only cards kept out of sight");
  if (process) CloseHandle(process);
  CloseCounter(counter);
  DestroyWindow(stage.Window());
  Note(Failures() == 0 ? "SOAK PASSED" : "SOAK FAILED");
  return Failures() == 0 ? 0 : 1;
}

}  // namespace qv::e2e_table
