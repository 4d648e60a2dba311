/*
 * Carries a command line through to an exit status: it is parsed, a group is told from a single
 * project, and each project runs by itself. A run gathers the settings, lays the command line over
 * them, reloads the tree and hands the ticked paths to updateDproj, whose result is then printed.
 * Each step works on the state and boxes left by the one before, so their order matters. Errors
 * not handled on the way travel up to runReported, which prints them and picks the status.
 */
#include "sync_run.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "platform/printable_text.h"
#include "project_group.h"
#include "state/file_checks.h"
#include "tree/reload.h"
#include "tree/selection_tree.h"
#include "update/presets.h"
#include "update/update_dproj.h"
#include "workflow/error_box.h"
#include "xml/xml_document.h"

namespace quorvane::cli {
namespace {

// Drops the ticked paths that must not become LocalNames, telling the user.
void dropUnsafePaths(std::vector<KeyedText>& ticked, SyncOutput& output) {
  std::erase_if(ticked, [&](const KeyedText& path) {
    if (isSafeRelativePath(path.text)) return false;
    output.warning(WarningKind::Skipped, "",
                   "skipped \"" + printableText(path.text) + "\": its name could lead out of the data folder");
    return true;
  });
}

// A project file that is not there (or no regular file) is reported as the
// window reports it: with the error of loading it.
void requireProjectFile(const std::string& path) {
  std::error_code ec;
  // With the error_code form, a path that cannot be examined counts as no regular file instead of
  // throwing here, so the user gets the loading error below.
  if (std::filesystem::is_regular_file(fsPath(path), ec)) return;
  naming(path, [&] {
    refuseSpecialFile(path);
    xml::Document project;
    project.load(path);
  });
}

void warnOfMissingBackup(const UpdateResult& result, SyncOutput& output) {
  if (!result.backupTried || result.backup.made()) return;
  output.warning(WarningKind::NoBackup, fullPathText(result.backup.failedFile),
                 backupWarning(result.backup, result.projectWritten));
}

bool hasSelectionFile(const std::string& project) {
  std::error_code ec;
  // An error while looking counts as no file, so runGroup skips such a project.
  return std::filesystem::exists(fsPath(WorkingState::selectionFilePath(project)), ec);
}

int runReported(SyncOutput& output, const auto& run) {
  // UsageError derives from std::runtime_error, so its handler must come first; behind the one for
  // std::exception it would never be reached, and a usage error would end with 3 instead of 2.
  try {
    return run();
  } catch (const UsageError& e) {
    output.error(e);
    return ExitUsage;
  } catch (const std::exception& e) {
    output.error(e);
    return ExitFailure;
  } catch (...) {
    output.error("", errorBoxText(std::current_exception()));
    return ExitFailure;
  }
}

// The data folder given with --data, with backslashes.
std::optional<std::string> givenDataFolder(const SyncOptions& options) {
  if (!options.data) return std::nullopt;
  std::string data = *options.data;
  std::replace(data.begin(), data.end(), '/', '\\');
  return data;
}

}  // namespace

std::string absoluteProjectPath(std::string_view given) {
  // The ".." parts are resolved in the text alone, without following links: /work/App/../B/B.dproj
  // becomes /work/B/B.dproj even if App is a link to somewhere else.
  return pathText(std::filesystem::absolute(fsPath(given)).lexically_normal());
}

Settings projectSettings(WorkingState& state, const std::string& absoluteProject,
                         std::optional<std::string_view> dataFolder) {
  // Without a selection file, the window's presets from the project itself.
  Settings boxes{absoluteProject, "", "", ""};
  takeUpProjectSettings(state, boxes, dataFolder);
  return boxes;
}

// Tests whether an option is present, not whether it has text, so an empty prefix in the options
// also replaces the stored one. --ide-layout can only turn the setting on; without it the stored
// value stays.
void applyOverrides(const SyncOptions& options, Settings& boxes) {
  if (const std::optional<std::string> data = givenDataFolder(options)) boxes.data = *data;
  if (options.iosPrefix) boxes.ios = *options.iosPrefix;
  if (options.androidPrefix) boxes.android = *options.androidPrefix;
  if (options.ideLayout) boxes.keepIdeLayout = true;
  if (options.macOSPrefix) boxes.macOS = *options.macOSPrefix;
  if (options.windowsPrefix) boxes.windowsPrefix = *options.windowsPrefix;
  if (options.linuxPrefix) boxes.linuxPrefix = *options.linuxPrefix;
  if (options.targets) {
    boxes.targets.clear();
    for (const TargetName& t : *options.targets) boxes.targets.push_back(t.name);
  }
}

std::string leftOutText(const LeftOutName& name) {
  return "left out \"" + printableText(name.name) + "\": " + faultText(name.fault);
}

bool isSafeRelativePath(std::string_view path) {
  if (path.find_first_of(":/") != std::string_view::npos) return false;
  // Goes through the parts between backslashes: "img\a.png" gives "img" and "a.png" and passes,
  // while "img\..\a.png" stops at "..". A leading, doubled or final backslash yields an empty part
  // and fails, and so does an empty path.
  for (;;) {
    const std::size_t cut = path.find('\\');
    const std::string_view part = path.substr(0, cut);
    if (part.empty() || part == "." || part == "..") return false;
    if (cut == std::string_view::npos) return true;
    path.remove_prefix(cut + 1);
  }
}

std::string dataFolderOutsideText(const DataFolderOutsideError& outside) {
  return "the data folder \"" + outside.given() + "\" lies outside " + outside.bounds().describe() +
         "; nothing was written. A data folder outside it is used only when given on the command line: --data \"" +
         outside.given() + "\"";
}

std::string backupWarning(const BackupResult& backup, bool projectWritten) {
  return "no backup could be made (" + backup.failure + ")" +
         (projectWritten ? "; the project file was updated all the same" : "");
}

int runProject(const SyncOptions& options, const std::string& absoluteProject, SyncOutput& output) {
  // Open: the boxes from the project's selection file, then the command line.
  WorkingState state;
  // Without a selection file, presets for the data folder given, if any.
  const std::optional<std::string> data = givenDataFolder(options);
  Settings boxes = projectSettings(state, absoluteProject,
                                   data ? std::optional<std::string_view>(*data) : std::nullopt);
  // Must follow projectSettings, whose values would otherwise win over the command line, and
  // precede the test for an empty folder, which --data can fill.
  applyOverrides(options, boxes);
  if (boxes.data.empty()) throw UsageError("the selection file names no data folder; give one with --data");
  requireProjectFile(absoluteProject);

  // The reload, writing nothing; a folder that cannot be read would lose the
  // entries of its files, so the run stops there, in every mode.
  SelectionTree tree;
  // Declared outside the try because the handler for unreadable folders still prints the names
  // recorded here before the scan gave up.
  ScanReport scan;
  ReloadOptions reload;
  reload.writeNewSelectionFile = false;
  reload.tickAll = options.all;
  reload.refuseUnreadable = true;
  // Only --data may lead the run outside the project: the selection file may
  // come from anywhere.
  reload.dataFolderFromSelectionFile = !options.data;
  try {
    if (!ReloadTree(state, boxes, tree, &scan, reload)) requireProjectFile(boxes.project);
  } catch (const DataFolderOutsideError& e) {
    output.error(e.real(), dataFolderOutsideText(e));
    return ExitFailure;
  } catch (const UnreadableFolderError& e) {
    for (const LeftOutName& name : scan.leftOut)
      output.warning(WarningKind::LeftOut, fullPathText(name.folder.empty() ? std::string(".") : name.folder),
                     leftOutText(name));
    for (const UnreadableFolder& folder : e.folders())
      output.error(fullPathText(folder.path.empty() ? std::string(".") : folder.path), unreadableText(folder));
    return ExitFailure;
  }
  for (const LeftOutName& name : scan.leftOut)
    output.warning(WarningKind::LeftOut, fullPathText(name.folder.empty() ? std::string(".") : name.folder),
                   leftOutText(name));
  std::vector<KeyedText> ticked = tree.captureKeyed();
  dropUnsafePaths(ticked, output);

  // The update, every check before the first write; --check and --dry-run
  // write nothing and list the entries that differ.
  UpdateOptions update;
  update.moment = std::chrono::system_clock::now();
  update.write = options.mode == RunMode::Update;
  // Quiet prints no entries, so none are asked for; the exit status comes from report.changed().
  update.listChanges = options.mode != RunMode::Update && !options.quiet;
  update.order = UpdateOrder::ChecksFirst;
  // Passed by reference and declared outside the try, so that what is known about the backup
  // survives an exception from updateDproj.
  UpdateResult result;
  try {
    updateDproj(state, boxes, std::move(ticked), update, result);
  } catch (...) {
    warnOfMissingBackup(result, output);
    // Rethrown as it is, keeping its type, by which runReported chooses between 2 and 3.
    throw;
  }
  warnOfMissingBackup(result, output);
  for (const DeployChange& change : result.report.changes) {
    if (options.mode == RunMode::Check)
      output.outOfStep(boxes.project, change);
    else
      output.wouldChange(change);
  }
  output.summary(result.report);
  // Only --check turns a difference into status 1; an update or a dry run that found changes ends
  // with 0.
  return options.mode == RunMode::Check && result.report.changed() ? ExitOutOfStep : ExitOk;
}

int runGroup(const SyncOptions& options, const std::string& absoluteGroup, SyncOutput& output) {
  int worst = ExitOk;
  for (const GroupProject& project : groupProjects(absoluteGroup)) {
    if (!hasSelectionFile(project.path)) {
      output.line(project.listed + ": skipped, it has no selection file");
      continue;
    }
    output.line(project.listed + ":");
    // Statuses rise with severity, so the maximum is the worst: projects ending in 1, 3 and 0 give
    // 3. The inner runReported turns a project's exception into a status, so the loop goes on to
    // the next one. Skipped projects leave the value alone.
    worst = std::max(worst, runReported(output, [&] { return runProject(options, project.path, output); }));
  }
  return worst;
}

int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err) {
  SyncOutput output(options.format, options.quiet, out, err);
  // The path is worked out inside runReported, so that a failure there, or in reading the group
  // file, is also printed and becomes a status.
  return runReported(output, [&] {
    const std::string path = absoluteProjectPath(options.project);
    return isProjectGroup(path) ? runGroup(options, path, output) : runProject(options, path, output);
  });
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Command command;
  try {
    command = parseCommandLine(args);
  } catch (const UsageError& e) {
    // The format is known only once parsing has succeeded, so these errors are plain text and
    // bypass SyncOutput.
    err << "quorvane-sync: " << errorBoxMessage(printableText(e.what())) << '\n';
    err << "Try 'quorvane-sync --help' for more information.\n";
    return ExitUsage;
  }
  switch (command.kind) {
    case Command::Kind::Help:
      out << helpText();
      return ExitOk;
    case Command::Kind::Version:
      out << versionText();
      return ExitOk;
    case Command::Kind::Run:
      break;
  }
  return runSync(command.options, out, err);
}

}  // namespace quorvane::cli
