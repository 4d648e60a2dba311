#pragma once
// Whether a Windows test program runs under wine rather than on Windows
// itself: a few system limits differ there, and the tests say which they
// expect. Always false outside Windows.
#ifdef _WIN32
#include <windows.h>
#endif

namespace quorvane::testing_support {

inline bool runningUnderWine() {
#ifdef _WIN32
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
  return false;
#endif
}

}  // namespace quorvane::testing_support
