#include "platform/win32_platform.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>

#include "platform/win32_resource.h"

namespace qv {
namespace {

constexpr wchar_t kMainClass[] = L"QuorvaCounterMain";
constexpr wchar_t kModalClass[] = L"QuorvaCounterDialog";

// Single fixed border, caption, system menu and minimise box: no maximise
// box and no sizing frame. WS_EX_APPWINDOW gives it its own task bar button.
constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD kMainExStyle = WS_EX_APPWINDOW;
constexpr DWORD kModalStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Topmost like its owner, so the box is not hidden behind the game.
constexpr DWORD kModalExStyle = WS_EX_DLGMODALFRAME | WS_EX_TOPMOST;

// A screen copy larger than this on either side is refused (the image comes
// back empty): it covers an 8K display, while the strips are a few hundred
// pixels, and it keeps a mistaken rectangle from asking for gigabytes.
constexpr std::int64_t kMaxCaptureSide = 8192;

constexpr UINT kDefaultDpi = 96;

HWND ToHwnd(WindowHandle window) {
  return reinterpret_cast<HWND>(window);
}
WindowHandle ToHandle(HWND hwnd) {
  return reinterpret_cast<WindowHandle>(hwnd);
}

// No exception may cross a window procedure back into user32: it would end
// the process with a system error box. A failed event is dropped, like any
// other failure of a tick, and the next event tries again.
template <typename F>
void Guarded(F&& f) noexcept {
  try {
    f();
  } catch (...) {
  }
}

// The per-monitor DPI functions exist from Windows 10 1607 on; looked up at
// run time so the program still starts on older systems.
using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

template <typename Fn>
Fn User32Function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (!user32) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

// The frame (outer minus client) of a window of this style at a DPI.
SIZE FrameSize(DWORD style, DWORD ex_style, UINT dpi) {
  RECT r{0, 0, 0, 0};
  static const auto adjust_for_dpi =
      User32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
  if (adjust_for_dpi) {
    adjust_for_dpi(&r, style, FALSE, ex_style, dpi);
  } else {
    AdjustWindowRectEx(&r, style, FALSE, ex_style);
  }
  return SIZE{r.right - r.left, r.bottom - r.top};
}

UINT WindowDpi(HWND hwnd) {
  static const auto get_dpi = User32Function<GetDpiForWindowFn>("GetDpiForWindow");
  return get_dpi ? get_dpi(hwnd) : kDefaultDpi;
}

// A system DLL loaded at run time from the system folder, kept for the
// process's life, so that the program's imports stay those of every Windows
// (shcore exists from Windows 8.1 on; comctl32 everywhere, but only the hint
// needs it).
HMODULE SystemLibrary(const wchar_t* name) {
  wchar_t path[MAX_PATH];
  const UINT length = GetSystemDirectoryW(path, MAX_PATH);
  if (length == 0 || length + 1 + std::wcslen(name) >= MAX_PATH) return nullptr;
  std::wstring full(path, length);
  full += L'\\';
  full += name;
  return LoadLibraryW(full.c_str());
}

template <typename Fn>
Fn LibraryFunction(HMODULE library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

// The per-monitor DPI (Windows 8.1 on), else the system DPI.
using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
constexpr int kMonitorEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

UINT MonitorDpi(POINT at) {
  static const auto get_dpi_for_monitor =
      LibraryFunction<GetDpiForMonitorFn>(SystemLibrary(L"shcore.dll"), "GetDpiForMonitor");
  if (get_dpi_for_monitor) {
    UINT x = 0;
    UINT y = 0;
    HMONITOR monitor = MonitorFromPoint(at, MONITOR_DEFAULTTOPRIMARY);
    if (monitor && SUCCEEDED(get_dpi_for_monitor(monitor, kMonitorEffectiveDpi, &x, &y)) && x > 0) {
      return x;
    }
  }
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kDefaultDpi;
}

// The tooltip class, registered by comctl32's InitCommonControlsEx.
bool CommonControlsReady() {
  static const bool ready = [] {
    using InitFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    const auto init =
        LibraryFunction<InitFn>(SystemLibrary(L"comctl32.dll"), "InitCommonControlsEx");
    if (!init) return false;
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof(controls);
    controls.dwICC = ICC_BAR_CLASSES;  // tooltips among them
    return init(&controls) != FALSE;
  }();
  return ready;
}

// The hint: one tool of the tooltip control, wide enough for the longest of
// its lines at 96 dpi, shown for 20 s while the mouse rests on it.
constexpr UINT_PTR kHintToolId = 1;
constexpr int kHintMaxWidth = 640;
constexpr int kHintShowMs = 20000;

std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() + 2);
  for (wchar_t c : text) {
    if (c == L'\n') out += L'\r';
    out += c;
  }
  return out;
}

}  // namespace

