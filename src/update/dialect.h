#pragma once
// The dialect of a project's deployment list: how its DeployFile entries are
// shaped, so that what an update writes looks like what is already there.
//
// Two shapes are in use. Older IDE versions write one entry per file holding
// one Platform per target, sometimes one such entry per configuration:
//
//   <DeployFile LocalName="data\a.png" Class="File">
//     <Platform Name="Android">
//       <RemoteDir>assets\internal\</RemoteDir>
//       <RemoteName>a.png</RemoteName>
//     </Platform>
//     <Platform Name="iOSDevice64">...</Platform>
//   </DeployFile>
//
// Today's IDE writes one entry per file, configuration and platform, each
// with a single Platform ending in Overwrite, the entries sorted:
//
//   <DeployFile LocalName="data\a.png" Configuration="Debug" Class="File">
//     <Platform Name="Android">
//       <RemoteDir>assets\internal\</RemoteDir>
//       <RemoteName>a.png</RemoteName>
//       <Overwrite>true</Overwrite>
//     </Platform>
//   </DeployFile>
//
// A DeploymentSurvey gathers what the entries show, in the one walk over the
// Deployment element that the update makes anyway; decideDialect turns that
// into a DeployDialect, which the update reads as data.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "update/deploy_target.h"
#include "xml/xml_document.h"

namespace quorvane {

enum class EntryShape : std::uint8_t {
  Grouped,      // an entry per file (and configuration) with a Platform per target
  PerPlatform,  // an entry per file, configuration and platform
};

// The entries a decision is taken from, in this order of preference: the
// first group that has an entry with a Platform decides.
enum class EvidenceSource : std::uint8_t {
  DataFolderFiles,  // the File entries under the data root that stay
  OtherFiles,       // every other File entry
  OtherClasses,     // the DeployFile entries of the IDE's own classes
  None,             // no entry holds a Platform
};

// Counts over the entries of one group that hold at least one Platform.
struct EntryCounts {
  std::size_t entries = 0;
  std::size_t withConfiguration = 0;  // carrying a non-empty Configuration
  std::size_t singlePlatform = 0;     // carrying one and holding exactly one Platform
  std::size_t platforms = 0;          // their Platform elements
  std::size_t withOverwrite = 0;      // of those, the ones holding an Overwrite
};

struct DeployDialect {
  EntryShape shape = EntryShape::Grouped;
  // Most entries carry a Configuration: the project is the IDE's, and its
  // conventions hold. A Platform without RemoteDir has the empty one, and a
  // new Platform leaves an empty one out; a RemoteDir added to a Platform
  // goes first in it, a RemoteName before its Overwrite; new entries go
  // where the IDE's sorted list has them instead of at the end.
  bool withConfigurations = false;
  // The configurations each selected file is deployed in, one entry (or, in
  // the per-platform shape, one entry per target) for each; empty when the
  // entries carry no Configuration.
  std::vector<std::string> configurations;
  // New Platform elements end in <Overwrite>true</Overwrite>.
  bool overwrite = false;
  // What the decision was taken from.
  EvidenceSource source = EvidenceSource::None;
  EntryCounts counts;
};

// Where a DeployFile entry stands for the survey.
enum class EntryGroup : std::uint8_t {
  DataFolderFile,         // a File entry under the data root that stays
  DataFolderFileRemoved,  // a File entry under the data root that an update removes
  OtherFile,              // a File entry outside the data root
  OtherClass,             // an entry of another class
};

// A target as the data folder's entries use it.
struct TargetUse {
  DeployTarget target;  // the Platform Name as first spelled; the prefix most of its Platforms show
  std::size_t platforms = 0;
  // Every Platform of that name shows the same prefix (the same folder): its
  // RemoteDir is that prefix followed by the file's sub-folder.
  bool prefixAgrees = true;
  // The Platforms of that name whose RemoteDir shows a prefix at all; none:
  // target.prefix tells nothing.
  std::size_t prefixesShown = 0;
};

class DeploymentSurvey {
 public:
  // collectTargets: also gather the targets of the data folder's entries
  // and their prefixes (targets()), which reads every RemoteDir there.
  explicit DeploymentSurvey(std::string_view dataRoot, bool collectTargets = false);

  // Takes one DeployFile entry into account.
  void add(xml::Node entry, EntryGroup group);

  const EntryCounts& counts(EvidenceSource source) const;
  // The Configuration values of the data folder's File entries (also those
  // an update removes), in the order first seen, each once (case of A to Z
  // ignored).
  const std::vector<std::string>& dataFolderConfigurations() const { return configurations_; }
  // With collectTargets: the platforms of the data folder's File entries, in
  // the order first seen, each once.
  const std::vector<TargetUse>& targets() const { return targets_; }

 private:
  struct PrefixCount {
    std::string core;  // remoteFolderCore of the prefix
    std::string spelled;
    std::size_t count = 0;
  };
  void addTargets(xml::Node entry, std::string_view relativePath);

  std::string dataRoot_;
  bool collectTargets_;
  EntryCounts counts_[3];
  std::vector<std::string> configurations_;
  std::vector<TargetUse> targets_;
  std::vector<std::vector<PrefixCount>> prefixes_;  // beside targets_
};

// Every DeployFile child of the Deployment element taken into account, the
// File entries under the data root as staying.
DeploymentSurvey surveyDeployment(xml::Node deployment, std::string_view dataRoot, bool collectTargets = false);

// The dialect the survey shows. The first group with an entry holding a
// Platform decides: the per-platform shape when more than half of its
// entries carry a Configuration and hold exactly one Platform, otherwise the
// grouped one; configurations when more than half carry one; Overwrite when
// more than half of its Platform elements hold one. The configurations are
// those of the data folder's entries, or when they name none the project's
// own (buildConfigurations). Without any entry with a Platform: grouped,
// without configurations or Overwrite.
DeployDialect decideDialect(const DeploymentSurvey& survey, const std::vector<std::string>& buildConfigurations);

// The project's build configurations other than Base: the Include of each
// BuildConfiguration of the root's ItemGroup elements, in document order,
// each once. `anyNode` is any node of the project document.
std::vector<std::string> projectBuildConfigurations(xml::Node anyNode);

// decideDialect over surveyDeployment and the project's build configurations.
DeployDialect projectDialect(xml::Node deployment, std::string_view dataRoot);

// A remote folder without one leading ".\" and one trailing "\": ".\a\b\",
// ".\a\b", "a\b\" and "a\b" name the same folder, and "", ".\" and an absent
// RemoteDir the empty one.
std::string_view remoteFolderCore(std::string_view remoteDir);
inline bool sameRemoteFolder(std::string_view a, std::string_view b) {
  return remoteFolderCore(a) == remoteFolderCore(b);
}

// How the IDE sorts its entries: by one text made of LocalName,
// Configuration, Class and the first Platform's Name, compared byte by byte
// (the IDE of today), or with the letters a to z taken as A to Z (as some
// earlier versions do).
enum class EntryOrder : std::uint8_t { Ordinal, IgnoringCase };

std::string entrySortKey(std::string_view localName, std::string_view configuration, std::string_view className,
                         std::string_view firstPlatform);
// The key of an entry as it stands.
std::string entrySortKey(xml::Node entry);
bool sortsBefore(EntryOrder order, std::string_view a, std::string_view b);
// The order the keys (of a project's entries, in document order) follow
// better: the one with fewer neighbours out of order; Ordinal on a tie.
EntryOrder entryOrderOf(const std::vector<std::string>& keys);

}  // namespace quorvane
