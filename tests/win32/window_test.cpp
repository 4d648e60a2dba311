// The Win32 window driven as a user drives it: window messages to its
// buttons, keys and clicks on its tree, a scripted open dialog, on a copy of
// the example project; checked by what the window shows and by the files it
// writes.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files.h"
#include "platform/wide_text_win.h"
#include "window_test_support.h"

namespace quorvane::win32_test {
namespace {

Paths sorted(Paths paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const Paths kDemoPaths = {"config",        "config\\defaults.json", "config\\settings.json",  "images",
                          "images\\icons", "images\\icons\\add.svg", "images\\icons\\remove.svg", "images\\logo.svg",
                          "readme.txt",    "texts",                 "texts\\welcome.txt"};

// The selection file as the tool writes it.
std::string selectionFile(const std::string& project, const std::string& data, const Paths& files) {
  std::string text = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"" + project + "\" data=\"" +
                     data + "\" iOS=\"StartUp\\Documents\\\" Android=\"assets\\internal\\\"><files>";
  for (const std::string& file : files) text += "<file>" + file + "</file>";
  return text + "</files></ZELK>\n";
}

// --- Start: the window as designed, on the remembered project --------------------------

// Every control of the design, with its text, where the layout puts it for
// the texts as the window's fonts measure them, at the designed size, larger
// and at the smallest size the window keeps.
void expectPlacedByTheLayout(TForm1& form) {
  const WindowLayout layout = layoutWindow(form.layoutInput());
  for (const ControlDesign& design : windowControls()) {
    SCOPED_TRACE(std::string(design.name));
    const RECT rect = placeOf(form.control(design.id));
    const Rect& place = layout[design.id];
    EXPECT_EQ(rect.left, place.left);
    EXPECT_EQ(rect.top, place.top);
    EXPECT_EQ(rect.right - rect.left, place.width);
    EXPECT_EQ(rect.bottom - rect.top, place.height);
  }
}

TEST_F(Win32WindowTest, StartsAsDesignedOnTheRememberedProject) {
  start();
  EXPECT_EQ(windowText(form->Handle), L"Quorvane v 1.0");
  const int dpi = static_cast<int>(form->dpi());
  RECT client{};
  GetClientRect(form->Handle, &client);
  EXPECT_EQ(client.right, scaledLength(kDesignedClientWidth, dpi));
  EXPECT_EQ(client.bottom, scaledLength(kDesignedClientHeight, dpi));
  for (const ControlDesign& design : windowControls()) {
    SCOPED_TRACE(std::string(design.name));
    HWND control = form->control(design.id);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(GetParent(control), design.onPanel ? form->Panel1 : form->Handle);
    if (design.kind == ControlKind::Panel) continue;
    if (design.kind == ControlKind::Label || design.kind == ControlKind::Button ||
        design.kind == ControlKind::CheckBox) {
      EXPECT_EQ(utf8Text(windowText(control)), design.text);
    }
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof(font), &font);
    EXPECT_EQ(std::wstring(font.lfFaceName), L"Tahoma");
    EXPECT_EQ(font.lfWeight, design.bold ? FW_BOLD : FW_NORMAL);
  }
  // The link: the system's link control, its address the project's.
  wchar_t kind[32] = {};
  GetClassNameW(form->Label5, kind, 32);
  EXPECT_EQ(std::wstring(kind), WC_LINK);
  LITEM link{};
  link.mask = LIF_ITEMINDEX | LIF_URL;
  link.iLink = 0;
  EXPECT_TRUE(SendMessageW(form->Label5, LM_GETITEM, 0, reinterpret_cast<LPARAM>(&link)));
  EXPECT_EQ(std::wstring(link.szUrl), L"https://github.com/quorvane/quorvane");
  expectPlacedByTheLayout(*form);

  // The tree has the focus; Tab goes through the controls in the design's order.
  EXPECT_EQ(GetFocus(), list());
  std::vector<HWND> order;
  for (const ControlDesign& design : windowControls())
    if (design.tabStop) order.push_back(form->control(design.id));
  order.push_back(order.front());
  for (std::size_t i = 1; i < order.size(); ++i)
    EXPECT_EQ(GetNextDlgTabItem(form->Handle, order[i - 1], FALSE), order[i]) << "after tab stop " << i - 1;

  // The remembered project with the settings and ticks of its selection file;
  // the whole tree open, folders without a box, files with one.
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(demo_));
  EXPECT_EQ(windowText(form->Edit2), L"data");
  EXPECT_EQ(windowText(form->Edit3), L"StartUp\\Documents\\");
  EXPECT_EQ(windowText(form->Edit4), L"assets\\internal\\");
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg"}));
  // The data folder's own row at the top, then its contents.
  const std::vector<std::wstring> texts = rowTexts();
  ASSERT_EQ(texts.size(), 1 + kDemoPaths.size());
  EXPECT_EQ(texts[0], L"data");
  for (std::size_t row = 0; row < texts.size(); ++row) {
    const SelectionTree::Entry shown = form->VirtualStringTree1.rows().entryAt(row);
    EXPECT_EQ(utf8Text(texts[row]), tree().GetSelectionData(shown)->DisplayName);
    const bool folder = tree().childCount(shown) > 0;
    const RECT box = form->VirtualStringTree1.checkBoxRect(row);
    const RECT button = form->VirtualStringTree1.expandButtonRect(row);
    EXPECT_EQ(IsRectEmpty(&box), folder) << utf8Text(texts[row]);
    EXPECT_EQ(IsRectEmpty(&button), !folder) << utf8Text(texts[row]);
  }
  EXPECT_EQ(focusedRow(), -1);
  EXPECT_TRUE(utf8Text(windowText(form->StatusBar1)).starts_with("Demo.dproj: 7 files in data\\, 2 ticked; "))
      << utf8Text(windowText(form->StatusBar1));

