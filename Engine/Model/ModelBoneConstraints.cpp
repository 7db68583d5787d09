// Bone constraints: the records made from the model file at load and by the
// IModel operations, their export as descriptions, and the default head
// set-up. The simulation moves the records after inverse kinematics.

#include "Engine/Model/ModelBoneConstraint.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelBoneScales.h"
#include "Engine/Model/ModelEffects.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/BitArray.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/ModelFileFormat/ModelFileFormat.h"
#include "Kits/Anim/Anim.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace NModel {

namespace {

// Builds and edits a model's list of bone constraint records, kept in ascending bone order. At
// load, file constraints are merged with overrides, filtered to bones in use, sorted and turned
// into records; the CModel operations then add, update, remove or export records in the same list.
// Both ways of making a record allocate it, set it to the bone's rest pose, copy the fields and
// then resolve the links. The head set-up at the end uses those operations in place of the model's
// own constraints.
enum : unsigned { BONE_CONSTRAINT_LINK_GROW = 10 };

// 180/pi and pi/180: link angles are in degrees in files and descriptions, while the trigonometry
// here works in radians.
constexpr float kBoneConstraintDegrees = 57.29578f;
constexpr float kBoneConstraintRadians = 0.017453292f;

// The default head set-up; on for the rest of the process once switched on.
bool s_defaultHeadConstraint = false;

// ---- Records ----

BoneConstraint* BoneConstraintNew(uint32_t bone) {
    // The record is constructed in place in a MemAlloc block, so it must be released with
    // BoneConstraintFree and not with delete.
    void* memory = MemAlloc(MEM_ARENA_DEFAULT, sizeof(BoneConstraint), 0, true, __FILE__,
                            __LINE__, MODEL_MEM_CATEGORY, 0);
    auto* record = new (memory) BoneConstraint;
    record->links.SetGrowSize(BONE_CONSTRAINT_LINK_GROW);
    record->boneIndex = bone;
    return record;
}

void BoneConstraintFree(BoneConstraint* record) {
    // Placement new needs an explicit destructor call; it has to run while the block is still
    // allocated, as it tears down the links array inside the record.
    record->~BoneConstraint();
    MemFree(record);
}

const char* BoneConstraintBoneName(const Granny::Skeleton* skeleton, uint32_t bone) {
    // The bone index is not range-checked here; only a null name is handled, by returning an empty
    // string that can go straight to a %s.
    const char* name = skeleton->Bones.Data()[bone].Name.Get();
    return name ? name : "";
}

// The bone's rest inverse world matrix as a 3x4; null when it is not valid.
bool BoneConstraintRestInverseWorld(const Granny::Skeleton* skeleton, uint32_t bone, Transform* out) {
    // The matrix is converted into out before it is checked, so out holds the unusable matrix when
    // this returns false. Both callers then overwrite it with the identity.
    Matrix inverse;
    std::memcpy(&inverse, skeleton->Bones.Data()[bone].InverseWorld4x4, sizeof(inverse));
    ModelMatrixFromGranny(out, inverse);
    return MathTransformIsValid(*out);
}

// Into the space of bone's parent: the parent's rest inverse world matrix
// (its 3x3 turns directions); the identity for a root bone or a matrix that
// is not valid.
Transform BoneConstraintParentSpace(const Granny::Skeleton* skeleton, uint32_t bone) {
    Transform space;
    const int32_t parent = skeleton->Bones.Data()[bone].ParentIndex;
    // The order of the tests matters: a negative parent is caught before the cast to unsigned, and
    // the range check comes before the parent's matrix is read.
    if (parent < 0 || uint32_t(parent) >= skeleton->Bones.Count() ||
        !BoneConstraintRestInverseWorld(skeleton, uint32_t(parent), &space))
        MathTransformIdentity(&space);
    return space;
}

Transform BoneConstraintInverse(Transform transform) {
    MathTransformInvert(&transform);
    return transform;
}

// Initialises the record from its bone's rest pose under the model's
// transform M: the rest tangent, the simulated state at rest.
void BoneConstraintInitFromBone(const CModel* model, BoneConstraint* record) {
    // Needs a skeleton and a record whose boneIndex is already set and in range, since neither is
    // checked here.
    const Granny::Skeleton* skeleton = model->m_skeleton;
    const uint32_t bone = record->boneIndex;
    const Granny::Transform rest = skeleton->Bones.Data()[bone].LocalTransform;
    const Vec3 n = MathNormalizeCopy(rest.Position, 1e-6f);
    // The reference is +z, except for a bone offset pointing along -z, where the cross product
    // with z would vanish and -x is used instead.
    const Vec3 reference = 1.0f + n.z < 1e-6f ? Vec3{-1, 0, 0} : Vec3{0, 0, 1};
    // The double cross product gives the part of the reference perpendicular to n, negated. With n
    // = +x and reference +z, the inner product is (0, -1, 0) and the tangent is (0, 0, -1).
    record->tangent = MathCross(n, MathCross(n, reference));

    Transform inverseWorld;
    if (!BoneConstraintRestInverseWorld(skeleton, bone, &inverseWorld)) {
        ModelLog(model, LOG_SEVERITY_ERROR, "Bone constraint on bone '%s': its rest inverse world matrix is not valid",
                 BoneConstraintBoneName(skeleton, bone));
        // The record is still created after the error; with the identity its rest position becomes
        // the origin of the model's space.
        MathTransformIdentity(&inverseWorld);
    }
    record->angularAxis = {1, 0, 0};
    record->angularSpeed = 0.0f;
    record->distanceVelocity = {0, 0, 0};
    record->twistSign = 0.0f;
    // The bone's rest world position, and its tangent turned out of the
    // parent's rest space, both under M.
    const Transform world = BoneConstraintInverse(inverseWorld);
    // The translation sits in the fourth column of the 3x4 matrix.
    const Vec3 restPosition = {world.m[0][3], world.m[1][3], world.m[2][3]};
    record->worldPosition = MathTransformPoint(model->m_transform, restPosition);
    // The angular origin equals the world position, and the speeds above are zero, so the
    // simulation starts without a jump.
    record->angularOrigin = record->worldPosition;
    // BoneConstraintParentSpace gives an inverse world matrix, so inverting it leads from the
    // parent's space back to the world. The tangent was built from the bone's local position,
    // which is relative to the parent. It is transformed as a vector, so translations do not
    // affect it.
    const Transform parentWorld = BoneConstraintInverse(BoneConstraintParentSpace(skeleton, bone));
    record->worldTangent =
        MathTransformVector(model->m_transform, MathTransformVector(parentWorld, record->tangent));
}

// Each field of a file record or description beside its place in a
// constraint record: visit(source field, record field).
template <class TSource, class FVisit>
void BoneConstraintFields(TSource& source, BoneConstraint& record, FVisit visit) {
    // One list serves both directions: BoneConstraintSetFields assigns source to record and
    // GetBoneConstraints assigns record to description. A field added here is therefore loaded,
    // updated and exported together. The bone and the links are left to the callers, because they
    // need token lookups.
    visit(source.distanceInnerType, record.distanceInnerType);
    visit(source.distanceOuterType, record.distanceOuterType);
    visit(source.angleType, record.angleType);
    visit(source.twistType, record.twistType);
    visit(source.flags, record.flags);
    // The visits use the base block, so an export returns the values as they were set and not the
    // current ones.
    float* params = record.baseParams;
    visit(source.animBlend, params[BONE_CONSTRAINT_PARAM_ANIM_BLEND]);
    visit(source.collisionRadius, params[BONE_CONSTRAINT_PARAM_COLLISION_RADIUS]);
    visit(source.drag, params[BONE_CONSTRAINT_PARAM_DRAG]);
    visit(source.ellipseRatio, params[BONE_CONSTRAINT_PARAM_ELLIPSE_RATIO]);
    visit(source.gravity, params[BONE_CONSTRAINT_PARAM_GRAVITY]);
    visit(source.twistOffset, params[BONE_CONSTRAINT_PARAM_TWIST_OFFSET]);
    visit(source.wind, params[BONE_CONSTRAINT_PARAM_WIND]);
    visit(source.angle[0], params[BONE_CONSTRAINT_PARAM_ANGLE_MIN]);
    visit(source.angle[1], params[BONE_CONSTRAINT_PARAM_ANGLE_MAX]);
    visit(source.angleStrength, params[BONE_CONSTRAINT_PARAM_ANGLE_STRENGTH]);
    visit(source.distanceInner[0], params[BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MIN]);
    visit(source.distanceInner[1], params[BONE_CONSTRAINT_PARAM_DISTANCE_INNER_MAX]);
    visit(source.distanceInnerStrength, params[BONE_CONSTRAINT_PARAM_DISTANCE_INNER_STRENGTH]);
    visit(source.distanceOuter[0], params[BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MIN]);
    visit(source.distanceOuter[1], params[BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_MAX]);
    visit(source.distanceOuterStrength, params[BONE_CONSTRAINT_PARAM_DISTANCE_OUTER_STRENGTH]);
    visit(source.twist[0], params[BONE_CONSTRAINT_PARAM_TWIST_MIN]);
    visit(source.twist[1], params[BONE_CONSTRAINT_PARAM_TWIST_MAX]);
    visit(source.twistStrength, params[BONE_CONSTRAINT_PARAM_TWIST_STRENGTH]);
}

// Types, flags and parameters from a file record (read by value: it is
// byte-packed) or a description; the current block starts as the base.
template <class TSource>
void BoneConstraintSetFields(BoneConstraint* record, const TSource& source) {
    BoneConstraintFields(source, *record, [](auto value, auto& field) { field = value; });
    // Applying a description to an existing record also resets its current parameters, whatever
    // they had become.
    std::copy(std::begin(record->baseParams), std::end(record->baseParams), record->currentParams);
}

// ---- Links ----

// The unit direction of a link's angles (degrees), before the turn into
// its bone's parent space: azimuth 90 and angle 0 point along +x.
Vec3 BoneConstraintLinkDirection(float angle, float azimuth) {
    const float a = angle * kBoneConstraintRadians;
    const float z = azimuth * kBoneConstraintRadians;
    // Azimuth turns about z starting from -y, and a positive angle tips the direction towards -z:
    // azimuth 0 with angle 30 gives (0, -0.866, -0.5). The squares sum to 1 for any input, so no
    // normalising is needed.
    return {std::sin(z) * std::cos(a), -std::cos(z) * std::cos(a), -std::sin(a)};
}

void BoneConstraintAddLink(const Granny::Skeleton* skeleton, BoneConstraint* record, uint32_t bone, float angle,
                           float azimuth, float min, float max) {
    // The space is that of the linked bone's parent, not of the constrained bone's.
    // BoneConstraintLinkAngles has to undo the same turn, so the two must change together.
    const Vec3 direction =
        MathTransformVector(BoneConstraintParentSpace(skeleton, bone), BoneConstraintLinkDirection(angle, azimuth));
    record->links.Add({bone, direction, min, max});
}

// The simulation acts on the first BONE_CONSTRAINT_MAX_LINKS links: a
// record with more is logged and keeps those.
void BoneConstraintKeepFirstLinks(const CModel* model, BoneConstraint* record) {
    // Called after the links are added on both the file and the description path, so a record
    // leaves either one within the limit.
    const uint32_t count = record->links.Count();
    if (count <= BONE_CONSTRAINT_MAX_LINKS)
        return;
    ModelLog(model, LOG_SEVERITY_ERROR, "Bone constraint on bone '%s' has %u links; the first %u are kept",
             BoneConstraintBoneName(model->m_skeleton, record->boneIndex), count, BONE_CONSTRAINT_MAX_LINKS);
    record->links.Trim(BONE_CONSTRAINT_MAX_LINKS);
}

// A description's link angles of a stored direction (the inverse of
// BoneConstraintAddLink; an angle below the horizontal reads as its mirror
// above it).
void BoneConstraintLinkAngles(const Granny::Skeleton* skeleton, const BoneConstraintLink& link,
                              ModelBoneConstraintLinkDesc* out) {
    // Inverting the parent space takes the stored direction back to the frame in which
    // BoneConstraintLinkDirection made it.
    const Vec3 w =
        MathTransformVector(BoneConstraintInverse(BoneConstraintParentSpace(skeleton, link.bone)), link.direction);
    Vec3 axis;
    float azimuth = 0.0f;
    MathRotationBetween({0, -1, 0}, {w.x, w.y, 0}, &axis, &azimuth);
    // The sign of the azimuth comes from the rotation axis: from -y to +x the axis is +z and the
    // result is 90, from -y to -x it is -z and the result is -90. An azimuth set as 270 therefore
    // reads back as -90.
    if (axis.z < 0)
        azimuth = -azimuth;
    float angle = 0.0f;
    // Folding x and y into one horizontal length removes the azimuth, leaving the tilt alone. A
    // horizontal length of 0.866 with z at -0.5 gives 30 degrees.
    MathRotationBetween({0, -1, 0}, {0, -std::sqrt(w.x * w.x + w.y * w.y), w.z}, &axis, &angle);
    out->azimuth = azimuth * kBoneConstraintDegrees;
    out->angle = angle * kBoneConstraintDegrees;
}

// Sets the record from a description: fields, then the links to other
// bones of the skeleton.
void BoneConstraintSetFromDesc(const CModel* model, BoneConstraint* record, const ModelBoneConstraintDesc& desc) {
    BoneConstraintSetFields(record, desc);
    // Dropping the old links makes an update replace them; without this, each update would append
    // to the previous set.
    record->links.SetCount(0);
    const uint32_t boneCount = model->m_skeleton->Bones.Count();
    for (const ModelBoneConstraintLinkDesc& link : desc.links) {
        const int32_t bone = model->GetBoneIndex(link.token);
        // Skips links to unknown bones, to bones past the end of the skeleton and to the
        // constrained bone itself. The last test concerns the record's own bone: if that is out of
        // range, no link is added at all.
        if (bone < 0 || uint32_t(bone) >= boneCount || uint32_t(bone) == record->boneIndex ||
            record->boneIndex >= boneCount)
            continue;
        BoneConstraintAddLink(model->m_skeleton, record, uint32_t(bone), link.angle, link.azimuth,
                              link.distance[0], link.distance[1]);
    }
    BoneConstraintKeepFirstLinks(model, record);
}

// ---- Creation from the files ----

// The bones that geometry, effects and cloth use, each with its ancestors.
class CBoneConstraintUsedBones {
public:
    // Tokens are computed once per bone, so a position in m_tokens is a bone index. No bone counts
    // as used until the Mark methods have run.
    explicit CBoneConstraintUsedBones(const Granny::Skeleton* skeleton) : m_skeleton(skeleton) {
        m_tokens.SetCount(skeleton->Bones.Count());
        for (uint32_t i = 0; i < m_tokens.Count(); ++i)
            m_tokens[i] = ModelBoneTokenAt(skeleton, i);
    }

