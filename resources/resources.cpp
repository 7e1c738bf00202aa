/*
 * Hands out the program's built-in pictures, decoded from the embedded PNG table. Each accessor
 * keeps its pictures in function-local statics, so decoding happens once, on the first call, and
 * the returned references stay valid until the program's statics are destroyed. A picture that
 * cannot be found or decoded comes back as an empty image, not as an error.
 */
#include "resources/resources.h"

#include <array>
#include <cstring>
#include <string>

#include "resources/embedded.h"
#include "resources/png_io.h"

namespace qv::resources {

// A linear search by exact, case-sensitive name, which must not be null. The result points into
// the table itself, so the caller does not free it.
const EmbeddedFile* FindEmbeddedFile(const char* name) {
  for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
    if (std::strcmp(kEmbeddedFiles[i].Name, name) == 0) return &kEmbeddedFiles[i];
  }
  return nullptr;
}

namespace {

// Decodes an embedded picture; the files are part of the build, so a missing
// or broken one leaves an empty image (the tests check every one decodes).
PixelImage Load(const std::string& name) {
  PixelImage image;
  if (const EmbeddedFile* file = FindEmbeddedFile(name.c_str())) {
    // The result can be ignored because a failed decode leaves the image untouched, still empty.
    DecodePng(file->Data, file->Size, image);
  }
  return image;
}

}  // namespace

const PixelImage& RankStrip(int index) {
  static const std::array<PixelImage, kRankStripCount> strips = [] {
    std::array<PixelImage, kRankStripCount> result;
    for (int i = 0; i < kRankStripCount; ++i) {
      const std::string number = std::to_string(i + 1);
      // File numbers start at 1 and have at least two digits: index 0 loads rank_01.png, index 9
      // rank_10.png.
      result[i] = Load("rank_" + std::string(number.size() < 2 ? "0" : "") + number + ".png");
    }
    return result;
  }();
  // A reference must outlive the call, so an index out of range gets this lasting empty image.
  static const PixelImage none;
  if (index < 0 || index >= kRankStripCount) return none;
  return strips[index];
}

const PixelImage& JokerPicture(Joker joker) {
  static const PixelImage black = Load("joker_black.png");
  static const PixelImage red = Load("joker_red.png");
  // Both pictures are loaded on the first call, whichever is asked for; any value but kBlack gives
  // the red one.
  return joker == Joker::kBlack ? black : red;
}

const PixelImage& ModelPicture() {
  static const PixelImage picture = Load("model.png");
  return picture;
}

const PixelImage& LockIconPicture() {
  static const PixelImage picture = Load("lock_icon.png");
  return picture;
}

const PixelImage& FormIconPicture() {
  static const PixelImage picture = Load("form_icon.png");
  return picture;
}

const PixelImage& AboutBannerPicture() {
  static const PixelImage picture = Load("about_banner.png");
  return picture;
}

const PixelImage& TextPicture(Text text) {
  static const std::array<PixelImage, kTextCount> pictures = [] {
    // In the order of the enum.
    constexpr auto kFiles = std::to_array<const char*>(
        {"text_status_line.png", "text_product_name.png", "text_version.png", "text_comments.png",
         "text_copyright.png", "text_web_site.png", "text_ok.png", "text_bitbtn1.png",
         "text_form_caption.png", "text_about_caption.png"});
    // Catches a name missing or added, but not two names swapped: the enum's value is used
    // directly as the index.
    static_assert(kFiles.size() == kTextCount);
    std::array<PixelImage, kTextCount> result;
    for (int i = 0; i < kTextCount; ++i)
      result[i] = Load(kFiles[i]);
    return result;
  }();
  static const PixelImage none;
  const int index = static_cast<int>(text);
  if (index < 0 || index >= kTextCount) return none;
  return pictures[index];
}

}  // namespace qv::resources