  // The link goes to the shell without its leading space.
  clickLink();
  EXPECT_EQ(addresses, std::vector<std::string>{"https://github.com/quorvane/quorvane"});

  // A larger window, and the smallest one the window keeps.
  RECT frame{};
  GetWindowRect(form->Handle, &frame);
  SetWindowPos(form->Handle, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50,
               SWP_NOMOVE | SWP_NOZORDER);
  pump();
  expectPlacedByTheLayout(*form);
  SetWindowPos(form->Handle, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  pump();
  GetClientRect(form->Handle, &client);
  const WindowLayout layout = layoutWindow(form->layoutInput());
  EXPECT_EQ(client.right, layout.smallestWidth);
  EXPECT_EQ(client.bottom, layout.smallestHeight);
  expectPlacedByTheLayout(*form);
  EXPECT_TRUE(errors.empty());
}

// An error of any kind that escapes the handling of a message is shown in the
// error box, with the application's caption, and the window goes on.
TEST_F(Win32WindowTest, LastResortShowsWhatEscapesAHandler) {
  start();
  addressFailure = [] { throw 42; };
  clickLink();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].caption, L"test_win32");
  EXPECT_EQ(errors[0].text, L"An error of an unknown kind occurred.");
  addressFailure = nullptr;
  clickLink();
  EXPECT_EQ(addresses.size(), 2u);
  EXPECT_EQ(errors.size(), 1u);
}

// --- Target platforms ----------------------------------------------------------------------

