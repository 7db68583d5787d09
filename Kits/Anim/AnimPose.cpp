// Transforms, skeletons, local and world poses.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimPose.h"

#include "Kits/Anim/AnimMemory.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>

namespace Granny {

namespace {

using Mat3 = float[3][3];

// The result multiplies column vectors, as do the other 3x3 helpers here. The qualified
// ::Transform is the math library's matrix, not the kit's record of position, orientation and
// scale-shear.
void Rotation3x3(const Quat& q, Mat3 r) {
    ::Transform m;
    MathTransformFromQuat(&m, q);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m.m[i][j];
}

// r = a b; r may be neither.
void Multiply3x3(const Mat3 a, const Mat3 b, Mat3 r) {
    // Writes r while still reading a and b, which is why r must be a third matrix.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
}

void Transpose3x3(const Mat3 a, Mat3 r) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = a[j][i];
}

Vec3 Apply3x3(const Mat3 a, const Vec3& v) {
    return {a[0][0] * v.x + a[0][1] * v.y + a[0][2] * v.z,
            a[1][0] * v.x + a[1][1] * v.y + a[1][2] * v.z,
            a[2][0] * v.x + a[2][1] * v.y + a[2][2] * v.z};
}

bool Invert3x3(const Mat3 a, Mat3 r) {
    const Vec3 row0 = {a[0][0], a[0][1], a[0][2]};
    const Vec3 row1 = {a[1][0], a[1][1], a[1][2]};
    const Vec3 row2 = {a[2][0], a[2][1], a[2][2]};
    const float det = MathDeterminant(row0, row1, row2);
    // Written as a negated comparison so that a NaN determinant is refused too. A uniform scale of
    // 1e-6 has determinant 1e-18 and passes, while 1e-7 gives 1e-21 and fails. On failure r is
    // left unwritten.
    if (!(std::fabs(det) > 1e-20f))
        return false;
    // The columns of the inverse are the cross products of the rows.
    const Vec3 c0 = MathCross(row1, row2) / det;
    const Vec3 c1 = MathCross(row2, row0) / det;
    const Vec3 c2 = MathCross(row0, row1) / det;
    const Vec3 cols[3] = {c0, c1, c2};
    for (int j = 0; j < 3; ++j) {
        r[0][j] = cols[j].x;
        r[1][j] = cols[j].y;
        r[2][j] = cols[j].z;
    }
    return true;
}

// Equals the inverse rotation for a quaternion of unit length.
Quat Conjugate(const Quat& q) {
    return {-q.x, -q.y, -q.z, q.w};
}

}  // namespace

void MakeIdentity(Transform* transform) {
    ASSERT(transform);
    if (!transform)
        return;
    *transform = {};
    // The assignment above leaves a zero quaternion and a zero scale-shear, neither of which is an
    // identity, so the orientation and the diagonal are set here.
    transform->Orientation = MATH_QUAT_IDENTITY;
    for (int i = 0; i < 3; ++i)
        transform->ScaleShear[i][i] = 1.0f;
}

// Scale-shear applies first, then the rotation, then the position. The 3x3 part is stored
// transposed because Matrix multiplies row vectors, which also puts the position in the last row.
void BuildTransform4x4(const Transform& transform, Matrix* result) {
    Mat3 r;
    Mat3 linear;
    Rotation3x3(transform.Orientation, r);
    Multiply3x3(r, transform.ScaleShear, linear);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            result->m[i][j] = linear[j][i];
        result->m[i][3] = 0.0f;
    }
    result->m[3][0] = transform.Position.x;
    result->m[3][1] = transform.Position.y;
    result->m[3][2] = transform.Position.z;
    result->m[3][3] = 1.0f;
}

