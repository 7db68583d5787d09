#pragma once
// Growable array of relocatable elements in one memory arena. Elements are
// moved with raw byte copies and never constructed or destroyed by the array.

#include "Core/Collections/Allocator.h"

#include <cstdint>
#include <type_traits>
#include <utility>

template <class T, class A = CArenaAllocator>
class TFArray : public A {
    static_assert(std::is_trivially_destructible_v<T>,
                  "TFArray neither constructs nor destroys its elements");

public:
    enum : unsigned { DEFAULT_GROW_SIZE = 256 };

    // count elements (not cleared); capacity = count.
    explicit TFArray(unsigned arena = MEM_ARENA_DEFAULT, unsigned count = 0) : A(arena) {
        if (count)
            SetAlloc(count, count);
    }
    // Same arena and growth step; capacity = count.
    TFArray(const TFArray& source) : A(source), m_growSize(source.m_growSize) {
        Set(source.m_data, source.m_count);
    }
    TFArray& operator=(const TFArray& source) {
        if (this != &source)
            Set(source.m_data, source.m_count);
        return *this;
    }
    ~TFArray() { Free(); }

    unsigned Count() const { return m_count; }
    unsigned Capacity() const { return m_alloc; }
    unsigned GrowSize() const { return m_growSize; }
    void SetGrowSize(unsigned growSize) { m_growSize = growSize; }

