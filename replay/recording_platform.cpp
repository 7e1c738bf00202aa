#include "replay/recording_platform.h"

#include <algorithm>

#include "capture/capture.h"

namespace qv::replay {

RecordingPlatform::RecordingPlatform(Platform& inner, FolderWriter& writer, Clock clock)
    : inner_(inner), writer_(writer), clock_(std::move(clock)) {
  start_ = clock_();
  NoteScreen();
}

RecordingPlatform::~RecordingPlatform() {
  Finish();
}

void RecordingPlatform::Finish() {
  if (finished_) return;
  finished_ = true;
  writer_.Finish(Elapsed());
}

std::int64_t RecordingPlatform::Elapsed() const {
  return std::max<std::int64_t>(0, clock_() - start_);
}

void RecordingPlatform::NoteScreen() {
  const int width = inner_.ScreenWidth();
  const int height = inner_.ScreenHeight();
  if (width == screen_width_ && height == screen_height_) return;
  screen_width_ = width;
  screen_height_ = height;
  IndexLine line;
  line.Time = Elapsed();
  line.Kind = LineKind::kScreen;
  line.Width = std::clamp(width, 1, kMaxScreenSide);
  line.Height = std::clamp(height, 1, kMaxScreenSide);
  writer_.Write(line);
}

void RecordingPlatform::NoteNone() {
  centre_candidate_.reset();
  if (front_ == -1) return;
  front_ = -1;
  IndexLine line;
  line.Time = Elapsed();
  line.Kind = LineKind::kNone;
  writer_.Write(line);
}

RecordingPlatform::WindowSeen& RecordingPlatform::Known(WindowHandle window) {
  WindowSeen& seen = windows_[window];
  if (seen.Id == 0) seen.Id = next_id_++;
  return seen;
}

// A window line says where a window lies and that it lies in front, as the
// window under the screen centre does. The locked window measured by the
// slow tick gets a line only when it has moved.
void RecordingPlatform::NoteWindowRect(WindowHandle window, const Rect& rect, bool at_centre) {
  const std::int64_t width = std::int64_t{rect.Right} - rect.Left;
  const std::int64_t height = std::int64_t{rect.Bottom} - rect.Top;
  if (width <= 0 || height <= 0 || width > kMaxWindowSide || height > kMaxWindowSide) return;
  WindowSeen& seen = Known(window);
  const bool moved = !seen.BoundsWritten || !(seen.Bounds == rect);
  if (!moved && !(at_centre && front_ != seen.Id)) return;
  seen.Bounds = rect;
  seen.BoundsWritten = true;
  front_ = seen.Id;
  IndexLine line;
  line.Time = Elapsed();
  line.Kind = LineKind::kWindow;
  line.Window = seen.Id;
  line.Bounds = rect;
  writer_.Write(line);
}

void RecordingPlatform::NoteCapture(const Rect& rect, const Rect& part, const PixelImage& pixels,
                                    ScreenCopyOf what) {
  if (!writer_.Recording()) return;
  // A strip belongs to the window it lies in as that strip: the front
  // window, or else another known window (the locked one, measured while
  // another lies at the centre). Any other copy is a part of the front
  // window.
  const bool of_strip = what != ScreenCopyOf::kOther;
  const Strip strip = what == ScreenCopyOf::kHandStrip ? Strip::kHand : Strip::kTable;
  const auto strip_of = [&](const WindowSeen& seen) {
    return of_strip && seen.BoundsWritten && StripRect(strip, seen.Bounds) == rect;
  };
  const WindowSeen* front = nullptr;
  for (const auto& [handle, seen] : windows_) {
    if (seen.Id == front_) front = &seen;
  }
  const WindowSeen* owner = front != nullptr && strip_of(*front) ? front : nullptr;
  for (auto it = windows_.begin(); owner == nullptr && it != windows_.end(); ++it) {
    if (strip_of(it->second)) owner = &it->second;
  }
  const char* tag = strip == Strip::kHand ? "hand" : "table";
  if (owner == nullptr) {
    if (front == nullptr || !front->BoundsWritten) return;
    owner = front;
    tag = "part";
  }
  const Rect area{rect.Left - owner->Bounds.Left, rect.Top - owner->Bounds.Top,
                  rect.Right - owner->Bounds.Left, rect.Bottom - owner->Bounds.Top};
  const int window_width = owner->Bounds.Right - owner->Bounds.Left;
  const int window_height = owner->Bounds.Bottom - owner->Bounds.Top;
  const bool inside = area.Left >= 0 && area.Top >= 0 && area.Right <= window_width &&
                      area.Bottom <= window_height && area.Right > area.Left &&
                      area.Bottom > area.Top;
  if (!inside || pixels.Width() != area.Right - area.Left ||
      pixels.Height() != area.Bottom - area.Top) {
    return;
  }
  const Rect copied{std::max(part.Left, 0), std::max(part.Top, 0),
                    std::min(part.Right, pixels.Width()), std::min(part.Bottom, pixels.Height())};
  if (copied.Left >= copied.Right || copied.Top >= copied.Bottom) return;
  const bool whole = copied == Rect{0, 0, pixels.Width(), pixels.Height()};
  PixelImage cut;
  if (whole) {
    cut = pixels;
  } else {
    cut.SetSize(copied.Right - copied.Left, copied.Bottom - copied.Top);
    Blit(pixels, cut, -copied.Left, -copied.Top);
  }
  StripSeen& last = strips_[tag];
  const bool same_place = last.Window == owner->Id && last.Area == area && last.Part == copied;
  if (same_place && last.Pixels == cut) return;
  // The same part of the same strip again: only the part goes in. Any other
  // copy goes in as the whole strip, black where nothing was copied, so that
  // a replay never shows there what an older copy held: a look of the replay
  // that reads beyond the live look finds nothing, as at a window's first
  // look, and tries again.
  bool written = false;
  if (whole || same_place) {
    written = writer_.WritePicture(Elapsed(), owner->Id, area.Left + copied.Left,
                                   area.Top + copied.Top, cut, whole ? tag : "part");
  } else {
    PixelImage strip(pixels.Width(), pixels.Height(), MakeColour(0, 0, 0));
    Blit(cut, strip, copied.Left, copied.Top);
    written = writer_.WritePicture(Elapsed(), owner->Id, area.Left, area.Top, strip, tag);
  }
  if (!written) return;
  last.Window = owner->Id;
  last.Area = area;
  last.Part = copied;
  last.Pixels = std::move(cut);
}

int RecordingPlatform::ScreenWidth() {
  return inner_.ScreenWidth();
}

int RecordingPlatform::ScreenHeight() {
  return inner_.ScreenHeight();
}

int RecordingPlatform::DisplayScalePercent() {
  return inner_.DisplayScalePercent();
}

// What the padlock's hint asks of a window it cannot read: passed through,
// not recorded (a replay's windows are neither minimised nor scaled).
bool RecordingPlatform::IsWindowMinimised(WindowHandle window) {
  return inner_.IsWindowMinimised(window);
}

DpiAwareness RecordingPlatform::WindowDpiAwareness(WindowHandle window) {
  return inner_.WindowDpiAwareness(window);
}

WindowHandle RecordingPlatform::WindowFromPoint(int x, int y) {
  const WindowHandle window = inner_.WindowFromPoint(x, y);
  if (const ScreenPoint centre = ScreenCentre(inner_); x == centre.X && y == centre.Y) {
    NoteScreen();
    centre_candidate_ = window;
    if (window == kNoWindow) NoteNone();
  }
  return window;
}

bool RecordingPlatform::IsWindow(WindowHandle window) {
  const bool exists = inner_.IsWindow(window);
  if (!exists) NoteGone(window);
  return exists;
}

// A window that is no more: no window lies at the centre when it was the
// one found there, and a recorded window leaves the recording.
void RecordingPlatform::NoteGone(WindowHandle window) {
  if (centre_candidate_ == window) NoteNone();
  const auto it = windows_.find(window);
  if (it == windows_.end()) return;
  IndexLine line;
  line.Time = Elapsed();
  line.Kind = LineKind::kGone;
  line.Window = it->second.Id;
  if (it->second.Id == front_) front_ = 0;
  windows_.erase(it);
  writer_.Write(line);
}

bool RecordingPlatform::IsWindowVisible(WindowHandle window) {
  const bool visible = inner_.IsWindowVisible(window);
  if (!visible && centre_candidate_ == window) NoteNone();
  return visible;
}

// A window has a rectangle for as long as it exists: the ticks ask for no
// more than that of the window they found at a point, so a rectangle that
// fails is a window that has gone.
bool RecordingPlatform::GetWindowRect(WindowHandle window, Rect& rect) {
  const bool found = inner_.GetWindowRect(window, rect);
  if (!found) {
    NoteGone(window);
    return false;
  }
  const bool at_centre = centre_candidate_ == window;
  if (at_centre) centre_candidate_.reset();
  NoteWindowRect(window, rect, at_centre);
  return true;
}

void RecordingPlatform::CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) {
  inner_.CaptureScreenRect(rect, target, what);
  NoteCapture(rect, Rect{0, 0, target.Width(), target.Height()}, target, what);
}

