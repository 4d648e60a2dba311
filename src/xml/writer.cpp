// Writes a document: the compact and the readable layout, streamed through a
// fixed buffer in the file's encoding. No recursion, however deep the tree.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "utf16.h"
#include "xml_internal.h"

namespace quorvane::xml {
namespace {

constexpr std::size_t kBufferSize = 256 * 1024;
// Pieces up to this size are written straight into the buffer.
constexpr std::size_t kDirectLimit = kBufferSize / 4;
using Sink = std::function<void(std::string_view)>;

// Collects the held bytes in a fixed buffer and hands them to the sink in the
// file's encoding: unchanged for 8-bit and UTF-8, converted for UTF-16 (the
// held bytes are UTF-8 there).
class Output {
 public:
  Output(FileEncoding encoding, const Sink& sink)
      : encoding_(encoding), sink_(sink), buffer_(new char[kBufferSize]) {
    if (isUtf16()) units_.reserve(kBufferSize * 2);
  }

  void put(std::string_view s) {
    if (s.empty()) return;                  // an empty view may have no data pointer
    if (s.size() <= kBufferSize - used_) {  // the common case: it fits
      std::memcpy(buffer_.get() + used_, s.data(), s.size());
      used_ += s.size();
      return;
    }
    while (!s.empty()) {
      if (used_ == kBufferSize) flush(false);
      std::size_t n = std::min(s.size(), kBufferSize - used_);
      std::memcpy(buffer_.get() + used_, s.data(), n);
      used_ += n;
      s.remove_prefix(n);
    }
  }
  void put(char c) {
    if (used_ == kBufferSize) flush(false);
    buffer_[used_++] = c;
  }
  // Room for n bytes (at most kDirectLimit) to be written straight into the
  // buffer; commit() then takes the end of what was written.
  char* room(std::size_t n) {
    if (n > kBufferSize - used_) flush(false);
    return buffer_.get() + used_;
  }
  void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Sends the mark (when bytes is not empty) straight to the sink.
  void mark(std::string_view bytes) {
    if (!bytes.empty()) sink_(bytes);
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
    std::size_t end = final ? used_ : completeSequencesEnd();
    units_.clear();
    utf16::encodeInto(units_, std::string_view(buffer_.get(), end), order());
    if (!units_.empty()) sink_(units_);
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

  utf16::ByteOrder order() const {
    return encoding_ == FileEncoding::Utf16LE ? utf16::ByteOrder::LittleEndian : utf16::ByteOrder::BigEndian;
  }

  FileEncoding encoding_;
  const Sink& sink_;
  std::unique_ptr<char[]> buffer_;
  std::string units_;  // UTF-16 output (at most 2 bytes per input byte)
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

// Writes s at d and returns the end.
char* copyTo(char* d, std::string_view s) {
  if (!s.empty()) std::memcpy(d, s.data(), s.size());  // an empty view may have no data pointer
  return d + s.size();
}

// Spaces in blocks of eight: up to seven bytes past the returned end are
// overwritten, so the caller's room covers them.
char* spacesTo(char* d, std::size_t n) {
  constexpr std::uint64_t kSpaces8 = 0x2020202020202020ull;
  for (std::size_t i = 0; i < n; i += 8) std::memcpy(d + i, &kSpaces8, 8);
  return d + n;
}

class Writer {
 public:
  Writer(const DocumentData& doc, Output& out) : doc_(doc), out_(out), readable_(doc.layout == Layout::Readable) {}

  void document() {
    const std::string_view separator = readable_ ? "\r\n" : "\n";
    for (const NodeData* n : doc_.top) {
      tree(n);
      out_.put(separator);
    }
  }

 private:
  struct Frame {
    const NodeData* node;
    std::uint32_t next;  // index of the next child to write
    std::uint32_t level;
  };

  // Writes a top-level node and everything below it, depth first, with an
  // explicit stack.
  void tree(const NodeData* topNode) {
    if (!open(topNode, 0, true)) return;
    stack_.push_back({topNode, 0, 0});
    while (!stack_.empty()) {
      Frame& f = stack_.back();
      if (f.next < f.node->childCount) {
        const NodeData* child = f.node->children[f.next++];
        const std::uint32_t level = f.level + 1;
        if (open(child, level, false))
          stack_.push_back({child, 0, level});  // f may dangle from here on
        else
          afterChild(f);
        continue;
      }
      close(f.node, f.level);
      stack_.pop_back();
      if (!stack_.empty()) afterChild(stack_.back());
    }
  }

  // Writes the node up to its children; true when children follow (and
  // close() must end it).
  bool open(const NodeData* n, std::uint32_t level, bool top) {
    if (n->kind == NodeKind::Element) return openElement(n, level, top);
    return openOther(n, level);
  }

  // Every node kind but elements.
  bool openOther(const NodeData* n, std::uint32_t level) {
    switch (n->kind) {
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
        lineBreak();
        return true;
      case NodeKind::Text: out_.put(n->text.view()); return false;
      default: break;
    }
    indent(level);
    switch (n->kind) {
      case NodeKind::Declaration: wrapped("<?xml", attributesOf(n), "?>"); break;
      case NodeKind::StyleSheet: wrapped("<?xml-stylesheet", attributesOf(n), "?>"); break;
      case NodeKind::Instruction: wrapped("<?", n->text.view(), "?>"); break;
      case NodeKind::Comment: wrapped("<!--", n->text.view(), "-->"); break;
      case NodeKind::CData: wrapped("<![CDATA[", n->text.view(), "]]>"); break;
      case NodeKind::DtdElement: declaration("<!ELEMENT ", n); break;
      case NodeKind::DtdAttList: declaration("<!ATTLIST ", n); break;
      case NodeKind::DtdEntity: declaration("<!ENTITY ", n); break;
      case NodeKind::DtdNotation: declaration("<!NOTATION ", n); break;
      case NodeKind::OtherDeclaration: wrapped("<!", n->text.view(), ">"); break;
      default: break;
    }
    return false;
  }

  bool openElement(const NodeData* n, std::uint32_t level, bool top) {
    // Indentation (with its block slack), tags, attributes, text, end tag and line break.
    std::size_t size = indentWidth(level) + 8 + 2 * std::size_t{n->name.size} + n->text.size + 8;
    for (std::uint32_t i = 0; i < n->attrCount && size <= kDirectLimit; ++i) size += 1 + n->attrs[i].size;
    if (size > kDirectLimit) return openElementPiecewise(n, level, top);
    char* d = out_.room(size);
    d = indentTo(d, level);
    *d++ = '<';
    d = copyTo(d, n->name.view());
    for (std::uint32_t i = 0; i < n->attrCount; ++i) {
      std::string_view entry = n->attrs[i].view();
      if (entryValueEmpty(entry)) continue;
      *d++ = ' ';
      d = copyTo(d, entry);
    }
    bool childrenFollow = false;
    if (!top && n->text.size == 0 && n->childCount == 0) {
      d = copyTo(d, "/>");
    } else {
      *d++ = '>';
      d = copyTo(d, n->text.view());
      if (n->childCount > 0) {
        if (readable_) d = copyTo(d, "\r\n");
        childrenFollow = true;
      } else {
        d = endTagTo(d, n);
      }
    }
    out_.commit(d);
    return childrenFollow;
  }

  // As openElement, for an element too large for the buffer's direct room.
  bool openElementPiecewise(const NodeData* n, std::uint32_t level, bool top) {
    indent(level);
    out_.put('<');
    out_.put(n->name.view());
    attributes(n);
    if (!top && n->text.size == 0 && n->childCount == 0) {
      out_.put("/>");
      return false;
    }
    out_.put('>');
    out_.put(n->text.view());
    if (n->childCount > 0) {
      lineBreak();
      return true;
    }
    endTag(n);
    return false;
  }

  void close(const NodeData* n, std::uint32_t level) {
    if (n->kind == NodeKind::DocType) {
      out_.put("]>");
      return;
    }
    const std::size_t size = indentWidth(level) + 8 + n->name.size + 3;
    if (size > kDirectLimit) {
      indent(level);
      endTag(n);
      return;
    }
    char* d = out_.room(size);
    d = indentTo(d, level);
    out_.commit(endTagTo(d, n));
  }

  // After a child of f.node (the one before f.next) has been written.
  void afterChild(const Frame& f) {
    const NodeData* parent = f.node;
    if (parent->kind == NodeKind::DocType) {
      lineBreak();
      return;
    }
    const std::uint32_t i = f.next - 1;
    const bool nextIsText = i + 1 < parent->childCount && isText(parent->children[i + 1]);
    if (!isText(parent->children[i]) && !nextIsText) lineBreak();
  }

  static char* endTagTo(char* d, const NodeData* n) {
    d = copyTo(d, "</");
    d = copyTo(d, n->name.view());
    *d++ = '>';
    return d;
  }

  std::size_t indentWidth(std::uint32_t level) const { return readable_ ? std::size_t{level} * 2 : 0; }

  // The indentation; writes up to seven bytes of slack after the returned end.
  char* indentTo(char* d, std::uint32_t level) const { return spacesTo(d, indentWidth(level)); }

  void endTag(const NodeData* n) {
    out_.put("</");
    out_.put(n->name.view());
    out_.put('>');
  }

  void declaration(std::string_view keyword, const NodeData* n) {
    out_.put(keyword);
    out_.put(n->name.view());
    out_.put(' ');
    out_.put(n->text.view());
    out_.put('>');
  }

  void wrapped(std::string_view before, std::string_view inner, std::string_view after) {
    out_.put(before);
    out_.put(inner);
    out_.put(after);
  }

  // The attribute text of a declaration or style-sheet instruction, collected
  // once (these are rare and short).
  std::string_view attributesOf(const NodeData* n) {
    scratch_.clear();
    for (std::uint32_t i = 0; i < n->attrCount; ++i) {
      std::string_view entry = n->attrs[i].view();
      if (entryValueEmpty(entry)) continue;
      scratch_ += ' ';
      scratch_ += entry;
    }
    return scratch_;
  }

  void attributes(const NodeData* n) {
    for (std::uint32_t i = 0; i < n->attrCount; ++i) {
      std::string_view entry = n->attrs[i].view();
      if (entryValueEmpty(entry)) continue;
      out_.put(' ');
      out_.put(entry);
    }
  }

  void indent(std::uint32_t level) {
    if (!readable_) return;
    static constexpr char kSpaces[] =
        "                                                                "
        "                                                                ";
    std::size_t n = std::size_t{level} * 2;
    while (n > 0) {
      std::size_t k = std::min(n, sizeof(kSpaces) - 1);
      out_.put(std::string_view(kSpaces, k));
      n -= k;
    }
  }

  void lineBreak() {
    if (readable_) out_.put("\r\n");
  }

  const DocumentData& doc_;
  Output& out_;
  const bool readable_;
  std::vector<Frame> stack_;
  std::string scratch_;
};

}  // namespace

void writeDocument(const DocumentData& doc, const std::function<void(std::string_view)>& sink) {
  Output out(doc.encoding, sink);
  out.mark(markOf(doc.encoding));
  Writer(doc, out).document();
  out.finish();
}

}  // namespace quorvane::xml
