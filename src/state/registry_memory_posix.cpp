// The registry memory as an INI file: registry.ini in the configuration
// folder, "[section]" lines followed by "ident=value" lines. Values are kept
// escaped so that any text survives: a backslash doubled, CR, LF and NUL as
// \r, \n and \0, other control characters and blanks at either end as \xHH.
// A write replaces the whole file by the safe write (platform/safe_write.h),
// so the file is always either the old one or the new one.
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/safe_write.h"
#include "platform/ascii.h"
#include "registry_memory.h"

namespace quorvane {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "registry.ini";

fs::path homeFolder() {
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::current_path();
}

fs::path configFolder() {
  if (const char* dir = std::getenv("QUORVANE_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && xdg[0] == '/') return fs::path(xdg) / "Quorvane";
  return homeFolder() / ".config" / "Quorvane";
}

// --- escaping -------------------------------------------------------------

const char kHex[] = "0123456789ABCDEF";

void appendHexEscape(std::string& out, unsigned char c) {
  out += "\\x";
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Escapes a value, or a name when isName (which also escapes the characters
// that give a line its meaning: = [ ] ; #).
std::string escape(std::string_view text, bool isName) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool atEdge = i == 0 || i + 1 == text.size();
    if (c == '\\')
      out += "\\\\";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\0')
      out += "\\0";
    else if (c < 0x20 || c == 0x7F || (atEdge && isBlank(static_cast<char>(c))) ||
             (isName && (c == '=' || c == '[' || c == ']' || c == ';' || c == '#')))
      appendHexEscape(out, c);
    else
      out += static_cast<char>(c);
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reverses escape. A backslash that starts no known escape stays as it is,
// so a path typed into the file by hand reads back as typed.
std::string unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[i + 1];
    if (next == '\\' || next == 'n' || next == 'r' || next == '0') {
      out += next == '\\' ? '\\' : next == 'n' ? '\n' : next == 'r' ? '\r' : '\0';
      ++i;
    } else if (next == 'x' && i + 3 < text.size() && hexDigit(text[i + 2]) >= 0 && hexDigit(text[i + 3]) >= 0) {
      out += static_cast<char>(hexDigit(text[i + 2]) * 16 + hexDigit(text[i + 3]));
      i += 3;
    } else {
      out += '\\';
    }
  }
  return out;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Section and value names are matched as the registry does: letter case of
// A to Z ignored.
bool sameName(std::string_view a, std::string_view b) { return equalsIgnoringAsciiCase(a, b); }

// --- the file as lines ------------------------------------------------------

std::optional<std::string> sectionOf(std::string_view line) {
  line = trimBlanks(line);
  if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
  return unescape(line.substr(1, line.size() - 2));
}

struct Entry {
  std::string ident;
  std::string value;  // unescaped
};

std::optional<Entry> entryOf(std::string_view line) {
  const std::string_view trimmed = trimBlanks(line);
  if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#' || trimmed.front() == '[')
    return std::nullopt;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return Entry{unescape(trimBlanks(line.substr(0, eq))), unescape(trimBlanks(line.substr(eq + 1)))};
}

// Reads the file's lines; nullopt when it does not exist. Throws the errno of
// a file that exists but cannot be read.
std::optional<std::vector<std::string>> readLines(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in || fs::is_directory(file, ec)) throw std::system_error(errno ? errno : EISDIR, std::generic_category());
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  if (in.bad()) throw std::system_error(EIO, std::generic_category());
  return lines;
}

// Where the section's lines are: the header line and one past its last
// entry; nullopt when the file has no such section.
struct SectionSpan {
  size_t header;
  size_t end;  // after the section's last non-blank line
};

std::optional<SectionSpan> findSection(const std::vector<std::string>& lines, std::string_view section) {
  for (size_t i = 0; i < lines.size(); ++i) {
    auto name = sectionOf(lines[i]);
    if (!name || !sameName(*name, section)) continue;
    SectionSpan span{i, i + 1};
    for (size_t j = i + 1; j < lines.size() && !sectionOf(lines[j]); ++j)
      if (!trimBlanks(lines[j]).empty()) span.end = j + 1;
    return span;
  }
  return std::nullopt;
}

std::optional<size_t> findEntry(const std::vector<std::string>& lines, SectionSpan span, std::string_view ident) {
  for (size_t i = span.header + 1; i < span.end; ++i)
    if (auto e = entryOf(lines[i]); e && sameName(e->ident, ident)) return i;
  return std::nullopt;
}

}  // namespace

struct RegistryMemory::Impl {
  fs::path folder;
  fs::path file() const { return folder / kFileName; }
};

RegistryMemory::RegistryMemory() : impl_(std::make_unique<Impl>()) {
  impl_->folder = configFolder();
  std::error_code ignored;
  fs::create_directories(impl_->folder, ignored);
}

RegistryMemory::~RegistryMemory() = default;

std::string RegistryMemory::ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) {
  std::optional<std::vector<std::string>> lines;
  try {
    lines = readLines(impl_->file());
  } catch (const std::system_error&) {
    return std::string(defaultValue);  // as a key that cannot be opened
  }
  if (!lines) return std::string(defaultValue);
  auto span = findSection(*lines, section);
  if (!span) return std::string(defaultValue);
  auto at = findEntry(*lines, *span, ident);
  if (!at) return std::string(defaultValue);
  std::string value = entryOf((*lines)[*at])->value;
  value.resize(std::char_traits<char>::length(value.c_str()));  // up to the first NUL
  return value;
}

void RegistryMemory::WriteString(std::string_view section, std::string_view ident, std::string_view value) {
  const std::string createKeyFailed = "Failed to create key " + std::string(section);
  const std::string setDataFailed = "Failed to set data for '" + std::string(ident) + "'";
  std::error_code ec;
  fs::create_directories(impl_->folder, ec);
  if (ec || !fs::is_directory(impl_->folder, ec)) throw RegistryError(createKeyFailed);

  std::vector<std::string> lines;
  try {
    lines = readLines(impl_->file()).value_or(std::vector<std::string>{});
  } catch (const std::system_error&) {
    throw RegistryError(setDataFailed);  // never replace a file that could not be read
  }

  auto span = findSection(lines, section);
  if (span) {
    if (auto at = findEntry(lines, *span, ident))
      lines[*at] = escape(entryOf(lines[*at])->ident, true) + "=" + escape(value, false);
    else
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(span->end), escape(ident, true) + "=" + escape(value, false));
  } else {
    if (!lines.empty() && !trimBlanks(lines.back()).empty()) lines.emplace_back();
    lines.push_back("[" + escape(section, true) + "]");
    lines.push_back(escape(ident, true) + "=" + escape(value, false));
  }

  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  try {
    replaceFile(impl_->file().string(), [&](const ByteSink& sink) { sink(text); });
  } catch (const SafeWriteError& e) {
    // As the registry tells a key it cannot make from a value it cannot set.
    throw RegistryError(e.step() == SafeWriteError::Step::Create ? createKeyFailed : setDataFailed);
  }
}

}  // namespace quorvane
