// Writing the description's shores as chunk "shor": each chain with the
// fades and simplify values a chain without them gets.

#include "Apps/MapPack/MapPackInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Shore2/ShoreChain.h"
#include "Engine/Map/Shore2/ShoreFormat.h"
#include "Services/Packfile/PackRecordHeap.h"

using NPackFile::CRecordHeap;

namespace {

// A file name as the chain keeps it: at most SHORE_FILENAME_CHARS units
// with the terminator.
char16_t* MpkShoreName(CRecordHeap* heap, const std::string& name) {
    // The wide text is built in a local buffer that is gone on return, so the record gets a copy
    // from the heap, where the rest of the chunk's data also lives.
    char16_t wide[SHORE_FILENAME_CHARS];
    StrUtf8ToUnicode(wide, name.c_str(), SHORE_FILENAME_CHARS);
    return heap->StrDup(wide);
}

void MpkShoreRecord(const SMapPackShore& shore, CRecordHeap* heap, MapShoreChain* record) {
    const ShoreChainDesc defaults;
    record->offset = shore.offset;
    record->opacity = shore.opacity;
    record->animationSpeed = shore.animationSpeed;
    MemCopy(record->edgeSize, shore.edgeSize, sizeof(record->edgeSize));
    record->flags = shore.flags;
    // The points lie flat as x, y, x, y: the six floats 0 0 100 0 100 50 make three points. The
    // parser refuses an odd count of numbers, so the halving loses nothing.
    const unsigned pointCount = unsigned(shore.points.size() / 2);
    auto* points = MpkNew<float[2]>(heap, pointCount);
    MemCopy(points, shore.points.data(), pointCount * sizeof(float[2]));
    record->points.Set(points, pointCount);
    // Without a material no name is made, and the record's pointer keeps the state it was
    // allocated with.
    if (!shore.material.empty())
        record->materialFilename.Set(MpkShoreName(heap, shore.material));
    const unsigned textureCount = unsigned(shore.textures.size());
    auto* textures = MpkNew<NPackFile::TPackPtr<char16_t>>(heap, textureCount);
    for (unsigned t = 0; t < textureCount; ++t)
        textures[t].Set(MpkShoreName(heap, shore.textures[t]));
    record->textureFilenames.Set(textures, textureCount);
    record->restTime = shore.restTime;
    MemCopy(record->fadeRanges, defaults.fadeRanges, sizeof(record->fadeRanges));
    record->simplifyDistMin = defaults.simplify[0];
    record->simplifyDistMax = defaults.simplify[1];
    record->simplifyDot = defaults.simplify[2];
}

}  // namespace

bool MapPackHasShores(const SMapPackDesc& desc) {
    return !desc.shores.empty();
}

// Builds the chunk's tree top down in the heap: the root, one array of chains in the description's
// order, then each chain filled in place. The returned root and all it points to belong to the
// heap, so the heap must outlive their use.
void* MapPackBuildShores(const SMapPackDesc& desc, CRecordHeap* heap) {
    auto* root = MpkNew<MapShore>(heap, 1);
    const unsigned count = unsigned(desc.shores.size());
    auto* chains = MpkNew<MapShoreChain>(heap, count);
    for (unsigned c = 0; c < count; ++c)
        MpkShoreRecord(desc.shores[c], heap, &chains[c]);
    root->chains.Set(chains, count);
    return root;
}
