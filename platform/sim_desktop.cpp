#include "platform/sim_desktop.h"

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

std::int32_t Clamp32(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Intersection in 64 bits; empty when Right <= Left or Bottom <= Top.
struct Box {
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

Box Intersect(const Box& a, const Box& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

// Fills box (canvas pixels, already inside the canvas) with one colour.
void FillBox(PixelImage& canvas, const Box& box, Colour colour) {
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
  const std::int64_t dy = box.Top - sy;
  box = Intersect(box, Box{dx, dy, dx + source.Width(), dy + source.Height()});
  box = Intersect(box, Box{0, 0, canvas.Width(), canvas.Height()});
  if (box.Empty()) return;
  for (auto y = box.Top; y < box.Bottom; ++y) {
    const std::uint8_t* from = source.Row(static_cast<int>(y - dy)) + (box.Left - dx) * 3;
    std::uint8_t* to = canvas.Row(static_cast<int>(y)) + box.Left * 3;
    std::memcpy(to, from, static_cast<std::size_t>(box.Right - box.Left) * 3);
  }
}

// A window with the frame of this desktop: outline, border, caption bar with
// a close box, and the client pixels (face colour where they do not reach).
PixelImage Framed(int outer_width, int outer_height, const PixelImage& client) {
  PixelImage out(std::max(outer_width, 0), std::max(outer_height, 0), kFaceColour);
  if (out.Empty()) return out;
  const Box all{0, 0, out.Width(), out.Height()};
  FillBox(out, Intersect(all, {0, 0, out.Width(), 1}), kFrameOutline);
  FillBox(out, Intersect(all, {0, out.Height() - 1, out.Width(), out.Height()}), kFrameOutline);
  FillBox(out, Intersect(all, {0, 0, 1, out.Height()}), kFrameOutline);
  FillBox(out, Intersect(all, {out.Width() - 1, 0, out.Width(), out.Height()}), kFrameOutline);
  const int b = SimDesktop::kFrameBorder;
  const Box caption =
      Intersect(all, {b, b, out.Width() - b, std::int64_t{b} + SimDesktop::kCaptionHeight});
  FillBox(out, caption, kCaptionColour);
  FillBox(out,
          Intersect(caption, {caption.Right - 3 - 18, caption.Top + 3, caption.Right - 3,
                              caption.Top + 3 + 18}),
          kCloseBoxColour);
  const Box client_area = Intersect(
      all, {SimDesktop::kClientLeft, SimDesktop::kClientTop, out.Width() - b, out.Height() - b});
  if (!client_area.Empty()) {
    CopyInto(client, 0, 0, out, client_area);
  }
  return out;
}

}  // namespace

struct SimDesktop::Window {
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
  PixelImage Pixels;
  Painter Paint;
  CanvasPainter PaintOnto;
  std::vector<WindowHandle> Children;  // front first
};

SimDesktop::SimDesktop(int screen_width, int screen_height)
    : screen_width_(std::max(screen_width, 0)), screen_height_(std::max(screen_height, 0)) {}

SimDesktop::~SimDesktop() = default;

// --- Screen ------------------------------------------------------------------

void SimDesktop::SetScreenSize(int width, int height) {
  screen_width_ = std::max(width, 0);
  screen_height_ = std::max(height, 0);
}

void SimDesktop::SetDesktopColour(Colour colour) {
  desktop_colour_ = colour & 0x00FFFFFFu;
}

// --- Windows -------------------------------------------------------------------

SimDesktop::Window* SimDesktop::Find(WindowHandle window) const {
  const auto it = windows_.find(window);
  return it == windows_.end() ? nullptr : it->second.get();
}

std::vector<WindowHandle>& SimDesktop::SiblingsOf(const Window& window) {
  if (window.Parent != kNoWindow) return Find(window.Parent)->Children;
  return z_order_;
}

WindowHandle SimDesktop::NewWindow(WindowHandle parent, const Rect& rect, Colour background,
                                   bool visible) {
  auto window = std::make_unique<Window>();
  window->Handle = next_handle_;
  // Real handles are even and spread out; keeping that makes a handle that
  // is off by one never name another window.
  next_handle_ += 4;
  window->Parent = parent;
  window->Place = rect;
  window->Background = background & 0x00FFFFFFu;
  window->Visible = visible;
  const WindowHandle handle = window->Handle;
  windows_.emplace(handle, std::move(window));
  if (parent != kNoWindow) {
    auto& siblings = Find(parent)->Children;
    siblings.insert(siblings.begin(), handle);
  } else {
    z_order_.push_back(handle);
    RaiseInBand(handle);
  }
  return handle;
}

WindowHandle SimDesktop::AddWindow(const Rect& rect, Colour background, bool visible) {
  return NewWindow(kNoWindow, rect, background, visible);
}

WindowHandle SimDesktop::AddChildWindow(WindowHandle parent, const Rect& rect, Colour background,
                                        bool visible) {
  if (Find(parent) == nullptr) return kNoWindow;
  return NewWindow(parent, rect, background, visible);
}

void SimDesktop::DestroyTree(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return;
  const std::vector<WindowHandle> children = w->Children;
  for (WindowHandle child : children)
    DestroyTree(child);
  auto& siblings = SiblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  windows_.erase(window);
}

bool SimDesktop::DestroyWindow(WindowHandle window) {
  if (Find(window) == nullptr || window == main_window_) return false;
  for (const auto& modal : modal_stack_) {
    if (modals_[modal->Record].Window == window) return false;
  }
  DestroyTree(window);
  return true;
}

bool SimDesktop::SetWindowRect(WindowHandle window, const Rect& rect) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Place = rect;
  return true;
}

bool SimDesktop::MoveWindowTo(WindowHandle window, int left, int top) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  const Rect& p = w->Place;
  return SetWindowRect(window,
                       {left, top, Clamp32(std::int64_t{left} + (std::int64_t{p.Right} - p.Left)),
                        Clamp32(std::int64_t{top} + (std::int64_t{p.Bottom} - p.Top))});
}

