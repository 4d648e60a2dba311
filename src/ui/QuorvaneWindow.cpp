#include "QuorvaneWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QStyle>
#include <algorithm>
#include <array>
#include <utility>

#include "workflow/error_box.h"

namespace quorvane {
namespace {

// The window as designed, in pixels at 96 dpi. Controls are as wide as their
// texts where the fonts at hand are wider than the designed ones; the
// designed sizes are the smallest.
constexpr int kDesignWidth = 832;
constexpr int kDesignHeight = 609;
constexpr int kPanelHeight = 149;
constexpr int kLinkHeight = 13;
constexpr int kBoxLeft = 112;     // the edit boxes' left edge
constexpr int kLabelGap = 11;     // from the widest label to the boxes
constexpr int kGap = 6;           // between neighbouring controls
constexpr int kMargin = 6;        // from the right-hand controls to the window's edge
constexpr int kSmallestTree = 80;  // the tree's height in the smallest window
constexpr int kSmallestBox = 60;   // an edit box's width in the smallest window

constexpr int kButtonPadding = 8;  // each side of a button's text
constexpr int kMacOSLabelWidth = 66;  // "macOS Prefix:" as designed

// The width a control needs for its text, at least the designed one. A label
// needs its text; a button its text and some room on both sides (the style's
// own smallest button, wider than several designed ones, does not count).
int textWidth(const QWidget* control, int designed) {
  if (const auto* button = qobject_cast<const QPushButton*>(control))
    return std::max(designed, button->fontMetrics().horizontalAdvance(button->text()) + 2 * kButtonPadding);
  return std::max(designed, control->sizeHint().width());
}

// One line of text in the window's font, at least the designed 13 pixels.
int lineHeight(const QWidget* control) { return std::max(kLinkHeight, control->fontMetrics().height()); }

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
  setAcceptDrops(true);
  setMinimumSize(smallestSize());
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
    control->setCursorPosition(0);  // a box narrower than its text shows its start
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
  Label6 = label("Label6", "macOS Prefix:");
  Edit5 = edit("Edit5", kDefaultMacOSPrefix);
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i) {
    auto* target = new QCheckBox(QString::fromLatin1(kKnownTargets[i].data(), static_cast<qsizetype>(kKnownTargets[i].size())),
                                 Panel1);
    target->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    CheckBoxes[i] = target;
  }
  setTickedTargets(defaultTargetNames());
  Button3 = button("Button3", "Reload");
  Button4 = button("Button4", "Check all sub Items");
  Button5 = button("Button5", "Uncheck all sub Items");
  Button6 = button("Button6", "Update DPROJ");
  CheckBoxIdeLayout = new QCheckBox(QStringLiteral("Keep IDE layout"), Panel1);
  CheckBoxIdeLayout->setObjectName(QStringLiteral("CheckBoxIdeLayout"));
  CheckBoxIdeLayout->setToolTip(QStringLiteral(
      "Write the project file as the IDE does, so that only the changed deployment entries differ"));
  QFont bold;  // only the weight: the rest follows the window's font
  bold.setBold(true);
  Button6->setFont(bold);

  VirtualStringTree1 = new CheckTreeView(this);
  VirtualStringTree1->setObjectName(QStringLiteral("VirtualStringTree1"));
  model_ = new SelectionTreeModel(
      workflow_.tree(), [this](SelectionTree::Entry entry, QString& text) { VirtualStringTree1GetText(entry, text); });
  model_->setFolderIcon(style()->standardIcon(QStyle::SP_DirIcon));
  VirtualStringTree1->setTreeModel(model_);
  // A project file dropped on the tree goes to the window.
  VirtualStringTree1->setAcceptDrops(false);
  VirtualStringTree1->viewport()->setAcceptDrops(false);

