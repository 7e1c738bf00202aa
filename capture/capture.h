// Finding the game window under the screen centre and copying its two strips
// from the screen, as plain functions over the platform.
#pragma once

#include "capture/strips.h"
#include "imaging/pixel_image.h"
#include "platform/platform.h"

namespace qv {

// The centre of the primary screen, where the game window is looked for.
ScreenPoint ScreenCentre(Platform& platform);

// The window under the centre of the primary screen when it exists, is
// visible and has a game table's size; kNoWindow otherwise. `rect` gets the
// window's outer rectangle also when its size is refused, and 0, 0, 0, 0
// when the window vanished just now. With `window_seen`, whether a visible
// window lay there at all, whatever its size.
WindowHandle FindGameWindow(Platform& platform, Rect& rect, bool* window_seen = nullptr);

// Copies a strip of the window from the screen into `colour_strip`, where the
// glyphs are cut from, and a copy of it into `work_copy`, which the tick
// binarises in place.
void CaptureHandStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                      PixelImage& work_copy);
void CaptureTableStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                       PixelImage& work_copy);

}  // namespace qv
