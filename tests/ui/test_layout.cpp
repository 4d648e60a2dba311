// The window as designed: names, texts, geometry and how it follows a resize,
// tab order, focus, and the error box's text and caption rules.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "test_suites.h"
#include "ui_test_support.h"

namespace quorvane::testing {

void TestLayout::init() { setUpFolders(); }
void TestLayout::cleanup() { tearDownFolders(); }

void TestLayout::controlsCarryTheirNamesAndTexts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("text");
  QTest::newRow("Label1") << "Label1" << "DProjFile:";
  QTest::newRow("Button1") << "Button1" << "Open";
  QTest::newRow("Label2") << "Label2" << "Data Folder Root:";
  QTest::newRow("Edit2") << "Edit2" << "data";
  QTest::newRow("Button2") << "Button2" << "Open";
  QTest::newRow("Label3") << "Label3" << "iOS Prefix:";
  QTest::newRow("Edit3") << "Edit3" << "StartUp\\Documents\\";
  QTest::newRow("Label4") << "Label4" << "Android Prefix:";
  QTest::newRow("Edit4") << "Edit4" << "assets\\internal\\";
  QTest::newRow("Label6") << "Label6" << "macOS Prefix:";
  QTest::newRow("Edit5") << "Edit5" << "Contents\\Resources\\";
  // One check box per known target, in their order.
  const char* const targets[] = {"Android",      "Android64",    "iOSDevice64", "iOSSimARM64",
                                 "iOSDevice",    "iOSSimulator", "OSX64",       "OSXARM64"};
  for (int i = 0; i < 8; ++i) {
    const QString name = QStringLiteral("CheckBox%1").arg(i + 1);
    QTest::newRow(qPrintable(name)) << name << targets[i];
  }
  QTest::newRow("Button3") << "Button3" << "Reload";
  QTest::newRow("Button4") << "Button4" << "Check all sub Items";
  QTest::newRow("Button5") << "Button5" << "Uncheck all sub Items";
  QTest::newRow("Button6") << "Button6" << "Update DPROJ";
}

void TestLayout::controlsCarryTheirNamesAndTexts() {
  QFETCH(QString, name);
  QFETCH(QString, text);
  Window window(*desktop_);
  QWidget* control = window->findChild<QWidget*>(name);
  QVERIFY2(control, qPrintable(name));
  QString shown;
  if (auto* label = qobject_cast<QLabel*>(control)) shown = label->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) shown = edit->text();
  if (auto* target = qobject_cast<QCheckBox*>(control)) {
    shown = target->text();
    QCOMPARE(window->targetBox(target->text().toStdString()), target);
  }
  if (auto* button = qobject_cast<QPushButton*>(control)) {
    shown = button->text();
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
  }
  QCOMPARE(shown, text);
}