void RecordingPlatform::CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                                          ScreenCopyOf what) {
  inner_.CaptureScreenPart(rect, part, target, what);
  NoteCapture(rect, part, target, what);
}

void RecordingPlatform::Sleep(std::uint32_t milliseconds) {
  inner_.Sleep(milliseconds);
}

void RecordingPlatform::SetTimer(int id, std::uint32_t interval_ms) {
  inner_.SetTimer(id, interval_ms);
}

void RecordingPlatform::KillTimer(int id) {
  inner_.KillTimer(id);
}

void RecordingPlatform::CreateMainWindow(const MainWindowParams& params, PlatformClient* client) {
  inner_.CreateMainWindow(params, client);
}

void RecordingPlatform::PlaceMainWindowTopmost(int x, int y) {
  inner_.PlaceMainWindowTopmost(x, y);
}

void RecordingPlatform::PresentMainWindow(const PixelImage& client) {
  inner_.PresentMainWindow(client);
  if (!columns_reader_ || !writer_.Recording()) return;
  const TallyColumns columns = columns_reader_();
  if (shown_ && *shown_ == columns) return;
  shown_ = columns;
  IndexLine line;
  line.Time = Elapsed();
  line.Kind = LineKind::kShown;
  for (int k = 0; k < 15; ++k) {
    line.Shown.Left[k] = std::clamp(columns.Left[k], -kMaxShownCount, kMaxShownCount);
    line.Shown.Unseen[k] = std::clamp(columns.Unseen[k], -kMaxShownCount, kMaxShownCount);
    line.Shown.Right[k] = std::clamp(columns.Right[k], -kMaxShownCount, kMaxShownCount);
  }
  writer_.Write(line);
}

void RecordingPlatform::SetMainWindowHint(const Rect& area, const std::wstring& text) {
  inner_.SetMainWindowHint(area, text);
}

void RecordingPlatform::SetMainWindowCaption(const std::wstring& caption) {
  inner_.SetMainWindowCaption(caption);
}

void RecordingPlatform::ShowModal(const ModalParams& params) {
  inner_.ShowModal(params);
}

int RecordingPlatform::Run() {
  return inner_.Run();
}

void RecordingPlatform::Quit() {
  inner_.Quit();
}

}  // namespace qv::replay
