#include "reconcile.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>

#include "state/file_checks.h"
#include "update/deploy_words.h"
#include "update/simpleTools.h"

namespace quorvane {
namespace {

using namespace deploy_words;

// How Platform elements are written and brought in step.
struct PlatformForm {
  // The IDE's conventions (DeployDialect::withConfigurations).
  bool ide = false;
  // New Platforms end in <Overwrite>true</Overwrite>.
  bool overwrite = false;
  // Fill the texts of each PlatformChange.
  bool listChanges = true;
};

const PlatformForm kPlainForm{};

bool anyChange(const PlatformChange& change) {
  return change.platformAdded || change.remoteDirChanged || change.remoteNameChanged;
}

// The first Platform among the entry's children whose Name is that name.
xml::Node findPlatform(xml::Node entry, std::string_view name) {
  const std::size_t count = entry.childCount();
  for (std::size_t i = 0; i < count; ++i) {
    const xml::Node child = entry.childAt(i);
    if (isElementNamed(child, "Platform") && sameWord(child.attribute(kName), name)) return child;
  }
  return {};
}

// A new child of that name put before the child at `index` of the parent.
xml::Node insertChild(xml::Node parent, const xml::Name& name, std::size_t index) {
  xml::Node added = parent.addChild(name);
  std::vector<xml::Node> order;
  const std::size_t count = parent.childCount();
  order.reserve(count);
  for (std::size_t i = 0; i + 1 < count; ++i) {
    if (i == index) order.push_back(added);
    order.push_back(parent.childAt(i));
  }
  if (index + 1 >= count) order.push_back(added);
  parent.reorderChildren(order);
  return added;
}

// The index of the parent's first child of that name; its child count when none.
std::size_t indexOfChild(xml::Node parent, std::string_view word) {
  const std::size_t count = parent.childCount();
  for (std::size_t i = 0; i < count; ++i)
    if (isElementNamed(parent.childAt(i), word)) return i;
  return count;
}

// Brings an existing Platform in step with the remote folder and name.
PlatformChange bringInStep(xml::Node platform, std::string_view name, std::string_view remoteDir,
                           std::string_view remoteName, const PlatformForm& form) {
  PlatformChange change;
  xml::Node dir = platform.childByName(kRemoteDir);
  if (dir) {
    std::string before = dir.text();
    if (before == remoteDir) {
      change.remoteDirChanged = dir.setText(remoteDir);  // the same text, perhaps other bytes
    } else if (!sameRemoteFolder(before, remoteDir)) {
      if (form.ide && remoteDir.empty())
        dir.remove();  // the IDE writes no empty RemoteDir
      else
        dir.setText(remoteDir);
      change.remoteDirChanged = true;
    }
    if (form.listChanges) change.oldRemoteDir = std::move(before);
  } else if (!form.ide || !remoteDir.empty()) {
    // An absent RemoteDir is the empty folder in the IDE's files; where the
    // IDE writes one, it comes first.
    dir = form.ide ? insertChild(platform, kRemoteDir, 0) : platform.addChild(kRemoteDir);
    dir.setText(remoteDir);
    change.remoteDirChanged = true;
  }
  xml::Node file = platform.childByName(kRemoteName);
  if (file) {
    if (form.listChanges) change.oldRemoteName = file.text();
    change.remoteNameChanged = file.setText(remoteName);
  } else {
    file = form.ide ? insertChild(platform, kRemoteName, indexOfChild(platform, "Overwrite"))
                    : platform.addChild(kRemoteName);
    file.setText(remoteName);
    change.remoteNameChanged = true;
  }
  if (form.listChanges) {
    change.platform = name;
    change.remoteDir = remoteDir;
    change.remoteName = remoteName;
  }
  return change;
}

// Appends a new Platform to the entry, as the form writes it.
PlatformChange addPlatform(xml::Node entry, std::string_view name, std::string_view remoteDir,
                           std::string_view remoteName, const PlatformForm& form) {
  PlatformChange change;
  xml::Node platform = entry.addChild(kPlatform);
  platform.setAttribute(kName, name);
  change.platformAdded = true;
  if (!form.ide || !remoteDir.empty()) {
    platform.addChild(kRemoteDir).setText(remoteDir);
    change.remoteDirChanged = true;
  }
  platform.addChild(kRemoteName).setText(remoteName);
  change.remoteNameChanged = true;
  if (form.overwrite) platform.addChild(kOverwrite).setText("true");
  if (form.listChanges) {
    change.platform = name;
    change.remoteDir = remoteDir;
    change.remoteName = remoteName;
  }
  return change;
}

void appendUnless(std::string& out, bool cond, std::string_view text) {
  if (!cond) out += text;
}

// One update of a Deployment element.
class Reconciler {
 public:
  Reconciler(xml::Node deployment, const SelectionList& selection, const DeployOptions& options)
      : deployment_(deployment), selection_(selection), options_(options), root_(options.dataRoot) {}

