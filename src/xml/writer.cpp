// Writes a document: every node is written by one path, through a buffered
// output in the file's encoding, laid out by the format of its layout. No
// recursion, however deep the tree.
//
// The IDE layout differs in where the blanks come from, not in how the nodes
// are written: in front of each node that is not text the writer puts the
// bytes the reader kept for it (KeptSpacing), and only a node without them (one
// the tool added) gets a new line: the line end and its parent's indent plus
// one indent unit.
#include <cstring>
#include <memory>
#include <optional>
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
//   keepsSpacing  the IDE layout: the bytes between nodes are the kept ones;
//                 the line end and the indent unit serve the nodes the tool
//                 added, the top-level separator those added at the top level
//                 and the end of a file that was not loaded
//
// The readable layout: CR LF, two spaces, CR LF. The compact layout: no line
// end and no indent inside a top-level node, one LF after each. The IDE
// layout: the line end and indent unit the file shows (ideFormat).
struct Format {
  std::string_view lineEnd;
  std::string_view indentUnit;
  std::string_view topSeparator;
  bool keepsSpacing = false;
};

constexpr Format kReadable{"\r\n", "  ", "\r\n"};
constexpr Format kCompact{"", "", "\n"};

constexpr std::string_view kIdeLineEnd = "\r\n";
constexpr std::string_view kIdeIndentUnit = "    ";

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// The indent a kept gap gives the node after it: the bytes after its last line
// break, or, at the start of a file, the whole gap. Nothing when the gap holds
// no line break inside an element (the node shares its line).
std::optional<std::string_view> keptIndent(std::string_view gap, bool topLevel) {
  const std::size_t lastBreak = gap.find_last_of("\r\n");
  if (lastBreak != std::string_view::npos) return gap.substr(lastBreak + 1);
  if (topLevel) return gap;
  return std::nullopt;
}

// The line end a kept gap shows: CR LF or LF at its first line feed; nothing
// when it has none.
std::optional<std::string_view> lineEndIn(std::string_view gap) {
  const std::size_t lf = gap.find('\n');
  if (lf == std::string_view::npos) return std::nullopt;
  return lf > 0 && gap[lf - 1] == '\r' ? std::string_view("\r\n") : std::string_view("\n");
}

