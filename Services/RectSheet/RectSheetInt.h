#pragma once
// The packer's tree, shared by its code and tests.

#include "Services/RectSheet/RectSheet.h"
#include "Services/SpareList/SpareList.h"

#include <cstddef>
#include <cstdint>

namespace NRectSheet {

// A free leaf, a used leaf or an inner node with two children.
struct Node {
    static constexpr uint32_t GUARD_VALUE = 0xC4EE1C4E;

    uint32_t guardValue;
    Node* parent;
    Node* child[2];
    uint32_t used;
    Rect rect;
    // The largest width and the largest height of the free leaves of the
    // subtree (not always of the same leaf; 0 when none is free): no
    // request wider or higher fits anywhere below.
    Size freeBound;
};

class CIGrRectangleSheet final : public TRefCounted<IRectSheet> {
public:
    CIGrRectangleSheet(uint32_t width, uint32_t height);

    Node* Allocate(Size size, Rect* rect) override;
    void Free(Node* node) override;
    void GetSize(Size* size) const override;
    bool IsFull() const override { return !m_freeTexels; }
    const Node* Root() const { return &m_root; }

    static void* operator new(size_t bytes);
    static void operator delete(void* object);

private:
    ~CIGrRectangleSheet() override;

    // A new free leaf of rect below parent.
    Node* NewNode(Node* parent, Rect rect);
    // Splits a leaf in two; child[0] has the width or the height of size.
    void Split(Node* leaf, Size size);
    // The leaf of exactly size below node, marked used; may split leaves.
    Node* FindPlace(Size size, Node* node);
    Node* FindInLeaf(Size size, Node* leaf);
    // Returns the children of node and everything below them to the spare
    // list.
    void FreeChildren(Node* node);
    // Sets the free bound of leaf after it was taken or freed, and those of
    // its ancestors up to the first that stays the same above top.
    static void UpdateFreeBounds(Node* leaf, const Node* top);

    // Areas in 64 bits: a sheet of 65536 x 65536 has 2^32 texels.
    uint64_t m_area;
    uint64_t m_freeTexels;
    Node m_root;
    CSpareList m_nodes;
};

}  // namespace NRectSheet
