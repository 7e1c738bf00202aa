/*
 * Models a screen as a map of windows plus front-first handle lists, and draws captures of it in
 * software. Hit tests walk those lists from the front and painting walks them from the back, so
 * both agree on what lies on top. The main window and the dialogs are ordinary windows whose
 * pixels are a drawn frame around a client image. Clicks go through the clock's Dispatch, which
 * holds back what the program presents until the handler has ended. A dialog is opened, polled for
 * an answer and closed in that order, and its record outlives its window.
 */
#include "platform/sim_screen.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <utility>

namespace qv {

namespace {

// Beyond this a capture is refused (0 x 0), as a display driver refuses a
// bitmap it cannot allocate: 64 M pixels, more than an 8K screen.
constexpr std::int64_t kMaxCapturePixels = std::int64_t{1} << 26;
// What the painters' drawing memory keeps between captures.
constexpr std::size_t kKeptPaintBytes = std::size_t{4} << 20;

constexpr Colour kFaceColour = MakeColour(240, 240, 240);
constexpr Colour kFrameOutline = MakeColour(100, 100, 100);
constexpr Colour kCaptionColour = MakeColour(0, 84, 166);
constexpr Colour kCloseBoxColour = MakeColour(196, 43, 28);

// Saturates instead of wrapping: a right edge of 2147483647 moved by 10 stays at 2147483647.
// Callers do the sum in 64 bits first.
std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Intersection in 64 bits; empty when Right <= Left or Bottom <= Top.
struct Box {
  // Right and Bottom are the first column and row outside, so a box from 0 to 10 holds 10 columns
  // and touching boxes share no pixel.
  std::int64_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(std::int64_t x, std::int64_t y) const {
    return x >= Left && x < Right && y >= Top && y < Bottom;
  }
  bool operator==(const Box&) const = default;
};

Box ToBox(const Rect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

// Boxes that do not meet give an inverted result, not a zero one: 0 to 10 with 20 to 30 gives Left
// 20, Right 10. Empty() reports that, and further intersections keep it empty.
Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// Fills box (canvas pixels, already inside the canvas) with one colour.
void FillBox(PixelImage& canvas, const Box& box, Colour colour) {
  // Must come before the width is computed: an inverted box would turn into a huge unsigned byte
  // count.
  if (box.Empty()) return;
  const auto b = static_cast<std::uint8_t>(BlueOf(colour));
  const auto g = static_cast<std::uint8_t>(GreenOf(colour));
  const auto r = static_cast<std::uint8_t>(RedOf(colour));
  // The first row pixel by pixel, the others as copies of it: captures fill
  // whole strips, and a fuzzing run makes thousands of them. Rows never
  // overlap, so memcpy (memmove runs a byte at a time under the address
  // sanitizer).
  const std::size_t row_bytes = static_cast<std::size_t>(box.Right - box.Left) * 3;
  std::uint8_t* const first = canvas.Row(static_cast<int>(box.Top)) + box.Left * 3;
  for (std::size_t i = 0; i < row_bytes; i += 3) {
    // Pixels take three bytes, blue first.
    first[i] = b;
    first[i + 1] = g;
    first[i + 2] = r;
  }
  for (auto y = box.Top + 1; y < box.Bottom; ++y)
    std::memcpy(canvas.Row(static_cast<int>(y)) + box.Left * 3, first, row_bytes);
}

// Copies into `box` of the canvas the source pixels from (sx, sy) onwards:
// source (sx, sy) lands on the box's top-left. Clipped to both images.
void CopyInto(const PixelImage& source, std::int64_t sx, std::int64_t sy, PixelImage& canvas,
              Box box) {
  // Clip the box so the source side stays inside the source.
  const std::int64_t dx = box.Left - sx;
  // (dx, dy) is where the source's own top-left would land on the canvas. With box.Left 10 and sx
  // 4, dx is 6, so a source 20 pixels wide reaches up to canvas column 26.
  const std::int64_t dy = box.Top - sy;
  box = Intersect(box, Box{dx, dy, dx + source.Width(), dy + source.Height()});
  box = Intersect(box, Box{0, 0, canvas.Width(), canvas.Height()});
  if (box.Empty()) return;
  for (auto y = box.Top; y < box.Bottom; ++y) {
    // Subtracting dx gives the right source column even after clipping: if Left moved from 10 to
    // 12 with dx 6, the copy starts at source column 6.
    const std::uint8_t* from = source.Row(static_cast<int>(y - dy)) + (box.Left - dx) * 3;
    std::uint8_t* to = canvas.Row(static_cast<int>(y)) + box.Left * 3;
    std::memcpy(to, from, static_cast<std::size_t>(box.Right - box.Left) * 3);
  }
}

// A window with the frame of this screen: outline, border, caption bar with
// a close box, and the client pixels (face colour where they do not reach).
PixelImage Framed(int outer_width, int outer_height, const PixelImage& client) {
  PixelImage out(std::max(outer_width, 0), std::max(outer_height, 0), kFaceColour);
  if (out.Empty()) return out;
  const Box all{0, 0, out.Width(), out.Height()};
  // FillBox does not clip, so every piece is cut to the image first. In a window too small for its
  // caption or client area those boxes come out empty and are skipped.
  FillBox(out, Intersect(all, {0, 0, out.Width(), 1}), kFrameOutline);
  FillBox(out, Intersect(all, {0, out.Height() - 1, out.Width(), out.Height()}), kFrameOutline);
  FillBox(out, Intersect(all, {0, 0, 1, out.Height()}), kFrameOutline);
  FillBox(out, Intersect(all, {out.Width() - 1, 0, out.Width(), out.Height()}), kFrameOutline);
  const int b = SimScreen::kFrameBorder;
  const Box caption =
      Intersect(all, {b, b, out.Width() - b, std::int64_t{b} + SimScreen::kCaptionHeight});
  FillBox(out, caption, kCaptionColour);
  // The close box is 18 pixels square, 3 in from the caption's top and right edges. It is cut to
  // the caption, so a narrow window shows only a part of it.
  FillBox(out,
          Intersect(caption, {caption.Right - 3 - 18, caption.Top + 3, caption.Right - 3,
                              caption.Top + 3 + 18}),
          kCloseBoxColour);
  // A client image larger than this area is cut off before the right and bottom border.
  const Box client_area = Intersect(
      all, {SimScreen::kClientLeft, SimScreen::kClientTop, out.Width() - b, out.Height() - b});
  if (!client_area.Empty()) {
    CopyInto(client, 0, 0, out, client_area);
  }
  return out;
}

}  // namespace

struct SimScreen::Window {
  WindowHandle Handle = kNoWindow;
  WindowHandle Parent = kNoWindow;
  Rect Place;  // screen pixels, or relative to the parent's top-left
  Colour Background = 0;
  bool Visible = true;
  bool Enabled = true;
  bool Topmost = false;
  bool Minimised = false;
  Rect RestorePlace;  // the place while minimised
  DpiAwareness Awareness = DpiAwareness::kUnaware;
  // PaintWindow uses only one source for a window's own content: PaintOnto if set, else Paint,
  // else Pixels. Setting a painter therefore hides the pixels without discarding them.
  PixelImage Pixels;
  Painter Paint;
  CanvasPainter PaintOnto;
  // The first child is hit first and painted last. Handles are kept rather than pointers, and
  // DestroyTree takes a handle out of this list before its window goes.
  std::vector<WindowHandle> Children;  // front first
};

SimScreen::SimScreen(SimClock& clock, int screen_width, int screen_height)
    : clock_(clock),
      screen_width_(std::max(screen_width, 0)),
      screen_height_(std::max(screen_height, 0)) {}

// Defined here because destroying the owned windows needs the complete Window type.
SimScreen::~SimScreen() = default;

// --- Screen ------------------------------------------------------------------

void SimScreen::SetScreenSize(int width, int height) {
  screen_width_ = std::max(width, 0);
  screen_height_ = std::max(height, 0);
}

void SimScreen::SetDesktopColour(Colour colour) {
  // The top byte is dropped, so 0xFF123456 is stored as 0x00123456.
  desktop_colour_ = colour & 0x00FFFFFFu;
}

// --- Windows -------------------------------------------------------------------

SimScreen::Window* SimScreen::Find(WindowHandle window) const {
  // The loops that climb from child to parent stop on the null returned for a top-level window's
  // kNoWindow parent. The pointer stays good while other windows are added, and ends with its own
  // window.
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.get();
}

// The list that holds this window: its parent's children or the top-level order. The parent must
// still exist, which is why DestroyTree removes children before their parent.
std::vector<WindowHandle>& SimScreen::SiblingsOf(const Window& window) {
  if (window.Parent != kNoWindow) return Find(window.Parent)->Children;
  return z_order_;
}

WindowHandle SimScreen::NewWindow(WindowHandle parent, const Rect& rect, Colour background,
                                  bool visible) {
  auto window = std::make_unique<Window>();
  // Handles only count upwards, so the handle of a destroyed window is not given to a later one.
  window->Handle = next_handle_;
  // Real handles are even and spread out; keeping that makes a handle that
  // is off by one never name another window.
  next_handle_ += 4;
  window->Parent = parent;
  window->Place = rect;
  window->Background = background & 0x00FFFFFFu;
  window->Visible = visible;
  // Read before the move below, which leaves the local pointer null.
  const WindowHandle handle = window->Handle;
  // The window has to be in the map before it is ordered, as RaiseInBand looks it up by handle.
  windows_.emplace(handle, std::move(window));
  if (parent != kNoWindow) {
    auto& siblings = Find(parent)->Children;
    siblings.insert(siblings.begin(), handle);
  } else {
    // The place at the back is temporary. RaiseInBand moves the new window to the front of the
    // non-topmost ones, since Topmost starts out false.
    z_order_.push_back(handle);
    RaiseInBand(handle);
  }
  return handle;
}

WindowHandle SimScreen::AddWindow(const Rect& rect, Colour background, bool visible) {
  return NewWindow(kNoWindow, rect, background, visible);
}

WindowHandle SimScreen::AddChildWindow(WindowHandle parent, const Rect& rect, Colour background,
                                       bool visible) {
  if (Find(parent) == nullptr) return kNoWindow;
  return NewWindow(parent, rect, background, visible);
}

void SimScreen::DestroyTree(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  // A copy, because each recursive call erases its child from w->Children and would upset a loop
  // over the list itself.
  const std::vector<WindowHandle> children = w->Children;
  for (WindowHandle child : children)
    DestroyTree(child);
  // Done while *w still exists: the sibling list is found through its Parent.
  auto& siblings = SiblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  windows_.erase(window);
}

bool SimScreen::DestroyWindow(WindowHandle window) {
  // The main window and open dialogs are refused because main_window_ and the dialog records still
  // refer to them. Both are top-level, so destroying some other window can't take them along as
  // children.
  if (Find(window) == nullptr || window == main_window_) return false;
  for (const auto& modal : modal_stack_) {
    if (modals_[modal->Record].Window == window) return false;
  }
  DestroyTree(window);
  return true;
}

bool SimScreen::SetWindowRect(WindowHandle window, const Rect& rect) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  // Any rectangle is accepted. An inverted one stays in the lists but counts as empty when
  // painting and hit testing. Children are placed relative to this window, so they move along
  // without being touched.
  w->Place = rect;
  return true;
}

bool SimScreen::MoveWindowTo(WindowHandle window, int left, int top) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  const Rect& p = w->Place;
  // Keeps the size: a window from 100 to 300 moved to left 50 ends at 250. The new rectangle is
  // complete before SetWindowRect overwrites the one that p refers to.
  return SetWindowRect(window,
                       {left, top, Clamp32(std::int64_t{left} + (std::int64_t{p.Right} - p.Left)),
                        Clamp32(std::int64_t{top} + (std::int64_t{p.Bottom} - p.Top))});
}

