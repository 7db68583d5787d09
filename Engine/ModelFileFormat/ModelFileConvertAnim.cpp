// Converters of the "ANIM" chunk: texture-animation ids widened, visibility
// tracks naming their bone by token, import sequences, material ids, the kit
// animations brought to the current layout and the bank moved under the
// root.

#include "Engine/ModelFileFormat/ModelFileConvertAnim.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Kits/Anim/Anim.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <iterator>
#include <vector>

using NPackFile::CRecordHeap;

namespace {

// The animations of the old and the new bank, pair by pair.
template <class F>
void ModelFileAnimEachAnimation(const ModelFileConvertRoots& roots, const char* check, F each) {
    ModelFileConvertEachPair(roots.oldRoot, roots.newRoot, "animations", check, each);
}

constexpr const char* kAnimationCountCheck = "srcData->animationCount == destData->animationCount";
constexpr const char* kBankAnimationCountCheck = "srcBank->animationCount == destBank->animationCount";

// 12: texture-animation ids widen from 8 bits.
void ModelFileConvertAnim12(void*, const void* oldData, void* newData, CRecordHeap*) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ANIM, 12, oldData, newData);
    ModelFileAnimEachAnimation(roots, kAnimationCountCheck, [](const CModelFileRecord& from, const CModelFileRecord& to) {
        ModelFileConvertEachPair(from, to, "uvAnimData", "srcAnim->uvAnimDataCount == destAnim->uvAnimDataCount",
                              [](const CModelFileRecord& oldUv, const CModelFileRecord& newUv) {
                                  newUv.Set<uint32_t>("uvAnimId", oldUv.Get<uint8_t>("uvAnimId"));
                              });
    });
}

// Keeps the visibility tracks of one animation whose old bone index names a
// bone of the skeleton, each with the token of its bone's name after its
// last ':'; the others are dropped and the kept ones move up with their keys.
void ModelFileAnimKeepBoneTracks(const CModelFileRecord& from, const CModelFileRecord& to,
                                 const ModelGrannySkeleton* skeleton, CRecordHeap* heap) {
    const uint32_t count = to.Count("visTrackData");
    const bool same = from.Count("visTrackData") == count;
    ASSERTMSG(same, "srcAnim->visTrackDataCount == destAnim->visTrackDataCount");
    if (!same)
        return;
    struct Kept {
        Token64 boneToken;
        uint32_t keyCount;
        const uint8_t* keys;  // in the heap, with the new data
    };
    std::vector<Kept> kept;
    const uint32_t boneCount = ModelFileBoneCount(skeleton);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t bone = from.Element("visTrackData", i).Get<uint32_t>("boneIndex");
        const CModelFileRecord track = to.Element("visTrackData", i);
        if (bone < boneCount)
            kept.push_back({ModelFileBoneNameToken(ModelFileBoneName(skeleton, bone), true), track.Count("keys"),
                            track.ArrayData("keys")});
    }
    to.NewArray(heap, "visTrackData", uint32_t(kept.size()));
    for (uint32_t k = 0; k < to.Count("visTrackData"); ++k) {
        const CModelFileRecord track = to.Element("visTrackData", k);
        track.Set<uint64_t>("boneToken", kept[k].boneToken);
        track.SetArray("keys", kept[k].keyCount, kept[k].keys);
    }
}

// Brings the file's "SKEL" chunk to its current version. The "SKEL" entry
// comes after this one in the filter table, so a skeleton that the "MODL"
// conversion has just moved out is still at version 0 here.
void ModelFileAnimCurrentSkeletonChunk(IPackFile* packFile) {
    if (!packFile || packFile->GetChunkVersion(MODEL_FILE_CHUNK_SKEL) >= MODEL_FILE_VERSION_SKEL)
        return;
    const PackFilter* filters = ModelFileGetFilters();
    const PackFilter* end = filters + MODEL_FILE_FILTER_COUNT;
    const PackFilter* skeleton =
        std::find_if(filters, end, [](const PackFilter& entry) { return entry.fourcc == MODEL_FILE_CHUNK_SKEL; });
    if (skeleton != end)
        packFile->Filter(1, skeleton, packFile);
}

// 14: visibility tracks name their bone by token, from the file's skeleton.
void ModelFileConvertAnim14(void* context, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ANIM, 14, oldData, newData);
    auto* packFile = static_cast<IPackFile*>(context);
    ModelFileAnimCurrentSkeletonChunk(packFile);
    const CModelFileSkeletonSource source(packFile, MEM_ARENA_DEFAULT, MEM_CATEGORY_PACKFILE);
    const ModelGrannySkeleton* skeleton = source.Skeleton();
    ModelFileAnimEachAnimation(roots, kAnimationCountCheck, [skeleton, heap](const CModelFileRecord& from, const CModelFileRecord& to) {
        ModelFileAnimKeepBoneTracks(from, to, skeleton, heap);
    });
}

