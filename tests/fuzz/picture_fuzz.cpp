// Arbitrary bytes through the one way in for pictures from outside
// (resources/picture_reader.h), as the inspector and the replay reader hand
// it a file: the signature and header checks, then stb_image's PNG loader
// as this project builds it, with its memory held to the header's size.
//
// What is promised: a picture comes out only for a header that the checks
// pass, at exactly the declared size; anything else is refused with one
// line of reason and the image left as it was; nothing is read or written
// outside a buffer (the sanitizers' part), and no decode takes more memory
// than its declared size allows (libFuzzer's -rss_limit_mb and
// -malloc_limit_mb).
#include <cstdlib>
#include <string>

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

}  // namespace

int FuzzPicture(const std::uint8_t* data, std::size_t size) {
  static const PictureLimits limits = FuzzLimits();
  static PixelImage image;
  const PixelImage marker(1, 1);
  image = marker;
  std::string reason;
  const bool read = DecodePicture(data, size, limits, image, reason);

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
  } else {
    Check(!reason.empty() && reason.find('\n') == std::string::npos);
    Check(image == marker);
    // A header that the checks refuse is refused for that reason, before
    // the decoder sees the file.
    if (!header_passes) Check(reason == header_reason);
  }
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzPicture(data, size);
}
#endif
