#pragma once
// The main window with Qt: a thin view of the workflow. It makes the
// controls that the window's design lists (workflow/window_design.h),
// measures their texts and puts them where layoutWindow says, and hands every
// event to the workflow, which holds the tool's state and decides what each
// does. It lends the workflow its dialogs, message boxes, busy cursor and
// browser. A project file dropped on the window is opened as Open would.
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
  explicit TForm1(WindowSeams seams = desktopSeams(), QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls by their designed names (window_design.h).
  QWidget* Panel1 = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;  // project file
  QPushButton* Button1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit2 = nullptr;  // data folder
  QPushButton* Button2 = nullptr;
  QLabel* Label3 = nullptr;
  QLineEdit* Edit3 = nullptr;  // iOS prefix
  QLabel* Label4 = nullptr;
  QLineEdit* Edit4 = nullptr;  // Android prefix
  QLabel* Label6 = nullptr;
  QLineEdit* Edit5 = nullptr;  // macOS prefix
  QLabel* Label7 = nullptr;
  QLineEdit* Edit6 = nullptr;  // Windows prefix
  QLabel* Label8 = nullptr;
  QLineEdit* Edit7 = nullptr;  // Linux prefix
  // The target platforms, one check box per known target (CheckBox1 on, in
  // the order of kKnownTargets), captioned with its name.
  std::array<QCheckBox*, kKnownTargets.size()> CheckBoxes{};
  QPushButton* Button3 = nullptr;
  QPushButton* Button4 = nullptr;
  QPushButton* Button5 = nullptr;
  QCheckBox* CheckBoxIdeLayout = nullptr;  // "Keep IDE layout", beside Update DPROJ
  QPushButton* Button6 = nullptr;
  CheckTreeView* VirtualStringTree1 = nullptr;
  QLabel* StatusBar1 = nullptr;  // the one-line status above the link
  TLinkLabel* Label5 = nullptr;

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
  void showStatus(const std::string& text) override;
  void setBusy(bool busy) override;
  void openAddress(const std::string& address) override;

  WindowSeams seams_;
  Workflow workflow_;
  std::array<QWidget*, kControlCount> controls_{};
  SelectionTreeModel* model_ = nullptr;
};

}  // namespace quorvane
