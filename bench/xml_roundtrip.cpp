// Load and save of one XML file, ours and the peer's, one mode per run so
// that wall time and peak memory can be measured per process.
//
//   xml_roundtrip roundtrip IN OUT   quorvane::xml::Document: load, readable layout, save
//   xml_roundtrip pugi IN OUT        pugixml: load_file (parse_default), save_file
//                                    (indent "  ", format_default)
//
// Prints the time of each phase on stderr ("load 0.123 s, save 0.045 s").
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "xml/xml_document.h"

#if QUORVANE_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void reportPhases(const char* mode, double load, double save) {
  std::fprintf(stderr, "%s: load %.3f s, save %.3f s\n", mode, load, save);
}

int roundtrip(const std::string& in, const std::string& out) {
  const auto t0 = Clock::now();
  quorvane::xml::Document doc;
  doc.load(in);
  const double load = secondsSince(t0);
  const auto t1 = Clock::now();
  doc.setLayout(quorvane::xml::Layout::Readable);
  doc.save(out);
  reportPhases("roundtrip", load, secondsSince(t1));
  return 0;
}

int pugiRoundtrip(const std::string& in, const std::string& out) {
#if QUORVANE_HAVE_PUGIXML
  const auto t0 = Clock::now();
  pugi::xml_document doc;
  const pugi::xml_parse_result result = doc.load_file(in.c_str(), pugi::parse_default);
  if (!result) {
    std::fprintf(stderr, "pugixml: %s at offset %td\n", result.description(), result.offset);
    return 1;
  }
  const double load = secondsSince(t0);
  const auto t1 = Clock::now();
  if (!doc.save_file(out.c_str(), "  ", pugi::format_default)) {
    std::fprintf(stderr, "pugixml: cannot write %s\n", out.c_str());
    return 1;
  }
  reportPhases("pugi", load, secondsSince(t1));
  return 0;
#else
  (void)in;
  (void)out;
  std::fprintf(stderr, "xml_roundtrip: built without pugixml\n");
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: xml_roundtrip roundtrip|pugi IN OUT\n");
    return 2;
  }
  const std::string_view mode = argv[1];
  try {
    if (mode == "roundtrip") return roundtrip(argv[2], argv[3]);
    if (mode == "pugi") return pugiRoundtrip(argv[2], argv[3]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xml_roundtrip: %s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "xml_roundtrip: unknown mode %s\n", argv[1]);
  return 2;
}
