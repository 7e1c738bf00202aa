// The Win32 screen copy of part of a rectangle (run under Wine by
// scripts/e2e): the part holds what a plain copy of the whole rectangle
// holds there, nothing else of the target is written, and parts and whole
// copies of one rectangle share its kept surface.
#include <gtest/gtest.h>

#include "platform/win32_platform.h"

namespace qv {
namespace {

constexpr Colour kPoison = MakeColour(1, 2, 3);

// Every pixel differs from its neighbours, so a shifted row or column shows.
PixelImage Pattern(int width, int height) {
  PixelImage image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.SetPixel(x, y, MakeColour((x * 11 + y) & 0xFF, (y * 3 + x * 5) & 0xFF, (x ^ y) & 0xFF));
    }
  }
  return image;
}

struct NoClient : PlatformClient {
  void OnTimer(int) override {}
  void OnMainWindowClick(int, int) override {}
  void OnMainWindowClose() override {}
};

class Win32ScreenPartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MainWindowParams params;
    params.Caption = L"Win32 screen part test";
    params.OuterWidth = 300;
    params.OuterHeight = 260;
    platform.CreateMainWindow(params, &client);
    ASSERT_NE(platform.MainWindow(), nullptr);
    platform.PresentMainWindow(Pattern(250, 200));
    platform.PlaceMainWindowTopmost(120, 90);
    PumpMessages(300);
    POINT origin{0, 0};
    ClientToScreen(platform.MainWindow(), &origin);
    client_left = origin.x;
    client_top = origin.y;
  }

  Win32Platform platform{GetModuleHandleW(nullptr)};
  NoClient client;
  int client_left = 0;
  int client_top = 0;
};

// Whether the image equals `plain` inside `part` and is the poison outside.
::testing::AssertionResult PartOnly(const PixelImage& image, const PixelImage& plain,
                                    const Rect& part) {
  if (image.Width() != plain.Width() || image.Height() != plain.Height()) {
    return ::testing::AssertionFailure() << "size " << image.Width() << " x " << image.Height();
  }
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const bool inside = x >= part.Left && x < part.Right && y >= part.Top && y < part.Bottom;
      if (image.Pixel(x, y) != (inside ? plain.Pixel(x, y) : kPoison)) {
        return ::testing::AssertionFailure() << "pixel " << x << ", " << y;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(Win32ScreenPartTest, APartHoldsThePlainCopysPixelsAndNothingElseIsWritten) {
  const int sw = platform.ScreenWidth();
  const int sh = platform.ScreenHeight();
  // A rectangle of the hand strip's size over the main window, and one that
  // reaches past the screen's bottom right corner.
  const Rect over{client_left - 20, client_top - 30, client_left + 613, client_top + 118};
  const Rect past{sw - 100, sh - 40, sw + 533, sh + 108};
  struct Case {
    Rect Screen;
    Rect Part;
    Rect Clipped;
  };
  const Case cases[] = {
      {over, {20, 30, 270, 118}, {20, 30, 270, 118}},  // the client area, to the bottom
      {over, {0, 0, 633, 148}, {0, 0, 633, 148}},      // all of it
      {over, {0, 0, 1, 1}, {0, 0, 1, 1}},              // every row padding
      {over, {5, 7, 7, 9}, {5, 7, 7, 9}},              // below
      {over, {100, 40, 103, 41}, {100, 40, 103, 41}},  //
      {over, {632, 147, 633, 148}, {632, 147, 633, 148}},
      {over, {-50, -5, 40, 12}, {0, 0, 40, 12}},  // clipped to the target
      {over, {600, 100, 900, 400}, {600, 100, 633, 148}},
      {past, {0, 0, 633, 148}, {0, 0, 633, 148}},  // black beyond the screen
      {past, {90, 30, 110, 50}, {90, 30, 110, 50}},
  };
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "pass " << pass << ", part " << c.Part.Left << "," << c.Part.Top << ","
                   << c.Part.Right << "," << c.Part.Bottom);
      PixelImage plain;
      CaptureScreenRectOnce(c.Screen, plain);
      PixelImage part(633, 148, kPoison);
      platform.CaptureScreenPart(c.Screen, c.Part, part, ScreenCopyOf::kOther);
      EXPECT_TRUE(PartOnly(part, plain, c.Clipped));
    }
  }
  // One surface a size of rectangle, whatever parts were copied.
  EXPECT_EQ(platform.ScreenCopy().Surfaces(), 1);
}

TEST_F(Win32ScreenPartTest, ATargetOfAnotherSizeIsMadeTheRectanglesSizeBlackOutsideThePart) {
  const Rect over{client_left, client_top, client_left + 200, client_top + 100};
  PixelImage plain;
  CaptureScreenRectOnce(over, plain);
  PixelImage part(7, 3, kPoison);
  platform.CaptureScreenPart(over, {10, 20, 60, 50}, part, ScreenCopyOf::kOther);
  ASSERT_EQ(part.Width(), 200);
  ASSERT_EQ(part.Height(), 100);
  EXPECT_EQ(part.Pixel(10, 20), plain.Pixel(10, 20));
  EXPECT_EQ(part.Pixel(59, 49), plain.Pixel(59, 49));
  EXPECT_EQ(part.Pixel(9, 20), MakeColour(0, 0, 0));
  EXPECT_EQ(part.Pixel(60, 49), MakeColour(0, 0, 0));
  EXPECT_EQ(part.Pixel(10, 50), MakeColour(0, 0, 0));
}

TEST_F(Win32ScreenPartTest, AnEmptyPartCopiesNothingAndAnAbsurdRectangleGivesNothing) {
  const Rect over{client_left, client_top, client_left + 50, client_top + 40};
  for (const Rect& empty :
       {Rect{10, 10, 10, 20}, Rect{10, 10, 20, 10}, Rect{60, 0, 90, 40}, Rect{0, -30, 50, -1}}) {
    PixelImage part(50, 40, kPoison);
    platform.CaptureScreenPart(over, empty, part, ScreenCopyOf::kOther);
    EXPECT_EQ(part, PixelImage(50, 40, kPoison));
  }
  PixelImage shot(3, 3);
  platform.CaptureScreenPart(Rect{0, 0, 100000, 10}, Rect{0, 0, 10, 10}, shot,
                             ScreenCopyOf::kOther);
  EXPECT_TRUE(shot.Empty());
}

// The screen's size is asked once while the main window lives, and again
// after the display changes.
TEST_F(Win32ScreenPartTest, TheScreensSizeIsTheSystemsAlsoAfterADisplayChange) {
  EXPECT_EQ(platform.ScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(platform.ScreenHeight(), GetSystemMetrics(SM_CYSCREEN));
  SendMessageW(platform.MainWindow(), WM_DISPLAYCHANGE, 24, MAKELPARAM(1366, 768));
  EXPECT_EQ(platform.ScreenWidth(), GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(platform.ScreenHeight(), GetSystemMetrics(SM_CYSCREEN));
}

}  // namespace
}  // namespace qv
