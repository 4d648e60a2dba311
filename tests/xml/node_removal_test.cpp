// Removing children in one pass (removeChildrenIf) against removing them one
// by one (remove), on random documents in every layout: the same children
// stay in the same order and the same bytes are written, also after the
// document is edited further (the removed nodes are reused); a drop that
// fails part way leaves the ones decided so far removed.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "xml/xml_document.h"

namespace quorvane::xml {
namespace {

// A random element with children of every kind the update meets, some with
// children of their own, laid out with blanks and line ends as files are.
std::string randomChildren(std::mt19937& random, int depth) {
  std::string s;
  const int count = static_cast<int>(random() % (depth == 0 ? 80 : 4));
  for (int i = 0; i < count; ++i) {
    s += random() % 2 ? "\r\n    " : "\n  ";
    switch (random() % 6) {
      case 0: s += "<!-- c" + std::to_string(i) + " -->"; break;
      case 1: s += "text " + std::to_string(i); break;
      case 2: s += "<e" + std::to_string(i) + "/>"; break;
      case 3: s += "<p" + std::to_string(i) + "></p" + std::to_string(i) + ">"; break;
      default:
        s += "<DeployFile LocalName=\"data\\f" + std::to_string(i) + "\">" +
             (depth < 2 ? randomChildren(random, depth + 1) : std::string("x")) + "\n  </DeployFile>";
    }
  }
  return s;
}

std::string randomDocument(std::mt19937& random) {
  return "<?xml version=\"1.0\"?>\r\n<Project>\r\n  <Deployment>" + randomChildren(random, 0) +
         "\r\n  </Deployment>\r\n</Project>\r\n";
}

Document loaded(const std::string& bytes, Layout layout) {
  Document doc;
  doc.setLayout(layout);  // before the load: the IDE layout keeps what it reads
  doc.loadBytes(bytes);
  return doc;
}

Node deploymentOf(const Document& doc) { return doc.root().childByName("Deployment"); }

// Removes the children whose mark is set, one by one, front to back.
void removeOneByOne(Node parent, const std::vector<bool>& drop) {
  std::size_t at = 0;
  for (bool d : drop) {
    if (d)
      parent.childAt(at).remove();
    else
      ++at;
  }
}

// The same further edits on both documents.
void editFurther(Document& doc) {
  Node deployment = deploymentOf(doc);
  Node added = deployment.addChild("DeployFile");
  added.setAttribute("LocalName", "data\\new.png");
  added.addChild("Platform").addChild("RemoteDir").setText("assets\\internal\\");
  if (deployment.childCount() > 1) deployment.childAt(0).setText("first");
  doc.root().addChild("After").setText("end");
}

TEST(RemoveChildren, OnePassGivesWhatOneByOneGives) {
  std::mt19937 random(20240611);
  const double shares[] = {0.0, 0.1, 0.5, 0.9, 1.0};
  for (int round = 0; round < 300; ++round) {
    const std::string bytes = randomDocument(random);
    const Layout layout = static_cast<Layout>(round % 3);
    Document oneByOne = loaded(bytes, layout), onePass = loaded(bytes, layout);
    const std::size_t count = deploymentOf(oneByOne).childCount();
    const double share = shares[round % 5];
    std::vector<bool> drop(count);
    for (std::size_t i = 0; i < count; ++i) drop[i] = std::uniform_real_distribution<>(0, 1)(random) < share;
    SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(count) + " children");

    removeOneByOne(deploymentOf(oneByOne), drop);
    std::size_t asked = 0;
    deploymentOf(onePass).removeChildrenIf([&](Node child) {
      // Each child once, in order, as it stood.
      EXPECT_EQ(child.parent(), deploymentOf(onePass));
      return drop[asked++];
    });
    EXPECT_EQ(asked, count);
    ASSERT_EQ(deploymentOf(onePass).childCount(), deploymentOf(oneByOne).childCount());
    ASSERT_EQ(onePass.saveBytes(), oneByOne.saveBytes());
    editFurther(oneByOne);
    editFurther(onePass);
    ASSERT_EQ(onePass.saveBytes(), oneByOne.saveBytes());
  }
}

// drop may change what lies below the child it is given.
TEST(RemoveChildren, DropMayEditTheChildItIsGiven) {
  Document doc = loaded("<r><d><a/><b/><c/></d></r>", Layout::Compact);
  Node d = doc.root().childAt(0);
  d.removeChildrenIf([](Node child) {
    child.addChild("inside").setText(child.name());
    return child.name() == "b";
  });
  EXPECT_EQ(doc.saveBytes(), "<r><d><a><inside>a</inside></a><c><inside>c</inside></c></d></r>\n");
}

// A drop that fails: the children it decided on before are removed, the
// others stay, as if those had been removed one by one.
TEST(RemoveChildren, AFailingDropLeavesTheDecidedOnesRemoved) {
  std::mt19937 random(5);
  for (int round = 0; round < 50; ++round) {
    const std::string bytes = randomDocument(random);
    Document oneByOne = loaded(bytes, Layout::Ide), onePass = loaded(bytes, Layout::Ide);
    const std::size_t count = deploymentOf(onePass).childCount();
    if (count == 0) continue;
    const std::size_t failAt = random() % count;
    std::vector<bool> drop(count, false);
    for (std::size_t i = 0; i < failAt; ++i) drop[i] = random() % 2;
    std::size_t asked = 0;
    EXPECT_THROW(deploymentOf(onePass).removeChildrenIf([&](Node) {
      if (asked == failAt) throw std::runtime_error("stop");
      return static_cast<bool>(drop[asked++]);
    }),
                 std::runtime_error);
    removeOneByOne(deploymentOf(oneByOne), drop);
    ASSERT_EQ(onePass.saveBytes(), oneByOne.saveBytes()) << round;
  }
}

}  // namespace
}  // namespace quorvane::xml
