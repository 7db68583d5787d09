#pragma once
// A chunk's box map: which boxes of the quadtree exist (are not merged into
// their parent), the leaves in curve order, a checksum that changes with
// every split, and the triangle bits of the leaves' bintrees.

#include "Engine/Map/TerrainClient/TrnChain.h"
#include "Engine/Map/TerrainClient/TrnTable.h"

#include <cstdint>

namespace NTerrain {

enum : uint32_t {
    TRN_BOX_BITS_BYTES = 172,
    TRN_TRI_BITS_BYTES = TRN_TRI_BITS / 8,  // 512
};

class CTrnBoxMap {
public:
    CTrnBoxMap();
    CTrnBoxMap(const CTrnBoxMap&) = delete;
    CTrnBoxMap& operator=(const CTrnBoxMap&) = delete;

    void SetBuffer(CTrnChainBuffer* buffer) { m_chain.SetBuffer(buffer); }

    // Box 0 only: leaf count 1, checksum 0 (the chain is kept).
    void Reset();
    // Every box split and every triangle present.
    void SetAll();
    // Marks box i split (its four children exist). A box that does not
    // exist, or one of size 1, is reported and left alone (false).
    bool Split(uint32_t box);
    bool Exists(uint32_t box) const;
    bool IsSplit(uint32_t box) const;
    // The deepest existing box on the path from box to the root.
    uint32_t FindLeaf(uint32_t box) const;
    // Copies the other's state and takes its chain.
    void CopyFrom(CTrnBoxMap* rhs);
    void TakeChain(CTrnBoxMap* rhs);
    // Lists the leaves in curve order; false when the chain buffer is full,
    // and then the map is back at box 0 alone (its chain holds box 0).
    bool BuildLeafChain();
    void FreeChain() { m_chain.Free(); }

    uint32_t LeafCount() const { return m_leafCount; }
    uint32_t Checksum() const { return m_checksum; }
    const CTrnChain& Chain() const { return m_chain; }

    // Triangle bits of box b's tree.
    bool TriPresent(uint32_t box, uint32_t node) const;
    void TriSetPresent(uint32_t box, uint32_t node);
    bool IsTriSplit(uint32_t box, uint32_t node) const;
    void TriClearBox(uint32_t box);
    const uint8_t* BoxBits() const { return m_boxBits; }
    const uint8_t* TriBits() const { return m_triBits; }

private:
    uint32_t m_leafCount = 1;
    CTrnChain m_chain;
    uint8_t m_boxBits[TRN_BOX_BITS_BYTES];
    uint32_t m_checksum = 0;
    uint8_t m_triBits[TRN_TRI_BITS_BYTES];
};

}  // namespace NTerrain
