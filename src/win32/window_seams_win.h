#pragma once
// What the Win32 window asks of the desktop: the common open dialog, the error
// box and the shell for the link. Each is a replaceable function, so that the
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
  // The modal error box (error icon, one OK button).
  std::function<void(HWND owner, const std::wstring& caption, const std::wstring& text)> showError;
  // Hands a web address to the shell.
  std::function<void(HWND owner, const std::string& address)> openAddress;
};

// The system's open dialog, message box and shell.
Win32Seams desktopSeams();

// The filter text of the common dialog for a dialog's choices:
// "DProjFile\0*.dproj\0All Files\0*.*\0\0".
std::wstring dialogFilter(const FileDialog& dialog);

}  // namespace quorvane
