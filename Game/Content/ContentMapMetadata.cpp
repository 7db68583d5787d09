// The map-metadata table: the pack's records copied into memory of its own
// (a sorted array of {map id, map type}), searched by lower bound.

#include "Game/Content/ContentMapMetadata.h"

#include "Core/Platform/Common/Sync.h"
#include "Game/Content/ContentPackFormat.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <vector>

namespace Content {

struct MapMetadataEntry {
    uint16_t mapId;
    uint8_t mapType;
};

class CMapMetadata {
public:
    uint32_t GetType(uint32_t mapId) {
        // Held through the search as well as the load, because Reset may clear the array from
        // another thread.
        CCritSectScope scope(m_lock);
        if (!m_loaded)
            Load();
        // Finds the first entry not below the id. The id stays 32 bits wide here, so 66436 does
        // not match 900. Of repeated ids the first in the pack answers, as Load sorts stably.
        const auto found = std::lower_bound(
            m_maps.begin(), m_maps.end(), mapId,
            [](const MapMetadataEntry& entry, uint32_t id) { return entry.mapId < id; });
        // The entry found may belong to a higher id, so the id itself must be compared too.
        return found != m_maps.end() && found->mapId == mapId ? uint32_t(found->mapType)
                                                               : uint32_t(CONTENT_MAP_TYPE_UNKNOWN);
    }

    void Reset() {
        CCritSectScope scope(m_lock);
        m_maps.clear();
        m_loaded = false;
    }

private:
    // Runs with m_lock already held by GetType.
    void Load() {
        IPackFile* pack = nullptr;
        const void* root = nullptr;
        // On failure m_loaded stays false and the array empty, so this lookup answers unknown and
        // the next one tries again.
        if (ContentPackOpen(CONTENT_MAP_METADATA_FILE_ID, g_packMapMetadataDef,
                                     &pack, &root) != CONTENT_PACK_OPENED)
            return;
        const auto* metadata = static_cast<const PackMapMetadata*>(root);
        const uint32_t count = metadata->maps.Count();
        const PackMapMetadataMap* records = metadata->maps.Data();
        m_maps.resize(count);
        // Copied because the records are not used after the pack is closed below.
        for (uint32_t i = 0; i < count; ++i)
            m_maps[i] = {records[i].mapId, records[i].mapType};
        // The table is searched by lower bound: keep it sorted whatever the
        // pack holds.
        std::stable_sort(m_maps.begin(), m_maps.end(),
                         [](const MapMetadataEntry& a, const MapMetadataEntry& b) { return a.mapId < b.mapId; });
        ContentPackClose(pack);
        m_loaded = true;
    }

    CCritSect m_lock;
    std::vector<MapMetadataEntry> m_maps;
    bool m_loaded = false;
};

}  // namespace Content

namespace {

Content::CMapMetadata& MapMetadataGet() {
    // Built on the first call; the language makes that initialisation safe between threads.
    static Content::CMapMetadata s_metadata;
    return s_metadata;
}

}  // namespace

uint32_t ContentMapGetType(uint32_t mapId) {
    if (!mapId)
        return CONTENT_MAP_TYPE_NONE_ID;
    return MapMetadataGet().GetType(mapId);
}

void ContentMapMetadataReset() {
    MapMetadataGet().Reset();
}
