#include "resources/picture_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

// stb_image's memory goes through these, held to the size of the picture
// being decoded (see Decode below).
namespace qv::picture_detail {
void* BudgetMalloc(std::size_t size);
void* BudgetRealloc(void* block, std::size_t size);
}  // namespace qv::picture_detail

// The decoder: stb_image with its PNG loader only, private to this file (no
// symbol of it is seen outside, so no other copy of stb can clash with it).
// Only two of its parts are called, both internal to it: the inflate
// (stbi__do_zlib) and the unfiltering and de-interlacing of the unpacked
// rows (stbi__create_png_image); the chunks are this file's own walk. A
// version of stb whose internals differ fails to compile here.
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

// The tables of the CRC-32 that PNG (like zlib) uses, of the polynomial
// 0xEDB88320 in its reflected form: table 0 the CRC of each byte value,
// table k that of the byte followed by k zero bytes, so that eight bytes
// are taken a step.
using CrcTables = std::array<std::array<std::uint32_t, 256>, 8>;
constexpr CrcTables MakeCrcTables() {
  CrcTables tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::uint32_t n = 0; n < 256; ++n)
    for (int k = 1; k < 8; ++k)
      tables[k][n] = tables[0][tables[k - 1][n] & 0xFF] ^ (tables[k - 1][n] >> 8);
  return tables;
}
constexpr CrcTables kCrc = MakeCrcTables();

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