    // The bone whose name has the token, or -1.
    int32_t Find(Token64 token) const {
        // A linear scan; if two bones share a token, the lower index is returned.
        for (uint32_t i = 0; i < m_tokens.Count(); ++i)
            if (m_tokens[i] == token)
                return int32_t(i);
        return -1;
    }
    bool IsUsed(uint32_t bone) const { return m_used.Test(bone); }

    // Marks the bone and its ancestors up to the first one marked before.
    void Mark(Token64 token) {
        int32_t bone = Find(token);
        // Stopping at a marked bone is enough, because its ancestors were marked along with it.
        // With bones 4 and 5 both children of 1, marking 4 sets 4, 1 and 1's ancestors; marking 5
        // then sets only 5. A token that matches no bone marks nothing.
        while (bone >= 0 && !m_used.Test(uint32_t(bone))) {
            m_used.Set(uint32_t(bone));
            const int32_t parent = m_skeleton->Bones.Data()[bone].ParentIndex;
            // A parent is followed only if its index is lower than the child's, so the walk ends
            // even on a skeleton whose parent indices form a loop.
            bone = parent < bone ? parent : -1;
        }
    }
    // Marks one bone per list element; the caller's function picks the token out of the element,
    // which lets lists of different record types share the loop.
    template <class T, class FToken>
    void MarkAll(const NPackFile::TPackArray<T>& list, FToken token) {
        for (uint32_t i = 0; i < list.Count(); ++i)
            Mark(token(ModelEffectAt(list, i)));
    }
    void MarkTokens(const NPackFile::TPackArray<Token64>& list) {
        MarkAll(list, [](Token64 token) { return token; });
    }

