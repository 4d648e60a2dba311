/*
 * Drives a real window with Win32 messages and records what it asks of the user. The constructor
 * copies the project and writes the remembered settings, then start() creates the window with the
 * callbacks from seams(). Those callbacks log each request in a list and take the answer from a
 * queue the test fills beforehand. The gestures send messages and, apart from keyDown() and
 * keyUp(), end in pump(), so posted work has run before the test looks. g_errors links the timer
 * procedure, which gets no object, to the running fixture, so two fixtures cannot be alive at
 * once.
 */
#include "window_test_support.h"

#include <shlobj.h>


#include "platform/files.h"
#include "platform/wide_text_win.h"
#include "state/registry_memory.h"

namespace quorvane::win32_test {

namespace {

// Where the boxes read by the timer go: the running test's list.
std::vector<ErrorBox>* g_errors = nullptr;

// Reads the system's error box as the user sees it and presses its OK.
void CALLBACK closeErrorBox(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND box = nullptr;
  // The timer procedure runs on the thread that set the timer, the same one that shows the box, so
  // that thread's windows are enough to search.
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM out) {
        wchar_t kind[16] = {};
        GetClassNameW(window, kind, 16);
        // #32770 is the window class of system dialogs. The visibility check passes over a box
        // that is still being built.
        if (std::wstring_view(kind) == L"#32770" && IsWindowVisible(window)) {
          *reinterpret_cast<HWND*>(out) = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&box));
  // No box yet: the timer stays alive and looks again at its next tick.
  if (!box) return;
  // Stopped before the box is read, so a further tick cannot record the same box twice.
  KillTimer(nullptr, timer);
  struct Seen {
    ErrorBox box;
  } seen{{windowText(box), L"", false}};
  EnumChildWindows(
      box,
      [](HWND child, LPARAM out) {
        auto& found = reinterpret_cast<Seen*>(out)->box;
        wchar_t kind[16] = {};
        GetClassNameW(child, kind, 16);
        if (std::wstring_view(kind) != L"Static") return TRUE;
        // Icon and message are both Static controls, told apart by the type bits of the style. The
        // first one with text supplies the message.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
          found.errorIcon = SendMessageW(child, STM_GETICON, 0, 0) != 0;
        else if (found.text.empty())
          found.text = windowText(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  if (g_errors) g_errors->push_back(seen.box);
  // Posted rather than sent, so this procedure returns before the box closes. IDOK with a zero
  // high word is what a click on OK delivers.
  PostMessageW(box, WM_COMMAND, IDOK, 0);
}

}  // namespace

// Returns as soon as the queue is empty and never waits, so a timer not yet due is not served
// here.
void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::wstring windowText(HWND hwnd) {
  // One extra character for the terminator: "OK" needs a buffer of 3, and the copy returns 2,
  // which becomes the size. The reported length may exceed the real one, hence the second resize.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

RECT placeOf(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  // The rectangle is mapped as two points from screen to parent. With the parent's client area at
  // (100, 200), a control at (110, 220) gets left 10, top 20.
  MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

std::string rememberedProject() { return RegistryMemory().ReadString("file", "dproj", "<none>"); }
void rememberProject(const std::string& path) { RegistryMemory().WriteString("file", "dproj", path); }

// --- The fixture --------------------------------------------------------------------

// The window's font as Windows has it: under wine, wine's own Tahoma (from
// fonts-wine), which the wine prefix does not find by itself.
void loadWindowFont() {
#ifdef QUORVANE_TEST_FONTS
  // The static makes this run once per process however many fixtures are built. FR_PRIVATE keeps
  // the fonts to this process.
  static const bool loaded = [] {
    for (const char* font : {"tahoma.ttf", "tahomabd.ttf"})
      AddFontResourceExW((fs::path(QUORVANE_TEST_FONTS) / font).c_str(), FR_PRIVATE, nullptr);
    return true;
  }();
  (void)loaded;
#endif
}

// Creates no window, so a test can still change the remembered values or queue answers before
// start().
Win32WindowTest::Win32WindowTest() {
  loadWindowFont();
  demo_ = copyDemo("Demo");
  rememberProject(pathText(demo_));
  RegistryMemory().WriteString("window", "placement", "");  // the window opens as designed
  g_errors = &errors;
}

Win32WindowTest::~Win32WindowTest() {
  // The window goes first: its callbacks hold this fixture and may still write to the lists or to
  // g_errors while it closes.
  form.reset();
  g_errors = nullptr;
}

// copyDemo("Other") gives Other/Other.dproj: two files are renamed and their contents stay as they
// were. A second copy under the same name throws because its files already exist, and the
// constructor has already taken "Demo".
fs::path Win32WindowTest::copyDemo(const std::string& name) {
  const fs::path folder = temp_.path() / name;
  fs::copy(fs::path(QUORVANE_EXAMPLES_DIR) / "Demo", folder, fs::copy_options::recursive);
  if (name != "Demo") {
    fs::rename(folder / "Demo.dproj", folder / (name + ".dproj"));
    fs::rename(folder / "Demo.ZELK", folder / (name + ".ZELK"));
  }
  return folder / (name + ".dproj");
}

Win32Seams Win32WindowTest::seams() {
  Win32Seams seams;
  seams.openFile = [this](HWND, const FileDialog& dialog) -> std::optional<FileDialogChoice> {
    // Logged before the queue is looked at, so a cancelled dialog is recorded too.
    dialogsShown.push_back(dialog);
    if (dialogAnswers.empty()) return std::nullopt;
    // Copied out before pop_front() destroys the element. A queued nullopt is a scripted cancel,
    // which allows a cancel first and a choice afterwards.
    std::optional<FileDialogChoice> answer = dialogAnswers.front();
    dialogAnswers.pop_front();
    return answer;
  };
  seams.openFolder = [this](HWND, const FolderDialog& dialog) -> std::optional<std::string> {
    foldersShown.push_back(dialog);
    if (folderAnswers.empty()) return std::nullopt;
    std::optional<std::string> answer = folderAnswers.front();
    folderAnswers.pop_front();
    return answer;
  };
  seams.askQuestion = [this](HWND, const std::wstring&, const std::wstring& question) {
    questions.push_back(question);
    if (questionAnswers.empty()) return false;
    const bool answer = questionAnswers.front();
    questionAnswers.pop_front();
    return answer;
  };
  seams.askChoice = [this](HWND, const std::wstring&, const std::wstring& question) {
    choices.push_back(question);
    if (choiceAnswers.empty()) return WindowView::Answer::Cancel;
    const WindowView::Answer answer = choiceAnswers.front();
    choiceAnswers.pop_front();
    return answer;
  };
  seams.showError = [this](HWND owner, const std::wstring& caption, const std::wstring& text) {
    if (!systemErrorBox_) {
      errors.push_back({caption, text, true});
      return;
    }
    // Must be set before the box opens, since showing it blocks until it is closed.
    SetTimer(nullptr, 0, 50, closeErrorBox);
    desktopSeams().showError(owner, caption, text);
  };
  seams.openAddress = [this](HWND, const std::string& address) {
    // Recorded first, so the address is in the list even when addressFailure throws.
    addresses.push_back(address);
    if (addressFailure) addressFailure();
  };
  return seams;
}

void Win32WindowTest::start(const std::vector<std::string>& commandLine) {
  form = std::make_unique<TForm1>(seams(), false, commandLine);
  form->Show(SW_SHOWNORMAL);
  pump();
}

// --- The user's hands -----------------------------------------------------------------

void Win32WindowTest::click(HWND button) {
  SendMessageW(button, BM_CLICK, 0, 0);
  pump();
}

void Win32WindowTest::typeInto(HWND edit, const std::wstring& text) {
  // Leaves the edit focused, so a following pressEnter() goes to it. WM_SETTEXT then replaces the
  // whole text at once.
  SetFocus(edit);
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  pump();
}

// As the shell hands a dropped file to the window: a DROPFILES block.
void Win32WindowTest::dropOnWindow(const fs::path& file) {
  const std::wstring name = file.wstring();
  // The two extra characters are the path's terminator and the empty string that ends the list;
  // GHND zeroes the block, so neither is written. A path of 6 characters takes 20 + 8 * 2 = 36
  // bytes.
  const std::size_t bytes = sizeof(DROPFILES) + (name.size() + 2) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset of the names from the start of the block, which is why the path is copied right
  // behind the header.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  name.copy(reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(drop) + sizeof(DROPFILES)), name.size());
  GlobalUnlock(memory);
  SendMessageW(form->Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);  // the window frees it
  pump();
}

void Win32WindowTest::keyDown(WPARAM virtualKey) { SendMessageW(list(), WM_KEYDOWN, virtualKey, 0x00000001); }
// The two top bits mark a key that was down and is now released; the low bit is the repeat count,
// as in keyDown().
void Win32WindowTest::keyUp(WPARAM virtualKey) { SendMessageW(list(), WM_KEYUP, virtualKey, 0xC0000001); }

bool Win32WindowTest::pressEnter() {
  MSG message{};
  message.hwnd = GetFocus();
  message.message = WM_KEYDOWN;
  message.wParam = VK_RETURN;
  message.lParam = 0x001C0001;
  // The message is only offered here and not dispatched afterwards, so on false the focused
  // control never receives the key.
  const bool handled = form->isDialogMessage(message);
  pump();
  return handled;
}

void Win32WindowTest::key(WPARAM virtualKey) {
  keyDown(virtualKey);
  keyUp(virtualKey);
  pump();
}

void Win32WindowTest::focusRowWithKeys(const std::string& relativePath) {
  const std::size_t row = rowOf(relativePath);
  SetFocus(list());
  key(VK_HOME);
  // Rows count from 0 and Home lands on row 0, so row 2 takes two Downs.
  for (std::size_t i = 0; i < row; ++i) key(VK_DOWN);
}

void Win32WindowTest::clickAt(POINT point) {
  SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  pump();
}

void Win32WindowTest::clickLink() {
  RECT client{};
  GetClientRect(form->Label5, &client);
  const LPARAM at = MAKELPARAM(20, client.bottom / 2);  // past the leading space, on the address
  SendMessageW(form->Label5, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(form->Label5, WM_LBUTTONUP, 0, at);
  pump();
}

void Win32WindowTest::doubleClickAt(POINT point) {
  // The order Windows uses: the second press arrives as WM_LBUTTONDBLCLK in place of another
  // button down, so the list also sees a plain click first.
  SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  SendMessageW(list(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(point.x, point.y));
  SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
  pump();
}

POINT Win32WindowTest::textOf(const std::string& relativePath) const {
  RECT label{};
  // The message reads the wanted part from left and then overwrites it with the coordinate. A
  // label at left 40, top 20, bottom 36 gives (44, 28), in the client coordinates clickAt()
  // expects.
  label.left = LVIR_LABEL;
  SendMessageW(list(), LVM_GETITEMRECT, rowOf(relativePath), reinterpret_cast<LPARAM>(&label));
  return POINT{label.left + 4, (label.top + label.bottom) / 2};
}

// --- What the tree shows ---------------------------------------------------------------

SelectionTree::Entry Win32WindowTest::entry(const std::string& relativePath) const {
  const SelectionTree& shown = form->tree();
  for (SelectionTree::Entry e = 0; e < shown.size(); ++e)
    if (shown.GetSelectionData(e)->RelativePath == relativePath) return e;
  return SelectionTree::None;
}

std::size_t Win32WindowTest::rowOf(const std::string& relativePath) const {
  // Goes from path to entry to row; textOf() uses the result directly as the list's item index.
  const std::uint32_t row = form->VirtualStringTree1.rows().rowOf(entry(relativePath));
  EXPECT_NE(row, TreeRows::NoRow) << relativePath << " is not shown";
  return row;
}

std::vector<std::wstring> Win32WindowTest::rowTexts() const {
  std::vector<std::wstring> texts;
  // Asks the control itself, while shownPaths() reads the row model. Texts beyond 299 characters
  // are cut.
  const auto count = static_cast<int>(SendMessageW(list(), LVM_GETITEMCOUNT, 0, 0));
  for (int row = 0; row < count; ++row) {
    wchar_t text[300] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = 300;
    SendMessageW(list(), LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    texts.emplace_back(text);
  }
  return texts;
}

Paths Win32WindowTest::shownPaths() const {
  Paths paths;
  const TreeRows& rows = form->VirtualStringTree1.rows();
  for (std::size_t row = 0; row < rows.size(); ++row)
    if (const std::string& path = form->tree().GetSelectionData(rows.entryAt(row))->RelativePath; !path.empty())
      paths.push_back(path);
  return paths;
}

Paths Win32WindowTest::tickedPaths() const { return form->tree().capture(); }

int Win32WindowTest::focusedRow() const {
  // Starting at -1 includes row 0 in the search; -1 also comes back when no row has the focus.
  return static_cast<int>(SendMessageW(list(), LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_FOCUSED));
}

}  // namespace quorvane::win32_test
