// Finding the game window under the screen centre and copying its two strips
// from the screen, as plain functions over the platform.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

#include "capture/strips.h"
#include "imaging/pixel_image.h"
#include "platform/platform.h"

namespace qv {

// The centre of the primary screen, where the game window is looked for.
ScreenPoint ScreenCentre(Platform& platform);

// What the finder saw under the centre of the primary screen.
struct FoundWindow {
  // The visible window there; kNoWindow when none is, or the one there is
  // gone or hidden.
  WindowHandle Window = kNoWindow;
  // Its outer rectangle, also when its size is refused; 0, 0, 0, 0 when it
  // vanished just now.
  Rect Bounds;
  // Its size is a game table's.
  bool Accepted = false;

  // The game window: the window when it was accepted, else kNoWindow.
  WindowHandle Table() const { return Accepted ? Window : kNoWindow; }
};

// The window under the centre of the primary screen, and whether it exists,
// is visible and has a game table's size.
//
// `asked_later` is a window that the caller itself goes on to look for at a
// point: the point query passes over windows that are gone or hidden, so
// that answer includes whether it exists and shows, and the finder does not
// ask those two questions of it first (beside an idle table they are two of
// every look's few trips to the window server). Found there, that window is
// taken on its size alone, or refused with an empty rectangle when it has
// gone.
FoundWindow FindGameWindow(Platform& platform, WindowHandle asked_later = kNoWindow);

// Copies a strip of the window from the screen into `colour_strip`, where the
// glyphs are cut from, and a copy of it into `work_copy`, for the caller to
// binarise (BinarizeBitmap) in place.
void CaptureHandStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                      PixelImage& work_copy);
void CaptureTableStrip(Platform& platform, const Rect& window_rect, PixelImage& colour_strip,
                       PixelImage& work_copy);

// The two strips, by name, and where each lies in a window.
enum class Strip { kHand, kTable };
Rect StripRect(Strip strip, const Rect& window_rect);

// A look at part of a strip: copies from the screen only the part that the
// coming decisions read and binarises only that. Within the part the work
// copy holds exactly what BinarizeBitmap makes of a whole copy of the strip
// taken at the same moment; outside it neither image is to be read (they
// keep what earlier looks left there). Both images have the strip's size.
//
// Binarising carries the last decided colour over pixels that no rule
// decides, in reading order from the strip's top left. So a look copies the
// part's rows from the strip's left edge on, and each row's carry comes from
// the nearest decided pixel left of the part (or, in a row that runs to the
// strip's right edge, from the row above). Where the copied pixels leave it
// open, the look copies the strip's rows from the top down to the part's
// bottom and binarises them whole; then the next looks copy that much at
// once, for a while, before they try the part alone again.
class StripLook {
 public:
  explicit StripLook(Strip strip) : strip_(strip) {}

  // `part` in strip pixels (Right/Bottom one past), clipped to the strip;
  // kWholeStrip for all of it.
  void Look(Platform& platform, const Rect& window_rect, const Rect& part, PixelImage& colour_strip,
            PixelImage& work_copy);

  // Looks that copied more than their part, because a carry was left open
  // or a recent look's was.
  int WiderLooks() const { return wider_looks_; }

  // For the tests that show that a tick reads nothing outside its part:
  // after each look, every pixel of both images outside what the look
  // copied and binarised is overwritten with noise, new at every look.
  void FillOutsideWithNoise(bool on) { noise_ = on; }

 private:
  // The end of a look: the noise, when asked for, and the read guard of
  // both images (PixelImage::GuardReads), the colour strip's on what was
  // copied, the work copy's on what was binarised.
  void Finish(const Rect& copied, const Rect& binarised, PixelImage& colour_strip,
              PixelImage& work_copy);
  void Noise(const Rect& copied, const Rect& binarised, PixelImage& colour_strip,
             PixelImage& work_copy);

  Strip strip_;
  int wider_looks_ = 0;
  int wide_looks_left_ = 0;  // looks still to copy from the top at once
  bool noise_ = false;
  std::uint32_t noise_seed_ = 1;
};

// A part that stands for the whole strip, whatever its size.
inline constexpr Rect kWholeStrip{0, 0, 1 << 30, 1 << 30};

}  // namespace qv
