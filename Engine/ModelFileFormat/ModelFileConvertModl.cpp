// The "MODL" chunk converters into versions 6 to 40. Each reads the chunk's
// previous version and edits the new one through the definitions of the two
// versions, field by field name.

#include "Engine/ModelFileFormat/ModelFileConvertModl.h"

#include "Core/Common/Assert.h"
#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"
#include "Engine/ModelFileFormat/ModelFileRecord.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <array>
#include <cstring>
#include <iterator>

using NPackFile::CRecordHeap;

namespace {

using ModlFloat2 = std::array<float, 2>;
using ModlFloat3 = std::array<float, 3>;
using ModlFloat4 = std::array<float, 4>;

// Whether two counts agree; asserts the text when not.
bool ModlSameCount(uint32_t a, uint32_t b, const char* text) {
    // The result is returned as well as asserted, so a caller can skip the part whose arrays do
    // not line up instead of indexing past the shorter one.
    ASSERTMSG(a == b, text);
    return a == b;
}

// Bits outside the mask stay as they are: 0xC001 with 0xC000 cleared gives 0x1.
uint32_t ModlClearBits(uint32_t value, uint32_t bits) {
    return value & ~bits;
}

// ---- Bones of a "MODL" skeleton record ----

uint32_t ModlBoneCount(const CModelFileRecord& skeleton) {
    return skeleton.Count("Bones");
}

const char* ModlBoneName(const CModelFileRecord& skeleton, uint32_t i) {
    // The index may come straight from file data, as a mesh's visBoneIndices do, so it is checked
    // against the bone count first. An index past the end gives an empty record and so a null
    // name.
    const CModelFileRecord bone = i < ModlBoneCount(skeleton) ? skeleton.Element("Bones", i) : CModelFileRecord();
    return bone ? bone.String("Name") : nullptr;
}

// The index of the first bone whose whole name's token is token, or 0.
uint32_t ModlBoneIndex(const CModelFileRecord& skeleton, Token64 token) {
    // A linear search over whole names, prefix included, in which bones without a name are passed
    // over.
    for (uint32_t i = 0; i < ModlBoneCount(skeleton); ++i) {
        const char* name = ModlBoneName(skeleton, i);
        if (name && ModelFileBoneNameToken(name, false) == token)
            return i;
    }
    // A token that no bone carries gives 0, the same answer as a match on the first bone. Callers
    // cannot tell the two apart, unlike with ModelFileFindBoneByToken, which answers -1.
    return 0;
}

// The field `indexField` of each element of an array takes the index of the
// bone named by the element's `tokenField`.
void ModlSetBoneIndexes(const CModelFileRecord& owner, const char* arrayField, const char* tokenField,
                        const char* indexField, const CModelFileRecord& skeleton) {
    for (uint32_t i = 0; i < owner.Count(arrayField); ++i) {
        const CModelFileRecord element = owner.Element(arrayField, i);
        // Token and index belong to the same element of the new record, so the old record is not
        // needed here.
        element.Set<uint32_t>(indexField, ModlBoneIndex(skeleton, element.Get<uint64_t>(tokenField)));
    }
}

// ---- 6: bone references become bone indexes ----

void ModlMeshBoneIndexes(const ModelFileConvertStep& s, const CModelFileRecord& skeleton) {
    // Turns each mesh's list of visibility tokens into a list of bone indexes of the same length
    // and order.
    const uint32_t meshCount = s.src.Count("meshes");
    if (!ModlSameCount(s.dest.Count("meshes"), meshCount, "destData->meshCount == srcData->meshCount"))
        return;
    for (uint32_t i = 0; i < meshCount; ++i) {
        const CModelFileRecord srcMesh = s.src.Element("meshes", i);
        const CModelFileRecord destMesh = s.dest.Element("meshes", i);
        // Entries of the mesh array can be null, and such a pair is passed over without an assert.
        if (!srcMesh || !destMesh)
            continue;
        const uint32_t tokenCount = srcMesh.Count("visTokens");
        // The new array is made just when there is something to put in it. With no tokens the
        // check below expects a count of 0.
        if (tokenCount)
            destMesh.NewArray(s.heap, "visBoneIndices", tokenCount);
        // This also catches an array that could not be made: its count would not match, and the
        // writes below would have no elements to go to.
        if (!ModlSameCount(destMesh.Count("visBoneIndices"), tokenCount,
                           "destMesh->visBoneIndexCount == srcMesh->visTokenCount"))
            continue;
        for (uint32_t j = 0; j < tokenCount; ++j)
            destMesh.Set<uint32_t>("visBoneIndices", j,
                                   ModlBoneIndex(skeleton, srcMesh.Get<uint64_t>("visTokens", j)));
    }
}

void ModlVisTrackBoneIndexes(const ModelFileConvertStep& s, const CModelFileRecord& skeleton) {
    const uint32_t animationCount = s.src.Count("animations");
    if (!ModlSameCount(s.dest.Count("animations"), animationCount,
                       "destData->animationCount == srcData->animationCount"))
        return;
    for (uint32_t i = 0; i < animationCount; ++i) {
        const CModelFileRecord srcAnim = s.src.Element("animations", i);
        const CModelFileRecord destAnim = s.dest.Element("animations", i);
        if (!srcAnim || !destAnim)
            continue;
        const uint32_t trackCount = srcAnim.Count("visTrackData");
        // A mismatch in one animation skips that animation alone, while the check on the animation
        // count above gives up the whole part.
        if (!ModlSameCount(destAnim.Count("visTrackData"), trackCount,
                           "destAnim->visTrackDataCount == srcAnim->visTrackDataCount"))
            continue;
        for (uint32_t j = 0; j < trackCount; ++j) {
            // The track arrays already stand in the new record. Just the index is filled in, from
            // the token of the old track at the same position.
            const Token64 token = srcAnim.Element("visTrackData", j).Get<uint64_t>("token");
            destAnim.Element("visTrackData", j).Set<uint32_t>("boneIndex", ModlBoneIndex(skeleton, token));
        }
    }
}

void ModlCloudBoneIndexes(const ModelFileConvertStep& s, const CModelFileRecord& skeleton) {
    // The new record decides whether there is work to do. New cloud data without old cloud data is
    // reported, as the counts could not be compared then.
    const CModelFileRecord destCloud = s.dest.Pointer("cloudData");
    if (!destCloud)
        return;
    const CModelFileRecord srcCloud = s.src.Pointer("cloudData");
    ASSERTMSG(srcCloud, "srcData->cloudData");
    if (!srcCloud)
        return;
    // The old clouds serve for the count check alone; the bone tokens are read from the new
    // elements. Emitters and obstacles are checked separately, so a mismatch in one does not hold
    // back the other.
    if (ModlSameCount(destCloud.Count("emitters"), srcCloud.Count("emitters"),
                      "destCloud->emitterCount == srcCloud->emitterCount"))
        ModlSetBoneIndexes(destCloud, "emitters", "bone", "visBoneIndex", skeleton);
    if (ModlSameCount(destCloud.Count("obstacles"), srcCloud.Count("obstacles"),
                      "destCloud->obstacleCount == srcCloud->obstacleCount"))
        ModlSetBoneIndexes(destCloud, "obstacles", "bone", "visBoneIndex", skeleton);
}

void ModlToBoneIndexes(const ModelFileConvertStep& s) {
    // The bones come from the model of the old record and serve all three parts, so indexes of
    // meshes, tracks and clouds refer to one bone order.
    const CModelFileRecord skeleton = s.src.Pointer("model").Pointer("Skeleton");
    ModlMeshBoneIndexes(s, skeleton);
    ModlVisTrackBoneIndexes(s, skeleton);
    ModlCloudBoneIndexes(s, skeleton);
}

// ---- 8: animations and collision leave the chunk ----

void ModlWriteChunk(IPackFile* file, uint32_t fourcc, const CModelFileRecord& root) {
    // The chunk is written as version 0, the version whose root definitions the two callers ask
    // for. An empty root is not written and ends in the same assert as a failed write.
    const bool written = root && file->WriteChunk(fourcc, 0, root.Def(), root.Address());
    ASSERTMSG(written, "Model chunk write failed");
}

void ModlWriteAnimationBank(const ModelFileConvertStep& s) {
    // The bank is a new root record laid out by the animation chunk's own definition, separate
    // from the "MODL" record being converted.
    const CModelFileRecord bank = CModelFileRecord::New(s.heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_ANIM, 0));
    if (!bank)
        return;
    const uint32_t count = s.src.Count("animations");
    if (count)
        bank.NewArray(s.heap, "animations", count);
    // No check text is passed, because the bank's count was set from the old one just above. If
    // the array could not be made, the common count leaves nothing to visit.
    ModelFileConvertEachPair(s.src, bank, "animations", nullptr,
                             [&s](const CModelFileRecord& from, const CModelFileRecord& to) {
                                 to.Set<uint64_t>("token", from.Get<uint64_t>("token"));
                                 // The old entry holds a structure named animation with an array
                                 // of the same name inside it. That inner array becomes the
                                 // entry's data, so one level of nesting goes away.
                                 to.CopyArray(s.heap, "data", from.Inline("animation"), "animation");
                                 to.Set<float>("moveSpeed", from.Get<float>("moveSpeed"));
                                 to.CopyArray(s.heap, "visTrackData", from, "visTrackData");
                             });
    bank.CopyArray(s.heap, "fallbacks", s.src, "animationFallbacks");
    bank.CopyArray(s.heap, "imports", s.src, "animationImports");
    ModlWriteChunk(s.file, MODEL_FILE_CHUNK_ANIM, bank);
}

