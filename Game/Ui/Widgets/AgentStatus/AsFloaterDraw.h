#pragma once
// Depth-faded content of the floaters over agents: quads and two-texture
// fills whose world point is projected to get a depth, which the UI
// shaders fade and scale by, and the world-mode colour tint that follows
// the post-process grading. Everything here adds content while the frame
// paints and releases the material reference afterwards. In screen mode
// (world false) the quads are plain. Client context thread only.

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"

#include <cstdint>

// Distances from the view plane over which floater content fades.
inline constexpr float FLOATER_FADE_NEAR = 50.0f;
inline constexpr float FLOATER_FADE_FAR = 100.0f;

// The material shaders of floater content.
enum : uint32_t {
    FLOATER_SHADER_PLAIN = 1,
    FLOATER_SHADER_DEPTH_FADE = 4,
    FLOATER_SHADER_FILL = 20,
    FLOATER_SHADER_FILL_DEPTH_FADE = 21,
};

// The depth of a world point: its distance from the view plane through the
// floaters' projection; 0 when there is no camera.
float FloaterDepthOf(const Vec3& worldPoint);

// How a floater quad draws: its material shader, its shader parameters
// (the quad's insets) and, in world mode, its depth (the quad's scalar).
struct FloaterLook {
    uint32_t shader;
    Vec4 params;
    bool hasDepth;
    float depth;
};
// A quad: in world mode shader 4 with {d - 50, 50, fade, 0} at the world
// point's depth d, else the screen shader with no parameters.
FloaterLook FloaterQuadLook(bool world, const Vec3& worldPoint, float fade, uint32_t screenShader);

// One quad of the art file (file id) at artSize over rect, faded by depth:
// the shader parameters {d - 50, 50, fade, 0} and the depth d of the world
// point, with material shader 4.
void FloaterDrawDepthQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                          Vec2 artSize, const Vec3& worldPoint, float fade);
// A depth quad of an art file named by its path (a marker's bang picture).
void FloaterDrawNamedDepthQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color,
                               const char16_t* filename, Vec2 artSize, const Vec3& worldPoint, float fade);
// In world mode a depth quad with fade 0, else a plain quad (shader 1).
void FloaterDrawQuad(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                     Vec2 artSize, const Vec3& worldPoint, bool world);
// In world mode a depth quad with the fade, else a plain quad of the shader.
void FloaterDrawQuadShaded(uint32_t frameId, uint32_t layer, const FrameRect& rect, uint32_t color, uint32_t fileId,
                           Vec2 artSize, const Vec3& worldPoint, bool world, float fade, uint32_t shader);

// A two-texture fill: the fraction (clamped to 0..1) of textureA over
// textureB. World mode: shader 21 with {fraction, d - 50, 50, 0} and the
// depth; screen mode: shader 20 with {fraction, 0, 0, 0}.
struct FloaterFill {
    FrameRect rect;
    uint32_t color;
    uint32_t textureA, textureB;  // file ids
    Vec2 artSize;
    Vec3 worldPoint;
    bool world;
    float fraction;
};
FloaterLook FloaterFillLook(const FloaterFill& fill);
void FloaterDrawFill(uint32_t frameId, uint32_t layer, const FloaterFill& fill);

// The post-process grading the world-mode colours follow: each part only
// when the grading provides it.
struct FloaterTint {
    bool hasSaturation;
    float saturation;
    bool hasTint;
    uint32_t tintParams;  // the grading's first colour
    uint32_t tintColor;   // its second
};
// The grading now (nothing while it is off).
FloaterTint FloaterTintCurrent();
// The colour through the tint: the saturation factor squared, then
// UiColorAdjust with the parts the tint has.
uint32_t FloaterTintColor(uint32_t color, const FloaterTint& tint);
// A hash over the saturation factor and the two tint colours (0 for no
// tint), so a floater can tell when its colours need the tint again.
uint32_t PostProcTintHash(const FloaterTint& tint);

