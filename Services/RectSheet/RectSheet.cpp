/*
 * Packs rectangles by walking a binary tree whose leaves tile the sheet. Allocate looks for a free
 * leaf, cuts it until one piece has exactly the requested size, and marks that piece used; Free
 * clears the mark and folds free sibling leaves back into their parent. Both finish by refreshing
 * the free bounds on the way to the root, which later searches use to skip subtrees. The root is a
 * member of the sheet, while the other nodes come from the spare list.
 */
#include "Services/RectSheet/RectSheetInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace NRectSheet {

namespace {

uint32_t RectSheetWidth(const Rect& rect) {
    return rect.x1 - rect.x0;
}

uint32_t RectSheetHeight(const Rect& rect) {
    return rect.y1 - rect.y0;
}

uint64_t RectSheetArea(Size size) {
    // Widened before the multiplication, since 65536 * 65536 would wrap to 0 in 32 bits.
    return uint64_t(size.width) * size.height;
}

Size RectSheetSize(const Rect& rect) {
    return {RectSheetWidth(rect), RectSheetHeight(rect)};
}

// Whether a request of size cannot fit below a node of this free bound.
bool RectSheetOutOfBound(Size bound, Size size) {
    // This can only rule a subtree out. Free leaves of 16x64 and 48x16 give a bound of 48x64,
    // which lets a 48x64 request through although neither leaf holds it.
    return bound.width < size.width || bound.height < size.height;
}

}  // namespace

CIGrRectangleSheet::CIGrRectangleSheet(uint32_t width, uint32_t height)
    : m_area(RectSheetArea({width, height})),
      m_freeTexels(m_area),
      m_root{Node::GUARD_VALUE, nullptr, {nullptr, nullptr}, 0, {0, 0, width, height}, {width, height}},
      m_nodes(MEM_ARENA_DEFAULT, MEM_CATEGORY_COLLECTIONS) {}

CIGrRectangleSheet::~CIGrRectangleSheet() {
    // The nodes must go back while m_nodes still exists; members are destroyed after this body.
    // The root itself is not from the list.
    FreeChildren(&m_root);
}

void* CIGrRectangleSheet::operator new(size_t bytes) {
    return MemAllocDefaultAlign(MEM_ARENA_DEFAULT, unsigned(bytes), false, __FILE__, __LINE__,
                                MEM_CATEGORY_SERVICES, 0);
}

void CIGrRectangleSheet::operator delete(void* object) {
    MemFree(object);
}

Node* CIGrRectangleSheet::Allocate(Size size, Rect* rect) {
    *rect = {};
    // A cheap refusal by total area. Passing it promises nothing, as the free texels may be
    // scattered over several leaves.
    if (m_freeTexels < RectSheetArea(size))
        return nullptr;
    Node* node = FindPlace(size, &m_root);
    if (!node)
        return nullptr;
    *rect = node->rect;
    m_freeTexels -= RectSheetArea(size);
    return node;
}

void CIGrRectangleSheet::Free(Node* node) {
    ASSERT(node);
    if (!node)
        return;
    ASSERTMSG(node->guardValue == Node::GUARD_VALUE, "node->guardValue == Node::GUARD_VALUE");
    ASSERTMSG(!node->child[0] && !node->child[1], "!node->child[0] && !node->child[1]");
    // Repeats the asserted conditions so that a bad node is also turned away when execution
    // continues after the assert.
    if (node->guardValue != Node::GUARD_VALUE || node->child[0] || node->child[1])
        return;
    // A leaf that is already free skips this, so its texels are not counted a second time.
    if (node->used) {
        m_freeTexels += RectSheetArea(RectSheetSize(node->rect));
        ASSERTMSG(m_freeTexels <= m_area, "m_freeTexels <= rootWidth * rootHeight");
        node->used = 0;
    }
    // While the sibling is a free leaf too, the parent becomes one free leaf.
    while (Node* parent = node->parent) {
        const Node* sibling = parent->child[parent->child[0] == node ? 1 : 0];
        // Children are made and freed in pairs, so testing child[0] is enough to recognize an
        // inner node.
        if (sibling->used || sibling->child[0])
            break;
        // This also frees the node passed in, so the caller's handle is dead after a merge and the
        // loop must go on from the parent.
        FreeChildren(parent);
        node = parent;
    }
    UpdateFreeBounds(node, node);
}

void CIGrRectangleSheet::GetSize(Size* size) const {
    *size = RectSheetSize(m_root.rect);
}

