#pragma once
// The main window on Windows, made of the system's own controls: a thin
// Win32 view of the workflow. It makes the controls that the window's design
// lists (workflow/window_design.h), measures their texts in its fonts and
// puts them where layoutWindow says, and hands every event to the workflow,
// which holds the tool's state and decides what each does. It lends the
// workflow its dialogs, error box, busy cursor and shell.
//
// Positions and sizes follow the dpi of the monitor the window is on (the
// program is per-monitor dpi aware), and the window keeps the smallest size
// the layout gives; it opens no larger than the monitor's work area, where
// it was closed the last time. A project file dropped on the window is
// opened. Enter presses the focused button (there is no default one) and
// reloads from the project box; Tab reaches the link.
#include <windows.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "check_tree_list_win.h"
#include "state/deploy_targets.h"
#include "window_seams_win.h"
#include "workflow/window_design.h"
#include "workflow/window_layout.h"
#include "workflow/window_placement.h"
#include "workflow/window_view.h"
#include "workflow/workflow.h"

namespace quorvane {

// TForm1: the main window.
class TForm1 : private WindowView {
  // First, since the tree control below is made on the workflow's tree.
  Win32Seams seams_;
  bool endsApplication_;
  Workflow workflow_;

 public:
  // endsApplication: closing the window ends the message loop (the program's
  // own window); a test's windows leave the loop alone. commandLine: the
  // program's arguments, its own name first; a project named there is opened
  // instead of the remembered one.
  explicit TForm1(Win32Seams seams = desktopSeams(), bool endsApplication = true,
                  const std::vector<std::string>& commandLine = {});
  ~TForm1() override;
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  // The window and its controls by their designed names (null once the window is gone).
  HWND Handle = nullptr;
  HWND Panel1 = nullptr;  // the panel at the top: boxes and buttons
  HWND Label1 = nullptr;  // "DProjFile:"
  HWND Edit1 = nullptr;  // the project file
  HWND Button1 = nullptr;  // Open: chooses the project file
  HWND Label2 = nullptr;  // "Data Folder Root:"
  HWND Edit2 = nullptr;  // the data folder
  HWND Button2 = nullptr;  // Open: chooses the data folder
  HWND Label3 = nullptr;  // "iOS Prefix:"
  HWND Edit3 = nullptr;  // the iOS prefix
  HWND Label4 = nullptr;  // "Android Prefix:"
  HWND Edit4 = nullptr;  // the Android prefix
  HWND Label6 = nullptr;  // "macOS Prefix:"
  HWND Edit5 = nullptr;  // the macOS prefix
  HWND Label7 = nullptr;  // "Windows Prefix:"
  HWND Edit6 = nullptr;  // the Windows prefix
  HWND Label8 = nullptr;  // "Linux Prefix:"
  HWND Edit7 = nullptr;  // the Linux prefix
  // The target platforms, one check box per known target (in the order of
  // kKnownTargets), captioned with its name.
  std::array<HWND, kKnownTargets.size()> CheckBoxes{};
  HWND Button3 = nullptr;  // Reload: saves the ticks, lists the data folder again
  HWND Button4 = nullptr;  // "Check all sub Items": ticks the focused entry's files
  HWND Button5 = nullptr;  // "Uncheck all sub Items": unticks them
  HWND CheckBoxIdeLayout = nullptr;  // "Keep IDE layout", beside Update DPROJ
  HWND Button6 = nullptr;  // "Update DPROJ": rewrites the deployment list
  CheckTreeList VirtualStringTree1;  // the data folder tree with a check box per file
  HWND StatusBar1 = nullptr;  // the one-line status above the link
  HWND Label5 = nullptr;  // the link to the project's web address

  // Shows the window with the start command's show state; the first show
  // reloads the tree.
  void Show(int showCommand);
  // The message loop's keyboard handling between the controls (Tab, arrows).
  bool isDialogMessage(MSG& message) { return Handle && IsDialogMessageW(Handle, &message); }

  // VirtualStringTree1GetText: the tree's text callback, the entry's display
  // name; an entry without a record leaves the text as it was.
  void VirtualStringTree1GetText(SelectionTree::Entry Node, std::wstring& CellText) const;

  HWND control(ControlId id) const;
  Workflow& workflow() { return workflow_; }
  // The check box of a known target; none for another name.
  HWND targetBox(std::string_view name) const;
  SelectionTree& tree() { return workflow_.tree(); }
  UINT dpi() const { return dpi_; }
  // What the layout is given for the window as it is now.
  LayoutInput layoutInput() const;

 private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void createControls();
  void makeFonts();
  void placeControls();
  void dropFiles(HDROP drop);
  void activate(bool active);
  void enterPressed();
  HFONT fontOf(ControlId id) const;
  static RECT placeOf(HWND control);

  // WindowView
  std::string boxText(Box which) const override;
  void setBoxText(Box which, const std::string& text) override;
  bool keepIdeLayout() const override;
  void setKeepIdeLayout(bool keep) override;
  std::vector<std::string> tickedTargets() const override;
  void setTickedTargets(const std::vector<std::string>& names) override;
  void showTree(bool fromTop) override;
  std::optional<FileDialogChoice> runOpenDialog(const FileDialog& dialog) override;
  std::optional<std::string> runFolderDialog(const FolderDialog& dialog) override;
  void showError(const std::string& caption, const std::string& text) override;
  bool askYesNo(const std::string& caption, const std::string& question) override;
  Answer askYesNoCancel(const std::string& caption, const std::string& question) override;
  void showStatus(const std::string& text) override;
  void setBusy(bool busy) override;
  void openAddress(const std::string& address) override;
  std::optional<WindowPlacement> windowPlacement() const override;
  void placeWindow(const WindowPlacement& placement) override;

  std::array<HWND, kControlCount> controls_{};  // the tree's list included
  UINT dpi_ = 96;
  HFONT font_ = nullptr;      // Tahoma 8 pt
  HFONT boldFont_ = nullptr;  // Update DPROJ
  HWND lastFocus_ = nullptr;  // the control that gets the focus back when the window is activated
  int busyDepth_ = 0;
  bool shown_ = false;
  bool maximizeAtShow_ = false;  // the window was maximised at the last close
};

}  // namespace quorvane
