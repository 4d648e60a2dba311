/*
 * Shows a SelectionTree in a virtual list view. rebuildRows flattens the shown part of the tree
 * into rows_ and gives the list a row count; the list then asks through notify for text, indent,
 * state and drawing as it needs them. Mouse and keys are caught in a window subclass, which mostly
 * changes the tree, and the tree's listener calls come back here to rebuild or redraw rows. Row
 * numbers hold until the next rebuild, so a held press is remembered as an entry. create has to
 * run before there is a list, and the parent must pass the list's WM_NOTIFY on to notify.
 */
#include "check_tree_list_win.h"

#include <shellapi.h>
#include <vsstyle.h>
#include <windowsx.h>

#include <algorithm>

#include "tree_accessible_win.h"
#include "workflow/window_design.h"
#include "platform/wide_text_win.h"

namespace quorvane {
namespace {

// Procedure and id together name the subclass, so installing and removing it must use the same
// value.
constexpr UINT_PTR kSubclassId = 1;
constexpr int kDesignedImageSize = 16;  // the room for a box or a button, at 96 dpi

// MulDiv rounds to the nearest whole number: 16 at 144 dpi gives 24, and 9 at 144 dpi (13.5) gives
// 14.
int scaled(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

// The state images of a list with check boxes: 1 unticked, 2 ticked.
constexpr int kUnticked = 1;
// State image numbers start at 1, with 0 for no image. The highest number is also the count of
// blank images that makeImageLists asks for.
constexpr int kTicked = 2;

// An image list of fully transparent images: it only keeps room free. Each
// image is added with a mask that hides all of it (a set bit is transparent);
// ImageList_Add leaves the bitmaps as they are, so each image is the same.
HIMAGELIST blankImageList(int size, int count = 1) {
  HIMAGELIST list = ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 1);
  // The colour bitmap is made against the screen, as one made against a fresh memory DC would be
  // monochrome.
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, mask);
  PatBlt(dc, 0, 0, size, size, WHITENESS);
  // The mask must be out of the DC before ImageList_Add uses it; a bitmap still selected into a DC
  // can't be relied on there.
  SelectObject(dc, old);
  DeleteDC(dc);
  for (int i = 0; i < count; ++i) ImageList_Add(list, colour, mask);
  DeleteObject(colour);
  DeleteObject(mask);
  ReleaseDC(nullptr, screen);
  return list;
}

// Halves the spare room with integer division, so an odd pixel goes to the right or bottom: a
// width of 13 in a room of 16 starts 1 pixel in and leaves 2 after it.
RECT centred(const RECT& within, int width, int height) {
  const int left = within.left + (within.right - within.left - width) / 2;
  const int top = within.top + (within.bottom - within.top - height) / 2;
  return RECT{left, top, left + width, top + height};
}

}  // namespace

// The tree is kept by reference and called again in the destructor, so it must outlive this
// object. Its callbacks can arrive from here on, before create has made a window, which is why
// they test list_.
CheckTreeList::CheckTreeList(SelectionTree& tree, TextSource text) : tree_(tree), text_(std::move(text)) {
  tree_.setListener(this);
}

// The listener goes first, so the tree can't call into an object being taken down. The subclass is
// removed before the window is destroyed, so the WM_NCDESTROY branch of subclassProc doesn't run
// here and the accessible object is detached directly. The image lists go after the window that
// uses them. If the parent has already destroyed the window, list_ is null and that step is
// skipped.
CheckTreeList::~CheckTreeList() {
  tree_.setListener(nullptr);
  detachTreeAccessible(accessible_);
  if (list_) {
    RemoveWindowSubclass(list_, subclassProc, kSubclassId);
    DestroyWindow(list_);
  }
  closeThemes();
  if (folderIcon_) DestroyIcon(folderIcon_);
  if (blankSmall_) ImageList_Destroy(blankSmall_);
  if (blankState_) ImageList_Destroy(blankState_);
}

