// Bone scaling: the stored records, the blend of weighted sets and the
// application to the local pose after sampling.

#include "Engine/Model/ModelBoneScales.h"

#include "Engine/Model/AnimScratch.h"
#include "Engine/Model/ModelInt.h"
#include "Core/Basics/MathTransform.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Kits/Anim/Anim.h"

#include <algorithm>
#include <cmath>

namespace NModel {

// Turns caller entries into per-bone records and multiplies those records into a local pose.
// SetBoneScales filters entries, resolves bone indices and passes them to AddBoneScale;
// BlendBoneScales first merges weighted deltas in scratch memory, then takes the same path.
// Entries given before a skeleton exists wait in m_pendingBoneScales until ApplyPendingBoneScales
// sends them through SetBoneScales again. ModelApplyBoneScales changes the pose in place, so
// running the same bits twice on one sampled pose applies them twice. Records index into the
// shared m_boneScaleChildren list, so both arrays must be cleared and refilled together.
bool CModel::s_boneScalesReported = false;

namespace {

enum : uint32_t {
    BONE_SCALE_KEPT_IN_BLEND = BONE_SCALE_COUNTER_CHILDREN | BONE_SCALE_MIRROR,
    BONE_SCALE_TOKEN_CHARS = 20,
    BONE_SCALE_REPORT_CHARS = 1024,
};
constexpr float BONE_SCALE_EPSILON = 1e-6f;
constexpr float BONE_SCALE_FLOOR = 0.1f;
constexpr float BONE_SCALE_MAX_DEGREES = 180.0f;
constexpr float BONE_SCALE_RADIANS = 0.017453292f;

bool BoneScaleAllNear(const Vec3& v, float value) {
    // Comparisons with NaN are false, so a NaN component counts as a change: the entry keeps its
    // flag instead of passing for neutral.
    return std::fabs(v.x - value) <= BONE_SCALE_EPSILON && std::fabs(v.y - value) <= BONE_SCALE_EPSILON &&
           std::fabs(v.z - value) <= BONE_SCALE_EPSILON;
}

// The entry's flags without the bits whose values change nothing.
uint32_t BoneScaleEffectiveFlags(const BoneScaleEntry& entry) {
    uint32_t flags = entry.flags;
    // The counter-children and mirror bits pass through untouched. Flags 0x09 with a scale of (1,
    // 1, 1) come out as 0x01, which has no applied bit, so SetBoneScales drops the entry.
    if (BoneScaleAllNear(entry.rotation, 0.0f))
        flags &= ~uint32_t(BONE_SCALE_ROTATION);
    if (BoneScaleAllNear(entry.scale, 1.0f))
        flags &= ~uint32_t(BONE_SCALE_SCALE);
    if (BoneScaleAllNear(entry.translationScale, 1.0f))
        flags &= ~uint32_t(BONE_SCALE_TRANSLATION);
    return flags;
}

// Multiplies each factor by (g x delta + 1), floored, when the delta moves
// anything; answers whether it did.
bool BoneScaleBlendFactors(Vec3* factors, const Vec3& delta, float g) {
    if (BoneScaleAllNear(delta, 0.0f))
        return false;
    // With delta 1 and g 0.5 a factor of 1 becomes 1.5; with delta -3 and g 1 it would be -2 and
    // becomes 0.1. The floor holds after each step, so a later set multiplies the floored value
    // and the order of the sets can matter.
    factors->x = std::max(factors->x * (g * delta.x + 1.0f), BONE_SCALE_FLOOR);
    factors->y = std::max(factors->y * (g * delta.y + 1.0f), BONE_SCALE_FLOOR);
    factors->z = std::max(factors->z * (g * delta.z + 1.0f), BONE_SCALE_FLOOR);
    return true;
}

float BoneScaleClampDegrees(float degrees) {
    return std::clamp(degrees, -BONE_SCALE_MAX_DEGREES, BONE_SCALE_MAX_DEGREES);
}

// Adds one weighted delta into its combined entry.
void BoneScaleBlendEntry(BoneScaleEntry* combined, const BoneScaleEntry& delta, float g) {
    if (!BoneScaleAllNear(delta.rotation, 0.0f)) {
        // The running sum is clamped, not the final one: 200 stops at 180, and a following -50
        // gives 130 rather than 150.
        combined->rotation.x = BoneScaleClampDegrees(combined->rotation.x + g * delta.rotation.x);
        combined->rotation.y = BoneScaleClampDegrees(combined->rotation.y + g * delta.rotation.y);
        combined->rotation.z = BoneScaleClampDegrees(combined->rotation.z + g * delta.rotation.z);
        combined->flags |= BONE_SCALE_ROTATION;
    }
    if (BoneScaleBlendFactors(&combined->scale, delta.scale, g))
        combined->flags |= BONE_SCALE_SCALE;
    if (BoneScaleBlendFactors(&combined->translationScale, delta.translationScale, g))
        combined->flags |= BONE_SCALE_TRANSLATION;
}

// The combined entry of the token, appended (unchanged values) when new.
BoneScaleEntry* BoneScaleFindOrAdd(BoneScaleEntry* combined, uint32_t* count, const BoneScaleEntry& delta) {
    for (uint32_t i = 0; i < *count; ++i) {
        if (combined[i].bone == delta.bone)
            return &combined[i];
    }
    // There is no bounds check here: the caller's array must have room for one entry per delta,
    // which BlendBoneScales ensures by summing the set counts.
    BoneScaleEntry* entry = &combined[(*count)++];
    entry->bone = delta.bone;
    // These bits come from the first delta seen for the bone; later deltas do not add theirs. The
    // applied bits start clear and are set by BoneScaleBlendEntry when a delta really moves
    // something.
    entry->flags = delta.flags & BONE_SCALE_KEPT_IN_BLEND;
    entry->rotation = {0.0f, 0.0f, 0.0f};
    entry->scale = {1.0f, 1.0f, 1.0f};
    entry->translationScale = {1.0f, 1.0f, 1.0f};
    return entry;
}

// The entry's weight in its set: 0 when it is to be skipped.
float BoneScaleEntryWeight(const BoneScaleSet& set, uint32_t k) {
    float g = set.weight;
    // Entry k owns factors 2k and 2k+1. With the pair (-2, 4), a set weight of -0.25 gives -0.25 x
    // 2 = -0.5, and 0.25 gives 0.25 x 4 = 1.
    if (set.weights)
        g *= set.weight < 0.0f ? std::fabs(set.weights[2 * k]) : set.weights[2 * k + 1];
    // Tiny weights become exactly 0, which lets the caller test with ==.
    return std::fabs(g) < BONE_SCALE_EPSILON ? 0.0f : g;
}

// Resets an invalid transform; answers whether it was valid.
bool BoneScaleRepair(Granny::Transform* transform) {
    Transform matrix;
    // The check covers orientation and position, the two parts that are reset below.
    MathTransformFromQuat(&matrix, transform->Orientation, transform->Position);
    if (MathTransformIsValid(matrix))
        return true;
    transform->Orientation = {0.0f, 0.0f, 0.0f, 1.0f};
    transform->Position = {0.0f, 0.0f, 0.0f};
    return false;
}

// Scales the rows of the scale-shear (row i by component i).
void BoneScaleRows(Granny::Transform* transform, const Vec3& scale) {
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            transform->ScaleShear[row][column] *= factors[row];
    transform->Flags |= Granny::TRANSFORM_HAS_SCALE_SHEAR;
}

// child becomes a scale of 1/scale per axis after child.
void BoneScaleCounter(Granny::Transform* child, const Vec3& scale) {
    Granny::Transform inverse;
    Granny::MakeIdentity(&inverse);
    // A parent scale of (2, 0.5, 1) gives the child (0.5, 2, 1), so the two cancel between parent
    // and child. No component of scale may be 0 here.
    BoneScaleRows(&inverse, {1.0f / scale.x, 1.0f / scale.y, 1.0f / scale.z});
    const Granny::Transform original = *child;
    Granny::MultiplyTransforms(inverse, original, child);
}

void BoneScaleRotate(Granny::Transform* transform, const Quat& orientation) {
    Granny::Transform rotation;
    Granny::MakeIdentity(&rotation);
    rotation.Orientation = orientation;
    rotation.Flags = Granny::TRANSFORM_HAS_ORIENTATION;
    const Granny::Transform original = *transform;
    // The turn is the right-hand factor, so it acts on the bone's own side and leaves the bone's
    // position where it was.
    Granny::MultiplyTransforms(original, rotation, transform);
}

// Appends "bone(%u), \n" while the once-flag is clear.
unsigned BoneScaleAppendRepair(char* text, unsigned length, uint32_t bone) {
    // Repairs go on after the first report; only their text is dropped, so the length stays 0 and
    // the caller logs nothing.
    if (CModel::s_boneScalesReported)
        return length;
    return length + StrPrintf(text + length, BONE_SCALE_REPORT_CHARS - length, "bone(%u), \n", bone);
}

}  // namespace

Quat ModelBoneScaleQuat(const Vec3& degrees) {
    // Quaternions take half angles. The result is the product y * x * z: (0, 180, 0) gives y = 1
    // and w near 0.
    const float hx = degrees.x * BONE_SCALE_RADIANS * 0.5f;
    const float hy = degrees.y * BONE_SCALE_RADIANS * 0.5f;
    const float hz = degrees.z * BONE_SCALE_RADIANS * 0.5f;
    const float cx = std::cos(hx), sx = std::sin(hx);
    const float cy = std::cos(hy), sy = std::sin(hy);
    const float cz = std::cos(hz), sz = std::sin(hz);
    return {cz * cy * sx + sz * sy * cx, cz * sy * cx - sz * cy * sx, sz * cy * cx - cz * sy * sx,
            sz * sy * sx + cz * cy * cx};
}

Token64 ModelBoneScaleTwin(Token64 bone) {
    char text[BONE_SCALE_TOKEN_CHARS + 1];
    Token64ToStr(bone, text, sizeof(text));
    const unsigned length = StrLen(text);
    if (!length)
        return TOKEN64_INVALID;
    // The swap looks at the last character alone, in lower case: "thigh_l" gives "thigh_r", but
    // "tail" also gives "tair". The caller must therefore still look the result up in the
    // skeleton.
    char& last = text[length - 1];
    if (last == 'l')
        last = 'r';
    else if (last == 'r')
        last = 'l';
    else
        return TOKEN64_INVALID;
    return Token64FromStr(text);
}

void CModel::ClearBoneScales() {
    m_boneScales.Free();
    m_boneScaleChildren.Free();
}

bool CModel::HasBoneScales() const {
    return m_boneScales.Count() != 0;
}

void CModel::SetBoneScales(uint32_t count, const BoneScaleEntry* entries) {
    if (!entries)
        count = 0;
    if (!m_skeleton) {
        // Each call replaces the waiting entries, so the last one before the skeleton arrives
        // wins, and a call with null entries empties them.
        m_pendingBoneScales.Set(entries, count);
        return;
    }
    ClearBoneScales();
    m_boneScales.SetAlloc(count, 0);
    for (uint32_t i = 0; i < count; ++i) {
        const BoneScaleEntry entry = entries[i];
        const uint32_t flags = BoneScaleEffectiveFlags(entry);
        const int index = GetBoneIndex(entry.bone);
        if (!(flags & BONE_SCALE_APPLIED) || index < 0)
            continue;
        AddBoneScale(index, flags, entry);
        // The twin gets the same values, not reflected ones. A mirrored entry can thus leave two
        // records, and the total may exceed count.
        if (flags & BONE_SCALE_MIRROR) {
            const Token64 twin = ModelBoneScaleTwin(entry.bone);
            const int twinIndex = twin != TOKEN64_INVALID ? GetBoneIndex(twin) : -1;
            if (twinIndex >= 0)
                AddBoneScale(twinIndex, flags, entry);
        }
    }
}

void CModel::AddBoneScale(int32_t bone, uint32_t flags, const BoneScaleEntry& entry) {
    ModelBoneScale record;
    record.bone = bone;
    record.flags = flags;
    record.orientation = ModelBoneScaleQuat(entry.rotation);
    record.scale = entry.scale;
    record.translationScale = entry.translationScale;
    record.childStart = m_boneScaleChildren.Count();
    const uint32_t counterChildren = BONE_SCALE_SCALE | BONE_SCALE_COUNTER_CHILDREN;
    // Both bits are required; with either one alone the child range stays empty.
    if ((flags & counterChildren) == counterChildren) {
        // The search starts after the bone because a skeleton lists parents before their children.
        for (uint32_t child = uint32_t(bone) + 1; child < GetBoneCount(); ++child) {
            if (m_skeleton->Bones.Data()[child].ParentIndex == bone)
                m_boneScaleChildren.Add(child);
        }
    }
    // The children just added form one unbroken range: if the list held 3 and two were added,
    // childStart is 3 and childCount 2.
    record.childCount = m_boneScaleChildren.Count() - record.childStart;
    m_boneScales.Add(record);
}

void CModel::BlendBoneScales(uint32_t count, const BoneScaleSet* sets) {
    // The 64-bit sum keeps large 32-bit counts from wrapping. It is an upper bound, since deltas
    // of one bone share an entry.
    uint64_t total = 0;
    for (uint32_t i = 0; sets && i < count; ++i)
        total += sets[i].entries ? sets[i].count : 0;
    if (!total) {
        ClearBoneScales();
        return;
    }
    CAnimScratch block(size_t(total) * sizeof(BoneScaleEntry));
    auto* combined = static_cast<BoneScaleEntry*>(block.Ptr());
    // Without scratch memory the former records stay in force.
    if (!combined)
        return;
    uint32_t combinedCount = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const BoneScaleSet set = sets[i];
        if (std::fabs(set.weight) < BONE_SCALE_EPSILON || !set.entries)
            continue;
        for (uint32_t k = 0; k < set.count; ++k) {
            const float g = BoneScaleEntryWeight(set, k);
            if (g == 0.0f)
                continue;
            const BoneScaleEntry delta = set.entries[k];
            BoneScaleBlendEntry(BoneScaleFindOrAdd(combined, &combinedCount, delta), delta, g);
        }
    }
    // If every weight was too small, the count is 0 and this call clears the records.
    SetBoneScales(combinedCount, combined);
}

