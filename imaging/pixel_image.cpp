/*
 * Keeps an image's pixels in one unpadded byte vector, which SetSize sizes to width times height
 * times three; Row and the pixel methods compute their offsets from those same dimensions. Points
 * and rows outside the image are met differently: Row throws, Pixel returns kInvalidColour,
 * SetPixel does nothing, and FillRect and Blit clip first and only then ask Row for pointers. In
 * guarded builds Pixel also checks the readable part, while Row and the writing methods do not
 * consult it.
 */
#include "imaging/pixel_image.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "imaging/read_guard.h"

namespace qv {

PixelImage::PixelImage(int width, int height, Colour fill) {
  SetSize(width, height, fill);
}

// The guard ends first because its rectangle was clamped to the old size. One zero side is enough
// to drop the bytes, yet the other side is kept: SetSize(-4, 5) leaves a 0 x 5 image.
void PixelImage::SetSize(int width, int height, Colour fill) {
  EndReadGuard();
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  if (width_ == 0 || height_ == 0) {
    pixels_.clear();
    return;
  }
  const std::size_t row_bytes = static_cast<std::size_t>(width_) * kBytesPerPixel;
  pixels_.resize(row_bytes * height_);
  const auto blue = static_cast<std::uint8_t>(BlueOf(fill));
  const auto green = static_cast<std::uint8_t>(GreenOf(fill));
  const auto red = static_cast<std::uint8_t>(RedOf(fill));
  // Grey fills (white and black above all) are one byte value: a memset.
  if (blue == green && green == red) {
    std::fill(pixels_.begin(), pixels_.end(), blue);
    return;
  }
  // Only row 0 is written pixel by pixel; it then serves as the pattern copied into rows 1 and
  // below.
  for (std::size_t i = 0; i < row_bytes; i += kBytesPerPixel) {
    pixels_[i] = blue;
    pixels_[i + 1] = green;
    pixels_[i + 2] = red;
  }
  for (int y = 1; y < height_; ++y) {
    std::memcpy(pixels_.data() + y * row_bytes, pixels_.data(), row_bytes);
  }
}

PixelImage& PixelImage::operator=(const PixelImage& other) {
  // Assigning an image to itself must stop here, since the memcpy below may not be given
  // overlapping buffers.
  if (this == &other) return *this;
  width_ = other.width_;
  height_ = other.height_;
#ifdef QV_GUARD_READS
  guarded_ = other.guarded_;
  readable_ = other.readable_;
#endif
  pixels_.resize(other.pixels_.size());
  // memcpy, not the vector's own copy: the address sanitizer's builds run
  // memcpy at full speed and memmove a byte at a time.
  if (!pixels_.empty()) std::memcpy(pixels_.data(), other.pixels_.data(), pixels_.size());
  return *this;
}

// Shares the range check of the const overload; casting const away is sound because this object is
// not const.
std::uint8_t* PixelImage::Row(int y) {
  return const_cast<std::uint8_t*>(static_cast<const PixelImage&>(*this).Row(y));
}

const std::uint8_t* PixelImage::Row(int y) const {
  // The width test matters for an image such as 0 x 5, where row 2 passes the height test but
  // there are no bytes to point to.
  if (y < 0 || y >= height_ || width_ == 0) {
    throw std::out_of_range("PixelImage::Row: row " + std::to_string(y) + " outside an image of " +
                            std::to_string(width_) + " x " + std::to_string(height_));
  }
  // The cast comes first so that the whole product is computed in size_t rather than int.
  return pixels_.data() + static_cast<std::size_t>(y) * width_ * kBytesPerPixel;
}

Colour PixelImage::Pixel(int x, int y) const {
  if (!Contains(x, y)) return kInvalidColour;
#ifdef QV_GUARD_READS
  if (guarded_ && !InPart(readable_, x, y))
    FailGuardedRead("PixelImage::Pixel", x, y, *this, nullptr);
#endif
  const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  // Bytes lie blue first while MakeColour takes red first: stored bytes 10, 20, 30 give
  // 0x000A141E.
  return MakeColour(p[2], p[1], p[0]);
}

#ifdef QV_GUARD_READS
void PixelImage::GuardReads(const Rect& part) {
  guarded_ = true;
  // Right and Bottom are one past, so they clamp to the full width and height; in an image 100
  // wide, -5 to 120 becomes 0 to 100.
  readable_ = Rect{std::clamp(part.Left, 0, width_), std::clamp(part.Top, 0, height_),
                   std::clamp(part.Right, 0, width_), std::clamp(part.Bottom, 0, height_)};
}

Rect PixelImage::ReadablePart() const {
  return guarded_ ? readable_ : Rect{0, 0, width_, height_};
}
#endif

void PixelImage::SetPixel(int x, int y, Colour colour) {
  if (!Contains(x, y)) return;
  std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * 3;
  p[0] = static_cast<std::uint8_t>(BlueOf(colour));
  p[1] = static_cast<std::uint8_t>(GreenOf(colour));
  p[2] = static_cast<std::uint8_t>(RedOf(colour));
}

void PixelImage::FillRect(int left, int top, int right, int bottom, Colour colour) {
  // Clipping precedes Row, which would throw on a row outside. With width 10, left -3 and right 4
  // fill columns 0 to 3.
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return;
  // The first row pixel by pixel, the others as copies of it. Rows never
  // overlap: memcpy, which the address sanitizer's builds also run at full
  // speed (its memmove goes a byte at a time).
  const std::size_t row_bytes = static_cast<std::size_t>(right - left) * kBytesPerPixel;
  std::uint8_t* const first = Row(top) + static_cast<std::size_t>(left) * kBytesPerPixel;
  for (std::size_t i = 0; i < row_bytes; i += kBytesPerPixel) {
    first[i] = static_cast<std::uint8_t>(BlueOf(colour));
    first[i + 1] = static_cast<std::uint8_t>(GreenOf(colour));
    first[i + 2] = static_cast<std::uint8_t>(RedOf(colour));
  }
  for (int y = top + 1; y < bottom; ++y)
    std::memcpy(Row(y) + static_cast<std::size_t>(left) * kBytesPerPixel, first, row_bytes);
}

void Blit(const PixelImage& source, PixelImage& target, int x, int y) {
  // The bounds are in source coordinates. A source 10 wide placed at x = -3 on a target 5 wide
  // gives x0 = 3 and x1 = 8, so source columns 3 to 7 land on target columns 0 to 4.
  const int x0 = std::max(0, -x);
  const int y0 = std::max(0, -y);
  const int x1 = std::min(source.Width(), target.Width() - x);
  const int y1 = std::min(source.Height(), target.Height() - y);
  if (x0 >= x1 || y0 >= y1) return;
  for (int sy = y0; sy < y1; ++sy) {
    const std::uint8_t* from = source.Row(sy) + x0 * 3;
    std::uint8_t* to = target.Row(sy + y) + (x0 + x) * 3;
    std::memcpy(to, from, static_cast<std::size_t>(x1 - x0) * 3);
  }
}

}  // namespace qv
