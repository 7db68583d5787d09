/*
 * Connects the engine's model code to the Granny animation library. ModelGrannyCreateControl
 * builds a playing control and uses ModelGrannyEndControlAt to give a finite play its end;
 * ModelGrannyEaseOutControl fades a running control later. Bones, masks and animations are looked
 * up by Token64 hashes of their names, and the animation lookups may swap a record for one of its
 * variants. The variant switch and counter are plain globals shared by all callers, and they are
 * the only state kept here. The rest are helpers for curves, matrices, vertex bounds and vertex
 * formats.
 */
#include "Engine/Model/ModelGranny.h"

#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/ModelFile.h"

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

#include <algorithm>
#include <cstring>

namespace {

// When off, lookups return the base record, though the counter still moves on.
bool s_animVariantSelection = true;
// Advanced before use, so the first successful lookup works with 1. Unsigned wrap-around is
// harmless because only a remainder of it is used.
uint32_t s_animVariantCounter = 0;

// Upper limit on how many entries of variantIndices are ever read.
enum : uint32_t { MODEL_ANIM_MAX_VARIANTS = 3 };

struct ModelGrannyVertexMember {
    const char* name;
    uint32_t fvf;
};

// Maps vertex component names to format bits. Coordinate set n is 0x100 shifted left by n, so set
// 3 is 0x800; the F16 sets start at 0x10000 in the same way. DiffuseColor and DiffuseColor0 share
// one bit.
constexpr ModelGrannyVertexMember MODEL_GRANNY_VERTEX_MEMBERS[] = {
    {"Position", GR_FVF_POSITION},
    {"BoneWeights", GR_FVF_WEIGHTS},
    {"BoneIndices", GR_FVF_GROUP},
    {"Normal", GR_FVF_NORMAL},
    {"DiffuseColor", GR_FVF_DIFFUSE},
    {"DiffuseColor0", GR_FVF_DIFFUSE},
    {"Tangent", GR_FVF_TANGENT},
    {"Binormal", GR_FVF_BITANGENT},
    {"TangentFrame", GR_FVF_TANGENT_FRAME},
    {"TextureCoordinates0", 0x100},
    {"TextureCoordinates1", 0x200},
    {"TextureCoordinates2", 0x400},
    {"TextureCoordinates3", 0x800},
    {"TextureCoordinates4", 0x1000},
    {"TextureCoordinates5", 0x2000},
    {"TextureCoordinates6", 0x4000},
    {"TextureCoordinates7", 0x8000},
    {"TextureCoordinatesF16_0", 0x10000},
    {"TextureCoordinatesF16_1", 0x20000},
    {"TextureCoordinatesF16_2", 0x40000},
    {"TextureCoordinatesF16_3", 0x80000},
    {"TextureCoordinatesF16_4", 0x100000},
    {"TextureCoordinatesF16_5", 0x200000},
    {"TextureCoordinatesF16_6", 0x400000},
    {"TextureCoordinatesF16_7", 0x800000},
};

// The index of the first time >= t, for t strictly inside the curve.
unsigned ModelCurveKeyAfter(const float* times, unsigned count, float t) {
    // Leaving the first and last key out of the search keeps the result between 1 and count - 1,
    // so the key before it exists too. With times 0, 1, 2 and t 1.5 only the 1 is compared, and
    // the result is index 2.
    return unsigned(std::lower_bound(times + 1, times + count - 1, t) - times);
}

// The key index to hold, or count when t lies between two keys.
unsigned ModelCurveHeldKey(const float* times, unsigned count, float t) {
    // Written as a negation so that a NaN time also holds the first key.
    if (!(t > times[0]))
        return 0;
    // With a single key one of the two tests always holds, so a one-key curve never reaches the
    // interpolation.
    if (t >= times[count - 1])
        return count - 1;
    return count;
}

// Holds the end values outside the curve and blends between neighbouring keys inside it. The
// caller supplies the blend and the value for an empty curve, so vectors and rotations share one
// search.
template <class T, class FBlend>
T ModelCurveSample(const float* times, const T* values, unsigned count, float t, T none,
                   FBlend blend) {
    ASSERT(count > 0 && times && values);
    if (count == 0 || !times || !values)
        return none;
    const unsigned held = ModelCurveHeldKey(times, count, t);
    if (held < count)
        return values[held];
    // Because t0 is strictly below t1 here, repeated key times can't lead to a division by zero.
    // For t 1.5 between keys at 1 and 2 the fraction is 0.5.
    const unsigned after = ModelCurveKeyAfter(times, count, t);
    const float t0 = times[after - 1];
    const float t1 = times[after];
    // The search leaves t0 < t <= t1.
    return blend(values[after - 1], values[after], (t - t0) / (t1 - t0));
}

// Accepts the whole name or the part after its first colon, so "rig:Hips" is found by the token of
// either "rig:Hips" or "Hips".
bool ModelBoneNameHasToken(const char* name, Token64 token) {
    if (!name)
        return false;
    if (Token64FromStr(name) == token)
        return true;
    const char* colon = StrChr(name, ':');
    return colon && Token64FromStr(colon + 1) == token;
}

// The record, or the variant the counter picks when selection is on.
const ModelAnimationData* ModelAnimChooseVariant(const ModelAnimationList& animations,
                                                 const ModelAnimationData* record, uint32_t counter) {
    const uint32_t stored = record->variantCount;
    ASSERT(stored <= MODEL_ANIM_MAX_VARIANTS);
    // The assertion may be compiled out, so the count is also clamped before it is used to index
    // variantIndices.
    const uint32_t variants = std::min<uint32_t>(stored, MODEL_ANIM_MAX_VARIANTS);
    if (!variants || !s_animVariantSelection)
        return record;
    // The base record takes one turn along with its variants. With 2 variants, counters 1, 2 and 3
    // give variant 1, the base record and variant 0.
    const uint32_t k = counter % (variants + 1);
    if (k == variants)
        return record;
    // An index out of range or an empty entry falls back to the base record, so the result is
    // never null.
    const uint32_t index = record->variantIndices[k];
    ASSERT(index < animations.Count());
    const ModelAnimationData* variant = index < animations.Count() ? animations.Data()[index].Get() : nullptr;
    return variant ? variant : record;
}

// Records that begin with their token or hold it at offset 8, sorted by it.
template <class T>
const T* ModelSortedFindToken(const NPackFile::TPackArray<T>& list, Token64 token) {
    const T* data = list.Data();
    // Binary search over the half-open range from low to high. The list must be in ascending token
    // order or existing entries can be missed; an empty list gives null, and with duplicate tokens
    // any one of them may be returned.
    uint32_t low = 0;
    uint32_t high = list.Count();
    while (low < high) {
        const uint32_t middle = low + (high - low) / 2;
        const Token64 key = data[middle].token;
        if (key == token)
            return &data[middle];
        if (key < token)
            low = middle + 1;
        else
            high = middle;
    }
    return nullptr;
}

// Time spans shorter than this count as zero when a control is ended or eased out.
constexpr float MODEL_CONTROL_EPSILON = 1e-6f;
// MathCeilToInt's range.
constexpr float MODEL_MAX_LOOP_COUNT = float(0x1FFFFF);
constexpr unsigned MODEL_ASSERT_CHARS = 256;

// Returns an empty string in place of null so the result can go straight into StrCmp. Two models
// without a skeleton name therefore compare as equal.
const char* ModelSkeletonName(const Granny::Model* model) {
    const Granny::Skeleton* skeleton = model ? model->Skeleton.Get() : nullptr;
    const char* name = skeleton ? skeleton->Name.Get() : nullptr;
    return name ? name : "";
}

// Loops of a play of playLength from startOffset: at least one.
int32_t ModelControlLoopCount(float startOffset, float playLength, float duration) {
    // Catches zero, negative and NaN durations before the division.
    if (!(duration > 0.0f))
        return 1;
    // An offset of 0.5 plus a play of 2 seconds over a 1 second animation is 2.5 loops, rounded up
    // to 3. The cap keeps the value within what MathCeilToInt accepts.
    const float loops = std::min((startOffset + playLength) / duration, MODEL_MAX_LOOP_COUNT);
    return loops >= 1.0f ? MathCeilToInt(loops) : 1;
}

// The value of one ease curve at the control's clock, 1 when it is off.
float ModelControlEaseValue(Granny::Control* control, bool easeIn) {
    const bool in = Granny::ControlEasesIn(control);
    const bool out = Granny::ControlEasesOut(control);
    // A disabled curve counts as 1, which has no effect when the caller takes the smaller of the
    // two values.
    if (easeIn ? !in : !out)
        return 1.0f;
    // Granny reports one multiplier for both curves, so the other one is switched off while it is
    // read. Both flags are put back afterwards; the control is briefly modified, so this is not a
    // pure read.
    Granny::SetControlEaseIn(control, easeIn);
    Granny::SetControlEaseOut(control, !easeIn);
    const float value = Granny::GetControlEaseCurveMultiplier(control);
    Granny::SetControlEaseIn(control, in);
    Granny::SetControlEaseOut(control, out);
    return value;
}

}  // namespace

