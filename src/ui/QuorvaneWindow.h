#pragma once
// The main window with Qt: a thin view of the workflow. It makes the
// controls that the window's design lists (workflow/window_design.h),
// measures their texts and puts them where layoutWindow says, and hands every
// event to the workflow, which holds the tool's state and decides what each
// does. It lends the workflow its dialogs, message boxes, busy cursor and
// browser. A project file dropped on the window is opened as Open would.
// It takes the desktop's font; a screen reader hears each box by its label,
// the tree's rows with their ticks and the link as a link.
#include <QWidget>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "check_tree_view.h"
#include "link_label.h"
#include "selection_tree_model.h"
#include "state/deploy_targets.h"
#include "tree/selection_tree.h"
#include "window_seams.h"
#include "workflow/window_design.h"
#include "workflow/window_layout.h"
#include "workflow/window_placement.h"
#include "workflow/window_view.h"
#include "workflow/workflow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

// TForm1: the main window.
class TForm1 : public QWidget, private WindowView {
  Q_OBJECT

 public:
  // commandLine: the program's arguments (QCoreApplication::arguments()); a
  // project named there is opened instead of the remembered one.
  explicit TForm1(WindowSeams seams = desktopSeams(), QWidget* parent = nullptr, const QStringList& commandLine = {});
  ~TForm1() override;

  // The controls by their designed names (window_design.h).
  QWidget* Panel1 = nullptr;  // the panel at the top: boxes and buttons
  QLabel* Label1 = nullptr;  // "DProjFile:"
  QLineEdit* Edit1 = nullptr;  // the project file
  QPushButton* Button1 = nullptr;  // Open: chooses the project file
  QLabel* Label2 = nullptr;  // "Data Folder Root:"
  QLineEdit* Edit2 = nullptr;  // the data folder
  QPushButton* Button2 = nullptr;  // Open: chooses the data folder
  QLabel* Label3 = nullptr;  // "iOS Prefix:"
  QLineEdit* Edit3 = nullptr;  // the iOS prefix
  QLabel* Label4 = nullptr;  // "Android Prefix:"
  QLineEdit* Edit4 = nullptr;  // the Android prefix
  QLabel* Label6 = nullptr;  // "macOS Prefix:"
  QLineEdit* Edit5 = nullptr;  // the macOS prefix
  QLabel* Label7 = nullptr;  // "Windows Prefix:"
  QLineEdit* Edit6 = nullptr;  // the Windows prefix
  QLabel* Label8 = nullptr;  // "Linux Prefix:"
  QLineEdit* Edit7 = nullptr;  // the Linux prefix
  // The target platforms, one check box per known target (CheckBox1 on, in
  // the order of kKnownTargets), captioned with its name.
  std::array<QCheckBox*, kKnownTargets.size()> CheckBoxes{};
  QPushButton* Button3 = nullptr;  // Reload: saves the ticks, lists the data folder again
  QPushButton* Button4 = nullptr;  // "Check all sub Items": ticks the focused entry's files
  QPushButton* Button5 = nullptr;  // "Uncheck all sub Items": unticks them
  QCheckBox* CheckBoxIdeLayout = nullptr;  // "Keep IDE layout", beside Update DPROJ
  QPushButton* Button6 = nullptr;  // "Update DPROJ": rewrites the deployment list
  CheckTreeView* VirtualStringTree1 = nullptr;  // the data folder tree with a check box per file
  QLabel* StatusBar1 = nullptr;  // the one-line status above the link
  TLinkLabel* Label5 = nullptr;  // the link to the project's web address

  // VirtualStringTree1GetText: the tree's text callback, the entry's display
  // name; an entry without a record leaves the text as it was.
  void VirtualStringTree1GetText(SelectionTree::Entry Node, QString& CellText) const;

  QWidget* control(ControlId id) const { return controls_[indexOf(id)]; }
  Workflow& workflow() { return workflow_; }
  WorkingState& state() { return workflow_.state(); }
  SelectionTree& tree() { return workflow_.tree(); }
  SelectionTreeModel* treeModel() { return model_; }
  // The check box of a known target; none for another name.
  QCheckBox* targetBox(std::string_view name) const;
  // What the layout was given for the window as it is now.
  LayoutInput layoutInput() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createControls();
  void placeControls();
  // The application's last resort: runs an event's handling and shows an
  // error that escapes it in the error box; the window goes on.
  template <class Handling>
  void guarded(Handling&& handling);
  QLineEdit* box(Box which) const;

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

  WindowSeams seams_;
  Workflow workflow_;
  std::array<QWidget*, kControlCount> controls_{};
  SelectionTreeModel* model_ = nullptr;
};

}  // namespace quorvane
