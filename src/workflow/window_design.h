#pragma once
// The main window as designed, written once for every window kit: its
// controls (name, kind, text, place at 96 dpi, anchors, tab order), which
// settings box and which target platform each one stands for, the designed
// texts of the boxes, the caption and which dropped files the window takes.
// The Qt window and the Win32 window make their native controls from this
// table in its order and place them with layoutWindow (window_layout.h).
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "state/deploy_targets.h"
#include "version.h"
#include "window_view.h"

namespace quorvane {

// The window's caption, "Quorvane v 1.0" for version 1.0 (the version of the
// project line, through version.h); it never changes while the tool runs.
inline constexpr std::string_view kWindowCaption = QUORVANE_CAPTION;

// What a tree row shows after the name of a folder that could not be listed
// (SelectionTree::isUnreadable), where the window kit has no tooltip for it.
inline constexpr std::string_view kUnreadableFolderSuffix = " (could not be read)";

// The client area as designed, in pixels at 96 dpi.
inline constexpr int kDesignedClientWidth = 832;
inline constexpr int kDesignedClientHeight = 660;

// What a control is; each kit makes its own control of that kind.
enum class ControlKind {
  Panel,     // Panel1: no bevel, no caption; holds the boxes and buttons
  Label,     // a caption, not linked to a box
  Edit,      // a one-line settings box
  Button,    // a push button, never the default one
  CheckBox,  // a check box with its caption right of the square
  Tree,      // the data folder tree (VirtualStringTree1)
  Status,    // the one-line status above the link
  Link,      // the link label: the link colour, underlined, hand cursor; reached with Tab
};

// Every control of the window. The numbers index layouts and tables; the
// order in which the controls are made is that of windowControls().
enum class ControlId : int {
  Panel1,
  Label1, Edit1, Button1,  // DProjFile: the project file and its Open
  Label2, Edit2, Button2,  // Data Folder Root: the data folder and its Open
  Label3, Edit3,           // iOS Prefix
  Label4, Edit4,           // Android Prefix
  Label6, Edit5,           // macOS Prefix
  Label7, Edit6,           // Windows Prefix
  Label8, Edit7,           // Linux Prefix
  // One check box per known target, in the order of kKnownTargets.
  CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5, CheckBox6, CheckBox7, CheckBox8, CheckBox9, CheckBox10,
  CheckBox11, CheckBox12, CheckBox13,
  Button3,            // Reload
  Button4,            // Check all sub Items
  Button5,            // Uncheck all sub Items
  CheckBoxIdeLayout,  // Keep IDE layout
  Button6,            // Update DPROJ
  VirtualStringTree1,
  StatusBar1,
  Label5,             // the link
  Count,
};

inline constexpr std::size_t kControlCount = static_cast<std::size_t>(ControlId::Count);
static_assert(static_cast<std::size_t>(ControlId::Button3) - static_cast<std::size_t>(ControlId::CheckBox1) ==
                  kKnownTargets.size(),
              "one check box per known target");

inline constexpr std::size_t indexOf(ControlId id) { return static_cast<std::size_t>(id); }

// A rectangle in pixels: left and top edge, width and height.
struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int right() const { return left + width; }    // the first column right of it
  int bottom() const { return top + height; }   // the first row below it
  bool operator==(const Rect&) const = default;
};

// The window edges a control keeps its distance to when the window is
// resized: left and right both: it stretches; right alone: it moves.
struct Anchors {
  bool left = true;
  bool top = true;
  bool right = false;
  bool bottom = false;
};

struct ControlDesign {
  ControlId id;
  std::string_view name;   // "Edit1", also the Qt object name
  ControlKind kind;
  bool onPanel;            // a child of Panel1, else of the window itself
  std::string_view text;   // the caption, or the designed text of a box
  Rect designed;           // at 96 dpi in the designed client area
  Anchors anchors;
  bool tabStop;            // reached with Tab, in the order of windowControls()
  bool bold = false;       // Update DPROJ
  std::optional<Box> box = std::nullopt;  // the settings box an edit box is
  std::string_view target = {};           // the target platform a check box stands for
};

// The controls in the order they are made: Panel1, the panel's controls in
// their tab order, then the tree, the status line and the link.
std::span<const ControlDesign> windowControls();
const ControlDesign& controlDesign(ControlId id);

// The edit box of a settings box, and the check box of a known target
// (none for another name).
ControlId boxControl(Box box);
std::optional<ControlId> targetControl(std::string_view target);

// The text a box shows as designed; quorvane-sync starts from the same texts
// when a project has no selection file.
std::string_view designedBoxText(Box box);

// One row of target platforms: the prefix's label and box, then the family's
// check boxes from left to right, one per column.
struct TargetRow {
  TargetFamily family;
  ControlId label;
  ControlId box;
  std::span<const ControlId> targets;
};
// The rows from top to bottom; the check boxes of all rows share their columns.
std::span<const TargetRow> targetRows();
inline constexpr std::size_t kTargetColumns = 4;

// What a screen reader calls a control that has no caption of its own: an
// edit box by its label's text without the colon ("DProjFile", "iOS
// Prefix"), the tree "Files in the data folder"; empty for the others, which
// are called by their captions.
std::string_view accessibleName(ControlId id);
// The label in front of an edit box (Label1 for Edit1); none for another control.
std::optional<ControlId> labelOf(ControlId box);

// The window takes a dropped file when it is a project file: its name ends
// in ".dproj", letters in any case.
bool acceptsDroppedFile(std::string_view path);

}  // namespace quorvane