// The control starts at clock start, and its animation and ease-in begin at start + delay. A
// negative playLength loops without end, 0 plays what is left after startOffset, and a positive
// one is the length in seconds. A negative easeIn means no ease-in. Returns null when Granny can't
// create the control.
Granny::Control* ModelGrannyCreateControl(const Granny::Model* sourceModel,
                                          const Granny::Animation* animation,
                                          Granny::ModelInstance* instance,
                                          const Granny::TrackMask* trackMask,
                                          const Granny::MirrorSpec* mirror, int32_t group,
                                          float start, float delay, bool additive, float weight,
                                          float easeIn, float easeOut, float playLength,
                                          float startOffset) {
    // Additive controls are neither mirrored nor given a basis transform below.
    if (additive)
        mirror = nullptr;
    const Granny::Model* instanceModel = Granny::GetSourceModel(instance);
    Granny::ControlBuilder* builder = Granny::BeginControlledAnimation(start, animation);
    if (!builder) {
        ASSERT_ALWAYS("builder && \"Could not create animation builder\"");
        return nullptr;
    }
    Granny::SetTrackGroupTarget(builder, group, instance);
    Granny::SetTrackGroupLOD(builder, group, true, 1.0f);
    if (trackMask)
        Granny::SetTrackGroupTrackMask(builder, group, trackMask);
    // Retargeting is needed only between different skeletons. Two models whose skeletons have the
    // same name are treated as sharing one rig, even when the model pointers differ.
    if (sourceModel != instanceModel && !additive &&
        StrCmp(ModelSkeletonName(sourceModel), ModelSkeletonName(instanceModel)) != 0)
        Granny::SetTrackGroupBasisTransform(builder, group, sourceModel, instanceModel);
    if (mirror)
        Granny::SetTrackGroupMirrorSpecification(builder, group, mirror);
    // Finishes the builder, so the track group settings have to be made before this call.
    Granny::Control* control = Granny::EndControlledAnimation(builder);
    ASSERT(control);
    if (!control)
        return nullptr;

    // Must come before ModelGrannyEndControlAt, which may set the weight to zero; setting it later
    // would bring an already finished control back.
    Granny::SetControlWeight(control, weight);
    const float t0 = start + delay;
    if (easeIn >= 0.0f) {
        Granny::SetControlEaseInCurve(control, t0, t0 + easeIn, 0, 0, 1, 1);
        Granny::SetControlEaseIn(control, true);
    }
    // A loop count of 0 makes Granny repeat forever, so no end and no ease-out are set.
    if (playLength < 0.0f) {
        Granny::SetControlLoopCount(control, 0);
    } else {
        const float duration = animation->Duration;
        // A 3 second animation started at offset 1 plays for 2 seconds. An offset past the end
        // gives 0 rather than a negative length.
        if (playLength == 0.0f)
            playLength = std::max(duration - startOffset, 0.0f);
        Granny::SetControlLoopCount(control, ModelControlLoopCount(startOffset, playLength, duration));
        const float end = t0 + playLength;
        ModelGrannyEndControlAt(control, end);
        const bool easesOut = easeOut >= MODEL_CONTROL_EPSILON;
        // With start 10, delay 1, playLength 2 and easeOut 0.5 the play runs from 11 to 13 and
        // fades from 12.5 to 13.
        if (easesOut)
            Granny::SetControlEaseOutCurve(control, end - easeOut, end, 1, 1, 0, 0);
        Granny::SetControlEaseOut(control, easesOut);
    }
    // Lines up the clocks so that the animation's local time is startOffset, in loop 0, when the
    // control's clock reaches t0.
    Granny::SetControlTargetState(control, start, t0, startOffset, 0);
    return control;
}

