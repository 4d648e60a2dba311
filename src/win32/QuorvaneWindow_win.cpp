#include "QuorvaneWindow_win.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/wide_text_win.h"
#include "workflow/error_box.h"

namespace quorvane {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvaneTForm1";
constexpr wchar_t kPanelClass[] = L"QuorvanePanel";
constexpr wchar_t kCaption[] = L"Quorvane v 1.0";
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;
constexpr DWORD kWindowExStyle = 0;

// The window as designed, in pixels at 96 dpi.
constexpr int kDesignWidth = 832;
constexpr int kDesignHeight = 609;
constexpr int kPanelHeight = 149;
constexpr int kLinkHeight = 13;

// Control numbers (none of them 1 or 2, the dialog manager's OK and Cancel).
enum ControlId : int {
  IdPanel1 = 100,
  IdLabel1, IdEdit1, IdButton1, IdLabel2, IdEdit2, IdButton2, IdLabel3, IdEdit3, IdLabel4, IdEdit4,
  IdButton3, IdButton4, IdButton5, IdButton6, IdTree, IdStatusBar1, IdLabel5, IdLabel6, IdEdit5,
  IdCheckBoxIdeLayout,
  IdCheckBox1,  // and on for each known target
};

// Room around and between the controls, at 96 dpi.
constexpr int kGap = 6;            // between neighbouring controls
constexpr int kMargin = 6;         // from the right-hand controls to the window's edge
constexpr int kSmallestTree = 80;  // the tree's height in the smallest window
constexpr int kSmallestBox = 60;   // an edit box's width in the smallest window
constexpr int kMacOSLabelWidth = 66;  // "macOS Prefix:" as designed
constexpr int kLabelGap = 11;      // from the end of one box to the macOS label
constexpr int kCheckTextGap = 6;   // from a check box's square to its text, with some room after it

struct Designed {
  int left, top, width, height;
};

std::string executablePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return utf8Text(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

UINT windowDpi(HWND hwnd) {
  const UINT dpi = hwnd ? GetDpiForWindow(hwnd) : GetDpiForSystem();
  return dpi ? dpi : 96;
}

std::wstring windowText(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The width of a control's text in a font.
int textWidth(HWND control, HFONT font) {
  const std::wstring text = windowText(control);
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return extent.cx;
}

// The height of one line of text in a font.
int lineHeight(HWND control, HFONT font) {
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return metrics.tmHeight;
}

// The classes of the window and of its panel, registered once.
void registerWindowClasses(WNDPROC windowProc, WNDPROC panelProc) {
  static bool registered = false;
  if (registered) return;
  registered = true;
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window{};
  window.cbSize = sizeof(window);
  window.lpfnWndProc = windowProc;
  window.hInstance = instance;
  window.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window.lpszClassName = kWindowClass;
  // The program's icon (resource 1); the system's when the program has none.
  window.hIcon = static_cast<HICON>(
      LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
  window.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(1), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                 LR_SHARED));
  if (!window.hIcon) window.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  RegisterClassExW(&window);

  WNDCLASSEXW panel{};
  panel.cbSize = sizeof(panel);
  panel.lpfnWndProc = panelProc;
  panel.hInstance = instance;
  panel.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  panel.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  panel.lpszClassName = kPanelClass;
  RegisterClassExW(&panel);
}

}  // namespace

TForm1::TForm1(Win32Seams seams, bool endsApplication)
    : seams_(std::move(seams)),
      endsApplication_(endsApplication),
      workflow_(*this, applicationTitle(executablePath())),
      VirtualStringTree1(workflow_.tree(),
                         [this](SelectionTree::Entry node, std::wstring& text) { VirtualStringTree1GetText(node, text); }) {
  registerWindowClasses(windowProc, panelProc);
  dpi_ = windowDpi(nullptr);
  RECT frame{0, 0, scaled(kDesignWidth), scaled(kDesignHeight)};
  AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi_);
  CreateWindowExW(kWindowExStyle, kWindowClass, kCaption, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                  frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, GetModuleHandleW(nullptr),
                  this);
  if (!Handle) throw std::runtime_error("The window could not be created");
  // The designed client size at the dpi of the monitor the window came up on.
  dpi_ = windowDpi(Handle);
  RECT client{0, 0, scaled(kDesignWidth), scaled(kDesignHeight)};
  AdjustWindowRectExForDpi(&client, kWindowStyle, FALSE, kWindowExStyle, dpi_);
  SetWindowPos(Handle, nullptr, 0, 0, client.right - client.left, client.bottom - client.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  placeControls();
  lastFocus_ = VirtualStringTree1.handle();
  DragAcceptFiles(Handle, TRUE);
  workflow_.FormCreate();
}

TForm1::~TForm1() {
  if (Handle) DestroyWindow(Handle);
  for (HFONT font : {font_, boldFont_, linkFont_})
    if (font) DeleteObject(font);
}

void TForm1::Show(int showCommand) {
  ShowWindow(Handle, showCommand);
  UpdateWindow(Handle);
}

// --- Controls and layout ---------------------------------------------------------------

void TForm1::createControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  auto child = [instance](HWND parent, const wchar_t* kind, const wchar_t* text, DWORD style, DWORD exStyle,
                          int id) {
    return CreateWindowExW(exStyle, kind, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  Panel1 = child(Handle, kPanelClass, L"", WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, IdPanel1);
  auto label = [&](const wchar_t* caption, int id) { return child(Panel1, L"STATIC", caption, SS_LEFT | SS_NOPREFIX, 0, id); };
  auto edit = [&](const wchar_t* text, int id) {
    return child(Panel1, L"EDIT", text, WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, id);
  };
  auto button = [&](const wchar_t* caption, int id) {
    return child(Panel1, L"BUTTON", caption, WS_TABSTOP | BS_PUSHBUTTON, 0, id);
  };
  Label1 = label(L"DProjFile:", IdLabel1);
  Edit1 = edit(L"C:\\Work\\Demo\\Demo.dproj", IdEdit1);
  Button1 = button(L"Open", IdButton1);
  Label2 = label(L"Data Folder Root:", IdLabel2);
  Edit2 = edit(L"data", IdEdit2);
  Button2 = button(L"Open", IdButton2);
  Label3 = label(L"iOS Prefix:", IdLabel3);
  Edit3 = edit(L"StartUp\\Documents\\", IdEdit3);
  // The target check boxes are made in their rows, so that Tab reaches them
  // row by row.
  auto targets = [&](std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
      const auto at = static_cast<std::size_t>(std::find(kKnownTargets.begin(), kKnownTargets.end(), name) -
                                               kKnownTargets.begin());
      CheckBoxes[at] = child(Panel1, L"BUTTON", wideText(std::string(name)).c_str(), WS_TABSTOP | BS_AUTOCHECKBOX, 0,
                             IdCheckBox1 + static_cast<int>(at));
    }
  };
  targets({"iOSDevice64", "iOSSimARM64", "iOSDevice", "iOSSimulator"});
  Label4 = label(L"Android Prefix:", IdLabel4);
  Edit4 = edit(L"assets\\internal\\", IdEdit4);
  Label6 = label(L"macOS Prefix:", IdLabel6);
  Edit5 = edit(wideText(kDefaultMacOSPrefix).c_str(), IdEdit5);
  targets({"Android", "Android64", "OSX64", "OSXARM64"});
  setTickedTargets(defaultTargetNames());
  Button3 = button(L"Reload", IdButton3);
  Button4 = button(L"Check all sub Items", IdButton4);
  Button5 = button(L"Uncheck all sub Items", IdButton5);
  CheckBoxIdeLayout = child(Panel1, L"BUTTON", L"Keep IDE layout", WS_TABSTOP | BS_AUTOCHECKBOX, 0, IdCheckBoxIdeLayout);
  Button6 = button(L"Update DPROJ", IdButton6);
  VirtualStringTree1.create(Handle, IdTree, dpi_);
  StatusBar1 = child(Handle, L"STATIC", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS, 0, IdStatusBar1);
  Label5 = child(Handle, L"STATIC", wideText(Workflow::linkCaption()).c_str(), SS_LEFT | SS_NOTIFY | SS_NOPREFIX, 0,
                 IdLabel5);
}

void TForm1::makeFonts() {
  auto make = [this](int weight, bool underline) {
    return CreateFontW(-MulDiv(8, static_cast<int>(dpi_), 72), 0, 0, 0, weight, FALSE, underline, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  };
  HFONT oldFonts[] = {font_, boldFont_, linkFont_};
  font_ = make(FW_NORMAL, false);
  boldFont_ = make(FW_BOLD, false);
  linkFont_ = make(FW_NORMAL, true);
  applyFonts();
  for (HFONT font : oldFonts)
    if (font) DeleteObject(font);
}

void TForm1::applyFonts() {
  if (!Handle) return;
  EnumChildWindows(
      Handle,
      [](HWND child, LPARAM font) {
        SendMessageW(child, WM_SETFONT, static_cast<WPARAM>(font), FALSE);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(font_));
  if (Button6) SendMessageW(Button6, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_), FALSE);
  if (Label5) SendMessageW(Label5, WM_SETFONT, reinterpret_cast<WPARAM>(linkFont_), FALSE);
  InvalidateRect(Handle, nullptr, TRUE);
}

// Where every control goes in a client area of the given size, and the
// smallest client area in which none covers another.
struct TForm1::Arrangement {
  std::vector<std::pair<HWND, RECT>> places;
  SIZE smallest{};
};

TForm1::Arrangement TForm1::arrange(int width, int height) const {
  Arrangement result;
  auto place = [&result](HWND control, int left, int top, int controlWidth, int controlHeight) {
    result.places.emplace_back(control, RECT{left, top, left + controlWidth, top + controlHeight});
  };
  const int gap = scaled(kGap);
  const int margin = scaled(kMargin);
  const int panelHeight = scaled(kPanelHeight);
  place(Panel1, 0, 0, width, panelHeight);

  // The labels as wide as their texts, at least as designed; the boxes
  // stretch between them and the Open buttons at the right-hand edge, and
  // move right only if a label would reach them.
  int labelsRight = 0;
  for (const auto& [label, designed] : {std::pair{Label1, Designed{15, 13, 46, 13}}, std::pair{Label2, Designed{15, 40, 86, 13}},
                                        std::pair{Label3, Designed{15, 68, 51, 13}}, std::pair{Label4, Designed{15, 92, 72, 13}}}) {
    const int labelWidth = std::max(scaled(designed.width), textWidth(label, font_));
    place(label, scaled(designed.left), scaled(designed.top), labelWidth, scaled(designed.height));
    labelsRight = std::max(labelsRight, scaled(designed.left) + labelWidth);
  }
  const int boxLeft = std::max(scaled(112), labelsRight + gap);
  const int openWidth = scaled(41);
  const int openLeft = width - margin - openWidth;
  const int boxWidth = std::max(0, openLeft - gap - boxLeft);
  place(Edit1, boxLeft, scaled(8), boxWidth, scaled(21));
  place(Button1, openLeft, scaled(8), openWidth, scaled(21));
  place(Edit2, boxLeft, scaled(35), boxWidth, scaled(21));
  place(Button2, openLeft, scaled(35), openWidth, scaled(21));

  // The target check boxes in two rows of four columns at the right-hand
  // edge, each column as wide as its wider box; the prefix boxes stretch up
  // to them: the iOS prefix beside the iOS targets, the Android and macOS
  // prefixes sharing the row of the others.
  const std::array<HWND, 4> upper = iosRow();
  const std::array<HWND, 4> lower = otherRow();
  const int square = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi_) + scaled(kCheckTextGap);
  std::array<int, 4> columns{};
  int columnsWidth = 3 * gap;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    columns[i] = square + std::max(textWidth(upper[i], font_), textWidth(lower[i], font_)) + scaled(kCheckTextGap);
    columnsWidth += columns[i];
  }
  const int targetsLeft = width - margin - columnsWidth;
  const int prefixesRight = targetsLeft - gap;
  place(Edit3, boxLeft, scaled(63), std::max(0, prefixesRight - boxLeft), scaled(21));
  const int macOSLabelWidth = std::max(scaled(kMacOSLabelWidth), textWidth(Label6, font_));
  const int pairWidth = std::max(0, prefixesRight - boxLeft - scaled(kLabelGap) - macOSLabelWidth - gap);
  place(Edit4, boxLeft, scaled(90), pairWidth / 2, scaled(21));
  const int macOSLabelLeft = boxLeft + pairWidth / 2 + scaled(kLabelGap);
  place(Label6, macOSLabelLeft, scaled(92), macOSLabelWidth, scaled(13));
  const int macOSBoxLeft = macOSLabelLeft + macOSLabelWidth + gap;
  place(Edit5, macOSBoxLeft, scaled(90), std::max(0, prefixesRight - macOSBoxLeft), scaled(21));
  int columnLeft = targetsLeft;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    place(upper[i], columnLeft, scaled(63), columns[i], scaled(21));
    place(lower[i], columnLeft, scaled(90), columns[i], scaled(21));
    columnLeft += columns[i] + gap;
  }

  // Reload and the two check buttons at the left, Update DPROJ at the right.
  place(Button3, scaled(8), scaled(124), scaled(75), scaled(25));
  place(Button4, scaled(89), scaled(124), scaled(120), scaled(25));
  place(Button5, scaled(215), scaled(124), scaled(120), scaled(25));
  const int updateWidth = scaled(119);
  place(Button6, width - margin - updateWidth, scaled(117), updateWidth, scaled(32));
  // "Keep IDE layout" just left of Update DPROJ, on its middle line.
  const int keepWidth = square + textWidth(CheckBoxIdeLayout, font_) + scaled(kCheckTextGap);
  place(CheckBoxIdeLayout, width - margin - updateWidth - gap - keepWidth, scaled(122), keepWidth, scaled(21));

  // The tree takes the rest, down to the status line and the link at the bottom.
  const int linkHeight = std::max(scaled(kLinkHeight), lineHeight(Label5, linkFont_));
  const int statusHeight = std::max(scaled(kLinkHeight), lineHeight(StatusBar1, font_));
  place(VirtualStringTree1.handle(), 0, panelHeight, width, std::max(0, height - panelHeight - statusHeight - linkHeight));
  place(StatusBar1, gap, height - linkHeight - statusHeight, std::max(0, width - 2 * gap), statusHeight);
  place(Label5, 0, height - linkHeight, width, linkHeight);

  // The smallest window: Update DPROJ right of Uncheck all sub Items, each
  // box some room, and a few rows of the tree.
  result.smallest.cx = std::max({scaled(215 + 120) + gap + keepWidth + gap + updateWidth + margin,
                                 boxLeft + scaled(kSmallestBox) + gap + openWidth + margin,
                                 boxLeft + scaled(kSmallestBox) + scaled(kLabelGap) + macOSLabelWidth + gap +
                                     scaled(kSmallestBox) + gap + columnsWidth + margin});
  result.smallest.cy = panelHeight + scaled(kSmallestTree) + statusHeight + linkHeight;
  return result;
}

