#pragma once
// The records the model hands animation playback through
// IAnimationDataSource: the visibility-track bone maps the model keeps per
// 64-bit key, the UV-animation target table, the material records of the
// selected permutation and the animation-source record playback fills.
// Client context thread only.

#include "Engine/Model/ModelFile.h"

#include "Core/Collections/Hash.h"
#include "Services/Packfile/PackPtr.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstdint>

struct ModelMaterialData;

namespace Granny {
struct Animation;
struct Model;
}  // namespace Granny

namespace NModel {

// Where visibility-track bone maps are allocated.
enum : unsigned { MODEL_VIS_TRACK_ARENA = 5, MODEL_VIS_TRACK_CATEGORY = 52 };

// The bone of each visibility track of a clip, one map per key. The token
// array is the caller's (the latest one given); bone indices are -1 for
// tokens the skeleton lacks.
struct ModelVisTrackBones : THashKeyVal<uint64_t> {
    uint32_t trackCount = 0;
    const Token64* boneTokens = nullptr;
    int32_t* boneIndices = nullptr;  // trackCount entries after the map

    // A map with room for trackCount bone indices.
    static ModelVisTrackBones* Create(uint64_t key, uint32_t trackCount, const Token64* boneTokens);
    static void operator delete(void* memory);

private:
    static void* operator new(size_t bytes, uint32_t trackCount);
    static void operator delete(void* memory, uint32_t trackCount);
    ModelVisTrackBones() = default;
};

// The model's maps, keyed by the 64-bit key; frees them with the model.
class CModelVisTrackTable {
public:
    CModelVisTrackTable() = default;
    ~CModelVisTrackTable();
    CModelVisTrackTable(const CModelVisTrackTable&) = delete;
    CModelVisTrackTable& operator=(const CModelVisTrackTable&) = delete;

    // The map of key, or null.
    ModelVisTrackBones* Find(uint64_t key) const;
    void Add(ModelVisTrackBones* map);

private:
    bool m_ready = false;  // slots set up by the first Add
    THashTable<ModelVisTrackBones, THashKeyVal<uint64_t>> m_table{
        THashTable<ModelVisTrackBones, THashKeyVal<uint64_t>>::DEFAULT_MAX_SLOT_COUNT, MODEL_VIS_TRACK_ARENA};
};

// One entry of the UV-animation target table: what a UV animation id
// drives, as two words the materials define.
struct ModelUVAnimTarget {
    uint32_t word1;
    uint32_t uvAnimId;
    uint32_t word2;
};

// The material records of one permutation, read in place in its file.
struct ModelMaterialRecords {
    uint32_t count = 0;
    const NPackFile::TPackPtr<ModelMaterialData>* records = nullptr;

    // The record of index, or null past the records.
    const ModelMaterialData* At(uint32_t index) const { return index < count ? records[index].Get() : nullptr; }
};

// What playback binds one clip (or the start, loop and end parts of a
// compound clip) with: the data source fills the clip records and the
// skeleton's kit model; the glue adds the files of parts played at full
// quality from elsewhere (referenced until playback releases them).
inline constexpr uint32_t MODEL_ANIM_SOURCE_PARTS = MODEL_EXTERNAL_ANIM_SLOTS;
struct ModelAnimSource {
    uint32_t controlId = 0;  // 0 until a control id is given
    uint32_t compound = 0;   // 1 for a compound clip
    const Granny::Model* model = nullptr;
    ModelExternalAnimEntry parts = {};  // a plain clip uses the first
};

}  // namespace NModel
