// Cutting a card's rank glyph out of a strip and bringing it to template size.
// Rectangles here are inclusive on all four sides.
#pragma once

#include <cstdint>

#include "imaging/pixel_image.h"
#include "imaging/reach.h"

namespace qv {

// The loose box around the glyph in `region` of a binarised strip. The
// all-zero rectangle when the region is reversed or does not fit the image
// (the search also reads the region's 16 top rows and 11 left columns, however
// small it is), or when no glyph top is found.
Rect LocateIndexGlyph(const PixelImage& image, const Rect& region);
// Its reach: the region, widened to its 11 left columns and 16 top rows;
// and, when none of those columns is white at the region's top row (the
// left search then keeps column 0), the bottom search's rows from five
// under the region's top, from the strip's column 0 to the region's right
// end. The glyph box found, which the glyph cut copies out of the colour
// strip, lies in the same pixels.
Reach LocateIndexGlyphReach(const Rect& region);

// destination := source's pixels inside rect. A rect that is reversed or
// reaches outside the source leaves destination 0 x 0.
void CopyBitmapRect(const PixelImage& source, const Rect& rect, PixelImage& destination);

// Cuts the image to the bounding box of its ink (blue byte not 255). An image
// without ink is left unchanged.
void CropToInk(PixelImage& image);

// image := its pixels with left <= x <= right and top <= y <= bottom. Bounds
// outside the image leave it unchanged.
void CropBitmap(std::int32_t left, std::int32_t right, std::int32_t top, std::int32_t bottom,
                PixelImage& image);

// glyph := its bilinear rescaling to model's size (whole-number arithmetic).
// A model under 2 x 2 or an empty glyph leaves the glyph unchanged.
void ScaleToTemplate(const PixelImage& model, PixelImage& glyph);

}  // namespace qv
