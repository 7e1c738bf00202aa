// Arbitrary images and regions through every imaging and recognition
// routine. None may read or write outside an image, whatever it is given;
// and what each routine promises of its result is checked.
//
// Input: a header of kHeader bytes, then the pixels.
//   0, 1    width and height, 0..80
//   2       pixel coding: even, raw bytes (blue, green, red); odd, one palette
//           colour a byte (low nibble), which gives binarised-like pictures
//   3-6     a region: left, top, right, bottom
//   7-9     probe column, top row, bottom row
//   10-12   trace: line, outer column, first step
//   13      trace pitch
//   14, 15  model width and height, 0..24
//   16      reference glyph height; 17 joker count; 18 run count
//   19      feature count for the correlation
//   20-22   a colour for ClassifyColor
//   23      crop bounds, from the region when odd
// Each coordinate byte is a signed number near the image, except 0x80 and
// 0x7F, which stand for the smallest and the largest int32.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "imaging/scanners.h"
#include "recognition/features.h"
#include "recognition/recognize.h"
#include "testing/fuzz/frame_codec.h"
#include "tests/fuzz/fuzz_targets.h"

namespace qv::fuzz {

namespace {

constexpr std::size_t kHeader = 24;

void Check(bool holds) {
  if (!holds) std::abort();
}

std::int32_t Coordinate(std::uint8_t b) {
  if (b == 0x80) return std::numeric_limits<std::int32_t>::min();
  if (b == 0x7F) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int8_t>(b);
}

bool SameSize(const PixelImage& a, const PixelImage& b) {
  return a.Width() == b.Width() && a.Height() == b.Height();
}

}  // namespace

int FuzzImaging(const std::uint8_t* data, std::size_t size) {
  auto byte = [&](std::size_t i) -> std::uint8_t { return i < size ? data[i] : 0; };
  const int width = byte(0) % 81;
  const int height = byte(1) % 81;
  PixelImage image(width, height);
  std::size_t pos = kHeader;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (byte(2) & 1) {
        image.SetPixel(x, y, kFixedPalette[byte(pos++) % kFixedPalette.size()]);
      } else {
        image.SetPixel(x, y, MakeColour(byte(pos + 2), byte(pos + 1), byte(pos)));
        pos += 3;
      }
    }
  }
  const Rect region{Coordinate(byte(3)), Coordinate(byte(4)), Coordinate(byte(5)),
                    Coordinate(byte(6))};

  // Colour classes: one of the three classes, or the blue-green mean.
  {
    const int r = byte(20), g = byte(21), b = byte(22);
    const std::int32_t c = ClassifyColor(r, g, b);
    Check(c == kClassWhite || c == kClassDark || c == kClassRed || c == (g + b) / 2);
  }

  PixelImage binary = image;
  BinarizeBitmap(binary);
  Check(SameSize(binary, image));
  for (int y = 0; y < (binary.Empty() ? 0 : height); ++y) {
    const std::uint8_t* row = binary.Row(y);
    for (int x = 0; x < width * 3; ++x)
      Check(row[x] == 0 || row[x] == 255);
  }

  // Scanners, on the binarised image, as the ticks use them.
  {
    const std::int32_t line = FindRowTopLine(binary, region);
    Check(line == 0 || (line >= region.Top && line <= region.Bottom));
    SlotArray slots;
    const std::int32_t edges = FindCardEdges(binary, region, slots);
    Check(edges >= 0);
    const std::int32_t outer = FindOuterCardEdge(binary, region);
    Check(outer == 0 || (outer >= std::int64_t{region.Left} - 1 && outer <= region.Right));
    const std::int32_t probe_x = Coordinate(byte(7));
    const std::int32_t probe =
        ProbeCardEdge(binary, probe_x, Coordinate(byte(8)), Coordinate(byte(9)));
    Check(probe == 0 || probe == probe_x);
    SlotArray left_slots, right_slots;
    const std::int32_t first_step = Coordinate(byte(12));
    const std::int32_t traced =
        TraceCardEdges(binary, Coordinate(byte(10)), Coordinate(byte(11)), first_step,
                       Coordinate(byte(13)), left_slots, right_slots);
    Check(traced >= 0 && traced <= 20);
  }

  // The glyph cut, as the card readers do it, then the template path.
  PixelImage glyph;
  const Rect box = LocateIndexGlyph(binary, region);
  CopyBitmapRect(image, box, glyph);
  if (!glyph.Empty()) {
    Check(glyph.Width() == box.Right - box.Left + 1 && glyph.Height() == box.Bottom - box.Top + 1);
  }
  const PixelImage before_crop = glyph;
  CropToInk(glyph);
  Check(glyph.Width() <= before_crop.Width() && glyph.Height() <= before_crop.Height());

  PixelImage cropped = image;
  if (byte(23) & 1) {
    CropBitmap(region.Left, region.Right, region.Top, region.Bottom, cropped);
  } else {
    CropBitmap(Coordinate(byte(7)), Coordinate(byte(8)), Coordinate(byte(9)), Coordinate(byte(10)),
               cropped);
  }
  Check(cropped.Width() <= image.Width() && cropped.Height() <= image.Height());

  const PixelImage model(byte(14) % 25, byte(15) % 25);
  PixelImage scaled = byte(23) & 2 ? image : glyph;
  const PixelImage unscaled = scaled;
  ScaleToTemplate(model, scaled);
  if (model.Width() >= 2 && model.Height() >= 2 && !unscaled.Empty()) {
    Check(SameSize(scaled, model));
  } else {
    Check(scaled == unscaled);
  }

  BinarizeBitmap(scaled);
  const Features features = ExtractProfileFeatures(scaled);
  for (std::int32_t f : features)
    Check(f >= 0 && f <= 100);
  const Scores scores =
      CorrelateTemplates(features, RankTemplates, static_cast<std::int8_t>(byte(19)));
  for (int j = 0; j < kTemplateCount; ++j)
    Check(scores[static_cast<std::size_t>(j)] >= -100 &&
          scores[static_cast<std::size_t>(j)] <= 100);
  Check(scores[13] == 0 && scores[14] == 0);
  const std::int32_t rank = BestRank(scores);
  Check(rank >= 0 && rank <= kTemplateCount);
  if (rank > 0) Check(scores[static_cast<std::size_t>(rank - 1)] > kScoreThreshold);

  // A run of glyphs cut from the image in various ways.
  JokerContext jokers;
  SlotArray slots;
  jokers.RefGlyphHeight = Coordinate(byte(16));
  jokers.JokersSeen = byte(17) % 4;
  const std::int32_t count = Coordinate(byte(18)) % 32;
  const PixelImage* sources[] = {&glyph, &image, &cropped, &before_crop};
  for (int i = 0; i < kSlotCount; ++i)
    slots[static_cast<std::size_t>(i)].Glyph = *sources[(i + byte(23) / 4) % 4];
  const std::int32_t joker = DetectJoker(glyph);
  Check(joker == 0 || joker == kBlackJokerCard || joker == kRedJokerCard);
  const RunRecognition run =
      RecognizeCards(jokers, model.Width() >= 2 ? model : PixelImage(20, 20), slots, count,
                     byte(19) % 2 ? CardRecord::kKeep : CardRecord::kSkip);
  std::int32_t named = 0;
  for (int k = 0; k < kTallySize; ++k) {
    const std::int32_t n = run.Tally[static_cast<std::size_t>(k)];
    Check(n >= 0 && (k < 15 || n == 0));
    Check(n <= std::max(count, 0));
    named += n;
  }
  Check(run.JokersFound >= 0 &&
        jokers.JokersSeen + run.JokersFound <= std::max(jokers.JokersSeen, 2));
  // Every card is named or unnamed; two finds of one joker count once.
  if (count >= 0 && count <= kSlotCount) Check(named + run.Unnamed <= count);
  Check(run.Cards.empty() || static_cast<std::int32_t>(run.Cards.size()) == count);
  return 0;
}

}  // namespace qv::fuzz

#ifdef QV_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qv::fuzz::FuzzImaging(data, size);
}
#endif
