// Draws the counter's built-in pictures and writes them as PNG files:
//
//   make_resources FONT_FILE RANK_FONT_FILE OUTPUT_DIR
//
// FONT_FILE is a TrueType font or collection with CJK glyphs (Debian's
// fonts-wqy-microhei: /usr/share/fonts/truetype/wqy/wqy-microhei.ttc); it
// draws the texts and 王. RANK_FONT_FILE draws the rank characters A to K: a
// bold condensed face (fonts-dejavu-core's DejaVuSansCondensed-Bold.ttf)
// keeps "10" inside a 20-pixel cell and gives J a hook that reads. The
// pictures are the same on every run; scripts/make-resources builds and
// runs this program, and the PNG files it writes are kept in the repository.
// The version in the texts is the project's (qv/version.h).
//
// Only stb (Debian's libstb-dev) is used.
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "qv/version.h"

namespace {

struct Rgb {
  int r = 255, g = 255, b = 255;
};

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kPureRed{255, 0, 0};
constexpr Rgb kTransparent{255, 0, 255};  // the key colour of the icons
constexpr Rgb kFace{240, 240, 240};       // what the icons stand on

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Picture(int w, int h, Rgb fill = kWhite) : width(w), height(h), rgb(w * h * 3) {
    for (int i = 0; i < w * h; ++i)
      Set(i % w, i / w, fill);
  }
  void Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* p = &rgb[(y * width + x) * 3];
    p[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0, 255));
    p[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0, 255));
    p[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0, 255));
  }
  Rgb Get(int x, int y) const {
    const std::uint8_t* p = &rgb[(y * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

bool Save(const Picture& picture, const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name;
  if (stbi_write_png(path.c_str(), picture.width, picture.height, 3, picture.rgb.data(),
                     picture.width * 3) == 0) {
    std::fprintf(stderr, "make_resources: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s (%d x %d)\n", path.c_str(), picture.width, picture.height);
  return true;
}

std::u32string Utf32(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    int extra = 0;
    char32_t cp = c;
    if (c >= 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else if (c >= 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    }
    for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

// A coverage map: 0 nothing, 255 full ink.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> value;
  std::uint8_t At(int x, int y) const { return value[y * width + x]; }
};

class Font {
 public:
  bool Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    return offset >= 0 && stbtt_InitFont(&info_, bytes, offset) != 0;
  }

  bool Has(char32_t cp) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(cp)) != 0; }

  float EmScale(float pixels) const { return stbtt_ScaleForMappingEmToPixels(&info_, pixels); }

  // Draws one line of text with its baseline at `baseline`, into a map of
  // the given height and as wide as the text needs.
  Coverage Line(const std::u32string& text, float scale_x, float scale_y, int height,
                int baseline) const {
    // First pass: the pen positions and the width.
    std::vector<float> pen_x;
    float pen = 0;
    float right = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int cp = static_cast<int>(text[i]);
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&info_, cp, &advance, &bearing);
      pen_x.push_back(pen);
      int x0, y0, x1, y1;
      stbtt_GetCodepointBitmapBoxSubpixel(&info_, cp, scale_x, scale_y, pen - std::floor(pen), 0,
                                          &x0, &y0, &x1, &y1);
      right = std::max(right, std::floor(pen) + static_cast<float>(x1));
      pen += advance * scale_x;
      if (i + 1 < text.size()) {
        pen += stbtt_GetCodepointKernAdvance(&info_, cp, static_cast<int>(text[i + 1])) * scale_x;
      }
    }
    Coverage out;
    out.width = static_cast<int>(std::ceil(std::max(right, pen))) + 1;
    out.height = height;
    out.value.assign(out.width * out.height, 0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      const int cp = static_cast<int>(text[i]);
      const float shift = pen_x[i] - std::floor(pen_x[i]);
      int x0, y0, x1, y1;
      stbtt_GetCodepointBitmapBoxSubpixel(&info_, cp, scale_x, scale_y, shift, 0, &x0, &y0, &x1,
                                          &y1);
      const int w = x1 - x0;
      const int h = y1 - y0;
      if (w <= 0 || h <= 0) continue;
      std::vector<unsigned char> glyph(w * h);
      stbtt_MakeCodepointBitmapSubpixel(&info_, glyph.data(), w, h, w, scale_x, scale_y, shift, 0,
                                        cp);
      const int ox = static_cast<int>(std::floor(pen_x[i])) + x0;
      const int oy = baseline + y0;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const int tx = ox + x;
          const int ty = oy + y;
          if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
          const int sum = out.value[ty * out.width + tx] + glyph[y * w + x];
          out.value[ty * out.width + tx] = static_cast<std::uint8_t>(std::min(sum, 255));
        }
      }
    }
    return out;
  }

  // Ascent and descent (negative) in pixels at `scale`.
  void Metrics(float scale, float& ascent, float& descent) const {
    int a, d, gap;
    stbtt_GetFontVMetrics(&info_, &a, &d, &gap);
    ascent = a * scale;
    descent = d * scale;
  }

 private:
  std::string data_;
  stbtt_fontinfo info_{};
};

