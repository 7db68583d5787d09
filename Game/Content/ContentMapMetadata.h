#pragma once
// The type of every map, from the map-metadata pack (archive file 198302),
// loaded on the first lookup under a lock of its own.

#include <cstdint>

enum : uint32_t {
    CONTENT_MAP_TYPE_NONE_ID = 1,  // the type of map id 0
    CONTENT_MAP_TYPE_UNKNOWN = 13,  // the type of a map the table lacks
};

// 1 for map id 0 (without loading); the record's type when the table has
// the id; 13 otherwise. While the pack cannot be loaded every lookup tries
// again.
uint32_t ContentMapGetType(uint32_t mapId);

// Forgets the loaded table, so that the next lookup loads the pack again
// (tests that write another pack).
void ContentMapMetadataReset();
