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

class Win32Platform : public Platform {
 public:
  explicit Win32Platform(HINSTANCE instance);
  ~Win32Platform() override;
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  int ScreenWidth() override;
  int ScreenHeight() override;
  WindowHandle WindowFromPoint(int x, int y) override;
  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, Rect& rect) override;
  void CaptureScreenRect(const Rect& rect, PixelImage& target) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SetTimer(int id, std::uint32_t interval_ms) override;
  void KillTimer(int id) override;
  void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) override;
  void PlaceMainWindowTopmost(int x, int y) override;
  void PresentMainWindow(const PixelImage& client) override;
  void ShowModal(const ModalParams& params) override;
  int Run() override;
  void Quit() override;

  HWND MainWindow() const { return main_; }

 private:
  struct Modal;

  static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  static LRESULT CALLBACK ModalProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT HandleMain(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  void RegisterClasses();
  void LoadIcons(const PixelImage* fallback);
  void FitFrameToDpi(UINT dpi, const RECT* suggested);
  void NotifyClose();

  HINSTANCE instance_;
  HWND main_ = nullptr;
  PlatformClient* client_ = nullptr;
  Win32Dib main_pixels_;
  int client_width_ = 0;   // the client size the caller's outer size meant
  int client_height_ = 0;  // at 96 dpi; kept when the frame grows
  bool close_notified_ = false;
  bool classes_registered_ = false;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  bool icons_owned_ = false;
  std::map<int, std::uint32_t> timers_;  // id -> interval, started or pending
};

}  // namespace qv