void TForm1::placeControls() {
  if (!Panel1) return;
  RECT client{};
  GetClientRect(Handle, &client);
  for (const auto& [control, rect] : arrange(client.right, client.bottom).places)
    SetWindowPos(control, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

SIZE TForm1::smallestClientSize() const {
  if (!Panel1) return SIZE{};
  return arrange(scaled(kDesignWidth), scaled(kDesignHeight)).smallest;
}

// --- Messages --------------------------------------------------------------------------

LRESULT CALLBACK TForm1::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TForm1* self = nullptr;
  if (message == WM_NCCREATE) {
    self = static_cast<TForm1*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->Handle = hwnd;
  } else {
    self = reinterpret_cast<TForm1*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  }
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The application's last resort: an error that escapes a handler is shown
  // like the handlers' own, and the window goes on.
  try {
    return self->handle(message, wParam, lParam);
  } catch (const std::exception& error) {
    self->showError(applicationTitle(executablePath()), errorBoxMessage(error.what()));
  } catch (...) {
  }
  return 0;
}

// The panel leaves its controls' notices to the window.
LRESULT CALLBACK TForm1::panelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
      return SendMessageW(GetParent(hwnd), message, wParam, lParam);
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      dpi_ = windowDpi(Handle);
      createControls();
      makeFonts();
      return 0;
    case WM_SIZE:
      placeControls();
      return 0;
    case WM_SHOWWINDOW:
      if (wParam && !shown_) {
        shown_ = true;
        workflow_.FormShow();
      }
      break;
    case WM_ACTIVATE:
      activate(LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam));
      return 0;
    case WM_SETFOCUS:
      activate(true);
      return 0;
    case WM_COMMAND:
      if (lParam) command(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
      return 0;
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == VirtualStringTree1.handle()) return VirtualStringTree1.notify(header);
      break;
    }
    case WM_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, reinterpret_cast<HWND>(lParam) == Label5 ? RGB(0, 0, 255) : GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
      if (busyDepth_ > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      }
      if (reinterpret_cast<HWND>(wParam) == Label5 && LOWORD(lParam) == HTCLIENT) {
        SetCursor(LoadCursorW(nullptr, IDC_HAND));
        return TRUE;
      }
      break;
    case WM_DPICHANGED: {
      dpi_ = HIWORD(wParam);
      makeFonts();
      VirtualStringTree1.setDpi(dpi_);
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      SetWindowPos(Handle, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                   suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      placeControls();
      return 0;
    }
    case WM_GETMINMAXINFO: {
      const SIZE smallest = smallestClientSize();
      if (smallest.cx > 0) {
        RECT frame{0, 0, smallest.cx, smallest.cy};
        AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi_);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{frame.right - frame.left, frame.bottom - frame.top};
      }
      return 0;
    }
    case WM_DROPFILES: {
      auto drop = reinterpret_cast<HDROP>(wParam);
      dropFiles(drop);
      DragFinish(drop);
      return 0;
    }
    case WM_CLOSE:
      // An error keeps the window open unless the user chooses to leave all the same.
      if (workflow_.FormClose()) DestroyWindow(Handle);
      return 0;
    case WM_DESTROY:
      if (endsApplication_) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
      for (HWND* control : {&Handle, &Panel1, &Label1, &Edit1, &Button1, &Label2, &Edit2, &Button2, &Label3, &Edit3,
                            &Label4, &Edit4, &Label6, &Edit5, &Button3, &Button4, &Button5, &CheckBoxIdeLayout, &Button6, &StatusBar1,
                            &Label5})
        *control = nullptr;
      CheckBoxes.fill(nullptr);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Handle, message, wParam, lParam);
}

