/*
 * Works out the style in which a deployment list is already written, so that new entries can match
 * it. surveyDeployment sorts the DeployFile children into groups and feeds them to a
 * DeploymentSurvey, which adds up counts per evidence source and, on request, the remote prefix of
 * each target. decideDialect then settles each trait by majority within a single source. Apart
 * from that, the sort-key functions tell which of two orders a list of entries follows.
 */
#include "dialect.h"

#include <algorithm>

#include "update/deploy_words.h"
#include "update/simpleTools.h"

namespace quorvane {
namespace {

using namespace deploy_words;

std::size_t groupIndex(EvidenceSource source) { return static_cast<std::size_t>(source); }

bool containsWord(const std::vector<std::string>& words, std::string_view word) {
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return sameWord(w, word); });
}

// The prefix a RemoteDir shows for a file in that sub-folder: the RemoteDir
// less the sub-folder at its end, ending in a backslash (empty for the empty
// folder). None when the RemoteDir does not end in the sub-folder.
bool prefixShown(std::string_view remoteDir, std::string_view folder, std::string& prefix) {
  std::string_view dir = remoteDir;
  if (dir.ends_with('\\')) dir.remove_suffix(1);
  if (folder.ends_with('\\')) folder.remove_suffix(1);
  std::string_view shown;
  // With folder "data\", the RemoteDir ".\assets\data\" shows the prefix ".\assets\", and ".\data"
  // shows none. "mydata" is refused, because the character before the match must be a backslash.
  // The comparison is exact in case.
  if (folder.empty())
    shown = remoteDir;
  else if (remoteFolderCore(dir) == folder)
    shown = {};
  else if (dir.size() > folder.size() && dir.ends_with(folder) && dir[dir.size() - folder.size() - 1] == '\\')
    shown = dir.substr(0, dir.size() - folder.size());
  else
    return false;
  prefix.clear();
  // A bare ".\" counts as no prefix, so both spellings of the top folder come out empty.
  if (remoteFolderCore(shown).empty()) return true;
  prefix.assign(shown);
  if (prefix.back() != '\\') prefix += '\\';
  return true;
}

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

DeploymentSurvey::DeploymentSurvey(std::string_view dataRoot, bool collectTargets)
    : dataRoot_(dataRoot), collectTargets_(collectTargets) {}

// Configurations and targets are taken only from data folder entries, and before the early return,
// so an entry without any Platform still contributes its configuration. The counts take only
// entries with at least one Platform.
void DeploymentSurvey::add(xml::Node entry, EntryGroup group) {
  const bool dataFolder = group == EntryGroup::DataFolderFile || group == EntryGroup::DataFolderFileRemoved;
  const std::string configuration = entry.attribute(kConfiguration);
  if (dataFolder && !configuration.empty() && !containsWord(configurations_, configuration))
    configurations_.push_back(configuration);
  if (dataFolder && collectTargets_) {
    const std::string localName = entry.attribute(kLocalName);
    // The min keeps substr from throwing when the local name is shorter than the data root. The
    // view points into localName, which has to outlive the call.
    addTargets(entry, std::string_view(localName).substr(std::min(dataRoot_.size(), localName.size())));
  }

  std::size_t platforms = 0, withOverwrite = 0;
  for (std::size_t i = 0; i < entry.childCount(); ++i) {
    const xml::Node child = entry.childAt(i);
    if (!isElementNamed(child, "Platform")) continue;
    ++platforms;
    if (child.childByName(kOverwrite)) ++withOverwrite;
  }
  if (platforms == 0) return;
  EvidenceSource source = EvidenceSource::OtherClasses;
  if (group == EntryGroup::DataFolderFile) source = EvidenceSource::DataFolderFiles;
  // Removed data folder files still give configurations and targets above, but their counts go
  // with the other files, leaving DataFolderFiles to the entries that stay.
  if (group == EntryGroup::DataFolderFileRemoved || group == EntryGroup::OtherFile) source = EvidenceSource::OtherFiles;
  EntryCounts& counts = counts_[groupIndex(source)];
  ++counts.entries;
  if (!configuration.empty()) {
    ++counts.withConfiguration;
    // Counted only together with a configuration: an entry with one Platform and no configuration
    // does not speak for the per-platform shape.
    if (platforms == 1) ++counts.singlePlatform;
  }
  counts.platforms += platforms;
  counts.withOverwrite += withOverwrite;
}

