// The effect steps of the record merge (obstacles, action offsets, bone
// offsets, cloths that stay cloths, particle clouds) and the merges of the
// skeleton overrides, the properties and the tool record.

#include "Core/Basics/MathQuat.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelFileMergeInt.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelLocalArray.h"
#include "Engine/ModelFileFormat/ModelFileWrite.h"
#include "Kits/Anim/AnimMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {

using NPackFile::CRecordHeap;
using NPackFile::TPackArray;
using NPackFile::TPackPtr;

// Element i of a stored array (records are byte-packed).
template <class T>
T* ModelMergeAt(const TPackArray<T>& list, uint32_t i) {
    // Data() is typed, so i counts whole records. The index isn't checked here; callers loop up to
    // Count() or pass an index taken from such a loop.
    return list.Data() + i;
}

// Copies what the pointer field of a copied record designates (bytes of it)
// and points the field at the copy.
template <class T>
void ModelMergeCopyPointee(CRecordHeap* heap, TPackPtr<T>* field, const T* source, unsigned bytes = sizeof(T)) {
    // The new record comes from a Dup of the source's bytes. Pointers inside it are not followed,
    // so a caller whose pointee has lists of its own must copy those afterwards, as
    // ModelMergeCopyCurve does.
    field->Set(source ? static_cast<T*>(heap->Dup(source, bytes)) : nullptr);
}

// The entries of a copied index list into a source's own records (count of
// them) moved by base, the source's first record in the merged list. An
// entry past the source's records would name another source's record or
// none: it is dropped.
void ModelMergeRebaseIndices(TPackArray<uint32_t>* list, uint32_t base, uint32_t count) {
    auto* at = reinterpret_cast<uint8_t*>(list->Data());
    // The list is compacted in place. The write position never passes the read position, so no
    // entry is overwritten before it has been read.
    uint32_t kept = 0;
    for (uint32_t i = 0; at && i < list->Count(); ++i) {
        const uint32_t index = Granny::KitLoad<uint32_t>(at + 4 * i);
        // With base 10 and count 3, the list 0, 5, 2 becomes 10, 12: the 5 is past this source's
        // records and is dropped.
        if (index < count)
            Granny::KitStore<uint32_t>(at + 4 * kept++, index + base);
    }
    // The count shrinks to the entries kept, or to 0 when the list has no data, so readers don't
    // see leftovers at the end.
    list->SetCount(kept);
}

// The sum over the sources of one list's length.
template <class F>
uint64_t ModelMergeTotal(const ModelFileMergeSources& sources, F count) {
    // The sum is kept in 64 bits, so adding up 32-bit counts can't wrap and slip under a limit
    // such as the one for obstacles.
    uint64_t total = 0;
    for (uint32_t s = 0; s < sources.count; ++s)
        total += count(*sources.data[s]);
    return total;
}

}  // namespace

// ---- Obstacles ----

void ModelFileMergeObstacles(ModelFileMergeState* state, ModelFileData* target) {
    // Copies the obstacles of all sources into one list and notes for each source where its part
    // starts and how many were taken. Cloths and clouds use these two numbers to renumber their
    // obstacle indices.
    const ModelFileMergeSources& sources = state->sources;
    uint64_t total = ModelMergeTotal(sources, [](const ModelFileData& d) { return d.obstacles.Count(); });
    if (total > MODEL_FILE_MERGE_MAX_OBSTACLES) {
        LogMsg(LOG_SEVERITY_ERROR, "Model merge: %llu obstacles, the ones past %u are left out.",
               static_cast<unsigned long long>(total), MODEL_FILE_MERGE_MAX_OBSTACLES);
        // Capping the total keeps each base within 16 bits. Two sources of 40000 obstacles each
        // give bases 0 and 40000, and the second keeps 65535 - 40000 = 25535 of its own.
        total = MODEL_FILE_MERGE_MAX_OBSTACLES;
    }
    ModelObstacleData* merged = ModelFileNewArray(state->heap, &target->obstacles, uint32_t(total));
    uint32_t next = 0;
    for (uint32_t s = 0; s < sources.count; ++s) {
        // The base is noted even for a source that adds nothing, so the entry is set for every
        // source. The cast loses nothing, as next never exceeds the capped total.
        state->obstacleBase[s] = uint16_t(next);
        const TPackArray<ModelObstacleData>& obstacles = sources.data[s]->obstacles;
        for (uint32_t o = 0; merged && o < obstacles.Count() && next < total; ++o, ++next) {
            const ModelObstacleData* source = ModelMergeAt(obstacles, o);
            std::memcpy(merged + next, source, sizeof(ModelObstacleData));
            // The copied bytes include the source's transform pointer, so the transform gets its
            // own copy in the heap.
            ModelMergeCopyPointee(state->heap, &merged[next].transform, source->transform.Get());
        }
        // This is the number actually copied, not the source's own count. Indices to obstacles cut
        // by the limit are therefore dropped later; if the array could not be made the count is 0
        // and all of them are.
        state->obstacleCount[s] = next - state->obstacleBase[s];
    }
}

