/*
 * Builds the main window from a table of control designs and connects it to the workflow, which
 * makes the decisions. User actions travel from Qt signals and events through guarded() into
 * workflow_, and the workflow answers through the window's own methods for boxes, ticks, status
 * and dialogs. Text is UTF-8 std::string on the workflow's side and QString on Qt's, converted at
 * this border. Controls are found by their id in controls_, so createControls() has to run before
 * anything measures, places or reads them. Dialogs, messages and links go through the replaceable
 * functions in seams_, and a missing one gives a harmless default answer such as Cancel.
 */
#include "QuorvaneWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>
#include <exception>
#include <utility>

#include "tree_accessible.h"
#include "workflow/error_box.h"
#include "workflow/window_placement.h"

// The icon's resource lies in this library, which the program links
// statically: it is registered by hand.
static void registerIconResource() { Q_INIT_RESOURCE(window_icon); }

namespace quorvane {
namespace {

// The size is passed along because a string_view need not end in a zero byte.
QString fromText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string toText(const QString& text) { return text.toStdString(); }

// A dialog's type choice as Qt writes it: "DProjFile (*.dproj)"; "*.*" shows
// every file, also those without an extension.
QString qtFilter(const FileFilter& filter) {
  // A filter named "All" with the pattern "*.*" thus becomes "All (*)".
  const QString pattern = filter.pattern == "*.*" ? QStringLiteral("*") : fromText(filter.pattern);
  return fromText(filter.name) + QStringLiteral(" (") + pattern + QLatin1Char(')');
}

// The project file a drag carries: its first local file, when the window
// takes it; empty otherwise.
QString droppedProject(const QMimeData* data) {
  if (!data || !data->hasUrls() || data->urls().isEmpty()) return {};
  // toLocalFile() is empty for a URL that is no local file. Native separators give the workflow a
  // Windows path with backslashes.
  const QString file = QDir::toNativeSeparators(data->urls().first().toLocalFile());
  return acceptsDroppedFile(toText(file)) ? file : QString();
}

}  // namespace

// Runs a handler at once and keeps its exceptions from passing into Qt, whose event loop does not
// support them. Since the call is over before guarded() returns, handlers may capture local
// variables by reference.
template <class Handling>
void TForm1::guarded(Handling&& handling) {
  try {
    handling();
  } catch (...) {
    // current_exception() has to be called inside the catch block, where it still refers to the
    // error being handled.
    workflow_.reportEscapedError(std::current_exception());
  }
}

TForm1::TForm1(WindowSeams seams, QWidget* parent, const QStringList& commandLine)
    : QWidget(parent),
      seams_(std::move(seams)),
      workflow_(*this, applicationTitle(toText(QCoreApplication::applicationFilePath()))) {
  // The desktop's own font: the layout measures every text in it.
  setWindowTitle(fromText(kWindowCaption));
  // Has to come before the icon is loaded from ":/". The helper stands outside the namespace
  // because Q_INIT_RESOURCE does not work inside one.
  registerIconResource();
  setWindowIcon(QIcon(QStringLiteral(":/quorvane.ico")));
  installAccessibleInterfaces();
  createControls();
  setAcceptDrops(true);
  // The smallest size comes from the measured texts, so the controls must already exist.
  const WindowLayout layout = layoutWindow(layoutInput());
  setMinimumSize(layout.smallestWidth, layout.smallestHeight);
  resize(kDesignedClientWidth, kDesignedClientHeight);
  // A hidden widget gets its resize event no earlier than its first show, so the controls are
  // placed here directly.
  placeControls();
  VirtualStringTree1->setFocus();
  std::vector<std::string> arguments;
  for (const QString& argument : commandLine) arguments.push_back(toText(argument));
  // Runs last, when the boxes, ticks and tree are there for the workflow to use. An error in it is
  // reported and the window is still constructed.
  guarded([&] { workflow_.FormCreate(arguments); });
}

TForm1::~TForm1() {
  // The view and the model go before the tree they show.
  delete VirtualStringTree1;
  // Left to ~QWidget, the child widgets would be deleted after the members, workflow_ with its
  // tree among them. The view goes before the model because it reads from it.
  delete model_;
}

// --- Controls ---------------------------------------------------------------------

// Every control of the design, in its order (which is the tab order), wired
// to the workflow.
void TForm1::createControls() {
  QWidget* previousStop = nullptr;
  for (const ControlDesign& design : windowControls()) {
    // The panel's design has to come before those of the controls on it: until it is made there is
    // no Panel1 to be their parent.
    QWidget* parent = design.onPanel ? Panel1 : this;
    QWidget* made = nullptr;
    switch (design.kind) {
      case ControlKind::Panel: made = Panel1 = new QWidget(parent); break;
      case ControlKind::Label: made = new QLabel(fromText(design.text), parent); break;
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(fromText(design.text), parent);
        edit->setCursorPosition(0);  // a box narrower than its text shows its start
        // An edit's design must name its box, since design.box is dereferenced without a test. The
        // lambda keeps a copy of the box and does not refer back to the design.
        connect(edit, &QLineEdit::returnPressed, this,
                [this, box = *design.box] { guarded([&] { workflow_.BoxEnterPressed(box); }); });
        made = edit;
        break;
      }
      case ControlKind::Button: {
        auto* button = new QPushButton(fromText(design.text), parent);
        // Enter presses the button that has the focus; none is the default.
        button->setAutoDefault(true);
        button->setDefault(false);
        made = button;
        break;
      }
      case ControlKind::CheckBox: made = new QCheckBox(fromText(design.text), parent); break;
      case ControlKind::Tree: {
        auto* tree = new CheckTreeView(parent);
        // The model gets its cell texts by calling back into the window, which looks up the
        // entry's record in the workflow's tree.
        model_ = new SelectionTreeModel(workflow_.tree(), [this](SelectionTree::Entry entry, QString& text) {
          VirtualStringTree1GetText(entry, text);
        });
        model_->setFolderIcon(style()->standardIcon(QStyle::SP_DirIcon));
        tree->setTreeModel(model_);
        // A project file dropped on the tree goes to the window.
        tree->setAcceptDrops(false);
        // In a scroll area the viewport is the widget under the mouse, so it has to refuse drops
        // as well. Qt then offers the drag to the parent that accepts it.
        tree->viewport()->setAcceptDrops(false);
        made = tree;
        break;
      }
      case ControlKind::Status: {
        auto* status = new QLabel(parent);
        // A QLabel otherwise guesses the format, and a message containing something like "<b>"
        // would be shown as rich text.
        status->setTextFormat(Qt::PlainText);
        made = status;
        break;
      }
      case ControlKind::Link: {
        auto* link = new TLinkLabel(parent);
        // The caption comes from the workflow and not from design.text.
        link->setText(fromText(Workflow::linkCaption()));
        connect(link, &TLinkLabel::clicked, this,
                [this, id = design.id] { guarded([&] { workflow_.ControlClicked(id); }); });
        made = link;
        break;
      }
    }
    made->setObjectName(fromText(design.name));
    if (design.bold) {
      QFont bold;  // only the weight: the rest follows the window's font
      bold.setBold(true);
      made->setFont(bold);
    }
    // Only the user's click: a state set by the workflow is no news to it.
    if (auto* button = qobject_cast<QAbstractButton*>(made))
      connect(button, &QAbstractButton::clicked, this,
              [this, id = design.id] { guarded([&] { workflow_.ControlClicked(id); }); });
    if (design.tabStop) {
      // Links neighbouring stops in pairs: stops A, B, C give (A, B) and then (B, C). Controls
      // without a tab stop between them are passed over.
      if (previousStop) setTabOrder(previousStop, made);
      previousStop = made;
    }
    // The qualified name is needed: inside this class a plain accessibleName would find QWidget's
    // own method.
    if (const std::string_view name = quorvane::accessibleName(design.id); !name.empty())
      made->setAccessibleName(fromText(name));
    // control() looks widgets up here, so the layout and the box methods depend on this slot being
    // filled for their ids.
    controls_[indexOf(design.id)] = made;
  }
  // Each box's label is its buddy: a screen reader reads it with the box.
  for (const ControlDesign& design : windowControls())
    if (const std::optional<ControlId> label = labelOf(design.id))
      static_cast<QLabel*>(control(*label))->setBuddy(control(design.id));
  // Copies a widget from controls_ into its named member. The cast is unchecked, so the member's
  // type has to match the kind of widget made for that id.
  auto as = [this]<class T>(ControlId id, T*& member) { member = static_cast<T*>(control(id)); };
  as(ControlId::Label1, Label1);
  as(ControlId::Edit1, Edit1);
  as(ControlId::Button1, Button1);
  as(ControlId::Label2, Label2);
  as(ControlId::Edit2, Edit2);
  as(ControlId::Button2, Button2);
  as(ControlId::Label3, Label3);
  as(ControlId::Edit3, Edit3);
  as(ControlId::Label4, Label4);
  as(ControlId::Edit4, Edit4);
  as(ControlId::Label6, Label6);
  as(ControlId::Edit5, Edit5);
  as(ControlId::Label7, Label7);
  as(ControlId::Edit6, Edit6);
  as(ControlId::Label8, Label8);
  as(ControlId::Edit7, Edit7);
  // CheckBoxes[i] belongs to kKnownTargets[i]; tickedTargets() and setTickedTargets() rely on this
  // pairing. Each of these targets needs a control, as the result is dereferenced without a test.
  for (std::size_t i = 0; i < CheckBoxes.size(); ++i) as(*targetControl(kKnownTargets[i]), CheckBoxes[i]);
  as(ControlId::Button3, Button3);
  as(ControlId::Button4, Button4);
  as(ControlId::Button5, Button5);
  as(ControlId::CheckBoxIdeLayout, CheckBoxIdeLayout);
  as(ControlId::Button6, Button6);
  as(ControlId::VirtualStringTree1, VirtualStringTree1);
  as(ControlId::StatusBar1, StatusBar1);
  // Keep this assignment last: changeEvent() takes a set Label5 as the sign that the controls are
  // complete.
  as(ControlId::Label5, Label5);
  CheckBoxIdeLayout->setToolTip(QStringLiteral(
      "Write the project file as the IDE does, so that only the changed deployment entries differ"));
  // Needs the CheckBoxes filled above. setChecked() does not emit clicked, so the workflow is not
  // called for these starting ticks.
  setTickedTargets(defaultTargetNames());
}

