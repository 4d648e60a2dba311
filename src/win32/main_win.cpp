// Quorvane on Windows: keeps the deployment list of a Delphi project file in
// step with the project's data folder. A project file named on the command
// line (quorvane.exe PATH\App.dproj, as the IDE's Tools menu, "Open with" and
// a drop on the program's icon pass it) is opened instead of the remembered one.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "QuorvaneWindow_win.h"
#include "platform/wide_text_win.h"

namespace {

// The program's arguments, its own name first, as UTF-8.
std::vector<std::string> commandLine() {
  std::vector<std::string> arguments;
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) arguments.push_back(quorvane::utf8Text(wide[i]));
    LocalFree(wide);
  }
  return arguments;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // COM for the user-interface thread (the open dialog and the shell use it).
  const HRESULT ole = OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_LINK_CLASS};
  InitCommonControlsEx(&controls);
  int exitCode = 0;
  {
    quorvane::TForm1 window(quorvane::desktopSeams(), true, commandLine());
    window.Show(showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
      if (window.isDialogMessage(message)) continue;
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
    exitCode = static_cast<int>(message.wParam);
  }
  if (SUCCEEDED(ole)) OleUninitialize();
  return exitCode;
}
