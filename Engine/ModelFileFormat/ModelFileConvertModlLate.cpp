// Converters of the "MODL" chunk into versions 44 to 65 that need no kit
// mesh: level-of-detail distances, the skeleton name, sparse morph targets,
// cloth constraints and obstacles, bone offsets, lightning, affinities,
// the skeleton and properties chunks and texture transform flags.

#include "Engine/ModelFileFormat/ModelFileConvertModlLate.h"

#include "Engine/ModelFileFormat/ModelFileCodes.h"
#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Engine/ModelFileFormat/ModelFileHistory.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Services/Packfile/PackFile.h"
#include "Services/Packfile/PackRecordHeap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

using NPackFile::CRecordHeap;

namespace {

using Float2 = std::array<float, 2>;
using Float3 = std::array<float, 3>;

// The converter of one step: runs `step` with the roots of the versions
// before and after.
// ---- 44: level-of-detail distances ----

// The factor of the distance at which a sphere of radius 1 fills the
// reference screen.
constexpr double kModlLodScreenFactor = 0.7673270106315613;

// The distances derived from the meshes' bounds, or the defaults without
// meshes.
std::array<double, 2> ModelFileModlLodDistances(const CModelFileRecord& root) {
    // The box starts inside out, low at plus infinity and high at minus infinity, so the first
    // mesh's bounds replace both ends whatever their sign. Without a mesh it would stay infinite,
    // which is why anyMesh is tested before any size is taken from it.
    Float3 low;
    Float3 high;
    low.fill(std::numeric_limits<float>::infinity());
    high.fill(-std::numeric_limits<float>::infinity());
    bool anyMesh = false;
    bool seams = false;
    ModelFileConvertEach(root, "meshes", [&](const CModelFileRecord& mesh, uint32_t) {
        const Float3 meshLow = mesh.Get<Float3>("minBound");
        const Float3 meshHigh = mesh.Get<Float3>("maxBound");
        for (unsigned a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], meshLow[a]);
            high[a] = std::max(high[a], meshHigh[a]);
        }
        // One mesh with seam vertices is enough to choose the seam factors for the whole model.
        seams = seams || mesh.Count("seamVertIndices") > 0;
        anyMesh = true;
    });
    // The defaults come in the same order as the derived pair, nearer distance first.
    if (!anyMesh)
        return {800.0, 1800.0};
    float lengthSquared = 0;
    for (unsigned a = 0; a < 3; ++a)
        lengthSquared += (high[a] - low[a]) * (high[a] - low[a]);
    // The radius is half the diagonal of the box around all the meshes, so it covers the model as
    // a whole and not its largest mesh. Sides of 2, 4 and 4 give a diagonal of 6 and a radius of
    // 3.
    const double radius = std::sqrt(lengthSquared) / 2;
    // The smaller seam factors push both distances out. With radius 3 and no seams the results are
    // 3 / (0.16 * 0.7673) = 24.44 and 3 / (0.09 * 0.7673) = 43.44.
    const std::array<double, 2> factors = seams ? std::array<double, 2>{0.07, 0.03}
                                                : std::array<double, 2>{0.16, 0.09};
    return {radius / (factors[0] * kModlLodScreenFactor), radius / (factors[1] * kModlLodScreenFactor)};
}

// Fills in the distances that the file leaves unset, where a value of at most 1 counts as unset.
// Each of the two is judged alone, so a file may keep one of its own and take the other from the
// meshes.
void ModelFileModlLodOverride(const ModelFileConvertStep& step) {
    Float2 lod = step.dest.Get<Float2>("lodOverride");
    // Written as negated comparisons, so a NaN counts as a set value and is kept. When both are
    // set the meshes are not walked at all.
    if (!(lod[0] <= 1) && !(lod[1] <= 1))
        return;
    const std::array<double, 2> derived = ModelFileModlLodDistances(step.dest);
    for (unsigned i = 0; i < 2; ++i) {
        if (lod[i] <= 1)
            lod[i] = float(derived[i]);
    }
    step.dest.Set("lodOverride", lod);
}

// ---- 46: the skeleton's name ----

