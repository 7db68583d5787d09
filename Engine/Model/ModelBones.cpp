// Bone matrices of a model: local and world queries, lookups by token,
// attach points and the world-matrix lock.

#include "Engine/Model/ModelBones.h"

#include "Engine/Gr/GrModel.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Set once the first invalid matrix given to SetWorldBoneMatrix was reported.
bool s_bonesInputReported = false;

// A null skeleton counts as zero bones, so the index checks built on this count refuse every index
// without a null test of their own.
uint32_t ModelBonesCount(const Granny::Skeleton* skeleton) {
    return skeleton ? skeleton->Bones.Count() : 0;
}

// The bones both the skeleton and the world pose have.
uint32_t ModelBonesPoseCount(const Granny::Skeleton* skeleton, const Granny::WorldPose* worldPose) {
    return std::min(ModelBonesCount(skeleton), uint32_t(Granny::GetWorldPoseBoneCount(worldPose)));
}

// Checks nothing: the caller must already have compared index with the bone count, which also
// rules out a null skeleton.
const Granny::Bone& ModelBonesAt(const Granny::Skeleton* skeleton, uint32_t index) {
    return skeleton->Bones.Data()[index];
}

Matrix ModelBonesInverseWorld(const Granny::Bone& bone) {
    Matrix inverse;
    // A raw byte copy, so the bone's InverseWorld4x4 must have the size and element order of
    // Matrix.
    std::memcpy(&inverse, bone.InverseWorld4x4, sizeof(inverse));
    return inverse;
}

const char* ModelBonesName(const Granny::Bone& bone) {
    const char* name = bone.Name.Get();
    // Keeps a nameless bone printable where the result goes to a %s in the log.
    return name ? name : "";
}

// The 3x4 of a kit transform.
Transform ModelBonesTransformMatrix(const Granny::Transform& transform) {
    Matrix granny;
    Granny::BuildTransform4x4(transform, &granny);
    Transform out;
    ModelMatrixFromGranny(&out, granny);
    return out;
}

// The composite matrix row-vector product (inverse * world), written
// transposed: palette row r is composite column r.
void ModelBonesWriteComposite(const Matrix& inverse, const Matrix& world, Transform* out) {
    // Column 3 of the product is left out, as a 3x4 has no row for it. Example with translations
    // only: inverse row 3 is (-1, -2, -3, 1) and world row 3 is (1, 2, 4, 1). For c = 2, column[3]
    // = -3 * 1 + 1 * 4 = 1, which lands in out->m[2][3]: the bone stands one above its rest place.
    for (int c = 0; c < 3; ++c) {
        float column[4];
        for (int r = 0; r < 4; ++r)
            column[r] = inverse.m[r][0] * world.m[0][c] + inverse.m[r][1] * world.m[1][c] +
                        inverse.m[r][2] * world.m[2][c] + inverse.m[r][3] * world.m[3][c];
        std::memcpy(out->m[c], column, sizeof(column));
    }
}

// The bone's local-pose transform; null for a bad index or without a pose.
Granny::Transform* ModelBonesLocal(const CModel& model, uint32_t index) {
    // The pose pointer is tested before its bone count is read. Both counts bound the index, since
    // the pose may hold fewer bones than the skeleton.
    if (index >= ModelBonesCount(model.m_skeleton) || !model.m_localPose ||
        index >= uint32_t(Granny::GetLocalPoseBoneCount(model.m_localPose)))
        return nullptr;
    // This points into the pose itself, so a write through it changes the model's local pose.
    return Granny::GetLocalPoseTransform(model.m_localPose, int32_t(index));
}

// The bone's world matrix while the world pose holds a built pose; null
// otherwise and for a bad index.
const Matrix* ModelBonesWorld(const CModel& model, uint32_t index) {
    // The flag is tested besides the pointer because a world pose can exist before the model has
    // marked it as built.
    if (!model.m_worldPose || !(model.m_flags & MODEL_FLAG_WORLD_POSE_VALID) ||
        index >= ModelBonesPoseCount(model.m_skeleton, model.m_worldPose))
        return nullptr;
    return Granny::GetWorldPose4x4(model.m_worldPose, int32_t(index));
}

}  // namespace

uint32_t ModelWriteCompositePalette(const Granny::Skeleton* skeleton, Granny::WorldPose* worldPose,
                                    Transform* palette, uint32_t paletteCount) {
    if (!skeleton || !worldPose || !palette)
        return 0;
    // With 4 bones, a palette of 5 gets 4 entries and keeps its last one as it was; a palette of 1
    // gets bone 0 alone.
    const uint32_t count = std::min(ModelBonesPoseCount(skeleton, worldPose), paletteCount);
    const Matrix* world = Granny::GetWorldPose4x4Array(worldPose);
    for (uint32_t i = 0; i < count; ++i)
        ModelBonesWriteComposite(ModelBonesInverseWorld(ModelBonesAt(skeleton, i)), world[i], &palette[i]);
    return count;
}

