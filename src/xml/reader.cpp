// Reading a file's bytes into a document.
//
// The whole input is kept as the document's input buffer and every name, text
// and attribute entry that stands in the file unchanged points into it; only
// words that the start-tag rules join (blanks around "=") and the texts of
// document type declarations are copied into the arena. The parser keeps its
// open elements on an explicit stack, not on the call stack; a file that
// nests elements deeper than kMaxNestingDepth is refused. The children of an
// open element are collected on a shared stack and get their exact array
// when the element is closed. Every scan is bounded by the end of the input.
//
// A document in the IDE layout keeps, besides, the bytes between its nodes
// (KeptSpacing, pointing into the input) and the text runs as they stand,
// trailing line ends included, so that the writer can give them back.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "code_page.h"
#include "platform/ascii.h"
#include "utf16.h"
#include "xml_internal.h"

namespace quorvane::xml {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isQuote(char c) { return c == '"' || c == '\''; }
// Whether a name may start with the byte: an ASCII letter, "_", ":" or any
// byte of a character beyond ASCII.
bool startsName(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

HeldText heldOf(std::string_view s) { return HeldText{s.data(), static_cast<std::uint32_t>(s.size())}; }
HeldText heldOf(const char* literal) { return heldOf(std::string_view(literal)); }

// ---------------------------------------------------------------------------
// Encoding of the file

enum class Source : std::uint8_t { EightBit, Utf8Mark, Utf16LE, Utf16BE, Unsupported };

struct Detected {
  Source source = Source::EightBit;
  std::size_t markLength = 0;  // bytes of a byte-order mark at the start
};

// The first row whose bytes the file begins with, all of them, decides; the
// byte-order marks come first, so FF FE 00 00 is UCS-4 and FF FE 3C 00 UTF-16.
Detected detectEncoding(std::string_view bytes) {
  struct Row {
    unsigned char sig[4];
    std::size_t length;
    Source source;
    bool mark;
  };
  static constexpr Row rows[] = {
      {{0x00, 0x00, 0xFE, 0xFF}, 4, Source::Unsupported, true},  // UCS-4 BE
      {{0xFF, 0xFE, 0x00, 0x00}, 4, Source::Unsupported, true},  // UCS-4 LE
      {{0x00, 0x00, 0xFF, 0xFE}, 4, Source::Unsupported, true},  // UCS-4 2143
      {{0xFE, 0xFF, 0x00, 0x00}, 4, Source::Unsupported, true},  // UCS-4 3412
      {{0xFE, 0xFF}, 2, Source::Utf16BE, true},
      {{0xFF, 0xFE}, 2, Source::Utf16LE, true},
      {{0xEF, 0xBB, 0xBF}, 3, Source::Utf8Mark, true},
      {{0x00, 0x00, 0x00, 0x3C}, 4, Source::Unsupported, false},
      {{0x3C, 0x00, 0x00, 0x00}, 4, Source::Unsupported, false},
      {{0x00, 0x00, 0x3C, 0x00}, 4, Source::Unsupported, false},
      {{0x00, 0x3C, 0x00, 0x00}, 4, Source::Unsupported, false},
      {{0x00, 0x3C, 0x00, 0x3F}, 4, Source::Utf16BE, false},
      {{0x3C, 0x00, 0x3F, 0x00}, 4, Source::Utf16LE, false},
      {{0x3C, 0x3F, 0x78, 0x6D}, 4, Source::EightBit, false},
      {{0x4C, 0x6F, 0xA7, 0x94}, 4, Source::Unsupported, false},  // EBCDIC
  };
  for (const Row& row : rows) {
    if (bytes.size() >= row.length && std::memcmp(bytes.data(), row.sig, row.length) == 0) {
      return {row.source, row.mark ? row.length : 0};
    }
  }
  return {};
}

bool isUtf16(Source s) { return s == Source::Utf16LE || s == Source::Utf16BE; }

// The value of a declaration's encoding attribute (first entry of that name).
std::string declaredEncoding(const NodeData* node) {
  for (std::uint32_t i = 0; i < node->attrCount; ++i) {
    std::string_view entry = node->attrs[i].view();
    if (equalsIgnoringAsciiCase(trimBlanks(entryName(entry)), "encoding")) {
      return resolveToUtf8(unquotedValue(entry), HeldCodec::Utf8);
    }
  }
  return {};
}

bool declares(const NodeData* node, std::string_view encoding) {
  return node->kind == NodeKind::Declaration && equalsIgnoringAsciiCase(declaredEncoding(node), encoding);
}


// A top-level declaration naming UTF-8 makes an 8-bit file UTF-8.
bool anyTopDeclaresUtf8(const DocumentData& doc) {
  for (const NodeData* n : doc.top) {
    if (declares(n, "UTF-8")) return true;
  }
  return false;
}

FileEncoding finalEncoding(const DocumentData& doc, Source source) {
  switch (source) {
    case Source::Utf8Mark: return FileEncoding::Utf8;
    case Source::Utf16LE: return FileEncoding::Utf16LE;
    case Source::Utf16BE: return FileEncoding::Utf16BE;
    default: return anyTopDeclaresUtf8(doc) ? FileEncoding::Utf8 : FileEncoding::EightBit;
  }
}

// How held bytes relate to the tool's UTF-8. An 8-bit file is windows-1252
// when its first node declares windows-1252 or ISO-8859-1 (the tool's own
// selection files); another encoding that it declares is converted by the
// platform, and one the platform does not know is noted, so that the
// document is not written. Without a declared encoding, and for UTF-8 and
// UTF-16 files, the held bytes are UTF-8.
struct Codec {
  HeldCodec codec = HeldCodec::Utf8;
  std::shared_ptr<const CodePage> page;  // what codec.page points to
  std::string unknown;                   // the declared name not known here
};

Codec codecFor(const DocumentData& doc, FileEncoding encoding) {
  if (encoding != FileEncoding::EightBit || doc.top.empty() || doc.top.front()->kind != NodeKind::Declaration)
    return {};
  const std::string name = declaredEncoding(doc.top.front());
  if (name.empty()) return {};
  if (equalsIgnoringAsciiCase(name, "windows-1252") || equalsIgnoringAsciiCase(name, "ISO-8859-1"))
    return {HeldCodec::Windows1252, nullptr, {}};
  FoundCodePage found = findCodePage(name);
  switch (found.kind) {
    case FoundCodePage::Kind::Utf8: return {};
    case FoundCodePage::Kind::Other: {
      const HeldCodec codec{HeldCodec::Kind::CodePage, found.page.get()};
      return {codec, std::move(found.page), {}};
    }
    case FoundCodePage::Kind::Unknown: break;
  }
  // As a message shows it: no control characters, not too long.
  std::string shown = name.substr(0, 64);
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return {HeldCodec::Utf8, nullptr, shown};
}

// ---------------------------------------------------------------------------
// Parsing

// What a byte is to the scan of a tag's words.
enum ByteClass : unsigned char { kPlain = 0, kBlank = 1, kQuote = 2, kGreater = 4 };

constexpr std::array<unsigned char, 256> kByteClasses = [] {
  std::array<unsigned char, 256> t{};
  t[' '] = t['\t'] = t['\n'] = t['\r'] = kBlank;
  t['"'] = t['\''] = kQuote;
  t['>'] = kGreater;
  return t;
}();

unsigned char classOf(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

// The first occurrence of a closing sequence at or after p, or end.
const char* findSequence(const char* p, const char* end, std::string_view seq) {
  std::string_view rest(p, static_cast<std::size_t>(end - p));
  std::size_t at = rest.find(seq);
  return at == std::string_view::npos ? end : p + at;
}

// The first c at or after p, or end.
const char* findByte(const char* p, const char* end, char c) {
  const void* q = std::memchr(p, c, static_cast<std::size_t>(end - p));
  return q == nullptr ? end : static_cast<const char*>(q);
}

// Past the quote that closes the one at p, or end.
const char* skipQuoted(const char* p, const char* end) {
  const char* q = findByte(p + 1, end, *p);
  return q == end ? end : q + 1;
}

// The first ">" at or after p that is not inside a pair of quotes, or end.
const char* findTagEnd(const char* p, const char* end) {
  while (p < end) {
    const unsigned char c = classOf(*p);
    if (c == kGreater) break;
    p = c == kQuote ? skipQuoted(p, end) : p + 1;
  }
  return p;
}

// Whether the input at p begins with the keyword; letters A to Z match either case.
bool startsWithKeyword(const char* p, const char* end, std::string_view keyword) {
  if (static_cast<std::size_t>(end - p) < keyword.size()) return false;
  return equalsIgnoringAsciiCase(std::string_view(p, keyword.size()), keyword);
}

class Reader {
 public:
  Reader(DocumentData& doc, std::size_t start, Detected detected)
      : doc_(doc),
        begin_(doc.input.data()),
        start_(doc.input.data() + start),
        p_(doc.input.data() + start),
        end_(doc.input.data() + doc.input.size()),
        detected_(detected),
        keep_(doc.layout == Layout::Ide),
        topGapStart_(p_) {}

  void run() {
    while (true) {
      if (frames_.empty()) {
        if (!topLevelStep()) break;
      } else if (frames_.back().docType) {
        subsetStep();
      } else {
        contentStep();
      }
    }
  }

 private:
  struct Frame {
    NodeData* node;
    std::size_t pendingStart;  // its children on pending_ start here
    bool docType;              // reading an internal subset, not element content
  };
  // A child of an open node: a node, or a text run not yet made a node.
  struct Pending {
    NodeData* node;
    HeldText text;
  };

  // --- the three reading modes -------------------------------------------

  // Outside every element: blanks and stray characters are skipped; a node
  // that comes out empty is dropped again. Kept spacing: the bytes from the
  // end of the last top-level node that stayed up to the next "<" (or the
  // end of the file), so the bytes of a dropped node stay in the gap.
  bool topLevelStep() {
    if (keep_ && doc_.top.size() != topKept_) {
      topKept_ = doc_.top.size();
      topGapStart_ = p_;
    }
    p_ = findByte(p_, end_, '<');
    if (p_ == end_) {
      if (keep_) {
        doc_.tail = heldOf(std::string_view(topGapStart_, static_cast<std::size_t>(end_ - topGapStart_)));
        doc_.keptTail = true;
      }
      return false;
    }
    if (keep_) gap_ = heldOf(std::string_view(topGapStart_, static_cast<std::size_t>(p_ - topGapStart_)));
    NodeData* node = readMarkup(nullptr, false);
    if (frames_.empty()) dropIfEmptyTop(node);
    return true;
  }

  // Element content: one text run up to the next "<", then a child or the close tag.
  void contentStep() {
    NodeData* element = frames_.back().node;
    // The run up to "<" is text when it holds a character above 0x20; a run
    // of characters at or below 0x20 only (the usual blanks between tags) is
    // dropped.
    const char* lt = findByte(p_, end_, '<');
    if (lt == end_) {
      p_ = end_;
      fail(LoadErrorKind::MissingCloseTag, "Missing close tag in element ", element);
    }
    const char* visible = p_;
    while (static_cast<unsigned char>(*visible) <= 0x20) ++visible;  // the "<" stops it at the latest
    const bool hasText = visible != lt;
    const std::string_view run(p_, static_cast<std::size_t>(lt - p_));
    const char* q = lt + 1;
    while (q < end_ && isBlank(*q)) ++q;
    if (q == end_) {
      p_ = end_;
      fail(LoadErrorKind::MissingDataAfterLt, "Missing data after \"<\" in element ", element);
    }
    if (*q != '/') {
      if (hasText) addRun(run);
      if (keep_) gap_ = hasText ? HeldText{} : heldOf(run);
      p_ = lt;
      readMarkup(element, false);
      return;
    }
    readCloseTag(q + 1, element);
    if (hasText) addRun(run);
    if (keep_ && !hasText) keptOf(element).beforeClose = heldOf(run);
    finishElement(run);
  }

  // The close tag from just after "/": up to the next ">" outside quotes, its
  // name trimmed and compared without regard to case.
  void readCloseTag(const char* nameStart, const NodeData* element) {
    const char* gt = findTagEnd(nameStart, end_);
    if (gt == end_) {
      p_ = end_;
      fail(LoadErrorKind::UnclosedCloseTag, "Missing \">\" in close tag of element ", element);
    }
    p_ = gt + 1;
    std::string_view closing = trimBlanks(std::string_view(nameStart, static_cast<std::size_t>(gt - nameStart)));
    if (!equalsIgnoringAsciiCase(closing, element->name.view()))
      fail(LoadErrorKind::IncorrectCloseTag, "Incorrect close tag in element ", element);
  }

  // Internal subset of a document type declaration, up to "]".
  void subsetStep() {
    while (p_ < end_ && isBlank(*p_)) ++p_;
    if (p_ == end_) {
      finishDocType();
      return;
    }
    char c = *p_;
    if (c == ']') {
      const char* gt = findByte(p_, end_, '>');
      p_ = gt == end_ ? end_ : gt + 1;
      finishDocType();
    } else if (c == '<') {
      readMarkup(frames_.back().node, true);
    } else {
      ++p_;  // stray character
    }
  }

  // --- one piece of markup, p_ at "<" ------------------------------------

  NodeData* readMarkup(NodeData* parent, bool inSubset) {
    const char* after = p_ + 1;
    if (after < end_ && *after == '?') {
      if (startsWithKeyword(after, end_, "?xml-stylesheet")) return readDeclaration(parent, NodeKind::StyleSheet, 16);
      if (startsWithKeyword(after, end_, "?xml")) return readDeclaration(parent, NodeKind::Declaration, 5);
      return readUntil(parent, NodeKind::Instruction, "Special", 2, "?>");
    }
    if (after < end_ && *after == '!') {
      if (startsWithKeyword(after, end_, "!--")) return readUntil(parent, NodeKind::Comment, "Comment", 4, "-->");
      if (startsWithKeyword(after, end_, "![CDATA[")) return readUntil(parent, NodeKind::CData, "CData", 9, "]]>");
      if (startsWithKeyword(after, end_, "!DOCTYPE")) return readDocType(parent);
      if (inSubset) {
        if (startsWithKeyword(after, end_, "!ELEMENT")) return readSubsetDeclaration(parent, NodeKind::DtdElement, 9);
        if (startsWithKeyword(after, end_, "!ATTLIST")) return readSubsetDeclaration(parent, NodeKind::DtdAttList, 9);
        if (startsWithKeyword(after, end_, "!ENTITY")) return readSubsetDeclaration(parent, NodeKind::DtdEntity, 8);
        if (startsWithKeyword(after, end_, "!NOTATION")) return readSubsetDeclaration(parent, NodeKind::DtdNotation, 10);
      }
      return readUntil(parent, NodeKind::OtherDeclaration, "Special", 2, ">");
    }
    return readElement(parent);
  }

  // Comment, CDATA section, processing instruction, other declaration: the
  // text runs up to the closing sequence, which is consumed.
  NodeData* readUntil(NodeData* parent, NodeKind kind, const char* name, std::size_t openerLength,
                      std::string_view closing) {
    const char* start = p_ + openerLength;
    const char* stop = findSequence(start, end_, closing);
    p_ = stop == end_ ? end_ : stop + closing.size();
    NodeData* node = newAttached(parent, kind);
    node->name = heldOf(name);
    node->text = heldOf(std::string_view(start, static_cast<std::size_t>(stop - start)));
    return node;
  }

  // XML declaration and style-sheet instruction: every word up to "?>" is an
  // attribute entry, quotes not considered for the end.
  NodeData* readDeclaration(NodeData* parent, NodeKind kind, std::size_t openerLength) {
    const char* start = p_ + openerLength;
    const char* stop = findSequence(start, end_, "?>");
    p_ = stop == end_ ? end_ : stop + 2;
    std::string_view content(start, static_cast<std::size_t>(stop - start));
    NodeData* node = newAttached(parent, kind);
    if (kind == NodeKind::StyleSheet) {
      node->name = heldOf("xml-stylesheet");
      node->text = heldOf(trimBlanks(content));
    } else {
      node->name = heldOf("xml");
    }
    readWords(start, stop, false);
    joinWords();
    setAttributes(node, 0);
    return node;
  }

  NodeData* readElement(NodeData* parent) {
    const char* tagStart = p_ + 1;
    const char* gt = readWords(tagStart, end_, true);
    // "/" right before ">" makes the element empty and is no part of a word.
    const bool empty = gt < end_ && gt > tagStart && gt[-1] == '/';
    if (empty) {
      std::string_view& last = words_.back();
      last.remove_suffix(1);
      if (last.empty()) words_.pop_back();
    }
    const NameFault fault = nameFault();  // before the words are joined, while they point into the input
    joinWords();
    // A file that ends in the start tag leaves the element without content.
    p_ = gt < end_ ? gt + 1 : end_;
    NodeData* node = newAttached(parent, NodeKind::Element);
    if (words_.empty()) throw LoadError(LoadErrorKind::MissingElementName, "Missing element name", positionAt(p_));
    if (fault.message != nullptr) {
      p_ = fault.after;
      failAt(LoadErrorKind::IllegalElementName, fault.message + shownName(fault.name) + "\"");
    }
    // No file nests its elements so deep; the readable layout would indent
    // such a file into one of the square of its size.
    if (openElements_ >= kMaxNestingDepth) {
      p_ = tagStart;
      const std::string line = std::to_string(positionAt(p_).line);
      failAt(LoadErrorKind::NestedTooDeep, "Element " + shownName(words_[0]) + " nested deeper than " +
                                               std::to_string(kMaxNestingDepth) + " levels on line " + line);
    }
    node->name = heldOf(words_[0]);
    setAttributes(node, 1);
    if (!empty) {
      frames_.push_back(Frame{node, pending_.size(), false});
      ++openElements_;
    }
    return node;
  }

  // A name that the writer could not give back as it was read: "< !-- x/>"
  // and "< ?/>" would come back as a comment or an instruction that nothing
  // can read, "<a/ b>" as "<a/>", which ends the element at once; a name
  // holding "=" or a quote would take in, read again, the attribute entries
  // after it once the writer has dropped the entries without a value that
  // stood between. The position is just after the refused character.
  struct NameFault {
    const char* message = nullptr;
    std::string name;
    const char* after = nullptr;
  };

  NameFault nameFault() const {
    if (words_.empty()) return {};
    const std::string_view name = words_[0];
    if (!startsName(name.front()))
      return {"Illegal first character in element name \"", std::string(name), name.data() + 1};
    if (name.back() == '/')
      return {"Illegal last character in element name \"", std::string(name), name.data() + name.size()};
    if (const std::size_t at = name.find_first_of("=\"'"); at != std::string_view::npos)
      return {"Illegal character in element name \"", std::string(name), name.data() + at + 1};
    // "<a =b>": the words are joined into the name "a=b".
    if (words_.size() > 1 && words_[1].front() == '=')
      return {"Illegal character in element name \"", std::string(name) + std::string(words_[1]), words_[1].data() + 1};
    return {};
  }

  // <!DOCTYPE name words [subset]>: the words up to ">" or "[".
  NodeData* readDocType(NodeData* parent) {
    const char* start = p_ + 9;
    const char* stop = start;
    while (stop < end_ && *stop != '>' && *stop != '[') ++stop;
    readWords(start, stop, false);
    // A quote left open runs to the "[" and would take the blank that the
    // writer puts before it, one more with every save.
    if (!words_.empty())
      while (isBlank(words_.back().back())) words_.back().remove_suffix(1);
    joinWords();
    NodeData* node = newAttached(parent, NodeKind::DocType);
    if (!words_.empty()) node->name = heldOf(words_[0]);
    node->text = joinedWords(1, " ");
    if (stop == end_) {
      p_ = end_;
    } else {
      p_ = stop + 1;
      if (*stop == '[') frames_.push_back(Frame{node, pending_.size(), true});
    }
    return node;
  }

  // <!ELEMENT ...> and its kind inside a subset: the first word is the name,
  // the others, quoted parts intact, form the text, separated by CR LF.
  NodeData* readSubsetDeclaration(NodeData* parent, NodeKind kind, std::size_t openerLength) {
    const char* start = p_ + openerLength;
    const char* gt = readWords(start, end_, true);
    if (gt == end_) {
      // A quote left open ran to the end of the file: the declaration ends
      // at the first ">" instead, as the writer writes it back, so that it
      // does not take in what follows it one more time with every save.
      gt = findByte(start, end_, '>');
      readWords(start, gt, false);
      // The open quote ran to that ">", over the blank the writer puts before it.
      if (!words_.empty())
        while (isBlank(words_.back().back())) words_.back().remove_suffix(1);
    }
    joinWords();
    p_ = gt == end_ ? end_ : gt + 1;
    NodeData* node = newAttached(parent, kind);
    if (!words_.empty()) node->name = heldOf(words_[0]);
    node->text = joinedWords(1, "\r\n");
    return node;
  }

  // --- start-tag words ------------------------------------------------------

  // Splits [p, end) into words_ at blanks outside quotes; with toTagEnd the
  // words end at the first ">" outside quotes. Returns where the words end
  // (at that ">", or end).
  const char* readWords(const char* p, const char* end, bool toTagEnd) {
    words_.clear();
    // The bytes that end a run of plain word bytes.
    const unsigned char stops = toTagEnd ? kBlank | kQuote | kGreater : kBlank | kQuote;
    while (true) {
      while (p < end && classOf(*p) == kBlank) ++p;
      if (p == end || (toTagEnd && *p == '>')) return p;
      const char* word = p;
      while (true) {
        while (p < end && (classOf(*p) & stops) == 0) ++p;
        if (p == end || classOf(*p) != kQuote) break;  // a blank, or the ">" that ends the tag
        p = skipQuoted(p, end);
      }
      words_.emplace_back(word, static_cast<std::size_t>(p - word));
    }
  }

  // Attribute entries written with blanks around "=" become one word: a word
  // beginning with "=" joins the word before it; after that, a word beginning
  // with a quote joins the word before it when that word holds "=". Both
  // rules as if applied from the last word to the second; a joined word is
  // held in the arena.
  void joinWords() {
    bool mayJoin = false;  // a word after the first begins with "=" or a quote
    for (std::size_t i = 1; i < words_.size() && !mayJoin; ++i) mayJoin = words_[i].front() == '=' || isQuote(words_[i].front());
    if (!mayJoin) return;
    joinWhere([](std::string_view, std::string_view word) { return word.front() == '='; });
    joinWhere([](std::string_view before, std::string_view word) {
      return isQuote(word.front()) && before.find('=') != std::string_view::npos;
    });
  }

  // One pass of joinWords: joins(word before, word) as both stood before the pass.
  template <class Joins>
  void joinWhere(Joins joins) {
    std::size_t kept = 0;
    std::string_view before;
    for (std::size_t i = 0; i < words_.size(); ++i) {
      const std::string_view word = words_[i];
      if (i > 0 && joins(before, word)) {
        scratch_.assign(words_[kept - 1]);
        scratch_.append(word);
        words_[kept - 1] = doc_.hold(scratch_).view();
      } else {
        words_[kept++] = word;
      }
      before = word;
    }
    words_.resize(kept);
  }

  // Words from index on, separated by sep.
  HeldText joinedWords(std::size_t from, std::string_view sep) {
    if (from >= words_.size()) return {};
    if (from + 1 == words_.size()) return heldOf(words_[from]);
    scratch_.clear();
    for (std::size_t i = from; i < words_.size(); ++i) {
      if (i > from) scratch_.append(sep);
      scratch_.append(words_[i]);
    }
    return doc_.hold(scratch_);
  }

  void setAttributes(NodeData* node, std::size_t from) {
    if (from >= words_.size()) return;
    std::size_t count = words_.size() - from;
    HeldText* attrs = doc_.arena.allocateArray<HeldText>(count);
    for (std::size_t i = 0; i < count; ++i) attrs[i] = heldOf(words_[from + i]);
    node->attrs = attrs;
    node->attrCount = static_cast<std::uint32_t>(count);
    node->attrSlots = 0;  // exact array: the next append moves it
  }

  // --- building nodes --------------------------------------------------------

  NodeData* newAttached(NodeData* parent, NodeKind kind) {
    NodeData* node = doc_.newNode(kind);
    node->parent = parent;
    // Every node read keeps its record, so that an element always has one
    // (an element inside a document type's subset as well). The writer lays
    // out the subset itself: no bytes are kept in front of its nodes.
    if (keep_) {
      const bool inSubset = parent != nullptr && parent->kind == NodeKind::DocType;
      doc_.spacing.push_back(KeptSpacing{inSubset ? HeldText{} : gap_, {}, false});
      node->spacing = static_cast<std::uint32_t>(doc_.spacing.size());
      gap_ = {};
    }
    if (parent == nullptr) {
      doc_.top.push_back(node);
    } else {
      pending_.push_back(Pending{node, HeldText{}});
    }
    return node;
  }

  // The record of a node read in the IDE layout (every one has one).
  KeptSpacing& keptOf(const NodeData* node) { return doc_.spacing[node->spacing - 1]; }

  // A text run that holds a character above 0x20 becomes a child.
  void addRun(std::string_view run) { pending_.push_back(Pending{nullptr, heldOf(run)}); }

  // The close tag has been read: trailing-blank rule (when the text after the
  // last child started holds a carriage return; not in the IDE layout, where
  // text keeps its bytes), first text child as the element's text, children
  // in place.
  void finishElement(std::string_view lastRun) {
    Frame frame = frames_.back();
    frames_.pop_back();
    --openElements_;
    std::size_t first = frame.pendingStart;
    const std::size_t stop = pending_.size();
    if (keep_ && first == stop) keptOf(frame.node).emptyPair = true;
    if (!keep_ && hasChildElement(first, stop) && lastRun.find('\r') != std::string_view::npos) {
      for (std::size_t i = first; i < stop; ++i) {
        if (pending_[i].node == nullptr) trimTrailingBreaks(pending_[i].text);
      }
    }
    if (first < stop && pending_[first].node == nullptr) {
      frame.node->text = pending_[first].text;
      ++first;
    }
    attachChildren(frame.node, first, frame.pendingStart);
  }

  void finishDocType() {
    Frame frame = frames_.back();
    frames_.pop_back();
    attachChildren(frame.node, frame.pendingStart, frame.pendingStart);
    if (frames_.empty() && frame.node->parent == nullptr) dropIfEmptyTop(frame.node);
  }

  bool hasChildElement(std::size_t first, std::size_t stop) const {
    for (std::size_t i = first; i < stop; ++i) {
      if (pending_[i].node != nullptr && pending_[i].node->kind == NodeKind::Element) return true;
    }
    return false;
  }

  // Line feeds, carriage returns and spaces at the end go; tabs stay.
  static void trimTrailingBreaks(HeldText& text) {
    while (text.size > 0) {
      char c = text.data[text.size - 1];
      if (c != '\n' && c != '\r' && c != ' ') break;
      --text.size;
    }
  }

  // pending_[first, end) become the node's children; pending_ shrinks to keepFrom.
  void attachChildren(NodeData* node, std::size_t first, std::size_t keepFrom) {
    const std::size_t count = pending_.size() - first;
    if (count > 0) {
      NodeData** children = doc_.arena.allocateArray<NodeData*>(count);
      for (std::size_t i = 0; i < count; ++i) {
        const Pending& p = pending_[first + i];
        NodeData* child = p.node;
        if (child == nullptr) {
          child = doc_.newNode(NodeKind::Text);
          child->text = p.text;
          child->parent = node;
        }
        children[i] = child;
      }
      node->children = children;
      node->childCount = static_cast<std::uint32_t>(count);
      node->childSlots = 0;  // exact array: the next append moves it
    }
    pending_.resize(keepFrom);
  }

  void dropIfEmptyTop(NodeData* node) {
    bool empty = node->name.size == 0 && node->text.size == 0 && node->attrCount == 0 && node->childCount == 0;
    if (empty && !doc_.top.empty() && doc_.top.back() == node) doc_.top.pop_back();
  }

  // --- failures ---------------------------------------------------------------

  // The position in the file of a place in the input: its byte offset, its
  // line and column.
  TextPosition positionAt(const char* at) const {
    TextPosition position;
    const std::size_t inInput = static_cast<std::size_t>(at - begin_);
    position.offset = isUtf16(detected_.source)
                          ? detected_.markLength + 2 * utf16::unitCount(std::string_view(begin_, inInput))
                          : inInput;
    position.line = 1;
    const char* lineStart = start_;
    for (const char* c = start_; c < at; ++c) {
      if (*c == '\n' || (*c == '\r' && (c + 1 == at || c[1] != '\n'))) {
        ++position.line;
        lineStart = c + 1;
      }
    }
    // Characters: a UTF-8 sequence counts once where the held text is UTF-8.
    const bool utf8 = codecSoFar().codec == HeldCodec::Utf8;
    position.column = 1;
    for (const char* c = lineStart; c < at; ++c)
      if (!utf8 || (static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++position.column;
    return position;
  }

  Codec codecSoFar() const { return codecFor(doc_, finalEncoding(doc_, detected_.source)); }

  [[noreturn]] void fail(LoadErrorKind kind, const char* message, const NodeData* element) const {
    failAt(kind, message + heldToUtf8(element->name.view(), codecSoFar().codec));
  }

  // The message, followed by " at [" and the byte offset of p_ in the file
  // (just after the last character read).
  [[noreturn]] void failAt(LoadErrorKind kind, std::string message) const {
    const TextPosition position = positionAt(p_);
    message += " at [";
    message += std::to_string(position.offset);
    message += "]";
    throw LoadError(kind, message, position);
  }

  // A refused name as the message shows it: its start only, as UTF-8, a
  // control character as "?".
  std::string shownName(std::string_view held) const {
    constexpr std::size_t kShown = 32;
    const Codec found = codecSoFar();
    const HeldCodec codec = found.codec;
    const bool cut = held.size() > kShown;
    if (cut) {
      held = held.substr(0, kShown);
      // Not in the middle of a UTF-8 sequence.
      if (codec == HeldCodec::Utf8)
        while (!held.empty() && (static_cast<unsigned char>(held.back()) & 0xC0) == 0x80) held.remove_suffix(1);
      if (codec == HeldCodec::Utf8 && !held.empty() && static_cast<unsigned char>(held.back()) >= 0xC0)
        held.remove_suffix(1);
    }
    std::string shown = heldToUtf8(held, codec);
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (cut) shown += "...";
    return shown;
  }

  DocumentData& doc_;
  const char* const begin_;
  const char* const start_;  // where parsing starts: after a UTF-8 mark
  const char* p_;
  const char* const end_;
  Detected detected_;
  const bool keep_;              // the document is in the IDE layout: spacing is kept
  HeldText gap_;                 // the bytes before the node about to be read
  const char* topGapStart_;      // where the bytes before the next top-level node begin
  std::size_t topKept_ = 0;      // top-level nodes when topGapStart_ was last set
  std::vector<Frame> frames_;     // open elements, innermost last
  std::size_t openElements_ = 0;  // elements among frames_
  std::vector<Pending> pending_;  // children of the open elements, in order
  std::vector<std::string_view> words_;  // the words of the tag just read
  std::string scratch_;
};

bool hasRootElement(const DocumentData& doc) {
  for (const NodeData* n : doc.top) {
    if (n->kind == NodeKind::Element) return true;
  }
  return false;
}

// Takes the file's bytes as the input buffer: UTF-16 is held as UTF-8 (and
// turned back when saved); a UTF-8 mark stays in front and is skipped.
// Returns where parsing starts.
std::size_t takeInput(DocumentData& doc, ByteBlock bytes, Detected detected) {
  if (isUtf16(detected.source)) {
    auto order = detected.source == Source::Utf16LE ? utf16::ByteOrder::LittleEndian : utf16::ByteOrder::BigEndian;
    const std::string decoded = utf16::decode(bytes.view().substr(detected.markLength), order);
    bytes = ByteBlock();
    doc.input = ByteBlock(decoded);
    return 0;
  }
  doc.input = std::move(bytes);
  return detected.markLength;
}

}  // namespace

void readDocument(DocumentData& doc, ByteBlock bytes) {
  doc.removeAllTop();
  Detected detected = detectEncoding(bytes.view());
  if (detected.source == Source::Unsupported) {
    throw LoadError(LoadErrorKind::UnsupportedEncoding, "Unsupported string encoding");
  }
  std::size_t start = takeInput(doc, std::move(bytes), detected);
  if (doc.input.size() > std::numeric_limits<std::uint32_t>::max()) {
    doc.input = ByteBlock();
    throw LoadError(LoadErrorKind::FileTooLarge, "File too large to load");
  }
  Reader(doc, start, detected).run();
  if (!hasRootElement(doc)) throw LoadError(LoadErrorKind::NoRootElement, "No root element found in xml");

  FileEncoding encoding = finalEncoding(doc, detected.source);
  doc.encoding = encoding;
  doc.hadMark = detected.markLength > 0;
  Codec codec = codecFor(doc, encoding);
  doc.codePage = std::move(codec.page);
  doc.codec = codec.codec;
  doc.unknownEncoding = std::move(codec.unknown);
  // The held text is UTF-8 for UTF-8 files and for UTF-16 files (converted on
  // load); otherwise the flag keeps its value.
  if (encoding != FileEncoding::EightBit) doc.utf8Flag = true;
}

}  // namespace quorvane::xml
