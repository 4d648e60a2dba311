/*
 * Presents the selection tree to Qt's views without copying it: an index carries the entry's
 * number, and questions are answered from the tree at that moment. Changes travel the other way:
 * the tree reports them to the model, its listener, which turns them into Qt signals. None and the
 * invalid index stand for each other, as the parent of the top rows. The tree is held by reference
 * and has to outlive the model.
 */
#include "selection_tree_model.h"

#include <QApplication>
#include <QPalette>
#include <utility>

namespace quorvane {

SelectionTreeModel::SelectionTreeModel(SelectionTree& tree, TextCallback getText, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree), getText_(std::move(getText)) {
  tree_.setListener(this);
}

// Taken off here, so that the tree does not report to a model that is gone.
SelectionTreeModel::~SelectionTreeModel() { tree_.setListener(nullptr); }

SelectionTreeModel::Entry SelectionTreeModel::entryOf(const QModelIndex& index) const {
  if (!index.isValid()) return SelectionTree::None;
  return static_cast<Entry>(index.internalId());
}

QModelIndex SelectionTreeModel::indexOf(Entry entry) const {
  // A number at or past the tree's size has no entry: with 5 entries, 4 is the last that gets an
  // index.
  if (entry == SelectionTree::None || entry >= tree_.size()) return {};
  return createIndex(static_cast<int>(tree_.rowOf(entry)), 0, static_cast<quintptr>(entry));
}

QModelIndex SelectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column != 0 || (parent.isValid() && parent.column() != 0)) return {};
  const Entry entry = tree_.childAt(entryOf(parent), static_cast<std::size_t>(row));
  if (entry == SelectionTree::None) return {};
  return createIndex(row, 0, static_cast<quintptr>(entry));
}

QModelIndex SelectionTreeModel::parent(const QModelIndex& child) const {
  return indexOf(tree_.parent(entryOf(child)));
}

int SelectionTreeModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return static_cast<int>(tree_.childCount(entryOf(parent)));
}

int SelectionTreeModel::columnCount(const QModelIndex&) const { return 1; }

bool SelectionTreeModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant SelectionTreeModel::data(const QModelIndex& index, int role) const {
  const Entry entry = entryOf(index);
  if (entry == SelectionTree::None) return {};
  switch (role) {
    case Qt::DisplayRole: {
      QString text;
      if (getText_) getText_(entry, text);
      return text;
    }
    case Qt::DecorationRole:
      if (tree_.hasCheckBox(entry) || folderIcon_.isNull()) return {};
      return folderIcon_;
    case Qt::CheckStateRole:
      if (!tree_.hasCheckBox(entry)) return {};
      return tree_.isChecked(entry) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
      // A folder that could not be listed shows empty, in grey.
      if (!tree_.isUnreadable(entry)) return {};
      return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    case Qt::ToolTipRole:
      if (!tree_.isUnreadable(entry)) return {};
      return QStringLiteral("This folder could not be read.");
    default:
      return {};
  }
}

bool SelectionTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const Entry entry = entryOf(index);
  if (role != Qt::CheckStateRole || !tree_.hasCheckBox(entry)) return false;
  // Only Qt::Checked ticks the file; a partial state unticks it. No signal is sent here, as
  // dataChanged goes out from checkStateChanged.
  tree_.setChecked(entry, value.toInt() == Qt::Checked);
  return true;
}

Qt::ItemFlags SelectionTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // A file is user-checkable, so that it is told as a check box; the view
  // works the boxes itself (press and release on the box, space bar), and
  // its delegate leaves them alone.
  const Entry entry = entryOf(index);
  Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (tree_.hasCheckBox(entry)) result |= Qt::ItemIsUserCheckable;
  // The model announces no added or removed rows, only resets, so an entry without children keeps
  // this flag until the next reset.
  if (tree_.childCount(entry) == 0) result |= Qt::ItemNeverHasChildren;
  return result;
}

void SelectionTreeModel::treeAboutToReset() {
  // Set before the reset begins and cleared after it ends, so that changes reported meanwhile,
  // also those set off by slots of modelReset, send no signals about single rows.
  resetting_ = true;
  beginResetModel();
}

void SelectionTreeModel::treeReset() {
  endResetModel();
  resetting_ = false;
}

void SelectionTreeModel::checkStateChanged(Entry entry) {
  if (resetting_) return;
  const QModelIndex index = indexOf(entry);
  if (index.isValid()) emit dataChanged(index, index, {Qt::CheckStateRole});
}

void SelectionTreeModel::expansionChanged(Entry entry) {
  if (resetting_) return;
  const QModelIndex index = indexOf(entry);
  if (index.isValid()) emit entryExpansionChanged(index, tree_.isExpanded(entry));
}

}  // namespace quorvane
