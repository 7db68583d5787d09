#pragma once
// Leaf chains: lists of u16 box indices, the first four inline, the rest in
// nodes of 16 entries of one buffer shared by every chunk of a grid, linked
// by u16 node indices. Node 0 is never handed out, so link 0 ends a chain.

#include "Core/Collections/Array.h"

#include <cstdint>

namespace NTerrain {

enum : uint32_t {
    TRN_CHAIN_INLINE = 4,
    TRN_CHAIN_NODE_ENTRIES = 16,
    // Nodes a buffer can hold with u16 links: node 0 and 65,534 others.
    TRN_CHAIN_NODES_MAX = (1u << 16) - 2,
    // Nodes one box map's chain takes at most (1,024 leaves).
    TRN_CHAIN_NODES_PER_MAP = 64,
    // Nodes one chunk takes at most: its current and its previous box map.
    TRN_CHAIN_NODES_PER_CHUNK = 2 * TRN_CHAIN_NODES_PER_MAP,
};

// The largest active-rect radius r whose (2 r + 1)^2 chunks fit the buffer.
uint32_t TrnChainMaxRadius();

struct TrnChainNode {
    uint16_t link;
    uint16_t entries[TRN_CHAIN_NODE_ENTRIES];
};
static_assert(sizeof(TrnChainNode) == 34);

class CTrnChainBuffer {
public:
    CTrnChainBuffer();

    // n entries' worth of linked nodes (at least one), reusing freed nodes
    // first; 0, with an Error line, when the buffer would pass
    // TRN_CHAIN_NODES_MAX nodes (the nodes taken so far are given back).
    uint16_t Alloc(uint32_t entries);
    // Gives back the chain of nodes from first on.
    void Free(uint16_t first);
    TrnChainNode* Node(uint16_t index);
    const TrnChainNode* Node(uint16_t index) const;
    uint32_t Count() const { return m_nodes.Count(); }
    uint32_t FreeCount() const;
    // Test hook: pretends the buffer holds count nodes already.
    void SetCountForTest(uint32_t count) { m_nodes.SetCount(count); }

private:
    uint16_t TakeNode();

    TFArray<TrnChainNode> m_nodes;
    uint16_t m_free = 0;
};

class CTrnChain {
public:
    CTrnChain() = default;
    CTrnChain(const CTrnChain&) = delete;
    CTrnChain& operator=(const CTrnChain&) = delete;

    void SetBuffer(CTrnChainBuffer* buffer) { m_allocator = buffer; }
    // Replaces the chain with count entries; false (and an empty chain)
    // when the buffer has no room.
    bool Assign(const uint16_t* entries, uint32_t count);
    void Free();
    // Frees this chain and takes the other's; the other becomes empty.
    void Move(CTrnChain* rhs);
    uint32_t Count() const { return m_count; }
    uint16_t FirstNode() const { return m_first; }

    // Entries in order.
    template <class F>
    void ForEach(F&& visit) const {
        const uint32_t inlineCount = m_count < TRN_CHAIN_INLINE ? uint32_t(m_count) : uint32_t(TRN_CHAIN_INLINE);
        for (uint32_t i = 0; i < inlineCount; ++i)
            visit(m_inline[i]);
        uint32_t left = m_count - inlineCount;
        for (uint16_t node = m_first; node && left; node = m_allocator->Node(node)->link) {
            const TrnChainNode* entries = m_allocator->Node(node);
            const uint32_t n = left < TRN_CHAIN_NODE_ENTRIES ? left : uint32_t(TRN_CHAIN_NODE_ENTRIES);
            for (uint32_t i = 0; i < n; ++i)
                visit(entries->entries[i]);
            left -= n;
        }
    }

private:
    CTrnChainBuffer* m_allocator = nullptr;
    uint16_t m_inline[TRN_CHAIN_INLINE] = {};
    uint16_t m_first = 0;
    uint16_t m_count = 0;
};

}  // namespace NTerrain