  DeployReport run() {
    planEntries();
    form_ = PlatformForm{dialect_.withConfigurations, dialect_.overwrite, options_.listChanges};
    slots_ = std::max<std::size_t>(1, dialect_.configurations.size());
    noteHeldTargets();
    removeAndUpdate();
    const std::size_t existing = deployment_.childCount();
    addMissing();
    if (dialect_.withConfigurations && deployment_.childCount() > existing) placeNewEntries(existing);
    return std::move(report_);
  }

 private:
  // What the update does with one child of Deployment.
  static constexpr int kNotOurs = -2;
  static constexpr int kAllSlots = -1;
  static constexpr int kNoSlot = -2;
  struct Plan {
    int selected = kNotOurs;  // the selection index of its file; -1: not selected
    int slot = kAllSlots;     // the configuration it is for
    std::string localName;    // the tool's entries
  };

  // One walk over the children: which are the tool's, whose file is
  // selected, and what the entries show of the project's dialect.
  void planEntries() {
    DeploymentSurvey survey(root_);
    const std::size_t count = deployment_.childCount();
    plans_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const xml::Node child = deployment_.childAt(i);
      if (!isElementNamed(child, "DeployFile")) continue;
      if (!sameWord(child.attribute(kClass), "File")) {
        survey.add(child, EntryGroup::OtherClass);
        continue;
      }
      std::string localName = child.attribute(kLocalName);
      if (!startsWith(localName, root_, false)) {
        survey.add(child, EntryGroup::OtherFile);
        continue;
      }
      // The relative path is taken unchanged from the project file.
      const std::string_view relative = std::string_view(localName).substr(root_.size());
      if (isUntouched(relative)) {
        // Its file may well be there: it stays, as the entries that stay do.
        ++report_.untouched;
        survey.add(child, EntryGroup::DataFolderFile);
        continue;
      }
      Plan& plan = plans_[i];
      plan.selected = selection_.IndexOf(relative);
      plan.localName = std::move(localName);
      survey.add(child, plan.selected >= 0 ? EntryGroup::DataFolderFile : EntryGroup::DataFolderFileRemoved);
    }
    dialect_ = options_.dialect ? *options_.dialect
                                : decideDialect(survey, projectBuildConfigurations(deployment_));
  }

  // Whether a path relative to the data root lies in a folder whose files
  // are unknown.
  bool isUntouched(std::string_view relative) const {
    for (const std::string& folder : options_.untouchedFolders)
      if (liesInFolder(relative, folder)) return true;
    return false;
  }

  int slotOf(const std::string& configuration) const {
    if (dialect_.configurations.empty() || configuration.empty()) return kAllSlots;
    for (std::size_t s = 0; s < dialect_.configurations.size(); ++s)
      if (sameWord(dialect_.configurations[s], configuration)) return static_cast<int>(s);
    return kNoSlot;
  }