// The target check boxes: their ticks and the macOS prefix go into the
// update and stay with the project.
TEST_F(Win32WindowTest, TargetCheckBoxesAndTheMacOSPrefixGoIntoTheUpdate) {
  start();
  EXPECT_EQ(windowText(form->Edit5), L"Contents\\Resources\\");
  for (std::size_t i = 0; i < kKnownTargets.size(); ++i) {
    EXPECT_EQ(utf8Text(windowText(form->CheckBoxes[i])), kKnownTargets[i]);
    const bool designed = i == 0 || kKnownTargets[i] == "iOSDevice" || kKnownTargets[i] == "iOSSimulator";
    EXPECT_EQ(SendMessageW(form->CheckBoxes[i], BM_GETCHECK, 0, 0) == BST_CHECKED, designed) << kKnownTargets[i];
  }

  // Unticked Android, ticked OSX64 (a click and the space bar), another macOS prefix.
  click(form->targetBox("Android"));
  SetFocus(form->targetBox("OSX64"));
  SendMessageW(form->targetBox("OSX64"), WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(form->targetBox("OSX64"), WM_KEYUP, VK_SPACE, 0);
  pump();
  typeInto(form->Edit5, L"Contents\\MacOS\\");
  click(form->Button6);
  EXPECT_TRUE(errors.empty());
  const std::string project = readFile(demo_);
  // The example's entries carry a configuration and end their platforms in
  // Overwrite, so the update writes them so too.
  EXPECT_TRUE(contains(project,
                       "        <DeployFile LocalName=\"data\\images\\logo.svg\" Configuration=\"Debug\" "
                       "Class=\"File\">\r\n"))
      << project;
  EXPECT_TRUE(contains(project,
                       "          <Platform Name=\"OSX64\">\r\n"
                       "            <RemoteDir>Contents\\MacOS\\images\\</RemoteDir>\r\n"
                       "            <RemoteName>logo.svg</RemoteName>\r\n"
                       "            <Overwrite>true</Overwrite>\r\n"
                       "          </Platform>\r\n"))
      << project;
  const std::string selection = readFile(fs::path(demo_).replace_extension(".ZELK"));
  EXPECT_TRUE(contains(selection, " targets=\"iOSDevice,iOSSimulator,OSX64\" macOS=\"Contents\\MacOS\\\"><files>"))
      << selection;

  // The next start shows them again.
  form.reset();
  start();
  EXPECT_EQ(SendMessageW(form->targetBox("OSX64"), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(form->targetBox("Android"), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(windowText(form->Edit5), L"Contents\\MacOS\\");
  EXPECT_TRUE(errors.empty());
}

// --- Ticks: space bar, mouse, bulk buttons ------------------------------------------------

TEST_F(Win32WindowTest, SpaceBarTicksAndUpdateWritesTheProjectAndTheSelectionFile) {
  const std::string original = readFile(demo_);
  start();
  focusRowWithKeys("readme.txt");
  EXPECT_EQ(tree().focused(), entry("readme.txt"));
  keyDown(VK_SPACE);  // held: not yet ticked
  EXPECT_FALSE(tree().isChecked(entry("readme.txt")));
  keyUp(VK_SPACE);
  EXPECT_TRUE(tree().isChecked(entry("readme.txt")));
  key(VK_SPACE);
  EXPECT_FALSE(tree().isChecked(entry("readme.txt")));
  key(VK_SPACE);
  focusRowWithKeys("texts");  // a folder has no box
  key(VK_SPACE);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg", "readme.txt"}));

  click(form->Button6);
  EXPECT_TRUE(errors.empty());
  const std::string status = utf8Text(windowText(form->StatusBar1));
  EXPECT_TRUE(status.starts_with("Demo.dproj: 2 added, 0 removed, 0 updated, 1 kept; backup backup.dproj\\Demo.dproj-"))
      << status;
  // The ticks went to the selection file, the old project file to the backup.
  EXPECT_EQ(readFile(fs::path(demo_).replace_extension(".ZELK")),
            selectionFile(pathText(demo_), "data", {"config\\settings.json", "images\\logo.svg", "readme.txt"}));
  std::vector<fs::path> backups;
  for (const auto& item : fs::directory_iterator(demo_.parent_path() / "backup.dproj")) backups.push_back(item.path());
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(readFile(backups[0]), original);
  EXPECT_TRUE(backups[0].filename().string().starts_with("Demo.dproj-"));
  // The project file: an entry for each ticked file with its three targets in
  // the example's own shape (a configuration, Overwrite), the rest as it was,
  // CR LF line ends.
  const std::string project = readFile(demo_);
  EXPECT_TRUE(contains(project,
                       "        <DeployFile LocalName=\"data\\readme.txt\" Configuration=\"Debug\" Class=\"File\">\r\n"
                       "          <Platform Name=\"Android\">\r\n"
                       "            <RemoteDir>assets\\internal\\</RemoteDir>\r\n"
                       "            <RemoteName>readme.txt</RemoteName>\r\n"
                       "            <Overwrite>true</Overwrite>\r\n"
                       "          </Platform>\r\n"
                       "          <Platform Name=\"iOSDevice\">\r\n"
                       "            <RemoteDir>StartUp\\Documents\\</RemoteDir>\r\n"
                       "            <RemoteName>readme.txt</RemoteName>\r\n"
                       "            <Overwrite>true</Overwrite>\r\n"
                       "          </Platform>\r\n"
                       "          <Platform Name=\"iOSSimulator\">\r\n"
                       "            <RemoteDir>StartUp\\Documents\\</RemoteDir>\r\n"
                       "            <RemoteName>readme.txt</RemoteName>\r\n"
                       "            <Overwrite>true</Overwrite>\r\n"
                       "          </Platform>\r\n"
                       "        </DeployFile>\r\n"))
      << project;
  EXPECT_TRUE(contains(project, "<DeployFile LocalName=\"data\\images\\logo.svg\""));
  EXPECT_TRUE(contains(project, "<RemoteDir>StartUp\\Documents\\images\\</RemoteDir>"));
  EXPECT_TRUE(contains(project, "<DeployFile LocalName=\"data\\config\\settings.json\""));
  EXPECT_TRUE(contains(project, "<DeployFile LocalName=\"Android64\\Debug\\libDemo.so\""));
  EXPECT_FALSE(contains(project, "defaults.json"));
  EXPECT_EQ(std::count(project.begin(), project.end(), '\n'), std::count(project.begin(), project.end(), '\r'));

  // A second update changes nothing in the project file.
  click(form->Button6);
  EXPECT_EQ(readFile(demo_), project);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Win32WindowTest, MouseTicksOnTheBoxOnlyAndOpensAndClosesFolders) {
  start();
  CheckTreeList& view = form->VirtualStringTree1;
  // A click on a file's box ticks it and moves no focus.
  clickAt(centreOf(view.checkBoxRect(rowOf("texts\\welcome.txt"))));
  EXPECT_TRUE(tree().isChecked(entry("texts\\welcome.txt")));
  EXPECT_EQ(focusedRow(), -1);
  EXPECT_EQ(GetFocus(), list());
  // A press on a box released over another row changes nothing.
  const POINT press = centreOf(view.checkBoxRect(rowOf("readme.txt")));
  const POINT elsewhere = textOf("config");
  SendMessageW(list(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  SendMessageW(list(), WM_LBUTTONUP, 0, MAKELPARAM(elsewhere.x, elsewhere.y));
  EXPECT_FALSE(tree().isChecked(entry("readme.txt")));
  // A click on a name focuses the row and ticks nothing.
  clickAt(textOf("readme.txt"));
  EXPECT_EQ(focusedRow(), static_cast<int>(rowOf("readme.txt")));
  EXPECT_FALSE(tree().isChecked(entry("readme.txt")));

  // The expand button closes and opens a folder; the rows below it follow.
  clickAt(centreOf(view.expandButtonRect(rowOf("images"))));
  EXPECT_FALSE(tree().isExpanded(entry("images")));
  EXPECT_EQ(sorted(shownPaths()), sorted({"config", "config\\defaults.json", "config\\settings.json", "images",
                                          "readme.txt", "texts", "texts\\welcome.txt"}));
  EXPECT_EQ(rowTexts().size(), 1 + 7u);
  // The focus stays on its entry, which has moved up.
  EXPECT_EQ(focusedRow(), static_cast<int>(rowOf("readme.txt")));
  clickAt(centreOf(view.expandButtonRect(rowOf("images"))));
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);

  // A double click on a folder's name closes it; the arrows open and close it.
  doubleClickAt(textOf("config"));
  EXPECT_FALSE(tree().isExpanded(entry("config")));
  EXPECT_EQ(focusedRow(), static_cast<int>(rowOf("config")));
  key(VK_RIGHT);
  EXPECT_TRUE(tree().isExpanded(entry("config")));
  key(VK_RIGHT);  // into the open folder
  EXPECT_EQ(tree().focused(), tree().firstChild(entry("config")));
  key(VK_LEFT);  // back to the folder
  key(VK_LEFT);
  EXPECT_FALSE(tree().isExpanded(entry("config")));
  // Closing a folder around the focused row gives the folder the focus.
  key(VK_RIGHT);
  focusRowWithKeys("images\\icons\\add.svg");
  clickAt(centreOf(view.expandButtonRect(rowOf("images"))));
  EXPECT_EQ(tree().focused(), entry("images"));
  EXPECT_EQ(focusedRow(), static_cast<int>(rowOf("images")));
  // Ticks under a closed folder are kept.
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg", "texts\\welcome.txt"}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Win32WindowTest, BulkButtonsTickTheFocusedSubTreeAndReloadKeepsTheTicks) {
  start();
  // Nothing focused yet: the bulk buttons do nothing.
  click(form->Button4);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg"}));

  focusRowWithKeys("images");
  click(form->Button4);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\icons\\add.svg",
                                           "images\\icons\\remove.svg", "images\\logo.svg"}));
  focusRowWithKeys("images\\icons");
  click(form->Button5);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg"}));
  focusRowWithKeys("texts\\welcome.txt");
  click(form->Button4);

  // Reload saves the ticks first, then lists the folder again: a new file shows,
  // the ticks stay, no row is focused.
  writeFile(demo_.parent_path() / "data" / "texts" / "new.txt", "new");
  click(form->Button3);
  EXPECT_TRUE(errors.empty());
  EXPECT_NE(entry("texts\\new.txt"), SelectionTree::None);
  EXPECT_EQ(rowTexts().size(), 1 + kDemoPaths.size() + 1);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg", "texts\\welcome.txt"}));
  EXPECT_EQ(focusedRow(), -1);
  EXPECT_EQ(tree().focused(), SelectionTree::None);
  EXPECT_EQ(readFile(fs::path(demo_).replace_extension(".ZELK")),
            selectionFile(pathText(demo_), "data", {"config\\settings.json", "images\\logo.svg", "texts\\welcome.txt"}));
}

// --- Open: the two dialogs ------------------------------------------------------------------

TEST_F(Win32WindowTest, OpenTakesUpAProjectAndADataFolderFromTheDialogs) {
  const fs::path other = copyDemo("Other");
  writeFile(fs::path(other).replace_extension(".ZELK"),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ZELK project=\"Other.dproj\" data=\"data\\images\" "
            "iOS=\"Other\\iOS\\\" Android=\"Other\\Android\\\"><files><file>icons\\add.svg</file></files></ZELK>\n");
  start();
  click(form->Button1);  // cancelled: nothing changes
  ASSERT_EQ(dialogsShown.size(), 1u);
  EXPECT_EQ(dialogsShown[0].filters.size(), 2u);
  EXPECT_EQ(dialogsShown[0].filters[0].pattern, "*.dproj");
  EXPECT_EQ(dialogsShown[0].fileName, "");
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(demo_));
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);

  dialogAnswers.push_back(FileDialogChoice{pathText(other), 0});
  click(form->Button1);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(other));
  EXPECT_EQ(windowText(form->Edit2), L"data\\images");
  EXPECT_EQ(windowText(form->Edit3), L"Other\\iOS\\");
  EXPECT_EQ(windowText(form->Edit4), L"Other\\Android\\");
  EXPECT_EQ(sorted(shownPaths()), sorted({"icons", "icons\\add.svg", "icons\\remove.svg", "logo.svg"}));
  EXPECT_EQ(tickedPaths(), Paths{"icons\\add.svg"});

  // The data folder's Open: the folder chooser, starting in the project's
  // folder; the chosen folder goes into the box relative to the project's
  // folder, and the tree shows it.
  const fs::path texts = other.parent_path() / "data" / "texts";
  folderAnswers.push_back(pathText(texts));
  click(form->Button2);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(foldersShown.size(), 1u);
  EXPECT_EQ(foldersShown[0].initialFolder, pathText(other.parent_path()) + "\\");
  EXPECT_EQ(windowText(form->Edit2), L"data\\texts\\");
  EXPECT_EQ(shownPaths(), Paths{"welcome.txt"});
  click(form->Button2);  // cancelled
  EXPECT_EQ(shownPaths(), Paths{"welcome.txt"});
  // The project dialog keeps the path chosen last.
  click(form->Button1);
  EXPECT_EQ(dialogsShown.back().fileName, pathText(other));

  // A project file dropped on the window is opened; any other file is not.
  dropOnWindow(demo_.parent_path() / "data" / "readme.txt");
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(other));
  dropOnWindow(demo_);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(demo_));
  EXPECT_EQ(windowText(form->Edit2), L"data");
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);
}

