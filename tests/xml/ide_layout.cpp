// The IDE layout: a file loaded in it comes back byte for byte, whatever its
// line ends, indents and byte-order mark; the nodes the tool adds are laid out
// as the development environment writes them; removing a node takes its line
// with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "document_support.h"
#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

namespace fs = std::filesystem;

Document loadedIde(const std::string& bytes) {
  Document doc;
  doc.setLayout(Layout::Ide);
  doc.loadBytes(bytes);
  return doc;
}

// Appends a DeployFile with one Platform, as the update adds them.
void addEntry(Node deployment, const std::string& localName) {
  Node entry = deployment.addChild("DeployFile");
  entry.setAttribute("LocalName", localName);
  entry.setAttribute("Class", "File");
  Node platform = entry.addChild("Platform");
  platform.setAttribute("Name", "Android");
  platform.addChild("RemoteDir").setText("assets\\internal\\");
  platform.addChild("RemoteName").setText("a.png");
}

Node deploymentOf(const Document& doc) {
  return doc.root().childByName("ProjectExtensions").childByName("BorlandProject").childByName("Deployment");
}

TEST(IdeLayout, EveryCorpusFileComesBackByteForByte) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(QUORVANE_CORPUS_DIR) / "dproj"))
    if (e.path().extension() == ".dproj") files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_EQ(files.size(), 20u);
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::string original = test::readFile(file.string());
    const Document doc = loadedIde(original);
    EXPECT_TRUE(doc.saveBytes() == original);
  }
}

