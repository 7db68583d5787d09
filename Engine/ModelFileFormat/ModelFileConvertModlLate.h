#pragma once
// Converters of the "MODL" chunk into versions 44 to 65, and the steps they
// share with the converters that read the meshes' kit data
// (ModelFileConvertModlKit.cpp).

#include "Engine/ModelFileFormat/ModelFileConverters.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"

#include "Core/Common/Assert.h"

#include <cstdint>

namespace NPackFile {
class CRecordHeap;
}

extern const ModelFileConverterRow ModelFileModlLateConverters[];
extern const unsigned ModelFileModlLateConverterCount;

// The roots of one conversion step: the chunk at the version before (read
// only) and at the version converted into.
struct ModelFileModlStep {
    CModelFileRecord src;
    CModelFileRecord dest;
    IPackFile* packFile;
    NPackFile::CRecordHeap* heap;
};

// The non-null elements of an array field of a record (none when empty).
template <class TVisit>
void ModelFileModlEach(const CModelFileRecord& owner, const char* field, TVisit visit) {
    if (!owner)
        return;
    const uint32_t count = owner.Count(field);
    for (uint32_t i = 0; i < count; ++i) {
        if (const CModelFileRecord element = owner.Element(field, i))
            visit(element, i);
    }
}

// The elements of an array field that both records hold, pairwise: counts
// that differ report `check` (when given) and only the common ones are
// visited. Null elements are passed over.
template <class TVisit>
void ModelFileModlEachPair(const CModelFileRecord& src, const CModelFileRecord& dest, const char* field,
                           const char* check, TVisit visit) {
    if (!src || !dest)
        return;
    const uint32_t srcCount = src.Count(field);
    const uint32_t destCount = dest.Count(field);
    if (check)
        ASSERTMSG(srcCount == destCount, check);
    for (uint32_t i = 0; i < srcCount && i < destCount; ++i) {
        const CModelFileRecord srcElement = src.Element(field, i);
        const CModelFileRecord destElement = dest.Element(field, i);
        if (srcElement && destElement)
            visit(srcElement, destElement, i);
    }
}

// Steps of the kit-mesh converters.
void ModelFileModlMeshBounds(const ModelFileModlStep& step);
void ModelFileModlPermutations(const ModelFileModlStep& step);
void ModelFileModlMeshesToGeometry(const ModelFileModlStep& step);
