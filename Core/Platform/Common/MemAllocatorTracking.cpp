/*
 * Keeps a byte count per address in a dictionary and passes the same counts to the base class
 * statistics, so Track and Untrack move both together while GetSize and Owns read the dictionary
 * alone.
 */
#include "Core/Platform/Common/MemAllocatorTracking.h"

#include "Core/Common/Assert.h"

namespace {

// Room for 30,720 resources before the table grows.
constexpr unsigned TRACKING_TABLE_SIZE_HINT = 30720;

unsigned_ptr TrackingKey(const void* address) {
    return reinterpret_cast<unsigned_ptr>(address);
}

}  // namespace

namespace Platform {

CTrackingAllocator::CTrackingAllocator(unsigned arena)
    : CBaseAllocator(arena, MEM_ARENA_NONE), m_table(TRACKING_TABLE_SIZE_HINT, MEM_ARENA_DEFAULT) {}

CTrackingAllocator::~CTrackingAllocator() = default;

void* CTrackingAllocator::Alloc(unsigned, unsigned, bool, const char*, int, unsigned, unsigned) {
    ASSERT(false);
    return nullptr;
}

void CTrackingAllocator::Free(void*) {
    ASSERT(false);
}

bool CTrackingAllocator::ResizeInPlace(void*, unsigned) {
    ASSERT(false);
    return false;
}

bool CTrackingAllocator::TryFree(void*) {
    return false;
}

unsigned CTrackingAllocator::GetSize(const void* address) {
    // The address must be recorded: the slot goes to ValueAt without a check here.
    return m_table.ValueAt(m_table.FindSlot(TrackingKey(address)));
}

bool CTrackingAllocator::Owns(const void* address) {
    // An empty table is not allocated just to answer no.
    return m_table.Count() && m_table.Contains(TrackingKey(address));
}

void CTrackingAllocator::Track(const void* address, unsigned bytes, const char*, int, unsigned) {
    m_table.Set(TrackingKey(address), bytes);
    StatsAdd(bytes);
}

void CTrackingAllocator::Untrack(const void* address) {
    const uint32_t* bytes = m_table.Find(TrackingKey(address));
    // An address that was not recorded leaves the statistics as they are.
    if (!bytes)
        return;
    // The pointer from Find leads into the table, so the count is read before Remove drops its
    // entry.
    StatsRemove(*bytes);
    m_table.Remove(TrackingKey(address));
}

}  // namespace Platform
