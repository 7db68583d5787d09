#pragma once
// Painted pages: 32 x 32 cell squares of one chunk that belong to a zone
// definition rather than to a zone, found by chunk coordinates in the
// definition's page set. Client context thread.

#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"

#include <cstdint>

struct PackMapZonePageTable;

namespace MapZone {

class CIZoneContext;

inline constexpr uint32_t ZONE_PAGE_SIDE = 32;
inline constexpr uint32_t ZONE_PAGE_CODES = ZONE_PAGE_SIDE * ZONE_PAGE_SIDE;

// The key of chunk (x, y): the 8 bytes of the pair, x first.
uint64_t ZnPageKey(int32_t chunkX, int32_t chunkY);

struct ZonePage : THashKeyVal<uint64_t> {
    ZonePage(int32_t x, int32_t y) : THashKeyVal<uint64_t>(ZnPageKey(x, y)), chunkX(x), chunkY(y) {}

    int32_t chunkX;
    int32_t chunkY;
    CIZoneContext* m_context = nullptr;
    TFArray<uint8_t> codes;  // ZONE_PAGE_CODES, row-major
    uint32_t token = 0;      // of the definition
    uint8_t seed = 0;
};

struct ZonePageSet {
    ZonePageSet(CIZoneContext* context, uint32_t definitionToken);
    ~ZonePageSet();  // deletes the pages
    ZonePageSet(const ZonePageSet&) = delete;
    ZonePageSet& operator=(const ZonePageSet&) = delete;

    CIZoneContext* m_context;
    uint32_t token;
    THashTable<ZonePage, THashKeyVal<uint64_t>> pages;
};

// The page set of a stored page table. A page with fewer than
// ZONE_PAGE_CODES codes is left out with an Error line (its cells would be
// read past its codes); a second page of one chunk likewise.
ZonePageSet* ZonePageSetLoad(const PackMapZonePageTable* pack, CIZoneContext* context, uint32_t definitionToken);

// The page of chunk (x, y), or null.
const ZonePage* FindPage(const ZonePageSet* set, int32_t chunkX, int32_t chunkY);

}  // namespace MapZone