HWND CheckTreeList::create(HWND parent, int id, UINT dpi) {
  // LVS_OWNERDATA makes the list ask for its rows instead of storing them. LVS_SHAREIMAGELISTS
  // leaves the image lists to this class, which frees them in makeImageLists and in the
  // destructor.
  list_ = CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPSIBLINGS | LVS_REPORT | LVS_OWNERDATA |
                              LVS_NOCOLUMNHEADER | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS,
                          0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          GetModuleHandleW(nullptr), nullptr);
  if (!list_) return nullptr;
  SetWindowTheme(list_, L"Explorer", nullptr);
  // A list view shows no caption, so its window text can carry the name that a screen reader gives
  // the control.
  SetWindowTextW(list_, wideText(std::string(accessibleName(ControlId::VirtualStringTree1))).c_str());
  // A list with check boxes, so that the check state is where the system
  // looks for it; the boxes are drawn here (the state images stay blank).
  constexpr DWORD kExtended = LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER | LVS_EX_CHECKBOXES;
  SendMessageW(list_, LVM_SETEXTENDEDLISTVIEWSTYLE, kExtended, kExtended);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH;
  // A placeholder width: the window starts with no size, and fitColumn sets the real width on
  // WM_SIZE.
  column.cx = 100;
  SendMessageW(list_, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  // The list asks for the state image (the expand button's room) of each row.
  SendMessageW(list_, LVM_SETCALLBACKMASK, LVIS_STATEIMAGEMASK, 0);
  // The subclass holds a bare pointer to this object, so the object must stay at its address while
  // the window lives; copying is deleted in the class.
  SetWindowSubclass(list_, subclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  openThemes();
  SHFILEINFOW folder{};
  // SHGFI_USEFILEATTRIBUTES makes the shell answer from the attribute alone, so no folder of that
  // name has to exist. The icon belongs to the caller, and the destructor destroys it.
  if (SHGetFileInfoW(L"folder", FILE_ATTRIBUTE_DIRECTORY, &folder, sizeof(folder),
                     SHGFI_ICON | SHGFI_SMALLICON | SHGFI_USEFILEATTRIBUTES))
    folderIcon_ = folder.hIcon;
  // Comes after the check box style, which gives the list state images of its own; the blank ones
  // set here take their place.
  setDpi(dpi);
  rebuildRows(SelectionTree::None);
  return list_;
}

// New image lists are enough to resize the rooms for box and button, as the list lays out its rows
// around them: 16 pixels become 32 at 192 dpi. The folder icon stays as loaded and is stretched
// when drawn.
void CheckTreeList::setDpi(UINT dpi) {
  dpi_ = dpi;
  imageSize_ = scaled(kDesignedImageSize, dpi);
  makeImageLists();
}

// The new lists are handed to the window before the old ones are destroyed, so the window doesn't
// hold a freed image list in between.
void CheckTreeList::makeImageLists() {
  HIMAGELIST small = blankImageList(imageSize_);
  HIMAGELIST state = blankImageList(imageSize_, kTicked);
  if (list_) {
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(list_, LVM_SETIMAGELIST, LVSIL_STATE, reinterpret_cast<LPARAM>(state));
  }
  if (blankSmall_) ImageList_Destroy(blankSmall_);
  if (blankState_) ImageList_Destroy(blankState_);
  blankSmall_ = small;
  blankState_ = state;
}

// With themes off both handles stay null, and the drawing methods take their classic branch.
// Handles already open would be overwritten, so closeThemes has to run first on a theme change.
// OpenThemeData tries the names between the semicolons in order.
void CheckTreeList::openThemes() {
  if (!list_ || !IsThemeActive()) return;
  buttonTheme_ = OpenThemeData(list_, L"BUTTON");
  treeTheme_ = OpenThemeData(list_, L"Explorer::TreeView;TREEVIEW");
}

void CheckTreeList::closeThemes() {
  if (buttonTheme_) CloseThemeData(buttonTheme_);
  if (treeTheme_) CloseThemeData(treeTheme_);
  buttonTheme_ = treeTheme_ = nullptr;
}

// --- The tree's structure, ticks and open folders --------------------------------

void CheckTreeList::showTree(bool fromTop) {
  rebuildRows(SelectionTree::None);
  if (fromTop && list_ && rows_.size() > 0) SendMessageW(list_, LVM_ENSUREVISIBLE, 0, FALSE);
}

// From here until treeReset, rows_ may hold entries the tree is dropping, so getDisplayInfo and
// customDraw stop looking rows up while resetting_ is set. A held press is forgotten for the same
// reason.
void CheckTreeList::treeAboutToReset() {
  resetting_ = true;
  cancelPress();
  if (list_) SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
}

// The rows are rebuilt while redrawing is still off, so the list doesn't paint half-changed rows.
// Turning redraw on again doesn't paint what was missed, hence the invalidation.
void CheckTreeList::treeReset() {
  resetting_ = false;
  rebuildRows(SelectionTree::None);
  if (!list_) return;
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

// A tick leaves the row count alone, so one row is redrawn. For an entry inside a closed folder
// there is no row, and both calls do nothing.
void CheckTreeList::checkStateChanged(Entry entry) {
  redrawEntry(entry);
  announceState(entry);
}

void CheckTreeList::expansionChanged(Entry entry) {
  // keyDown is opening a whole sub-tree and does the steps below itself, once, when it is done.
  if (openingSubtree_) return;
  // The focused row keeps the focus when it stays shown, else its closed folder takes it.
  const int focused = list_ ? static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1),
                                                            LVNI_FOCUSED))
                            : -1;
  // The focused row number is turned into an entry with the rows as they were before the rebuild;
  // afterwards the same number may stand for another entry.
  rebuildRows(focused >= 0 ? rows_.entryAt(static_cast<std::size_t>(focused)) : SelectionTree::None);
  announceState(entry);
  // Opening or closing a folder shifts the rows below it, and their child ids with them, so
  // clients are told that the children have changed order.
  if (list_) NotifyWinEvent(EVENT_OBJECT_REORDER, list_, OBJID_CLIENT, CHILDID_SELF);
}

