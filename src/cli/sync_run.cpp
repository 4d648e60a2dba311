#include "sync_run.h"

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "platform/error_subject.h"
#include "platform/files.h"
#include "platform/printable_text.h"
#include "state/file_checks.h"
#include "tree/reload.h"
#include "tree/scan.h"
#include "tree/selection_tree.h"
#include "update/backup.h"
#include "update/update_dproj.h"
#include "xml/file_io.h"
#include "xml/xml_document.h"

namespace quorvane::cli {
namespace {

constexpr std::string_view kProgram = "quorvane-sync: ";

void printError(std::ostream& err, std::string_view message) {
  err << kProgram << finishedMessage(printableText(message)) << '\n';
}

void printError(std::ostream& err, const std::exception& error) { err << kProgram << errorLine(error) << '\n'; }

// Drops the ticked paths that must not become LocalNames, telling the user.
void dropUnsafePaths(std::vector<KeyedText>& ticked, std::ostream& err) {
  std::erase_if(ticked, [&](const KeyedText& path) {
    if (isSafeRelativePath(path.text)) return false;
    err << kProgram << "skipped \"" << printableText(path.text) << "\": its name could lead out of the data folder\n";
    return true;
  });
}

// The ticked paths come with the keys the scan made.
SelectionList selectionOf(const std::vector<KeyedText>& ticked) {
  SelectionList selection;
  selection.Fill(ticked);
  return selection;
}

void printChanges(const DeployReport& report, std::ostream& out) {
  for (const DeployChange& change : report.changes) out << describeChange(change) << '\n';
}

int run(const SyncOptions& options, std::ostream& out, std::ostream& err) {
  const std::string projectPath = absoluteProjectPath(options.project);
  WorkingState state;
  Settings boxes = projectSettings(state, projectPath);
  applyOverrides(options, boxes);
  if (boxes.data.empty())
    throw UsageError("the selection file names no data folder; give one with --data");
  const std::vector<DeployTarget> targets = runTargets(options, boxes);

  xml::Document project;
  project.setLayout(boxes.keepIdeLayout ? xml::Layout::Ide : xml::Layout::Readable);  // before the load
  naming(projectPath, [&] {
    refuseSpecialFile(projectPath);
    project.load(projectPath);
  });
  const std::string dataRoot = enterDataFolder(boxes);
  ScanReport scan;
  std::vector<KeyedText> ticked = scanTicks(state.Selection, options.all, scan);
  for (const LeftOutName& name : scan.leftOut) err << kProgram << leftOutLine(name) << '\n';
  // A folder that could not be read would lose the entries of its files:
  // the run stops before anything is written, in every mode.
  if (!scan.unreadable.empty()) {
    for (const UnreadableFolder& folder : scan.unreadable) err << kProgram << unreadableLine(folder) << '\n';
    return ExitFailure;
  }
  dropUnsafePaths(ticked, err);
  // The entries that differ are printed only by --check and --dry-run.
  const bool listChanges = options.mode != RunMode::Update && !options.quiet;
  const DeployReport report =
      proceedNode(deploymentSection(project), selectionOf(ticked), DeployOptions{dataRoot, targets, listChanges});

  if (options.mode != RunMode::Update) {
    if (!options.quiet) {
      printChanges(report, out);
      out << summaryLine(report) << '\n';
    }
    return options.mode == RunMode::Check && report.changed() ? ExitOutOfStep : ExitOk;
  }
  // Everything that can fail has been tried; the files that will be replaced
  // are looked at last, so that no write is left half done by a refusal.
  const std::string selectionPath = WorkingState::selectionFilePath(projectPath);
  naming(selectionPath, [&] { xml::ensureReplaceable(selectionPath); });
  naming(projectPath, [&] { xml::ensureReplaceable(projectPath); });
  writeUpdate(state, boxes, std::move(ticked), project, err);
  if (!options.quiet) out << summaryLine(report) << '\n';
  return ExitOk;
}

}  // namespace

std::string absoluteProjectPath(std::string_view given) {
  return pathText(std::filesystem::absolute(fsPath(given)).lexically_normal());
}

Settings projectSettings(WorkingState& state, const std::string& absoluteProject) {
  Settings boxes{absoluteProject, kDefaultData, kDefaultIOSPrefix, kDefaultAndroidPrefix};
  state.SyncProjectSettings(true, boxes);  // keeps the defaults when there is no selection file
  return boxes;
}

void applyOverrides(const SyncOptions& options, Settings& boxes) {
  if (options.data) {
    boxes.data = *options.data;
    std::replace(boxes.data.begin(), boxes.data.end(), '/', '\\');
  }
  if (options.iosPrefix) boxes.ios = *options.iosPrefix;
  if (options.androidPrefix) boxes.android = *options.androidPrefix;
  if (options.ideLayout) boxes.keepIdeLayout = true;
  if (options.macOSPrefix) boxes.macOS = *options.macOSPrefix;
  if (options.targets) {
    boxes.targets.clear();
    for (const TargetName& t : *options.targets) boxes.targets.push_back(t.name);
  }
}

std::vector<DeployTarget> runTargets(const SyncOptions& options, const Settings& boxes) {
  if (!options.targets) return deployTargets(boxes);
  Settings given = boxes;
  given.targets.clear();
  for (const TargetName& t : *options.targets) given.targets.push_back(t.name);
  return deployTargets(given);
}

std::string enterDataFolder(const Settings& boxes) {
  changeDirectory(std::string(folderPart(boxes.project)));
  changeDirectory(boxes.data);
  std::string dataRoot = boxes.data;
  if (!dataRoot.empty() && dataRoot.back() != '\\') dataRoot += '\\';
  return dataRoot;
}

std::vector<KeyedText> scanTicks(const SelectionList& selection, bool all, ScanReport& report) {
  SelectionTree tree;
  report.clear();
  list(tree, selection, std::string(), SelectionTree::None, &report);
  if (all) {
    for (SelectionTree::Entry e = 0; e < tree.size(); ++e)
      if (tree.hasCheckBox(e)) tree.setChecked(e, true);
  }
  return tree.captureKeyed();
}

std::string leftOutLine(const LeftOutName& name) {
  const std::string folder = fullPathText(name.folder.empty() ? std::string(".") : name.folder);
  return printableText(folder) + ": left out \"" + printableText(name.name) + "\": " + faultText(name.fault);
}

std::string unreadableLine(const UnreadableFolder& folder) {
  const std::string path = fullPathText(folder.path.empty() ? std::string(".") : folder.path);
  return printableText(path) + ": " + finishedMessage(unreadableText(folder));
}

bool isSafeRelativePath(std::string_view path) {
  if (path.find_first_of(":/") != std::string_view::npos) return false;
  for (;;) {
    const std::size_t cut = path.find('\\');
    const std::string_view part = path.substr(0, cut);
    if (part.empty() || part == "." || part == "..") return false;
    if (cut == std::string_view::npos) return true;
    path.remove_prefix(cut + 1);
  }
}

void writeUpdate(WorkingState& state, const Settings& boxes, std::vector<KeyedText> ticked,
                 xml::Document& project, std::ostream& err) {
  const BackupResult backup = backupProjectFile(boxes.project);
  if (!backup.made()) err << kProgram << backupWarning(backup) << '\n';
  naming(boxes.project, [&] { project.save(boxes.project); });
  // The selection file goes last: when it cannot be written the project file
  // is already in step, and the next run writes the same ticks again.
  state.RecordSettings(boxes);
  state.SaveKeyedSelection(std::move(ticked));
}

std::string backupWarning(const BackupResult& backup) {
  return printableText(fullPathText(backup.failedFile)) + ": warning: no backup could be made (" + backup.failure +
         "); the project file was updated all the same";
}

std::string errorLine(const std::exception& error) {
  const std::string subject = errorSubjectText(error);
  return (subject.empty() ? std::string() : subject + ": ") + finishedMessage(errorMessage(error));
}

std::string finishedMessage(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
  return text;
}

std::string summaryLine(const DeployReport& report) {
  return std::to_string(report.added) + " added, " + std::to_string(report.removed) + " removed, " +
         std::to_string(report.updated) + " updated, " + std::to_string(report.kept) + " kept";
}

int runSync(const SyncOptions& options, std::ostream& out, std::ostream& err) {
  try {
    return run(options, out, err);
  } catch (const UsageError& e) {
    printError(err, e);
    return ExitUsage;
  } catch (const std::exception& e) {
    printError(err, e);
    return ExitFailure;
  }
}

int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  Command command;
  try {
    command = parseCommandLine(args);
  } catch (const UsageError& e) {
    printError(err, e.what());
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
