#pragma once
// What the window asks of the desktop: a file-open dialog, the error box and
// the shell for the link. Each is a replaceable function so that the window
// can be driven without a person in front of it.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <string_view>

class QWidget;

namespace quorvane {

// One file-open dialog as the window keeps it between uses.
struct TOpenDialog {
  QStringList filters;     // Qt name filters, e.g. "DProjFile (*.dproj)"
  QString defaultSuffix;   // appended to a typed name without one; empty for none
  QString fileName;        // the full path chosen last; empty at the first use
  QString selectedFilter;  // the filter chosen last; the first one at the first use
};

// The user's choice in a file-open dialog.
struct FileChoice {
  QString fileName;        // full path, with the system's separators
  QString selectedFilter;  // the filter chosen when the dialog closed
};

struct WindowSeams {
  // Shows the dialog; nothing when it is cancelled.
  std::function<std::optional<FileChoice>(QWidget* owner, const TOpenDialog& dialog)> openFile;
  // The modal error box.
  std::function<void(QWidget* owner, const QString& caption, const QString& text)> showError;
  // Hands an address to the desktop's browser.
  std::function<void(const QUrl& url)> openUrl;
};

// The desktop's own dialog, message box and browser.
WindowSeams desktopSeams();

// The error box text: the message, with "." appended when the message is not
// empty and its last byte is greater than ".".
QString errorBoxText(std::string_view message);
// The error box caption for the executable at `executablePath`: its file name
// without the folder and without everything from the first "." on, the first
// character as it is and the rest in lower case.
QString errorBoxCaption(const QString& executablePath);

}  // namespace quorvane
