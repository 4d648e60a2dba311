#pragma once
// The tree view of the data folder. Its check boxes tick without moving the
// focus: a press on a file's box is held until the release, which toggles the
// file when the pointer is still over the same row; the space bar toggles the
// focused file on its release. Everything else is the standard tree view.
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

  SelectionTreeModel* model_ = nullptr;
  QPersistentModelIndex pressedBox_;  // row whose box the mouse holds
  QPersistentModelIndex pressedKey_;  // row the space bar holds
};

}  // namespace quorvane
