#pragma once
// The sparkle: a small glowing comet that flies across the screen from a
// start point to a target along a curved path, leaves a trail of twinkling
// particles, bursts into an attention animation when it arrives and fades
// out. One host (SparklyContextGet) creates the sparkle frames under the
// gameplay scene's frame, moves them each frame and tells its listeners
// when a sparkle arrives. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// The art (archive file ids), 256 x 256 each.
enum : uint32_t {
    SPARKLE_ART_PARTICLE = 157290,
    SPARKLE_ART_POINTED = 157291,
    SPARKLE_ART_GLOW = 157292,
};

namespace Ui {

// What Spawn answers when no sparkle was made: the host is not bound, or
// every child code of its range is still in use.
inline constexpr uint32_t SPARKLY_NO_SPARKLE = 0xFFFFFFFF;

class ISparklyContextNotify {
public:
    // A sparkle reached its target; its frame starts to close next.
    virtual void OnSparkleArrived(uint32_t id) = 0;

protected:
    ~ISparklyContextNotify() = default;
};

class ISparklyContext {
public:
    // Moves every sparkle by the elapsed seconds (once a frame).
    virtual void Advance(float seconds) = 0;
    // Launches a sparkle (screen coordinates; velocity in screen pixels per
    // second); its id, the child code of its frame under the parent, or
    // SPARKLY_NO_SPARKLE.
    virtual uint32_t Spawn(const float start[2], const float target[2], const float velocity[2]) = 0;
    // Adds a listener unless it is listening already.
    virtual void AddNotify(ISparklyContextNotify* notify) = 0;
    virtual void RemoveNotify(ISparklyContextNotify* notify) = 0;
    // Forgets the parent, the code range, the layer and the flying
    // sparkles (their frames die with the parent).
    virtual void Shutdown() = 0;
    // Binds the host: sparkle frames are children of the parent with codes
    // from childCodeBegin to one before childCodeEnd, on the layer.
    virtual void Init(uint32_t parentFrameId, uint32_t childCodeBegin, uint32_t childCodeEnd, uint32_t layer) = 0;

protected:
    ~ISparklyContext() = default;
};

// The public face of a sparkle frame; the host drives it.
class ISparklyFrame {
protected:
    ~ISparklyFrame() = default;
};

namespace Sparkly {

// The side of the head and of a newborn trail particle: a tenth of the art.
inline constexpr float SPRITE_SIDE = 25.6f;

// The head of a sparkle.
class IMainFrame {
public:
    // The head's last measured screen velocity (pixels per second).
    virtual Vec2 GetVelocity() const = 0;

protected:
    ~IMainFrame() = default;
};

// A cubic Catmull-Rom segment: point(t) = ((a t + b) t + c) t + d for
// x and y, t from 0 (the start) to 1 (the target).
struct Path {
    Vec2 a, b, c, d;
};
// The segment through P0 = start - 4 velocity, start, target, target.
Path PathThrough(Vec2 start, Vec2 target, Vec2 velocity);
Vec2 PathPoint(const Path& path, float t);
// The parameter an arc length of distance further along from t, measured
// by chords of 0.01 in t; 1 when the target is nearer.
float PathStep(const Path& path, float t, float distance);

// How a trail particle of that age (seconds) and colour phase looks:
// shrinking and fading over 1.5 s, two quads turning both ways and pulsing
// against each other, the colour moving between the two trail colours.
struct ParticleLook {
    bool shown;   // false from 1.5 s on
    float side;   // of the square, before the pulse
    float spin;   // radians; the second quad turns by -spin
    float scale1, scale2;
    uint32_t color;  // ARGB
};
ParticleLook ParticleLookAt(float age, float phase);

// The spin of the head after a step: wrapped into (-2 pi, 2 pi]; an
// angle of magnitude 20 pi or more (or not a number) becomes 0.
float WrapSpin(float angle);

// Whether an advance's elapsed time is one to step by: finite and not
// negative (the steps divide by it and loop over it).
bool IsElapsedTime(float seconds);

}  // namespace Sparkly

}  // namespace Ui

Ui::ISparklyContext* SparklyContextGet();
// The sparkle frame (made by the host) and its head (made by the sparkle).
void SparklyFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
void SparklyMainFrameProc(const FrameMsgHdr* hdr, void* param, void* out);