// A screen reader hears of a tick or a folder opened or closed.
void CheckTreeList::announceState(Entry entry) const {
  // Child ids are row numbers plus one, because 0 is CHILDID_SELF: row 0 is announced as child 1.
  // An entry without a row is not announced.
  const std::uint32_t row = rows_.rowOf(entry);
  if (list_ && row != TreeRows::NoRow)
    NotifyWinEvent(EVENT_OBJECT_STATECHANGE, list_, OBJID_CLIENT, static_cast<LONG>(row) + 1);
}

// rows_ is filled before the list hears the new count, since the list may ask for rows as soon as
// it does. The list keeps focus and selection by row number, and those numbers may now mean other
// entries, so both are cleared and then set again by entry where one was given.
void CheckTreeList::rebuildRows(Entry keepFocusOn) {
  rows_.rebuild(tree_);
  if (!list_) return;
  SendMessageW(list_, LVM_SETITEMCOUNT, rows_.size(), LVSICF_NOSCROLL);
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  // Index -1 addresses all rows, and a zero state under this mask clears both flags.
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  const Entry shown = keepFocusOn == SelectionTree::None ? SelectionTree::None
                                                          : rows_.shownAncestorOf(tree_, keepFocusOn);
  if (shown != SelectionTree::None) focusRow(rows_.rowOf(shown));
  InvalidateRect(list_, nullptr, FALSE);
}

// A row past the end is ignored. The selection is cleared on all rows first, while the focus moves
// by itself, as a list view has one focused row at most.
void CheckTreeList::focusRow(std::size_t row) {
  if (!list_ || row >= rows_.size()) return;
  LVITEMW none{};
  none.stateMask = LVIS_SELECTED;
  SendMessageW(list_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&none));
  LVITEMW item{};
  item.stateMask = item.state = LVIS_FOCUSED | LVIS_SELECTED;
  SendMessageW(list_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
  // The selection mark is the anchor for Shift selections; left behind, the next one would stretch
  // from the old row.
  SendMessageW(list_, LVM_SETSELECTIONMARK, 0, static_cast<LPARAM>(row));
  SendMessageW(list_, LVM_ENSUREVISIBLE, row, FALSE);
  // Told directly as well, because notify passes on a row only when it newly gains the focus, and
  // this row may have had it already.
  tree_.setFocused(rows_.entryAt(row));
}

void CheckTreeList::redrawEntry(Entry entry) {
  const std::uint32_t row = rows_.rowOf(entry);
  if (!list_ || row == TreeRows::NoRow) return;
  // Rows off screen are drawn when they come into view anyway.
  const auto top = static_cast<std::uint32_t>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
  // The page count covers fully visible rows, so the row just after them may be partly in view and
  // is included: with top 10 and a page of 5, rows 10 to 15 are redrawn.
  const auto page = static_cast<std::uint32_t>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
  if (row < top || row > top + page) return;
  SendMessageW(list_, LVM_REDRAWITEMS, row, row);
}

int CheckTreeList::focusedRow() const {
  // A start of -1 makes the search begin before the first row, so row 0 can be found too.
  return list_ ? static_cast<int>(SendMessageW(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED)) : -1;
}

