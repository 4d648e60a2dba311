// Saving never leaves a damaged file: refused targets stay untouched, a
// failed write leaves the old file and no temporary, permissions survive.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#ifdef __linux__
#include <sys/xattr.h>
#endif
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>

#include "document_support.h"
#include "platform/files.h"
#include "xml/file_io.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

using test::readFile;
using test::TempFolder;
using test::writeFile;

// The content depends only on the count, so a test can compare a saved file with the saveBytes()
// of a second sampleDocument(). Each text has at least 16 characters (folder\file0.png), so 40'000
// entries hold 640,000 or more, well past the 300'000 where the write tests step in.
Document sampleDocument(int files = 3) {
  Document doc;
  Node root = doc.root();
  root.setName("ZELK");
  root.setAttribute("project", "p.dproj");
  Node list = root.addChild("files");
  for (int i = 0; i < files; ++i) list.addChild("file").setText("folder\\file" + std::to_string(i) + ".png");
  return doc;
}

// Counts files and folders directly inside, without going deeper. A temporary left behind by a
// save shows as one entry too many.
std::size_t entriesIn(const std::filesystem::path& folder) {
  std::size_t n = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Turns a failure into its message and success into "(no error)", so a save that should have been
// refused shows up as a text mismatch. Exceptions that are not XmlError pass on to the test
// runner.
std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const XmlError& e) {
    return e.what();
  }
  return "(no error)";
}

TEST(Save, NewFileGetsTheBytesAndTheDefaultMode) {
  TempFolder folder;
  const std::string path = folder.text("new.ZELK");
  Document doc = sampleDocument();
  doc.save(path);
  EXPECT_EQ(readFile(path), doc.saveBytes());
  // The mask can be read only by setting a new one, so it is set to 0 and put back at once.
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a mask of 022 this expects 0666 & ~022 = 0644.
  EXPECT_EQ(test::modeOf(path), 0666u & ~mask);
  EXPECT_EQ(entriesIn(folder.path()), 1u);  // no temporary left
}

TEST(Save, ExistingFileKeepsItsPermissions) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old");
  // 0640 differs from the 0644 a new file gets under the usual mask of 022, so a save that just
  // made a new file would show here.
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  sampleDocument().save(path);
  EXPECT_EQ(test::modeOf(path), 0640u);
  EXPECT_EQ(readFile(path), sampleDocument().saveBytes());
}

#ifdef __linux__
// The replaced file's extended attributes (access control lists among them)
// go to the new file.
TEST(Save, ExistingFileKeepsItsExtendedAttributes) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old");
  const std::string big(3000, 'v');
  if (::setxattr(path.c_str(), "user.quorvane.note", "kept", 4, 0) != 0)
    GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
  // An attribute with no value is still an attribute: getxattr returns 0 for it and -1 for a
  // missing one, which valueOf keeps apart as "" and "(none)".
  ASSERT_EQ(::setxattr(path.c_str(), "user.quorvane.empty", "", 0, 0), 0);
  ASSERT_EQ(::setxattr(path.c_str(), "user.quorvane.big", big.data(), big.size(), 0), 0);
  sampleDocument().save(path);
  EXPECT_EQ(readFile(path), sampleDocument().saveBytes());
  auto valueOf = [&](const char* name) {
    char buffer[4096];
    const ssize_t n = ::getxattr(path.c_str(), name, buffer, sizeof buffer);
    return n < 0 ? std::string("(none)") : std::string(buffer, static_cast<std::size_t>(n));
  };
  EXPECT_EQ(valueOf("user.quorvane.note"), "kept");
  EXPECT_EQ(valueOf("user.quorvane.empty"), "");
  EXPECT_EQ(valueOf("user.quorvane.big"), big);
}
#endif

TEST(Save, ThroughALinkTheLinkStays) {
  TempFolder folder;
  const std::string real = folder.text("real.dproj");
  const std::string link = folder.text("link.dproj");
  writeFile(real, "old");
  std::filesystem::create_symlink(real, link);
  sampleDocument().save(link);
  // Renaming a new file onto the link's path would replace the link itself; is_symlink looks at
  // the path without following it and would catch that.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(readFile(real), sampleDocument().saveBytes());
}

TEST(Save, RefusedTargetsStayAsTheyWere) {
  TempFolder folder;
  const std::string readOnly = folder.text("ro.dproj");
  writeFile(readOnly, "old bytes");
  // A rename needs write permission on the folder, not on the file it replaces, so the 0444 mode
  // alone would not stop a replacement.
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);
  const std::string missingFolder = folder.text("missing") + "/x.ZELK";
  const std::string isFolder = folder.text("sub");
  std::filesystem::create_directory(isFolder);

  struct Case {
    std::string path;
    int reason;
  };
  const Case cases[] = {{readOnly, EACCES}, {missingFolder, ENOENT}, {isFolder, EISDIR}};
  for (const auto& c : cases) {
    EXPECT_EQ(errorOf([&] { sampleDocument().save(c.path); }),
              "Cannot create file \"" + fullPathText(c.path) + "\". " + std::strerror(c.reason));
  }
  EXPECT_EQ(readFile(readOnly), "old bytes");
  EXPECT_EQ(test::modeOf(readOnly), 0444u);
  // The two are ro.dproj and sub: no temporary stays, and the missing folder was not created on
  // the way.
  EXPECT_EQ(entriesIn(folder.path()), 2u);
}