bool SimDesktop::MoveWindowBy(WindowHandle window, int dx, int dy) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  const Rect& p = w->Place;
  return SetWindowRect(window,
                       {Clamp32(std::int64_t{p.Left} + dx), Clamp32(std::int64_t{p.Top} + dy),
                        Clamp32(std::int64_t{p.Right} + dx), Clamp32(std::int64_t{p.Bottom} + dy)});
}

bool SimDesktop::ResizeWindow(WindowHandle window, int width, int height) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  const Rect& p = w->Place;
  return SetWindowRect(window, {p.Left, p.Top, Clamp32(std::int64_t{p.Left} + width),
                                Clamp32(std::int64_t{p.Top} + height)});
}

bool SimDesktop::SetWindowVisible(WindowHandle window, bool visible) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Visible = visible;
  return true;
}

bool SimDesktop::SetWindowMinimised(WindowHandle window, bool minimised) {
  Window* w = Find(window);
  if (w == nullptr || w->Parent != kNoWindow) return false;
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

bool SimDesktop::SetWindowDpiAwareness(WindowHandle window, DpiAwareness awareness) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Awareness = awareness;
  return true;
}

bool SimDesktop::SetWindowEnabled(WindowHandle window, bool enabled) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Enabled = enabled;
  return true;
}

bool SimDesktop::SetWindowTopmost(WindowHandle window, bool topmost) {
  Window* w = Find(window);
  if (w == nullptr || w->Parent != kNoWindow) return false;
  w->Topmost = topmost;
  RaiseInBand(window);
  return true;
}

void SimDesktop::RaiseInBand(WindowHandle window) {
  Window* w = Find(window);
  auto& siblings = SiblingsOf(*w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  auto at = siblings.begin();
  if (w->Parent == kNoWindow && !w->Topmost) {
    // Non-topmost windows start below the last topmost one.
    at = std::find_if(siblings.begin(), siblings.end(),
                      [this](WindowHandle h) { return !Find(h)->Topmost; });
  }
  siblings.insert(at, window);
}

void SimDesktop::LowerInBand(WindowHandle window) {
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

bool SimDesktop::RaiseWindow(WindowHandle window) {
  if (Find(window) == nullptr) return false;
  RaiseInBand(window);
  return true;
}

bool SimDesktop::LowerWindow(WindowHandle window) {
  if (Find(window) == nullptr) return false;
  LowerInBand(window);
  return true;
}

bool SimDesktop::SetWindowBackground(WindowHandle window, Colour colour) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Background = colour & 0x00FFFFFFu;
  return true;
}

bool SimDesktop::SetWindowPixels(WindowHandle window, PixelImage pixels) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Pixels = std::move(pixels);
  return true;
}

