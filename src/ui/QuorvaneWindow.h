#pragma once
// The main window: the settings boxes, the data folder tree and the buttons
// that reload it, tick it in bulk and write the project's deployment list.
// A thin Qt view of the workflow, which holds the tool's state and decides
// what each event does; the window shows the boxes, the tree and the status
// line, and lends the workflow its dialogs, message boxes, busy cursor and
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
#include "state/working_state.h"
#include "tree/selection_tree.h"
#include "window_seams.h"
#include "workflow/window_view.h"
#include "workflow/workflow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class TForm1 : public QWidget, private WindowView {
  Q_OBJECT

 public:
  explicit TForm1(WindowSeams seams = desktopSeams(), QWidget* parent = nullptr);
  ~TForm1() override;

  // The controls, top to bottom.
  QWidget* Panel1;
  QLabel* Label1;
  QLineEdit* Edit1;  // project file
  QPushButton* Button1;
  QLabel* Label2;
  QLineEdit* Edit2;  // data folder
  QPushButton* Button2;
  QLabel* Label3;
  QLineEdit* Edit3;  // iOS prefix
  QLabel* Label4;
  QLineEdit* Edit4;  // Android prefix
  QLabel* Label6;
  QLineEdit* Edit5;  // macOS prefix
  // The target platforms, one check box per known target (CheckBox1 to
  // CheckBox8, in the order of kKnownTargets), captioned with its name: the
  // iOS ones beside the iOS prefix, the others beside the Android and macOS
  // prefixes.
  std::array<QCheckBox*, kKnownTargets.size()> CheckBoxes{};
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QCheckBox* CheckBoxIdeLayout;  // "Keep IDE layout", beside Update DPROJ
  QPushButton* Button6;
  CheckTreeView* VirtualStringTree1;
  QLabel* StatusBar1 = nullptr;  // the one-line status above the link
  TLinkLabel* Label5;

  // "Check all sub Items" (Button4) and "Uncheck all sub Items" (any other sender).
  void Button4Click(QObject* Sender);
  // The tree's text callback: the entry's display name; an entry without a
  // record leaves the text as it was.
  void VirtualStringTree1GetText(SelectionTree::Entry Node, QString& CellText) const;

  Workflow& workflow() { return workflow_; }
  WorkingState& state() { return workflow_.state(); }
  SelectionTree& tree() { return workflow_.tree(); }
  SelectionTreeModel* treeModel() { return model_; }
  // The check box of a known target; none for another name.
  QCheckBox* targetBox(std::string_view name) const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void createControls();
  void setTabOrders();
  void wireEvents();
  void placeControls();
  QSize smallestSize() const;
  // The target check boxes of the iOS row and of the Android and macOS row,
  // left to right.
  std::array<QCheckBox*, 4> iosRow() const;
  std::array<QCheckBox*, 4> otherRow() const;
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
  SelectionTreeModel* model_ = nullptr;
};

}  // namespace quorvane
