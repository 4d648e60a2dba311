// What the XML document makes of files, in a form that two builds can be
// compared by with cmp (bench/compare_xml.sh).
//
//   xml_layouts dump OUTDIR IN...
//   xml_layouts mutate OUTDIR COUNT IN...
//
// dump: for each IN (named NAME inside OUTDIR after its file name) it loads IN and
// writes:
//   NAME.load      "loaded" or the error message, the file encoding and the
//                  UTF-8 flag
//   NAME.compact   the bytes of a save in the compact layout (also after a
//                  failed load: the nodes read up to the error)
//   NAME.readable  the file that save() writes in the readable layout
//   NAME.values    every node: level, kind, name, text with references
//                  resolved, each attribute entry with its value as read by
//                  name, and where a child lookup by name lands
//   NAME.reset     the readable bytes after every name, text and attribute
//                  was set again to the value read (the escaping of the
//                  document's code page)
//
// mutate: writes COUNT broken copies of each IN into OUTDIR (NAME.mN): one to
// three changes each, a cut, a removed or repeated stretch, a markup byte put
// in or over another, a letter of a tag name in the other case. The copies
// depend only on the input and its place in the list.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "xml/xml_document.h"

namespace {

using quorvane::xml::Document;
using quorvane::xml::Layout;
using quorvane::xml::Node;

void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string entryName(std::string_view entry) { return std::string(entry.substr(0, entry.find('='))); }

// Every node below the top level in document order, with its level.
std::vector<std::pair<Node, std::size_t>> allNodes(const Document& doc) {
  std::vector<std::pair<Node, std::size_t>> out;
  std::vector<std::pair<Node, std::size_t>> stack;
  for (std::size_t i = doc.topCount(); i > 0; --i) stack.emplace_back(doc.topAt(i - 1), 0);
  while (!stack.empty()) {
    auto [n, level] = stack.back();
    stack.pop_back();
    out.emplace_back(n, level);
    for (std::size_t i = n.childCount(); i > 0; --i) stack.emplace_back(n.childAt(i - 1), level + 1);
  }
  return out;
}

std::string values(const Document& doc) {
  std::string out;
  for (const auto& [n, level] : allNodes(doc)) {
    out += std::to_string(level) + " " + std::to_string(static_cast<int>(n.kind())) + " <" + n.name() + "> {" +
           n.text() + "}\n";
    for (std::size_t i = 0; i < n.attributeCount(); ++i) {
      const std::string_view entry = n.heldAttribute(i);
      const std::string name = entryName(entry);
      out += "  @";
      out += entry;
      out += " -> ";
      out += n.attribute(name);
      out += "\n";
    }
    // Lookups by name: which child the name of each of the first children finds.
    for (std::size_t i = 0; i < n.childCount() && i < 50; ++i) {
      const Node found = n.childByName(n.childAt(i).name());
      std::size_t at = 0;
      while (at < n.childCount() && !(n.childAt(at) == found)) ++at;
      out += "  #" + std::to_string(i) + " -> " + (found ? std::to_string(at) : std::string("none")) + "\n";
    }
  }
  return out;
}

void setAgain(const Document& doc) {
  for (const auto& [node, level] : allNodes(doc)) {
    Node n = node;
    if (!n.isElement()) continue;
    try {
      n.setName(n.name());
    } catch (const std::exception&) {
      // a name that reads with a blank (a reference) stays
    }
    if (!n.heldText().empty()) n.setText(n.text());
    for (std::size_t i = 0; i < n.attributeCount(); ++i) {
      const std::string_view entry = n.heldAttribute(i);
      if (entry.find('=') == std::string_view::npos) continue;
      const std::string name = entryName(entry);
      n.setAttribute(name, n.attribute(name));
    }
  }
}

void one(const std::filesystem::path& in, const std::filesystem::path& outDir) {
  const std::string base = (outDir / in.filename()).string();
  Document doc;
  std::string status = "loaded";
  try {
    doc.load(in.string());
  } catch (const std::exception& e) {
    status = e.what();
  }
  status += "\nencoding " + std::to_string(static_cast<int>(doc.fileEncoding())) + " utf8 " +
            std::to_string(doc.utf8Flag()) + "\n";
  writeFile(base + ".load", status);
  doc.setLayout(Layout::Compact);
  writeFile(base + ".compact", doc.saveBytes());
  doc.setLayout(Layout::Readable);
  try {
    doc.save(base + ".readable");
  } catch (const std::exception& e) {
    writeFile(base + ".readable", std::string("save failed: ") + e.what());
  }
  writeFile(base + ".values", values(doc));
  setAgain(doc);
  writeFile(base + ".reset", doc.saveBytes());
}

// splitmix64: fixed and portable.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::size_t below(std::size_t n) {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return n == 0 ? 0 : static_cast<std::size_t>((z ^ (z >> 31)) % n);
  }

 private:
  std::uint64_t state_;
};

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void mutateOnce(std::string& s, Random& r) {
  static constexpr std::string_view kMarkup = "<>/\"'=&;#? \r\n\t!-[]x";
  const std::size_t at = r.below(s.size() + 1);
  const std::size_t length = 1 + r.below(64);
  switch (r.below(6)) {
    case 0: s.resize(at); break;
    case 1: s.erase(at, length); break;
    case 2: s.insert(at, 1, kMarkup[r.below(kMarkup.size())]); break;
    case 3:
      if (at < s.size()) s[at] = r.below(4) == 0 ? static_cast<char>(r.below(256)) : kMarkup[r.below(kMarkup.size())];
      break;
    case 4: s.insert(at, s.substr(at, length)); break;
    default: {
      const std::size_t lt = s.find('<', at);
      if (lt == std::string::npos || lt + 2 >= s.size()) break;
      const std::size_t letter = s[lt + 1] == '/' ? lt + 2 : lt + 1;
      char& c = s[letter];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    }
  }
}

int mutate(const std::filesystem::path& outDir, std::size_t count, int argc, char** argv, int first) {
  for (int i = first; i < argc; ++i) {
    const std::string original = readFile(argv[i]);
    Random r(0x5EED0000u + static_cast<std::uint64_t>(i - first));
    for (std::size_t k = 0; k < count; ++k) {
      std::string s = original;
      const std::size_t changes = 1 + r.below(3);
      for (std::size_t c = 0; c < changes; ++c) mutateOnce(s, r);
      writeFile((outDir / std::filesystem::path(argv[i]).filename()).string() + ".m" + std::to_string(k), s);
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (argc < 4 || (mode != "dump" && mode != "mutate") || (mode == "mutate" && argc < 5)) {
    std::fprintf(stderr, "usage: xml_layouts dump OUTDIR IN...\n       xml_layouts mutate OUTDIR COUNT IN...\n");
    return 2;
  }
  const std::filesystem::path outDir = argv[2];
  std::filesystem::create_directories(outDir);
  if (mode == "mutate") return mutate(outDir, std::stoul(argv[3]), argc, argv, 4);
  int failures = 0;
  for (int i = 3; i < argc; ++i) {
    try {
      one(argv[i], outDir);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "xml_layouts: %s: %s\n", argv[i], e.what());
      ++failures;
    }
  }
  return failures == 0 ? 0 : 1;
}
