#pragma once
// A small Delphi project on disk for the workflow and window tests:
// <folder>/<name>.dproj, its data folder with the given files, and its
// selection file.
#include <filesystem>
#include <string>
#include <vector>

namespace quorvane::testing_support {

struct Project {
  std::filesystem::path folder;
  std::filesystem::path dproj;
  std::filesystem::path data;
  std::filesystem::path selectionFile() const;
  std::filesystem::path backupFolder() const { return folder / "backup.dproj"; }
  std::string text() const { return dproj.string(); }
};

// The project file of a project without a selection file: one File entry
// in the grouped shape (data\old.txt, whose file is not in the data folder)
// and the program's output.
std::string dprojText(const std::string& name);

// Writes the project file (`projectText`, or dprojText(name) when empty) and
// the files, given as relative paths with "/" (a trailing "/" makes a
// folder; a file holds "content of <path>").
Project makeProject(const std::filesystem::path& folder, const std::string& name,
                    const std::vector<std::string>& files, const std::string& dataFolder = "data",
                    const std::string& projectText = {});

// A selection file for the project with these settings and ticks.
void writeSelectionFile(const Project& project, const std::string& data, const std::string& ios,
                        const std::string& android, const std::vector<std::string>& ticked);

}  // namespace quorvane::testing_support
