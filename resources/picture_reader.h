// The one way in for pictures that the program did not make: a player's
// screenshot for the inspector, the strips of a replay folder, the sample
// sets. Only one kind of file is taken, an 8-bit RGB PNG (colour type 2,
// interlaced or not), and its signature and header are checked before
// anything is decoded: a file of another format, another kind of PNG or a
// size outside the caller's limits is refused with a one-line reason, and no
// other format's decoder is in the program at all.
//
// The decoder is stb_image built in this project (picture_reader.cpp) with
// only its PNG loader, so the sanitizer and fuzz builds see inside it. Its
// memory is held to what the header's size needs: image data that unpacks to
// more than that (a decompression bomb) is refused before it is unpacked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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

// The whole way in for bytes held in memory: the header parsed and checked,
// the file's size held to what the header needs, its chunks walked (each
// whole, image data in non-empty IDAT chunks, an IEND chunk at the end),
// then the picture decoded. False with `reason` set and `image` untouched on
// any fault; the reason is one line.
bool DecodePicture(const std::uint8_t* data, std::size_t size, const PictureLimits& limits,
                   PixelImage& image, std::string& reason);

// The same for a file (picture_file.cpp): opened only when it is a regular
// file, under `rule` (input_file.h: by default no symbolic link is
// followed); its first bytes are read and checked before the rest is read
// at all. A file that is none is refused with "the file is a directory" and
// the like.
bool ReadPicture(const std::filesystem::path& file, const PictureLimits& limits, PixelImage& image,
                 std::string& reason, const InputRule& rule = {});

// Only the header of a file, checked against the limits; nothing decoded.
bool ReadPictureHeader(const std::filesystem::path& file, const PictureLimits& limits,
                       PngHeader& header, std::string& reason, const InputRule& rule = {});

}  // namespace qv