// "1 byte", "2 bytes".
std::string Bytes(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

std::string Size(std::uint64_t width, std::uint64_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// The bytes of unpacked image data of an 8-bit RGB picture: a filter byte
// and three bytes a pixel for each row, and for an interlaced one for each
// row of each of Adam7's seven passes (a pass with no pixels has no rows).
std::uint64_t ImageDataBytes(const PngHeader& header) {
  const std::uint64_t width = header.Width, height = header.Height;
  if (header.Interlace == 0) return height * (1 + width * 3);
  constexpr int kLeft[7] = {0, 4, 0, 2, 0, 1, 0};
  constexpr int kTop[7] = {0, 0, 4, 0, 2, 0, 1};
  constexpr int kStepX[7] = {8, 8, 4, 4, 2, 2, 1};
  constexpr int kStepY[7] = {8, 8, 8, 4, 4, 2, 2};
  std::uint64_t bytes = 0;
  for (int pass = 0; pass < 7; ++pass) {
    const std::uint64_t columns = (width + kStepX[pass] - 1 - kLeft[pass]) / kStepX[pass];
    const std::uint64_t rows = (height + kStepY[pass] - 1 - kTop[pass]) / kStepY[pass];
    if (columns > 0) bytes += rows * (1 + columns * 3);
  }
  return bytes;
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

// The chunks of a PNG whose header has been read, and where its image data
// lies: the chunks are walked from the IHDR chunk to the IEND chunk, and
// each must be whole inside the file, of a type PNG allows (four letters),
// with the CRC-32 that PNG gives its type and data. Refused besides: any
// critical chunk but the image's own (IHDR, IDAT, IEND; a critical chunk's
// first letter is a capital), a palette (PLTE, which an RGB picture does not
// need), a transparent colour (tRNS), an animation's chunks (acTL, fcTL,
// fdAT), a second IHDR, image data split by another chunk or in an empty
// IDAT chunk (stb_image passes a null pointer to memcpy for an empty first
// IDAT chunk, which no encoder writes), an IEND chunk with data, and any byte
// after it. The decoder then has only an opaque still RGB picture to unpack.
// The length of a chunk cannot pass PNG's bound of 2^31 - 1 bytes: the file
// itself is shorter (DecodePicture).
struct ImageData {
  std::size_t First = 0;  // where the first IDAT chunk starts
  std::size_t Bytes = 0;  // the data of all IDAT chunks together
  std::size_t Chunks = 0;
};

bool CheckChunks(const std::uint8_t* data, std::size_t size, ImageData& image_data,
                 std::string& reason) {
  std::size_t at = sizeof kSignature;
  ImageData found;
  bool image_data_over = false;  // a chunk of another type came after IDAT
  bool header_seen = false;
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
    if (PngChunkCrc(type, 4 + std::size_t{length}) != BigEndian32(type + 4 + length)) {
      reason = "the PNG's " + name + " chunk is damaged (its CRC does not match)";
      return false;
    }
    const bool critical = type[0] >= 'A' && type[0] <= 'Z';
    if (name == "IHDR" && header_seen) {
      reason = "the PNG has a second IHDR chunk";
      return false;
    }
    if (name == "PLTE") {
      reason = "the PNG has a palette (PLTE chunk) in an RGB picture";
      return false;
    }
    if (critical && name != "IHDR" && name != "IDAT" && name != "IEND") {
      reason = "the PNG has an unknown critical chunk " + name;
      return false;
    }
    if (name == "tRNS") {
      reason = "the PNG has a transparent colour (tRNS chunk); only opaque RGB PNGs are read";
      return false;
    }
    if (name == "acTL" || name == "fcTL" || name == "fdAT") {
      reason = "the PNG is animated (" + name + " chunk); only still pictures are read";
      return false;
    }
    header_seen = true;
    if (name == "IDAT") {
      if (length == 0) {
        reason = "the PNG has an empty IDAT chunk";
        return false;
      }
      if (image_data_over) {
        reason =
            "the PNG's image data is split by other chunks (IDAT chunks must follow each other)";
        return false;
      }
      if (found.Chunks == 0) found.First = at;
      found.Bytes += length;
      ++found.Chunks;
    } else if (found.Chunks > 0) {
      image_data_over = true;
    }
    if (name == "IEND") {
      if (length != 0) {
        reason = "the PNG's IEND chunk is not empty";
        return false;
      }
      break;
    }
    at += 12 + std::size_t{length};
  }
  if (found.Chunks == 0) {
    reason = "the PNG has no image data (no IDAT chunk)";
    return false;
  }
  const std::size_t end = at + 12;
  if (end != size) {
    reason = "the PNG has " + Bytes(size - end) + " after its IEND chunk";
    return false;
  }
  image_data = found;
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

std::string CannotDecode() {
  return "the image data cannot be decoded (" + Printable(stbi_failure_reason()) + ")";
}

// The Adler-32 checksum that zlib gives `size` bytes.
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size) {
  constexpr std::uint32_t kBase = 65521;
  constexpr std::size_t kRun = 5552;  // the longest run whose sums cannot overflow
  std::uint32_t a = 1, b = 0;
  while (size > 0) {
    const std::size_t run = std::min(size, kRun);
    for (std::size_t i = 0; i < run; ++i) {
      a += data[i];
      b += a;
    }
    a %= kBase;
    b %= kBase;
    data += run;
    size -= run;
  }
  return (b << 16) | a;
}

// The image data of the file's IDAT chunks in one piece: the file's own
// bytes when there is one chunk; else the chunks' data moved together in
// the file itself when it may be changed (`writable`, the same bytes as
// `data`), or copied into `joined`.
const std::uint8_t* JoinImageData(const std::uint8_t* data, std::uint8_t* writable,
                                  const ImageData& image_data, std::vector<std::uint8_t>& joined) {
  if (image_data.Chunks == 1) return data + image_data.First + 8;
  std::uint8_t* to = writable != nullptr ? writable + image_data.First + 8 : nullptr;
  if (to == nullptr) {
    joined.resize(image_data.Bytes);
    to = joined.data();
  }
  std::uint8_t* const start = to;
  std::size_t at = image_data.First;
  for (std::size_t i = 0; i < image_data.Chunks; ++i) {
    const std::uint32_t length = BigEndian32(data + at);
    const std::size_t next = at + 12 + std::size_t{length};
    std::memmove(to, data + at + 8, length);  // in the file: never to a place after its own
    to += length;
    at = next;
  }
  return start;
}

// Unpacks the zlib stream of the image data into `unpacked`, which is
// resized to exactly the bytes that a picture of `header`'s size holds:
// more than that, fewer, a stream that cannot be unpacked, a wrong or
// missing Adler-32 checksum and bytes after the stream are refused. The
// stream is unpacked by stb_image's own inflate into a buffer of one byte
// more than the picture holds, which it cannot grow: a decompression bomb
// stops there.
bool Unpack(const std::uint8_t* stream, std::size_t stream_size, const PngHeader& header,
            std::vector<std::uint8_t>& unpacked, std::string& reason) {
  const std::uint64_t expected = ImageDataBytes(header);
  const std::string picture = "a " + Size(header.Width, header.Height) + " picture";
  const std::string more = "the image data unpacks to more than " + picture + " holds";
  if (expected >= static_cast<std::uint64_t>(INT_MAX)) {
    reason = "the image data of " + picture + " is more than the decoder takes";
    return false;
  }
  // The window size of the stream (zlib's CINFO) is at most 32 KiB.
  if (stream_size > 0 && (stream[0] >> 4) > 7) {
    reason = "the image data cannot be decoded (bad zlib window size)";
    return false;
  }
  unpacked.resize(static_cast<std::size_t>(expected) + 1);
  stbi__zbuf z{};
  z.zbuffer = const_cast<stbi_uc*>(stream);
  z.zbuffer_end = z.zbuffer + stream_size;
  if (!stbi__do_zlib(&z, reinterpret_cast<char*>(unpacked.data()),
                     static_cast<int>(unpacked.size()), 0, 1)) {
    const char* why = stbi_failure_reason();
    reason = why != nullptr && std::strcmp(why, "output buffer limit") == 0 ? more : CannotDecode();
    return false;
  }
  const std::size_t got = static_cast<std::size_t>(z.zout - z.zout_start);
  if (got > expected) {
    reason = more;
    return false;
  }
  if (got < expected) {
    reason = "the image data cannot be decoded (not enough pixels): it unpacks to " +
             std::to_string(got) + " of the " + std::to_string(expected) + " bytes " + picture +
             " holds";
    return false;
  }
  // Where the stream's last block ended: the inflate reads at most four
  // bytes ahead and keeps the whole bytes it has not used in its bit buffer.
  const std::size_t read = static_cast<std::size_t>(z.zbuffer - stream);
  const std::size_t used =
      read - std::min<std::size_t>(read, static_cast<std::size_t>(z.num_bits / 8));
  if (stream_size - used < 4) {
    reason = "the image data is cut off before its Adler-32 checksum";
    return false;
  }
  if (BigEndian32(stream + used) != Adler32(unpacked.data(), got)) {
    reason = "the image data is damaged (its Adler-32 checksum does not match)";
    return false;
  }
  if (stream_size - used > 4) {
    reason = "the image data runs on for " + Bytes(stream_size - used - 4) +
             " after its Adler-32 checksum";
    return false;
  }
  unpacked.resize(got);
  return true;
}

// Whether the image data in `image_data` is an image stb_image decodes into
// `image`: unpacked (see Unpack), then unfiltered, row by row and for an
// interlaced picture pass by pass, by stb_image's own code, whose blocks are
// held to the size of the picture. stb_image's chunk parser is not used: the
// chunks have been walked by CheckChunks.
bool Decode(const std::uint8_t* data, std::uint8_t* writable, const ImageData& image_data,
            const PngHeader& header, PixelImage& image, std::string& reason) {
  std::vector<std::uint8_t> unpacked;
  {
    std::vector<std::uint8_t> joined;
    const std::uint8_t* stream = JoinImageData(data, writable, image_data, joined);
    if (!Unpack(stream, image_data.Bytes, header, unpacked, reason)) return false;
  }
  const int width = static_cast<int>(header.Width);
  const int height = static_cast<int>(header.Height);
  // The largest block stb_image asks for: the picture's pixels, for the
  // whole picture and for each pass of an interlaced one.
  picture_detail::budget = static_cast<std::size_t>(header.Width) * header.Height * 3;
  picture_detail::over_budget = false;
  stbi__context context{};
  context.img_x = header.Width;
  context.img_y = header.Height;
  context.img_n = 3;
  context.img_out_n = 3;
  stbi__png png{};
  png.s = &context;
  png.depth = 8;
  const int made = stbi__create_png_image(
      &png, unpacked.data(), static_cast<stbi__uint32>(unpacked.size()), 3, 8, 2, header.Interlace);
  picture_detail::budget = 0;
  std::vector<std::uint8_t>().swap(unpacked);
  stbi_uc* rgb = png.out;
  if (!made) {
    std::free(rgb);
    reason = picture_detail::over_budget ? "the decoder asked for more memory than " +
                                               Size(header.Width, header.Height) + " pixels need"
                                         : CannotDecode();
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
  std::free(rgb);
  image = std::move(decoded);
  return true;
}

}  // namespace

std::uint32_t PngChunkCrc(const std::uint8_t* bytes, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (; size >= 8; size -= 8, bytes += 8) {
    const std::uint32_t low = crc ^ (std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                     std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
    crc = kCrc[7][low & 0xFF] ^ kCrc[6][(low >> 8) & 0xFF] ^ kCrc[5][(low >> 16) & 0xFF] ^
          kCrc[4][low >> 24] ^ kCrc[3][bytes[4]] ^ kCrc[2][bytes[5]] ^ kCrc[1][bytes[6]] ^
          kCrc[0][bytes[7]];
  }
  for (; size > 0; --size, ++bytes)
    crc = kCrc[0][(crc ^ *bytes) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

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

std::uint64_t PngImageDataBytes(const PngHeader& header) {
  return ImageDataBytes(header);
}

std::uint64_t LargestPngFile(const PngHeader& header) {
  return 2 * ImageDataBytes(header) + (std::uint64_t{1} << 20);
}

namespace {

bool DecodeFile(const std::uint8_t* data, std::uint8_t* writable, std::size_t size,
                const PictureLimits& limits, PixelImage& image, std::string& reason) {
  PngHeader header;
  if (!ParsePngHeader(data, size, header, reason) || !CheckPngHeader(header, limits, reason)) {
    return false;
  }
  if (size > LargestPngFile(header) || size > static_cast<std::size_t>(INT_MAX)) {
    reason = "the file is " + std::to_string(size) + " bytes, more than a " +
             Size(header.Width, header.Height) + " PNG needs";
    return false;
  }
  ImageData image_data;
  return CheckChunks(data, size, image_data, reason) &&
         Decode(data, writable, image_data, header, image, reason);
}

}  // namespace

bool DecodePicture(const std::uint8_t* data, std::size_t size, const PictureLimits& limits,
                   PixelImage& image, std::string& reason) {
  return DecodeFile(data, nullptr, size, limits, image, reason);
}

bool DecodePicture(std::vector<std::uint8_t>& file, const PictureLimits& limits, PixelImage& image,
                   std::string& reason) {
  return DecodeFile(file.data(), file.data(), file.size(), limits, image, reason);
}

}  // namespace qv
