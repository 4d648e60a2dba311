#pragma once
// What the window tests share: throw-away folders, a fake desktop behind the
// window's seams, small Delphi projects on disk and ways to find tree rows.
#include <QCoreApplication>
#include <QModelIndex>
#include <QString>
#include <deque>
#include <functional>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvaneWindow.h"

namespace quorvane::testing {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& bytes);

// A unique folder under the system's temporary folder, removed with everything
// in it at the end (the current directory is moved out of it first).
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Points QUORVANE_CONFIG_DIR at a folder of its own for as long as it lives,
// so the remembered project is this test's alone.
class ScopedConfig {
 public:
  explicit ScopedConfig(const fs::path& folder);
  ~ScopedConfig();
  ScopedConfig(const ScopedConfig&) = delete;
  ScopedConfig& operator=(const ScopedConfig&) = delete;
  fs::path registryFile() const { return folder_ / "registry.ini"; }
  // Remembers a project as a previous run would have.
  void remember(const fs::path& project) const;

 private:
  fs::path folder_;
  QByteArray previous_;
  bool hadPrevious_;
};

// The desktop behind the window's seams: answers the file dialogs, the
// folder chooser and the questions from queues (nothing queued: cancelled,
// or No) and records what the window showed and asked.
struct FakeDesktop {
  struct ErrorBox {
    QString caption;
    QString text;
  };
  std::deque<std::optional<FileChoice>> answers;
  std::vector<TOpenDialog> dialogs;  // the dialog settings at each use
  std::deque<std::optional<QString>> folderAnswers;
  std::vector<TFolderDialog> folderDialogs;
  std::deque<bool> questionAnswers;
  std::vector<ErrorBox> questions;
  std::deque<WindowView::Answer> choiceAnswers;  // nothing queued: Cancel
  std::vector<ErrorBox> choices;                 // the yes/no/cancel questions
  std::vector<ErrorBox> errors;
  std::vector<QUrl> urls;
  std::function<void()> urlFailure;  // called after an address is recorded: may throw

  void choose(const fs::path& file, const QString& filter = {});
  void cancel() { answers.emplace_back(std::nullopt); }
  void chooseFolder(const fs::path& folder) { folderAnswers.emplace_back(QString::fromStdString(folder.string())); }
  WindowSeams seams();
};

// A small Delphi project on disk: <folder>/<name>.dproj, its data folder and
// the given files (relative paths with "/").
struct Project {
  fs::path folder;
  fs::path dproj;
  fs::path data;
  fs::path selectionFile() const;
  std::string text() const { return dproj.string(); }
};
Project makeProject(const fs::path& folder, const std::string& name, const std::vector<std::string>& files,
                    const std::string& dataFolder = "data");
std::string dprojText(const std::string& name);

// The window as a test drives it.
class Window {
 public:
  // commandLine: the program's arguments, its own name first.
  explicit Window(FakeDesktop& desktop, const QStringList& commandLine = {});
  ~Window();
  TForm1& operator*() { return *form_; }
  TForm1* operator->() { return form_.get(); }
  TForm1* get() { return form_.get(); }
  bool close();

  // The row of an entry; "" is the data folder's own row at the top. Invalid
  // when not shown.
  QModelIndex row(const std::string& relativePath);
  bool isTicked(const std::string& relativePath);
  std::vector<std::string> shownPaths();  // every entry below the data folder's row, in display order
  std::vector<std::string> tickedPaths();
  void setFocusedRow(const std::string& relativePath);
  void clickCheckBox(const std::string& relativePath);
  void clickRowText(const std::string& relativePath);

 private:
  std::unique_ptr<TForm1> form_;
};

}  // namespace quorvane::testing
