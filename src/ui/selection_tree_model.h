#pragma once
// The Qt item model over the data folder tree: one column, the entry's text
// from the window's text callback, a check box for every file entry and the
// folder icon for every folder entry.
#include <QAbstractItemModel>
#include <QIcon>
#include <QString>
#include <functional>

#include "tree/selection_tree.h"

namespace quorvane {

class SelectionTreeModel : public QAbstractItemModel, private SelectionTree::Listener {
  Q_OBJECT

 public:
  using Entry = SelectionTree::Entry;
  // Fills the text of an entry; it may leave the text as it was.
  using TextCallback = std::function<void(Entry entry, QString& text)>;

  SelectionTreeModel(SelectionTree& tree, TextCallback getText, QObject* parent = nullptr);
  ~SelectionTreeModel() override;

  // The icon of folder entries, so that an empty folder does not look like a
  // file without a box.
  void setFolderIcon(const QIcon& icon) { folderIcon_ = icon; }

  SelectionTree& tree() { return tree_; }
  const SelectionTree& tree() const { return tree_; }

  // The entry behind an index (None for the invalid index) and back.
  Entry entryOf(const QModelIndex& index) const;
  QModelIndex indexOf(Entry entry) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 signals:
  // The tree opened or closed a folder on its own (not through the view).
  void entryExpansionChanged(const QModelIndex& index, bool expanded);

 private:
  void treeAboutToReset() override;
  void treeReset() override;
  void checkStateChanged(Entry entry) override;
  void expansionChanged(Entry entry) override;

  SelectionTree& tree_;
  TextCallback getText_;
  QIcon folderIcon_;
  bool resetting_ = false;
};

}  // namespace quorvane