// Gives nullptr for a name that has no check box.
QCheckBox* TForm1::targetBox(std::string_view name) const {
  const std::optional<ControlId> id = targetControl(name);
  return id ? static_cast<QCheckBox*>(control(*id)) : nullptr;
}

// --- Layout --------------------------------------------------------------------------

LayoutInput TForm1::layoutInput() const {
  LayoutInput input;
  input.clientWidth = width();
  input.clientHeight = height();
  // The square and the gap after it; the text of a check box is measured
  // with the room the style leaves around it.
  input.checkBoxRoom = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this) +
                       style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this);
  for (const ControlDesign& design : windowControls()) {
    const QWidget* widget = control(design.id);
    TextExtent& text = input.texts[indexOf(design.id)];
    // The font's height is the starting value; edits and the tree give nothing more than this.
    text.height = widget->fontMetrics().height();
    // A check box is also a QAbstractButton, so it has to be tested before the general button
    // case. With a size hint of 120 and a checkBoxRoom of 20, its text counts as 100 wide. Other
    // buttons give the bare width of their text, without the style's padding.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
      text = {label->sizeHint().width(), std::max(text.height, label->sizeHint().height())};
    else if (qobject_cast<const QCheckBox*>(widget))
      text.width = widget->sizeHint().width() - input.checkBoxRoom;
    else if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
      text.width = button->fontMetrics().horizontalAdvance(button->text());
  }
  return input;
}

