/*
 * Tells assistive tools about the tree and the link through Qt's accessibility interfaces. A
 * factory gives Qt an interface for each of the two widgets; the tree's interface makes those of
 * its header and rows when they are first asked for and keeps their ids. Rows hold just the view
 * and an entry number and read the rest from the model when asked, so ticks and texts need no
 * updating here. The list of shown rows is cached, marked out of date when a folder opens or
 * closes, and dropped with the row interfaces on a model reset. Ticks are announced by a separate
 * call from the view.
 */
#include "tree_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <QWindow>
#include <unordered_map>
#include <vector>

#include "check_tree_view.h"
#include "link_label.h"
#include "tree/tree_rows.h"

namespace quorvane {
namespace {

using Entry = SelectionTree::Entry;

// The tree view's header, which the view hides: it counts as the tree's
// first child all the same, as the view numbers the rows of its focus and
// selection events from 1.
class HiddenHeaderAccessible : public QAccessibleInterface {
 public:
  explicit HiddenHeaderAccessible(CheckTreeView* view) : view_(view) {}
  // The QPointer turns null when the view is destroyed, so an interface that is still held then
  // reports itself invalid.
  bool isValid() const override { return !view_.isNull(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text) const override { return {}; }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override { return {}; }
  QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.invisible = true;
    return state;
  }

 private:
  QPointer<CheckTreeView> view_;
};

// One row of the tree: a file with its tick, or a folder that is open or
// closed.
class RowAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  RowAccessible(CheckTreeView* view, Entry entry) : view_(view), entry_(entry) {}

  // The order matters: tree() goes through the view and its model, so both are checked first. The
  // other methods ask isValid() before they use tree() or index().
  bool isValid() const override { return view_ && view_->treeModel() && entry_ < tree().size(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_.data()); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    if (!isValid()) return {};
    if (t == QAccessible::Name) return index().data(Qt::DisplayRole).toString();
    if (t == QAccessible::Description) {
      if (tree().hasCheckBox(entry_)) return {};
      return tree().isUnreadable(entry_) ? QStringLiteral("folder that could not be read") : QStringLiteral("folder");
    }
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    if (!isValid()) return {};
    const QRect row = view_->visualRect(index());
    return QRect(view_->viewport()->mapToGlobal(row.topLeft()), row.size());
  }

  QAccessible::Role role() const override { return QAccessible::TreeItem; }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) return state;
    const QModelIndex at = index();
    const QRect shown(view_->viewport()->mapToGlobal(QPoint(0, 0)), view_->viewport()->size());
    // A row inside a closed folder has an empty rectangle, which meets nothing, so it counts as
    // invisible just as one scrolled out of sight does.
    state.invisible = !shown.intersects(rect());
    state.selectable = state.focusable = state.extSelectable = true;
    state.selected = view_->selectionModel()->isSelected(at);
    state.focused = view_->currentIndex() == at;
    if (tree().hasCheckBox(entry_)) {
      state.checkable = true;
      state.checked = tree().isChecked(entry_);
    } else if (tree().childCount(entry_) > 0) {
      state.expandable = true;
      state.expanded = tree().isExpanded(entry_);
      state.collapsed = !state.expanded;
    }
    // Matches the grey text that the model gives such a folder.
    state.disabled = tree().isUnreadable(entry_);
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    // The class has two bases, and the caller takes the void pointer for the action interface.
    // Without the cast it would point to the QAccessibleInterface part.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }

  // "Toggle" ticks or unticks a file, and opens or closes a folder.
  QStringList actionNames() const override {
    if (!isValid() || (!tree().hasCheckBox(entry_) && tree().childCount(entry_) == 0)) return {};
    return {toggleAction()};
  }
  void doAction(const QString& name) override {
    if (!isValid() || name != toggleAction()) return;
    if (tree().hasCheckBox(entry_))
      tree().toggle(entry_);
    else if (tree().childCount(entry_) > 0)
      view_->setExpanded(index(), !tree().isExpanded(entry_));
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (!isValid() || name != toggleAction()) return {};
    if (tree().hasCheckBox(entry_)) return {QStringLiteral("Space")};
    return {tree().isExpanded(entry_) ? QStringLiteral("Left") : QStringLiteral("Right")};
  }