void PaintWin32Dib(HDC dc, HWND hwnd, const Win32Dib& dib) {
  if (dib.Width > 0 && dib.Height > 0) {
    const BITMAPINFO info = dib.Info();
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(dib.Width), static_cast<DWORD>(dib.Height), 0, 0,
                      0, static_cast<UINT>(dib.Height), dib.Bytes.data(), &info, DIB_RGB_COLORS);
  }
  // Whatever the pixels do not cover shows the face colour.
  RECT client;
  GetClientRect(hwnd, &client);
  HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const RECT right{dib.Width, 0, client.right, client.bottom};
  const RECT below{0, dib.Height, std::min<LONG>(dib.Width, client.right), client.bottom};
  if (right.left < right.right && right.top < right.bottom) FillRect(dc, &right, face);
  if (below.left < below.right && below.top < below.bottom) FillRect(dc, &below, face);
}

void PumpMessages(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (;;) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    const ULONGLONG now = GetTickCount64();
    if (now >= end) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
  }
}

namespace {

// An icon of the 48 x 48 form picture, for a build without the icon
// resource. Magenta, the key colour of the form's pictures, is transparent.
HICON IconFromPixels(const PixelImage& picture) {
  const int w = picture.Width();
  const int h = picture.Height();
  if (w <= 0 || h <= 0 || w > 256 || h > 256) return nullptr;
  BITMAPV5HEADER header{};
  header.bV5Size = sizeof(header);
  header.bV5Width = w;
  header.bV5Height = -h;
  header.bV5Planes = 1;
  header.bV5BitCount = 32;
  header.bV5Compression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                    &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  // The AND mask: 1 where the icon is transparent. Rows of whole 16-bit
  // words, as CreateBitmap wants them.
  const int mask_stride = (w + 15) / 16 * 2;
  std::vector<std::uint8_t> mask_bits(static_cast<std::size_t>(mask_stride) * h, 0);
  HICON icon = nullptr;
  if (colour && bits) {
    auto* out = static_cast<std::uint8_t*>(bits);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* in = picture.Row(y);
      for (int x = 0; x < w; ++x, out += 4, in += 3) {
        const bool transparent = in[0] == 255 && in[1] == 0 && in[2] == 255;
        out[0] = transparent ? 0 : in[0];
        out[1] = transparent ? 0 : in[1];
        out[2] = transparent ? 0 : in[2];
        out[3] = transparent ? 0 : 255;
        if (transparent) {
          mask_bits[static_cast<std::size_t>(y) * mask_stride + x / 8] |=
              static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
      }
    }
  }
  HBITMAP mask = CreateBitmap(w, h, 1, 1, mask_bits.data());
  if (colour && mask && bits) {
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmMask = mask;
    info.hbmColor = colour;
    icon = CreateIconIndirect(&info);
  }
  if (mask) DeleteObject(mask);
  if (colour) DeleteObject(colour);
  return icon;
}

// The GDI objects of one plain screen copy, released in reverse order on
// every path: the old bitmap selected back, the bitmap deleted, then the
// memory context and the display context.
struct OneShotCopy {
  HDC display = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;

