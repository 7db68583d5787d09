#pragma once
// Fuzz support of the map modules: arbitrary bytes as a client map's pack
// file, as the loader hands it to its modules.

#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModule.h"
#include "Services/Packfile/PackFile.h"

#include <cstddef>
#include <cstdint>

// A map pack file over a copy of the bytes, with the client map's chunk
// filters applied; null when the bytes are no pack file.
inline IPackFile* MapFuzzOpenClientPack(const uint8_t* data, size_t size) {
    if (!PackFileGetType(uint32_t(size), data))
        return nullptr;
    void* image = MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(size), MEM_CATEGORY_PACKFILE);
    MemCopy(image, data, size);
    IPackFile* file = PackFileCreateDefault(PACKFILE_CREATE_TRANSFER_OWNERSHIP, uint32_t(size), image);
    MapApplyChunkFilters(file, MAP_TYPE_CLIENT, u"maps/fuzz");
    return file;
}
