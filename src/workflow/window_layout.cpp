#include "window_layout.h"

#include <algorithm>
#include <initializer_list>

namespace quorvane {

int scaledLength(int designed, int dpi) {
  const long long product = static_cast<long long>(designed) * dpi;
  return static_cast<int>(product >= 0 ? (product + 48) / 96 : -((-product + 48) / 96));
}

namespace {

class Layout {
 public:
  explicit Layout(const LayoutInput& input) : in_(input) {}

  WindowLayout run();

 private:
  int scaled(int designed) const { return scaledLength(designed, in_.dpi); }
  const TextExtent& text(ControlId id) const { return in_.texts[indexOf(id)]; }
  Rect designed(ControlId id) const {
    const Rect& r = controlDesign(id).designed;
    return {scaled(r.left), scaled(r.top), scaled(r.width), scaled(r.height)};
  }
  // As designed, and as much taller as the text is taller than designed.
  int heightOf(ControlId id) const {
    return designed(id).height + std::max(0, text(id).height - scaled(kDesignedTextHeight));
  }
  // As designed, or as wide as the text and the room around it need.
  int widthOf(ControlId id) const {
    const int width = designed(id).width;
    switch (controlDesign(id).kind) {
      case ControlKind::Label: return std::max(width, text(id).width);
      case ControlKind::Button: return std::max(width, text(id).width + 2 * scaled(kButtonPadding));
      case ControlKind::CheckBox:
        return std::max(width, in_.checkBoxRoom + text(id).width);
      default: return width;
    }
  }
  void place(ControlId id, int left, int top, int width, int height) {
    out_.places[indexOf(id)] = Rect{left, top, std::max(0, width), std::max(0, height)};
  }
  Rect& at(ControlId id) { return out_.places[indexOf(id)]; }

  // A row of controls beside a label: its top is the designed one, or lower
  // when the row above has grown into it; the label keeps its designed
  // distance from the row's top as far as the row's height allows.
  int nextRowTop(ControlId designedBy) const { return std::max(designed(designedBy).top, rowsBottom_ + gap()); }
  void placeLabel(ControlId label, ControlId rowDesign, int rowTop, int rowHeight) {
    const int height = heightOf(label);
    const int offset = designed(label).top - designed(rowDesign).top;
    place(label, designed(label).left, rowTop + std::max(0, std::min(offset, rowHeight - height)), widthOf(label),
          height);
  }
  int gap() const { return scaled(kControlGap); }
  int margin() const { return scaled(kEdgeMargin); }