    void MarkGeometry(const ModelFileGeometry& geometry) {
        for (uint32_t i = 0; i < geometry.meshes.Count(); ++i)
            if (const ModelMeshData* mesh = geometry.meshes.Data()[i].Get())
                MarkTokens(mesh->boneBindings);
    }
    void MarkEffects(const ModelFileData& data) {
        const auto bone = [](const auto& record) -> Token64 { return record.bone; };
        // These sections are pointers that may be null and are then skipped. The lists used
        // directly further down need no such test, since an empty one runs no iterations.
        if (const ModelLightningData* lightning = data.lightningData.Get())
            MarkAll(lightning->nodes, bone);
        if (const ModelCloudData* clouds = data.cloudData.Get())
            MarkAll(clouds->emitters, bone);
        if (const ModelStreakData* streaks = data.streakData.Get())
            MarkAll(streaks->anchors, bone);
        if (const ModelLightData* lights = data.lightData.Get())
            MarkAll(lights->effectLights, bone);
        MarkAll(data.obstacles, bone);
        for (uint32_t i = 0; i < data.softBodyData.Count(); ++i)
            MarkTokens(data.softBodyData.Data()[i].bones);
        for (uint32_t i = 0; i < data.clothData.Count(); ++i) {
            const ModelClothData& cloth = data.clothData.Data()[i];
            for (uint32_t g = 0; g < cloth.groups.Count(); ++g)
                MarkAll(cloth.groups.Data()[g].weights, [](const ModelClothBoneWeight& w) -> Token64 { return w.token; });
        }
        // These names are looked up as bone names too; those that match no bone have no effect.
        MarkTokens(data.actionOffsetNames);
    }

private:
    // Borrowed, and read on each Mark to find parents, so the skeleton must outlive this object.
    const Granny::Skeleton* m_skeleton;
    TFArray<Token64> m_tokens;
    TBitArray<> m_used;
};

// The file's constraints: the base ones in file order, each override
// replacing the one of its bone or added after them.
TFArray<const ModelBoneConstraint*> BoneConstraintCandidates(const ModelSkeletonData& skeletonData,
                                                             const ModelSkeletonOverrides* overrides) {
    // The array holds pointers into the file data, so it is usable only while those files stay
    // loaded.
    TFArray<const ModelBoneConstraint*> candidates;
    for (uint32_t i = 0; i < skeletonData.boneConstraints.Count(); ++i)
        candidates.Add(&skeletonData.boneConstraints.Data()[i]);
    // A null overrides pointer simply skips the loop.
    for (uint32_t i = 0; overrides && i < overrides->boneConstraints.Count(); ++i) {
        const ModelBoneConstraint* override = &overrides->boneConstraints.Data()[i];
        const Token64 token = override->token;
        // The search also covers overrides added earlier in this loop, so the later of two
        // overrides for a new bone wins. Base constraints for A and B with overrides for B and C
        // give A, the override of B, then C.
        const auto same = std::find_if(candidates.begin(), candidates.end(),
                                       [&](const ModelBoneConstraint* c) { return Token64(c->token) == token; });
        if (same != candidates.end())
            *same = override;
        else
            candidates.Add(override);
    }
    return candidates;
}

// Keeps a file constraint with its resolved bone index, so that sorting and record creation need
// no further lookup.
struct BoneConstraintPair {
    const ModelBoneConstraint* stored;
    uint32_t bone;
};

BoneConstraint* BoneConstraintFromFile(const CModel* model, const CBoneConstraintUsedBones& bones,
                                       const BoneConstraintPair& pair) {
    BoneConstraint* record = BoneConstraintNew(pair.bone);
    BoneConstraintInitFromBone(model, record);
    const ModelBoneConstraint& stored = *pair.stored;
    BoneConstraintSetFields(record, stored);
    // Links are resolved through the token table built for this load. One whose bone is not in the
    // skeleton is dropped and the rest are kept.
    for (uint32_t i = 0; i < stored.links.Count(); ++i) {
        const ModelBoneConstraintLink link = ModelEffectAt(stored.links, i);
        const int32_t bone = bones.Find(link.token);
        if (bone >= 0)
            BoneConstraintAddLink(model->m_skeleton, record, uint32_t(bone), link.angle, link.azimuth,
                                  link.distance[0], link.distance[1]);
    }
    BoneConstraintKeepFirstLinks(model, record);
    return record;
}

// The list is created on first use. RemoveAllBoneConstraints empties it without deleting it, so
// later calls get the same array back.
TFArray<BoneConstraint*>* BoneConstraintEnsureList(CModel* model) {
    if (!model->m_boneConstraints)
        model->m_boneConstraints = new TFArray<BoneConstraint*>;
    return model->m_boneConstraints;
}

}  // namespace

