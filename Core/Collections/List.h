#pragma once
// Intrusive doubly linked lists. Each node carries a link at a byte offset
// that its list knows; a link holds the previous link and the next node's
// address, with bit 0 set when the next "node" is the list's terminator.
// A link is unlinked when it is self-terminated. Lists own no memory.

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

inline constexpr unsigned LINK_OFFSET_UNINIT = 0xDDDDDDDD;

// Where Link and Splice put nodes relative to an existing node (with none:
// after = at the head, before = at the tail).
enum : unsigned {
    LIST_LINK_AFTER = 1,
    LIST_LINK_BEFORE = 2,
};

template <class T>
class TList;

// The link itself, untyped. A copied link starts unlinked; a destroyed link
// unlinks itself.
class CListLink {
public:
    CListLink() { Init(); }
    CListLink(const CListLink&) { Init(); }
    CListLink& operator=(const CListLink&) { return *this; }
    ~CListLink() { Unlink(); }

    bool IsLinked() const { return m_prevLink != this; }
    // Leaves the list it is in, if any, and becomes self-terminated.
    void Unlink() {
        if (IsLinked())
            Detach(CalcLinkOffset());
    }
    // The offset of this link inside its node, as its previous link sees it.
    int CalcLinkOffset() const { return int((unsigned_ptr)this - m_prevLink->m_nextNode); }

protected:
    template <class T>
    friend class TList;

    void Init() {
        m_prevLink = this;
        m_nextNode = (unsigned_ptr)this + 1;
    }
    // Next and previous node addresses; 0 at the terminator.
    unsigned_ptr NextNode() const { return m_nextNode & 1 ? 0 : m_nextNode; }
    unsigned_ptr PrevNode() const { return m_prevLink->m_prevLink->NextNode(); }
    CListLink* NextLink(int linkOffset) const {
        return reinterpret_cast<CListLink*>((m_nextNode & ~unsigned_ptr(1)) + linkOffset);
    }
    void Detach(int linkOffset) {
        NextLink(linkOffset)->m_prevLink = m_prevLink;
        m_prevLink->m_nextNode = m_nextNode;
        Init();
    }
    // Before linking through a list of linkOffset: leaves the current list;
    // false (and still linked) when that list puts links elsewhere.
    bool Release(int linkOffset) {
        if (!IsLinked())
            return true;
        ASSERT(linkOffset == CalcLinkOffset());
        if (linkOffset != CalcLinkOffset())
            return false;
        Detach(linkOffset);
        return true;
    }
    bool CheckAlign() const {
        ASSERT(!((unsigned_ptr)this & 3));
        return !((unsigned_ptr)this & 3);
    }

    CListLink* m_prevLink;
    unsigned_ptr m_nextNode;
};

// The link as embedded in a node of type T.
template <class T>
class TLink : public CListLink {
public:
    T* Next() const { return reinterpret_cast<T*>(NextNode()); }
    T* Prev() const { return reinterpret_cast<T*>(PrevNode()); }
};

template <class T>
class TList {
public:
    TList() { ResetTerminator(); }
    explicit TList(int linkOffset) : m_linkOffset(linkOffset) { ResetTerminator(); }
    TList(const TList&) = delete;
    TList& operator=(const TList&) = delete;
    ~TList() { UnlinkAll(); }

    int GetLinkOffset() const { return m_linkOffset; }
    // Links through `link`, a member of node: for nodes whose link offset no
    // constant expression names (classes with virtual functions).
    void UseLinkOf(const T* node, const CListLink& link) {
        const int offset = int(reinterpret_cast<const char*>(&link) - reinterpret_cast<const char*>(node));
        if (m_linkOffset != offset)
            SetLinkOffset(offset);
    }
    void SetLinkOffset(int linkOffset) {
        ASSERT(!Head());
        if (Head())
            return;
        m_linkOffset = linkOffset;
        ResetTerminator();
    }

    T* Head() const { return reinterpret_cast<T*>(m_terminator.NextNode()); }
    T* Tail() const { return reinterpret_cast<T*>(m_terminator.PrevNode()); }
    bool IsEmpty() const { return !Head(); }
    // Neighbours of a node; null at the terminator.
    T* Next(const T* node) const {
        ASSERT(node);
        const CListLink* link = node ? LinkOf(node) : nullptr;
        return link ? reinterpret_cast<T*>(link->NextNode()) : nullptr;
    }
    T* Prev(const T* node) const {
        ASSERT(node);
        const CListLink* link = node ? LinkOf(node) : nullptr;
        return link ? reinterpret_cast<T*>(link->PrevNode()) : nullptr;
    }

