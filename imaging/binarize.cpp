#include "imaging/binarize.h"

namespace qv {

// TODO(imaging): implement.
void BinarizeBitmap(PixelImage&) {}
std::int32_t ClassifyColor(std::int32_t, std::int32_t, std::int32_t) { return 0; }

}  // namespace qv