Token64 CModel::GetBoneToken(uint32_t index) const {
    ASSERTMSG(m_skeleton && index < ModelBonesCount(m_skeleton),
              "m_skeleton && index < (unsigned)m_skeleton->BoneCount");
    // After the assert a null skeleton still has to answer, and 0 serves as the failure token.
    return m_skeleton ? ModelBoneTokenAt(m_skeleton, index) : 0;
}

// Hands out the pose's own matrices, not a copy. Edits show in the world queries at once but reach
// the renderer's palette only through UnlockWorldMatrices(true).
int CModel::LockWorldMatrices(Matrix** outMatrices, uint32_t* outBoneCount) {
    ASSERTMSG(outBoneCount && outMatrices, "numBones && dest");
    // The lock is one flag, not a counter: a second call fails until the unlock. On failure
    // neither output is written and the caller holds no lock.
    if (!outBoneCount || !outMatrices || !m_skeleton || !m_worldPose ||
        (m_flags & MODEL_FLAG_WORLD_MATRICES_LOCKED))
        return 0;
    *outMatrices = Granny::GetWorldPose4x4Array(m_worldPose);
    *outBoneCount = ModelBonesPoseCount(m_skeleton, m_worldPose);
    m_flags |= MODEL_FLAG_WORLD_MATRICES_LOCKED;
    return 1;
}

void CModel::UnlockWorldMatrices(bool changed) {
    if (!m_skeleton || !(m_flags & MODEL_FLAG_WORLD_MATRICES_LOCKED))
        return;
    Transform* palette = nullptr;
    // Without a renderer model the palette stays null, which the assert reports even when nothing
    // was changed.
    const uint32_t paletteCount = m_model ? GrModelGetTransforms(m_model, &palette) : 0;
    ASSERTMSG(palette, "compositeTransforms");
    if (changed && palette) {
        // A palette shorter than the skeleton takes the bones it has room for.
        ASSERTMSG(ModelBonesCount(m_skeleton) <= paletteCount,
                  "m_skeleton->BoneCount <= compositeBoneCount");
        // Nothing records which matrices the lock holder edited, so every bone that fits is
        // written again.
        ModelWriteCompositePalette(m_skeleton, m_worldPose, palette, paletteCount);
        GrModelInvalidateTransforms(m_model);
    }
    // Reached without a palette too; otherwise the flag would stay set and every later lock would
    // fail.
    m_flags &= ~MODEL_FLAG_WORLD_MATRICES_LOCKED;
}

int CModel::GetBoneRestLocalMatrix(uint32_t index, Transform* out) const {
    if (index >= ModelBonesCount(m_skeleton))
        return 0;
    // The rest transform comes from the skeleton, so this works without any pose.
    const Granny::Transform rest = ModelBonesAt(m_skeleton, index).LocalTransform;
    *out = ModelBonesTransformMatrix(rest);
    // Validity is only asserted here: out is already written and the result is still 1, unlike in
    // GetWorldBoneMatrix.
    ASSERTMSG(MathTransformIsValid(*out), "out->IsValid() && \"Invalid bone local matrix in zeropose\"");
    return 1;
}

int CModel::GetBoneLocalMatrix(uint32_t index, Transform* out) const {
    const Granny::Transform* local = ModelBonesLocal(*this, index);
    if (!local)
        return 0;
    *out = ModelBonesTransformMatrix(*local);
    ASSERTMSG(MathTransformIsValid(*out), "out->IsValid() && \"Invalid bone local matrix\"");
    return 1;
}

// The answer -1 stands for a root as well as for a bad index, so a walk up the parents ends on
// either.
int CModel::GetBoneParent(uint32_t index) const {
    if (index >= ModelBonesCount(m_skeleton))
        return -1;
    return ModelBonesAt(m_skeleton, index).ParentIndex;
}

int CModel::GetBoneLocalTransform(uint32_t index, Quat** outOrientation, Vec3** outPosition) {
    Granny::Transform* local = ModelBonesLocal(*this, index);
    if (!local)
        return 0;
    // The caller writes through the pointers after this returns, so both parts are flagged as
    // present beforehand.
    local->Flags |= Granny::TRANSFORM_HAS_POSITION | Granny::TRANSFORM_HAS_ORIENTATION;
    *outOrientation = &local->Orientation;
    *outPosition = &local->Position;
    return 1;
}

int CModel::GetBoneLocalScaleShear(uint32_t index, float (**outScaleShear)[3][3],
                                   Granny::Transform** outTransform) {
    // Flags are left alone here; the caller also gets the whole transform and can reach them
    // through it.
    Granny::Transform* local = ModelBonesLocal(*this, index);
    if (!local)
        return 0;
    *outScaleShear = &local->ScaleShear;
    *outTransform = local;
    return 1;
}

