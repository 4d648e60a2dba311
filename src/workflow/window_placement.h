#pragma once
// Where the window stood when it was closed, kept with the last project in
// the registry memory so that the next start opens it there again, and how
// a window is kept within the part of the desktop it may use.
#include <optional>
#include <string>
#include <string_view>

#include "window_design.h"

namespace quorvane {

// The window's rectangle in its normal (not maximised) state, in the
// desktop's coordinates as its window kit places windows (the Win32 window:
// its frame; the Qt window: its client area), and whether it was maximised.
struct WindowPlacement {
  Rect frame;
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// As the registry memory keeps it: "left,top,width,height", then ",maximized"
// when it was.
std::string placementText(const WindowPlacement& placement);
// The placement of such a text; none for anything else (a size that is not
// positive, a number out of range, more or fewer parts).
std::optional<WindowPlacement> placementFromText(std::string_view text);

// The window moved and, where it is larger, shrunk so that it lies wholly
// within `area` (the work area of a monitor: the desktop without the task
// bar): no larger than the area, and as little moved as that allows.
Rect fitWithin(const Rect& window, const Rect& area);

}  // namespace quorvane
