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

TEST_F(Win32WindowTest, StartsAsDesignedOnTheRememberedProject) {
  start();
  EXPECT_EQ(windowText(form->Handle), L"Quorvane v 1.0");
  const int dpi = static_cast<int>(form->dpi());
  auto at = [dpi](int designed) { return MulDiv(designed, dpi, 96); };
  RECT client{};
  GetClientRect(form->Handle, &client);
  EXPECT_EQ(client.right, at(832));
  EXPECT_EQ(client.bottom, at(609));

  // Every control where the design puts it (labels at least as wide as designed).
  struct Placed {
    HWND control;
    int left, top, width, height;
    bool label;
  };
  const Placed design[] = {
      {form->Panel1, 0, 0, 832, 149, false},   {form->Label1, 15, 13, 46, 13, true},
      {form->Edit1, 112, 8, 667, 21, false},   {form->Button1, 785, 8, 41, 21, false},
      {form->Label2, 15, 40, 86, 13, true},    {form->Edit2, 112, 35, 667, 21, false},
      {form->Button2, 785, 35, 41, 21, false}, {form->Label3, 15, 68, 51, 13, true},
      {form->Label4, 15, 92, 72, 13, true},    {form->Button3, 8, 124, 75, 25, false},
      {form->Button4, 89, 124, 120, 25, false}, {form->Button5, 215, 124, 120, 25, false},
      {form->Button6, 707, 117, 119, 32, false}, {list(), 0, 149, 832, 434, false},
      {form->StatusBar1, 6, 583, 820, 13, false}, {form->Label5, 0, 596, 832, 13, false},
  };
  for (const Placed& placed : design) {
    const RECT rect = placeOf(placed.control);
    SCOPED_TRACE(utf8Text(windowText(placed.control)));
    EXPECT_EQ(rect.left, at(placed.left));
    EXPECT_EQ(rect.top, at(placed.top));
    EXPECT_EQ(rect.bottom - rect.top, at(placed.height));
    if (placed.label)
      EXPECT_GE(rect.right - rect.left, at(placed.width));
    else
      EXPECT_EQ(rect.right - rect.left, at(placed.width));
  }
  const std::pair<HWND, const wchar_t*> captions[] = {
      {form->Label1, L"DProjFile:"},     {form->Label2, L"Data Folder Root:"},
      {form->Label3, L"iOS Prefix:"},     {form->Label4, L"Android Prefix:"},
      {form->Button1, L"Open"},           {form->Button2, L"Open"},
      {form->Button3, L"Reload"},         {form->Button4, L"Check all sub Items"},
      {form->Button5, L"Uncheck all sub Items"}, {form->Button6, L"Update DPROJ"},
      {form->Label5, L" https://github.com/quorvane/quorvane"},
  };
  for (const auto& [control, caption] : captions) EXPECT_EQ(windowText(control), caption);
  LOGFONTW bold{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form->Button6, WM_GETFONT, 0, 0)), sizeof(bold), &bold);
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(std::wstring(bold.lfFaceName), L"Tahoma");

  // The tree has the focus; Tab goes through the boxes and buttons in their order.
  EXPECT_EQ(GetFocus(), list());
  const HWND order[] = {form->Edit1,
                        form->Button1,
                        form->Edit2,
                        form->Button2,
                        form->Edit3,
                        form->targetBox("iOSDevice64"),
                        form->targetBox("iOSSimARM64"),
                        form->targetBox("iOSDevice"),
                        form->targetBox("iOSSimulator"),
                        form->Edit4,
                        form->Edit5,
                        form->targetBox("Android"),
                        form->targetBox("Android64"),
                        form->targetBox("OSX64"),
                        form->targetBox("OSXARM64"),
                        form->Button3,
                        form->Button4,
                        form->Button5,
                        form->CheckBoxIdeLayout,
                        form->Button6,
                        list(),
                        form->Edit1};
  for (std::size_t i = 1; i < std::size(order); ++i)
    EXPECT_EQ(GetNextDlgTabItem(form->Handle, order[i - 1], FALSE), order[i]) << "after tab stop " << i - 1;

  // The remembered project with the settings and ticks of its selection file;
  // the whole tree open, folders without a box, files with one.
  EXPECT_EQ(utf8Text(windowText(form->Edit1)), pathText(demo_));
  EXPECT_EQ(windowText(form->Edit2), L"data");
  EXPECT_EQ(windowText(form->Edit3), L"StartUp\\Documents\\");
  EXPECT_EQ(windowText(form->Edit4), L"assets\\internal\\");
  EXPECT_EQ(sorted(shownPaths()), kDemoPaths);
  EXPECT_EQ(sorted(tickedPaths()), sorted({"config\\settings.json", "images\\logo.svg"}));
  const std::vector<std::wstring> texts = rowTexts();
  ASSERT_EQ(texts.size(), kDemoPaths.size());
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
  SendMessageW(form->Panel1, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(form->Label5), STN_CLICKED),
               reinterpret_cast<LPARAM>(form->Label5));
  EXPECT_EQ(addresses, std::vector<std::string>{"https://github.com/quorvane/quorvane"});

  // A larger window stretches the boxes, moves the right-hand buttons, gives
  // the tree the height and keeps the link at the bottom.
  const int width3 = placeOf(form->Edit3).right - placeOf(form->Edit3).left;
  const int width4 = placeOf(form->Edit4).right - placeOf(form->Edit4).left;
  const int osxArmLeft = placeOf(form->targetBox("OSXARM64")).left;
  RECT frame{};
  GetWindowRect(form->Handle, &frame);
  SetWindowPos(form->Handle, nullptr, 0, 0, frame.right - frame.left + 100, frame.bottom - frame.top + 50,
               SWP_NOMOVE | SWP_NOZORDER);
  pump();
  auto width = [](HWND control) { return placeOf(control).right - placeOf(control).left; };
  EXPECT_EQ(width(form->Edit1), at(667) + 100);
  EXPECT_EQ(width(form->Edit3), width3 + 100);
  EXPECT_EQ(width(form->Edit4), width4 + 50);
  EXPECT_EQ(placeOf(form->targetBox("OSXARM64")).left, osxArmLeft + 100);
  EXPECT_EQ(placeOf(form->Button1).left, at(785) + 100);
  EXPECT_EQ(placeOf(form->Button6).left, at(707) + 100);
  EXPECT_EQ(placeOf(form->Button3).left, at(8));
  EXPECT_EQ(placeOf(form->Button5).left, at(215));
  EXPECT_EQ(placeOf(list()).bottom - placeOf(list()).top, at(434) + 50);
  EXPECT_EQ(placeOf(form->Label5).top, at(596) + 50);
  EXPECT_EQ(width(form->Label5), at(832) + 100);

  // The window keeps a smallest size in which no control covers another.
  SetWindowPos(form->Handle, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER);
  pump();
  GetClientRect(form->Handle, &client);
  EXPECT_GT(client.right, 0);
  EXPECT_LE(placeOf(form->Button5).right + at(6), placeOf(form->CheckBoxIdeLayout).left);
  EXPECT_LE(placeOf(form->CheckBoxIdeLayout).right, placeOf(form->Button6).left);
  EXPECT_LT(placeOf(form->Edit1).left, placeOf(form->Edit1).right);
  EXPECT_LE(placeOf(form->Edit1).right, placeOf(form->Button1).left);
  EXPECT_LE(placeOf(form->Button6).right, client.right);
  EXPECT_GT(placeOf(list()).bottom - placeOf(list()).top, 0);
  EXPECT_EQ(placeOf(form->Label5).bottom, client.bottom);
  EXPECT_TRUE(errors.empty());
}

