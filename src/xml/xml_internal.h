#pragma once
// Inner form of the XML document, shared by the document operations, the
// reader and the writer. Not part of the library's interface.
//
// Memory: all nodes, arrays and texts that a document makes live in its arena
// and go with the document in one step (no recursion, however deep the tree).
// Texts read from a file point into the document's input buffer.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"
#include "xml_document.h"

namespace quorvane::xml {

class CodePage;

// How values are converted between the tool's UTF-8 and the held bytes.
struct HeldCodec {
  enum class Kind : std::uint8_t {
    Utf8,         // held bytes are UTF-8 (UTF-8 and UTF-16 files, 8-bit files
                  // without a declared encoding or with one that is not known):
                  // passed through
    Windows1252,  // 8-bit file declaring windows-1252 or ISO-8859-1, and every
                  // new document: converted both ways
    CodePage,     // 8-bit file declaring another encoding the platform converts:
                  // converted both ways by page
  };
  Kind kind = Kind::Windows1252;
  const CodePage* page = nullptr;  // Kind::CodePage; owned by the document

  static const HeldCodec Utf8;
  static const HeldCodec Windows1252;
  bool operator==(const HeldCodec&) const = default;
};
inline constexpr HeldCodec HeldCodec::Utf8{HeldCodec::Kind::Utf8, nullptr};
inline constexpr HeldCodec HeldCodec::Windows1252{HeldCodec::Kind::Windows1252, nullptr};

// Bump allocator; chunks are freed together with the arena.
class Arena {
 public:
  Arena() = default;
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;
  void* allocate(std::size_t size, std::size_t align = alignof(std::max_align_t)) {
    const std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
    if (cur_ == nullptr || pad + size > left_) return fromNewChunk(size, align);
    char* p = cur_ + pad;
    cur_ = p + size;
    left_ -= pad + size;
    return p;
  }
  template <class T>
  T* allocateArray(std::size_t count) {
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }
  // A copy of the bytes, kept as long as the arena.
  std::string_view copy(std::string_view s);
  void reset();

 private:
  // A block that does not fit the current chunk: from a new chunk (of its own
  // for a large block).
  void* fromNewChunk(std::size_t size, std::size_t align);
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* cur_ = nullptr;
  std::size_t left_ = 0;
};

// A text held by a node: bytes in the input buffer or in the arena. Packed to
// 12 bytes so that a node stays at 64 bytes and an attribute entry at 12.
#pragma pack(push, 4)
struct HeldText {
  const char* data = nullptr;
  std::uint32_t size = 0;
  std::string_view view() const { return {data, size}; }
};
#pragma pack(pop)
static_assert(sizeof(HeldText) == 12);

struct NodeData {
  HeldText name;
  HeldText text;
  HeldText* attrs = nullptr;  // entries, each exactly as it will be written
  NodeData** children = nullptr;
  NodeData* parent = nullptr;
  std::uint32_t attrCount = 0;
  std::uint32_t childCount = 0;
  // The blanks the reader found around this node, for the IDE layout: index + 1
  // into DocumentData::spacing; 0 for a node the tool made (and for every node
  // read in another layout).
  std::uint32_t spacing = 0;
  NodeKind kind = NodeKind::Element;
  // Capacity of attrs/children when appendAttribute/appendChild made the
  // array: log2(capacity) + 1. 0 means the array was set from outside and is
  // taken as full (the next append moves it).
  std::uint8_t attrSlots = 0;
  std::uint8_t childSlots = 0;
};
static_assert(sizeof(NodeData) <= 64);

// The bytes around one node as the reader found them (IDE layout only); they
// point into the document's input buffer.
struct KeptSpacing {
  // Between the previous sibling, the parent's start tag or (top level) the
  // previous top-level node and this node. Empty after a text node, which
  // holds those bytes itself.
  HeldText before;
  // Elements: between the last child and the close tag (between start and
  // close tag when there is no child).
  HeldText beforeClose;
  // Elements read as a start and a close tag with nothing but blanks between.
  bool emptyPair = false;
};

struct DocumentData {
  Arena arena;
  ByteBlock input;                // the bytes read (UTF-16 files: converted to UTF-8)
  std::vector<NodeData*> top;     // top-level nodes
  Layout layout = Layout::Compact;
  FileEncoding encoding = FileEncoding::EightBit;
  bool utf8Flag = false;
  HeldCodec codec = HeldCodec::Windows1252;
  // The last load found a byte-order mark.
  bool hadMark = false;
  // Kept by a load in the IDE layout: the blanks around each node read, and
  // the bytes after the last top-level node (keptTail: there was a load).
  std::vector<KeptSpacing> spacing;
  HeldText tail;
  bool keptTail = false;
  std::shared_ptr<const CodePage> codePage;  // what codec.page points to
  // The encoding an 8-bit file's declaration names when it is not known
  // here: such a document is not written (its bytes and the tool's could not
  // be told apart). Empty otherwise.
  std::string unknownEncoding;
  // The file last read into the document or written from it (absolute; empty
  // when none) and its identity then: a save over that file first checks that
  // no other program has changed it meanwhile.
  std::filesystem::path sourcePath;
  FileIdentity sourceIdentity;
  // The last load failed: the document holds nothing and is not written.
  bool loadFailed = false;

