// Quorvane on Windows: keeps the deployment list of a Delphi project file in
// step with the project's data folder. The program reads no command line.
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>

#include "QuorvaneWindow_win.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int showCommand) {
  // COM for the user-interface thread (the open dialog and the shell use it).
  const HRESULT ole = OleInitialize(nullptr);
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  int exitCode = 0;
  {
    quorvane::TForm1 window;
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