  StatusBar1 = new QLabel(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setTextFormat(Qt::PlainText);
  StatusBar1->setIndent(kGap);

  Label5 = new TLinkLabel(this);
  Label5->setObjectName(QStringLiteral("Label5"));
  Label5->setText(fromText(Workflow::linkCaption()));
}

void TForm1::setTabOrders() {
  std::vector<QWidget*> order = {Edit1, Button1, Edit2, Button2, Edit3};
  for (QCheckBox* target : iosRow()) order.push_back(target);
  order.push_back(Edit4);
  order.push_back(Edit5);
  for (QCheckBox* target : otherRow()) order.push_back(target);
  for (QWidget* rest : {static_cast<QWidget*>(Button3), static_cast<QWidget*>(Button4),
                        static_cast<QWidget*>(Button5), static_cast<QWidget*>(CheckBoxIdeLayout),
                        static_cast<QWidget*>(Button6), static_cast<QWidget*>(VirtualStringTree1)})
    order.push_back(rest);
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

QCheckBox* TForm1::targetBox(std::string_view name) const {
  const auto at = std::find(kKnownTargets.begin(), kKnownTargets.end(), name);
  return at == kKnownTargets.end() ? nullptr : CheckBoxes[static_cast<std::size_t>(at - kKnownTargets.begin())];
}

std::array<QCheckBox*, 4> TForm1::iosRow() const {
  return {targetBox("iOSDevice64"), targetBox("iOSSimARM64"), targetBox("iOSDevice"), targetBox("iOSSimulator")};
}

std::array<QCheckBox*, 4> TForm1::otherRow() const {
  return {targetBox("Android"), targetBox("Android64"), targetBox("OSX64"), targetBox("OSXARM64")};
}

namespace {

// Reload, Check all sub Items and Uncheck all sub Items, left to right: each
// at its designed place, or further right when the one before has grown.
std::array<QRect, 3> bottomRow(const QWidget* reload, const QWidget* check, const QWidget* uncheck) {
  const struct {
    const QWidget* button;
    QRect designed;
  } row[] = {{reload, {8, 124, 75, 25}}, {check, {89, 124, 120, 25}}, {uncheck, {215, 124, 120, 25}}};
  std::array<QRect, 3> rects;
  int right = 0;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    QRect rect = row[i].designed;
    rect.moveLeft(std::max(rect.left(), right + kGap));
    rect.setWidth(textWidth(row[i].button, rect.width()));
    right = rect.left() + rect.width();
    rects[i] = rect;
  }
  return rects;
}

// The widths of the four columns of target check boxes: each as wide as the
// wider of its two boxes.
std::array<int, 4> targetColumns(const std::array<QCheckBox*, 4>& upper, const std::array<QCheckBox*, 4>& lower) {
  std::array<int, 4> widths{};
  for (std::size_t i = 0; i < widths.size(); ++i)
    widths[i] = std::max(upper[i]->sizeHint().width(), lower[i]->sizeHint().width());
  return widths;
}

int columnsWidth(const std::array<int, 4>& widths) {
  int total = 0;
  for (const int w : widths) total += w;
  return total + 3 * kGap;
}

}  // namespace

void TForm1::placeControls() {
  const int width = this->width();
  const int height = this->height();
  Panel1->setGeometry(0, 0, width, kPanelHeight);

  int labelsRight = 0;
  for (const auto& [label, designed] : {std::pair{Label1, QRect(15, 13, 46, 13)}, std::pair{Label2, QRect(15, 40, 86, 13)},
                                        std::pair{Label3, QRect(15, 68, 51, 13)}, std::pair{Label4, QRect(15, 92, 72, 13)}}) {
    QRect rect = designed;
    rect.setWidth(textWidth(label, rect.width()));
    label->setGeometry(rect);
    labelsRight = std::max(labelsRight, rect.left() + rect.width());
  }
  // The boxes stretch with the window between the labels and the Open buttons.
  const int boxLeft = std::max(kBoxLeft, labelsRight + kLabelGap);
  const int openWidth = std::max(textWidth(Button1, 41), textWidth(Button2, 41));
  const int openLeft = width - kMargin - openWidth;
  const int boxWidth = std::max(0, openLeft - kGap - boxLeft);
  Edit1->setGeometry(boxLeft, 8, boxWidth, 21);
  Button1->setGeometry(openLeft, 8, openWidth, 21);
  Edit2->setGeometry(boxLeft, 35, boxWidth, 21);
  Button2->setGeometry(openLeft, 35, openWidth, 21);
  // The prefix boxes stretch up to the target check boxes, which keep to the
  // right edge: the iOS prefix and the iOS targets on one row, the Android and
  // macOS prefixes and the other targets on the next.
  const std::array<QCheckBox*, 4> upper = iosRow();
  const std::array<QCheckBox*, 4> lower = otherRow();
  const std::array<int, 4> columns = targetColumns(upper, lower);
  const int targetsLeft = width - kMargin - columnsWidth(columns);
  const int prefixesRight = targetsLeft - kGap;
  Edit3->setGeometry(boxLeft, 63, std::max(0, prefixesRight - boxLeft), 21);
  const int macOSLabelWidth = textWidth(Label6, kMacOSLabelWidth);
  const int pairWidth = std::max(0, prefixesRight - boxLeft - kLabelGap - macOSLabelWidth - kGap);
  Edit4->setGeometry(boxLeft, 90, pairWidth / 2, 21);
  const int macOSLabelLeft = boxLeft + pairWidth / 2 + kLabelGap;
  Label6->setGeometry(macOSLabelLeft, 92, macOSLabelWidth, 13);
  const int macOSBoxLeft = macOSLabelLeft + macOSLabelWidth + kGap;
  Edit5->setGeometry(macOSBoxLeft, 90, std::max(0, prefixesRight - macOSBoxLeft), 21);
  int columnLeft = targetsLeft;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    upper[i]->setGeometry(columnLeft, 63, columns[i], 21);
    lower[i]->setGeometry(columnLeft, 90, columns[i], 21);
    columnLeft += columns[i] + kGap;
  }

