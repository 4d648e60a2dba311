#include "check_tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>

#include "tree_accessible.h"

namespace quorvane {
namespace {

// Draws the rows as the standard delegate does, but leaves the check boxes
// to the view (the standard one would toggle a file on a release over its
// box that the view did not see pressed), and makes every row as high as one
// with both a box and an icon, so that rows are alike whichever comes first.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&, const QModelIndex&) override {
    return false;
  }

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem full = option;
    initStyleOption(&full, index);
    full.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration |
                     QStyleOptionViewItem::HasDisplay;
    if (full.decorationSize.isEmpty()) full.decorationSize = option.decorationSize;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : nullptr;
    if (style) size.setHeight(std::max(size.height(), style->sizeFromContents(QStyle::CT_ItemViewItem, &full, QSize(), widget).height()));
    return size;
  }
};

}  // namespace

CheckTreeView::CheckTreeView(QWidget* parent) : QTreeView(parent) {
  setItemDelegate(new RowDelegate(this));
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setExpandsOnDoubleClick(true);
  setSortingEnabled(false);
}

void CheckTreeView::setTreeModel(SelectionTreeModel* model) {
  model_ = model;
  setModel(model);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& current) { model_->tree().setFocused(model_->entryOf(current)); });
  connect(this, &QTreeView::expanded, this,
          [this](const QModelIndex& index) { model_->tree().setExpanded(model_->entryOf(index), true); });
  connect(this, &QTreeView::collapsed, this,
          [this](const QModelIndex& index) { model_->tree().setExpanded(model_->entryOf(index), false); });
  connect(model, &SelectionTreeModel::entryExpansionChanged, this, &QTreeView::setExpanded);
  connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
    pressedBox_ = QPersistentModelIndex();
    pressedKey_ = QPersistentModelIndex();
  });
  connect(model, &QAbstractItemModel::modelReset, this, [this] {
    if (hasFocus()) makeFirstRowCurrent();
  });
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex& first, const QModelIndex& last, const QList<int>& roles) {
            if (first == last && (roles.isEmpty() || roles.contains(Qt::CheckStateRole)))
              announceCheckStateChange(this, first);
          });
}

void CheckTreeView::makeFirstRowCurrent() {
  if (!model_ || currentIndex().isValid()) return;
  const QModelIndex first = model_->index(0, 0);
  if (first.isValid()) selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
}

void CheckTreeView::expandAsModel() {
  if (!model_) return;
  const SelectionTree& tree = model_->tree();
  // Right after a reset the view lays its rows out later anyway, so each
  // expand() below only records the folder; the layout is made once.
  for (auto entry = tree.first(); entry != SelectionTree::None; entry = tree.nextInDisplayOrder(entry))
    if (tree.isExpanded(entry)) expand(model_->indexOf(entry));
}

bool CheckTreeView::isFile(const QModelIndex& index) const {
  return model_ && index.isValid() && model_->tree().hasCheckBox(model_->entryOf(index));
}

QRect CheckTreeView::checkIndicatorRect(const QModelIndex& index) const {
  if (!isFile(index)) return {};
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  option.rect = visualRect(index);
  option.index = index;
  option.features |= QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
  option.checkState = index.data(Qt::CheckStateRole).value<Qt::CheckState>();
  option.text = index.data(Qt::DisplayRole).toString();
  return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

bool CheckTreeView::pressOnCheckBox(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return false;
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (!checkIndicatorRect(index).contains(pos)) return false;
  pressedBox_ = index;
  event->accept();
  return true;
}

void CheckTreeView::mousePressEvent(QMouseEvent* event) {
  if (pressOnCheckBox(event)) return;  // the focus and the row selection stay
  QTreeView::mousePressEvent(event);
}

void CheckTreeView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second click of a double click on a box is one more press on it.
  if (pressOnCheckBox(event)) return;
  QTreeView::mouseDoubleClickEvent(event);
}

void CheckTreeView::mouseMoveEvent(QMouseEvent* event) {
  if (pressedBox_.isValid()) {
    event->accept();
    return;
  }
  QTreeView::mouseMoveEvent(event);
}

void CheckTreeView::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressedBox_.isValid() || event->button() != Qt::LeftButton) {
    QTreeView::mouseReleaseEvent(event);
    return;
  }
  const QModelIndex pressed = pressedBox_;
  pressedBox_ = QPersistentModelIndex();
  event->accept();
  // Released over the same row: the file toggles; anywhere else: no change.
  if (indexAt(event->position().toPoint()) == pressed) model_->tree().toggle(model_->entryOf(pressed));
}

void CheckTreeView::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && isFile(currentIndex())) {
    if (!event->isAutoRepeat()) pressedKey_ = currentIndex();
    event->accept();
    return;
  }
  QTreeView::keyPressEvent(event);
}

void CheckTreeView::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat() && pressedKey_.isValid()) {
    const QModelIndex pressed = pressedKey_;
    pressedKey_ = QPersistentModelIndex();
    event->accept();
    // Only when the file it was pressed on is still the focused one.
    if (pressed == currentIndex()) model_->tree().toggle(model_->entryOf(pressed));
    return;
  }
  QTreeView::keyReleaseEvent(event);
}

void CheckTreeView::focusInEvent(QFocusEvent* event) {
  QTreeView::focusInEvent(event);
  // A click makes its own row current.
  if (event->reason() != Qt::MouseFocusReason) makeFirstRowCurrent();
}

}  // namespace quorvane
