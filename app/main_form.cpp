#include "app/main_form.h"

#include "app/about_box.h"
#include "app/lock_hint.h"
#include "imaging/binarize.h"
#include "resources/resources.h"

namespace qv {

namespace {

constexpr Colour kAqua = MakeColour(0, 255, 255);

// The window frame around the client area: a 3-pixel border on each side and
// a 24-pixel caption bar under the top border. The layout makes the outer
// size Panel4's size plus 6 and 30, so the client area is exactly Panel4's
// size (264 x 342); Panel4 lies at y = -1, so the client's bottom row shows
// the form's face colour.
constexpr int kFrameBorder = 3;
constexpr int kCaptionHeight = 24;
constexpr int kFrameWidth = 2 * kFrameBorder;
constexpr int kFrameHeight = 2 * kFrameBorder + kCaptionHeight;

// Distance of the placed window from the screen's right edge and top.
constexpr int kRightMargin = 5;
constexpr int kTopMargin = 10;

constexpr std::uint32_t kBitBtn1Wait = 2000;

void Place(Control& control, Control& parent, int left, int top, int width, int height) {
  control.SetParent(&parent);
  control.Left = left;
  control.Top = top;
  control.Width = width;
  control.Height = height;
}

// A control's rectangle in the form's client pixels.
Rect ClientRectOf(const Control& control) {
  int left = 0;
  int top = 0;
  for (const Control* c = &control; c->Parent() != nullptr; c = c->Parent()) {
    left += c->Left;
    top += c->Top;
  }
  return Rect{left, top, left + control.Width, top + control.Height};
}

// Every control's place, size, visibility and number of children, in the
// order the tree is painted.
void AppendLayout(const Control& control, std::vector<int>& out) {
  out.insert(out.end(), {control.Left, control.Top, control.Width, control.Height,
                         control.Visible ? 1 : 0, static_cast<int>(control.Children().size())});
  for (const Control* child : control.Children())
    AppendLayout(*child, out);
}

}  // namespace

// The controls as the form resource creates them, in its order: within a
// parent, later controls lie in front of earlier ones.
TForm1::TForm1(Platform& platform)
    : Tracker(platform, TrackerImages{Image1.Picture, Image2.Picture, Img_MoBan_GuiYi.Picture}),
      platform_(platform) {
  OuterWidth = ClientWidth + kFrameWidth;
  OuterHeight = ClientHeight + kFrameHeight;
  Form.Width = ClientWidth;
  Form.Height = ClientHeight;

  // The stored picture of Image1 is a blank of the capture's usual size; the
  // first capture replaces it.
  Place(Image1, Form, 8, 365, 694, 170);
  Image1.Picture.SetSize(626, 82);
  Place(Image2, Form, 0, 541, 698, 191);
  Place(Img_MoBan_GuiYi, Form, 450, 96, 20, 20);
  Img_MoBan_GuiYi.AutoSize = true;
  Img_MoBan_GuiYi.SetPicture(resources::ModelPicture());

  Place(Panel4, Form, 0, -1, 360, 342);
  Panel4.Color = kAqua;
  Place(Shape1, Panel4, 65, 13, 1, 292);
  Place(Shape2, Panel4, 186, 21, 1, 286);
  Place(Panel_L, Panel4, 10, 62, 68, 234);
  Panel_L.ParentColor = true;
  Place(Panel_M, Panel4, 107, 3, 66, 262);
  Place(Panel_R, Panel4, 224, 52, 51, 217);

  Place(Img_M14, Panel_M, 0, 43, 20, 20);
  Img_M14.Picture = resources::JokerPicture(resources::Joker::kBlack);
  Place(Img_M15, Panel_M, 0, 17, 20, 20);
  Img_M15.Picture = resources::JokerPicture(resources::Joker::kRed);
  Place(LockIcon, Panel_M, 32, 5, 32, 32);
  LockIcon.AutoSize = true;
  LockIcon.Transparent = true;
  LockIcon.TransparentColor = resources::kIconTransparent;
  LockIcon.SetPicture(resources::LockIconPicture());
  LockIcon.OnClick = [this] { LockIconClick(); };

  Place(StatusBar1, Panel4, 1, 319, 358, 22);
  StatusBar1.Caption = L"    无捆绑、无弹窗、无插件的三无绿色产品";
  StatusBar1.TextPicture = resources::TextPicture(resources::Text::kStatusLine);

  Place(BitBtn1, Form, 503, 161, 47, 36);
  BitBtn1.Caption = L"BitBtn1";
  BitBtn1.TextPicture = resources::TextPicture(resources::Text::kBitBtn1Caption);
  BitBtn1.OnClick = [this] { BitBtn1Click(); };

  ImageList1.Width = 80;
  ImageList1.Height = 20;
  for (int i = 0; i < resources::kRankStripCount; ++i)
    ImageList1.Add(resources::RankStrip(i));
}

TForm1::~TForm1() {
  // The platform may outlive the form: no timer may call into it any more.
  if (window_created_) {
    Timer1.SetEnabled(false);
    Timer2.SetEnabled(false);
  }
}

void TForm1::Create() {
  FormCreate();
  // The about box is created hidden after the main form, as at program start.
  if (!AboutBox) AboutBox = std::make_unique<TAboutBox>(platform_);
}

// The platform window is made when it is first needed, when FormCreate places
// the form on the screen, so that it is born with the size the layout gave
// the form; from then on the timers run.
void TForm1::EnsureMainWindow() {
  if (window_created_) return;
  if (RecordingNoteOf) recording_note_ = RecordingNoteOf();
  MainWindowParams params;
  params.Caption = CaptionWithRecording(Caption, recording_note_);
  params.OuterWidth = OuterWidth;
  params.OuterHeight = OuterHeight;
  params.Icon = &resources::FormIconPicture();
  platform_.CreateMainWindow(params, this);
  window_created_ = true;
  Timer1.Attach(&platform_);
  Timer2.Attach(&platform_);
}

void TForm1::FormCreate() {
  // The jokers stacked at the top of the middle column.
  Img_M15.Top = 2;
  Img_M15.Left = 0;
  Img_M14.Top = Img_M15.Height + 2;
  Img_M14.Left = Img_M15.Left;

  // The columns: 13 rows of strips one pixel apart, a gap of 4, the two
  // jokers (319 pixels with the stored pictures), one strip wide.
  Panel_M.Height =
      ImageList1.Count() * (ImageList1.Height + 1) + 4 + Img_M15.Height + 2 + Img_M14.Height;
  Panel_M.Width = ImageList1.Width;
  Panel_L.Height = Panel_M.Height;
  Panel_L.Width = Panel_M.Width;
  Panel_R.Height = Panel_M.Height;
  Panel_R.Width = Panel_M.Width;

  // Side by side, 10 pixels apart.
  Panel_L.Left = 2;
  Panel_L.Top = 2;
  Panel_M.Left = Panel_L.Left + Panel_L.Width + 10;
  Panel_M.Top = Panel_L.Top;
  Panel_R.Left = Panel_M.Left + Panel_M.Width + 10;
  Panel_R.Top = Panel_L.Top;

  // The dividers, reaching past Panel4's top and bottom.
  Shape1.Left = Panel_M.Left - 1;
  Shape2.Left = Shape1.Left + Panel_M.Width + 1;
  Shape1.Height = Panel4.Height + 2;
  Shape2.Height = Shape1.Height;
  Shape1.Top = -1;
  Shape2.Top = Shape1.Top;

  // Panel4 three columns wide, and the window shrunk around it; the strip
  // images and BitBtn1 stay where they are, out of sight.
  Panel4.Width = Panel_M.Width * 3 + 24;
  OuterWidth = Panel4.Width + kFrameWidth;
  OuterHeight = Panel4.Height + kFrameHeight;
  ClientWidth = OuterWidth - kFrameWidth;
  ClientHeight = OuterHeight - kFrameHeight;
  Form.Width = ClientWidth;
  Form.Height = ClientHeight;

  // The tally images, and the tracking state at its start values.
  BuildTallyImages();
  Tracker.StartUp();
  last_report_ = TickReport{};
  last_sight_ = Sight{};

  // Topmost, at the top right of the primary screen.
  EnsureMainWindow();
  platform_.PlaceMainWindowTopmost(platform_.ScreenWidth() - OuterWidth - kRightMargin, kTopMargin);
  UpdateLockHint();
  Repaint();
}

void TForm1::BuildTallyImages() {
  Display.Build(TallyPictures{ImageList1, Img_M14.Picture, Img_M15.Picture}, Panel_M, Panel_L,
                Panel_R);
  Img_M14.Visible = false;
  Img_M15.Visible = false;
  LockIcon.BringToFront();
  StatusBar1.BringToFront();
}

void TForm1::ResetRound() {
  Display.ResetTallyDisplay();
  Tracker.ResetRound();
}

void TForm1::Apply(TickReport report) {
  if (report.ResetsColumns) Display.ResetTallyDisplay();
  for (const RunReport& run : report.Runs) {
    if (run.Counted) Display.ShowTally(run.Where, run.Recognition.Tally);
  }
  if (report.StartsSlowTick) Timer2.SetEnabled(true);
  if (report.Seen) last_sight_ = *report.Seen;
  last_report_ = std::move(report);
}

void TForm1::FormClose() {
  terminated_ = true;
  platform_.Quit();
}

void TForm1::LockIconClick() {
  if (!AboutBox) AboutBox = std::make_unique<TAboutBox>(platform_);
  AboutBox->ShowModal();
}

void TForm1::BitBtn1Click() {
  BinarizeBitmap(Image1.Picture);
  platform_.Sleep(kBitBtn1Wait);
}

void TForm1::OnTimer(int timer_id) {
  // A timer that runs no tick leaves no report of one.
  last_report_ = TickReport{};
  if (terminated_) return;
  if (timer_id == Timer1.Id()) {
    Timer1Timer();
  } else if (timer_id == Timer2.Id()) {
    Timer2Timer();
  } else {
    return;
  }
  // The fast tick tells what it sees; either tick may count cards.
  UpdateLockHint();
  if (UpdateMark()) {
    Repaint();
  } else {
    RepaintAfterTick();
  }
}

void TForm1::OnMainWindowClick(int x, int y) {
  if (terminated_) return;
  Control* hit = Form.HitTest(x, y);
  if (hit == nullptr) return;
  std::function<void()> handler;
  if (auto* image = dynamic_cast<Image*>(hit)) {
    handler = image->OnClick;
  } else if (auto* text = dynamic_cast<TextControl*>(hit)) {
    handler = text->OnClick;
  }
  if (!handler) return;
  handler();
  if (!terminated_) Repaint();
}

void TForm1::OnMainWindowClose() {
  FormClose();
}

PixelImage TForm1::RenderClient() const {
  PixelImage canvas(ClientWidth, ClientHeight, kFaceColour);
  Form.PaintTree(canvas, 0, 0, {0, 0, ClientWidth, ClientHeight});
  return canvas;
}

void TForm1::UpdateLockHint() {
  if (!window_created_) return;
  const Rect area = ClientRectOf(LockIcon);
  // The text is made of the padlock's view alone: while it stays, so does
  // the text, and beside an idle table it stays for minutes.
  PadlockView view = Padlock();
  // A recording that stops changes the caption's mark and the hint's last
  // line.
  bool recording_changed = false;
  if (RecordingNoteOf) {
    RecordingNote note = RecordingNoteOf();
    if (!(note == recording_note_)) {
      const std::wstring caption = CaptionWithRecording(Caption, note);
      if (caption != CaptionWithRecording(Caption, recording_note_))
        platform_.SetMainWindowCaption(caption);
      recording_note_ = std::move(note);
      recording_changed = true;
    }
  }
  if (lock_hint_given_ && area == lock_hint_area_ && view == lock_hint_view_ &&
      !recording_changed) {
    return;
  }
  std::wstring text = LockHintText(view, RecordingHintLine(recording_note_));
  lock_hint_view_ = std::move(view);
  if (lock_hint_given_ && area == lock_hint_area_ && text == lock_hint_text_) return;
  platform_.SetMainWindowHint(area, text);
  lock_hint_area_ = area;
  lock_hint_text_ = std::move(text);
  lock_hint_given_ = true;
}

bool TForm1::UpdateMark() {
  const bool shown = ShowsMark(Padlock());
  if (shown == mark_shown_) return false;
  LockIcon.SetPicture(shown ? MarkedLockIconPicture() : resources::LockIconPicture());
  mark_shown_ = shown;
  return true;
}

void TForm1::Repaint() {
  if (!window_created_) return;
  rendered_client_ = RenderClient();
  rendered_layout_.clear();
  AppendLayout(Form, rendered_layout_);
  platform_.PresentMainWindow(rendered_client_);
}

// A tick changes what the window shows only by moving, showing and hiding
// the tally images (and by the padlock's mark, which renders anew itself);
// the pictures it replaces (the strip captures) lie outside the client
// area. So while no control has moved, the last rendering is still the
// window's picture, as presented: neither rendered nor handed over again,
// some 17 times a second beside an idle table.
void TForm1::RepaintAfterTick() {
  if (!window_created_) return;
  tick_layout_.clear();
  AppendLayout(Form, tick_layout_);
  if (rendered_client_.Empty() || tick_layout_ != rendered_layout_) Repaint();
}

}  // namespace qv
