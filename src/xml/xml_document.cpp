// The operations of the document and its nodes.
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "file_io.h"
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

void unlinkChild(NodeData* parent, NodeData* child) {
  NodeData** begin = parent->children;
  NodeData** end = begin + parent->childCount;
  NodeData** it = std::find(begin, end, child);
  if (it == end) return;
  std::move(it + 1, end, it);
  --parent->childCount;
}

// The held form of an attribute entry set by the tool: name="escaped value".
void buildAttributeEntry(std::string& entry, std::string_view name, std::string_view value, HeldCodec codec) {
  entry.clear();
  appendUtf8AsHeld(entry, name, codec);
  entry += "=\"";
  escapeForHeldInto(entry, value, codec);
  entry += '"';
}

// A name or text the tool gives, in held form, copied into the document.
HeldText holdAsHeld(DocumentData& d, std::string_view utf8) {
  if (d.codec == HeldCodec::Utf8) return d.hold(utf8);  // held as given
  d.scratch.clear();
  appendUtf8AsHeld(d.scratch, utf8, d.codec);
  return d.hold(d.scratch);
}

}  // namespace

// ---- Node ------------------------------------------------------------------

NodeKind Node::kind() const { return n_->kind; }
bool Node::isElement() const { return n_->kind == NodeKind::Element; }

std::string Node::name() const { return heldToUtf8(n_->name.view(), d_->codec); }
std::string_view Node::heldName() const { return n_->name.view(); }

void Node::setName(std::string_view name) {
  std::string held = utf8ToHeld(name, d_->codec);
  if (held == n_->name.view()) return;
  if (hasBlank(name)) throw XmlError("Illegal character in node name \"" + std::string(name) + "\"");
  n_->name = d_->hold(held);
}

std::string Node::text() const { return resolveToUtf8(n_->text.view(), d_->codec); }

bool Node::setText(std::string_view text) {
  if (escapesToItself(text, d_->codec)) {
    if (text == n_->text.view()) return false;
    n_->text = d_->hold(text);
    return true;
  }
  d_->scratch.clear();
  escapeForHeldInto(d_->scratch, text, d_->codec);
  // The same bytes again: the held text stays where it is.
  if (d_->scratch == n_->text.view()) return false;
  n_->text = d_->hold(d_->scratch);
  return true;
}

std::string_view Node::heldText() const { return n_->text.view(); }

bool Node::copyTextFrom(Node other) {
  if (other.n_->text.view() == n_->text.view()) return false;
  n_->text = other.n_->text;
  return true;
}

Name::Name(std::string_view text) : text_(text), plain_(NameLookup(text).asciiName()) {}

std::string Node::attribute(std::string_view name) const { return attribute(Name(name)); }

std::string Node::attribute(const Name& name) const {
  const NameLookup lookup(name.text_, name.plain_);
  for (std::uint32_t i = 0; i < n_->attrCount; ++i) {
    const std::string_view entry = n_->attrs[i].view();
    if (!lookup.matches(entryName(entry), d_->codec)) continue;
    if (std::optional<std::string_view> view = unquotedView(entry)) return resolveToUtf8(*view, d_->codec);
    return resolveToUtf8(unquotedValue(entry), d_->codec);
  }
  return {};
}

std::optional<std::string_view> Node::attributeView(const Name& name) const {
  const NameLookup lookup(name.text_, name.plain_);
  const std::size_t n = name.text_.size();
  for (std::uint32_t i = 0; i < n_->attrCount; ++i) {
    const std::string_view entry = n_->attrs[i].view();
    std::optional<std::string_view> view;
    if (name.plain_ && entry.size() > n && entry[n] == '=' && asciiFoldEquals(entry.substr(0, n), name.text_)) {
      // The usual hit: the plain name itself, in any case of A to Z, then "=".
      view = unquotedView(entry, n);
    } else if (lookup.matches(entryName(entry), d_->codec)) {
      view = unquotedView(entry);
    } else {
      continue;
    }
    if (view && !readsAsHeld(*view, d_->codec)) view.reset();
    return view;
  }
  return std::string_view{};
}

void Node::setAttribute(std::string_view name, std::string_view value) { setAttribute(Name(name), value); }