  const LayoutInput& in_;
  WindowLayout out_;
  int rowsBottom_ = 0;
};

WindowLayout Layout::run() {
  const int width = in_.clientWidth;
  const int height = in_.clientHeight;
  rowsBottom_ = -gap();

  // The labels as wide as their texts; the boxes start right of the widest.
  int labelsRight = 0;
  auto widenLabels = [&](ControlId label) {
    labelsRight = std::max(labelsRight, designed(label).left + widthOf(label));
  };
  widenLabels(ControlId::Label1);
  widenLabels(ControlId::Label2);
  for (const TargetRow& row : targetRows()) widenLabels(row.label);
  const int boxLeft = std::max(designed(ControlId::Edit1).left, labelsRight + scaled(kLabelGap));

  // The project and the data folder: the box stretches up to its Open button
  // at the right-hand edge; both buttons as wide as the wider needs.
  const int openWidth = std::max(widthOf(ControlId::Button1), widthOf(ControlId::Button2));
  const int openLeft = width - margin() - openWidth;
  for (const auto [label, box, open] : {std::array{ControlId::Label1, ControlId::Edit1, ControlId::Button1},
                                        std::array{ControlId::Label2, ControlId::Edit2, ControlId::Button2}}) {
    const int top = nextRowTop(box);
    const int rowHeight = std::max(heightOf(box), heightOf(open));
    place(box, boxLeft, top, openLeft - gap() - boxLeft, heightOf(box));
    place(open, openLeft, top, openWidth, heightOf(open));
    placeLabel(label, box, top, rowHeight);
    rowsBottom_ = top + rowHeight;
  }

  // The target platforms, a row per family: the prefix box stretches up to
  // the columns of check boxes at the right-hand edge.
  std::array<int, kTargetColumns> columns{};
  for (const TargetRow& row : targetRows())
    for (std::size_t c = 0; c < row.targets.size(); ++c) columns[c] = std::max(columns[c], widthOf(row.targets[c]));
  int columnsWidth = gap() * static_cast<int>(kTargetColumns - 1);
  for (const int column : columns) columnsWidth += column;
  const int targetsLeft = width - margin() - columnsWidth;
  for (const TargetRow& row : targetRows()) {
    const int top = nextRowTop(row.box);
    int rowHeight = heightOf(row.box);
    for (const ControlId target : row.targets) rowHeight = std::max(rowHeight, heightOf(target));
    place(row.box, boxLeft, top, targetsLeft - gap() - boxLeft, heightOf(row.box));
    int left = targetsLeft;
    for (std::size_t c = 0; c < row.targets.size(); ++c) {
      place(row.targets[c], left, top, columns[c], heightOf(row.targets[c]));
      left += columns[c] + gap();
    }
    placeLabel(row.label, row.box, top, rowHeight);
    rowsBottom_ = top + rowHeight;
  }

  // Reload and the two check buttons at the left, each further right when the
  // one before has grown; Update DPROJ at the right with Keep IDE layout
  // beside it on its middle line. Their bottoms line up with the panel's.
  const int top = nextRowTop(ControlId::Button6);
  int rowHeight = heightOf(ControlId::Button6);
  const int leftButtonsDrop = designed(ControlId::Button3).top - designed(ControlId::Button6).top;
  for (const ControlId button : {ControlId::Button3, ControlId::Button4, ControlId::Button5})
    rowHeight = std::max(rowHeight, leftButtonsDrop + heightOf(button));
  int right = 0;
  for (const ControlId button : {ControlId::Button3, ControlId::Button4, ControlId::Button5}) {
    const int left = std::max(designed(button).left, right + gap());
    place(button, left, top + rowHeight - heightOf(button), widthOf(button), heightOf(button));
    right = left + widthOf(button);
  }
  const int updateWidth = widthOf(ControlId::Button6);
  place(ControlId::Button6, width - margin() - updateWidth, top + rowHeight - heightOf(ControlId::Button6),
        updateWidth, heightOf(ControlId::Button6));
  const int keepWidth = widthOf(ControlId::CheckBoxIdeLayout);
  const Rect& update = at(ControlId::Button6);
  place(ControlId::CheckBoxIdeLayout, update.left - gap() - keepWidth,
        update.top + (update.height - heightOf(ControlId::CheckBoxIdeLayout)) / 2, keepWidth,
        heightOf(ControlId::CheckBoxIdeLayout));
  const int panelHeight = top + rowHeight;
  place(ControlId::Panel1, 0, 0, width, panelHeight);

  // The tree takes the rest, down to the status line and the link at the bottom.
  const int statusHeight = heightOf(ControlId::StatusBar1);
  const int linkHeight = heightOf(ControlId::Label5);
  place(ControlId::VirtualStringTree1, 0, panelHeight, width, height - panelHeight - statusHeight - linkHeight);
  place(ControlId::StatusBar1, gap(), height - linkHeight - statusHeight, width - 2 * gap(), statusHeight);
  place(ControlId::Label5, 0, height - linkHeight, width, linkHeight);

  // The smallest client area: each box some room beside the labels and the
  // controls right of it, the bottom row side by side, a few rows of the tree.
  const int smallestBox = scaled(kSmallestBoxWidth);
  out_.smallestWidth = std::max({boxLeft + smallestBox + gap() + openWidth + margin(),
                                 boxLeft + smallestBox + gap() + columnsWidth + margin(),
                                 right + gap() + keepWidth + gap() + updateWidth + margin()});
  out_.smallestHeight = panelHeight + scaled(kSmallestTreeHeight) + statusHeight + linkHeight;
  return out_;
}

}  // namespace

WindowLayout layoutWindow(const LayoutInput& input) { return Layout(input).run(); }

LayoutInput designedLayoutInput() {
  LayoutInput input;
  input.clientWidth = kDesignedClientWidth;
  input.clientHeight = kDesignedClientHeight;
  for (const ControlDesign& control : windowControls()) {
    TextExtent& text = input.texts[indexOf(control.id)];
    text.height = kDesignedTextHeight;
    switch (control.kind) {
      case ControlKind::Label: text.width = control.designed.width; break;
      case ControlKind::Button: text.width = control.designed.width - 2 * kButtonPadding; break;
      case ControlKind::CheckBox: text.width = control.designed.width - input.checkBoxRoom; break;
      default: break;
    }
  }
  return input;
}

}  // namespace quorvane