// The product applies b first and then a. The result may be a or b itself, because it is written
// only after the last read.
void MultiplyTransforms(const Transform& a, const Transform& b, Transform* result) {
    // Ra Sa Rb Sb = (Ra Rb) (Rb^T Sa Rb Sb).
    Mat3 ra, rb, rbT, linearA, step, step2;
    Rotation3x3(a.Orientation, ra);
    Rotation3x3(b.Orientation, rb);
    Transpose3x3(rb, rbT);
    Multiply3x3(ra, a.ScaleShear, linearA);
    // b's position goes through a's scale-shear and rotation before a's position is added. With a
    // at x = 1 scaled by 2 and b at x = 3, the product is at 2 x 3 + 1 = 7.
    const Vec3 position = Apply3x3(linearA, b.Position) + a.Position;
    // Turns a's scale-shear into b's rotated frame, so that both rotations stand together on the
    // left and the product again has the form of one rotation and one scale-shear.
    Multiply3x3(rbT, a.ScaleShear, step);
    Multiply3x3(step, rb, step2);
    Transform out;
    out.Flags = a.Flags | b.Flags;
    out.Position = position;
    out.Orientation = MathQuatMultiply(a.Orientation, b.Orientation);
    Multiply3x3(step2, b.ScaleShear, out.ScaleShear);
    *result = out;
}

// A scale-shear that cannot be inverted gives the identity and false, so result is written in both
// cases. It may be the input itself.
bool InvertTransform(const Transform& transform, Transform* result) {
    // (R S)^-1 = R^T (R S^-1 R^T).
    Mat3 r, rT, inverseS, step;
    if (!Invert3x3(transform.ScaleShear, inverseS)) {
        MakeIdentity(result);
        return false;
    }
    Rotation3x3(transform.Orientation, r);
    Transpose3x3(r, rT);
    Transform out;
    out.Flags = transform.Flags;
    out.Orientation = Conjugate(transform.Orientation);
    Multiply3x3(r, inverseS, step);
    Multiply3x3(step, rT, out.ScaleShear);
    Mat3 linear;
    Multiply3x3(inverseS, rT, linear);
    // The inverse must carry the position back to the origin, so it is -(S^-1 R^T) p. Without
    // rotation, a scale of 2 at x = 4 inverts to a scale of 0.5 at x = -2, and 2 x -2 + 4 = 0.
    out.Position = -Apply3x3(linear, transform.Position);
    *result = out;
    return true;
}

// Skeletons.

bool FindBoneByName(const Skeleton* skeleton, const char* name, int32_t* boneIndex) {
    ASSERT(skeleton && boneIndex);
    if (!skeleton || !boneIndex)
        return false;
    *boneIndex = KitFindNamed(skeleton->Bones.Data(), skeleton->Bones.Count(), name);
    // When no bone matches, the index has been set to -1, not left as it was. Of several bones
    // with the same name the first is found, and case is ignored.
    return *boneIndex >= 0;
}

// Local poses.

size_t GetLocalPoseSize(int32_t boneCount) {
    ASSERT(boneCount >= 0);
    if (boneCount < 0)
        return 0;
    // One block holds the header and then the bones; NewLocalPoseInPlace relies on this same
    // layout.
    return sizeof(LocalPose) + static_cast<size_t>(boneCount) * sizeof(LocalPoseBone);
}

// The caller keeps ownership of the memory and must provide at least GetLocalPoseSize(boneCount)
// bytes, since the size is not passed and cannot be checked here.
LocalPose* NewLocalPoseInPlace(int32_t boneCount, void* memory) {
    ASSERT(boneCount >= 0 && memory &&
           reinterpret_cast<uintptr_t>(memory) % alignof(LocalPose) == 0);
    if (boneCount < 0 || !memory || reinterpret_cast<uintptr_t>(memory) % alignof(LocalPose))
        return nullptr;
    auto* pose = static_cast<LocalPose*>(memory);
    pose->boneCount = boneCount;
    // The pointer leads into the pose's own block, so a bytewise copy of the whole block would
    // still refer to the bones of its source.
    pose->bones = reinterpret_cast<LocalPoseBone*>(pose + 1);
    for (int32_t i = 0; i < boneCount; ++i) {
        MakeIdentity(&pose->bones[i].transform);
        pose->bones[i].weight = 0.0f;
        pose->bones[i].contributions = 0;
    }
    return pose;
}

int32_t GetLocalPoseBoneCount(const LocalPose* pose) {
    ASSERT(pose);
    return pose ? pose->boneCount : 0;
}

Transform* GetLocalPoseTransform(LocalPose* pose, int32_t boneIndex) {
    ASSERT(pose && boneIndex >= 0 && boneIndex < pose->boneCount);
    if (!pose || boneIndex < 0 || boneIndex >= pose->boneCount)
        return nullptr;
    return &pose->bones[boneIndex].transform;
}