void ModlWriteCollision(const ModelFileConvertStep& s) {
    const NPackFile::PackTypeDef* def = ModelFileVersionRoot(MODEL_FILE_CHUNK_COLL, 0);
    const CModelFileRecord old = s.src.Pointer("collisionData");
    // A model without collision data still gets a collision chunk, holding a fresh record.
    // Otherwise the old data is copied into the layout of the collision chunk's definition.
    ModlWriteChunk(s.file, MODEL_FILE_CHUNK_COLL,
                   old ? CModelFileRecord::Copy(s.heap, old, def) : CModelFileRecord::New(s.heap, def));
}

void ModlToAnimationChunks(const ModelFileConvertStep& s) {
    // The results go into other chunks of the file and not into the new "MODL" record, so without
    // a file this step can do nothing.
    ASSERT(s.file);
    if (!s.file)
        return;
    ModlWriteAnimationBank(s);
    ModlWriteCollision(s);
}

// ---- 11: curves and flipbooks move from clouds to emitters ----

void ModlMoveCurve(const ModelFileConvertStep& s, const CModelFileRecord& cloud, const char* typeField, const char* keysField,
                   const CModelFileRecord& emitter, const char* curveField, const char* presetField) {
    // A cloud without keys leaves the emitter's curve and preset as they were, so the preset is
    // reset just where real keys take its place.
    if (!cloud.Count(keysField))
        return;
    const CModelFileRecord curve = emitter.NewRecord(s.heap, curveField);
    if (!curve)
        return;
    curve.Set<uint8_t>("curveType", cloud.Get<uint8_t>(typeField));
    // The keys are copied into the scratch heap through the definitions of both sides, so the
    // emitter's curve does not point into the old data.
    curve.CopyArray(s.heap, "keys", cloud, keysField);
    emitter.SetPointer(curveField, curve);
    emitter.Set<uint32_t>(presetField, 0);
}