// ---- Action offsets ----

namespace {

// The pairs a source gives: a name without an offset (or the reverse) is
// left out, so that every merged name has its offset.
uint32_t ModelMergeActionPairs(const ModelFileData& data) {
    // A list without data counts as empty, whatever its count says. Three names with two offsets
    // give two pairs.
    const uint32_t names = data.actionOffsetNames.Data() ? data.actionOffsetNames.Count() : 0;
    const uint32_t offsets = data.actionOffsets.Data() ? data.actionOffsets.Count() : 0;
    ASSERTMSG(names == offsets, "target->actionOffsetNamesCount == target->actionOffsetsCount");
    return std::min(names, offsets);
}

}  // namespace

void ModelFileMergeActionOffsets(ModelFileMergeState* state, ModelFileData* target) {
    const ModelFileMergeSources& sources = state->sources;
    std::vector<uint32_t> pairs;
    uint64_t total = 0;
    // The pair counts are stored as they are added up, so the copy loop below uses exactly the
    // numbers the arrays were sized with.
    for (uint32_t s = 0; s < sources.count; ++s)
        total += pairs.emplace_back(ModelMergeActionPairs(*sources.data[s]));
    auto* names = reinterpret_cast<uint8_t*>(ModelFileNewArray(state->heap, &target->actionOffsetNames, uint32_t(total)));
    auto* offsets = reinterpret_cast<uint8_t*>(ModelFileNewArray(state->heap, &target->actionOffsets, uint32_t(total)));
    uint64_t copied = 0;
    for (uint32_t s = 0; names && offsets && s < sources.count; ++s) {
        const ModelFileData& data = *sources.data[s];
        // A source without pairs may have null lists, which must not be passed to memcpy.
        if (!pairs[s])
            continue;
        // Names and offsets are separate arrays matched by position. Both copies start at the same
        // index and cover the same number of entries, so name i still belongs to offset i.
        std::memcpy(names + copied * sizeof(Token64), data.actionOffsetNames.Data(), pairs[s] * sizeof(Token64));
        std::memcpy(offsets + copied * sizeof(float[3]), data.actionOffsets.Data(), pairs[s] * sizeof(float[3]));
        copied += pairs[s];
    }
    ASSERTMSG(!names || copied == total, "copied == target->actionOffsetsCount");
}

// ---- Bone offsets ----

