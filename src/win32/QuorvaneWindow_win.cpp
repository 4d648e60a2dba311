#include "QuorvaneWindow_win.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/wide_text_win.h"
#include "workflow/error_box.h"
#include "workflow/window_placement.h"

namespace quorvane {
namespace {

constexpr wchar_t kWindowClass[] = L"QuorvaneTForm1";
constexpr wchar_t kPanelClass[] = L"QuorvanePanel";
// The window and the panel leave their controls out of what they paint, so
// that a resize never paints over a control that has not repainted yet.
constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kWindowExStyle = 0;
// The control numbers: the design's ids from here on (none of them 1 or 2,
// the dialog manager's OK and Cancel).
constexpr int kFirstControlNumber = 100;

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

// The size of a control's text in a font: its width, and the height of a line.
TextExtent textExtent(HWND control, HFONT font) {
  const std::wstring text = windowText(control);
  HDC dc = GetDC(control);
  HGDIOBJ old = SelectObject(dc, font);
  SIZE extent{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(control, dc);
  return {static_cast<int>(extent.cx), static_cast<int>(metrics.tmHeight)};
}

RECT toRect(const Rect& rect) { return RECT{rect.left, rect.top, rect.right(), rect.bottom()}; }
Rect fromRect(const RECT& rect) { return Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}; }

// The work area (the desktop without the task bar) of the monitor a
// rectangle lies on, or of the nearest one.
RECT workAreaOf(const RECT& rect) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof(monitor);
  if (!GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &monitor)) return rect;
  return monitor.rcWork;
}

// The classes of the window and of its panel, and the common controls it
// uses (the link among them), registered once.
void registerWindowClasses(WNDPROC windowProc, WNDPROC panelProc) {
  static bool registered = false;
  if (registered) return;
  registered = true;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);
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

// The application's last resort: runs an event's handling and shows an error
// that escapes it in the error box, as the handlers' own; the window goes on.
// Nothing may pass through the system's code that called the handling.
template <class Handling>
void guarded(Workflow& workflow, Handling&& handling) {
  try {
    handling();
  } catch (...) {
    try {
      workflow.reportEscapedError(std::current_exception());
    } catch (...) {
      // Not even the error box could be shown: nothing is left to tell it with.
    }
  }
}

}  // namespace

TForm1::TForm1(Win32Seams seams, bool endsApplication, const std::vector<std::string>& commandLine)
    : seams_(std::move(seams)),
      endsApplication_(endsApplication),
      workflow_(*this, applicationTitle(executablePath())),
      VirtualStringTree1(workflow_.tree(),
                         [this](SelectionTree::Entry node, std::wstring& text) { VirtualStringTree1GetText(node, text); }) {
  registerWindowClasses(windowProc, panelProc);
  // The designed client size at the dpi of the system, then of the monitor
  // the window came up on.
  auto designedFrame = [this] {
    const int dpi = static_cast<int>(dpi_);
    RECT frame{0, 0, scaledLength(kDesignedClientWidth, dpi), scaledLength(kDesignedClientHeight, dpi)};
    AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi_);
    return SIZE{frame.right - frame.left, frame.bottom - frame.top};
  };
  dpi_ = windowDpi(nullptr);
  SIZE frame = designedFrame();
  const std::wstring caption = wideText(std::string(kWindowCaption));
  CreateWindowExW(kWindowExStyle, kWindowClass, caption.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.cx,
                  frame.cy, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!Handle) throw std::runtime_error("The window could not be created");
  dpi_ = windowDpi(Handle);
  frame = designedFrame();
  SetWindowPos(Handle, nullptr, 0, 0, frame.cx, frame.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // No larger than the monitor's work area (at 175 % on a screen of 1080
  // lines the designed size is taller than the screen), and wholly on it.
  RECT placed{};
  GetWindowRect(Handle, &placed);
  const Rect fitted = fitWithin(fromRect(placed), fromRect(workAreaOf(placed)));
  SetWindowPos(Handle, nullptr, fitted.left, fitted.top, fitted.width, fitted.height, SWP_NOZORDER | SWP_NOACTIVATE);
  placeControls();
  lastFocus_ = VirtualStringTree1.handle();
  DragAcceptFiles(Handle, TRUE);
  guarded(workflow_, [&] { workflow_.FormCreate(commandLine); });
}