void ModelCreateBoneConstraints(CModel* model) {
    CTelemetryZone zone("ModelCreatBoneConstraint");
    // Clearing comes before the early returns, so a model that turns out to have no skeleton or no
    // constraints does not keep records from before.
    model->RemoveAllBoneConstraints();
    const Granny::Skeleton* skeleton = model->m_skeleton;
    if (!skeleton)
        return;
    ASSERTMSG(model->m_geomFiles.Count() == 1, "m_geomFiles.Count() == 1");
    // Still needed where the assertion does not stop execution, because the first element is read
    // next.
    if (!model->m_geomFiles.Count())
        return;
    const CModelFile* geometry = model->m_geomFiles[0];
    // Constraints and effects come from the animation bank's model file if there is one; meshes
    // and overrides come from the geometry file in either case.
    const CModelFile* dataFile =
        model->m_animationBanks && model->m_animationBanks->bankModelFile ? model->m_animationBanks->bankModelFile
                                                                          : geometry;
    const ModelFileData* fileData = dataFile->m_data;
    const ModelSkeletonData* skeletonData = dataFile->GetSkeletonData();
    ASSERT(fileData);
    ASSERT(skeletonData);
    // Without base constraints nothing is created, even if the geometry file has overrides.
    if (!fileData || !skeletonData || !skeletonData->boneConstraints.Count())
        return;
    const TFArray<const ModelBoneConstraint*> candidates =
        BoneConstraintCandidates(*skeletonData, geometry->m_skeletonOverrides);

    CBoneConstraintUsedBones bones(skeleton);
    // Bones must be marked from both the meshes and the effects before the filter below, otherwise
    // constraints on bones in use would be dropped.
    if (geometry->m_geomData)
        bones.MarkGeometry(*geometry->m_geomData);
    bones.MarkEffects(*fileData);
    TFArray<BoneConstraintPair> pairs;
    for (const ModelBoneConstraint* candidate : candidates) {
        const int32_t bone = bones.Find(candidate->token);
        if (bone >= 0 && bones.IsUsed(uint32_t(bone)))
            pairs.Add({candidate, uint32_t(bone)});
    }
    // AddBoneConstraint finds its insertion point, and UpdateBoneConstraint stops early, by
    // relying on this ascending order.
    std::sort(pairs.begin(), pairs.end(),
              [](const BoneConstraintPair& a, const BoneConstraintPair& b) { return a.bone < b.bone; });

    TFArray<BoneConstraint*>* list = BoneConstraintEnsureList(model);
    // Reserves room for all the records up front, so the Add calls below need not grow the array.
    list->SetAlloc(pairs.Count(), 0);
    for (const BoneConstraintPair& pair : pairs)
        list->Add(BoneConstraintFromFile(model, bones, pair));
}

