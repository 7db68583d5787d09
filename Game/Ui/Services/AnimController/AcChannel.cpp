/*
 * Steps smoothed values toward their targets and ends each motion exactly on the target.
 * MathSmoothDamp does the smoothing and the functions here add the snap; the result tells the
 * caller whether there is a change to announce. Once a value has snapped it rests there until its
 * target or value is set again.
 */
#include "Game/Ui/Services/AnimController/AcChannel.h"

#include <cmath>

namespace {

void AcSnap(MathSmoothDampState* damp) {
    damp->value = damp->target;
    damp->velocity = 0;
}

}  // namespace

bool AcChannelAdvance(AcChannel* channel, float seconds, float snapDistance) {
    MathSmoothDampState& damp = channel->damp;
    const float before = damp.value;
    MathSmoothDamp(&damp, seconds);
    if (std::fabs(damp.value - damp.target) <= snapDistance)
        AcSnap(&damp);
    return damp.value != before;
}

bool AcClampedChannelAdvance(AcClampedChannel* channel, float seconds) {
    MathSmoothDampState& damp = channel->damp;
    const float before = damp.value;
    MathSmoothDamp(&damp, seconds);
    const float clamped = MathClamp(damp.value, 0.0f, 1.0f);
    if (clamped != damp.value) {
        damp.value = clamped;
        damp.velocity = 0;
    }
    // A negative product means the step went from one side of the target to the other: from 0.4 to
    // 0.6 with target 0.5 gives -0.1 * 0.1. A step that starts or ends on the target gives 0 and
    // is no crossing.
    const bool crossed = (before - damp.target) * (damp.value - damp.target) < 0;
    if (crossed || std::fabs(damp.value - damp.target) < channel->snapDistance)
        AcSnap(&damp);
    return damp.value != before;
}

bool AcChannel4Advance(AcChannel4* channel, float seconds, float snapDistance) {
    bool changed = false;
    float distanceSquared = 0;
    for (int i = 0; i < 4; ++i) {
        MathSmoothDampState damp = {channel->smoothTime, channel->value[i], channel->target[i], channel->velocity[i]};
        MathSmoothDamp(&damp, seconds);
        changed |= damp.value != channel->value[i];
        channel->value[i] = damp.value;
        channel->velocity[i] = damp.velocity;
        const float d = damp.value - damp.target;
        distanceSquared += d * d;
    }
    // The four snap together or not at all. With a snap distance of 0.001, four gaps of 0.0006 sum
    // to 0.00000144, above 0.000001, so all go on.
    if (distanceSquared <= snapDistance * snapDistance) {
        for (int i = 0; i < 4; ++i) {
            changed |= channel->value[i] != channel->target[i];
            channel->value[i] = channel->target[i];
            channel->velocity[i] = 0;
        }
    }
    return changed;
}

void AcChannelSet(AcChannel* channel, float value) {
    channel->damp.value = value;
    channel->damp.target = value;
    channel->damp.velocity = 0;
}

void AcChannel4Clear(AcChannel4* channel) {
    for (int i = 0; i < 4; ++i)
        channel->value[i] = channel->target[i] = channel->velocity[i] = 0;
}