namespace {

// Tells whether an offset does enough to be kept: either its turn or its move has to exceed the
// minimum. A move of 0.002 along one axis has the square 0.000004 and counts; one of 0.0005 has
// 0.00000025 and counts only if the turn does.
bool ModelMergeOffsetCounts(const ModelBoneOffsetData& record) {
    Quat rotation;
    Vec3 translation;
    // The record is byte-packed, so rotation and translation are copied into locals before the
    // math functions use them.
    std::memcpy(&rotation, record.rotation, sizeof(rotation));
    std::memcpy(&translation, record.translation, sizeof(translation));
    Vec3 axis;
    float angle = 0;
    MathQuatToAxisAngle(rotation, &axis, &angle);
    return std::fabs(angle) > MODEL_FILE_MERGE_MIN_OFFSET_ANGLE ||
           MathLengthSq(translation) > MODEL_FILE_MERGE_MIN_OFFSET_SQUARED;
}

// |P + translation|² for the rest position P of the record's bone.
float ModelMergeOffsetReach(const ModelBoneOffsetData& record, const Vec3& position) {
    Vec3 translation;
    std::memcpy(&translation, record.translation, sizeof(translation));
    // The squared length is enough here, because the results are only compared with each other.
    return MathLengthSq(position + translation);
}

// Returns the bone's position from its local transform, that is, relative to its parent. For a
// bone that is not in the merged skeleton it returns zero, and the comparison of two offsets then
// rests on their translations alone.
Vec3 ModelMergeBonePosition(const ModelSkeletonData* skeleton, Token64 token) {
    const ModelGrannyModel* model = skeleton ? skeleton->grannyModel.Get() : nullptr;
    const ModelBoneData* bone = model ? ModelFindBoneRecord(model->Skeleton.Get(), token) : nullptr;
    ASSERTMSG(bone, "bone");
    if (!bone)
        return {0, 0, 0};
    Vec3 position;
    // The position is read by its byte offset within the bone record and copied out, as the field
    // may be unaligned.
    std::memcpy(&position, reinterpret_cast<const uint8_t*>(bone) + offsetof(ModelBoneData, LocalTransform) +
                               offsetof(ModelTransformData, Position),
                sizeof(position));
    return position;
}

}  // namespace

void ModelFileMergeBoneOffsets(ModelFileMergeState* state, ModelFileData* target) {
    ASSERTMSG(!target->boneOffsetData.Count(), "!target->boneOffsetData");
    // The winners are collected here first, because their number, and so the size of the output
    // array, is known only at the end. They keep the order in which their bones first appeared.
    std::vector<ModelBoneOffsetData> kept;
    // Maps a bone to its place in kept. An index is stored and not a pointer, since kept may move
    // its records as it grows.
    std::unordered_map<Token64, size_t> byBone;
    for (uint32_t s = 0; s < state->sources.count; ++s) {
        const TPackArray<ModelBoneOffsetData>& offsets = state->sources.data[s]->boneOffsetData;
        for (uint32_t i = 0; offsets.Data() && i < offsets.Count(); ++i) {
            ModelBoneOffsetData record;
            std::memcpy(&record, ModelMergeAt(offsets, i), sizeof(record));
            // Small offsets are dropped before the map is touched, so one of them can't claim a
            // bone that a later source moves for real.
            if (!ModelMergeOffsetCounts(record))
                continue;
            const Token64 bone = record.bone;
            auto [entry, added] = byBone.try_emplace(bone, kept.size());
            if (added) {
                kept.push_back(record);
                continue;
            }
            const Vec3 position = ModelMergeBonePosition(state->skeleton, bone);
            ModelBoneOffsetData& old = kept[entry->second];
            // The offset that puts the bone farther from its parent's origin wins, not the one
            // with the longer translation. For a bone at (0, 1, 0), a move of +0.1 in y reaches
            // 1.21 and a move of -0.2 reaches 0.64, so the first stays. On a tie the earlier
            // source stays.
            if (ModelMergeOffsetReach(record, position) > ModelMergeOffsetReach(old, position))
                old = record;
        }
    }
    ModelFileCopyArray(state->heap, &target->boneOffsetData, kept.data(), uint32_t(kept.size()));
}

// ---- Cloths that stay cloths ----

