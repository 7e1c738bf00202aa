// Arbitrary bytes through the one way in for pictures from outside
// (resources/picture_reader.h), as the inspector and the replay reader hand
// it a file: the signature and header checks, then stb_image's PNG loader
// as this project builds it, with its memory held to the header's size.
//
// What is promised: a picture comes out only for a header that the checks
// pass, at exactly the declared size, and for a file that ends with its
// IEND chunk; anything else is refused with one line of reason and the
// image left as it was; the file's bytes given to be changed (the data of
// its IDAT chunks joined in place, as for a file read from disk) give the
// same answer as the bytes given read-only; nothing is read or written
// outside a buffer (the sanitizers' part), and no decode takes more memory
// than its declared size allows (libFuzzer's -rss_limit_mb and
// -malloc_limit_mb).
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "resources/picture_reader.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// Smaller than any program's limits, so that an input that declares a
// large size costs little; the code on the way is the same.
PictureLimits FuzzLimits() {
  PictureLimits limits;
  limits.MaxWidth = 1024;
  limits.MaxHeight = 1024;
  return limits;
}

// `data` with the CRC of each of its whole chunks made right, so that a
// change inside a chunk reaches the checks and the decoder behind the CRC
// (the file as it is is read too).
std::vector<std::uint8_t> WithSoundCrcs(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> file(data, data + size);
  for (std::size_t at = 8; size >= 12 && at <= size - 12;) {
    const std::uint32_t length = (std::uint32_t{file[at]} << 24) |
                                 (std::uint32_t{file[at + 1]} << 16) |
                                 (std::uint32_t{file[at + 2]} << 8) | std::uint32_t{file[at + 3]};
    if (length > size - at - 12) break;
    const std::uint32_t crc = PngChunkCrc(file.data() + at + 4, 4 + std::size_t{length});
    for (int i = 0; i < 4; ++i)
      file[at + 8 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    at += 12 + std::size_t{length};
  }
  return file;
}

void Read(const std::uint8_t* data, std::size_t size) {
  static const PictureLimits limits = FuzzLimits();
  static PixelImage image;
  const PixelImage marker(1, 1);
  image = marker;
  std::string reason;
  const bool read = DecodePicture(data, size, limits, image, reason);

  static PixelImage in_place;
  in_place = marker;
  std::string in_place_reason;
  std::vector<std::uint8_t> file(data, data + size);
  Check(DecodePicture(file, limits, in_place, in_place_reason) == read);
  Check(in_place_reason == reason);
  Check(in_place == image);

  PngHeader header;
  std::string header_reason;
  const bool header_passes = ParsePngHeader(data, size, header, header_reason) &&
                             CheckPngHeader(header, limits, header_reason);
  if (read) {
    Check(header_passes);
    Check(header.ColourType == 2 && header.BitDepth == 8);
    Check(image.Width() == static_cast<int>(header.Width));
    Check(image.Height() == static_cast<int>(header.Height));
    Check(image.Width() <= limits.MaxWidth && image.Height() <= limits.MaxHeight);
    Check(size <= LargestPngFile(header));
    // An empty IEND chunk and its CRC, and nothing after it.
    static constexpr std::uint8_t kEnd[12] = {0,   0,   0,    0,    'I',  'E',
                                              'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    Check(size >= sizeof kEnd && std::memcmp(data + size - sizeof kEnd, kEnd, sizeof kEnd) == 0);
  } else {
    Check(!reason.empty() && reason.find('\n') == std::string::npos);
    Check(image == marker);
    // A header that the checks refuse is refused for that reason, before
    // the decoder sees the file.
    if (!header_passes) Check(reason == header_reason);
  }
}

}  // namespace

int FuzzPicture(const std::uint8_t* data, std::size_t size) {
  Read(data, size);
  const std::vector<std::uint8_t> sound = WithSoundCrcs(data, size);
  if (!sound.empty() && std::memcmp(sound.data(), data, size) != 0) {
    Read(sound.data(), sound.size());
  }
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzPicture(data, size);
}
#endif