bool SimScreen::MoveWindowBy(WindowHandle window, int dx, int dy) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  const Rect& p = w->Place;
  return SetWindowRect(window,
                       {Clamp32(std::int64_t{p.Left} + dx), Clamp32(std::int64_t{p.Top} + dy),
                        Clamp32(std::int64_t{p.Right} + dx), Clamp32(std::int64_t{p.Bottom} + dy)});
}

bool SimScreen::ResizeWindow(WindowHandle window, int width, int height) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  const Rect& p = w->Place;
  // The top-left corner stays, and a negative width or height gives an inverted, empty rectangle.
  return SetWindowRect(window, {p.Left, p.Top, Clamp32(std::int64_t{p.Left} + width),
                                Clamp32(std::int64_t{p.Top} + height)});
}

bool SimScreen::SetWindowVisible(WindowHandle window, bool visible) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Visible = visible;
  return true;
}

bool SimScreen::SetWindowMinimised(WindowHandle window, bool minimised) {
  Window* w = Find(window);
  if (w == nullptr || w->Parent != kNoWindow) return false;
  // A second minimise has to stop here, or it would save the minimised rectangle as the place to
  // restore.
  if (minimised == w->Minimised) return true;
  // The size of a minimised window's caption, as Windows gives it.
  constexpr int kMinimisedWidth = 160;
  constexpr int kMinimisedHeight = 28;
  if (minimised) {
    w->RestorePlace = w->Place;
    w->Place = {kMinimisedLeft, kMinimisedTop, kMinimisedLeft + kMinimisedWidth,
                kMinimisedTop + kMinimisedHeight};
  } else {
    w->Place = w->RestorePlace;
  }
  w->Minimised = minimised;
  return true;
}

