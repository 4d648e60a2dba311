#include "workflow_test_support.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <system_error>

#include "state/registry_memory.h"

#ifdef _WIN32
#include <windows.h>
#endif
#include "state/deploy_targets.h"

namespace quorvane::workflow_test {
namespace {

void setEnvironment(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
  _putenv_s(name, value ? value->c_str() : "");
#else
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
#endif
}

}  // namespace

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

void makeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
                  fs::perm_options::replace);
}

bool anySelectionFileUnder(const fs::path& folder) {
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.path().extension() == ".ZELK") return true;
  return false;
}

TempFolder::TempFolder() {
  static std::atomic<unsigned> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  path_ = fs::temp_directory_path() /
          ("quorvane-workflow-" + std::to_string(counter++) + "-" + std::to_string(stamp));
  fs::create_directories(path_);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  fs::current_path(fs::temp_directory_path(), ignored);
  for (const auto& entry : fs::recursive_directory_iterator(path_, ignored))
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

#ifdef _WIN32
// On Windows the memory is the registry: each test gets a key of its own
// under HKEY_CURRENT_USER\Software (test programs may run side by side),
// removed at the end.
namespace {
std::string uniqueRegistryKey() {
  static std::atomic<unsigned> counter{0};
  return "QuorvaneWorkflowTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(counter++);
}
}  // namespace

ScopedConfig::ScopedConfig(const fs::path& folder) : folder_(folder), key_(uniqueRegistryKey()) {
  if (const char* old = std::getenv("QUORVANE_REGISTRY_KEY")) previous_ = old;
  fs::create_directories(folder_);
  setEnvironment("QUORVANE_REGISTRY_KEY", key_);
}

ScopedConfig::~ScopedConfig() {
  const std::wstring key = L"Software\\" + std::wstring(key_.begin(), key_.end());
  RegDeleteTreeW(HKEY_CURRENT_USER, key.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key.c_str());
  setEnvironment("QUORVANE_REGISTRY_KEY", previous_);
}

void ScopedConfig::remember(const fs::path& project) const {
  RegistryMemory().WriteString("file", "dproj", project.string());
}

// The registry's value in the form of the other systems' file, so that the
// tests read it alike.
std::string ScopedConfig::remembered() const {
  return "[file]\ndproj=" + RegistryMemory().ReadString("file", "dproj", "") + "\n";
}
#else
ScopedConfig::ScopedConfig(const fs::path& folder) : folder_(folder) {
  if (const char* old = std::getenv("QUORVANE_CONFIG_DIR")) previous_ = old;
  fs::create_directories(folder_);
  setEnvironment("QUORVANE_CONFIG_DIR", folder_.string());
}

ScopedConfig::~ScopedConfig() { setEnvironment("QUORVANE_CONFIG_DIR", previous_); }

void ScopedConfig::remember(const fs::path& project) const {
  writeFile(registryFile(), "[file]\ndproj=" + project.string() + "\n");
}

std::string ScopedConfig::remembered() const { return readFile(registryFile()); }
#endif

fs::path Project::selectionFile() const { return dproj.parent_path() / (dproj.stem().string() + ".ZELK"); }

std::string dprojText(const std::string& name) {
  return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
         "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
         "    <PropertyGroup>\r\n"
         "        <MainSource>" + name + ".dpr</MainSource>\r\n"
         "    </PropertyGroup>\r\n"
         "    <ProjectExtensions>\r\n"
         "        <BorlandProject>\r\n"
         "            <Deployment Version=\"3\">\r\n"
         "                <DeployFile LocalName=\"data\\old.txt\" Class=\"File\"/>\r\n"
         "                <DeployFile LocalName=\"Win32\\Debug\\" + name + ".exe\" Class=\"ProjectOutput\"/>\r\n"
         "            </Deployment>\r\n"
         "        </BorlandProject>\r\n"
         "    </ProjectExtensions>\r\n"
         "</Project>\r\n";
}

Project makeProject(const fs::path& folder, const std::string& name, const Paths& files,
                    const std::string& dataFolder) {
  Project project{folder, folder / (name + ".dproj"), folder / dataFolder};
  writeFile(project.dproj, dprojText(name));
  fs::create_directories(project.data);
  for (const std::string& file : files) {
    if (!file.empty() && file.back() == '/')
      fs::create_directories(project.data / file);
    else
      writeFile(project.data / file, "content of " + file + "\n");
  }
  return project;
}

void writeSelectionFile(const Project& project, const std::string& data, const std::string& ios,
                        const std::string& android, const Paths& ticked) {
  std::string files;
  for (const std::string& path : ticked) files += "<file>" + path + "</file>";
  writeFile(project.selectionFile(), "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" +
                                         project.text() + "\" data=\"" + data + "\" iOS=\"" + ios +
                                         "\" Android=\"" + android + "\"><files>" + files + "</files></ZELK>\n");
}

// --- FakeView ------------------------------------------------------------------

void FakeView::choose(const fs::path& file, std::size_t filterIndex) {
  fileAnswers.emplace_back(FileDialogChoice{file.string(), filterIndex});
}

void FakeView::setTickedTargets(const std::vector<std::string>& names) {
  targets.clear();
  for (const std::string_view known : kKnownTargets)
    if (std::find(names.begin(), names.end(), known) != names.end()) targets.emplace_back(known);
}

void FakeView::tickTarget(const std::string& name, bool ticked) {
  std::vector<std::string> names = targets;
  std::erase(names, name);
  if (ticked) names.push_back(name);
  setTickedTargets(names);
}

std::vector<std::string> FakeView::errorTexts() const {
  std::vector<std::string> texts;
  for (const ErrorBox& error : errors) texts.push_back(error.text);
  return texts;
}

std::optional<FileDialogChoice> FakeView::runOpenDialog(const FileDialog& dialog) {
  fileDialogs.push_back(dialog);
  if (fileAnswers.empty()) return std::nullopt;
  std::optional<FileDialogChoice> answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

std::optional<std::string> FakeView::runFolderDialog(const FolderDialog& dialog) {
  folderDialogs.push_back(dialog);
  if (folderAnswers.empty()) return std::nullopt;
  std::optional<std::string> answer = folderAnswers.front();
  folderAnswers.pop_front();
  return answer;
}

bool FakeView::askYesNo(const std::string& caption, const std::string& question) {
  questions.push_back({caption, question});
  if (questionAnswers.empty()) return false;
  const bool answer = questionAnswers.front();
  questionAnswers.pop_front();
  return answer;
}

WindowView::Answer FakeView::askYesNoCancel(const std::string& caption, const std::string& question) {
  choices.push_back({caption, question});
  if (choiceAnswers.empty()) return Answer::Cancel;
  const Answer answer = choiceAnswers.front();
  choiceAnswers.pop_front();
  return answer;
}

// --- WorkflowTest ------------------------------------------------------------------

WorkflowTest::WorkflowTest() : config_(temp_.path() / "config") { restart(); }

WorkflowTest::~WorkflowTest() {
  if (workflow) workflow->tree().setListener(nullptr);
}

void WorkflowTest::restart() {
  if (workflow) workflow->tree().setListener(nullptr);
  workflow.reset();
  view = std::make_unique<FakeView>();
  workflow = std::make_unique<Workflow>(*view, "quorvane");
  workflow->tree().setListener(view.get());
}

void WorkflowTest::start(const Paths& commandLine) {
  workflow->FormCreate(commandLine);
  workflow->FormShow();
}

SelectionTree::Entry WorkflowTest::entry(const std::string& relativePath) {
  for (auto e = tree().first(); e != SelectionTree::None; e = tree().nextInDisplayOrder(e))
    if (tree().GetSelectionData(e)->RelativePath == relativePath) return e;
  return SelectionTree::None;
}

SelectionTree::Entry WorkflowTest::dataFolderRow() {
  const SelectionTree::Entry top = tree().first();
  if (top == SelectionTree::None || !tree().GetSelectionData(top)->RelativePath.empty()) return SelectionTree::None;
  return top;
}

Paths WorkflowTest::shownPaths() {
  Paths paths;
  for (auto e = tree().first(); e != SelectionTree::None; e = tree().nextInDisplayOrder(e))
    if (e != dataFolderRow()) paths.push_back(tree().GetSelectionData(e)->RelativePath);
  return paths;
}

Paths WorkflowTest::tickedPaths() {
  Paths paths;
  for (auto e = tree().first(); e != SelectionTree::None; e = tree().nextInDisplayOrder(e))
    if (tree().isChecked(e)) paths.push_back(tree().GetSelectionData(e)->RelativePath);
  return paths;
}

void WorkflowTest::tick(const std::string& relativePath, bool ticked) {
  const SelectionTree::Entry e = entry(relativePath);
  ASSERT_NE(e, SelectionTree::None) << relativePath;
  tree().setChecked(e, ticked);
}

void WorkflowTest::focus(const std::string& relativePath) { tree().setFocused(entry(relativePath)); }

}  // namespace quorvane::workflow_test
