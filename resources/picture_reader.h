// The one way in for pictures that the program did not make: a player's
// screenshot for the inspector, the strips of a replay folder, the sample
// sets. Only one kind of file is taken, an 8-bit RGB PNG (colour type 2,
// interlaced or not), and its signature and header are checked before
// anything is decoded: a file of another format, another kind of PNG or a
// size outside the caller's limits is refused with a one-line reason, and no
// other format's decoder is in the program at all.
//
// The rest of the file is held to PNG's own rules before a pixel is
// unpacked: every chunk whole and with its CRC, the image data in
// consecutive IDAT chunks, an empty IEND chunk as the last bytes of the
// file, and none of the chunks that an RGB screenshot never has (a palette,
// a transparent colour, an animation's). The image data must unpack to
// exactly the bytes that the header's size needs, with zlib's checksum
// after it.
//
// The decoder is stb_image built in this project (picture_reader.cpp): its
// inflate and its row filters, not its chunk parser, so the sanitizer and
// fuzz builds see inside it. Its memory is held to what the header's size
// needs: image data is unpacked into a buffer of the size the header
// declares and one byte, which the decoder cannot grow, and every block it
// asks for after that is at most the picture's pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "imaging/pixel_image.h"
#include "resources/input_file.h"

namespace qv {

// A PNG's signature and IHDR chunk: the first 33 bytes of the file.
inline constexpr std::size_t kPngHeaderBytes = 33;
// No caller takes a picture with a longer side than this.
inline constexpr int kLargestPictureSide = 8192;

// The IHDR fields, as the file declares them.
struct PngHeader {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  int BitDepth = 0;
  int ColourType = 0;  // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
  int Interlace = 0;   // 0 none, 1 Adam7
};

// The sizes a program can use, bounds included, and what each bound is, for
// the reason of a refusal ("smaller than 701 x 601, the smallest game
// window").
struct PictureLimits {
  int MinWidth = 1;
  int MinHeight = 1;
  int MaxWidth = kLargestPictureSide;
  int MaxHeight = kLargestPictureSide;
  std::string_view MinName = "the smallest picture read";
  std::string_view MaxName = "the largest picture read";
};

// The signature and the IHDR chunk of `data`; false with `reason` set when
// the bytes are no PNG (naming the format when it is a common one), end
// inside the header, or declare a header that PNG does not allow.
bool ParsePngHeader(const std::uint8_t* data, std::size_t size, PngHeader& header,
                    std::string& reason);

// Whether a sound header is one this reader decodes: 8-bit RGB, no side
// below or above the limits. False with `reason` naming the kind or the
// limit.
bool CheckPngHeader(const PngHeader& header, const PictureLimits& limits, std::string& reason);

// The most bytes a PNG of this header may take: twice its unpacked image
// data and 1 MiB for other chunks. A larger file is refused unread.
std::uint64_t LargestPngFile(const PngHeader& header);

// The bytes that the image data of a picture of this 8-bit RGB header
// unpacks to: a filter byte and the pixels of each row, and for an
// interlaced picture of each row of each of its seven passes.
std::uint64_t PngImageDataBytes(const PngHeader& header);

// The CRC-32 that a PNG chunk carries, of `size` bytes: its type and its
// data.
std::uint32_t PngChunkCrc(const std::uint8_t* bytes, std::size_t size);

// The whole way in for bytes held in memory: the header parsed and checked,
// the file's size held to what the header needs, its chunks walked (each
// whole and sound, image data in consecutive non-empty IDAT chunks, an
// empty IEND chunk at the end and nothing after it), the image data
// unpacked to exactly its size, then the picture decoded. False with
// `reason` set and `image` untouched on any fault; the reason is one line.
bool DecodePicture(const std::uint8_t* data, std::size_t size, const PictureLimits& limits,
                   PixelImage& image, std::string& reason);

// The same for a file's bytes that may be changed: the data of its IDAT
// chunks is joined in place, where the other form copies it, so that the
// bytes are no longer the file's afterwards, decoded or refused.
bool DecodePicture(std::vector<std::uint8_t>& file, const PictureLimits& limits, PixelImage& image,
                   std::string& reason);

// The same for a file (picture_file.cpp): opened only when it is a regular
// file, under `rule` (input_file.h: by default no symbolic link is
// followed); its first bytes are read and checked before the rest is read
// at all. A file that is none is refused with "the file is a directory" and
// the like.
bool ReadPicture(const std::filesystem::path& file, const PictureLimits& limits, PixelImage& image,
                 std::string& reason, const InputRule& rule = {});

// Only the header of a file, checked against the limits; nothing decoded
// (the header's CRC is checked with every other chunk's when the file is).
bool ReadPictureHeader(const std::filesystem::path& file, const PictureLimits& limits,
                       PngHeader& header, std::string& reason, const InputRule& rule = {});

}  // namespace qv