namespace {

void ModelMergeCopyCloth(ModelFileMergeState* state, uint32_t s, const ModelClothData& source, ModelClothData* copy) {
    CRecordHeap* heap = state->heap;
    // This brings over the plain fields. The list fields copied along with them still stand for
    // the source's memory, so each is given its own heap copy below.
    std::memcpy(copy, &source, sizeof(source));
    ModelFileMergeCopyList(heap, &copy->mesh.vertices, source.mesh.vertices);
    ModelFileMergeCopyList(heap, &copy->indices, source.indices);
    ModelClothMeshGroup* groups = ModelFileMergeCopyList(heap, &copy->groups, source.groups);
    // Each group has a weight list of its own, one level further down, which copying the group
    // array doesn't reach.
    for (uint32_t g = 0; groups && g < copy->groups.Count(); ++g)
        ModelFileMergeCopyList(heap, &groups[g].weights, ModelMergeAt(source.groups, g)->weights);
    ModelClothGroupBinding* bindings = ModelFileMergeCopyList(heap, &copy->groupBindings, source.groupBindings);
    for (uint32_t b = 0; bindings && b < copy->groupBindings.Count(); ++b)
        ModelFileMergeSetText(&state->strings, &bindings[b].boneName,
                              ModelMergeAt(source.groupBindings, b)->boneName.Get());
    ModelFileMergeCopyList(heap, &copy->softLocks, source.softLocks);
    ModelFileMergeCopyList(heap, &copy->lod0Constraints, source.lod0Constraints);
    ModelFileMergeCopyList(heap, &copy->lod1Constraints, source.lod1Constraints);
    ModelFileMergeCopyList(heap, &copy->lod1Indices, source.lod1Indices);
    ModelFileMergeCopyList(heap, &copy->barycentricCoords, source.barycentricCoords);
    ModelFileMergeCopyList(heap, &copy->barycentricIndices, source.barycentricIndices);
    ModelFileMergeCopyList(heap, &copy->obstacleIndices, source.obstacleIndices);
    ModelFileMergeCopyList(heap, &copy->lockedNormals, source.lockedNormals);
    ModelFileMergeCopyList(heap, &copy->lockedTanegents, source.lockedTanegents);
    ModelFileMergeCopyList(heap, &copy->lockedBitangents, source.lockedBitangents);
    // The source's index counts within its own permutation; the merged record needs the index in
    // the shared material list.
    copy->materialIndex = state->Remap(s, source.materialIndex);
    // Must follow the copy of obstacleIndices above, because it rewrites the list in place and may
    // only touch the merged record's copy. The numbers it uses were set by
    // ModelFileMergeObstacles.
    ModelMergeRebaseIndices(&copy->obstacleIndices, state->obstacleBase[s], state->obstacleCount[s]);
}

}  // namespace

void ModelFileMergePendingCloths(ModelFileMergeState* state, ModelFileData* target) {
    ModelClothData* cloths = ModelFileNewArray(state->heap, &target->clothData, uint32_t(state->pendingCloths.size()));
    for (uint32_t i = 0; cloths && i < state->pendingCloths.size(); ++i) {
        const ModelFileMergeState::PendingCloth& pending = state->pendingCloths[i];
        // The pending entry names a source and a cloth within it, which is enough to find the
        // record again, as the sources don't change during the merge.
        const ModelClothData& source = *ModelMergeAt(state->sources.data[pending.source]->clothData, pending.cloth);
        ModelMergeCopyCloth(state, pending.source, source, cloths + i);
    }
}

// ---- Particle clouds ----

namespace {

void ModelMergeCopyCurve(CRecordHeap* heap, TPackPtr<ModelParticleCurve>* field, const ModelParticleCurve* source) {
    ModelMergeCopyPointee(heap, field, source);
    // The field is null when the source has no curve or the copy failed. In both cases there are
    // no keys to copy.
    if (ModelParticleCurve* copy = field->Get())
        ModelFileMergeCopyList(heap, &copy->keys, source->keys);
}

void ModelMergeCopyEmitter(CRecordHeap* heap, const ModelParticleEmitter& source, ModelParticleEmitter* copy) {
    // Flipbook, transform and the two curves are held by pointer, so the copied bytes still refer
    // to the source until the four calls below replace them.
    std::memcpy(copy, &source, sizeof(source));
    ModelMergeCopyPointee(heap, &copy->flipbook, source.flipbook.Get());
    ModelMergeCopyPointee(heap, &copy->transform, source.transform.Get());
    ModelMergeCopyCurve(heap, &copy->opacityCurve, source.opacityCurve.Get());
    ModelMergeCopyCurve(heap, &copy->scaleCurve, source.scaleCurve.Get());
}

}  // namespace

