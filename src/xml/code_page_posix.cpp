// Encodings converted by ICU.
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <mutex>

#include "code_page.h"

namespace quorvane::xml {
namespace {

// Owns the converter it is given and closes it at the end, so a copy would close it twice. The
// methods are const yet change the converter's state, which is why both take the mutex.
class IcuCodePage : public CodePage {
 public:
  explicit IcuCodePage(UConverter* converter) : converter_(converter) {}
  ~IcuCodePage() override { ucnv_close(converter_); }
  IcuCodePage(const IcuCodePage&) = delete;
  IcuCodePage& operator=(const IcuCodePage&) = delete;

  void appendUtf8(std::string& out, std::string_view bytes) const override {
    if (bytes.empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Each call converts a text of its own; nothing carries over from the text before.
    ucnv_resetToUnicode(converter_);
    UErrorCode err = U_ZERO_ERROR;
    // At most one UTF-16 unit per byte for the encodings found here; a
    // surrogate pair takes at least two bytes.
    std::u16string units(bytes.size(), u'\0');
    const int32_t n = ucnv_toUChars(converter_, units.data(), static_cast<int32_t>(units.size()), bytes.data(),
                                    static_cast<int32_t>(bytes.size()), &err);
    // A result that fills the buffer exactly only brings a warning about the missing terminator,
    // which U_FAILURE lets through.
    if (U_FAILURE(err)) {
      out.append(bytes);  // cannot happen for the encodings found; never lose the bytes
      return;
    }
    int32_t needed = 0;
    err = U_ZERO_ERROR;
    // This pass only measures. With no room to write it sets a buffer overflow error, which is
    // expected, so err is cleared again before the pass that writes.
    u_strToUTF8WithSub(nullptr, 0, &needed, units.data(), n, 0xFFFD, nullptr, &err);
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(needed));
    err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data() + at, needed, nullptr, units.data(), n, 0xFFFD, nullptr, &err);
  }

  bool appendCharacter(std::string& out, char32_t c) const override {
    char16_t units[2];
    int32_t count = 0;
    if (c < 0x10000) {
      units[count++] = static_cast<char16_t>(c);
    } else {
      // Characters above U+FFFF become a surrogate pair. 0xD7C0 is 0xD800 less 0x40, which takes
      // off the 0x10000 offset: U+1F600 gives 0xD7C0 + 0x7D = 0xD83D, then 0xDC00 | 0x200 =
      // 0xDE00.
      units[count++] = static_cast<char16_t>(0xD7C0 + (c >> 10));
      units[count++] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
    std::lock_guard<std::mutex> lock(mutex_);
    ucnv_resetFromUnicode(converter_);
    char bytes[16];
    UErrorCode err = U_ZERO_ERROR;
    const int32_t n = ucnv_fromUChars(converter_, bytes, sizeof bytes, units, count, &err);
    if (U_FAILURE(err) || n <= 0) return false;
    out.append(bytes, static_cast<std::size_t>(n));
    return true;
  }

 private:
  UConverter* converter_;
  mutable std::mutex mutex_;  // a converter keeps state between calls
};

// Lets through the table-driven types and refuses the rest, such as UTF-16 and ISO-2022. The type
// alone does not prove ASCII, since a single-byte EBCDIC page passes here; keepsAscii decides
// that.
bool readableByteByByte(UConverterType type) {
  switch (type) {
    case UCNV_SBCS:
    case UCNV_DBCS:
    case UCNV_MBCS:
    case UCNV_LATIN_1:
    case UCNV_US_ASCII: return true;
    default: return false;
  }
}

}  // namespace

FoundCodePage findCodePage(std::string_view name) {
  const std::string text(name);
  UErrorCode err = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(text.c_str(), &err);
  if (U_FAILURE(err) || converter == nullptr) return {};
  const UConverterType type = ucnv_getType(converter);
  if (type == UCNV_UTF8) {
    ucnv_close(converter);
    return {FoundCodePage::Kind::Utf8, nullptr};
  }
  if (!readableByteByByte(type)) {
    // No page owns the converter yet, so an early return has to close it itself.
    ucnv_close(converter);
    return {};
  }
  // A character the encoding lacks is reported, not replaced.
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &err);
  // From here the page owns the converter, and the refusal below closes it by dropping the page.
  auto page = std::make_shared<IcuCodePage>(converter);
  if (U_FAILURE(err) || !keepsAscii(*page)) return {};
  return {FoundCodePage::Kind::Other, std::move(page)};
}

}  // namespace quorvane::xml