void ModelFileModlSkeletonName(const ModelFileConvertStep& step) {
    // Either pointer may be null. The empty record stands in for a missing model so that one test
    // below covers both cases.
    const CModelFileRecord model = step.dest.Pointer("model");
    const CModelFileRecord skeleton = model ? model.Pointer("Skeleton") : CModelFileRecord();
    // The skeleton record of these versions is the kit's skeleton.
    if (!skeleton || skeleton.Size() != sizeof(ModelGrannySkeleton))
        return;
    // The cast reads the record's bytes as a ModelGrannySkeleton, which holds only because the
    // size was compared just above. A change to that struct or to the record's layout makes the
    // step skip the skeleton instead of misreading it.
    const uint32_t hash = ModelFileBoneNameHash(reinterpret_cast<const ModelGrannySkeleton*>(skeleton.Address()));
    // The largest 32-bit hash, 4294967295, has ten digits, so sixteen characters hold it with its
    // terminator.
    char name[16];
    StrPrintf(name, sizeof(name), "%u", hash);
    skeleton.SetString(step.heap, "Name", name);
}

// ---- 47: sparse morph targets ----

// The token of a morph target's mesh name: the text after its last ':',
// less a final "shape" (any case) when the text is longer than that.
Token64 ModelFileModlMorphMeshToken(const char* meshName) {
    // A target without a mesh name gets token 0, and the string functions below are not reached
    // with null.
    if (!meshName)
        return 0;
    // The search runs from the end, so of nested prefixes only the last part stays: "A:B:Arm"
    // gives "Arm".
    const char* colon = StrChrR(meshName, ':');
    std::string text = colon ? colon + 1 : meshName;
    constexpr unsigned suffixChars = 5;
    // The strict comparison keeps a name that is nothing but the suffix: "shape" stays whole,
    // while "Xshape" becomes "X" and "HeadSHAPE" becomes "Head".
    if (text.size() > suffixChars && !StrCmpI(text.c_str() + text.size() - suffixChars, "shape"))
        text.resize(text.size() - suffixChars);
    return Token64FromStr(text.c_str());
}

// dest's `field` lists {index, vector} pairs from src's `indexField` and
// `vectorField`.
void ModelFileModlSparseVectors(const ModelFileConvertStep& step, const CModelFileRecord& src,
                                const CModelFileRecord& dest, const char* field, const char* indexField,
                                const char* vectorField, uint32_t count) {
    // A list without pairs is written as an explicit null array of count 0, and nothing is
    // allocated for it.
    if (!count) {
        dest.SetArray(field, 0, nullptr);
        return;
    }
    // Source and destination may use the same field name for different layouts: plain vectors in
    // the old record, {index, vector} elements in the new one. The array is therefore built anew
    // and filled one element at a time.
    dest.NewArray(step.heap, field, count);
    for (uint32_t k = 0; k < count; ++k) {
        const CModelFileRecord vert = dest.Element(field, k);
        vert.Set<uint16_t>("index", src.Get<uint16_t>(indexField, k));
        vert.Set<Float3>("vector", src.Get<Float3>(vectorField, k));
    }
}

// Walks the meshes and their morph targets in step in both versions, joins each target's parallel
// index and vector lists into one sparse list, and replaces the mesh name by its token.
void ModelFileModlSparseMorphs(const ModelFileConvertStep& step) {
    ModelFileConvertEachPair(step.src, step.dest, "meshes", "srcData->meshCount == destData->meshCount",
                          [&](const CModelFileRecord& srcMesh, const CModelFileRecord& destMesh, uint32_t) {
        ModelFileConvertEachPair(
            srcMesh, destMesh, "morphTargets", "srcMesh->morphTargetCount == destMesh->morphTargetCount",
            [&](const CModelFileRecord& srcMorph, const CModelFileRecord& destMorph, uint32_t) {
                const uint32_t positions = srcMorph.Count("positions");
                const uint32_t positionIndexes = srcMorph.Count("positionIndices");
                const uint32_t normals = srcMorph.Count("normals");
                const uint32_t normalIndexes = srcMorph.Count("normalIndices");
                // Unequal lists are reported once per target, and the conversion goes on with the
                // shorter length of each pair. Two positions with one index give one pair, so
                // neither list is read past its end.
                ASSERTMSG(positions == positionIndexes && normals == normalIndexes,
                          "srcMorph.positionCount == srcMorph.positionIndexCount && "
                          "srcMorph.normalCount == srcMorph.normalIndexCount");
                ModelFileModlSparseVectors(step, srcMorph, destMorph, "positions", "positionIndices",
                                           "positions", std::min(positions, positionIndexes));
                ModelFileModlSparseVectors(step, srcMorph, destMorph, "normals", "normalIndices", "normals",
                                           std::min(normals, normalIndexes));
                destMorph.Set<Token64>("mesh", ModelFileModlMorphMeshToken(srcMorph.String("meshName")));
            });
    });
}

