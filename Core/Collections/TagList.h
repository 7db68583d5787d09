#pragma once
// The notifier list: listener pointers (tags) in a doubly linked chain of
// nodes, called in the order they were added. Nodes come from blocks of the
// list's arena and go back to a free chain when unlinked; the blocks are
// freed together once the list is empty.
//
// A walk (ForEach) keeps its place with marker nodes (null tags) on both
// sides of the listener it calls, so a listener may remove itself or any
// other listener, or add listeners, while it is called; a listener removed
// before its turn is not called, one added at the tail during the walk is.
// Walks may nest. Not locked: one thread owns a list.
//
// The broadcasts (TagListForEach and the Notify family) are that walk
// calling one operation of the listeners' interface with fixed arguments.
// Arguments passed by reference are read again at each call, so a listener
// that changes the referenced value changes what the next listener gets.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <cstdint>
#include <functional>

template <class T>
class TTagList {
public:
    struct CNode {
        T* tag;  // null: a walk's marker
        CNode* next;
        CNode* prev;
    };

    explicit TTagList(unsigned arena = MEM_ARENA_DEFAULT) : m_arena(arena) {}
    // Owners empty their lists first; the nodes of one that is not empty
    // are freed with it after the assertion.
    ~TTagList() {
        ASSERTMSG(!m_head, "!m_head");
        ReleaseBlocks();
    }
    TTagList(const TTagList&) = delete;
    TTagList& operator=(const TTagList&) = delete;

    bool IsEmpty() const { return !m_head; }
    CNode* Head() const { return m_head; }

    // Links a new node before `node` (at the head without one).
    CNode* InsertBefore(T* tag, CNode* node) {
        CNode* created = TakeNode(tag);
        CNode* prev = node ? node->prev : nullptr;
        CNode* next = node ? node : m_head;
        Link(created, prev, next);
        return created;
    }
    // Links a new node after `node` (at the tail without one).
    CNode* InsertAfter(T* tag, CNode* node) {
        CNode* created = TakeNode(tag);
        CNode* prev = node ? node : m_tail;
        CNode* next = node ? node->next : nullptr;
        Link(created, prev, next);
        return created;
    }
    // Unlinks the node onto the free chain; its former successor.
    CNode* Remove(CNode* node) {
        ASSERTMSG(node, "iterator.m_ptr");
        if (!node)
            return nullptr;
        CNode* next = node->next;
        (node->prev ? node->prev->next : m_head) = node->next;
        (node->next ? node->next->prev : m_tail) = node->prev;
        node->tag = nullptr;
        node->prev = nullptr;
        node->next = m_free;
        m_free = node;
        return next;
    }

    CNode* Find(const T* tag) const {
        for (CNode* node = m_head; node; node = node->next) {
            if (tag && node->tag == tag)
                return node;
        }
        return nullptr;
    }
    bool Contains(const T* tag) const { return Find(tag) != nullptr; }
    // Appends the tag unless it is present; whether it was appended.
    bool AddUnique(T* tag) {
        if (!tag || Contains(tag))
            return false;
        InsertAfter(tag, nullptr);
        return true;
    }
    // Removes the first node of the tag; whether there was one.
    bool RemoveTag(const T* tag) {
        CNode* node = Find(tag);
        if (!node)
            return false;
        Remove(node);
        return true;
    }

    // Calls call(tag) for every listener (TagListForEach and the Notify
    // family are this walk with one fixed operation).
    template <class F>
    void ForEach(F call) {
        CNode* marker = InsertBefore(nullptr, m_head);
        while (CNode* current = marker->next) {
            CNode* next = InsertAfter(nullptr, current);
            if (current->tag)
                call(current->tag);
            Remove(marker);
            marker = next;
        }
        Remove(marker);
    }