// targets_ and prefixes_ run in parallel: the prefix counts of targets_[i] are in prefixes_[i], so
// both must grow together. A target's name is matched in any ASCII case and kept as first spelled.
void DeploymentSurvey::addTargets(xml::Node entry, std::string_view relativePath) {
  const std::string_view folder = splitRelativePath(relativePath).first;
  std::string prefix;
  for (std::size_t i = 0; i < entry.childCount(); ++i) {
    const xml::Node platform = entry.childAt(i);
    if (!isElementNamed(platform, "Platform")) continue;
    const std::string name = platform.attribute(kName);
    auto use = std::find_if(targets_.begin(), targets_.end(),
                            [&](const TargetUse& u) { return sameWord(u.target.name, name); });
    if (use == targets_.end()) {
      targets_.push_back(TargetUse{{name, {}}, 0, true, 0});
      prefixes_.emplace_back();
      // push_back may have moved the elements, so the iterator is taken afresh.
      use = targets_.end() - 1;
    }
    std::vector<PrefixCount>& counts = prefixes_[static_cast<std::size_t>(use - targets_.begin())];
    ++use->platforms;
    const xml::Node dir = platform.childByName(kRemoteDir);
    // A missing RemoteDir is read as empty, which fits only a file directly in the data root. One
    // misfit clears prefixAgrees for good, though later Platforms still count towards the prefix.
    if (!prefixShown(dir ? dir.text() : std::string(), folder, prefix)) {
      use->prefixAgrees = false;
      continue;
    }
    ++use->prefixesShown;
    const std::string core(remoteFolderCore(prefix));
    // Prefixes are compared by their core, so "a\" and ".\a\" count as one and keep the spelling
    // met first.
    auto seen = std::find_if(counts.begin(), counts.end(), [&](const PrefixCount& c) { return c.core == core; });
    if (seen == counts.end()) {
      counts.push_back({core, prefix, 0});
      seen = counts.end() - 1;
    }
    ++seen->count;
    if (counts.size() > 1) use->prefixAgrees = false;
    // The prefix most Platforms show, the first seen of equals.
    const auto best = std::max_element(counts.begin(), counts.end(),
                                       [](const PrefixCount& a, const PrefixCount& b) { return a.count < b.count; });
    use->target.prefix = best->spelled;
  }
}

const EntryCounts& DeploymentSurvey::counts(EvidenceSource source) const {
  static const EntryCounts none;
  // None is answered with zero counts here, so it is never used as an index into counts_.
  return source == EvidenceSource::None ? none : counts_[groupIndex(source)];
}

DeploymentSurvey surveyDeployment(xml::Node deployment, std::string_view dataRoot, bool collectTargets) {
  DeploymentSurvey survey(dataRoot, collectTargets);
  for (std::size_t i = 0; i < deployment.childCount(); ++i) {
    const xml::Node child = deployment.childAt(i);
    if (!isElementNamed(child, "DeployFile")) continue;
    EntryGroup group = EntryGroup::OtherClass;
    // An entry of another class is OtherClass wherever its local name points; only class File is
    // split by the data root.
    if (sameWord(child.attribute(kClass), "File"))
      group = startsWith(child.attribute(kLocalName), dataRoot, false) ? EntryGroup::DataFolderFile
                                                                        : EntryGroup::OtherFile;
    survey.add(child, group);
  }
  return survey;
}

DeployDialect decideDialect(const DeploymentSurvey& survey, const std::vector<std::string>& buildConfigurations) {
  DeployDialect dialect;
  // The first source that has entries decides alone, however few they are; evidence is never added
  // up across sources.
  for (const EvidenceSource source :
       {EvidenceSource::DataFolderFiles, EvidenceSource::OtherFiles, EvidenceSource::OtherClasses}) {
    if (survey.counts(source).entries == 0) continue;
    dialect.source = source;
    break;
  }
  // Without any evidence the dialect keeps its default values.
  if (dialect.source == EvidenceSource::None) return dialect;
  const EntryCounts& c = survey.counts(dialect.source);
  dialect.counts = c;
  // A strict majority: 3 of 5 passes (6 > 5), while 2 of 4 does not (4 > 4). A tie therefore means
  // grouped, without configurations or without Overwrite.
  const auto most = [](std::size_t part, std::size_t whole) { return 2 * part > whole; };
  dialect.shape = most(c.singlePlatform, c.entries) ? EntryShape::PerPlatform : EntryShape::Grouped;
  dialect.withConfigurations = most(c.withConfiguration, c.entries);
  dialect.overwrite = most(c.withOverwrite, c.platforms);
  // Configurations seen on data folder files take precedence; the project's own list only fills in
  // when there are none.
  if (dialect.withConfigurations)
    dialect.configurations =
        survey.dataFolderConfigurations().empty() ? buildConfigurations : survey.dataFolderConfigurations();
  return dialect;
}

