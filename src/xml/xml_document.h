#pragma once
// The XML document behind the project file and the selection file.
//
// Text and attribute entries are held raw, as they stand in the file (or as
// they were escaped when the tool set them), and resolved only when a value is
// asked for; what the tool never sets is written back byte for byte. The
// tool's own text is UTF-8: values are converted to and from the document's
// held form where they are read and set.
//
// Node is a small value handle (two pointers) on a node owned by its document;
// a handle on a removed node, or on a node of a discarded document, must not be
// used.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane::xml {

enum class NodeKind : std::uint8_t {
  Element,
  Declaration,       // <?xml ...?>
  StyleSheet,        // <?xml-stylesheet ...?>
  Instruction,       // other <? ... ?>, name "Special"
  Comment,           // name "Comment"
  CData,             // name "CData"
  DocType,           // <!DOCTYPE name words [subset]>
  DtdElement,        // <!ELEMENT ...> inside a document type
  DtdAttList,        // <!ATTLIST ...>
  DtdEntity,         // <!ENTITY ...>
  DtdNotation,       // <!NOTATION ...>
  OtherDeclaration,  // other <! ... >, name "Special"
  Text,
};

// How a save lays the document out.
//   Compact   no line end and no indent inside a top-level node, one LF after
//             each top-level node (the selection file).
//   Readable  every element that is not inside mixed text on a line of its
//             own, two spaces per level, CR LF throughout.
//   Ide       the development environment's own layout. A file loaded while
//             the document was already in this layout keeps the bytes between
//             its nodes as they were read (indents, line ends, the blanks
//             before and after the root), an element read as a start and an
//             end tag with only blanks between stays so, and text keeps its
//             trailing line ends. Nodes the tool adds go on a line of their
//             own, one indent unit deeper than their parent, with the file's
//             line end and indent unit (CR LF and four spaces when the file
//             shows none). Set on a document that was loaded in another
//             layout, every node counts as added.
// In the compact and readable layouts a UTF-8, UTF-16 LE or UTF-16 BE file is
// written with its byte-order mark; in the IDE layout only a file that was
// read with one gets it.
enum class Layout : std::uint8_t { Compact, Readable, Ide };
enum class FileEncoding : std::uint8_t { EightBit, Utf8, Utf16LE, Utf16BE };

// Every failure of a document operation; what() is the message the user sees.
class XmlError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A save refused because another program changed or replaced the file since
// the document read or wrote it (Document::save); nothing was written.
class FileChangedError : public XmlError {
 public:
  using XmlError::XmlError;
};

// What made a load fail, so that callers need not match message texts.
enum class LoadErrorKind : std::uint8_t {
  FileUnreadable,       // "Cannot open file "%s". %s", "Cannot read file "%s". %s"
  UnsupportedEncoding,  // "Unsupported string encoding" (UCS-4, EBCDIC)
  FileTooLarge,         // "File too large to load"
  MissingCloseTag,      // "Missing close tag in element %s at [%d]"
  MissingDataAfterLt,   // "Missing data after "<" in element %s at [%d]"
  UnclosedCloseTag,     // "Missing ">" in close tag of element %s at [%d]"
  IncorrectCloseTag,    // "Incorrect close tag in element %s at [%d]"
  MissingElementName,   // "Missing element name"
  IllegalElementName,   // "Illegal [first |last ]character in element name "%s" at [%d]"
  NestedTooDeep,        // "Element %s nested deeper than 1000 levels on line %d at [%d]"
  NoRootElement,        // "No root element found in xml"
};

// Where in the file a load failed: the byte offset (any byte-order mark
// counted; in a UTF-16 file two bytes a unit), as the messages give it in
// " at [%d]", and the line and column, from 1 (a line ends at LF, CR LF or a
// lone CR; the column counts characters, a UTF-8 sequence as one).
struct TextPosition {
  std::size_t offset = 0;
  std::size_t line = 0;
  std::size_t column = 0;
};

// A failed load: its kind and, where the file has one, its position, beside
// the message (what()).
class LoadError : public XmlError {
 public:
  LoadError(LoadErrorKind kind, const std::string& message, std::optional<TextPosition> position = std::nullopt)
      : XmlError(message), kind_(kind), position_(position) {}
  LoadErrorKind kind() const { return kind_; }
  const std::optional<TextPosition>& position() const { return position_; }

 private:
  LoadErrorKind kind_;
  std::optional<TextPosition> position_;
};

// The deepest nesting of elements a load accepts (the root is at level 1).
inline constexpr std::size_t kMaxNestingDepth = 1000;

struct NodeData;
struct DocumentData;

// A name prepared for many lookups (Node::childByName, Node::attribute): how
// it is to be compared is found out once. It refers to the text it was made
// from, which must outlive it.
class Name {
 public:
  explicit Name(std::string_view text);
  std::string_view text() const { return text_; }

 private:
  friend class Node;
  std::string_view text_;
  bool plain_;  // made only of ASCII letters, digits and - _ . :
};

class Node {
 public:
  Node() = default;
  explicit operator bool() const { return n_ != nullptr; }
  bool operator==(const Node& o) const { return n_ == o.n_; }

  NodeKind kind() const;
  bool isElement() const;