  Entry entry() const { return entry_; }

 private:
  SelectionTree& tree() const { return view_->treeModel()->tree(); }
  QModelIndex index() const { return view_->treeModel()->indexOf(entry_); }

  QPointer<CheckTreeView> view_;
  Entry entry_;
};

// The tree: its rows as they are shown, top to bottom, after the hidden
// header. The rows' interfaces live until the tree is rebuilt.
class TreeAccessible : public QAccessibleWidget {
 public:
  // The signals are connected only here, so the view needs its model before its interface is first
  // asked for.
  explicit TreeAccessible(CheckTreeView* view) : QAccessibleWidget(view, QAccessible::Tree), view_(view) {
    SelectionTreeModel* model = view->treeModel();
    if (!model) return;
    // Only marks the list; the next question rebuilds it, so several folders opened in a row can
    // cost a single rebuild.
    const auto rowsMoved = [this] { rowsValid_ = false; };
    connections_ = {
        QObject::connect(model, &QAbstractItemModel::modelReset, view, [this] { forgetRows(); }),
        QObject::connect(view, &QTreeView::expanded, view, rowsMoved),
        QObject::connect(view, &QTreeView::collapsed, view, rowsMoved),
        QObject::connect(model, &SelectionTreeModel::entryExpansionChanged, view, rowsMoved),
    };
  }
  ~TreeAccessible() override {
    // The connections belong to the view, which can outlive this interface; left in place, their
    // lambdas would run on a deleted object.
    for (const QMetaObject::Connection& connection : connections_) QObject::disconnect(connection);
    forgetRows();
    if (headerId_) QAccessible::deleteAccessibleInterface(headerId_);
  }

  // With three rows shown this gives 4: child 0 is the header and children 1 to 3 are rows 0 to 2.
  // child() and indexOfChild() have to keep to the same shift by one.
  int childCount() const override { return view_ && view_->treeModel() ? 1 + static_cast<int>(rows().size()) : 0; }

