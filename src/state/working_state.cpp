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
  UnreadableFolders.clear();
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

bool WorkingState::SyncProjectSettings(bool reload, Settings& boxes, bool writeMissing) {
  const std::string path = selectionFilePath(boxes.project);
  bool made = false;
  if (reload || !holdsSelectionFile(path)) {
    const bool loaded = takeUpSelectionFile(path);
    made = !loaded;
    if (loaded && reload) {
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
  if (reload) return made;
  RecordSettings(boxes);
  if (writeMissing && !fileExists(SelectionFileName))
    naming(SelectionFileName, [&] { SelectionDoc->save(SelectionFileName); });
  return made;
}

void WorkingState::PresetSelection(std::vector<std::string> paths) {
  if (!FilesNode) return;
  Selection.Fill(std::move(paths));
  writeSelectionIntoFilesNode();
}

// The files element, cleared with its name, takes one file element per entry
// of the selection, in its order.
void WorkingState::writeSelectionIntoFilesNode() {
  FilesNode.clear();
  FilesNode.setName("files");
  for (int i = 0; i < Selection.Count(); ++i) FilesNode.addChild("file").setText(Selection.Get(i));
}

void WorkingState::AcceptSelectionFileOnDisk() {
  if (FilesNode) SelectionDoc->forgetSourceFile();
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
  TakeTicks(std::move(ticked));
  writeSelectionIntoFilesNode();
  naming(SelectionFileName, [&] { SelectionDoc->save(SelectionFileName); });
}

void WorkingState::TakeTicks(std::vector<KeyedText> ticked) {
  // Files the last reload could not list keep their ticks.
  if (!UnreadableFolders.empty()) {
    for (int i = 0; i < Selection.Count(); ++i) {
      const std::string& path = Selection.Get(i);
      for (const std::string& folder : UnreadableFolders) {
        if (!liesInFolder(path, folder)) continue;
        ticked.push_back(KeyedText{collationKey(path), path});
        break;
      }
    }
  }
  Selection.Fill(std::move(ticked));
}

// An empty value is not written, so a file that never had the box ticked keeps
// its bytes.
void WorkingState::RecordKeepIdeLayout(bool keepIdeLayout) {
  if (!FilesNode) return;
  SelectionDoc->root().setAttribute(kLayoutAttribute, keepIdeLayout ? kIdeLayoutValue : "");
}

}  // namespace quorvane
