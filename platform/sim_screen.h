// The simulated desktop's screen: top-level and child windows in their
// z-order, each with its own pixels (a picture or a painter), the display
// scaling, the screen copies the program makes, and the windows of the
// program itself: its main window, whose presented pixels it shows, with the
// hint area, and its modal dialogs. Clicks on them reach the program through
// the clock, as the event handlers they are.
//
// Coordinates are screen pixels, origin at the top left of the screen.
// Rectangles are outer window rectangles: Right and Bottom one past the last
// pixel. Windows may lie partly or wholly beyond the screen.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"
#include "platform/sim_clock.h"

namespace qv {

class SimScreen {
 public:
  // Frame of the main window and of dialogs: a border of 3 pixels on every
  // side and a caption bar of 24 pixels under the top border, so the client
  // area is 6 pixels narrower and 30 lower than the outer size.
  static constexpr int kFrameBorder = 3;
  static constexpr int kCaptionHeight = 24;
  static constexpr int kClientLeft = kFrameBorder;
  static constexpr int kClientTop = kFrameBorder + kCaptionHeight;

  // Lazy window content: fill `out` with the window's pixels of `area`
  // (window coordinates, Right/Bottom one past; never empty). `out` comes
  // sized to the area and filled with the window's background; out (0, 0) is
  // the window pixel (area.Left, area.Top).
  using Painter = std::function<void(const Rect& area, PixelImage& out)>;
  // The same drawn straight onto the capture, without the picture of the
  // area's size in between: the window's pixels of `area` go onto `canvas`
  // with the area's top-left at (x, y), all of it inside the canvas, and the
  // painter paints every pixel of the area, background included.
  using CanvasPainter = std::function<void(const Rect& area, PixelImage& canvas, int x, int y)>;

  // `clock` runs what the clicks deliver, as handlers, and says whether one
  // runs now; its owner has it call ShowPresented whenever none runs (the
  // desktop does).
  SimScreen(SimClock& clock, int screen_width, int screen_height);
  ~SimScreen();
  SimScreen(const SimScreen&) = delete;
  SimScreen& operator=(const SimScreen&) = delete;

  // --- Screen --------------------------------------------------------------

  int ScreenWidth() const { return screen_width_; }
  int ScreenHeight() const { return screen_height_; }
  // A resolution change: windows keep their places.
  void SetScreenSize(int width, int height);
  // What the screen shows where no window is (black unless told).
  void SetDesktopColour(Colour colour);
  // The display scaling of the screen, in percent (100 unless told).
  int DisplayScalePercent() const { return scale_percent_; }
  void SetDisplayScalePercent(int percent) { scale_percent_ = percent; }

  // --- Windows -------------------------------------------------------------

  // A new top-level window, in front of all others of its band (topmost
  // windows stay above the others). Handles are never reused.
  WindowHandle AddWindow(const Rect& rect, Colour background = MakeColour(255, 255, 255),
                         bool visible = true);
  // A child window; `rect` is relative to the parent's top-left corner, so
  // the child moves with its parent, and it is clipped to the parent. In
  // front of its siblings. kNoWindow when the parent does not exist.
  WindowHandle AddChildWindow(WindowHandle parent, const Rect& rect,
                              Colour background = MakeColour(255, 255, 255), bool visible = true);
  // Destroys the window and its children. False when there is no such
  // window. The main window is destroyed with CloseMainWindow, not here.
  bool DestroyWindow(WindowHandle window);

