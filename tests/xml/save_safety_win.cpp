// Saving on Windows never leaves a damaged file: refused targets (read-only,
// locked by another program, a folder, a missing folder) stay untouched and
// are reported with the system's reason; a failed write (a full disk)
// leaves the old file and no temporary; the replaced file keeps its
// attributes.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document_support.h"
#include "platform/files.h"
#include "xml/file_io.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

// The same count gives the same content, so tests compare a saved file with a second
// sampleDocument(). With 0 the files element stays empty.
Document sampleDocument(int files = 3) {
  Document doc;
  Node root = doc.root();
  root.setName("ZELK");
  root.setAttribute("project", "p.dproj");
  Node list = root.addChild("files");
  for (int i = 0; i < files; ++i) list.addChild("file").setText("folder\\file" + std::to_string(i) + ".png");
  return doc;
}

std::size_t entriesIn(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Used around load as well as save; a call that goes through gives "(no error)", which differs
// from every message built by expectedError.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(no error)";
}

// The start of the message is passed in: "Cannot create" is followed by the word file, the quoted
// full path and the system's text. That text comes from systemErrorMessage, so the tests do not
// depend on its wording.
std::string expectedError(const char* what, const std::string& path, DWORD code) {
  return std::string(what) + " file \"" + fullPathText(path) + "\". " + systemErrorMessage(static_cast<int>(code));
}

// On failure Windows returns INVALID_FILE_ATTRIBUTES, which has every bit set, so a missing file
// does not pass for one that is hidden and not read-only.
DWORD attributesOf(const std::string& path) { return GetFileAttributesW(fsPath(path).c_str()); }