// --- Crisp characters of the rank strips and the jokers ----------------------

// Ink of a character drawn without anti-aliasing: a pixel is ink where the
// font covers more than the threshold. The bold rank face takes a strict
// half; the light CJK face a quarter, which keeps the strokes of 王 two
// pixels wide instead of broken hairlines.
constexpr int kBoldInkThreshold = 176;
constexpr int kLightInkThreshold = 64;

struct Mask {
  int width = 0;
  int height = 0;
  std::vector<bool> ink;
  bool At(int x, int y) const { return ink[y * width + x]; }
};

// The text drawn crisp and cropped to its ink.
Mask CrispLine(const Font& font, const std::u32string& text, float scale_x, float scale_y,
               int ink_threshold) {
  const Coverage line = font.Line(text, scale_x, scale_y, 64, 48);
  int x0 = line.width, y0 = line.height, x1 = -1, y1 = -1;
  for (int y = 0; y < line.height; ++y) {
    for (int x = 0; x < line.width; ++x) {
      if (line.At(x, y) <= ink_threshold) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  Mask mask;
  if (x1 < 0) return mask;
  mask.width = x1 - x0 + 1;
  mask.height = y1 - y0 + 1;
  mask.ink.resize(mask.width * mask.height);
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      mask.ink[y * mask.width + x] = line.At(x0 + x, y0 + y) > ink_threshold;
    }
  }
  return mask;
}

// Each character drawn crisp on its own, the characters set side by side
// one blank column apart ("10" must fit a cell), their bottoms aligned.
Mask CrispInk(const Font& font, const std::u32string& text, float scale_x, float scale_y,
              int ink_threshold) {
  std::vector<Mask> parts;
  for (char32_t cp : text)
    parts.push_back(CrispLine(font, std::u32string(1, cp), scale_x, scale_y, ink_threshold));
  if (parts.size() == 1) return parts[0];
  Mask mask;
  for (const Mask& part : parts) {
    mask.width += part.width + (mask.width > 0 ? 1 : 0);
    mask.height = std::max(mask.height, part.height);
  }
  mask.ink.assign(mask.width * mask.height, false);
  int left = 0;
  for (const Mask& part : parts) {
    const int top = mask.height - part.height;
    for (int y = 0; y < part.height; ++y) {
      for (int x = 0; x < part.width; ++x)
        mask.ink[(top + y) * mask.width + left + x] = part.At(x, y);
    }
    left += part.width + 1;
  }
  return mask;
}

