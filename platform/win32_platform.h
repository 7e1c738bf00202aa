// The counter's platform on a real Windows desktop (and under Wine): window
// queries, the GDI screen copy, window timers, the main window and the modal
// dialog, all through the wide-character API on the GUI thread.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace qv {

// Pixels laid out as a top-down 24-bit DIB: rows padded to 4 bytes, as GDI
// wants them.
struct Win32Dib {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Bytes;
  BITMAPINFO Info() const;
};
Win32Dib ToWin32Dib(const PixelImage& image);
// Paints the pixels at the client area's top left; what they do not cover
// shows the face colour.
void PaintWin32Dib(HDC dc, HWND hwnd, const Win32Dib& dib);
// Handles the thread's messages for `milliseconds`, then returns.
void PumpMessages(DWORD milliseconds);

// The screen copy, with what it needs kept between copies: a display
// context, and for each size of copy a memory context with a 24-bit top-down
// DIB section selected into it, which BitBlt fills straight from the screen
// (the pixels need no second conversion, and no GDI object is made or
// released per copy). Sizes come and go with the game window: the least
// recently used surface makes room for a new size.
class Win32ScreenCopy {
 public:
  Win32ScreenCopy() = default;
  ~Win32ScreenCopy() { Release(); }
  Win32ScreenCopy(const Win32ScreenCopy&) = delete;
  Win32ScreenCopy& operator=(const Win32ScreenCopy&) = delete;

  // As Platform::CaptureScreenRect and CaptureScreenPart. A part is copied
  // into the surface of the whole rectangle's size, at its place there.
  void Copy(const Rect& rect, PixelImage& target);
  void CopyPart(const Rect& rect, const Rect& part, PixelImage& target);
  // Gives every GDI object back (at exit, when the display changes); the
  // next copy makes what it needs again.
  void Release();
  int Surfaces() const { return static_cast<int>(surfaces_.size()); }

 private:
  struct Surface {
    int Width = 0;
    int Height = 0;
    HDC Memory = nullptr;
    HBITMAP Bitmap = nullptr;
    HGDIOBJ Old = nullptr;
    const std::uint8_t* Bits = nullptr;
    std::uint64_t LastUse = 0;
  };
  Surface* SurfaceFor(int width, int height);
  void CopyRows(const Rect& rect, const Rect& part, PixelImage& target);
  static void Free(Surface& surface);

  HDC display_ = nullptr;
  std::optional<Rect> virtual_screen_;  // the monitors' rectangle, once asked
  std::vector<Surface> surfaces_;
  std::uint64_t uses_ = 0;
};

// The screen copy made the plain way: a display context, a memory context
// and a compatible bitmap made for this one copy and released again, the
// pixels read out with GetDIBits. Gives the same pixels as Win32ScreenCopy
// at several times its cost; kept as the reference it is checked and timed
// against.
void CaptureScreenRectOnce(const Rect& rect, PixelImage& target);

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  int ScreenWidth() override;
  int ScreenHeight() override;
  int DisplayScalePercent() override;
  WindowHandle WindowFromPoint(int x, int y) override;
  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsWindowMinimised(WindowHandle window) override;
  // kUnknown before Windows 10 1607, which has no such question.
  DpiAwareness WindowDpiAwareness(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, Rect& rect) override;
  void CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) override;
  void CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                         ScreenCopyOf what) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SetTimer(int id, std::uint32_t interval_ms) override;
  void KillTimer(int id) override;
  void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) override;
  void PlaceMainWindowTopmost(int x, int y) override;
  void PresentMainWindow(const PixelImage& client) override;
  void SetMainWindowHint(const Rect& area, const std::wstring& text) override;
  void SetMainWindowCaption(const std::wstring& caption) override;
  void ShowModal(const ModalParams& params) override;
  int Run() override;
  void Quit() override;

  HWND MainWindow() const { return main_; }
  // The hint's tooltip window, once a hint has been set.
  HWND HintWindow() const { return tooltip_; }
  const Win32ScreenCopy& ScreenCopy() const { return screen_copy_; }

 private:
  struct Modal;

  static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ModalProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMain(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void RegisterClasses();
  void LoadIcons(const PixelImage* fallback);
  void FitFrameToDpi(UINT dpi, const RECT* suggested);
  void NotifyClose();
  void ApplyHint();
  void RelayToHint(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  bool CursorInHintArea() const;
  // The message loop's one step: waits for the thread's next message or the
  // next timer due, whichever comes first, then handles every message
  // queued (until *stop, when given) and fires the timers due. False at
  // WM_QUIT, with its code.
  bool PumpOnce(int& quit_code, const bool* stop);
  void RunDueTimers();
  DWORD TimeToNextTimer() const;
  // Follows the start and the end of the modal loops that Windows runs for
  // the program's windows (moving one, its system menu): the system's
  // timers stand in meanwhile.
  void FollowSystemLoops(UINT message);
  bool TimersLive() const { return main_ != nullptr && client_ != nullptr; }

  HINSTANCE instance_;
  HWND main_ = nullptr;
  PlatformClient* client_ = nullptr;
  PixelImage main_client_;  // as last presented
  Win32Dib main_pixels_;    // the same, laid out for GDI
  int client_width_ = 0;    // the client size the caller's outer size meant
  int client_height_ = 0;   // at 96 dpi; kept when the frame grows
  bool close_notified_ = false;
  bool classes_registered_ = false;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  bool icons_owned_ = false;
  int screen_width_ = 0;   // the screen's size while the main window lives;
  int screen_height_ = 0;  // 0 until asked, and again after a display change
  // The timers are the message loop's own: it wakes for the earliest one
  // due, one question to the system a wake, where a WM_TIMER costs three
  // under Wine (the message, the look for another, the wait).
  struct TimerState {
    std::uint32_t Interval = 0;
    ULONGLONG Due = 0;  // GetTickCount64 time
  };
  std::map<int, TimerState> timers_;  // id -> interval and next time
  int system_loops_ = 0;              // Windows' own modal loops under way
  Win32ScreenCopy screen_copy_;
  HWND tooltip_ = nullptr;
  bool hint_tool_added_ = false;
  RECT hint_area_{0, 0, 0, 0};
  std::wstring hint_text_;  // lines apart by CR LF, as the tooltip breaks them
};

}  // namespace qv
