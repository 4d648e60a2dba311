// Writes a document: every node is written by one path, through a buffered
// output in the file's encoding, laid out by the format of its layout. No
// recursion, however deep the tree.
#include <cstring>
#include <memory>
#include <vector>

#include "utf16.h"
#include "xml_internal.h"

namespace quorvane::xml {
namespace {

using Sink = std::function<void(std::string_view)>;

// How a save lays the document out; every line end and indent the writer
// writes comes from here.
//
//   lineEnd       after the start tag of an element with children, after
//                 each child that is not next to text, and inside a document
//                 type's internal subset
//   indentUnit    written once per level in front of each node that is not
//                 text (top-level nodes are at level 0)
//   topSeparator  after each top-level node, the last one included, so every
//                 file ends with it
//
// The readable layout: CR LF, two spaces, CR LF. The compact layout: no line
// end and no indent inside a top-level node, one LF after each.
struct Format {
  std::string_view lineEnd;
  std::string_view indentUnit;
  std::string_view topSeparator;
};

constexpr Format kReadable{"\r\n", "  ", "\r\n"};
constexpr Format kCompact{"", "", "\n"};

const Format& formatOf(Layout layout) { return layout == Layout::Readable ? kReadable : kCompact; }

constexpr std::size_t kBufferSize = 256 * 1024;

// Collects the held bytes in a buffer and hands them to the sink in the
// file's encoding: unchanged for 8-bit and UTF-8, converted for UTF-16 (the
// held bytes are UTF-8 there).
class Output {
 public:
  Output(FileEncoding encoding, const Sink& sink)
      : encoding_(encoding), sink_(sink), buffer_(new char[kBufferSize]) {}

  void put(std::string_view s) {
    if (s.size() <= kBufferSize - used_) {
      if (!s.empty()) std::memcpy(buffer_.get() + used_, s.data(), s.size());  // an empty view may have no data
      used_ += s.size();
      return;
    }
    while (!s.empty()) {
      if (used_ == kBufferSize) flush(false);
      const std::size_t n = std::min(s.size(), kBufferSize - used_);
      std::memcpy(buffer_.get() + used_, s.data(), n);
      used_ += n;
      s.remove_prefix(n);
    }
  }
  void put(char c) {
    if (used_ == kBufferSize) flush(false);
    buffer_[used_++] = c;
  }
  void finish() { flush(true); }

 private:
  bool isUtf16() const { return encoding_ == FileEncoding::Utf16LE || encoding_ == FileEncoding::Utf16BE; }

  void flush(bool final) {
    if (!isUtf16()) {
      if (used_ > 0) sink_(std::string_view(buffer_.get(), used_));
      used_ = 0;
      return;
    }
    const std::size_t end = final ? used_ : completeSequencesEnd();
    const auto order = encoding_ == FileEncoding::Utf16LE ? utf16::ByteOrder::LittleEndian : utf16::ByteOrder::BigEndian;
    const std::string units = utf16::encode(std::string_view(buffer_.get(), end), order);
    if (!units.empty()) sink_(units);
    std::memmove(buffer_.get(), buffer_.get() + end, used_ - end);
    used_ -= end;
  }

  // Where the last UTF-8 sequence that the buffer holds whole ends; the bytes
  // after it wait for the next flush.
  std::size_t completeSequencesEnd() const {
    for (std::size_t back = 1; back <= 3 && back <= used_; ++back) {
      auto b = static_cast<unsigned char>(buffer_[used_ - back]);
      if ((b & 0xC0) == 0x80) continue;  // continuation byte: look further back
      std::size_t len = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
      return len > back ? used_ - back : used_;
    }
    return used_;
  }

  FileEncoding encoding_;
  const Sink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
};

std::string_view markOf(FileEncoding encoding) {
  switch (encoding) {
    case FileEncoding::Utf8: return "\xEF\xBB\xBF";
    case FileEncoding::Utf16LE: return "\xFF\xFE";
    case FileEncoding::Utf16BE: return "\xFE\xFF";
    case FileEncoding::EightBit: break;
  }
  return {};
}

bool isText(const NodeData* n) { return n->kind == NodeKind::Text; }

// Whether the content of an element with children is written without line
// breaks or indents: when it holds text and the reader would not drop the
// trailing blanks of that text again, which it does only when a line break
// follows the last child element. Otherwise the blanks written here would be
// read back as part of the text, one more with every save.
bool flatContent(const NodeData* n) {
  if (n->childCount == 0 || n->kind != NodeKind::Element) return false;
  if (isText(n->children[n->childCount - 1])) return true;
  bool text = n->text.size > 0, element = false;
  for (std::uint32_t i = 0; i < n->childCount && !element; ++i) {
    text = text || isText(n->children[i]);
    element = n->children[i]->kind == NodeKind::Element;
  }
  return text && !element;
}

class Writer {
 public:
  Writer(Output& out, const Format& format) : out_(out), format_(format) {}

  // The top-level node and everything below it, depth first.
  void tree(const NodeData* top) {
    if (!open(top, 0, true)) return;
    stack_.push_back({top, 0, 0, openedFlat_});
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.next < f.node->childCount) {
        const NodeData* child = f.node->children[f.next++];
        const std::uint32_t level = f.level + 1;
        flat_ = f.flat;
        const bool opened = open(child, level, false);
        flat_ = false;
        if (opened)
          stack_.push_back({child, 0, level, openedFlat_});  // f may dangle from here on
        else
          afterChild(f);
        continue;
      }
      close(f.node, f.level, f.flat);
      stack_.pop_back();
      if (!stack_.empty()) afterChild(stack_.back());
    }
  }

