#include "capture/capture.h"

namespace qv {

ScreenPoint ScreenCentre(Platform& platform) {
  return {platform.ScreenWidth() / 2, platform.ScreenHeight() / 2};
}

WindowHandle FindGameWindow(Platform& platform, Rect& rect, bool* window_seen) {
  if (window_seen != nullptr) *window_seen = false;
  const ScreenPoint centre = ScreenCentre(platform);
  const WindowHandle window = platform.WindowFromPoint(centre.X, centre.Y);
  if (!platform.IsWindow(window) || !platform.IsWindowVisible(window)) return kNoWindow;
  if (window_seen != nullptr) *window_seen = true;
  // Written before the size test: a rejected window still leaves its
  // rectangle, and one that vanished just now leaves 0, 0, 0, 0, which fails
  // the test below.
  rect = Rect{};
  platform.GetWindowRect(window, rect);
  return IsAcceptedGameWindowSize(rect) ? window : kNoWindow;
}

void CaptureHandStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                      PixelImage& work_copy) {
  platform.CaptureScreenRect(HandStripRect(window_rect), colour_strip);
  work_copy = colour_strip;
}

void CaptureTableStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                       PixelImage& work_copy) {
  platform.CaptureScreenRect(TableStripRect(window_rect), colour_strip);
  work_copy = colour_strip;
}

}  // namespace qv
