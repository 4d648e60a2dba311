// The window's place as the registry memory keeps it, and how a window is
// kept within a monitor's work area.
#include <gtest/gtest.h>

#include "workflow/window_placement.h"

namespace quorvane {
namespace {

TEST(WindowPlacement, TextRoundTripsAndAnythingElseIsNone) {
  for (const WindowPlacement& placement :
       {WindowPlacement{{100, 80, 900, 700}, false}, WindowPlacement{{-1200, -5, 1, 1}, true}}) {
    EXPECT_EQ(placementFromText(placementText(placement)), placement) << placementText(placement);
  }
  EXPECT_EQ(placementText({{100, 80, 900, 700}, true}), "100,80,900,700,maximized");
  for (const char* text : {"", "100,80,900", "100,80,900,700,", "100,80,900,700,normal", "100,80,0,700",
                           "100,80,900,-7", "a,80,900,700", "100, 80,900,700", "100,80,900,99999999999",
                           "100,80,900,700,maximized,1", "1e2,80,900,700"})
    EXPECT_FALSE(placementFromText(text)) << text;
}

// Larger than the area: shrunk to it; partly outside: moved in; inside: left
// as it is.
TEST(WindowPlacement, FitWithinKeepsTheWindowInTheWorkArea) {
  const Rect area{0, 0, 1920, 1040};
  const struct {
    Rect window;
    Rect fitted;
  } cases[] = {
      {{100, 50, 1456, 1155}, {100, 0, 1456, 1040}},    // 175 % on a 1080-line screen: too tall
      {{100, 100, 800, 600}, {100, 100, 800, 600}},     // inside
      {{1500, 900, 800, 600}, {1120, 440, 800, 600}},   // over the right and bottom edges
      {{-300, -20, 800, 600}, {0, 0, 800, 600}},        // over the left and top edges
      {{-50, -50, 4000, 3000}, {0, 0, 1920, 1040}},     // larger than the area both ways
  };
  for (const auto& c : cases) EXPECT_EQ(fitWithin(c.window, area), c.fitted) << c.window.left << "," << c.window.top;
  // A second monitor left of the first.
  EXPECT_EQ(fitWithin({-2000, 10, 800, 600}, {-1280, 0, 1280, 984}), (Rect{-1280, 10, 800, 600}));
}

}  // namespace
}  // namespace quorvane
