#pragma once
// A heap of records in one contiguous range of reserved address space, so
// that any pointer field of a record in it can reach any other record in it
// with a 32-bit offset. Allocations are zero-filled, never move and are
// freed all at once. No lock: one thread, or its owner's lock.

#include <cstdint>

namespace NPackFile {

class CRecordHeap {
public:
    enum : unsigned { DEFAULT_RESERVE_BYTES = 256u << 20 };

    // reserveBytes: the most the heap can ever hold (below 2 GiB).
    explicit CRecordHeap(unsigned reserveBytes = DEFAULT_RESERVE_BYTES);
    ~CRecordHeap();
    CRecordHeap(const CRecordHeap&) = delete;
    CRecordHeap& operator=(const CRecordHeap&) = delete;

    // align: a power of two of at most 16 (0 counts as 1). Null when the
    // range is full.
    void* Alloc(unsigned bytes, unsigned align = 4);
    // A copy of bytes, or of a terminated string with its terminator.
    void* Dup(const void* source, unsigned bytes, unsigned align = 4);
    char* StrDup(const char* text);
    char16_t* StrDup(const char16_t* text);

    // Bytes in use.
    unsigned Bytes() const { return m_used; }
    void FreeAll();

private:
    uint8_t* m_base = nullptr;
    unsigned m_reserved = 0;
    unsigned m_committed = 0;
    unsigned m_used = 0;
};

}  // namespace NPackFile