  OneShotCopy() = default;
  OneShotCopy(const OneShotCopy&) = delete;
  OneShotCopy& operator=(const OneShotCopy&) = delete;
  ~OneShotCopy() {
    Deselect();
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    if (display) DeleteDC(display);
  }
  void Deselect() {
    if (memory && old) SelectObject(memory, old);
    old = nullptr;
  }
};

// 24-bit rows, padded to 4 bytes as GDI lays out a DIB.
std::size_t DibStride(int width) {
  return (static_cast<std::size_t>(width) * 3 + 3) & ~std::size_t{3};
}

BITMAPINFO TopDown24(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down, like PixelImage
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The copy's size, or false (and the target emptied) for a rectangle that is
// reversed, empty or absurdly large.
bool CopySize(const Rect& rect, PixelImage& target, int& width, int& height) {
  const std::int64_t w64 = std::int64_t{rect.Right} - rect.Left;
  const std::int64_t h64 = std::int64_t{rect.Bottom} - rect.Top;
  if (w64 <= 0 || h64 <= 0 || w64 > kMaxCaptureSide || h64 > kMaxCaptureSide) {
    target.SetSize(0, 0);
    return false;
  }
  width = static_cast<int>(w64);
  height = static_cast<int>(h64);
  return true;
}

// The rectangle of the desktop's monitors, Right/Bottom one past.
Rect VirtualScreen() {
  const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
  const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return Rect{left, top, left + GetSystemMetrics(SM_CXVIRTUALSCREEN),
              top + GetSystemMetrics(SM_CYVIRTUALSCREEN)};
}

}  // namespace

void CaptureScreenRectOnce(const Rect& rect, PixelImage& target) {
  int w = 0;
  int h = 0;
  if (!CopySize(rect, target, w, h)) return;
  // Memory first: if it cannot be had, no GDI object has been made yet.
  const std::size_t stride = DibStride(w);
  std::vector<std::uint8_t> rows(stride * static_cast<std::size_t>(h));
  PixelImage captured(w, h, MakeColour(0, 0, 0));
  {
    OneShotCopy copy;
    copy.display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    if (copy.display) copy.memory = CreateCompatibleDC(copy.display);
    if (copy.memory) copy.bitmap = CreateCompatibleBitmap(copy.display, w, h);
    if (copy.bitmap) {
      copy.old = SelectObject(copy.memory, copy.bitmap);
      BitBlt(copy.memory, 0, 0, w, h, copy.display, rect.Left, rect.Top, SRCCOPY);
      // GetDIBits wants the bitmap out of any device context.
      copy.Deselect();
      BITMAPINFO info = TopDown24(w, h);
      const int lines = GetDIBits(copy.memory, copy.bitmap, 0, static_cast<UINT>(h), rows.data(),
                                  &info, DIB_RGB_COLORS);
      if (lines == h) {
        for (int y = 0; y < h; ++y) {
          std::memcpy(captured.Row(y), rows.data() + stride * static_cast<std::size_t>(y),
                      static_cast<std::size_t>(w) * 3);
        }
      }
    }
  }
  target = std::move(captured);
}

void Win32ScreenCopy::Free(Surface& surface) {
  if (surface.Memory && surface.Old) SelectObject(surface.Memory, surface.Old);
  if (surface.Bitmap) DeleteObject(surface.Bitmap);
  if (surface.Memory) DeleteDC(surface.Memory);
  surface = Surface{};
}

void Win32ScreenCopy::Release() {
  for (Surface& surface : surfaces_)
    Free(surface);
  surfaces_.clear();
  virtual_screen_.reset();
  if (display_) DeleteDC(display_);
  display_ = nullptr;
}

// The hand strip and the table strip have a size each; two more leave room
// for a window that changes size without making and releasing surfaces in
// turn.
constexpr std::size_t kMaxSurfaces = 4;

Win32ScreenCopy::Surface* Win32ScreenCopy::SurfaceFor(int width, int height) {
  for (Surface& surface : surfaces_) {
    if (surface.Width == width && surface.Height == height) return &surface;
  }
  if (!display_) display_ = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
  if (!display_) return nullptr;
  if (surfaces_.size() >= kMaxSurfaces) {
    auto oldest =
        std::min_element(surfaces_.begin(), surfaces_.end(),
                         [](const Surface& a, const Surface& b) { return a.LastUse < b.LastUse; });
    Free(*oldest);
    surfaces_.erase(oldest);
  }
  Surface surface;
  surface.Width = width;
  surface.Height = height;
  const BITMAPINFO info = TopDown24(width, height);
  void* bits = nullptr;
  surface.Bitmap = CreateDIBSection(display_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (surface.Bitmap && bits) surface.Memory = CreateCompatibleDC(display_);
  if (!surface.Memory) {
    Free(surface);
    return nullptr;
  }
  surface.Old = SelectObject(surface.Memory, surface.Bitmap);
  surface.Bits = static_cast<const std::uint8_t*>(bits);
  surfaces_.push_back(surface);
  return &surfaces_.back();
}

void Win32ScreenCopy::Copy(const Rect& rect, PixelImage& target) {
  int w = 0;
  int h = 0;
  if (!CopySize(rect, target, w, h)) return;
  CopyRows(rect, Rect{0, 0, w, h}, target);
}

void Win32ScreenCopy::CopyPart(const Rect& rect, const Rect& part, PixelImage& target) {
  int w = 0;
  int h = 0;
  if (!CopySize(rect, target, w, h)) return;
  if (target.Width() != w || target.Height() != h) target.SetSize(w, h, MakeColour(0, 0, 0));
  const Rect clipped{std::max(part.Left, 0), std::max(part.Top, 0), std::min(part.Right, w),
                     std::min(part.Bottom, h)};
  if (clipped.Left >= clipped.Right || clipped.Top >= clipped.Bottom) return;
  CopyRows(rect, clipped, target);
}

// Copies `part` (target pixels, inside the target) of the screen rectangle
// `rect` into the target, whose size is the rectangle's or is made so.
void Win32ScreenCopy::CopyRows(const Rect& rect, const Rect& part, PixelImage& target) {
  const int w = static_cast<int>(std::int64_t{rect.Right} - rect.Left);
  const int h = static_cast<int>(std::int64_t{rect.Bottom} - rect.Top);
  const int pw = part.Right - part.Left;
  const int ph = part.Bottom - part.Top;
  const bool whole = pw == w && ph == h;
  // A copy that fails (no display, out of GDI resources) leaves the copied
  // pixels black, as an unfilled bitmap would be; the scans find nothing in
  // them and the next tick tries again.
  const auto fail = [&] {
    if (whole) return target.SetSize(w, h, MakeColour(0, 0, 0));
    target.FillRect(part.Left, part.Top, part.Right, part.Bottom, MakeColour(0, 0, 0));
  };
  // The surface has the whole rectangle's size, so that the looks at one
  // strip share it whichever part each copies.
  Surface* surface = SurfaceFor(w, h);
  if (!surface) return fail();
  surface->LastUse = ++uses_;
  const std::size_t stride = DibStride(w);
  auto* bits = const_cast<std::uint8_t*>(surface->Bits);
  const std::size_t row_bytes = static_cast<std::size_t>(pw) * 3;
  const std::size_t first =
      stride * static_cast<std::size_t>(part.Top) + static_cast<std::size_t>(part.Left) * 3;
  const Rect on_screen{rect.Left + part.Left, rect.Top + part.Top, rect.Left + part.Right,
                       rect.Top + part.Bottom};
  // Where the rectangle leaves the screen BitBlt copies nothing: those
  // pixels stay black, as in a fresh bitmap, not what an earlier copy left.
  // The monitors' rectangle is asked once, like the surfaces it is made
  // anew after a change of the display (under Wine each question costs
  // trips to the server).
  if (!virtual_screen_) virtual_screen_ = VirtualScreen();
  const Rect& screen = *virtual_screen_;
  if (on_screen.Left < screen.Left || on_screen.Top < screen.Top ||
      on_screen.Right > screen.Right || on_screen.Bottom > screen.Bottom) {
    for (int y = 0; y < ph; ++y)
      std::memset(bits + first + stride * static_cast<std::size_t>(y), 0, row_bytes);
  }
  const BOOL copied = BitBlt(surface->Memory, part.Left, part.Top, pw, ph, display_, on_screen.Left,
                             on_screen.Top, SRCCOPY);
  GdiFlush();  // GDI may batch the copy: the bits are read directly below
  if (!copied) return fail();
  // Every row is written below: an image of the right size is not filled first.
  if (target.Width() != w || target.Height() != h) target.SetSize(w, h);
  for (int y = 0; y < ph; ++y) {
    std::memcpy(target.Row(part.Top + y) + static_cast<std::size_t>(part.Left) * 3,
                surface->Bits + first + stride * static_cast<std::size_t>(y), row_bytes);
  }
}

BITMAPINFO Win32Dib::Info() const {
  return TopDown24(Width, Height);
}

Win32Dib ToWin32Dib(const PixelImage& image) {
  Win32Dib dib;
  if (image.Empty()) return dib;
  dib.Width = image.Width();
  dib.Height = image.Height();
  const std::size_t row_bytes = static_cast<std::size_t>(dib.Width) * 3;
  const std::size_t stride = DibStride(dib.Width);
  dib.Bytes.assign(stride * static_cast<std::size_t>(dib.Height), 0);
  for (int y = 0; y < dib.Height; ++y) {
    std::memcpy(dib.Bytes.data() + stride * static_cast<std::size_t>(y), image.Row(y), row_bytes);
  }
  return dib;
}

struct Win32Platform::Modal {
  Win32Platform* platform = nullptr;
  Win32Dib pixels;
  RECT ok{0, 0, 0, 0};
  bool pressed = false;
  bool done = false;
};

Win32Platform::Win32Platform(HINSTANCE instance) : instance_(instance) {}

Win32Platform::~Win32Platform() {
  client_ = nullptr;  // the client may be gone already; no more events
  if (main_ && ::IsWindow(main_)) {
    for (const auto& timer : timers_)
      ::KillTimer(main_, static_cast<UINT_PTR>(timer.first));
    DestroyWindow(main_);
  }
  main_ = nullptr;
  if (icons_owned_) {
    if (big_icon_) DestroyIcon(big_icon_);
    if (small_icon_ && small_icon_ != big_icon_) DestroyIcon(small_icon_);
  }
  if (classes_registered_) {
    UnregisterClassW(kMainClass, instance_);
    UnregisterClassW(kModalClass, instance_);
  }
}

// While the main window lives it hears of every change of the display, so
// the screen's size is asked once and again only after a change; the ticks
// ask for it at every look.
int Win32Platform::ScreenWidth() {
  if (!main_) return GetSystemMetrics(SM_CXSCREEN);
  if (screen_width_ <= 0) screen_width_ = GetSystemMetrics(SM_CXSCREEN);
  return screen_width_;
}
int Win32Platform::ScreenHeight() {
  if (!main_) return GetSystemMetrics(SM_CYSCREEN);
  if (screen_height_ <= 0) screen_height_ = GetSystemMetrics(SM_CYSCREEN);
  return screen_height_;
}

int Win32Platform::DisplayScalePercent() {
  const POINT centre{ScreenWidth() / 2, ScreenHeight() / 2};
  return MulDiv(static_cast<int>(MonitorDpi(centre)), 100, static_cast<int>(kDefaultDpi));
}

WindowHandle Win32Platform::WindowFromPoint(int x, int y) {
  return ToHandle(::WindowFromPoint(POINT{x, y}));
}

bool Win32Platform::IsWindow(WindowHandle window) {
  return window != kNoWindow && ::IsWindow(ToHwnd(window)) != FALSE;
}

bool Win32Platform::IsWindowVisible(WindowHandle window) {
  return window != kNoWindow && ::IsWindowVisible(ToHwnd(window)) != FALSE;
}

bool Win32Platform::IsWindowMinimised(WindowHandle window) {
  return window != kNoWindow && ::IsIconic(ToHwnd(window)) != FALSE;
}

// A window's DPI awareness context and the awareness it stands for (Windows
// 10 1607 on), looked up at run time like the per-monitor DPI. The context
// is a handle; the awareness is DPI_AWARENESS: -1 invalid, 0 unaware,
// 1 system aware, 2 per-monitor aware.
using GetWindowDpiAwarenessContextFn = HANDLE(WINAPI*)(HWND);
using GetAwarenessFromDpiAwarenessContextFn = int(WINAPI*)(HANDLE);

DpiAwareness Win32Platform::WindowDpiAwareness(WindowHandle window) {
  static const auto context_of =
      User32Function<GetWindowDpiAwarenessContextFn>("GetWindowDpiAwarenessContext");
  static const auto awareness_of =
      User32Function<GetAwarenessFromDpiAwarenessContextFn>("GetAwarenessFromDpiAwarenessContext");
  if (window == kNoWindow || !context_of || !awareness_of) return DpiAwareness::kUnknown;
  HANDLE context = context_of(ToHwnd(window));
  if (!context) return DpiAwareness::kUnknown;
  switch (awareness_of(context)) {
    case 0:
      return DpiAwareness::kUnaware;
    case 1:
      return DpiAwareness::kSystemAware;
    case 2:
      return DpiAwareness::kPerMonitorAware;
    default:
      return DpiAwareness::kUnknown;
  }
}

bool Win32Platform::GetWindowRect(WindowHandle window, Rect& rect) {
  if (window == kNoWindow) return false;
  RECT r;
  if (!::GetWindowRect(ToHwnd(window), &r)) return false;
  rect = Rect{r.left, r.top, r.right, r.bottom};
  return true;
}

void Win32Platform::CaptureScreenRect(const Rect& rect, PixelImage& target, ScreenCopyOf what) {
  (void)what;
  screen_copy_.Copy(rect, target);
}

void Win32Platform::CaptureScreenPart(const Rect& rect, const Rect& part, PixelImage& target,
                                      ScreenCopyOf what) {
  (void)what;
  screen_copy_.CopyPart(rect, part, target);
}

void Win32Platform::Sleep(std::uint32_t milliseconds) {
  ::Sleep(milliseconds);
}

void Win32Platform::SetTimer(int id, std::uint32_t interval_ms) {
  // As Windows takes it: no timer comes due more often than every 10 ms.
  const std::uint32_t interval = std::max<std::uint32_t>(interval_ms, USER_TIMER_MINIMUM);
  timers_[id] = TimerState{interval, GetTickCount64() + interval};
  if (main_ && system_loops_ > 0) ::SetTimer(main_, static_cast<UINT_PTR>(id), interval, nullptr);
}

void Win32Platform::KillTimer(int id) {
  timers_.erase(id);
  if (main_) ::KillTimer(main_, static_cast<UINT_PTR>(id));
}

DWORD Win32Platform::TimeToNextTimer() const {
  if (!TimersLive() || system_loops_ > 0 || timers_.empty()) return INFINITE;
  ULONGLONG next = timers_.begin()->second.Due;
  for (const auto& timer : timers_)
    next = std::min(next, timer.second.Due);
  const ULONGLONG now = GetTickCount64();
  if (next <= now) return 0;
  return static_cast<DWORD>(std::min<ULONGLONG>(next - now, 0x7FFFFFFF));
}

void Win32Platform::RunDueTimers() {
  if (system_loops_ > 0) return;
  // The timers due when the pass begins, the earliest first, each once
  // however late it is. A timer's next time is the first of its own grid
  // (its interval on from the time it was due) after the clock read when it
  // is picked: a tick before it in the pass that waited leaves it no due
  // time that has already gone by. One that comes due during the pass
  // waits for the next, after the messages. A tick may open a modal box
  // whose loop runs further passes, or set and kill timers: each time
  // round, the timers are looked at afresh.
  const ULONGLONG pass = GetTickCount64();
  while (TimersLive()) {
    auto earliest = timers_.end();
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->second.Due <= pass &&
          (earliest == timers_.end() || it->second.Due < earliest->second.Due)) {
        earliest = it;
      }
    }
    if (earliest == timers_.end()) return;
    TimerState& timer = earliest->second;
    const ULONGLONG now = GetTickCount64();
    timer.Due += timer.Interval * ((now - timer.Due) / timer.Interval + 1);
    const int id = earliest->first;
    Guarded([this, id] { client_->OnTimer(id); });
  }
}

