/*
 * Makes a text label behave as a link that mouse and keyboard can follow. Both ways end in
 * clicked(), and what following the link means is left to whoever connects to it. Mouse events
 * still reach QLabel; a key that follows the link does not.
 */
#include "link_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace quorvane {

TLinkLabel::TLinkLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  QFont linkFont = font();
  linkFont.setUnderline(true);
  setFont(linkFont);
  // The text takes the palette's link colour, which a dark theme sets too.
  setForegroundRole(QPalette::Link);
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  // A left press that is dragged off the label and let go there does not count, nor does a release
  // without a left press before it.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (click) emit clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // Enter on the numeric keypad comes with KeypadModifier; with Ctrl, Shift or Alt the key
      // goes on to QLabel.
      if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        event->accept();
        if (!event->isAutoRepeat()) emit clicked();
        return;
      }
      break;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

// The focus frame around the text, where the user sees it.
void TLinkLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter painter(this);
  QStyleOptionFocusRect frame;
  frame.initFrom(this);
  const QRect text = fontMetrics().boundingRect(contentsRect(), static_cast<int>(alignment()), this->text());
  // For text from x 0 to 49 the frame would span -1 to 50; the clipping makes it start at 0.
  frame.rect = text.adjusted(-1, 0, 1, 0).intersected(rect());
  frame.backgroundColor = palette().color(backgroundRole());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
}

}  // namespace quorvane
