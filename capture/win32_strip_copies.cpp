// The yardstick for the counter's idle cost: both whole strips of the game
// window under the screen centre copied from the screen at the ticks' own
// cadence (the hand strip every 100 ms, the table strip every 150 ms), and
// nothing else done with them. It waits as the counter waits, with a small
// window of its own and the platform's timers and message loop, and copies
// with the platform's kept screen copy, so that what sets the two apart is
// what the ticks do beside copying. scripts/e2e runs it beside the idle
// table and sets the counter's idle CPU against its CPU.
//
//   strip_copies.exe SECONDS
//
// Prints how many copies of each strip it made; exits 1 when no game window
// lies under the screen centre.
#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "capture/capture.h"
#include "platform/win32_platform.h"

namespace {

constexpr int kHandTimer = 1;
constexpr int kTableTimer = 2;
constexpr int kEndTimer = 3;

class StripCopies : public qv::PlatformClient {
 public:
  StripCopies(qv::Win32Platform& platform, const qv::Rect& window)
      : platform_(platform), hand_(qv::HandStripRect(window)), table_(qv::TableStripRect(window)) {}

  void OnTimer(int timer_id) override {
    if (timer_id == kHandTimer) {
      platform_.CaptureScreenRect(hand_, hand_pixels_, qv::ScreenCopyOf::kHandStrip);
      ++hand_copies_;
    } else if (timer_id == kTableTimer) {
      platform_.CaptureScreenRect(table_, table_pixels_, qv::ScreenCopyOf::kTableStrip);
      ++table_copies_;
    } else if (timer_id == kEndTimer) {
      platform_.Quit();
    }
  }
  void OnMainWindowClick(int, int) override {}
  void OnMainWindowClose() override {}

  void Print(long seconds) const {
    std::printf("copies hand %ld (%d x %d) table %ld (%d x %d) over %ld s\n", hand_copies_,
                hand_pixels_.Width(), hand_pixels_.Height(), table_copies_, table_pixels_.Width(),
                table_pixels_.Height(), seconds);
  }

 private:
  qv::Win32Platform& platform_;
  qv::Rect hand_;
  qv::Rect table_;
  qv::PixelImage hand_pixels_;
  qv::PixelImage table_pixels_;
  long hand_copies_ = 0;
  long table_copies_ = 0;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // A day at most: the end is a timer of whole milliseconds.
  const long seconds = argc > 1 ? std::min(std::wcstol(argv[1], nullptr, 10), 86400L) : 0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: strip_copies.exe SECONDS\n");
    return 2;
  }
  qv::Win32Platform platform(GetModuleHandleW(nullptr));
  const qv::FoundWindow found = qv::FindGameWindow(platform);
  const qv::Rect window = found.Bounds;
  if (found.Table() == qv::kNoWindow) {
    std::fprintf(stderr, "no game window under the screen centre\n");
    return 1;
  }
  StripCopies copies(platform, window);
  // The counter's size, at the screen's top left, clear of a table under
  // the centre.
  qv::MainWindowParams params;
  params.Caption = L"strip copies";
  params.OuterWidth = 270;
  params.OuterHeight = 372;
  platform.CreateMainWindow(params, &copies);
  platform.PlaceMainWindowTopmost(0, 0);
  platform.SetTimer(kHandTimer, 100);
  platform.SetTimer(kTableTimer, 150);
  platform.SetTimer(kEndTimer, static_cast<std::uint32_t>(seconds * 1000));
  platform.Run();
  copies.Print(seconds);
  return 0;
}