// Sets the time at which the control completes. The new flags are added to those already set.
void ModelGrannyEndControlAt(Granny::Control* control, float t) {
    // When the end is already reached, the weight goes to zero at once, so the final pose that the
    // hold flag below keeps doesn't contribute.
    if (t - Granny::GetControlClock(control) < MODEL_CONTROL_EPSILON)
        Granny::SetControlWeight(control, 0.0f);
    Granny::CompleteControlAt(control, t);
    Granny::SetControlFlags(control, Granny::GetControlFlags(control) |
                                         Granny::CONTROL_FLAG_SILENT_WHEN_COMPLETE |
                                         Granny::CONTROL_FLAG_HOLD_AT_COMPLETION);
}

// Fades a control to zero and returns the clock time at which the fade ends. Without blend the
// fade starts at the control's own clock and the clock argument is unused; with blend it starts at
// the given clock.
float ModelGrannyEaseOutControl(Granny::Control* control, bool blend, float clock, float duration,
                                bool minimum) {
    // Guarantees a fade of non-zero length when the caller asks for a minimum.
    if (minimum && duration < MODEL_CONTROL_EPSILON)
        duration = MODEL_CONTROL_EPSILON;
    if (!blend) {
        const float now = Granny::GetControlClock(control);
        // The multiplier is read before the curve is replaced, so the fade continues from the
        // current level without a jump. At 0.4 on clock 5 with duration 0.5 it runs from 0.4 to 0
        // and returns 5.5.
        const float value = Granny::GetControlEaseCurveMultiplier(control);
        Granny::SetControlEaseOutCurve(control, now, now + duration, value, value, 0, 0);
        // Left on, the ease-in curve would scale the new fade a second time.
        Granny::SetControlEaseIn(control, false);
        Granny::SetControlEaseOut(control, true);
        return now + duration;
    }
    const bool easesOut = duration >= MODEL_CONTROL_EPSILON;
    if (easesOut) {
        // Starts from the lower of the two curves: an ease-in at 0.6 and an ease-out at 0.9 give
        // 0.6. It has to be read before the flags change below.
        const float m = std::min(ModelControlEaseValue(control, true), ModelControlEaseValue(control, false));
        Granny::SetControlEaseOutCurve(control, clock, clock + duration, m, m, 0, 0);
    }
    // For a duration too short to fade, both eases end up off and no curve is set.
    Granny::SetControlEaseIn(control, false);
    Granny::SetControlEaseOut(control, easesOut);
    return clock + duration;
}

