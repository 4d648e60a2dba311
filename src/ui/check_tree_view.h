#pragma once
// The tree view of the data folder. Its check boxes tick without moving the
// focus: a press on a file's box is held until the release, which toggles the
// file when the pointer is still over the same row; the space bar toggles the
// focused file on its release. When the tree takes the focus (or is rebuilt
// while it has it) and no row is current, the first row becomes current, so
// that the focus can be seen and the bulk buttons start there. Every row is
// as high as one that shows both a box and an icon. Everything else is the
// standard tree view (`*` opens a folder's whole sub-tree).
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QTreeView>

#include "selection_tree_model.h"

namespace quorvane {

class CheckTreeView : public QTreeView {
  Q_OBJECT

 public:
  explicit CheckTreeView(QWidget* parent = nullptr);

  // Binds the view to the model (and the model's focus and expansion to the view).
  void setTreeModel(SelectionTreeModel* model);
  SelectionTreeModel* treeModel() const { return model_; }

  // Where the check box of a row is drawn (viewport coordinates); empty for
  // rows without a box.
  QRect checkIndicatorRect(const QModelIndex& index) const;
  // Opens every folder that the model holds open, in one go.
  void expandAsModel();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;

 private:
  bool isFile(const QModelIndex& index) const;
  bool pressOnCheckBox(QMouseEvent* event);
  void makeFirstRowCurrent();

  SelectionTreeModel* model_ = nullptr;
  QPersistentModelIndex pressedBox_;  // row whose box the mouse holds
  QPersistentModelIndex pressedKey_;  // row the space bar holds
};

}  // namespace quorvane
