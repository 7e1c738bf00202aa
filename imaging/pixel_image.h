// PixelImage: the one bitmap type of the counter.
//
// Layout: 24 bits per pixel, three bytes per pixel in the order blue, green,
// red. Rows run from top (row 0) to bottom; each row is exactly Width() * 3
// bytes, with no padding between rows. The image owns its bytes (a
// std::vector); copying an image copies its pixels, and assigning one image to
// another replaces the target's size and pixels while the target object stays
// where it is (a card slot's glyph stays the same object for the whole run).
//
// Colour values are 32-bit 0x00BBGGRR, red in the low byte, as a screen
// pixel is reported by the platform. A pixel outside the image reads as
// kInvalidColour (all bits set), so its red byte reads 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qv {

using Colour = std::uint32_t;
inline constexpr Colour kInvalidColour = 0xFFFFFFFFu;

constexpr Colour MakeColour(int red, int green, int blue) {
  return static_cast<Colour>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}
constexpr int RedOf(Colour c) {
  return static_cast<int>(c & 0xFF);
}
constexpr int GreenOf(Colour c) {
  return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int BlueOf(Colour c) {
  return static_cast<int>((c >> 16) & 0xFF);
}

// Left, Top, Right, Bottom. A window or capture rectangle has Right and
// Bottom one past the last pixel; a region handed to the scanners and the
// glyph search is inclusive on all four sides. Which reading applies is told
// where a rectangle is used.
struct Rect {
  std::int32_t Left = 0;
  std::int32_t Top = 0;
  std::int32_t Right = 0;
  std::int32_t Bottom = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The distance from `from` to `to` of a one-past rectangle's two edges,
// 0 when reversed; worked out in 64 bits, so no int32 pair overflows.
constexpr std::int32_t SpanBetween(std::int32_t from, std::int32_t to) {
  const std::int64_t span = std::int64_t{to} - from;
  return span < 0 ? 0 : span > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(span);
}

class PixelImage {
 public:
  static constexpr int kBytesPerPixel = 3;

  PixelImage() = default;
  // A width × height image filled with one colour (white unless told).
  PixelImage(int width, int height, Colour fill = MakeColour(255, 255, 255));
  PixelImage(const PixelImage&) = default;
  PixelImage(PixelImage&&) noexcept = default;
  PixelImage& operator=(PixelImage&&) noexcept = default;
  // Keeps this image's memory where it is large enough (a tick copies each
  // strip it captures into a work image of the same size).
  PixelImage& operator=(const PixelImage& other);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ == 0 || height_ == 0; }

  // New size; every pixel becomes `fill`. Negative sizes are taken as 0.
  void SetSize(int width, int height, Colour fill = MakeColour(255, 255, 255));

  // Direct access to row y's Width() * 3 bytes. A row outside the image is a
  // programming error: it throws std::out_of_range.
  std::uint8_t* Row(int y);
  const std::uint8_t* Row(int y) const;

  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // The pixel as 0x00BBGGRR; kInvalidColour outside the image.
  Colour Pixel(int x, int y) const;
  // Writes a pixel; a point outside the image is ignored (drawing helpers
  // clip through this).
  void SetPixel(int x, int y, Colour colour);
  // Fills the rectangle [left, right) × [top, bottom), clipped to the image.
  void FillRect(int left, int top, int right, int bottom, Colour colour);

  std::span<std::uint8_t> Bytes() { return pixels_; }
  std::span<const std::uint8_t> Bytes() const { return pixels_; }

  // The read guard. A tick's look marks the part of its strip that it
  // copied (Right/Bottom one past); in a guarded build (QV_GUARD_READS: the
  // tests, the sanitizer and fuzz builds, the tools) a reader that reads a
  // pixel of the image outside it, through Pixel or the readers of
  // imaging/read_guard.h, fails the run at once. In other builds the guard
  // is compiled out and these do nothing. A copy of the image keeps its
  // guard; a new size ends it.
  // The pixels that may be read, within the image, Right/Bottom one past:
  // all of them unless guarded.
#ifdef QV_GUARD_READS
  void GuardReads(const Rect& part);
  void EndReadGuard() {
    guarded_ = false;
  }
  Rect ReadablePart() const;
#else
  void GuardReads(const Rect&) {}
  void EndReadGuard() {}
  Rect ReadablePart() const {
    return Rect{0, 0, width_, height_};
  }
#endif

  // Same size, same pixels; the guard is no part of what an image shows.
  friend bool operator==(const PixelImage& a, const PixelImage& b) {
    return a.width_ == b.width_ && a.height_ == b.height_ && a.pixels_ == b.pixels_;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
#ifdef QV_GUARD_READS
  bool guarded_ = false;
  Rect readable_;
#endif
};

// Copies all of `source` onto `target` with its top-left corner at (x, y),
// clipped to the target.
void Blit(const PixelImage& source, PixelImage& target, int x, int y);

}  // namespace qv
