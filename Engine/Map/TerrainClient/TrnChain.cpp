/*
 * Stores many short lists of box indices in one shared array of fixed-size nodes. A chain keeps
 * its first entries inline and asks the buffer for linked nodes only for the rest. Freed nodes go
 * on a list threaded through the same link field and are reused before the array grows. Links are
 * u16 indices in which 0 means none, which limits the buffer's size and, through it, the radius of
 * chunks a grid can serve.
 */
#include "Engine/Map/TerrainClient/TrnChain.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cstring>

namespace NTerrain {

uint32_t TrnChainMaxRadius() {
    uint32_t radius = 0;
    for (;;) {
        // Tries the next radius before accepting it. Radius 10 needs 21 x 21 x 128 = 56,448 nodes
        // and fits; radius 11 needs 23 x 23 x 128 = 67,712 and does not, so the result is 10.
        const uint64_t side = 2 * uint64_t(radius + 1) + 1;
        if (side * side * TRN_CHAIN_NODES_PER_CHUNK > TRN_CHAIN_NODES_MAX)
            return radius;
        ++radius;
    }
}

CTrnChainBuffer::CTrnChainBuffer() : m_nodes(MEM_ARENA_DEFAULT) {
    m_nodes.SetCount(1);  // node 0 ends chains
    std::memset(m_nodes.Ptr(), 0, sizeof(TrnChainNode));
}

TrnChainNode* CTrnChainBuffer::Node(uint16_t index) { return &m_nodes[index]; }
const TrnChainNode* CTrnChainBuffer::Node(uint16_t index) const { return &m_nodes[index]; }

uint32_t CTrnChainBuffer::FreeCount() const {
    uint32_t count = 0;
    for (uint16_t node = m_free; node; node = m_nodes[node].link)
        ++count;
    return count;
}

uint16_t CTrnChainBuffer::TakeNode() {
    if (m_free) {
        const uint16_t node = m_free;
        m_free = m_nodes[node].link;
        return node;
    }
    // The count includes node 0, so the last index handed out is 65,534, which still fits a u16.
    if (m_nodes.Count() > TRN_CHAIN_NODES_MAX)
        return 0;
    const TrnChainNode blank = {};
    return uint16_t(m_nodes.Add(blank));
}

uint16_t CTrnChainBuffer::Alloc(uint32_t entries) {
    // Rounds up: 17 entries take 2 nodes. Zero entries still take one, because a result of 0 means
    // failure.
    const uint32_t count = entries ? (entries + TRN_CHAIN_NODE_ENTRIES - 1) / TRN_CHAIN_NODE_ENTRIES : 1;
    uint16_t first = 0;
    uint16_t last = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t node = TakeNode();
        if (!node) {
            LogMsg(LOG_SEVERITY_ERROR, "Terrain chain buffer full: %u nodes", m_nodes.Count());
            // The nodes taken so far are already linked and end in 0, so they go back as a normal
            // chain; if none was taken, first is 0 and nothing happens.
            Free(first);
            return 0;
        }
        m_nodes[node].link = 0;
        if (last)
            m_nodes[last].link = node;
        else
            first = node;
        last = node;
    }
    return first;
}

void CTrnChainBuffer::Free(uint16_t first) {
    uint16_t node = first;
    while (node) {
        if (node >= m_nodes.Count()) {
            ASSERTMSG(false, "index < m_chunkBuffer.Count()");
            return;
        }
        // Read before the link is overwritten to join the free list.
        const uint16_t next = m_nodes[node].link;
        m_nodes[node].link = m_free;
        m_free = node;
        node = next;
    }
}

bool CTrnChain::Assign(const uint16_t* entries, uint32_t count) {
    // Empties the chain first, so its old nodes can serve the new entries and a failed Alloc
    // leaves it empty.
    Free();
    const uint32_t inlineCount = count < TRN_CHAIN_INLINE ? count : uint32_t(TRN_CHAIN_INLINE);
    if (count > TRN_CHAIN_INLINE) {
        const uint16_t first = m_allocator->Alloc(count - TRN_CHAIN_INLINE);
        if (!first)
            return false;
        m_first = first;
        uint32_t done = TRN_CHAIN_INLINE;
        for (uint16_t node = first; node; node = m_allocator->Node(node)->link) {
            // With 21 entries, 4 are inline, the first node takes 16 and the second takes 1.
            const uint32_t n = count - done < TRN_CHAIN_NODE_ENTRIES ? count - done : uint32_t(TRN_CHAIN_NODE_ENTRIES);
            std::memcpy(m_allocator->Node(node)->entries, entries + done, n * sizeof(uint16_t));
            done += n;
        }
    }
    std::memcpy(m_inline, entries, inlineCount * sizeof(uint16_t));
    m_count = uint16_t(count);
    return true;
}

void CTrnChain::Free() {
    if (m_first)
        m_allocator->Free(m_first);
    m_first = 0;
    m_count = 0;
}

void CTrnChain::Move(CTrnChain* rhs) {
    ASSERT(rhs != this);
    ASSERT(rhs->m_allocator == m_allocator);
    // Node indices mean nothing in another buffer, and moving a chain onto itself would free its
    // own nodes.
    if (rhs == this || rhs->m_allocator != m_allocator)
        return;
    Free();
    std::memcpy(m_inline, rhs->m_inline, sizeof(m_inline));
    m_first = rhs->m_first;
    m_count = rhs->m_count;
    rhs->m_first = 0;
    rhs->m_count = 0;
}

}  // namespace NTerrain