PixelImage SimDesktop::TakeWindowPixels(WindowHandle window) {
  Window* w = Find(window);
  if (w == nullptr) return {};
  return std::exchange(w->Pixels, PixelImage{});
}

bool SimDesktop::SetWindowPainter(WindowHandle window, Painter painter) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->Paint = std::move(painter);
  return true;
}

bool SimDesktop::SetWindowCanvasPainter(WindowHandle window, CanvasPainter painter) {
  Window* w = Find(window);
  if (w == nullptr) return false;
  w->PaintOnto = std::move(painter);
  return true;
}

std::vector<WindowHandle> SimDesktop::TopLevelWindows() const {
  return z_order_;
}

WindowHandle SimDesktop::ParentOf(WindowHandle window) const {
  const Window* w = Find(window);
  return w == nullptr ? kNoWindow : w->Parent;
}

Rect SimDesktop::ScreenRectOf(const Window& window) const {
  std::int64_t dx = 0;
  std::int64_t dy = 0;
  for (const Window* p = Find(window.Parent); p != nullptr; p = Find(p->Parent)) {
    dx += p->Place.Left;
    dy += p->Place.Top;
  }
  const Rect& r = window.Place;
  return {Clamp32(r.Left + dx), Clamp32(r.Top + dy), Clamp32(r.Right + dx), Clamp32(r.Bottom + dy)};
}

// The deepest visible, enabled window at (x, y) among `window` and its
// children; the point is known to lie in `window`.
WindowHandle SimDesktop::HitTest(WindowHandle window, int x, int y) const {
  const Window* w = Find(window);
  for (WindowHandle child : w->Children) {
    const Window* c = Find(child);
    if (!c->Visible || !c->Enabled) continue;
    if (ToBox(ScreenRectOf(*c)).Contains(x, y)) return HitTest(child, x, y);
  }
  return window;
}

WindowHandle SimDesktop::WindowFromPoint(int x, int y) {
  for (WindowHandle top : z_order_) {
    const Window* w = Find(top);
    if (!w->Visible || !w->Enabled) continue;
    if (ToBox(w->Place).Contains(x, y)) return HitTest(top, x, y);
  }
  return kNoWindow;
}

bool SimDesktop::IsWindow(WindowHandle window) {
  return Find(window) != nullptr;
}

bool SimDesktop::IsWindowVisible(WindowHandle window) {
  const Window* w = Find(window);
  if (w == nullptr) return false;
  for (; w != nullptr; w = Find(w->Parent)) {
    if (!w->Visible) return false;
  }
  return true;
}

bool SimDesktop::IsWindowMinimised(WindowHandle window) {
  const Window* w = Find(window);
  return w != nullptr && w->Minimised;
}

DpiAwareness SimDesktop::WindowDpiAwareness(WindowHandle window) {
  const Window* w = Find(window);
  return w == nullptr ? DpiAwareness::kUnknown : w->Awareness;
}

bool SimDesktop::GetWindowRect(WindowHandle window, Rect& rect) {
  const Window* w = Find(window);
  if (w == nullptr) return false;
  rect = ScreenRectOf(*w);
  return true;
}

// --- Capture ---------------------------------------------------------------------

