#pragma once
// The additive retargeter: for every bone of a target kit model, the bone of
// a source kit model with the same name. One retargeter exists per (source,
// target) pair in a process-wide cache, counted by the controls holding it.
// Client context thread only; the cache has no lock.

#include "Core/Collections/Hash.h"
#include "Core/Common/Assert.h"

#include "Kits/Anim/Anim.h"

#include <cstdint>

namespace NModel {

// The cache key: both model pointers, so each target has its own bone map.
struct ModelRetargeterKey {
    const Granny::Model* from;
    const Granny::Model* to;

    bool operator==(const ModelRetargeterKey& other) const {
        return from == other.from && to == other.to;
    }
};

// One allocation: this record, then one 32-bit source index per target bone.
struct ModelRetargeter : THashKeyVal<ModelRetargeterKey> {
    explicit ModelRetargeter(const ModelRetargeterKey& key, uint32_t boneCount)
        : THashKeyVal<ModelRetargeterKey>(key), m_boneCount(boneCount) {}

    // The (source, target) pair.
    ModelRetargeterKey Value() const { return GetKey(); }
    int32_t* BoneMap() { return reinterpret_cast<int32_t*>(this + 1); }
    const int32_t* BoneMap() const { return reinterpret_cast<const int32_t*>(this + 1); }

    uint32_t m_referenceCount = 0;
    uint32_t m_boneCount;  // target skeleton bones
};

// The cached retargeter for the pair, or a new one; one more reference.
ModelRetargeter* ModelRetargeterAcquire(const Granny::Model* source, const Granny::Model* target);
// One reference less; at none it leaves the cache and is freed.
void ModelRetargeterRelease(ModelRetargeter* retargeter);
// The cached retargeter for the pair, or null; no reference taken.
const ModelRetargeter* ModelRetargeterFind(const Granny::Model* source,
                                           const Granny::Model* target);

// The source bone of target bone dest, or -1 (also for a dest outside the
// target skeleton, after the assertion).
inline int32_t ModelRetargeterSourceBone(const ModelRetargeter* retargeter, int32_t dest) {
    const bool inRange = dest >= 0 && uint32_t(dest) < retargeter->m_boneCount;
    ASSERTMSG(inRange, "dest>= 0 && dest < m_value.to->Skeleton->BoneCount");
    return inRange ? retargeter->BoneMap()[dest] : -1;
}

}  // namespace NModel
