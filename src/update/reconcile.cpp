#include "reconcile.h"

#include <utility>

#include "state/file_checks.h"
#include "update/simpleTools.h"

namespace quorvane {
namespace {

// The tool's own name and keyword tests: equal, ignoring the case of A to Z only.
bool sameWord(std::string_view a, std::string_view b) { return equalsIgnoringAsciiCase(a, b); }

// The names the update looks up in every entry.
const xml::Name kDeployFile("DeployFile");
const xml::Name kPlatform("Platform");
const xml::Name kClass("Class");
const xml::Name kLocalName("LocalName");
const xml::Name kName("Name");
const xml::Name kRemoteDir("RemoteDir");
const xml::Name kRemoteName("RemoteName");

// The folder part of a relative path: up to and including its last backslash
// or colon; the name part is the rest.
std::pair<std::string_view, std::string_view> splitRelativePath(std::string_view path) {
  std::size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
  return {path.substr(0, cut), path.substr(cut)};
}

// Finds the first child of that name, or appends one, and gives it the text.
// Returns whether the child was created or its held text changed; before
// receives the text it had (empty when created).
bool setChildText(xml::Node parent, const xml::Name& name, std::string_view text, std::string& before) {
  xml::Node child = parent.childByName(name);
  const bool created = !child;
  if (created)
    child = parent.addChild(name);
  else
    before = child.text();
  const bool textChanged = child.setText(text);
  return created || textChanged;
}

bool anyChange(const PlatformChange& change) {
  return change.platformAdded || change.remoteDirChanged || change.remoteNameChanged;
}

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
  // Only the children the entry has now: a Platform appended below is never
  // one of them.
  const std::size_t count = entry.childCount();
  for (std::size_t i = 0; i < count; ++i) {
    const xml::Node child = entry.childAt(i);
    if (sameWord(child.name(), "Platform") && sameWord(child.attribute(kName), platformName)) {
      platform = child;
      break;
    }
  }
  if (!platform) {
    platform = entry.addChild(kPlatform);
    platform.setAttribute(kName, platformName);
    change.platformAdded = true;
  }
  change.remoteDirChanged = setChildText(platform, kRemoteDir, remoteDir, change.oldRemoteDir);
  change.remoteNameChanged = setChildText(platform, kRemoteName, remoteName, change.oldRemoteName);
  change.remoteDir = remoteDir;
  change.remoteName = remoteName;
  return change;
}

std::vector<PlatformChange> updateNodeValues(xml::Node entry, std::string_view relativePath,
                                             const std::vector<DeployTarget>& targets) {
  const auto [folder, name] = splitRelativePath(relativePath);
  std::vector<PlatformChange> changes;
  std::string remoteDir;
  for (const DeployTarget& target : targets) {
    remoteDir.assign(target.prefix).append(folder);
    PlatformChange change = setNode(entry, target.name, remoteDir, name);
    if (anyChange(change)) changes.push_back(std::move(change));
  }
  return changes;
}

DeployReport proceedNode(xml::Node deployment, const SelectionList& selection, const DeployOptions& options) {
  DeployReport report;
  const std::string& root = options.dataRoot;
  const auto record = [&](ChangeKind kind, std::string localName, std::vector<PlatformChange> platforms) {
    if (options.listChanges) report.changes.push_back({kind, std::move(localName), std::move(platforms)});
  };
  // The kept list, by selection index: a relative path is in it exactly when
  // the selection entry it equals (by the selection's own comparison) is.
  std::vector<bool> kept(static_cast<std::size_t>(selection.Count()), false);

  // Pass 1: the tool's entries whose file is not selected go; the others
  // keep their place and get their platforms. The number of children is
  // counted afresh at every step: a removal moves the next child into i.
  for (std::size_t i = 0; i < deployment.childCount();) {
    xml::Node child = deployment.childAt(i);
    if (!sameWord(child.name(), "DeployFile") || !sameWord(child.attribute(kClass), "File")) {
      ++i;
      continue;
    }
    std::string localName = child.attribute(kLocalName);
    if (!startsWith(localName, root, false)) {
      ++i;
      continue;
    }
    const std::string_view relative = std::string_view(localName).substr(root.size());
    const int at = selection.IndexOf(relative);
    if (at < 0) {
      child.remove();
      ++report.removed;
      record(ChangeKind::Removed, std::move(localName), {});
      continue;
    }
    kept[static_cast<std::size_t>(at)] = true;
    std::vector<PlatformChange> changes = updateNodeValues(child, relative, options.targets);
    if (changes.empty()) {
      ++report.kept;
    } else {
      ++report.updated;
      record(ChangeKind::Updated, std::move(localName), std::move(changes));
    }
    ++i;
  }

  // Pass 2: every selected file without a kept entry gets one, appended in
  // selection order.
  for (int i = 0; i < selection.Count(); ++i) {
    if (kept[static_cast<std::size_t>(i)]) continue;
    const std::string& path = selection.Get(i);
    std::string localName = root + path;
    xml::Node entry = deployment.addChild(kDeployFile);
    entry.setAttribute(kLocalName, localName);
    entry.setAttribute(kClass, "File");
    ++report.added;
    std::vector<PlatformChange> changes = updateNodeValues(entry, path, options.targets);
    record(ChangeKind::Added, std::move(localName), std::move(changes));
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
  // The document lives only for this update.
  // Every error names the project file.
  return naming(projectPath, [&] {
    xml::Document document;
    document.setLayout(options.layout);  // before the load: the IDE layout keeps what it reads
    refuseSpecialFile(projectPath);
    document.load(projectPath);
    DeployReport report = proceedNode(deploymentSection(document), selection, options);
    if (write) document.save(projectPath);
    return report;
  });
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