void ModelFileMergeClouds(ModelFileMergeState* state, ModelFileData* target) {
    const ModelFileMergeSources& sources = state->sources;
    uint64_t clouds = 0;
    uint64_t emitters = 0;
    // Separate from the totals, because a source may have a cloud record with empty lists. The
    // merged model then gets such a record too, and only when no source has one is the field left
    // unset.
    bool any = false;
    for (uint32_t s = 0; s < sources.count; ++s) {
        if (const ModelCloudData* data = sources.data[s]->cloudData.Get()) {
            any = true;
            clouds += data->clouds.Count();
            emitters += data->emitters.Count();
        }
    }
    if (!any)
        return;
    auto* merged = ModelFileNew<ModelCloudData>(state->heap);
    target->cloudData.Set(merged);
    if (!merged)
        return;
    ModelParticleCloud* cloudList = ModelFileNewArray(state->heap, &merged->clouds, uint32_t(clouds));
    ModelParticleEmitter* emitterList = ModelFileNewArray(state->heap, &merged->emitters, uint32_t(emitters));
    uint32_t cloudAt = 0;
    uint32_t emitterAt = 0;
    for (uint32_t s = 0; s < sources.count; ++s) {
        const ModelCloudData* data = sources.data[s]->cloudData.Get();
        if (!data)
            continue;
        // Taken before the loop moves emitterAt on, because the clouds of this source need the
        // index of its first emitter in the merged list.
        const uint32_t emitterBase = emitterAt;
        for (uint32_t e = 0; emitterList && e < data->emitters.Count(); ++e)
            ModelMergeCopyEmitter(state->heap, *ModelMergeAt(data->emitters, e), emitterList + emitterAt++);
        for (uint32_t c = 0; cloudList && c < data->clouds.Count(); ++c) {
            const ModelParticleCloud& source = *ModelMergeAt(data->clouds, c);
            ModelParticleCloud* copy = cloudList + cloudAt++;
            std::memcpy(copy, &source, sizeof(source));
            ModelFileMergeCopyList(state->heap, &copy->emitterIndices, source.emitterIndices);
            ModelFileMergeCopyList(state->heap, &copy->obstacleIndices, source.obstacleIndices);
            copy->materialIndex = state->Remap(s, source.materialIndex);
            // If source 0 has two emitters, a cloud of source 1 that uses its emitter 1 uses
            // emitter 3 after the merge.
            ModelMergeRebaseIndices(&copy->emitterIndices, emitterBase, data->emitters.Count());
            ModelMergeRebaseIndices(&copy->obstacleIndices, state->obstacleBase[s], state->obstacleCount[s]);
        }
    }
}

// ---- Skeleton overrides ----

ModelSkeletonOverrides* ModelFileMergeOverrides(CRecordHeap* heap, uint32_t count,
                                                const ModelSkeletonOverrides* const* sources) {
    // Holds pointers to the constraints in the sources. Nothing is copied until duplicates are
    // sorted out, so the output array can be made in its exact size.
    NModel::TModelLocalArray<const ModelBoneConstraint*, 64> collected;
    for (uint32_t s = 0; s < count; ++s) {
        const ModelSkeletonOverrides* overrides = sources[s];
        for (uint32_t c = 0; overrides && c < overrides->boneConstraints.Count(); ++c) {
            const ModelBoneConstraint* constraint = ModelMergeAt(overrides->boneConstraints, c);
            const Token64 token = constraint->token;
            // The first constraint with a token wins, so the order of the sources decides. With
            // token 5 in source 0 and tokens 5 and 9 in source 1, the result has source 0's 5 and
            // source 1's 9.
            const bool known = std::any_of(collected.begin(), collected.end(),
                                           [token](const ModelBoneConstraint* kept) { return kept->token == token; });
            if (!known)
                collected.Add(constraint);
        }
    }
    // Returning before anything is allocated means that sources without constraints leave no empty
    // record in the heap.
    if (!collected.Count())
        return nullptr;
    auto* merged = ModelFileNew<ModelSkeletonOverrides>(heap);
    ModelBoneConstraint* copies = merged ? ModelFileNewArray(heap, &merged->boneConstraints, collected.Count()) : nullptr;
    for (uint32_t c = 0; copies && c < collected.Count(); ++c) {
        std::memcpy(copies + c, collected[c], sizeof(ModelBoneConstraint));
        // The links are a list of their own, so the copied constraint needs a heap copy of them in
        // place of the source's.
        ModelFileMergeCopyList(heap, &copies[c].links, collected[c]->links);
    }
    return merged;
}

// ---- Properties ----

