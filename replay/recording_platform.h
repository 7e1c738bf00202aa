// The recorder: a Platform that passes every call to the real one and writes
// down, into a replay folder, what the counter looked at: the window under
// the screen centre and its rectangle when they change, every screen copy
// whose pixels differ from the last copy of the same strip (a copy of part
// of a strip as that part, or as the whole strip black outside the part
// when the part changed), the columns the counter shows when they change.
// Nothing the counter sees or does differs from a run without it; a
// recording that stops (size limit, full disk) only stops writing.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/platform.h"
#include "replay/folder_writer.h"

namespace qv::replay {

class RecordingPlatform : public Platform {
 public:
  // Milliseconds on any steady clock; the recording's times count from the
  // first reading.
  using Clock = std::function<std::int64_t()>;
  // What the counter's columns show now; asked after each present.
  using ColumnsReader = std::function<TallyColumns()>;

  RecordingPlatform(Platform& inner, FolderWriter& writer, Clock clock);
  ~RecordingPlatform() override;

  void SetColumnsReader(ColumnsReader reader) { columns_reader_ = std::move(reader); }
  // Writes the end line; later calls only pass through.
  void Finish();
  // Milliseconds since the recording began.
  std::int64_t Elapsed() const;

  int ScreenWidth() override;
  int ScreenHeight() override;
  int DisplayScalePercent() override;
  bool IsWindowMinimised(WindowHandle window) override;
  DpiAwareness WindowDpiAwareness(WindowHandle window) override;
  WindowHandle WindowFromPoint(int x, int y) override;
  bool IsWindow(WindowHandle window) override;
  bool IsWindowVisible(WindowHandle window) override;
  bool GetWindowRect(WindowHandle window, Rect& rect) override;
  void CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) override;
  void CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                         ScreenCopyOf what) override;
  void Sleep(std::uint32_t milliseconds) override;
  void SetTimer(int id, std::uint32_t interval_ms) override;
  void KillTimer(int id) override;
  void CreateMainWindow(const MainWindowParams& params, PlatformClient* client) override;
  void PlaceMainWindowTopmost(int x, int y) override;
  void PresentMainWindow(const PixelImage& client) override;
  void SetMainWindowHint(const Rect& area, const std::wstring& text) override;
  void SetMainWindowCaption(const std::wstring& caption) override;
  void ShowModal(const ModalParams& params) override;
  int Run() override;
  void Quit() override;

 private:
  struct WindowSeen {
    int Id = 0;
    Rect Bounds;
    bool BoundsWritten = false;
  };
  // The last copy of a strip that went into the folder: the strip's place
  // in its window, the part of it copied (strip pixels; all of it for a
  // whole copy) and that part's pixels.
  struct StripSeen {
    int Window = 0;
    Rect Area;  // in window pixels
    Rect Part;
    PixelImage Pixels;
  };

  void NoteScreen();
  void NoteNone();
  void NoteGone(WindowHandle window);
  void NoteWindowRect(WindowHandle window, const Rect& rect, bool at_centre);
  WindowSeen& Known(WindowHandle window);
  // A copy of `part` (strip pixels, inside the copy) of the screen
  // rectangle `rect`, whose pixels are `pixels`, of `what`.
  void NoteCapture(const Rect& rect, const Rect& part, const PixelImage& pixels, ScreenCopyOf what);

  Platform& inner_;
  FolderWriter& writer_;
  Clock clock_;
  std::int64_t start_ = 0;
  ColumnsReader columns_reader_;
  bool finished_ = false;

  int screen_width_ = 0;
  int screen_height_ = 0;
  // The window that the last look at the screen centre found, until the
  // look is over; and the id of the window last written as at the centre
  // (-1 after a none line, 0 before anything).
  std::optional<WindowHandle> centre_candidate_;
  int front_ = 0;
  std::map<WindowHandle, WindowSeen> windows_;
  int next_id_ = 1;
  std::map<std::string, StripSeen> strips_;
  std::optional<TallyColumns> shown_;
};

}  // namespace qv::replay