TEST(SaveOnWindows, NewFileGetsTheBytesAndNoTemporaryStays) {
  TempFolder folder;
  const std::string path = folder.text("new.ZELK");
  Document doc = sampleDocument();
  doc.save(path);
  EXPECT_EQ(readFile(path), doc.saveBytes());
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(SaveOnWindows, TheReplacedFileKeepsItsAttributes) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old");
  const DWORD kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE;
  ASSERT_TRUE(SetFileAttributesW(fsPath(path).c_str(), kept));
  sampleDocument().save(path);
  EXPECT_EQ(readFile(path), sampleDocument().saveBytes());
  // The archive bit is left out because Windows sets it by itself on written files. Hidden must
  // have survived, and read-only must not have appeared.
  EXPECT_EQ(attributesOf(path) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY), FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// The replaced file's named streams go to the new file (a file system or a
// system without them, wine's for one, skips the test).
TEST(SaveOnWindows, TheReplacedFileKeepsItsStreams) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old");
  // A colon and a name after the path address a named stream of that file.
  const std::wstring stream = fsPath(path).wstring() + L":quorvane.note";
  HANDLE h = CreateFileW(stream.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no named streams here";
  DWORD done = 0;
  const bool wrote = WriteFile(h, "kept", 4, &done, nullptr) && done == 4;
  CloseHandle(h);
  ASSERT_TRUE(wrote);
  sampleDocument().save(path);
  EXPECT_EQ(readFile(path), sampleDocument().saveBytes());
  // OPEN_EXISTING makes this fail if the stream was not carried over, where CREATE_ALWAYS would
  // make an empty one.
  h = CreateFileW(stream.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << "the stream is gone";
  char buffer[16] = {};
  EXPECT_TRUE(ReadFile(h, buffer, sizeof buffer, &done, nullptr));
  CloseHandle(h);
  EXPECT_EQ(std::string(buffer, done), "kept");
}

TEST(SaveOnWindows, RefusedTargetsStayAsTheyWere) {
  TempFolder folder;
  const std::string readOnly = folder.text("ro.dproj");
  writeFile(readOnly, "old bytes");
  ASSERT_TRUE(SetFileAttributesW(fsPath(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
  const std::string locked = folder.text("locked.dproj");
  writeFile(locked, "locked bytes");
  const std::string missingFolder = folder.text("missing") + "\\x.ZELK";
  const std::string isFolder = folder.text("sub");
  std::filesystem::create_directory(isFolder);

  // Another program holds the file open and shares nothing.
  HANDLE other = CreateFileW(fsPath(locked).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The reasons are those Windows gives: a folder opened as a file is access denied, and a missing
  // parent folder is path not found, unlike the file not found of a missing last name.
  const struct {
    std::string path;
    DWORD reason;
  } cases[] = {
      {readOnly, ERROR_ACCESS_DENIED},
      {locked, ERROR_SHARING_VIOLATION},
      {missingFolder, ERROR_PATH_NOT_FOUND},
      {isFolder, ERROR_ACCESS_DENIED},
  };
  for (const auto& c : cases)
    EXPECT_EQ(errorOf([&] { sampleDocument().save(c.path); }), expectedError("Cannot create", c.path, c.reason));
  // Has to be closed before the file is read below, as the handle shares nothing and the read
  // would be refused too.
  CloseHandle(other);

  EXPECT_EQ(readFile(readOnly), "old bytes");
  EXPECT_EQ(attributesOf(readOnly) & FILE_ATTRIBUTE_READONLY, static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(readFile(locked), "locked bytes");
  // These are ro.dproj, locked.dproj and sub; a temporary or a newly made missing folder would be
  // a fourth.
  EXPECT_EQ(entriesIn(folder.path()), 3u);
  // Windows does not delete a read-only file, so the attribute goes before the folder is cleaned
  // up.
  SetFileAttributesW(fsPath(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(SaveOnWindows, AFullDiskKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old bytes");
  const std::string bytes = sampleDocument(40'000).saveBytes();
  for (std::size_t failAt : {std::size_t{0}, std::size_t{300'000}}) {
    auto fault = [failAt](std::size_t written, std::size_t) {
      // The round with failAt 0 fails at the first call; the one with 300'000 lets calls pass with
      // 0 until that many bytes are written.
      return written >= failAt ? static_cast<int>(ERROR_DISK_FULL) : 0;
    };
    const std::string message = errorOf([&] {
      saveFileSafely(
          path,
          [&](const ByteSink& sink) {
            // Hands the bytes over in slices of 65536; substr shortens the last one to what is
            // left, so the slices together are exactly the whole.
            for (std::size_t at = 0; at < bytes.size(); at += 65536) sink(std::string_view(bytes).substr(at, 65536));
          },
          fault);
    });
    EXPECT_EQ(message, expectedError("Cannot write", path, ERROR_DISK_FULL)) << failAt;
    EXPECT_EQ(readFile(path), "old bytes");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
  }
}

TEST(SaveOnWindows, FailureWhileProducingKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old bytes");
  EXPECT_THROW(saveFileSafely(path,
                              [](const ByteSink& sink) {
                                // Output has already begun when the exception comes, and it must
                                // still reach the caller as an XmlError.
                                sink("partial");
                                throw XmlError("stopped");
                              }),
               XmlError);
  EXPECT_EQ(readFile(path), "old bytes");
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

TEST(LoadOnWindows, MissingOrLockedFileLeavesTheDocumentEmptyAndUnsaveable) {
  TempFolder folder;
  Document doc = sampleDocument();
  const std::string missing = folder.text("none.ZELK");
  // The folder exists and just the last name is missing, hence file not found.
  EXPECT_EQ(errorOf([&] { doc.load(missing); }), expectedError("Cannot open", missing, ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(doc.root());
  const std::string locked = folder.text("locked.ZELK");
  writeFile(locked, "<ZELK/>");
  HANDLE other = CreateFileW(fsPath(locked).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  try {
    doc.load(locked);
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), expectedError("Cannot open", locked, ERROR_SHARING_VIOLATION));
    EXPECT_EQ(e.kind(), LoadErrorKind::FileUnreadable);
  }
  // Closed before the save, so that what refuses the save is the failed load and not the lock; the
  // expected message tells the two apart.
  CloseHandle(other);
  EXPECT_EQ(errorOf([&] { doc.save(locked); }),
            "Cannot write file \"" + fullPathText(locked) +
                "\". Loading it failed, so the document holds nothing to write; nothing was written");
  EXPECT_EQ(readFile(locked), "<ZELK/>");
}

// The whole file comes in, whatever its size around the reader's blocks, and
// a file saved over is read back as saved.
TEST(LoadOnWindows, SavedFilesReadBackWhole) {
  TempFolder folder;
  // 0 gives an empty list, while 20'000 entries with at least 16 characters of text each make more
  // than 320,000 bytes. Each count has its own file name, so every round saves to a new file.
  for (int files : {0, 1, 100, 20'000}) {
    const std::string path = folder.text("f" + std::to_string(files) + ".ZELK");
    const Document doc = sampleDocument(files);
    doc.save(path);
    Document back;
    back.load(path);
    EXPECT_EQ(back.saveBytes(), doc.saveBytes()) << files;
  }
}

}  // namespace
}  // namespace quorvane::xml
