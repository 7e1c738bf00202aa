// The picture reader against PNG's own rules: files built here chunk by
// chunk (the image data packed in stored deflate blocks, so that every byte
// of it is known), each rule and limit with a file just inside it, which
// decodes to its pixels, and one just outside, which is refused with its
// reason and leaves the image as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "resources/picture_reader.h"
#include "resources/png_io.h"

namespace qv {
namespace {

// ---- Files built from bytes ----------------------------------------------------

std::string BigEndian(std::uint32_t value) {
  std::string bytes;
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += static_cast<char>((value >> shift) & 0xFF);
  return bytes;
}

std::uint32_t Crc(std::string_view bytes) {
  return PngChunkCrc(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

struct Chunk {
  std::string Type;
  std::string Data;
};

std::string ChunkBytes(const Chunk& chunk) {
  const std::string body = chunk.Type + chunk.Data;
  return BigEndian(static_cast<std::uint32_t>(chunk.Data.size())) + body + BigEndian(Crc(body));
}

std::string File(const std::vector<Chunk>& chunks) {
  std::string file = "\x89PNG\r\n\x1a\n";
  for (const Chunk& chunk : chunks)
    file += ChunkBytes(chunk);
  return file;
}

// The chunks of a sound file, as File takes them.
std::vector<Chunk> ChunksOf(const std::string& file) {
  std::vector<Chunk> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i)
      length = (length << 8) | static_cast<std::uint8_t>(file[at + i]);
    chunks.push_back({file.substr(at + 4, 4), file.substr(at + 8, length)});
    at += 12 + length;
  }
  return chunks;
}

Chunk Header(int width, int height, int interlace = 0) {
  return {"IHDR", BigEndian(static_cast<std::uint32_t>(width)) +
                      BigEndian(static_cast<std::uint32_t>(height)) +
                      std::string{8, 2, 0, 0, static_cast<char>(interlace)}};
}

std::uint32_t Adler32(std::string_view bytes) {
  std::uint32_t a = 1, b = 0;
  for (const char c : bytes) {
    a = (a + static_cast<std::uint8_t>(c)) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

// A zlib stream of stored blocks holding `raw`, with its checksum.
std::string Stored(std::string_view raw) {
  std::string stream = "\x78\x01";
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(raw.size() - at, 65535);
    stream += static_cast<char>(at + n == raw.size() ? 1 : 0);
    stream += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8), static_cast<char>(~n & 0xFF),
               static_cast<char>((~n >> 8) & 0xFF)};
    stream += raw.substr(at, n);
    at += n;
  } while (at < raw.size());
  return stream + BigEndian(Adler32(raw));
}

// A picture whose every pixel differs from its neighbours.
PixelImage Picture(int width, int height) {
  PixelImage picture(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y, MakeColour(x * 20 + y, y * 30 + 7, (x * y * 13) & 0xFF));
  return picture;
}

std::string Pixels(const PixelImage& picture, int x, int y) {
  const Colour c = picture.Pixel(x, y);
  return {static_cast<char>(RedOf(c)), static_cast<char>(GreenOf(c)), static_cast<char>(BlueOf(c))};
}

// The unpacked image data of `picture`, every row unfiltered (filter 0),
// plain or in Adam7's seven passes.
std::string ImageData(const PixelImage& picture, bool interlaced) {
  struct Pass {
    int Left, Top, StepX, StepY;
  };
  const std::vector<Pass> passes =
      interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                     {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                 : std::vector<Pass>{{0, 0, 1, 1}};
  std::string raw;
  for (const Pass& pass : passes) {
    if (pass.Left >= picture.Width()) continue;  // a pass with no columns has no rows
    for (int y = pass.Top; y < picture.Height(); y += pass.StepY) {
      raw += '\0';
      for (int x = pass.Left; x < picture.Width(); x += pass.StepX)
        raw += Pixels(picture, x, y);
    }
  }
  return raw;
}

// A sound file of `picture`: its header, its image data in one IDAT chunk,
// and IEND.
std::vector<Chunk> Sound(const PixelImage& picture, bool interlaced = false) {
  return {Header(picture.Width(), picture.Height(), interlaced ? 1 : 0),
          {"IDAT", Stored(ImageData(picture, interlaced))},
          {"IEND", ""}};
}

// ---- Reading -------------------------------------------------------------------

PictureLimits Limits() {
  PictureLimits limits;
  limits.MinWidth = 4;
  limits.MinHeight = 3;
  limits.MaxWidth = 16;
  limits.MaxHeight = 12;
  limits.MinName = "the smallest test picture";
  limits.MaxName = "the largest test picture";
  return limits;
}

const PixelImage kMarker(1, 1, MakeColour(1, 2, 3));

struct Read {
  bool Decoded = false;
  std::string Reason;
  PixelImage Image;
};

// `file` through both ways in, the one that copies image data and the one
// that joins it in the file's own bytes: both must answer the same, and
// leave the image alone when they refuse.
Read Decode(const std::string& file, const PictureLimits& limits = Limits()) {
  Read read;
  read.Image = kMarker;
  read.Decoded = DecodePicture(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(),
                               limits, read.Image, read.Reason);
  Read in_place;
  in_place.Image = kMarker;
  std::vector<std::uint8_t> bytes(file.begin(), file.end());
  in_place.Decoded = DecodePicture(bytes, limits, in_place.Image, in_place.Reason);
  EXPECT_EQ(in_place.Decoded, read.Decoded);
  EXPECT_EQ(in_place.Reason, read.Reason);
  EXPECT_EQ(in_place.Image, read.Image);
  if (!read.Decoded) {
    EXPECT_EQ(read.Image, kMarker);
    EXPECT_EQ(read.Reason.find('\n'), std::string::npos) << read.Reason;
  }
  return read;
}

void ExpectDecodes(const std::string& file, const PixelImage& picture) {
  const Read read = Decode(file);
  EXPECT_TRUE(read.Decoded) << read.Reason;
  EXPECT_EQ(read.Image, picture);
}

void ExpectRefused(const std::string& file, const std::string& reason) {
  const Read read = Decode(file);
  EXPECT_FALSE(read.Decoded);
  EXPECT_EQ(read.Reason, reason);
}

// ---- Sound files ---------------------------------------------------------------

TEST(PictureReaderTest, SoundFilesDecodeToTheirPixels) {
  const PixelImage picture = Picture(11, 9);
  const std::string image_data = Stored(ImageData(picture, false));
  std::vector<Chunk> one_byte_chunks = {Header(11, 9)};
  for (const char c : image_data)
    one_byte_chunks.push_back({"IDAT", std::string(1, c)});
  one_byte_chunks.push_back({"IEND", ""});
  std::vector<std::uint8_t> encoded;
  ASSERT_TRUE(EncodePng(picture, encoded));
  const struct {
    const char* Name;
    std::string File;
  } cases[] = {
      {"plain", File(Sound(picture))},
      {"interlaced", File(Sound(picture, true))},
      {"image data in IDAT chunks of one byte", File(one_byte_chunks)},
      // Ancillary chunks, known or not, are passed over, before the image
      // data and after it.
      {"ancillary chunks", File({Header(11, 9),
                                 {"gAMA", BigEndian(45455)},
                                 {"pHYs", std::string(9, '\1')},
                                 {"prVt", "a private chunk"},
                                 {"IDAT", image_data},
                                 {"tEXt", std::string("Comment\0after", 13)},
                                 {"IEND", ""}})},
      // As the program writes them: every row filter, packed with Huffman
      // codes.
      {"written by the program", std::string(encoded.begin(), encoded.end())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectDecodes(c.File, picture);
  }
}

// The exact unpacked sizes, counted by hand: a row is a filter byte and 3
// bytes a pixel; an interlaced picture has the rows of each of its passes.
TEST(PictureReaderTest, ImageDataSizeCountsEveryPassRow) {
  const struct {
    std::uint32_t Width, Height;
    int Interlace;
    std::uint64_t Bytes;
  } cases[] = {
      {9, 9, 0, 9 * 28},
      // Passes 1..7: 2x2, 1x2, 3x1, 2x3, 5x2, 4x5, 9x4 pixels.
      {9, 9, 1, 2 * 7 + 2 * 4 + 1 * 10 + 3 * 7 + 2 * 16 + 5 * 13 + 4 * 28},
      {1, 1, 1, 4},  // pass 1 only
      // Passes 1, 2, 4 and 6 have a row; 3, 5 and 7 none.
      {8, 1, 1, 4 + 4 + 7 + 13},
      // Passes 1, 3, 5 and 7: one column, of 1, 1, 2 and 4 rows.
      {1, 8, 1, 4 + 4 + 2 * 4 + 4 * 4},
      {8192, 8192, 0, 8192ull * (1 + 3 * 8192)},
  };
  for (const auto& c : cases) {
    PngHeader header;
    header.Width = c.Width;
    header.Height = c.Height;
    header.BitDepth = 8;
    header.ColourType = 2;
    header.Interlace = c.Interlace;
    EXPECT_EQ(PngImageDataBytes(header), c.Bytes) << c.Width << " x " << c.Height;
  }
  // An interlaced picture in which some passes are empty still decodes.
  for (const auto& [width, height] : {std::pair{4, 3}, std::pair{5, 3}, std::pair{16, 12}}) {
    SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
    ExpectDecodes(File(Sound(Picture(width, height), true)), Picture(width, height));
  }
}

// ---- Chunk rules ---------------------------------------------------------------

TEST(PictureReaderTest, EveryChunksCrcIsChecked) {
  const PixelImage picture = Picture(6, 5);
  const std::string stream = Stored(ImageData(picture, false));
  const std::vector<Chunk> chunks = {Header(6, 5),
                                     {"tEXt", std::string("Title\0t", 7)},
                                     {"IDAT", stream.substr(0, 10)},
                                     {"IDAT", stream.substr(10)},
                                     {"IEND", ""}};
  const std::string file = File(chunks);
  ExpectDecodes(file, picture);
  std::size_t at = 8;
  for (const Chunk& chunk : chunks) {
    const std::size_t crc = at + 8 + chunk.Data.size();
    for (const int bit : {0, 7}) {
      SCOPED_TRACE(chunk.Type + " chunk, bit " + std::to_string(bit));
      std::string damaged = file;
      damaged[crc + (bit == 0 ? 3 : 0)] ^= static_cast<char>(1 << bit);
      ExpectRefused(damaged,
                    "the PNG's " + chunk.Type + " chunk is damaged (its CRC does not match)");
    }
    if (!chunk.Data.empty() && chunk.Type != "IHDR") {
      SCOPED_TRACE(chunk.Type + " chunk's data");
      std::string damaged = file;
      damaged[at + 8] ^= 0x10;
      ExpectRefused(damaged,
                    "the PNG's " + chunk.Type + " chunk is damaged (its CRC does not match)");
    }
    at += 12 + chunk.Data.size();
  }
}

TEST(PictureReaderTest, NothingFollowsIend) {
  const PixelImage picture = Picture(4, 3);
  const std::string file = File(Sound(picture));
  ExpectDecodes(file, picture);
  ExpectRefused(file + '\0', "the PNG has 1 byte after its IEND chunk");
  ExpectRefused(file + "\n\n", "the PNG has 2 bytes after its IEND chunk");
  ExpectRefused(file + ChunkBytes({"IEND", ""}), "the PNG has 12 bytes after its IEND chunk");
  ExpectRefused(file + ChunkBytes({"tEXt", std::string("Comment\0x", 9)}),
                "the PNG has 21 bytes after its IEND chunk");
  std::vector<Chunk> chunks = Sound(picture);
  chunks.back().Data = "x";
  ExpectRefused(File(chunks), "the PNG's IEND chunk is not empty");
}

TEST(PictureReaderTest, ChunksAnRgbScreenshotNeverHasAreRefused) {
  const PixelImage picture = Picture(4, 3);
  const std::string stream = Stored(ImageData(picture, false));
  const Chunk header = Header(4, 3);
  const Chunk data = {"IDAT", stream};
  const Chunk end = {"IEND", ""};
  const std::string frame = BigEndian(0) + BigEndian(4) + BigEndian(3) + std::string(12, '\0');
  const struct {
    const char* Name;
    std::vector<Chunk> Chunks;
    const char* Reason;
  } cases[] = {
      {"animation control",
       {header, {"acTL", BigEndian(1) + BigEndian(0)}, data, end},
       "the PNG is animated (acTL chunk); only still pictures are read"},
      {"frame control",
       {header, {"fcTL", BigEndian(0) + frame}, data, end},
       "the PNG is animated (fcTL chunk); only still pictures are read"},
      {"frame data",
       {header, data, {"fdAT", BigEndian(1) + stream}, end},
       "the PNG is animated (fdAT chunk); only still pictures are read"},
      {"palette in an RGB picture",
       {header, {"PLTE", std::string(6, '\x7f')}, data, end},
       "the PNG has a palette (PLTE chunk) in an RGB picture"},
      {"transparent colour",
       {header, {"tRNS", std::string(6, '\0')}, data, end},
       "the PNG has a transparent colour (tRNS chunk); only opaque RGB PNGs are read"},
      {"unknown critical chunk",
       {header, {"QUUX", ""}, data, end},
       "the PNG has an unknown critical chunk QUUX"},
      {"second header", {header, header, data, end}, "the PNG has a second IHDR chunk"},
      {"header after the image data",
       {header, data, header, end},
       "the PNG has a second IHDR chunk"},
      {"image data split by another chunk",
       {header,
        {"IDAT", stream.substr(0, 5)},
        {"tEXt", std::string("a\0b", 3)},
        {"IDAT", stream.substr(5)},
        end},
       "the PNG's image data is split by other chunks (IDAT chunks must follow each other)"},
      {"empty image data chunk",
       {header, {"IDAT", ""}, data, end},
       "the PNG has an empty IDAT chunk"},
      {"no image data", {header, end}, "the PNG has no image data (no IDAT chunk)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ExpectRefused(File(c.Chunks), c.Reason);
  }
}

// ---- The image data ------------------------------------------------------------

TEST(PictureReaderTest, ImageDataUnpacksToExactlyTheDeclaredSize) {
  for (const bool interlaced : {false, true}) {
    const PixelImage picture = Picture(9, 7);
    const std::string raw = ImageData(picture, interlaced);
    const std::string size = std::to_string(raw.size());
    SCOPED_TRACE(interlaced ? "interlaced" : "plain");
    const auto with = [&](const std::string& image_data) {
      std::vector<Chunk> chunks = Sound(picture, interlaced);
      chunks[1].Data = Stored(image_data);
      return File(chunks);
    };
    ExpectDecodes(with(raw), picture);
    ExpectRefused(with(raw.substr(0, raw.size() - 1)),
                  "the image data cannot be decoded (not enough pixels): it unpacks to " +
                      std::to_string(raw.size() - 1) + " of the " + size +
                      " bytes a 9 x 7 picture holds");
    ExpectRefused(with(""),
                  "the image data cannot be decoded (not enough pixels): it unpacks to 0 of the " +
                      size + " bytes a 9 x 7 picture holds");
    ExpectRefused(with(raw + '\0'), "the image data unpacks to more than a 9 x 7 picture holds");
    ExpectRefused(with(raw + std::string(100000, '\0')),
                  "the image data unpacks to more than a 9 x 7 picture holds");
  }
}

TEST(PictureReaderTest, ImageDataStreamEndsWithItsChecksum) {
  const PixelImage picture = Picture(5, 4);
  const std::string raw = ImageData(picture, false);
  const std::string stream = Stored(raw);
  std::vector<std::uint8_t> encoded;
  ASSERT_TRUE(EncodePng(picture, encoded));
  // The program's own file: Huffman codes, so that the inflate has read
  // ahead of the stream's end into the checksum.
  const std::vector<Chunk> written = ChunksOf(std::string(encoded.begin(), encoded.end()));
  ASSERT_EQ(written[1].Type, "IDAT");
  const std::string packed = written[1].Data;
  const auto with = [&](const std::string& image_data) {
    return File({Header(5, 4), {"IDAT", image_data}, {"IEND", ""}});
  };
  std::string wrong = stream;
  wrong.back() ^= 1;
  std::string wrong_packed = packed;
  wrong_packed[wrong_packed.size() - 4] ^= 0x80;
  const struct {
    const char* Name;
    std::string ImageData;
    const char* Reason;  // null: decodes
  } cases[] = {
      {"stored", stream, nullptr},
      {"packed", packed, nullptr},
      {"checksum one bit off", wrong,
       "the image data is damaged (its Adler-32 checksum does not match)"},
      {"packed, checksum one bit off", wrong_packed,
       "the image data is damaged (its Adler-32 checksum does not match)"},
      {"checksum missing", stream.substr(0, stream.size() - 4),
       "the image data is cut off before its Adler-32 checksum"},
      {"checksum cut short", stream.substr(0, stream.size() - 1),
       "the image data is cut off before its Adler-32 checksum"},
      {"packed, checksum cut short", packed.substr(0, packed.size() - 1), ""},
      {"a byte after the checksum", stream + '\0',
       "the image data runs on for 1 byte after its Adler-32 checksum"},
      {"packed, bytes after the checksum", packed + "xyz",
       "the image data runs on for 3 bytes after its Adler-32 checksum"},
      {"no zlib header", stream.substr(2), "the image data cannot be decoded (bad zlib header)"},
      // zlib's largest window is 32 KiB (CINFO 7, as in every stream here).
      {"a window of 64 KiB", "\x88\x1c" + stream.substr(2),
       "the image data cannot be decoded (bad zlib window size)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const Read read = Decode(with(c.ImageData));
    if (c.Reason == nullptr) {
      EXPECT_TRUE(read.Decoded) << read.Reason;
      EXPECT_EQ(read.Image, picture);
    } else {
      EXPECT_FALSE(read.Decoded);
      // A packed stream cut inside its checksum may end in the inflate's
      // read-ahead: refused, for one reason or another.
      if (*c.Reason != '\0') {
        EXPECT_EQ(read.Reason, c.Reason);
      }
    }
  }
}

// ---- Limits --------------------------------------------------------------------

TEST(PictureReaderTest, SizesAtTheLimits) {
  const struct {
    int Width, Height;
    const char* Reason;  // null: decodes
  } cases[] = {
      {16, 12, nullptr},
      {4, 3, nullptr},
      {17, 12, "17 x 12 pixels: wider than 16, the largest test picture"},
      {16, 13, "16 x 13 pixels: higher than 12, the largest test picture"},
      {3, 3, "3 x 3 pixels: smaller than 4 x 3, the smallest test picture"},
      {4, 2, "4 x 2 pixels: smaller than 4 x 3, the smallest test picture"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    for (const bool interlaced : {false, true}) {
      const PixelImage picture = Picture(c.Width, c.Height);
      const std::string file = File(Sound(picture, interlaced));
      if (c.Reason == nullptr) {
        ExpectDecodes(file, picture);
      } else {
        ExpectRefused(file, c.Reason);
      }
    }
  }
}

// A file may be as large as LargestPngFile says and no larger, whatever
// fills it.
TEST(PictureReaderTest, FileSizeAtItsLimit) {
  const PixelImage picture = Picture(16, 12);
  PngHeader header;
  header.Width = 16;
  header.Height = 12;
  header.BitDepth = 8;
  header.ColourType = 2;
  const std::size_t largest = static_cast<std::size_t>(LargestPngFile(header));
  const std::size_t sound = File(Sound(picture)).size();
  for (const std::size_t size : {largest, largest + 1}) {
    SCOPED_TRACE(size);
    std::vector<Chunk> chunks = Sound(picture);
    const std::string keyword("Comment\0", 8);
    chunks.insert(chunks.begin() + 1,
                  {"tEXt", keyword + std::string(size - sound - 12 - keyword.size(), 'x')});
    const std::string file = File(chunks);
    ASSERT_EQ(file.size(), size);
    if (size == largest) {
      ExpectDecodes(file, picture);
    } else {
      ExpectRefused(
          file, "the file is " + std::to_string(size) + " bytes, more than a 16 x 12 PNG needs");
    }
  }
}

TEST(PictureReaderTest, ChunkCrcIsPngs) {
  // The CRC of an empty IEND chunk, the last four bytes of every PNG.
  EXPECT_EQ(Crc("IEND"), 0xAE426082u);
  // The standard check value of CRC-32, across the eight-byte steps.
  EXPECT_EQ(Crc("123456789"), 0xCBF43926u);
  EXPECT_EQ(Crc(""), 0u);
}

}  // namespace
}  // namespace qv
