// The simulated desktop: a screen with top-level and child windows, each
// with its own pixels, a virtual clock that moves only when told, timers and
// scheduled events on that clock, and the counter's main window and modal
// dialog as real windows of this desktop. Tests, the demo and replays run the
// whole program on it, deterministically and without a display.
//
// Coordinates are screen pixels, origin at the top left of the screen.
// Rectangles are outer window rectangles: Right and Bottom one past the last
// pixel. Windows may lie partly or wholly beyond the screen.
//
// The clock: nothing happens by itself. RunFor/RunUntil/Run advance virtual
// time and, on the way, fire the enabled timers and the scheduled events in
// the order they fall due (equal times: in the order they were scheduled).
// Sleep advances the clock without handling anything, as a blocked GUI thread
// does. Handlers take no virtual time unless they Sleep or run a nested loop
// (ShowModal, RunFor).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/platform.h"

namespace qv {

// Virtual milliseconds since the desktop was made.
using SimTime = std::int64_t;

class SimDesktop : public Platform {
 public:
  // Frame of the main window and of dialogs: a border of 3 pixels on every
  // side and a caption bar of 24 pixels under the top border, so the client
  // area is 6 pixels narrower and 30 lower than the outer size.
  static constexpr int kFrameBorder = 3;
  static constexpr int kCaptionHeight = 24;
  static constexpr int kClientLeft = kFrameBorder;
  static constexpr int kClientTop = kFrameBorder + kCaptionHeight;

  // Windows never lets a timer run faster than this.
  static constexpr std::uint32_t kMinTimerInterval = 10;
  // A modal dialog nobody closes gives up after this much virtual time, so a
  // test can never hang in it (SetModalTimeout changes it).
  static constexpr SimTime kDefaultModalTimeout = 60'000;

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

  explicit SimDesktop(int screen_width = 1920, int screen_height = 1080);
  ~SimDesktop() override;
  SimDesktop(const SimDesktop&) = delete;
  SimDesktop& operator=(const SimDesktop&) = delete;

  // --- Screen --------------------------------------------------------------

  // A resolution change: windows keep their places.
  void SetScreenSize(int width, int height);
  // What the screen shows where no window is (black unless told).
  void SetDesktopColour(Colour colour);
  // The display scaling of the screen, in percent (100 unless told).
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

  // --- The clock -----------------------------------------------------------

  SimTime Now() const { return now_; }
  // Advances the clock to `time` (or by `duration`), firing timers and
  // scheduled events due up to and including it. Returns early on Quit. A
  // handler that sleeps past the end leaves the clock there.
  void RunUntil(SimTime time);
  void RunFor(SimTime duration) { RunUntil(now_ + duration); }

  // Runs `callback` when the loop reaches `time` (at once when the loop next
  // runs if `time` has passed). Not during a Sleep. Returns an id for
  // CancelScheduled.
  int ScheduleAt(SimTime time, std::function<void()> callback);
  int ScheduleAfter(SimTime delay, std::function<void()> callback) {
    return ScheduleAt(now_ + delay, std::move(callback));
  }
  bool CancelScheduled(int id);
  std::size_t PendingScheduled() const { return scheduled_.size(); }

  // Where timers go when no main window has named a client.
  void SetClient(PlatformClient* client) { client_ = client; }
  bool TimerEnabled(int id) const { return timers_.count(id) != 0; }
  // How often timer `id` has fired.
  int TimerFires(int id) const;

  struct SleepRecord {
    SimTime At;  // when the sleep began
    std::uint32_t Milliseconds;
  };
  // Every Sleep, unless told not to keep them: a replay, whose ticks may
  // wait at every look for days of virtual time, keeps none.
  const std::vector<SleepRecord>& Sleeps() const { return sleeps_; }
  void ClearSleeps() { sleeps_.clear(); }
  void KeepSleeps(bool keep) {
    keep_sleeps_ = keep;
    if (!keep) sleeps_.clear();
  }

