#pragma once
// The data folder tree of the Win32 window: an owner-data list view in report
// view with one column, which asks only for the rows on screen, so that a
// tree of 100,000 files costs no more to show than one of ten. It draws the
// tree itself: each row indented by its depth, an expand button on folders
// that hold something, and a check box on files where folders show the
// system's folder icon, in spaces the list keeps free with two blank image
// lists (the state image for the button, the small image for the box).
//
// The control is a view of the workflow's SelectionTree: it follows the
// tree's structure, ticks and open folders through the tree's Listener, and
// reports the user's actions back to it. A press on a file's box is held until
// the release, which toggles the file when the pointer is still over the same
// row, and the space bar toggles the focused file on its release; neither
// moves the focus. A double click on a folder's row, its expand button, the
// right and left arrows and + and - open and close folders; `*` on the
// numeric keypad opens a folder's whole sub-tree.
//
// For a screen reader, the list keeps the check state where a list with
// check boxes keeps it (each file's state image: 1 unticked, 2 ticked; none
// for a folder), which the system's own list object reports, and answers for
// its client area with the tree's own object (tree_accessible_win.h), which
// also tells each row's level and whether a folder is open.
#include <windows.h>
#include <commctrl.h>
#include <uxtheme.h>

#include <functional>
#include <string>

#include "tree/selection_tree.h"
#include "tree/tree_rows.h"

namespace quorvane {

class TreeAccessible;

class CheckTreeList : private SelectionTree::Listener {
 public:
  using Entry = SelectionTree::Entry;
  // Fills in the text shown for an entry.
  using TextSource = std::function<void(Entry, std::wstring&)>;

  CheckTreeList(SelectionTree& tree, TextSource text);
  ~CheckTreeList() override;
  CheckTreeList(const CheckTreeList&) = delete;
  CheckTreeList& operator=(const CheckTreeList&) = delete;

  // Makes the control as a child of `parent`, with the boxes and buttons
  // sized for `dpi`.
  HWND create(HWND parent, int id, UINT dpi);
  HWND handle() const { return list_; }
  // Sizes the boxes and buttons for another dpi.
  void setDpi(UINT dpi);

  // The parent's WM_NOTIFY for a notification of this control.
  LRESULT notify(NMHDR* header);
  // Shows the tree as it stands, every folder open that the tree holds open;
  // no row focused or selected. fromTop scrolls to the first row; otherwise
  // the list stays where it was scrolled to.
  void showTree(bool fromTop);

  // The entry of the focused row (None when no row has the focus), also
  // handed to the tree as its focused entry.
  Entry syncFocus();

  // Row numbers and where a row's parts are drawn, in the control's client
  // coordinates (empty rectangles for a row without that part).
  const TreeRows& rows() const { return rows_; }
  RECT expandButtonRect(std::size_t row) const;
  RECT checkBoxRect(std::size_t row) const;
  RECT rowBounds(std::size_t row) const;
  // The row at a point of the client area; -1 for none.
  int rowAt(POINT point) const;
  // The focused row; -1 for none.
  int focusedRow() const;
  // Makes a row the focused and only selected one, and scrolls it into view.
  void focusRow(std::size_t row);

  // What the tree's accessible object tells of the rows.
  SelectionTree& tree() { return tree_; }
  const SelectionTree& tree() const { return tree_; }
  std::wstring textOf(Entry entry) const;
  // The row's state as a screen reader is told it (STATE_SYSTEM_...).
  DWORD accessibleState(std::size_t row) const;

 private:
  enum class Part { None, Row, ExpandButton, CheckBox };
  struct Hit {
    Entry entry = SelectionTree::None;
    Part part = Part::None;
  };

  static LRESULT CALLBACK subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                       DWORD_PTR self);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  bool keyDown(WPARAM key, LPARAM flags);
  bool keyUp(WPARAM key);
  bool buttonDown(POINT point);
  void buttonUp(POINT point);
  void cancelPress();

  // SelectionTree::Listener
  void treeAboutToReset() override;
  void treeReset() override;
  void checkStateChanged(Entry entry) override;
  void expansionChanged(Entry entry) override;

  void rebuildRows(Entry keepFocusOn);
  void redrawEntry(Entry entry);
  void announceState(Entry entry) const;
  void fitColumn();
  Hit hitTest(POINT point) const;
  RECT iconRect(std::size_t row) const;

  void getDisplayInfo(LVITEMW& item);
  LRESULT customDraw(NMLVCUSTOMDRAW& draw);
  void drawExpandButton(HDC dc, const RECT& rect, bool open) const;
  void drawCheckBox(HDC dc, const RECT& rect, bool ticked, bool pressed) const;
  void drawFolderIcon(HDC dc, const RECT& rect) const;
  void makeImageLists();
  void openThemes();
  void closeThemes();

  SelectionTree& tree_;
  TextSource text_;
  TreeRows rows_;
  HWND list_ = nullptr;
  UINT dpi_ = 96;
  int imageSize_ = 16;
  HIMAGELIST blankSmall_ = nullptr;
  HIMAGELIST blankState_ = nullptr;
  HTHEME buttonTheme_ = nullptr;
  HTHEME treeTheme_ = nullptr;
  HICON folderIcon_ = nullptr;  // the system's folder, drawn where a file has its box
  bool resetting_ = false;
  Entry pressedBox_ = SelectionTree::None;  // the file whose box the mouse holds
  Entry pressedKey_ = SelectionTree::None;  // the file the space bar holds
  bool openingSubtree_ = false;  // `*`: the rows are rebuilt once, at its end
  TreeAccessible* accessible_ = nullptr;  // made when a screen reader first asks
  std::wstring textBuffer_;
};

}  // namespace quorvane
