#pragma once
// Split lists: singly linked lists of box indices a chunk's neighbour must
// apply, with nodes from a pool shared by every chunk of a grid.

#include <cstdint>

namespace NTerrain {

class CSplitList {
public:
    struct Node {
        uint32_t value;
        Node* next;
    };

    // The shared pool: blocks of 32 nodes, freed lists appended to its free
    // list; counted references keep it alive while lists use it.
    class Context {
    public:
        Context() = default;
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

        void AddRef() { ++m_refCount; }
        void Release();
        uint32_t RefCount() const { return m_refCount; }
        Node* Take();
        void Give(Node* head, Node* tail);
        uint32_t BlockCount() const { return m_blockCount; }

    private:
        struct Block;
        Block* m_blocks = nullptr;
        Node* m_free = nullptr;
        uint32_t m_blockCount = 0;
        uint32_t m_refCount = 0;
    };

    CSplitList() = default;
    ~CSplitList() { Detach(); }
    CSplitList(const CSplitList&) = delete;
    CSplitList& operator=(const CSplitList&) = delete;

    void Attach(Context* context);
    // Frees the entries and lets go of the pool.
    void Detach();
    void Append(uint32_t value);
    bool Contains(uint32_t value) const;
    // True when every entry of other is also in this list.
    bool HoldsAllOf(const CSplitList& other) const;
    // Frees this list's entries, then takes the other's; the other empties.
    void MoveFrom(CSplitList* other);
    void Free();
    uint32_t Count() const { return m_count; }

    template <class F>
    void ForEach(F&& visit) const {
        for (const Node* node = m_head; node; node = node->next)
            visit(node->value);
    }

private:
    Context* m_context = nullptr;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    uint32_t m_count = 0;
};

}  // namespace NTerrain
