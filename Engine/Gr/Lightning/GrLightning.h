#pragma once
// Lightning: short-lived bolts between points attached to a model's bones.
// A system owns paths (kinds of bolt: timing and look); a path owns nodes
// that form trees, some of them roots. Every period a path grows chains of
// nodes from its roots, picking children at random, and each chain that
// ends at a node without enabled children becomes a live bolt through one
// random point in the shape of each of its nodes. The system is a dynamic
// vertex set in world space: each fill draws every live bolt as a
// camera-facing strip. Client context thread only.
//
// A system has two reference counts: the dynaset handle's (1 after
// creation, for the model that draws it) and the interface's (0 after
// creation). It dies when both are 0, whichever goes last.

#include "Engine/Gr/GrDyn.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/Lightning/Windows/GrLightningWin.h"

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class IGrDebugModel;

enum : uint32_t {
    // Node shapes.
    GR_LIGHTNING_SHAPE_RING = 0,
    GR_LIGHTNING_SHAPE_LOWER_HEMISPHERE = 1,
    GR_LIGHTNING_SHAPE_SPHERE = 2,
    GR_LIGHTNING_SHAPES = 3,
    // Node flags.
    GR_LIGHTNING_NODE_DISABLED = 0x1,
    // A chain holds fewer nodes than this.
    GR_LIGHTNING_MAX_NODE_COUNT = 128,
    GR_LIGHTNING_MAX_WORD = 0xFFFF,
};

// The formats a system may draw in (two-component coordinate sets only).
inline constexpr uint32_t GR_LIGHTNING_SUPPORTED_FVF =
    GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE | GR_FVF_TANGENT | GR_FVF_BITANGENT | GR_FVF_TEXCOORD_BITS;

// Optional animated values of a path: for each of the three colours its
// begin red, green, blue, alpha, then its end red, green, blue, alpha, each
// a colour byte as value x 255; then three values each handed to the
// flicker rate.
struct GrLightningAnimated {
    const float* colors[3][8];
    const float* flicker[3];
};

class IGrLightningNode {
public:
    // Refused (with an error line) for the node itself, a node of another
    // path, or one whose subtree holds this node.
    virtual void AddChild(IGrLightningNode* node) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    // Percent.
    virtual void SetProbability(float percent) = 0;
    // GR_LIGHTNING_SHAPE_*; another value is refused with an error line.
    virtual void SetShape(uint32_t shape) = 0;
    virtual void SetRadius(float min, float max) = 0;
    virtual void SetTransform(const Transform& transform) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void SetRoot(bool root) = 0;
    virtual void SetUpdatePos(float updatePos) = 0;

protected:
    ~IGrLightningNode() = default;
};

class IGrLightningBolt {
public:
    virtual void Kill() = 0;
    virtual IGrLightningNode* AddNode() = 0;
    virtual void SetColors(const uint32_t colorBegin[3], const uint32_t colorEnd[3]) = 0;
    virtual void SetColorFalloff(const float falloff[2]) = 0;
    virtual void SetColorPeriod(float period) = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetFlags(uint32_t flags) = 0;
    virtual void SetFlipbook(bool randomStart, uint32_t columns, uint32_t start, uint32_t count, float fps) = 0;
    virtual void SetGroupSize(const float group[2]) = 0;
    virtual void SetFlickerRate(float fps) = 0;
    virtual void SetLifetime(float min, float max) = 0;
    virtual void SetNoise(float noise) = 0;
    // Points of the strip: max(numSegments + 1, 2); numSegments + 1 must
    // stay below 65,535.
    virtual void SetNumSegments(uint32_t numSegments) = 0;
    virtual void SetOpacity(float min, float max) = 0;
    // Curve shapes 0-17 (MathCurve); others are refused with an error line.
    virtual void SetOpacityPreset(uint32_t preset) = 0;
    virtual void SetPeriod(float seconds) = 0;
    virtual void SetProbability(float percent) = 0;
    virtual void SetAnimated(const GrLightningAnimated& animated) = 0;
    virtual void SetTexOffset(float texOffset) = 0;
    virtual void SetTexRange(float min, float max) = 0;
    virtual void SetTexScale(float texScale) = 0;
    virtual void SetTexSpeed(float texSpeed) = 0;
    virtual void SetThicknessRange(float min, float max) = 0;
    virtual void SetThicknessPreset(uint32_t preset) = 0;
    // 0 straight, 1 spline, 2-7 degenerate strips; others are refused.
    virtual void SetType(uint32_t type) = 0;
    virtual void SetVariance(float variance) = 0;
    virtual void SetVariancePreset(uint32_t preset) = 0;

protected:
    ~IGrLightningBolt() = default;
};

class IGrLightningSystem : public IRefCount {
public:
    // Null (asserted) once every path the system was made for exists.
    virtual IGrLightningBolt* AddPath() = 0;
    virtual void Advance(float dt) = 0;
    virtual CIGrDynaset* GetDynaset() = 0;
    // The longest remaining life of a live bolt of a path that is not
    // one-shot, as of the last Advance.
    virtual float GetMaxLife() const = 0;
    virtual void DebugDraw(IGrDebugModel* debugModel) = 0;
    // Recomputes the room for bolts from the paths' trees and timing; the
    // room only grows.
    virtual void UpdateBoltCapacity() = 0;

protected:
    ~IGrLightningSystem() override = default;
};

// A system for pathCapacity paths (at most 65,535) drawn in fvf; the
// debug token goes into its messages. Formats outside
// GR_LIGHTNING_SUPPORTED_FVF, without a position, or with a tangent
// without its bitangent assert and are narrowed to what can be drawn.
IGrLightningSystem* GrLightningCreate(uint32_t pathCapacity, uint32_t fvf, uint32_t debugToken);
// The record of a lightning dynaset; null (asserted) for anything else.
const GrLightningData* GrLightningFromDynaset(const CIGrDynaset* dynaset);
