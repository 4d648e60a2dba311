#include "QuorvaneWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <utility>

#include "workflow/error_box.h"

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

// A dialog's type choice as Qt writes it: "DProjFile (*.dproj)"; "*.*" shows
// every file, also those without an extension.
QString qtFilter(const FileFilter& filter) {
  const QString pattern = filter.pattern == "*.*" ? QStringLiteral("*") : fromText(filter.pattern);
  return fromText(filter.name) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

}  // namespace

TForm1::TForm1(WindowSeams seams, QWidget* parent)
    : QWidget(parent),
      seams_(std::move(seams)),
      workflow_(*this, applicationTitle(toText(QCoreApplication::applicationFilePath()))) {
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
  workflow_.FormCreate();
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
      workflow_.tree(), [this](SelectionTree::Entry entry, QString& text) { VirtualStringTree1GetText(entry, text); });
  VirtualStringTree1->setTreeModel(model_);

  Label5 = new TLinkLabel(this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setText(fromText(Workflow::linkCaption()));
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

// --- Event wiring -----------------------------------------------------------------

void TForm1::wireEvents() {
  auto wire = [this](QPushButton* button, void (Workflow::*handler)()) {
    connect(button, &QPushButton::clicked, this, [this, handler] { (workflow_.*handler)(); });
  };
  wire(Button1, &Workflow::Button1Click);
  wire(Button2, &Workflow::Button2Click);
  wire(Button3, &Workflow::Button3Click);
  wire(Button6, &Workflow::Button6Click);
  for (QPushButton* bulk : {Button4, Button5})
    connect(bulk, &QPushButton::clicked, this, [this, bulk] { Button4Click(bulk); });
  connect(Label5, &TLinkLabel::clicked, this, [this] { workflow_.Label5Click(); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  workflow_.FormShow();  // the first show alone reloads
}

void TForm1::closeEvent(QCloseEvent* event) {
  // An error keeps the window open.
  event->setAccepted(workflow_.FormClose());
}

void TForm1::Button4Click(QObject* Sender) { workflow_.Button4Click(Sender == Button4); }

void TForm1::VirtualStringTree1GetText(SelectionTree::Entry Node, QString& CellText) const {
  if (const TSelectionData* data = workflow_.tree().GetSelectionData(Node)) CellText = fromText(data->DisplayName);
}

// --- What the workflow asks of the window -----------------------------------------

QLineEdit* TForm1::box(Box which) const {
  switch (which) {
    case Box::Project: return Edit1;
    case Box::Data: return Edit2;
    case Box::IosPrefix: return Edit3;
    case Box::AndroidPrefix: return Edit4;
  }
  return Edit1;
}

std::string TForm1::boxText(Box which) const { return toText(box(which)->text()); }

void TForm1::setBoxText(Box which, const std::string& text) {
  QLineEdit* edit = box(which);
  const QString value = fromText(text);
  if (edit->text() != value) edit->setText(value);
}

void TForm1::showTree() { VirtualStringTree1->expandAsModel(); }

std::optional<FileDialogChoice> TForm1::runOpenDialog(const FileDialog& dialog) {
  if (!seams_.openFile) return std::nullopt;
  TOpenDialog shown;
  for (const FileFilter& filter : dialog.filters) shown.filters.append(qtFilter(filter));
  if (dialog.filterIndex < static_cast<std::size_t>(shown.filters.size()))
    shown.selectedFilter = shown.filters[static_cast<qsizetype>(dialog.filterIndex)];
  shown.title = fromText(dialog.title);
  shown.initialFolder = fromText(dialog.initialFolder);
  shown.defaultSuffix = fromText(dialog.defaultSuffix);
  shown.fileName = fromText(dialog.fileName);
  const std::optional<FileChoice> choice = seams_.openFile(this, shown);
  if (!choice) return std::nullopt;
  const qsizetype filter = shown.filters.indexOf(choice->selectedFilter);
  return FileDialogChoice{toText(choice->fileName), filter >= 0 ? static_cast<std::size_t>(filter) : dialog.filterIndex};
}

void TForm1::showError(const std::string& caption, const std::string& text) {
  if (seams_.showError) seams_.showError(this, fromText(caption), fromText(text));
}

void TForm1::setBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TForm1::openAddress(const std::string& address) {
  if (seams_.openUrl) seams_.openUrl(QUrl(fromText(address)));
}

}  // namespace quorvane
