// The Qt window for keyboard and screen-reader users: what its accessibility
// interfaces tell and do (Qt's own interface, as a screen reader reaches it),
// Enter, Tab and the focus in the tree, rows alike in height, and the
// window's place kept between starts.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "test_suites.h"
#include "ui_test_support.h"

namespace quorvane::testing {
namespace {

using Paths = std::vector<std::string>;

const Paths kDemoFiles = {"a.txt", "config/settings.json", "images/logo.svg", "images/icons/add.svg", "zz.txt"};

// The tree's child for the row of an entry, as a screen reader finds it.
QAccessibleInterface* rowInterface(QAccessibleInterface* tree, const QString& name) {
  for (int i = 0; i < tree->childCount(); ++i)
    if (QAccessibleInterface* child = tree->child(i); child && child->text(QAccessible::Name) == name) return child;
  return nullptr;
}

void activate(Window& window) {
  QApplication::setActiveWindow(window.get());
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

}  // namespace

void TestAccess::init() { setUpFolders(); }
void TestAccess::cleanup() { tearDownFolders(); }

// Each box is heard by its label, the tree by what it shows, the link as a
// link that Press follows.
void TestAccess::boxesTreeAndLinkHaveNames() {
  Window window(*desktop_);
  for (const ControlDesign& design : windowControls()) {
    if (design.kind != ControlKind::Edit) continue;
    QWidget* box = window->control(design.id);
    const std::string_view text = accessibleName(design.id);
    const QString name = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    QVERIFY(!name.isEmpty());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(static_cast<QLabel*>(window->control(*labelOf(design.id)))->buddy(), box);
  }
  QCOMPARE(QAccessible::queryAccessibleInterface(window->Edit1)->text(QAccessible::Name), QStringLiteral("DProjFile"));
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(window->VirtualStringTree1);
  QCOMPARE(tree->role(), QAccessible::Tree);
  QCOMPARE(tree->text(QAccessible::Name), QStringLiteral("Files in the data folder"));

  QAccessibleInterface* link = QAccessible::queryAccessibleInterface(window->Label5);
  QCOMPARE(link->role(), QAccessible::Link);
  QVERIFY(link->text(QAccessible::Name).startsWith(QStringLiteral("http")));
  QVERIFY(link->state().focusable);
  QVERIFY(link->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
  link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  QCOMPARE(desktop_->urls.size(), std::size_t{1});
}

// A file's row is checkable and tells its tick, and Toggle ticks it; a
// folder's row tells whether it is open, and Toggle opens or closes it. The
// rows are the tree's children in the order shown, after the hidden header,
// as the view numbers them in its events.
void TestAccess::treeRowsTellTheirTicksAndToggleWorksThem() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;
  QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(view);
  // data, a.txt, config, settings.json, images, icons, add.svg, logo.svg, zz.txt
  QCOMPARE(tree->childCount(), 1 + 9);
  QCOMPARE(tree->child(0)->role(), QAccessible::ColumnHeader);
  QVERIFY(tree->child(0)->state().invisible);
  QCOMPARE(tree->child(1)->text(QAccessible::Name), QStringLiteral("data"));

  QAccessibleInterface* file = rowInterface(tree, QStringLiteral("a.txt"));
  QVERIFY(file);
  QCOMPARE(file->role(), QAccessible::TreeItem);
  QCOMPARE(file->parent(), tree);
  QCOMPARE(tree->indexOfChild(file), 2);
  QVERIFY(file->state().checkable);
  QVERIFY(!file->state().checked);
  QVERIFY(!file->state().expandable);
  QVERIFY(window->treeModel()->flags(window.row("a.txt")) & Qt::ItemIsUserCheckable);
  QVERIFY(!(window->treeModel()->flags(window.row("images")) & Qt::ItemIsUserCheckable));
  QCOMPARE(file->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::toggleAction()});
  file->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(window.isTicked("a.txt"));
  QVERIFY(file->state().checked);
  QVERIFY(!view->selectionModel()->isSelected(window.row("a.txt")));  // a tick, not a selection
  file->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(!window.isTicked("a.txt"));

  QAccessibleInterface* images = rowInterface(tree, QStringLiteral("images"));
  QVERIFY(images);
  QVERIFY(!images->state().checkable);
  QVERIFY(images->state().expandable);
  QVERIFY(images->state().expanded);
  QCOMPARE(images->text(QAccessible::Description), QStringLiteral("folder"));
  images->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(!view->isExpanded(window.row("images")));
  QVERIFY(images->state().collapsed);
  QCOMPARE(tree->childCount(), 1 + 6);  // its three rows are gone
  QCOMPARE(tree->indexOfChild(rowInterface(tree, QStringLiteral("zz.txt"))), 6);
  images->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  QVERIFY(view->isExpanded(window.row("images")));

  // The current row is the tree's focused child.
  window.setFocusedRow("config\\settings.json");
  QCOMPARE(tree->focusChild(), rowInterface(tree, QStringLiteral("settings.json")));
  QVERIFY(tree->focusChild()->state().focused);

