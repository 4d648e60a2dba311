#include "data_folder_box.h"

#include <system_error>

#include "platform/files.h"

namespace quorvane {
namespace {

std::filesystem::path resolved(const std::filesystem::path& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  if (error) return path.lexically_normal();
  std::filesystem::path canonical = std::filesystem::weakly_canonical(full, error);
  return error ? full.lexically_normal() : canonical;
}

}  // namespace

std::string relativeFolderText(const std::filesystem::path& base, const std::filesystem::path& folder) {
  const std::filesystem::path relative = resolved(folder).lexically_relative(resolved(base));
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

std::string folderTextWithBackslashes(std::string_view folder) {
  std::string text(folder);
  for (char& c : text)
    if (c == '/') c = '\\';
  if (text.empty() || text.back() != '\\') text += '\\';
  return text;
}

}  // namespace quorvane
