/*
 * Keeps unit pointers in one array whose index is the id. Registering and unregistering take the
 * lock themselves, but DspLookup does not: the caller holds it through LockRegistry for as long as
 * it uses the returned pointer.
 */
#include "Engine/Audio/AuDspRegistry.h"

#include "Core/Collections/Allocator.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

namespace {

enum : unsigned { DSP_REGISTRY_RESERVED = 256 };

struct DspRegistry {
    CCritSect lock;
    TFArray<Audio::IDspCallback*, CArenaAllocator> units{MEM_ARENA_AUDIO};
};

DspRegistry& DspGetRegistry() {
    static DspRegistry s_registry;
    return s_registry;
}

}  // namespace

namespace Audio {

int32_t DspRegister(IDspCallback* unit) {
    DspRegistry& registry = DspGetRegistry();
    CCritSectScope scope(registry.lock);
    if (!registry.units.Capacity())
        registry.units.SetAlloc(DSP_REGISTRY_RESERVED, 0);
    // Freed slots are refilled from the bottom before the array grows.
    for (unsigned index = 0; index < registry.units.Count(); ++index) {
        if (!registry.units[index]) {
            registry.units[index] = unit;
            return int32_t(index);
        }
    }
    return int32_t(registry.units.Add(unit));
}

void DspUnregister(int32_t id) {
    DspRegistry& registry = DspGetRegistry();
    CCritSectScope scope(registry.lock);
    // The slot is nulled, not removed, so the other ids keep their meaning: after freeing 1 of 0,
    // 1 and 2, id 2 still finds its unit.
    if (id >= 0 && unsigned(id) < registry.units.Count())
        registry.units[unsigned(id)] = nullptr;
}

IDspCallback* DspLookup(int32_t id) {
    DspRegistry& registry = DspGetRegistry();
    // A negative id wraps to a huge index (-1 becomes 4294967295), so one comparison rejects both
    // ends.
    const unsigned index = unsigned(id);
    const unsigned count = registry.units.Count();
    ASSERTMSG(index < count, "index < m_count");
    return index < count ? registry.units[index] : nullptr;
}

void LockRegistry() {
    DspGetRegistry().lock.Enter();
}

void UnlockRegistry() {
    DspGetRegistry().lock.Leave();
}

}  // namespace Audio