  // Where each enabled timer stands against the clock: what decides, with
  // the handlers, when the timers fire from now on.
  struct TimerPhase {
    int Id = 0;
    std::uint32_t Interval = 0;
    SimTime DueIn = 0;  // its next firing, from now (negative when late)
    int Order = 0;      // its place among the timers due at the same time
    friend bool operator==(const TimerPhase&, const TimerPhase&) = default;
  };
  // By timer id.
  std::vector<TimerPhase> TimerPhases() const;
  // When the next scheduled event falls due; the largest time when none is.
  SimTime NextScheduledTime() const;
  // Moves the clock and every timer by `shift`, as if each timer `id` had
  // fired `fires[id]` more times on the way and the ticks had changed
  // nothing: what a caller does that has seen the same stretch of ticks
  // repeat (the same state, the same phases) and knows that no scheduled
  // event falls due before the end of the shifted stretch. Nothing is run;
  // scheduled events stay where they are.
  void SkipAhead(SimTime shift, const std::map<int, int>& fires);

  // Run() ends at this time even without Quit (default: never). Run also
  // returns when nothing could ever happen again (no timer, no event).
  void SetRunEndTime(SimTime time) { run_end_ = time; }
  bool QuitRequested() const { return quit_; }
  int QuitCount() const { return quit_count_; }

  // --- Main window and dialogs ----------------------------------------------

  WindowHandle MainWindow() const { return main_window_; }
  // The client pixels last presented, and how many presents there were.
  // The screen shows a present at once when no handler is running, else
  // when the running handler returns (so never during a Sleep).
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
  const Rect& MainWindowHintArea() const { return hint_area_; }
  const std::wstring& MainWindowHintText() const { return hint_text_; }
  int HintUpdates() const { return hint_updates_; }
  // The mouse cursor at a screen point: the hand over the main window's hint
  // area where the main window shows and takes input (no dialog open), the
  // arrow everywhere else. HintAt gives the text shown while the mouse rests
  // there (empty where there is none).
  enum class Cursor { kArrow, kHand };
  Cursor CursorAt(int x, int y);
  std::wstring HintAt(int x, int y);

  enum class ModalEnd { kOpen, kOk, kClosed, kQuit, kTimedOut };
  struct ModalRecord {
    std::wstring Caption;
    SimTime OpenedAt = 0;
    SimTime ClosedAt = -1;
    ModalEnd End = ModalEnd::kOpen;
    WindowHandle Window = kNoWindow;
  };
  bool ModalOpen() const { return !modal_stack_.empty(); }
  WindowHandle ModalWindow() const;
  // Every dialog shown so far, in the order they opened.
  const std::vector<ModalRecord>& Modals() const { return modals_; }
  // Clicks OK of (or closes) the top dialog; false when none is open.
  bool ClickModalOk();
  bool CloseModal();
  // A click in the top dialog's client area; closes it when on OK.
  bool ClickModal(int x, int y);
  void SetModalTimeout(SimTime timeout) { modal_timeout_ = timeout; }

  // --- Capture bookkeeping ---------------------------------------------------

  // Each capture opens a display context, a memory context and a bitmap and
  // gives all three back before it returns (the bitmap's pixels pass to the
  // target image).
  struct CaptureResources {
    int DisplayContextsOpened = 0;
    int DisplayContextsReleased = 0;
    int MemoryContextsOpened = 0;
    int MemoryContextsReleased = 0;
    int BitmapsOpened = 0;
    int BitmapsReleased = 0;
  };
  const CaptureResources& CaptureResourceCounts() const { return resources_; }
  int OpenCaptureResources() const;
  int TotalCaptures() const { return total_captures_; }
  const Rect& LastCaptureRect() const { return last_capture_; }

  // --- Platform ----------------------------------------------------------------