    // Calls method of every listener with the arguments, as references.
    template <class M, class... A>
    void NotifyAll(M method, const A&... args) {
        ForEach([&](T* tag) { std::invoke(method, tag, args...); });
    }
    template <class M, class A>
    void Notify1(M method, const A& a) {
        NotifyAll(method, a);
    }
    template <class M, class A>
    void Notify1Value(M method, A a) {
        NotifyAll(method, a);
    }
    template <class M>
    void Notify1Float(M method, const float& a) {
        NotifyAll(method, a);
    }
    template <class M, class A, class B>
    void Notify2(M method, const A& a, const B& b) {
        NotifyAll(method, a, b);
    }
    // The second value is passed by value.
    template <class M, class A, class B>
    void Notify2Value(M method, const A& a, B b) {
        NotifyAll(method, a, b);
    }
    template <class M, class A, class B, class C>
    void Notify3(M method, const A& a, const B& b, const C& c) {
        NotifyAll(method, a, b, c);
    }
    template <class M, class A, class B, class C, class D>
    void Notify4(M method, const A& a, const B& b, const C& c, const D& d) {
        NotifyAll(method, a, b, c, d);
    }
    template <class M, class A, class B, class C, class D, class E>
    void Notify5(M method, const A& a, const B& b, const C& c, const D& d, const E& e) {
        NotifyAll(method, a, b, c, d, e);
    }

    // The node count of the newest block (1 before the first block), and
    // the number of blocks.
    unsigned GetBlockSize() const { return m_blockSize; }
    unsigned CountBlocks() const {
        unsigned count = 0;
        for (void* block = m_blocks; block; block = *static_cast<void**>(block))
            ++count;
        return count;
    }

    // The list must be empty; frees every node block.
    void FreeBlocks() {
        ASSERTMSG(!m_head, "!m_head");
        if (!m_head)
            ReleaseBlocks();
    }

private:
    enum : unsigned { BLOCK_MIN = 21, BLOCK_MAX = 2730 };

    void ReleaseBlocks() {
        while (m_blocks) {
            void* block = m_blocks;
            m_blocks = *static_cast<void**>(block);
            MemFree(block);
        }
        m_head = m_tail = m_free = nullptr;
        m_blockSize = 1;
    }
    void Link(CNode* node, CNode* prev, CNode* next) {
        node->prev = prev;
        node->next = next;
        (prev ? prev->next : m_head) = node;
        (next ? next->prev : m_tail) = node;
    }
    CNode* TakeNode(T* tag) {
        if (!m_free)
            AllocateBlock();
        CNode* node = m_free;
        m_free = node->next;
        node->tag = tag;
        return node;
    }
    // Blocks hold 21, 42, 84, ... and at most 2730 nodes; each begins with
    // the link to the block allocated before it.
    void AllocateBlock() {
        unsigned size = m_blockSize * 2;
        size = size <= BLOCK_MIN ? unsigned(BLOCK_MIN) : size >= BLOCK_MAX ? unsigned(BLOCK_MAX) : size;
        m_blockSize = size;
        const unsigned bytes = unsigned(sizeof(CNode) * size + sizeof(void*));
        void* block = MemAllocDefaultAlign(m_arena, bytes, false, __FILE__, __LINE__,
                                           MEM_CATEGORY_LIST, 0);
        *static_cast<void**>(block) = m_blocks;
        m_blocks = block;
        CNode* nodes = reinterpret_cast<CNode*>(static_cast<void**>(block) + 1);
        for (unsigned i = 0; i < size; ++i)
            nodes[i].next = i + 1 < size ? &nodes[i + 1] : m_free;
        m_free = nodes;
    }

    unsigned m_arena;
    CNode* m_head = nullptr;
    CNode* m_tail = nullptr;
    CNode* m_free = nullptr;
    void* m_blocks = nullptr;
    unsigned m_blockSize = 1;
};

// Calls method, an operation without arguments, of every listener.
template <class T, class M>
void TagListForEach(TTagList<T>& list, M method) {
    list.NotifyAll(method);
}
