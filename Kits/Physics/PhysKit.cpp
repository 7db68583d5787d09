// The kit's integration with the engine: Bullet's memory in the "Collision"
// arena, the counted start and stop, threads' kit data and kit messages.

#include "Kits/Physics/PhysInternal.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/ThreadData.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdint>
#include <cstdio>

namespace {

// The kit memory category of the "Collision" arena.
constexpr unsigned PHYS_MEM_CATEGORY = 138;

// The source a kit error's fatal report names: the collision scene's kit
// helpers, where the error handler lives.
constexpr const char* PHYS_FATAL_SOURCE_FILE = "engine/map/collide/CoHelper";
constexpr unsigned PHYS_FATAL_SOURCE_LINE = 43;

// Bytes handed out, for statistics only.
std::atomic<int64_t> s_physMemBytes{0};

// Bullet's free hook is given the block alone, so each block is led by a
// header of 16 bytes that holds the block's alignment and the bytes asked
// for; the counter adds and subtracts those bytes.
struct PhysMemHeader {
    uint64_t alignment;
    uint64_t bytes;
};
constexpr size_t PHYS_MEM_HEADER_BYTES = sizeof(PhysMemHeader);
static_assert(PHYS_MEM_HEADER_BYTES == 16);

PhysMemHeader* PhysMemHeaderOf(void* block) {
    return static_cast<PhysMemHeader*>(block) - 1;
}

void* PhysMemAllocAligned(size_t bytes, int alignment) {
    // A power of two no smaller than the header, so that the header fits
    // in front of the aligned block.
    size_t align = PHYS_MEM_HEADER_BYTES;
    while (align < size_t(alignment > 0 ? alignment : 1))
        align <<= 1;
    if (bytes > UINT32_MAX - align)
        return nullptr;
    auto* base = static_cast<uint8_t*>(MemAlloc(MEM_ARENA_COLLISION, static_cast<unsigned>(bytes + align),
                                                static_cast<unsigned>(align), false, __FILE__, __LINE__,
                                                PHYS_MEM_CATEGORY, 0));
    if (!base)
        return nullptr;
    void* block = base + align;
    *PhysMemHeaderOf(block) = {align, bytes};
    s_physMemBytes.fetch_add(int64_t(bytes), std::memory_order_relaxed);
    return block;
}

void PhysMemFreeAligned(void* block) {
    if (!block)
        return;
    const PhysMemHeader header = *PhysMemHeaderOf(block);
    s_physMemBytes.fetch_sub(int64_t(header.bytes), std::memory_order_relaxed);
    MemFree(static_cast<uint8_t*>(block) - header.alignment);
}

void* PhysMemAllocPlain(size_t bytes) {
    return PhysMemAllocAligned(bytes, 16);
}

bool PhysMemInstall() {
    // Process-wide and never changed again: a block must go back to the
    // allocator that made it.
    btAlignedAllocSetCustomAligned(PhysMemAllocAligned, PhysMemFreeAligned);
    btAlignedAllocSetCustom(PhysMemAllocPlain, PhysMemFreeAligned);
    return true;
}

// Before main: no Bullet object can exist yet.
const bool s_physMemInstalled = PhysMemInstall();

CCritSect& PhysKitLock() {
    static CCritSect lock;
    return lock;
}

unsigned s_physStartCount = 0;

PhysThreadData*& PhysThreadSlot() {
    return reinterpret_cast<PhysThreadData*&>(t_threadLocalData);
}

PhysThreadData* PhysThreadDataCreate() {
    auto* data = static_cast<PhysThreadData*>(MemAlloc(MEM_ARENA_COLLISION, sizeof(PhysThreadData), 0, false,
                                                       __FILE__, __LINE__, PHYS_MEM_CATEGORY, 0));
    data->router = data;
    data->threadFlags = 0;
    PhysThreadSlot() = data;
    return data;
}

void PhysThreadDataDestroy() {
    MemFree(PhysThreadSlot());
    PhysThreadSlot() = nullptr;
}

}  // namespace

