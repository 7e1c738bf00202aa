// Arbitrary bytes through the one way in for pictures from outside
// (resources/picture_reader.h), as the inspector and the replay reader hand
// it a file: the signature, header and chunk checks, then stb_image's
// inflate and row decoding as this project builds them, with its memory
// held to the header's size.
//
// Each input is read as it is, with the CRCs of its chunks made right, and
// with its image data taken as the unpacked rows of a sound file (see
// AsStoredRows), so that the checks behind the CRCs and the checksum of the
// image data, and the decoding of rows, see bytes of the fuzzer's making.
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
#include <algorithm>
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

void PutBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

void PutChunk(std::vector<std::uint8_t>& file, const char* type, const std::uint8_t* body,
              std::size_t size) {
  PutBigEndian(file, static_cast<std::uint32_t>(size));
  const std::size_t at = file.size();
  file.insert(file.end(), type, type + 4);
  file.insert(file.end(), body, body + size);
  PutBigEndian(file, PngChunkCrc(file.data() + at, 4 + size));
}

// A sound file whose unpacked image data is the data of `data`'s IDAT
// chunks, stored (deflate's blocks of plain bytes) with zlib's checksum,
// under `data`'s header; empty when `data` has no header and IDAT chunk.
// So the rows' filters and the interlaced passes get bytes of the
// fuzzer's making, and image data of every length around the declared one.
std::vector<std::uint8_t> AsStoredRows(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> rows;
  for (std::size_t at = 8; size >= 12 && at <= size - 12;) {
    const std::uint32_t length = (std::uint32_t{data[at]} << 24) |
                                 (std::uint32_t{data[at + 1]} << 16) |
                                 (std::uint32_t{data[at + 2]} << 8) | std::uint32_t{data[at + 3]};
    if (length > size - at - 12) break;
    if (std::memcmp(data + at + 4, "IDAT", 4) == 0)
      rows.insert(rows.end(), data + at + 8, data + at + 8 + length);
    at += 12 + std::size_t{length};
  }
  if (size < kPngHeaderBytes || rows.empty()) return {};
  std::vector<std::uint8_t> stream = {0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(rows.size() - at, 65535);
    stream.push_back(at + n == rows.size() ? 1 : 0);
    for (const std::size_t half : {n, ~n})
      for (int shift = 0; shift < 16; shift += 8)
        stream.push_back(static_cast<std::uint8_t>(half >> shift));
    stream.insert(stream.end(), rows.begin() + at, rows.begin() + at + n);
    at += n;
  } while (at < rows.size());
  std::uint32_t a = 1, b = 0;
  for (const std::uint8_t byte : rows) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  PutBigEndian(stream, (b << 16) | a);
  std::vector<std::uint8_t> file(data, data + 8);
  PutChunk(file, "IHDR", data + 16, 13);
  PutChunk(file, "IDAT", stream.data(), stream.size());
  PutChunk(file, "IEND", nullptr, 0);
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
  const std::vector<std::uint8_t> stored = AsStoredRows(data, size);
  if (!stored.empty()) Read(stored.data(), stored.size());
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzPicture(data, size);
}
#endif