TForm1::~TForm1() {
  if (Handle) DestroyWindow(Handle);
  for (HFONT font : {font_, boldFont_})
    if (font) DeleteObject(font);
}

void TForm1::Show(int showCommand) {
  // Maximised at the last close: maximised again, unless the start asks for
  // another state than the normal one.
  if (maximizeAtShow_ && (showCommand == SW_SHOWNORMAL || showCommand == SW_SHOWDEFAULT || showCommand == SW_SHOW))
    showCommand = SW_SHOWMAXIMIZED;
  ShowWindow(Handle, showCommand);
  UpdateWindow(Handle);
}

// --- Controls and layout ---------------------------------------------------------------

// Every control of the design, in its order: the order of creation is the
// tab order.
void TForm1::createControls() {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  for (const ControlDesign& design : windowControls()) {
    HWND parent = design.onPanel ? Panel1 : Handle;
    const int number = kFirstControlNumber + static_cast<int>(indexOf(design.id));
    const std::wstring text = wideText(std::string(design.text));
    const DWORD tabStop = design.tabStop ? WS_TABSTOP : 0;
    auto child = [&](const wchar_t* kind, DWORD style, DWORD exStyle = 0) {
      return CreateWindowExW(exStyle, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(number)), instance, nullptr);
    };
    HWND made = nullptr;
    switch (design.kind) {
      case ControlKind::Panel:
        made = Panel1 = child(kPanelClass, WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT);
        break;
      case ControlKind::Label: made = child(L"STATIC", SS_LEFT | SS_NOPREFIX); break;
      case ControlKind::Edit: made = child(L"EDIT", tabStop | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE); break;
      case ControlKind::Button: made = child(L"BUTTON", tabStop | BS_PUSHBUTTON); break;
      case ControlKind::CheckBox: made = child(L"BUTTON", tabStop | BS_AUTOCHECKBOX); break;
      case ControlKind::Tree:
        VirtualStringTree1.create(parent, number, dpi_);
        made = VirtualStringTree1.handle();
        break;
      case ControlKind::Status: made = child(L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_ENDELLIPSIS); break;
      case ControlKind::Link: {
        // The system's link control: reached with Tab, followed with Enter,
        // the space bar or a click, told as a link to a screen reader.
        made = child(WC_LINK, tabStop);
        std::string caption = Workflow::linkCaption();
        const std::size_t address = caption.find_first_not_of(' ');
        if (address != std::string::npos) {
          const std::string target = caption.substr(address);
          caption = caption.substr(0, address) + "<a href=\"" + target + "\">" + target + "</a>";
        }
        SetWindowTextW(made, wideText(caption).c_str());
        break;
      }
    }
    controls_[indexOf(design.id)] = made;
  }
  for (const auto& [member, id] : {std::pair{&Label1, ControlId::Label1},   std::pair{&Edit1, ControlId::Edit1},
                                   std::pair{&Button1, ControlId::Button1}, std::pair{&Label2, ControlId::Label2},
                                   std::pair{&Edit2, ControlId::Edit2},     std::pair{&Button2, ControlId::Button2},
                                   std::pair{&Label3, ControlId::Label3},   std::pair{&Edit3, ControlId::Edit3},
                                   std::pair{&Label4, ControlId::Label4},   std::pair{&Edit4, ControlId::Edit4},
                                   std::pair{&Label6, ControlId::Label6},   std::pair{&Edit5, ControlId::Edit5},
                                   std::pair{&Label7, ControlId::Label7},   std::pair{&Edit6, ControlId::Edit6},
                                   std::pair{&Label8, ControlId::Label8},   std::pair{&Edit7, ControlId::Edit7},
                                   std::pair{&Button3, ControlId::Button3}, std::pair{&Button4, ControlId::Button4},
                                   std::pair{&Button5, ControlId::Button5},
                                   std::pair{&CheckBoxIdeLayout, ControlId::CheckBoxIdeLayout},
                                   std::pair{&Button6, ControlId::Button6},
                                   std::pair{&StatusBar1, ControlId::StatusBar1}, std::pair{&Label5, ControlId::Label5}})
    *member = control(id);
  for (std::size_t i = 0; i < CheckBoxes.size(); ++i) CheckBoxes[i] = control(*targetControl(kKnownTargets[i]));
  setTickedTargets(defaultTargetNames());
}

