#pragma once
// Binary-heap priority queue of objects that carry their own link. The link
// (a priority class derived from TBasePriority) lies at a fixed offset inside
// each queued object and knows its queue and its heap index, so an object
// can leave the queue or be re-timed in a logarithmic number of moves.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"

#include <cstdint>
#include <type_traits>

template <class T, class P>
class TPriQ;

// Link of an object queued in a TPriQ<T, P>; P is the priority class that
// derives from it and V the priority value. A copied link starts unlinked;
// a destroyed link leaves its queue.
template <class T, class P, class V>
class TBasePriority {
public:
    using Value = V;

    TBasePriority() = default;
    TBasePriority(const TBasePriority& source) : m_value(source.m_value) {}
    TBasePriority& operator=(const TBasePriority& source) {
        SetPriority(source.m_value);
        return *this;
    }
    virtual ~TBasePriority() { Unlink(); }

    bool IsLinked() const { return m_queue != nullptr; }
    TPriQ<T, P>* GetQueue() const { return m_queue; }
    unsigned GetIndex() const { return m_index; }

    V GetPriority() const { return m_value; }
    // A queued object moves to its new place at once.
    void SetPriority(V value) {
        m_value = value;
        if (m_queue)
            m_queue->Update(static_cast<P*>(this));
    }

    // Leaves the queue, if any.
    void Unlink() {
        if (m_queue)
            m_queue->Remove(m_index);
    }

private:
    friend class TPriQ<T, P>;

    TPriQ<T, P>* m_queue = nullptr;
    unsigned m_index = 0;
    V m_value{};
};

// Millisecond time: the earliest leaves first. Times are compared by their
// signed difference, so the order survives the wrap of the clock for times
// less than 2^31 ms apart.
template <class T>
class TPriorityTime : public TBasePriority<T, TPriorityTime<T>, uint32_t> {
public:
    static bool IsHigher(const TPriorityTime& a, const TPriorityTime& b) {
        return static_cast<int32_t>(a.GetPriority() - b.GetPriority()) < 0;
    }
};

// Unsigned number: the largest leaves first.
template <class T>
class TPriorityNumeric : public TBasePriority<T, TPriorityNumeric<T>, unsigned> {
public:
    static bool IsHigher(const TPriorityNumeric& a, const TPriorityNumeric& b) {
        return a.GetPriority() > b.GetPriority();
    }
};

// Byte offset of the priority link P inside T when T derives from P.
template <class T, class P>
int PriQBaseOffset() {
    static_assert(std::is_base_of_v<P, T>, "the link must be a base of the queued type");
    const unsigned_ptr probe = 0x10000;  // any aligned address; nothing is read
    return static_cast<int>(
        reinterpret_cast<unsigned_ptr>(static_cast<P*>(reinterpret_cast<T*>(probe))) - probe);
}

template <class T, class P>
class TPriQ {
public:
    TPriQ() = default;
    explicit TPriQ(int linkOffset) : m_linkOffset(linkOffset) {}
    TPriQ(const TPriQ&) = delete;
    TPriQ& operator=(const TPriQ&) = delete;
    ~TPriQ() { Clear(); }

    void SetLinkOffset(int linkOffset) {
        ASSERT(!Count());
        if (!Count())
            m_linkOffset = linkOffset;
    }

    unsigned Count() const { return m_heap.Count(); }
    // The object that leaves first; null when empty.
    T* Top() const { return Count() ? m_heap[0] : nullptr; }
    // The object at a heap index.
    T* Get(unsigned index) const {
        ASSERTMSG(index < m_heap.Count(), "index < m_count");
        return index < m_heap.Count() ? m_heap[index] : nullptr;
    }

    void Add(T* object) {
        P* priority = LinkOf(object);
        if (!priority)
            return;
        ASSERT(!priority->IsLinked());
        if (priority->IsLinked())
            return;
        priority->m_queue = this;
        Place(object, m_heap.Add(object));
        SiftUp(priority->m_index);
    }

    // Removes and answers the object at a heap index (null for a bad index).
    T* Remove(unsigned index) {
        ASSERTMSG(index < m_heap.Count(), "index < m_count");
        if (!(index < m_heap.Count()))
            return nullptr;
        T* object = m_heap[index];
        T* last = m_heap.Pop();
        if (last != object) {
            Place(last, index);
            SiftDown(SiftUp(index));
        }
        Detach(object);
        return object;
    }

    // Removes and answers the object that leaves first; null when empty.
    T* PopTop() { return Count() ? Remove(0) : nullptr; }

    // Re-sorts one object after its priority changed; nothing when unlinked.
    void Update(P* priority) {
        if (priority->m_queue != this)
            return;
        T* object = Remove(priority->m_index);
        if (object)
            Add(object);
    }

    // Unlinks every object; the queue becomes empty.
    void Clear() {
        for (T* object : m_heap)
            Detach(object);
        m_heap.Free();
    }

private:
    P* LinkOf(T* object) const {
        ASSERT(m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT));
        if (m_linkOffset == static_cast<int>(LINK_OFFSET_UNINIT) || !object)
            return nullptr;
        return reinterpret_cast<P*>(reinterpret_cast<unsigned_ptr>(object) + m_linkOffset);
    }
    P* LinkAt(unsigned index) const { return LinkOf(m_heap[index]); }

    // Puts object at a heap index and records the index in its link.
    void Place(T* object, unsigned index) {
        m_heap[index] = object;
        LinkOf(object)->m_index = index;
    }
    void Detach(T* object) {
        P* priority = LinkOf(object);
        priority->m_queue = nullptr;
        priority->m_index = 0;
    }
    void Swap(unsigned a, unsigned b) {
        T* objectA = m_heap[a];
        Place(m_heap[b], a);
        Place(objectA, b);
    }

    // Moves the object at index towards the root; answers its new index.
    unsigned SiftUp(unsigned index) {
        while (index) {
            const unsigned parent = (index - 1) / 2;
            if (!P::IsHigher(*LinkAt(index), *LinkAt(parent)))
                break;
            Swap(index, parent);
            index = parent;
        }
        return index;
    }
    // Moves the object at index towards the leaves.
    void SiftDown(unsigned index) {
        const unsigned count = Count();
        for (;;) {
            const unsigned left = 2 * index + 1;
            if (left >= count)
                return;
            const unsigned right = left + 1;
            const unsigned child =
                right < count && P::IsHigher(*LinkAt(right), *LinkAt(left)) ? right : left;
            if (!P::IsHigher(*LinkAt(child), *LinkAt(index)))
                return;
            Swap(index, child);
            index = child;
        }
    }

    int m_linkOffset = static_cast<int>(LINK_OFFSET_UNINIT);
    TFArray<T*> m_heap;
};
