/*
 * Forwards each platform call to the virtual clock or to the simulated screen, and joins the two
 * where a call needs both. The screen reads the clock's time and client, and the clock calls back
 * into the screen between handlers. A modal dialog crosses both: the screen opens its window, the
 * clock runs events until it is answered, and the screen closes it.
 */
#include "platform/sim_desktop.h"

namespace qv {

SimDesktop::SimDesktop(int screen_width, int screen_height)
    : screen_(clock_, screen_width, screen_height) {
  // The lambda keeps this object's address, which holds because the desktop can't be copied.
  clock_.SetBetweenHandlers([this] { screen_.ShowPresented(); });
}

SimDesktop::~SimDesktop() = default;

int SimDesktop::ScreenWidth() {
  return screen_.ScreenWidth();
}

int SimDesktop::ScreenHeight() {
  return screen_.ScreenHeight();
}

int SimDesktop::DisplayScalePercent() {
  return screen_.DisplayScalePercent();
}

WindowHandle SimDesktop::WindowFromPoint(int x, int y) {
  return screen_.WindowFromPoint(x, y);
}

bool SimDesktop::IsWindow(WindowHandle window) {
  return screen_.IsWindow(window);
}

bool SimDesktop::IsWindowVisible(WindowHandle window) {
  return screen_.IsWindowVisible(window);
}

bool SimDesktop::IsWindowMinimised(WindowHandle window) {
  return screen_.IsWindowMinimised(window);
}

DpiAwareness SimDesktop::WindowDpiAwareness(WindowHandle window) {
  return screen_.WindowDpiAwareness(window);
}

bool SimDesktop::GetWindowRect(WindowHandle window, Rect& rect) {
  return screen_.GetWindowRect(window, rect);
}

void SimDesktop::CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) {
  (void)what;
  screen_.CaptureScreenRect(rect, target);
}

void SimDesktop::CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                                   ScreenCopyOf what) {
  (void)what;
  screen_.CaptureScreenPart(rect, part, target);
}

void SimDesktop::CreateMainWindow(const MainWindowParams& params, PlatformClient* client) {
  // Clicks and timer ticks both look the client up in the clock, so it is stored there and not in
  // the screen.
  clock_.SetClient(client);
  screen_.CreateMainWindow(params);
}

void SimDesktop::PlaceMainWindowTopmost(int x, int y) {
  screen_.PlaceMainWindowTopmost(x, y);
}

void SimDesktop::PresentMainWindow(const PixelImage& client) {
  screen_.PresentMainWindow(client);
}

void SimDesktop::SetMainWindowHint(const Rect& area, const std::wstring& text) {
  screen_.SetMainWindowHint(area, text);
}

void SimDesktop::Sleep(std::uint32_t milliseconds) {
  clock_.Sleep(milliseconds);
}

void SimDesktop::SetTimer(int id, std::uint32_t interval_ms) {
  clock_.SetTimer(id, interval_ms);
}

void SimDesktop::KillTimer(int id) {
  clock_.KillTimer(id);
}

void SimDesktop::ShowModal(const ModalParams& params) {
  screen_.OpenDialog(params);
  const SimClock::ModalLoopEnd end = clock_.RunModal([this] { return screen_.DialogAnswered(); });
  // An answered dialog also passes kQuit here, but CloseDialog uses the value only while the
  // dialog is unanswered, so a recorded kOk or kClosed stays.
  screen_.CloseDialog(end == SimClock::ModalLoopEnd::kTimedOut ? SimScreen::ModalEnd::kTimedOut
                                                               : SimScreen::ModalEnd::kQuit);
  // Inside an outer handler the clock's own callback comes only before each step, so what the last
  // step presented is shown here.
  screen_.ShowPresented();
}

int SimDesktop::Run() {
  return clock_.Run();
}

void SimDesktop::Quit() {
  clock_.Quit();
}

}  // namespace qv
