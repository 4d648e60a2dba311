#include "reconcile.h"

#include <utility>

#include "update/simpleTools.h"

namespace quorvane {
namespace {

// The tool's own name and keyword tests: equal, ignoring the case of A to Z only.
bool sameWord(std::string_view a, std::string_view b) { return a.size() == b.size() && startsWith(a, b, false); }

bool isDeployFile(xml::Node node) { return sameWord(node.name(), "DeployFile"); }

bool isPlatformFor(xml::Node node, std::string_view target) {
  return sameWord(node.name(), "Platform") && sameWord(node.attribute("Name"), target);
}

// The folder part of a relative path: up to and including its last backslash
// or colon; the name part is the rest.
std::pair<std::string_view, std::string_view> splitRelativePath(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\:");
  if (cut == std::string_view::npos) return {std::string_view{}, path};
  return {path.substr(0, cut + 1), path.substr(cut + 1)};
}

struct TextChange {
  bool changed = false;
  std::string before;
};

// Finds or creates the child of that name and sets its text; tells whether
// the element was created or its held text differs afterwards.
TextChange setChildText(xml::Node parent, std::string_view name, std::string_view value) {
  const std::size_t countBefore = parent.childCount();
  xml::Node child = parent.childByNameAdding(name);
  TextChange result;
  if (parent.childCount() != countBefore) {
    child.setText(value);
    result.changed = true;
    return result;
  }
  const std::string heldBefore(child.heldText());
  result.before = child.text();
  child.setText(value);
  result.changed = child.heldText() != heldBefore;
  return result;
}

// One DeployFile examined by the first pass, in document order.
struct Examined {
  xml::Node entry;  // none when the entry was removed
  std::string localName;
};

void appendUnless(std::string& out, bool cond, std::string_view text) {
  if (!cond) out += text;
}

}  // namespace

std::vector<DeployTarget> defaultTargets(std::string_view iosPrefix, std::string_view androidPrefix) {
  return {{"Android", std::string(androidPrefix)},
          {"iOSDevice", std::string(iosPrefix)},
          {"iOSSimulator", std::string(iosPrefix)}};
}

PlatformChange setNode(xml::Node entry, const std::string& platformName, std::string_view remoteDir,
                       std::string_view remoteName) {
  PlatformChange change;
  change.platform = platformName;
  xml::Node platform;
  const std::size_t count = entry.childCount();
  for (std::size_t i = 0; i < count && !platform; ++i) {
    xml::Node child = entry.childAt(i);
    if (isPlatformFor(child, platformName)) platform = child;
  }
  if (!platform) {
    platform = entry.addChild("Platform");
    platform.setAttribute("Name", platformName);
    change.platformAdded = true;
  }
  TextChange dir = setChildText(platform, "RemoteDir", remoteDir);
  TextChange name = setChildText(platform, "RemoteName", remoteName);
  change.remoteDirChanged = dir.changed;
  change.remoteNameChanged = name.changed;
  change.oldRemoteDir = std::move(dir.before);
  change.oldRemoteName = std::move(name.before);
  change.remoteDir = remoteDir;
  change.remoteName = remoteName;
  return change;
}

std::vector<PlatformChange> updateNodeValues(xml::Node entry, std::string_view relativePath,
                                             const std::vector<DeployTarget>& targets) {
  const auto [folder, name] = splitRelativePath(relativePath);
  std::vector<PlatformChange> changes;
  for (const DeployTarget& target : targets) {
    std::string remoteDir = target.prefix;
    remoteDir += folder;
    PlatformChange change = setNode(entry, target.name, remoteDir, name);
    if (change.platformAdded || change.remoteDirChanged || change.remoteNameChanged)
      changes.push_back(std::move(change));
  }
  return changes;
}

DeployReport proceedNode(xml::Node deployment, const SelectionList& selection, const DeployOptions& options) {
  DeployReport report;
  const std::string& root = options.dataRoot;
  // The kept list, by selection index: a relative path is in it exactly when
  // the selection entry it equals is.
  std::vector<bool> kept(static_cast<std::size_t>(selection.Count()), false);
  std::vector<Examined> examined;

  // Pass 1. Whether an entry goes depends on the entry alone, so the entries
  // are dropped in one compaction pass, with the same result as deleting them
  // one by one while walking the children; the kept ones are updated after.
  deployment.removeChildrenIf([&](xml::Node child) {
    if (!isDeployFile(child)) return false;
    if (!sameWord(child.attribute("Class"), "File")) return false;
    std::string localName = child.attribute("LocalName");
    if (!startsWith(localName, root, false)) return false;
    const int index = selection.IndexOf(std::string_view(localName).substr(root.size()));
    if (index < 0) {
      examined.push_back({xml::Node{}, std::move(localName)});
      return true;
    }
    kept[static_cast<std::size_t>(index)] = true;
    examined.push_back({child, std::move(localName)});
    return false;
  });

  for (Examined& e : examined) {
    if (!e.entry) {
      ++report.removed;
      report.changes.push_back({ChangeKind::Removed, std::move(e.localName), {}});
      continue;
    }
    auto platforms = updateNodeValues(e.entry, std::string_view(e.localName).substr(root.size()), options.targets);
    if (platforms.empty()) {
      ++report.kept;
    } else {
      ++report.updated;
      report.changes.push_back({ChangeKind::Updated, std::move(e.localName), std::move(platforms)});
    }
  }

  // Pass 2: every selected file without a kept entry gets one, in selection order.
  for (int i = 0; i < selection.Count(); ++i) {
    if (kept[static_cast<std::size_t>(i)]) continue;
    const std::string& path = selection.Get(i);
    xml::Node entry = deployment.addChild("DeployFile");
    std::string localName = root + path;
    entry.setAttribute("LocalName", localName);
    entry.setAttribute("Class", "File");
    ++report.added;
    report.changes.push_back({ChangeKind::Added, std::move(localName), updateNodeValues(entry, path, options.targets)});
  }
  return report;
}

xml::Node deploymentSection(xml::Document& document) {
  return document.root()
      .childByNameAdding("ProjectExtensions")
      .childByNameAdding("BorlandProject")
      .childByNameAdding("Deployment");
}

DeployReport reconcileProjectFile(const std::string& projectPath, const SelectionList& selection,
                                  const DeployOptions& options, bool write) {
  xml::Document document;
  document.load(projectPath);
  DeployReport report = proceedNode(deploymentSection(document), selection, options);
  if (write) {
    document.setLayout(xml::Layout::Readable);
    document.save(projectPath);
  }
  return report;
}

std::string describeChange(const DeployChange& change) {
  switch (change.kind) {
    case ChangeKind::Added:
      return "added " + change.localName;
    case ChangeKind::Removed:
      return "removed " + change.localName;
    case ChangeKind::Updated:
      break;
  }
  std::string out = "updated " + change.localName + ":";
  bool first = true;
  for (const PlatformChange& p : change.platforms) {
    appendUnless(out, first, ";");
    first = false;
    out += " " + p.platform;
    if (p.platformAdded) {
      out += " added";
      continue;
    }
    if (p.remoteDirChanged) out += " RemoteDir \"" + p.oldRemoteDir + "\" -> \"" + p.remoteDir + "\"";
    appendUnless(out, !(p.remoteDirChanged && p.remoteNameChanged), ",");
    if (p.remoteNameChanged) out += " RemoteName \"" + p.oldRemoteName + "\" -> \"" + p.remoteName + "\"";
  }
  return out;
}

}  // namespace quorvane
