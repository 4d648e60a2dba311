#pragma once
// What a project without a selection file starts with: settings taken from
// its own project file, the same for the window's Open and Reload and for
// quorvane-sync, never those of a project shown before.
//
//  - The data folder: the folder at the start of most of its File entries'
//    LocalName ("Music" for Music\a.mp3 and Music\b\c.mp3, "..\..\Assets" for
//    ..\..\Assets\x.png), the spelling seen first, among the folders whose
//    entries an update keeps as they are: every known target they use has
//    most of its RemoteDirs made of a prefix and the file's sub-folder.
//    (Resources the IDE merges into res\..., or entries without a Platform,
//    would be rewritten by the first update.) Else "data". A LocalName
//    holding a $(macro), an absolute or drive path or no folder at all names
//    none: it says nothing about a folder beside the project.
//  - The targets: the known ones (kKnownTargets) that the File entries under
//    that folder use, in the order first seen; else those the project's
//    Platforms section switches on (knownTargetsAmong, which leaves out the
//    Windows and Linux ones every project builds for); else Android,
//    iOSDevice and iOSSimulator.
//  - Each family's prefix as most of those entries' RemoteDirs show it (of
//    the family's target whose RemoteDirs show one most often), else its
//    default.
//  - The selection: the files those entries deploy, so that the tree shows
//    ticked what the project already deploys and an update keeps it.
//  - "Keep IDE layout" ticked: the project file is the IDE's, and stays in its
//    layout.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "state/deploy_targets.h"
#include "state/working_state.h"
#include "xml/xml_document.h"

namespace quorvane {

enum class PresetTargets : std::uint8_t {
  Defaults,   // Android, iOSDevice, iOSSimulator
  Entries,    // the targets the data folder's File entries use
  Platforms,  // the platforms the Platforms section switches on
};

struct ProjectPresets {
  // Every box but the project's; designed defaults where the project says
  // nothing.
  Settings settings;
  // The files to tick: paths relative to the data folder, as the entries
  // spell them, in the order first seen, each spelling once.
  std::vector<std::string> ticked;
  // What was taken from the project.
  bool dataFromEntries = false;
  PresetTargets targetsFrom = PresetTargets::Defaults;
  std::vector<TargetFamily> prefixesFromEntries;  // in the order of the targets
};

// The presets a loaded project file gives. With a data folder (one the user
// gave), the targets, prefixes and ticks are those of the entries under it.
ProjectPresets projectPresets(const xml::Document& project, std::optional<std::string_view> dataFolder = {});
// The presets of the project file at the path. One that cannot be read gives
// the defaults (with "Keep IDE layout" ticked): the reload or the update
// reports it soon enough.
ProjectPresets projectPresetsOfFile(const std::string& projectPath, std::optional<std::string_view> dataFolder = {});

// Every box of the presets into the settings; the project stays.
void applyPresets(const ProjectPresets& presets, Settings& boxes);

// One short phrase telling what was taken from the project, such as
// "taken from the project: data folder Music and targets Android, iOSDevice64";
// empty when it gave nothing but the defaults.
std::string presetsSummary(const ProjectPresets& presets);

// Open: takes up the project's selection file (SyncProjectSettings with the
// flag set) into the boxes; a project that has none yet gets its presets
// instead - the boxes and the selection of the selection file made in
// memory. Returns the presets then, nothing when the selection file was read.
// With a data folder: presets for that folder (projectPresets).
std::optional<ProjectPresets> takeUpProjectSettings(WorkingState& state, Settings& boxes,
                                                    std::optional<std::string_view> dataFolder = {});

}  // namespace quorvane
