// Pictures of the counter for the documentation:
//
//   render_form OUTPUT_DIR
//
// writes counter-start.png (the main window right after start),
// counter-round.png (the same window late in a round) and about-box.png (the
// about box over the desktop). The windows are those of the simulated
// desktop, frame and caption included; the caption's icon and text, which
// the simulated desktop leaves out, are added the way Windows shows them.
#include <cstdio>
#include <string>
#include <vector>

#include "app/about_box.h"
#include "app/main_form.h"
#include "platform/sim_desktop.h"
#include "resources/png_io.h"
#include "resources/resources.h"

namespace {

using qv::Colour;
using qv::PixelImage;

// One run of recognised cards as the tally holds it: counts for A, 2, ..., K,
// then the black and the red joker.
struct Run {
  qv::RunPlace Where;
  std::vector<int> Counts;
};

// A round as the counter sees it: the dealt hand, the landlord's three cards
// (the user is the landlord) and a few plays of each opponent.
const std::vector<Run> kRound = {
    //      A  2  3  4  5  6  7  8  9 10  J  Q  K BJ RJ
    {qv::RunPlace::kDealtHand, {1, 1, 2, 1, 2, 1, 1, 2, 1, 1, 1, 1, 2, 0, 0}},  // dealt hand
    {qv::RunPlace::kLandlordCards,
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 0}},                            // landlord's cards
    {qv::RunPlace::kLeftPlay, {0, 0, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}},   // 3 4 5 6 7
    {qv::RunPlace::kRightPlay, {0, 0, 0, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0}},  // 10 10 10 4
    {qv::RunPlace::kLeftPlay, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0}},   // Q Q
    {qv::RunPlace::kRightPlay, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // A A
    {qv::RunPlace::kLeftPlay, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},   // red joker
    {qv::RunPlace::kRightPlay, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},  // 2
};

// Box-averaged shrink of a square icon; its transparent parts take `under`.
PixelImage ShrinkIcon(const PixelImage& icon, int size, Colour under) {
  PixelImage out(size, size);
  const int f = icon.Width() / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int r = 0, g = 0, b = 0;
      for (int sy = 0; sy < f; ++sy) {
        for (int sx = 0; sx < f; ++sx) {
          Colour c = icon.Pixel(x * f + sx, y * f + sy);
          if (c == qv::resources::kIconTransparent) c = under;
          r += qv::RedOf(c);
          g += qv::GreenOf(c);
          b += qv::BlueOf(c);
        }
      }
      const int n = f * f;
      out.SetPixel(x, y, qv::MakeColour(r / n, g / n, b / n));
    }
  }
  return out;
}

// White caption text over the caption bar: the text pictures are black ink
// on white, their darkness the ink's cover.
void DrawCaptionText(PixelImage& window, const PixelImage& text, int x, int y) {
  for (int ty = 0; ty < text.Height(); ++ty) {
    for (int tx = 0; tx < text.Width(); ++tx) {
      const int cover = 255 - qv::GreenOf(text.Pixel(tx, ty));
      const Colour under = window.Pixel(x + tx, y + ty);
      if (under == qv::kInvalidColour) continue;
      auto mix = [cover](int from) { return from + (255 - from) * cover / 255; };
      window.SetPixel(
          x + tx, y + ty,
          qv::MakeColour(mix(qv::RedOf(under)), mix(qv::GreenOf(under)), mix(qv::BlueOf(under))));
    }
  }
}

// The window's pixels as the screen shows them, caption completed.
PixelImage Grab(qv::SimDesktop& desktop, qv::WindowHandle window, qv::resources::Text caption,
                bool icon) {
  qv::Rect rect;
  desktop.GetWindowRect(window, rect);
  PixelImage pixels;
  desktop.Screen().CaptureScreenRect(rect, pixels);
  const int top = qv::SimScreen::kFrameBorder;
  const Colour bar = pixels.Pixel(top + 1, top + 1);
  int text_x = top + 6;
  if (icon) {
    const PixelImage small = ShrinkIcon(qv::resources::FormIconPicture(), 16, bar);
    qv::Blit(small, pixels, top + 4, top + 4);
    text_x = top + 24;
  }
  DrawCaptionText(pixels, qv::resources::TextPicture(caption), text_x,
                  top + (qv::SimScreen::kCaptionHeight - 13) / 2);
  return pixels;
}

bool Save(const PixelImage& image, const std::string& path) {
  if (!qv::WritePng(path, image)) {
    std::fprintf(stderr, "render_form: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("wrote %s (%d x %d)\n", path.c_str(), image.Width(), image.Height());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: render_form OUTPUT_DIR\n");
    return 2;
  }
  const std::string out = argv[1];
  qv::SimDesktop desktop(1920, 1080);
  desktop.Screen().SetDesktopColour(qv::MakeColour(58, 110, 165));
  qv::TForm1 form(desktop);
  form.Create();
  bool ok =
      Save(Grab(desktop, desktop.Screen().MainWindow(), qv::resources::Text::kFormCaption, true),
           out + "/counter-start.png");

  for (const Run& run : kRound) {
    qv::TallyCounts tally{};
    for (std::size_t k = 0; k < run.Counts.size(); ++k)
      tally[k] = run.Counts[k];
    form.Display.ShowTally(run.Where, tally);
  }
  form.Repaint();
  ok = Save(Grab(desktop, desktop.Screen().MainWindow(), qv::resources::Text::kFormCaption, true),
            out + "/counter-round.png") &&
       ok;

  // The about box, caught while it is open, then closed with OK.
  desktop.Clock().ScheduleAfter(10, [&] {
    ok = Save(Grab(desktop, desktop.Screen().ModalWindow(), qv::resources::Text::kAboutCaption,
                   false),
              out + "/about-box.png") &&
         ok;
    desktop.Screen().ClickModalOk();
  });
  form.LockIconClick();
  return ok ? 0 : 1;
}
