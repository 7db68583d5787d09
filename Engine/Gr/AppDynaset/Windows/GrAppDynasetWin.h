#pragma once
// The platform record of an application dynaset: the arrays the
// application writes, their counts and vertex format, the vertex alignment
// and the lock bits.

#include <cstdint>

enum : uint8_t {
    APP_DYNASET_FLAG_INDICES_LOCKED = 0x1,
    APP_DYNASET_FLAG_VERTICES_LOCKED = 0x2,
};

enum : uint32_t {
    GR_APP_DYNASET_RECORD_MEM_CATEGORY = 48,  // "DDI"
    GR_APP_DYNASET_ARRAY_MEM_CATEGORY = 67,   // "Dynamic Geo"
};

struct GrAppDynasetWin {
    uint16_t* indices;  // 16-byte aligned, or null
    void* vertices;     // aligned to 1 << alignment, or null
    uint32_t fvf;
    uint32_t indexCount;
    uint32_t vertexCount;
    uint8_t alignment;  // base-2 logarithm of the vertex alignment
    uint8_t flags;      // APP_DYNASET_FLAG_*
};

// A record without arrays whose vertices will be aligned to alignment (a
// power of two; asserted, the highest bit counts otherwise).
GrAppDynasetWin* GrAppDynasetDataCreate(uint32_t fvf, uint32_t alignment);
// Asserts that the record exists and that its arrays were freed.
void GrAppDynasetDataFree(GrAppDynasetWin* appDynaset);