bool SimScreen::SetWindowDpiAwareness(WindowHandle window, DpiAwareness awareness) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Awareness = awareness;
  return true;
}

bool SimScreen::SetWindowEnabled(WindowHandle window, bool enabled) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Enabled = enabled;
  return true;
}

bool SimScreen::SetWindowTopmost(WindowHandle window, bool topmost) {
  Window* w = Find(window);
  if (w == nullptr || w->Parent != kNoWindow) return false;
  // Set before the raise, which reads the flag to choose the band. Repeating the current value
  // still brings the window to the front of its band.
  w->Topmost = topmost;
  RaiseInBand(window);
  return true;
}

// Keeps the rule that all topmost windows come before all others in z_order_. Raising B in [T1,
// T2, A, B], with T1 and T2 topmost, gives [T1, T2, B, A]. The window must exist; callers check
// that.
void SimScreen::RaiseInBand(WindowHandle window) {
  Window* w = Find(window);
  auto& siblings = SiblingsOf(*w);
  // Removed before the search, so that the window can't be found as its own insertion point, and
  // before any iterator is taken, as erasing would invalidate it.
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  auto at = siblings.begin();
  if (w->Parent == kNoWindow && !w->Topmost) {
    // Non-topmost windows start below the last topmost one.
    at = std::find_if(siblings.begin(), siblings.end(),
                      [this](WindowHandle h) { return !Find(h)->Topmost; });
  }
  siblings.insert(at, window);
}

