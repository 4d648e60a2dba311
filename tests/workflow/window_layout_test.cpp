// The window's design and its one layout, without a window kit: the layout
// reproduces the design, follows the anchors, and at every size, scale and
// font it allows keeps every control whole, inside the window and clear of
// the others.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "workflow/window_design.h"
#include "workflow/window_layout.h"

namespace quorvane {
namespace {

std::string nameOf(ControlId id) { return std::string(controlDesign(id).name); }

std::string describe(const Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.width) + ", " +
         std::to_string(r.height) + ")";
}

bool overlap(const Rect& a, const Rect& b) {
  return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

bool inside(const Rect& inner, const Rect& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right() <= outer.right() &&
         inner.bottom() <= outer.bottom();
}

// Texts measured in a font whose letters are `letterWidth` pixels wide and
// whose lines are `lineHeight` pixels high at 96 dpi, at the given dpi.
LayoutInput measured(int dpi, int letterWidth, int lineHeight) {
  LayoutInput input;
  input.dpi = dpi;
  input.checkBoxRoom = scaledLength(13 + 2 * kCheckTextGap, dpi);
  for (const ControlDesign& control : windowControls()) {
    TextExtent& text = input.texts[indexOf(control.id)];
    text.height = scaledLength(lineHeight, dpi);
    text.width = scaledLength(letterWidth * static_cast<int>(control.text.size()), dpi);
  }
  return input;
}

WindowLayout layoutAt(LayoutInput input, int width, int height) {
  input.clientWidth = width;
  input.clientHeight = height;
  return layoutWindow(input);
}

TEST(WindowLayout, TheDesignedTextsGiveTheDesign) {
  const LayoutInput input = designedLayoutInput();
  const WindowLayout layout = layoutWindow(input);
  for (const ControlDesign& control : windowControls())
    EXPECT_EQ(layout[control.id], control.designed)
        << control.name << " at " << describe(layout[control.id]) << ", designed " << describe(control.designed);
  EXPECT_LE(layout.smallestWidth, kDesignedClientWidth);
  EXPECT_LE(layout.smallestHeight, kDesignedClientHeight);
  // The window as designed fits a screen of 1024 x 768 with the system's
  // frame and a taskbar.
  EXPECT_LE(kDesignedClientWidth, 1024 - 16);
  EXPECT_LE(kDesignedClientHeight, 768 - 48 - 40);
}

struct Scene {
  const char* name;
  int dpi;
  int letterWidth;  // of the window's font at 96 dpi
  int lineHeight;
};

class WindowLayoutAt : public ::testing::TestWithParam<Scene> {};

// At the smallest size, at the designed one (when the texts let it be that
// small) and larger: every control inside the window (Panel1's inside the
// panel), as wide and as high as its text needs, and none covering another.
TEST_P(WindowLayoutAt, EveryControlWholeInsideAndClearOfTheOthers) {
  const Scene& scene = GetParam();
  const LayoutInput input = measured(scene.dpi, scene.letterWidth, scene.lineHeight);
  const WindowLayout smallest = layoutAt(input, 0, 0);
  const int designedWidth = std::max(scaledLength(kDesignedClientWidth, scene.dpi), smallest.smallestWidth);
  const int designedHeight = std::max(scaledLength(kDesignedClientHeight, scene.dpi), smallest.smallestHeight);
  const struct {
    const char* name;
    int width, height;
  } sizes[] = {{"smallest", smallest.smallestWidth, smallest.smallestHeight},
               {"designed", designedWidth, designedHeight},
               {"large", smallest.smallestWidth + 900, smallest.smallestHeight + 500}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::string(size.name) + " " + std::to_string(size.width) + " x " + std::to_string(size.height));
    const WindowLayout layout = layoutAt(input, size.width, size.height);
    EXPECT_EQ(layout.smallestWidth, smallest.smallestWidth);
    EXPECT_EQ(layout.smallestHeight, smallest.smallestHeight);
    const Rect client{0, 0, size.width, size.height};
    const Rect& panel = layout[ControlId::Panel1];
    for (const ControlDesign& control : windowControls()) {
      const Rect& place = layout[control.id];
      const TextExtent& text = input.texts[indexOf(control.id)];
      SCOPED_TRACE(std::string(control.name) + " at " + describe(place));
      EXPECT_TRUE(inside(place, control.onPanel ? Rect{0, 0, panel.width, panel.height} : client));
      switch (control.kind) {
        case ControlKind::Label:
          EXPECT_GE(place.width, text.width);
          EXPECT_GE(place.height, text.height);
          break;
        case ControlKind::Button:
          EXPECT_GT(place.width, text.width + scaledLength(8, scene.dpi));
          EXPECT_GT(place.height, text.height);
          break;
        case ControlKind::CheckBox:
          EXPECT_GE(place.width, input.checkBoxRoom + text.width);
          EXPECT_GT(place.height, text.height);
          break;
        case ControlKind::Edit:
          EXPECT_GT(place.height, text.height);
          EXPECT_GE(place.width, scaledLength(kSmallestBoxWidth, scene.dpi));
          break;
        case ControlKind::Tree: EXPECT_GE(place.height, scaledLength(kSmallestTreeHeight, scene.dpi)); break;
        case ControlKind::Status:
        case ControlKind::Link:
        case ControlKind::Panel: EXPECT_GE(place.height, text.height); break;
      }
      for (const ControlDesign& other : windowControls()) {
        if (other.id > control.id && other.onPanel == control.onPanel) {
          EXPECT_FALSE(overlap(place, layout[other.id]))
              << "covers " << other.name << " at " << describe(layout[other.id]);
        }
      }
    }
    // The labels stand left of the boxes; the link is at the bottom.
    for (const ControlDesign& control : windowControls())
      if (control.kind == ControlKind::Label) {
        EXPECT_LT(layout[control.id].right(), layout[ControlId::Edit1].left) << control.name;
      }
    EXPECT_EQ(layout[ControlId::Label5].bottom(), size.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Scenes, WindowLayoutAt,
                         ::testing::Values(Scene{"normal", 96, 5, 13}, Scene{"largeFonts", 96, 9, 22},
                                           Scene{"scale150", 144, 5, 13}, Scene{"scale200", 192, 5, 13},
                                           Scene{"largeFontsAt150", 144, 9, 22}, Scene{"tinyFont", 96, 3, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// A control anchored left and right stretches with the window, one anchored
// right moves with its right edge, one anchored bottom with its bottom edge;
// the others stay.
TEST(WindowLayout, ControlsFollowTheirAnchors) {
  for (const LayoutInput& input : {designedLayoutInput(), measured(144, 9, 22)}) {
    const WindowLayout before = layoutWindow(input);
    const int width = std::max(scaledLength(kDesignedClientWidth, input.dpi), before.smallestWidth);
    const int height = std::max(scaledLength(kDesignedClientHeight, input.dpi), before.smallestHeight);
    const WindowLayout designed = layoutAt(input, width, height);
    const WindowLayout grown = layoutAt(input, width + 200, height + 100);
    for (const ControlDesign& control : windowControls()) {
      SCOPED_TRACE(control.name);
      const Rect& was = designed[control.id];
      const Rect& is = grown[control.id];
      const Anchors& a = control.anchors;
      EXPECT_EQ(is.left - was.left, a.right && !a.left ? 200 : 0);
      EXPECT_EQ(is.width - was.width, a.right && a.left ? 200 : 0);
      EXPECT_EQ(is.top - was.top, a.bottom && !a.top ? 100 : 0);
      EXPECT_EQ(is.height - was.height, a.bottom && a.top ? 100 : 0);
    }
  }
}

// One pixel narrower or lower than the smallest size and something no longer
// fits: a box gets narrower than the smallest box, two controls come closer
// than the gap between neighbours, or the tree gets lower than its smallest
// height.
TEST(WindowLayout, TheSmallestSizeIsNoLargerThanNeeded) {
  for (const LayoutInput& input : {designedLayoutInput(), measured(96, 9, 22), measured(192, 5, 13)}) {
    const WindowLayout smallest = layoutWindow(input);
    auto fits = [&](int width, int height) {
      const WindowLayout layout = layoutAt(input, width, height);
      for (const ControlDesign& control : windowControls()) {
        const Rect& place = layout[control.id];
        if (control.kind == ControlKind::Edit && place.width < scaledLength(kSmallestBoxWidth, input.dpi)) return false;
        if (control.kind == ControlKind::Tree && place.height < scaledLength(kSmallestTreeHeight, input.dpi))
          return false;
        const int gap = scaledLength(kControlGap, input.dpi);
        const Rect spaced{place.left - gap, place.top, place.width + 2 * gap, place.height};
        for (const ControlDesign& other : windowControls())
          if (other.id > control.id && other.onPanel == control.onPanel &&
              overlap(control.onPanel ? spaced : place, layout[other.id]))
            return false;
      }
      return true;
    };
    EXPECT_TRUE(fits(smallest.smallestWidth, smallest.smallestHeight));
    EXPECT_FALSE(fits(smallest.smallestWidth - 1, smallest.smallestHeight));
    EXPECT_FALSE(fits(smallest.smallestWidth, smallest.smallestHeight - 1));
  }
}

// Taller texts make taller controls, and every row below them moves down: the
// panel grows and the tree starts lower.
TEST(WindowLayout, TallerTextsMoveTheRowsBelowDown) {
  const WindowLayout normal = layoutAt(measured(96, 5, 13), 1200, 900);
  const WindowLayout tall = layoutAt(measured(96, 5, 22), 1200, 900);
  EXPECT_EQ(tall[ControlId::Edit1].height, normal[ControlId::Edit1].height + 9);
  int previousBottom = 0;
  for (const TargetRow& row : targetRows()) {
    EXPECT_GT(tall[row.box].top, normal[row.box].top) << nameOf(row.box);
    EXPECT_GE(tall[row.box].top, previousBottom) << nameOf(row.box);
    previousBottom = tall[row.box].bottom();
  }
  EXPECT_GT(tall[ControlId::Panel1].height, normal[ControlId::Panel1].height);
  EXPECT_EQ(tall[ControlId::VirtualStringTree1].top, tall[ControlId::Panel1].bottom());
}

// --- The design ------------------------------------------------------------------------

TEST(WindowDesign, EachBoxAndEachTargetHasItsControl) {
  const struct {
    Box box;
    const char* name;
    const char* text;
  } boxes[] = {{Box::Project, "Edit1", "C:\\Work\\Demo\\Demo.dproj"},
               {Box::Data, "Edit2", "data"},
               {Box::IosPrefix, "Edit3", "StartUp\\Documents\\"},
               {Box::AndroidPrefix, "Edit4", "assets\\internal\\"},
               {Box::MacOSPrefix, "Edit5", "Contents\\Resources\\"},
               {Box::WindowsPrefix, "Edit6", ""},
               {Box::LinuxPrefix, "Edit7", ""}};
  for (const auto& b : boxes) {
    const ControlDesign& control = controlDesign(boxControl(b.box));
    EXPECT_EQ(control.name, b.name);
    EXPECT_EQ(control.kind, ControlKind::Edit);
    EXPECT_EQ(control.box, b.box);
    EXPECT_EQ(designedBoxText(b.box), b.text);
  }
  // Each known target: a check box captioned with its name, in the row of its
  // family; no row holds another family's target or more than the columns.
  std::set<ControlId> inRows;
  for (const TargetRow& row : targetRows()) {
    EXPECT_LE(row.targets.size(), kTargetColumns);
    EXPECT_EQ(controlDesign(row.box).kind, ControlKind::Edit);
    EXPECT_EQ(controlDesign(row.label).kind, ControlKind::Label);
    for (const ControlId target : row.targets) {
      EXPECT_EQ(targetFamily(controlDesign(target).target), row.family) << nameOf(target);
      EXPECT_TRUE(inRows.insert(target).second) << nameOf(target);
    }
  }
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i) {
    const std::optional<ControlId> id = targetControl(kKnownTargets[i]);
    ASSERT_TRUE(id) << kKnownTargets[i];
    const ControlDesign& control = controlDesign(*id);
    EXPECT_EQ(control.kind, ControlKind::CheckBox);
    EXPECT_EQ(control.text, kKnownTargets[i]);
    EXPECT_EQ(control.target, kKnownTargets[i]);
    EXPECT_EQ(control.name, "CheckBox" + std::to_string(i + 1));
    EXPECT_TRUE(inRows.count(*id)) << kKnownTargets[i];
  }
  EXPECT_EQ(inRows.size(), kKnownTargets.size());
  EXPECT_FALSE(targetControl("Win16"));
  EXPECT_EQ(kWindowCaption, "Quorvane v 1.0");
}

TEST(WindowDesign, TabOrderGoesRowByRowThenToTheTreeAndTheLink) {
  std::vector<std::string> order;
  for (const ControlDesign& control : windowControls())
    if (control.tabStop) order.emplace_back(control.name);
  const std::vector<std::string> expected = {
      "Edit1",      "Button1",    "Edit2",      "Button2",    "Edit3",      "CheckBox3",         "CheckBox4",
      "CheckBox5",  "CheckBox6",  "Edit4",      "CheckBox1",  "CheckBox2",  "Edit5",             "CheckBox7",
      "CheckBox8",  "Edit6",      "CheckBox9",  "CheckBox10", "CheckBox11", "CheckBox12",        "Edit7",
      "CheckBox13", "Button3",    "Button4",    "Button5",    "CheckBoxIdeLayout", "Button6", "VirtualStringTree1",
      "Label5"};
  EXPECT_EQ(order, expected);
  // Every control once, each name once; the panel's controls after the panel.
  std::set<std::string> names;
  std::set<ControlId> ids;
  for (const ControlDesign& control : windowControls()) {
    EXPECT_TRUE(names.insert(std::string(control.name)).second) << control.name;
    EXPECT_TRUE(ids.insert(control.id).second) << control.name;
    EXPECT_EQ(&controlDesign(control.id), &control);
  }
  EXPECT_EQ(ids.size(), kControlCount);
  EXPECT_EQ(windowControls().front().id, ControlId::Panel1);
}

// Each edit box is called by its label, the tree by what it shows; the
// controls with captions need no name of their own.
TEST(WindowDesign, BoxesAndTheTreeHaveAccessibleNames) {
  const std::pair<ControlId, std::string_view> named[] = {
      {ControlId::Edit1, "DProjFile"},      {ControlId::Edit2, "Data Folder Root"},
      {ControlId::Edit3, "iOS Prefix"},     {ControlId::Edit4, "Android Prefix"},
      {ControlId::Edit5, "macOS Prefix"},   {ControlId::Edit6, "Windows Prefix"},
      {ControlId::Edit7, "Linux Prefix"},   {ControlId::VirtualStringTree1, "Files in the data folder"}};
  for (const auto& [id, name] : named) EXPECT_EQ(accessibleName(id), name) << nameOf(id);
  for (const ControlDesign& control : windowControls()) {
    if (control.kind == ControlKind::Edit) {
      const std::optional<ControlId> label = labelOf(control.id);
      ASSERT_TRUE(label) << control.name;
      EXPECT_EQ(controlDesign(*label).kind, ControlKind::Label);
      EXPECT_TRUE(controlDesign(*label).text.starts_with(accessibleName(control.id))) << control.name;
    } else if (control.kind != ControlKind::Tree) {
      EXPECT_EQ(accessibleName(control.id), "") << control.name;
      EXPECT_FALSE(labelOf(control.id)) << control.name;
    }
  }
}

TEST(WindowDesign, TakesDroppedProjectFilesOnly) {
  const struct {
    const char* path;
    bool taken;
  } cases[] = {{"C:\\Work\\App\\App.dproj", true}, {"/home/me/App.DProj", true},  {"App.DPROJ", true},
               {"App.dpr", false},                 {"App.dproj.bak", false},      {"App.groupproj", false},
               {".dproj", false},                  {"", false},                   {"Appdproj", false}};
  for (const auto& c : cases) EXPECT_EQ(acceptsDroppedFile(c.path), c.taken) << c.path;
}

}  // namespace
}  // namespace quorvane
