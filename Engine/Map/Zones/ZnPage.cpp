/*
 * Builds a definition's page set from its packed table and looks pages up by chunk. The loader
 * asks the same FindPage as later callers whether a chunk is taken, so the first usable record of
 * a chunk wins. The set owns its pages and the caller receives the set itself, made with new.
 */
#include "Engine/Map/Zones/ZnPage.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Zones/ZnZoneFormat.h"

#include <cstring>

namespace MapZone {

namespace {

enum : unsigned { ZN_PAGE_TABLE_SLOTS = 64 };

}  // namespace

uint64_t ZnPageKey(int32_t chunkX, int32_t chunkY) {
    // Going through uint32_t stops sign extension: (-1, 0) gives 0x00000000FFFFFFFF, where a
    // direct widening of -1 would also fill the half that belongs to chunkY.
    return uint64_t(uint32_t(chunkX)) | uint64_t(uint32_t(chunkY)) << 32;
}

ZonePageSet::ZonePageSet(CIZoneContext* context, uint32_t definitionToken)
    : m_context(context), token(definitionToken) {
    pages.Init(ZN_PAGE_TABLE_SLOTS);
}

ZonePageSet::~ZonePageSet() {
    pages.Destroy();
}

ZonePageSet* ZonePageSetLoad(const PackMapZonePageTable* pack, CIZoneContext* context, uint32_t definitionToken) {
    auto* set = new ZonePageSet(context, definitionToken);
    const PackMapZonePage* records = pack->pageArray.Data();
    const uint32_t count = pack->pageArray.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const PackMapZonePage& record = records[i];
        int32_t coord[2];
        std::memcpy(coord, record.chunkCoord, sizeof(coord));
        const uint32_t codeCount = record.flags.Count();
        if (codeCount < ZONE_PAGE_CODES || FindPage(set, coord[0], coord[1])) {
            LogMsg(LOG_SEVERITY_ERROR, "Zones: definition %u page (%d, %d) skipped: %s.", definitionToken,
                   coord[0], coord[1], codeCount < ZONE_PAGE_CODES ? "fewer than 1024 cell codes" : "a second page");
            continue;
        }
        auto* page = new ZonePage(coord[0], coord[1]);
        page->m_context = context;
        page->token = definitionToken;
        page->seed = record.seed;
        // Codes beyond ZONE_PAGE_CODES are copied too; PlacePage reads just the first 1024.
        page->codes.Set(record.flags.Data(), codeCount);
        set->pages.Add(page);
    }
    return set;
}

const ZonePage* FindPage(const ZonePageSet* set, int32_t chunkX, int32_t chunkY) {
    // A null set counts as an empty one.
    return set ? set->pages.Find(THashKeyVal<uint64_t>(ZnPageKey(chunkX, chunkY))) : nullptr;
}

}  // namespace MapZone