void CModel::ApplyPendingBoneScales() {
    if (!m_pendingBoneScales.Count())
        return;
    TFArray<BoneScaleEntry> pending;
    // The swap empties the member first, so SetBoneScales reads from a separate array even if it
    // has to store the entries as pending again.
    pending.Swap(m_pendingBoneScales);
    SetBoneScales(pending.Count(), pending.Ptr());
}

bool ModelApplyBoneScales(CModel* model, uint32_t mode) {
    bool deferred = false;
    Granny::LocalPose* pose = model->m_localPose;
    for (const ModelBoneScale& record : model->m_boneScales) {
        Granny::Transform* local = pose ? Granny::GetLocalPoseTransform(pose, record.bone) : nullptr;
        if (!local)
            continue;
        // Mode 0x14 with record flags 0x18 leaves 0x10: the position is scaled now and the scale
        // is reported as deferred.
        const uint32_t now = mode & record.flags;
        // The turn must precede the scale, so that the rows are scaled along the turned axes.
        if (now & BONE_SCALE_ROTATION)
            BoneScaleRotate(local, record.orientation);
        const bool counter = (record.flags & BONE_SCALE_SCALE) && (record.flags & BONE_SCALE_COUNTER_CHILDREN);
        if (now & BONE_SCALE_SCALE) {
            BoneScaleRows(local, record.scale);
            for (uint32_t i = 0; counter && i < record.childCount; ++i) {
                Granny::Transform* child =
                    Granny::GetLocalPoseTransform(pose, int32_t(model->m_boneScaleChildren[record.childStart + i]));
                if (child)
                    BoneScaleCounter(child, record.scale);
            }
        } else if (record.flags & BONE_SCALE_SCALE) {
            // The caller has to call again with the scale bit to bring this scale into the pose.
            deferred = true;
        }
        if (now & BONE_SCALE_TRANSLATION) {
            local->Position.x *= record.translationScale.x;
            local->Position.y *= record.translationScale.y;
            local->Position.z *= record.translationScale.z;
            local->Flags |= Granny::TRANSFORM_HAS_POSITION;
        }
        char text[BONE_SCALE_REPORT_CHARS];
        text[0] = 0;
        unsigned length = 0;
        // The check comes after all changes to the bone and its countered children, so it sees
        // their final values for this record.
        if (!BoneScaleRepair(local))
            length = BoneScaleAppendRepair(text, length, uint32_t(record.bone));
        for (uint32_t i = 0; counter && i < record.childCount; ++i) {
            const uint32_t childBone = model->m_boneScaleChildren[record.childStart + i];
            Granny::Transform* child = Granny::GetLocalPoseTransform(pose, int32_t(childBone));
            if (child && !BoneScaleRepair(child))
                length = BoneScaleAppendRepair(text, length, childBone);
        }
        if (length) {
            LogMsg(LOG_SEVERITY_REPORT, "'0x%llx' %s: \n%s", static_cast<unsigned long long>(uintptr_t(model)),
                   "Bone Scaling", text);
            // Set after logging, so a record's bone and its children share one message and later
            // records add none.
            CModel::s_boneScalesReported = true;
        }
    }
    return deferred;
}

}  // namespace NModel