void ModelBuildTrackMask(const ModelSkeletonData* skeletonData, unsigned count,
                         const Token64* tokens, Granny::TrackMask* mask) {
    const int32_t bones = int32_t(mask->BoneWeights.Count());
    // No tokens means no masking, so every bone gets full weight.
    if (!count) {
        for (int32_t i = 0; i < bones; ++i)
            Granny::SetTrackMaskBoneWeight(mask, i, 1.0f);
        return;
    }
    TFArray<const Granny::TrackMask*> found;
    for (unsigned i = 0; i < count; ++i) {
        // Unknown tokens and records without mask data are skipped. If tokens were given but none
        // is found, the combination below is over no masks, and every bone ends at 0 rather than
        // 1.
        const ModelTrackMask* record = ModelFindTrackMask(skeletonData, tokens[i]);
        if (record && record->data.trackMask.Count())
            found.Add(Granny::TrackMaskFromBlob(record->data.trackMask.Data()));
    }
    ModelCombineTrackMasks(found.Ptr(), found.Count(), mask);
}

// Each bone takes its largest weight over all masks: 0.25 in one and 1 in another gives 1. The
// output mask sets the number of bones, and the inputs are read by the same bone numbers.
void ModelCombineTrackMasks(const Granny::TrackMask* const* masks, unsigned count,
                            Granny::TrackMask* mask) {
    const int32_t bones = int32_t(mask->BoneWeights.Count());
    for (int32_t i = 0; i < bones; ++i) {
        // Starting at 0 turns negative weights, or a call without masks, into 0.
        float weight = 0.0f;
        for (unsigned m = 0; m < count; ++m)
            weight = std::max(weight, Granny::GetTrackMaskBoneWeight(masks[m], i));
        Granny::SetTrackMaskBoneWeight(mask, i, weight);
    }
}