// --- Errors: the system's error box, and a close that fails ----------------------------------

TEST_F(Win32WindowTest, ErrorsShowInTheSystemErrorBoxAndAFailedCloseKeepsTheWindowOpen) {
  useSystemErrorBox();
  start();
  typeInto(form->Edit2, L"no such folder");
  click(form->Button3);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].caption, L"test_win32");
  // The message, and on a second line the folder it concerns.
  EXPECT_EQ(errors[0].text, L"The data folder \"no such folder\" does not exist.\n" +
                                (demo_.parent_path() / "no such folder").wstring());
  EXPECT_TRUE(errors[0].errorIcon);
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);  // the tree as it was

  typeInto(form->Edit2, L"data");
  const fs::path selection = fs::path(demo_).replace_extension(".ZELK");
  SetFileAttributesW(selection.c_str(), FILE_ATTRIBUTE_READONLY);
  const std::string ticks = readFile(selection);
  typeInto(form->Edit1, L"typed, never loaded");
  // The ticks cannot be saved: the error, then the question whether to close
  // without them. No keeps the window open.
  SendMessageW(form->Handle, WM_CLOSE, 0, 0);
  pump();
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_TRUE(utf8Text(errors[1].text).starts_with("Cannot create file")) << utf8Text(errors[1].text);
  EXPECT_EQ(questions, std::vector<std::wstring>{wideText(Workflow::kCloseWithoutSaving)});
  ASSERT_NE(form->Handle, nullptr);
  EXPECT_TRUE(IsWindowVisible(form->Handle));
  EXPECT_EQ(rememberedProject(), pathText(demo_));

  // Yes closes without the ticks; the project box is remembered all the same.
  questionAnswers.push_back(true);
  SendMessageW(form->Handle, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(form->Handle, nullptr);
  EXPECT_EQ(errors.size(), 3u);
  EXPECT_EQ(questions.size(), 2u);
  EXPECT_EQ(readFile(selection), ticks);
  EXPECT_EQ(rememberedProject(), "typed, never loaded");
}

