// The main form: the counter's small always-on-top window, its controls, the
// tally display, and the two ticks that follow a round. It owns the tracking
// state.
//
// Its methods live in the folders of their subsystems: app/main_form.cpp
// (start-up, layout, events, drawing), display/tally_display.cpp (the tally
// images), capture/game_window.cpp (finder and strip capture),
// tracking/fast_tick.cpp and tracking/slow_tick.cpp (the ticks).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/controls.h"
#include "platform/platform.h"
#include "tracking/tracking_state.h"

namespace qv {

class TAboutBox;

inline constexpr int kTimer1Id = 1;
inline constexpr int kTimer2Id = 2;

class TForm1 : public PlatformClient {
 public:
  explicit TForm1(Platform& platform);
  ~TForm1() override;

  // Start-up: creates the main window and runs FormCreate.
  void Create();

  // Events.
  void FormCreate();
  void FormClose();
  void LockIconClick();
  void BitBtn1Click();
  void Timer1Timer();
  void Timer2Timer();

  // PlatformClient.
  void OnTimer(int timer_id) override;
  void OnMainWindowClick(int x, int y) override;
  void OnMainWindowClose() override;

  // The client area as the user sees it.
  PixelImage RenderClient() const;
  // Renders and hands the pixels to the platform.
  void Repaint();

  // Tally display.
  void BuildTallyImages();
  void ShowTally(std::int32_t kind);
  void ResetTallyDisplay();

  // Game window finder and strip capture.
  WindowHandle FindGameWindow(Rect& rect);
  void CaptureHandStrip(const Rect& window_rect);
  void CaptureTableStrip(const Rect& window_rect);

  // Fast tick.
  bool CheckNewRound(const PixelImage& bitmap);
  std::int32_t ReadDealtHand(const PixelImage& bitmap);
  bool ReadBottomCards(const PixelImage& bitmap, std::int32_t line_y);
  void ResetRound();
  // The glyph cut shared by the card readers; false when the glyph box is too
  // small.
  bool CutGlyph(CardSlot& slot, const PixelImage& bitmap, const Rect& region,
                const PixelImage& colour_strip);

  // Slow tick.
  std::int32_t ReadLeftPlay(const PixelImage& bitmap);
  std::int32_t ReadRightPlay(const PixelImage& bitmap);

  Platform& platform() { return platform_; }
  bool Terminated() const { return terminated_; }

  std::wstring Caption = L"QuorvaJJ记牌器 V0.6.26";

  // Outer size of the window (border and caption included); the layout of
  // FormCreate shrinks it around Panel4.
  int OuterWidth = 0;
  int OuterHeight = 0;
  int ClientWidth = 725;
  int ClientHeight = 739;

  // Controls, as the form resource creates them. `Form` is the client area.
  Control Form{"Form1"};
  Image Image1{"Image1"};
  Image Image2{"Image2"};
  Image Img_MoBan_GuiYi{"Img_MoBan_GuiYi"};
  Panel Panel4{"Panel4"};
  Shape Shape1{"Shape1"};
  Shape Shape2{"Shape2"};
  Panel Panel_L{"Panel_L"};
  Panel Panel_M{"Panel_M"};
  Panel Panel_R{"Panel_R"};
  Image Img_M14{"Img_M14"};
  Image Img_M15{"Img_M15"};
  Image LockIcon{"LockIcon"};
  TextControl StatusBar1{"StatusBar1", TextControl::Kind::kStatusBar};
  TextControl BitBtn1{"BitBtn1", TextControl::Kind::kButton};
  ImageList ImageList1;
  Timer Timer1{kTimer1Id, 100, true};
  Timer Timer2{kTimer2Id, 150, false};

  // group 0 Panel_M, 1 Panel_L, 2 Panel_R; image k for Tally slot k.
  std::array<std::array<std::unique_ptr<Image>, 15>, 3> TallyImages;

  TrackingState State;

  std::unique_ptr<TAboutBox> AboutBox;

 private:
  // Makes the platform window (at the form's present outer size) and starts
  // the timers; once only.
  void EnsureMainWindow();

  Platform& platform_;
  bool terminated_ = false;
  bool window_created_ = false;
};

}  // namespace qv
