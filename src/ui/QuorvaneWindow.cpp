#include "QuorvaneWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/files.h"
#include "tree/reload.h"
#include "update/update_dproj.h"

#ifndef QUORVANE_HOMEPAGE
#define QUORVANE_HOMEPAGE "https://github.com/quorvane/quorvane"
#endif

namespace quorvane {
namespace {

// The window as designed, in pixels at 96 dpi.
constexpr int kDesignWidth = 832;
constexpr int kDesignHeight = 609;
constexpr int kPanelHeight = 149;
constexpr int kLinkHeight = 13;

// left+top; left+top+right; top+right; left+top and as wide as its text
enum class Anchor { Fixed, Stretch, Right, AutoSize };

struct DesignedControl {
  QWidget* widget;
  QRect rect;
  Anchor anchor;
};

QString fromText(const std::string& text) { return QString::fromStdString(text); }
std::string toText(const QString& text) { return text.toStdString(); }

bool namesExistingFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(fsPath(path), error);
}

void setTextIfChanged(QLineEdit* box, const std::string& text) {
  const QString value = fromText(text);
  if (box->text() != value) box->setText(value);
}

}  // namespace

TForm1::TForm1(WindowSeams seams, QWidget* parent) : QWidget(parent), seams_(std::move(seams)) {
  OpenDialog1.filters = {QStringLiteral("DProjFile (*.dproj)"), QStringLiteral("All Files (*)")};
  OpenDialog1.defaultSuffix = QStringLiteral("dproj");
  OpenDialog2.filters = {QStringLiteral("All Files (*)")};
  setWindowTitle(QStringLiteral("Quorvane v 1.0"));
  QFont windowFont(QStringLiteral("Tahoma"), 8);
  windowFont.setStyleHint(QFont::SansSerif);
  setFont(windowFont);
  createControls();
  setTabOrders();
  wireEvents();
  resize(kDesignWidth, kDesignHeight);
  placeControls();
  VirtualStringTree1->setFocus();
  runHandler([this] { FormCreate(); });
}

TForm1::~TForm1() {
  // The view and the model go before the tree they show.
  delete VirtualStringTree1;
  delete model_;
}

// --- Layout -------------------------------------------------------------------

void TForm1::createControls() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));

  auto label = [this](const char* name, const char* caption) {
    auto* control = new QLabel(QString::fromUtf8(caption), Panel1);
    control->setObjectName(QString::fromLatin1(name));
    return control;
  };
  auto edit = [this](const char* name, const char* text) {
    auto* control = new QLineEdit(QString::fromUtf8(text), Panel1);
    control->setObjectName(QString::fromLatin1(name));
    return control;
  };
  auto button = [this](const char* name, const char* caption) {
    auto* control = new QPushButton(QString::fromUtf8(caption), Panel1);
    control->setObjectName(QString::fromLatin1(name));
    control->setAutoDefault(false);
    control->setDefault(false);
    return control;
  };

  Label1 = label("Label1", "DProjFile:");
  Edit1 = edit("Edit1", "C:\\Work\\Demo\\Demo.dproj");
  Button1 = button("Button1", "Open");
  Label2 = label("Label2", "Data Folder Root:");
  Edit2 = edit("Edit2", "data");
  Button2 = button("Button2", "Open");
  Label3 = label("Label3", "iOS Prefix:");
  Edit3 = edit("Edit3", "StartUp\\Documents\\");
  Label4 = label("Label4", "Android Prefix:");
  Edit4 = edit("Edit4", "assets\\internal\\");
  Button3 = button("Button3", "Reload");
  Button4 = button("Button4", "Check all sub Items");
  Button5 = button("Button5", "Uncheck all sub Items");
  Button6 = button("Button6", "Update DPROJ");
  QFont bold = Button6->font();
  bold.setBold(true);
  Button6->setFont(bold);

  VirtualStringTree1 = new CheckTreeView(this);
  VirtualStringTree1->setObjectName(QStringLiteral("VirtualStringTree1"));
  model_ = new SelectionTreeModel(
      tree_, [this](SelectionTree::Entry entry, QString& text) { VirtualStringTree1GetText(entry, text); });
  VirtualStringTree1->setTreeModel(model_);

  Label5 = new TLinkLabel(this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setText(QStringLiteral(" ") + QStringLiteral(QUORVANE_HOMEPAGE));
}