// The list moves the focus on its own for arrows and clicks, so the key handlers ask it here
// instead of relying on what the tree was last told.
CheckTreeList::Entry CheckTreeList::syncFocus() {
  const int row = focusedRow();
  const Entry entry = row >= 0 ? rows_.entryAt(static_cast<std::size_t>(row)) : SelectionTree::None;
  tree_.setFocused(entry);
  return entry;
}

// --- Geometry ----------------------------------------------------------------------

void CheckTreeList::fitColumn() {
  RECT client{};
  GetClientRect(list_, &client);
  // A column no wider than the client area needs no horizontal scroll bar. The width is held to at
  // least 1 for a window that has no size yet.
  SendMessageW(list_, LVM_SETCOLUMNWIDTH, 0, MAKELPARAM(std::max<LONG>(client.right, 1), 0));
}

RECT CheckTreeList::iconRect(std::size_t row) const {
  RECT rect{};
  // LVM_GETITEMRECT reads the wanted part from rect.left and then overwrites it with the result,
  // so the field must be set before each call. rowBounds and hitTest do the same with LVIR_BOUNDS.
  rect.left = LVIR_ICON;
  if (!list_ || row >= rows_.size() || !SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)))
    return RECT{};
  return rect;
}

// A file's box and a folder's icon share the small image's room, so iconRect serves both.
RECT CheckTreeList::checkBoxRect(std::size_t row) const {
  if (!tree_.hasCheckBox(rows_.entryAt(row))) return RECT{};
  return iconRect(row);
}

RECT CheckTreeList::expandButtonRect(std::size_t row) const {
  if (tree_.childCount(rows_.entryAt(row)) == 0) return RECT{};
  RECT rect = iconRect(row);
  if (IsRectEmpty(&rect)) return rect;
  rect.right = rect.left;  // the state image's room, just before the small image's
  // An icon from x 40 to 56 with 16-pixel images puts the button from 24 to 40.
  rect.left -= imageSize_;
  return rect;
}

RECT CheckTreeList::rowBounds(std::size_t row) const {
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  if (!list_ || row >= rows_.size() || !SendMessageW(list_, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&rect)))
    return RECT{};
  return rect;
}