TEST(Save, FailedWriteKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old bytes");
  // Large enough for several blocks; the disk fills up at the first, then at
  // a later one.
  Document doc = sampleDocument(40'000);
  for (std::size_t failAt : {std::size_t{0}, std::size_t{300'000}}) {
    // With failAt 0 the first call already reports a full disk, as 0 >= 0; with 300'000 the calls
    // return 0, meaning no fault, until that much is written.
    auto fault = [failAt](std::size_t written, std::size_t) { return written >= failAt ? ENOSPC : 0; };
    std::string message = errorOf([&] {
      saveFileSafely(path, [&](const ByteSink& sink) { writeDocument(test::dataOf(doc), sink); }, fault);
    });
    EXPECT_EQ(message, "Cannot write file \"" + fullPathText(path) + "\". " + std::strerror(ENOSPC));
    EXPECT_EQ(readFile(path), "old bytes");
    EXPECT_EQ(entriesIn(folder.path()), 1u);
  }
}

#ifdef O_TMPFILE
// Where the file system writes unnamed files, a save killed halfway leaves
// the old file and nothing else (the named temporary of other systems stays
// behind).
TEST(Save, KilledHalfwayLeavesNothingBehind) {
  TempFolder folder;
  // An unnamed file disappears when its last descriptor is closed, so the probe adds nothing to
  // the entries counted at the end.
  const int probe = ::open(folder.path().c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (probe < 0) GTEST_SKIP() << "no O_TMPFILE here: " << std::strerror(errno);
  ::close(probe);
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old bytes");
  Document doc = sampleDocument(40'000);
  // The save runs in a child because SIGKILL cannot be caught: the process ends with no destructor
  // or cleanup code run, and the test itself must live on to look at the folder.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto killed = [](std::size_t written, std::size_t) {
      if (written >= 300'000) ::raise(SIGKILL);
      return 0;
    };
    // Reaching _exit means the kill did not come; it ends the child without running the test's
    // destructors, TempFolder's among them, and the signal check in the parent then fails.
    saveFileSafely(path, [&](const ByteSink& sink) { writeDocument(test::dataOf(doc), sink); }, killed);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_EQ(readFile(path), "old bytes");
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}
#endif

TEST(Save, FailureWhileProducingKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  writeFile(path, "old bytes");
  EXPECT_THROW(saveFileSafely(path,
                              [](const ByteSink& sink) {
                                sink("partial");
                                throw XmlError("stopped");
                              }),
               XmlError);
  EXPECT_EQ(readFile(path), "old bytes");
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// A file that cannot be read fails the load as every other failure does:
// the document holds nothing and cannot be saved.
TEST(Load, MissingFileLeavesTheDocumentEmptyAndUnsaveable) {
  TempFolder folder;
  Document doc = sampleDocument();
  const std::string path = folder.text("none.ZELK");
  try {
    doc.load(path);
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + fullPathText(path) + "\". " + std::strerror(ENOENT));
    EXPECT_EQ(e.kind(), LoadErrorKind::FileUnreadable);
    EXPECT_FALSE(e.position());
  }
  EXPECT_FALSE(doc.root());
  EXPECT_EQ(errorOf([&] { doc.save(path); }),
            "Cannot write file \"" + fullPathText(path) +
                "\". Loading it failed, so the document holds nothing to write; nothing was written");
  EXPECT_FALSE(std::filesystem::exists(path));
}

// A file cut off in the middle loads partly and fails: saving the document
// then would write the part over the whole. It is refused, and the file
// stays as it is.
TEST(Load, APartlyReadFileIsNeverWrittenBack) {
  TempFolder folder;
  const std::string path = folder.text("p.dproj");
  // B is complete while C, A and Project are still open at the end, so whole elements come before
  // the point where the text is cut.
  const std::string cut = "<Project><A x=\"1\"><B>keep</B><C>cut here";
  writeFile(path, cut);
  Document doc;
  EXPECT_THROW(doc.load(path), LoadError);
  EXPECT_EQ(errorOf([&] { doc.save(path); }),
            "Cannot write file \"" + fullPathText(path) +
                "\". Loading it failed, so the document holds nothing to write; nothing was written");
  EXPECT_EQ(readFile(path), cut);
  EXPECT_EQ(entriesIn(folder.path()), 1u);
}

// Files of sizes around the reader's block come in whole; a file whose size
// the system does not tell (a pipe) as well.
TEST(Load, WholeFileWhateverItsSize) {
  TempFolder folder;
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{64 * 1024},
                           std::size_t{64 * 1024 + 1}, std::size_t{700 * 1000}}) {
    std::string bytes(size, 'x');
    // Marks every 97th byte: offsets 0, 97 and 194 get 'a', 't' and 'm'. The marks repeat after 97
    // * 26 = 2522 bytes, which does not divide 64 * 1024, so a block of that size repeated or out
    // of place changes the comparison.
    for (std::size_t i = 0; i < size; i += 97) bytes[i] = static_cast<char>('a' + i % 26);
    const std::string path = folder.text("f" + std::to_string(size));
    writeFile(path, bytes);
    EXPECT_EQ(readWholeFile(path).view(), bytes) << size;
  }
  const std::string pipe = folder.text("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string streamed(600 * 1000, 'p');
  streamed.back() = 'e';
  // Opening a pipe waits for the other end, so writer and reader need a thread each. The writer
  // uses streamed by reference and is joined before the comparison.
  std::thread writer([&] { writeFile(pipe, streamed); });
  const ByteBlock text = readWholeFile(pipe);
  writer.join();
  EXPECT_EQ(text.view(), streamed);
}

}  // namespace
}  // namespace quorvane::xml