void ModlMoveCloudToEmitter(const ModelFileConvertStep& s, const CModelFileRecord& cloud, const CModelFileRecord& emitter) {
    ModlMoveCurve(s, cloud, "opacityCurveType", "opacityKeys", emitter, "opacityCurve", "opacityCurvePreset");
    ModlMoveCurve(s, cloud, "scaleCurveType", "scaleKeys", emitter, "scaleCurve", "scaleCurvePreset");
    // The cloud holds its flipbook as an array, and its first element becomes the emitter's single
    // flipbook. The copy uses the definition that the emitter's field refers to, so it gets the
    // layout of the new version.
    if (cloud.Count("flipbook"))
        emitter.SetPointer("flipbook",
                           CModelFileRecord::Copy(s.heap, cloud.Element("flipbook", 0),
                                                  NPackFile::PackDefReference(emitter.Field("flipbook"))));
    // From here on the values are fixed and do not depend on the cloud. They are written to each
    // emitter a cloud lists, whether or not that cloud had curves or a flipbook.
    emitter.Set<ModlFloat2>("accelerationDistRange", {0.0f, 0.0f});
    emitter.Set<ModlFloat2>("accelerationDistSpeed", {0.0f, 0.0f});
    emitter.Set<float>("drag", 0.0f);
    emitter.Set<float>("rotationDrag", 0.0f);
    emitter.Set<float>("colorFalloff", 1.0f);
    // One bit is dropped and the rest stay: 0x1C becomes 0x14.
    emitter.Set<uint32_t>("flags", ModlClearBits(emitter.Get<uint32_t>("flags"), 0x8));
    emitter.Set<ModlFloat2>("spawnWindEmit", {1.0f, 1.0f});
    emitter.Set<ModlFloat2>("spawnWindSpeed", {0.0f, 0.0f});
    emitter.Set<ModlFloat4>("texCoordRect", {0.0f, 0.0f, 1.0f, 1.0f});
}