int CheckTreeList::rowAt(POINT point) const {
  if (!list_) return -1;
  LVHITTESTINFO hit{};
  hit.pt = point;
  const auto row = static_cast<int>(SendMessageW(list_, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // The answer is checked against rows_ too, because its size and the list's count differ for a
  // moment during a rebuild.
  return row >= 0 && static_cast<std::size_t>(row) < rows_.size() ? row : -1;
}

std::wstring CheckTreeList::textOf(Entry entry) const {
  std::wstring text;
  if (text_ && entry != SelectionTree::None) text_(entry, text);
  return text;
}

DWORD CheckTreeList::accessibleState(std::size_t row) const {
  const Entry entry = rows_.entryAt(row);
  if (!list_ || entry == SelectionTree::None) return STATE_SYSTEM_UNAVAILABLE;
  DWORD state = STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_MULTISELECTABLE |
                STATE_SYSTEM_EXTSELECTABLE;
  const auto item = static_cast<UINT>(SendMessageW(list_, LVM_GETITEMSTATE, row, LVIS_SELECTED | LVIS_FOCUSED));
  if (item & LVIS_SELECTED) state |= STATE_SYSTEM_SELECTED;
  // The list keeps its focused row while another window has the keyboard, so the row is told as
  // focused only when the list has the keyboard focus itself.
  if ((item & LVIS_FOCUSED) && GetFocus() == list_) state |= STATE_SYSTEM_FOCUSED;
  if (tree_.isChecked(entry)) state |= STATE_SYSTEM_CHECKED;
  // Files and empty folders get neither state, as there is nothing to open.
  if (!tree_.hasCheckBox(entry) && tree_.childCount(entry) > 0)
    state |= tree_.isExpanded(entry) ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
  if (tree_.isUnreadable(entry)) state |= STATE_SYSTEM_UNAVAILABLE;
  const auto top = static_cast<std::size_t>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
  const auto page = static_cast<std::size_t>(SendMessageW(list_, LVM_GETCOUNTPERPAGE, 0, 0));
  // Uses the same limit as redrawEntry: a row partly in view at the bottom doesn't count as off
  // screen.
  if (row < top || row > top + page) state |= STATE_SYSTEM_OFFSCREEN;
  return state;
}

// Works out the row by arithmetic from the first visible one, as rows in report view share one
// height, so the whole width of a row counts. With top row 10 at y 0 and a height of 20, a point
// at y 45 gives row 12.
CheckTreeList::Hit CheckTreeList::hitTest(POINT point) const {
  Hit hit;
  RECT client{};
  GetClientRect(list_, &client);
  // While the mouse is captured, points outside the window arrive here; they hit nothing, which
  // lets the user drag off and release without a toggle.
  if (rows_.size() == 0 || !PtInRect(&client, point)) return hit;
  const auto top = static_cast<std::size_t>(SendMessageW(list_, LVM_GETTOPINDEX, 0, 0));
  RECT first{};
  first.left = LVIR_BOUNDS;
  if (!SendMessageW(list_, LVM_GETITEMRECT, top, reinterpret_cast<LPARAM>(&first))) return hit;
  const LONG height = first.bottom - first.top;
  // Needed before the division: it rounds towards zero, so a point just above the first row would
  // otherwise count as being on it.
  if (height <= 0 || point.y < first.top) return hit;
  const std::size_t row = top + static_cast<std::size_t>((point.y - first.top) / height);
  if (row >= rows_.size()) return hit;
  hit.entry = rows_.entryAt(row);
  const RECT button = expandButtonRect(row);
  const RECT box = checkBoxRect(row);
  if (!IsRectEmpty(&button) && PtInRect(&button, point))
    hit.part = Part::ExpandButton;
  else if (!IsRectEmpty(&box) && PtInRect(&box, point))
    hit.part = Part::CheckBox;
  else
    hit.part = Part::Row;
  return hit;
}

// --- Notifications: rows on demand and their drawing --------------------------------

LRESULT CheckTreeList::notify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW:
      getDisplayInfo(reinterpret_cast<NMLVDISPINFOW*>(header)->item);
      return 0;
    case NM_CUSTOMDRAW:
      return customDraw(*reinterpret_cast<NMLVCUSTOMDRAW*>(header));
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<NMLISTVIEW*>(header);
      // iItem is -1 when a change covers all rows, as when rebuildRows clears them; that names no
      // entry and is passed over.
      if ((change->uChanged & LVIF_STATE) && change->iItem >= 0 && (change->uNewState & LVIS_FOCUSED) &&
          !(change->uOldState & LVIS_FOCUSED))
        tree_.setFocused(rows_.entryAt(static_cast<std::size_t>(change->iItem)));
      return 0;
    }
    case LVN_ODFINDITEMW:
      // An owner-data list can't search text it doesn't hold and asks its parent; -1 says nothing
      // was found, so typing letters doesn't move the focus.
      return -1;
    default:
      return 0;
  }
}

// Fills in only the fields that the mask asks for. During a reset, or for a negative index, the
// entry is None and the row comes out with no text and no indent.
void CheckTreeList::getDisplayInfo(LVITEMW& item) {
  const Entry entry =
      resetting_ || item.iItem < 0 ? SelectionTree::None : rows_.entryAt(static_cast<std::size_t>(item.iItem));
  if ((item.mask & LVIF_TEXT) && item.pszText && item.cchTextMax > 0) {
    textBuffer_.clear();
    if (entry != SelectionTree::None) text_(entry, textBuffer_);
    // One place is kept for the terminator, which copy doesn't write: a buffer of 260 takes at
    // most 259 characters, and longer text is cut.
    const std::size_t length = std::min<std::size_t>(textBuffer_.size(), static_cast<std::size_t>(item.cchTextMax - 1));
    textBuffer_.copy(item.pszText, length);
    item.pszText[length] = L'\0';
  }
  if (item.mask & LVIF_IMAGE) item.iImage = 0;
  // The list counts the indent in widths of the small image, so depth 2 with 16-pixel images moves
  // the row 32 pixels.
  if (item.mask & LVIF_INDENT) item.iIndent = entry == SelectionTree::None ? 0 : static_cast<int>(rows_.depthOf(entry));
  // The check state where a list with check boxes keeps it; a folder has none.
  if (item.mask & LVIF_STATE) {
    // The macro moves the number into the state image bits, so a ticked file gives 0x2000; the
    // other state bits pass through unchanged.
    const int image = !tree_.hasCheckBox(entry) ? 0 : tree_.isChecked(entry) ? kTicked : kUnticked;
    item.state = (item.state & ~LVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image);
  }
}

