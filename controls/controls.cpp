#include "controls/controls.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/platform.h"

namespace qv {

namespace {

// Shades of the 3-D edges of panels and buttons.
constexpr Colour kHighlight = MakeColour(255, 255, 255);
constexpr Colour kShadow = MakeColour(160, 160, 160);
constexpr Colour kDarkShadow = MakeColour(105, 105, 105);

Rect Intersect(const Rect& a, const Rect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// A position or an edge beyond the int range lies far outside any canvas
// (which starts at 0 and is at most INT_MAX wide): a control moved that far,
// such as a tally strip slid by a huge count, is neither drawn nor hit.
bool FitsInt(std::int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

bool IsEmpty(const Rect& r) {
  return r.Left >= r.Right || r.Top >= r.Bottom;
}

void Fill(PixelImage& canvas, const Rect& area, const Rect& clip, Colour colour) {
  const Rect r = Intersect(area, clip);
  if (IsEmpty(r)) return;
  canvas.FillRect(r.Left, r.Top, r.Right, r.Bottom, colour);
}

// A rectangle outline one pixel wide: top and left in one colour, bottom and
// right in another, as the 3-D edges are drawn.
void Edge(PixelImage& canvas, const Rect& r, const Rect& clip, Colour top_left,
          Colour bottom_right) {
  if (IsEmpty(r)) return;
  Fill(canvas, {r.Left, r.Top, r.Right, r.Top + 1}, clip, top_left);
  Fill(canvas, {r.Left, r.Top, r.Left + 1, r.Bottom}, clip, top_left);
  Fill(canvas, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, clip, bottom_right);
  Fill(canvas, {r.Right - 1, r.Top, r.Right, r.Bottom}, clip, bottom_right);
}

Rect Shrink(const Rect& r, int by) {
  return {r.Left + by, r.Top + by, r.Right - by, r.Bottom - by};
}

int Mix(int from, int to, int amount) {
  return from + (to - from) * amount / 255;
}

// Text pictures are black ink on white, anti-aliased: the darkness of a
// pixel is how much of the font colour covers the background there.
void DrawText(PixelImage& canvas, const PixelImage& text, int x, int y, Colour ink,
              const Rect& clip) {
  const Rect r = Intersect({x, y, x + text.Width(), y + text.Height()}, clip);
  for (int py = r.Top; py < r.Bottom; ++py) {
    for (int px = r.Left; px < r.Right; ++px) {
      const int cover = 255 - GreenOf(text.Pixel(px - x, py - y));
      if (cover == 0) continue;
      const Colour under = canvas.Pixel(px, py);
      canvas.SetPixel(
          px, py,
          MakeColour(Mix(RedOf(under), RedOf(ink), cover), Mix(GreenOf(under), GreenOf(ink), cover),
                     Mix(BlueOf(under), BlueOf(ink), cover)));
    }
  }
}

}  // namespace

Control::~Control() {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  for (Control* child : children_)
    child->parent_ = nullptr;
}

void Control::SetParent(Control* parent) {
  if (parent_ != nullptr) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
}

void Control::BringToFront() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  siblings.push_back(this);
}

void Control::PaintTree(PixelImage& canvas, int x, int y, const Rect& clip) const {
  if (!Visible) return;
  const std::int64_t right = std::int64_t{x} + Width;
  const std::int64_t bottom = std::int64_t{y} + Height;
  if (!FitsInt(right) || !FitsInt(bottom)) return;
  const Rect canvas_rect{0, 0, canvas.Width(), canvas.Height()};
  const Rect own{x, y, static_cast<int>(right), static_cast<int>(bottom)};
  const Rect inside = Intersect(Intersect(clip, canvas_rect), own);
  if (IsEmpty(inside)) return;
  Paint(canvas, x, y, inside);
  for (const Control* child : children_) {
    const std::int64_t child_x = std::int64_t{x} + child->Left;
    const std::int64_t child_y = std::int64_t{y} + child->Top;
    if (!FitsInt(child_x) || !FitsInt(child_y)) continue;
    child->PaintTree(canvas, static_cast<int>(child_x), static_cast<int>(child_y), inside);
  }
}

Control* Control::HitTest(int x, int y) {
  if (!Visible || x < 0 || y < 0 || x >= Width || y >= Height) return nullptr;
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) {
    Control* child = *it;
    const std::int64_t child_x = std::int64_t{x} - child->Left;
    const std::int64_t child_y = std::int64_t{y} - child->Top;
    if (!FitsInt(child_x) || !FitsInt(child_y)) continue;
    if (Control* hit = child->HitTest(static_cast<int>(child_x), static_cast<int>(child_y))) {
      return hit;
    }
  }
  return this;
}

Colour Control::BackgroundColour() const {
  return kFaceColour;
}

void Control::Paint(PixelImage&, int, int, const Rect&) const {}

Colour Panel::BackgroundColour() const {
  if (ParentColor && Parent() != nullptr) return Parent()->BackgroundColour();
  return Color;
}

void Panel::Paint(PixelImage& canvas, int x, int y, const Rect& clip) const {
  const Rect own{x, y, x + Width, y + Height};
  Fill(canvas, own, clip, BackgroundColour());
  if (Bevelled) {
    Edge(canvas, own, clip, kShadow, kHighlight);             // lowered outer bevel
    Edge(canvas, Shrink(own, 1), clip, kHighlight, kShadow);  // raised inner bevel
  }
}

void Image::SetPicture(const PixelImage& picture) {
  Picture = picture;
  if (AutoSize) {
    Width = Picture.Width();
    Height = Picture.Height();
  }
}

void Image::Paint(PixelImage& canvas, int x, int y, const Rect& clip) const {
  if (Picture.Empty() || Width <= 0 || Height <= 0) return;
  if (!Stretch) {
    const Rect r = Intersect(
        clip, {x, y, x + std::min(Width, Picture.Width()), y + std::min(Height, Picture.Height())});
    for (int py = r.Top; py < r.Bottom; ++py) {
      for (int px = r.Left; px < r.Right; ++px) {
        const Colour c = Picture.Pixel(px - x, py - y);
        if (Transparent && c == TransparentColor) continue;
        canvas.SetPixel(px, py, c);
      }
    }
    return;
  }
  // Stretched: each target pixel takes the mean of the source pixels that
  // fall into it, so a large picture shrinks without the sparkle of dropped
  // rows and columns; when enlarging the box holds one source pixel.
  const Rect r = Intersect(clip, {x, y, x + Width, y + Height});
  const long long sw = Picture.Width();
  const long long sh = Picture.Height();
  for (int py = r.Top; py < r.Bottom; ++py) {
    const long long ty = py - y;
    const int y0 = static_cast<int>(ty * sh / Height);
    const int y1 = std::max(y0 + 1, static_cast<int>((ty + 1) * sh / Height));
    for (int px = r.Left; px < r.Right; ++px) {
      const long long tx = px - x;
      const int x0 = static_cast<int>(tx * sw / Width);
      const int x1 = std::max(x0 + 1, static_cast<int>((tx + 1) * sw / Width));
      long long red = 0, green = 0, blue = 0, n = 0;
      for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
          const Colour c = Picture.Pixel(sx, sy);
          red += RedOf(c);
          green += GreenOf(c);
          blue += BlueOf(c);
          ++n;
        }
      }
      canvas.SetPixel(
          px, py,
          MakeColour(static_cast<int>((red + n / 2) / n), static_cast<int>((green + n / 2) / n),
                     static_cast<int>((blue + n / 2) / n)));
    }
  }
}

