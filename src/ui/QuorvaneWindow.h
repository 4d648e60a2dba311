#pragma once
// The main window: the settings boxes, the data folder tree and the buttons
// that reload it, tick it in bulk and write the project's deployment list.
// All the tool's state lives here, in the working state and the tree.
#include <QWidget>
#include <functional>
#include <optional>
#include <string>

#include "check_tree_view.h"
#include "link_label.h"
#include "selection_tree_model.h"
#include "state/working_state.h"
#include "tree/selection_tree.h"
#include "window_seams.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quorvane {

class TForm1 : public QWidget {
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
  QPushButton* Button3;
  QPushButton* Button4;
  QPushButton* Button5;
  QPushButton* Button6;
  CheckTreeView* VirtualStringTree1;
  TLinkLabel* Label5;

  TOpenDialog OpenDialog1;  // project file
  TOpenDialog OpenDialog2;  // data folder

  // The event handlers. Their errors escape; the window's event wiring shows
  // them in the error box.
  void FormCreate();
  void FormShow();
  void FormClose();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void Button4Click(QObject* Sender);
  void Button6Click();
  void Label5Click();
  void VirtualStringTree1GetText(SelectionTree::Entry Node, QString& CellText) const;

  WorkingState& state() { return state_; }
  SelectionTree& tree() { return tree_; }
  SelectionTreeModel* treeModel() { return model_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void createControls();
  void setTabOrders();
  void wireEvents();
  void placeControls();

  // Runs a handler; an error is shown in the error box. False after an error.
  bool runHandler(const std::function<void()>& handler);
  void reportError(const std::exception& error);

  std::optional<QString> executeDialog(TOpenDialog& dialog);
  Settings readBoxes() const;
  void writeBoxes(const Settings& boxes);

  bool ReloadTree();
  void SaveSelection();
  void takeUpOpenedProject();
  void forgetTree();

  WindowSeams seams_;
  WorkingState state_;
  SelectionTree tree_;
  SelectionTreeModel* model_ = nullptr;
  bool shown_ = false;
  // The selection file of the project whose data folder the tree shows; the
  // ticks are saved only into that file.
  std::string treeSelectionFile_;
};

}  // namespace quorvane