// Each stage has to ask for the next: the list's prepaint asks for the rows', and a row's prepaint
// asks for its postpaint. Buttons, boxes and icons are drawn in that last stage, over the
// background and selection the list has painted, in the room its blank images keep.
LRESULT CheckTreeList::customDraw(NMLVCUSTOMDRAW& draw) {
  switch (draw.nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      // A folder that could not be listed is grey, as disabled text is.
      if (!resetting_ && tree_.isUnreadable(rows_.entryAt(static_cast<std::size_t>(draw.nmcd.dwItemSpec)))) {
        draw.clrText = GetSysColor(COLOR_GRAYTEXT);
        return CDRF_NOTIFYPOSTPAINT | CDRF_NEWFONT;
      }
      return CDRF_NOTIFYPOSTPAINT;
    case CDDS_ITEMPOSTPAINT: {
      if (resetting_) return CDRF_DODEFAULT;
      const auto row = static_cast<std::size_t>(draw.nmcd.dwItemSpec);
      const Entry entry = rows_.entryAt(row);
      if (entry == SelectionTree::None) return CDRF_DODEFAULT;
      if (tree_.childCount(entry) > 0) drawExpandButton(draw.nmcd.hdc, expandButtonRect(row), tree_.isExpanded(entry));
      if (tree_.hasCheckBox(entry))
        drawCheckBox(draw.nmcd.hdc, checkBoxRect(row), tree_.isChecked(entry),
                     entry == pressedBox_ || entry == pressedKey_);
      else
        drawFolderIcon(draw.nmcd.hdc, iconRect(row));
      return CDRF_DODEFAULT;
    }
    default:
      return CDRF_DODEFAULT;
  }
}

void CheckTreeList::drawExpandButton(HDC dc, const RECT& rect, bool open) const {
  if (IsRectEmpty(&rect)) return;
  if (treeTheme_) {
    const int state = open ? GLPS_OPENED : GLPS_CLOSED;
    // The starting size stands if the theme gives none. The scaled size is then held to the
    // rectangle, so the glyph doesn't run into its neighbours.
    SIZE size{9, 9};
    GetThemePartSize(treeTheme_, dc, TVP_GLYPH, state, nullptr, TS_TRUE, &size);
    const int width = std::min<int>(scaled(size.cx, dpi_), rect.right - rect.left);
    const int height = std::min<int>(scaled(size.cy, dpi_), rect.bottom - rect.top);
    const RECT glyph = centred(rect, width, height);
    DrawThemeBackground(treeTheme_, dc, TVP_GLYPH, state, &glyph, nullptr);
    return;
  }
  // The classic button: a small square with a minus, and a plus when closed.
  const int side = scaled(9, dpi_) | 1;
  // The side was made odd so that the bars have a true middle pixel: 14 at 144 dpi becomes 15.
  const RECT box = centred(rect, side, side);
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
  const int middleX = (box.left + box.right) / 2;
  const int middleY = (box.top + box.bottom) / 2;
  // At 96 dpi the side is 9, so the arm is 4 - 2 = 2 and the bar is 2 + 1 + 2 = 5 pixels long, 2
  // pixels clear of the box's edge on both sides. The + 1 in the rectangles is there because
  // FillRect leaves out the right and bottom edges.
  const int arm = side / 2 - std::max(2, scaled(2, dpi_));
  const int thickness = std::max(1, scaled(1, dpi_));
  RECT bar{middleX - arm, middleY - thickness / 2, middleX + arm + 1, middleY - thickness / 2 + thickness};
  FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
  if (!open) {
    RECT upright{middleX - thickness / 2, middleY - arm, middleX - thickness / 2 + thickness, middleY + arm + 1};
    FillRect(dc, &upright, GetSysColorBrush(COLOR_WINDOWTEXT));
  }
}

void CheckTreeList::drawCheckBox(HDC dc, const RECT& rect, bool ticked, bool pressed) const {
  if (IsRectEmpty(&rect)) return;
  if (buttonTheme_) {
    // A held box still shows its present tick, as the toggle waits for the release.
    const int state = ticked ? (pressed ? CBS_CHECKEDPRESSED : CBS_CHECKEDNORMAL)
                             : (pressed ? CBS_UNCHECKEDPRESSED : CBS_UNCHECKEDNORMAL);
    SIZE size{13, 13};
    GetThemePartSize(buttonTheme_, dc, BP_CHECKBOX, state, nullptr, TS_TRUE, &size);
    const int width = std::min<int>(scaled(size.cx, dpi_), rect.right - rect.left);
    const int height = std::min<int>(scaled(size.cy, dpi_), rect.bottom - rect.top);
    const RECT box = centred(rect, width, height);
    DrawThemeBackground(buttonTheme_, dc, BP_CHECKBOX, state, &box, nullptr);
    return;
  }
  const int side = std::min<int>(scaled(13, dpi_), rect.bottom - rect.top);
  RECT box = centred(rect, side, side);
  DrawFrameControl(dc, &box, DFC_BUTTON,
                   DFCS_BUTTONCHECK | (ticked ? DFCS_CHECKED : 0) | (pressed ? DFCS_PUSHED : 0));
}

