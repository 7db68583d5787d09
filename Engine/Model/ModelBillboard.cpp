// Billboard bones: bones flagged to face the camera.

#include "Engine/Model/ModelBones.h"

#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelInt.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// Keeps one camera view with two billboard matrices and turns flagged bones of a model to them.
// ModelSetView derives the matrices from the camera direction, and PrecomputeBillboardFlag marks
// models whose bank file has billboard bits. ApplyBillboards needs that mark and a world pose
// already built from the local pose. It writes the turned orientations into the local pose,
// rebuilds the world pose from it so that children follow, then puts the animated local pose back.
// The result therefore lives in the world pose alone, and the next pass starts from unturned
// bones.
enum : uint32_t {
    MODEL_BONE_FLAG_BILLBOARD_XY = 1u << 0,
    MODEL_BONE_FLAG_BILLBOARD_XYZ = 1u << 1,
    MODEL_VIEW_GROW_SIZE = 2,
};

// The view stack; its one record is made on first use.
TFArray<ModelView> s_modelView;

// Until the first ModelSetView both matrices are the identity, so readers get a valid rotation
// even when no camera has been set.
ModelView& ModelBillboardTopView() {
    if (!s_modelView.Count()) {
        s_modelView.SetGrowSize(MODEL_VIEW_GROW_SIZE);
        ModelView view = {};
        view.direction = {1.0f, 0.0f, 0.0f};
        for (int i = 0; i < 3; ++i)
            view.xyBillboard[i][i] = view.xyzBillboard[i][i] = 1.0f;
        s_modelView.Push(view);
    }
    return *s_modelView.Top();
}

Transform ModelBillboardRows(const float rows[3][4]) {
    Transform m;
    std::memcpy(m.m, rows, sizeof(m.m));
    return m;
}

// The bone flags of the root bank file's skeleton data; null without a
// bank, while its file is not ready, or without flags.
const NPackFile::TPackArray<uint32_t>* ModelBillboardBoneFlags(const CModel& model) {
    if (!model.m_animationBanks || !model.m_animationBanks->bankModelFile ||
        !model.m_animationBanks->bankModelFile->IsReady())
        return nullptr;
    const ModelSkeletonData* data = model.m_animationBanks->bankModelFile->GetSkeletonData();
    return data && data->boneFlags.Count() ? &data->boneFlags : nullptr;
}

// The caller keeps index below Count, as nothing is checked here. The memcpy reads the word
// without assuming that the file data is aligned.
uint32_t ModelBillboardFlagAt(const NPackFile::TPackArray<uint32_t>& flags, uint32_t index) {
    uint32_t flag;
    std::memcpy(&flag, flags.Data() + index, sizeof(flag));
    return flag;
}

// The kit 4x4's rotation as a 3x4 without scale or translation.
Transform ModelBillboardRotation(const Matrix& world) {
    Transform m;
    ModelMatrixFromGranny(&m, world);
    // With scale gone the matrix is a pure rotation, which the inversion and the quaternion
    // conversion in ModelBillboardTurnBone rely on.
    MathTransformRemoveScale(&m);
    for (int r = 0; r < 3; ++r)
        m.m[r][3] = 0.0f;
    return m;
}

// Turns bone's world matrix to the billboard and gives its local pose
// transform the orientation that holds it under its parent's world matrix.
void ModelBillboardTurnBone(CModel* model, int32_t bone, const float billboard[3][4]) {
    // Bones are visited in index order, so a flagged parent with a lower index already holds its
    // turned matrix here and the child's orientation is measured against that.
    Matrix* world = Granny::GetWorldPose4x4(model->m_worldPose, bone);
    ModelBillboardBoneMatrix(billboard, world);
    Transform local = ModelBillboardRotation(*world);
    const int32_t parent = model->m_skeleton->Bones.Data()[bone].ParentIndex;
    if (parent != Granny::NO_PARENT) {
        Transform parentInverse = ModelBillboardRotation(*Granny::GetWorldPose4x4(model->m_worldPose, parent));
        MathTransformInvert(&parentInverse);
        const Transform turned = local;
        // World is local followed by parent, so local is world followed by the parent's inverse.
        // Without this step the parent's rotation would be applied on top of the billboard when
        // the world pose is rebuilt.
        MathTransformMultiply(&local, turned, parentInverse);
    }
    Granny::Transform* transform = Granny::GetLocalPoseTransform(model->m_localPose, bone);
    transform->Orientation = MathTransformToQuat(local);
    // The orientation must be marked as present, since the bone's local transform may have carried
    // none before.
    transform->Flags |= Granny::TRANSFORM_HAS_ORIENTATION;
}

// A local pose of count bones in the model's arena; MemFree releases it.
Granny::LocalPose* ModelBillboardNewLocalPose(const CModel& model, int32_t count) {
    void* memory = MemAlloc(model.m_memArena, unsigned(Granny::GetLocalPoseSize(count)), 16, false,
                            __FILE__, __LINE__, model.m_memCategory, MEM_FLAG_MAY_FAIL);
    Granny::LocalPose* pose = memory ? Granny::NewLocalPoseInPlace(count, memory) : nullptr;
    if (!pose)
        MemFree(memory);
    return pose;
}

}  // namespace

const ModelView& ModelGetCurrentView() {
    return ModelBillboardTopView();
}