    // Links node after or before existingNode (with none, at the head or at
    // the tail), first taking it out of any list it is in.
    void Link(T* node, unsigned linkType, T* existingNode = nullptr) {
        ASSERT((linkType == LIST_LINK_AFTER) || (linkType == LIST_LINK_BEFORE));
        ASSERT(node != existingNode);
        if (((linkType != LIST_LINK_AFTER) && (linkType != LIST_LINK_BEFORE)) || node == existingNode)
            return;
        CListLink* link = LinkableLink(node);
        CListLink* existingLink = existingNode ? LinkOf(existingNode) : &m_terminator;
        if (!link || !existingLink || !link->Release(m_linkOffset))
            return;
        CListLink* prevLink = linkType == LIST_LINK_AFTER ? existingLink : existingLink->m_prevLink;
        InsertRun(node, link, link, prevLink);
    }
    void InsertHead(T* node) { Link(node, LIST_LINK_AFTER); }
    void InsertTail(T* node) { Link(node, LIST_LINK_BEFORE); }
    // At the tail through `link`, a member of node (see UseLinkOf).
    void InsertTail(T* node, const CListLink& link) {
        UseLinkOf(node, link);
        InsertTail(node);
    }
    void InsertBefore(T* node, T* existingNode) { Link(node, LIST_LINK_BEFORE, existingNode); }
    void InsertAfter(T* node, T* existingNode) { Link(node, LIST_LINK_AFTER, existingNode); }

    // Every node's link becomes self-terminated (previous = itself, next =
    // its node + 1), then the list is empty.
    void UnlinkAll() {
        for (T* node = Head(); node;) {
            CListLink* link = LinkOf(node);
            T* next = reinterpret_cast<T*>(link->NextNode());
            link->m_prevLink = link;
            link->m_nextNode = (unsigned_ptr)node + 1;
            node = next;
        }
        ResetTerminator();
    }
    // Unlinks and deletes every node.
    void DeleteAll() {
        while (T* node = Head()) {
            LinkOf(node)->Detach(m_linkOffset);
            delete node;
        }
    }

    // Moves the run firstNode..lastNode of list (defaults: its whole list)
    // after or before existingNode of this list (default: the terminator),
    // keeping its order. An empty source list moves nothing.
    void Splice(TList* list, T* firstNode = nullptr, T* lastNode = nullptr,
                unsigned linkType = LIST_LINK_BEFORE, T* existingNode = nullptr) {
        ASSERT(m_linkOffset == list->m_linkOffset);
        const CListLink* sourceTerminator = &list->m_terminator;
        ASSERT(sourceTerminator != &m_terminator);
        if (m_linkOffset != list->m_linkOffset || sourceTerminator == &m_terminator)
            return;
        if (!firstNode && !lastNode && !list->Head())
            return;
        firstNode = firstNode ? firstNode : list->Head();
        lastNode = lastNode ? lastNode : list->Tail();
        ASSERT(firstNode);
        if (!firstNode || !lastNode)
            return;
        CListLink* firstLink = LinkOf(firstNode);
        CListLink* lastLink = LinkOf(lastNode);
        CListLink* existingLink = existingNode ? LinkOf(existingNode) : &m_terminator;
        if (!firstLink || !lastLink || !existingLink)
            return;
        CListLink* beforeLink = firstLink->m_prevLink;
        ASSERT(firstLink != beforeLink);
        const unsigned_ptr lastNextNode = lastLink->m_nextNode;
        ASSERT(lastNextNode);
        if (firstLink == beforeLink || !lastNextNode)
            return;
        CListLink* prevLink;
        switch (linkType) {
            case LIST_LINK_AFTER:
                prevLink = existingLink;
                break;
            case LIST_LINK_BEFORE:
                prevLink = existingLink->m_prevLink;
                break;
            default:
                ASSERT_SWITCH_DEFAULT(linkType);
                return;
        }
        // Cut the run out of the source, then link it in here.
        lastLink->NextLink(m_linkOffset)->m_prevLink = beforeLink;
        beforeLink->m_nextNode = lastNextNode;
        InsertRun(firstNode, firstLink, lastLink, prevLink);
    }

private:
    static bool TermCheck(const T* ptr) { return (unsigned_ptr)ptr & 1; }

    CListLink* LinkOf(const T* node) const {
        ASSERT(m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT));
        if (m_linkOffset == static_cast<int>(LINK_OFFSET_UNINIT))
            return nullptr;
        return reinterpret_cast<CListLink*>((unsigned_ptr)node + m_linkOffset);
    }

    // The link of a node about to be linked: the node address untagged and
    // the link aligned.
    CListLink* LinkableLink(T* ptr) const {
        ASSERT(!TermCheck(ptr));
        if (TermCheck(ptr))
            return nullptr;
        CListLink* link = LinkOf(ptr);
        return link && link->CheckAlign() ? link : nullptr;
    }

    // Links the chained run firstLink..lastLink (first node firstNode) after
    // prevLink.
    void InsertRun(T* firstNode, CListLink* firstLink, CListLink* lastLink, CListLink* prevLink) {
        CListLink* nextLink = prevLink->NextLink(m_linkOffset);
        firstLink->m_prevLink = prevLink;
        lastLink->m_nextNode = prevLink->m_nextNode;
        prevLink->m_nextNode = (unsigned_ptr)firstNode;
        nextLink->m_prevLink = lastLink;
    }

    // Empty: the terminator's previous is itself, its next its own
    // pseudo-node (its address less the link offset), tagged.
    void ResetTerminator() {
        m_terminator.m_prevLink = &m_terminator;
        m_terminator.m_nextNode = ((unsigned_ptr)&m_terminator - m_linkOffset) | 1;
    }

    int m_linkOffset = static_cast<int>(LINK_OFFSET_UNINIT);
    CListLink m_terminator;
};