void CheckTreeList::drawFolderIcon(HDC dc, const RECT& rect) const {
  if (!folderIcon_ || IsRectEmpty(&rect)) return;
  const int side = std::min<int>(rect.right - rect.left, rect.bottom - rect.top);
  const RECT icon = centred(rect, side, side);
  DrawIconEx(dc, icon.left, icon.top, folderIcon_, side, side, 0, nullptr, DI_NORMAL);
}

// --- The user's mouse and keys ------------------------------------------------------

LRESULT CALLBACK CheckTreeList::subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
  auto* list = reinterpret_cast<CheckTreeList*>(self);
  // Reached when the window goes before this object, for example with its parent. Clearing list_
  // keeps the destructor from destroying it a second time; the last message is passed on with
  // hwnd, as list_ is null by then.
  if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(hwnd, subclassProc, kSubclassId);
    detachTreeAccessible(list->accessible_);
    list->accessible_ = nullptr;
    list->list_ = nullptr;
    return DefSubclassProc(hwnd, message, wParam, lParam);
  }
  return list->handle(message, wParam, lParam);
}

// Returning 0 keeps a message from the list, while break lets the list handle it as usual.
LRESULT CheckTreeList::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
      if (keyDown(wParam, lParam)) return 0;
      break;
    case WM_KEYUP:
      if (keyUp(wParam)) return 0;
      break;
    case WM_CHAR:
      // WM_CHAR is posted even for a key that keyDown has taken, so the character must be held
      // back here as well.
      if (wParam == L' ' || wParam == L'+' || wParam == L'-' || wParam == L'*') return 0;  // no search for them
      break;
    case WM_GETOBJECT:
      // The client area is told as a tree; the rest (the window itself, UI
      // Automation's own questions) as the system tells a list.
      if (static_cast<DWORD>(lParam) == static_cast<DWORD>(OBJID_CLIENT)) {
        if (!accessible_) accessible_ = makeTreeAccessible(*this);
        // A zero result falls through, and the list gives its own answer.
        if (const LRESULT result = treeAccessibleResult(accessible_, wParam)) return result;
      }
      break;
    case WM_LBUTTONDOWN:
      if (buttonDown(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)})) return 0;
      break;
    case WM_LBUTTONDBLCLK: {
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (buttonDown(point)) return 0;  // the second press of a double click on a box or button
      // The list finishes its own handling of the click first, because setExpanded leads to a
      // rebuild that changes the rows under it.
      const LRESULT result = DefSubclassProc(list_, message, wParam, lParam);
      const Hit hit = hitTest(point);
      if (hit.part == Part::Row && tree_.childCount(hit.entry) > 0)
        tree_.setExpanded(hit.entry, !tree_.isExpanded(hit.entry));
      return result;
    }
    case WM_LBUTTONUP:
      if (pressedBox_ != SelectionTree::None) {
        // These macros keep the sign: with the mouse captured, a release left of the list has a
        // negative x.
        buttonUp(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
      }
      break;
    case WM_CAPTURECHANGED:
      // Another window took the mouse, so the press ends without a toggle. buttonUp and
      // cancelPress clear pressedBox_ before they release the capture, so their own release
      // doesn't come in here.
      if (pressedBox_ != SelectionTree::None && reinterpret_cast<HWND>(lParam) != list_) {
        const Entry entry = pressedBox_;
        pressedBox_ = SelectionTree::None;
        redrawEntry(entry);
      }
      break;
    case WM_KILLFOCUS:
      // The space bar's release will go to another window, so the press is dropped now; otherwise
      // the box would stay drawn as held.
      if (pressedKey_ != SelectionTree::None) {
        const Entry entry = pressedKey_;
        pressedKey_ = SelectionTree::None;
        redrawEntry(entry);
      }
      break;
    case WM_SIZE: {
      // The list lays itself out first, so that fitColumn measures the client area after a scroll
      // bar has come or gone.
      const LRESULT result = DefSubclassProc(list_, message, wParam, lParam);
      fitColumn();
      return result;
    }
    case WM_THEMECHANGED:
      closeThemes();
      openThemes();
      break;
    default:
      break;
  }
  return DefSubclassProc(list_, message, wParam, lParam);
}