void TestLayout::windowAsDesigned() {
  Window window(*desktop_);
  QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane v 1.0"));
  QCOMPARE(window->size(), QSize(832, 609));
  QVERIFY(window->isWindow());
  QVERIFY(window->Button6->font().bold());
  QVERIFY(!window->Button4->font().bold());
  for (QWidget* named : {static_cast<QWidget*>(window->Panel1), static_cast<QWidget*>(window->VirtualStringTree1),
                         static_cast<QWidget*>(window->Label5), static_cast<QWidget*>(window->Edit1)})
    QVERIFY(!named->objectName().isEmpty());
  QCOMPARE(window->findChild<QWidget*>("VirtualStringTree1"), window->VirtualStringTree1);
  QVERIFY(window->VirtualStringTree1->isHeaderHidden());
  QVERIFY(window->VirtualStringTree1->uniformRowHeights());
  QCOMPARE(window->VirtualStringTree1->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(window->VirtualStringTree1->selectionMode(), QAbstractItemView::ExtendedSelection);
  QVERIFY(window->VirtualStringTree1->expandsOnDoubleClick());
  // The link: one space, then the address; blue, underlined, hand cursor.
  const QString link = window->Label5->text();
  QVERIFY(link.startsWith(QStringLiteral(" http")));
  QVERIFY(window->Label5->font().underline());
  QCOMPARE(window->Label5->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QCOMPARE(window->Label5->cursor().shape(), Qt::PointingHandCursor);
}

namespace {

// A font small enough for every text to fit the designed sizes.
void useSmallFont(TForm1& window) {
  QFont small = window.font();
  small.setPixelSize(8);
  window.setFont(small);
}

QList<QWidget*> panelControls(TForm1& window) {
  QList<QWidget*> controls = {window.Label1,  window.Edit1,   window.Button1, window.Label2, window.Edit2,
                              window.Button2, window.Label3,  window.Edit3,   window.Label4, window.Edit4,
                              window.Label6,  window.Edit5,   window.Button3, window.Button4, window.Button5,
                              window.CheckBoxIdeLayout, window.Button6};
  for (QCheckBox* target : window.CheckBoxes) controls.append(target);
  return controls;
}

// The target check boxes beside the iOS prefix and beside the Android and
// macOS prefixes, left to right.
QList<QWidget*> targetRow(TForm1& window, std::initializer_list<const char*> names) {
  QList<QWidget*> row;
  for (const char* name : names) row.append(window.targetBox(name));
  return row;
}

}  // namespace

void TestLayout::geometryFollowsTheWindowSize_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("designed");  // at 832 x 609
  QTest::addColumn<QRect>("grown");     // at 1032 x 709
  QTest::newRow("Panel1") << "Panel1" << QRect(0, 0, 832, 149) << QRect(0, 0, 1032, 149);
  QTest::newRow("Label1") << "Label1" << QRect(15, 13, 46, 13) << QRect(15, 13, 46, 13);
  QTest::newRow("Edit1") << "Edit1" << QRect(112, 8, 667, 21) << QRect(112, 8, 867, 21);
  QTest::newRow("Button1") << "Button1" << QRect(785, 8, 41, 21) << QRect(985, 8, 41, 21);
  QTest::newRow("Label2") << "Label2" << QRect(15, 40, 86, 13) << QRect(15, 40, 86, 13);
  QTest::newRow("Edit2") << "Edit2" << QRect(112, 35, 667, 21) << QRect(112, 35, 867, 21);
  QTest::newRow("Button2") << "Button2" << QRect(785, 35, 41, 21) << QRect(985, 35, 41, 21);
  QTest::newRow("Label3") << "Label3" << QRect(15, 68, 51, 13) << QRect(15, 68, 51, 13);
  QTest::newRow("Label4") << "Label4" << QRect(15, 92, 72, 13) << QRect(15, 92, 72, 13);
  QTest::newRow("Button3") << "Button3" << QRect(8, 124, 75, 25) << QRect(8, 124, 75, 25);
  QTest::newRow("Button4") << "Button4" << QRect(89, 124, 120, 25) << QRect(89, 124, 120, 25);
  QTest::newRow("Button5") << "Button5" << QRect(215, 124, 120, 25) << QRect(215, 124, 120, 25);
  QTest::newRow("Button6") << "Button6" << QRect(707, 117, 119, 32) << QRect(907, 117, 119, 32);
  // The status line takes its line from the bottom of the tree.
  QTest::newRow("VirtualStringTree1") << "VirtualStringTree1" << QRect(0, 149, 832, 434) << QRect(0, 149, 1032, 534);
  QTest::newRow("StatusBar1") << "StatusBar1" << QRect(0, 583, 832, 13) << QRect(0, 683, 1032, 13);
  QTest::newRow("Label5") << "Label5" << QRect(0, 596, 832, 13) << QRect(0, 696, 1032, 13);
}

void TestLayout::geometryFollowsTheWindowSize() {
  QFETCH(QString, name);
  QFETCH(QRect, designed);
  QFETCH(QRect, grown);
  Window window(*desktop_);
  useSmallFont(*window);
  QWidget* control = window->findChild<QWidget*>(name);
  QVERIFY(control);
  QCOMPARE(control->geometry(), designed);
  window->resize(1032, 709);
  QTRY_COMPARE(control->geometry(), grown);
  window->resize(832, 609);
  QTRY_COMPARE(control->geometry(), designed);
}

void TestLayout::controlsGrowToTheirTextsAndNeverOverlap() {
  Window window(*desktop_);
  QFont large = window->font();
  large.setPixelSize(18);
  window->setFont(large);
  const QList<QWidget*> controls = panelControls(*window);
  // The smallest window still shows every control whole, side by side. It
  // may be wider than designed: eight check boxes in large letters are.
  window->resize(100, 100);
  QTRY_COMPARE(window->size(), window->minimumSize());
  // The designed size, unless the large texts need a wider window.
  const QSize designed = QSize(832, 609).expandedTo(window->minimumSize());
  for (const QSize size : {window->minimumSize(), designed, QSize(1400, 900)}) {
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    for (QWidget* control : controls) {
      const QString name = control->objectName();
      QVERIFY2(QRect(QPoint(0, 0), window->Panel1->size()).contains(control->geometry()), qPrintable(name));
      if (auto* button = qobject_cast<QPushButton*>(control))
        QVERIFY2(button->width() > button->fontMetrics().horizontalAdvance(button->text()), qPrintable(name));
      if (auto* label = qobject_cast<QLabel*>(control)) {
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(name));
        QVERIFY2(label->geometry().right() < (label == window->Label6 ? window->Edit5 : window->Edit1)->x(),
                 qPrintable(name));
      }
      if (auto* target = qobject_cast<QCheckBox*>(control))
        QVERIFY2(target->width() >= target->sizeHint().width(), qPrintable(name));
      for (QWidget* other : controls)
        if (other != control)
          QVERIFY2(!control->geometry().intersects(other->geometry()),
                   qPrintable(name + QStringLiteral(" / ") + other->objectName()));
    }
    QVERIFY(window->VirtualStringTree1->height() > 0);
    QVERIFY(window->StatusBar1->height() >= window->StatusBar1->fontMetrics().height());
    QVERIFY(window->Label5->height() >= window->Label5->fontMetrics().height());
    QCOMPARE(window->Label5->geometry().bottom(), window->height() - 1);
  }
  // The designed sizes stay the smallest.
  QVERIFY(window->Button1->width() >= 41);
  QVERIFY(window->Button5->width() >= 120);
  QVERIFY(window->Button6->width() >= 119);
}

