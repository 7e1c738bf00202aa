// The counter's built-in pictures, embedded in the program as PNG files and
// decoded on first use. Each function returns the same image every time; it
// lives until the program ends.
#pragma once

#include "imaging/pixel_image.h"

namespace qv::resources {

// Number of rank strips: A, 2, 3, ..., 10, J, Q, K.
inline constexpr int kRankStripCount = 13;

// Rank strip `index` (0 = A ... 12 = K): 80 x 20, four framed 20 x 20 cells,
// the rank character red in cells 1 and 3 and black in cells 2 and 4.
const PixelImage& RankStrip(int index);

enum class Joker { kBlack, kRed };
// 20 x 20, white, a black frame and 王 in black or red.
const PixelImage& JokerPicture(Joker joker);

// The plain white 20 x 20 model picture: the glyph normalisation size.
const PixelImage& ModelPicture();

// Colour that icons use for their transparent parts.
inline constexpr Colour kIconTransparent = MakeColour(255, 0, 255);

// The 32 x 32 padlock of the main window (transparent corners in
// kIconTransparent).
const PixelImage& LockIconPicture();
// The 48 x 48 form icon (transparent parts in kIconTransparent).
const PixelImage& FormIconPicture();
// The about box's 640 x 253 landscape banner.
const PixelImage& AboutBannerPicture();

// The texts of the forms, pre-drawn from a CJK font: black anti-aliased ink
// on white, as tall as one line.
enum class Text {
  kStatusLine,      // "    无捆绑、无弹窗、无插件的三无绿色产品"
  kProductName,     // "QuorvaJJ斗地主记牌器"
  kVersion,         // "V " and the version
  kComments,        // the contact line
  kCopyright,       // the copyright line
  kWebSite,         // the web site line
  kOkCaption,       // "确定"
  kBitBtn1Caption,  // "BitBtn1"
  kFormCaption,     // "QuorvaJJ记牌器 V" and the version, for pictures of the window
  kAboutCaption,    // "关于"
};
inline constexpr int kTextCount = 10;
const PixelImage& TextPicture(Text text);

}  // namespace qv::resources
