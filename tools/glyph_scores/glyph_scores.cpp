// Prints how the recognition reads every glyph of the set: for each size,
// ink and rank the own template's score, the best other score and the margin
// between them, then the worst figures. Use it when editing the glyph art.
#include <algorithm>
#include <cstdio>

#include "imaging/binarize.h"
#include "imaging/glyph.h"
#include "recognition/features.h"
#include "recognition/recognize.h"
#include "testing/glyphs/glyph_set.h"

namespace {

constexpr const char* kRankNames[13] = {"A", "2", "3",  "4", "5", "6", "7",
                                        "8", "9", "10", "J", "Q", "K"};

}  // namespace

int main() {
  const qv::PixelImage model(20, 20);
  int worst_score = 100;
  int worst_margin = 200;
  for (int size : qv::kGlyphSizes) {
    for (qv::InkColour ink : {qv::InkColour::kRed, qv::InkColour::kBlack}) {
      for (int rank = 1; rank <= 13; ++rank) {
        qv::PixelImage glyph = qv::DrawRankGlyph(rank, ink, size);
        const int width = glyph.Width();
        qv::CropToInk(glyph);
        qv::ScaleToTemplate(model, glyph);
        qv::BinarizeBitmap(glyph);
        const qv::Scores scores = qv::CorrelateTemplates(qv::ExtractProfileFeatures(glyph),
                                                         qv::RankTemplates, qv::kFeatureCount);
        int other = 0;
        for (int j = 1; j <= 13; ++j) {
          if (j != rank && (other == 0 || scores[j - 1] > scores[other - 1])) other = j;
        }
        const int own_score = scores[rank - 1];
        const int margin = own_score - scores[other - 1];
        worst_score = std::min(worst_score, own_score);
        worst_margin = std::min(worst_margin, margin);
        std::printf("size %d %-5s %-2s %2dx%d  score %3d  next %-2s %3d  margin %3d  read %s\n",
                    size, ink == qv::InkColour::kRed ? "red" : "black", kRankNames[rank - 1], width,
                    size, own_score, kRankNames[other - 1], scores[other - 1], margin,
                    qv::BestRank(scores) == rank ? "right" : "WRONG");
      }
    }
  }
  std::printf("worst score %d, worst margin %d\n", worst_score, worst_margin);
  return 0;
}
