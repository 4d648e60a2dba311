#include "presets.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <unordered_set>
#include <utility>

#include "platform/ascii.h"
#include "platform/files.h"
#include "state/file_checks.h"
#include "update/deploy_words.h"
#include "update/dialect.h"
#include "update/simpleTools.h"

namespace quorvane {
namespace {

constexpr std::string_view kDefaultDataFolder = "data";

using deploy_words::isElementNamed;

// The Deployment section, when the project has one.
xml::Node deploymentOf(const xml::Document& project) {
  xml::Node section = project.root();
  for (const char* name : {"ProjectExtensions", "BorlandProject", "Deployment"})
    if (section) section = section.childByName(name);
  return section;
}

bool isFileEntry(xml::Node entry) {
  return isElementNamed(entry, "DeployFile") && equalsIgnoringAsciiCase(entry.attribute("Class"), "File");
}

// A path that names something on one machine only, or that the IDE fills
// in: it tells nothing about a folder beside the project.
bool isForeignPath(std::string_view path) {
  if (path.find("$(") != std::string_view::npos) return true;
  if (path.empty() || path.front() == '\\' || path.front() == '/') return true;
  return path.size() > 1 && path[1] == ':';
}

// The folder a LocalName starts with: its leading "." and ".." parts and the
// first folder after them ("..\..\Assets" for ..\..\Assets\a\b.png). None
// for a foreign path or one without a folder.
std::optional<std::string> leadingFolder(std::string_view localName) {
  if (isForeignPath(localName)) return std::nullopt;
  std::size_t from = 0;
  for (;;) {
    const std::size_t cut = localName.find('\\', from);
    if (cut == std::string_view::npos) return std::nullopt;  // the rest is the file's name
    const std::string_view part = localName.substr(from, cut - from);
    if (part.empty()) return std::nullopt;
    if (part != "." && part != "..") return std::string(localName.substr(0, cut));
    from = cut + 1;
  }
}

// A path below the data folder that stays below it.
bool staysBelow(std::string_view relative) {
  if (relative.empty() || relative.find(':') != std::string_view::npos) return false;
  for (;;) {
    const std::size_t cut = relative.find('\\');
    const std::string_view part = relative.substr(0, cut);
    if (part.empty() || part == "." || part == "..") return false;
    if (cut == std::string_view::npos) return true;
    relative.remove_prefix(cut + 1);
  }
}

// The folders File entries start with, those with most entries first (the
// first seen of equally many), each spelled as first seen (the case of A to
// Z ignored).
std::vector<std::string> candidateFolders(xml::Node deployment) {
  struct Count {
    std::string folder;
    std::size_t entries = 0;
  };
  std::vector<Count> counts;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    if (!isFileEntry(entry)) continue;
    const std::optional<std::string> folder = leadingFolder(entry.attribute("LocalName"));
    if (!folder) continue;
    auto seen = std::find_if(counts.begin(), counts.end(),
                             [&](const Count& c) { return equalsIgnoringAsciiCase(c.folder, *folder); });
    if (seen == counts.end()) {
      counts.push_back({*folder, 0});
      seen = counts.end() - 1;
    }
    ++seen->entries;
  }
  std::stable_sort(counts.begin(), counts.end(), [](const Count& a, const Count& b) { return a.entries > b.entries; });
  std::vector<std::string> folders;
  for (Count& c : counts) folders.push_back(std::move(c.folder));
  return folders;
}

// The files the File entries under the data root deploy, relative to it,
// in the order first seen, each spelling once (the selection list takes
// spellings that differ in letter case for one file).
std::vector<std::string> deployedFiles(xml::Node deployment, std::string_view dataRoot) {
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node entry = deployment.childAt(i);
    if (!isFileEntry(entry)) continue;
    const std::string localName = entry.attribute("LocalName");
    if (!startsWith(localName, dataRoot, false)) continue;
    std::string relative = localName.substr(dataRoot.size());
    if (staysBelow(relative) && seen.insert(relative).second) files.push_back(std::move(relative));
  }
  return files;
}

std::string* prefixBox(Settings& settings, TargetFamily family) {
  switch (family) {
    case TargetFamily::Android: return &settings.android;
    case TargetFamily::IOS: return &settings.ios;
    case TargetFamily::MacOS: return &settings.macOS;
    case TargetFamily::Windows: return &settings.windowsPrefix;
    case TargetFamily::Linux: return &settings.linuxPrefix;
    case TargetFamily::None: break;
  }
  return nullptr;
}

// The known targets the survey's entries use, when the tool can keep those
// entries as they are: each target's RemoteDirs mostly show a prefix (the
// RemoteDir is a folder followed by the file's sub-folder). Entries that
// deploy elsewhere (resources the IDE merges into res\..., libraries) would
// have every update rewrite them, and entries without a Platform would gain
// ones: such a folder is no data folder to preset.
std::optional<std::vector<const TargetUse*>> keepableTargets(const DeploymentSurvey& survey) {
  std::vector<const TargetUse*> used;
  for (const TargetUse& use : survey.targets()) {
    if (!isKnownTarget(use.target.name)) continue;
    if (2 * use.prefixesShown <= use.platforms) return std::nullopt;
    used.push_back(&use);
  }
  if (used.empty()) return std::nullopt;
  return used;
}