// ---- 50, 58, 59: lightning ----

void ModelFileModlLightningFvf(const ModelFileConvertStep& step) {
    // The model may have no lightning data. The walk is then given an empty record and relies on
    // ModelFileConvertEach to accept it.
    const CModelFileRecord lightning = step.dest.Pointer("lightningData");
    ModelFileConvertEach(lightning, "systems", [](const CModelFileRecord& system, uint32_t) {
        system.Set<uint32_t>("fvf", 0x111);
    });
}

void ModelFileModlBoltRanges(const ModelFileConvertStep& step) {
    const CModelFileRecord srcLightning = step.src.Pointer("lightningData");
    const CModelFileRecord destLightning = step.dest.Pointer("lightningData");
    ModelFileConvertEachPair(srcLightning, destLightning, "bolts",
                          "destData->lightningData->boltCount == srcData->lightningData->boltCount",
                          [](const CModelFileRecord& srcBolt, const CModelFileRecord& destBolt, uint32_t) {
        // The old bolt had one thickness, so both ends of the new range take it and the bolt keeps
        // a constant width.
        const float thickness = srcBolt.Get<float>("thickness");
        destBolt.Set<Float2>("thicknessRange", {thickness, thickness});
        // The frequency is the reciprocal of the period. The floor of 0.001 keeps a zero or
        // negative period from dividing by zero or giving a negative rate: period 0.5 gives 2,
        // period 0 gives 1000.
        destBolt.Set<float>("frequency", 1.0f / std::max(srcBolt.Get<float>("period"), 0.001f));
        destBolt.Set<uint32_t>("groupMax", 1);
        destBolt.Set<uint32_t>("groupMin", 1);
    });
}

void ModelFileModlBoltTexRange(const ModelFileConvertStep& step) {
    ModelFileConvertEach(step.dest.Pointer("lightningData"), "bolts", [](const CModelFileRecord& bolt, uint32_t) {
        bolt.Set<Float2>("texRange", {0.0f, 1.0f});
    });
}

// ---- 52: cloth constraints ----

// One constraint list of a cloth: half-float distances, ordered vertex
// pairs, relationship 0 for a pair whose first vertex is locked, sorted by
// relationship.
void ModelFileModlConstraints(const CModelFileRecord& srcCloth, const CModelFileRecord& destCloth,
                              const char* field, const char* check) {
    // The hard-locked vertexes are the first lockCount of the cloth, so comparing an index with
    // this count tells whether that vertex is locked.
    const uint32_t hardLockCount = srcCloth.Get<uint16_t>("lockCount");
    ModelFileConvertEachPair(srcCloth, destCloth, field, check,
                          [&](const CModelFileRecord& oldConstraint, const CModelFileRecord& constraint, uint32_t) {
        // Both indexes are read before anything is written, because the new record gets them in
        // ascending order.
        const uint16_t a = oldConstraint.Get<uint16_t>("vertIndexA");
        const uint16_t b = oldConstraint.Get<uint16_t>("vertIndexB");
        constraint.Set<uint16_t>("distance", Half(MathFloatToHalf(oldConstraint.Get<float>("distance"))));
        constraint.Set<uint16_t>("vertIndexA", std::min(a, b));
        constraint.Set<uint16_t>("vertIndexB", std::max(a, b));
        // The test is made on the old first vertex and not on the smaller index. With lockCount 2
        // the pair {5, 1} is stored as 1, 5 and still gets relationship 1, while {1, 6} gets
        // relationship 0.
        const bool firstLocked = a < hardLockCount;
        // A pair of two locked vertexes is reported but still written with relationship 0, so the
        // destination keeps its element count.
        if (firstLocked)
            ASSERTMSG(b >= hardLockCount, "oldConstraint.vertIndexB >= hardLockCount");
        constraint.Set<uint16_t>("relationship", firstLocked ? 0 : 1);
    });
    // Sorting has to wait until the walk is over, since the walk matches old and new elements by
    // their position. Afterwards the pairs with relationship 0 stand in front.
    ModelFileSortRecords(destCloth, field, "relationship");
}