void ModlToEmitterCurves(const ModelFileConvertStep& s) {
    const CModelFileRecord srcClouds = s.src.Pointer("cloudData");
    const CModelFileRecord destClouds = s.dest.Pointer("cloudData");
    if (!srcClouds || !destClouds)
        return;
    const uint32_t cloudCount = srcClouds.Count("clouds");
    if (!ModlSameCount(destClouds.Count("clouds"), cloudCount, "destClouds->cloudCount == srcClouds->cloudCount"))
        return;
    const uint32_t emitterCount = destClouds.Count("emitters");
    for (uint32_t c = 0; c < cloudCount; ++c) {
        const CModelFileRecord cloud = srcClouds.Element("clouds", c);
        // Emitters are reached through the index lists of the clouds, so an emitter that no cloud
        // lists is left alone. If clouds 0 and 1 both list emitter 2, cloud 1 is applied last and
        // its curves win, but where it has no keys the curve from cloud 0 remains.
        for (uint32_t k = 0; k < cloud.Count("emitterIndices"); ++k) {
            const uint32_t index = cloud.Get<uint32_t>("emitterIndices", k);
            // The index is file data. One past the emitters is reported and skipped, and the
            // remaining indexes of the cloud are still handled.
            ASSERTMSG(index < emitterCount, "index < destClouds->emitterCount");
            if (index < emitterCount)
                ModlMoveCloudToEmitter(s, cloud, destClouds.Element("emitters", index));
        }
    }
}

// ---- 20: cloth bone weights name their bone by token ----

void ModlClothGroupTokens(const CModelFileRecord& srcGroup, const CModelFileRecord& destGroup,
                          const CModelFileRecord& skeleton) {
    const uint32_t weightCount = srcGroup.Count("weights");
    if (!ModlSameCount(destGroup.Count("weights"), weightCount, "srcGroup.weightCount == destGroup.weightCount"))
        return;
    // Without a skeleton the count is expected to be 0, so the check below turns down each weight
    // rather than looking up a name.
    const uint32_t boneCount = ModlBoneCount(skeleton);
    for (uint32_t w = 0; w < weightCount; ++w) {
        const uint16_t index = srcGroup.Element("weights", w).Get<uint16_t>("index");
        ASSERTMSG(index < boneCount, "srcWeight.index < boneCount");
        // The bone's position is replaced by the token of its whole name, prefix included. A
        // weight whose index is out of range keeps the token the new record already has.
        if (index < boneCount)
            destGroup.Element("weights", w).Set<uint64_t>(
                "token", ModelFileBoneNameToken(ModlBoneName(skeleton, index), false));
    }
}

void ModlToClothWeightTokens(const ModelFileConvertStep& s) {
    const uint32_t clothCount = s.src.Count("clothData");
    // Leaving here keeps a model without cloth from tripping the skeleton assert below, since it
    // needs no bones for this step.
    if (!clothCount)
        return;
    const CModelFileRecord skeleton = s.src.Pointer("model").Pointer("Skeleton");
    ASSERTMSG(skeleton, "srcData->model && srcData->model->Skeleton");
    if (!ModlSameCount(s.dest.Count("clothData"), clothCount, "destData->clothCount == srcData->clothCount"))
        return;
    for (uint32_t c = 0; c < clothCount; ++c) {
        const CModelFileRecord srcCloth = s.src.Element("clothData", c);
        const CModelFileRecord destCloth = s.dest.Element("clothData", c);
        const uint32_t groupCount = srcCloth.Count("groups");
        // A cloth whose group counts differ is skipped alone, and the loop goes on with the next
        // cloth.
        if (!ModlSameCount(destCloth.Count("groups"), groupCount, "srcCloth.groupCount == destCloth.groupCount"))
            continue;
        for (uint32_t g = 0; g < groupCount; ++g)
            ModlClothGroupTokens(srcCloth.Element("groups", g), destCloth.Element("groups", g), skeleton);
    }
}

// ---- 21: emitter colour period, falloff, wind and alignment ----

uint8_t ModlAlignmentType(uint32_t oldFlags) {
    // Bit 0x1 is tested first and wins when both are set: 0x3 gives 4, 0x2 gives 5, and neither
    // bit gives 1.
    if (oldFlags & 0x1)
        return 4;
    if (oldFlags & 0x2)
        return 5;
    return 1;
}