// True means the key is taken, even where it changed nothing; false hands it to the list.
bool CheckTreeList::keyDown(WPARAM key, LPARAM flags) {
  switch (key) {
    case VK_SPACE: {
      if (flags & 0x40000000) return true;  // the key held down repeats: one press only
      const Entry entry = syncFocus();
      if (tree_.hasCheckBox(entry)) {
        pressedKey_ = entry;
        redrawEntry(entry);
      }
      return true;
    }
    case VK_RIGHT:
    case VK_ADD: {
      const Entry entry = syncFocus();
      // With nothing to open, the right arrow goes on to the list, while + is swallowed.
      if (tree_.childCount(entry) == 0) return key == VK_ADD;
      // The first press opens the folder; a further right arrow steps to its first child, which
      // has a row by then.
      if (!tree_.isExpanded(entry))
        tree_.setExpanded(entry, true);
      else if (key == VK_RIGHT)
        focusRow(rows_.rowOf(tree_.firstChild(entry)));
      return true;
    }
    case VK_MULTIPLY: {
      // The whole sub-tree open, the rows rebuilt once.
      const Entry entry = syncFocus();
      if (tree_.childCount(entry) == 0) return true;
      openingSubtree_ = true;
      tree_.setSubtreeExpanded(entry, true);
      openingSubtree_ = false;
      // Does what expansionChanged would have done, after the flag is cleared, and keeps the focus
      // on the folder.
      rebuildRows(entry);
      announceState(entry);
      if (list_) NotifyWinEvent(EVENT_OBJECT_REORDER, list_, OBJID_CLIENT, CHILDID_SELF);
      return true;
    }
    case VK_LEFT:
    case VK_SUBTRACT: {
      const Entry entry = syncFocus();
      if (entry == SelectionTree::None) return key == VK_SUBTRACT;
      // An open folder closes. Otherwise the left arrow steps to the parent, if there is one, and
      // - does nothing.
      if (tree_.isExpanded(entry))
        tree_.setExpanded(entry, false);
      else if (key == VK_LEFT && tree_.parent(entry) != SelectionTree::None)
        focusRow(rows_.rowOf(tree_.parent(entry)));
      return true;
    }
    default:
      return false;
  }
}

bool CheckTreeList::keyUp(WPARAM key) {
  if (key != VK_SPACE) return false;
  // The press was kept from the list, so its release is too, even when no box is held.
  if (pressedKey_ == SelectionTree::None) return true;
  const Entry entry = pressedKey_;
  // Cleared before the toggle, so that the redraw it brings about shows the box released. If the
  // focus has moved to another entry meanwhile, the press is only undone.
  pressedKey_ = SelectionTree::None;
  if (syncFocus() == entry)
    tree_.toggle(entry);
  else
    redrawEntry(entry);
  return true;
}

bool CheckTreeList::buttonDown(POINT point) {
  const Hit hit = hitTest(point);
  if (hit.part == Part::ExpandButton) {
    // The list doesn't see a press taken here, so it can't take the keyboard focus itself as it
    // does for other clicks.
    SetFocus(list_);
    tree_.setExpanded(hit.entry, !tree_.isExpanded(hit.entry));
    return true;
  }
  if (hit.part == Part::CheckBox) {
    SetFocus(list_);
    pressedBox_ = hit.entry;
    // The capture brings the release here even when the pointer has left the window.
    SetCapture(list_);
    redrawEntry(hit.entry);
    return true;
  }
  return false;
}

// Runs only with a box held, so entry isn't None and a release outside the rows can't match it.
// Comparing entries and not row numbers keeps this right if the list has scrolled meanwhile.
void CheckTreeList::buttonUp(POINT point) {
  const Entry entry = pressedBox_;
  pressedBox_ = SelectionTree::None;
  if (GetCapture() == list_) ReleaseCapture();
  if (hitTest(point).entry == entry)
    tree_.toggle(entry);
  else
    redrawEntry(entry);
}

// No redraw is asked for here, since the reset that calls this repaints the whole list at its end.
void CheckTreeList::cancelPress() {
  pressedBox_ = pressedKey_ = SelectionTree::None;
  if (list_ && GetCapture() == list_) ReleaseCapture();
}

}  // namespace quorvane
