#include "working_state.h"

#include <exception>
#include <filesystem>
#include <system_error>

#include "file_checks.h"
#include "platform/files.h"

namespace quorvane {

namespace {

constexpr const char* kRegistrySection = "file";
constexpr const char* kRegistryIdent = "dproj";
constexpr const char* kWindowSection = "window";
constexpr const char* kWindowIdent = "placement";
constexpr const char* kSelectionExtension = ".ZELK";
constexpr const char* kWindowsAttribute = "Windows";
constexpr const char* kLinuxAttribute = "Linux";

bool fileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(fsPath(path), ec);
}

// The first child of the root named files (case ignored), or a new one
// appended after the root's other children.
xml::Node filesElementOf(xml::Node root) { return root.childByNameAdding("files"); }

}  // namespace

std::string WorkingState::FormCreate() {
  Registry = std::make_unique<RegistryMemory>();
  return Registry->ReadString(kRegistrySection, kRegistryIdent, "");
}

void WorkingState::FormCloseRemember(const std::string& projectText) {
  if (!Registry) Registry = std::make_unique<RegistryMemory>();
  Registry->WriteString(kRegistrySection, kRegistryIdent, projectText);
  Registry.reset();
}

std::string WorkingState::RememberedWindowPlacement() {
  try {
    if (!Registry) Registry = std::make_unique<RegistryMemory>();
    return Registry->ReadString(kWindowSection, kWindowIdent, "");
  } catch (const std::exception&) {
    return {};  // a value that is not text: as if none were remembered
  }
}

void WorkingState::RememberWindowPlacement(const std::string& placement) {
  try {
    if (!Registry) Registry = std::make_unique<RegistryMemory>();
    Registry->WriteString(kWindowSection, kWindowIdent, placement);
  } catch (const std::exception&) {
    // The window opens where the system puts it next time.
  }
}

std::string WorkingState::selectionFilePath(std::string_view projectPath) {
  const std::string_view folder = folderPart(projectPath);
  std::string_view name = namePart(projectPath);
  if (const size_t dot = name.rfind('.'); dot != std::string_view::npos) name = name.substr(0, dot);
  return std::string(folder) + std::string(name) + kSelectionExtension;
}

bool WorkingState::holdsSelectionFile(const std::string& path) const {
  // A document whose file failed to load is not held: FilesNode is unset.
  return SelectionDoc && FilesNode && path == SelectionFileName;
}

bool WorkingState::takeUpSelectionFile(const std::string& path) {
  FilesNode = xml::Node();
  SelectionDoc.reset();
  Selection.Clear();
  SelectionFileName = path;
  SelectionDoc = std::make_unique<xml::Document>();
  const bool exists = fileExists(path);
  if (exists) {
    // An error names the selection file; nothing of the failed file is
    // held, so no later save can replace it.
    try {
      refuseSpecialFile(path);
      // A link out of the project would have every save write over its target.
      refuseLinkOutside(path);
      SelectionDoc->load(path);
      if (!SelectionDoc->root()) throw xml::XmlError("No root element found in xml");
    } catch (...) {
      SelectionDoc = std::make_unique<xml::Document>();
      rethrowNaming(path);
    }
  } else {
    SelectionDoc->root().setName("ZELK");
  }
  FilesNode = filesElementOf(SelectionDoc->root());
  refillSelection();
  return exists;
}

// Every child of files, whatever its name or kind, gives its text, in
// document order; the list drops texts equal to one already held.
void WorkingState::refillSelection() {
  const size_t count = FilesNode.childCount();
  std::vector<std::string> texts;
  texts.reserve(count);
  for (size_t i = 0; i < count; ++i) texts.push_back(FilesNode.childAt(i).text());
  Selection.Fill(std::move(texts));
}

// A project without a selection file starts with the targets its project
// file switches on. A project file that cannot be read gives none: the
// update reports it soon enough.
void WorkingState::presetTargets(Settings& boxes) {
  TargetsFromProject.clear();
  if (fileExists(boxes.project)) {
    try {
      xml::Document project;
      refuseSpecialFile(boxes.project);  // a pipe would never end
      project.load(boxes.project);
      TargetsFromProject = knownTargetsAmong(switchedOnPlatforms(project));
    } catch (const std::exception&) {
      TargetsFromProject.clear();
    }
  }
  boxes.targets = TargetsFromProject.empty() ? defaultTargetNames() : TargetsFromProject;
}

void WorkingState::SyncProjectSettings(bool reload, Settings& boxes, bool writeMissing) {
  const std::string path = selectionFilePath(boxes.project);
  if (reload || !holdsSelectionFile(path)) {
    TargetsFromProject.clear();
    const bool loaded = takeUpSelectionFile(path);
    if (!loaded) {
      presetTargets(boxes);
    } else if (reload) {
      const xml::Node root = SelectionDoc->root();
      boxes.data = root.attribute("data");
      boxes.ios = root.attribute("iOS");
      boxes.android = root.attribute("Android");
      boxes.keepIdeLayout = root.attribute(kLayoutAttribute) == kIdeLayoutValue;
      boxes.macOS = macOSPrefixFromAttribute(root.attribute("macOS"));
      boxes.targets = targetsFromAttribute(root.attribute("targets"));
      boxes.windowsPrefix = root.attribute(kWindowsAttribute);
      boxes.linuxPrefix = root.attribute(kLinuxAttribute);
    }
  }
  if (reload) return;
  RecordSettings(boxes);
  if (writeMissing && !fileExists(SelectionFileName))
    naming(SelectionFileName, [&] { SelectionDoc->save(SelectionFileName); });
}

void WorkingState::RecordSettings(const Settings& boxes) {
  xml::Node root = SelectionDoc->root();
  root.setAttribute("project", boxes.project);
  root.setAttribute("data", boxes.data);
  root.setAttribute("iOS", boxes.ios);
  root.setAttribute("Android", boxes.android);
  RecordKeepIdeLayout(boxes.keepIdeLayout);
  RecordTargets(boxes);
}

void WorkingState::RecordTargets(const Settings& boxes) {
  if (!FilesNode) return;
  xml::Node root = SelectionDoc->root();
  // No target at all is no choice to keep: the file keeps the targets it has.
  if (!boxes.targets.empty()) root.setAttribute("targets", targetsAttribute(boxes.targets));
  root.setAttribute("macOS", macOSAttribute(boxes.macOS));
  // Empty is their default, and an empty attribute is not written.
  root.setAttribute(kWindowsAttribute, boxes.windowsPrefix);
  root.setAttribute(kLinuxAttribute, boxes.linuxPrefix);
}

void WorkingState::SaveSelection(const std::vector<std::string>& tickedPaths) {
  if (!FilesNode) return;
  SaveKeyedSelection(keyedTexts(tickedPaths));
}

void WorkingState::SaveKeyedSelection(std::vector<KeyedText> ticked) {
  if (!FilesNode) return;
  Selection.Fill(std::move(ticked));
  FilesNode.clear();
  FilesNode.setName("files");
  for (int i = 0; i < Selection.Count(); ++i) FilesNode.addChild("file").setText(Selection.Get(i));
  naming(SelectionFileName, [&] { SelectionDoc->save(SelectionFileName); });
}

// An empty value is not written, so a file that never had the box ticked keeps
// its bytes.
void WorkingState::RecordKeepIdeLayout(bool keepIdeLayout) {
  if (!FilesNode) return;
  SelectionDoc->root().setAttribute(kLayoutAttribute, keepIdeLayout ? kIdeLayoutValue : "");
}

}  // namespace quorvane