void TForm1::command(HWND control, WORD code) {
  if (code != BN_CLICKED) return;  // STN_CLICKED for the link is the same code
  if (control == Button1)
    workflow_.Button1Click();
  else if (control == Button2)
    workflow_.Button2Click();
  else if (control == Button3)
    workflow_.Button3Click();
  else if (control == Button4 || control == Button5)
    Button4Click(control);
  else if (control == CheckBoxIdeLayout)
    workflow_.KeepIdeLayoutClick();
  else if (control == Button6)
    workflow_.Button6Click();
  else if (control == Label5)
    workflow_.Label5Click();
}

// The control that had the focus gets it back when the window is activated;
// at first the tree.
void TForm1::activate(bool active) {
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(Handle, focus)) lastFocus_ = focus;
    return;
  }
  if (!lastFocus_ || !IsWindow(lastFocus_) || !IsChild(Handle, lastFocus_)) lastFocus_ = VirtualStringTree1.handle();
  SetFocus(lastFocus_);
}

// A project file dropped on the window is opened as Open opens one; other
// files are passed over.
void TForm1::dropFiles(HDROP drop) {
  if (DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0) == 0) return;
  const UINT length = DragQueryFileW(drop, 0, nullptr, 0);
  std::wstring file(length + 1, L'\0');
  file.resize(DragQueryFileW(drop, 0, file.data(), length + 1));
  constexpr std::wstring_view kSuffix = L".dproj";
  if (file.size() <= kSuffix.size() ||
      CompareStringOrdinal(file.c_str() + file.size() - kSuffix.size(), static_cast<int>(kSuffix.size()),
                           kSuffix.data(), static_cast<int>(kSuffix.size()), TRUE) != CSTR_EQUAL)
    return;
  SetForegroundWindow(Handle);
  workflow_.OpenProject(utf8Text(file));
}