void TForm1::placeControls() {
  // Measured anew on each call, so the result fits the present window size and fonts.
  const WindowLayout layout = layoutWindow(layoutInput());
  for (const ControlDesign& design : windowControls()) {
    const Rect& place = layout[design.id];
    // setGeometry() counts from the parent's corner, so the places of controls on Panel1 have to
    // be relative to the panel.
    control(design.id)->setGeometry(place.left, place.top, place.width, place.height);
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  guarded([this] { placeControls(); });
}

void TForm1::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Another font (or screen) gives the texts other sizes.
  if (event->type() == QEvent::FontChange && Label5)
    guarded([this] {
      // The minimum size is renewed before placing, because a larger minimum can itself enlarge
      // the window. placeControls() then measures the final size.
      const WindowLayout layout = layoutWindow(layoutInput());
      setMinimumSize(layout.smallestWidth, layout.smallestHeight);
      placeControls();
    });
}

// --- Events -----------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  guarded([this] { workflow_.FormShow(); });  // the first show alone reloads
}

void TForm1::closeEvent(QCloseEvent* event) {
  // An error keeps the window open.
  bool close = false;
  // When FormClose() throws, the assignment does not happen and close stays false.
  guarded([&] { close = workflow_.FormClose(); });
  event->setAccepted(close);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  // Qt sends the later drop event only if the drag was accepted on entering.
  if (!droppedProject(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  // The path is worked out again from this event, as nothing is remembered from the drag's entry.
  const QString project = droppedProject(event->mimeData());
  if (project.isEmpty()) return;
  event->acceptProposedAction();
  guarded([&] { workflow_.ProjectFileDropped(toText(project)); });
}

void TForm1::VirtualStringTree1GetText(SelectionTree::Entry Node, QString& CellText) const {
  // An entry without a record leaves CellText as the caller passed it.
  if (const TSelectionData* data = workflow_.tree().GetSelectionData(Node)) CellText = fromText(data->DisplayName);
}

// --- What the workflow asks of the window -----------------------------------------

QLineEdit* TForm1::box(Box which) const { return static_cast<QLineEdit*>(control(boxControl(which))); }

std::string TForm1::boxText(Box which) const { return toText(box(which)->text()); }

void TForm1::setBoxText(Box which, const std::string& text) {
  QLineEdit* edit = box(which);
  const QString value = fromText(text);
  // Setting the same text again would still move the cursor and drop the selection, so an
  // unchanged box is left alone.
  if (edit->text() == value) return;
  edit->setText(value);
  edit->setCursorPosition(0);
}

// The names come in the order of kKnownTargets, whatever order the user ticked them in.
std::vector<std::string> TForm1::tickedTargets() const {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i)
    if (CheckBoxes[i]->isChecked()) names.emplace_back(kKnownTargets[i]);
  return names;
}

// Replaces the whole choice: a known target missing from names is unticked, and a name that is not
// a known target has no effect.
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

// Empty when the user cancels or no dialog function is set. The dialog speaks of filters by their
// text and the workflow by their index, so the index is translated both ways.
std::optional<FileDialogChoice> TForm1::runOpenDialog(const FileDialog& dialog) {
  if (!seams_.openFile) return std::nullopt;
  TOpenDialog shown;
  for (const FileFilter& filter : dialog.filters) shown.filters.append(qtFilter(filter));
  // An index past the end leaves the dialog without a chosen filter instead of reading outside the
  // list.
  if (dialog.filterIndex < static_cast<std::size_t>(shown.filters.size()))
    shown.selectedFilter = shown.filters[static_cast<qsizetype>(dialog.filterIndex)];
  shown.title = fromText(dialog.title);
  shown.initialFolder = fromText(dialog.initialFolder);
  shown.defaultSuffix = fromText(dialog.defaultSuffix);
  shown.fileName = fromText(dialog.fileName);
  const std::optional<FileChoice> choice = seams_.openFile(this, shown);
  if (!choice) return std::nullopt;
  // With two filters and the second one chosen, indexOf() gives 1. A text that is not in the list
  // gives -1, and the index asked for is returned instead.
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
  // Without a function for it the message is dropped, and the workflow is not told.
  if (seams_.showError) seams_.showError(this, fromText(caption), fromText(text));
}

bool TForm1::askYesNo(const std::string& caption, const std::string& question) {
  // A missing function counts as No.
  return seams_.askQuestion && seams_.askQuestion(this, fromText(caption), fromText(question));
}

WindowView::Answer TForm1::askYesNoCancel(const std::string& caption, const std::string& question) {
  // A missing function counts as Cancel, so the workflow gets neither a Yes nor a No that the user
  // did not give.
  return seams_.askChoice ? seams_.askChoice(this, fromText(caption), fromText(question)) : Answer::Cancel;
}

void TForm1::showStatus(const std::string& text) { StatusBar1->setText(fromText(text)); }

// Qt stacks override cursors, so each setBusy(true) needs its own setBusy(false); with one
// missing, the wait cursor stays.
void TForm1::setBusy(bool busy) {
  if (busy)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

void TForm1::openAddress(const std::string& address) {
  if (seams_.openUrl) seams_.openUrl(QUrl(fromText(address)));
}

std::optional<WindowPlacement> TForm1::windowPlacement() const {
  // For a maximized or minimized window this is the place it returns to when restored. geometry()
  // leaves out the window frame, as setGeometry() in placeWindow() does, so the window does not
  // creep between saving and restoring.
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  if (!normal.isValid()) return std::nullopt;
  return WindowPlacement{{normal.x(), normal.y(), normal.width(), normal.height()}, isMaximized()};
}

// The remembered place, within the screen it lies on (the primary screen
// when it lies on none).
void TForm1::placeWindow(const WindowPlacement& placement) {
  const Rect& frame = placement.frame;
  // The centre of the frame decides the screen: with left 100 and width 800 the point looked up is
  // at x 500.
  QScreen* on = QGuiApplication::screenAt(QPoint(frame.left + frame.width / 2, frame.top + frame.height / 2));
  if (!on) on = QGuiApplication::primaryScreen();
  Rect fitted = frame;
  if (on) {
    // The available area leaves out the taskbar, so the window is not fitted underneath it.
    const QRect area = on->availableGeometry();
    fitted = fitWithin(frame, {area.x(), area.y(), area.width(), area.height()});
  }
  // The normal place is set before maximizing, so that restoring the window later brings it back
  // there. If there is no screen at all, the remembered frame is used unchanged.
  setGeometry(fitted.left, fitted.top, fitted.width, fitted.height);
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
}

}  // namespace quorvane