  const std::array<QRect, 3> row = bottomRow(Button3, Button4, Button5);
  Button3->setGeometry(row[0]);
  Button4->setGeometry(row[1]);
  Button5->setGeometry(row[2]);
  const int updateWidth = textWidth(Button6, 119);
  Button6->setGeometry(width - kMargin - updateWidth, 117, updateWidth, 32);
  // "Keep IDE layout" left of Update DPROJ, on its middle line.
  const QSize keepSize = CheckBoxIdeLayout->sizeHint();
  CheckBoxIdeLayout->setGeometry(Button6->x() - kGap - keepSize.width(), 117 + (32 - keepSize.height()) / 2,
                                 keepSize.width(), keepSize.height());

  // The tree takes the rest, down to the status line and the link at the bottom.
  const int linkHeight = lineHeight(Label5);
  const int statusHeight = lineHeight(StatusBar1);
  Label5->setGeometry(0, height - linkHeight, width, linkHeight);
  StatusBar1->setGeometry(0, height - linkHeight - statusHeight, width, statusHeight);
  VirtualStringTree1->setGeometry(0, kPanelHeight, width, std::max(0, height - kPanelHeight - statusHeight - linkHeight));
}

// The smallest window in which no control covers another: Keep IDE layout and
// Update DPROJ right of the bottom row, each box some room beside the widest
// label and the Open buttons, and a few rows of the tree.
QSize TForm1::smallestSize() const {
  const std::array<QRect, 3> row = bottomRow(Button3, Button4, Button5);
  const int rowRight = row[2].left() + row[2].width();
  const int byButtons =
      rowRight + kGap + CheckBoxIdeLayout->sizeHint().width() + kGap + textWidth(Button6, 119) + kMargin;
  int labelsRight = 0;
  for (const auto& [label, designedRight] : {std::pair{Label1, 61}, std::pair{Label2, 101}, std::pair{Label3, 66},
                                              std::pair{Label4, 87}})
    labelsRight = std::max(labelsRight, std::max(designedRight, 15 + label->sizeHint().width()));
  const int boxLeft = std::max(kBoxLeft, labelsRight + kLabelGap);
  const int openWidth = std::max(textWidth(Button1, 41), textWidth(Button2, 41));
  const int byBoxes = boxLeft + kSmallestBox + kGap + openWidth + kMargin;
  const int macOSLabelWidth = std::max(kMacOSLabelWidth, Label6->sizeHint().width());
  const int byPrefixes = boxLeft + kSmallestBox + kLabelGap + macOSLabelWidth + kGap + kSmallestBox + kGap +
                         columnsWidth(targetColumns(iosRow(), otherRow())) + kMargin;
  const int height = kPanelHeight + kSmallestTree + lineHeight(StatusBar1) + lineHeight(Label5);
  return {std::max({byButtons, byBoxes, byPrefixes}), height};
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  placeControls();
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Another font (or screen) gives the texts other widths.
  if (event->type() == QEvent::FontChange && StatusBar1) {
    setMinimumSize(smallestSize());
    placeControls();
  }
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
  // Only the user's click: a state set by the workflow is no news to it.
  connect(CheckBoxIdeLayout, &QCheckBox::clicked, this, [this] { workflow_.KeepIdeLayoutClick(); });
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  workflow_.FormShow();  // the first show alone reloads
}