void Win32Platform::FollowSystemLoops(UINT message) {
  if (message == WM_ENTERSIZEMOVE || message == WM_ENTERMENULOOP) {
    if (system_loops_++ > 0 || !main_) return;
    for (const auto& timer : timers_)
      ::SetTimer(main_, static_cast<UINT_PTR>(timer.first), timer.second.Interval, nullptr);
  } else if (message == WM_EXITSIZEMOVE || message == WM_EXITMENULOOP) {
    if (system_loops_ == 0 || --system_loops_ > 0 || !main_) return;
    for (const auto& timer : timers_)
      ::KillTimer(main_, static_cast<UINT_PTR>(timer.first));
  }
}

bool Win32Platform::PumpOnce(int& quit_code, const bool* stop) {
  // With MWMO_INPUTAVAILABLE a message already queued ends the wait at once,
  // so a wait that times out leaves none to look for.
  const DWORD woke =
      MsgWaitForMultipleObjectsEx(0, nullptr, TimeToNextTimer(), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (woke == WAIT_FAILED) {
    quit_code = 1;
    return false;
  }
  if (woke != WAIT_TIMEOUT) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) {
        quit_code = static_cast<int>(message.wParam);
        return false;
      }
      TranslateMessage(&message);
      DispatchMessageW(&message);
      if (stop && *stop) return true;
    }
  }
  RunDueTimers();
  return true;
}