  std::size_t heldIndex(int selected, std::size_t slot, std::size_t target) const {
    return (static_cast<std::size_t>(selected) * slots_ + slot) * options_.targets.size() + target;
  }

  // The slots an entry for that slot counts for.
  std::pair<std::size_t, std::size_t> slotRange(int slot) const {
    if (slot == kAllSlots) return {0, slots_};
    if (slot == kNoSlot) return {0, 0};
    return {static_cast<std::size_t>(slot), static_cast<std::size_t>(slot) + 1};
  }

  // Which (file, configuration) the kept entries cover and which targets
  // they hold, as the project stands before the update.
  void noteHeldTargets() {
    const std::size_t files = static_cast<std::size_t>(selection_.Count());
    const std::size_t targets = options_.targets.size();
    covered_.assign(files * slots_, 0);
    held_.assign(files * slots_ * targets, 0);
    for (std::size_t i = 0; i < plans_.size(); ++i) {
      Plan& plan = plans_[i];
      if (plan.selected < 0) continue;
      const xml::Node entry = deployment_.childAt(i);
      if (!dialect_.configurations.empty()) plan.slot = slotOf(entry.attribute(kConfiguration));
      const auto [first, last] = slotRange(plan.slot);
      for (std::size_t s = first; s < last; ++s) covered_[static_cast<std::size_t>(plan.selected) * slots_ + s] = 1;
      for (std::size_t c = 0; c < entry.childCount(); ++c) {
        const xml::Node platform = entry.childAt(c);
        if (!isElementNamed(platform, "Platform")) continue;
        const std::string name = platform.attribute(kName);
        for (std::size_t t = 0; t < targets; ++t) {
          if (!sameWord(options_.targets[t].name, name)) continue;
          for (std::size_t s = first; s < last; ++s) held_[heldIndex(plan.selected, s, t)] = 1;
        }
      }
    }
  }

  bool heldElsewhere(const Plan& plan, std::size_t target) const {
    const auto [first, last] = slotRange(plan.slot);
    for (std::size_t s = first; s < last; ++s)
      if (held_[heldIndex(plan.selected, s, target)]) return true;
    return false;
  }

  void record(ChangeKind kind, std::string localName, std::vector<PlatformChange> platforms, xml::Node entry,
              std::string configuration = {}) {
    if (!options_.listChanges) return;
    // The configuration is named where the dialect tells entries apart by it.
    if (!dialect_.withConfigurations)
      configuration.clear();
    else if (entry)
      configuration = entry.attribute(kConfiguration);
    report_.changes.push_back({kind, std::move(localName), std::move(platforms), std::move(configuration)});
  }

  // The targets of one entry for its file: each target's Platform brought in
  // step; a missing one added when the shape and the other entries allow.
  std::vector<PlatformChange> updatePlatforms(xml::Node entry, std::string_view relative, const Plan* plan) {
    const auto [folder, name] = splitRelativePath(relative);
    std::vector<PlatformChange> changes;
    std::string remoteDir;
    for (std::size_t t = 0; t < options_.targets.size(); ++t) {
      const DeployTarget& target = options_.targets[t];
      remoteDir.assign(target.prefix).append(folder);
      PlatformChange change;
      if (const xml::Node platform = findPlatform(entry, target.name)) {
        change = bringInStep(platform, target.name, remoteDir, name, form_);
      } else if (dialect_.shape == EntryShape::Grouped && (plan == nullptr || !form_.ide || !heldElsewhere(*plan, t))) {
        change = addPlatform(entry, target.name, remoteDir, name, form_);
        // In the IDE's projects no target is given twice to one file and
        // configuration; the older shape gives every entry of a file every
        // target, as it always did.
        if (plan != nullptr && form_.ide) {
          const auto [first, last] = slotRange(plan->slot);
          for (std::size_t s = first; s < last; ++s) held_[heldIndex(plan->selected, s, t)] = 1;
        }
      }
      if (anyChange(change)) changes.push_back(std::move(change));
    }
    return changes;
  }

