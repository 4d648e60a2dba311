#pragma once
// What the update's parts (the dialect, the reconciliation, the presets) read
// alike in a deployment list: the element and attribute names, compared as
// the IDE compares them (A to Z in any case), and the folder and name parts
// of a path relative to the data root. Internal to src/update.
#include <string_view>
#include <utility>

#include "platform/ascii.h"
#include "xml/xml_document.h"

namespace quorvane::deploy_words {

// The tool's own name and keyword tests: equal, ignoring the case of A to Z only.
inline bool sameWord(std::string_view a, std::string_view b) { return equalsIgnoringAsciiCase(a, b); }

// An element of that name (A to Z in any case). The held name is the
// document's own bytes; for a plain ASCII word the test is the same.
inline bool isElementNamed(xml::Node node, std::string_view word) {
  return node.isElement() && sameWord(node.heldName(), word);
}

// The names the update looks up in every entry.
inline const xml::Name kDeployFile("DeployFile");
inline const xml::Name kPlatform("Platform");
inline const xml::Name kClass("Class");
inline const xml::Name kConfiguration("Configuration");
inline const xml::Name kInclude("Include");
inline const xml::Name kLocalName("LocalName");
inline const xml::Name kName("Name");
inline const xml::Name kOverwrite("Overwrite");
inline const xml::Name kRemoteDir("RemoteDir");
inline const xml::Name kRemoteName("RemoteName");

// The folder part of a path relative to the data root (up to and including
// its last backslash or colon) and the name part, the rest.
inline std::pair<std::string_view, std::string_view> splitRelativePath(std::string_view path) {
  std::size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
  return {path.substr(0, cut), path.substr(cut)};
}

}  // namespace quorvane::deploy_words
