/*
 * Puts the real desktop behind the window's replaceable functions, with modal dialogs, message
 * boxes and the shell. desktopSeams gathers the functions into one struct. The two choosers take
 * and return UTF-8 and convert to wide text around the system calls; they return nothing when
 * cancelled or failed. The folder chooser needs COM on the calling thread, which WinMain starts
 * before it makes the window.
 */
#include "window_seams_win.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shobjidl.h>

#include <vector>

#include "platform/wide_text_win.h"

namespace quorvane {
namespace {

// The common open dialog. The chosen file, and its folder, need not exist: a
// typed name that names nothing comes back as well. The current directory is
// left where the last reload put it.
std::optional<FileDialogChoice> showOpenDialog(HWND owner, const FileDialog& dialog) {
  // The dialog structure holds only pointers, so these texts must live until the dialog has
  // closed.
  const std::wstring filter = dialogFilter(dialog);
  const std::wstring title = wideText(dialog.title);
  const std::wstring folder = wideText(dialog.initialFolder);
  const std::wstring suffix = wideText(dialog.defaultSuffix);
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring start = wideText(dialog.fileName);
  // Copied only if a terminating null still fits behind it; a longer name leaves the box empty.
  if (start.size() < file.size()) start.copy(file.data(), start.size());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = dialog.filters.empty() ? nullptr : filter.c_str();
  // The dialog counts filters from 1 and the tool from 0: choice 1 goes in as 2 and comes back as
  // 1.
  ofn.nFilterIndex = static_cast<DWORD>(dialog.filterIndex + 1);
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = static_cast<DWORD>(file.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = suffix.empty() ? nullptr : suffix.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&ofn)) return std::nullopt;
  return FileDialogChoice{utf8Text(file.data()), ofn.nFilterIndex > 0 ? ofn.nFilterIndex - 1 : 0};
}

// The system's folder chooser (the common item dialog picking folders).
std::optional<std::string> showFolderDialog(HWND owner, const FolderDialog& dialog) {
  IFileOpenDialog* picker = nullptr;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&picker))))
    return std::nullopt;
  DWORD options = 0;
  picker->GetOptions(&options);
  // The picker's default options are read first and added to, not replaced.
  picker->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_NOCHANGEDIR);
  if (!dialog.title.empty()) picker->SetTitle(wideText(dialog.title).c_str());
  if (!dialog.initialFolder.empty()) {
    IShellItem* folder = nullptr;
    // A starting folder that the shell cannot find is passed over, and the picker still opens.
    if (SUCCEEDED(SHCreateItemFromParsingName(wideText(dialog.initialFolder).c_str(), nullptr, IID_PPV_ARGS(&folder)))) {
      picker->SetFolder(folder);
      folder->Release();
    }
  }
  std::optional<std::string> chosen;
  IShellItem* item = nullptr;
  // Cancelling makes Show return a failure code, so it ends like an error, with nothing chosen.
  if (SUCCEEDED(picker->Show(owner)) && SUCCEEDED(picker->GetResult(&item))) {
    PWSTR path = nullptr;
    if (SUCCEEDED(item->GetDisplayName(SIGDN_FILESYSPATH, &path))) {
      chosen = utf8Text(path);
      // The path's memory is the caller's to free, and is freed once the text is copied.
      CoTaskMemFree(path);
    }
    item->Release();
  }
  picker->Release();
  return chosen;
}

void showErrorBox(HWND owner, const std::wstring& caption, const std::wstring& text) {
  MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

bool askYesNo(HWND owner, const std::wstring& caption, const std::wstring& question) {
  // Enter alone answers No, and a box that could not be shown counts as No too.
  return MessageBoxW(owner, question.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

WindowView::Answer askYesNoCancel(HWND owner, const std::wstring& caption, const std::wstring& question) {
  switch (MessageBoxW(owner, question.c_str(), caption.c_str(), MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON3)) {
    case IDYES: return WindowView::Answer::Yes;
    case IDNO: return WindowView::Answer::No;
    // Escape, the close button and a failed box all end here.
    default: return WindowView::Answer::Cancel;
  }
}

void openInShell(HWND owner, const std::string& address) {
  ShellExecuteW(owner, L"open", wideText(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

Win32Seams desktopSeams() {
  Win32Seams seams;
  seams.openFile = showOpenDialog;
  seams.openFolder = showFolderDialog;
  seams.showError = showErrorBox;
  seams.askQuestion = askYesNo;
  seams.askChoice = askYesNoCancel;
  seams.openAddress = openInShell;
  return seams;
}

std::wstring dialogFilter(const FileDialog& dialog) {
  std::wstring filter;
  for (const FileFilter& choice : dialog.filters) {
    filter += wideText(choice.name);
    filter += L'\0';
    filter += wideText(choice.pattern);
    filter += L'\0';
  }
  // Each text ends in its own null; this extra one ends the whole list.
  filter += L'\0';
  return filter;
}

}  // namespace quorvane