// The billboard is transposed on the way in because the kit matrix holds its axes in rows. Lengths
// are taken before the 3x3 is overwritten, and row 3, the translation, stays. With column lengths
// 2, 3, 4, m[1][0] becomes billboard[0][1] * 2.
void ModelBillboardBoneMatrix(const float billboard[3][4], Matrix* world) {
    float lengths[3];
    for (int c = 0; c < 3; ++c)
        lengths[c] = std::sqrt(world->m[0][c] * world->m[0][c] + world->m[1][c] * world->m[1][c] +
                               world->m[2][c] * world->m[2][c]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            world->m[r][c] = billboard[c][r] * lengths[c];
}

void ModelSetView(const Vec3& position, const Vec3& direction) {
    ModelView& view = ModelBillboardTopView();
    view.position = position;
    view.direction = direction;
    const Vec3 f = MathNormalizeCopy(Vec3{-direction.x, -direction.y, -direction.z}, 1e-6f);
    // A vertical direction has no horizontal part to build the side axis from, so the last
    // matrices stay while position and direction are already updated.
    if (direction.x == 0.0f && direction.y == 0.0f)
        return;
    const Vec2 s = MathNormalizeCopy(Vec2{-direction.y, direction.x}, 1e-6f);
    const float xy[3][4] = {{s.x, -s.y, 0, 0}, {s.y, s.x, 0, 0}, {0, 0, 1, 0}};
    // The columns are the side axis s, the axis f back towards the viewer, and their cross
    // product. Direction (1, 0, 0) gives s = (0, 1) and f = (-1, 0, 0), so the third column is (0,
    // 0, 1).
    const float xyz[3][4] = {{s.x, f.x, f.z * s.y, 0},
                             {s.y, f.y, -f.z * s.x, 0},
                             {0, f.z, s.x * f.y - s.y * f.x, 0}};
    std::memcpy(view.xyBillboard, xy, sizeof(xy));
    std::memcpy(view.xyzBillboard, xyz, sizeof(xyz));
}

void ModelGetViewDirection(Vec3* out) {
    *out = ModelBillboardTopView().direction;
}

void ModelGetViewPosition(Vec3* out) {
    *out = ModelBillboardTopView().position;
}

void CModel::PrecomputeBillboardFlag() {
    ASSERTMSG(m_skeleton, "m_skeleton && \"TempPrecomputeBillboardFlag called with invalid skeleton\"");
    ASSERTMSG(m_animationBanks && m_animationBanks->bankModelFile && m_animationBanks->bankModelFile->IsReady(),
              "m_animationBanks && m_animationBanks->bankModelFile->IsReady()");
    const NPackFile::TPackArray<uint32_t>* flags = ModelBillboardBoneFlags(*this);
    if (!flags)
        return;
    for (uint32_t i = 0; i < flags->Count(); ++i) {
        // Other bits are ignored: a bone flag of 4 sets nothing, while 2 or 3 does. The model flag
        // is not cleared here when no bone matches.
        if (ModelBillboardFlagAt(*flags, i) & (MODEL_BONE_FLAG_BILLBOARD_XY | MODEL_BONE_FLAG_BILLBOARD_XYZ)) {
            m_flags |= MODEL_FLAG_BILLBOARD_BONES;
            return;
        }
    }
}

void CModel::ApplyBillboards() {
    const NPackFile::TPackArray<uint32_t>* flags = ModelBillboardBoneFlags(*this);
    if (!flags)
        return;
    const uint32_t boneCount = m_skeleton ? m_skeleton->Bones.Count() : 0;
    ASSERTMSG(flags->Count() == boneCount, "skeleton->boneFlagCount == dword(boneCount)");
    if (flags->Count() != boneCount) {
        // Flags of another skeleton would turn the wrong bones, or read past them.
        ModelLog(this, LOG_SEVERITY_ERROR, "Billboard flags for %u bones on a skeleton of %u; no billboards\n",
                 flags->Count(), boneCount);
        return;
    }
    const ModelView& view = ModelBillboardTopView();
    ASSERTMSG(MathTransformIsValid(ModelBillboardRows(view.xyBillboard)),
              "((Matrix *)&view->xyBillboard[0])->IsValid()");
    ASSERTMSG(MathTransformIsValid(ModelBillboardRows(view.xyzBillboard)),
              "((Matrix *)&view->xyzBillboard[0])->IsValid()");
    const auto count = int32_t(boneCount);
    if (!(m_flags & MODEL_FLAG_BILLBOARD_BONES) || !m_localPose || !m_worldPose ||
        Granny::GetLocalPoseBoneCount(m_localPose) != count || Granny::GetWorldPoseBoneCount(m_worldPose) != count)
        return;
    // The copy is secured before any bone is touched, so a failed allocation skips the billboards
    // instead of leaving a local pose that cannot be restored.
    Granny::LocalPose* saved = ModelBillboardNewLocalPose(*this, count);
    if (!saved)
        return;
    Granny::CopyLocalPose(m_localPose, saved);
    for (int32_t bone = 0; bone < count; ++bone) {
        const uint32_t flag = ModelBillboardFlagAt(*flags, uint32_t(bone));
        // The xy bit is tested first, so a bone with both bits (3) stays upright.
        if (flag & MODEL_BONE_FLAG_BILLBOARD_XY)
            ModelBillboardTurnBone(this, bone, view.xyBillboard);
        else if (flag & MODEL_BONE_FLAG_BILLBOARD_XYZ)
            ModelBillboardTurnBone(this, bone, view.xyzBillboard);
    }
    BuildWorldPose(m_transform);
    Granny::CopyLocalPose(saved, m_localPose);
    MemFree(saved);
}

}  // namespace NModel
