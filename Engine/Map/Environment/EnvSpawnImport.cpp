// The spawn groups of a stored environment record.

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Environment/EnvEnvironment.h"
#include "Engine/Map/Environment/EnvImportInt.h"
#include "Engine/Map/Environment/EnvSpawn.h"

#include <cstring>

namespace NMap::IEnv {

namespace {

// The stored records are byte-packed: the arrays are copied bytewise.
MapEnvSpawn EnvSpawnFromStored(IEnvImportContext* context, const PackMapEnvDataSpawnModelData& source) {
    // The defaults supply what the stored record does not carry: live, coolDown and variantCount.
    // Every other field is overwritten below, so a field added to the record needs its own line
    // here or it keeps its default.
    MapEnvSpawn spawn = EnvSpawnDefault();
    // The sizes come from the destination arrays, so the stored fields must hold the same number
    // of elements of the same width.
    std::memcpy(spawn.spawnRange, &source.spawnRange, sizeof(spawn.spawnRange));
    std::memcpy(spawn.lifeSpan, &source.lifeSpan, sizeof(spawn.lifeSpan));
    std::memcpy(spawn.scaleRange, &source.scaleRange, sizeof(spawn.scaleRange));
    std::memcpy(spawn.heightRange, &source.heightRange, sizeof(spawn.heightRange));
    std::memcpy(spawn.rotXRange, &source.rotXRange, sizeof(spawn.rotXRange));
    std::memcpy(spawn.rotYRange, &source.rotYRange, sizeof(spawn.rotYRange));
    std::memcpy(spawn.rotZRange, &source.rotZRange, sizeof(spawn.rotZRange));
    spawn.probability = source.probability;
    spawn.delay = source.delay;
    // Bits above the stored mask are dropped: 0x1F2 becomes 0x72.
    spawn.flags = source.flags & ENV_SPAWN_FLAGS_STORED;
    spawn.animSequence = source.animSequence;
    spawn.modelFile = EnvImportFileName(context, source.modelFile);
    spawn.maxConcurrent = source.maxConcurrent;
    return spawn;
}

void EnvSpawnImportList(IEnvImportContext* context, const PackMapEnvDataSpawnList& group,
                        const TFArray<uint64_t>& targets, CEnvModelList* list) {
    const PackMapEnvDataSpawnModelData* stored = group.spawns.Data();
    // A null data pointer counts as an empty group, so the loop never reads through it.
    const uint32_t count = stored ? group.spawns.Count() : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const MapEnvSpawn spawn = EnvSpawnFromStored(context, stored[i]);
        // The list's own index is used from here on, not i: if stored record 0 is refused, stored
        // record 1 is added to an empty list at index 0.
        const int index = list->AddSpawn(spawn);
        if (index < 0) {
            LogMsg(LOG_SEVERITY_ERROR, "Environment: a spawn record without a model file is left out");
            continue;
        }
        // Inspects the model: its variants and, without an upper life, its animations' life.
        list->SetSpawn(unsigned(index), spawn);
    }
    if (targets.Count())
        list->SetTargets(targets);
}

}  // namespace

// A group's position is its spawn mode. Every list made here receives the same targets, whatever
// its mode, so the targets are gathered once before the loop.
void EnvImportSpawns(IEnvImportContext* context, const PackMapEnvDataSpawnGroups& groups,
                     CIEnvironment* environment) {
    const PackMapEnvDataSpawnList* lists = groups.spawnGroups.Data();
    const uint32_t count = lists ? groups.spawnGroups.Count() : 0;
    if (count > MAP_ENV_SPAWN_MODES)
        LogMsg(LOG_SEVERITY_ERROR, "Environment: %u spawn groups; those past %u are ignored", count,
               MAP_ENV_SPAWN_MODES);
    TFArray<uint64_t> targets(MEM_ARENA_DEFAULT);
    // The ids may be unaligned in the packed data, so each is copied out bytewise instead of being
    // read as a uint64_t.
    if (const auto* ids = reinterpret_cast<const unsigned char*>(groups.targets.Data())) {
        for (uint32_t i = 0; i < groups.targets.Count(); ++i) {
            uint64_t id;
            std::memcpy(&id, ids + size_t(i) * sizeof(id), sizeof(id));
            targets.Add(id);
        }
    }
    for (uint32_t mode = 0; mode < count && mode < MAP_ENV_SPAWN_MODES; ++mode) {
        // A group without records makes no list, but still uses up its mode number: with groups 0
        // and 2 filled, lists are made for modes 0 and 2.
        if (!lists[mode].spawns.Count())
            continue;
        CEnvModelList* list = environment->CreateSpawnList(mode);
        // A failed creation ends the whole import; lists already made for lower modes keep their
        // records.
        if (!list)
            return;
        EnvSpawnImportList(context, lists[mode], targets, list);
    }
}

}  // namespace NMap::IEnv
