// The yardstick for the counter's idle cost: both whole strips of the game
// window under the screen centre copied from the screen at the ticks' own
// cadence (the hand strip every 100 ms, the table strip every 150 ms), with
// the kept screen copy, and nothing else done with them. scripts/e2e runs it
// beside the idle table and sets the counter's idle CPU against its CPU.
//
//   strip_copies.exe SECONDS [--window]
//
// With --window it also shows a small window of its own, as the counter
// does, and takes its timers on that window: the cost of a program with a
// window waiting for its timers, which the counter has and the plain
// yardstick has not.
//
// Prints how many copies of each strip it made; exits 1 when no game window
// lies under the screen centre.
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "capture/capture.h"
#include "platform/win32_platform.h"

int wmain(int argc, wchar_t** argv) {
  const long seconds = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 0;
  if (seconds <= 0) {
    std::fprintf(stderr, "usage: strip_copies.exe SECONDS\n");
    return 2;
  }
  qv::Win32Platform platform(GetModuleHandleW(nullptr));
  qv::Rect window;
  if (qv::FindGameWindow(platform, window) == qv::kNoWindow) {
    std::fprintf(stderr, "no game window under the screen centre\n");
    return 1;
  }
  const qv::Rect hand = qv::HandStripRect(window);
  const qv::Rect table = qv::TableStripRect(window);
  qv::PixelImage hand_pixels;
  qv::PixelImage table_pixels;

  // Thread timers on this thread's queue, or the window's, as the counter's.
  HWND owner = nullptr;
  if (argc > 2 && std::wcscmp(argv[2], L"--window") == 0) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QuorvaStripCopies";
    RegisterClassW(&wc);
    owner = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"strip copies",
                            WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, 0, 0, 270, 372, nullptr,
                            nullptr, wc.hInstance, nullptr);
  }
  const UINT_PTR hand_timer = SetTimer(owner, 1, 100, nullptr);
  const UINT_PTR table_timer = SetTimer(owner, 2, 150, nullptr);
  const ULONGLONG end = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
  long hand_copies = 0;
  long table_copies = 0;
  MSG message;
  while (GetTickCount64() < end && GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message != WM_TIMER) {
      DispatchMessageW(&message);
    } else if (message.wParam == hand_timer) {
      platform.CaptureScreenRect(hand, hand_pixels);
      ++hand_copies;
    } else if (message.wParam == table_timer) {
      platform.CaptureScreenRect(table, table_pixels);
      ++table_copies;
    }
  }
  KillTimer(owner, hand_timer);
  KillTimer(owner, table_timer);
  if (owner != nullptr) DestroyWindow(owner);
  std::printf("copies hand %ld (%d x %d) table %ld (%d x %d) over %ld s\n", hand_copies,
              hand_pixels.Width(), hand_pixels.Height(), table_copies, table_pixels.Width(),
              table_pixels.Height(), seconds);
  return 0;
}