// Hashes the part after the last colon, so "rig:Hips" and "Hips" give the same token. A null name
// gives TOKEN64_INVALID.
Token64 ModelTokenFromName(const char* name) {
    if (!name)
        return TOKEN64_INVALID;
    const char* colon = StrChrR(name, ':');
    return Token64FromStr(colon ? colon + 1 : name);
}

// Linear search in which the first match wins. Returns -1 for a null skeleton or an unknown bone.
int32_t ModelFindBone(const ModelGrannySkeleton* skeleton, Token64 token) {
    if (!skeleton)
        return -1;
    const ModelBoneData* bones = skeleton->Bones.Data();
    for (uint32_t i = 0; i < skeleton->Bones.Count(); ++i) {
        if (ModelBoneNameHasToken(bones[i].Name.Get(), token))
            return int32_t(i);
    }
    return -1;
}

// The pointer leads into the skeleton's own bone array and is valid only as long as that array.
const ModelBoneData* ModelFindBoneRecord(const ModelGrannySkeleton* skeleton, Token64 token) {
    const int32_t index = ModelFindBone(skeleton, token);
    return index < 0 ? nullptr : &skeleton->Bones.Data()[index];
}

Token64 ModelBoneTokenAt(const ModelGrannySkeleton* skeleton, uint32_t boneIndex) {
    // An index of -1 from ModelFindBone becomes the largest uint32_t here and so fails the range
    // check.
    if (!skeleton || boneIndex >= skeleton->Bones.Count())
        return TOKEN64_INVALID;
    return ModelTokenFromName(skeleton->Bones.Data()[boneIndex].Name.Get());
}

void ModelBoneChildren(const ModelGrannySkeleton* skeleton, int32_t boneIndex,
                       TFArray<int32_t>* children) {
    // Cleared before the null check, so the caller never sees results of an earlier call.
    children->SetCount(0);
    if (!skeleton)
        return;
    const ModelBoneData* bones = skeleton->Bones.Data();
    for (uint32_t i = 0; i < skeleton->Bones.Count(); ++i) {
        // Matches direct children only. Passing -1 collects the root bones, since Granny marks a
        // missing parent with -1.
        if (bones[i].ParentIndex == boneIndex)
            children->Add(int32_t(i));
    }
}

// Gives Granny the mirrored partner of a bone name. userData is the dictionary from a bone's token
// to its partner's token, and may be null.
void ModelMirrorNameCallback(const char* name, char* out, size_t bufferSize, void* userData) {
    const unsigned size = unsigned(std::min<size_t>(bufferSize, UINT32_MAX));
    auto* map = static_cast<TDictionary<Token64, Token64>*>(userData);
    // With no room even for the terminator, nothing may be written.
    if (!size)
        return;
    if (!name) {
        out[0] = 0;
        return;
    }
    const char* colon = StrChrR(name, ':');
    const Token64* partner = map ? map->Find(ModelTokenFromName(name)) : nullptr;
    // A bone without a partner maps to its own name, prefix included.
    if (!partner) {
        StrCopy(out, name, size);
        return;
    }
    // For "rig:LHand" the prefix is 4 characters. Copying with a size of 5 leaves "rig:" and its
    // terminator, and the partner's name is then written from position 4.
    const unsigned prefix = colon ? unsigned(colon + 1 - name) : 0;
    StrCopy(out, name, std::min(prefix + 1, size));
    // Keeps the write position inside the buffer. If the prefix already fills it, the partner's
    // name is left out.
    const unsigned used = std::min(prefix, size - 1);
    if (used + 1 < size)
        Token64ToStr(*partner, out + used, size - used);
}

// Moves the counter on only when the token is found, so failed lookups don't disturb the rotation
// of variants.
const ModelAnimationData* ModelFindAnimation(const ModelAnimationList& animations, Token64 token) {
    const ModelAnimationData* record = ModelFindAnimationRecord(animations, token);
    if (!record)
        return nullptr;
    return ModelAnimChooseVariant(animations, record, ++s_animVariantCounter);
}