// The targets and, per family, the prefix of its target whose RemoteDirs
// show one most often.
void takeTargets(const std::vector<const TargetUse*>& used, ProjectPresets& presets) {
  presets.targetsFrom = PresetTargets::Entries;
  presets.settings.targets.clear();
  for (const TargetUse* use : used) presets.settings.targets.push_back(use->target.name);
  for (const TargetUse* use : used) {
    const TargetFamily family = targetFamily(use->target.name);
    if (std::find(presets.prefixesFromEntries.begin(), presets.prefixesFromEntries.end(), family) !=
        presets.prefixesFromEntries.end())
      continue;
    const TargetUse* best = use;
    for (const TargetUse* other : used)
      if (targetFamily(other->target.name) == family && other->prefixesShown > best->prefixesShown) best = other;
    *prefixBox(presets.settings, family) = best->target.prefix;
    presets.prefixesFromEntries.push_back(family);
  }
}

ProjectPresets defaultPresets() {
  ProjectPresets presets;
  presets.settings.data = std::string(kDefaultDataFolder);
  presets.settings.ios = kDefaultIosPrefix;
  presets.settings.android = kDefaultAndroidPrefix;
  presets.settings.macOS = kDefaultMacOSPrefix;
  presets.settings.targets = defaultTargetNames();
  presets.settings.windowsPrefix.clear();
  presets.settings.linuxPrefix.clear();
  presets.settings.keepIdeLayout = true;
  return presets;
}

bool fileExists(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(fsPath(path), error);
}

// The targets, prefixes and ticks of the entries under the folder, when an
// update would keep them. False when it would not: nothing is taken.
bool takeFolder(xml::Node deployment, std::string_view folder, ProjectPresets& presets) {
  std::string dataRoot(folder);
  if (dataRoot.empty() || dataRoot.back() != '\\') dataRoot += '\\';
  const DeploymentSurvey survey = surveyDeployment(deployment, dataRoot, true);
  const std::optional<std::vector<const TargetUse*>> used = keepableTargets(survey);
  if (!used) return false;
  takeTargets(*used, presets);
  presets.ticked = deployedFiles(deployment, dataRoot);
  return true;
}

}  // namespace

ProjectPresets projectPresets(const xml::Document& project, std::optional<std::string_view> dataFolder) {
  ProjectPresets presets = defaultPresets();
  const xml::Node deployment = deploymentOf(project);
  if (dataFolder) {
    presets.settings.data = std::string(*dataFolder);
    if (deployment) takeFolder(deployment, *dataFolder, presets);
  } else if (deployment) {
    for (std::string& folder : candidateFolders(deployment)) {
      if (!takeFolder(deployment, folder, presets)) continue;
      presets.settings.data = std::move(folder);
      presets.dataFromEntries = true;
      break;
    }
  }
  if (presets.targetsFrom == PresetTargets::Defaults) {
    std::vector<std::string> switchedOn = knownTargetsAmong(switchedOnPlatforms(project));
    if (!switchedOn.empty()) {
      presets.settings.targets = std::move(switchedOn);
      presets.targetsFrom = PresetTargets::Platforms;
    }
  }
  return presets;
}

ProjectPresets projectPresetsOfFile(const std::string& projectPath, std::optional<std::string_view> dataFolder) {
  ProjectPresets presets = defaultPresets();
  if (dataFolder) presets.settings.data = std::string(*dataFolder);
  if (!fileExists(projectPath)) return presets;
  try {
    xml::Document project;
    refuseSpecialFile(projectPath);  // a pipe would never end
    project.load(projectPath);
    return projectPresets(project, dataFolder);
  } catch (const std::exception&) {
    return presets;
  }
}

void applyPresets(const ProjectPresets& presets, Settings& boxes) {
  std::string project = std::move(boxes.project);
  boxes = presets.settings;
  boxes.project = std::move(project);
}

std::string presetsSummary(const ProjectPresets& presets) {
  std::string parts;
  if (presets.dataFromEntries) parts = "data folder " + presets.settings.data;
  if (presets.targetsFrom != PresetTargets::Defaults) {
    if (!parts.empty()) parts += " and ";
    parts += "targets";
    for (std::size_t i = 0; i < presets.settings.targets.size(); ++i)
      parts += (i == 0 ? " " : ", ") + presets.settings.targets[i];
  }
  return parts.empty() ? parts : "taken from the project: " + parts;
}

std::optional<ProjectPresets> takeUpProjectSettings(WorkingState& state, Settings& boxes,
                                                    std::optional<std::string_view> dataFolder) {
  if (!state.SyncProjectSettings(true, boxes)) return std::nullopt;
  ProjectPresets presets = projectPresetsOfFile(boxes.project, dataFolder);
  applyPresets(presets, boxes);
  state.PresetSelection(presets.ticked);
  return presets;
}

}  // namespace quorvane
