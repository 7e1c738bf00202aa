#include "resources/picture_reader.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

// stb_image's memory goes through these, held to the budget of the picture
// being decoded (see Decode below).
namespace qv::picture_detail {
void* BudgetMalloc(std::size_t size);
void* BudgetRealloc(void* block, std::size_t size);
}  // namespace qv::picture_detail

// The decoder: stb_image with its PNG loader only, private to this file (no
// symbol of it is seen outside, so no other copy of stb can clash with it),
// reading from memory only, and refusing a side longer than any caller
// takes before it allocates for it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_MAX_DIMENSIONS 16384
#define STBI_MALLOC(size) qv::picture_detail::BudgetMalloc(size)
#define STBI_REALLOC(block, size) qv::picture_detail::BudgetRealloc(block, size)
#define STBI_FREE(block) std::free(block)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace qv {

namespace picture_detail {

namespace {
// The largest block stb_image may ask for while it decodes one picture on
// this thread, and whether it asked for more.
thread_local std::size_t budget = 0;
thread_local bool over_budget = false;
}  // namespace

void* BudgetMalloc(std::size_t size) {
  if (size > budget) {
    over_budget = true;
    return nullptr;
  }
  return std::malloc(size);
}

void* BudgetRealloc(void* block, std::size_t size) {
  if (size > budget) {
    over_budget = true;
    return nullptr;
  }
  return std::realloc(block, size);
}

}  // namespace picture_detail

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::uint32_t BigEndian32(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
         std::uint32_t{p[3]};
}