void Win32Platform::RegisterClasses() {
  if (classes_registered_) return;
  WNDCLASSEXW main_class{};
  main_class.cbSize = sizeof(main_class);
  main_class.lpfnWndProc = &Win32Platform::MainProc;
  main_class.hInstance = instance_;
  main_class.hIcon = big_icon_;
  main_class.hIconSm = small_icon_;
  main_class.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  main_class.lpszClassName = kMainClass;
  RegisterClassExW(&main_class);

  WNDCLASSEXW modal_class = main_class;
  modal_class.lpfnWndProc = &Win32Platform::ModalProc;
  modal_class.hIcon = nullptr;
  modal_class.hIconSm = nullptr;
  modal_class.lpszClassName = kModalClass;
  RegisterClassExW(&modal_class);
  classes_registered_ = true;
}

void Win32Platform::LoadIcons(const PixelImage* fallback) {
  const auto load = [this](int metric_x, int metric_y) {
    return static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(QV_IDI_MAIN), IMAGE_ICON,
                                         GetSystemMetrics(metric_x), GetSystemMetrics(metric_y),
                                         LR_DEFAULTCOLOR));
  };
  big_icon_ = load(SM_CXICON, SM_CYICON);
  small_icon_ = load(SM_CXSMICON, SM_CYSMICON);
  if (!big_icon_ && fallback) {
    big_icon_ = IconFromPixels(*fallback);
    small_icon_ = big_icon_;
  }
  icons_owned_ = true;
}