// Up to version 15 the kit data was a byte array; from 16 on it is a kit
// blob record holding that array, so the field-by-field step (which matches
// kinds) leaves it empty: the old bytes are copied into the blob.
void ModelFileAnimCarryKitData(const CModelFileRecord& from, const CModelFileRecord& to, CRecordHeap* heap) {
    const NPackFile::PackTypeDef* oldField = from.Has("data") ? from.Field("data") : nullptr;
    if (!oldField || PACK_DEF_TYPE(oldField->type) != NPackFile::PACK_TYPE_ARRAY)
        return;
    const CModelFileRecord newBlob = to.Inline("data");
    const uint32_t size = from.Count("data");
    const uint8_t* bytes = from.ArrayData("data");
    if (!newBlob || newBlob.Count("animation") || !size || !bytes)
        return;
    void* copy = heap->Dup(bytes, size);
    ASSERTMSG(copy, "Model record heap is full");
    newBlob.SetArray("animation", copy ? size : 0, copy);
}

// 17: import sequences from their tokens; animation properties sorted.
void ModelFileConvertAnim17(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ANIM, 17, oldData, newData);
    ModelFileConvertEachPair(roots.oldRoot, roots.newRoot, "imports", "srcBank->importCount == destBank->importCount",
                          [heap](const CModelFileRecord& from, const CModelFileRecord& to) {
                              const uint32_t count = from.Count("sequenceTokens");
                              const CModelFileRecord first = to.NewArray(heap, "sequences", count);
                              for (uint32_t i = 0; first && i < count; ++i)
                                  to.Element("sequences", i).Set<uint64_t>("name", from.Get<uint64_t>("sequenceTokens", i));
                              ModelFileSortRecords(to, "sequences", "name");
                          });
    ModelFileAnimEachAnimation(roots, kBankAnimationCountCheck, [heap](const CModelFileRecord& from, const CModelFileRecord& to) {
        ModelFileSortRecords(to, "properties", "id");
        ModelFileAnimCarryKitData(from, to, heap);
    });
}

// 18: material-constant animations name their material by id.
void ModelFileConvertAnim18(void*, const void* oldData, void* newData, CRecordHeap*) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ANIM, 18, oldData, newData);
    ModelFileAnimEachAnimation(roots, kBankAnimationCountCheck, [](const CModelFileRecord& from, const CModelFileRecord& to) {
        ModelFileConvertEachPair(from, to, "matConstAnim", "srcData->matConstAnimCount == destData->matConstAnimCount",
                              [](const CModelFileRecord& oldAnim, const CModelFileRecord& newAnim) {
                                  newAnim.Set<uint32_t>("materialId", oldAnim.Get<uint32_t>("matIndex"));
                              });
    });
}

// The kit data of one animation in the current kit layout, on the heap. Data
// that is empty or fails the older layout's check stays as it is (the
// model's own check refuses it when the file is used).
void ModelFileAnimConvertKitData(const CModelFileRecord& from, const CModelFileRecord& to, CRecordHeap* heap) {
    const CModelFileRecord oldBlob = from.Inline("data");
    const uint32_t size = oldBlob ? oldBlob.Count("animation") : 0;
    const uint8_t* bytes = size ? oldBlob.ArrayData("animation") : nullptr;
    if (!bytes || !Granny::CheckOlderAnimation(bytes, size))
        return;
    std::vector<uint8_t> converted;
    const uint32_t at = Granny::ConvertOlderAnimation(bytes, size, &converted);
    const uint64_t convertedSize = converted.size() - at;
    void* copy = convertedSize <= UINT32_MAX ? heap->Dup(converted.data() + at, unsigned(convertedSize)) : nullptr;
    ASSERTMSG(copy, "result");
    if (copy)
        to.Inline("data").SetArray("animation", uint32_t(convertedSize), copy);
}

// 23: each animation's kit data in the kit's current layout.
void ModelFileConvertAnim23(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ANIM, 23, oldData, newData);
    ModelFileAnimEachAnimation(roots, kBankAnimationCountCheck, [heap](const CModelFileRecord& from, const CModelFileRecord& to) {
        ModelFileAnimConvertKitData(from, to, heap);
    });
}

// 24: the bank moves under the root; its animations gain an empty level of
// detail.
void ModelFileConvertAnim24(void*, const void* oldData, void* newData, CRecordHeap* heap) {
    const ModelFileConvertRoots roots = ModelFileConvertViews(MODEL_FILE_CHUNK_ANIM, 24, oldData, newData);
    if (!roots.oldRoot || !roots.newRoot)
        return;
    const NPackFile::PackTypeDef* bankDef = NPackFile::PackDefReference(roots.newRoot.Field("bank"));
    roots.newRoot.SetPointer("bank", CModelFileRecord::Copy(heap, roots.oldRoot, bankDef));
}

}  // namespace

const ModelFileConverterRow ModelFileAnimConverters[] = {
    {MODEL_FILE_CHUNK_ANIM, 12, ModelFileConvertAnim12}, {MODEL_FILE_CHUNK_ANIM, 14, ModelFileConvertAnim14},
    {MODEL_FILE_CHUNK_ANIM, 17, ModelFileConvertAnim17}, {MODEL_FILE_CHUNK_ANIM, 18, ModelFileConvertAnim18},
    {MODEL_FILE_CHUNK_ANIM, 23, ModelFileConvertAnim23}, {MODEL_FILE_CHUNK_ANIM, 24, ModelFileConvertAnim24},
};
const unsigned ModelFileAnimConverterCount = unsigned(std::size(ModelFileAnimConverters));
