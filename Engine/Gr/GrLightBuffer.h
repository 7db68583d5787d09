#pragma once
// The deferred lighting pass. Over the scene's depth and normal-and-specular
// surfaces it draws every light of a camera's view into the target, one
// pass per light through its 2D renderer: the SH ambient first, then the
// volume lights, then point and spot lights in depth order; shadow-casting
// spot lights first render a shadow map of the scene into the shadow
// surface. The shading is the light-volume materials' (GrLightVol.h).
// Client context thread only.

#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class CIGrCamera;
class CIGrTexture;

// The shader constant of the view's eye, (x, y, z, 0), which the light
// buffer's passes and the scene's camera-facing shaders read.
constexpr uint32_t GR_EYE_CONSTANT = 0x302EFDDD;

class IGrLightBuffer : public IRefCount {
public:
    ~IGrLightBuffer() override = default;
    // Each setter holds a reference on its surface; a change drops the
    // materials, which the next Render builds again.
    virtual void SetDepth(CIGrTexture* surface) = 0;
    // The shadow surface (null for none) and its flag.
    virtual void SetShadow(CIGrTexture* surface, int32_t flag) = 0;
    virtual void SetNormalSpec(CIGrTexture* surface) = 0;
    virtual void SetTarget(CIGrTexture* surface) = 0;
    // The two lighting shader parameters (0.25 and 4.0 at creation).
    virtual void SetShaderParams(float param1, float param2) = 0;
    // Draws all passes for the camera's view. The camera, depth and
    // normal-and-specular surfaces must be set.
    virtual void Render(CIGrCamera* camera) = 0;
};

// A new light buffer with one reference.
IGrLightBuffer* GrLightBufferCreate();

// What a caller binds before a render: the post-process manager's lighting
// step and the cut-scene renderer fill it from their render targets.
struct GrLightBufferSurfaces {
    CIGrTexture* depth;
    CIGrTexture* target;
    CIGrTexture* shadow;  // null for none
    CIGrTexture* normalSpec;
};

// Binds depth, target, shadow (flag 0) and normal-and-specular in that
// order, then renders the camera's view.
void GrLightBufferRenderView(IGrLightBuffer* buffer, const GrLightBufferSurfaces& surfaces, CIGrCamera* camera);
