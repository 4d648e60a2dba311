/*
 * Supplies the window's replaceable functions with Qt's modal dialogs, message boxes and browser
 * call. desktopSeams fills a WindowSeams with the helpers above it. Each helper builds its dialog
 * on the stack, blocks in exec() and returns the answer, so nothing is remembered here; settings
 * arrive const, and keeping the last file or filter is up to the caller. Cancelling a file or
 * folder dialog gives nullopt.
 */
#include "window_seams.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>


namespace quorvane {
namespace {

std::optional<FileChoice> showOpenDialog(QWidget* owner, const TOpenDialog& settings) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name that names nothing is returned as well.
  dialog.setFileMode(QFileDialog::AnyFile);
  if (!settings.title.isEmpty()) dialog.setWindowTitle(settings.title);
  if (!settings.initialFolder.isEmpty()) dialog.setDirectory(settings.initialFolder);
  dialog.setNameFilters(settings.filters);
  // A filter can only be selected once setNameFilters has put it in the list.
  if (!settings.selectedFilter.isEmpty()) dialog.selectNameFilter(settings.selectedFilter);
  if (!settings.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(settings.defaultSuffix);
  // Comes after setDirectory because a full path also moves the dialog to that file's folder,
  // which then wins over initialFolder.
  if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  // Qt reports paths with forward slashes; FileChoice promises the system's own.
  return FileChoice{QDir::toNativeSeparators(files.first()), dialog.selectedNameFilter()};
}

std::optional<QString> showFolderDialog(QWidget* owner, const TFolderDialog& settings) {
  QFileDialog dialog(owner, settings.title, settings.initialFolder);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList folders = dialog.selectedFiles();
  if (folders.isEmpty()) return std::nullopt;
  return QDir::toNativeSeparators(folders.first());
}

void showErrorBox(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

bool askYesNo(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, owner);
  // Enter on an untouched box answers No, so agreeing takes a deliberate choice.
  box.setDefaultButton(QMessageBox::No);
  return box.exec() == QMessageBox::Yes;
}

WindowView::Answer askYesNoCancel(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, owner);
  box.setDefaultButton(QMessageBox::Cancel);
  switch (box.exec()) {
    case QMessageBox::Yes: return WindowView::Answer::Yes;
    case QMessageBox::No: return WindowView::Answer::No;
    // Closing the box without a choice also ends here, as Cancel.
    default: return WindowView::Answer::Cancel;
  }
}

}  // namespace

WindowSeams desktopSeams() {
  WindowSeams seams;
  seams.openFile = showOpenDialog;
  seams.openFolder = showFolderDialog;
  seams.showError = showErrorBox;
  seams.askQuestion = askYesNo;
  seams.askChoice = askYesNoCancel;
  seams.openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
  return seams;
}

}  // namespace quorvane
