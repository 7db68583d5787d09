// The process-wide table of terrains shared between maps of the same GUID:
// chained slots keyed by the XOR of the GUID's four words. One lock guards
// the table and the reference counts of the terrains in it.

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <cstring>

namespace NTerrain {

namespace {

constexpr uint32_t TRN_STATIC_SLOTS = 64;
constexpr uint32_t TRN_STATIC_SLOT_MASK = TRN_STATIC_SLOTS - 1;

struct TrnStaticTable {
    CCritSect lock;
    TrnStaticNode slots[TRN_STATIC_SLOTS];

    TrnStaticTable() {
        for (TrnStaticNode& slot : slots)
            slot = {&slot, &slot, nullptr};
    }
};

TrnStaticTable& TrnStaticGet() {
    static TrnStaticTable s_table;
    return s_table;
}

uint32_t TrnStaticHash(const uint8_t* guid) {
    uint32_t words[4];
    std::memcpy(words, guid, sizeof(words));
    return words[0] ^ words[1] ^ words[2] ^ words[3];
}

// Under the lock.
CTerrain* TrnStaticLookup(TrnStaticTable& table, const uint8_t* guid) {
    const uint32_t hash = TrnStaticHash(guid);
    TrnStaticNode& slot = table.slots[hash & TRN_STATIC_SLOT_MASK];
    for (TrnStaticNode* node = slot.next; node != &slot; node = node->next) {
        const uint8_t* other = node->owner->GetGuid();
        if (TrnStaticHash(other) == hash && std::memcmp(other, guid, 16) == 0)
            return node->owner;
    }
    return nullptr;
}

void TrnStaticUnlink(TrnStaticNode* node) {
    node->prev->next = node->next;
    node->next->prev = node->prev;
    node->prev = node->next = node;
}

}  // namespace

CTerrain* TrnStaticFind(const uint8_t* guid) {
    TrnStaticTable& table = TrnStaticGet();
    CCritSectScope scope(table.lock);
    CTerrain* terrain = TrnStaticLookup(table, guid);
    if (terrain)
        terrain->AddRef();
    return terrain;
}

bool TrnStaticAdd(CTerrain* terrain) {
    TrnStaticTable& table = TrnStaticGet();
    CCritSectScope scope(table.lock);
    const bool found = TrnStaticLookup(table, terrain->GetGuid()) != nullptr;
    ASSERT(!found);
    if (found)
        return false;
    TrnStaticNode& slot = table.slots[TrnStaticHash(terrain->GetGuid()) & TRN_STATIC_SLOT_MASK];
    TrnStaticNode* node = terrain->GetStaticNode();
    node->prev = &slot;
    node->next = slot.next;
    slot.next->prev = node;
    slot.next = node;
    terrain->AddRef();
    return true;
}

// The last reference leaves the table under the lock and destroys the
// terrain after it.
void TrnStaticRelease(CTerrain* terrain) {
    TrnStaticTable& table = TrnStaticGet();
    table.lock.Enter();
    if (terrain->GetRefCount() == 1) {
        TrnStaticUnlink(terrain->GetStaticNode());
        table.lock.Leave();
        terrain->Release();
        return;
    }
    terrain->Release();
    table.lock.Leave();
}

}  // namespace NTerrain
