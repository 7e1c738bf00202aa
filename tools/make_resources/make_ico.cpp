// Turns the form's 48 x 48 icon picture (PNG) into the Windows program's
// .ico with the sizes the shell asks for (48, 32, 24, 16). scripts/make-resources
// runs it after the picture generator; the .ico is kept in resources/, so the
// Windows build needs no image program.
//
//   make_ico [--transparent RRGGBB] form_icon.png out.ico
//
// --transparent names the key colour that stands for the picture's
// transparent parts (the form's pictures use magenta, ff00ff); pixels of
// exactly that colour get alpha 0.
//
// Smaller sizes are area averages of the picture (each output pixel the
// mean of the source area it covers, alpha-weighted), which keeps a drawing
// of thin lines readable at 16 x 16 better than picking pixels would. Each
// entry is a 32-bit BMP image with an AND mask, the form every Windows
// version and Wine read.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "stb_image.h"
#pragma GCC diagnostic pop

namespace {

struct Rgba {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;  // r, g, b, a; rows top to bottom
};

// Area-weighted downscale (or copy) of premultiplied colour.
Rgba Resample(const Rgba& in, int width, int height) {
  Rgba out{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  const double sx = static_cast<double>(in.Width) / width;
  const double sy = static_cast<double>(in.Height) / height;
  for (int oy = 0; oy < height; ++oy) {
    const double y0 = oy * sy;
    const double y1 = y0 + sy;
    for (int ox = 0; ox < width; ++ox) {
      const double x0 = ox * sx;
      const double x1 = x0 + sx;
      double sum[4] = {0, 0, 0, 0};
      double area = 0;
      for (int y = static_cast<int>(y0); y < in.Height && y < y1; ++y) {
        const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
        for (int x = static_cast<int>(x0); x < in.Width && x < x1; ++x) {
          const double wx = std::min<double>(x + 1, x1) - std::max<double>(x, x0);
          const double w = wx * wy;
          const std::uint8_t* p = &in.Pixels[(static_cast<std::size_t>(y) * in.Width + x) * 4];
          const double alpha = p[3] / 255.0;
          for (int c = 0; c < 3; ++c)
            sum[c] += w * p[c] * alpha;
          sum[3] += w * p[3];
          area += w;
        }
      }
      std::uint8_t* q = &out.Pixels[(static_cast<std::size_t>(oy) * width + ox) * 4];
      const double a = area > 0 ? sum[3] / area : 0;
      for (int c = 0; c < 3; ++c) {
        const double v = a > 0 ? sum[c] / area / (a / 255.0) : 0;
        q[c] = static_cast<std::uint8_t>(std::lround(std::min(255.0, std::max(0.0, v))));
      }
      q[3] = static_cast<std::uint8_t>(std::lround(std::min(255.0, a)));
    }
  }
  return out;
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// BITMAPINFOHEADER (height doubled for colour plus mask), the BGRA rows
// bottom-up, then the 1-bit AND mask (1 = transparent), rows padded to 32
// bits.
std::vector<std::uint8_t> IconImage(const Rgba& image) {
  const int w = image.Width;
  const int h = image.Height;
  const std::uint32_t mask_stride = static_cast<std::uint32_t>((w + 31) / 32 * 4);
  const std::uint32_t colour_bytes = static_cast<std::uint32_t>(w) * h * 4;
  const std::uint32_t mask_bytes = mask_stride * static_cast<std::uint32_t>(h);
  std::vector<std::uint8_t> out;
  Put32(out, 40);
  Put32(out, static_cast<std::uint32_t>(w));
  Put32(out, static_cast<std::uint32_t>(h * 2));
  Put16(out, 1);
  Put16(out, 32);
  Put32(out, 0);  // BI_RGB
  Put32(out, colour_bytes + mask_bytes);
  for (int i = 0; i < 4; ++i)
    Put32(out, 0);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &image.Pixels[(static_cast<std::size_t>(y) * w + x) * 4];
      out.push_back(p[2]);
      out.push_back(p[1]);
      out.push_back(p[0]);
      out.push_back(p[3]);
    }
  }
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> row(mask_stride, 0);
    for (int x = 0; x < w; ++x) {
      if (image.Pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] < 128) {
        row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
    }
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  long key = -1;
  if (argc == 5 && std::string(argv[1]) == "--transparent") {
    key = std::strtol(argv[2], nullptr, 16);
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::cerr << "usage: make_ico [--transparent RRGGBB] picture.png out.ico\n";
    return 2;
  }
  int width = 0;
  int height = 0;
  int channels = 0;
  stbi_uc* data = stbi_load(argv[1], &width, &height, &channels, 4);
  if (!data) {
    std::cerr << "make_ico: cannot read " << argv[1] << "\n";
    return 1;
  }
  Rgba picture{width, height, std::vector<std::uint8_t>(data, data + width * height * 4)};
  stbi_image_free(data);
  if (width > 256 || height > 256) {
    std::cerr << "make_ico: " << argv[1] << " is larger than 256 x 256\n";
    return 1;
  }
  if (key >= 0) {
    for (std::size_t i = 0; i < picture.Pixels.size(); i += 4) {
      const long rgb = (long{picture.Pixels[i]} << 16) | (long{picture.Pixels[i + 1]} << 8) |
                       picture.Pixels[i + 2];
      if (rgb == key) picture.Pixels[i + 3] = 0;
    }
  }

  std::vector<std::vector<std::uint8_t>> images;
  std::vector<int> sizes;
  for (int size : {48, 32, 24, 16}) {
    if (size > width || size > height) continue;
    images.push_back(IconImage(Resample(picture, size, size)));
    sizes.push_back(size);
  }
  if (images.empty()) {  // a picture smaller than 16 goes in as it is
    images.push_back(IconImage(picture));
    sizes.push_back(width);
  }

  std::vector<std::uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // icon
  Put16(out, static_cast<unsigned>(images.size()));
  std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    const int size = sizes[i];
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(static_cast<std::uint8_t>(size >= 256 ? 0 : size));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, static_cast<std::uint32_t>(images[i].size()));
    Put32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const auto& image : images)
    out.insert(out.end(), image.begin(), image.end());

  std::ofstream file(argv[2], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  if (!file) {
    std::cerr << "make_ico: cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