void CopyLocalPose(const LocalPose* from, LocalPose* to) {
    ASSERT(from && to && from->boneCount == to->boneCount);
    if (!from || !to)
        return;
    // With asserts off, poses of different sizes copy only the bones they share, and further bones
    // of the target keep their values. Weights and contribution counts are copied with the
    // transforms.
    const int32_t count = from->boneCount < to->boneCount ? from->boneCount : to->boneCount;
    MemCopy(to->bones, from->bones, static_cast<size_t>(count) * sizeof(LocalPoseBone));
}

// World poses.

WorldPose* NewWorldPose(int32_t boneCount) {
    // At the limit of 1048576 bones the two arrays take 2 x 64 x 1048576 bytes, which is 128 MB.
    ASSERT(boneCount >= 0 && boneCount <= (1 << 20));
    if (boneCount < 0 || boneCount > (1 << 20))
        return nullptr;
    // Rounds the header up to a multiple of 16, 24 bytes to 32 for example, so that the matrices
    // behind it stay aligned to 16 within the aligned block.
    const size_t header = (sizeof(WorldPose) + 15) & ~size_t(15);
    const size_t bytes = header + 2 * static_cast<size_t>(boneCount) * sizeof(Matrix);
    auto* pose = static_cast<WorldPose*>(ANIM_ALLOCATE(bytes));
    if (!pose)
        return nullptr;
    pose->boneCount = boneCount;
    pose->world = reinterpret_cast<Matrix*>(reinterpret_cast<char*>(pose) + header);
    // The second array follows the first directly. With three bones it starts 3 x 64 = 192 bytes
    // after it.
    pose->composite = pose->world + boneCount;
    for (int32_t i = 0; i < boneCount; ++i) {
        MathMatrixIdentity(&pose->world[i]);
        MathMatrixIdentity(&pose->composite[i]);
    }
    return pose;
}

void FreeWorldPose(WorldPose* pose) {
    // Both arrays lie in the pose's own block, so this one call releases them. A null pose is
    // ignored.
    ANIM_FREE(pose);
}

int32_t GetWorldPoseBoneCount(const WorldPose* pose) {
    ASSERT(pose);
    return pose ? pose->boneCount : 0;
}

Matrix* GetWorldPose4x4Array(WorldPose* pose) {
    ASSERT(pose);
    return pose ? pose->world : nullptr;
}

namespace {

// The matrix of the bone in one of the pose's arrays; null outside the pose.
Matrix* BoneMatrix(const WorldPose* pose, Matrix* WorldPose::*array, int32_t boneIndex) {
    ASSERT(pose && boneIndex >= 0 && boneIndex < pose->boneCount);
    if (!pose || boneIndex < 0 || boneIndex >= pose->boneCount)
        return nullptr;
    // The member pointer picks the world or the composite array, so both accessors share one range
    // check.
    return &(pose->*array)[boneIndex];
}

}  // namespace

Matrix* GetWorldPose4x4(WorldPose* pose, int32_t boneIndex) {
    return BoneMatrix(pose, &WorldPose::world, boneIndex);
}

Matrix* GetWorldPoseComposite4x4Array(WorldPose* pose) {
    ASSERT(pose);
    return pose ? pose->composite : nullptr;
}

Matrix* GetWorldPoseComposite4x4(WorldPose* pose, int32_t boneIndex) {
    return BoneMatrix(pose, &WorldPose::composite, boneIndex);
}

namespace {

// Copies one lane into all four, so that a single element of a row can scale a whole row of the
// other matrix.
template <int LANE>
__m128 AnimPoseSplat(__m128 v) {
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(LANE, LANE, LANE, LANE));
}

// The row times the matrix of rows b, summed as MathMatrixMultiply sums.
__m128 AnimPoseRowTimes(__m128 row, const __m128 b[4]) {
    // The order of the additions is part of the result: float sums round differently when
    // regrouped, and these are meant to agree with MathMatrixMultiply.
    __m128 sum = _mm_mul_ps(AnimPoseSplat<0>(row), b[0]);
    sum = _mm_add_ps(sum, _mm_mul_ps(AnimPoseSplat<1>(row), b[1]));
    sum = _mm_add_ps(sum, _mm_mul_ps(AnimPoseSplat<2>(row), b[2]));
    return _mm_add_ps(sum, _mm_mul_ps(AnimPoseSplat<3>(row), b[3]));
}

