// Real paths with GetFinalPathNameByHandleW, which follows symbolic links and
// junctions; names are compared as Windows' file systems compare them,
// without regard to case.
#include <windows.h>

#include <algorithm>

#include "files.h"
#include "real_path.h"
#include "wide_text_win.h"

namespace quorvane {
namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";

// The plain form of a path the system gave in the \\?\ form.
std::wstring plainForm(std::wstring path) {
  if (path.starts_with(kLongUncPrefix)) return L"\\\\" + path.substr(kLongUncPrefix.size());
  if (path.starts_with(kLongPrefix)) return path.substr(kLongPrefix.size());
  return path;
}

// The \\?\ form of a plain real path, which no length limit stops.
std::wstring longForm(const std::wstring& plain) {
  if (plain.starts_with(L"\\\\")) return std::wstring(kLongUncPrefix) + plain.substr(2);
  return std::wstring(kLongPrefix) + plain;
}

// Where the root of a plain path ends: after "C:\" or after "\\server\share".
std::size_t rootLength(std::wstring_view plain) {
  if (plain.starts_with(L"\\\\")) {
    const std::size_t server = plain.find(L'\\', 2);
    if (server == std::wstring_view::npos) return plain.size();
    const std::size_t share = plain.find(L'\\', server + 1);
    return share == std::wstring_view::npos ? plain.size() : share;
  }
  return plain.size() >= 3 && plain[1] == L':' ? 3 : 0;
}

bool sameText(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  if (a.empty()) return true;
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

}  // namespace

std::optional<std::string> realPath(std::string_view path) {
  std::wstring wide = path.empty() ? std::wstring(L".") : fsPath(path).wstring();
  HANDLE h = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::nullopt;
  std::wstring final(MAX_PATH, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()),
                                      FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (n >= final.size()) {
    final.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, final.data(), static_cast<DWORD>(final.size()),
                                  FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  }
  CloseHandle(h);
  if (n == 0 || n >= final.size()) return std::nullopt;
  final.resize(n);
  return utf8Text(plainForm(std::move(final)));
}

bool realPathIsInside(std::string_view inner, std::string_view outer) {
  const std::wstring in = wideText(inner);
  const std::wstring out = wideText(outer);
  if (out.empty() || in.size() < out.size() || !sameText(std::wstring_view(in).substr(0, out.size()), out))
    return false;
  return in.size() == out.size() || out.back() == L'\\' || in[out.size()] == L'\\';
}

std::optional<std::string> realParent(std::string_view real) {
  const std::wstring plain = wideText(real);
  const std::size_t root = rootLength(plain);
  if (root == 0 || plain.size() <= root) return std::nullopt;
  const std::size_t cut = plain.rfind(L'\\');
  if (cut == std::wstring::npos) return std::nullopt;
  // "C:\a" goes up to "C:\", which keeps its backslash; "\\s\share\a" to "\\s\share".
  return utf8Text(plain.substr(0, std::max(cut, root)));
}

bool folderHoldsEntry(std::string_view folder, std::string_view name) {
  std::wstring path = longForm(wideText(folder));
  if (path.back() != L'\\') path += L'\\';
  path += wideText(name);
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace quorvane
