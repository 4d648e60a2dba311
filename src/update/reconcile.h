#pragma once
// Reconciliation of a project file's deployment list with the selection: the
// DeployFile entries of class File under the data root whose file is no longer
// selected go, and every selected file gets its entries, written in the
// project's own dialect (update/dialect.h): in the grouped shape one entry per
// file (and configuration) with one Platform per target, in today's IDE shape
// one entry per file, configuration and target.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/selection_list.h"
#include "update/deploy_target.h"
#include "update/dialect.h"
#include "xml/xml_document.h"

namespace quorvane {

// Android with the Android prefix, then iOSDevice and iOSSimulator with the iOS
// prefix: the targets of the window's update.
std::vector<DeployTarget> defaultTargets(std::string_view iosPrefix, std::string_view androidPrefix);

struct DeployOptions {
  std::string dataRoot;  // prefix of the LocalName of the tool's entries, normally ending in "\"
  std::vector<DeployTarget> targets;
  // Whether the report lists each change (DeployReport::changes); the counts
  // are always given, and the document is edited the same way either way.
  // The window's update needs only the counts.
  bool listChanges = true;
  // The layout the project file is loaded and saved in: the readable one, or
  // the IDE's own (the file keeps its bytes but for the entries that change).
  xml::Layout layout = xml::Layout::Readable;
  // The dialect to write in; when none is given, the one the project's
  // entries show (decideDialect).
  std::optional<DeployDialect> dialect = std::nullopt;
  // Folders under the data root whose files are unknown (they could not be
  // listed), relative to it and ending in a backslash; an empty text stands
  // for the data root itself. The File entries under them are left exactly
  // as they are (neither removed nor brought in step), and no entry is added
  // for a selected file under them.
  std::vector<std::string> untouchedFolders = {};
};

// What an update did (or, in a dry run, would do) to one target of an entry.
struct PlatformChange {
  std::string platform;            // the target's name
  bool platformAdded = false;      // a Platform element was appended
  bool remoteDirChanged = false;   // created, or its text changed
  bool remoteNameChanged = false;  // created, or its text changed
  std::string oldRemoteDir;        // text before (empty when created)
  std::string remoteDir;           // text after (the text given)
  std::string oldRemoteName;
  std::string remoteName;
};

enum class ChangeKind { Added, Removed, Updated };

// One entry that an update adds, removes or changes. Entries are listed in
// the order of the Deployment element: kept and removed ones in document
// order, then the added ones in selection order.
struct DeployChange {
  ChangeKind kind = ChangeKind::Updated;
  std::string localName;
  // Added and Updated: the targets whose Platform, RemoteDir or RemoteName
  // were created or changed (all targets for an added entry). Removed: the
  // entry's Platform names (nothing else set).
  std::vector<PlatformChange> platforms;
  // The entry's Configuration (empty when it carries none).
  std::string configuration;
};

struct DeployReport {
  std::size_t added = 0;    // new DeployFile entries
  std::size_t removed = 0;  // entries deleted
  std::size_t updated = 0;  // kept entries whose platforms changed
  std::size_t kept = 0;     // kept entries left exactly as they were
  // Entries under an untouched folder (DeployOptions::untouchedFolders), left
  // as they were; counted in none of the above.
  std::size_t untouched = 0;
  std::vector<DeployChange> changes;

  // True when the Deployment section is changed at all.
  bool changed() const { return added + removed + updated != 0; }
};

// One line per change, for printing: "added data\a.png", "removed data\old.png",
// "updated data\b.png: Android RemoteDir "x" -> "y", ...". An entry with a
// Configuration names it after the path, with its platform when it holds
// one: "added data\a.png (Debug, Android)", "updated data\b.png (Release): ...".
std::string describeChange(const DeployChange& change);

// setNode: within the entry, finds (among the children the entry has when the
// call begins) the first Platform whose Name is the target's name, or appends
// one, and sets the texts of its first RemoteDir and RemoteName (each
// appended when missing). A RemoteDir that names the same folder in another
// spelling (sameRemoteFolder) is left as it is. Returns what changed, with
// the texts before and after.
PlatformChange setNode(xml::Node entry, const std::string& platformName, std::string_view remoteDir,
                       std::string_view remoteName);

// updateNodeValues: gives the entry one Platform per target for the path
// relative to the data root: setNode for each target in order, with the
// target's prefix followed by the path's folder part (up to and including its
// last backslash or colon) and the rest as the name. Returns the targets that
// changed.
std::vector<PlatformChange> updateNodeValues(xml::Node entry, std::string_view relativePath,
                                             const std::vector<DeployTarget>& targets);

// proceedNode: reconciles the children of the Deployment element with the
// selection, changing only that element's subtree, in the dialect of the
// options (or the project's own):
//   - every File entry under the data root whose file is not selected goes,
//     in one pass; the others keep their places;
//   - each Platform of a kept entry whose Name is a target's is brought in
//     step (RemoteDir and RemoteName); entries and Platforms of other targets
//     stay as they are;
//   - grouped shape: a kept entry gets a Platform for each target it lacks
//     (where the entries carry configurations: unless another entry of the
//     file and configuration already holds that target); each selected file
//     gets a new entry for each configuration that no entry covers, with
//     every target (an entry without a Configuration covers them all);
//   - per-platform shape: a kept entry gets no Platform; each (file,
//     configuration, target) that no entry holds gets a new entry with that
//     one Platform. No update makes a second entry for one of them.
// Entries under the untouched folders of the options stay as they are, and
// selected files under them get no entry.
// New entries are appended in selection order, or, in a project whose
// entries carry configurations, each put where the IDE's sorted list has it.
// The document is edited the same way whether or not the changes are listed.
DeployReport proceedNode(xml::Node deployment, const SelectionList& selection, const DeployOptions& options);

// Finds or creates ProjectExtensions/BorlandProject/Deployment under the
// document's root.
xml::Node deploymentSection(xml::Document& document);

// Loads the project file, reconciles its Deployment section and, when write is
// set, saves it over the file in the layout of the options. Without write the file
// is not touched and the report tells what an update would change. Load and
// save errors are raised as xml::XmlError.
DeployReport reconcileProjectFile(const std::string& projectPath, const SelectionList& selection,
                                  const DeployOptions& options, bool write = true);

}  // namespace quorvane
