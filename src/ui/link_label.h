#pragma once
// A label drawn as a link (the palette's link colour, underlined, hand
// cursor) that reports clicks. It is reached with Tab, shows a focus frame
// and is followed with Enter or the space bar as with a click.
#include <QLabel>

namespace quorvane {

class TLinkLabel : public QLabel {
  Q_OBJECT

 public:
  explicit TLinkLabel(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool pressed_ = false;
};

}  // namespace quorvane
