/*
 * Stores a chunk's quadtree as one existence bit per box, where the children of box b are 4b + 1
 * to 4b + 4, beside the triangle bits of each box's tree. Split adds four children and updates the
 * leaf count and checksum; BuildLeafChain then has to be called to list the leaves, because
 * splitting does not touch the chain. The chain's nodes come from a buffer shared with other maps,
 * so copying a map moves its chain.
 */
#include "Engine/Map/TerrainClient/TrnChunkBox.h"

#include "Core/Common/Assert.h"

#include <cstring>

namespace NTerrain {

namespace {

// Box k >= 1 is bit (k - 1) of the bytes from byte 1 on.
uint32_t TrnBoxBitByte(uint32_t box) { return 1 + (box - 1) / 8; }
// Box 13 is bit 12: byte 2, mask 0x10. Box 0 would underflow here and is handled by the callers.
uint8_t TrnBoxBitMask(uint32_t box) { return uint8_t(1u << ((box - 1) % 8)); }

}  // namespace

CTrnBoxMap::CTrnBoxMap() {
    Reset();
    // Reset leaves the triangle bits alone, so they are cleared separately.
    std::memset(m_triBits, 0, sizeof(m_triBits));
}

void CTrnBoxMap::Reset() {
    m_leafCount = 1;
    m_checksum = 0;
    std::memset(m_boxBits, 0, sizeof(m_boxBits));
    m_boxBits[0] = 0xFF;
}

void CTrnBoxMap::SetAll() {
    std::memset(m_boxBits, 0xFF, sizeof(m_boxBits));
    std::memset(m_triBits, 0xFF, sizeof(m_triBits));
    m_leafCount = TRN_LEAVES_MAX;
    // A fixed value, not the sum that the single splits would build up.
    m_checksum = 0xFFFFFFFF;
}

bool CTrnBoxMap::Exists(uint32_t box) const {
    if (box == 0)
        return true;
    if (box >= TRN_BOXES)
        return false;
    return (m_boxBits[TrnBoxBitByte(box)] & TrnBoxBitMask(box)) != 0;
}

bool CTrnBoxMap::Split(uint32_t box) {
    ASSERTMSG(Exists(box), "m_boxMap[offset] & mask");
    ASSERTMSG(box < TRN_SPLIT_BOXES, "index < (MathRaise4(CHUNK_SIZE_LOG2) - 1) / 3");
    if (box >= TRN_SPLIT_BOXES || !Exists(box))
        return false;
    // The four children are the nibble of bits 4 box .. 4 box + 3.
    const uint32_t bit = 4 * box;
    // Box 3 starts at bit 12, so mask 0xF0 of byte 2 marks boxes 13 to 16. 4 * box is a multiple
    // of 4, so the nibble stays within one byte. Setting it twice changes nothing, but the count
    // and checksum below would grow again: split a box once.
    m_boxBits[1 + bit / 8] |= uint8_t(0xF << (bit % 8));
    m_leafCount += 3;
    // Uses the new leaf count, so the order of splits matters: after box 0, splitting 1 then 2
    // adds 6 and 8 in the low part, 2 then 1 adds 5 and 11.
    m_checksum += (box ^ m_leafCount) | (box << 16);
    return true;
}

bool CTrnBoxMap::IsSplit(uint32_t box) const {
    if (box >= TRN_SPLIT_BOXES)
        return false;
    const uint32_t bit = 4 * box;
    return (m_boxBits[1 + bit / 8] & (0xF << (bit % 8))) != 0;
}

uint32_t CTrnBoxMap::FindLeaf(uint32_t box) const {
    if (box >= TRN_BOXES)
        return 0;
    // An existing box is returned even when it is itself split.
    while (box && !Exists(box))
        box = TrnBoxParent(box);
    return box;
}

void CTrnBoxMap::CopyFrom(CTrnBoxMap* rhs) {
    ASSERT(rhs != this);
    if (rhs == this)
        return;
    m_leafCount = rhs->m_leafCount;
    m_checksum = rhs->m_checksum;
    std::memcpy(m_boxBits, rhs->m_boxBits, sizeof(m_boxBits));
    std::memcpy(m_triBits, rhs->m_triBits, sizeof(m_triBits));
    // rhs keeps its bits and counts but is left with an empty chain.
    m_chain.Move(&rhs->m_chain);
}

void CTrnBoxMap::TakeChain(CTrnBoxMap* rhs) {
    ASSERT(rhs != this);
    if (rhs != this)
        m_chain.Move(&rhs->m_chain);
}

bool CTrnBoxMap::BuildLeafChain() {
    const TrnTables& t = TrnTable();
    // Freed first, so that the old nodes can serve the new list.
    m_chain.Free();
    uint16_t leaves[TRN_LEAVES_MAX];
    uint32_t count = 0;
    // Depth-first in curve order: the siblings still to visit are stacked.
    uint16_t stack[4 * (CHUNK_SIZE_LOG2 + 1)];
    uint32_t top = 0;
    stack[top++] = 0;
    while (top) {
        const uint32_t box = stack[--top];
        if (box < TRN_SPLIT_BOXES && IsSplit(box)) {
            uint32_t order[4];
            uint32_t child = TrnBoxFirstChild(box) + t.firstChild[box];
            for (uint32_t i = 0; i < 4; ++i, child = t.nextSibling[child])
                order[i] = child;
            // Pushed in reverse, so that order[0] is popped first.
            for (uint32_t i = 4; i-- > 0;)
                stack[top++] = uint16_t(order[i]);
        } else if (count < TRN_LEAVES_MAX) {
            leaves[count++] = uint16_t(box);
        }
    }
    if (m_chain.Assign(leaves, count))
        return true;
    Reset();
    const uint16_t root = 0;
    // A single entry is stored inline and needs no node from the full buffer.
    m_chain.Assign(&root, 1);
    return false;
}

bool CTrnBoxMap::TriPresent(uint32_t box, uint32_t node) const {
    const uint32_t bit = TrnTable().boxTriOffset[box] + node;
    // The range check keeps a node past this tree from reading another box's bits; IsTriSplit
    // relies on it to get false for nodes of the deepest level.
    return node < TrnTriNodeCount(TrnTable().boxSize[box]) && (m_triBits[bit / 8] & (1u << (bit % 8)));
}

void CTrnBoxMap::TriSetPresent(uint32_t box, uint32_t node) {
    if (node >= TrnTriNodeCount(TrnTable().boxSize[box]))
        return;
    const uint32_t bit = TrnTable().boxTriOffset[box] + node;
    m_triBits[bit / 8] |= uint8_t(1u << (bit % 8));
}

bool CTrnBoxMap::IsTriSplit(uint32_t box, uint32_t node) const {
    const uint32_t child = TrnTriFirstChild(node);
    return TriPresent(box, child) && TriPresent(box, child + 1);
}

void CTrnBoxMap::TriClearBox(uint32_t box) {
    const uint32_t offset = TrnTable().boxTriOffset[box];
    const uint32_t count = TrnTriNodeCount(TrnTable().boxSize[box]);
    // Bit by bit, since a byte may also hold bits of another box's tree.
    for (uint32_t bit = offset; bit < offset + count; ++bit)
        m_triBits[bit / 8] &= uint8_t(~(1u << (bit % 8)));
}

}  // namespace NTerrain