void ModlToEmitterAlignment(const ModelFileConvertStep& s) {
    const CModelFileRecord srcClouds = s.src.Pointer("cloudData");
    const CModelFileRecord destClouds = s.dest.Pointer("cloudData");
    if (!srcClouds)
        return;
    const uint32_t emitterCount = srcClouds.Count("emitters");
    if (!ModlSameCount(emitterCount, destClouds.Count("emitters"),
                       "srcData->cloudData->emitterCount == destData->cloudData->emitterCount"))
        return;
    for (uint32_t i = 0; i < emitterCount; ++i) {
        const CModelFileRecord from = srcClouds.Element("emitters", i);
        const CModelFileRecord to = destClouds.Element("emitters", i);
        // The flags are taken from the old record and kept in a local, because the bits cleared
        // from the new flags below still decide the wind and alignment values.
        const uint32_t oldFlags = from.Get<uint32_t>("flags");
        // The old field is a pair and the new one a single float under the same name. The first
        // number is kept and the second is dropped.
        to.Set<float>("colorPeriod", from.Get<ModlFloat2>("colorPeriod")[0]);
        to.Set<ModlFloat2>("colorFalloff", {0.0f, 1.0f});
        // 0x43 is made up of the bits that move to fields of their own: 0x1 and 0x2 for alignment,
        // 0x40 for wind. Old flags of 0x45 give new flags of 0x4, a windInfluence of 0xFF and an
        // alignmentType of 4.
        to.Set<uint32_t>("flags", ModlClearBits(oldFlags, 0x43));
        to.Set<uint8_t>("windInfluence", (oldFlags & 0x40) ? 0xFF : 0);
        to.Set<uint8_t>("alignmentType", ModlAlignmentType(oldFlags));
    }
}

// ---- 23: cloud obstacles become root obstacles ----

// Sets bits in the `flags` field of every element of an array.
void ModlSetFlags(const CModelFileRecord& owner, const char* arrayField, uint32_t bits) {
    for (uint32_t i = 0; i < owner.Count(arrayField); ++i) {
        const CModelFileRecord element = owner.Element(arrayField, i);
        // The bits are added with an OR, so flags already set on the element survive.
        element.Set<uint32_t>("flags", element.Get<uint32_t>("flags") | bits);
    }
}

void ModlToRootObstacles(const ModelFileConvertStep& s) {
    const CModelFileRecord srcClouds = s.src.Pointer("cloudData");
    if (!srcClouds)
        return;
    // The obstacles go from the cloud data to the root record. The copy has to come before the
    // next line, which marks the elements it has just made.
    s.dest.CopyArray(s.heap, "obstacles", srcClouds, "obstacles");
    ModlSetFlags(s.dest, "obstacles", 0x1);
    // The emitters stay where they are and just gain a flag. This too happens solely when the old
    // record had cloud data.
    ModlSetFlags(s.dest.Pointer("cloudData"), "emitters", 0x10000);
}

// ---- 24: emitter flags of their own ----

void ModlToEmitterFlags(const ModelFileConvertStep& s) {
    // The step works on the new record alone: the flags it splits up are the ones already carried
    // over into it.
    const CModelFileRecord clouds = s.dest.Pointer("cloudData");
    for (uint32_t i = 0; i < clouds.Count("emitters"); ++i) {
        const CModelFileRecord emitter = clouds.Element("emitters", i);
        const uint32_t flags = emitter.Get<uint32_t>("flags");
        // Two bits move to a field of their own with new values: 0x4000 becomes 2 and 0x8000
        // becomes 4. Flags of 0xC001 give emitterFlags of 6 and leave flags of 0x1.
        emitter.Set<uint32_t>("emitterFlags", ((flags & 0x4000) ? 2u : 0u) + ((flags & 0x8000) ? 4u : 0u));
        emitter.Set<uint32_t>("flags", ModlClearBits(flags, 0xC000));
    }
}

// ---- 25: float flipbook rates, streak jitter ----

void ModlFlipbookRates(const ModelFileConvertStep& s) {
    const CModelFileRecord srcClouds = s.src.Pointer("cloudData");
    if (!srcClouds)
        return;
    const CModelFileRecord destClouds = s.dest.Pointer("cloudData");
    ASSERTMSG(destClouds, "destData->cloudData");
    if (!destClouds)
        return;
    const uint32_t emitterCount = srcClouds.Count("emitters");
    if (!ModlSameCount(emitterCount, destClouds.Count("emitters"),
                       "emitterCount == destData->cloudData->emitterCount"))
        return;
    for (uint32_t i = 0; i < emitterCount; ++i) {
        // Not each emitter has a flipbook. One without it in the old record is passed over
        // silently, while one that lost it in the new record is asserted.
        const CModelFileRecord srcFlipbook = srcClouds.Element("emitters", i).Pointer("flipbook");
        if (!srcFlipbook)
            continue;
        const CModelFileRecord destFlipbook = destClouds.Element("emitters", i).Pointer("flipbook");
        ASSERTMSG(destFlipbook, "destEmitter.flipbook");
        // The field keeps its name but changes from an integer to a float, so the number is
        // converted by value: 24 becomes 24.0.
        if (destFlipbook)
            destFlipbook.Set<float>("fps", float(srcFlipbook.Get<uint32_t>("fps")));
    }
}

