// Picture files as strangers hand them over: other formats named .png,
// other kinds of PNG, damaged ones and ones made to cost memory or time. The
// inspector's and the replay reader's tests each run all of them and say
// what their program answers to each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/pixel_image.h"
#include "resources/picture_reader.h"
#include "resources/png_io.h"

namespace qv::test {

inline std::string PngFile(const PixelImage& picture) {
  std::vector<std::uint8_t> bytes;
  EncodePng(picture, bytes, PngEncoding::kFast);
  return std::string(bytes.begin(), bytes.end());
}

// A picture of many colours, which packs badly.
inline PixelImage Noise(int width, int height) {
  PixelImage picture(width, height);
  std::uint32_t state = 12345;
  for (std::uint8_t& byte : picture.Bytes()) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(state >> 16);
  }
  return picture;
}

inline void PutBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
}

// `png` with its IHDR saying otherwise, and the CRC to match, so that only
// what the header says stands between such a file and the decoder.
inline std::string WithHeader(std::string png, std::uint32_t width, std::uint32_t height,
                              int depth = 8, int colour_type = 2) {
  PutBigEndian32(png, 16, width);
  PutBigEndian32(png, 20, height);
  png[24] = static_cast<char>(depth);
  png[25] = static_cast<char>(colour_type);
  PutBigEndian32(png, 29, PngChunkCrc(reinterpret_cast<const std::uint8_t*>(png.data()) + 12, 17));
  return png;
}

inline void PutLittleEndian16(std::string& bytes, int value) {
  bytes.push_back(static_cast<char>(value & 0xFF));
  bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
}

// A GIF of 35 bytes that declares 16384 x 16448 pixels.
inline std::string HugeGif() {
  std::string gif = "GIF89a";
  PutLittleEndian16(gif, 16384);
  PutLittleEndian16(gif, 16448);
  gif.append(3, '\0');  // no colour table
  gif.push_back(',');   // an image of the whole screen
  for (const int field : {0, 0, 16384, 16448})
    PutLittleEndian16(gif, field);
  gif.push_back('\0');
  gif.append("\x02\x08\x4C\x01\x00\x00\x00\x00\x00\x00\x00;", 12);
  return gif;
}

// A Photoshop file header: 3 channels of 16384 x 16384 at 8 bits, RGB.
inline std::string HugePsd() {
  return std::string(
             "8BPS\x00\x01\x00\x00\x00\x00\x00\x00\x00\x03\x00\x00\x40\x00\x00\x00\x40\x00"
             "\x00\x08\x00\x03",
             26) +
         std::string(16, '\0');
}

// A BMP of 16384 x 16384 at 24 bits, its pixels missing.
inline std::string HugeBmp() {
  std::string bmp(14 + 40 + 64, '\0');
  bmp[0] = 'B';
  bmp[1] = 'M';
  bmp[10] = 54;    // pixel data offset
  bmp[14] = 40;    // the info header's size
  bmp[19] = 0x40;  // width 16384, little-endian
  bmp[23] = 0x40;  // height 16384
  bmp[26] = 1;     // planes
  bmp[28] = 24;    // bits per pixel
  return bmp;
}

// The start of a JPEG: its markers up to a frame header of 16384 x 16384.
inline std::string HugeJpeg() {
  return std::string(
             "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
             "\xFF\xC0\x00\x11\x08\x40\x00\x40\x00\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01",
             39) +
         std::string(64, '\0');
}

struct BadPicture {
  const char* Name;
  std::string Bytes;
};

// Every kind, around a picture of `width` x `height`, a size the program
// under test takes.
inline std::vector<BadPicture> BadPictures(int width, int height) {
  const std::string good = PngFile(Noise(width, height));
  const std::uint32_t w = static_cast<std::uint32_t>(width);
  const std::uint32_t h = static_cast<std::uint32_t>(height);
  return {
      {"empty", ""},
      {"text", "This is no picture, only a line of text.\n"},
      {"truncated inside the header", good.substr(0, 20)},
      {"huge header", WithHeader(good.substr(0, 33), 100000, 100000)},
      // Nine times the pixels of its header, packed small: the data of a
      // white 3 x 3 times larger picture under the header of the small one.
      {"decompression bomb", WithHeader(PngFile(PixelImage(width * 3, height * 3)), w, h)},
      {"grey", WithHeader(good, w, h, 8, 0)},
      {"palette", WithHeader(good, w, h, 8, 3)},
      {"RGBA", WithHeader(good, w, h, 8, 6)},
      {"16-bit", WithHeader(good, w, h, 16, 2)},
      {"1 x 1", PngFile(PixelImage(1, 1))},
      {"GIF named .png", HugeGif()},
      {"PSD named .png", HugePsd()},
      {"BMP named .png", HugeBmp()},
      {"JPEG named .png", HugeJpeg()},
      {"header larger than its data", WithHeader(PngFile(Noise(width / 10, height / 10)), w, h)},
      {"truncated image stream", good.substr(0, good.size() / 2)},
      {"16384 wide and 1 high", PngFile(PixelImage(16384, 1))},
  };
}

}  // namespace qv::test