// Soft locks: one {weight, vertex} per old weight byte, the vertexes
// following the hard locks.
void ModelFileModlSoftLocks(const ModelFileConvertStep& step, const CModelFileRecord& srcCloth,
                            const CModelFileRecord& destCloth) {
    // The old list holds bare weight bytes, whose vertex is implied by their place. The new list
    // spells that vertex out.
    const uint32_t count = srcCloth.Count("softLocks");
    if (!count) {
        destCloth.SetArray("softLocks", 0, nullptr);
        return;
    }
    const uint32_t hardLockCount = srcCloth.Get<uint16_t>("lockCount");
    destCloth.NewArray(step.heap, "softLocks", count);
    for (uint32_t k = 0; k < count; ++k) {
        const CModelFileRecord lock = destCloth.Element("softLocks", k);
        lock.Set<uint8_t>("weight", srcCloth.Get<uint8_t>("softLocks", k));
        // With lockCount 2 the weights 10 and 20 go to vertexes 2 and 3. The sum is stored in 16
        // bits, like the vertex indexes of the constraints.
        lock.Set<uint16_t>("vertIndex", uint16_t(hardLockCount + k));
    }
}

void ModelFileModlClothConstraints(const ModelFileConvertStep& step) {
    ModelFileConvertEachPair(step.src, step.dest, "clothData", "destData->clothCount == srcData->clothCount",
                          [&](const CModelFileRecord& srcCloth, const CModelFileRecord& destCloth, uint32_t) {
        // These three fields are not read from the old cloth; they start at zero.
        destCloth.Set<float>("drag", 0);
        destCloth.Set<float>("compressibility", 0);
        destCloth.Set<float>("stretchiness", 0);
        ModelFileModlConstraints(srcCloth, destCloth, "lod0Constraints",
                                 "destCloth.lod0ConstraintCount == srcCloth.lod0ConstraintCount");
        ModelFileModlConstraints(srcCloth, destCloth, "lod1Constraints",
                                 "destCloth.lod1ConstraintCount == srcCloth.lod1ConstraintCount");
        ModelFileModlSoftLocks(step, srcCloth, destCloth);
    });
}

// ---- 53: obstacles gathered at the root ----

struct ModelFileModlObstacleShape {
    // Callers fill this with a braced list, so the order of the four members matters: swapping two
    // would silently exchange sizes.
    float length, width, height, radius;
};

// Writes the fields that root and cloth obstacles have in common. The sizes come in separately
// because the two kinds store them differently; response, flags and coefficients are left to the
// caller.
void ModelFileModlSetObstacle(const CModelFileRecord& obstacle, const CModelFileRecord& src,
                              const ModelFileModlObstacleShape& shape) {
    obstacle.Set<Token64>("bone", src.Get<Token64>("bone"));
    obstacle.Set<uint8_t>("type", src.Get<uint8_t>("type"));
    obstacle.Set<float>("length", shape.length);
    obstacle.Set<float>("width", shape.width);
    obstacle.Set<float>("height", shape.height);
    obstacle.Set<float>("radius", shape.radius);
    obstacle.SetPointer("transform", CModelFileRecord());
}

