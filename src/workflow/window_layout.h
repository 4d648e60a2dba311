#pragma once
// Where the window's controls go, for every window kit: one pure function
// from the client area's size, the scale and the measured texts to every
// control's rectangle and the smallest client area.
//
// The design (window_design.h) is at 96 dpi for texts 13 pixels high. Every
// length is scaled by dpi/96; a control is as wide as its text needs where
// that is wider than designed, and as much taller as its text is taller than
// designed, and the rows below it move down. The settings boxes stretch with
// the window between the labels and the controls at the right-hand edge;
// the target check boxes stand in columns at that edge, each column as wide
// as its widest box; the tree takes the height that is left.
#include <array>

#include "window_design.h"

namespace quorvane {

// The size of a control's text in its own font, in pixels: the caption of a
// label, button or check box; one line of text for the boxes, the status line
// and the link (their width is not used).
struct TextExtent {
  int width = 0;
  int height = 0;
};

struct LayoutInput {
  int clientWidth = 0;
  int clientHeight = 0;
  int dpi = 96;  // the scale: lengths of the design times dpi/96
  std::array<TextExtent, kControlCount> texts{};
  // The width a check box takes besides its text: the square, the gap after
  // it and some room after the text.
  int checkBoxRoom = 13 + 2 * 6;
};

struct WindowLayout {
  std::array<Rect, kControlCount> places{};  // Panel1's controls in the panel's coordinates
  int smallestWidth = 0;   // the smallest client area in which every
  int smallestHeight = 0;  // control is whole and none covers another
  const Rect& operator[](ControlId id) const { return places[indexOf(id)]; }
};

WindowLayout layoutWindow(const LayoutInput& input);

// The texts as designed: each as wide and as high as its control's designed
// rectangle holds at 96 dpi; with them and the designed client size the
// layout is the design itself.
LayoutInput designedLayoutInput();

// A length of the design at a dpi, rounded to the nearest pixel.
int scaledLength(int designed, int dpi);

// Room around texts and controls, at 96 dpi.
inline constexpr int kControlGap = 6;      // between neighbouring controls and rows
inline constexpr int kEdgeMargin = 6;      // from the right-hand controls to the window's edge
inline constexpr int kLabelGap = 11;       // from the widest label to the boxes
inline constexpr int kButtonPadding = 8;   // each side of a button's text
inline constexpr int kCheckTextGap = 6;    // from a check box's square to its text, and after the text
inline constexpr int kDesignedTextHeight = 13;
inline constexpr int kSmallestBoxWidth = 60;   // a settings box in the smallest window
inline constexpr int kSmallestTreeHeight = 80;

}  // namespace quorvane
