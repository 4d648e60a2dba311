// The Qt window against its design: it makes every designed control with its
// name, text and tab order, measures the texts as Qt draws them and puts each
// control where the layout says; the link and the last resort reach the
// workflow. The layout itself is tested in tests/workflow.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "test_suites.h"
#include "ui_test_support.h"
#include "workflow/error_box.h"

namespace quorvane::testing {

void TestLayout::init() { setUpFolders(); }
void TestLayout::cleanup() { tearDownFolders(); }

void TestLayout::controlsAsDesigned() {
  Window window(*desktop_);
  QCOMPARE(window->windowTitle(), QStringLiteral("Quorvane v 1.0"));
  QCOMPARE(window->size(), QSize(kDesignedClientWidth, kDesignedClientHeight));
  for (const ControlDesign& design : windowControls()) {
    const QString name = QString::fromLatin1(design.name.data(), static_cast<qsizetype>(design.name.size()));
    QWidget* control = window->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    QCOMPARE(control, window->control(design.id));
    QCOMPARE(control->parentWidget(), design.onPanel ? window->Panel1 : window.get());
    QCOMPARE(control->font().bold(), design.bold);
    const QString text = QString::fromUtf8(design.text.data(), static_cast<qsizetype>(design.text.size()));
    if (auto* label = qobject_cast<QLabel*>(control); label && design.kind == ControlKind::Label)
      QCOMPARE(label->text(), text);
    if (auto* edit = qobject_cast<QLineEdit*>(control); edit && design.box != Box::Project)
      QCOMPARE(edit->text(), text);
    if (auto* button = qobject_cast<QPushButton*>(control)) {
      QCOMPARE(button->text(), text);
      QVERIFY(!button->isDefault());
      QVERIFY(button->autoDefault());  // Enter presses it while it has the focus
    }
    if (auto* box = qobject_cast<QCheckBox*>(control)) {
      QCOMPARE(box->text(), text);
      if (!design.target.empty()) QCOMPARE(window->targetBox(design.target), box);
    }
  }
  // The designed ticks, and Keep IDE layout unticked.
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i) {
    const bool designed = std::find(defaultTargetNames().begin(), defaultTargetNames().end(), kKnownTargets[i]) !=
                          defaultTargetNames().end();
    QCOMPARE(window->CheckBoxes[i]->isChecked(), designed);
  }
  QVERIFY(!window->CheckBoxIdeLayout->isChecked());
  QVERIFY(window->VirtualStringTree1->isHeaderHidden());
  QVERIFY(window->VirtualStringTree1->uniformRowHeights());
  QCOMPARE(window->VirtualStringTree1->selectionBehavior(), QAbstractItemView::SelectRows);
  QCOMPARE(window->VirtualStringTree1->selectionMode(), QAbstractItemView::ExtendedSelection);
  QVERIFY(window->VirtualStringTree1->expandsOnDoubleClick());
  // The link: one space, then the address; the palette's link colour (a dark
  // theme's too), underlined, hand cursor.
  QVERIFY(window->Label5->text().startsWith(QStringLiteral(" http")));
  QVERIFY(window->Label5->font().underline());
  QCOMPARE(window->Label5->foregroundRole(), QPalette::Link);
  QPalette dark = window->Label5->palette();
  dark.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
  window->Label5->setPalette(dark);
  QCOMPARE(window->Label5->palette().color(window->Label5->foregroundRole()), QColor(0x8a, 0xb4, 0xf8));
  QCOMPARE(window->Label5->cursor().shape(), Qt::PointingHandCursor);
  // The desktop's font, not one of the design's own; the program's icon.
  QCOMPARE(window->font(), QApplication::font());
  QVERIFY(!window->windowIcon().isNull());
  QVERIFY(!window->windowIcon().availableSizes().isEmpty());
}

