// Encodings converted by the system's code pages.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdint>
#include <string>

#include "code_page.h"

namespace quorvane::xml {
namespace {

// Holds only the code page number. No state stays between calls, so it needs neither a lock nor a
// cleanup.
class WindowsCodePage : public CodePage {
 public:
  explicit WindowsCodePage(UINT id) : id_(id) {}

  void appendUtf8(std::string& out, std::string_view bytes) const override {
    if (bytes.empty()) return;
    const int size = static_cast<int>(bytes.size());
    // Called without a buffer, this returns the number of units needed. Flags of 0 mean that bytes
    // the page does not map are replaced and do not make the call fail.
    const int units = MultiByteToWideChar(id_, 0, bytes.data(), size, nullptr, 0);
    if (units <= 0) {
      out.append(bytes);  // cannot happen for the code pages found; never lose the bytes
      return;
    }
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    MultiByteToWideChar(id_, 0, bytes.data(), size, wide.data(), units);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    const std::size_t at = out.size();
    // Grows out by the measured length and writes behind what it already holds. Lengths are passed
    // explicitly, so no terminator is counted or written.
    out.resize(at + static_cast<std::size_t>(length));
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data() + at, length, nullptr, nullptr);
  }

  bool appendCharacter(std::string& out, char32_t c) const override {
    wchar_t units[2];
    int count = 0;
    if (c < 0x10000) {
      units[count++] = static_cast<wchar_t>(c);
    } else {
      // wchar_t has 16 bits here, so a character above U+FFFF needs two units: U+20000 gives
      // 0xD7C0 + 0x80 = 0xD840 and 0xDC00.
      units[count++] = static_cast<wchar_t>(0xD7C0 + (c >> 10));
      units[count++] = static_cast<wchar_t>(0xDC00 | (c & 0x3FF));
    }
    char bytes[16];
    BOOL usedDefault = FALSE;
    // Without WC_NO_BEST_FIT_CHARS the system would quietly write a similar-looking character for
    // one the page lacks. With it the default character is used instead, and usedDefault tells so.
    const int n = WideCharToMultiByte(id_, WC_NO_BEST_FIT_CHARS, units, count, bytes, sizeof bytes, nullptr,
                                      &usedDefault);
    if (n <= 0 || usedDefault) return false;
    out.append(bytes, static_cast<std::size_t>(n));
    return true;
  }

 private:
  UINT id_;
};

// Changes only A to Z, so the result does not depend on the locale.
std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

// The number after a prefix ("windows-1250", "cp850", "ibm437"), or 0.
UINT numberAfter(const std::string& name, std::string_view prefix) {
  // The name must be longer than the prefix: "cp" alone gives 0.
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  UINT value = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    // The limit is tested before each further digit, so value never passes 100000 * 10 + 9 and
    // cannot overflow. A character that is not a digit voids the whole number.
    if (name[i] < '0' || name[i] > '9' || value > 100000) return 0;
    value = value * 10 + static_cast<UINT>(name[i] - '0');
  }
  return value;
}

// The code page an encoding name stands for (the names of the IANA charset
// registry that Windows has code pages for), or 0.
UINT codePageNamed(std::string_view given) {
  const std::string name = lowerAscii(given);
  static const struct {
    const char* name;
    UINT id;
  } kNames[] = {
      {"utf-8", CP_UTF8},        {"utf8", CP_UTF8},          {"us-ascii", 20127},      {"ascii", 20127},
      {"koi8-r", 20866},         {"koi8-u", 21866},          {"shift_jis", 932},       {"shift-jis", 932},
      {"sjis", 932},             {"x-sjis", 932},            {"windows-31j", 932},     {"ms_kanji", 932},
      {"euc-jp", 20932},         {"gb2312", 936},            {"gbk", 936},             {"x-gbk", 936},
      {"gb18030", 54936},        {"big5", 950},              {"euc-kr", 949},          {"ks_c_5601-1987", 949},
      {"tis-620", 874},          {"macintosh", 10000},       {"x-mac-roman", 10000},   {"latin1", 28591},
      {"latin2", 28592},         {"latin9", 28605},
  };
  // Whole names come first; only a name not listed here is taken apart into prefix and number
  // below.
  for (const auto& entry : kNames)
    if (name == entry.name) return entry.id;
  // The part number is mapped one by one, so "iso-8859-2" gives 28592. A part without a case, such
  // as 10, only leaves the switch; no later prefix fits it and the result is 0.
  for (std::string_view prefix : {"iso-8859-", "iso_8859-", "iso8859-", "iso8859_"}) {
    switch (numberAfter(name, prefix)) {
      case 1: return 28591;
      case 2: return 28592;
      case 3: return 28593;
      case 4: return 28594;
      case 5: return 28595;
      case 6: return 28596;
      case 7: return 28597;
      case 8: return 28598;
      case 9: return 28599;
      case 13: return 28603;
      case 15: return 28605;
      default: break;
    }
  }
  // "ibm-850" fails with the prefix "ibm", because "-" is no digit, and then gives 850 with
  // "ibm-".
  for (std::string_view prefix : {"windows-", "cp", "ibm", "ibm-"}) {
    if (UINT id = numberAfter(name, prefix)) return id;
  }
  return 0;
}

}  // namespace

FoundCodePage findCodePage(std::string_view name) {
  const UINT id = codePageNamed(name);
  // Reached by number as well as by name: "cp65001" yields CP_UTF8 too.
  if (id == CP_UTF8) return {FoundCodePage::Kind::Utf8, nullptr};
  // UTF-7 and the ISO-2022 family shift between meanings: never byte by byte.
  if (id == 0 || id == 65000 || (id >= 50220 && id <= 50229) || id == 52936 || !IsValidCodePage(id)) return {};
  auto page = std::make_shared<WindowsCodePage>(id);
  // The number comes straight from the name and may be that of an installed EBCDIC page such as
  // cp500, which is valid for the system but is refused here.
  if (!keepsAscii(*page)) return {};
  return {FoundCodePage::Kind::Other, std::move(page)};
}

}  // namespace quorvane::xml