// The prefix boxes stretch with the window up to the target check boxes,
// which keep to the right edge in two rows of four columns: the iOS targets
// beside the iOS prefix, the Android and macOS ones beside the Android and
// macOS prefixes, which share their row.
void TestLayout::targetControlsBesideThePrefixBoxes() {
  Window window(*desktop_);
  useSmallFont(*window);
  const QList<QWidget*> upper = targetRow(*window, {"iOSDevice64", "iOSSimARM64", "iOSDevice", "iOSSimulator"});
  const QList<QWidget*> lower = targetRow(*window, {"Android", "Android64", "OSX64", "OSXARM64"});
  QVERIFY(window->minimumWidth() <= 832);
  QList<QRect> designed;
  for (QWidget* control : panelControls(*window)) designed.append(control->geometry());
  for (const int grow : {0, 200}) {
    window->resize(832 + grow, 609 + grow / 2);
    QTRY_COMPARE(window->width(), 832 + grow);
    for (int i = 0; i < 4; ++i) {
      QCOMPARE(upper[i]->y(), window->Edit3->y());
      QCOMPARE(lower[i]->y(), window->Edit4->y());
      QCOMPARE(upper[i]->x(), lower[i]->x());  // columns
      QCOMPARE(upper[i]->width(), lower[i]->width());
      if (i > 0) QCOMPARE(upper[i]->x(), upper[i - 1]->geometry().right() + 1 + 6);
    }
    QCOMPARE(upper[3]->geometry().right(), window->width() - 6 - 1);
    // iOS prefix: from the boxes' left edge to the targets.
    QCOMPARE(window->Edit3->x(), 112);
    QCOMPARE(window->Edit3->geometry().right() + 1 + 6, upper[0]->x());
    // Android prefix, the macOS label and box in the same span.
    QCOMPARE(window->Edit4->x(), 112);
    QCOMPARE(window->Edit4->y(), 90);
    QVERIFY(window->Edit4->geometry().right() < window->Label6->x());
    QVERIFY(window->Label6->geometry().right() < window->Edit5->x());
    QCOMPARE(window->Label6->y(), window->Label4->y());
    QCOMPARE(window->Edit5->y(), 90);
    QCOMPARE(window->Edit5->geometry().right(), window->Edit3->geometry().right());
    QVERIFY(std::abs(window->Edit4->width() - window->Edit5->width()) <= 1);
  }
  // Grown by 200: the prefix boxes take the width, the targets move.
  const QList<QWidget*> controls = panelControls(*window);
  for (int i = 0; i < controls.size(); ++i) {
    QWidget* control = controls[i];
    const QRect was = designed[i];
    const QString name = control->objectName();
    if (control == window->Edit3) {
      QCOMPARE(control->width(), was.width() + 200);
    } else if (control == window->Edit4) {
      QCOMPARE(control->width(), was.width() + 100);
    } else if (control == window->Edit5 || control == window->Label6) {
      QVERIFY2(control->x() - was.x() == 100 || control->x() - was.x() == 101, qPrintable(name));
    } else if (upper.contains(control) || lower.contains(control)) {
      QCOMPARE(control->geometry(), was.translated(200, 0));
    }
  }
}