void PhysMemoryStart() {
    (void)s_physMemInstalled;
}

int64_t PhysMemoryBytesInUse() {
    return s_physMemBytes.load(std::memory_order_relaxed);
}

PhysThreadData* PhysThreadGetData() {
    return PhysThreadSlot();
}

unsigned PhysKitStartCount() {
    CCritSectScope scope(PhysKitLock());
    return s_physStartCount;
}

void PhysKitStart(Point3f::IConverter* converter) {
    CCritSectScope scope(PhysKitLock());
    if (s_physStartCount++ != 0)
        return;
    PhysThreadData* data = PhysThreadSlot() ? PhysThreadSlot() : PhysThreadDataCreate();
    data->threadFlags |= THREAD_FLAG_SYSTEM;
    PhysMemoryStart();
    Point3f::SetConverter(converter);
}

void PhysKitStop() {
    CCritSectScope scope(PhysKitLock());
    // A stop without a start would wrap the count and stop the kit never.
    ASSERT(s_physStartCount);
    if (s_physStartCount == 0 || --s_physStartCount != 0)
        return;
    if (PhysThreadSlot())
        PhysThreadDataDestroy();
}

void PhysThreadAttach(uint32_t flags) {
    if (PhysThreadData* data = PhysThreadSlot()) {
        ASSERTMSG(flags & THREAD_FLAG_CLIENT, "threadFlags & THREAD_FLAG_CLIENT");
        ASSERTMSG(data->threadFlags & THREAD_FLAG_SYSTEM,
                  "t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_SYSTEM)");
        ASSERTMSG(!(data->threadFlags & THREAD_FLAG_SERVER),
                  "!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_SERVER)");
        ASSERTMSG(!(data->threadFlags & THREAD_FLAG_CLIENT),
                  "!t_threadLocalData->threadFlags.TestBits(THREAD_FLAG_CLIENT)");
    }
    CCritSectScope scope(PhysKitLock());
    PhysThreadData* data = PhysThreadSlot() ? PhysThreadSlot() : PhysThreadDataCreate();
    data->threadFlags |= flags;
}

void PhysThreadDetach(uint32_t flags) {
    if (!PhysThreadSlot())
        return;
    CCritSectScope scope(PhysKitLock());
    PhysThreadData* data = PhysThreadSlot();
    if (data->threadFlags & THREAD_FLAG_SYSTEM)
        data->threadFlags &= ~flags;
    else
        PhysThreadDataDestroy();
}

uint32_t CPhysKitInitializer::OnAttach(uint32_t flags) {
    PhysKitStart(m_converter);
    if (flags & 1)
        PhysThreadAttach(THREAD_FLAG_CLIENT);
    return 0;
}

void CPhysKitInitializer::OnDetach(uint32_t flags) {
    if (flags & 1)
        PhysThreadDetach(THREAD_FLAG_CLIENT);
    PhysKitStop();
}

int PhysReportMessage(int kind, int id, const char* text, const char* file, int line) {
    (void)id;
    if (kind == PHYS_MESSAGE_NONE)
        return 0;
    const char* name = kind == PHYS_MESSAGE_WARNING  ? "WARNING"
                       : kind == PHYS_MESSAGE_ASSERT ? "ASSERT"
                       : kind == PHYS_MESSAGE_ERROR  ? "ERROR"
                                                     : "UNKNOWN";
    char message[256];
    std::snprintf(message, sizeof(message), "HAVOK %s %s (%d): %s", name, file ? file : "", line,
                  text ? text : "");
    LogMsg(LOG_SEVERITY_DEBUG, "%s", message);
    if (kind == PHYS_MESSAGE_ERROR)
        ErrorFatal(ERROR_KIND_FATAL, text ? text : "", PHYS_FATAL_SOURCE_FILE, PHYS_FATAL_SOURCE_LINE, nullptr);
    return kind == PHYS_MESSAGE_ASSERT ? 1 : 0;
}
