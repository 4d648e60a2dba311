#include "reconcile.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>

#include "update/simpleTools.h"

namespace quorvane {
namespace {

// The tool's own name and keyword tests: equal, ignoring the case of A to Z only.
bool sameWord(std::string_view a, std::string_view b) { return a.size() == b.size() && startsWith(a, b, false); }

// The tool's element-name tests compare with ASCII words, so the held bytes
// of a name give the same answer as the name itself.
bool isDeployFile(xml::Node node) { return sameWord(node.heldName(), "DeployFile"); }

// The names the update looks up again and again.
const xml::Name kDeployFile("DeployFile");
const xml::Name kPlatform("Platform");
const xml::Name kClass("Class");
const xml::Name kLocalName("LocalName");
const xml::Name kName("Name");
const xml::Name kRemoteDir("RemoteDir");
const xml::Name kRemoteName("RemoteName");

bool attributeIsWord(xml::Node node, const xml::Name& name, std::string_view word) {
  if (std::optional<std::string_view> view = node.attributeView(name)) return sameWord(*view, word);
  return sameWord(node.attribute(name), word);
}

// The folder part of a relative path: up to and including its last backslash
// or colon; the name part is the rest.
std::pair<std::string_view, std::string_view> splitRelativePath(std::string_view path) {
  std::size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '\\' && path[cut - 1] != ':') --cut;
  return {path.substr(0, cut), path.substr(cut)};
}

// True when the document holds the text exactly as given: escaping leaves
// printable ASCII other than & < > ' " unchanged, in every held form.
constexpr std::array<bool, 256> kHeldAsGiven = [] {
  std::array<bool, 256> table{};
  for (int c = 0x20; c <= 0x7E; ++c) table[static_cast<std::size_t>(c)] = true;
  for (unsigned char c : {'&', '<', '>', '\'', '"'}) table[c] = false;
  return table;
}();

bool heldAsGiven(std::string_view text) {
  for (char c : text)
    if (!kHeldAsGiven[static_cast<unsigned char>(c)]) return false;
  return true;
}

struct TextChange {
  bool changed = false;
  std::string before;
  xml::Node child;  // the element whose text was set
};

// The text an element is to get: given as such, or already held by another
// element of the same document that was given the same text in this update
// (then its bytes are shared, not escaped and copied again).
struct TextSource {
  std::string_view value;
  xml::Node holder;  // none: escape and hold value
};

// Gives the element the text; whether its held bytes changed.
bool giveText(xml::Node element, const TextSource& text) {
  return text.holder ? element.copyTextFrom(text.holder) : element.setText(text.value);
}

// Finds or creates the child of that name and sets its text; tells whether
// the element was created or its held text differs afterwards. In a parent
// that this update created, the child is known to be missing.
TextChange setChildText(xml::Node parent, const xml::Name& name, const TextSource& text, bool parentIsNew,
                        bool keepBefore) {
  TextChange result;
  xml::Node child = parentIsNew ? xml::Node{} : parent.childByName(name);
  const bool created = !child;
  if (created) child = parent.addChild(name);
  if (keepBefore && !created) result.before = child.text();
  const bool textChanged = giveText(child, text);
  result.changed = created || textChanged;
  result.child = child;
  return result;
}

// An attribute's value: a view of the held bytes when they read as they
// stand, otherwise a resolved copy kept here.
class AttributeValue {
 public:
  AttributeValue() = default;
  AttributeValue(xml::Node node, const xml::Name& name) { read(node, name); }
  explicit AttributeValue(std::string_view known) : view_(known) {}

  void read(xml::Node node, const xml::Name& name) {
    if (std::optional<std::string_view> view = node.attributeView(name)) {
      view_ = *view;
      copied_ = false;
    } else {
      copy_ = node.attribute(name);
      copied_ = true;
    }
  }
  std::string_view view() const { return copied_ ? std::string_view(copy_) : view_; }

 private:
  std::string_view view_;
  std::string copy_;
  bool copied_ = false;
};

// The Platform children of one entry, in document order: those the entry had
// when its update began, then those the update added. A Name is read when a
// lookup first needs it.
struct PlatformSlot {
  explicit PlatformSlot(xml::Node node) : platform(node) {}
  // A Platform this update added, with a Name that reads back as given; the
  // text must outlive the slot.
  PlatformSlot(xml::Node node, std::string_view knownName) : platform(node), nameRead(true), name(knownName) {}

  xml::Node platform;
  bool nameRead = false;
  AttributeValue name;

