/*
 * Holds the main window's design as constant tables and answers lookups on them. kControls lists
 * the controls in the order they are made, and byId indexes the same entries by ControlId, so that
 * order and the enum's numbering can differ. kTargetRows groups the labels, prefix boxes and check
 * boxes by platform family for layoutWindow. The box, label and target lookups return ids, which
 * controlDesign turns into entries. A new control needs an enumerator and an entry in kControls,
 * and a target platform also a place in its row's array.
 */
#include "window_design.h"

#include <algorithm>

#include "platform/ascii.h"

namespace quorvane {
namespace {

using K = ControlKind;
using I = ControlId;

constexpr Anchors kStay{};                           // left, top
constexpr Anchors kStretch{true, true, true, false};  // left, top, right
constexpr Anchors kRightEdge{false, true, true, false};
constexpr Anchors kFill{true, true, true, true};
constexpr Anchors kBottom{true, false, true, true};

// The target check boxes' columns at 96 dpi: each as wide as its widest box
// (the square, its gap and the name in the window's font), the last one
// ending 6 pixels from the window's right-hand edge, 6 pixels between them.
constexpr int kColumnWidth[kTargetColumns] = {89, 95, 77, 93};
// Works back from the right-hand edge, taking off each column's width down to the one asked for,
// and the 6 pixel gap for those right of it. From 832 - 6 = 826, column 3 starts at 826 - 93 =
// 733, column 2 at 733 - 6 - 77 = 650, column 1 at 549 and column 0 at 454. The prefix boxes thus
// become 454 - 6 - 112 = 336 wide.
constexpr int columnLeft(int column) {
  int left = kDesignedClientWidth - 6;
  for (int c = static_cast<int>(kTargetColumns) - 1; c >= column; --c) left -= kColumnWidth[c] + (c > column ? 6 : 0);
  return left;
}
// The prefix boxes end 6 pixels before the first column.
constexpr int kPrefixBoxWidth = columnLeft(0) - 6 - 112;

constexpr Rect targetPlace(int column, int top) { return {columnLeft(column), top, kColumnWidth[column], 21}; }

// The platform's name serves twice, as the caption and as the target the box stands for, so
// changing what the user reads here also changes the target. The box field stays empty because a
// check box is no settings box.
constexpr ControlDesign target(I id, std::string_view name, std::string_view platform, int column, int top) {
  return {id, name, K::CheckBox, true, platform, targetPlace(column, top), kRightEdge, true, false, std::nullopt,
          platform};
}

// Rows of the target platforms (tops of their boxes at 96 dpi).
constexpr int kIOSTop = 63;
// The rows are 27 pixels apart: 21 for a box and 6 between two boxes.
constexpr int kAndroidTop = 90;
constexpr int kMacOSTop = 117;
constexpr int kWindowsTop = 144;
constexpr int kLinuxTop = 171;
constexpr int kButtonsTop = 198;  // Update DPROJ; the panel ends with it
// 198 + 32 = 230, which is also where the tree starts; the tree's designed height is the remaining
// 660 - 230 - 26 = 404.
constexpr int kPanelHeight = kButtonsTop + 32;

// The order here is the tab order, which is why the iOS boxes CheckBox3 to CheckBox6 stand before
// CheckBox1: their row is higher up. Panel1 comes first because the controls marked as on the
// panel are its children. The last three buttons at the left end at 198 + 7 + 25 = 230, level with
// Update DPROJ.
const ControlDesign kControls[] = {
    {I::Panel1, "Panel1", K::Panel, false, "", {0, 0, kDesignedClientWidth, kPanelHeight}, kStretch, false},
    {I::Label1, "Label1", K::Label, true, "DProjFile:", {15, 13, 46, 13}, kStay, false},
    {I::Edit1, "Edit1", K::Edit, true, "C:\\Work\\Demo\\Demo.dproj", {112, 8, 667, 21}, kStretch, true, false,
     Box::Project},
    {I::Button1, "Button1", K::Button, true, "Open", {785, 8, 41, 21}, kRightEdge, true},
    {I::Label2, "Label2", K::Label, true, "Data Folder Root:", {15, 40, 86, 13}, kStay, false},
    {I::Edit2, "Edit2", K::Edit, true, "data", {112, 35, 667, 21}, kStretch, true, false, Box::Data},
    {I::Button2, "Button2", K::Button, true, "Open", {785, 35, 41, 21}, kRightEdge, true},
    {I::Label3, "Label3", K::Label, true, "iOS Prefix:", {15, kIOSTop + 5, 51, 13}, kStay, false},
    {I::Edit3, "Edit3", K::Edit, true, "StartUp\\Documents\\", {112, kIOSTop, kPrefixBoxWidth, 21}, kStretch, true,
     false, Box::IosPrefix},
    target(I::CheckBox3, "CheckBox3", "iOSDevice64", 0, kIOSTop),
    target(I::CheckBox4, "CheckBox4", "iOSSimARM64", 1, kIOSTop),
    target(I::CheckBox5, "CheckBox5", "iOSDevice", 2, kIOSTop),
    target(I::CheckBox6, "CheckBox6", "iOSSimulator", 3, kIOSTop),
    {I::Label4, "Label4", K::Label, true, "Android Prefix:", {15, kAndroidTop + 2, 72, 13}, kStay, false},
    {I::Edit4, "Edit4", K::Edit, true, "assets\\internal\\", {112, kAndroidTop, kPrefixBoxWidth, 21}, kStretch, true,
     false, Box::AndroidPrefix},
    target(I::CheckBox1, "CheckBox1", "Android", 0, kAndroidTop),
    target(I::CheckBox2, "CheckBox2", "Android64", 1, kAndroidTop),
    {I::Label6, "Label6", K::Label, true, "macOS Prefix:", {15, kMacOSTop + 5, 66, 13}, kStay, false},
    {I::Edit5, "Edit5", K::Edit, true, kDefaultMacOSPrefix, {112, kMacOSTop, kPrefixBoxWidth, 21}, kStretch, true,
     false, Box::MacOSPrefix},
    target(I::CheckBox7, "CheckBox7", "OSX64", 0, kMacOSTop),
    target(I::CheckBox8, "CheckBox8", "OSXARM64", 1, kMacOSTop),
    {I::Label7, "Label7", K::Label, true, "Windows Prefix:", {15, kWindowsTop + 5, 77, 13}, kStay, false},
    {I::Edit6, "Edit6", K::Edit, true, "", {112, kWindowsTop, kPrefixBoxWidth, 21}, kStretch, true, false,
     Box::WindowsPrefix},
    target(I::CheckBox9, "CheckBox9", "Win32", 0, kWindowsTop),
    target(I::CheckBox10, "CheckBox10", "Win64", 1, kWindowsTop),
    target(I::CheckBox11, "CheckBox11", "Win64x", 2, kWindowsTop),
    target(I::CheckBox12, "CheckBox12", "WinARM64EC", 3, kWindowsTop),
    {I::Label8, "Label8", K::Label, true, "Linux Prefix:", {15, kLinuxTop + 5, 60, 13}, kStay, false},
    {I::Edit7, "Edit7", K::Edit, true, "", {112, kLinuxTop, kPrefixBoxWidth, 21}, kStretch, true, false,
     Box::LinuxPrefix},
    target(I::CheckBox13, "CheckBox13", "Linux64", 0, kLinuxTop),
    {I::Button3, "Button3", K::Button, true, "Reload", {8, kButtonsTop + 7, 75, 25}, kStay, true},
    {I::Button4, "Button4", K::Button, true, "Check all sub Items", {89, kButtonsTop + 7, 120, 25}, kStay, true},
    {I::Button5, "Button5", K::Button, true, "Uncheck all sub Items", {215, kButtonsTop + 7, 120, 25}, kStay, true},
    {I::CheckBoxIdeLayout, "CheckBoxIdeLayout", K::CheckBox, true, "Keep IDE layout",
     {594, kButtonsTop + 5, 107, 21}, kRightEdge, true},
    {I::Button6, "Button6", K::Button, true, "Update DPROJ", {707, kButtonsTop, 119, 32}, kRightEdge, true, true},
    {I::VirtualStringTree1, "VirtualStringTree1", K::Tree, false, "",
     {0, kPanelHeight, kDesignedClientWidth, kDesignedClientHeight - kPanelHeight - 26}, kFill, true},
    {I::StatusBar1, "StatusBar1", K::Status, false, "",
     {6, kDesignedClientHeight - 26, kDesignedClientWidth - 12, 13}, kBottom, false},
    // The link's text is the project's web address, which the workflow gives.
    {I::Label5, "Label5", K::Link, false, "", {0, kDesignedClientHeight - 13, kDesignedClientWidth, 13}, kBottom,
     true},
};
// This compares the counts alone. Each id must also appear exactly once, since a doubled id would
// leave another id's slot in byId null, and controlDesign dereferences that slot.
static_assert(std::size(kControls) == kControlCount);

// Each control's entry in kControls, by id.
const std::array<const ControlDesign*, kControlCount>& byId() {
  // Filled once, on the first call. The pointers stay valid because kControls lives as long as the
  // program.
  static const std::array<const ControlDesign*, kControlCount> table = [] {
    std::array<const ControlDesign*, kControlCount> t{};
    for (const ControlDesign& control : kControls) t[indexOf(control.id)] = &control;
    return t;
  }();
  return table;
}

// In each of these arrays the position is the column, from left to right. None may hold more than
// kTargetColumns ids, because layoutWindow indexes its column widths by this position.
constexpr ControlId kIOSTargets[] = {I::CheckBox3, I::CheckBox4, I::CheckBox5, I::CheckBox6};
constexpr ControlId kAndroidTargets[] = {I::CheckBox1, I::CheckBox2};
constexpr ControlId kMacOSTargets[] = {I::CheckBox7, I::CheckBox8};
constexpr ControlId kWindowsTargets[] = {I::CheckBox9, I::CheckBox10, I::CheckBox11, I::CheckBox12};
constexpr ControlId kLinuxTargets[] = {I::CheckBox13};

// Keep the rows from top to bottom: layoutWindow places each one below the bottom of the row
// before it. The spans refer to the arrays above, which are static and so outlive them.
const TargetRow kTargetRows[] = {
    {TargetFamily::IOS, I::Label3, I::Edit3, kIOSTargets},
    {TargetFamily::Android, I::Label4, I::Edit4, kAndroidTargets},
    {TargetFamily::MacOS, I::Label6, I::Edit5, kMacOSTargets},
    {TargetFamily::Windows, I::Label7, I::Edit6, kWindowsTargets},
    {TargetFamily::Linux, I::Label8, I::Edit7, kLinuxTargets},
};

}  // namespace

std::span<const ControlDesign> windowControls() { return kControls; }

// The id must be a real control; ControlId::Count would index past the end of the table.
const ControlDesign& controlDesign(ControlId id) { return *byId()[indexOf(id)]; }

// Controls that are no settings box have an empty optional, which equals no Box value. A Box
// without an entry falls back to Edit1, the project box.
ControlId boxControl(Box box) {
  for (const ControlDesign& control : kControls)
    if (control.box == box) return control.id;
  return ControlId::Edit1;
}

std::optional<ControlId> targetControl(std::string_view target) {
  const auto at = std::find(kKnownTargets.begin(), kKnownTargets.end(), target);
  if (at == kKnownTargets.end()) return std::nullopt;
  // The target's position in kKnownTargets is added to CheckBox1's number, so the third known
  // target gives CheckBox3. This needs the check box enumerators to stay consecutive and in the
  // order of that list.
  return static_cast<ControlId>(indexOf(ControlId::CheckBox1) + static_cast<std::size_t>(at - kKnownTargets.begin()));
}

std::string_view designedBoxText(Box box) { return controlDesign(boxControl(box)).text; }

std::span<const TargetRow> targetRows() { return kTargetRows; }

// The project and data folder boxes belong to no target row, so they are matched by hand before
// the rows are searched.
std::optional<ControlId> labelOf(ControlId box) {
  if (box == I::Edit1) return I::Label1;
  if (box == I::Edit2) return I::Label2;
  for (const TargetRow& row : kTargetRows)
    if (row.box == box) return row.label;
  return std::nullopt;
}

// The tree has no label and gets a fixed name. For an edit box, "iOS Prefix:" becomes "iOS
// Prefix"; the view returned points into the static design text and needs no owner.
std::string_view accessibleName(ControlId id) {
  if (id == I::VirtualStringTree1) return "Files in the data folder";
  const std::optional<ControlId> label = labelOf(id);
  if (!label) return {};
  std::string_view text = controlDesign(*label).text;
  if (!text.empty() && text.back() == ':') text.remove_suffix(1);
  return text;
}

bool acceptsDroppedFile(std::string_view path) {
  constexpr std::string_view kSuffix = ".dproj";
  // The length is tested first, as the subtraction would wrap around for a path shorter than the
  // suffix. For "a.dproj", 7 > 6 and the part from index 1 is compared; a bare ".dproj" is
  // refused.
  return path.size() > kSuffix.size() && equalsIgnoringAsciiCase(path.substr(path.size() - kSuffix.size()), kSuffix);
}

}  // namespace quorvane