void Win32Platform::CreateMainWindow(const MainWindowParams& params, PlatformClient* client) {
  if (main_) return;  // created once
  client_ = client;
  LoadIcons(params.Icon);
  RegisterClasses();

  // The outer size is meant for the standard frame at 96 dpi; the client
  // area it leaves is what the form draws 1:1, so it is kept whatever the
  // frame at the window's real DPI is.
  const SIZE frame96 = FrameSize(kMainStyle, kMainExStyle, kDefaultDpi);
  client_width_ = std::max<int>(0, params.OuterWidth - frame96.cx);
  client_height_ = std::max<int>(0, params.OuterHeight - frame96.cy);

  close_notified_ = false;
  main_ = CreateWindowExW(kMainExStyle, kMainClass, params.Caption.c_str(), kMainStyle, 0, 0,
                          params.OuterWidth, params.OuterHeight, nullptr, nullptr, instance_, this);
  if (!main_) return;
  // The window's own icons too, not only the class's: the task bar and
  // Alt+Tab of other processes ask the window (WM_GETICON).
  if (big_icon_) SendMessageW(main_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big_icon_));
  if (small_icon_) {
    SendMessageW(main_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small_icon_));
  }
  const UINT dpi = WindowDpi(main_);
  if (dpi != kDefaultDpi) FitFrameToDpi(dpi, nullptr);
  // Timers set before the window start with it.
  const ULONGLONG now = GetTickCount64();
  for (auto& timer : timers_)
    timer.second.Due = now + timer.second.Interval;
  ApplyHint();
}