int CModel::GetWorldBoneMatrix(uint32_t index, Transform* out) const {
    const Matrix* granny = ModelBonesWorld(*this, index);
    if (!granny)
        return 0;
    // Converted into a local first, so that a refused matrix leaves the caller's out untouched.
    Transform world;
    ModelMatrixFromGranny(&world, *granny);
    if (!MathTransformIsValid(world)) {
        ModelLog(this, LOG_SEVERITY_ERROR, "Bad Matrix in GetWorldBoneMatrix - Bone %s\n",
                 ModelBonesName(ModelBonesAt(m_skeleton, index)));
        return 0;
    }
    *out = world;
    return 1;
}

Vec3* CModel::GetBoneWorldPosition(Vec3* out, uint32_t index) const {
    // The kit keeps the translation in row 3. A failed lookup gives the zero vector, which looks
    // the same as a bone at the origin, and the matrix is not tested for validity.
    const Matrix* world = ModelBonesWorld(*this, index);
    *out = world ? Vec3{world->m[3][0], world->m[3][1], world->m[3][2]} : Vec3{};
    return out;
}

int CModel::SetWorldBoneMatrix(uint32_t index, Transform& transform) {
    // An invalid matrix becomes the identity, in the caller's matrix too.
    if (!MathTransformIsValid(transform)) {
        if (!s_bonesInputReported) {
            // The whole address: a 64-bit pointer does not fit %x.
            ModelLog(this, LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s",
                     static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)), "Input",
                     "SetWorldBoneMatrix, \n");
            // The flag is shared by all models, so one report silences the rest of the process;
            // the replacement below still happens each time.
            s_bonesInputReported = true;
        }
        MathTransformIdentity(&transform);
    }
    // This comes after the repair, so the caller's invalid matrix is replaced even when the call
    // then fails. A built pose is not required, only a pose that has the bone.
    if (!m_worldPose || index >= ModelBonesPoseCount(m_skeleton, m_worldPose))
        return 0;
    // Only this one matrix changes: child bones and the composite palette keep their values.
    ModelMatrixToGranny(Granny::GetWorldPose4x4(m_worldPose, int32_t(index)), transform);
    return 1;
}

int CModel::GetBoneIndex(Token64 bone) const {
    return m_skeleton ? ModelFindBone(m_skeleton, bone) : -1;
}

Vec3* CModel::GetBoneWorldPositionByToken(Vec3* out, Token64 bone) const {
    // An unknown token gives -1, which becomes 0xFFFFFFFF and fails the bone count check, so out
    // becomes zero.
    return GetBoneWorldPosition(out, uint32_t(GetBoneIndex(bone)));
}

bool CModel::IsBoneEnabled(uint32_t index) const {
    // The count is tested first, so a bit set past the last bone does not enable anything.
    return index < ModelBonesCount(m_skeleton) && m_boneBits.Test(index);
}

int CModel::GetWorldBoneMatrixByToken(Token64 bone, Transform* out) const {
    return GetWorldBoneMatrix(uint32_t(GetBoneIndex(bone)), out);
}

namespace {

// The attach point with exactly the token, by a lower-bound search of the
// table in unsigned token order; null when absent.
const ModelAttachPoint* ModelBonesFindAttachPoint(const TFArray<ModelAttachPoint>& points, Token64 token) {
    uint32_t low = 0;
    uint32_t high = points.Count();
    // Entries before low have smaller tokens and entries from high on do not. Searching 6 in {5,
    // 6, 9}: middle 1 gives high = 1, middle 0 gives low = 1, and entry 1 matches.
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        if (uint64_t(points[middle].token) < uint64_t(token))
            low = middle + 1;
        else
            high = middle;
    }
    // low equals the count when the table is empty or every token is smaller, so the bound is
    // tested before the entry is read.
    return low < points.Count() && points[low].token == token ? &points[low] : nullptr;
}

Vec3 ModelBonesAttachOffset(const ModelAttachPoint& point) {
    Vec3 offset = point.runtimeOffset;
    if (point.offset) {
        Vec3 translation;
        // The record may lie at an unaligned address, so its translation is copied by bytes
        // instead of being read through the struct pointer.
        std::memcpy(&translation, reinterpret_cast<const uint8_t*>(point.offset) +
                                      offsetof(ModelFixedOffsetData, translation),
                    sizeof(translation));
        offset = offset + translation;
    }
    return offset;
}

}  // namespace

// The offset is in the bone's space and needs no pose.
int CModel::GetAttachPointOffset(Token64 attachPoint, Vec3* out) const {
    const ModelAttachPoint* point = ModelBonesFindAttachPoint(m_attachPoints, attachPoint);
    if (!point)
        return 0;
    *out = ModelBonesAttachOffset(*point);
    return 1;
}

int CModel::GetAttachPointWorldPosition(Token64 attachPoint, Vec3* out) const {
    const ModelAttachPoint* point = ModelBonesFindAttachPoint(m_attachPoints, attachPoint);
    if (!point)
        return 0;
    Transform world;
    // A boneIndex of -1 turns into a huge unsigned index and fails here, leaving out unwritten.
    if (!GetWorldBoneMatrix(uint32_t(point->boneIndex), &world))
        return 0;
    *out = MathTransformPoint(world, ModelBonesAttachOffset(*point));
    return 1;
}

}  // namespace NModel