// The IDE layout's line end and indent unit, as the kept spacing shows them:
// the line end of the first gap that holds one, in reading order (the bytes
// after the last top-level node last); the unit by which the first child
// element of the root that starts a line is indented deeper than the root.
// CR LF and four spaces when the file shows none.
Format ideFormat(const DocumentData& doc) {
  std::optional<std::string_view> found;
  for (std::size_t i = 0; i < doc.spacing.size() && !found; ++i)
    found = lineEndIn(doc.spacing[i].before.view());
  for (std::size_t i = 0; i < doc.spacing.size() && !found; ++i)
    found = lineEndIn(doc.spacing[i].beforeClose.view());
  if (!found) found = lineEndIn(doc.tail.view());
  const std::string_view lineEnd = found.value_or(kIdeLineEnd);
  std::string_view unit = kIdeIndentUnit;
  const NodeData* root = nullptr;
  for (const NodeData* n : doc.top)
    if (n->kind == NodeKind::Element) {
      root = n;
      break;
    }
  if (const KeptSpacing* rootKept = root ? doc.spacingOf(root) : nullptr) {
    const std::string_view rootIndent = keptIndent(rootKept->before.view(), true).value_or("");
    for (std::uint32_t i = 0; i < root->childCount; ++i) {
      const NodeData* child = root->children[i];
      const KeptSpacing* kept = doc.spacingOf(child);
      if (child->kind != NodeKind::Element || kept == nullptr || !hasLineBreak(kept->before.view())) continue;
      const std::string_view childIndent = *keptIndent(kept->before.view(), false);
      if (childIndent.size() > rootIndent.size() && childIndent.starts_with(rootIndent))
        unit = childIndent.substr(rootIndent.size());
      break;
    }
  }
  return Format{lineEnd, unit, lineEnd, true};
}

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
  Writer(const DocumentData& doc, Output& out, const Format& format) : doc_(doc), out_(out), format_(format) {}

  // The top-level node and everything below it, depth first. In the IDE
  // layout the caller has written the bytes in front of it.
  void tree(const NodeData* top) {
    if (!open(top, 0, nullptr)) return;
    stack_.push_back({top, 0, 0, openedFlat_});
    if (format_.keepsSpacing) indents_.push_back(topIndent(top));
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.next < f.node->childCount) {
        const NodeData* child = f.node->children[f.next++];
        flat_ = f.flat;
        const bool opened = open(child, f.level + 1, &f);
        flat_ = false;
        if (opened) {
          if (format_.keepsSpacing) indents_.push_back(childIndent(indents_.back(), child));
          stack_.push_back({child, 0, f.level + 1, openedFlat_});  // f may dangle from here on
        } else {
          afterChild(f);
        }
        continue;
      }
      close(f);
      stack_.pop_back();
      if (format_.keepsSpacing) indents_.pop_back();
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

  // IDE layout: the indent of an open node, the kept bytes followed by
  // extraUnits indent units (indents_ runs beside stack_).
  struct Indent {
    std::string_view kept;
    std::uint32_t extraUnits;
  };

  Indent topIndent(const NodeData* top) const {
    const KeptSpacing* kept = doc_.spacingOf(top);
    return {kept != nullptr ? *keptIndent(kept->before.view(), true) : std::string_view(), 0};
  }

  // The bytes after the last line break of its kept gap; for a node without
  // (added, or sharing its parent's line) one unit deeper than its parent.
  Indent childIndent(const Indent& parent, const NodeData* child) const {
    if (const KeptSpacing* kept = doc_.spacingOf(child))
      if (const auto indent = keptIndent(kept->before.view(), false)) return {*indent, 0};
    return {parent.kept, parent.extraUnits + 1};
  }

  // Writes the node up to its children; true when children follow (and
  // close() must end it). parent: the frame of the node it is a child of;
  // none for a top-level node.
  bool open(const NodeData* n, std::uint32_t level, const Frame* parent) {
    openedFlat_ = false;
    if (n->kind != NodeKind::Text) lead(n, level, parent);
    switch (n->kind) {
      case NodeKind::Element: return openElement(n, parent == nullptr);
      case NodeKind::Text: out_.put(n->text.view()); return false;
      case NodeKind::DocType:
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
      case NodeKind::Declaration: out_.put("<?xml"); attributes(n); out_.put("?>"); return false;
      case NodeKind::StyleSheet: out_.put("<?xml-stylesheet"); attributes(n); out_.put("?>"); return false;
      case NodeKind::Instruction: wrapped("<?", n->text.view(), "?>"); return false;
      case NodeKind::Comment: wrapped("<!--", n->text.view(), "-->"); return false;
      case NodeKind::CData: wrapped("<![CDATA[", n->text.view(), "]]>"); return false;
      case NodeKind::OtherDeclaration: wrapped("<!", n->text.view(), ">"); return false;
      case NodeKind::DtdElement: subsetDeclaration("<!ELEMENT ", n); return false;
      case NodeKind::DtdAttList: subsetDeclaration("<!ATTLIST ", n); return false;
      case NodeKind::DtdEntity: subsetDeclaration("<!ENTITY ", n); return false;
      case NodeKind::DtdNotation: subsetDeclaration("<!NOTATION ", n); return false;
    }
    return false;
  }

  // What stands in front of a node that is not text: its indent; in the IDE
  // layout (below the top level, outside a document type's subset) the bytes
  // kept for it, or, for a node the tool added, a new line at its parent's
  // indent plus one unit. Nothing right after text, which holds those bytes.
  void lead(const NodeData* n, std::uint32_t level, const Frame* parent) {
    if (!format_.keepsSpacing || (parent != nullptr && parent->node->kind == NodeKind::DocType)) {
      indent(level);
      return;
    }
    if (parent == nullptr) return;  // the caller has written it
    const NodeData* p = parent->node;
    const std::uint32_t i = parent->next - 1;
    const bool afterText = i == 0 ? p->text.size > 0 : isText(p->children[i - 1]);
    if (afterText) return;
    if (const KeptSpacing* kept = doc_.spacingOf(n)) {
      out_.put(kept->before.view());
      return;
    }
    const Indent& parentIndent = indents_.back();
    newLine(parentIndent.kept, parentIndent.extraUnits + 1);
  }

  // "<name attributes>" and the text; "/>" for an empty element below the
  // top, the end tag right away for one without children. In the IDE layout
  // an empty element that was read keeps its form while it stays empty: a
  // start and a close tag with the blanks between, or "/>" (the root too).
  bool openElement(const NodeData* n, bool top) {
    out_.put('<');
    out_.put(n->name.view());
    attributes(n);
    const bool empty = n->text.size == 0 && n->childCount == 0;
    const KeptSpacing* kept = format_.keepsSpacing ? doc_.spacingOf(n) : nullptr;
    const bool keptPair = empty && kept != nullptr && kept->emptyPair;
    if (empty && !keptPair && (!top || kept != nullptr)) {
      out_.put("/>");
      return false;
    }
    // An entry ending in "/" right before ">" would make the element empty
    // when it is read again.
    if (lastEntryEndsInSlash_) out_.put(' ');
    out_.put('>');
    out_.put(n->text.view());
    if (n->childCount > 0) {
      if (!format_.keepsSpacing) {
        openedFlat_ = flatContent(n);
        if (!openedFlat_) out_.put(format_.lineEnd);
      }
      return true;
    }
    if (keptPair) out_.put(kept->beforeClose.view());
    endTag(n);
    return false;
  }

  void close(const Frame& f) {
    const NodeData* n = f.node;
    if (n->kind == NodeKind::DocType) {
      out_.put("]>");
      return;
    }
    if (format_.keepsSpacing)
      leadClose(f);
    else if (!f.flat)
      indent(f.level);
    endTag(n);
  }

  // IDE layout, in front of the close tag of an element with children:
  // nothing after text; the kept bytes when they hold a line break or the
  // last child is as read; otherwise a new line at the element's indent.
  void leadClose(const Frame& f) {
    const NodeData* n = f.node;
    const NodeData* last = n->children[n->childCount - 1];
    if (isText(last)) return;
    const KeptSpacing* kept = doc_.spacingOf(n);
    if (kept != nullptr && (hasLineBreak(kept->beforeClose.view()) || doc_.spacingOf(last) != nullptr)) {
      out_.put(kept->beforeClose.view());
      return;
    }
    newLine(indents_.back().kept, indents_.back().extraUnits);
  }

  // After a child of f.node (the one before f.next) has been written: a line
  // end unless the child or the one after it is text (every declaration of
  // a document type's subset gets one). The IDE layout puts its line ends in
  // front of nodes instead (lead).
  void afterChild(const Frame& f) {
    const NodeData* parent = f.node;
    if (format_.keepsSpacing && parent->kind != NodeKind::DocType) return;
    const std::uint32_t i = f.next - 1;
    const bool nextIsText = i + 1 < parent->childCount && isText(parent->children[i + 1]);
    if (parent->kind == NodeKind::DocType || (!isText(parent->children[i]) && !nextIsText && !f.flat))
      out_.put(format_.lineEnd);
  }

  // The line end, the kept indent and as many indent units.
  void newLine(std::string_view indent, std::uint32_t extraUnits) {
    out_.put(format_.lineEnd);
    out_.put(indent);
    for (std::uint32_t u = 0; u < extraUnits; ++u) out_.put(format_.indentUnit);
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

  void wrapped(std::string_view before, std::string_view inner, std::string_view after) {
    out_.put(before);
    out_.put(inner);
    out_.put(after);
  }

  void subsetDeclaration(std::string_view keyword, const NodeData* n) {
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
    while (indentRun_.size() < size) indentRun_ += format_.indentUnit;
    out_.put(std::string_view(indentRun_).substr(0, size));
  }

  const DocumentData& doc_;
  Output& out_;
  const Format& format_;
  std::vector<Frame> stack_;
  std::vector<Indent> indents_;  // IDE layout only
  std::string indentRun_;
  bool flat_ = false;        // writing a child of flat content
  bool openedFlat_ = false;  // flatContent() of the element open() just opened
  bool lastEntryEndsInSlash_ = false;  // of the attributes() just written
};

}  // namespace

void writeDocument(const DocumentData& doc, const std::function<void(std::string_view)>& sink) {
  const bool ide = doc.layout == Layout::Ide;
  const std::string_view mark = markOf(doc.encoding);
  if (!mark.empty() && (!ide || doc.hadMark)) sink(mark);
  const Format format = ide ? ideFormat(doc) : doc.layout == Layout::Readable ? kReadable : kCompact;
  Output out(doc.encoding, sink);
  Writer writer(doc, out, format);
  if (!ide) {
    for (const NodeData* n : doc.top) {
      writer.tree(n);
      out.put(format.topSeparator);
    }
  } else {
    // The kept bytes in front of each top-level node and after the last one;
    // the separator between nodes the tool added and at the end of a file
    // that was not loaded.
    for (std::size_t i = 0; i < doc.top.size(); ++i) {
      const NodeData* n = doc.top[i];
      if (const KeptSpacing* kept = doc.spacingOf(n))
        out.put(kept->before.view());
      else if (i > 0)
        out.put(format.topSeparator);
      writer.tree(n);
    }
    out.put(doc.keptTail ? doc.tail.view() : format.topSeparator);
  }
  out.finish();
}

}  // namespace quorvane::xml