void ModelFindAnimations(const ModelAnimationList& animations, unsigned count,
                         const Token64* tokens, const ModelAnimationData** out) {
    // The counter moves once per call, at the first token found, so all animations of one request
    // pick with the same value. At 4, two records with 2 variants each both use variant 1. Tokens
    // not found get null in their slot.
    bool advanced = false;
    for (unsigned i = 0; i < count; ++i) {
        const ModelAnimationData* record = ModelFindAnimationRecord(animations, tokens[i]);
        if (record && !advanced) {
            ++s_animVariantCounter;
            advanced = true;
        }
        out[i] = record ? ModelAnimChooseVariant(animations, record, s_animVariantCounter) : nullptr;
    }
}

// Returns the base record and leaves the counter alone. The search is linear, so the list needs no
// order, and empty entries are skipped.
const ModelAnimationData* ModelFindAnimationRecord(const ModelAnimationList& animations,
                                                   Token64 token) {
    const NPackFile::TPackPtr<ModelAnimationData>* entries = animations.Data();
    for (uint32_t i = 0; i < animations.Count(); ++i) {
        const ModelAnimationData* record = entries[i].Get();
        if (record && record->token == token)
            return record;
    }
    return nullptr;
}

float ModelGetAnimDuration(const ModelAnimationData* animationData) {
    const Granny::Animation* grannyAnim = NModel::ModelUtilGetGrannyAnim(animationData);
    ASSERT(grannyAnim);
    return grannyAnim ? grannyAnim->Duration : 0.0f;
}

uint32_t ModelAnimVariantCounter() {
    return s_animVariantCounter;
}

// Relies on trackMasks being sorted by token, as the search in ModelSortedFindToken needs.
const ModelTrackMask* ModelFindTrackMask(const ModelSkeletonData* skeletonData, Token64 token) {
    return skeletonData ? ModelSortedFindToken(skeletonData->trackMasks, token) : nullptr;
}

const ModelCompoundAnimationData* ModelFindCompoundAnimation(const ModelFileAnimationBank* bank,
                                                              Token64 token) {
    return bank ? ModelSortedFindToken(bank->compoundAnimations, token) : nullptr;
}

void ModelMatrixFromGranny(Transform* out, const Matrix& granny) {
    MathTransformFrom4x4(out, granny);
}

void ModelMatrixToGranny(Matrix* out, const Transform& transform) {
    MathMatrixFrom3x4(out, transform);
}

Vec3 ModelGrannyTransformPoint(const Matrix& granny, const Vec3& point) {
    // Granny matrices act on row vectors, with the translation in row 3. The point (1, 0, 0)
    // therefore comes out as row 0 plus row 3.
    const auto row = [&granny](int i) { return Vec3{granny.m[i][0], granny.m[i][1], granny.m[i][2]}; };
    return row(0) * point.x + row(1) * point.y + row(2) * point.z + row(3);
}

void ModelTransformTranspose3x3(Transform* transform) {
    for (int i = 0; i < 3; ++i) {
        // Visits each pair above the diagonal once; starting j at 0 would swap every pair back.
        // The fourth column, the translation, stays as it is. For a pure rotation the transpose is
        // its inverse.
        for (int j = i + 1; j < 3; ++j)
            std::swap(transform->m[i][j], transform->m[j][i]);
    }
}

// An empty curve gives the zero vector.
Vec3 ModelCurveSampleVector(const float* times, const Vec3* values, unsigned count, float t) {
    return ModelCurveSample(times, values, count, t, Vec3{},
                            [](const Vec3& a, const Vec3& b, float f) { return a + (b - a) * f; });
}

// Normalizes after blending, so the result between two keys is still a rotation. An empty curve
// gives the identity.
Quat ModelCurveSampleQuat(const float* times, const Quat* values, unsigned count, float t) {
    return ModelCurveSample(times, values, count, t, MATH_QUAT_IDENTITY,
                            [](const Quat& a, const Quat& b, float f) { return MathQuatNlerp(a, b, f); });
}