// The rows of BuildTransform4x4 with the same sums: row i of the rotation
// times the scale-shear transposed is the sum over k of the rotation's column
// k times ScaleShear[k][i].
void AnimPoseLocalRows(const Transform& local, __m128 rows[4]) {
    // The columns below are those of the rotation matrix of a unit quaternion; the quaternion is
    // not normalised here.
    const float x = local.Orientation.x, y = local.Orientation.y;
    const float z = local.Orientation.z, w = local.Orientation.w;
    const __m128 column0 = _mm_setr_ps(1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + z * w),
                                       2.0f * (x * z - y * w), 0.0f);
    const __m128 column1 = _mm_setr_ps(2.0f * (x * y - z * w), 1.0f - 2.0f * (x * x + z * z),
                                       2.0f * (y * z + x * w), 0.0f);
    const __m128 column2 = _mm_setr_ps(2.0f * (x * z + y * w), 2.0f * (y * z - x * w),
                                       1.0f - 2.0f * (x * x + y * y), 0.0f);
    for (int i = 0; i < 3; ++i) {
        // Row i of the output is column i of rotation times scale-shear, which is why the column
        // index i stays fixed while the row index runs over 0, 1 and 2.
        __m128 row = _mm_mul_ps(column0, _mm_set1_ps(local.ScaleShear[0][i]));
        row = _mm_add_ps(row, _mm_mul_ps(column1, _mm_set1_ps(local.ScaleShear[1][i])));
        rows[i] = _mm_add_ps(row, _mm_mul_ps(column2, _mm_set1_ps(local.ScaleShear[2][i])));
    }
    rows[3] = _mm_setr_ps(local.Position.x, local.Position.y, local.Position.z, 1.0f);
}

// Unaligned loads, so the sixteen floats may start at any address.
void AnimPoseLoadRows(const float* matrix, __m128 rows[4]) {
    for (int i = 0; i < 4; ++i)
        rows[i] = _mm_loadu_ps(matrix + 4 * i);
}

// The world rows of a bone: its local rows times its base's. The local rows
// end in 0, 0, 0 and 1: those terms add only zeros and the base's last row.
void AnimPoseWorldRows(const Transform& local, const Matrix& base, __m128 worldRows[4]) {
    __m128 localRows[4], baseRows[4];
    AnimPoseLocalRows(local, localRows);
    AnimPoseLoadRows(&base.m[0][0], baseRows);
    for (int i = 0; i < 4; ++i) {
        __m128 sum = _mm_mul_ps(AnimPoseSplat<0>(localRows[i]), baseRows[0]);
        sum = _mm_add_ps(sum, _mm_mul_ps(AnimPoseSplat<1>(localRows[i]), baseRows[1]));
        sum = _mm_add_ps(sum, _mm_mul_ps(AnimPoseSplat<2>(localRows[i]), baseRows[2]));
        // Only the position row ends in 1, so only it takes in the base's own position. The other
        // three are directions and must not move with the base.
        worldRows[i] = i == 3 ? _mm_add_ps(sum, baseRows[3]) : sum;
    }
}

// One bone's world and composite matrices from its local transform: the
// products of BuildTransform4x4 and MathMatrixMultiply, kept in registers.
void BuildWorldBone(const Skeleton& skeleton, int32_t bone, const Transform& local,
                    const Matrix& offset, WorldPose* result) {
    const Bone& record = KitBone(skeleton, bone);
    const int32_t parent = record.ParentIndex;
    const bool hasParent = parent != NO_PARENT;
    ASSERT(!hasParent || (parent >= 0 && parent < bone));
    // The parent's matrix is read from the pose being built, so it must have been written already,
    // by this call or an earlier one. A bone without a parent starts from the offset, and so does
    // one with an invalid parent index when asserts are off.
    const Matrix& base = hasParent && parent >= 0 && parent < bone ? result->world[parent] : offset;
    __m128 worldRows[4], inverseRows[4];
    AnimPoseWorldRows(local, base, worldRows);
    // The stored inverse may lie at any alignment.
    AnimPoseLoadRows(reinterpret_cast<const float*>(record.InverseWorld4x4), inverseRows);
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(result->world[bone].m[i], worldRows[i]);
    // The composite applies the stored inverse first and then the new world matrix, so it carries
    // a point from the space the inverse was made for to the bone's present place. It uses the
    // rows still held in registers rather than reading them back.
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(result->composite[bone].m[i], AnimPoseRowTimes(inverseRows[i], worldRows));
}

