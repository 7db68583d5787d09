/*
 * Keeps values in linked lists whose nodes are borrowed from a pool that several lists can share.
 * A list must be attached to a pool before it can append; nodes then move from the pool's free
 * list to the list's tail, and go back as one chain when the list is freed. Blocks return to the
 * allocator only when the pool is destroyed, so every list has to detach before that.
 */
#include "Engine/Map/TerrainClient/TrnSplitList.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace NTerrain {

struct CSplitList::Context::Block {
    Block* next;
    Node nodes[32];
};

CSplitList::Context::~Context() {
    ASSERT(!m_refCount);
    while (m_blocks) {
        Block* next = m_blocks->next;
        MemFree(m_blocks);
        m_blocks = next;
    }
}

void CSplitList::Context::Release() {
    ASSERT(m_refCount);
    if (m_refCount)
        --m_refCount;
}

CSplitList::Node* CSplitList::Context::Take() {
    if (!m_free) {
        auto* block = static_cast<Block*>(
            MemAlloc(MEM_ARENA_ENVIRONMENT, sizeof(Block), 0, false, __FILE__, __LINE__, 63, 0));
        block->next = m_blocks;
        m_blocks = block;
        ++m_blockCount;
        // Nodes are pushed one by one onto the front, so a fresh block is handed out from
        // nodes[31] down to nodes[0].
        for (Node& node : block->nodes) {
            node.next = m_free;
            m_free = &node;
        }
    }
    Node* node = m_free;
    m_free = node->next;
    return node;
}

// Splices a whole chain in constant time, so tail must be the last node reached from head. An
// empty list passes null for both and returns before tail is touched.
void CSplitList::Context::Give(Node* head, Node* tail) {
    if (!head)
        return;
    tail->next = m_free;
    m_free = head;
}

void CSplitList::Attach(Context* context) {
    Detach();
    m_context = context;
    if (context)
        context->AddRef();
}

void CSplitList::Detach() {
    if (!m_context)
        return;
    // The nodes go back first, while m_context still names their pool and the reference is still
    // held.
    Free();
    m_context->Release();
    m_context = nullptr;
}

void CSplitList::Append(uint32_t value) {
    ASSERT(m_context);
    if (!m_context)
        return;
    Node* node = m_context->Take();
    node->value = value;
    node->next = nullptr;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
}

bool CSplitList::Contains(uint32_t value) const {
    for (const Node* node = m_head; node; node = node->next) {
        if (node->value == value)
            return true;
    }
    return false;
}

bool CSplitList::HoldsAllOf(const CSplitList& other) const {
    if (m_count < other.m_count)
        return false;
    for (const Node* node = other.m_head; node; node = node->next) {
        if (!Contains(node->value))
            return false;
    }
    return true;
}

void CSplitList::MoveFrom(CSplitList* other) {
    // Nodes change lists without being copied and are later given back to this list's pool, so
    // both lists must use the same one.
    ASSERT(other != this && other->m_context == m_context);
    if (other == this || other->m_context != m_context)
        return;
    Free();
    m_head = other->m_head;
    m_tail = other->m_tail;
    m_count = other->m_count;
    other->m_head = other->m_tail = nullptr;
    other->m_count = 0;
}

void CSplitList::Free() {
    if (m_context)
        m_context->Give(m_head, m_tail);
    m_head = m_tail = nullptr;
    m_count = 0;
}

}  // namespace NTerrain
