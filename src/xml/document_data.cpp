// Node storage of a document: making nodes, growing their arrays, taking
// removed subtrees back.
#include <bit>
#include <cstring>
#include <new>
#include <vector>

#include "xml_internal.h"

namespace quorvane::xml {
namespace {

// The slots byte holds the capacity's exponent plus one, so that 0 can mean "not known": slots 3
// stands for 4 elements.
std::uint32_t capacityOf(const void* array, std::uint8_t slots, std::uint32_t count) {
  if (array == nullptr) return 0;
  if (slots == 0) return count;  // set from outside: taken as full
  return std::uint32_t{1} << (slots - 1);
}

// Grows an array of T held in the arena so that one more element fits.
template <class T>
void growFor(Arena& arena, T*& array, std::uint8_t& slots, std::uint32_t count, std::uint32_t minimum) {
  // With 4 elements and slots 3 the array is full: bit_ceil(5) makes room for 8, and slots becomes
  // 4. The minimum has to be a power of two, because slots can express no other capacity. The old
  // array stays in the arena until its reset.
  if (count < capacityOf(array, slots, count)) return;
  std::uint32_t cap = std::max<std::uint32_t>(minimum, std::bit_ceil(count + 1));
  T* grown = arena.allocateArray<T>(cap);
  if (count > 0) std::memcpy(static_cast<void*>(grown), array, sizeof(T) * count);
  array = grown;
  slots = static_cast<std::uint8_t>(std::countr_zero(cap) + 1);
}

}  // namespace

NodeData* DocumentData::newNode(NodeKind kind) {
  NodeData* n;
  if (freeNodes_ != nullptr) {
    n = freeNodes_;
    // Free nodes are chained through their parent field, which must be read before the node is
    // built anew below.
    freeNodes_ = n->parent;
  } else {
    n = static_cast<NodeData*>(arena.allocate(sizeof(NodeData), alignof(NodeData)));
  }
  // Arena memory is not zeroed and a reused node still holds its chain link, so both start from a
  // fresh NodeData.
  n = new (n) NodeData{};
  n->kind = kind;
  return n;
}

HeldText DocumentData::hold(std::string_view s) {
  std::string_view c = arena.copy(s);
  return HeldText{c.data(), static_cast<std::uint32_t>(c.size())};
}

void DocumentData::appendChild(NodeData* parent, NodeData* child) {
  child->parent = parent;
  if (parent == nullptr) {
    // A node without a parent goes into the document's own top list.
    top.push_back(child);
    return;
  }
  growFor(arena, parent->children, parent->childSlots, parent->childCount, 2);
  parent->children[parent->childCount++] = child;
}

void DocumentData::appendAttribute(NodeData* node, HeldText entry) {
  growFor(arena, node->attrs, node->attrSlots, node->attrCount, 2);
  node->attrs[node->attrCount++] = entry;
}

void DocumentData::removeAllTop() {
  top.clear();
  spacing.clear();
  tail = {};
  keptTail = false;
  // The free nodes lie in the arena; a chain kept past the reset would make newNode hand out
  // released memory.
  freeNodes_ = nullptr;
  arena.reset();
}

void DocumentData::discardFailedLoad() {
  removeAllTop();
  input = ByteBlock();
  sourcePath.clear();
  sourceIdentity = {};
  loadFailed = true;
}

// The caller has to unlink the subtree first, as the parent's child array is not touched here. A
// list of pending nodes replaces recursion, so a deep tree cannot exhaust the call stack.
void DocumentData::recycle(NodeData* subtree) {
  std::vector<NodeData*> pending{subtree};
  while (!pending.empty()) {
    NodeData* n = pending.back();
    pending.pop_back();
    // The children are noted before the node is cleared, since clearing loses the array that leads
    // to them.
    for (std::uint32_t i = 0; i < n->childCount; ++i) pending.push_back(n->children[i]);
    *n = NodeData{};
    n->parent = freeNodes_;
    freeNodes_ = n;
  }
}

}  // namespace quorvane::xml
