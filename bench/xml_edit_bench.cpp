// Two edits the update makes on a large Deployment section, ours side by side
// with pugixml on the same document, in one run:
//   remove    children of one element, every tenth kept: ours one by one
//             (Node::remove), ours in one pass (Node::removeChildrenIf) and
//             pugixml's remove_child one by one
//   settext   the text of every RemoteDir set: once to another value (the
//             held bytes change), once to the value it already has (they do
//             not), ours (Node::setText, which escapes) and pugixml's
//             text().set() (which escapes only when it saves)
//
//   xml_edit_bench [ENTRIES] [RUNS]     defaults: 100000 entries, 5 runs
//
// Prints the median cpu time of each side and the ratios to pugixml.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "xml/xml_document.h"
#ifdef QUORVANE_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

using quorvane::xml::Document;
using quorvane::xml::Node;

double cpuMs(const std::function<void()>& work) {
  const std::clock_t start = std::clock();
  work();
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A Deployment section of entries as the update writes them.
std::string deployment(std::size_t entries) {
  std::string s = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Deployment>";
  for (std::size_t i = 0; i < entries; ++i) {
    const std::string n = std::to_string(i);
    s += "<DeployFile LocalName=\"data\\images\\file" + n + ".png\" Class=\"File\"><Platform Name=\"Android\">"
         "<RemoteDir>assets\\internal\\images\\</RemoteDir><RemoteName>file" + n + ".png</RemoteName></Platform>"
         "</DeployFile>";
  }
  return s + "</Deployment>\n";
}

bool dropped(std::size_t index) { return index % 10 != 0; }

void report(const char* what, double ours, double peer) {
  std::printf("%-44s %9.2f ms", what, ours);
  if (peer > 0) std::printf("   %6.2f x pugixml", ours / peer);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::size_t entries = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
  const std::string bytes = deployment(entries);
  std::vector<double> oneByOne, onePass, pugiRemove, setOther, setSame, pugiSet;
  for (int run = 0; run < runs; ++run) {
    {
      Document doc;
      doc.loadBytes(bytes);
      const Node root = doc.root();
      // As the update's first pass removes them: from the back, by index.
      oneByOne.push_back(cpuMs([&] {
        for (std::size_t i = root.childCount(); i-- > 0;)
          if (dropped(i)) root.childAt(i).remove();
      }));
    }
    {
      Document doc;
      doc.loadBytes(bytes);
      Node root = doc.root();
      std::size_t index = 0;
      onePass.push_back(cpuMs([&] { root.removeChildrenIf([&](Node) { return dropped(index++); }); }));
    }
    {
      Document doc;
      doc.loadBytes(bytes);
      std::vector<Node> dirs;
      for (std::size_t i = 0; i < doc.root().childCount(); ++i)
        dirs.push_back(doc.root().childAt(i).childAt(0).childAt(0));
      setOther.push_back(cpuMs([&] {
        for (Node d : dirs) d.setText("assets\\internal\\pictures & more\\");
      }));
      setSame.push_back(cpuMs([&] {
        for (Node d : dirs) d.setText("assets\\internal\\pictures & more\\");
      }));
    }
#ifdef QUORVANE_HAVE_PUGIXML
    {
      pugi::xml_document doc;
      doc.load_buffer(bytes.data(), bytes.size());
      pugi::xml_node root = doc.document_element();
      pugiRemove.push_back(cpuMs([&] {
        std::size_t i = 0;
        for (pugi::xml_node c = root.first_child(); c;) {
          pugi::xml_node next = c.next_sibling();
          if (dropped(i++)) root.remove_child(c);
          c = next;
        }
      }));
      pugi::xml_document doc2;
      doc2.load_buffer(bytes.data(), bytes.size());
      std::vector<pugi::xml_node> dirs;
      for (pugi::xml_node c = doc2.document_element().first_child(); c; c = c.next_sibling())
        dirs.push_back(c.first_child().first_child());
      pugiSet.push_back(cpuMs([&] {
        for (pugi::xml_node d : dirs) d.text().set("assets\\internal\\pictures & more\\");
      }));
    }
#endif
  }
  const double pr = pugiRemove.empty() ? 0 : median(pugiRemove);
  const double ps = pugiSet.empty() ? 0 : median(pugiSet);
  std::printf("%zu entries, %d runs, median cpu\n", entries, runs);
  report("remove 90%: one by one (Node::remove)", median(oneByOne), pr);
  report("remove 90%: one pass (removeChildrenIf)", median(onePass), pr);
  report("remove 90%: pugixml remove_child", pr, pr);
  report("setText, another value", median(setOther), ps);
  report("setText, the same value", median(setSame), ps);
  report("pugixml text().set()", ps, ps);
  return 0;
}
