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
#include "support/scoped_config.h"
#include "support/small_project.h"
#include "support/temp_files.h"

namespace quorvane::testing {

namespace fs = std::filesystem;

using testing_support::Project;
using testing_support::readFile;
using testing_support::ScopedConfig;
using testing_support::TempFolder;
using testing_support::writeFile;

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

// A small FMX Delphi project on disk (tests/support's, in the window tests'
// own project file: one entry per configuration, no File entry).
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
