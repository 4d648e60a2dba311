#pragma once
// What the window asks of the desktop: a file-open dialog, a folder chooser,
// the error box, the questions and the shell for the link. Each is a replaceable function so that the window
// can be driven without a person in front of it.
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

#include "workflow/window_view.h"

class QWidget;

namespace quorvane {

// One file-open dialog as the window keeps it between uses.
struct TOpenDialog {
  QString title;           // empty: the system's own
  QStringList filters;     // Qt name filters, e.g. "DProjFile (*.dproj)"
  QString defaultSuffix;   // appended to a typed name without one; empty for none
  QString fileName;        // the full path chosen last; empty at the first use
  QString selectedFilter;  // the filter chosen last; the first one at the first use
  QString initialFolder;   // where the dialog starts; empty: the system's choice
};

// The folder chooser.
struct TFolderDialog {
  QString title;
  QString initialFolder;  // where it starts; empty: the system's choice
};

// The user's choice in a file-open dialog.
struct FileChoice {
  QString fileName;        // full path, with the system's separators
  QString selectedFilter;  // the filter chosen when the dialog closed
};

struct WindowSeams {
  // Shows the dialog; nothing when it is cancelled.
  std::function<std::optional<FileChoice>(QWidget* owner, const TOpenDialog& dialog)> openFile;
  // Shows the folder chooser: the chosen folder, nothing when it is cancelled.
  std::function<std::optional<QString>(QWidget* owner, const TFolderDialog& dialog)> openFolder;
  // The modal error box.
  std::function<void(QWidget* owner, const QString& caption, const QString& text)> showError;
  // A modal question with Yes and No; true for Yes.
  std::function<bool(QWidget* owner, const QString& caption, const QString& text)> askQuestion;
  // A modal question with Yes, No and Cancel.
  std::function<WindowView::Answer(QWidget* owner, const QString& caption, const QString& text)> askChoice;
  // Hands an address to the desktop's browser.
  std::function<void(const QUrl& url)> openUrl;
};

// The desktop's own dialogs, message boxes and browser.
WindowSeams desktopSeams();

}  // namespace quorvane