// The text at the smallest size whose ink is exactly `height` pixels tall,
// narrowed when it would be wider than `max_width`.
Mask CharacterOfHeight(const Font& font, const std::string& utf8, int height, int max_width,
                       int ink_threshold) {
  const std::u32string text = Utf32(utf8);
  // Narrower and narrower: at each width ratio, grow the size until the ink
  // is `height` tall; done when it then fits the width.
  for (float ratio = 1;; ratio *= 0.98f) {
    float scale = font.EmScale(4);
    Mask mask = CrispInk(font, text, scale * ratio, scale, ink_threshold);
    while (mask.height < height) {
      scale *= 1.002f;
      mask = CrispInk(font, text, scale * ratio, scale, ink_threshold);
    }
    if (mask.width <= max_width || ratio < 0.3f) return mask;
  }
}

void DrawFrame(Picture& p, int left, int top, int size, Rgb colour) {
  for (int i = 0; i < size; ++i) {
    p.Set(left + i, top, colour);
    p.Set(left + i, top + size - 1, colour);
    p.Set(left, top + i, colour);
    p.Set(left + size - 1, top + i, colour);
  }
}

// A framed 20 x 20 card cell with the character's ink in rows 3 to 16,
// centred between the frame's sides.
void DrawCell(Picture& p, int left, const Mask& mask, Rgb ink) {
  DrawFrame(p, left, 0, 20, kBlack);
  const int ox = left + 1 + (18 - mask.width) / 2;
  const int oy = 3;
  for (int y = 0; y < mask.height; ++y) {
    for (int x = 0; x < mask.width; ++x) {
      if (mask.At(x, y)) p.Set(ox + x, oy + y, ink);
    }
  }
}

// --- Smooth drawings: icons and the banner ---------------------------------

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba Over(Rgba top, Rgba under) {
  const float a = top.a + under.a * (1 - top.a);
  if (a <= 0) return {};
  auto mix = [&](float t, float u) { return (t * top.a + u * under.a * (1 - top.a)) / a; };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), a};
}

Rgba Solid(float r, float g, float b) {
  return {r, g, b, 1};
}

float Mixf(float a, float b, float t) {
  return a + (b - a) * t;
}

// Draws scene(x, y) with 4 x 4 samples per pixel. Pixels less than half
// covered become the transparent key; the rest are laid on the face colour,
// on which the icons are shown.
template <typename Scene>
Picture RenderIcon(int size, Scene scene) {
  Picture p(size, size, kTransparent);
  constexpr int kSamples = 4;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          const Rgba c = scene(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      a /= kSamples * kSamples;
      if (a < 0.5f) continue;
      const float n = a * kSamples * kSamples;
      const Rgba c = Over({r / n, g / n, b / n, a}, Solid(kFace.r, kFace.g, kFace.b));
      p.Set(x, y,
            {static_cast<int>(std::lround(c.r)), static_cast<int>(std::lround(c.g)),
             static_cast<int>(std::lround(c.b))});
    }
  }
  return p;
}