void ModlToFloatRates(const ModelFileConvertStep& s) {
    // The flipbook part may return early on missing or mismatched clouds. Being a function of its
    // own, it does not keep the streaks below from being handled.
    ModlFlipbookRates(s);
    const CModelFileRecord streaks = s.dest.Pointer("streakData");
    for (uint32_t i = 0; i < streaks.Count("streaks"); ++i) {
        const CModelFileRecord streak = streaks.Element("streaks", i);
        // The new field starts with the value of noise, and noise itself is left in place.
        streak.Set<float>("jitter", streak.Get<float>("noise"));
    }
}

// ---- 26: properties become a list ----

void ModlToPropertyList(const ModelFileConvertStep& s) {
    const CModelFileRecord old = s.src.Pointer("properties");
    ASSERTMSG(old, "srcData->properties");
    if (!old)
        return;
    // The old record keeps two arrays, one of bare tokens and one of token and value pairs. Both
    // go into one array, flags first: with 2 flags and 3 floats, the flags take entries 0 and 1
    // and the floats entries 2 to 4.
    const uint32_t flagCount = old.Count("boolTokens");
    const uint32_t floatCount = old.Count("floatValues");
    if (!flagCount && !floatCount)
        return;
    s.dest.NewArray(s.heap, "properties", flagCount + floatCount);
    // Checks that the array was made in full before the loops below write to its elements.
    if (s.dest.Count("properties") != flagCount + floatCount)
        return;
    for (uint32_t i = 0; i < flagCount; ++i) {
        const CModelFileRecord property = s.dest.Element("properties", i);
        property.Set<uint64_t>("id", old.Get<uint64_t>("boolTokens", i));
        // A token in the old flag list meant true by being there, so its entry gets type 0 and the
        // value 1.
        property.Set<uint32_t>("type", 0);
        property.Set<uint64_t>("val", 1);
    }
    for (uint32_t i = 0; i < floatCount; ++i) {
        const CModelFileRecord value = old.Element("floatValues", i);
        const CModelFileRecord property = s.dest.Element("properties", flagCount + i);
        uint32_t bits = 0;
        const float number = value.Get<float>("value");
        // The value field is a 64-bit integer, so the float is stored by its bit pattern and not
        // by its number: 1.0 becomes 0x3F800000, with the upper 32 bits zero. A cast would have
        // turned 0.5 into 0. Copying the bytes avoids reading a float through an integer pointer.
        std::memcpy(&bits, &number, sizeof(bits));
        property.Set<uint64_t>("id", value.Get<uint64_t>("token"));
        property.Set<uint32_t>("type", 1);
        property.Set<uint64_t>("val", bits);
    }
    // The order by id can be made just after both loops, as flags and floats mix in it. The sort
    // keeps equal ids in their order, so a flag stays ahead of a float with the same id.
    ModelFileSortRecords(s.dest, "properties", "id");
}

// ---- 29: wide texture animation ids ----

void ModlToWideUvAnimIds(const ModelFileConvertStep& s) {
    // The id keeps its name but grows from 8 to 32 bits, so it is read at the old width and
    // written at the new one. It is unsigned, so 0xFF becomes 255.
    const uint32_t materialCount = s.src.Count("materials");
    if (!ModlSameCount(materialCount, s.dest.Count("materials"), "srcData->materialCount == destData->materialCount"))
        return;
    for (uint32_t m = 0; m < materialCount; ++m) {
        const CModelFileRecord srcMat = s.src.Element("materials", m);
        const CModelFileRecord destMat = s.dest.Element("materials", m);
        if (!srcMat || !destMat)
            continue;
        const uint32_t textureCount = srcMat.Count("textures");
        if (!ModlSameCount(textureCount, destMat.Count("textures"), "srcMat->textureCount == destMat->textureCount"))
            continue;
        for (uint32_t t = 0; t < textureCount; ++t)
            destMat.Element("textures", t)
                .Set<uint32_t>("uvAnimId", srcMat.Element("textures", t).Get<uint8_t>("uvAnimId"));
    }
}

// ---- 34: meshes name their visibility bone by token; streak velocity ----

Token64 ModlMeshVisBone(const CModelFileRecord& srcMesh, const CModelFileRecord& skeleton) {
    // A mesh that is null or lists no bones gets the token 0.
    if (!srcMesh || !srcMesh.Count("visBoneIndices"))
        return 0;
    // Just the first index of the list is carried on; a mesh that listed several bones keeps one.
    // An index past the skeleton's bones gives a null name and so the token 0.
    const char* name = ModlBoneName(skeleton, srcMesh.Get<uint32_t>("visBoneIndices", 0));
    // The prefix is cut off here, so "Skel:Hand_L" is stored as the token of "Hand_L". The cloth
    // weights of version 20 use the whole name instead, so the two tokens of one bone can differ.
    return name ? ModelFileBoneNameToken(name, true) : 0;
}

