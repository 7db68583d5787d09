/*
 * Maps the bones of a target model to the bones of the same name in a source model and shares each
 * map through one table. Acquire looks the pair up, builds the map on a miss and counts a
 * reference; Release drops one and frees the map with the last. Each Acquire therefore needs one
 * Release, and a pointer from Find is good only while someone else holds a reference.
 */
#include "Engine/Model/AnimRetarget.h"

#include "Engine/Model/ModelInt.h"

#include "Core/Platform/Common/Mem.h"

#include <new>

namespace NModel {

namespace {

using RetargeterTable = THashTable<ModelRetargeter, THashKeyVal<ModelRetargeterKey>>;

enum : unsigned { RETARGETER_SLOT_COUNT = 64 };

// The cache keeps its slots in static storage, so it owns no memory at exit.
RetargeterTable& RetargeterCache() {
    alignas(TList<ModelRetargeter>) static unsigned char
        slots[RETARGETER_SLOT_COUNT * sizeof(TList<ModelRetargeter>)];
    static RetargeterTable table(RETARGETER_SLOT_COUNT, MODEL_MEM_ARENA);
    // Later calls find a slot count and leave the filled table alone.
    if (!table.SlotCount())
        table.Init(RETARGETER_SLOT_COUNT, reinterpret_cast<TList<ModelRetargeter>*>(slots));
    return table;
}

uint32_t RetargeterBoneCount(const Granny::Model* model) {
    const Granny::Skeleton* skeleton = model ? model->Skeleton.Get() : nullptr;
    return skeleton ? skeleton->Bones.Count() : 0;
}

ModelRetargeter* RetargeterCreate(const ModelRetargeterKey& key) {
    const uint32_t boneCount = RetargeterBoneCount(key.to);
    // The map lies directly behind the record: 3 target bones add 12 bytes, and a null target or
    // one without a skeleton adds none.
    void* memory = MemAlloc(MODEL_MEM_ARENA, unsigned(sizeof(ModelRetargeter) + boneCount * sizeof(int32_t)),
                            alignof(ModelRetargeter), false, __FILE__, __LINE__, MODEL_MEM_CATEGORY, 0);
    auto* retargeter = new (memory) ModelRetargeter(key, boneCount);
    ASSERTMSG((void*)retargeter == memory, "(void*)retargeter == (void*)memory");
    const Granny::Skeleton* source = key.from ? key.from->Skeleton.Get() : nullptr;
    const Granny::Bone* targetBones = boneCount ? key.to->Skeleton->Bones.Data() : nullptr;
    for (uint32_t i = 0; i < boneCount; ++i) {
        int32_t sourceBone = -1;
        if (!source || !Granny::FindBoneByName(source, targetBones[i].Name.Get(), &sourceBone))
            sourceBone = -1;
        // Stays -1 when the source has no skeleton or no bone of that name.
        retargeter->BoneMap()[i] = sourceBone;
    }
    return retargeter;
}

}  // namespace

ModelRetargeter* ModelRetargeterAcquire(const Granny::Model* source, const Granny::Model* target) {
    RetargeterTable& cache = RetargeterCache();
    const ModelRetargeterKey key{source, target};
    ModelRetargeter* retargeter = cache.Find(THashKeyVal<ModelRetargeterKey>(key));
    if (!retargeter) {
        retargeter = RetargeterCreate(key);
        cache.Add(retargeter);
    } else {
        ASSERTMSG(retargeter->m_referenceCount > 0, "retargeter->m_referenceCount > 0");
    }
    // A new record starts at 0, so a hit and a miss both count the caller here.
    ++retargeter->m_referenceCount;
    return retargeter;
}

void ModelRetargeterRelease(ModelRetargeter* retargeter) {
    ASSERTMSG(retargeter->m_referenceCount > 0, "retargeter->m_referenceCount > 0");
    if (!retargeter->m_referenceCount)
        return;
    if (--retargeter->m_referenceCount)
        return;
    // Unlinked first, while the record and its key still exist.
    RetargeterCache().Remove(retargeter);
    retargeter->~ModelRetargeter();
    MemFree(retargeter);
}

const ModelRetargeter* ModelRetargeterFind(const Granny::Model* source,
                                           const Granny::Model* target) {
    return RetargeterCache().Find(THashKeyVal<ModelRetargeterKey>(ModelRetargeterKey{source, target}));
}

}  // namespace NModel