  // The tool's entries whose file is not selected go, in one pass; the
  // others keep their place and are brought in step.
  void removeAndUpdate() {
    std::size_t i = 0;
    deployment_.removeChildrenIf([&](xml::Node child) {
      Plan& plan = plans_[i++];
      if (plan.selected == kNotOurs) return false;
      if (plan.selected < 0) {
        ++report_.removed;
        if (options_.listChanges) {
          std::vector<PlatformChange> platforms;
          for (std::size_t c = 0; c < child.childCount(); ++c)
            if (isElementNamed(child.childAt(c), "Platform")) {
              platforms.emplace_back();
              platforms.back().platform = child.childAt(c).attribute(kName);
            }
          record(ChangeKind::Removed, std::move(plan.localName), std::move(platforms), child);
        }
        return true;
      }
      const std::string_view relative = std::string_view(plan.localName).substr(root_.size());
      std::vector<PlatformChange> changes = updatePlatforms(child, relative, &plan);
      if (changes.empty()) {
        ++report_.kept;
      } else {
        ++report_.updated;
        record(ChangeKind::Updated, std::move(plan.localName), std::move(changes), child);
      }
      return false;
    });
    plans_.clear();
  }

  xml::Node newEntry(const std::string& localName, std::size_t slot) {
    xml::Node entry = deployment_.addChild(kDeployFile);
    entry.setAttribute(kLocalName, localName);
    if (!dialect_.configurations.empty()) entry.setAttribute(kConfiguration, dialect_.configurations[slot]);
    entry.setAttribute(kClass, "File");
    ++report_.added;
    return entry;
  }

  std::string configurationOf(std::size_t slot) const {
    return dialect_.configurations.empty() ? std::string() : dialect_.configurations[slot];
  }

  // Every selected file gets the entries it lacks, appended in selection order.
  void addMissing() {
    const std::vector<DeployTarget>& targets = options_.targets;
    for (int i = 0; i < selection_.Count(); ++i) {
      const std::string& path = selection_.Get(i);
      if (isUntouched(path)) continue;
      const std::string localName = root_ + path;
      for (std::size_t s = 0; s < slots_; ++s) {
        if (dialect_.shape == EntryShape::Grouped) {
          if (covered_[static_cast<std::size_t>(i) * slots_ + s]) continue;
          const xml::Node entry = newEntry(localName, s);
          record(ChangeKind::Added, localName, updatePlatforms(entry, path, nullptr), {}, configurationOf(s));
          continue;
        }
        const auto [folder, name] = splitRelativePath(path);
        for (std::size_t t = 0; t < targets.size(); ++t) {
          if (held_[heldIndex(i, s, t)]) continue;
          // A target named twice gets one entry.
          const auto repeated = std::find_if(targets.begin(), targets.begin() + static_cast<std::ptrdiff_t>(t),
                                             [&](const DeployTarget& d) { return sameWord(d.name, targets[t].name); });
          if (repeated != targets.begin() + static_cast<std::ptrdiff_t>(t)) continue;
          const xml::Node entry = newEntry(localName, s);
          PlatformChange change = addPlatform(entry, targets[t].name, targets[t].prefix + std::string(folder), name, form_);
          std::vector<PlatformChange> changes;
          changes.push_back(std::move(change));
          record(ChangeKind::Added, localName, std::move(changes), {}, configurationOf(s));
        }
      }
    }
  }

  // The entries from index `firstNew` on are new: each goes right after the
  // existing entry whose key is the greatest not above its own (before the
  // smallest when none is), so that a sorted list stays sorted, in the order
  // the list shows (entryOrderOf).
  void placeNewEntries(std::size_t firstNew) {
    const std::size_t count = deployment_.childCount();
    std::vector<std::string> keys;
    std::vector<std::size_t> at;  // child index of each key
    for (std::size_t i = 0; i < firstNew; ++i) {
      const xml::Node child = deployment_.childAt(i);
      if (!isElementNamed(child, "DeployFile")) continue;
      keys.push_back(entrySortKey(child));
      at.push_back(i);
    }
    const EntryOrder order = entryOrderOf(keys);
    const auto before = [order](const std::string& a, const std::string& b) { return sortsBefore(order, a, b); };
    std::vector<std::size_t> sorted(keys.size());
    std::iota(sorted.begin(), sorted.end(), std::size_t{0});
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return before(keys[a], keys[b]); });