  std::string name() const;
  // The name in the document's own bytes (the same as name() for ASCII).
  std::string_view heldName() const;
  // Nothing happens when the name is the same; a blank (tab, LF, CR, space)
  // fails with "Illegal character in node name "%s"".
  void setName(std::string_view name);

  // The text with references resolved.
  std::string text() const;
  // The text, escaped, becomes the held text. Returns whether the held bytes
  // changed; the same bytes again are found without making them, and change
  // nothing.
  bool setText(std::string_view text);
  // The held text, in the document's own bytes (escaped, references as written).
  std::string_view heldText() const;

  // Value of the first attribute of that name (case ignored), unquoted and
  // resolved; empty when there is none.
  std::string attribute(std::string_view name) const;
  std::string attribute(const Name& name) const;
  // Replaces the first entry of that name in its place (taking this spelling of
  // the name), or appends a new entry; the value is escaped and double-quoted.
  void setAttribute(std::string_view name, std::string_view value);
  void setAttribute(const Name& name, std::string_view value);
  std::size_t attributeCount() const;
  // The entry exactly as held: name, "=", quoted value (or a bare word).
  std::string_view heldAttribute(std::size_t index) const;

  std::size_t childCount() const;
  Node childAt(std::size_t index) const;  // none when out of range
  // First child of any kind whose name equals (case ignored, user's locale).
  Node childByName(std::string_view name) const;
  Node childByName(const Name& name) const;
  Node childByNameAdding(std::string_view name);
  Node addChild(std::string_view name);  // new empty element, last child
  Node addChild(const Name& name);
  Node parent() const;

  // Removes the node and everything below it from its parent. It looks the
  // node up among its siblings and moves those after it: to remove many
  // children of one node, removeChildrenIf does it in one pass.
  void remove();
  void clear();   // removes name, text, attributes and children; kind stays

  // Removes, in one pass (time linear in the number of children), every child
  // for which drop(child) is true; the others keep their order. Same result
  // as removing them one by one. drop is asked once per child, in order; it
  // may change what lies below the child it is given, not the children of
  // this node; the removed ones are taken back only after the pass. When drop
  // throws, the children it decided on before are removed, the others stay.
  void removeChildrenIf(const std::function<bool(Node)>& drop);

  // Puts the children in the order given, in one pass: `order` must hold
  // every child of this node exactly once ("Not a reordering of the
  // children" otherwise, and nothing moves). With addChild it places new
  // children among the others.
  void reorderChildren(const std::vector<Node>& order);

 private:
  friend class Document;
  friend struct NodeAccess;
  Node(NodeData* n, DocumentData* d) : n_(n), d_(d) {}
  NodeData* n_ = nullptr;
  DocumentData* d_ = nullptr;
};

class Document {
 public:
  // A new document: the declaration version="1.0" encoding="windows-1252" and
  // one element without a name, the root; compact, 8-bit, UTF-8 flag clear.
  Document();
  ~Document();
  Document(Document&&) noexcept;
  Document& operator=(Document&&) noexcept;
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // Replaces every top-level node by those read from the file. Fails with a
  // LoadError (see LoadErrorKind for the messages). A load that fails leaves
  // the document empty (no node, no root) and unsaveable: save and saveBytes
  // then fail, so that no part of a file that was not read whole is ever
  // written back over it. The next load that succeeds makes it whole again.
  // A file's encoding and UTF-8 flag keep their values after a failure.
  void load(const std::string& path);
  // As load, from bytes already in memory.
  void loadBytes(std::string_view bytes);

  // Writes the document over the file, safely: a temporary file beside it is
  // written, flushed and moved over the target. "Cannot create file "%s". %s"
  // when the target cannot be written; the old file then stays as it was.
  // Saved over the file it was loaded from (or last saved to), the document
  // first checks that the file is still the one it read or wrote (identity,
  // size, time of the last write); when another program has changed or
  // replaced it meanwhile, nothing is written and the save fails with "File
  // "%s" was changed by another program while it was being updated; nothing
  // was written" (a FileChangedError). A save to another path, after
  // loadBytes or after forgetSourceFile checks nothing.
  // After a failed load: "Cannot write file "%s". Loading it failed, so the
  // document holds nothing to write; nothing was written".
  void save(const std::string& path) const;
  // Forgets the file the document was read from or last written to: the
  // next save writes over whatever is at that path then.
  void forgetSourceFile();
  // The checks save makes before it writes anything, on their own, for a
  // caller that must know before its first write that a later save will not
  // be refused: throws what save would throw for a document it cannot write
  // (a failed load, a declared encoding it cannot convert) or a target it
  // cannot replace (read-only, a folder, locked: ensureReplaceable in file_io.h).
  void ensureSaveable(const std::string& path) const;
  // The bytes save would write. After a failed load: "Loading the document
  // failed, so it holds nothing to write".
  std::string saveBytes() const;

  void setLayout(Layout layout);
  Layout layout() const;
  FileEncoding fileEncoding() const;
  bool utf8Flag() const;

  Node root() const;  // first top-level element, or none
  std::size_t topCount() const;
  Node topAt(std::size_t index) const;

 private:
  // Throws when the document cannot be written at all (its encoding).
  void refuseUnwritable(const std::string& path) const;

  std::unique_ptr<DocumentData> d_;
};

}  // namespace quorvane::xml