// ASCII text as UTF-16 little-endian units.
std::string utf16le(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

struct RoundTripCase {
  const char* what;
  std::string bytes;
};

TEST(IdeLayout, FilesComeBackAsRead) {
  const std::string bom = "\xEF\xBB\xBF";
  const RoundTripCase cases[] = {
      {"CR LF, four spaces, mark", bom + "<Project>\r\n    <A>x</A>\r\n    <B/>\r\n</Project>\r\n"},
      {"LF only, no mark", "<Project>\n    <A>x</A>\n</Project>\n"},
      {"no line end at the end", "<Project>\n    <A>x</A>\n</Project>"},
      {"blank lines kept", "<Project>\r\n\r\n    <A/>\r\n\r\n</Project>\r\n\r\n"},
      {"tabs, indented root", bom + "\t<Project>\r\n\t\t<A>x</A>\r\n\t</Project>\r\n"},
      {"CDATA with bare LF in a CR LF file", "<P>\r\n    <C><![CDATA[a\nb\n]]></C>\r\n</P>\r\n"},
      {"declaration naming UTF-8, no mark", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<P>\n    <A/>\n</P>\n"},
      {"leading comment", bom + "<!--\r\n Licence.\r\n-->\r\n<P>\r\n    <A/>\r\n</P>\r\n"},
      {"empty pair", "<P>\r\n    <A></A>\r\n    <B>\r\n    </B>\r\n</P>\r\n"},
      {"text keeps its trailing line ends", "<P>\r\n    <A>x\r\n</A>\r\n    <B>y<c/>z\r\n  </B>\r\n</P>\r\n"},
      {"inline children", "<P><A/><B>t</B></P>"},
      {"UTF-16 LE with mark", "\xFF\xFE" + utf16le("<P>\r\n    <A/>\r\n</P>\r\n")},
      {"UTF-16 LE without mark", utf16le("<?xml version=\"1.0\"?>\n<P>\n    <A/>\n</P>\n")},
  };
  for (const RoundTripCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(loadedIde(c.bytes).saveBytes(), c.bytes);
  }
}

struct AddedEntryCase {
  const char* what;
  std::string before;  // with Deployment empty but for one kept entry
  std::string after;   // with one entry added
};

TEST(IdeLayout, AddedNodesFollowTheFilesLineEndAndIndentUnit) {
  const std::string kept = "<DeployFile LocalName=\"k\" Class=\"File\"/>";
  auto added = [](const std::string& nl, const std::string& deployIndent, const std::string& unit) {
    const std::string e = deployIndent + unit;
    return nl + e + "<DeployFile LocalName=\"data\\a.png\" Class=\"File\">" + nl + e + unit +
           "<Platform Name=\"Android\">" + nl + e + unit + unit + "<RemoteDir>assets\\internal\\</RemoteDir>" + nl + e +
           unit + unit + "<RemoteName>a.png</RemoteName>" + nl + e + unit + "</Platform>" + nl + e + "</DeployFile>";
  };
  auto project = [&](const std::string& nl, const std::string& root, const std::string& unit,
                     const std::string& entries) {
    const std::string u1 = root + unit, u2 = u1 + unit, u3 = u2 + unit;
    return root + "<Project>" + nl + u1 + "<ProjectExtensions>" + nl + u2 + "<BorlandProject>" + nl + u3 +
           "<Deployment>" + nl + u3 + unit + kept + entries + nl + u3 + "</Deployment>" + nl + u2 +
           "</BorlandProject>" + nl + u1 + "</ProjectExtensions>" + nl + root + "</Project>" + nl;
  };
  const AddedEntryCase cases[] = {
      {"CR LF, four spaces", project("\r\n", "", "    ", ""),
       project("\r\n", "", "    ", added("\r\n", "            ", "    "))},
      {"LF, four spaces", project("\n", "", "    ", ""), project("\n", "", "    ", added("\n", "            ", "    "))},
      {"tabs under an indented root", project("\r\n", "\t", "\t", ""),
       project("\r\n", "\t", "\t", added("\r\n", "\t\t\t\t", "\t"))},
      {"two spaces", project("\r\n", "", "  ", ""), project("\r\n", "", "  ", added("\r\n", "      ", "  "))},
  };
  for (const AddedEntryCase& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = loadedIde(c.before);
    addEntry(deploymentOf(doc), "data\\a.png");
    EXPECT_EQ(doc.saveBytes(), c.after);
  }
}

// A node added and put among nodes that were read gets a line of its own at
// its parent's indent plus one unit; the nodes around it keep their bytes.
TEST(IdeLayout, AddedNodesPlacedAmongKeptOnes) {
  const std::string before = "<P>\r\n    <D>\r\n        <E n=\"1\"/>\r\n        <E n=\"2\">\r\n"
                             "            <X/>\r\n        </E>\r\n    </D>\r\n</P>\r\n";
  Document doc = loadedIde(before);
  Node d = doc.root().childByName("D");
  Node first = d.addChild("N");
  first.setAttribute("n", "0");
  Node middle = d.addChild("N");
  middle.setAttribute("n", "1.5");
  Node inner = d.childAt(1).addChild("Y");
  d.childAt(1).reorderChildren({inner, d.childAt(1).childAt(0)});
  d.reorderChildren({first, d.childAt(0), middle, d.childAt(1)});
  EXPECT_EQ(doc.saveBytes(), "<P>\r\n    <D>\r\n        <N n=\"0\"/>\r\n        <E n=\"1\"/>\r\n"
                             "        <N n=\"1.5\"/>\r\n        <E n=\"2\">\r\n            <Y/>\r\n"
                             "            <X/>\r\n        </E>\r\n    </D>\r\n</P>\r\n");
}

TEST(IdeLayout, RemovedNodesTakeTheirLineAlong) {
  const std::string before =
      "<P>\r\n    <D>\r\n        <E n=\"1\"/>\r\n        <E n=\"2\">\r\n            <X/>\r\n        </E>\r\n"
      "        <E n=\"3\"/>\r\n    </D>\r\n</P>\r\n";
  struct Case {
    const char* what;
    std::vector<std::size_t> remove;  // indexes into D's children, removed from the last
    std::string after;
  } cases[] = {
      {"first", {0}, "<P>\r\n    <D>\r\n        <E n=\"2\">\r\n            <X/>\r\n        </E>\r\n        <E n=\"3\"/>\r\n    </D>\r\n</P>\r\n"},
      {"middle, with children", {1}, "<P>\r\n    <D>\r\n        <E n=\"1\"/>\r\n        <E n=\"3\"/>\r\n    </D>\r\n</P>\r\n"},
      {"last", {2}, "<P>\r\n    <D>\r\n        <E n=\"1\"/>\r\n        <E n=\"2\">\r\n            <X/>\r\n        </E>\r\n    </D>\r\n</P>\r\n"},
      // An element that loses all its children is written short.
      {"all", {2, 1, 0}, "<P>\r\n    <D/>\r\n</P>\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = loadedIde(before);
    Node d = doc.root().childByName("D");
    for (std::size_t i : c.remove) d.childAt(i).remove();
    EXPECT_EQ(doc.saveBytes(), c.after);
  }
}

TEST(IdeLayout, ElementsThatGainChildren) {
  struct Case {
    const char* what;
    std::string before;
    std::string after;
  } cases[] = {
      {"short element", "<P>\r\n    <D/>\r\n</P>\r\n", "<P>\r\n    <D>\r\n        <N/>\r\n    </D>\r\n</P>\r\n"},
      {"empty pair", "<P>\r\n    <D></D>\r\n</P>\r\n", "<P>\r\n    <D>\r\n        <N/>\r\n    </D>\r\n</P>\r\n"},
      {"empty pair over two lines", "<P>\r\n    <D>\r\n    </D>\r\n</P>\r\n",
       "<P>\r\n    <D>\r\n        <N/>\r\n    </D>\r\n</P>\r\n"},
      {"after the existing children", "<P>\r\n    <D>\r\n        <O/>\r\n    </D>\r\n</P>\r\n",
       "<P>\r\n    <D>\r\n        <O/>\r\n        <N/>\r\n    </D>\r\n</P>\r\n"},
      {"inline children", "<P><D><O/></D></P>", "<P><D><O/>\r\n        <N/>\r\n    </D></P>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Document doc = loadedIde(c.before);
    doc.root().childByName("D").addChild("N");
    EXPECT_EQ(doc.saveBytes(), c.after);
  }
}

// A file whose nodes share one line shows its line end only after the root.
TEST(IdeLayout, LineEndOfAOneLineFileComesFromItsEnd) {
  Document doc = loadedIde("<P><A/></P>\n");
  doc.root().childByName("A").addChild("N");
  EXPECT_EQ(doc.saveBytes(), "<P><A>\n        <N/>\n    </A></P>\n");
}

TEST(IdeLayout, ChangedTextStaysOnItsLine) {
  Document doc = loadedIde("<P>\n    <R>old</R>\n    <S></S>\n</P>\n");
  doc.root().childByName("R").setText("new & more");
  doc.root().childByName("S").setText("set");
  EXPECT_EQ(doc.saveBytes(), "<P>\n    <R>new &amp; more</R>\n    <S>set</S>\n</P>\n");
}

TEST(IdeLayout, ByteOrderMarkOnlyWhenTheFileHadOne) {
  const std::string declared = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<P/>\r\n";
  Document doc;
  doc.loadBytes(declared);
  ASSERT_EQ(doc.fileEncoding(), FileEncoding::Utf8);
  EXPECT_EQ(doc.saveBytes().substr(0, 3), "\xEF\xBB\xBF");  // the readable and compact layouts add it
  EXPECT_EQ(loadedIde(declared).saveBytes(), declared);
  EXPECT_EQ(loadedIde("\xEF\xBB\xBF" + declared).saveBytes(), "\xEF\xBB\xBF" + declared);
}

// A document loaded in another layout kept nothing: every node is laid out
// anew, as the environment writes a file.
TEST(IdeLayout, SetAfterLoadingLaysEverythingOut) {
  Document doc;
  doc.loadBytes("\xEF\xBB\xBF<?xml version=\"1.0\"?><P><A>x</A><B><C/></B></P>");
  doc.setLayout(Layout::Ide);
  EXPECT_EQ(doc.saveBytes(),
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<P>\r\n    <A>x</A>\r\n    <B>\r\n        <C/>\r\n    </B>\r\n</P>\r\n");
  Document fresh;
  fresh.setLayout(Layout::Ide);
  fresh.root().setName("ZELK");
  fresh.root().addChild("files");
  EXPECT_EQ(fresh.saveBytes(),
            "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<ZELK>\r\n    <files/>\r\n</ZELK>\r\n");
}

// A load in another layout after one in the IDE layout keeps nothing of it,
// and a load in the IDE layout replaces what the one before kept.
TEST(IdeLayout, EachLoadKeepsOnlyItsOwnSpacing) {
  Document doc;
  doc.setLayout(Layout::Ide);
  doc.loadBytes("<P>\n\n\n    <A/>\n</P>\n\n");
  doc.loadBytes("<Q>\r\n  <B/>\r\n</Q>");
  EXPECT_EQ(doc.saveBytes(), "<Q>\r\n  <B/>\r\n</Q>");
  doc.setLayout(Layout::Readable);
  doc.loadBytes("<R>\n<C/></R>");
  doc.setLayout(Layout::Ide);
  EXPECT_EQ(doc.saveBytes(), "<R>\r\n    <C/>\r\n</R>\r\n");
}

// An element inside a document type's internal subset (no valid file has
// one, but the reader takes it as an element) is read in the IDE layout like
// any other: its own blanks are kept, the subset is laid out by the writer,
// and what is written loads again and comes back the same.
TEST(IdeLayout, ElementsInsideADocumentTypesSubset) {
  Document noRoot;
  noRoot.setLayout(Layout::Ide);
  try {
    noRoot.loadBytes("<!DOCTYPE[<ResourceId></ResourceId>");
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(e.kind(), LoadErrorKind::NoRootElement);
  }
  const std::string inputs[] = {
      "<!DOCTYPE[<ResourceId></ResourceId>]><P/>",
      "<!DOCTYPE r [\r\n  <ResourceId>\r\n  </ResourceId>\r\n  <e>t<f/>\r\n  </e>\r\n]>\r\n<P>\r\n    <A/>\r\n</P>\r\n",
      "<!DOCTYPE r [<a><b><c></c></b></a><!ELEMENT r ANY>]>\n<P>\n  <A>x</A>\n</P>\n",
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    const std::string saved = loadedIde(input).saveBytes();
    EXPECT_EQ(loadedIde(saved).saveBytes(), saved);
    // The root keeps its bytes.
    EXPECT_EQ(saved.substr(saved.find("<P")), input.substr(input.find("<P")));
  }
}

}  // namespace
}  // namespace quorvane::xml
