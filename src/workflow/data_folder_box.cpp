/*
 * Works out how one folder is written relative to another, as backslash text for the project file.
 * There are two ways: relativeFolderText asks the file system and follows links, while
 * relativeWindowsFolder compares texts alone and so gives the same result on any system. Both
 * return empty text when no relative path exists, and the callers then use
 * folderTextWithBackslashes on the chosen folder.
 */
#include "data_folder_box.h"

#include <algorithm>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/ascii.h"
#include "platform/files.h"
#include "tree/name_order.h"

namespace quorvane {
namespace {

// The part of the path that exists has its links resolved and the rest is only tidied. On an error
// the path is settled as text, so a result comes back without an exception.
std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return path.lexically_normal();
  std::filesystem::path canonical = std::filesystem::weakly_canonical(full, error);
  return error ? full.lexically_normal() : canonical;
}

bool isDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// An absolute Windows path taken apart: its root (a drive "C:" or a share
// "\\server\share") and its folders, "." and ".." settled.
struct WindowsPath {
  std::vector<std::string> root;  // "C:", or the server and the share
  std::vector<std::string> parts;
};

// Empty pieces are kept: "a\b\" gives "a", "b" and "". windowsPath drops them later.
std::vector<std::string> splitAtBackslashes(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\\', start), text.size());
    parts.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// "C:/Work/./App/../Lib" gives the root "C:" and the parts "Work" and "Lib". A share needs both a
// server and a share name.
std::optional<WindowsPath> windowsPath(std::string_view text) {
  std::string path(text);
  std::replace(path.begin(), path.end(), '/', '\\');
  // The long forms: \\?\C:\... and \\?\UNC\server\share\... (\\.\ alike).
  if (path.starts_with("\\\\?\\") || path.starts_with("\\\\.\\")) {
    path.erase(0, 4);
    // "UNC\server\share" becomes "\\server\share", so the long form meets the same branch as the
    // plain one.
    if (path.size() >= 4 && equalsIgnoringAsciiCase(std::string_view(path).substr(0, 4), "UNC\\"))
      path.replace(0, 4, "\\\\");
  }
  WindowsPath result;
  std::vector<std::string> parts;
  if (path.starts_with("\\\\")) {
    parts = splitAtBackslashes(std::string_view(path).substr(2));
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) return std::nullopt;
    result.root = {parts[0], parts[1]};
    parts.erase(parts.begin(), parts.begin() + 2);
  } else if (path.size() >= 3 && isDriveLetter(path[0]) && path[1] == ':' && path[2] == '\\') {
    result.root = {path.substr(0, 2)};
    parts = splitAtBackslashes(std::string_view(path).substr(3));
  } else {
    return std::nullopt;  // relative, or relative to a drive's current folder
  }
  for (std::string& part : parts) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!result.parts.empty()) result.parts.pop_back();  // above the root is the root
      continue;
    }
    result.parts.push_back(std::move(part));
  }
  return result;
}

// The sizes are compared first, because std::equal reads as many items from b as a has. A drive
// (one part) thus never equals a share (two).
bool sameParts(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](const std::string& x, const std::string& y) {
           return ntfsSameName(x, y);
         });
}

}  // namespace

std::string relativeFolderText(const std::filesystem::path& base, const std::filesystem::path& folder) {
  const std::filesystem::path relative = resolved(folder).lexically_relative(resolved(base));
  // An empty path means that there is no way from one to the other; the base itself gives "." and
  // so ".\".
  if (relative.empty()) return {};
  std::string text;
  for (const std::filesystem::path& part : relative) {
    const std::string name = pathText(part);
    if (name.empty()) continue;  // the empty last part of a path that ends in a separator
    text += name;
    text += '\\';
  }
  return text;
}

std::string relativeWindowsFolder(std::string_view base, std::string_view folder) {
  const std::optional<WindowsPath> from = windowsPath(base);
  const std::optional<WindowsPath> to = windowsPath(folder);
  if (!from || !to || !sameParts(from->root, to->root)) return {};
  // From C:\Work\App\src to C:\Work\Shared one part is common, so two levels go up and one down:
  // "..\..\Shared\".
  std::size_t common = 0;
  while (common < from->parts.size() && common < to->parts.size() &&
         ntfsSameName(from->parts[common], to->parts[common]))
    ++common;
  std::string text;
  for (std::size_t i = common; i < from->parts.size(); ++i) text += "..\\";
  for (std::size_t i = common; i < to->parts.size(); ++i) text += to->parts[i] + '\\';
  return text.empty() ? std::string(".\\") : text;
}

// A closing separator is not doubled: "C:/Data/" becomes "C:\Data\".
std::string folderTextWithBackslashes(std::string_view folder) {
  std::string text(folder);
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

}  // namespace quorvane
