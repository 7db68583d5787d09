#pragma once
// A per-frame list with room for N records inline; it moves to the heap
// when it outgrows that room and says so once in the log. Records are
// trivially copyable.

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <cstdint>
#include <type_traits>

namespace NModel {

template <class T, uint32_t N>
class TModelLocalArray {
    static_assert(std::is_trivially_copyable_v<T>, "local arrays copy their records");

public:
    TModelLocalArray() = default;
    TModelLocalArray(const TModelLocalArray&) = delete;
    TModelLocalArray& operator=(const TModelLocalArray&) = delete;

    uint32_t Count() const { return m_count; }
    bool OnHeap() const { return m_onHeap; }
    T* Ptr() { return OnHeap() ? m_heap.Ptr() : m_local; }
    const T* Ptr() const { return OnHeap() ? m_heap.Ptr() : m_local; }
    T* begin() { return Ptr(); }
    T* end() { return Ptr() + m_count; }
    const T* begin() const { return Ptr(); }
    const T* end() const { return Ptr() + m_count; }

    T& operator[](uint32_t index) {
        ASSERT(index < m_count);
        return Ptr()[index];
    }
    const T& operator[](uint32_t index) const {
        ASSERT(index < m_count);
        return Ptr()[index];
    }

    T& Add(const T& value) {
        if (m_count == N && !OnHeap()) {
            LogMsg(LOG_SEVERITY_PERF, "Model: Local array switched to heap memory");
            m_heap.SetGrowSize(N);
            m_heap.Add(m_local, N);
            m_onHeap = true;
        }
        if (OnHeap())
            m_heap.Add(value);
        else
            m_local[m_count] = value;
        return Ptr()[m_count++];
    }
    // The last record moves into index's place.
    void DeleteUnordered(uint32_t index) {
        ASSERT(index < m_count);
        if (index >= m_count)
            return;
        Ptr()[index] = Ptr()[m_count - 1];
        --m_count;
        if (OnHeap())
            m_heap.SetCount(m_count);
    }

private:
    uint32_t m_count = 0;
    bool m_onHeap = false;
    T m_local[N];
    TFArray<T> m_heap;
};

}  // namespace NModel