// The mirror of RaiseInBand: lowering T1 in [T1, T2, A, B] gives [T2, T1, A, B], still above the
// non-topmost windows. Children have no bands and go to the very back.
void SimScreen::LowerInBand(WindowHandle window) {
  Window* w = Find(window);
  auto& siblings = SiblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  auto at = siblings.end();
  if (w->Parent == kNoWindow && w->Topmost) {
    at = std::find_if(siblings.begin(), siblings.end(),
                      [this](WindowHandle h) { return !Find(h)->Topmost; });
  }
  siblings.insert(at, window);
}

bool SimScreen::RaiseWindow(WindowHandle window) {
  if (Find(window) == nullptr) return false;
  RaiseInBand(window);
  return true;
}

bool SimScreen::LowerWindow(WindowHandle window) {
  if (Find(window) == nullptr) return false;
  LowerInBand(window);
  return true;
}

bool SimScreen::SetWindowBackground(WindowHandle window, Colour colour) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Background = colour & 0x00FFFFFFu;
  return true;
}

bool SimScreen::SetWindowPixels(WindowHandle window, PixelImage pixels) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Pixels = std::move(pixels);
  return true;
}

PixelImage SimScreen::TakeWindowPixels(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return {};
  // Leaves an empty image behind, so the window shows its background until it gets new pixels.
  return std::exchange(w->Pixels, PixelImage{});
}

bool SimScreen::SetWindowPainter(WindowHandle window, Painter painter) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Paint = std::move(painter);
  return true;
}

bool SimScreen::SetWindowCanvasPainter(WindowHandle window, CanvasPainter painter) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->PaintOnto = std::move(painter);
  return true;
}

std::vector<WindowHandle> SimScreen::TopLevelWindows() const {
  return z_order_;
}

WindowHandle SimScreen::ParentOf(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? kNoWindow : w->Parent;
}

Rect SimScreen::ScreenRectOf(const Window& window) const {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  // Adds up the offsets of all ancestors: a child at (10, 20) in a parent at (100, 50) starts at
  // (110, 70). The sum is clamped only at the end, so that large offsets can cancel out.
  for (const Window* p = Find(window.Parent); p != nullptr; p = Find(p->Parent)) {
    dx += p->Place.Left;
    dy += p->Place.Top;
  }
  const Rect& r = window.Place;
  return {Clamp32(r.Left + dx), Clamp32(r.Top + dy), Clamp32(r.Right + dx), Clamp32(r.Bottom + dy)};
}

// The deepest visible, enabled window at (x, y) among `window` and its
// children; the point is known to lie in `window`.
WindowHandle SimScreen::HitTest(WindowHandle window, int x, int y) const {
  const Window* w = Find(window);
  for (WindowHandle child : w->Children) {
    const Window* c = Find(child);
    // A hidden or disabled child is skipped with everything in it, and the point goes on to the
    // siblings behind it or to the parent.
    if (!c->Visible || !c->Enabled) continue;
    // The first hit decides, since the list runs front first. Because the point already lies in
    // the parent, a child's overhang beyond its parent is never hit.
    if (ToBox(ScreenRectOf(*c)).Contains(x, y)) return HitTest(child, x, y);
  }
  return window;
}

WindowHandle SimScreen::WindowFromPoint(int x, int y) const {
  for (WindowHandle top : z_order_) {
    const Window* w = Find(top);
    if (!w->Visible || !w->Enabled) continue;
    // A top-level place is already in screen pixels, so no ancestor offsets are needed.
    if (ToBox(w->Place).Contains(x, y)) return HitTest(top, x, y);
  }
  return kNoWindow;
}