    // Where each new entry goes: in front of the child at that index (count
    // of the existing children: after all of them).
    std::size_t fallback = firstNew;
    for (std::size_t i = 0; i < firstNew && fallback == firstNew; ++i)
      if (deployment_.childAt(i).isElement()) fallback = i;
    struct Placed {
      std::size_t inFrontOf;
      std::string key;
      xml::Node entry;
    };
    std::vector<Placed> placed;
    placed.reserve(count - firstNew);
    for (std::size_t i = firstNew; i < count; ++i) {
      const xml::Node entry = deployment_.childAt(i);
      std::string key = entrySortKey(entry);
      std::size_t inFrontOf = fallback;
      if (!sorted.empty()) {
        const auto next = std::upper_bound(sorted.begin(), sorted.end(), key,
                                           [&](const std::string& k, std::size_t s) { return before(k, keys[s]); });
        inFrontOf = next == sorted.begin() ? at[sorted.front()] : at[*(next - 1)] + 1;
      }
      placed.push_back({inFrontOf, std::move(key), entry});
    }
    std::stable_sort(placed.begin(), placed.end(), [&](const Placed& a, const Placed& b) {
      return a.inFrontOf != b.inFrontOf ? a.inFrontOf < b.inFrontOf : before(a.key, b.key);
    });

    std::vector<xml::Node> children;
    children.reserve(count);
    std::size_t next = 0;
    for (std::size_t i = 0; i <= firstNew; ++i) {
      while (next < placed.size() && placed[next].inFrontOf == i) children.push_back(placed[next++].entry);
      if (i < firstNew) children.push_back(deployment_.childAt(i));
    }
    deployment_.reorderChildren(children);
  }

  xml::Node deployment_;
  const SelectionList& selection_;
  const DeployOptions& options_;
  const std::string& root_;
  DeployDialect dialect_;
  PlatformForm form_;
  std::size_t slots_ = 1;
  std::vector<Plan> plans_;
  std::vector<std::uint8_t> covered_;  // by file and slot
  std::vector<std::uint8_t> held_;     // by file, slot and target
  DeployReport report_;
};

}  // namespace

std::vector<DeployTarget> defaultTargets(std::string_view iosPrefix, std::string_view androidPrefix) {
  return {{"Android", std::string(androidPrefix)},
          {"iOSDevice", std::string(iosPrefix)},
          {"iOSSimulator", std::string(iosPrefix)}};
}

PlatformChange setNode(xml::Node entry, const std::string& platformName, std::string_view remoteDir,
                       std::string_view remoteName) {
  // Only the children the entry has now: a Platform appended below is never
  // one of them.
  if (const xml::Node platform = findPlatform(entry, platformName))
    return bringInStep(platform, platformName, remoteDir, remoteName, kPlainForm);
  return addPlatform(entry, platformName, remoteDir, remoteName, kPlainForm);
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
  return Reconciler(deployment, selection, options).run();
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
  std::string entry = change.localName;
  if (!change.configuration.empty()) {
    entry += " (" + change.configuration;
    if (change.kind != ChangeKind::Updated && change.platforms.size() == 1) entry += ", " + change.platforms[0].platform;
    entry += ")";
  }
  switch (change.kind) {
    case ChangeKind::Added:
      return "added " + entry;
    case ChangeKind::Removed:
      return "removed " + entry;
    case ChangeKind::Updated:
      break;
  }
  std::string out = "updated " + entry + ":";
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