void SimDesktop::PaintWindow(const Window& window, std::int64_t origin_x, std::int64_t origin_y,
                             const Rect& clip, PixelImage& canvas, const Rect& canvas_rect) const {
  const Box own{origin_x, origin_y,
                origin_x + (std::int64_t{window.Place.Right} - window.Place.Left),
                origin_y + (std::int64_t{window.Place.Bottom} - window.Place.Top)};
  const Box shown = Intersect(own, ToBox(clip));
  if (shown.Empty()) return;
  // `shown` in canvas pixels and in window pixels.
  const Box on_canvas{shown.Left - canvas_rect.Left, shown.Top - canvas_rect.Top,
                      shown.Right - canvas_rect.Left, shown.Bottom - canvas_rect.Top};
  const Box in_window{shown.Left - origin_x, shown.Top - origin_y, shown.Right - origin_x,
                      shown.Bottom - origin_y};
  if (window.PaintOnto) {
    window.PaintOnto(
        Rect{static_cast<std::int32_t>(in_window.Left), static_cast<std::int32_t>(in_window.Top),
             static_cast<std::int32_t>(in_window.Right),
             static_cast<std::int32_t>(in_window.Bottom)},
        canvas, static_cast<int>(on_canvas.Left), static_cast<int>(on_canvas.Top));
  } else if (window.Paint) {
    // Drawn in memory kept from capture to capture: a fresh image of a
    // strip's size is fresh pages from the system at every look.
    PixelImage& drawn = paint_scratch_;
    drawn.SetSize(static_cast<int>(in_window.Right - in_window.Left),
                  static_cast<int>(in_window.Bottom - in_window.Top), window.Background);
    window.Paint(
        Rect{static_cast<std::int32_t>(in_window.Left), static_cast<std::int32_t>(in_window.Top),
             static_cast<std::int32_t>(in_window.Right),
             static_cast<std::int32_t>(in_window.Bottom)},
        drawn);
    CopyInto(drawn, 0, 0, canvas, on_canvas);
    // A strip's size is kept; a large copy's memory goes back.
    if (drawn.Bytes().size() > kKeptPaintBytes) drawn = PixelImage();
  } else {
    // The background shows only where the pixels do not reach.
    if (in_window.Right > window.Pixels.Width() || in_window.Bottom > window.Pixels.Height())
      FillBox(canvas, on_canvas, window.Background);
    CopyInto(window.Pixels, in_window.Left, in_window.Top, canvas, on_canvas);
  }
  const Rect child_clip{static_cast<std::int32_t>(shown.Left), static_cast<std::int32_t>(shown.Top),
                        static_cast<std::int32_t>(shown.Right),
                        static_cast<std::int32_t>(shown.Bottom)};
  for (auto it = window.Children.rbegin(); it != window.Children.rend(); ++it) {
    const Window* child = Find(*it);
    if (!child->Visible) continue;
    PaintWindow(*child, origin_x + child->Place.Left, origin_y + child->Place.Top, child_clip,
                canvas, canvas_rect);
  }
}

void SimDesktop::CaptureScreenRect(const Rect& rect, PixelImage& target) {
  CopyScreen(rect, nullptr, target);
}

void SimDesktop::CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target) {
  CopyScreen(rect, &part, target);
}