  // New place and size; for a child relative to its parent.
  bool SetWindowRect(WindowHandle window, const Rect& rect);
  bool MoveWindowTo(WindowHandle window, int left, int top);
  bool MoveWindowBy(WindowHandle window, int dx, int dy);
  bool ResizeWindow(WindowHandle window, int width, int height);
  bool SetWindowVisible(WindowHandle window, bool visible);
  // A minimised top-level window, as in Windows: still visible to
  // IsWindowVisible, but its rectangle is the small one Windows parks far
  // off the screen (kMinimisedLeft, kMinimisedTop), so nothing shows it and
  // no point hits it; restored, it takes its place again.
  static constexpr int kMinimisedLeft = -32000;
  static constexpr int kMinimisedTop = -32000;
  bool SetWindowMinimised(WindowHandle window, bool minimised);
  // How the window's program takes the display scaling (unaware unless
  // told, as a program that says nothing of it is).
  bool SetWindowDpiAwareness(WindowHandle window, DpiAwareness awareness);
  // A disabled window is passed over by WindowFromPoint, as in Windows.
  bool SetWindowEnabled(WindowHandle window, bool enabled);
  bool SetWindowTopmost(WindowHandle window, bool topmost);
  // To the front (or back) of its band, or of its siblings for a child.
  bool RaiseWindow(WindowHandle window);
  bool LowerWindow(WindowHandle window);

  // Content: a picture drawn at the window's top-left corner (the rest shows
  // the background), or a painter asked for the pixels at each capture. A
  // painter takes precedence over a picture.
  bool SetWindowBackground(WindowHandle window, Colour colour);
  bool SetWindowPixels(WindowHandle window, PixelImage pixels);
  bool SetWindowPainter(WindowHandle window, Painter painter);
  // Takes precedence over both.
  bool SetWindowCanvasPainter(WindowHandle window, CanvasPainter painter);
  // Hands the window's picture back (the window shows its background from
  // then on), so that a caller drawing many pictures can reuse its memory;
  // an empty image for a window that is gone.
  PixelImage TakeWindowPixels(WindowHandle window);

  // Top-level windows, front first, hidden ones included.
  std::vector<WindowHandle> TopLevelWindows() const;
  // The parent of a child window; kNoWindow for a top-level one or none.
  WindowHandle ParentOf(WindowHandle window) const;

  // Window queries, as Platform's.
  WindowHandle WindowFromPoint(int x, int y) const;
  bool IsWindow(WindowHandle window) const;
  bool IsWindowVisible(WindowHandle window) const;
  bool IsWindowMinimised(WindowHandle window) const;
  DpiAwareness WindowDpiAwareness(WindowHandle window) const;
  bool GetWindowRect(WindowHandle window, Rect& rect) const;

  // --- Screen copies ---------------------------------------------------------

  // As Platform's, whose copies also say what they are of: the screen
  // copies the same pixels whatever that is.
  void CaptureScreenRect(const Rect& rect, PixelImage& target);
  // Paints only the part: the rest of the target is left as it was.
  void CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target);
  // How many copies there were, and the rectangle of the last one.
  int TotalCaptures() const { return total_captures_; }
  const Rect& LastCaptureRect() const { return last_capture_; }

  // --- Main window -----------------------------------------------------------

  // Created once, hidden and topmost; a second call gives it the new size.
  void CreateMainWindow(const MainWindowParams& params);
  // Topmost placement at (x, y) without changing the size; shows the window.
  void PlaceMainWindowTopmost(int x, int y);
  // New client pixels. The screen shows a present at once when no handler
  // is running, else when the running handler returns (so never during a
  // Sleep).
  void PresentMainWindow(const PixelImage& client);
  // Shows what was presented last, if the screen does not show it yet: what
  // the clock has done whenever no handler runs.
  void ShowPresented();

  WindowHandle MainWindow() const { return main_window_; }
  // The client pixels last presented, and how many presents there were.
  const PixelImage& MainWindowClient() const { return main_client_; }
  int PresentCount() const { return present_count_; }
  // Client size of the main window: outer size less the frame.
  int MainClientWidth() const;
  int MainClientHeight() const;

  // A left click in the main window's client area (client pixels). False,
  // and nothing delivered, when the main window is not shown, the point is
  // outside its client area, or a modal dialog disables it.
  bool ClickMainWindow(int x, int y);
  // The user closes the main window; the client decides what happens.
  bool CloseMainWindow();
  // A click at a screen point, delivered to whichever of the main window's
  // client area or the top dialog's OK button is shown there.
  bool ClickScreen(int x, int y);