// --- Target platforms ----------------------------------------------------------------------

// The target check boxes in two rows of four at the right of the prefix
// boxes; their ticks and the macOS prefix go into the update and stay with
// the project.
TEST_F(Win32WindowTest, TargetCheckBoxesAndTheMacOSPrefixGoIntoTheUpdate) {
  start();
  const int dpi = static_cast<int>(form->dpi());
  auto at = [dpi](int designed) { return MulDiv(designed, dpi, 96); };
  const HWND upper[] = {form->targetBox("iOSDevice64"), form->targetBox("iOSSimARM64"), form->targetBox("iOSDevice"),
                        form->targetBox("iOSSimulator")};
  const HWND lower[] = {form->targetBox("Android"), form->targetBox("Android64"), form->targetBox("OSX64"),
                        form->targetBox("OSXARM64")};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(placeOf(upper[i]).top, at(63));
    EXPECT_EQ(placeOf(lower[i]).top, at(90));
    EXPECT_EQ(placeOf(upper[i]).left, placeOf(lower[i]).left);
    EXPECT_EQ(placeOf(upper[i]).right, placeOf(lower[i]).right);
    if (i > 0) {
      EXPECT_EQ(placeOf(upper[i]).left, placeOf(upper[i - 1]).right + at(6));
    }
  }
  RECT client{};
  GetClientRect(form->Handle, &client);
  EXPECT_EQ(placeOf(upper[3]).right, client.right - at(6));
  EXPECT_EQ(placeOf(form->Edit3).left, at(112));
  EXPECT_EQ(placeOf(form->Edit3).right + at(6), placeOf(upper[0]).left);
  EXPECT_EQ(placeOf(form->Edit4).left, at(112));
  EXPECT_LT(placeOf(form->Edit4).right, placeOf(form->Label6).left);
  EXPECT_LT(placeOf(form->Label6).right, placeOf(form->Edit5).left);
  EXPECT_EQ(placeOf(form->Edit5).right, placeOf(form->Edit3).right);
  EXPECT_EQ(placeOf(form->Label6).top, at(92));
  EXPECT_EQ(windowText(form->Label6), L"macOS Prefix:");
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
  EXPECT_TRUE(contains(project,
                       "        <DeployFile LocalName=\"data\\images\\logo.svg\" Class=\"File\">\r\n"))
      << project;
  EXPECT_TRUE(contains(project,
                       "          <Platform Name=\"OSX64\">\r\n"
                       "            <RemoteDir>Contents\\MacOS\\images\\</RemoteDir>\r\n"
                       "            <RemoteName>logo.svg</RemoteName>\r\n"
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
  // The project file: an entry for each ticked file with its three targets, the
  // rest as it was, CR LF line ends.
  const std::string project = readFile(demo_);
  EXPECT_TRUE(contains(project,
                       "        <DeployFile LocalName=\"data\\readme.txt\" Class=\"File\">\r\n"
                       "          <Platform Name=\"Android\">\r\n"
                       "            <RemoteDir>assets\\internal\\</RemoteDir>\r\n"
                       "            <RemoteName>readme.txt</RemoteName>\r\n"
                       "          </Platform>\r\n"
                       "          <Platform Name=\"iOSDevice\">\r\n"
                       "            <RemoteDir>StartUp\\Documents\\</RemoteDir>\r\n"
                       "            <RemoteName>readme.txt</RemoteName>\r\n"
                       "          </Platform>\r\n"
                       "          <Platform Name=\"iOSSimulator\">\r\n"
                       "            <RemoteDir>StartUp\\Documents\\</RemoteDir>\r\n"
                       "            <RemoteName>readme.txt</RemoteName>\r\n"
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
  EXPECT_EQ(rowTexts().size(), 7u);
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
  EXPECT_EQ(rowTexts().size(), kDemoPaths.size() + 1);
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
  // folder; the chosen folder goes into the box, and the tree shows it.
  const fs::path texts = other.parent_path() / "data" / "texts";
  folderAnswers.push_back(pathText(texts));
  click(form->Button2);
  EXPECT_TRUE(errors.empty());
  ASSERT_EQ(foldersShown.size(), 1u);
  EXPECT_EQ(foldersShown[0].initialFolder, pathText(other.parent_path()) + "\\");
  EXPECT_EQ(utf8Text(windowText(form->Edit2)), pathText(texts) + "\\");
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
  EXPECT_EQ(errors[0].text, L"File not found.\n" + (demo_.parent_path() / "no such folder").wstring());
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

}  // namespace
}  // namespace quorvane::win32_test
