// The Win32 window for keyboard and screen-reader users, and as it is seen:
// what the tree tells through the list's messages and its accessible object,
// Enter, Tab and `*`, the controls painted afresh after a resize, and the
// window's place kept between starts and within the work area.
#include <gtest/gtest.h>
#include <oleacc.h>

#include <algorithm>
#include <string>

#include "platform/files.h"
#include "platform/wide_text_win.h"
#include "state/registry_memory.h"
#include "window_test_support.h"

namespace quorvane::win32_test {
namespace {

constexpr std::size_t kDemoPathCount = 11;  // the example's files and folders under its data folder

// --- Screen readers ----------------------------------------------------------------------

// The check state where a list with check boxes keeps it, which the system's
// own list object reports: 2 ticked, 1 unticked, none on a folder.
int stateImage(HWND list, std::size_t row) {
  return static_cast<int>((SendMessageW(list, LVM_GETITEMSTATE, row, LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12);
}

TEST_F(Win32WindowTest, TheListReportsEachFilesTickAsAListWithCheckBoxes) {
  start();
  EXPECT_TRUE(SendMessageW(list(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_CHECKBOXES);
  EXPECT_EQ(stateImage(list(), rowOf("config\\settings.json")), 2);
  EXPECT_EQ(stateImage(list(), rowOf("readme.txt")), 1);
  EXPECT_EQ(stateImage(list(), rowOf("images")), 0);
  EXPECT_EQ(stateImage(list(), 0), 0);  // the data folder's row
  focusRowWithKeys("readme.txt");
  key(VK_SPACE);
  EXPECT_EQ(stateImage(list(), rowOf("readme.txt")), 2);
  // The state images only keep room: each one leaves what lies below it as it was.
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(list(), LVM_GETIMAGELIST, LVSIL_STATE, 0));
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(images), 2);
  for (int image = 0; image < ImageList_GetImageCount(images); ++image) {
    int width = 0, height = 0;
    ImageList_GetIconSize(images, &width, &height);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP canvas = CreateCompatibleBitmap(screen, width, height);
    HGDIOBJ old = SelectObject(dc, canvas);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    ImageList_Draw(images, image, dc, 0, 0, ILD_TRANSPARENT);
    int drawn = 0;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if ((GetPixel(dc, x, y) & 0xFFFFFF) != 0xFFFFFF) ++drawn;
    EXPECT_EQ(drawn, 0) << "state image " << image + 1;
    SelectObject(dc, old);
    DeleteObject(canvas);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
  // The boxes are still the tree's own, drawn where they were.
  const RECT box = form->VirtualStringTree1.checkBoxRect(rowOf("readme.txt"));
  EXPECT_FALSE(IsRectEmpty(&box));
  clickAt(centreOf(box));
  EXPECT_FALSE(tree().isChecked(entry("readme.txt")));
  EXPECT_EQ(stateImage(list(), rowOf("readme.txt")), 1);
}

VARIANT child(LONG id) {
  VARIANT v{};
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

// One of the object's texts for a child (CHILDID_SELF: the tree), as UTF-8;
// "<none>" for no text.
using TextGetter = HRESULT (STDMETHODCALLTYPE IAccessible::*)(VARIANT, BSTR*);
std::string answer(IAccessible* accessible, TextGetter getter, LONG id) {
  BSTR text = nullptr;
  if (FAILED((accessible->*getter)(child(id), &text))) return "<failed>";
  std::string utf8 = text ? utf8Text(std::wstring_view(text, SysStringLen(text))) : "<none>";
  SysFreeString(text);
  return utf8;
}

// The tree told as a tree view tells itself: its name, each row an outline
// item with its name, its level as its value, a folder open or closed, a
// file ticked or not; the default action ticks a file or opens a folder.
TEST_F(Win32WindowTest, AScreenReaderHearsTheTreeWithLevelsTicksAndOpenFolders) {
  start();
  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(list(), static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&accessible)),
            S_OK);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(answer(accessible, &IAccessible::get_accName, CHILDID_SELF), "Files in the data folder");
  VARIANT role{};
  ASSERT_EQ(accessible->get_accRole(child(CHILDID_SELF), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_OUTLINE);
  LONG count = 0;
  ASSERT_EQ(accessible->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1 + static_cast<LONG>(kDemoPathCount));

  auto id = [&](const std::string& path) { return static_cast<LONG>(rowOf(path)) + 1; };
  auto state = [&](LONG row) {
    VARIANT v{};
    EXPECT_EQ(accessible->get_accState(child(row), &v), S_OK);
    return v.lVal;
  };
  EXPECT_EQ(answer(accessible, &IAccessible::get_accName, 1), "data");
  EXPECT_EQ(answer(accessible, &IAccessible::get_accValue, 1), "0");
  ASSERT_EQ(accessible->get_accRole(child(id("images\\icons\\add.svg")), &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_OUTLINEITEM);
  EXPECT_EQ(answer(accessible, &IAccessible::get_accName, id("images\\icons\\add.svg")), "add.svg");
  EXPECT_EQ(answer(accessible, &IAccessible::get_accValue, id("images\\icons\\add.svg")), "3");
  EXPECT_EQ(answer(accessible, &IAccessible::get_accValue, id("images")), "1");
  EXPECT_EQ(answer(accessible, &IAccessible::get_accDescription, id("images")), "folder");
  EXPECT_EQ(answer(accessible, &IAccessible::get_accDescription, id("readme.txt")), "file");

  // Ticks and open folders, and what the default action does to them.
  EXPECT_TRUE(state(id("config\\settings.json")) & STATE_SYSTEM_CHECKED);
  EXPECT_FALSE(state(id("readme.txt")) & STATE_SYSTEM_CHECKED);
  EXPECT_TRUE(state(id("images")) & STATE_SYSTEM_EXPANDED);
  EXPECT_EQ(answer(accessible, &IAccessible::get_accDefaultAction, id("readme.txt")), "Check");
  EXPECT_EQ(accessible->accDoDefaultAction(child(id("readme.txt"))), S_OK);
  EXPECT_TRUE(tree().isChecked(entry("readme.txt")));
  EXPECT_TRUE(state(id("readme.txt")) & STATE_SYSTEM_CHECKED);
  EXPECT_EQ(answer(accessible, &IAccessible::get_accDefaultAction, id("images")), "Collapse");
  EXPECT_EQ(accessible->accDoDefaultAction(child(id("images"))), S_OK);
  EXPECT_FALSE(tree().isExpanded(entry("images")));
  EXPECT_TRUE(state(id("images")) & STATE_SYSTEM_COLLAPSED);
  ASSERT_EQ(accessible->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 1 + static_cast<LONG>(kDemoPathCount) - 4);  // icons, add, remove, logo hidden

  // The focused row is the focus; a row out of range is refused.
  focusRowWithKeys("readme.txt");
  VARIANT focus{};
  ASSERT_EQ(accessible->get_accFocus(&focus), S_OK);
  EXPECT_EQ(focus.vt, VT_I4);
  EXPECT_EQ(focus.lVal, id("readme.txt"));
  EXPECT_TRUE(state(id("readme.txt")) & STATE_SYSTEM_FOCUSED);
  BSTR none = nullptr;
  EXPECT_EQ(accessible->get_accName(child(count + 1), &none), E_INVALIDARG);
  LONG left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(accessible->accLocation(&left, &top, &width, &height, child(id("readme.txt"))), S_OK);
  EXPECT_GT(width, 0);
  EXPECT_GT(height, 0);
  VARIANT hit{};
  ASSERT_EQ(accessible->accHitTest(left + 2, top + height / 2, &hit), S_OK);
  EXPECT_EQ(hit.lVal, id("readme.txt"));
  accessible->Release();
  EXPECT_TRUE(errors.empty());
}

// --- Keys ------------------------------------------------------------------------------

// Enter presses the focused button and follows the focused link; in the
// project box it reloads, in another box it does nothing. Tab from the tree
// reaches the link.
TEST_F(Win32WindowTest, EnterPressesTheFocusedButtonAndReloadsFromTheProjectBox) {
  start();
  const fs::path data = demo_.parent_path() / "data";
  writeFile(data / "new1.txt", "new");
  SetFocus(form->Edit3);
  EXPECT_TRUE(pressEnter());
  EXPECT_EQ(entry("new1.txt"), SelectionTree::None);
  SetFocus(form->Edit1);
  EXPECT_TRUE(pressEnter());
  EXPECT_NE(entry("new1.txt"), SelectionTree::None);

  writeFile(data / "new2.txt", "new");
  SetFocus(form->Button3);
  EXPECT_TRUE(pressEnter());
  EXPECT_NE(entry("new2.txt"), SelectionTree::None);

  focusRowWithKeys("readme.txt");
  key(VK_SPACE);
  SetFocus(form->Button6);
  EXPECT_TRUE(pressEnter());
  EXPECT_TRUE(utf8Text(windowText(form->StatusBar1)).starts_with("Demo.dproj: 2 added")) << utf8Text(windowText(form->StatusBar1));

  EXPECT_EQ(GetNextDlgTabItem(form->Handle, list(), FALSE), form->Label5);
  SetFocus(form->Label5);
  EXPECT_TRUE(pressEnter());
  EXPECT_EQ(addresses, std::vector<std::string>{"https://github.com/quorvane/quorvane"});
  EXPECT_TRUE(errors.empty());
}

// `*` on the numeric keypad opens the focused folder's whole sub-tree, and
// the focus stays on it.
TEST_F(Win32WindowTest, StarOpensAFoldersWholeSubTree) {
  start();
  focusRowWithKeys("images\\icons");
  key(VK_LEFT);
  focusRowWithKeys("images");
  key(VK_LEFT);
  EXPECT_EQ(form->VirtualStringTree1.rows().rowOf(entry("images\\logo.svg")), TreeRows::NoRow) << "closed";
  key(VK_MULTIPLY);
  EXPECT_TRUE(tree().isExpanded(entry("images")));
  EXPECT_TRUE(tree().isExpanded(entry("images\\icons")));
  EXPECT_EQ(rowTexts().size(), 1 + kDemoPathCount);
  EXPECT_EQ(focusedRow(), static_cast<int>(rowOf("images")));
  EXPECT_EQ(tree().focused(), entry("images"));
}

// --- Repaint ------------------------------------------------------------------------------

// Whether a control shows anything of its own: a control that did not
// repaint after it was moved shows only the window's background there.
bool showsItself(HWND control) {
  RECT client{};
  GetClientRect(control, &client);
  const int width = client.right, height = client.bottom;
  if (width <= 4 || height <= 4) return false;
  HDC screen = GetDC(control);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  GdiFlush();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const DWORD background = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  int own = 0;
  const auto* pixels = static_cast<const DWORD*>(bits);
  for (int y = 2; y < height - 2; ++y)
    for (int x = 2; x < width - 2; ++x)
      if ((pixels[y * width + x] & 0xFFFFFF) != background) ++own;
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(control, screen);
  return own > 10;
}

// After a maximise and after the border is dragged, every control shows
// itself where it now stands: the Open buttons, the target boxes, Update
// DPROJ, the status line and the link, which all move.
TEST_F(Win32WindowTest, MovedControlsArePaintedAfterAResize) {
  start();
  EXPECT_TRUE(GetWindowLongW(form->Handle, GWL_STYLE) & WS_CLIPCHILDREN);
  auto expectAllShown = [&](const char* when) {
    for (const ControlDesign& design : windowControls()) {
      if (design.kind == ControlKind::Panel || design.kind == ControlKind::Label) continue;
      EXPECT_TRUE(showsItself(form->control(design.id))) << design.name << " " << when;
    }
  };
  expectAllShown("at the start");
  ShowWindow(form->Handle, SW_MAXIMIZE);
  pump();
  Sleep(100);
  pump();
  expectAllShown("maximised");
  ShowWindow(form->Handle, SW_RESTORE);
  pump();
  RECT frame{};
  GetWindowRect(form->Handle, &frame);
  for (const int grow : {37, 120, 5}) {
    SendMessageW(form->Handle, WM_ENTERSIZEMOVE, 0, 0);
    SetWindowPos(form->Handle, nullptr, 0, 0, frame.right - frame.left + grow, frame.bottom - frame.top + grow / 2,
                 SWP_NOMOVE | SWP_NOZORDER);
    SendMessageW(form->Handle, WM_EXITSIZEMOVE, 0, 0);
    pump();
    expectAllShown("dragged larger");
  }
}

// --- The window's place -----------------------------------------------------------------

RECT workArea(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  return monitor.rcWork;
}

// Closed somewhere, opened there again; maximised, maximised again; a place
// larger than the screen or off it comes back within the work area.
TEST_F(Win32WindowTest, TheWindowOpensWhereItWasClosedAndWithinTheWorkArea) {
  start();
  SetWindowPos(form->Handle, nullptr, 70, 60, 900, 700, SWP_NOZORDER);
  pump();
  SendMessageW(form->Handle, WM_CLOSE, 0, 0);
  pump();
  ASSERT_EQ(form->Handle, nullptr);
  EXPECT_EQ(RegistryMemory().ReadString("window", "placement", ""), "70,60,900,700");
  start();
  RECT frame{};
  GetWindowRect(form->Handle, &frame);
  EXPECT_EQ(frame.left, 70);
  EXPECT_EQ(frame.top, 60);
  EXPECT_EQ(frame.right - frame.left, 900);
  EXPECT_EQ(frame.bottom - frame.top, 700);

  ShowWindow(form->Handle, SW_MAXIMIZE);
  pump();
  SendMessageW(form->Handle, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(RegistryMemory().ReadString("window", "placement", ""), "70,60,900,700,maximized");
  start();
  EXPECT_TRUE(IsZoomed(form->Handle));
  form.reset();

  for (const char* place : {"-200,-100,9000,7000", "30000,20000,800,600"}) {
    SCOPED_TRACE(place);
    RegistryMemory().WriteString("window", "placement", place);
    start();
    GetWindowRect(form->Handle, &frame);
    const RECT work = workArea(form->Handle);
    EXPECT_GE(frame.left, work.left);
    EXPECT_GE(frame.top, work.top);
    EXPECT_LE(frame.right, work.right);
    EXPECT_LE(frame.bottom, work.bottom);
    form.reset();
  }
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace quorvane::win32_test