void ModelVertexBounds(const void* vertexData, unsigned vertexCount, uint32_t fvf, Vec3* min,
                       Vec3* max) {
    *min = {};
    *max = {};
    // The outputs were zeroed first, so bad input yields an empty box at the origin instead of
    // uninitialized values.
    ASSERT(vertexCount > 0);
    ASSERT(vertexData);
    ASSERT(fvf & GR_FVF_POSITION);
    if (!vertexCount || !vertexData || !(fvf & GR_FVF_POSITION))
        return;
    const unsigned stride = GrFvfVertexSize(fvf);
    const auto* bytes = static_cast<const uint8_t*>(vertexData);
    // The first vertex seeds both corners, so the zeroes set above don't pull the box to the
    // origin: a single vertex at (5, 5, 5) gives exactly that point twice.
    for (unsigned i = 0; i < vertexCount; ++i) {
        Vec3 position;
        // The position is read from the start of each vertex. Copying the bytes avoids any demand
        // on the alignment of vertexData.
        std::memcpy(&position, bytes + size_t(i) * stride, sizeof(position));
        *min = i ? Vec3{std::min(min->x, position.x), std::min(min->y, position.y),
                        std::min(min->z, position.z)}
                 : position;
        *max = i ? Vec3{std::max(max->x, position.x), std::max(max->y, position.y),
                        std::max(max->z, position.z)}
                 : position;
    }
}

void ModelFloatsCopyScaled(float* out, const float* in, unsigned count, float scale) {
    for (unsigned i = 0; i < count; ++i)
        out[i] = scale * in[i];
}

// Adds to what out already holds, so ModelFloatsCopyScaled should write the first term of a blend.
// Mixing 4 at 0.25 with 8 at 0.75 gives 1, then 7.
void ModelFloatsAddScaled(float* out, const float* in, unsigned count, float scale) {
    for (unsigned i = 0; i < count; ++i)
        out[i] += scale * in[i];
}

void ModelFloatsNegate(float* values, unsigned count) {
    for (unsigned i = 0; i < count; ++i)
        values[i] = -values[i];
}

uint32_t ModelGrannyMeshFvf(const Granny::Mesh* mesh, uint32_t morph) {
    const Granny::VertexData* vertices = &mesh->PrimaryVertices;
    // Any non-zero morph reads the format of the first morph target; the number doesn't select a
    // target. A mesh without targets gives 0.
    if (morph) {
        if (!mesh->MorphTargets.Count())
            return 0;
        vertices = &mesh->MorphTargets.Data()[0].Vertices;
    }
    const Granny::RelString* names = vertices->ComponentNames.Data();
    uint32_t fvf = 0;
    for (uint32_t elemIndex = 0; elemIndex < vertices->ComponentNames.Count(); ++elemIndex) {
        // Components past the limit are reported and left out of the result.
        if (elemIndex >= MAX_GRANNY_VERTEX_ELEMENTS) {
            ASSERT_ALWAYS("elemIndex < MAX_GRANNY_VERTEX_ELEMENTS");
            break;
        }
        const char* name = names[elemIndex].Get();
        const uint32_t bit = ModelGrannyVertexMemberFvf(name);
        // An unknown name is reported by its text, and the loop goes on with the remaining
        // components. The name may be null, hence the empty string.
        if (!bit) {
            char text[MODEL_ASSERT_CHARS];
            StrPrintf(text, MODEL_ASSERT_CHARS, "Unknown granny vertex attribute - %s", name ? name : "");
            ErrorAssert(text, __FILE__, __LINE__);
        }
        fvf |= bit;
    }
    return fvf;
}

uint32_t ModelGrannyVertexMemberFvf(const char* memberName) {
    if (!memberName)
        return 0;
    for (const ModelGrannyVertexMember& member : MODEL_GRANNY_VERTEX_MEMBERS) {
        // StrCmpI returns 0 on a match, so the case of the names doesn't matter. Falling out of
        // the loop gives 0, which ModelGrannyMeshFvf takes as unknown.
        if (!StrCmpI(member.name, memberName))
            return member.fvf;
    }
    return 0;
}

// Takes effect from the next lookup on; records already handed out are not changed.
void ModelSetAnimVariantSelection(bool on) {
    s_animVariantSelection = on;
}

bool ModelGetAnimVariantSelection() {
    return s_animVariantSelection;
}
