#pragma once
// What the Win32 window asks of the desktop: the common open dialog, the
// folder chooser, the error box, the questions and the shell for the link. Each is a replaceable function, so that the
// window can be driven by a program (the tests script the dialog).
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "workflow/window_view.h"

namespace quorvane {

struct Win32Seams {
  // The modal open dialog owned by `owner`; nothing when it is cancelled.
  std::function<std::optional<FileDialogChoice>(HWND owner, const FileDialog& dialog)> openFile;
  // The modal folder chooser: the chosen folder's full path; nothing when it
  // is cancelled.
  std::function<std::optional<std::string>(HWND owner, const FolderDialog& dialog)> openFolder;
  // The modal error box (error icon, one OK button).
  std::function<void(HWND owner, const std::wstring& caption, const std::wstring& text)> showError;
  // A modal question with Yes and No (No the default); true for Yes.
  std::function<bool(HWND owner, const std::wstring& caption, const std::wstring& question)> askQuestion;
  // A modal question with Yes, No and Cancel (Cancel the default).
  std::function<WindowView::Answer(HWND owner, const std::wstring& caption, const std::wstring& question)> askChoice;
  // Hands a web address to the shell.
  std::function<void(HWND owner, const std::string& address)> openAddress;
};

// The system's open dialog, folder chooser, message boxes and shell.
Win32Seams desktopSeams();

// The filter text of the common dialog for a dialog's choices:
// "DProjFile\0*.dproj\0All Files\0*.*\0\0".
std::wstring dialogFilter(const FileDialog& dialog);

}  // namespace quorvane
