// The operations of the document and its nodes.
#include <algorithm>
#include <vector>

#include "file_io.h"
#include "platform/files.h"
#include "xml_internal.h"

namespace quorvane::xml {
namespace {

bool hasBlank(std::string_view s) {
  for (char c : s)
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
  return false;
}

// Removes child from the list of nodes it is held in; false when not found.
bool unlink(std::vector<NodeData*>& list, NodeData* node) {
  auto it = std::find(list.begin(), list.end(), node);
  if (it == list.end()) return false;
  list.erase(it);
  return true;
}

// Moves the later children one slot left: taking b out of a, b, c, d leaves a, c, d with a count
// of 3. The child's own parent pointer stays set.
void unlinkChild(NodeData* parent, NodeData* child) {
  NodeData** begin = parent->children;
  NodeData** end = begin + parent->childCount;
  NodeData** it = std::find(begin, end, child);
  if (it == end) return;
  std::move(it + 1, end, it);
  --parent->childCount;
}

// A path in the form two spellings of the same file share (as far as the
// path alone tells).
std::filesystem::path comparablePath(const std::string& path) {
  // The disk is not asked about links: /data/./x/../a.xml becomes /data/a.xml by its text alone.
  // When no absolute form can be made, the path is used as given.
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(fsPath(path), error);
  return error ? fsPath(path) : absolute.lexically_normal();
}

}  // namespace

// ---- Node ------------------------------------------------------------------

NodeKind Node::kind() const { return n_->kind; }
bool Node::isElement() const { return n_->kind == NodeKind::Element; }

std::string Node::name() const { return heldToUtf8(n_->name.view(), d_->codec); }
std::string_view Node::heldName() const { return n_->name.view(); }

void Node::setName(std::string_view name) {
  std::string held = utf8ToHeld(name, d_->codec);
  // Compared before the blank check, so giving a node the name it already has never throws, even
  // when that name holds a blank.
  if (held == n_->name.view()) return;
  if (hasBlank(name)) throw XmlError("Illegal character in node name \"" + std::string(name) + "\"");
  n_->name = d_->hold(held);
}

std::string Node::text() const { return resolveToUtf8(n_->text.view(), d_->codec); }

bool Node::setText(std::string_view text) {
  // The same bytes again: the held text stays where it is. Compared as they
  // are made, without making them.
  if (escapesTo(text, d_->codec, n_->text.view())) return false;
  // The escaped bytes are made in the arena itself, so the node can point at them without a
  // further copy.
  const std::string_view held = escapeIntoArena(text, d_->codec, d_->arena);
  n_->text = HeldText{held.data(), static_cast<std::uint32_t>(held.size())};
  return true;
}

std::string_view Node::heldText() const { return n_->text.view(); }

Name::Name(std::string_view text) : text_(text), plain_(isPlainName(text)) {}

// The temporary Name lives until the call returns, so the view it holds stays valid throughout.
std::string Node::attribute(std::string_view name) const { return attribute(Name(name)); }

std::string Node::attribute(const Name& name) const {
  for (std::uint32_t i = 0; i < n_->attrCount; ++i) {
    const std::string_view entry = n_->attrs[i].view();
    // Unquoting comes before resolving: a doubled quote counts as one, so two &quot; references
    // resolved first would collapse into a single quote. For id="a&amp;b" the steps give a&amp;b,
    // then a&b.
    if (namesEqual(entryName(entry), d_->codec, name.text_, name.plain_))
      return resolveToUtf8(unquotedValue(entry), d_->codec);
  }
  return {};
}

void Node::setAttribute(std::string_view name, std::string_view value) { setAttribute(Name(name), value); }

// The entry is held as it will be written: name="escaped value".
void Node::setAttribute(const Name& name, std::string_view value) {
  // Built once for both outcomes below. Name Path with value a<b gives Path="a&lt;b"; the name is
  // converted to held bytes but not escaped.
  const HeldText entry = d_->hold(utf8ToHeld(name.text_, d_->codec) + "=\"" + escapeForHeld(value, d_->codec) + "\"");
  for (std::uint32_t i = 0; i < n_->attrCount; ++i) {
    if (namesEqual(entryName(n_->attrs[i].view()), d_->codec, name.text_, name.plain_)) {
      // A later entry of the same name stays, but attribute() stops at the first match and so
      // returns the new value.
      n_->attrs[i] = entry;
      return;
    }
  }
  d_->appendAttribute(n_, entry);
}

std::size_t Node::attributeCount() const { return n_->attrCount; }

std::string_view Node::heldAttribute(std::size_t index) const {
  return index < n_->attrCount ? n_->attrs[index].view() : std::string_view{};
}

std::size_t Node::childCount() const { return n_->childCount; }

Node Node::childAt(std::size_t index) const {
  if (index >= n_->childCount) return {};
  return Node(n_->children[index], d_);
}

Node Node::childByName(std::string_view name) const { return childByName(Name(name)); }

Node Node::childByName(const Name& name) const {
  for (std::uint32_t i = 0; i < n_->childCount; ++i) {
    NodeData* c = n_->children[i];
    if (namesEqual(c->name.view(), d_->codec, name.text_, name.plain_)) return Node(c, d_);
  }
  return {};
}

Node Node::childByNameAdding(std::string_view name) {
  // An empty handle tests false. The name is checked for blanks only when no child matches and
  // addChild runs.
  if (Node found = childByName(name)) return found;
  return addChild(name);
}

Node Node::addChild(std::string_view name) { return addChild(Name(name)); }

Node Node::addChild(const Name& name) {
  // Checked before newNode, so a refused name leaves no unattached node behind.
  if (hasBlank(name.text_)) throw XmlError("Illegal character in node name \"" + std::string(name.text_) + "\"");
  NodeData* child = d_->newNode(NodeKind::Element);
  child->name = d_->hold(utf8ToHeld(name.text_, d_->codec));
  d_->appendChild(n_, child);
  return Node(child, d_);
}

Node Node::parent() const { return n_->parent ? Node(n_->parent, d_) : Node(); }

void Node::remove() {
  // A null parent means either a top-level node or one that is not in the document; the search in
  // top tells them apart.
  if (n_->parent != nullptr)
    unlinkChild(n_->parent, n_);
  else if (!unlink(d_->top, n_))
    return;  // not part of the document
  // Must follow the unlinking: recycle links free nodes through their parent field, so the parent
  // cannot be relied on afterwards.
  d_->recycle(n_);
  // Only this handle is emptied; other handles on the node or on anything below it now point at
  // recycled nodes.
  n_ = nullptr;
}

void Node::clear() {
  n_->name = {};
  n_->text = {};
  // Zeroing the count is enough: the array stays with the node, and its old entries are no longer
  // reached.
  n_->attrCount = 0;
  for (std::uint32_t i = 0; i < n_->childCount; ++i) d_->recycle(n_->children[i]);
  n_->childCount = 0;
}

void Node::removeChildrenIf(const std::function<bool(Node)>& drop) {
  // Pointer and count are read once, so drop must not add children to this node: an append may
  // move the array.
  NodeData** children = n_->children;
  const std::uint32_t count = n_->childCount;
  std::vector<NodeData*> dropped;
  // Kept children are packed into the front of the same array. Since kept never exceeds i, no
  // undecided child is overwritten: dropping b and d from a, b, c, d leaves a, c and a count of 2.
  // i is declared outside the try so that the handler can go on from it.
  std::uint32_t kept = 0, i = 0;
  try {
    for (; i < count; ++i) {
      if (drop(Node(children[i], d_)))
        dropped.push_back(children[i]);
      else
        children[kept++] = children[i];
    }
  } catch (...) {
    // Those decided so far are gone; the rest stays.
    for (; i < count; ++i) children[kept++] = children[i];
    // The child on which drop threw is kept too: with b dropped and a throw at c, the list a, b,
    // c, d becomes a, c, d.
    n_->childCount = kept;
    for (NodeData* n : dropped) d_->recycle(n);
    throw;
  }
  n_->childCount = kept;
  for (NodeData* n : dropped) d_->recycle(n);
}

void Node::reorderChildren(const std::vector<Node>& order) {
  const std::uint32_t count = n_->childCount;
  std::vector<NodeData*> given;
  given.reserve(order.size());
  // Empty handles, nodes of another document and nodes under another parent are left out here,
  // which makes the counts below differ.
  for (const Node& node : order)
    if (node.n_ != nullptr && node.d_ == d_ && node.n_->parent == n_) given.push_back(node.n_);
  // Sorted by address on a copy, so that repeats become neighbours while given keeps the wanted
  // order.
  std::vector<NodeData*> sorted = given;
  std::sort(sorted.begin(), sorted.end());
  // As many distinct nodes as there are children, each with this parent, can only be the children
  // themselves. For children a, b, c the order a, a, c has the right length but fails on the
  // repeat.
  if (order.size() != count || given.size() != count ||
      std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
    throw XmlError("Not a reordering of the children");
  std::copy(given.begin(), given.end(), n_->children);
}

// ---- Document --------------------------------------------------------------

Document::Document() : d_(std::make_unique<DocumentData>()) {
  DocumentData& d = *d_;
  d.codec = HeldCodec::Windows1252;
  NodeData* declaration = d.newNode(NodeKind::Declaration);
  declaration->name = d.hold("xml");
  d.appendAttribute(declaration, d.hold("version=\"1.0\""));
  // Agrees with the codec set above, so the bytes held later match the encoding declared here.
  d.appendAttribute(declaration, d.hold("encoding=\"windows-1252\""));
  d.appendChild(nullptr, declaration);
  d.appendChild(nullptr, d.newNode(NodeKind::Element));
}

Document::~Document() = default;
// The data stays at its heap address when the document moves, so node handles remain valid and
// belong to the new owner. The document moved from has no data and must be assigned to before
// further use.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

// A load that fails leaves nothing of what it read: no half-read file can be
// written back.
void Document::load(const std::string& path) {
  try {
    FileIdentity identity;
    ByteBlock bytes;
    try {
      bytes = readWholeFile(path, &identity);
    } catch (const XmlError& e) {
      // Passes through the outer handler as well, so even a file that cannot be read empties the
      // document.
      throw LoadError(LoadErrorKind::FileUnreadable, e.what());
    }
    // Path and identity are recorded again only after parsing succeeds, so they never describe a
    // file whose content is not held.
    d_->sourcePath.clear();
    readDocument(*d_, std::move(bytes));
    d_->sourcePath = comparablePath(path);
    d_->sourceIdentity = identity;
    d_->loadFailed = false;
  } catch (...) {
    d_->discardFailedLoad();
    throw;
  }
}

void Document::loadBytes(std::string_view bytes) {
  try {
    // Stays empty after a successful load, so the next save has no file to compare with, whatever
    // identity is left from before.
    d_->sourcePath.clear();
    readDocument(*d_, ByteBlock(bytes));
    d_->loadFailed = false;
  } catch (...) {
    d_->discardFailedLoad();
    throw;
  }
}

// Over the file it was read from (or last saved to) the document is written
// only while that file is as it was then; another path is written as it is.
void Document::refuseUnwritable(const std::string& path) const {
  if (d_->loadFailed)
    throw XmlError("Cannot write file \"" + fullPathText(path) +
                   "\". Loading it failed, so the document holds nothing to write; nothing was written");
  // The tool's values could not be written in the file's own encoding, and
  // written in another they would mix two encodings in one file.
  if (!d_->unknownEncoding.empty())
    throw XmlError("Cannot write file \"" + fullPathText(path) + "\". Its declaration names the encoding \"" +
                   d_->unknownEncoding + "\", which cannot be converted here; nothing was written");
}

void Document::ensureSaveable(const std::string& path) const {
  refuseUnwritable(path);
  // The file's identity is not compared here, so a later save can still fail with
  // FileChangedError.
  ensureReplaceable(path);
}

void Document::save(const std::string& path) const {
  refuseUnwritable(path);
  const std::filesystem::path target = comparablePath(path);
  // The check needs a recorded path, the same target and a recorded identity; if one is missing, a
  // null pointer is passed and nothing is compared.
  const bool known = !d_->sourcePath.empty() && d_->sourcePath == target && d_->sourceIdentity != FileIdentity{};
  const FileIdentity written = saveFileSafely(
      path, [this](const ByteSink& sink) { writeDocument(*d_, sink); }, {}, known ? &d_->sourceIdentity : nullptr);
  // Reached only when the file was written. After a failed save the old path and identity stand,
  // so a retry makes the same check. The method can be const because the data lies behind a
  // pointer.
  d_->sourcePath = target;
  d_->sourceIdentity = written;
}

void Document::forgetSourceFile() {
  d_->sourcePath.clear();
  d_->sourceIdentity = FileIdentity{};
}

std::string Document::saveBytes() const {
  if (d_->loadFailed) throw XmlError("Loading the document failed, so it holds nothing to write");
  std::string out;
  writeDocument(*d_, [&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

void Document::setLayout(Layout layout) { d_->layout = layout; }
Layout Document::layout() const { return d_->layout; }
FileEncoding Document::fileEncoding() const { return d_->encoding; }
bool Document::utf8Flag() const { return d_->utf8Flag; }

Node Document::root() const {
  // Skips declarations and comments: in a new document top holds the declaration, then the root.
  for (NodeData* n : d_->top)
    if (n->kind == NodeKind::Element) return Node(n, d_.get());
  return {};
}

std::size_t Document::topCount() const { return d_->top.size(); }

Node Document::topAt(std::size_t index) const {
  if (index >= d_->top.size()) return {};
  return Node(d_->top[index], d_.get());
}

}  // namespace quorvane::xml