void Shape::Paint(PixelImage& canvas, int x, int y, const Rect& clip) const {
  Fill(canvas, {x, y, x + Width, y + Height}, clip, Pen);
}

void TextControl::Paint(PixelImage& canvas, int x, int y, const Rect& clip) const {
  const Rect own{x, y, x + Width, y + Height};
  const int text_w = TextPicture.Width();
  const int text_h = TextPicture.Height();
  switch (kind_) {
    case Kind::kStatusBar:
      Fill(canvas, own, clip, kFaceColour);
      // A thin rule separates the bar from what lies above it.
      Fill(canvas, {own.Left, own.Top, own.Right, own.Top + 1}, clip, kShadow);
      DrawText(canvas, TextPicture, x + 2, y + (Height - text_h + 1) / 2, FontColor, clip);
      break;
    case Kind::kButton: {
      Fill(canvas, own, clip, kFaceColour);
      Rect face = own;
      if (Default) {
        Edge(canvas, face, clip, MakeColour(0, 0, 0), MakeColour(0, 0, 0));
        face = Shrink(face, 1);
      }
      Edge(canvas, face, clip, kHighlight, kDarkShadow);
      Edge(canvas, Shrink(face, 1), clip, kFaceColour, kShadow);
      DrawText(canvas, TextPicture, x + (Width - text_w) / 2, y + (Height - text_h) / 2, FontColor,
               clip);
      break;
    }
    case Kind::kLabel:
      // Labels are transparent: only the ink is drawn.
      DrawText(canvas, TextPicture, x, y, FontColor, clip);
      break;
  }
}

void Timer::Attach(Platform* platform) {
  platform_ = platform;
  if (platform_ != nullptr && enabled_) platform_->SetTimer(id_, interval_);
}

void Timer::SetEnabled(bool enabled) {
  // Setting the flag it already has neither restarts nor stops the timer.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (platform_ == nullptr) return;
  if (enabled_) {
    platform_->SetTimer(id_, interval_);
  } else {
    platform_->KillTimer(id_);
  }
}

}  // namespace qv