void ModlToVisBoneTokens(const ModelFileConvertStep& s) {
    const uint32_t meshCount = s.src.Count("meshes");
    if (ModlSameCount(meshCount, s.dest.Count("meshes"), "srcData->meshCount == destData->meshCount")) {
        // The skeleton is taken from the new record while the indexes come from the old meshes, so
        // this relies on the bones having the same order in both.
        const CModelFileRecord skeleton = s.dest.Pointer("model").Pointer("Skeleton");
        for (uint32_t i = 0; i < meshCount; ++i) {
            const CModelFileRecord destMesh = s.dest.Element("meshes", i);
            if (destMesh)
                destMesh.Set<uint64_t>("visBone", ModlMeshVisBone(s.src.Element("meshes", i), skeleton));
        }
    }
    // The streaks are handled outside the check above, so a mismatch of the mesh counts does not
    // hold them back.
    const CModelFileRecord streaks = s.dest.Pointer("streakData");
    for (uint32_t i = 0; i < streaks.Count("streaks"); ++i) {
        const CModelFileRecord streak = streaks.Element("streaks", i);
        // What was stored as acceleration becomes the velocity, and the acceleration starts at
        // zero. The order matters: clearing first would lose the value, as both lines work on the
        // same record.
        streak.Set<ModlFloat3>("velocity", streak.Get<ModlFloat3>("acceleration"));
        streak.Set<ModlFloat3>("acceleration", {0.0f, 0.0f, 0.0f});
    }
}

// ---- 35: lightning colours in three keys, opacity, node update ----

void ModlToLightningKeys(const ModelFileConvertStep& s) {
    const CModelFileRecord dest = s.dest.Pointer("lightningData");
    if (!dest)
        return;
    const CModelFileRecord src = s.src.Pointer("lightningData");
    const uint32_t boltCount = dest.Count("bolts");
    if (ModlSameCount(boltCount, src.Count("bolts"),
                      "destData->lightningData->boltCount == srcData->lightningData->boltCount")) {
        for (uint32_t i = 0; i < boltCount; ++i) {
            const CModelFileRecord from = src.Element("bolts", i);
            const CModelFileRecord to = dest.Element("bolts", i);
            const uint32_t begin = from.Get<uint32_t>("colorBegin");
            const uint32_t end = from.Get<uint32_t>("colorEnd");
            // The single colour fills all three keys, so the colour does not change from key to
            // key. The begin and end colours remain separate.
            to.Set<std::array<uint32_t, 3>>("colorBegin", {begin, begin, begin});
            to.Set<std::array<uint32_t, 3>>("colorEnd", {end, end, end});
            to.Set<ModlFloat2>("opacity", {1.0f, 1.0f});
            to.Set<uint8_t>("opacityPreset", 0);
        }
    }
    // The nodes need nothing from the old record, so they are set even when the bolt counts
    // differ.
    for (uint32_t i = 0; i < dest.Count("nodes"); ++i)
        dest.Element("nodes", i).Set<float>("updatePos", 1.0f);
}

// ---- 36: bone-constraint strengths become floats ----

struct ModlStrength {
    // The name serves both versions: under it the old record holds a byte and the new one a float.
    const char* field;
    float factor;  // 0: the fraction itself
};

// The factor is the float that a full byte of 255 stands for; an entry of 0 leaves the range at 0
// to 1. For drag, 51 gives 51 / 255 * 20 = 4. The factor 255 of the two distance strengths gives
// the byte's own number back, but for rounding.
constexpr ModlStrength kModlStrengths[] = {
    {"animBlend", 0.0f},       {"drag", 20.0f},
    {"gravity", 0.0f},         {"wind", 0.0f},
    {"angleStrength", 10.0f},  {"distanceInnerStrength", 255.0f},
    {"distanceOuterStrength", 255.0f}, {"twistStrength", 10.0f},
};

float ModlStrengthValue(uint8_t byte, float factor) {
    const float fraction = float(byte) / 255.0f;
    // 0 is a marker and not a multiplier, so it has to be tested for; multiplying by it would wipe
    // out the value.
    return factor == 0.0f ? fraction : fraction * factor;
}

