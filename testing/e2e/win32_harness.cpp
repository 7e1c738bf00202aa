// The pieces of the end-to-end table program that its runs share (see
// win32_harness.h).
#include "testing/e2e/win32_harness.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>

#include "testing/e2e/read_counter.h"

namespace qv::e2e_table {

namespace {

// How long the counter may take to start and paint, and to end after
// WM_CLOSE.
constexpr DWORD kStartTimeoutMs = 60000;
constexpr DWORD kCloseTimeoutMs = 10000;

// Null before OpenResults, after CloseResults and when the file could not be opened; Note then
// writes to stdout alone.
FILE* g_result = nullptr;
// Check only ever adds to it, so one failed check is enough to fail the run at its end.
int g_failures = 0;
std::wstring g_out_dir;

// OpenResults sets the folder, so it has to run before anything that names a file through here.
std::wstring OutPath(const wchar_t* name) {
  return g_out_dir + L"\\" + name;
}

// The counter's own screen copy: the same pixels it reads the table with.
Win32ScreenCopy g_screen_copy;

// Started with --record, the counter marks its caption.
const std::wstring kRecordingCounterCaption = std::wstring(kCounterCaption) + L" \u25CF REC";

// What the table window shows.
Win32Dib g_table_pixels;

// Paints from g_table_pixels, which all windows of this class share; that is why there can be only
// one table window at a time.
LRESULT CALLBACK TableProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    // Claiming the erase as done keeps Windows from blanking the window between two pictures,
    // which a screen copy could otherwise catch.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (dc) PaintWin32Dib(dc, hwnd, g_table_pixels);
      EndPaint(hwnd, &paint);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Reporting

void Note(const char* format, ...) {
  // A longer line is cut at 2047 characters, since vsnprintf keeps the last byte for the
  // terminator.
  char line[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  std::printf("%s\n", line);
  // Flushed line by line, here and in the file, so that the findings so far are there to read even
  // if the run is killed.
  std::fflush(stdout);
  if (g_result) {
    std::fprintf(g_result, "%s\n", line);
    std::fflush(g_result);
  }
}

// A failed check does not stop the run; a caller that cannot go on has to return by itself.
void Check(bool ok, const char* what) {
  Note("%s: %s", ok ? "PASS" : "FAIL", what);
  if (!ok) ++g_failures;
}

int Failures() {
  return g_failures;
}

std::int64_t EpochMs() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // A FILETIME counts 100 ns ticks from 1601, in two halves. Taking off the ticks up to 1970 and
  // dividing by 10000 leaves milliseconds: 116444736010000000 ticks give 10000000 / 10000 = 1000,
  // one second into 1970.
  const std::uint64_t ticks = (std::uint64_t{ft.dwHighDateTime} << 32) | ft.dwLowDateTime;
  return static_cast<std::int64_t>((ticks - 116444736000000000ULL) / 10000);
}

void OpenResults(const wchar_t* out_dir, const wchar_t* file_name) {
  g_out_dir = out_dir;
  // Plain \n line ends: the script on the Linux side reads these.
  _setmode(_fileno(stdout), _O_BINARY);
  g_result = _wfopen(OutPath(file_name).c_str(), L"wb");
}

void CloseResults() {
  if (g_result) std::fclose(g_result);
  g_result = nullptr;
}

void TouchFile(const wchar_t* name) {
  // CREATE_ALWAYS also empties a file left by an earlier run. The share mode of 0 keeps others
  // from opening the file while the handle is open, so it is closed at once.
  HANDLE file = CreateFileW(OutPath(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

bool FileExists(const wchar_t* name) {
  return GetFileAttributesW(OutPath(name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A 24-bit bottom-up BMP; the script turns the one for the README into PNG.
bool WriteBmp(const wchar_t* name, const PixelImage& image) {
  if (image.Empty()) return false;
  // BMP rows are padded to a multiple of 4 bytes: 754 pixels take 2262 bytes, and (2262 + 3) & ~3
  // makes that 2264.
  const std::uint32_t stride = (static_cast<std::uint32_t>(image.Width()) * 3 + 3) & ~3u;
  const std::uint32_t data_size = stride * static_cast<std::uint32_t>(image.Height());
  BITMAPFILEHEADER file_header{};
  BITMAPINFOHEADER info{};
  file_header.bfType = 0x4D42;
  file_header.bfOffBits = sizeof(file_header) + sizeof(info);
  file_header.bfSize = file_header.bfOffBits + data_size;
  info.biSize = sizeof(info);
  info.biWidth = image.Width();
  // A positive height declares the rows bottom-up, so the loop below must write the last row
  // first.
  info.biHeight = image.Height();
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = data_size;
  FILE* out = _wfopen(OutPath(name).c_str(), L"wb");
  if (!out) return false;
  std::fwrite(&file_header, sizeof(file_header), 1, out);
  std::fwrite(&info, sizeof(info), 1, out);
  // The copy overwrites only the first Width * 3 bytes, so the padding at the end stays zero in
  // every row.
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = image.Height() - 1; y >= 0; --y) {
    std::memcpy(row.data(), image.Row(y), static_cast<std::size_t>(image.Width()) * 3);
    std::fwrite(row.data(), 1, stride, out);
  }
  return std::fclose(out) == 0;
}

// ---------------------------------------------------------------------------
// The counter, seen from outside

Win32ScreenCopy& ScreenCopy() {
  return g_screen_copy;
}

PixelImage CaptureScreen(const RECT& area) {
  PixelImage image;
  g_screen_copy.Copy(qv::Rect{area.left, area.top, area.right, area.bottom}, image);
  return image;
}

// Gives back an empty Counter while there is no visible window. On success the caller owns the
// process handle, which CloseCounter closes.
Counter FindCounter() {
  Counter counter;
  HWND window = FindWindowW(nullptr, kCounterCaption);
  // FindWindowW matches whole titles, so the recording caption needs a search of its own.
  if (!window) window = FindWindowW(nullptr, kRecordingCounterCaption.c_str());
  if (!window || !IsWindowVisible(window)) return counter;
  counter.Window = window;
  GetWindowThreadProcessId(window, &counter.ProcessId);
  // SYNCHRONIZE is for the wait in CloseCounter, the query right for reading the exit code there.
  counter.Process = OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, counter.ProcessId);
  return counter;
}

RECT ClientOnScreen(HWND window) {
  RECT client{0, 0, 0, 0};
  GetClientRect(window, &client);
  // GetClientRect puts the corner at 0, 0, so the rectangle has to be moved: a 270 x 600 client
  // area whose corner is at 1000, 5 becomes 1000, 5 to 1270, 605.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  OffsetRect(&client, origin.x, origin.y);
  return client;
}

PixelImage CaptureCounterClient(const Counter& counter) {
  return CaptureScreen(ClientOnScreen(counter.Window));
}

bool WaitForCounterStart(Counter& counter) {
  // The script starts the counter now; wait for its window to show the
  // start state: every card unseen, the side columns empty.
  const ULONGLONG wait_start = GetTickCount64();
  bool painted = false;
  while (GetTickCount64() - wait_start < kStartTimeoutMs) {
    // Searched for only until found: each successful FindCounter opens another process handle, and
    // overwriting the Counter would lose the one before.
    if (!counter.Window) counter = FindCounter();
    if (counter.Window &&
        qv::e2e::ReadCounterPixels(CaptureCounterClient(counter)) == qv::table::FreshTruth()) {
      painted = true;
      break;
    }
    // Pumps messages instead of sleeping, so that our own table window goes on painting while the
    // counter starts.
    qv::PumpMessages(10);
  }
  Note("counter_painted_epoch_ms %lld", static_cast<long long>(EpochMs()));
  Check(counter.Window != nullptr, "counter window found by its caption");
  Check(painted, "counter painted its start state");
  if (!painted) {
    WriteBmp(L"failed-start.bmp", CaptureScreen(RECT{0, 0, GetSystemMetrics(SM_CXSCREEN),
                                                     GetSystemMetrics(SM_CYSCREEN)}));
  }
  return painted;
}

void CloseCounter(Counter& counter) {
  // Posted, not sent: a counter that hangs cannot block us here, and the wait below has a time
  // limit.
  PostMessageW(counter.Window, WM_CLOSE, 0, 0);
  const DWORD waited =
      counter.Process ? WaitForSingleObject(counter.Process, kCloseTimeoutMs) : WAIT_FAILED;
  DWORD exit_code = 0;
  // A process still running after the timeout reports 259 (STILL_ACTIVE), so the code means
  // something only if the check below passes.
  if (counter.Process) GetExitCodeProcess(counter.Process, &exit_code);
  Note("counter exit code %lu", exit_code);
  Check(waited == WAIT_OBJECT_0, "WM_CLOSE ends the counter's process");
  Check(!IsWindow(counter.Window), "counter's window is gone");
  if (counter.Process) CloseHandle(counter.Process);
  counter.Process = nullptr;
}

// ---------------------------------------------------------------------------
// The table window

HWND CreateTableWindow(HINSTANCE instance, int left, int top) {
  WNDCLASSEXW cls{};
  cls.cbSize = sizeof(cls);
  cls.lpfnWndProc = &TableProc;
  cls.hInstance = instance;
  cls.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  cls.lpszClassName = L"QuorvaE2ETable";
  // When a table window is opened again the class already exists and this call fails; that does no
  // harm, as the window is created by the class name.
  RegisterClassExW(&cls);
  // A popup: its outer rectangle is all drawn by the table, caption
  // included, so the counter's strips fall where the table put the cards.
  return CreateWindowExW(WS_EX_APPWINDOW, cls.lpszClassName, L"Game table (end-to-end test)",
                         WS_POPUP | WS_VISIBLE, left, top, kTableWidth, kTableHeight, nullptr,
                         nullptr, instance, nullptr);
}

void ShowPicture(HWND window, const PixelImage& frame) {
  g_table_pixels = qv::ToWin32Dib(frame);
  InvalidateRect(window, nullptr, FALSE);
  // Sends WM_PAINT straight to TableProc, so the new picture is painted before this returns and
  // callers need not pump messages first.
  UpdateWindow(window);
}

void ShowTable(HWND window, const qv::table::GameTable& table) {
  // The size comes from the table, not from the window, so whoever resizes one must resize the
  // other, as the soak's MoveTo does.
  PixelImage frame(table.Geometry().Width, table.Geometry().Height);
  table.Draw(frame);
  ShowPicture(window, frame);
}

// ---------------------------------------------------------------------------
// A user's mouse

void SendMouse(DWORD flags, int x, int y) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  // Absolute mouse positions run from 0 to 65535 across the primary screen. On one 1024 wide, x =
  // 1023 gives 65535 and x = 512 gives 32800, rounded.
  input.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  input.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  input.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
  SendInput(1, &input, sizeof input);
}

void ClickAt(int x, int y) {
  SendMouse(0, x, y);
  // The pauses give the window under the mouse time to handle each step before the next one
  // arrives.
  qv::PumpMessages(50);
  SendMouse(MOUSEEVENTF_LEFTDOWN, x, y);
  qv::PumpMessages(50);
  SendMouse(MOUSEEVENTF_LEFTUP, x, y);
  qv::PumpMessages(100);
}

HWND WaitForWindow(const wchar_t* caption, DWORD ms) {
  HWND window = nullptr;
  const bool shown = WaitUntil(
      [&] {
        window = FindWindowW(nullptr, caption);
        return window && IsWindowVisible(window);
      },
      ms);
  // The last search may have left a window that exists but is still hidden, so the result of the
  // wait decides, not the handle.
  return shown ? window : nullptr;
}

// A window that is only hidden counts as gone too.
bool WaitGone(HWND window, DWORD ms) {
  return WaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, ms);
}

// A click in the middle of the lock icon.
HWND OpenAboutBox(const Counter& counter) {
  // Read anew for each click, so it still hits after the counter has moved. The click lands at 124
  // + 16 = 140, 6 + 16 = 22 of the client area.
  const RECT client = ClientOnScreen(counter.Window);
  ClickAt(client.left + kPadlockLeft + kPadlockSize / 2,
          client.top + kPadlockTop + kPadlockSize / 2);
  return WaitForWindow(kAboutCaption, kWindowTimeoutMs);
}

void ClickAboutOk(HWND box) {
  // Aims at the middle of the button, 135, 228 of the client area. It does not wait for the box to
  // close; the caller does that with WaitGone.
  const RECT client = ClientOnScreen(box);
  // OK: 75 x 25 at 98, 216 of the box's client area.
  ClickAt(client.left + 98 + 37, client.top + 216 + 12);
}

}  // namespace qv::e2e_table
