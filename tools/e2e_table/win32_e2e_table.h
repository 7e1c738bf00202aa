// The pieces of the end-to-end table program that its modes share: the
// findings written as they come, the screen seen from outside the counter,
// the table window, and a user's mouse. Defined in win32_e2e_table.cpp.
#pragma once

#include <cstdint>

#include "platform/win32_platform.h"
#include "qv/version.h"
#include "testing/table/game_table.h"

namespace qv::e2e_table {

inline constexpr wchar_t kCounterCaption[] = L"QuorvaJJ记牌器 V" QV_WIDE_VERSION;
inline constexpr wchar_t kAboutCaption[] = L"关于";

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

// The game table as a popup window; one at a time.
HWND CreateTableWindow(HINSTANCE instance, int left, int top);
// Shows the table as it stands, at the size of its geometry.
void ShowTable(HWND window, const table::GameTable& table);

void ClickAt(int x, int y);
HWND WaitForWindow(const wchar_t* caption, DWORD ms);
bool WaitGone(HWND window, DWORD ms);
// A click on the padlock; the about box, or none.
HWND OpenAboutBox(const Counter& counter);
// A click on the about box's OK button.
void ClickAboutOk(HWND box);

// The soak run (win32_soak.cpp).
int RunSoak(HINSTANCE instance, std::uint64_t seed, int rounds);

}  // namespace qv::e2e_table