void ModlToFloatStrengths(const ModelFileConvertStep& s) {
    const uint32_t count = s.src.Count("boneConstraints");
    if (!ModlSameCount(s.dest.Count("boneConstraints"), count,
                       "destData->boneConstraintCount == srcData->boneConstraintCount"))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        const CModelFileRecord from = s.src.Element("boneConstraints", i);
        const CModelFileRecord to = s.dest.Element("boneConstraints", i);
        // Going through the table converts the eight strengths alike, so a further one needs just
        // a row there, provided both versions have the field under one name.
        for (const ModlStrength& strength : kModlStrengths)
            to.Set<float>(strength.field, ModlStrengthValue(from.Get<uint8_t>(strength.field), strength.factor));
    }
}

// ---- 38: sorted track masks ----

void ModlToSortedTrackMasks(const ModelFileConvertStep& s) {
    const CModelFileRecord model = s.dest.Pointer("model");
    // The sort works in place on the new record, and the old one is not consulted. A file without
    // a model has nothing to sort.
    if (model)
        ModelFileSortRecords(model, "trackMasks", "token");
}

// ---- 39: streak anchors with start and end colours ----

void ModlToAnchorColors(const ModelFileConvertStep& s) {
    const CModelFileRecord src = s.src.Pointer("streakData");
    if (!src)
        return;
    const CModelFileRecord dest = s.dest.Pointer("streakData");
    const uint32_t count = src.Count("anchors");
    if (!ModlSameCount(count, dest.Count("anchors"),
                       "srcData->streakData->anchorCount == destData->streakData->anchorCount"))
        return;
    for (uint32_t i = 0; i < count; ++i) {
        // One colour becomes a start and an end colour of the same value, so the anchor looks
        // constant, as before.
        const uint32_t color = src.Element("anchors", i).Get<uint32_t>("color");
        dest.Element("anchors", i).Set<uint32_t>("colorStart", color);
        dest.Element("anchors", i).Set<uint32_t>("colorEnd", color);
    }
}

// ---- 40: cloud vertex formats ----

void ModlToCloudFvf(const ModelFileConvertStep& s) {
    const CModelFileRecord clouds = s.dest.Pointer("cloudData");
    for (uint32_t i = 0; i < clouds.Count("clouds"); ++i) {
        const CModelFileRecord cloud = clouds.Element("clouds", i);
        // The two formats differ in the bit 0x8 alone, which follows the cloud's flag 0x4: flags
        // of 0x6 give 0x119, and flags of 0x2 give 0x111.
        cloud.Set<uint32_t>("fvf", (cloud.Get<uint32_t>("flags") & 0x4) ? 0x119u : 0x111u);
    }
}

}  // namespace

// The version stands twice in a row and both must agree: the column says which version the row
// converts into, and the template argument picks the definitions through which the records are
// viewed. A step that is run with the wrong definitions would look up its field names in another
// layout. The rows rise by version, and versions between them, such as 7 or 9, have no step of
// their own here.
const ModelFileConverterRow ModelFileModlConverters[] = {
    {MODEL_FILE_CHUNK_MODL, 6, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 6, ModlToBoneIndexes>},
    {MODEL_FILE_CHUNK_MODL, 8, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 8, ModlToAnimationChunks>},
    {MODEL_FILE_CHUNK_MODL, 11, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 11, ModlToEmitterCurves>},
    {MODEL_FILE_CHUNK_MODL, 20, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 20, ModlToClothWeightTokens>},
    {MODEL_FILE_CHUNK_MODL, 21, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 21, ModlToEmitterAlignment>},
    {MODEL_FILE_CHUNK_MODL, 23, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 23, ModlToRootObstacles>},
    {MODEL_FILE_CHUNK_MODL, 24, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 24, ModlToEmitterFlags>},
    {MODEL_FILE_CHUNK_MODL, 25, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 25, ModlToFloatRates>},
    {MODEL_FILE_CHUNK_MODL, 26, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 26, ModlToPropertyList>},
    {MODEL_FILE_CHUNK_MODL, 29, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 29, ModlToWideUvAnimIds>},
    {MODEL_FILE_CHUNK_MODL, 34, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 34, ModlToVisBoneTokens>},
    {MODEL_FILE_CHUNK_MODL, 35, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 35, ModlToLightningKeys>},
    {MODEL_FILE_CHUNK_MODL, 36, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 36, ModlToFloatStrengths>},
    {MODEL_FILE_CHUNK_MODL, 38, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 38, ModlToSortedTrackMasks>},
    {MODEL_FILE_CHUNK_MODL, 39, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 39, ModlToAnchorColors>},
    {MODEL_FILE_CHUNK_MODL, 40, ModelFileConverter<MODEL_FILE_CHUNK_MODL, 40, ModlToCloudFvf>},
};
// The count is taken from the table itself, so a new row needs no second change.
const unsigned ModelFileModlConverterCount = unsigned(std::size(ModelFileModlConverters));
