/*
 * Reads a group file into an xml::Document and turns the Include texts of its Projects elements
 * into full project paths. The walk goes two levels down, ItemGroup under the root and Projects
 * under that, and splits each Include at its semicolons. Recognising a group looks at the path's
 * ending alone and opens nothing.
 */
#include "project_group.h"

#include "platform/files.h"
#include "state/file_checks.h"
#include "sync_run.h"
#include "update/simpleTools.h"
#include "xml/xml_document.h"

namespace quorvane::cli {
namespace {

// Equal lengths turn the prefix test into a test of the whole word.
bool sameWord(std::string_view a, std::string_view b) { return a.size() == b.size() && startsWith(a, b, false); }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

bool isAbsolute(std::string_view path) {
  return (path.size() >= 2 && path[1] == ':') || path.starts_with("\\") || path.starts_with("/");
}

}  // namespace

bool isProjectGroup(std::string_view path) {
  constexpr std::string_view kExtension = ".groupproj";
  // The strict > comes before the substr, so the subtraction cannot wrap; a path that is just
  // ".groupproj" is no group.
  return path.size() > kExtension.size() && sameWord(path.substr(path.size() - kExtension.size()), kExtension);
}

std::vector<GroupProject> groupProjects(const std::string& groupPath) {
  xml::Document group;
  naming(groupPath, [&] {
    refuseSpecialFile(groupPath);
    group.load(groupPath);
  });
  const std::string folder(folderPart(groupPath));
  std::vector<GroupProject> projects;
  const xml::Node root = group.root();
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    const xml::Node items = root.childAt(i);
    if (!items.isElement() || !sameWord(items.name(), "ItemGroup")) continue;
    for (std::size_t j = 0; j < items.childCount(); ++j) {
      const xml::Node item = items.childAt(j);
      if (!item.isElement() || !sameWord(item.name(), "Projects")) continue;
      const std::string includeText = item.attribute("Include");
      std::string_view include = includeText;
      for (;;) {
        // "A.dproj; B.dproj;" is cut at 7, then at 8 of the rest " B.dproj;"; the last round sees
        // an empty text, which is skipped.
        const std::size_t cut = include.find(';');
        const std::string_view listed = trimmed(include.substr(0, cut));
        if (!listed.empty()) {
          const std::string path = isAbsolute(listed) ? std::string(listed) : folder + std::string(listed);
          projects.push_back({std::string(listed), absoluteProjectPath(path)});
        }
        if (cut == std::string_view::npos) break;
        include.remove_prefix(cut + 1);
      }
    }
  }
  return projects;
}

}  // namespace quorvane::cli
