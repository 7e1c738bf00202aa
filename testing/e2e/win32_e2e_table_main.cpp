// e2e_table.exe, the Windows side of the end-to-end test and of the soak:
//
//   e2e_table.exe OUT_DIR [SEED]                     the end-to-end round (scripts/e2e)
//   e2e_table.exe --soak OUT_DIR [SEED] [ROUNDS]     the soak (scripts/soak)
//
// Findings go to stdout and to e2e-result.txt or soak-result.txt in OUT_DIR.
// Exits 0 when every check passed.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>

#include "testing/e2e/win32_end_to_end.h"
#include "testing/e2e/win32_harness.h"
#include "testing/e2e/win32_soak.h"

int wmain(int argc, wchar_t** argv) {
  using namespace qv::e2e_table;
  const bool soak = argc > 1 && std::wcscmp(argv[1], L"--soak") == 0;
  const int first = soak ? 2 : 1;
  if (argc <= first) {
    std::fprintf(stderr,
                 "usage: e2e_table OUT_DIR [SEED]\n"
                 "       e2e_table --soak OUT_DIR [SEED] [ROUNDS]\n");
    return 2;
  }
  const std::uint64_t seed = argc > first + 1 ? std::wcstoull(argv[first + 1], nullptr, 10) : 2026;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  int status = 0;
  if (soak) {
    const int rounds =
        argc > first + 2 ? static_cast<int>(std::wcstol(argv[first + 2], nullptr, 10)) : 30;
    OpenResults(argv[first], L"soak-result.txt");
    status = RunSoak(instance, seed, rounds);
  } else {
    OpenResults(argv[first], L"e2e-result.txt");
    status = RunEndToEnd(instance, seed);
  }
  CloseResults();
  return status;
}