void TForm1::Button4Click(HWND Sender) {
  VirtualStringTree1.syncFocus();
  workflow_.Button4Click(Sender == Button4);
}

void TForm1::VirtualStringTree1GetText(SelectionTree::Entry Node, std::wstring& CellText) const {
  if (const TSelectionData* data = workflow_.tree().GetSelectionData(Node)) CellText = wideText(data->DisplayName);
}

// --- What the workflow asks of the window -----------------------------------------------

HWND TForm1::box(Box which) const {
  switch (which) {
    case Box::Project: return Edit1;
    case Box::Data: return Edit2;
    case Box::IosPrefix: return Edit3;
    case Box::AndroidPrefix: return Edit4;
    case Box::MacOSPrefix: return Edit5;
  }
  return Edit1;
}

std::string TForm1::boxText(Box which) const { return utf8Text(windowText(box(which))); }

void TForm1::setBoxText(Box which, const std::string& text) {
  HWND edit = box(which);
  const std::wstring value = wideText(text);
  if (windowText(edit) != value) SetWindowTextW(edit, value.c_str());
}

HWND TForm1::targetBox(std::string_view name) const {
  const auto at = std::find(kKnownTargets.begin(), kKnownTargets.end(), name);
  return at == kKnownTargets.end() ? nullptr : CheckBoxes[static_cast<std::size_t>(at - kKnownTargets.begin())];
}

