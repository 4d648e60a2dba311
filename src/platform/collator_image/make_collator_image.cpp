// Writes the C++ source of collatorImage() (collator_image.h): the binary form
// of the collator that the rules of the Windows order make with this ICU.
//
//   make_collator_image OUT.cpp
#include <unicode/ucol.h>
#include <unicode/uversion.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "../collator_image.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_collator_image OUT.cpp\n");
    return 2;
  }
  UErrorCode status = U_ZERO_ERROR;
  // These are the arguments openCollator() passes for a locale without rules of its own, so the
  // image stands for the same collator that it would otherwise build at run time. The length -1
  // makes ICU read the rules up to their terminating zero.
  std::unique_ptr<UCollator, decltype(&ucol_close)> collator(
      ucol_openRules(reinterpret_cast<const UChar*>(quorvane::kWindowsOrderRules), -1, UCOL_OFF, UCOL_TERTIARY,
                     nullptr, &status),
      &ucol_close);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "make_collator_image: the rules do not make a collator: %s\n", u_errorName(status));
    return 1;
  }
  // Without a buffer this call only measures, and ICU reports the size together with an overflow
  // error. That error has to be cleared, because ICU functions do nothing when handed a failed
  // status; any other failure stays and is caught after the second call.
  const int32_t size = ucol_cloneBinary(collator.get(), nullptr, 0, &status);
  if (status == U_BUFFER_OVERFLOW_ERROR) status = U_ZERO_ERROR;
  std::vector<uint8_t> image(static_cast<size_t>(size));
  ucol_cloneBinary(collator.get(), image.data(), size, &status);
  if (U_FAILURE(status)) {
    std::fprintf(stderr, "make_collator_image: no binary form: %s\n", u_errorName(status));
    return 1;
  }
  UVersionInfo version;
  u_getVersion(version);
  char versionText[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, versionText);

  std::ofstream out(argv[1], std::ios::binary);
  out << "// Made by make_collator_image with ICU " << versionText << "; not to be edited.\n"
      << "#include \"platform/collator_image.h\"\n\nnamespace quorvane {\nnamespace {\n\n"
      << "alignas(16) const unsigned char kImage[] = {";
  // The braces turn each byte into an int, as the stream would write a uint8_t as a character.
  for (size_t i = 0; i < image.size(); ++i) out << (i % 20 ? " " : "\n    ") << int{image[i]} << ",";
  out << "\n};\n\n}  // namespace\n\n"
      << "std::string_view collatorImage() { return {reinterpret_cast<const char*>(kImage), sizeof kImage}; }\n"
      << "std::string_view collatorImageIcuVersion() { return \"" << versionText << "\"; }\n\n"
      << "}  // namespace quorvane\n";
  return out.good() ? 0 : 1;
}
