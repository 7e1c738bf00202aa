// The seed corpus of the fuzz targets (tests/fuzz/corpus), made from sample
// screenshots: for the ticks, whole frames in their packed form, from the
// start state and from a hand already read; for the imaging routines,
// pieces of the strips around a card's glyph, with the regions the card
// readers would pass.
//
//   make_fuzz_seeds SAMPLES_FOLDER CORPUS_FOLDER
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "capture/strips.h"
#include "resources/picture_reader.h"
#include "testing/fuzz/frame_codec.h"
#include "tools/inspect/inspect.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

void Save(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
}

PixelImage Load(const fs::path& path) {
  PixelImage picture;
  std::string reason;
  if (!ReadPicture(path, PictureLimits{}, picture, reason)) {
    std::fprintf(stderr, "make_fuzz_seeds: %s: %s\n", path.c_str(), reason.c_str());
    std::exit(1);
  }
  return picture;
}

std::uint8_t Signed(int v) {
  return static_cast<std::uint8_t>(static_cast<std::int8_t>(v));
}

// A piece of `picture` with the header of the imaging target: the piece's
// own coordinates for the region, the probe and the trace.
std::vector<std::uint8_t> ImagingSeed(const PixelImage& picture, int left, int top, int width,
                                      int height, bool palette, const Rect& region, int line,
                                      int outer, int pitch, int ref_height, int count) {
  std::vector<std::uint8_t> out(24, 0);
  out[0] = static_cast<std::uint8_t>(width);
  out[1] = static_cast<std::uint8_t>(height);
  out[2] = palette ? 1 : 0;
  out[3] = Signed(region.Left);
  out[4] = Signed(region.Top);
  out[5] = Signed(region.Right);
  out[6] = Signed(region.Bottom);
  out[7] = Signed(outer);
  out[8] = Signed(line);
  out[9] = Signed(line + 30);
  out[10] = Signed(line);
  out[11] = Signed(outer);
  out[12] = 1;
  out[13] = Signed(pitch);
  out[14] = 20;
  out[15] = 20;
  out[16] = Signed(ref_height);
  out[17] = 0;
  out[18] = Signed(count);
  out[19] = 40;
  out[20] = 200;
  out[21] = 30;
  out[22] = 30;
  out[23] = 1;
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) {
      const Colour c = picture.Pixel(x, y);
      if (palette) {
        out.push_back(static_cast<std::uint8_t>(fuzz::NearestColour(c)));
      } else {
        out.push_back(static_cast<std::uint8_t>(BlueOf(c)));
        out.push_back(static_cast<std::uint8_t>(GreenOf(c)));
        out.push_back(static_cast<std::uint8_t>(RedOf(c)));
      }
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_seeds SAMPLES_FOLDER CORPUS_FOLDER\n");
    return 2;
  }
  const fs::path samples = argv[1];
  const fs::path corpus = argv[2];
  // Ticks: both, fast, slow, both; over and over.
  constexpr std::uint8_t kTicks = 2 | 0 << 2 | 1 << 4 | 2 << 6;

  // The start state: the fast tick reads the dealt hand, then the slow tick
  // the plays; a forced hand-read state with the deal's numbers.
  const PixelImage hand = Load(samples / "hands/hand-754x683.png");
  Save(corpus / "ticks/dealt-hand", fuzz::EncodeFrame(hand, 0, {0, 0, 0, 0, 0}, kTicks));
  const PixelImage plays = Load(samples / "plays/play-02-19-800x700.png");
  Save(corpus / "ticks/plays-from-start", fuzz::EncodeFrame(plays, 0, {0, 0, 0, 0, 0}, kTicks));
  Save(corpus / "ticks/plays-hand-read",
       fuzz::EncodeFrame(plays, fuzz::kFlagHandRead, {20, 18, 55, 0, 0}, kTicks));
  const PixelImage landlord = Load(samples / "landlord/landlord-754x683.png");
  Save(corpus / "ticks/landlord-hand-read",
       fuzz::EncodeFrame(landlord, fuzz::kFlagHandRead, {19, 16, 55, 0, 0}, kTicks));
  const PixelImage text = Load(samples / "nothing/text-800x700.png");
  Save(corpus / "ticks/text-page", fuzz::EncodeFrame(text, fuzz::kFlagHandRead | fuzz::kFlagMoves,
                                                     {20, 18, 40, 12, 0}, kTicks));

  // Imaging: pieces around glyphs that the inspector found.
  const inspect::Reading r = inspect::Inspect(plays);
  if (!r.Hand.Read || !r.Left.Read || !r.Right.Read) {
    std::fprintf(stderr, "make_fuzz_seeds: the play sample no longer reads\n");
    return 1;
  }
  // The hand strip's left part: the top line, three card edges and glyphs.
  {
    const inspect::CardReading& c = r.Hand.Cards[3];
    const int left = r.HandStrip.Left + c.EdgeX - 20;
    const int top = r.HandStrip.Top + r.Hand.LineY - 10;
    const Rect region{21, 12, 21 + r.CardPitch - 3, 45};
    Save(corpus / "imaging/hand-piece-raw", ImagingSeed(plays, left, top, 80, 60, false, region, 10,
                                                        20, r.CardPitch, r.RefGlyphHeight, 3));
    Save(corpus / "imaging/hand-piece-palette",
         ImagingSeed(plays, left, top, 80, 60, true, Rect{0, 5, 79, 40}, 10, 20, r.CardPitch,
                     r.RefGlyphHeight, 17));
  }
  // A played joker's glyph box and its neighbour.
  {
    const inspect::CardReading& c = r.Left.Cards[0];
    const int left = r.TableStrip.Left + c.GlyphRect.Left - 2;
    const int top = r.TableStrip.Top + c.GlyphRect.Top - 2;
    Save(corpus / "imaging/joker-glyph",
         ImagingSeed(plays, left, top, 40, 24, false, Rect{2, 2, 37, 21}, 0, 2, r.CardPitch,
                     r.RefGlyphHeight, 2));
  }
  // The right play's outer cards, palette coded: a right-hand group.
  {
    const inspect::CardReading& c = r.Right.Cards.back();
    const int left = r.TableStrip.Left + c.EdgeX - 60;
    const int top = r.TableStrip.Top + r.TableLineY - 4;
    Save(corpus / "imaging/right-play-palette",
         ImagingSeed(plays, left, top, 80, 50, true, Rect{45, 9, 79, 44}, 4, 60, r.CardPitch,
                     r.RefGlyphHeight, 4));
  }
  return 0;
}
