#pragma once
// The one-line status at the bottom of the window: what the last reload or
// update did, and when.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "update/backup.h"
#include "update/update_dproj.h"

namespace quorvane {

// "2 added, 1 removed, 3 updated, 10 kept"
std::string deploySummary(const DeployReport& report);

// "14:05:07"
std::string clockTime(const StampTime& time);

// The folders a reload could not list (relative to the data root, ending in
// a backslash; empty for the data root itself) as the status line names
// them: "the folder data/locked could not be read", "the folders data/a and
// data/b could not be read", "the data folder data/ could not be read", with
// the platform's separator. Empty when there are none.
std::string unreadableFoldersText(std::string_view dataRoot, const std::vector<std::string>& folders);

// After an update: "Demo.dproj: 2 added, 1 removed, 3 updated, 10 kept;
// backup backup.dproj/Demo.dproj-09.03.2024-14.05.07.042; 14:05:07", or with
// "no backup could be made (<reason>)" in place of the backup's name; the
// backup's path with the platform's separator. With folders that the reload
// could not list, before the time: "; the folder data/locked could not be
// read, its 3 entries were kept". A note that is not empty goes before the
// time ("...; the ticks are not saved; 14:05:07").
std::string updateStatus(std::string_view projectPath, const UpdateResult& result, const StampTime& time,
                         std::string_view note = {}, std::string_view dataRoot = {},
                         const std::vector<std::string>& unreadableFolders = {});

// After a reload: "Demo.dproj: 12 files in data/, 2 ticked; 14:05:07" (the
// data folder with the platform's separator); with a note, such as what a
// new project took from its project file: "Demo.dproj: 12 files in data/, 2
// ticked; taken from the project: targets Android, iOSDevice64; 14:05:07";
// with folders that could not be listed, before the time: "; the folder
// data/locked could not be read".
std::string reloadStatus(std::string_view projectPath, std::string_view dataRoot, std::size_t files,
                         std::size_t ticked, const StampTime& time, std::string_view note = {},
                         const std::vector<std::string>& unreadableFolders = {});

}  // namespace quorvane
