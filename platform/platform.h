// What the counter needs of the desktop and of the GUI toolkit, in one short
// interface. Two implementations: Win32 (the product) and the simulated
// desktop (tests, demo, replays). Everything is called on the GUI thread.
#pragma once

#include <cstdint>
#include <string>

#include "imaging/pixel_image.h"
#include "platform/window_handle.h"

namespace qv {

// What the platform calls back into the program.
class PlatformClient {
 public:
  virtual ~PlatformClient() = default;
  // A timer set with SetTimer has come due.
  virtual void OnTimer(int timer_id) = 0;
  // A left click in the main window's client area (client pixels).
  virtual void OnMainWindowClick(int x, int y) = 0;
  // The user closes the main window.
  virtual void OnMainWindowClose() = 0;
};

// How a window's program takes the display scaling, as Windows keeps it for
// each window: Windows stretches the pixels of an unaware window by its
// monitor's scaling, while an aware one draws at the monitor's size itself.
enum class DpiAwareness {
  kUnknown,  // Windows cannot tell (before Windows 10 1607), or no such window
  kUnaware,
  kSystemAware,
  kPerMonitorAware,
};

// What a screen copy is of: one of the game window's two strips, which the
// capture knows it copies (a recorder files each copy under its strip), or
// anything else.
enum class ScreenCopyOf {
  kOther,
  kHandStrip,
  kTableStrip,
};

struct MainWindowParams {
  std::wstring Caption;
  int OuterWidth = 0;  // outer size, border and caption included
  int OuterHeight = 0;
  const PixelImage* Icon = nullptr;  // 48 x 48 form icon, may be null
};

struct ModalParams {
  std::wstring Caption;
  const PixelImage* Client = nullptr;  // the dialog's client pixels
  Rect OkButton;                       // in client pixels, Right/Bottom one past
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Primary screen size in pixels.
  virtual int ScreenWidth() = 0;
  virtual int ScreenHeight() = 0;
  // The display scaling, in percent, of the monitor that shows the centre of
  // the primary screen: 100 at 96 dpi, 125 at 120 dpi, 150 at 144 dpi.
  virtual int DisplayScalePercent() = 0;

  // Window queries, as Windows answers them.
  virtual WindowHandle WindowFromPoint(int x, int y) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  virtual bool IsWindowVisible(WindowHandle window) = 0;
  // A minimised window stays visible to IsWindowVisible, but the screen
  // shows it nowhere. False where the platform cannot tell.
  virtual bool IsWindowMinimised(WindowHandle window) {
    (void)window;
    return false;
  }
  // How the window's program takes the display scaling.
  virtual DpiAwareness WindowDpiAwareness(WindowHandle window) {
    (void)window;
    return DpiAwareness::kUnknown;
  }
  // The outer rectangle in screen pixels (Right/Bottom one past); false and
  // rect untouched when there is no such window.
  virtual bool GetWindowRect(WindowHandle window, Rect& rect) = 0;

  // The screen copy: target becomes (Right - Left) x (Bottom - Top) pixels of
  // what the screen shows there, 24-bit. A reversed rect gives 0 x 0. `what`
  // is what the caller copies; the pixels are the same whatever it says.
  virtual void CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) = 0;
  // A copy of part of `rect`: target becomes its size as above, and the
  // pixels of `part` (target pixels, Right/Bottom one past, clipped to the
  // target) are what the screen shows there. The others are not copied where
  // the platform can help it: they keep what target held, or are black when
  // it had another size. This one copies the whole rectangle.
  virtual void CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                                 ScreenCopyOf what) {
    (void)part;
    CaptureScreenRect(rect, target, what);
  }

  // Blocks the GUI thread: nothing is painted and no event is handled.
  virtual void Sleep(std::uint32_t milliseconds) = 0;

  // Timers: SetTimer starts (or restarts) timer `id`; KillTimer stops it.
  virtual void SetTimer(int id, std::uint32_t interval_ms) = 0;
  virtual void KillTimer(int id) = 0;

  // The main window: created once, hidden until placed.
  virtual void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) = 0;
  // Topmost placement at (x, y) without changing the size; shows the window.
  virtual void PlaceMainWindowTopmost(int x, int y) = 0;
  // New client pixels of the main window; painted when the platform gets to
  // it (not during a Sleep).
  virtual void PresentMainWindow(const PixelImage& client) = 0;
  // The main window's hint area: over `area` (client pixels, Right/Bottom
  // one past) the mouse cursor is the hand, and while the mouse rests there
  // the platform shows `text` as a hint, as Windows shows hints; lines are
  // separated by '\n'. A new call replaces area and text, also while the
  // hint shows; an empty area removes it.
  virtual void SetMainWindowHint(const Rect& area, const std::wstring& text) = 0;

  // A new caption for the main window (shown at once). A platform without
  // captions ignores it.
  virtual void SetMainWindowCaption(const std::wstring& caption) { (void)caption; }

  // Shows a dialog modally, centred on the screen, until its OK button is
  // clicked or it is closed. Timers keep firing meanwhile.
  virtual void ShowModal(const ModalParams& params) = 0;

  // Runs the message loop until Quit.
  virtual int Run() = 0;
  virtual void Quit() = 0;
};

}  // namespace qv
