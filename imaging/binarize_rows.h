// The row kernels behind BinarizeBitmap, named here for those that binarise
// rows themselves. BinarizeBitmap and the strip looks (capture/capture.h),
// which binarise only the part of a strip that is read, both run the widest
// kernel the processor offers (Widest); the looks also run single pixels through the
// portable one to tell which pixels the rules decide by themselves. Tests
// hold every kernel against the same rules.
#pragma once

#include <cstdint>

namespace qv::binarize_rows {

enum class Kernel {
  kPortable,  // one pixel at a time, any processor
  kSsse3,     // 16 pixels at a time
  kAvx2,      // 32 pixels at a time
};

bool Available(Kernel kernel);
// The widest kernel the processor offers.
Kernel Widest();

// Binarises the pixels from begin to end (three bytes each) in place;
// `decided` is the value decided last before them, and the value decided last
// after them is returned. An unavailable kernel falls back to the portable one.
std::uint8_t BinarizeRow(Kernel kernel, std::uint8_t* begin, std::uint8_t* end,
                         std::uint8_t decided);

}  // namespace qv::binarize_rows