bool WorldPoseArgumentsAreValid(const Skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                                const WorldPose* result) {
    ASSERT(skeleton && result);
    if (!skeleton || !result)
        return false;
    // The range must fit both the skeleton and the pose, since each is indexed with the same bone
    // number. A count of 0 is valid and builds nothing.
    return KitRangeIsValid(firstBone, boneCount, KitBoneCount(*skeleton)) &&
           KitRangeIsValid(firstBone, boneCount, result->boneCount);
}

const Matrix& OffsetOrIdentity(const Matrix* offset4x4) {
    return offset4x4 ? *offset4x4 : KIT_IDENTITY_4X4;
}

}  // namespace

// The product is complete before the first store, so world may be the same matrix as parentWorld.
void KitBuildBoneWorld(const Transform& local, const Matrix& parentWorld, Matrix* world) {
    __m128 worldRows[4];
    AnimPoseWorldRows(local, parentWorld, worldRows);
    for (int i = 0; i < 4; ++i)
        _mm_storeu_ps(world->m[i], worldRows[i]);
}

void BuildWorldPose(const Skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                    const LocalPose* localPose, const Matrix* offset4x4, WorldPose* result) {
    ASSERT(localPose);
    if (!localPose || !WorldPoseArgumentsAreValid(skeleton, firstBone, boneCount, result) ||
        !KitRangeIsValid(firstBone, boneCount, localPose->boneCount))
        return;
    const Matrix& offset = OffsetOrIdentity(offset4x4);
    // Runs upwards so that each parent inside the range is finished before its children. When
    // firstBone is above 0, parents below it are taken as the pose already holds them, so they
    // must have been built before.
    for (int32_t bone = firstBone; bone < firstBone + boneCount; ++bone)
        BuildWorldBone(*skeleton, bone, localPose->bones[bone].transform, offset, result);
}

void BuildWorldPoseBelow(const Skeleton* skeleton, int32_t bone, const LocalPose* localPose,
                         const Matrix* offset4x4, WorldPose* result) {
    ASSERT(localPose);
    if (!localPose || !WorldPoseArgumentsAreValid(skeleton, bone, 1, result) ||
        !KitRangeIsValid(bone, 1, localPose->boneCount))
        return;
    const Matrix& offset = OffsetOrIdentity(offset4x4);
    // The walk goes to the end of the skeleton, so it is cut to the shortest of the three bone
    // lists.
    const int32_t count = std::min({KitBoneCount(*skeleton), result->boneCount, localPose->boneCount});
    // Built first, because the bones below it read its new matrix. Its own parent's matrix must
    // already be current.
    BuildWorldBone(*skeleton, bone, localPose->bones[bone].transform, offset, result);
    // Parents come before their children: a later bone is below the bone
    // when its chain of parents reaches it.
    for (int32_t later = bone + 1; later < count; ++later) {
        // A parent listed after its child ends the walk (no cycles).
        int32_t child = later, ancestor = KitBone(*skeleton, later).ParentIndex;
        // The index must fall with each step, so the loop ends. With parents {-1, 0, 1, 0} and
        // bone 1, bone 2 reaches 1 and is rebuilt, while bone 3 stops at 0, below the bone's
        // index, and keeps its matrices.
        while (ancestor > bone && ancestor < child) {
            child = ancestor;
            ancestor = KitBone(*skeleton, ancestor).ParentIndex;
        }
        if (ancestor == bone)
            BuildWorldBone(*skeleton, later, localPose->bones[later].transform, offset, result);
    }
}

void BuildRestWorldPose(const Skeleton* skeleton, int32_t firstBone, int32_t boneCount,
                        const Matrix* offset4x4, WorldPose* result) {
    // No local pose takes part: each bone's transform comes from the skeleton's rest, and the rule
    // about parents below firstBone holds here as it does in BuildWorldPose.
    if (!WorldPoseArgumentsAreValid(skeleton, firstBone, boneCount, result))
        return;
    const Matrix& offset = OffsetOrIdentity(offset4x4);
    for (int32_t bone = firstBone; bone < firstBone + boneCount; ++bone)
        BuildWorldBone(*skeleton, bone, KitRestTransform(*skeleton, bone), offset, result);
}

}  // namespace Granny