bool SimScreen::IsWindow(WindowHandle window) const {
  return Find(window) != nullptr;
}

bool SimScreen::IsWindowVisible(WindowHandle window) const {
  const Window* w = Find(window);
  if (w == nullptr) return false;
  // One hidden ancestor hides the window, even when its own flag is set.
  for (; w != nullptr; w = Find(w->Parent)) {
    if (!w->Visible) return false;
  }
  return true;
}

bool SimScreen::IsWindowMinimised(WindowHandle window) const {
  const Window* w = Find(window);
  return w != nullptr && w->Minimised;
}

DpiAwareness SimScreen::WindowDpiAwareness(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? DpiAwareness::kUnknown : w->Awareness;
}

bool SimScreen::GetWindowRect(WindowHandle window, Rect& rect) const {
  const Window* w = Find(window);
  if (w == nullptr) return false;
  rect = ScreenRectOf(*w);
  return true;
}

// --- Capture ---------------------------------------------------------------------

void SimScreen::PaintWindow(const Window& window, std::int64_t origin_x, std::int64_t origin_y,
                            const Rect& clip, PixelImage& canvas, const Rect& canvas_rect) const {
  // The origin comes from the caller, which has already added the ancestors' offsets, so Place
  // gives only the size here.
  const Box own{origin_x, origin_y,
                origin_x + (std::int64_t{window.Place.Right} - window.Place.Left),
                origin_y + (std::int64_t{window.Place.Bottom} - window.Place.Top)};
  const Box shown = Intersect(own, ToBox(clip));
  if (shown.Empty()) return;
  // `shown` in canvas pixels and in window pixels.
  const Box on_canvas{shown.Left - canvas_rect.Left, shown.Top - canvas_rect.Top,
                      shown.Right - canvas_rect.Left, shown.Bottom - canvas_rect.Top};
  // With a window at x -30, a clip starting at 0 and a copy starting at 0, in_window.Left is 30
  // and on_canvas.Left is 0: the first 30 columns are skipped.
  const Box in_window{shown.Left - origin_x, shown.Top - origin_y, shown.Right - origin_x,
                      shown.Bottom - origin_y};
  if (window.PaintOnto) {
    // The painter draws straight onto the canvas and must fill the whole part. CopyScreen may have
    // left old pixels there, counting on the window to cover them.
    window.PaintOnto(
        Rect{static_cast<std::int32_t>(in_window.Left), static_cast<std::int32_t>(in_window.Top),
             static_cast<std::int32_t>(in_window.Right),
             static_cast<std::int32_t>(in_window.Bottom)},
        canvas, static_cast<int>(on_canvas.Left), static_cast<int>(on_canvas.Top));
  } else if (window.Paint) {
    // Drawn in memory kept from capture to capture: a fresh image of a
    // strip's size is fresh pages from the system at every look.
    PixelImage& drawn = paint_scratch_;
    // Starts from the background, which shows wherever the painter draws nothing.
    drawn.SetSize(static_cast<int>(in_window.Right - in_window.Left),
                  static_cast<int>(in_window.Bottom - in_window.Top), window.Background);
    window.Paint(
        Rect{static_cast<std::int32_t>(in_window.Left), static_cast<std::int32_t>(in_window.Top),
             static_cast<std::int32_t>(in_window.Right),
             static_cast<std::int32_t>(in_window.Bottom)},
        drawn);
    // All windows share this memory. It is copied out before the children are painted, since they
    // may draw in it too.
    CopyInto(drawn, 0, 0, canvas, on_canvas);
    // A strip's size is kept; a large copy's memory goes back.
    if (drawn.Bytes().size() > kKeptPaintBytes) drawn = PixelImage();
  } else {
    // The background shows only where the pixels do not reach.
    if (in_window.Right > window.Pixels.Width() || in_window.Bottom > window.Pixels.Height())
      FillBox(canvas, on_canvas, window.Background);
    // Clipped to the image's size, so the background filled above remains beyond its edges.
    CopyInto(window.Pixels, in_window.Left, in_window.Top, canvas, on_canvas);
  }
  // Children are clipped to what is visible of this window, so nothing nested reaches outside an
  // ancestor.
  const Rect child_clip{static_cast<std::int32_t>(shown.Left), static_cast<std::int32_t>(shown.Top),
                        static_cast<std::int32_t>(shown.Right),
                        static_cast<std::int32_t>(shown.Bottom)};
  // From back to front, so that the front child is painted last and ends up on top.
  for (auto it = window.Children.rbegin(); it != window.Children.rend(); ++it) {
    const Window* child = Find(*it);
    if (!child->Visible) continue;
    PaintWindow(*child, origin_x + child->Place.Left, origin_y + child->Place.Top, child_clip,
                canvas, canvas_rect);
  }
}