bool StartsWith(const std::uint8_t* data, std::size_t size, std::string_view prefix) {
  return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

// What a file that is no PNG looks like, by its first bytes.
std::string NotAPng(const std::uint8_t* data, std::size_t size) {
  if (StartsWith(data, size, "GIF87a") || StartsWith(data, size, "GIF89a")) {
    return "a GIF picture, not a PNG";
  }
  if (StartsWith(data, size, "\xFF\xD8\xFF")) return "a JPEG picture, not a PNG";
  if (StartsWith(data, size, "8BPS")) return "a Photoshop (PSD) file, not a PNG";
  if (StartsWith(data, size, "BM")) return "a BMP picture, not a PNG";
  if (StartsWith(data, size, "\x89PNG")) {
    return "a damaged PNG signature (line ends changed in a text transfer?)";
  }
  return "not a PNG file (no PNG signature)";
}

const char* KindName(int colour_type) {
  switch (colour_type) {
    case 0:
      return "grey";
    case 2:
      return "RGB";
    case 3:
      return "palette";
    case 4:
      return "grey and alpha";
    case 6:
      return "RGBA";
  }
  return "unknown";
}

bool DepthAllowed(int colour_type, int depth) {
  switch (colour_type) {
    case 0:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 3:
      return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case 2:
    case 4:
    case 6:
      return depth == 8 || depth == 16;
  }
  return false;
}

std::string Size(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The bytes of unpacked image data of a plain (not interlaced) 8-bit RGB
// picture: a filter byte and three bytes a pixel for each row.
std::uint64_t ImageDataBytes(const PngHeader& header) {
  return std::uint64_t{header.Height} * (1 + std::uint64_t{header.Width} * 3);
}

bool IsLetter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A chunk's type as text: its four letters, any other byte as '?'.
std::string ChunkName(const std::uint8_t* type) {
  std::string name;
  for (int i = 0; i < 4; ++i)
    name += IsLetter(type[i]) ? static_cast<char>(type[i]) : '?';
  return name;
}

// The chunks of a PNG whose header has been read: each whole inside the
// file, of a type PNG allows (four letters), none critical but the image's
// own (IHDR, PLTE, IDAT, IEND; a critical chunk's first letter is a capital)
// and no transparent colour (tRNS), so that the decoder has only an opaque
// RGB picture to unpack; the image data in IDAT chunks none of which is
// empty (stb_image passes a null pointer to memcpy for an empty first IDAT
// chunk, which no encoder writes), up to an IEND chunk.
bool CheckChunks(const std::uint8_t* data, std::size_t size, std::string& reason) {
  std::size_t at = sizeof kSignature;
  bool image_data = false;
  while (true) {
    if (size - at < 12) {
      reason = "the PNG is cut off after its last whole chunk (no IEND chunk)";
      return false;
    }
    const std::uint32_t length = BigEndian32(data + at);
    const std::uint8_t* type = data + at + 4;
    const std::string name = ChunkName(type);
    if (length > size - at - 12) {
      reason = "the PNG is cut off inside its " + name + " chunk";
      return false;
    }
    if (!IsLetter(type[0]) || !IsLetter(type[1]) || !IsLetter(type[2]) || !IsLetter(type[3])) {
      reason = "the PNG has a chunk of no valid type (" + name + ")";
      return false;
    }
    const bool critical = type[0] >= 'A' && type[0] <= 'Z';
    if (critical && name != "IHDR" && name != "PLTE" && name != "IDAT" && name != "IEND") {
      reason = "the PNG has an unknown critical chunk " + name;
      return false;
    }
    if (name == "tRNS") {
      reason = "the PNG has a transparent colour (tRNS chunk); only opaque RGB PNGs are read";
      return false;
    }
    if (name == "IDAT") {
      if (length == 0) {
        reason = "the PNG has an empty IDAT chunk";
        return false;
      }
      image_data = true;
    }
    if (name == "IEND") break;
    at += 12 + std::size_t{length};
  }
  if (!image_data) {
    reason = "the PNG has no image data (no IDAT chunk)";
    return false;
  }
  return true;
}

// The decoder's reason as one line of plain text: it may quote bytes of the
// file.
std::string Printable(const char* text) {
  std::string out;
  for (; text != nullptr && *text != '\0'; ++text)
    out += (*text >= ' ' && *text <= '~') ? *text : '?';
  return out.empty() ? "no reason given" : out;
}

// Whether `data` is an image stb_image decodes into `image`, within the
// budget of a picture of `header`'s size.
bool Decode(const std::uint8_t* data, std::size_t size, const PngHeader& header, PixelImage& image,
            std::string& reason) {
  // stb_image first gathers the compressed data (growing its buffer to at
  // most twice the file), then unpacks it into a buffer of the size that a
  // plain picture of the header's size needs, doubling that buffer when the
  // data runs on past it. The budget allows no doubling for a plain picture
  // and one for an interlaced one, whose seven passes take a few rows more.
  const std::uint64_t unpacked = ImageDataBytes(header) * (header.Interlace ? 2 : 1);
  const std::uint64_t budget =
      std::max<std::uint64_t>(unpacked, 2 * std::uint64_t{size}) + (64 << 10);
  picture_detail::budget = static_cast<std::size_t>(budget);
  picture_detail::over_budget = false;
  int width = 0, height = 0, channels = 0;
  stbi_uc* rgb = stbi_load_from_memory(data, static_cast<int>(size), &width, &height, &channels, 3);
  picture_detail::budget = 0;
  if (rgb == nullptr) {
    if (picture_detail::over_budget) {
      reason = "the image data unpacks to more than a " + Size(header.Width, header.Height) +
               " picture holds";
    } else {
      reason = "the image data cannot be decoded (" + Printable(stbi_failure_reason()) + ")";
    }
    return false;
  }
  if (width != static_cast<int>(header.Width) || height != static_cast<int>(header.Height) ||
      channels != 3) {
    stbi_image_free(rgb);
    reason = "the decoder read another picture than the header declares";
    return false;
  }
  PixelImage decoded(width, height);
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = decoded.Row(y);
    const stbi_uc* from = rgb + static_cast<std::size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      row[x * 3 + 0] = from[x * 3 + 2];  // blue
      row[x * 3 + 1] = from[x * 3 + 1];  // green
      row[x * 3 + 2] = from[x * 3 + 0];  // red
    }
  }
  stbi_image_free(rgb);
  image = std::move(decoded);
  return true;
}

}  // namespace

