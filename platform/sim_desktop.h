// The simulated desktop: the Platform that tests, the demo and replays run
// the whole program on, deterministically and without a display. It is two
// parts, and every Platform call goes to one of them:
//
// - its screen (SimScreen): the windows and what they show, the screen
//   copies, the program's main window, hint and dialogs, and the clicks;
// - its clock (SimClock): virtual time, timers and scheduled events, the
//   sleeps, the run loop and the dialogs' loops.
//
// The desktop joins them: the clock runs what the screen's clicks deliver,
// and whenever no handler runs the screen shows what the main window
// presented. A caller drives the part it needs: Screen() to place windows
// and look at pixels, Clock() to move time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "platform/sim_clock.h"
#include "platform/sim_screen.h"

namespace qv {

class SimDesktop : public Platform {
 public:
  explicit SimDesktop(int screen_width = 1920, int screen_height = 1080);
  ~SimDesktop() override;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  SimScreen& Screen() { return screen_; }
  const SimScreen& Screen() const { return screen_; }
  SimClock& Clock() { return clock_; }
  const SimClock& Clock() const { return clock_; }

  // --- Platform: the screen ------------------------------------------------

  int ScreenWidth() override;
  int ScreenHeight() override;
  int DisplayScalePercent() override;
  WindowHandle WindowFromPoint(int x, int y) override;
  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsWindowMinimised(WindowHandle window) override;
  DpiAwareness WindowDpiAwareness(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, Rect& rect) override;
  // The screen's copies, whatever they are of.
  void CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) override;
  // Paints only the part: the rest of the target is left as it was.
  void CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                         ScreenCopyOf what) override;
  // The main window's events go to `client`, through the clock.
  void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) override;
  void PlaceMainWindowTopmost(int x, int y) override;
  void PresentMainWindow(const PixelImage& client) override;
  void SetMainWindowHint(const Rect& area, const std::wstring& text) override;

  // --- Platform: the clock -------------------------------------------------

  void Sleep(std::uint32_t milliseconds) override;
  void SetTimer(int id, std::uint32_t interval_ms) override;
  void KillTimer(int id) override;
  // The dialog's window on the screen, its loop on the clock: runs until
  // the dialog is closed, Quit, or the modal timeout.
  void ShowModal(const ModalParams& params) override;
  // Runs until Quit, the run end time, or until nothing can happen any more.
  int Run() override;
  // Ends the running loop; a dialog's loop passes it on to the loop outside.
  // With no loop running, the next loop ends at once.
  void Quit() override;

 private:
  SimClock clock_;
  SimScreen screen_;
};

}  // namespace qv
