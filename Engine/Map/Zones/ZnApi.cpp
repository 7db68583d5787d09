/*
 * Creates the zone context for a map and writes the reduced zone chunk for other kinds of map.
 * Creation either loads the context from a pack file or starts it empty. Stripping copies the
 * whole chunk first and then clears the unneeded arrays in the target's copy, so the source keeps
 * its data.
 */
#include "Engine/Map/Zones/ZnApi.h"

#include "Engine/Map/MapModule.h"
#include "Engine/Map/Zones/ZnContext.h"

#include <memory>

namespace MapZone {

namespace {

// What a client map leaves out: the zones' vertices, the pages' paint
// flags and the definitions' source file names.
void ZnApiStripForClient(PackMapZones* chunk) {
    const uint32_t zoneCount = chunk->zoneArray.Count();
    PackMapZone* zones = chunk->zoneArray.Data();
    for (uint32_t i = 0; i < zoneCount; ++i)
        zones[i].vertices.Set(nullptr, 0);
    const uint32_t definitionCount = chunk->zoneDefArray.Count();
    PackMapZoneDef* definitions = chunk->zoneDefArray.Data();
    for (uint32_t i = 0; i < definitionCount; ++i) {
        definitions[i].defFilename.Set(nullptr);
        PackMapZonePageTable* table = definitions[i].pageTable.Get();
        if (!table)
            continue;
        const uint32_t pageCount = table->pageArray.Count();
        PackMapZonePage* pages = table->pageArray.Data();
        for (uint32_t p = 0; p < pageCount; ++p)
            pages[p].paintFlags.Set(nullptr, 0);
    }
}

}  // namespace

IMapModule* ZoneContextCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile) {
    const uint32_t flags = params ? params->flags : 0;
    // Held by a unique_ptr so that a failed Load frees the context; release() hands ownership to
    // the caller.
    auto context = std::make_unique<CIZoneContext>(map, flags);
    if (packFile) {
        if (!context->Load(packFile))
            return nullptr;
    } else {
        context->InitEmpty();
    }
    if (flags & ZONE_CREATE_FLAG_NO_MODELS)
        context->DisableModels();
    return context.release();
}

// Returns 0 when there is nothing to do for this map type or a file is missing, otherwise 1, even
// if the source has no usable chunk.
uint32_t ZoneContextStrip(IPackFile* source, IPackFile* target, uint32_t mapType) {
    if (mapType == MAP_TYPE_SERVER || !source || !target)
        return 0;
    const void* chunk = source->LockChunkChecked(ZONE_CHUNK_FOURCC, ZONE_CHUNK_VERSION, g_packMapZonesDef);
    if (!chunk)
        return 1;
    const bool written = target->WriteChunk(ZONE_CHUNK_FOURCC, ZONE_CHUNK_VERSION, g_packMapZonesDef, chunk) != 0;
    // The chunk pointer is used by WriteChunk, so the lock is held until after it.
    source->UnlockChunk(ZONE_CHUNK_FOURCC);
    if (written && mapType == MAP_TYPE_CLIENT) {
        uint32_t bytes = 0;
        if (auto* copy = static_cast<PackMapZones*>(target->LockChunk(ZONE_CHUNK_FOURCC, ZONE_CHUNK_VERSION, &bytes))) {
            // A copy smaller than the root record must not be read as one.
            if (bytes >= sizeof(PackMapZones))
                ZnApiStripForClient(copy);
            target->UnlockChunk(ZONE_CHUNK_FOURCC);
        }
    }
    return 1;
}

}  // namespace MapZone
