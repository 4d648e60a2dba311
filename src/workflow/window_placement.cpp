/*
 * Turns a window placement into one line of comma-separated text and back, and fits a rectangle
 * into an area. The reader accepts what the writer produces and answers anything malformed with
 * nullopt rather than an exception.
 */
#include "window_placement.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace quorvane {

std::string placementText(const WindowPlacement& placement) {
  const Rect& f = placement.frame;
  std::string text = std::to_string(f.left) + "," + std::to_string(f.top) + "," + std::to_string(f.width) + "," +
                     std::to_string(f.height);
  if (placement.maximized) text += ",maximized";
  return text;
}

std::optional<WindowPlacement> placementFromText(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t comma = text.find(',', start);
    // Empty parts are kept, so "1,2,3,4," gives five parts and is refused below.
    parts.push_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  if (parts.size() != 4 && !(parts.size() == 5 && parts[4] == "maximized")) return std::nullopt;
  int numbers[4] = {};
  for (int i = 0; i < 4; ++i) {
    const std::string_view part = parts[static_cast<std::size_t>(i)];
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), numbers[i]);
    // The end check refuses trailing characters, as in "12px"; negative positions pass.
    if (part.empty() || error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  }
  if (numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return WindowPlacement{{numbers[0], numbers[1], numbers[2], numbers[3]}, parts.size() == 5};
}

Rect fitWithin(const Rect& window, const Rect& area) {
  if (area.width <= 0 || area.height <= 0) return window;
  Rect fitted = window;
  fitted.width = std::min(window.width, area.width);
  fitted.height = std::min(window.height, area.height);
  // The size is cut first, so the upper bound can't fall below the lower, as std::clamp requires.
  // Left 1800, width 400 in an area 0 to 1920 becomes left 1520.
  fitted.left = std::clamp(window.left, area.left, area.right() - fitted.width);
  fitted.top = std::clamp(window.top, area.top, area.bottom() - fitted.height);
  return fitted;
}

}  // namespace quorvane