std::array<HWND, 4> TForm1::iosRow() const {
  return {targetBox("iOSDevice64"), targetBox("iOSSimARM64"), targetBox("iOSDevice"), targetBox("iOSSimulator")};
}

std::array<HWND, 4> TForm1::otherRow() const {
  return {targetBox("Android"), targetBox("Android64"), targetBox("OSX64"), targetBox("OSXARM64")};
}

bool TForm1::keepIdeLayout() const { return SendMessageW(CheckBoxIdeLayout, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TForm1::setKeepIdeLayout(bool keep) {
  SendMessageW(CheckBoxIdeLayout, BM_SETCHECK, keep ? BST_CHECKED : BST_UNCHECKED, 0);
}

std::vector<std::string> TForm1::tickedTargets() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i)
    if (SendMessageW(CheckBoxes[i], BM_GETCHECK, 0, 0) == BST_CHECKED) names.emplace_back(kKnownTargets[i]);
  return names;
}

void TForm1::setTickedTargets(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i) {
    const bool ticked = std::find(names.begin(), names.end(), kKnownTargets[i]) != names.end();
    SendMessageW(CheckBoxes[i], BM_SETCHECK, ticked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

void TForm1::showTree(bool fromTop) { VirtualStringTree1.showTree(fromTop); }

std::optional<FileDialogChoice> TForm1::runOpenDialog(const FileDialog& dialog) {
  if (!seams_.openFile) return std::nullopt;
  return seams_.openFile(Handle, dialog);
}

std::optional<std::string> TForm1::runFolderDialog(const FolderDialog& dialog) {
  if (!seams_.openFolder) return std::nullopt;
  return seams_.openFolder(Handle, dialog);
}

void TForm1::showError(const std::string& caption, const std::string& text) {
  if (seams_.showError) seams_.showError(Handle, wideText(caption), wideText(text));
}

bool TForm1::askYesNo(const std::string& caption, const std::string& question) {
  return seams_.askQuestion && seams_.askQuestion(Handle, wideText(caption), wideText(question));
}

void TForm1::showStatus(const std::string& text) {
  const std::wstring line = wideText(text);
  if (windowText(StatusBar1) != line) SetWindowTextW(StatusBar1, line.c_str());
}

void TForm1::setBusy(bool busy) {
  busyDepth_ += busy ? 1 : -1;
  SetCursor(LoadCursorW(nullptr, busyDepth_ > 0 ? IDC_WAIT : IDC_ARROW));
}

void TForm1::openAddress(const std::string& address) {
  if (seams_.openAddress) seams_.openAddress(Handle, address);
}

}  // namespace quorvane