Node* CIGrRectangleSheet::NewNode(Node* parent, Rect rect) {
    auto* node = static_cast<Node*>(m_nodes.Alloc(sizeof(Node), __FILE__));
    *node = {Node::GUARD_VALUE, parent, {nullptr, nullptr}, 0, rect, RectSheetSize(rect)};
    return node;
}

void CIGrRectangleSheet::Split(Node* leaf, Size size) {
    const Rect& r = leaf->rect;
    const bool isFirstChild = leaf->parent && leaf->parent->child[0] == leaf;
    // A full-height request has to be cut across the width. Otherwise a first child is cut across
    // the width unless that already matches, and other leaves across the height. For 32x32 in an
    // empty 64x64 sheet, the root is cut at y = 32, then its upper half at x = 32. The request
    // must differ from the leaf in at least one dimension, or child[1] would be empty.
    const bool acrossWidth = size.height == RectSheetHeight(r) ||
                             (isFirstChild && size.width != RectSheetWidth(r));
    if (acrossWidth) {
        leaf->child[0] = NewNode(leaf, {r.x0, r.y0, r.x0 + size.width, r.y1});
        leaf->child[1] = NewNode(leaf, {r.x0 + size.width, r.y0, r.x1, r.y1});
    } else {
        leaf->child[0] = NewNode(leaf, {r.x0, r.y0, r.x1, r.y0 + size.height});
        leaf->child[1] = NewNode(leaf, {r.x0, r.y0 + size.height, r.x1, r.y1});
    }
}

Node* CIGrRectangleSheet::FindPlace(Size size, Node* node) {
    if (RectSheetOutOfBound(node->freeBound, size))
        return nullptr;
    if (!node->child[0])
        return FindInLeaf(size, node);
    ASSERTMSG(node->child[1], "node->child[1]");
    // Trying the first child when its height matches fills strips of equal height; otherwise the
    // second child goes first.
    const unsigned first = size.height == RectSheetHeight(node->child[0]->rect) ? 0 : 1;
    if (Node* found = FindPlace(size, node->child[first]))
        return found;
    return FindPlace(size, node->child[1 - first]);
}

Node* CIGrRectangleSheet::FindInLeaf(Size size, Node* leaf) {
    Node* const first = leaf;
    // Runs at most three times, as each split makes one dimension exact. Only the first pass can
    // fail, so a refused request leaves the tree unsplit.
    for (;;) {
        const uint32_t width = RectSheetWidth(leaf->rect);
        const uint32_t height = RectSheetHeight(leaf->rect);
        if (leaf->used || width < size.width || height < size.height)
            return nullptr;
        if (width == size.width && height == size.height) {
            leaf->used = 1;
            UpdateFreeBounds(leaf, first);
            return leaf;
        }
        Split(leaf, size);
        leaf = leaf->child[0];
    }
}

void CIGrRectangleSheet::FreeChildren(Node* node) {
    for (Node*& child : node->child) {
        if (!child)
            continue;
        ASSERTMSG(child->guardValue == Node::GUARD_VALUE, "node->guardValue == Node::GUARD_VALUE");
        FreeChildren(child);
        m_nodes.Free(child);
        child = nullptr;
    }
}

// Below top (the leaf a search split, or the merged leaf) every bound is
// new; above it a bound that comes out unchanged leaves its ancestors' too.
void CIGrRectangleSheet::UpdateFreeBounds(Node* leaf, const Node* top) {
    leaf->freeBound = leaf->used ? Size{0, 0} : RectSheetSize(leaf->rect);
    // Turns false only once top itself has been rewritten, so the early return can first happen at
    // top's parent.
    bool belowTop = leaf != top;
    for (Node* node = leaf->parent; node; node = node->parent) {
        const Size a = node->child[0]->freeBound;
        const Size b = node->child[1]->freeBound;
        const Size bound = {a.width > b.width ? a.width : b.width, a.height > b.height ? a.height : b.height};
        if (!belowTop && bound.width == node->freeBound.width && bound.height == node->freeBound.height)
            return;
        node->freeBound = bound;
        belowTop = belowTop && node != top;
    }
}

}  // namespace NRectSheet

IRectSheet* RectSheetCreate(uint32_t width, uint32_t height) {
    IRectSheet* sheet = new NRectSheet::CIGrRectangleSheet(width, height);
    sheet->AddRef();
    return sheet;
}