void Node::setAttribute(const Name& name, std::string_view value) {
  HeldText entry;
  if (name.plain_ && escapesToItself(value, d_->codec)) {
    // Held as given: name="value" goes straight into the document's memory.
    const std::size_t size = name.text_.size() + value.size() + 3;
    char* const start = static_cast<char*>(d_->arena.allocate(size, 1));
    char* p = start;
    std::memcpy(p, name.text_.data(), name.text_.size());
    p += name.text_.size();
    *p++ = '=';
    *p++ = '"';
    if (!value.empty()) std::memcpy(p, value.data(), value.size());
    p[value.size()] = '"';
    entry = HeldText{start, static_cast<std::uint32_t>(size)};
  } else {
    buildAttributeEntry(d_->scratch, name.text_, value, d_->codec);
    entry = d_->hold(d_->scratch);
  }
  const NameLookup lookup(name.text_, name.plain_);
  for (std::uint32_t i = 0; i < n_->attrCount; ++i) {
    if (lookup.matches(entryName(n_->attrs[i].view()), d_->codec)) {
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
  const NameLookup lookup(name.text_, name.plain_);
  for (std::uint32_t i = 0; i < n_->childCount; ++i) {
    NodeData* c = n_->children[i];
    if (lookup.matches(c->name.view(), d_->codec)) return Node(c, d_);
  }
  return {};
}

Node Node::childByNameAdding(std::string_view name) {
  if (Node found = childByName(name)) return found;
  return addChild(name);
}

Node Node::addChild(std::string_view name) { return addChild(Name(name)); }

Node Node::addChild(const Name& name) {
  // A plain name has no blank and is held as given.
  if (!name.plain_ && hasBlank(name.text_))
    throw XmlError("Illegal character in node name \"" + std::string(name.text_) + "\"");
  NodeData* child = d_->newNode(NodeKind::Element);
  child->name = name.plain_ ? d_->hold(name.text_) : holdAsHeld(*d_, name.text_);
  d_->appendChild(n_, child);
  return Node(child, d_);
}

namespace {

// A new node with the same kind, name, text and attributes as the given one
// (sharing their held bytes), without children.
NodeData* copyOne(DocumentData& d, const NodeData* from) {
  NodeData* to = d.newNode(from->kind);
  to->name = from->name;
  to->text = from->text;
  if (from->attrCount > 0) {
    to->attrs = d.arena.allocateArray<HeldText>(from->attrCount);
    std::memcpy(static_cast<void*>(to->attrs), from->attrs, sizeof(HeldText) * from->attrCount);
    to->attrCount = from->attrCount;  // slots 0: the array is full
  }
  return to;
}

}  // namespace

Node Node::addCopyOf(Node model) {
  if (model.d_ != d_) throw XmlError("Cannot copy a node of another document");
  // Node by node, without recursion. The copy joins the tree only when it
  // is complete, so that copying an element into its own subtree ends.
  NodeData* const top = copyOne(*d_, model.n_);
  std::vector<std::pair<const NodeData*, NodeData*>>& pending = d_->copying;
  pending.assign(1, {model.n_, top});
  while (!pending.empty()) {
    const auto [from, to] = pending.back();
    pending.pop_back();
    if (from->childCount == 0) continue;
    to->children = d_->arena.allocateArray<NodeData*>(from->childCount);
    to->childCount = from->childCount;  // slots 0: the array is full
    for (std::uint32_t i = 0; i < from->childCount; ++i) {
      NodeData* child = copyOne(*d_, from->children[i]);
      child->parent = to;
      to->children[i] = child;
      pending.emplace_back(from->children[i], child);
    }
  }
  d_->appendChild(n_, top);
  return Node(top, d_);
}

Node Node::parent() const { return n_->parent ? Node(n_->parent, d_) : Node(); }

void Node::remove() {
  if (n_->parent != nullptr)
    unlinkChild(n_->parent, n_);
  else if (!unlink(d_->top, n_))
    return;  // not part of the document
  d_->recycle(n_);
  n_ = nullptr;
}

void Node::clear() {
  n_->name = {};
  n_->text = {};
  n_->attrCount = 0;
  for (std::uint32_t i = 0; i < n_->childCount; ++i) d_->recycle(n_->children[i]);
  n_->childCount = 0;
}

void Node::removeChildrenIf(const std::function<bool(Node)>& drop) {
  NodeData** children = n_->children;
  const std::uint32_t count = n_->childCount;
  std::vector<NodeData*> dropped;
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
    n_->childCount = kept;
    for (NodeData* n : dropped) d_->recycle(n);
    throw;
  }
  n_->childCount = kept;
  for (NodeData* n : dropped) d_->recycle(n);
}

// ---- Document --------------------------------------------------------------

Document::Document() : d_(std::make_unique<DocumentData>()) {
  DocumentData& d = *d_;
  d.codec = HeldCodec::Windows1252;
  NodeData* declaration = d.newNode(NodeKind::Declaration);
  declaration->name = d.hold("xml");
  d.appendAttribute(declaration, d.hold("version=\"1.0\""));
  d.appendAttribute(declaration, d.hold("encoding=\"windows-1252\""));
  d.appendChild(nullptr, declaration);
  d.appendChild(nullptr, d.newNode(NodeKind::Element));
}

Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

void Document::load(const std::string& path) {
  InputText bytes = readWholeFile(path);
  d_->removeAllTop();
  readDocument(*d_, std::move(bytes));
}

void Document::loadBriefly(const std::string& path) {
  InputText bytes = mapOrReadWholeFile(path);
  d_->removeAllTop();
  readDocument(*d_, std::move(bytes));
}

void Document::loadBytes(std::string_view bytes) {
  d_->removeAllTop();
  readDocument(*d_, InputText(std::string(bytes)));
}

void Document::save(const std::string& path) const {
  saveFileSafely(path, [this](const ByteSink& sink) { writeDocument(*d_, sink); });
}

std::string Document::saveBytes() const {
  std::string out;
  writeDocument(*d_, [&out](std::string_view bytes) { out.append(bytes); });
  return out;
}

void Document::setLayout(Layout layout) { d_->layout = layout; }
Layout Document::layout() const { return d_->layout; }
FileEncoding Document::fileEncoding() const { return d_->encoding; }
bool Document::utf8Flag() const { return d_->utf8Flag; }

Node Document::root() const {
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
