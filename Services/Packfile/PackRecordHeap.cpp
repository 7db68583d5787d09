// Records for writing in one reserved range, committed as it fills.

#include "Services/Packfile/PackRecordHeap.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/MemAllocator.h"

namespace NPackFile {

namespace {

// Commits grow in steps of this many bytes (a multiple of every page size).
constexpr uint64_t RECORD_HEAP_COMMIT_STEP = 64u << 10;
constexpr unsigned RECORD_HEAP_MAX_RESERVE = 0x80000000u - RECORD_HEAP_COMMIT_STEP;

unsigned RecordHeapRoundUp(uint64_t bytes) {
    return unsigned((bytes + RECORD_HEAP_COMMIT_STEP - 1) / RECORD_HEAP_COMMIT_STEP *
                    RECORD_HEAP_COMMIT_STEP);
}

}  // namespace

CRecordHeap::CRecordHeap(unsigned reserveBytes) {
    ASSERT(reserveBytes <= RECORD_HEAP_MAX_RESERVE);
    m_reserved = RecordHeapRoundUp(reserveBytes < RECORD_HEAP_MAX_RESERVE ? reserveBytes
                                                                          : RECORD_HEAP_MAX_RESERVE);
    if (m_reserved)
        m_base = static_cast<uint8_t*>(MemVirtualReserve(m_reserved));
}

CRecordHeap::~CRecordHeap() {
    if (m_base)
        MemVirtualRelease(m_base);
}

void* CRecordHeap::Alloc(unsigned bytes, unsigned align) {
    if (!align)
        align = 1;
    ASSERT(align <= 16 && !(align & (align - 1)));
    if (align > 16 || (align & (align - 1)) || !m_base)
        return nullptr;
    const uint64_t start = (uint64_t(m_used) + align - 1) & ~uint64_t(align - 1);
    const uint64_t end = start + bytes;
    if (end > m_reserved)
        return nullptr;
    if (end > m_committed) {
        // Fresh and decommitted pages read as zeros, and nothing below
        // m_committed past m_used was ever handed out.
        const unsigned committed = RecordHeapRoundUp(end);
        MemVirtualCommit(m_base + m_committed, committed - m_committed);
        m_committed = committed;
    }
    m_used = unsigned(end);
    return m_base + start;
}

void* CRecordHeap::Dup(const void* source, unsigned bytes, unsigned align) {
    void* copy = Alloc(bytes, align);
    if (copy && bytes)
        MemCopy(copy, source, bytes);
    return copy;
}

char* CRecordHeap::StrDup(const char* text) {
    return text ? static_cast<char*>(Dup(text, StrBytes(text), alignof(char))) : nullptr;
}

// Wide text in a record image may lie at an odd address: its terminator is
// found byte by byte.
char16_t* CRecordHeap::StrDup(const char16_t* text) {
    if (!text)
        return nullptr;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t units = 0;
    while (bytes[2 * units] | bytes[2 * units + 1])
        ++units;
    return static_cast<char16_t*>(Dup(text, unsigned((units + 1) * sizeof(char16_t)), alignof(char16_t)));
}

void CRecordHeap::FreeAll() {
    if (m_committed)
        MemVirtualDecommit(m_base, m_committed);
    m_committed = 0;
    m_used = 0;
}

}  // namespace NPackFile