void TForm1::setTabOrders() {
  QWidget* const order[] = {Edit1,   Button1, Edit2,   Button2, Edit3,  Edit4,
                            Button3, Button4, Button5, Button6, VirtualStringTree1};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

void TForm1::placeControls() {
  const int width = this->width();
  const int height = this->height();
  const int grow = width - kDesignWidth;
  Panel1->setGeometry(0, 0, width, kPanelHeight);
  const DesignedControl controls[] = {
      {Label1, {15, 13, 46, 13}, Anchor::AutoSize},
      {Edit1, {112, 8, 667, 21}, Anchor::Stretch},
      {Button1, {785, 8, 41, 21}, Anchor::Right},
      {Label2, {15, 40, 86, 13}, Anchor::AutoSize},
      {Edit2, {112, 35, 667, 21}, Anchor::Stretch},
      {Button2, {785, 35, 41, 21}, Anchor::Right},
      {Label3, {15, 68, 51, 13}, Anchor::AutoSize},
      {Edit3, {112, 63, 667, 21}, Anchor::Stretch},
      {Label4, {15, 92, 72, 13}, Anchor::AutoSize},
      {Edit4, {112, 90, 667, 21}, Anchor::Stretch},
      {Button3, {8, 124, 75, 25}, Anchor::Fixed},
      {Button4, {89, 124, 120, 25}, Anchor::Fixed},
      {Button5, {215, 124, 120, 25}, Anchor::Fixed},
      {Button6, {707, 117, 119, 32}, Anchor::Right},
  };
  for (const DesignedControl& control : controls) {
    QRect rect = control.rect;
    if (control.anchor == Anchor::Stretch) rect.setWidth(std::max(0, rect.width() + grow));
    if (control.anchor == Anchor::Right) rect.moveLeft(rect.left() + grow);
    // A label grows to its text where the font at hand is wider than the designed one.
    if (control.anchor == Anchor::AutoSize) rect.setWidth(std::max(rect.width(), control.widget->sizeHint().width()));
    control.widget->setGeometry(rect);
  }
  VirtualStringTree1->setGeometry(0, kPanelHeight, width, std::max(0, height - kPanelHeight - kLinkHeight));
  Label5->setGeometry(0, height - kLinkHeight, width, kLinkHeight);
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeControls();
}

// --- Event wiring and error report ---------------------------------------------

void TForm1::wireEvents() {
  auto wire = [this](QPushButton* button, void (TForm1::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { runHandler([this, handler] { (this->*handler)(); }); });
  };
  wire(Button1, &TForm1::Button1Click);
  wire(Button2, &TForm1::Button2Click);
  wire(Button3, &TForm1::Button3Click);
  wire(Button6, &TForm1::Button6Click);
  for (QPushButton* bulk : {Button4, Button5})
    connect(bulk, &QPushButton::clicked, this, [this, bulk] { runHandler([this, bulk] { Button4Click(bulk); }); });
  connect(Label5, &TLinkLabel::clicked, this, [this] { runHandler([this] { Label5Click(); }); });
}

bool TForm1::runHandler(const std::function<void()>& handler) {
  try {
    handler();
    return true;
  } catch (const std::exception& error) {
    reportError(error);
    return false;
  }
}

void TForm1::reportError(const std::exception& error) {
  if (!seams_.showError) return;
  seams_.showError(this, errorBoxCaption(QCoreApplication::applicationFilePath()), errorBoxText(error.what()));
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (shown_) return;
  shown_ = true;
  runHandler([this] { FormShow(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  // An error keeps the window open.
  if (runHandler([this] { FormClose(); }))
    event->accept();
  else
    event->ignore();
}

// --- Helpers -------------------------------------------------------------------

std::optional<QString> TForm1::executeDialog(TOpenDialog& dialog) {
  if (!seams_.openFile) return std::nullopt;
  if (dialog.selectedFilter.isEmpty() && !dialog.filters.isEmpty()) dialog.selectedFilter = dialog.filters.first();
  const std::optional<FileChoice> choice = seams_.openFile(this, dialog);
  if (!choice) return std::nullopt;
  dialog.fileName = choice->fileName;
  if (!choice->selectedFilter.isEmpty()) dialog.selectedFilter = choice->selectedFilter;
  return choice->fileName;
}

Settings TForm1::readBoxes() const {
  return Settings{toText(Edit1->text()), toText(Edit2->text()), toText(Edit3->text()), toText(Edit4->text())};
}

void TForm1::writeBoxes(const Settings& boxes) {
  setTextIfChanged(Edit1, boxes.project);
  setTextIfChanged(Edit2, boxes.data);
  setTextIfChanged(Edit3, boxes.ios);
  setTextIfChanged(Edit4, boxes.android);
}

// The reload under the busy cursor. True when it reached the project; the
// tree then shows the project's data folder, fully opened.
bool TForm1::ReloadTree() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  Settings boxes = readBoxes();
  bool done = false;
  try {
    done = quorvane::ReloadTree(state_, boxes, tree_);
  } catch (...) {
    writeBoxes(boxes);  // a relative project path has become the full one
    VirtualStringTree1->expandAsModel();  // whatever the rebuild got to
    throw;
  }
  writeBoxes(boxes);
  if (!done) return false;
  treeSelectionFile_ = state_.SelectionFileName;
  VirtualStringTree1->expandAsModel();
  return true;
}

// Saves the ticks, but only into the selection file of the project the tree
// was built for: a tree that still shows another project's data folder (a
// reload that did not get through) never writes into this one's file.
void TForm1::SaveSelection() {
  if (treeSelectionFile_.empty() || treeSelectionFile_ != state_.SelectionFileName) return;
  state_.SaveSelection(tree_.capture());
}

// Takes up the project just put into Edit1: its own selection file fills the
// boxes, and the tree is rebuilt from its data folder. When that does not get
// through, the tree is emptied rather than left showing the previous project.
void TForm1::takeUpOpenedProject() {
  try {
    Settings boxes = readBoxes();
    state_.SyncProjectSettings(true, boxes);
    writeBoxes(boxes);
    if (!ReloadTree()) forgetTree();
  } catch (...) {
    forgetTree();
    throw;
  }
}

void TForm1::forgetTree() {
  tree_.clear();
  treeSelectionFile_.clear();
  state_.ReloadedProject.clear();
}

// --- Handlers ------------------------------------------------------------------

void TForm1::FormCreate() { Edit1->setText(fromText(state_.FormCreate())); }

// The first reload. The remembered project is taken up as Open takes one up,
// so its data folder and prefixes come back from its own selection file
// instead of the designed texts being recorded over them.
void TForm1::FormShow() {
  if (namesExistingFile(toText(Edit1->text())))
    takeUpOpenedProject();
  else
    ReloadTree();
}

void TForm1::FormClose() {
  SaveSelection();
  state_.FormCloseRemember(toText(Edit1->text()));
}

// Open, next to the project file box.
void TForm1::Button1Click() {
  const std::optional<QString> chosen = executeDialog(OpenDialog1);
  if (!chosen) return;
  // The ticks shown belong to the project held until now: they go to its file
  // before another project is taken up.
  SaveSelection();
  Edit1->setText(*chosen);
  takeUpOpenedProject();
}

// Open, next to the data folder box: the chosen file only points at its folder.
void TForm1::Button2Click() {
  const std::optional<QString> chosen = executeDialog(OpenDialog2);
  if (!chosen) return;
  Edit2->setText(fromText(std::string(folderPart(toText(*chosen)))));
  ReloadTree();
}

// Reload.
void TForm1::Button3Click() {
  SaveSelection();
  ReloadTree();
}

// "Check all sub Items" (Button4) and "Uncheck all sub Items" (any other sender).
void TForm1::Button4Click(QObject* Sender) { tree_.Button4Click(Sender == Button4); }

// Update DPROJ: saves the ticks, backs the project file up and rewrites its
// deployment list; nothing is shown on success. A large project takes a
// moment, so the busy cursor shows meanwhile.
void TForm1::Button6Click() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  updateDproj(state_, readBoxes(), tree_.capture());
}

void TForm1::Label5Click() {
  if (seams_.openUrl) seams_.openUrl(QUrl(Label5->text().trimmed()));
}

void TForm1::VirtualStringTree1GetText(SelectionTree::Entry Node, QString& CellText) const {
  if (const TSelectionData* data = tree_.GetSelectionData(Node)) CellText = fromText(data->DisplayName);
}

}  // namespace quorvane