bool ParsePngHeader(const std::uint8_t* data, std::size_t size, PngHeader& header,
                    std::string& reason) {
  if (data == nullptr || size == 0) {
    reason = "the file is empty";
    return false;
  }
  if (size < sizeof kSignature && std::memcmp(data, kSignature, size) == 0) {
    reason = "the PNG ends inside its header (" + std::to_string(size) + " bytes)";
    return false;
  }
  if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
    reason = NotAPng(data, size);
    return false;
  }
  if (size < kPngHeaderBytes) {
    reason = "the PNG ends inside its header (" + std::to_string(size) + " bytes)";
    return false;
  }
  const std::uint8_t* chunk = data + sizeof kSignature;
  if (BigEndian32(chunk) != 13 || std::memcmp(chunk + 4, "IHDR", 4) != 0) {
    reason = "the PNG does not start with its IHDR header";
    return false;
  }
  const std::uint8_t* fields = chunk + 8;
  PngHeader h;
  h.Width = BigEndian32(fields);
  h.Height = BigEndian32(fields + 4);
  h.BitDepth = fields[8];
  h.ColourType = fields[9];
  h.Interlace = fields[12];
  if (h.Width == 0 || h.Height == 0 || h.Width > INT_MAX || h.Height > INT_MAX) {
    reason = "the PNG header declares " + Size(h.Width, h.Height) + " pixels";
    return false;
  }
  if (!DepthAllowed(h.ColourType, h.BitDepth)) {
    reason = "the PNG header declares colour type " + std::to_string(h.ColourType) + " at " +
             std::to_string(h.BitDepth) + " bits, which PNG does not have";
    return false;
  }
  if (fields[10] != 0 || fields[11] != 0 || h.Interlace > 1) {
    reason = "the PNG header names an unknown compression, filter or interlace method";
    return false;
  }
  header = h;
  return true;
}

bool CheckPngHeader(const PngHeader& header, const PictureLimits& limits, std::string& reason) {
  if (header.ColourType != 2 || header.BitDepth != 8) {
    reason = (header.BitDepth == 8 ? "an " : "a ") + std::to_string(header.BitDepth) + "-bit " +
             KindName(header.ColourType) + " PNG; only 8-bit RGB PNGs are read";
    return false;
  }
  const std::string size = Size(header.Width, header.Height) + " pixels: ";
  if (header.Width > static_cast<std::uint32_t>(limits.MaxWidth)) {
    reason =
        size + "wider than " + std::to_string(limits.MaxWidth) + ", " + std::string(limits.MaxName);
    return false;
  }
  if (header.Height > static_cast<std::uint32_t>(limits.MaxHeight)) {
    reason = size + "higher than " + std::to_string(limits.MaxHeight) + ", " +
             std::string(limits.MaxName);
    return false;
  }
  if (header.Width < static_cast<std::uint32_t>(limits.MinWidth) ||
      header.Height < static_cast<std::uint32_t>(limits.MinHeight)) {
    reason = size + "smaller than " + Size(limits.MinWidth, limits.MinHeight) + ", " +
             std::string(limits.MinName);
    return false;
  }
  return true;
}

std::uint64_t LargestPngFile(const PngHeader& header) {
  return 2 * ImageDataBytes(header) + (std::uint64_t{1} << 20);
}

bool DecodePicture(const std::uint8_t* data, std::size_t size, const PictureLimits& limits,
                   PixelImage& image, std::string& reason) {
  PngHeader header;
  if (!ParsePngHeader(data, size, header, reason) || !CheckPngHeader(header, limits, reason)) {
    return false;
  }
  if (size > LargestPngFile(header) || size > static_cast<std::size_t>(INT_MAX)) {
    reason = "the file is " + std::to_string(size) + " bytes, more than a " +
             Size(header.Width, header.Height) + " PNG needs";
    return false;
  }
  return CheckChunks(data, size, reason) && Decode(data, size, header, image, reason);
}

}  // namespace qv