// A selection file another program changed: Reload asks through the
// window's yes/no/cancel question; Yes writes the ticks over it.
TEST_F(Win32WindowTest, ASelectionFileChangedElsewhereIsAskedAbout) {
  start();
  focusRowWithKeys("readme.txt");
  key(VK_SPACE);
  const fs::path selection = fs::path(demo_).replace_extension(".ZELK");
  writeFile(selection, "<?xml version=\"1.0\"?>\n<ZELK data=\"data\"><files/></ZELK>\n");
  choiceAnswers.push_back(WindowView::Answer::Yes);
  click(form->Button3);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(choices.size(), 1u);
  EXPECT_NE(utf8Text(choices[0]).find("Yes: write the ticks shown over it."), std::string::npos)
      << utf8Text(choices[0]);
  EXPECT_NE(readFile(selection).find("<file>readme.txt</file>"), std::string::npos) << readFile(selection);
}

// The program's arguments reach the workflow: the project named there is
// opened instead of the remembered one.
TEST_F(Win32WindowTest, AProjectOnTheCommandLineIsOpened) {
  const fs::path other = copyDemo("Other");
  start({"quorvane.exe", pathText(other)});
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(other));
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);
}

TEST_F(Win32WindowTest, CloseSavesTheTicksAndRemembersTheProject) {
  start();
  focusRowWithKeys("readme.txt");
  key(VK_SPACE);
  SendMessageW(form->Handle, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(form->Handle, nullptr);
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(readFile(fs::path(demo_).replace_extension(".ZELK")),
            selectionFile(pathText(demo_), "data", {"config\\settings.json", "images\\logo.svg", "readme.txt"}));
  EXPECT_EQ(rememberedProject(), pathText(demo_));
}

// A folder the reload could not list says so after its name: it is no empty
// folder, and its files keep their entries.
TEST_F(Win32WindowTest, AFolderThatCouldNotBeReadSaysSo) {
  start();
  const SelectionTree::Entry texts = entry("texts");
  ASSERT_NE(texts, SelectionTree::None);
  tree().setUnreadable(texts);  // as the scan marks it
  InvalidateRect(list(), nullptr, TRUE);
  UpdateWindow(list());
  pump();
  const std::vector<std::wstring> shown = rowTexts();
  const std::size_t row = rowOf("texts");
  ASSERT_LT(row, shown.size());
  EXPECT_EQ(utf8Text(shown[row]), "texts" + std::string(kUnreadableFolderSuffix));
  EXPECT_EQ(utf8Text(shown[rowOf("readme.txt")]), "readme.txt");
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace quorvane::win32_test
