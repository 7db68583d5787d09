// Model instances, bindings of track groups to skeletons, the control
// builder and controls, and sampling of an instance's controls.

#include "Kits/Anim/Anim.h"
#include "Kits/Anim/AnimPose.h"

#include "Kits/Anim/AnimMemory.h"

#include "Core/Common/Assert.h"

#include <cmath>
#include <limits>

namespace Granny {

// A track group bound to a skeleton: the transform track of each bone, or
// -1. Shared by every control of the same animation, group and skeleton.
struct Binding {
    // Held by address, not owned, and compared by address when a binding is looked up. The
    // animation, like the skeleton, has to stay in memory while controls sample through the
    // binding, unless RebindAnimation has pointed the binding elsewhere first.
    const Animation* animation;
    int32_t trackGroupIndex;
    const Skeleton* skeleton;
    int32_t refCount;
    Binding* next;
    // Points just past the struct, into the same block, so one ANIM_FREE releases both. Indexed by
    // bone of the skeleton; the values index the group's TransformTracks.
    int32_t* trackOfBone;
};

namespace {

// Head of the list of live bindings, newest first. AcquireBinding searches it for one to share,
// RebindAnimation walks it to find the users of an animation, and ReleaseBinding unlinks an entry
// once its last reference goes.
Binding* s_bindings = nullptr;

const TrackGroup* BoundGroup(const Binding& binding) {
    return binding.animation ? GetTrackGroup(binding.animation, binding.trackGroupIndex) : nullptr;
}

// Matches tracks to bones by name, so the order of the tracks in the animation does not matter.
// With bones Root, Arm_L, Arm_R and tracks for the first two in that order, the table reads 0, 1,
// -1. Without a group it is filled with -1, and SampleTargetBone then reports no sample for those
// bones.
void BindTracks(Binding* binding) {
    const TrackGroup* group = BoundGroup(*binding);
    const Skeleton& skeleton = *binding->skeleton;
    for (int32_t bone = 0; bone < KitBoneCount(skeleton); ++bone) {
        binding->trackOfBone[bone] =
            group ? KitFindNamed(group->TransformTracks.Data(), group->TransformTracks.Count(),
                                 KitBone(skeleton, bone).Name.Get())
                  : -1;
    }
}

// Returns a binding that carries one more reference, which the caller gives back through
// ReleaseBinding. Null means the block could not be allocated, and nothing has been linked in that
// case.
Binding* AcquireBinding(const Animation* animation, int32_t trackGroupIndex,
                        const Skeleton* skeleton) {
    for (Binding* b = s_bindings; b; b = b->next) {
        if (b->animation == animation && b->trackGroupIndex == trackGroupIndex &&
            b->skeleton == skeleton) {
            ++b->refCount;
            return b;
        }
    }
    // One table entry per bone follows the struct, so the size depends on the skeleton and a
    // binding cannot be reused for another one.
    const size_t bytes = sizeof(Binding) + static_cast<size_t>(KitBoneCount(*skeleton)) * sizeof(int32_t);
    auto* binding = static_cast<Binding*>(ANIM_ALLOCATE(bytes));
    if (!binding)
        return nullptr;
    *binding = {animation, trackGroupIndex, skeleton, 1, s_bindings,
                reinterpret_cast<int32_t*>(binding + 1)};
    // Runs after the assignment above, because it reads the animation, group index, skeleton and
    // table pointer from the binding itself.
    BindTracks(binding);
    s_bindings = binding;
    return binding;
}

void ReleaseBinding(Binding* binding) {
    if (--binding->refCount > 0)
        return;
    // Walks the links rather than the nodes, so that removing the head, which changes s_bindings,
    // needs no separate case.
    for (Binding** link = &s_bindings; *link; link = &(*link)->next) {
        if (*link == binding) {
            *link = binding->next;
            break;
        }
    }
    ANIM_FREE(binding);
}

}  // namespace

// One track group of a control, played on one instance.
struct TargetSettings {
    int32_t trackGroupIndex;
    ModelInstance* instance;
    // The mask and the mirror spec are kept as pointers and read at each sampling. Their owner has
    // to keep them until the control is freed, and a weight changed in the mask shows up in the
    // next sample.
    const TrackMask* mask;
    const MirrorSpec* mirror;
    // Tells whether basis holds a usable transform; when false, basis is not read.
    bool hasBasis;
    Transform basis;
    bool copyValues;
    float allowedError;
};

// A target as collected by the builder. EndControlledAnimation copies its settings into a
// ControlTarget and frees it.
struct BuilderTarget {
    TargetSettings settings;
    BuilderTarget* next;
};

// Sits in two lists at once: that of its control, which owns it, and that of the instance it plays
// on. FreeControl has to take it out of the instance's list before freeing it, or the instance
// would go on to sample freed memory.
struct ControlTarget {
    TargetSettings settings;
    Control* control;
    Binding* binding;
    ControlTarget* nextOfControl;
    ControlTarget* nextOfInstance;
};

// A cubic Bezier curve over the control's clock: the four values are its control points, spread
// evenly from start to end.
struct EaseCurve {
    float start;
    float end;
    float values[4];
};

struct ModelInstance {
    const Model* model;
    // The targets playing on this instance, newest first. They belong to their controls, which is
    // why FreeModelInstance frees controls and not targets.
    ControlTarget* targets;
};

struct ControlBuilder {
    const Animation* animation;
    float startClock;
    BuilderTarget* targets;
};

struct Control {
    // The caller's clock, as last set. Completion and the ease curves are measured on it, not on
    // localClock.
    float clock;
    // The time within the animation counted over its loops, before wrapping: with a duration of 2,
    // a value of 5 lies 1 into loop 2, counting from 0. It moves by the same steps as clock but
    // from its own origin.
    float localClock;
    float weight;
    // Zero stands for looping without end; see LoopIndex.
    int32_t loopCount;
    uint32_t flags;
    bool active;
    bool easeIn;
    bool easeOut;
    bool completes;
    // Has a meaning only while completes is set.
    float completionClock;
    EaseCurve easeInCurve;
    EaseCurve easeOutCurve;
    void* userData[CONTROL_USER_DATA_COUNT];
    ControlTarget* targets;
};

// Model instances.

namespace {

const Skeleton& InstanceSkeleton(const ModelInstance& instance) {
    return *instance.model->Skeleton.Get();
}

}  // namespace

ModelInstance* InstantiateModel(const Model* model) {
    ASSERT(model && model->Skeleton);
    if (!model || !model->Skeleton)
        return nullptr;
    // Only model is assigned below, yet targets is read later as an empty list. This and the other
    // creation functions here depend on ANIM_ALLOCATE handing out cleared memory.
    auto* instance = static_cast<ModelInstance*>(ANIM_ALLOCATE(sizeof(ModelInstance)));
    if (instance)
        instance->model = model;
    return instance;
}

// Also frees the controls that play on the instance, including those whose other targets play on
// other instances. Pointers to these controls are dead afterwards.
void FreeModelInstance(ModelInstance* instance) {
    if (!instance)
        return;
    // FreeControl unlinks the control's targets from this list, so the head changes with each pass
    // and the loop comes to an end.
    while (instance->targets)
        FreeControl(instance->targets->control);
    ANIM_FREE(instance);
}

const Model* GetSourceModel(const ModelInstance* instance) {
    ASSERT(instance);
    return instance ? instance->model : nullptr;
}

const Skeleton* GetSourceSkeleton(const ModelInstance* instance) {
    ASSERT(instance);
    return instance ? &InstanceSkeleton(*instance) : nullptr;
}

// The control builder.

ControlBuilder* BeginControlledAnimation(float startClock, const Animation* animation) {
    ASSERT(animation);
    if (!animation)
        return nullptr;
    auto* builder = static_cast<ControlBuilder*>(ANIM_ALLOCATE(sizeof(ControlBuilder)));
    if (builder) {
        builder->animation = animation;
        builder->startClock = startClock;
    }
    return builder;
}

namespace {

// Covers a null builder, a negative index and one past the last group with a single assert, so
// callers just return when it fails.
bool GroupIsValid(const ControlBuilder* builder, int32_t trackGroupIndex) {
    const bool valid = builder && trackGroupIndex >= 0 &&
                       trackGroupIndex < GetTrackGroupCount(builder->animation);
    ASSERT(valid);
    return valid;
}

// The last target set for the group; asserts when there is none.
TargetSettings* FindTarget(ControlBuilder* builder, int32_t trackGroupIndex) {
    if (!GroupIsValid(builder, trackGroupIndex))
        return nullptr;
    // New targets go to the front, so the first match is the latest one. When a group is given to
    // two instances in turn, the option setters therefore change the second and leave the first as
    // it was.
    for (BuilderTarget* t = builder->targets; t; t = t->next) {
        if (t->settings.trackGroupIndex == trackGroupIndex)
            return &t->settings;
    }
    ASSERTMSG(false, "track group without a target");
    return nullptr;
}

}  // namespace

// Has to come before the option setters for the same group, since they look up the target made
// here. Calling it again for a group adds another target and does not replace the earlier one, so
// one group can play on several instances. The instance has to live until EndControlledAnimation
// links the target to it.
void SetTrackGroupTarget(ControlBuilder* builder, int32_t trackGroupIndex,
                         ModelInstance* instance) {
    ASSERT(instance);
    if (!instance || !GroupIsValid(builder, trackGroupIndex))
        return;
    auto* target = static_cast<BuilderTarget*>(ANIM_ALLOCATE(sizeof(BuilderTarget)));
    if (!target)
        return;
    target->settings.trackGroupIndex = trackGroupIndex;
    target->settings.instance = instance;
    target->settings.allowedError = 0.0f;
    target->next = builder->targets;
    builder->targets = target;
}

void SetTrackGroupLOD(ControlBuilder* builder, int32_t trackGroupIndex, bool copyValues,
                      float allowedError) {
    if (TargetSettings* target = FindTarget(builder, trackGroupIndex)) {
        target->copyValues = copyValues;
        target->allowedError = allowedError;
    }
}

void SetTrackGroupTrackMask(ControlBuilder* builder, int32_t trackGroupIndex,
                            const TrackMask* mask) {
    if (TargetSettings* target = FindTarget(builder, trackGroupIndex))
        target->mask = mask;
}

void SetTrackGroupBasisTransform(ControlBuilder* builder, int32_t trackGroupIndex,
                                 const Model* fromModel, const Model* toModel) {
    ASSERT(fromModel && toModel);
    TargetSettings* target = FindTarget(builder, trackGroupIndex);
    if (!target || !fromModel || !toModel)
        return;
    // world = from * sample = to * moved, so moved = to^-1 * from * sample.
    Transform inverseTo;
    // A placement without an inverse leaves the target without a basis, so its roots play unmoved.
    // Only the initial placements of the two models are used, and the result is stored by value,
    // so neither model needs to outlive this call for its sake.
    const bool invertible = InvertTransform(KitInitialPlacement(*toModel), &inverseTo);
    ASSERT(invertible);
    target->hasBasis = invertible;
    if (invertible)
        MultiplyTransforms(inverseTo, KitInitialPlacement(*fromModel), &target->basis);
}

void SetTrackGroupMirrorSpecification(ControlBuilder* builder, int32_t trackGroupIndex,
                                      const MirrorSpec* spec) {
    TargetSettings* target = FindTarget(builder, trackGroupIndex);
    if (!target)
        return;
    // SampleTargetBone looks up the spec with the instance's bone numbers, so the bone counts have
    // to agree. A spec that does not fit is dropped and the group plays unmirrored; a null spec
    // removes one set before.
    const bool fits = !spec || spec->BoneCount == KitBoneCount(InstanceSkeleton(*target->instance));
    ASSERT(fits);
    target->mirror = fits ? spec : nullptr;
}

// Consumes the builder whether or not a control comes out, so the pointer must not be used again.
// The result is null when no target was set, when the control could not be allocated, or when none
// of its targets could be built.
Control* EndControlledAnimation(ControlBuilder* builder) {
    ASSERT(builder);
    if (!builder)
        return nullptr;
    Control* control = nullptr;
    if (builder->targets)
        control = static_cast<Control*>(ANIM_ALLOCATE(sizeof(Control)));
    if (control) {
        // localClock stays at zero while clock takes the start clock, so the animation begins at
        // its first moment. With a start clock of 3, setting the clock to 4.5 gives a local clock
        // of 1.5.
        control->clock = builder->startClock;
        control->weight = 1.0f;
        control->loopCount = builder->animation->DefaultLoopCount > 0
                                 ? builder->animation->DefaultLoopCount
                                 : 0;
        control->active = true;
    }
    // Runs even without a control, because the builder's targets have to be freed either way.
    // Taking them from the front and pushing them to the front turns the order round: the control
    // lists its targets in the order they were set.
    while (BuilderTarget* from = builder->targets) {
        builder->targets = from->next;
        ModelInstance* instance = from->settings.instance;
        Binding* binding = control ? AcquireBinding(builder->animation,
                                                    from->settings.trackGroupIndex,
                                                    &InstanceSkeleton(*instance))
                                   : nullptr;
        auto* target = binding ? static_cast<ControlTarget*>(ANIM_ALLOCATE(sizeof(ControlTarget)))
                               : nullptr;
        if (target) {
            *target = {from->settings, control, binding, control->targets, instance->targets};
            control->targets = target;
            instance->targets = target;
        } else if (binding) {
            // The binding was acquired for a target that could not be allocated, so its reference
            // goes back here; the remaining targets are still tried.
            ReleaseBinding(binding);
        }
        ANIM_FREE(from);
    }
    ANIM_FREE(builder);
    // Keeps the rule that a control handed to the caller has at least one target.
    // GetControlLocalDuration reads the first one without a check.
    if (control && !control->targets) {
        ANIM_FREE(control);
        return nullptr;
    }
    return control;
}

// Controls.

void FreeControl(Control* control) {
    if (!control)
        return;
    while (ControlTarget* target = control->targets) {
        control->targets = target->nextOfControl;
        // Finds the link in the instance's list that leads to this target, whether it is the list
        // head or a nextOfInstance, and closes the gap.
        for (ControlTarget** link = &target->settings.instance->targets; *link;
             link = &(*link)->nextOfInstance) {
            if (*link == target) {
                *link = target->nextOfInstance;
                break;
            }
        }
        ReleaseBinding(target->binding);
        ANIM_FREE(target);
    }
    ANIM_FREE(control);
}

// Asserts and returns the fallback on a null control. Functions returning void pass an empty
// fallback, which leaves a plain return. The do-while makes the whole a single statement that
// takes a semicolon.
#define CONTROL_CHECK(control, fallback) \
    do {                                 \
        ASSERT(control);                 \
        if (!(control))                  \
            return fallback;             \
    } while (false)

float GetControlClock(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    return control->clock;
}

// Moves the local clock by the difference instead of setting it, which keeps any offset placed by
// SetControlTargetState. A clock set backwards moves the local clock back as well.
void SetControlClock(Control* control, float clock) {
    CONTROL_CHECK(control, );
    control->localClock += clock - control->clock;
    control->clock = clock;
}

float GetControlLocalDuration(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    // The first target can stand for the rest: a control's bindings are made for one animation,
    // and RebindAnimation moves them together.
    const Animation* animation = control->targets->binding->animation;
    return animation ? animation->Duration : 0.0f;
}

namespace {

bool IsComplete(const Control& control) {
    return control.completes && control.clock >= control.completionClock;
}

// The local clock, stopped at the completion clock when the flag says so.
float LocalClock(const Control& control) {
    // Takes off the time passed since completion. Completed at 5 and now at clock 7 with a local
    // clock of 7, the control reports 5. The stored local clock runs on, so clearing the
    // completion or the flag makes the reported clock jump to where it would have been.
    if ((control.flags & CONTROL_FLAG_HOLD_AT_COMPLETION) && IsComplete(control))
        return control.localClock - (control.clock - control.completionClock);
    return control.localClock;
}

}  // namespace

float GetControlRawLocalClock(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    return LocalClock(*control);
}

namespace {

// The loop the local clock is in, held to the loop count.
int32_t LoopIndex(const Control& control, float duration) {
    const float localClock = LocalClock(control);
    // The negated comparison also turns away a duration that is not a number. Together with the
    // finite check it keeps the division and the cast below defined.
    if (!(duration > 0.0f) || !std::isfinite(localClock))
        return 0;
    // Rounds down, not towards zero, so that times before the start fall in loop -1: a local clock
    // of -1 over a duration of 2 gives -0.5, hence -1.
    double loop = std::floor(static_cast<double>(localClock) / duration);
    // With 3 loops the index is held to 0 through 2. With endless looping the bounds are those of
    // int32_t, because casting a double outside them is undefined.
    const double last = control.loopCount > 0 ? control.loopCount - 1
                                              : std::numeric_limits<int32_t>::max();
    const double first = control.loopCount > 0 ? 0.0 : std::numeric_limits<int32_t>::min();
    loop = loop < first ? first : loop > last ? last : loop;
    return static_cast<int32_t>(loop);
}

}  // namespace

int32_t GetControlLoopIndex(const Control* control) {
    CONTROL_CHECK(control, 0);
    return LoopIndex(*control, GetControlLocalDuration(control));
}

float GetControlClampedLocalClock(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    const float duration = GetControlLocalDuration(control);
    const float localClock = LocalClock(*control);
    if (!(duration > 0.0f) || !std::isfinite(localClock))
        return 0.0f;
    // Computed in double so that many loops do not eat up the precision of the remainder: 1000.5
    // in loop 500 of duration 2 leaves 0.5.
    const double local = localClock - static_cast<double>(LoopIndex(*control, duration)) * duration;
    // The clamp matters when LoopIndex held the loop back. With 3 loops of 2 and a local clock of
    // 17, the loop is 2 and the remainder 13, which becomes 2, the end of the last loop. Before
    // the start of a counted control it gives 0.
    return MathClamp(static_cast<float>(local), 0.0f, duration);
}

float GetControlWeight(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    return control->weight;
}

void SetControlWeight(Control* control, float weight) {
    CONTROL_CHECK(control, );
    control->weight = weight;
}

bool ControlIsActive(const Control* control) {
    CONTROL_CHECK(control, false);
    return control->active;
}

void SetControlActive(Control* control, bool active) {
    CONTROL_CHECK(control, );
    control->active = active;
}

int32_t GetControlLoopCount(const Control* control) {
    CONTROL_CHECK(control, 0);
    return control->loopCount;
}

void SetControlLoopCount(Control* control, int32_t loopCount) {
    CONTROL_CHECK(control, );
    ASSERT(loopCount >= 0);
    control->loopCount = loopCount < 0 ? 0 : loopCount;
}

void SetControlEaseIn(Control* control, bool easeIn) {
    CONTROL_CHECK(control, );
    control->easeIn = easeIn;
}

void SetControlEaseOut(Control* control, bool easeOut) {
    CONTROL_CHECK(control, );
    control->easeOut = easeOut;
}

bool ControlEasesIn(const Control* control) {
    CONTROL_CHECK(control, false);
    return control->easeIn;
}

bool ControlEasesOut(const Control* control) {
    CONTROL_CHECK(control, false);
    return control->easeOut;
}

namespace {

void SetEaseCurve(EaseCurve* curve, float startClock, float endClock, float value0, float value1,
                  float value2, float value3) {
    *curve = {startClock, endClock, {value0, value1, value2, value3}};
}

float EvaluateEaseCurve(const EaseCurve& curve, float clock) {
    // A curve of no length turns into a step at its start: the first value before it, the last
    // value from it on. This also keeps the division below from a zero divisor.
    if (!(curve.end > curve.start))
        return clock < curve.start ? curve.values[0] : curve.values[3];
    // Clamping holds the first and last values outside the curve. For values 0, 0, 1, 1 from clock
    // 1 to 3, clock 1.5 gives t = 0.25 and a result of 3 * 0.75 * 0.0625 + 0.015625 = 0.15625.
    const float t = MathClamp((clock - curve.start) / (curve.end - curve.start), 0.0f, 1.0f);
    const float s = 1.0f - t;
    return s * s * s * curve.values[0] + 3.0f * s * s * t * curve.values[1] +
           3.0f * s * t * t * curve.values[2] + t * t * t * curve.values[3];
}

}  // namespace

void SetControlEaseInCurve(Control* control, float startClock, float endClock, float value0,
                           float value1, float value2, float value3) {
    CONTROL_CHECK(control, );
    SetEaseCurve(&control->easeInCurve, startClock, endClock, value0, value1, value2, value3);
}

void SetControlEaseOutCurve(Control* control, float startClock, float endClock, float value0,
                            float value1, float value2, float value3) {
    CONTROL_CHECK(control, );
    SetEaseCurve(&control->easeOutCurve, startClock, endClock, value0, value1, value2, value3);
}

float GetControlEaseCurveMultiplier(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    float multiplier = 1.0f;
    // The curves multiply, so both can be at work at once; one that is switched off counts as 1.
    if (control->easeIn)
        multiplier *= EvaluateEaseCurve(control->easeInCurve, control->clock);
    if (control->easeOut)
        multiplier *= EvaluateEaseCurve(control->easeOutCurve, control->clock);
    return multiplier;
}

// The weight used for blending in AccumulateModelAnimations. A control that is inactive, or
// complete with the silent flag set, gives zero and so is skipped there without being freed.
float GetControlEffectiveWeight(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    if (!control->active ||
        ((control->flags & CONTROL_FLAG_SILENT_WHEN_COMPLETE) && IsComplete(*control)))
        return 0.0f;
    return control->weight * GetControlEaseCurveMultiplier(control);
}

void SetControlTargetState(Control* control, float currentClock, float targetClock,
                           float localClock, int32_t loopIndex) {
    CONTROL_CHECK(control, );
    const double duration = GetControlLocalDuration(control);
    // Places the local clock so that it reads localClock in loop loopIndex once the clock has
    // advanced to targetClock. With duration 2, from clock 10 to 12, local 0.5 in loop 2: the
    // target is 4.5, so 2.5 is stored now and the 2 still to pass make up the rest.
    control->clock = currentClock;
    control->localClock = static_cast<float>(localClock + loopIndex * duration -
                                             (static_cast<double>(targetClock) - currentClock));
}

void CompleteControlAt(Control* control, float clock) {
    CONTROL_CHECK(control, );
    control->completes = true;
    control->completionClock = clock;
}

void ClearControlCompletion(Control* control) {
    CONTROL_CHECK(control, );
    // The completion clock keeps its value, but IsComplete does not look at it until
    // CompleteControlAt sets the flag again.
    control->completes = false;
}

float GetControlCompletionClock(const Control* control) {
    CONTROL_CHECK(control, 0.0f);
    return control->completionClock;
}

bool ControlIsComplete(const Control* control) {
    CONTROL_CHECK(control, false);
    return IsComplete(*control);
}

// After true the control is gone and the pointer must be dropped. A null control asserts and gives
// false.
bool FreeControlIfComplete(Control* control) {
    if (!ControlIsComplete(control))
        return false;
    FreeControl(control);
    return true;
}

uint32_t GetControlFlags(const Control* control) {
    CONTROL_CHECK(control, 0);
    return control->flags;
}

void SetControlFlags(Control* control, uint32_t flags) {
    CONTROL_CHECK(control, );
    control->flags = flags;
}

void** GetControlUserDataArray(Control* control) {
    CONTROL_CHECK(control, nullptr);
    // Points into the control itself, with CONTROL_USER_DATA_COUNT entries, and so ends with the
    // control. The entries are not freed by FreeControl.
    return control->userData;
}

// Sampling.

bool SampleControlVectorTrack(const Control* control, const ModelInstance* instance,
                              uint32_t trackKey, float* result, int32_t capacity) {
    CONTROL_CHECK(control, false);
    ASSERT(result);
    // Takes the control's first target on this instance and looks no further, even if a later
    // target's group has the track. Neither the weight nor the active flag plays a part: the value
    // is the track's own.
    const ControlTarget* target = control->targets;
    while (target && target->settings.instance != instance)
        target = target->nextOfControl;
    const TrackGroup* group = target ? BoundGroup(*target->binding) : nullptr;
    if (!group || !result)
        return false;
    for (uint32_t i = 0; i < group->VectorTracks.Count(); ++i) {
        const VectorTrack& track = group->VectorTracks.Data()[i];
        if (track.TrackKey != trackKey)
            continue;
        const Curve& curve = track.ValueCurve;
        // Checked before evaluating, so result stays untouched when it is too small for the curve.
        ASSERT(curve.Dimension <= capacity);
        return curve.Dimension <= capacity &&
               EvaluateCurve(curve, GetControlClampedLocalClock(control), result);
    }
    return false;
}

ControlTarget* GetFirstInstanceTarget(const ModelInstance* instance) {
    ASSERT(instance);
    return instance ? instance->targets : nullptr;
}

ControlTarget* GetNextInstanceTarget(const ControlTarget* target) {
    ASSERT(target);
    return target ? target->nextOfInstance : nullptr;
}

Control* GetTargetControl(const ControlTarget* target) {
    ASSERT(target);
    return target ? target->control : nullptr;
}

const TrackMask* GetTargetTrackMask(const ControlTarget* target) {
    ASSERT(target);
    return target ? target->settings.mask : nullptr;
}

namespace {

// The control's sample of one bone; false when its group has no track for it.
bool SampleTargetBone(const ControlTarget& target, int32_t bone, float time, Transform* result) {
    // For a mirrored target the track and the rest transform come from the mirror bone, while the
    // result belongs to bone. If Arm_L and Arm_R are paired, Arm_R plays the track of Arm_L,
    // reflected.
    const Skeleton& skeleton = *target.binding->skeleton;
    const TrackGroup* group = BoundGroup(*target.binding);
    int32_t source = bone;
    uint8_t axis = MIRROR_AXIS_NONE;
    if (const MirrorSpec* mirror = target.settings.mirror) {
        source = GetMirrorBone(mirror, bone);
        axis = GetMirrorFlags(mirror, bone) & MIRROR_AXIS_MASK;
        ASSERT(source < KitBoneCount(skeleton));
        if (source >= KitBoneCount(skeleton))
            source = bone;
    }
    const int32_t track = target.binding->trackOfBone[source];
    if (!group || track < 0 || static_cast<uint32_t>(track) >= group->TransformTracks.Count())
        return false;
    *result = KitRestTransform(skeleton, source);
    // Starts from the rest transform set above, so what the track does not key keeps the source
    // bone's rest. The reflection comes afterwards and so covers the rest values too.
    SampleTransformTrack(group->TransformTracks.Data()[track], time, result);
    MirrorTransform(axis, result);
    // The basis moves the model as a whole, so it goes to bones without a parent; children follow
    // through their parent. It is applied last, after the reflection, and the test is on the bone
    // written, not on the mirror bone.
    if (target.settings.hasBasis && KitBone(skeleton, bone).ParentIndex == NO_PARENT)
        MultiplyTransforms(target.settings.basis, *result, result);
    return true;
}

}  // namespace

void AccumulateModelAnimations(ModelInstance* instance, int32_t firstBone, int32_t boneCount,
                               LocalPose* pose, uint32_t quaternionMode) {
    ASSERT(instance && pose && quaternionMode < QUATERNION_MODE_COUNT);
    if (!instance || !pose || quaternionMode >= QUATERNION_MODE_COUNT)
        return;
    const Skeleton* skeleton = &InstanceSkeleton(*instance);
    // The range has to fit both the skeleton and the pose, whose bone counts can differ; otherwise
    // nothing is accumulated.
    if (!KitRangeIsValid(firstBone, boneCount, KitBoneCount(*skeleton)) ||
        !KitRangeIsValid(firstBone, boneCount, pose->boneCount))
        return;
    for (const ControlTarget* target = instance->targets; target; target = target->nextOfInstance) {
        const float weight = GetControlEffectiveWeight(target->control);
        // Skips zero and negative weights and, through the negated comparison, a weight that is
        // not a number.
        if (!(weight > 0.0f))
            continue;
        const float time = GetControlClampedLocalClock(target->control);
        for (int32_t bone = firstBone; bone < firstBone + boneCount; ++bone) {
            const float boneWeight =
                target->settings.mask ? weight * GetTrackMaskBoneWeight(target->settings.mask, bone)
                                      : weight;
            // Filled by SampleTargetBone only when it returns true. The weight is tested first,
            // which saves sampling bones the mask has ruled out.
            Transform sample;
            if (boneWeight > 0.0f && SampleTargetBone(*target, bone, time, &sample))
                AccumulateLocalTransform(pose, bone, boneWeight, skeleton, quaternionMode, sample);
        }
    }
}

void SampleModelAnimations(ModelInstance* instance, int32_t firstBone, int32_t boneCount,
                           LocalPose* pose) {
    // The three steps belong together in this order: the begin call prepares the range, the
    // accumulation adds weighted samples, and the end call turns the sums into transforms, with
    // the rest transform for bones that got none.
    BeginLocalPoseAccumulation(pose, firstBone, boneCount);
    AccumulateModelAnimations(instance, firstBone, boneCount, pose,
                              QUATERNION_MODE_NEAR_ACCUMULATED);
    EndLocalPoseAccumulation(pose, firstBone, boneCount,
                             instance ? &InstanceSkeleton(*instance) : nullptr);
}

// Rebinding.

int32_t RebindAnimation(const Animation* from, const Animation* to) {
    // Works on the shared bindings, so the controls keep their clocks, weights and targets and
    // play the new animation from the next sample on. The result counts bindings, not controls:
    // two controls sharing one count once.
    ASSERT(from && to);
    if (!from || !to)
        return 0;
    int32_t moved = 0;
    for (Binding* binding = s_bindings; binding; binding = binding->next) {
        if (binding->animation == from) {
            binding->animation = to;
            // Needs the new animation already in place, as it reads it from the binding. The track
            // numbers of the old animation may mean other bones in the new one, so the table is
            // filled afresh.
            BindTracks(binding);
            ++moved;
        }
    }
    return moved;
}

// Track groups.

int32_t GetTrackGroupCount(const Animation* animation) {
    ASSERT(animation);
    return animation && animation->TrackGroups.Data()
               ? static_cast<int32_t>(animation->TrackGroups.Count())
               : 0;
}

const TrackGroup* GetTrackGroup(const Animation* animation, int32_t trackGroupIndex) {
    // An index out of range gives null without an assert. BoundGroup relies on this after a rebind
    // to an animation with fewer groups.
    if (trackGroupIndex < 0 || trackGroupIndex >= GetTrackGroupCount(animation))
        return nullptr;
    return animation->TrackGroups.Data()[trackGroupIndex].Get();
}

bool FindTrackGroupForModel(const Animation* animation, const char* modelName,
                            int32_t* trackGroupIndex) {
    ASSERT(animation && trackGroupIndex);
    if (!animation || !trackGroupIndex)
        return false;
    *trackGroupIndex = -1;
    // Takes the first group of that name. When there is none the output is left at -1, not at its
    // former value.
    for (int32_t i = 0; i < GetTrackGroupCount(animation); ++i) {
        const TrackGroup* group = GetTrackGroup(animation, i);
        if (group && KitNamesEqual(group->Name.Get(), modelName)) {
            *trackGroupIndex = i;
            break;
        }
    }
    return *trackGroupIndex >= 0;
}

}  // namespace Granny