// Climbs from the given node to the root, so any node of the document will do; a null node gives
// an empty list. Names keep document order, without "Base" and without repeats in any ASCII case.
std::vector<std::string> projectBuildConfigurations(xml::Node anyNode) {
  std::vector<std::string> configurations;
  xml::Node root = anyNode;
  while (root && root.parent()) root = root.parent();
  if (!root) return configurations;
  for (std::size_t i = 0; i < root.childCount(); ++i) {
    const xml::Node group = root.childAt(i);
    if (!isElementNamed(group, "ItemGroup")) continue;
    for (std::size_t j = 0; j < group.childCount(); ++j) {
      const xml::Node item = group.childAt(j);
      if (!isElementNamed(item, "BuildConfiguration")) continue;
      const std::string name = item.attribute(kInclude);
      if (name.empty() || sameWord(name, "Base") || containsWord(configurations, name)) continue;
      configurations.push_back(name);
    }
  }
  return configurations;
}

DeployDialect projectDialect(xml::Node deployment, std::string_view dataRoot) {
  return decideDialect(surveyDeployment(deployment, dataRoot), projectBuildConfigurations(deployment));
}

// Strips one leading ".\" and one trailing backslash, so ".\a\", "a\" and "a" all give "a". The
// result is a view into the argument.
std::string_view remoteFolderCore(std::string_view remoteDir) {
  if (remoteDir.starts_with(".\\")) remoteDir.remove_prefix(2);
  if (remoteDir.ends_with('\\')) remoteDir.remove_suffix(1);
  return remoteDir;
}

std::string entrySortKey(std::string_view localName, std::string_view configuration, std::string_view className,
                         std::string_view firstPlatform) {
  std::string key;
  key.reserve(localName.size() + configuration.size() + className.size() + firstPlatform.size());
  key.append(localName).append(configuration).append(className).append(firstPlatform);
  return key;
}

std::string entrySortKey(xml::Node entry) {
  std::string platform;
  // Goes on past Platforms without a Name until one gives a name; if none does, the key ends with
  // the class.
  for (std::size_t i = 0; i < entry.childCount() && platform.empty(); ++i) {
    const xml::Node child = entry.childAt(i);
    if (isElementNamed(child, "Platform")) platform = child.attribute(kName);
  }
  return entrySortKey(entry.attribute(kLocalName), entry.attribute(kConfiguration), entry.attribute(kClass), platform);
}

bool sortsBefore(EntryOrder order, std::string_view a, std::string_view b) {
  if (order == EntryOrder::Ordinal) return a < b;
  // Folding to upper case decides where "_" falls: "ab" sorts before "a_" here, but after it in
  // ordinal order. The unsigned casts put bytes above 127 after ASCII, as the ordinal comparison
  // does.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(upper(x)) < static_cast<unsigned char>(upper(y));
  });
}

// Counts the neighbours that are out of order under each rule and takes the rule broken less
// often. For "a", "B", "c" that is one break in ordinal order and none ignoring case, so
// IgnoringCase wins. A tie, and so a list of fewer than two keys, gives Ordinal.
EntryOrder entryOrderOf(const std::vector<std::string>& keys) {
  std::size_t ordinal = 0, ignoringCase = 0;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    if (sortsBefore(EntryOrder::Ordinal, keys[i], keys[i - 1])) ++ordinal;
    if (sortsBefore(EntryOrder::IgnoringCase, keys[i], keys[i - 1])) ++ignoringCase;
  }
  return ignoringCase < ordinal ? EntryOrder::IgnoringCase : EntryOrder::Ordinal;
}

}  // namespace quorvane