// Builds one obstacle list at the root, first the root's own obstacles and then those of each
// cloth in cloth order. Cloths refer to their share by index into that list, so the order of the
// two filling passes and the running index must agree.
void ModelFileModlGatherObstacles(const ModelFileConvertStep& step) {
    const uint32_t rootCount = step.src.Count("obstacles");
    uint32_t total = rootCount;
    // The counting pass comes first because the destination array is allocated once, at its final
    // size.
    ModelFileConvertEach(step.src, "clothData", [&](const CModelFileRecord& cloth, uint32_t) {
        total += cloth.Count("obstacles");
    });
    if (!total) {
        step.dest.SetArray("obstacles", 0, nullptr);
        return;
    }
    step.dest.NewArray(step.heap, "obstacles", total);
    for (uint32_t i = 0; i < rootCount; ++i) {
        const CModelFileRecord src = step.src.Element("obstacles", i);
        const CModelFileRecord obstacle = step.dest.Element("obstacles", i);
        const Float3 geo = src.Get<Float3>("geoData");
        // The first of the three numbers serves as length and as radius: {1, 2, 3} gives length 1,
        // width 2, height 3 and radius 1.
        ModelFileModlSetObstacle(obstacle, src, {geo[0], geo[1], geo[2], geo[0]});
        obstacle.Set<uint8_t>("response", src.Get<uint8_t>("response"));
        obstacle.Set<uint32_t>("flags", src.Get<uint32_t>("flags"));
        obstacle.Set<float>("dragCoef", src.Get<float>("dragCoef"));
        obstacle.Set<float>("gravityCoef", src.Get<float>("gravityCoef"));
    }
    // The index runs on from cloth to cloth and is not reset. With one root obstacle and two
    // cloths of one obstacle each, the cloths refer to 1 and 2.
    uint32_t next = rootCount;
    const uint32_t destCloths = step.dest.Count("clothData");
    ModelFileConvertEach(step.src, "clothData", [&](const CModelFileRecord& srcCloth, uint32_t c) {
        const uint32_t count = srcCloth.Count("obstacles");
        // A source cloth without a counterpart in the destination still has its obstacles copied,
        // but no index list is written for it. That keeps the running index in line with the total
        // counted above.
        const CModelFileRecord destCloth = c < destCloths ? step.dest.Element("clothData", c) : CModelFileRecord();
        if (destCloth && count)
            destCloth.NewArray(step.heap, "obstacleIndices", count);
        for (uint32_t k = 0; k < count; ++k, ++next) {
            const CModelFileRecord src = srcCloth.Element("obstacles", k);
            const CModelFileRecord obstacle = step.dest.Element("obstacles", next);
            // The old depth becomes the length, and the radius is a field of its own here, unlike
            // in the root's obstacles.
            ModelFileModlSetObstacle(obstacle, src,
                                     {src.Get<float>("depth"), src.Get<float>("width"), src.Get<float>("height"),
                                      src.Get<float>("radius")});
            obstacle.Set<uint8_t>("response", 3);
            if (destCloth)
                destCloth.Set<uint32_t>("obstacleIndices", k, next);
        }
    });
}

// Bone offsets moved by an offset alone: the offset becomes the
// translation, the rotation the identity.
void ModelFileModlBoneOffsetTranslations(const ModelFileConvertStep& step) {
    ModelFileConvertEachPair(step.src, step.dest, "boneOffsetData",
                             "destData->boneOffsetCount == srcData->boneOffsetCount",
                             [](const CModelFileRecord& src, const CModelFileRecord& dest, uint32_t) {
                                 dest.Set<Float3>("translation", src.Get<Float3>("offset"));
                                 // The quaternion is stored with its real part last, so this is no
                                 // rotation.
                                 dest.Set<std::array<float, 4>>("rotation", {0, 0, 0, 1});
                             });
}

void ModelFileModlObstaclesAndBoneOffsets(const ModelFileConvertStep& step) {
    ModelFileModlGatherObstacles(step);
    ModelFileModlBoneOffsetTranslations(step);
}

// ---- 55, 60, 61, 63: fields set in place ----