// ---- The IModel operations ----

int CModel::AddBoneConstraint(const ModelBoneConstraintDesc* desc) {
    const int32_t bone = desc ? GetBoneIndex(desc->bone) : -1;
    // Returns 0 for a null description, an unknown bone or a root bone; a constraint is only added
    // to a bone that has a parent.
    if (bone < 0 || GetBoneParent(uint32_t(bone)) < 0)
        return 0;
    TFArray<BoneConstraint*>* list = BoneConstraintEnsureList(this);
    uint32_t at = 0;
    // Finds the first record whose bone is not below the wanted one. With records on bones 2, 5
    // and 9, bone 7 stops at position 2 and is inserted before 9, while bone 5 stops at position 1
    // and is updated in place.
    while (at < list->Count() && (*list)[at]->boneIndex < uint32_t(bone))
        ++at;
    if (at < list->Count() && (*list)[at]->boneIndex == uint32_t(bone)) {
        // The existing record is not initialised from the bone again, so its simulated position
        // and speeds carry on while fields and links are replaced.
        BoneConstraintSetFromDesc(this, (*list)[at], *desc);
        return 1;
    }
    BoneConstraint* record = BoneConstraintNew(uint32_t(bone));
    BoneConstraintInitFromBone(this, record);
    BoneConstraintSetFromDesc(this, record, *desc);
    list->Insert(at, record);
    return 1;
}

