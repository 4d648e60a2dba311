#pragma once
// Small helpers shared by the document, writer and save tests.
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "xml/xml_internal.h"

namespace quorvane::xml::test {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<unsigned> counter{0};
    auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    path_ = std::filesystem::temp_directory_path() /
            ("quorvane-xmldoc-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
             std::to_string(stamp));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline unsigned modeOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// The inner data of a document, for building node kinds the interface does
// not make (text nodes, comments...) and for setting the file encoding.
inline DocumentData& dataOf(const Document& doc) { return *NodeAccess::document(doc.root()); }

// Appends a node of any kind with the given held name and text.
inline Node appendRaw(Node parent, NodeKind kind, std::string_view name, std::string_view text) {
  DocumentData& d = *NodeAccess::document(parent);
  NodeData* n = d.newNode(kind);
  n->name = d.hold(name);
  n->text = d.hold(text);
  d.appendChild(NodeAccess::data(parent), n);
  return NodeAccess::make(n, &d);
}

}  // namespace quorvane::xml::test
