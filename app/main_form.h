// The main form: the counter's small always-on-top window, its controls and
// layout, its events and drawing. It owns the tally display (display/) and
// the round tracker (tracking/), whose two ticks its timers run; each tick's
// report moves the columns, starts the slow tick's timer and tells the
// padlock what was seen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lock_hint.h"
#include "controls/controls.h"
#include "display/tally_display.h"
#include "platform/platform.h"
#include "qv/version.h"
#include "tracking/round_tracker.h"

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
  void Timer1Timer() { Apply(Tracker.FastTick()); }
  void Timer2Timer() { Apply(Tracker.SlowTick()); }
  // A new round: the columns and the round back to a round's start.
  void ResetRound();

  // PlatformClient.
  void OnTimer(int timer_id) override;
  void OnMainWindowClick(int x, int y) override;
  void OnMainWindowClose() override;

  // The client area as the user sees it.
  PixelImage RenderClient() const;
  // Renders and hands the pixels to the platform.
  void Repaint();
  // The same after a timer tick, rendering again only when a control has
  // moved, changed size, shown or hidden since the last rendering.
  void RepaintAfterTick();
  // Hands the platform the padlock's place and its hint, when either differs
  // from what it was last given.
  void UpdateLockHint();
  // The padlock's picture: marked while the round in the columns has cards
  // to own up to. True when the picture changed.
  bool UpdateMark();

  // The report of the latest tick, and what the latest fast tick saw.
  const TickReport& LastReport() const { return last_report_; }
  const Sight& LastSight() const { return last_sight_; }
  // What the padlock tells now.
  PadlockView Padlock() const { return PadlockViewOf(last_sight_, Tracker.CurrentRound()); }

  Platform& platform() { return platform_; }
  bool Terminated() const { return terminated_; }

  std::wstring Caption = L"QuorvaJJ记牌器 V" QV_WIDE_VERSION;
  // How a recording asked for with --record goes, for the caption's mark
  // and the padlock's hint: asked when the window is made and after every
  // tick. Unset: no recording, and neither says anything of one.
  std::function<RecordingNote()> RecordingNoteOf;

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

  // The 45 tally images in Panel_M, Panel_L and Panel_R.
  TallyDisplay Display;
  RoundTracker Tracker;

  std::unique_ptr<TAboutBox> AboutBox;

 private:
  // Makes the platform window (at the form's present outer size) and starts
  // the timers; once only.
  void EnsureMainWindow();
  // The tally images into the three columns, in front of the form's joker
  // pictures (hidden), behind the padlock and the status bar.
  void BuildTallyImages();
  // A tick's report onto the columns, the slow tick's timer and the sight.
  void Apply(TickReport report);

  Platform& platform_;
  TickReport last_report_;
  Sight last_sight_;
  PixelImage rendered_client_;        // the last rendering, as presented
  std::vector<int> rendered_layout_;  // the controls' places when it was made
  std::vector<int> tick_layout_;      // the controls' places after a tick
  // The hint as last handed to the platform, and what it was made of.
  Rect lock_hint_area_;
  PadlockView lock_hint_view_;
  std::wstring lock_hint_text_;
  bool lock_hint_given_ = false;
  RecordingNote recording_note_;  // as the caption and the hint tell it
  bool mark_shown_ = false;
  bool terminated_ = false;
  bool window_created_ = false;
};

}  // namespace qv