int CModel::UpdateBoneConstraint(const ModelBoneConstraintDesc* desc) {
    // HasBoneConstraints is tested first because the loop below dereferences the list. Unlike
    // AddBoneConstraint, this never creates a record: it returns 0 if the bone has none.
    const int32_t bone = desc && HasBoneConstraints() ? GetBoneIndex(desc->bone) : -1;
    if (bone < 0)
        return 0;
    for (BoneConstraint* record : *m_boneConstraints) {
        // Records are in bone order, so none after this one can match.
        if (record->boneIndex > uint32_t(bone))
            break;
        if (record->boneIndex == uint32_t(bone)) {
            BoneConstraintSetFromDesc(this, record, *desc);
            return 1;
        }
    }
    return 0;
}

void CModel::RemoveBoneConstraint(Token64 token) {
    const int32_t bone = HasBoneConstraints() ? GetBoneIndex(token) : -1;
    if (bone < 0)
        return;
    for (uint32_t i = 0; i < m_boneConstraints->Count(); ++i) {
        if ((*m_boneConstraints)[i]->boneIndex == uint32_t(bone)) {
            // The record is freed before its entry goes, as the list holds the only pointer used
            // here to reach it.
            BoneConstraintFree((*m_boneConstraints)[i]);
            m_boneConstraints->Delete(i);
            return;
        }
    }
}