 private:
  struct Frame {
    const NodeData* node;
    std::uint32_t next;  // index of the next child to write
    std::uint32_t level;
    bool flat;  // flatContent(node)
  };

  // Writes the node up to its children; true when children follow (and
  // close() must end it).
  bool open(const NodeData* n, std::uint32_t level, bool top) {
    openedFlat_ = false;
    switch (n->kind) {
      case NodeKind::Element: return openElement(n, level, top);
      case NodeKind::Text: out_.put(n->text.view()); return false;
      case NodeKind::DocType:
        indent(level);
        out_.put("<!DOCTYPE ");
        out_.put(n->name.view());
        out_.put(' ');
        out_.put(n->text.view());
        if (n->childCount == 0) {
          out_.put('>');
          return false;
        }
        out_.put(" [");
        out_.put(format_.lineEnd);
        return true;
      case NodeKind::Declaration: indent(level); out_.put("<?xml"); attributes(n); out_.put("?>"); return false;
      case NodeKind::StyleSheet: indent(level); out_.put("<?xml-stylesheet"); attributes(n); out_.put("?>"); return false;
      case NodeKind::Instruction: wrapped(level, "<?", n->text.view(), "?>"); return false;
      case NodeKind::Comment: wrapped(level, "<!--", n->text.view(), "-->"); return false;
      case NodeKind::CData: wrapped(level, "<![CDATA[", n->text.view(), "]]>"); return false;
      case NodeKind::OtherDeclaration: wrapped(level, "<!", n->text.view(), ">"); return false;
      case NodeKind::DtdElement: subsetDeclaration(level, "<!ELEMENT ", n); return false;
      case NodeKind::DtdAttList: subsetDeclaration(level, "<!ATTLIST ", n); return false;
      case NodeKind::DtdEntity: subsetDeclaration(level, "<!ENTITY ", n); return false;
      case NodeKind::DtdNotation: subsetDeclaration(level, "<!NOTATION ", n); return false;
    }
    return false;
  }

  // "<name attributes>" and the text; "/>" for an empty element below the
  // top, the end tag right away for one without children.
  bool openElement(const NodeData* n, std::uint32_t level, bool top) {
    indent(level);
    out_.put('<');
    out_.put(n->name.view());
    attributes(n);
    if (!top && n->text.size == 0 && n->childCount == 0) {
      out_.put("/>");
      return false;
    }
    // An entry ending in "/" right before ">" would make the element empty
    // when it is read again.
    if (lastEntryEndsInSlash_) out_.put(' ');
    out_.put('>');
    out_.put(n->text.view());
    if (n->childCount > 0) {
      openedFlat_ = flatContent(n);
      if (!openedFlat_) out_.put(format_.lineEnd);
      return true;
    }
    endTag(n);
    return false;
  }

  void close(const NodeData* n, std::uint32_t level, bool flat) {
    if (n->kind == NodeKind::DocType) {
      out_.put("]>");
      return;
    }
    if (!flat) indent(level);
    endTag(n);
  }

  // After a child of f.node (the one before f.next) has been written: a line
  // end unless the child or the one after it is text (every declaration of
  // a document type's subset gets one).
  void afterChild(const Frame& f) {
    const NodeData* parent = f.node;
    const std::uint32_t i = f.next - 1;
    const bool nextIsText = i + 1 < parent->childCount && isText(parent->children[i + 1]);
    if (parent->kind == NodeKind::DocType || (!isText(parent->children[i]) && !nextIsText && !f.flat))
      out_.put(format_.lineEnd);
  }

  void endTag(const NodeData* n) {
    out_.put("</");
    out_.put(n->name.view());
    out_.put('>');
  }

  // One space and the entry as held for each entry whose value is not empty.
  void attributes(const NodeData* n) {
    lastEntryEndsInSlash_ = false;
    for (std::uint32_t i = 0; i < n->attrCount; ++i) {
      const std::string_view entry = n->attrs[i].view();
      if (entryValueEmpty(entry)) continue;
      out_.put(' ');
      out_.put(entry);
      lastEntryEndsInSlash_ = entry.back() == '/';
    }
  }

  void wrapped(std::uint32_t level, std::string_view before, std::string_view inner, std::string_view after) {
    indent(level);
    out_.put(before);
    out_.put(inner);
    out_.put(after);
  }

  void subsetDeclaration(std::uint32_t level, std::string_view keyword, const NodeData* n) {
    indent(level);
    out_.put(keyword);
    out_.put(n->name.view());
    out_.put(' ');
    out_.put(n->text.view());
    out_.put('>');
  }

  // The indent unit once per level, from a run of units grown as deep as needed.
  void indent(std::uint32_t level) {
    if (flat_) return;
    const std::size_t size = std::size_t{level} * format_.indentUnit.size();
    while (indents_.size() < size) indents_ += format_.indentUnit;
    out_.put(std::string_view(indents_).substr(0, size));
  }

  Output& out_;
  const Format& format_;
  std::vector<Frame> stack_;
  std::string indents_;
  bool flat_ = false;        // writing a child of flat content
  bool openedFlat_ = false;  // flatContent() of the element open() just opened
  bool lastEntryEndsInSlash_ = false;  // of the attributes() just written
};

}  // namespace

void writeDocument(const DocumentData& doc, const std::function<void(std::string_view)>& sink) {
  const std::string_view mark = markOf(doc.encoding);
  if (!mark.empty()) sink(mark);
  const Format& format = formatOf(doc.layout);
  Output out(doc.encoding, sink);
  Writer writer(out, format);
  for (const NodeData* n : doc.top) {
    writer.tree(n);
    out.put(format.topSeparator);
  }
  out.finish();
}

}  // namespace quorvane::xml