  // A rebuild makes new rows; the old ones are gone.
  window->Button3->click();
  QVERIFY(desktop_->errors.empty());
  QVERIFY(rowInterface(tree, QStringLiteral("a.txt")));
  QCOMPARE(tree->childCount(), 1 + 9);
}

// Enter presses the button with the focus and reloads from the project box;
// the link is followed with Enter; the tree's first row becomes current when
// the tree takes the focus, so that the focus shows.
void TestAccess::enterAndTabReachWhatTheyShould() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  activate(window);
  QCOMPARE(QApplication::focusWidget(), window->VirtualStringTree1);
  QCOMPARE(window->VirtualStringTree1->currentIndex(), window.row(""));

  window.clickCheckBox("a.txt");
  window->Button6->setFocus();
  QTest::keyClick(window->Button6, Qt::Key_Return);
  QVERIFY(desktop_->errors.empty());
  QVERIFY(window->StatusBar1->text().contains(QStringLiteral("1 added")));

  writeFile(demo.data / "new.txt", "new");
  window->Edit1->setFocus();
  QTest::keyClick(window->Edit1, Qt::Key_Return);
  QVERIFY(window.row("new.txt").isValid());
  writeFile(demo.data / "newer.txt", "new");
  window->Edit3->setFocus();
  QTest::keyClick(window->Edit3, Qt::Key_Enter);  // not in another box
  QVERIFY(!window.row("newer.txt").isValid());
  window->Button3->setFocus();
  QTest::keyClick(window->Button3, Qt::Key_Enter, Qt::KeypadModifier);
  QVERIFY(window.row("newer.txt").isValid());

  // Tab from the tree reaches the link, and Enter follows it.
  window->VirtualStringTree1->setFocus();
  QTest::keyClick(window->VirtualStringTree1, Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), window->Label5);
  QTest::keyClick(window->Label5, Qt::Key_Return);
  QCOMPARE(desktop_->urls.size(), std::size_t{1});
  QVERIFY(desktop_->errors.empty());

  // `*` opens a folder's whole sub-tree.
  CheckTreeView* view = window->VirtualStringTree1;
  view->collapse(window.row("images\\icons"));
  view->collapse(window.row("images"));
  window.setFocusedRow("images");
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Asterisk, Qt::KeypadModifier);
  QVERIFY(view->isExpanded(window.row("images")));
  QVERIFY(view->isExpanded(window.row("images\\icons")));
  QVERIFY(window->tree().isExpanded(window->treeModel()->entryOf(window.row("images\\icons"))));
}

// Every row as high as one with a box and an icon, and high enough for them
// and the text, whichever row comes first; in a larger font too.
void TestAccess::rowsAreAlikeWhicheverComesFirst() {
  const Project demo = makeProject(root() / "Demo", "Demo", kDemoFiles);
  config_->remember(demo.dproj);
  Window window(*desktop_);
  CheckTreeView* view = window->VirtualStringTree1;
  for (const int pixels : {0, 22}) {
    if (pixels) {
      QFont large = window->font();
      large.setPixelSize(pixels);
      window->setFont(large);
    }
    const QStyleOptionViewItem option = [&] {
      QStyleOptionViewItem o;
      o.initFrom(view);
      o.decorationSize = view->iconSize().isValid() ? view->iconSize()
                                                      : QSize(view->style()->pixelMetric(QStyle::PM_SmallIconSize),
                                                              view->style()->pixelMetric(QStyle::PM_SmallIconSize));
      o.widget = view;
      o.font = view->font();
      return o;
    }();
    const int file = view->itemDelegate()->sizeHint(option, window.row("a.txt")).height();
    const int folder = view->itemDelegate()->sizeHint(option, window.row("images")).height();
    QCOMPARE(file, folder);
    QVERIFY(file >= view->fontMetrics().height());
    QVERIFY(file >= option.decorationSize.height());
    QVERIFY(file >= view->style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, view));
    QCOMPARE(view->visualRect(window.row("a.txt")).height(), view->visualRect(window.row("images")).height());
  }
}

// The window opens where it was closed, and within the screen.
void TestAccess::windowOpensWhereItWasClosed() {
  {
    Window window(*desktop_);
    window->setGeometry(40, 30, 700, 520);
    QVERIFY(window.close());
  }
  {
    Window window(*desktop_);
    QCOMPARE(window->geometry(), QRect(40, 30, 700, 520));
    window->setGeometry(-5000, 30, 90000, 520);  // far out and too wide
    QVERIFY(window.close());
  }
  // Brought onto the screen, no wider than it.
  Window window(*desktop_);
  const QRect area = window->screen()->availableGeometry();
  QVERIFY(window->width() <= area.width());
  QVERIFY(window->geometry().left() >= area.left());
  QVERIFY(window->geometry().top() >= area.top());
  QCOMPARE(window->height(), 520);
}

}  // namespace quorvane::testing