void SimScreen::CaptureScreenRect(const Rect& rect, PixelImage& target) {
  CopyScreen(rect, nullptr, target);
}

void SimScreen::CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target) {
  CopyScreen(rect, &part, target);
}

// A null part copies the whole rectangle. Otherwise part is relative to rect's top-left, and only
// those pixels of the target are painted.
void SimScreen::CopyScreen(const Rect& rect, const Rect* part, PixelImage& target) {
  // Every call counts as a copy, a refused one too, and leaves its
  // rectangle.
  ++total_captures_;
  last_capture_ = rect;
  const std::int64_t width = std::int64_t{rect.Right} - rect.Left;
  const std::int64_t height = std::int64_t{rect.Bottom} - rect.Top;
  // Drawn straight into the target, whose memory a capture of the same size
  // as the last one reuses.
  PixelImage& canvas = target;
  // Exactly 8192 x 8192 pixels, which is 1 << 26, is still accepted. An empty or inverted
  // rectangle is refused in the same way as one that is too large.
  if (width <= 0 || height <= 0 || width * height > kMaxCapturePixels) {
    canvas.SetSize(0, 0);
  } else {
    // Taken before any SetSize below, since it tells whether the target's old pixels can stay.
    const bool resized = canvas.Width() != width || canvas.Height() != height;
    // What is copied, in screen pixels: the whole rectangle, or its part.
    Box wanted = ToBox(rect);
    if (part != nullptr) {
      // A target of another size holds nothing worth keeping, so what lies outside the part starts
      // out as zero.
      if (resized) canvas.SetSize(static_cast<int>(width), static_cast<int>(height), 0);
      // With rect.Left 100, a part from 10 to 30 becomes screen columns 110 to 130. Whatever
      // reaches beyond rect is cut off.
      wanted = Intersect(
          wanted,
          Box{std::int64_t{rect.Left} + part->Left, std::int64_t{rect.Top} + part->Top,
              std::int64_t{rect.Left} + part->Right, std::int64_t{rect.Top} + part->Bottom});
    }
    const Box screen{0, 0, screen_width_, screen_height_};
    const Box screen_part = Intersect(wanted, screen);
    const auto on_canvas = [&rect](const Box& box) {
      return Box{box.Left - rect.Left, box.Top - rect.Top, box.Right - rect.Left,
                 box.Bottom - rect.Top};
    };
    // Every visible window paints all of its rectangle, so painting starts
    // at the topmost one that covers the whole copy, if one does: what lies
    // below it, the desktop and the black beyond the screen, never shows.
    auto bottom = z_order_.rbegin();
    bool covered = false;
    // Windows are painted only within the screen, so a copy that reaches past its edge can't count
    // as covered: the black there must still be filled in.
    if (!wanted.Empty() && screen_part == wanted) {
      const auto top = std::find_if(z_order_.begin(), z_order_.end(), [&](WindowHandle handle) {
        const Window* w = Find(handle);
        // The intersection equals wanted only when the window contains all of it. The search runs
        // from the front, so it finds the frontmost such window.
        return w->Visible && Intersect(wanted, ToBox(w->Place)) == wanted;
      });
      covered = top != z_order_.end();
      // A reverse iterator refers to the element before its base, so the base is one past the
      // covering window to make painting start with that window itself.
      if (covered) bottom = std::make_reverse_iterator(std::next(top));
    }
    if (part != nullptr) {
      // Beyond the screen the copy is black; the rest of the target stays.
      if (!covered) {
        // Black over the whole part first, then the desktop colour over what lies on the screen.
        FillBox(canvas, on_canvas(wanted), MakeColour(0, 0, 0));
        if (!screen_part.Empty()) FillBox(canvas, on_canvas(screen_part), desktop_colour_);
      }
    } else if (covered) {
      // The pixels that a copy of the same size leaves are all painted over.
      if (resized) canvas.SetSize(static_cast<int>(width), static_cast<int>(height));
    } else {
      // Beyond the screen the copy is black.
      canvas.SetSize(static_cast<int>(width), static_cast<int>(height), MakeColour(0, 0, 0));
      if (!screen_part.Empty()) FillBox(canvas, on_canvas(screen_part), desktop_colour_);
    }
    if (!screen_part.Empty()) {
      const Rect clip{static_cast<std::int32_t>(screen_part.Left),
                      static_cast<std::int32_t>(screen_part.Top),
                      static_cast<std::int32_t>(screen_part.Right),
                      static_cast<std::int32_t>(screen_part.Bottom)};
      // From the chosen bottom window towards the front, so that nearer windows paint over farther
      // ones.
      for (auto it = bottom; it != z_order_.rend(); ++it) {
        const Window* w = Find(*it);
        if (!w->Visible) continue;
        PaintWindow(*w, w->Place.Left, w->Place.Top, clip, canvas, rect);
      }
    }
  }
}

