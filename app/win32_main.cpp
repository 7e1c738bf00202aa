// The program's start on Windows: DPI awareness, no system error boxes, the
// two forms, and the message loop until the main window closes.
#include <cstdlib>
#include <exception>

#include "app/main_form.h"
#include "platform/win32_platform.h"

namespace {

// Window sizes, window rectangles and captured pixels must all be physical
// pixels, the units of a DPI-aware game client: per-monitor awareness (v2
// where Windows has it). The manifest asks for the same; these calls cover a
// system that ignores the manifest entry, and fail harmlessly when the
// manifest has already set it.
void DeclareDpiAwareness() {
  using SetContextFn = BOOL(WINAPI*)(HANDLE);
  using SetAwarenessFn = HRESULT(WINAPI*)(int);
  const auto per_monitor_v2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
  const auto per_monitor = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-3));
  constexpr int kProcessPerMonitorDpiAware = 2;

  if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
    const auto set_context = reinterpret_cast<SetContextFn>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    if (set_context) {
      if (!set_context(per_monitor_v2)) set_context(per_monitor);
      return;
    }
  }
  if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
    const auto set_awareness = reinterpret_cast<SetAwarenessFn>(
        reinterpret_cast<void*>(GetProcAddress(shcore, "SetProcessDpiAwareness")));
    if (set_awareness) {
      set_awareness(kProcessPerMonitorDpiAware);
      return;  // shcore stays loaded: it is part of the process from now on
    }
    FreeLibrary(shcore);
  }
  SetProcessDPIAware();
}

// The counter never shows an error box: not the system's for a missing drive
// or a crash, not the runtime's for an abort. Whatever goes that wrong ends
// the process quietly.
LONG WINAPI EndQuietly(EXCEPTION_POINTERS*) {
  return EXCEPTION_EXECUTE_HANDLER;
}

void SuppressErrorBoxes() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  SetUnhandledExceptionFilter(&EndQuietly);
  _set_error_mode(_OUT_TO_STDERR);
  std::set_terminate([] { ExitProcess(3); });
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  SuppressErrorBoxes();
  DeclareDpiAwareness();
  try {
    qv::Win32Platform platform(instance);
    int result = 0;
    {
      qv::TForm1 form(platform);
      form.Create();
      result = platform.Run();
    }
    return result;
  } catch (...) {
    return 1;
  }
}