  std::string_view platformName() {
    if (!nameRead) {
      name.read(platform, kName);
      nameRead = true;
    }
    return name.view();
  }
};
using PlatformSlots = std::vector<PlatformSlot>;

void collectPlatformSlots(xml::Node entry, PlatformSlots& slots) {
  slots.clear();
  const std::size_t count = entry.childCount();
  for (std::size_t i = 0; i < count; ++i) {
    xml::Node child = entry.childAt(i);
    if (sameWord(child.heldName(), "Platform")) slots.emplace_back(child);
  }
}

// The RemoteDir and RemoteName elements of one target.
struct RemoteNodes {
  xml::Node dir;
  xml::Node name;
};

// setNode on an entry whose Platform children are listed in slots. The slots
// are exactly the Platform children the entry has when the call begins, so
// the first match is the one a walk over the children would find.
// Without listChanges only the change flags are filled in; set, when given,
// receives the RemoteDir and RemoteName elements that were given the texts.
PlatformChange setNodeIn(PlatformSlots& slots, xml::Node entry, const std::string& platformName,
                         const TextSource& remoteDir, const TextSource& remoteName, bool listChanges,
                         RemoteNodes* set = nullptr) {
  PlatformChange change;
  if (listChanges) change.platform = platformName;
  xml::Node platform;
  for (PlatformSlot& slot : slots)
    if (sameWord(slot.platformName(), platformName)) {
      platform = slot.platform;
      break;
    }
  if (!platform) {
    platform = entry.addChild(kPlatform);
    platform.setAttribute(kName, platformName);
    // The Name just set reads back as given unless escaping changed it.
    if (heldAsGiven(platformName))
      slots.emplace_back(platform, std::string_view(platformName));
    else
      slots.emplace_back(platform);
    change.platformAdded = true;
  }
  TextChange dir = setChildText(platform, kRemoteDir, remoteDir, change.platformAdded, listChanges);
  TextChange name = setChildText(platform, kRemoteName, remoteName, change.platformAdded, listChanges);
  change.remoteDirChanged = dir.changed;
  change.remoteNameChanged = name.changed;
  if (listChanges && (change.platformAdded || dir.changed || name.changed)) {
    change.oldRemoteDir = std::move(dir.before);
    change.oldRemoteName = std::move(name.before);
    change.remoteDir = remoteDir.value;
    change.remoteName = remoteName.value;
  }
  if (set != nullptr) *set = {dir.child, name.child};
  return change;
}

// Where the texts of one target lie in an entry that pass 2 built: the
// index of the Platform among the entry's children, and of its RemoteDir
// and RemoteName among the Platform's.
struct TargetPlace {
  std::size_t platform;
  std::size_t dir;
  std::size_t name;
};

std::size_t indexAmongSiblings(xml::Node node) {
  const xml::Node parent = node.parent();
  std::size_t i = 0;
  while (!(parent.childAt(i) == node)) ++i;
  return i;
}

// Gives entries one Platform per target. Keeps what one entry's update needs
// from entry to entry, so that an update of thousands allocates little.
class PlatformUpdater {
 public:
  PlatformUpdater(const std::vector<DeployTarget>& targets, bool listChanges)
      : targets_(targets), listChanges_(listChanges) {}

  // Whether any target of the entry changed; with listChanges the changed
  // targets are appended to changes. With places, where each target's texts
  // now lie in the entry.
  bool update(xml::Node entry, std::string_view relativePath, std::vector<PlatformChange>& changes,
              std::vector<TargetPlace>* places = nullptr) {
    collectPlatformSlots(entry, slots_);
    if (places != nullptr) places->clear();
    bool any = false;
    forEachTarget(relativePath, [&](const DeployTarget& target, const TextSource& dir, const TextSource& name) {
      RemoteNodes set;
      PlatformChange change = setNodeIn(slots_, entry, target.name, dir, name, listChanges_, &set);
      if (places != nullptr) {
        places->push_back({indexAmongSiblings(set.dir.parent()), indexAmongSiblings(set.dir),
                           indexAmongSiblings(set.name)});
      }
      if (change.platformAdded || change.remoteDirChanged || change.remoteNameChanged) {
        any = true;
        if (listChanges_) changes.push_back(std::move(change));
      }
      return set;
    });
    return any;
  }

  // The texts of a copy of an entry that update() built with these places:
  // the same steps on the same elements, so the copy ends as update() would
  // have left a new entry.
  void updateCopy(xml::Node copy, std::string_view relativePath, const std::vector<TargetPlace>& places) {
    std::size_t t = 0;
    forEachTarget(relativePath, [&](const DeployTarget&, const TextSource& dir, const TextSource& name) {
      const TargetPlace& place = places[t++];
      const xml::Node platform = copy.childAt(place.platform);
      const RemoteNodes at{platform.childAt(place.dir), platform.childAt(place.name)};
      giveText(at.dir, dir);
      giveText(at.name, name);
      return at;
    });
  }

 private:
  // Calls set(target, remote folder, remote name) for each target in order;
  // set returns the elements it gave the texts. The targets share the remote
  // name, and those with the same prefix the remote folder: the first
  // element given a text lends it to the others.
  template <class Set>
  void forEachTarget(std::string_view relativePath, Set&& set) {
    const auto [folder, name] = splitRelativePath(relativePath);
    RemoteNodes previous;
    const std::string* previousPrefix = nullptr;
    for (const DeployTarget& target : targets_) {
      const bool sameDir = previousPrefix != nullptr && *previousPrefix == target.prefix;
      if (!sameDir) remoteDir_.assign(target.prefix).append(folder);
      previous = set(target, TextSource{remoteDir_, sameDir ? previous.dir : xml::Node{}},
                     TextSource{name, previous.name});
      previousPrefix = &target.prefix;
    }
  }