    T* Ptr() { return m_data; }
    const T* Ptr() const { return m_data; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

    // An index past the count answers a zeroed element that belongs to no array.
    T& operator[](unsigned index) {
        ASSERT(index < m_count);
        return index < m_count ? m_data[index] : Blank();
    }
    const T& operator[](unsigned index) const {
        ASSERT(index < m_count);
        return index < m_count ? m_data[index] : Blank();
    }
    T& At(unsigned index) {
        ASSERT(index < (TFArray<T,A>::Count()));
        return index < m_count ? m_data[index] : Blank();
    }
    const T& At(unsigned index) const {
        ASSERT(index < (TFArray<T,A>::Count()));
        return index < m_count ? m_data[index] : Blank();
    }

    // Last element; an empty array answers a zeroed element.
    T* Top() {
        ASSERT(m_count);
        return m_count ? &m_data[m_count - 1] : &Blank();
    }
    // Removes and answers the last element; zeroed when empty.
    T Pop() {
        ASSERT((TFArray<T,A>::Count()));
        return m_count ? m_data[--m_count] : Blank();
    }

    // Appends and answers the index of the (first) new element.
    unsigned Add(const T& value) { return Add(&value, 1); }
    unsigned Add(const T* values, unsigned count) {
        const unsigned index = m_count;
        Insert(index, values, count);
        return index;
    }
    void Push(const T& value) { Add(&value, 1); }
    void AddArray(const TFArray& source) { Add(source.m_data, source.m_count); }

    // Inserts before index, moving later elements up; an index at or past
    // the end appends. The values may come from this array itself.
    void Insert(unsigned index, const T& value) { Insert(index, &value, 1); }
    void Insert(unsigned index, const T* values, unsigned count) {
        if (!count)
            return;
        if (InBlock(values, count)) {
            TFArray copy;  // growing may free the block that holds the values
            copy.Set(values, count);
            Insert(index, copy.m_data, count);
            return;
        }
        if (index > m_count)
            index = m_count;
        Grow(m_count + count);
        MemMove(m_data + index + count, m_data + index, size_t(m_count - index) * sizeof(T));
        ArrayCopy(m_data + index, values, count);
        m_count += count;
    }

    // Removes element index, moving later elements down (order kept).
    void Delete(unsigned index) {
        ASSERT(index < m_count);
        if (!(index < m_count))
            return;
        --m_count;
        MemMove(m_data + index, m_data + index + 1, size_t(m_count - index) * sizeof(T));
    }
    // Removes element index, moving the last element into its place.
    void DeleteUnordered(unsigned index) {
        ASSERT(index < m_count);
        if (!(index < m_count))
            return;
        if (index != --m_count)
            MemCopy(m_data + index, m_data + m_count, sizeof(T));
    }

    // Moves count elements inside the array (the ranges may overlap).
    void Move(unsigned destIndex, unsigned sourceIndex, unsigned count) {
        ASSERT(destIndex + count <= (TFArray<T,A>::Count()));
        ASSERT(sourceIndex + count <= (TFArray<T,A>::Count()));
        if (!count || !FitsCount(destIndex, count) || !FitsCount(sourceIndex, count))
            return;
        MemMove(m_data + destIndex, m_data + sourceIndex, size_t(count) * sizeof(T));
    }

    // Count becomes count; the capacity grows by CalcCapacity when short.
    // New elements are not cleared.
    void SetCount(unsigned count) {
        Grow(count);
        m_count = count;
    }
    // Lowers the count; the capacity stays.
    void Trim(unsigned count) {
        ASSERT(count <= (TFArray<T,A>::Count()));
        if (count <= m_count)
            m_count = count;
    }

    // Exact reallocation to capacity alloc, keeping the elements that fit;
    // then the count becomes count (at most alloc).
    void SetAlloc(unsigned alloc, unsigned count) {
        if (m_count > alloc)
            m_count = alloc;
        Reallocate(alloc);
        m_count = count;
        ASSERT(m_alloc >= m_count);
        if (m_count > m_alloc)
            m_count = m_alloc;
    }

    // Replaces the contents with count elements copied from source, which
    // must lie outside the block (the block may be freed first); capacity
    // becomes exactly count.
    void Set(const T* source, unsigned count) {
        ASSERTMSG(!InBlock(source, count), "(dest + count <= source) || (source + count <= dest)");
        if (InBlock(source, count))
            return;
        SetAlloc(count, 0);
        if (ArrayCopy(m_data, source, count))
            m_count = count;
    }

    // Exchanges everything with other: blocks, counts, capacities, growth
    // steps and arenas; no element is copied.
    void Swap(TFArray& other) {
        std::swap(static_cast<A&>(*this), static_cast<A&>(other));
        std::swap(m_data, other.m_data);
        std::swap(m_alloc, other.m_alloc);
        std::swap(m_count, other.m_count);
        std::swap(m_growSize, other.m_growSize);
    }

    // Frees the block; data, count and capacity become 0.
    void Free() {
        m_count = 0;
        Reallocate(0);
    }

    // Capacity for count elements above the capacity alloc with growth step
    // growSize (0 counts as 1), which large arrays double.
    static unsigned CalcCapacity(unsigned count, unsigned alloc, unsigned& growSize) {
        const uint64_t n = count;
        const uint64_t c = alloc;
        const uint64_t s = growSize ? growSize : 1;
        // Empty, or far beyond the capacity: exactly n.
        if (!c || n >= Max(s, 2 * c))
            return count;
        // Small arrays double.
        if (n < s)
            return Clamp32(Max(n, 2 * c));
        // A jump of more than one step: n rounded up to a whole step.
        if (n >= c + s)
            return Clamp32((n + s - 1) / s * s);
        // One step; large arrays double their step.
        if (n >= 16 * s)
            growSize = Clamp32(2 * s);
        return Clamp32(c + growSize);
    }

    // Records sorted by a key K held in their first bytes.
    // Lower-bound bisection: the record whose key is key, or null; *index
    // receives the position of the first record not below key.
    template <class K = uint32_t>
    T* SortedFind(K key, unsigned* index = nullptr) {
        unsigned low = 0;
        unsigned high = m_count;
        while (low < high) {
            const unsigned mid = low + (high - low) / 2;
            if (RecordKey<K>(m_data[mid]) < key)
                low = mid + 1;
            else
                high = mid;
        }
        if (index)
            *index = low;
        return low < m_count && RecordKey<K>(m_data[low]) == key ? &m_data[low] : nullptr;
    }
    // Inserts record at the lower bound of its key; answers its index.
    template <class K = uint32_t>
    unsigned SortedInsert(const T& record) {
        unsigned index;
        SortedFind<K>(RecordKey<K>(record), &index);
        Insert(index, record);
        return index;
    }
    // Removes the first record with key; whether there was one.
    template <class K = uint32_t>
    bool SortedRemove(K key) {
        unsigned index;
        if (!SortedFind<K>(key, &index))
            return false;
        Delete(index);
        return true;
    }

private:
    static uint64_t Max(uint64_t a, uint64_t b) { return a > b ? a : b; }
    static unsigned Clamp32(uint64_t value) {
        return value > UINT32_MAX ? UINT32_MAX : unsigned(value);
    }

    template <class K>
    static K RecordKey(const T& record) {
        static_assert(sizeof(K) <= sizeof(T), "the key must lie inside the record");
        K key;
        MemCopy(&key, &record, sizeof(K));
        return key;
    }

    static T& Blank() {
        alignas(T) static unsigned char s_blank[sizeof(T)];
        MemZero(s_blank, sizeof(T));
        return *reinterpret_cast<T*>(s_blank);
    }

    bool FitsCount(unsigned index, unsigned count) const {
        return uint64_t(index) + count <= m_count;
    }

    // Whether [source, source + count) overlaps the block.
    bool InBlock(const T* source, unsigned count) const {
        return count && m_data && source < m_data + m_alloc && m_data < source + count;
    }

    void Grow(unsigned count) {
        if (count > m_alloc)
            GrowTo(count);
    }
    void GrowTo(unsigned count) { Reallocate(CalcCapacity(count, m_alloc, m_growSize)); }

    // Capacity becomes alloc, keeping the first m_count elements (m_count <= alloc).
    void Reallocate(unsigned alloc) {
        m_data = static_cast<T*>(
            A::Reallocate(m_data, ArrayBytes(m_count, sizeof(T)), ArrayBytes(alloc, sizeof(T))));
        m_alloc = alloc;
    }

    T* m_data = nullptr;
    unsigned m_alloc = 0;
    unsigned m_count = 0;  // invariant: m_count <= m_alloc
    unsigned m_growSize = DEFAULT_GROW_SIZE;
};