  QAccessibleInterface* child(int index) const override {
    if (!view_ || index < 0 || index >= childCount()) return nullptr;
    if (index == 0) {
      // The header has no QObject through which Qt could find its interface, so it is registered
      // by hand. Qt then owns it, and deleteAccessibleInterface frees it by its id. An id of 0
      // means not made yet.
      if (!headerId_) headerId_ = QAccessible::registerAccessibleInterface(new HiddenHeaderAccessible(view_));
      return QAccessible::accessibleInterface(headerId_);
    }
    return rowInterface(rows().entryAt(static_cast<std::size_t>(index - 1)));
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || !view_) return -1;
    if (dynamic_cast<const HiddenHeaderAccessible*>(child)) return headerId_ ? 0 : -1;
    const auto* rowChild = dynamic_cast<const RowAccessible*>(child);
    if (!rowChild) return -1;
    const std::uint32_t row = rows().rowOf(rowChild->entry());
    // A row hidden in a closed folder is no child at present, though its interface lives on and is
    // used again when the folder opens.
    return row == TreeRows::NoRow ? -1 : static_cast<int>(row) + 1;
  }

  QAccessibleInterface* childAt(int x, int y) const override {
    if (!view_ || !view_->treeModel()) return nullptr;
    // The point comes in screen coordinates, while indexAt expects those of the viewport.
    const QModelIndex at = view_->indexAt(view_->viewport()->mapFromGlobal(QPoint(x, y)));
    return at.isValid() ? rowInterface(view_->treeModel()->entryOf(at)) : nullptr;
  }

  QAccessibleInterface* focusChild() const override {
    if (!view_ || !view_->treeModel() || !view_->currentIndex().isValid()) return nullptr;
    return rowInterface(view_->treeModel()->entryOf(view_->currentIndex()));
  }

  QAccessibleInterface* rowInterface(Entry entry) const {
    if (entry == SelectionTree::None) return nullptr;
    // One interface per entry, so that a tool meets the same id each time it comes back to a row.
    if (const auto known = ids_.find(entry); known != ids_.end())
      return QAccessible::accessibleInterface(known->second);
    const QAccessible::Id id = QAccessible::registerAccessibleInterface(new RowAccessible(view_, entry));
    ids_.emplace(entry, id);
    return QAccessible::accessibleInterface(id);
  }

 private:
  const TreeRows& rows() const {
    if (!rowsValid_ && view_ && view_->treeModel()) {
      // The cache is filled from const methods, hence the mutable members.
      rows_.rebuild(view_->treeModel()->tree());
      rowsValid_ = true;
    }
    return rows_;
  }
  void forgetRows() {
    // After a rebuild the same number can stand for another entry, so an interface kept from
    // before would speak for the wrong row. The header does not depend on the entries and stays.
    for (const auto& [entry, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    ids_.clear();
    rowsValid_ = false;
  }

  QPointer<CheckTreeView> view_;
  std::vector<QMetaObject::Connection> connections_;
  mutable TreeRows rows_;
  mutable bool rowsValid_ = false;
  mutable std::unordered_map<Entry, QAccessible::Id> ids_;
  mutable QAccessible::Id headerId_ = 0;
};

// The link: reached with Tab, followed with "Press" (and Enter or Space).
class LinkAccessible : public QAccessibleWidget {
 public:
  explicit LinkAccessible(TLinkLabel* link) : QAccessibleWidget(link, QAccessible::Link), link_(link) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name && link_) return link_->text().trimmed();
    return QAccessibleWidget::text(t);
  }
  QStringList actionNames() const override { return QStringList(pressAction()) + QAccessibleWidget::actionNames(); }
  void doAction(const QString& name) override {
    // Sends the same signal as a mouse click, so whoever is connected need not tell them apart.
    if (name == pressAction() && link_)
      emit link_->clicked();
    else
      QAccessibleWidget::doAction(name);
  }
  QStringList keyBindingsForAction(const QString& name) const override {
    if (name == pressAction()) return {QStringLiteral("Enter")};
    return QAccessibleWidget::keyBindingsForAction(name);
  }

 private:
  QPointer<TLinkLabel> link_;
};

// Qt passes the class name from the meta-object, namespace included, so it is compared with
// className() and not with a written name. A null result leaves the object to Qt's other
// factories.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
  if (className == QLatin1String(CheckTreeView::staticMetaObject.className()))
    return new TreeAccessible(static_cast<CheckTreeView*>(object));
  if (className == QLatin1String(TLinkLabel::staticMetaObject.className()))
    return new LinkAccessible(static_cast<TLinkLabel*>(object));
  return nullptr;
}

}  // namespace

void installAccessibleInterfaces() {
  // The static's initialiser runs once, so further calls do not install the factory again.
  static const bool installed = [] {
    QAccessible::installFactory(makeInterface);
    return true;
  }();
  (void)installed;
}

void announceCheckStateChange(CheckTreeView* view, const QModelIndex& index) {
  // With no assistive tool active this ends before any interface is made.
  if (!QAccessible::isActive() || !view || !view->treeModel() || !index.isValid()) return;
  auto* treeInterface = dynamic_cast<TreeAccessible*>(QAccessible::queryAccessibleInterface(view));
  if (!treeInterface) return;
  QAccessibleInterface* row = treeInterface->rowInterface(view->treeModel()->entryOf(index));
  if (!row) return;
  QAccessible::State changed;
  // The event's state names the flags that changed, not their new values: checked is set for an
  // untick too, and the tool reads the present value from the row's state().
  changed.checked = true;
  QAccessibleStateChangeEvent event(row, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace quorvane
