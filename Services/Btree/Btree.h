#pragma once
// A small B-tree of fixed-size elements. The tree keeps its own copy of every
// element it holds; a comparison function orders them. Nodes hold 8 to 16
// items (the root 1 to 16).

#include "Services/SpareList/SpareList.h"

#include <cstdint>

class CBTree {
public:
    // Negative, zero or positive as a goes before, equals or goes after b.
    using FCompare = int (*)(const void* a, const void* b);
    // Called as (key, item, context): negative to go before the item,
    // positive to go after it, zero when found. A search that never answers
    // zero collects its answer in its context.
    using FSearch = int (*)(const void* key, const void* item, void* context);

    enum : unsigned {
        MAX_ITEMS = 16,
        MIN_ITEMS = 8,
    };

    // elementSize is at least a pointer; copies are packed one after the
    // other, so a multiple of 8 keeps them 8-aligned.
    CBTree(FCompare compare, unsigned elementSize);
    ~CBTree();
    CBTree(const CBTree&) = delete;
    CBTree& operator=(const CBTree&) = delete;

    // Frees every node and element. Refused while an iterator lives.
    void Clear();
    // Inserts a copy of element. Refused while an iterator lives.
    void Insert(const void* element);
    // Removes the item equal to key; an absent key changes nothing. Refused
    // while an iterator lives.
    void Remove(const void* key);
    // The item where search answers zero, or null.
    const void* Find(const void* key, FSearch search, void* context) const;
    bool IsEmpty() const { return !m_root; }

    // Counts of inserts and removes over all trees.
    static uint32_t GetInsertCount();
    static uint32_t GetRemoveCount();

    // Child i lies between item i and item i + 1; item slot 0 stays empty.
    // Every child pointer of a leaf is null.
    struct Node {
        uint32_t count;
        Node* child[MAX_ITEMS + 1];
        void* item[MAX_ITEMS + 1];
    };

    // Yields the items from the largest down. Only backward iteration exists.
    class CIterator {
    public:
        explicit CIterator(const CBTree& tree, bool forward = false);
        ~CIterator();
        CIterator(const CIterator&) = delete;
        CIterator& operator=(const CIterator&) = delete;

        // The next item, or null after the smallest.
        const void* Next();

    private:
        enum : unsigned { MAX_DEPTH = 20 };
        struct Frame {
            const Node* node;
            unsigned index;  // items up to this one are still to come
        };
        void PushRightmost(const Node* node);

        const CBTree& m_tree;
        bool m_forward;
        unsigned m_depth = 0;
        Frame m_stack[MAX_DEPTH];
    };

private:
    friend class CBTreeInspector;  // tests check the node layout
    struct Split;

    bool InsertInto(Node* node, void* item, Split* split);
    void* RemoveFrom(Node* node, const void* key);
    bool CanChange() const;

    Node* m_root = nullptr;
    FCompare m_compare;
    CSpareList m_store;
    unsigned m_elementSize;
    mutable unsigned m_iterators = 0;
};