// --- Main window and dialogs ------------------------------------------------------

void SimScreen::CreateMainWindow(const MainWindowParams& params) {
  main_params_ = params;
  main_params_.Icon = nullptr;  // not kept: the caller's picture may not outlive us
  const int width = std::max(params.OuterWidth, 0);
  const int height = std::max(params.OuterHeight, 0);
  // A later call keeps the window with its handle, position and visibility, and changes only its
  // size and frame.
  if (main_window_ == kNoWindow) {
    // Hidden until PlaceMainWindowTopmost shows it.
    main_window_ = NewWindow(kNoWindow, {0, 0, width, height}, kFaceColour, false);
    SetWindowTopmost(main_window_, true);
  } else {
    ResizeWindow(main_window_, width, height);
  }
  // Uses the image last shown, not the last one presented: a present still waiting for its handler
  // to end must not appear early.
  Find(main_window_)->Pixels = Framed(width, height, main_painted_);
}

void SimScreen::PlaceMainWindowTopmost(int x, int y) {
  if (main_window_ == kNoWindow) return;
  // Only the position changes; the size stays as CreateMainWindow set it.
  MoveWindowTo(main_window_, x, y);
  Window* w = Find(main_window_);
  w->Topmost = true;
  w->Visible = true;
  RaiseInBand(main_window_);
}

void SimScreen::PresentMainWindow(const PixelImage& client) {
  main_client_ = client;
  ++present_count_;
  paint_pending_ = true;
  // During a handler the image waits for the clock's callback, so three presents in one handler
  // raise the count by three but only the last is shown.
  if (!clock_.HandlerRunning()) ShowPresented();
}

void SimScreen::ShowPresented() {
  if (!paint_pending_) return;
  paint_pending_ = false;
  // Stored even before the window exists; CreateMainWindow then frames this image.
  main_painted_ = main_client_;
  if (Window* w = Find(main_window_)) {
    w->Pixels =
        Framed(w->Place.Right - w->Place.Left, w->Place.Bottom - w->Place.Top, main_painted_);
  }
}

int SimScreen::MainClientWidth() const {
  return std::max(main_params_.OuterWidth - 2 * kFrameBorder, 0);
}

// The height loses everything above the client area and one border below it, while the width loses
// a border on each side.
int SimScreen::MainClientHeight() const {
  return std::max(main_params_.OuterHeight - kClientTop - kFrameBorder, 0);
}

bool SimScreen::ClickMainWindow(int x, int y) {
  // Takes client coordinates. While a dialog is open the main window gets no clicks, as its owner
  // would be disabled under a real modal dialog.
  if (main_window_ == kNoWindow || !IsWindowVisible(main_window_) || ModalOpen()) return false;
  if (x < 0 || y < 0 || x >= MainClientWidth() || y >= MainClientHeight()) return false;
  if (clock_.Client() == nullptr) return false;
  // Dispatch marks a handler as running, so what the program presents in response is shown only
  // after it returns.
  clock_.Dispatch([this, x, y] { clock_.Client()->OnMainWindowClick(x, y); });
  return true;
}

bool SimScreen::CloseMainWindow() {
  if (main_window_ == kNoWindow || clock_.Client() == nullptr) return false;
  clock_.Dispatch([this] { clock_.Client()->OnMainWindowClose(); });
  return true;
}

bool SimScreen::ClickScreen(int x, int y) {
  const WindowHandle at = WindowFromPoint(x, y);
  if (at == kNoWindow) return false;
  Rect r;
  GetWindowRect(at, r);
  // Turns screen pixels into client pixels. A point on the left or top frame gives a negative
  // value, which the main window's range check refuses.
  const int cx = x - r.Left - kClientLeft;
  const int cy = y - r.Top - kClientTop;
  if (at == main_window_) return ClickMainWindow(cx, cy);
  // Only the innermost dialog takes clicks. One on a dialog below it, or on any other window or
  // child window, does nothing and returns false.
  if (at == ModalWindow()) return ClickModal(cx, cy);
  return false;
}

void SimScreen::SetMainWindowHint(const Rect& area, const std::wstring& text) {
  // The area is in client pixels, as CursorAt compares it. Each call replaces the previous hint
  // and counts as an update, even when nothing differs.
  hint_area_ = area;
  hint_text_ = text;
  ++hint_updates_;
}

