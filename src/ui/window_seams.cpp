#include "window_seams.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <algorithm>

namespace quorvane {
namespace {

std::optional<FileChoice> showOpenDialog(QWidget* owner, const TOpenDialog& settings) {
  QFileDialog dialog(owner);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // A typed name that names nothing is returned as well.
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters(settings.filters);
  if (!settings.selectedFilter.isEmpty()) dialog.selectNameFilter(settings.selectedFilter);
  if (!settings.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(settings.defaultSuffix);
  if (!settings.fileName.isEmpty()) dialog.selectFile(settings.fileName);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return FileChoice{QDir::toNativeSeparators(files.first()), dialog.selectedNameFilter()};
}

void showErrorBox(QWidget* owner, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace

WindowSeams desktopSeams() {
  return WindowSeams{showOpenDialog, showErrorBox, [](const QUrl& url) { QDesktopServices::openUrl(url); }};
}

QString errorBoxText(std::string_view message) {
  QString text = QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()));
  if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
    text += QLatin1Char('.');
  return text;
}

QString errorBoxCaption(const QString& executablePath) {
  const qsizetype folderEnd =
      std::max(executablePath.lastIndexOf(QLatin1Char('/')), executablePath.lastIndexOf(QLatin1Char('\\')));
  QString name = executablePath.mid(folderEnd + 1);
  const qsizetype dot = name.indexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty()) return name;
  return name.left(1) + name.mid(1).toLower();
}

}  // namespace quorvane