bool InRoundedRect(float x, float y, float left, float top, float right, float bottom,
                   float radius) {
  if (x < left || x > right || y < top || y > bottom) return false;
  const float cx = std::clamp(x, left + radius, right - radius);
  const float cy = std::clamp(y, top + radius, bottom - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius;
}

// The padlock of the main window: a steel shackle over a brass body with a
// keyhole.
Picture LockIcon() {
  return RenderIcon(32, [](float x, float y) {
    const Rgba outline = Solid(90, 60, 10);
    // Body.
    if (InRoundedRect(x, y, 5, 14, 27, 30, 3)) {
      if (!InRoundedRect(x, y, 6, 15, 26, 29, 2.2f)) return outline;
      // Keyhole: a round head and a tapering slot.
      const float kx = x - 16, ky = y - 20.5f;
      if (kx * kx + ky * ky <= 2.6f * 2.6f) return Solid(50, 35, 10);
      if (y >= 20.5f && y <= 26 && std::fabs(kx) <= 0.9f + (26 - y) * 0.12f) {
        return Solid(50, 35, 10);
      }
      const float t = (y - 15) / 14;
      Rgba body = Solid(Mixf(255, 214, t), Mixf(214, 150, t), Mixf(90, 20, t));
      if (x < 9 && y < 27) body = Solid(255, 236, 160);  // a highlight down the left
      return body;
    }
    // Shackle: a half ring above the body with its legs reaching into it.
    const float cx = 16, cy = 11;
    const float d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
    const bool ring =
        (y <= cy && d >= 5.5f && d <= 9.5f) ||
        (y > cy && y < 15 && ((x >= 6.5f && x <= 10.5f) || (x >= 21.5f && x <= 25.5f)));
    if (ring) {
      const bool edge = (y <= cy && (d < 6.4f || d > 8.6f)) ||
                        (y > cy && (x < 7.4f || (x > 9.6f && x < 22.4f) || x > 24.6f));
      if (edge) return Solid(70, 75, 85);
      return Solid(Mixf(200, 150, (y - 1) / 14), Mixf(205, 155, (y - 1) / 14),
                   Mixf(215, 170, (y - 1) / 14));
    }
    return Rgba{};
  });
}

// The form icon: two playing cards fanned out, a red heart on the front one.
Picture FormIcon() {
  auto card = [](float x, float y, float cx, float cy, float angle, float& u, float& v) {
    const float c = std::cos(angle), s = std::sin(angle);
    u = (x - cx) * c + (y - cy) * s;
    v = -(x - cx) * s + (y - cy) * c;
    return InRoundedRect(u, v, -11, -16, 11, 16, 3);
  };
  return RenderIcon(48, [&](float x, float y) {
    float u, v;
    // Front card, tilted right.
    if (card(x, y, 28, 25, 0.22f, u, v)) {
      if (!InRoundedRect(u, v, -10, -15, 10, 15, 2.2f)) return Solid(60, 60, 60);
      // A heart: two circles over a triangle.
      const float hx = u, hy = v + 1;
      const bool lobes = (hx + 3.3f) * (hx + 3.3f) + (hy + 2.5f) * (hy + 2.5f) <= 13.5f ||
                         (hx - 3.3f) * (hx - 3.3f) + (hy + 2.5f) * (hy + 2.5f) <= 13.5f;
      const bool point = hy >= -2.5f && hy <= 6.5f && std::fabs(hx) <= (6.5f - hy) * 0.75f;
      if (lobes || point) return Solid(220, 20, 40);
      return Solid(255, 255, 255);
    }
    // Back card, tilted left: a blue back with a lattice.
    if (card(x, y, 18, 22, -0.28f, u, v)) {
      if (!InRoundedRect(u, v, -10, -15, 10, 15, 2.2f)) return Solid(40, 40, 60);
      if (!InRoundedRect(u, v, -8, -13, 8, 13, 1.5f)) return Solid(255, 255, 255);
      const bool lattice = std::fmod(std::fabs(u + v + 40), 4.0f) < 1.0f ||
                           std::fmod(std::fabs(u - v + 40), 4.0f) < 1.0f;
      return lattice ? Solid(120, 160, 235) : Solid(30, 70, 170);
    }
    return Rgba{};
  });
}

// Smooth value noise in one dimension, for the ridges of the hills.
float Noise1(float x, unsigned seed) {
  auto hash = [seed](int i) {
    unsigned h = static_cast<unsigned>(i) * 374761393u + seed * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
  };
  const int i = static_cast<int>(std::floor(x));
  const float f = x - i;
  const float t = f * f * (3 - 2 * f);
  return Mixf(hash(i), hash(i + 1), t);
}

float Ridge(float x, unsigned seed, float scale) {
  float sum = 0, amp = 1, norm = 0;
  for (int octave = 0; octave < 4; ++octave) {
    sum += Noise1(x / scale * (1 << octave), seed + octave) * amp;
    norm += amp;
    amp *= 0.5f;
  }
  return sum / norm;
}

// The about box's banner: an evening sky over layered hills and a lake.
Picture AboutBanner() {
  constexpr int kW = 640, kH = 253;
  constexpr float kHorizon = 192;
  Picture p(kW, kH);
  const float sun_x = 452, sun_y = 150, sun_r = 20;
  struct Layer {
    float base, height, scale;
    unsigned seed;
    Rgba colour;
  };
  // Far to near: each hill line lies between base - height and base.
  const std::array<Layer, 3> layers{{
      {168, 48, 150, 11, Solid(150, 120, 165)},
      {184, 40, 100, 23, Solid(98, 82, 138)},
      {194, 26, 60, 37, Solid(52, 50, 92)},
  }};
  auto sky = [&](float x, float y) {
    const float t = std::clamp(y / kHorizon, 0.0f, 1.0f);
    Rgba c = Solid(Mixf(30, 255, t * t), Mixf(62, 176, t * t), Mixf(128, 120, t * t));
    // The glow around the sun.
    const float d = std::hypot(x - sun_x, (y - sun_y) * 1.6f);
    c = Over({255, 226, 160, std::exp(-d / 80) * 0.9f}, c);
    if (std::hypot(x - sun_x, y - sun_y) <= sun_r) c = Solid(255, 246, 214);
    // Soft streaks of cloud lit from below.
    const float streak = std::sin(y * 0.11f + Ridge(x, 5, 140) * 4);
    const float soft = std::clamp((streak - 0.8f) * 5, 0.0f, 1.0f);
    if (y > 30 && y < 120) c = Over({255, 196, 186, soft * 0.28f}, c);
    return c;
  };
  auto land = [&](float x, float y, Rgba c) {
    for (const Layer& layer : layers) {
      const float top = layer.base - layer.height * Ridge(x, layer.seed, layer.scale);
      if (y >= top) c = layer.colour;
    }
    return c;
  };
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      Rgba c;
      const float fx = x + 0.5f, fy = y + 0.5f;
      if (fy < kHorizon) {
        c = land(fx, fy, sky(fx, fy));
      } else {
        // The lake mirrors what lies above the horizon, rippled and darker
        // towards the viewer.
        const float depth = fy - kHorizon;
        const float ripple =
            std::sin(fy * 0.8f + std::sin(fx * 0.04f) * 2) * (0.5f + depth * 0.05f);
        const float my = kHorizon - depth - 0.5f;
        c = land(fx + ripple, my, sky(fx + ripple, my));
        c = Over({18, 28, 64, 0.25f + depth / (kH - kHorizon) * 0.4f}, c);
        // The sun's path on the water.
        const float half_width = 16 + depth * 0.6f;
        const float shimmer = std::sin(fy * 1.3f + std::sin(fx * 0.3f) * 1.5f);
        if (std::fabs(fx - sun_x) < half_width && shimmer > 0.6f) {
          c = Over({255, 232, 180, 0.5f * (1 - std::fabs(fx - sun_x) / half_width)}, c);
        }
      }
      p.Set(x, y, {static_cast<int>(c.r), static_cast<int>(c.g), static_cast<int>(c.b)});
    }
  }
  // Two birds over the hills.
  for (const auto& [bx, by] : {std::pair{210.0f, 84.0f}, std::pair{232.0f, 96.0f}}) {
    for (float t = -6; t <= 6; t += 0.25f) {
      const float yy = by - std::fabs(t) * 0.6f + t * t * 0.05f;
      p.Set(static_cast<int>(bx + t), static_cast<int>(yy), {40, 40, 70});
    }
  }
  return p;
}