void ModelFileModlBoneInverseOffsets(const ModelFileConvertStep& step) {
    using Rows = std::array<std::array<float, 4>, 3>;
    // Three rows of four: the unit matrix with a zero last column, which neither turns nor moves.
    const Rows identity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}}};
    ModelFileConvertEach(step.dest, "boneOffsetData", [&](const CModelFileRecord& offset, uint32_t) {
        offset.Set<Rows>("boneInverseOffset", identity);
    });
}

void ModelFileModlClothGroupBindings(const ModelFileConvertStep& step) {
    ModelFileConvertEach(step.dest, "clothData", [](const CModelFileRecord& cloth, uint32_t) {
        // Only bit 0x20 is cleared and the other flags stay: 0x21 becomes 0x01.
        cloth.Set<uint8_t>("flags", uint8_t(cloth.Get<uint8_t>("flags") & ~0x20u));
        cloth.SetArray("groupBindings", 0, nullptr);
    });
}

// The affinity that every obstacle and emitter had before the field.
constexpr uint32_t kModlDefaultAffinity = 16;

void ModelFileModlAffinities(const ModelFileConvertStep& step) {
    ModelFileConvertEach(step.dest, "obstacles", [](const CModelFileRecord& obstacle, uint32_t) {
        obstacle.Set<uint32_t>("affinity", kModlDefaultAffinity);
    });
    ModelFileConvertEach(step.dest.Pointer("cloudData"), "emitters", [](const CModelFileRecord& emitter, uint32_t) {
        emitter.Set<uint32_t>("affinity", kModlDefaultAffinity);
    });
}

void ModelFileModlTexTransformFlags(const ModelFileConvertStep& step) {
    ModelFileConvertEachPair(step.src, step.dest, "permutations", nullptr,
                          [](const CModelFileRecord& srcPerm, const CModelFileRecord& destPerm, uint32_t) {
        ModelFileConvertEachPair(srcPerm, destPerm, "materials", nullptr,
                              [](const CModelFileRecord& srcMat, const CModelFileRecord& destMat, uint32_t) {
            ModelFileConvertEachPair(srcMat, destMat, "texTransforms", nullptr, [](const CModelFileRecord& src, const CModelFileRecord& dest, uint32_t) {
                // Any nonzero byte counts as set, so 7 gives 1. The whole word is written, and no
                // other flag survives from before.
                dest.Set<uint32_t>("flags", src.Get<uint8_t>("random") ? 1 : 0);
            });
        });
    });
}

// ---- 62: the skeleton and properties chunks ----

// The old model record, bone constraints and symmetries as skeleton data.
CModelFileRecord ModelFileModlSkeletonData(const ModelFileConvertStep& step, const CModelFileRecord& skeletonRoot,
                                           const CModelFileRecord& model) {
    // Gathers the skeleton data from three places: the bone constraints lie at the old root, the
    // flags, emitter bones and track masks in the model record, and the symmetries in the model's
    // skeleton. If no record can be made, the empty one is returned and the caller stores it as a
    // null pointer.
    const CModelFileRecord data = skeletonRoot.NewRecord(step.heap, "skeletonData");
    if (!data)
        return data;
    data.CopyArray(step.heap, "boneConstraints", step.src, "boneConstraints");
    // The copy is made in the type that the new field refers to, not in the type of the old
    // record.
    data.SetPointer("grannyModel", CModelFileRecord::Copy(step.heap, model,
                                                          NPackFile::PackDefReference(data.Field("grannyModel"))));
    data.CopyArray(step.heap, "boneFlags", model, "boneFlags");
    data.CopyArray(step.heap, "emitterBones", model, "emitterBones");
    data.CopyArray(step.heap, "trackMasks", model, "trackMasks");
    if (const CModelFileRecord skeleton = model.Pointer("Skeleton"))
        data.CopyArray(step.heap, "boneSymmetries", skeleton, "boneSymmetries");
    return data;
}

void ModelFileModlWriteChunk(const ModelFileConvertStep& step, uint32_t fourcc, const CModelFileRecord& root) {
    // The step may run without a file to write to, and a root that could not be allocated is
    // empty; in both cases no chunk is written. The version 0 passed here must match the version 0
    // type that the callers build their roots from.
    if (step.file && root)
        step.file->WriteChunk(fourcc, 0, root.Def(), root.Address());
}