  NodeData* newNode(NodeKind kind);
  HeldText hold(std::string_view s);       // copy into the arena
  // parent == nullptr appends a top-level node.
  void appendChild(NodeData* parent, NodeData* child);
  void appendAttribute(NodeData* node, HeldText entry);
  // The kept spacing of a node; nullptr for a node without.
  const KeptSpacing* spacingOf(const NodeData* node) const {
    return node->spacing == 0 ? nullptr : &spacing[node->spacing - 1];
  }

  // Drops every top-level node, the kept spacing, and frees all nodes and
  // arena texts at once (the input buffer stays). Handles on old nodes become
  // invalid.
  void removeAllTop();
  // After a failed load: no node, no input, nothing to guard; not written
  // until a load succeeds.
  void discardFailedLoad();
  // Takes the nodes of a removed subtree back for reuse by newNode (no recursion).
  void recycle(NodeData* subtree);

 private:
  NodeData* freeNodes_ = nullptr;  // linked through NodeData::parent
};

// Access to a node handle's inner data (reader, writer, tests).
struct NodeAccess {
  static NodeData* data(const Node& n) { return n.n_; }
  static DocumentData* document(const Node& n) { return n.d_; }
  static Node make(NodeData* n, DocumentData* d) { return Node(n, d); }
};

// Text rules shared by the operations, the reader and the writer (xml_text.cpp).

// A value the tool sets, in held form: converted from UTF-8 to the held bytes
// (in a windows-1252 document a character the code page lacks becomes
// "&#N;") and escaped: & < > ' " as entities, bytes 0x00-0x09 and 0x0E-0x1F as
// a space, everything else unchanged.
std::string escapeForHeld(std::string_view utf8, HeldCodec codec);
// Whether escapeForHeld(utf8, codec) is exactly held, found without making it
// (it stops at the first difference).
bool escapesTo(std::string_view utf8, HeldCodec codec, std::string_view held);
// escapeForHeld(utf8, codec), made right in the arena.
std::string_view escapeIntoArena(std::string_view utf8, HeldCodec codec, Arena& arena);
// Held text with its references resolved, as UTF-8.
std::string resolveToUtf8(std::string_view held, HeldCodec codec);
// Held bytes as UTF-8, references left as they are (names).
std::string heldToUtf8(std::string_view held, HeldCodec codec);
// UTF-8 as held bytes, not escaped (names); in a windows-1252 document a
// character the code page lacks becomes "&#N;".
std::string utf8ToHeld(std::string_view utf8, HeldCodec codec);

// The name part of an attribute entry: everything before the first "=".
std::string_view entryName(std::string_view entry);
// The value part of an attribute entry, without its quotes (still held form;
// a doubled quote counts as one). An entry without "=" has an empty value.
std::string unquotedValue(std::string_view entry);
// Whether the entry's value, unquoted and resolved, is empty (a non-empty
// unquoted value never resolves to empty).
bool entryValueEmpty(std::string_view entry);

// Whether a held name equals a name the tool gives (UTF-8), case ignored:
// names made only of ASCII letters, digits and - _ . : on both sides compare
// without regard to the case of A to Z (the result the locale gives them),
// all others by the user's locale. givenPlain: isPlainName(given).
bool namesEqual(std::string_view held, HeldCodec codec, std::string_view given, bool givenPlain);
// Whether a name is made only of ASCII letters, digits and - _ . :
bool isPlainName(std::string_view name);

// Writes the document (writer.cpp). sink receives the bytes in order.
void writeDocument(const DocumentData& doc, const std::function<void(std::string_view)>& sink);
// Reads a file's bytes into the document (reader.cpp): removes every
// top-level node, takes the bytes as the document's input (UTF-16 converted to
// UTF-8), parses them and sets encoding, UTF-8 flag and codec. On failure
// throws LoadError and keeps encoding and flag as they were; what it read
// stays partly built (the caller discards it).
void readDocument(DocumentData& doc, ByteBlock bytes);

}  // namespace quorvane::xml
