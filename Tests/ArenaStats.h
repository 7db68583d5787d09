#pragma once
// Live allocations of an arena, for tests that check what a module leaves
// behind.

#include "Core/Platform/Common/Mem.h"

inline unsigned TestArenaLiveBlocks(unsigned arena) {
    unsigned count, maxCount, bytes, maxBytes;
    MemArenaGetStats(arena, &count, &maxCount, &bytes, &maxBytes);
    return count;
}
