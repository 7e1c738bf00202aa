// The program's start on Windows: DPI awareness, no system error boxes, the
// two forms, and the message loop until the main window closes. With
// --record DIR, what the counter looks at is written into DIR as it runs
// (docs/replay.md); without it the program writes no file.
#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/main_form.h"
#include "platform/win32_platform.h"
#include "replay/recording_platform.h"
#include "replay/win32_file_output.h"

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

// The folder of --record DIR, in UTF-8, when the command line asks for a
// recording: empty when it names none (a recording that cannot start, and
// says so).
std::optional<std::string> RecordFolder() {
  for (int i = 1; i < __argc; ++i) {
    if (std::wstring_view(__wargv[i]) != L"--record") continue;
    const wchar_t* folder = i + 1 < __argc ? __wargv[i + 1] : L"";
    const int n = WideCharToMultiByte(CP_UTF8, 0, folder, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return std::string();
    std::string utf8(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, folder, -1, utf8.data(), n, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(n - 1));  // the terminating zero
    return utf8;
  }
  return std::nullopt;
}

std::int64_t SteadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// How the recording goes, as the caption's mark and the padlock's hint tell
// the player: recording, or why it did not start or stopped.
qv::RecordingNote NoteOf(const qv::replay::FolderWriter& writer) {
  if (writer.Recording()) return {qv::RecordingState::kOn, {}};
  return {writer.Started() ? qv::RecordingState::kStopped : qv::RecordingState::kNotStarted,
          qv::replay::TroubleForPlayer(writer.Trouble(), writer.SizeLimit())};
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  SuppressErrorBoxes();
  DeclareDpiAwareness();
  try {
    qv::Win32Platform platform(instance);
    // A recording that cannot start leaves the counter running unrecorded,
    // and its caption and hint say so.
    qv::replay::Win32FileOutput files;
    std::unique_ptr<qv::replay::FolderWriter> writer;
    std::unique_ptr<qv::replay::RecordingPlatform> recorder;
    if (const std::optional<std::string> folder = RecordFolder()) {
      writer = std::make_unique<qv::replay::FolderWriter>(files, *folder);
      if (writer->Recording()) {
        recorder =
            std::make_unique<qv::replay::RecordingPlatform>(platform, *writer, &SteadyMilliseconds);
      }
    }
    qv::Platform& used = recorder ? static_cast<qv::Platform&>(*recorder) : platform;
    int result = 0;
    {
      qv::TForm1 form(used);
      if (writer) form.RecordingNoteOf = [&writer] { return NoteOf(*writer); };
      if (recorder) recorder->SetColumnsReader([&form] { return form.Display.Shown(); });
      form.Create();
      result = used.Run();
      if (recorder) {
        recorder->SetColumnsReader({});
        recorder->Finish();
      }
    }
    return result;
  } catch (...) {
    return 1;
  }
}