void Win32Platform::FitFrameToDpi(UINT dpi, const RECT* suggested) {
  if (!main_) return;
  const SIZE frame = FrameSize(kMainStyle, kMainExStyle, dpi);
  const int width = client_width_ + frame.cx;
  const int height = client_height_ + frame.cy;
  if (suggested) {
    SetWindowPos(main_, nullptr, suggested->left, suggested->top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    SetWindowPos(main_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Win32Platform::PlaceMainWindowTopmost(int x, int y) {
  if (!main_) return;
  SetWindowPos(main_, HWND_TOPMOST, x, y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  UpdateWindow(main_);
}

void Win32Platform::PresentMainWindow(const PixelImage& client) {
  // The form presents what it has rendered anew, after a change of the
  // columns or a click, and that may still be the same pixels: only a change
  // is worth a conversion and a paint (and the trip through the display
  // driver that comes with it).
  if (client == main_client_) return;
  main_client_ = client;
  main_pixels_ = ToWin32Dib(client);
  if (main_) InvalidateRect(main_, nullptr, FALSE);
}

void Win32Platform::SetMainWindowHint(const Rect& area, const std::wstring& text) {
  hint_area_ = RECT{area.Left, area.Top, area.Right, area.Bottom};
  hint_text_ = WithCrLf(text);
  ApplyHint();
}

void Win32Platform::SetMainWindowCaption(const std::wstring& caption) {
  if (main_) SetWindowTextW(main_, caption.c_str());
}

// The tooltip follows the mouse over the main window through the mouse
// messages that the window hands it (RelayToHint); TTS_ALWAYSTIP shows it
// also while the game, not the counter, is the active window.
void Win32Platform::ApplyHint() {
  if (!main_) return;  // CreateMainWindow applies it
  const bool wanted = hint_area_.left < hint_area_.right && hint_area_.top < hint_area_.bottom;
  if (!tooltip_ && wanted && CommonControlsReady()) {
    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, main_, nullptr, instance_, nullptr);
    if (tooltip_) {
      // A maximum width turns on line breaks at CR LF.
      SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0,
                   MulDiv(kHintMaxWidth, static_cast<int>(WindowDpi(main_)), kDefaultDpi));
      SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, kHintShowMs);
    }
  }
  if (!tooltip_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every comctl32 version
  tool.uFlags = 0;
  tool.hwnd = main_;
  tool.uId = kHintToolId;
  tool.rect = hint_area_;
  tool.hinst = nullptr;
  tool.lpszText = hint_text_.data();
  if (!wanted) {
    if (hint_tool_added_) SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    hint_tool_added_ = false;
  } else if (!hint_tool_added_) {
    hint_tool_added_ =
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != FALSE;
  } else {
    SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    SendMessageW(tooltip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

// The mouse messages by which the tooltip shows and hides, handed to it as
// they arrive. Letting it subclass the window instead would route every
// message through it, the timers' too: under Wine, trips to the server for
// the window's properties at every tick.
void Win32Platform::RelayToHint(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      break;
    default:
      return;
  }
  if (!tooltip_ || !hint_tool_added_) return;
  MSG relayed{};
  relayed.hwnd = hwnd;
  relayed.message = message;
  relayed.wParam = wparam;
  relayed.lParam = lparam;
  relayed.time = static_cast<DWORD>(GetMessageTime());
  const DWORD at = GetMessagePos();
  relayed.pt = POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
  SendMessageW(tooltip_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

bool Win32Platform::CursorInHintArea() const {
  POINT at;
  if (!main_ || !GetCursorPos(&at) || !ScreenToClient(main_, &at)) return false;
  return PtInRect(&hint_area_, at) != FALSE;
}

void Win32Platform::NotifyClose() {
  if (close_notified_) return;
  close_notified_ = true;
  if (client_) Guarded([this] { client_->OnMainWindowClose(); });
}

LRESULT CALLBACK Win32Platform::MainProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<Win32Platform*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wparam, lparam);
  LRESULT result = 0;
  Guarded([&] { result = self->HandleMain(hwnd, message, wparam, lparam); });
  return result;
}

LRESULT Win32Platform::HandleMain(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  RelayToHint(hwnd, message, wparam, lparam);
  FollowSystemLoops(message);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (dc) PaintWin32Dib(dc, hwnd, main_pixels_);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_TIMER: {
      // Only while the system's timers stand in for the loop's own.
      const auto timer = timers_.find(static_cast<int>(wparam));
      if (client_ && system_loops_ > 0 && timer != timers_.end()) {
        timer->second.Due = GetTickCount64() + timer->second.Interval;
        const int id = timer->first;
        Guarded([this, id] { client_->OnTimer(id); });
      }
      return 0;
    }
    case WM_SETCURSOR:
      // The hand over the hint area only; elsewhere the class's arrow.
      if (reinterpret_cast<HWND>(wparam) == hwnd && LOWORD(lparam) == HTCLIENT &&
          CursorInHintArea()) {
        static const HCURSOR hand = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_HAND));
        SetCursor(hand);
        return TRUE;
      }
      break;
    case WM_DISPLAYCHANGE:
      // Another resolution or colour depth: the screen's size is asked
      // again, and the kept copy surfaces are made anew for it at the next
      // copy.
      screen_width_ = screen_height_ = 0;
      screen_copy_.Release();
      break;
    case WM_LBUTTONUP:
      if (client_) {
        const int x = GET_X_LPARAM(lparam);
        const int y = GET_Y_LPARAM(lparam);
        Guarded([this, x, y] { client_->OnMainWindowClick(x, y); });
      }
      return 0;
    case WM_CLOSE:
      NotifyClose();
      if (::IsWindow(hwnd)) DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      for (const auto& timer : timers_)
        ::KillTimer(hwnd, static_cast<UINT_PTR>(timer.first));
      system_loops_ = 0;
      if (main_ == hwnd) main_ = nullptr;  // a Quit from the close handler only posts
      tooltip_ = nullptr;                  // owned by the window: it goes with it
      hint_tool_added_ = false;
      NotifyClose();
      PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    case WM_DPICHANGED:
      // Moved to a monitor of another scale: the frame follows the scale,
      // the client keeps its size in pixels.
      FitFrameToDpi(LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT CALLBACK Win32Platform::ModalProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* modal = reinterpret_cast<Modal*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!modal) return DefWindowProcW(hwnd, message, wparam, lparam);
  const auto in_ok = [modal](LPARAM at) {
    const POINT p{GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    return PtInRect(&modal->ok, p) != FALSE;
  };
  modal->platform->FollowSystemLoops(message);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(hwnd, &paint);
      if (dc) PaintWin32Dib(dc, hwnd, modal->pixels);
      EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_LBUTTONDOWN:
      // The button acts on release inside it, after a press inside it.
      modal->pressed = in_ok(lparam);
      if (modal->pressed) SetCapture(hwnd);
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) ReleaseCapture();
      if (modal->pressed && in_ok(lparam)) modal->done = true;
      modal->pressed = false;
      return 0;
    case WM_KEYDOWN:
      // OK is the default button: Enter takes it, Escape closes the box.
      if (wparam == VK_RETURN || wparam == VK_ESCAPE) modal->done = true;
      return 0;
    case WM_CLOSE:
      modal->done = true;
      return 0;
    case WM_DESTROY:
      modal->done = true;  // also when the owner goes first
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      break;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

void Win32Platform::ShowModal(const ModalParams& params) {
  if (!params.Client || params.Client->Empty()) return;
  RegisterClasses();
  Modal modal;
  modal.platform = this;
  modal.pixels = ToWin32Dib(*params.Client);
  modal.ok = RECT{params.OkButton.Left, params.OkButton.Top, params.OkButton.Right,
                  params.OkButton.Bottom};

  HWND owner = main_;
  HWND dialog =
      CreateWindowExW(kModalExStyle, kModalClass, params.Caption.c_str(), kModalStyle, 0, 0,
                      modal.pixels.Width, modal.pixels.Height, owner, nullptr, instance_, &modal);
  if (!dialog) return;
  // Size the frame around the client pixels as this window's DPI draws it,
  // then centre the whole box on the primary screen.
  RECT outer;
  RECT inner;
  ::GetWindowRect(dialog, &outer);
  GetClientRect(dialog, &inner);
  const int width = modal.pixels.Width + (outer.right - outer.left) - inner.right;
  const int height = modal.pixels.Height + (outer.bottom - outer.top) - inner.bottom;
  SetWindowPos(dialog, nullptr, (ScreenWidth() - width) / 2, (ScreenHeight() - height) / 2, width,
               height, SWP_NOZORDER | SWP_NOACTIVATE);

  const bool disabled_owner = owner && IsWindowEnabled(owner);
  if (disabled_owner) EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOWNORMAL);
  UpdateWindow(dialog);

  // The box's own message loop: every message of the thread is dispatched
  // and the timers fire as in the main loop, so the ticks keep running
  // underneath.
  while (!modal.done) {
    int quit_code = 0;
    if (!PumpOnce(quit_code, &modal.done)) {
      PostQuitMessage(quit_code);  // for the outer loop
      break;
    }
  }
  // The owner is enabled before the box goes, so that activation returns to
  // it and not to some other program's window.
  if (disabled_owner && ::IsWindow(owner)) EnableWindow(owner, TRUE);
  if (::IsWindow(dialog)) DestroyWindow(dialog);
}

int Win32Platform::Run() {
  int quit_code = 0;
  while (PumpOnce(quit_code, nullptr)) {
  }
  return quit_code;
}

void Win32Platform::Quit() {
  if (main_ && ::IsWindow(main_)) {
    close_notified_ = true;  // the program asked for it: no close event back
    DestroyWindow(main_);    // WM_DESTROY posts the quit message
  } else {
    PostQuitMessage(0);
  }
}

}  // namespace qv