void CModel::RemoveAllBoneConstraints() {
    if (!m_boneConstraints)
        return;
    for (BoneConstraint* record : *m_boneConstraints)
        BoneConstraintFree(record);
    // Takes the freed pointers out of the list, which would otherwise be visited again by the next
    // operation.
    m_boneConstraints->SetCount(0);
}

void CModel::GetBoneConstraints(std::vector<ModelBoneConstraintDesc>* out) const {
    if (!out)
        return;
    // Cleared before the checks, so the caller gets an empty vector and not old entries when there
    // is nothing to export.
    out->clear();
    if (!m_boneConstraints || !m_skeleton)
        return;
    for (BoneConstraint* record : *m_boneConstraints) {
        ModelBoneConstraintDesc& desc = out->emplace_back();
        // The same field list as for loading, with the assignment reversed: the description's
        // field is taken by reference and the record's by value.
        BoneConstraintFields(desc, *record, [](auto& field, auto value) { field = value; });
        desc.bone = GetBoneToken(record->boneIndex);
        for (const BoneConstraintLink& link : record->links) {
            ModelBoneConstraintLinkDesc& linkDesc = desc.links.emplace_back();
            linkDesc.token = GetBoneToken(link.bone);
            linkDesc.distance[0] = link.min;
            linkDesc.distance[1] = link.max;
            // Angles are worked out from the stored direction, so they may differ in form from
            // those originally given while the distances come back unchanged.
            BoneConstraintLinkAngles(m_skeleton, link, &linkDesc);
        }
    }
}

// ---- The default head set-up ----

void ModelEnableDefaultHeadConstraint() {
    s_defaultHeadConstraint = true;
}

void ModelTestDisableDefaultHeadConstraint() {
    s_defaultHeadConstraint = false;
}

void ModelSetupDefaultHeadConstraint(CModel* model) {
    if (!s_defaultHeadConstraint || !model->m_skeleton || (model->m_flags & MODEL_FLAG_HEAD_CONSTRAINT_DONE))
        return;
    // Set before the bones are looked up, so a model without a matching neck is not tried again. A
    // call made while the set-up is off, or before there is a skeleton, returns above and leaves
    // the flag clear for a later attempt.
    model->m_flags |= MODEL_FLAG_HEAD_CONSTRAINT_DONE;
    const Token64 neckToken = Token64FromStr("neck01");
    const int32_t neck = model->GetBoneIndex(neckToken);
    if (neck < 0)
        return;
    const BoneScaleEntry scale = {neckToken, BONE_SCALE_SCALE, {0, 0, 0}, {2.0f, 2.0f, 2.0f}, {-0.9f, 0, 0}};
    // The neck is scaled as soon as it is found, even if the head test below then prevents the
    // constraint.
    model->SetBoneScales(1, &scale);
    ModelBoneConstraintDesc desc = {};
    desc.bone = Token64FromStr("head");
    const int32_t head = model->GetBoneIndex(desc.bone);
    // The head must be a direct child of the neck; with another bone between them, the model keeps
    // the constraints it has.
    if (head < 0 || model->GetBoneParent(uint32_t(head)) != neck)
        return;
    desc.flags = BONE_CONSTRAINT_ANGLE;
    desc.drag = 1.0f;
    desc.angleStrength = 4.0f;
    desc.angle[0] = 0.0f;
    desc.angle[1] = 0.7f;
    // Removes the constraints made from the files, so the head's is the only one left. This comes
    // after the checks, so a model that fails them loses nothing.
    model->RemoveAllBoneConstraints();
    model->AddBoneConstraint(&desc);
}

}  // namespace NModel