void TForm1::closeEvent(QCloseEvent* event) {
  // An error keeps the window open.
  event->setAccepted(workflow_.FormClose());
}

namespace {

// The project file a drag carries: its first local file, when that ends in
// ".dproj" (any case); empty otherwise.
QString droppedProject(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
  const QString file = data->urls().first().toLocalFile();
  if (!file.endsWith(QStringLiteral(".dproj"), Qt::CaseInsensitive)) return {};
  return QDir::toNativeSeparators(file);
}

}  // namespace

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  const QString project = droppedProject(event->mimeData());
  if (project.isEmpty()) return;
  event->acceptProposedAction();
  workflow_.OpenProject(toText(project));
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
    case Box::MacOSPrefix: return Edit5;
  }
  return Edit1;
}

std::string TForm1::boxText(Box which) const { return toText(box(which)->text()); }

void TForm1::setBoxText(Box which, const std::string& text) {
  QLineEdit* edit = box(which);
  const QString value = fromText(text);
  if (edit->text() == value) return;
  edit->setText(value);
  edit->setCursorPosition(0);
}

std::vector<std::string> TForm1::tickedTargets() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i)
    if (CheckBoxes[i]->isChecked()) names.emplace_back(kKnownTargets[i]);
  return names;
}

void TForm1::setTickedTargets(const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i)
    CheckBoxes[i]->setChecked(std::find(names.begin(), names.end(), kKnownTargets[i]) != names.end());
}

bool TForm1::keepIdeLayout() const { return CheckBoxIdeLayout->isChecked(); }

void TForm1::setKeepIdeLayout(bool keep) {
  if (CheckBoxIdeLayout->isChecked() != keep) CheckBoxIdeLayout->setChecked(keep);
}

void TForm1::showTree(bool fromTop) {
  VirtualStringTree1->expandAsModel();
  if (fromTop) VirtualStringTree1->scrollToTop();
}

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

std::optional<std::string> TForm1::runFolderDialog(const FolderDialog& dialog) {
  if (!seams_.openFolder) return std::nullopt;
  const std::optional<QString> chosen =
      seams_.openFolder(this, TFolderDialog{fromText(dialog.title), fromText(dialog.initialFolder)});
  if (!chosen) return std::nullopt;
  return toText(*chosen);
}

void TForm1::showError(const std::string& caption, const std::string& text) {
  if (seams_.showError) seams_.showError(this, fromText(caption), fromText(text));
}

bool TForm1::askYesNo(const std::string& caption, const std::string& question) {
  return seams_.askQuestion && seams_.askQuestion(this, fromText(caption), fromText(question));
}

void TForm1::showStatus(const std::string& text) { StatusBar1->setText(fromText(text)); }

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