  const std::vector<DeployTarget>& targets_;
  bool listChanges_;
  PlatformSlots slots_;
  std::string remoteDir_;
};

// Index of a relative path in the selection. A path spelled exactly like an
// entry is that entry, since the list holds no two equal entries; it is found
// by hash, and every other spelling by the list's own search.
class SelectionIndex {
 public:
  explicit SelectionIndex(const SelectionList& selection) : selection_(selection) {
    const auto count = static_cast<std::size_t>(selection.Count());
    texts_.reserve(count);
    for (int i = 0; i < selection.Count(); ++i) texts_.push_back(selection.Get(i));
    // Open addressing, at most half full.
    std::size_t size = 16;
    while (size < 2 * count) size *= 2;
    slots_.assign(size, -1);
    mask_ = size - 1;
    for (std::size_t i = 0; i < count; ++i) {
      std::size_t at = std::hash<std::string_view>{}(texts_[i]) & mask_;
      while (slots_[at] >= 0) at = (at + 1) & mask_;
      slots_[at] = static_cast<int>(i);
    }
  }
  int find(std::string_view path) const {
    for (std::size_t at = std::hash<std::string_view>{}(path) & mask_; slots_[at] >= 0; at = (at + 1) & mask_)
      if (texts_[static_cast<std::size_t>(slots_[at])] == path) return slots_[at];
    return selection_.IndexOf(path);
  }

 private:
  const SelectionList& selection_;
  std::vector<std::string_view> texts_;  // the entries, in the list's order
  std::vector<int> slots_;               // index into texts_, -1 when free
  std::size_t mask_ = 0;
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
  PlatformSlots slots;
  collectPlatformSlots(entry, slots);
  return setNodeIn(slots, entry, platformName, {remoteDir, {}}, {remoteName, {}}, true);
}

std::vector<PlatformChange> updateNodeValues(xml::Node entry, std::string_view relativePath,
                                             const std::vector<DeployTarget>& targets) {
  std::vector<PlatformChange> changes;
  PlatformUpdater(targets, true).update(entry, relativePath, changes);
  return changes;
}

DeployReport proceedNode(xml::Node deployment, const SelectionList& selection, const DeployOptions& options) {
  DeployReport report;
  const std::string& root = options.dataRoot;
  // The kept list, by selection index: a relative path is in it exactly when
  // the selection entry it equals is.
  std::vector<bool> kept(static_cast<std::size_t>(selection.Count()), false);
  const SelectionIndex index(selection);
  PlatformUpdater platforms(options.targets, options.listChanges);
  std::vector<PlatformChange> changes;

  // Pass 1, in one walk. Whether an entry goes depends on the entry alone,
  // so the entries are dropped in one compaction pass, with the same result
  // as deleting them one by one while walking the children. A kept entry
  // gets its platforms when it is met: that changes nothing but its own
  // elements.
  deployment.removeChildrenIf([&](xml::Node child) {
    if (!isDeployFile(child)) return false;
    if (!attributeIsWord(child, kClass, "File")) return false;
    const AttributeValue localName(child, kLocalName);
    if (!startsWith(localName.view(), root, false)) return false;
    const std::string_view relative = localName.view().substr(root.size());
    const int at = index.find(relative);
    if (at < 0) {
      ++report.removed;
      if (options.listChanges) report.changes.push_back({ChangeKind::Removed, std::string(localName.view()), {}});
      return true;
    }
    kept[static_cast<std::size_t>(at)] = true;
    changes.clear();
    if (!platforms.update(child, relative, changes)) {
      ++report.kept;
    } else {
      ++report.updated;
      if (options.listChanges)
        report.changes.push_back({ChangeKind::Updated, std::string(localName.view()), std::move(changes)});
    }
    return false;
  });

  // Pass 2: every selected file without a kept entry gets one, in selection
  // order. All new entries have the same elements: the first is built step
  // by step, the others are copies of it given their own LocalName and texts
  // (unless the changes are listed, which the steps tell).
  std::string localName;
  xml::Node model;
  std::vector<TargetPlace> places;
  for (int i = 0; i < selection.Count(); ++i) {
    if (kept[static_cast<std::size_t>(i)]) continue;
    const std::string& path = selection.Get(i);
    localName.assign(root).append(path);
    ++report.added;
    if (model) {
      xml::Node entry = deployment.addCopyOf(model);
      entry.setAttribute(kLocalName, localName);
      platforms.updateCopy(entry, path, places);
      continue;
    }
    xml::Node entry = deployment.addChild(kDeployFile);
    entry.setAttribute(kLocalName, localName);
    entry.setAttribute(kClass, "File");
    changes.clear();
    platforms.update(entry, path, changes, &places);
    if (options.listChanges)
      report.changes.push_back({ChangeKind::Added, localName, std::move(changes)});
    else
      model = entry;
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
  // The document lives only for this update.
  document.loadBriefly(projectPath);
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
