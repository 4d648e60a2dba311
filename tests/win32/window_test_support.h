#pragma once
// What the Win32 window tests share: a copy of the example project in a
// folder of their own, remembered as the last project; the window made on it
// with scripted dialogs and questions and a recorded error box; and the
// user's hands: clicks on buttons, keys and clicks on the tree's rows, a file
// dropped on the window.
#include <gtest/gtest.h>
#include <windows.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QuorvaneWindow_win.h"
#include "support/temp_files.h"

namespace quorvane::win32_test {

namespace fs = std::filesystem;
using Paths = std::vector<std::string>;

using testing_support::readFile;
using testing_support::writeFile;
// Dispatches what waits in the thread's queue.
void pump();
std::wstring windowText(HWND hwnd);
// A control's rectangle in its parent's client coordinates.
RECT placeOf(HWND control);
// The remembered project ("file"/"dproj" in the registry memory).
std::string rememberedProject();
void rememberProject(const std::string& path);

struct ErrorBox {
  std::wstring caption;
  std::wstring text;
  bool errorIcon = false;  // the system's box showed an icon (the recorded box: always)
};

class Win32WindowTest : public ::testing::Test {
 protected:
  Win32WindowTest();
  ~Win32WindowTest() override;

  // A copy of examples/Demo under this test's folder: <name>/<name>.dproj
  // with its selection file and data folder.
  fs::path copyDemo(const std::string& name);

  // Creates the window and shows it, as the program's start does, with the
  // program's arguments (its own name first).
  void start(const std::vector<std::string>& commandLine = {});

  // The system's own error box instead of the recorded one; each box shown is
  // read and closed with OK by a timer.
  void useSystemErrorBox() { systemErrorBox_ = true; }

  // The user's hands.
  void click(HWND button);
  void typeInto(HWND edit, const std::wstring& text);
  void dropOnWindow(const fs::path& file);
  void key(WPARAM virtualKey);                 // press and release on the tree
  // Enter on the focused control, as the program's message loop hands it to
  // the window's keyboard handling; false when that did not take it.
  bool pressEnter();
  void keyDown(WPARAM virtualKey);
  void keyUp(WPARAM virtualKey);
  void focusRowWithKeys(const std::string& relativePath);  // Home, then Down
  void clickAt(POINT point);                   // press and release on the tree
  void clickLink();                            // press and release on the link's address
  void doubleClickAt(POINT point);
  POINT centreOf(const RECT& rect) const { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }
  POINT textOf(const std::string& relativePath) const;  // a point on the row's name

  // What the tree shows.
  HWND list() const { return form->VirtualStringTree1.handle(); }
  SelectionTree& tree() { return form->tree(); }
  SelectionTree::Entry entry(const std::string& relativePath) const;  // None when not in the tree
  std::size_t rowOf(const std::string& relativePath) const;            // fails the test when not shown
  std::vector<std::wstring> rowTexts() const;                          // as the list gives them
  Paths shownPaths() const;  // the rows' relative paths, without the data folder's own row at the top
  Paths tickedPaths() const;
  int focusedRow() const;

  testing_support::TempFolder temp_{"quorvane-win32"};  // the copies of the example project
  fs::path demo_;  // the project file of the first copy
  std::deque<std::optional<FileDialogChoice>> dialogAnswers;  // nothing queued: cancelled
  std::vector<FileDialog> dialogsShown;
  std::deque<std::optional<std::string>> folderAnswers;       // nothing queued: cancelled
  std::vector<FolderDialog> foldersShown;
  std::deque<bool> questionAnswers;                           // nothing queued: No
  std::vector<std::wstring> questions;
  std::deque<WindowView::Answer> choiceAnswers;               // nothing queued: Cancel
  std::vector<std::wstring> choices;                          // the yes/no/cancel questions
  std::vector<ErrorBox> errors;
  std::vector<std::string> addresses;
  std::function<void()> addressFailure;  // called after an address is recorded: may throw
  std::unique_ptr<TForm1> form;

 private:
  Win32Seams seams();
  bool systemErrorBox_ = false;
};

}  // namespace quorvane::win32_test