// --- Text pictures -----------------------------------------------------------

// Texts are drawn at 12 pixels to the em: the forms ask for an 11-pixel font,
// and a CJK face at 11 pixels loses strokes, while 12 still fits the 13-pixel
// labels with the baseline at row 10.
constexpr float kTextEm = 12;
constexpr int kTextHeight = 13;
constexpr int kTextBaseline = 10;

Picture TextPicture(const Font& font, const std::string& utf8) {
  const float scale = font.EmScale(kTextEm);
  const Coverage line = font.Line(Utf32(utf8), scale, scale, kTextHeight, kTextBaseline);
  // Trailing blanks are kept: they belong to the caption.
  Picture p(line.width, line.height);
  for (int y = 0; y < line.height; ++y) {
    for (int x = 0; x < line.width; ++x) {
      const int v = 255 - line.At(x, y);
      p.Set(x, y, {v, v, v});
    }
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: make_resources FONT_FILE RANK_FONT_FILE OUTPUT_DIR\n");
    return 2;
  }
  Font font;
  Font rank_font;
  for (const auto& [f, path] : {std::pair{&font, argv[1]}, std::pair{&rank_font, argv[2]}}) {
    if (!f->Load(path)) {
      std::fprintf(stderr, "make_resources: cannot load the font %s\n", path);
      return 1;
    }
  }
  const std::string out = argv[3];
  bool ok = true;

  // Rank strips: A, 2 .. 10, J, Q, K.
  const std::array<const char*, 13> ranks{"A", "2", "3",  "4", "5", "6", "7",
                                          "8", "9", "10", "J", "Q", "K"};
  for (int i = 0; i < 13; ++i) {
    // 14 rows tall; at most 16 wide so a blank column stays inside the frame.
    const Mask mask = CharacterOfHeight(rank_font, ranks[i], 14, 16, kBoldInkThreshold);
    Picture strip(80, 20);
    for (int cell = 0; cell < 4; ++cell) {
      DrawCell(strip, cell * 20, mask, cell % 2 == 0 ? kPureRed : kBlack);
    }
    char name[32];
    std::snprintf(name, sizeof name, "rank_%02d.png", i + 1);
    ok = Save(strip, out, name) && ok;
  }

  // Jokers.
  const Mask king = CharacterOfHeight(font, "王", 14, 16, kLightInkThreshold);
  for (const auto& [name, ink] :
       {std::pair{"joker_black.png", kBlack}, std::pair{"joker_red.png", kPureRed}}) {
    Picture joker(20, 20);
    DrawCell(joker, 0, king, ink);
    ok = Save(joker, out, name) && ok;
  }

  ok = Save(Picture(20, 20), out, "model.png") && ok;
  ok = Save(LockIcon(), out, "lock_icon.png") && ok;
  ok = Save(FormIcon(), out, "form_icon.png") && ok;
  ok = Save(AboutBanner(), out, "about_banner.png") && ok;

  const std::array<std::pair<const char*, const char*>, 10> texts{{
      {"text_status_line.png", "    无捆绑、无弹窗、无插件的三无绿色产品"},
      {"text_product_name.png", "QuorvaJJ斗地主记牌器    "},
      {"text_version.png", "V " QV_VERSION "    "},
      {"text_comments.png", "联系：请在本项目的问题列表中留言"},
      {"text_copyright.png", "版权 © QuorvaJJ记牌器 · 开源项目"},
      {"text_web_site.png", "网址：example.org/quorvajj"},
      {"text_ok.png", "确定"},
      {"text_bitbtn1.png", "BitBtn1"},
      {"text_form_caption.png", "QuorvaJJ记牌器 V" QV_VERSION},
      {"text_about_caption.png", "关于"},
  }};
  for (const auto& [name, text] : texts) {
    for (char32_t cp : Utf32(text)) {
      if (cp != U' ' && !font.Has(cp)) {
        std::fprintf(stderr, "make_resources: the font lacks U+%04X of %s\n",
                     static_cast<unsigned>(cp), name);
        ok = false;
      }
    }
    ok = Save(TextPicture(font, text), out, name) && ok;
  }
  return ok ? 0 : 1;
}