  int ScreenWidth() override { return screen_width_; }
  int ScreenHeight() override { return screen_height_; }
  WindowHandle WindowFromPoint(int x, int y) override;
  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool IsWindowMinimised(WindowHandle window) override;
  DpiAwareness WindowDpiAwareness(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, Rect& rect) override;
  void CaptureScreenRect(const Rect& rect, PixelImage& target) override;
  // Paints only the part: the rest of the target is left as it was.
  void CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SetTimer(int id, std::uint32_t interval_ms) override;
  void KillTimer(int id) override;
  void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) override;
  void PlaceMainWindowTopmost(int x, int y) override;
  void PresentMainWindow(const PixelImage& client) override;
  void SetMainWindowHint(const Rect& area, const std::wstring& text) override;
  int DisplayScalePercent() override { return scale_percent_; }
  // Runs until the dialog is closed, Quit, or the modal timeout.
  void ShowModal(const ModalParams& params) override;
  // Runs until Quit, the run end time, or until nothing can happen any more.
  int Run() override;
  // Ends the running loop; a dialog's loop passes it on to the loop outside.
  // With no loop running, the next loop ends at once.
  void Quit() override;

 private:
  struct Window;
  struct TimerState {
    std::uint32_t Interval = 0;
    SimTime Due = 0;
    std::uint64_t Sequence = 0;
  };
  struct Scheduled {
    SimTime Due = 0;
    std::uint64_t Sequence = 0;
    std::function<void()> Callback;
  };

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
  // Runs an event handler; what it presents is painted once no handler runs.
  void Dispatch(const std::function<void()>& handler);

  // One step of a loop: runs the next due event if it is due by `limit`.
  // False when nothing is due by then.
  bool DispatchNext(SimTime limit);
  void FlushPaint();
  bool NothingPending() const { return timers_.empty() && scheduled_.empty(); }

  int screen_width_;
  int screen_height_;
  Colour desktop_colour_ = MakeColour(0, 0, 0);

  // Looked up at every window of every walk of the z-order: hashed.
  std::unordered_map<WindowHandle, std::unique_ptr<Window>> windows_;
  std::vector<WindowHandle> z_order_;  // top-level windows, front first
  WindowHandle next_handle_ = 0x10010;

  SimTime now_ = 0;
  std::uint64_t next_sequence_ = 1;
  std::map<int, TimerState> timers_;
  std::map<int, int> timer_fires_;
  std::map<int, Scheduled> scheduled_;
  // The scheduled events in the order they fall due (time, then sequence):
  // the next one is found without a walk over all of them, which a replay
  // of a long recording, one event per index line, would make quadratic.
  std::set<std::tuple<SimTime, std::uint64_t, int>> scheduled_order_;
  int next_scheduled_id_ = 1;
  std::vector<SleepRecord> sleeps_;
  bool keep_sleeps_ = true;
  int dispatch_depth_ = 0;
  bool quit_ = false;
  int quit_count_ = 0;
  SimTime run_end_ = -1;

  PlatformClient* client_ = nullptr;
  WindowHandle main_window_ = kNoWindow;
  MainWindowParams main_params_;
  PixelImage main_client_;
  PixelImage main_painted_;  // what the screen shows of the client area
  bool paint_pending_ = false;
  int present_count_ = 0;
  Rect hint_area_;
  std::wstring hint_text_;
  int hint_updates_ = 0;
  int scale_percent_ = 100;

  struct OpenModal {
    std::size_t Record;
    PixelImage Client;
    Rect OkButton;
    bool Done = false;
  };
  std::vector<std::unique_ptr<OpenModal>> modal_stack_;
  std::vector<ModalRecord> modals_;
  SimTime modal_timeout_ = kDefaultModalTimeout;

  CaptureResources resources_;
  // What a painter draws into, before it is copied onto the capture.
  mutable PixelImage paint_scratch_;
  int total_captures_ = 0;
  Rect last_capture_;
};

}  // namespace qv
