// Profile features of a normalised rank glyph and their correlation with the
// 13 built-in rank templates.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "imaging/pixel_image.h"

namespace qv {

inline constexpr int kFeatureCount = 40;
inline constexpr int kTemplateCount = 13;

// Features[i] is feature i + 1: left profile 1..10, right 11..20, top 21..30,
// bottom 31..40, each in whole per cent.
using Features = std::array<std::int32_t, kFeatureCount>;
// Scores[j - 1] is the score of rank index j (1..13); 14 and 15 stay 0.
using Scores = std::array<std::int32_t, 15>;

// Row j - 1 is the template of rank index j: A, 2, ..., 10, J, Q, K.
extern const std::array<std::array<std::int32_t, kFeatureCount>, kTemplateCount> RankTemplates;

// The 40 features of `image`. An image under 6 x 6 gives all zeros.
Features ExtractProfileFeatures(const PixelImage& image);

// Scores of the first n features against each template row (rows always 40
// values apart). n is clamped to 0..40.
Scores CorrelateTemplates(
    std::span<const std::int32_t> features,
    const std::array<std::array<std::int32_t, kFeatureCount>, kTemplateCount>& templates, int n);

}  // namespace qv