// Moves the skeleton and the properties out of the model chunk into chunks of their own and leaves
// a bounding sphere behind. What moves is read from the old root.
void ModelFileModlSplitSkeleton(const ModelFileConvertStep& step) {
    const CModelFileRecord model = step.src.Pointer("model");
    const CModelFileRecord sphere = step.dest.NewRecord(step.heap, "boundingSphere");
    // Without a model record the sphere is still attached, only its center and radius are not
    // filled in.
    if (sphere && model) {
        sphere.Set<Float3>("center", model.Get<Float3>("center"));
        sphere.Set<float>("radius", model.Get<float>("radius"));
    }
    step.dest.SetPointer("boundingSphere", sphere);

    // A model without a model record or a skeleton file has no skeleton.
    const char16_t* reference = step.src.WideString("modelReference");
    // An empty string counts as no reference.
    const bool named = reference && *reference;
    if (named || model) {
        const CModelFileRecord skeleton =
            CModelFileRecord::New(step.heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_SKEL, 0));
        // The reference wins over the model's own record: when both are present only the file name
        // is written and skeletonData is left unset.
        if (skeleton && named)
            skeleton.SetString(step.heap, "fileReference", reference);
        else if (skeleton)
            skeleton.SetPointer("skeletonData", ModelFileModlSkeletonData(step, skeleton, model));
        ModelFileModlWriteChunk(step, MODEL_FILE_CHUNK_SKEL, skeleton);
    }

    // The properties chunk does not depend on a skeleton and is written even when both lists are
    // empty.
    const CModelFileRecord properties =
        CModelFileRecord::New(step.heap, ModelFileVersionRoot(MODEL_FILE_CHUNK_PRPS, 0));
    if (properties) {
        properties.CopyArray(step.heap, "fixedOffsetData", step.src, "fixedOffsetData");
        properties.CopyArray(step.heap, "properties", step.src, "properties");
    }
    ModelFileModlWriteChunk(step, MODEL_FILE_CHUNK_PRPS, properties);
}

constexpr uint32_t kModl = MODEL_FILE_CHUNK_MODL;

}  // namespace

// The number in a row must equal the template argument beside it. The rows ascend, and versions
// 45, 49, 54, 56, 57 and 64 have none here. The steps of 48, 51 and 65 are those declared in the
// header.
const ModelFileConverterRow ModelFileModlLateConverters[] = {
    {kModl, 44, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 44, ModelFileModlLodOverride>},
    {kModl, 46, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 46, ModelFileModlSkeletonName>},
    {kModl, 47, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 47, ModelFileModlSparseMorphs>},
    {kModl, 48, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 48, ModelFileModlMeshBounds>},
    {kModl, 50, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 50, ModelFileModlLightningFvf>},
    {kModl, 51, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 51, ModelFileModlPermutations>},
    {kModl, 52, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 52, ModelFileModlClothConstraints>},
    {kModl, 53, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 53, ModelFileModlObstaclesAndBoneOffsets>},
    {kModl, 55, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 55, ModelFileModlBoneInverseOffsets>},
    {kModl, 58, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 58, ModelFileModlBoltRanges>},
    {kModl, 59, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 59, ModelFileModlBoltTexRange>},
    {kModl, 60, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 60, ModelFileModlClothGroupBindings>},
    {kModl, 61, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 61, ModelFileModlAffinities>},
    {kModl, 62, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 62, ModelFileModlSplitSkeleton>},
    {kModl, 63, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 63, ModelFileModlTexTransformFlags>},
    {kModl, 65, &ModelFileConverter<MODEL_FILE_CHUNK_MODL, 65, ModelFileModlMeshesToGeometry>},
};
// The header declares the table without a bound, so other files cannot take its size and need this
// count. It has to stay below the table, in the same file.
const unsigned ModelFileModlLateConverterCount = unsigned(std::size(ModelFileModlLateConverters));