HWND TForm1::control(ControlId id) const { return controls_[indexOf(id)]; }

void TForm1::makeFonts() {
  auto make = [this](int weight) {
    return CreateFontW(-MulDiv(8, static_cast<int>(dpi_), 72), 0, 0, 0, weight, FALSE, FALSE, FALSE,
                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
  };
  HFONT oldFonts[] = {font_, boldFont_};
  font_ = make(FW_NORMAL);
  boldFont_ = make(FW_BOLD);
  for (const ControlDesign& design : windowControls())
    if (HWND made = control(design.id))
      SendMessageW(made, WM_SETFONT, reinterpret_cast<WPARAM>(fontOf(design.id)), FALSE);
  InvalidateRect(Handle, nullptr, TRUE);
  for (HFONT font : oldFonts)
    if (font) DeleteObject(font);
}

// Update DPROJ in bold, the rest (the link too, which underlines itself) in
// the window's font.
HFONT TForm1::fontOf(ControlId id) const { return controlDesign(id).bold ? boldFont_ : font_; }

LayoutInput TForm1::layoutInput() const {
  LayoutInput input;
  RECT client{};
  GetClientRect(Handle, &client);
  input.clientWidth = client.right;
  input.clientHeight = client.bottom;
  input.dpi = static_cast<int>(dpi_);
  input.checkBoxRoom = GetSystemMetricsForDpi(SM_CXMENUCHECK, dpi_) + 2 * scaledLength(kCheckTextGap, input.dpi);
  for (const ControlDesign& design : windowControls())
    input.texts[indexOf(design.id)] = textExtent(control(design.id), fontOf(design.id));
  return input;
}

// Every control moved at once (one batch per parent), and each one whose
// place changed painted afresh: its old picture is not copied along, so a
// control never shows what stood there before, nor nothing.
void TForm1::placeControls() {
  if (!Label5) return;
  const WindowLayout layout = layoutWindow(layoutInput());
  std::vector<HWND> moved;
  for (const bool onPanel : {false, true}) {
    HDWP batch = BeginDeferWindowPos(static_cast<int>(kControlCount));
    for (const ControlDesign& design : windowControls()) {
      if (design.onPanel != onPanel) continue;
      HWND control = this->control(design.id);
      const Rect& place = layout[design.id];
      const RECT now = placeOf(control);
      if (fromRect(now) == place) continue;
      moved.push_back(control);
      const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;
      if (batch) batch = DeferWindowPos(batch, control, nullptr, place.left, place.top, place.width, place.height, flags);
      if (!batch) SetWindowPos(control, nullptr, place.left, place.top, place.width, place.height, flags);
    }
    if (batch) EndDeferWindowPos(batch);
  }
  for (HWND control : moved) RedrawWindow(control, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

// A control's rectangle in its parent's client coordinates.
RECT TForm1::placeOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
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
  LRESULT result = 0;
  guarded(self->workflow_, [&] { result = self->handle(message, wParam, lParam); });
  return result;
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
    case WM_COMMAND: {
      // Enter (IsDialogMessage's IDOK, from no control) acts on the focused control.
      if (LOWORD(wParam) == IDOK && !lParam) {
        enterPressed();
        return 0;
      }
      // A click goes to the workflow; the bulk buttons start from the list's focused row.
      const auto id = static_cast<ControlId>(LOWORD(wParam) - kFirstControlNumber);
      if (!lParam || HIWORD(wParam) != BN_CLICKED || indexOf(id) >= kControlCount) return 0;
      if (id == ControlId::Button4 || id == ControlId::Button5) VirtualStringTree1.syncFocus();
      workflow_.ControlClicked(id);
      return 0;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      if (header->hwndFrom == VirtualStringTree1.handle()) return VirtualStringTree1.notify(header);
      // The link followed with a click, Enter or the space bar.
      if (header->hwndFrom == Label5 && (header->code == NM_CLICK || header->code == NM_RETURN)) {
        workflow_.ControlClicked(ControlId::Label5);
        return 0;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: {
      auto dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_SETCURSOR:
      if (busyDepth_ > 0) {
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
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
      // The smallest size the layout allows, but never more than the work area.
      if (Label5) {
        const WindowLayout layout = layoutWindow(layoutInput());
        RECT frame{0, 0, layout.smallestWidth, layout.smallestHeight};
        AdjustWindowRectExForDpi(&frame, kWindowStyle, FALSE, kWindowExStyle, dpi_);
        RECT window{};
        GetWindowRect(Handle, &window);
        const RECT work = workAreaOf(window);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize = POINT{std::min(frame.right - frame.left, work.right - work.left),
                                     std::min(frame.bottom - frame.top, work.bottom - work.top)};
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
                            &Label4, &Edit4, &Label6, &Edit5, &Label7, &Edit6, &Label8, &Edit7, &Button3, &Button4,
                            &Button5, &CheckBoxIdeLayout, &Button6, &StatusBar1, &Label5})
        *control = nullptr;
      CheckBoxes.fill(nullptr);
      controls_.fill(nullptr);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(Handle, message, wParam, lParam);
}

// Enter: the focused button is pressed (the window has no default button),
// the link followed; in a settings box the workflow decides.
void TForm1::enterPressed() {
  HWND focus = GetFocus();
  if (!focus || !IsChild(Handle, focus)) return;
  for (const ControlDesign& design : windowControls()) {
    if (control(design.id) != focus) continue;
    if (design.kind == ControlKind::Button)
      SendMessageW(focus, BM_CLICK, 0, 0);
    else if (design.kind == ControlKind::Link)
      workflow_.ControlClicked(design.id);
    else if (design.box)
      workflow_.BoxEnterPressed(*design.box);
    return;
  }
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
  const std::string path = utf8Text(file);
  if (!acceptsDroppedFile(path)) return;
  SetForegroundWindow(Handle);
  workflow_.ProjectFileDropped(path);
}

// A folder that could not be listed says so after its name (and is drawn grey).
void TForm1::VirtualStringTree1GetText(SelectionTree::Entry Node, std::wstring& CellText) const {
  const TSelectionData* data = workflow_.tree().GetSelectionData(Node);
  if (!data) return;
  CellText = wideText(data->DisplayName);
  if (workflow_.tree().isUnreadable(Node)) CellText += wideText(kUnreadableFolderSuffix);
}

// --- What the workflow asks of the window -----------------------------------------------

std::string TForm1::boxText(Box which) const { return utf8Text(windowText(control(boxControl(which)))); }

void TForm1::setBoxText(Box which, const std::string& text) {
  HWND edit = control(boxControl(which));
  const std::wstring value = wideText(text);
  if (windowText(edit) != value) SetWindowTextW(edit, value.c_str());
}

HWND TForm1::targetBox(std::string_view name) const {
  const std::optional<ControlId> id = targetControl(name);
  return id ? control(*id) : nullptr;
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

WindowView::Answer TForm1::askYesNoCancel(const std::string& caption, const std::string& question) {
  return seams_.askChoice ? seams_.askChoice(Handle, wideText(caption), wideText(question)) : Answer::Cancel;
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

// The normal frame in the desktop's coordinates (a maximised or minimised
// window's from its placement, which counts from the work area's corner).
std::optional<WindowPlacement> TForm1::windowPlacement() const {
  if (!Handle) return std::nullopt;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  if (!GetWindowPlacement(Handle, &placement)) return std::nullopt;
  RECT frame{};
  if (IsZoomed(Handle) || IsIconic(Handle)) {
    frame = placement.rcNormalPosition;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (GetMonitorInfoW(MonitorFromRect(&frame, MONITOR_DEFAULTTONEAREST), &monitor))
      OffsetRect(&frame, monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top);
  } else {
    GetWindowRect(Handle, &frame);
  }
  const bool maximized = IsZoomed(Handle) || (IsIconic(Handle) && (placement.flags & WPF_RESTORETOMAXIMIZED));
  return WindowPlacement{fromRect(frame), maximized};
}

void TForm1::placeWindow(const WindowPlacement& placement) {
  const Rect fitted = fitWithin(placement.frame, fromRect(workAreaOf(toRect(placement.frame))));
  SetWindowPos(Handle, nullptr, fitted.left, fitted.top, fitted.width, fitted.height, SWP_NOZORDER | SWP_NOACTIVATE);
  maximizeAtShow_ = placement.maximized;
}

}  // namespace quorvane
