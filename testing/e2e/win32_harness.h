// The pieces of the end-to-end table program that both its runs, the
// end-to-end round (win32_end_to_end.cpp) and the soak (win32_soak.cpp),
// stand on: the findings written as they come, the files the script talks
// through, the screen seen from outside the counter, the table window, and a
// user's mouse.
#pragma once

#include <cstdint>

#include "platform/win32_platform.h"
#include "qv/version.h"
#include "testing/table/game_table.h"

namespace qv::e2e_table {

inline constexpr wchar_t kCounterCaption[] = L"QuorvaJJ记牌器 V" QV_WIDE_VERSION;
inline constexpr wchar_t kAboutCaption[] = L"关于";

// The table window's size as it opens: the end-to-end round's table.
inline constexpr int kTableWidth = 754;
inline constexpr int kTableHeight = 683;

// The padlock: 32 x 32 at 32, 5 in the middle column, whose top-left corner
// is at 92, 1 of the client area.
inline constexpr int kPadlockLeft = 92 + 32;
inline constexpr int kPadlockTop = 1 + 5;
inline constexpr int kPadlockSize = 32;

// How long a window of the counter may take to come or go.
inline constexpr DWORD kWindowTimeoutMs = 3000;

// Findings: to stdout and to the result file in the output folder.
void OpenResults(const wchar_t* out_dir, const wchar_t* file_name);
void CloseResults();
void Note(const char* format, ...);
void Check(bool ok, const char* what);
int Failures();
std::int64_t EpochMs();
// Files in the output folder, the script's side of the conversation.
void TouchFile(const wchar_t* name);
bool FileExists(const wchar_t* name);
bool WriteBmp(const wchar_t* name, const PixelImage& image);

// The counter's own screen copy: the same pixels it reads the table with.
Win32ScreenCopy& ScreenCopy();
PixelImage CaptureScreen(const RECT& area);
RECT ClientOnScreen(HWND window);

struct Counter {
  HWND Window = nullptr;
  HANDLE Process = nullptr;
  DWORD ProcessId = 0;
};
Counter FindCounter();
PixelImage CaptureCounterClient(const Counter& counter);
// Waits for the counter's window (the script starts it) to show its start
// state; checks and notes what it found. False when it never did.
bool WaitForCounterStart(Counter& counter);
// WM_CLOSE to the counter's window; checks that its process ends.
void CloseCounter(Counter& counter);

// The game table as a popup window of kTableWidth x kTableHeight; one at a
// time.
HWND CreateTableWindow(HINSTANCE instance, int left, int top);
// Shows the table as it stands, at the size of its geometry.
void ShowTable(HWND window, const table::GameTable& table);
// Shows the picture as the table window's.
void ShowPicture(HWND window, const PixelImage& frame);

// A mouse event at (x, y) of the screen, moving the mouse there.
void SendMouse(DWORD flags, int x, int y);
void ClickAt(int x, int y);
// Waits, handling messages, until `done` holds or `ms` have passed.
template <typename F>
bool WaitUntil(F done, DWORD ms) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > ms) return false;
    PumpMessages(20);
  }
  return true;
}
HWND WaitForWindow(const wchar_t* caption, DWORD ms);
bool WaitGone(HWND window, DWORD ms);
// A click on the padlock; the about box, or none.
HWND OpenAboutBox(const Counter& counter);
// A click on the about box's OK button.
void ClickAboutOk(HWND box);

}  // namespace qv::e2e_table