SimScreen::Cursor SimScreen::CursorAt(int x, int y) const {
  // WindowFromPoint returns the window actually in front, so a window lying over the hint area
  // gives the arrow.
  if (main_window_ == kNoWindow || ModalOpen() || WindowFromPoint(x, y) != main_window_) {
    return Cursor::kArrow;
  }
  Rect r;
  GetWindowRect(main_window_, r);
  const int cx = x - r.Left - kClientLeft;
  const int cy = y - r.Top - kClientTop;
  if (cx < 0 || cy < 0 || cx >= MainClientWidth() || cy >= MainClientHeight()) {
    return Cursor::kArrow;  // on the frame
  }
  const bool in_area = cx >= hint_area_.Left && cx < hint_area_.Right && cy >= hint_area_.Top &&
                       cy < hint_area_.Bottom;
  return in_area ? Cursor::kHand : Cursor::kArrow;
}

std::wstring SimScreen::HintAt(int x, int y) const {
  // The text appears exactly where the cursor is a hand, so the two can't disagree.
  return CursorAt(x, y) == Cursor::kHand ? hint_text_ : std::wstring();
}

WindowHandle SimScreen::ModalWindow() const {
  // The stack holds only open dialogs, innermost last, while modals_ keeps the record of every
  // dialog. They are linked by index, which stays right as modals_ grows.
  return modal_stack_.empty() ? kNoWindow : modals_[modal_stack_.back()->Record].Window;
}

bool SimScreen::ClickModalOk() {
  // The first answer stands; a second one returns false and leaves the record alone.
  if (modal_stack_.empty() || modal_stack_.back()->Done) return false;
  // This only marks the answer. The window stays up until the dialog's loop sees the mark and
  // CloseDialog runs.
  modal_stack_.back()->Done = true;
  modals_[modal_stack_.back()->Record].End = ModalEnd::kOk;
  return true;
}

bool SimScreen::CloseModal() {
  if (modal_stack_.empty() || modal_stack_.back()->Done) return false;
  modal_stack_.back()->Done = true;
  modals_[modal_stack_.back()->Record].End = ModalEnd::kClosed;
  return true;
}

bool SimScreen::ClickModal(int x, int y) {
  if (modal_stack_.empty()) return false;
  // The button's rectangle is in the dialog's client pixels, like x and y. Its right and bottom
  // edges are outside it.
  const Rect& ok = modal_stack_.back()->OkButton;
  if (x < ok.Left || x >= ok.Right || y < ok.Top || y >= ok.Bottom) return false;
  return ClickModalOk();
}

void SimScreen::OpenDialog(const ModalParams& params) {
  auto modal = std::make_unique<OpenModal>();
  // The image is copied into the open dialog. Without one the client size is zero and only the
  // frame is shown.
  if (params.Client != nullptr) modal->Client = *params.Client;
  modal->OkButton = params.OkButton;
  const int outer_width = modal->Client.Width() + 2 * kFrameBorder;
  const int outer_height = modal->Client.Height() + kClientTop + kFrameBorder;
  // Centred: 400 pixels on a 1920 wide screen start at 760. A dialog wider than the screen gets a
  // negative left and overhangs on both sides.
  const int left = (screen_width_ - outer_width) / 2;
  const int top = (screen_height_ - outer_height) / 2;
  const WindowHandle window =
      NewWindow(kNoWindow, {left, top, left + outer_width, top + outer_height}, kFaceColour, true);
  Find(window)->Pixels = Framed(outer_width, outer_height, modal->Client);
  // Also raises the dialog to the front of the topmost band, above the main window and any earlier
  // dialog.
  SetWindowTopmost(window, true);

  // The size before the push_back is the index that the new record gets.
  modal->Record = modals_.size();
  // The -1 is the closing time of a dialog that is still open; CloseDialog replaces it.
  modals_.push_back({params.Caption, clock_.Now(), -1, ModalEnd::kOpen, window});
  modal_stack_.push_back(std::move(modal));
}

bool SimScreen::DialogAnswered() const {
  // Looks only at the innermost dialog, so a nested one must be closed before the loop of the
  // dialog below it asks again.
  return !modal_stack_.empty() && modal_stack_.back()->Done;
}

void SimScreen::CloseDialog(ModalEnd end) {
  if (modal_stack_.empty()) return;
  ModalRecord& record = modals_[modal_stack_.back()->Record];
  // An answer already given wins over the caller's reason, such as a quit in the same step.
  if (!modal_stack_.back()->Done) record.End = end;
  record.ClosedAt = clock_.Now();
  // DestroyWindow would refuse, as the dialog is still on the stack. The record keeps the handle,
  // which no longer finds a window.
  DestroyTree(record.Window);
  modal_stack_.pop_back();
}

}  // namespace qv
