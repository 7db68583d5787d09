#pragma once
// The smoothed values of the UI animation controller: a critically damped
// channel that snaps onto its target once within its snap distance, a
// clamped one that stays within 0..1 and snaps when it crosses its target,
// and a four-component one smoothed with one time. Client context thread
// only.

#include "Core/Basics/Math.h"

struct AcChannel {
    MathSmoothDampState damp;
};

struct AcClampedChannel {
    MathSmoothDampState damp;
    float snapDistance;
};

struct AcChannel4 {
    float smoothTime;
    float value[4];
    float target[4];
    float velocity[4];
};

// One step of seconds; the value takes the target exactly (velocity 0)
// once within snapDistance of it. Answers whether the value changed.
bool AcChannelAdvance(AcChannel* channel, float seconds, float snapDistance);
// As above, the value clamped to 0..1 (velocity 0 where clamping changed
// it); it snaps within its own snap distance or when the step crossed the
// target.
bool AcClampedChannelAdvance(AcClampedChannel* channel, float seconds);
// Snaps when the squared distance of the four components to the target is
// at most snapDistance squared. Answers whether any component changed.
bool AcChannel4Advance(AcChannel4* channel, float seconds, float snapDistance);

// Value and target become the given one, the velocity 0.
void AcChannelSet(AcChannel* channel, float value);
void AcChannel4Clear(AcChannel4* channel);