void SimDesktop::CopyScreen(const Rect& rect, const Rect* part, PixelImage& target) {
  ++total_captures_;
  last_capture_ = rect;
  // The same steps as a capture from the real display: a display context, a
  // memory context and a bitmap, all given back before returning.
  ++resources_.DisplayContextsOpened;
  ++resources_.MemoryContextsOpened;
  ++resources_.BitmapsOpened;

  const std::int64_t width = std::int64_t{rect.Right} - rect.Left;
  const std::int64_t height = std::int64_t{rect.Bottom} - rect.Top;
  // Drawn straight into the target, whose memory a capture of the same size
  // as the last one reuses.
  PixelImage& canvas = target;
  if (width <= 0 || height <= 0 || width * height > kMaxCapturePixels) {
    canvas.SetSize(0, 0);
  } else {
    const bool resized = canvas.Width() != width || canvas.Height() != height;
    // What is copied, in screen pixels: the whole rectangle, or its part.
    Box wanted = ToBox(rect);
    if (part != nullptr) {
      if (resized) canvas.SetSize(static_cast<int>(width), static_cast<int>(height), 0);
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
    if (!wanted.Empty() && screen_part == wanted) {
      const auto top = std::find_if(z_order_.begin(), z_order_.end(), [&](WindowHandle handle) {
        const Window* w = Find(handle);
        return w->Visible && Intersect(wanted, ToBox(w->Place)) == wanted;
      });
      covered = top != z_order_.end();
      if (covered) bottom = std::make_reverse_iterator(std::next(top));
    }
    if (part != nullptr) {
      // Beyond the screen the copy is black; the rest of the target stays.
      if (!covered) {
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
      for (auto it = bottom; it != z_order_.rend(); ++it) {
        const Window* w = Find(*it);
        if (!w->Visible) continue;
        PaintWindow(*w, w->Place.Left, w->Place.Top, clip, canvas, rect);
      }
    }
  }
  // The bitmap's pixels are the target's; the contexts go.
  ++resources_.BitmapsReleased;
  ++resources_.MemoryContextsReleased;
  ++resources_.DisplayContextsReleased;
}

int SimDesktop::OpenCaptureResources() const {
  const CaptureResources& r = resources_;
  return (r.DisplayContextsOpened - r.DisplayContextsReleased) +
         (r.MemoryContextsOpened - r.MemoryContextsReleased) +
         (r.BitmapsOpened - r.BitmapsReleased);
}

// --- Clock, timers, loops --------------------------------------------------------

void SimDesktop::Sleep(std::uint32_t milliseconds) {
  if (keep_sleeps_) sleeps_.push_back({now_, milliseconds});
  now_ += milliseconds;
}

void SimDesktop::SetTimer(int id, std::uint32_t interval_ms) {
  const std::uint32_t interval = std::max(interval_ms, kMinTimerInterval);
  timers_[id] = TimerState{interval, now_ + interval, next_sequence_++};
}

void SimDesktop::KillTimer(int id) {
  timers_.erase(id);
}

int SimDesktop::TimerFires(int id) const {
  const auto it = timer_fires_.find(id);
  return it == timer_fires_.end() ? 0 : it->second;
}

std::vector<SimDesktop::TimerPhase> SimDesktop::TimerPhases() const {
  std::vector<TimerPhase> phases;
  for (const auto& [id, t] : timers_) {
    int order = 0;
    for (const auto& [other_id, other] : timers_)
      order += other.Due == t.Due && other.Sequence < t.Sequence;
    phases.push_back({id, t.Interval, t.Due - now_, order});
  }
  return phases;
}

SimTime SimDesktop::NextScheduledTime() const {
  return scheduled_order_.empty() ? std::numeric_limits<SimTime>::max()
                                  : std::get<0>(*scheduled_order_.begin());
}

void SimDesktop::SkipAhead(SimTime shift, const std::map<int, int>& fires) {
  if (shift <= 0) return;
  now_ += shift;
  // Each timer keeps its place against the clock, and its order among
  // timers due together: the ticks after the skip fall at exactly the times
  // they would have had.
  for (auto& [id, t] : timers_)
    t.Due += shift;
  for (const auto& [id, n] : fires)
    timer_fires_[id] += n;
}

int SimDesktop::ScheduleAt(SimTime time, std::function<void()> callback) {
  const int id = next_scheduled_id_++;
  const std::uint64_t sequence = next_sequence_++;
  scheduled_.emplace(id, Scheduled{time, sequence, std::move(callback)});
  scheduled_order_.emplace(time, sequence, id);
  return id;
}

bool SimDesktop::CancelScheduled(int id) {
  const auto it = scheduled_.find(id);
  if (it == scheduled_.end()) return false;
  scheduled_order_.erase({it->second.Due, it->second.Sequence, id});
  scheduled_.erase(it);
  return true;
}

void SimDesktop::Dispatch(const std::function<void()>& handler) {
  // A test's handler may throw (a failed assertion in a helper); the desktop
  // must still count the handler as finished.
  struct Depth {
    int& depth;
    explicit Depth(int& d) : depth(d) { ++depth; }
    ~Depth() { --depth; }
  };
  {
    const Depth running(dispatch_depth_);
    handler();
  }
  if (dispatch_depth_ == 0) FlushPaint();
}

bool SimDesktop::DispatchNext(SimTime limit) {
  const TimerState* best_timer = nullptr;
  int timer_id = 0;
  for (const auto& [id, t] : timers_) {
    if (best_timer == nullptr || t.Due < best_timer->Due ||
        (t.Due == best_timer->Due && t.Sequence < best_timer->Sequence)) {
      best_timer = &t;
      timer_id = id;
    }
  }
  const Scheduled* best_event = nullptr;
  int event_id = 0;
  if (!scheduled_order_.empty()) {
    event_id = std::get<2>(*scheduled_order_.begin());
    best_event = &scheduled_.at(event_id);
  }
  const bool take_timer =
      best_timer != nullptr &&
      (best_event == nullptr || best_timer->Due < best_event->Due ||
       (best_timer->Due == best_event->Due && best_timer->Sequence < best_event->Sequence));
  if (take_timer) {
    if (best_timer->Due > limit) return false;
    now_ = std::max(now_, best_timer->Due);
    // The next period counts from this firing, so a timer that fell behind
    // (its handler or another one blocked) fires once now and then keeps its
    // interval from here: late expiries coalesce into one event.
    TimerState& t = timers_[timer_id];
    t.Due = now_ + t.Interval;
    t.Sequence = next_sequence_++;
    ++timer_fires_[timer_id];
    Dispatch([this, timer_id] {
      if (client_ != nullptr) client_->OnTimer(timer_id);
    });
    return true;
  }
  if (best_event == nullptr || best_event->Due > limit) return false;
  now_ = std::max(now_, best_event->Due);
  scheduled_order_.erase(scheduled_order_.begin());
  const auto node = scheduled_.extract(event_id);
  Dispatch(node.mapped().Callback);
  return true;
}

void SimDesktop::RunUntil(SimTime time) {
  while (!quit_) {
    FlushPaint();
    if (!DispatchNext(time)) break;
  }
  if (quit_) {
    quit_ = false;  // this loop takes the quit request
  } else {
    now_ = std::max(now_, time);
  }
  FlushPaint();
}

int SimDesktop::Run() {
  const SimTime limit = run_end_ >= 0 ? run_end_ : std::numeric_limits<SimTime>::max();
  while (!quit_) {
    FlushPaint();
    if (NothingPending()) break;
    if (!DispatchNext(limit)) break;
  }
  if (quit_) {
    quit_ = false;
  } else if (run_end_ >= 0) {
    now_ = std::max(now_, run_end_);
  }
  FlushPaint();
  return 0;
}

void SimDesktop::Quit() {
  quit_ = true;
  ++quit_count_;
}

// --- Main window and dialogs ------------------------------------------------------

void SimDesktop::CreateMainWindow(const MainWindowParams& params, PlatformClient* client) {
  client_ = client;
  main_params_ = params;
  main_params_.Icon = nullptr;  // not kept: the caller's picture may not outlive us
  const int width = std::max(params.OuterWidth, 0);
  const int height = std::max(params.OuterHeight, 0);
  if (main_window_ == kNoWindow) {
    main_window_ = NewWindow(kNoWindow, {0, 0, width, height}, kFaceColour, false);
    SetWindowTopmost(main_window_, true);
  } else {
    ResizeWindow(main_window_, width, height);
  }
  Find(main_window_)->Pixels = Framed(width, height, main_painted_);
}

void SimDesktop::PlaceMainWindowTopmost(int x, int y) {
  if (main_window_ == kNoWindow) return;
  MoveWindowTo(main_window_, x, y);
  Window* w = Find(main_window_);
  w->Topmost = true;
  w->Visible = true;
  RaiseInBand(main_window_);
}

void SimDesktop::PresentMainWindow(const PixelImage& client) {
  main_client_ = client;
  ++present_count_;
  paint_pending_ = true;
  if (dispatch_depth_ == 0) FlushPaint();
}

void SimDesktop::FlushPaint() {
  if (!paint_pending_) return;
  paint_pending_ = false;
  main_painted_ = main_client_;
  if (Window* w = Find(main_window_)) {
    w->Pixels =
        Framed(w->Place.Right - w->Place.Left, w->Place.Bottom - w->Place.Top, main_painted_);
  }
}

int SimDesktop::MainClientWidth() const {
  return std::max(main_params_.OuterWidth - 2 * kFrameBorder, 0);
}

int SimDesktop::MainClientHeight() const {
  return std::max(main_params_.OuterHeight - kClientTop - kFrameBorder, 0);
}

bool SimDesktop::ClickMainWindow(int x, int y) {
  if (main_window_ == kNoWindow || !IsWindowVisible(main_window_) || ModalOpen()) return false;
  if (x < 0 || y < 0 || x >= MainClientWidth() || y >= MainClientHeight()) return false;
  if (client_ == nullptr) return false;
  Dispatch([this, x, y] { client_->OnMainWindowClick(x, y); });
  return true;
}

bool SimDesktop::CloseMainWindow() {
  if (main_window_ == kNoWindow || client_ == nullptr) return false;
  Dispatch([this] { client_->OnMainWindowClose(); });
  return true;
}

bool SimDesktop::ClickScreen(int x, int y) {
  const WindowHandle at = WindowFromPoint(x, y);
  if (at == kNoWindow) return false;
  Rect r;
  GetWindowRect(at, r);
  const int cx = x - r.Left - kClientLeft;
  const int cy = y - r.Top - kClientTop;
  if (at == main_window_) return ClickMainWindow(cx, cy);
  if (at == ModalWindow()) return ClickModal(cx, cy);
  return false;
}

void SimDesktop::SetMainWindowHint(const Rect& area, const std::wstring& text) {
  hint_area_ = area;
  hint_text_ = text;
  ++hint_updates_;
}

SimDesktop::Cursor SimDesktop::CursorAt(int x, int y) {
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

std::wstring SimDesktop::HintAt(int x, int y) {
  return CursorAt(x, y) == Cursor::kHand ? hint_text_ : std::wstring();
}

WindowHandle SimDesktop::ModalWindow() const {
  return modal_stack_.empty() ? kNoWindow : modals_[modal_stack_.back()->Record].Window;
}

bool SimDesktop::ClickModalOk() {
  if (modal_stack_.empty() || modal_stack_.back()->Done) return false;
  modal_stack_.back()->Done = true;
  modals_[modal_stack_.back()->Record].End = ModalEnd::kOk;
  return true;
}

bool SimDesktop::CloseModal() {
  if (modal_stack_.empty() || modal_stack_.back()->Done) return false;
  modal_stack_.back()->Done = true;
  modals_[modal_stack_.back()->Record].End = ModalEnd::kClosed;
  return true;
}

bool SimDesktop::ClickModal(int x, int y) {
  if (modal_stack_.empty()) return false;
  const Rect& ok = modal_stack_.back()->OkButton;
  if (x < ok.Left || x >= ok.Right || y < ok.Top || y >= ok.Bottom) return false;
  return ClickModalOk();
}

void SimDesktop::ShowModal(const ModalParams& params) {
  auto modal = std::make_unique<OpenModal>();
  if (params.Client != nullptr) modal->Client = *params.Client;
  modal->OkButton = params.OkButton;
  const int outer_width = modal->Client.Width() + 2 * kFrameBorder;
  const int outer_height = modal->Client.Height() + kClientTop + kFrameBorder;
  const int left = (screen_width_ - outer_width) / 2;
  const int top = (screen_height_ - outer_height) / 2;
  const WindowHandle window =
      NewWindow(kNoWindow, {left, top, left + outer_width, top + outer_height}, kFaceColour, true);
  Find(window)->Pixels = Framed(outer_width, outer_height, modal->Client);
  SetWindowTopmost(window, true);

  modal->Record = modals_.size();
  modals_.push_back({params.Caption, now_, -1, ModalEnd::kOpen, window});
  modal_stack_.push_back(std::move(modal));
  OpenModal& self = *modal_stack_.back();

  // The dialog's own message loop: timers and events go on underneath.
  const SimTime give_up = now_ + modal_timeout_;
  while (!self.Done && !quit_) {
    FlushPaint();
    if (!DispatchNext(give_up)) {
      now_ = std::max(now_, give_up);
      modals_[self.Record].End = ModalEnd::kTimedOut;
      break;
    }
  }
  // A quit request is left for the loop outside, as Windows re-posts it.
  if (!self.Done && quit_) modals_[self.Record].End = ModalEnd::kQuit;

  modals_[self.Record].ClosedAt = now_;
  DestroyTree(window);
  modal_stack_.pop_back();
  FlushPaint();
}

}  // namespace qv