void TestLayout::tabOrderAndInitialFocus() {
  Window window(*desktop_);
  QList<QWidget*> expected = {window->Edit1, window->Button1, window->Edit2, window->Button2, window->Edit3};
  expected += targetRow(*window, {"iOSDevice64", "iOSSimARM64", "iOSDevice", "iOSSimulator"});
  expected += {window->Edit4, window->Edit5};
  expected += targetRow(*window, {"Android", "Android64", "OSX64", "OSXARM64"});
  expected += {window->Button3, window->Button4, window->Button5, window->CheckBoxIdeLayout, window->Button6,
               window->VirtualStringTree1};
  QList<QWidget*> chain;
  QWidget* widget = window->Edit1;
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window.get())) chain.append(widget);
    widget = widget->nextInFocusChain();
  } while (widget != window->Edit1 && chain.size() <= expected.size());
  QCOMPARE(chain, expected);
  // Neither the labels nor the link take the focus.
  QCOMPARE(window->Label5->focusPolicy(), Qt::NoFocus);
  QCOMPARE(window->Label1->focusPolicy(), Qt::NoFocus);

  QApplication::setActiveWindow(window.get());
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QCOMPARE(QApplication::focusWidget(), window->VirtualStringTree1);
}

// Left of Update DPROJ, on its middle line, its whole text shown, unticked at
// first; it keeps its place beside the button when the window grows.
void TestLayout::keepIdeLayoutStandsBesideUpdate() {
  Window window(*desktop_);
  QCheckBox* box = window->findChild<QCheckBox*>(QStringLiteral("CheckBoxIdeLayout"));
  QCOMPARE(box, window->CheckBoxIdeLayout);
  QCOMPARE(box->text(), QStringLiteral("Keep IDE layout"));
  QVERIFY(!box->isChecked());
  for (const QSize size : {QSize(832, 609), QSize(1032, 709)}) {
    window->resize(size);
    QTRY_COMPARE(window->size(), size);
    const QRect button = window->Button6->geometry();
    const QRect rect = box->geometry();
    QVERIFY(rect.right() < button.left());
    QVERIFY(button.left() - rect.right() <= 8);
    QVERIFY(std::abs(rect.center().y() - button.center().y()) <= 1);
    QVERIFY(rect.width() >= box->sizeHint().width());
    QVERIFY(rect.left() > window->Button5->geometry().right());
  }
}

void TestLayout::errorBoxText_data() {
  QTest::addColumn<QByteArray>("message");
  QTest::addColumn<QString>("text");
  QTest::newRow("plain") << QByteArray("File not found") << "File not found.";
  QTest::newRow("ends in full stop") << QByteArray("Done.") << "Done.";
  QTest::newRow("ends in parenthesis") << QByteArray("Failed (5)") << "Failed (5)";
  QTest::newRow("ends in comma, below full stop") << QByteArray("odd,") << "odd,";
  QTest::newRow("ends in slash, above full stop") << QByteArray("a/") << "a/.";
  QTest::newRow("ends in digit") << QByteArray("I/O error 32") << "I/O error 32.";
  QTest::newRow("ends in bracket") << QByteArray("bad tag at [12]") << "bad tag at [12].";
  QTest::newRow("ends in non-ASCII") << QByteArray("Ordner \xc3\xa4") << QString::fromUtf8("Ordner \xc3\xa4.");
  QTest::newRow("empty") << QByteArray() << "";
}

void TestLayout::errorBoxText() {
  QFETCH(QByteArray, message);
  QFETCH(QString, text);
  QCOMPARE(quorvane::errorBoxText(message.toStdString()), text);
}

void TestLayout::errorBoxCaption_data() {
  QTest::addColumn<QString>("executable");
  QTest::addColumn<QString>("caption");
  QTest::newRow("posix") << "/usr/local/bin/quorvane" << "quorvane";
  QTest::newRow("windows") << "C:\\Tools\\Quorvane.exe" << "Quorvane";
  QTest::newRow("upper case") << "C:\\Tools\\QUORVANE.EXE" << "Quorvane";
  QTest::newRow("lower first") << "/opt/qUORVANE" << "quorvane";
  QTest::newRow("several dots") << "/opt/My.App.exe" << "My";
  QTest::newRow("dotted folder") << "/opt/v1.2/Tool" << "Tool";
  QTest::newRow("no folder") << "Quorvane.exe" << "Quorvane";
}

void TestLayout::errorBoxCaption() {
  QFETCH(QString, executable);
  QFETCH(QString, caption);
  QCOMPARE(quorvane::errorBoxCaption(executable), caption);
}

void TestLayout::linkLabelOpensTheTrimmedAddress() {
  Window window(*desktop_);
  QTest::mouseClick(window->Label5, Qt::LeftButton, Qt::NoModifier, QPoint(20, 6));
  QCOMPARE(desktop_->urls.size(), std::size_t{1});
  QCOMPARE(desktop_->urls.front(), QUrl(window->Label5->text().mid(1)));
  QVERIFY(desktop_->urls.front().isValid());
  QVERIFY(desktop_->errors.empty());
}

}  // namespace quorvane::testing