// Every control where the layout puts it for the texts as Qt measures them,
// the window no smaller than the layout's smallest size, and each text whole
// as Qt itself would size the control; also in a large font.
void TestLayout::controlsWhereTheLayoutPutsThem() {
  Window window(*desktop_);
  for (const int pixels : {0, 18}) {
    if (pixels) {
      QFont large = window->font();
      large.setPixelSize(pixels);
      window->setFont(large);
    }
    const WindowLayout smallest = layoutWindow(window->layoutInput());
    QCOMPARE(window->minimumSize(), QSize(smallest.smallestWidth, smallest.smallestHeight));
    for (const QSize size : {window->minimumSize(), QSize(1400, 900)}) {
      window->resize(size);
      QTRY_COMPARE(window->size(), size);
      const WindowLayout layout = layoutWindow(window->layoutInput());
      for (const ControlDesign& design : windowControls()) {
        QWidget* control = window->control(design.id);
        const Rect& place = layout[design.id];
        const QString name = control->objectName();
        QCOMPARE(control->geometry(), QRect(place.left, place.top, place.width, place.height));
        if (qobject_cast<QLabel*>(control) || qobject_cast<QCheckBox*>(control))
          QVERIFY2(control->width() >= control->sizeHint().width(), qPrintable(name));
        if (auto* button = qobject_cast<QPushButton*>(control))
          QVERIFY2(button->width() > button->fontMetrics().horizontalAdvance(button->text()), qPrintable(name));
        QVERIFY2(control->height() >= control->fontMetrics().height(), qPrintable(name));
      }
    }
  }
}

void TestLayout::tabOrderAndInitialFocus() {
  Window window(*desktop_);
  QList<QWidget*> expected;
  for (const ControlDesign& design : windowControls())
    if (design.tabStop) expected.append(window->control(design.id));
  QList<QWidget*> chain;
  QWidget* widget = expected.front();
  do {
    if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window.get())) chain.append(widget);
    widget = widget->nextInFocusChain();
  } while (widget != expected.front() && chain.size() <= expected.size());
  QCOMPARE(chain, expected);
  // Tab reaches the link; the labels take no focus.
  QVERIFY(window->Label5->focusPolicy() & Qt::TabFocus);
  QCOMPARE(window->Label1->focusPolicy(), Qt::NoFocus);

  QApplication::setActiveWindow(window.get());
  QVERIFY(QTest::qWaitForWindowActive(window.get()));
  QCOMPARE(QApplication::focusWidget(), window->VirtualStringTree1);
}

void TestLayout::linkLabelOpensTheTrimmedAddress() {
  Window window(*desktop_);
  QTest::mouseClick(window->Label5, Qt::LeftButton, Qt::NoModifier, QPoint(20, 6));
  QCOMPARE(desktop_->urls.size(), std::size_t{1});
  QCOMPARE(desktop_->urls.front(), QUrl(window->Label5->text().mid(1)));
  QVERIFY(desktop_->urls.front().isValid());
  QVERIFY(desktop_->errors.empty());
}

// An error of any kind that escapes the handling of an event is shown in the
// error box, with the application's caption, and the window goes on.
void TestLayout::lastResortShowsWhatEscapesAHandler() {
  Window window(*desktop_);
  desktop_->urlFailure = [] { throw 42; };
  QTest::mouseClick(window->Label5, Qt::LeftButton, Qt::NoModifier, QPoint(20, 6));
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
  QCOMPARE(desktop_->errors.front().text, QString::fromLatin1("An error of an unknown kind occurred."));
  QCOMPARE(desktop_->errors.front().caption, QStringLiteral("test_ui"));
  desktop_->urlFailure = nullptr;
  QTest::mouseClick(window->Label5, Qt::LeftButton, Qt::NoModifier, QPoint(20, 6));
  QCOMPARE(desktop_->urls.size(), std::size_t{2});
  QCOMPARE(desktop_->errors.size(), std::size_t{1});
}

}  // namespace quorvane::testing