ModelFileProperties* ModelFileMergeProperties(CRecordHeap* heap, uint32_t count,
                                              const ModelFileProperties* const* sources) {
    // Properties are not compared with each other: one that occurs in two sources occurs twice in
    // the result, in source order.
    uint64_t total = 0;
    for (uint32_t s = 0; s < count; ++s)
        total += sources[s] ? sources[s]->properties.Count() : 0;
    // The record is made even when there are no properties, unlike in ModelFileMergeOverrides, so
    // a null result doesn't mean an empty merge.
    auto* merged = ModelFileNew<ModelFileProperties>(heap);
    ModelPropertyData* properties = merged ? ModelFileNewArray(heap, &merged->properties, uint32_t(total)) : nullptr;
    uint32_t at = 0;
    for (uint32_t s = 0; properties && s < count; ++s) {
        for (uint32_t p = 0; sources[s] && p < sources[s]->properties.Count(); ++p, ++at) {
            const ModelPropertyData* source = ModelMergeAt(sources[s]->properties, p);
            std::memcpy(properties + at, source, sizeof(ModelPropertyData));
            // The string value is the one pointer that has to be replaced after the byte copy.
            // There is no merge state here, so the strings don't go through its shared table.
            ModelFileSetString(heap, &properties[at].strVal, source->strVal.Get());
        }
    }
    return merged;
}

// ---- Tool record ----

namespace {

// Keeps the list sorted and without duplicates, which lower_bound itself needs on the next call.
// Adding 7 to 3, 9 gives 3, 7, 9; adding 9 again changes nothing.
void ModelMergeAddToken(std::vector<Token64>* tokens, Token64 token) {
    auto at = std::lower_bound(tokens->begin(), tokens->end(), token);
    if (at == tokens->end() || *at != token)
        tokens->insert(at, token);
}

}  // namespace

ModelFileTool* ModelFileMergeTool(CRecordHeap* heap, uint32_t count, const ModelFileTool* const* sources) {
    // The sources are gone through twice: here to count the entries and gather the tokens, and
    // again below to fill arrays that are made in their full size.
    uint64_t blits = 0;
    uint64_t names = 0;
    std::vector<Token64> tokens;
    for (uint32_t s = 0; s < count; ++s) {
        if (!sources[s])
            continue;
        blits += sources[s]->blitTextures.Count();
        names += sources[s]->materialNames.Count();
        // The tokens are read through a byte pointer because they may lie at odd addresses in the
        // source.
        const auto* list = reinterpret_cast<const uint8_t*>(sources[s]->permutationTokens.Data());
        for (uint32_t t = 0; list && t < sources[s]->permutationTokens.Count(); ++t)
            ModelMergeAddToken(&tokens, Granny::KitLoad<Token64>(list + t * sizeof(Token64)));
    }
    auto* merged = ModelFileNew<ModelFileTool>(heap);
    if (!merged)
        return nullptr;
    ModelToolBlitTexture* blitList = ModelFileNewArray(heap, &merged->blitTextures, uint32_t(blits));
    auto* nameList = ModelFileNewArray(heap, &merged->materialNames, uint32_t(names));
    // Unlike the two lists above, the tokens are a union, so their number is only known from the
    // collected vector.
    ModelFileCopyArray(heap, &merged->permutationTokens, tokens.data(), uint32_t(tokens.size()));
    uint32_t blitAt = 0;
    uint32_t nameAt = 0;
    for (uint32_t s = 0; s < count; ++s) {
        const ModelFileTool* tool = sources[s];
        // The output position runs on across the sources while b starts again for each. A null
        // source or a missing output array skips the loop.
        for (uint32_t b = 0; tool && blitList && b < tool->blitTextures.Count(); ++b, ++blitAt) {
            const ModelToolBlitTexture* source = ModelMergeAt(tool->blitTextures, b);
            std::memcpy(blitList + blitAt, source, sizeof(ModelToolBlitTexture));
            ModelFileSetString(heap, &blitList[blitAt].filename, source->filename.Get());
        }
        // The elements are string pointers themselves, so there is no record to copy first: each
        // name is simply set from the source's text.
        for (uint32_t n = 0; tool && nameList && n < tool->materialNames.Count(); ++n, ++nameAt)
            ModelFileSetString(heap, &nameList[nameAt], ModelMergeAt(tool->materialNames, n)->Get());
    }
    return merged;
}