  // The main window's hint, as last set (client pixels), and how often it
  // was set.
  void SetMainWindowHint(const Rect& area, const std::wstring& text);
  const Rect& MainWindowHintArea() const { return hint_area_; }
  const std::wstring& MainWindowHintText() const { return hint_text_; }
  int HintUpdates() const { return hint_updates_; }
  // The mouse cursor at a screen point: the hand over the main window's hint
  // area where the main window shows and takes input (no dialog open), the
  // arrow everywhere else. HintAt gives the text shown while the mouse rests
  // there (empty where there is none).
  enum class Cursor { kArrow, kHand };
  Cursor CursorAt(int x, int y) const;
  std::wstring HintAt(int x, int y) const;

  // --- Dialogs ---------------------------------------------------------------

  // A dialog's window, centred on the screen and topmost, and what became
  // of it. The loop that waits for it is the clock's (the desktop's
  // ShowModal joins the two).
  enum class ModalEnd { kOpen, kOk, kClosed, kQuit, kTimedOut };
  struct ModalRecord {
    std::wstring Caption;
    SimTime OpenedAt = 0;
    SimTime ClosedAt = -1;
    ModalEnd End = ModalEnd::kOpen;
    WindowHandle Window = kNoWindow;
  };
  // Opens a dialog's window on top of the others, now.
  void OpenDialog(const ModalParams& params);
  // Whether the top dialog has been answered (OK or closed).
  bool DialogAnswered() const;
  // Takes the top dialog's window away, now; `end` is how its loop ended
  // when nobody answered it (a quit or the timeout).
  void CloseDialog(ModalEnd end);

  bool ModalOpen() const { return !modal_stack_.empty(); }
  WindowHandle ModalWindow() const;
  // Every dialog shown so far, in the order they opened.
  const std::vector<ModalRecord>& Modals() const { return modals_; }
  // Clicks OK of (or closes) the top dialog; false when none is open.
  bool ClickModalOk();
  bool CloseModal();
  // A click in the top dialog's client area; closes it when on OK.
  bool ClickModal(int x, int y);

 private:
  struct Window;

  Window* Find(WindowHandle window) const;
  std::vector<WindowHandle>& SiblingsOf(const Window& window);
  WindowHandle NewWindow(WindowHandle parent, const Rect& rect, Colour background, bool visible);
  Rect ScreenRectOf(const Window& window) const;
  WindowHandle HitTest(WindowHandle window, int x, int y) const;
  // Both captures: the whole rectangle, or only `part` of it.
  void CopyScreen(const Rect& rect, const Rect* part, PixelImage& target);
  void PaintWindow(const Window& window, std::int64_t origin_x, std::int64_t origin_y,
                   const Rect& clip, PixelImage& canvas, const Rect& canvas_rect) const;
  void RaiseInBand(WindowHandle window);
  void LowerInBand(WindowHandle window);
  void DestroyTree(WindowHandle window);

  SimClock& clock_;
  int screen_width_;
  int screen_height_;
  Colour desktop_colour_ = MakeColour(0, 0, 0);
  int scale_percent_ = 100;

  // Looked up at every window of every walk of the z-order: hashed.
  std::unordered_map<WindowHandle, std::unique_ptr<Window>> windows_;
  std::vector<WindowHandle> z_order_;  // top-level windows, front first
  WindowHandle next_handle_ = 0x10010;

  WindowHandle main_window_ = kNoWindow;
  MainWindowParams main_params_;
  PixelImage main_client_;
  PixelImage main_painted_;  // what the screen shows of the client area
  bool paint_pending_ = false;
  int present_count_ = 0;
  Rect hint_area_;
  std::wstring hint_text_;
  int hint_updates_ = 0;

  struct OpenModal {
    std::size_t Record;
    PixelImage Client;
    Rect OkButton;
    bool Done = false;
  };
  std::vector<std::unique_ptr<OpenModal>> modal_stack_;
  std::vector<ModalRecord> modals_;

  // What a painter draws into, before it is copied onto the capture.
  mutable PixelImage paint_scratch_;
  int total_captures_ = 0;
  Rect last_capture_;
};

}  // namespace qv
