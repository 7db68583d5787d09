#pragma once
// A chunk the map pack tool writes at a version older than its newest (the
// tests of the chunk filter's conversion steps).

#include <cstdint>

struct SMapPackOldChunk {
    uint32_t fourcc = 0;
    uint32_t version = 0;
};
