/*
 * Draws a camera's lights in passes over a depth and a normalSpec surface: the first SH light,
 * then volumes, then points and spots. Render uploads the view constants, sets up a unit-square
 * projection, gathers the frame lights and resets them after the last pass. A shadowed spot
 * renders the scene into the one shared shadow surface just before its own pass, so the next such
 * spot may overwrite it. Surfaces are held by reference, and the materials built from them are
 * dropped when a surface changes and rebuilt by the next Render.
 */
#include "Engine/Gr/GrLightBuffer.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLightBufferPass.h"
#include "Engine/Gr/GrLightVol.h"
#include "Engine/Gr/GrMemObject.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrRender2d.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t GR_LIGHT_BUFFER_CONE_RING = 16;
constexpr uint32_t GR_LIGHT_BUFFER_SHADOW_PASS_FLAGS = 2;
constexpr uint32_t GR_LIGHT_BUFFER_SHADOW_RENDER_FLAGS = 0x200050;
constexpr uint32_t GR_LIGHT_BUFFER_CLEAR_DEPTH = 2;
constexpr uint32_t GR_LIGHT_BUFFER_PARAMS = 0x31F2C092;
constexpr uint32_t GR_LIGHT_BUFFER_SHADOW_SIZE = 0x368C09EC;
// The inverse view-projection's rows, then the light matrix's.
constexpr uint32_t GR_LIGHT_BUFFER_WORLD_ROWS[4] = {0x3058C384, 0x30BAF97B, 0x311D2F72, 0x317F6569};
// These ids are also the last four of the cleared list below; DrawSpot rewrites them for every
// spot light.
constexpr uint32_t GR_LIGHT_BUFFER_LIGHT_ROWS[4] = {0x30356CF0, 0x3097A2E7, 0x30F9D8DE, 0x315C0ED5};
// Cleared at creation; the shadow passes outside the buffer write them.
constexpr uint32_t GR_LIGHT_BUFFER_CLEARED[9] = {0x368C09EC, 0x35A12FD5, 0x3E740906, 0x4746E237, 0x5019BB68,
                                                 0x30356CF0, 0x3097A2E7, 0x30F9D8DE, 0x315C0ED5};
// 2^-15 with its lowest mantissa bit set (0x38000080).
constexpr float GR_LIGHT_BUFFER_SHADOW_BIAS = 3.051804e-05f;

void GrLightBufferSetConstant(uint32_t id, float x, float y, float z, float w) {
    const float value[4] = {x, y, z, w};
    GrDevSetShaderConstant(id, value);
}

// Uploads the matrix row by row as stored. Both callers transpose first, so a shader row holds a
// column of the row-vector matrix.
void GrLightBufferSetRows(const uint32_t (&ids)[4], const Matrix& m) {
    for (uint32_t i = 0; i < 4; ++i)
        GrDevSetShaderConstant(ids[i], m.m[i]);
}

// Swaps the held surface; true when it changed.
bool GrLightBufferSwap(CIGrTexture** slot, CIGrTexture* surface) {
    if (*slot == surface)
        return false;
    // Either side may be null. The new reference is taken before the old one is dropped, so a
    // surface kept alive only through the old one survives the swap.
    if (surface)
        GrTextureAddRef(surface);
    if (*slot)
        GrTextureRelease(*slot);
    *slot = surface;
    return true;
}

// The apex and a ring of 16 at depth 1: 16 sides and a 14-triangle cap.
CIGrGeoset* GrLightBufferBuildCone() {
    constexpr uint32_t ring = GR_LIGHT_BUFFER_CONE_RING;
    Vec3 vertices[ring + 1] = {{0, 0, 0}};
    for (uint32_t i = 0; i < ring; ++i) {
        const float angle = 2 * 3.14159265f * float(i) / float(ring);
        vertices[i + 1] = {std::cos(angle), std::sin(angle), 1};
    }
    // 16 sides and 14 cap triangles make 30 triangles, or 90 indices.
    uint16_t indices[(ring + ring - 2) * 3];
    uint16_t* at = indices;
    for (uint32_t i = 0; i < ring; ++i) {
        // Vertex 0 is the apex, so ring vertices are 1 to 16. The modulo closes the ring: i = 15
        // gives (16 % 16) + 1 = 1.
        const uint16_t next = uint16_t((i + 1) % ring + 1);
        *at++ = 0;
        *at++ = next;
        *at++ = uint16_t(i + 1);
    }
    // A fan around vertex 1, from (1, 2, 3) at j = 0 to (1, 15, 16) at j = 13. It follows the ring
    // order while the sides run against it, so sides and cap wind the same way seen from outside.
    for (uint32_t j = 0; j + 2 < ring; ++j) {
        *at++ = 1;
        *at++ = uint16_t(j + 2);
        *at++ = uint16_t(j + 3);
    }
    return GrGeoCreate(ring + 1, GR_FVF_POSITION, vertices, uint32_t(at - indices), indices, GR_BUILD_BOX_MEM_CATEGORY,
                       MEM_ARENA_DEFAULT);
}

// Accepts null. The assertion states that the buffer is the last holder of its shapes when it
// dies.
void GrLightBufferReleaseGeoset(CIGrGeoset* geoset) {
    if (!geoset)
        return;
    ASSERTMSG(geoset->GetRefCount() == 1, "geoset->GetRefCount() == 1");
    GrGeoRelease(geoset);
}

class CGrLightBuffer final : public TRefCounted<IGrLightBuffer>, public CGrMemObject {
public:
    CGrLightBuffer();
    ~CGrLightBuffer() override;

    void SetDepth(CIGrTexture* surface) override { SwapSurface(&m_depth, surface); }
    void SetShadow(CIGrTexture* surface, int32_t flag) override;
    void SetNormalSpec(CIGrTexture* surface) override { SwapSurface(&m_normalSpec, surface); }
    void SetTarget(CIGrTexture* surface) override { SwapSurface(&m_target, surface); }
    // The values reach the shader constants in the next Render, so the materials can stay built.
    void SetShaderParams(float param1, float param2) override {
        m_param1 = param1;
        m_param2 = param2;
    }
    void Render(CIGrCamera* camera) override;

    // Bakes in the current surfaces, which is why a surface change has to release the materials.
    // The target is not among them.
    void BuildMaterials() { m_materials.Build({m_normalSpec, m_depth, m_shadow, m_white}); }
    void ReleaseMaterials() { m_materials.Release(); }

private:
    // Setting the surface already held leaves the materials alone, so callers may set the same
    // surfaces every frame at no cost.
    void SwapSurface(CIGrTexture** slot, CIGrTexture* surface) {
        if (GrLightBufferSwap(slot, surface))
            ReleaseMaterials();
    }
    void SetViewConstants(const CIGrFrustum* frustum, GrLightPassView* view);
    void DrawPasses(CIGrCamera* camera, const GrLightPassView& view);
    void DrawSpot(CIGrCamera* camera, const GrLightPassView& view, const CGrLight& light, float weight);
    void RenderSpotShadow(CIGrCamera* camera);
    void DrawPass(const GrLightPass& pass);

    CIGrTexture* m_depth = nullptr;
    CIGrGeoset* m_box = nullptr;
    CIGrGeoset* m_cone = nullptr;
    CIGrGeoset* m_sphere = nullptr;
    CGrLightVolMaterials m_materials;
    CIGrTexture* m_shadow = nullptr;
    int32_t m_shadowFlag = 0;
    CIGrTexture* m_normalSpec = nullptr;
    CIGrTexture* m_white = nullptr;
    float m_param2 = 4.0f;
    float m_param1 = 0.25f;
    IGrRender2d* m_render2d = nullptr;
    // Used for every spot shadow; its scene is replaced each time by that of the camera being
    // rendered.
    CIGrCamera* m_shadowCamera = nullptr;
    // Read only when the render targets are put back after a shadow; Render does not bind it.
    CIGrTexture* m_target = nullptr;
    // Kept untransposed by SetViewConstants for the geometry passes in DrawPass, so it is valid
    // only once that has run for the current view.
    Matrix m_viewProjection = {};
};

CGrLightBuffer::CGrLightBuffer() {
    const float origin[3] = {0, 0, 0};
    const float one[3] = {1, 1, 1};
    m_box = GrBuildBox(origin, one);
    m_cone = GrLightBufferBuildCone();
    m_sphere = GrBuildSphere(origin, 8, GR_LIGHT_PASS_SPHERE_RADIUS, 8);
    m_white = GrBuildColorTextureDefault(0xFFFFFFFF);
    m_render2d = GrRender2dCreate();
    m_shadowCamera = GrCameraCreate();
    GrCameraSetPassFlags(m_shadowCamera, GR_LIGHT_BUFFER_SHADOW_PASS_FLAGS);
    GrLightBufferSetConstant(GR_LIGHT_BUFFER_PARAMS, 0, 0, 0, 0);
    for (const uint32_t id : GR_LIGHT_BUFFER_CLEARED)
        GrLightBufferSetConstant(id, 0, 0, 0, 0);
}

CGrLightBuffer::~CGrLightBuffer() {
    for (CIGrGeoset* geoset : {m_box, m_cone, m_sphere})
        GrLightBufferReleaseGeoset(geoset);
    // Goes past SwapSurface so that the materials are released once, below, and not per surface.
    for (CIGrTexture** slot : {&m_depth, &m_shadow, &m_normalSpec, &m_target, &m_white})
        GrLightBufferSwap(slot, nullptr);
    if (m_shadowCamera)
        m_shadowCamera->DecRef();
    ReleaseMaterials();
    if (m_render2d)
        m_render2d->Release();
}

// Does not use SwapSurface, because a change of the flag alone must release the materials too.
void CGrLightBuffer::SetShadow(CIGrTexture* surface, int32_t flag) {
    if (surface == m_shadow && flag == m_shadowFlag)
        return;
    m_shadowFlag = flag;
    GrLightBufferSwap(&m_shadow, surface);
    ReleaseMaterials();
}

void CGrLightBuffer::Render(CIGrCamera* camera) {
    ASSERTMSG(camera, "camera");
    ASSERTMSG(m_depth, "m_depth");
    ASSERTMSG(m_normalSpec, "m_normalSpec");
    // The depth and normalSpec surfaces, a frustum and the driver are required; lacking one,
    // nothing is drawn and no state is touched. Shadow and target may be null.
    const CIGrFrustum* frustum = camera ? GrCameraGetFrustum(camera) : nullptr;
    IGrDdi* ddi = DdiGet();
    if (!frustum || !m_depth || !m_normalSpec || !ddi)
        return;
    if (!m_materials.IsBuilt())
        BuildMaterials();
    GrLightPassView view = {};
    SetViewConstants(frustum, &view);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransLoadIdentity(GR_TRANSFORM_VIEW);
    // From z = -1 looking towards +z, the plane z = 0 lies at depth 1, inside the orthographic
    // range of about 0.0098 to 10. The unit square then covers the view, matching the (0, 0, 1, 1)
    // quad of DrawPass.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {0, 0, 1, 1}, 0.009765625f, 10);
    GrDevFlush();
    // Fills the frame light array that DrawPasses reads, so it must come before it, and
    // GrLightReset after it. Flags of 0 leave out GR_RENDER_FLAG_ALL_LIGHTS, so lights are culled.
    GrLightCollect(ddi, camera, 0);
    DrawPasses(camera, view);
    GrLightReset();
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
}

void CGrLightBuffer::SetViewConstants(const CIGrFrustum* frustum, GrLightPassView* view) {
    GrFrustumGetViewProjection(frustum, &m_viewProjection);
    // Inverts a copy, since the member is still needed as it is for drawing geometry.
    Matrix inverse = m_viewProjection;
    MathMatrixInvert(&inverse);
    MathMatrixTranspose(&inverse);
    GrLightBufferSetRows(GR_LIGHT_BUFFER_WORLD_ROWS, inverse);
    GrLightBufferSetConstant(GR_LIGHT_BUFFER_PARAMS, m_param1, m_param2, 0.0078125f, 128.0f);
    const Vec3 eye = *GrFrustumGetEye(frustum);
    GrLightBufferSetConstant(GR_EYE_CONSTANT, eye.x, eye.y, eye.z, 0);
    GrProjectionParams params;
    GrFrustumGetProjectionParams(frustum, &params);
    const float n = params.nearDepth;
    const float f = params.farDepth;
    const GrDevSize size = GrDevGetTargetSize();
    // Equal near and far depths fall back to a span of 1 to avoid dividing by zero, as the size is
    // raised to at least 1 below. With n = 0.5 and f = 100.5 the last two components are 0.01 and
    // 0.005.
    const float span = f != n ? f - n : 1.0f;
    GrLightBufferSetConstant(0xB9198626, 1.0f / float(std::max(size.width, 1u)), 1.0f / float(std::max(size.height, 1u)),
                             1 / span, n / span);
    GrLightBufferSetConstant(0x368078C3, n, f, 0, 0);
    float depthSpan;
    // Only the direction of the depth row is used; depthSpan is filled because the call asks for
    // it.
    const Vec4 forward = GrFrustumGetDepthRow(frustum, &depthSpan);
    *view = {eye, MathNormalizeCopy(Vec3{forward.x, forward.y, forward.z}, 1e-6f), n, m_normalSpec, m_depth,
             m_white, m_shadow, m_shadowFlag};
}

void CGrLightBuffer::DrawPasses(CIGrCamera* camera, const GrLightPassView& view) {
    CGrLight* const* lights = GrLightGetArray();
    const float* weights = GrLightGetWeights();
    // Runs through the array in its collected order, so the kinds must be taken in this sequence.
    // With 2 SH lights, 1 volume and 3 points or spots, the volume is entry 2 and the rest are
    // entries 3 to 5.
    uint32_t at = 0;
    // Stays 1 without an SH light; otherwise the SH record scales every point light, which is why
    // SH is handled first.
    float pointScale = 1;
    if (GrLightGetCount(DDI_LIGHT_SH)) {
        const GrLightShRecord* sh = GrLightGetShRecord(lights[0]);
        ASSERTMSG(sh, "light.m_type == DDI_LIGHT_SH");
        if (sh) {
            DrawPass(GrLightPassSh(view, *sh));
            pointScale = GrLightPassPointScale(*sh);
        }
        // Skips all SH entries, though only the first is drawn.
        at = GrLightGetCount(DDI_LIGHT_SH);
    }
    for (const uint32_t end = at + GrLightGetCount(DDI_LIGHT_VOLUME); at < end; ++at) {
        const GrLightVolumeRecord* volume = GrLightGetVolumeRecord(lights[at]);
        ASSERTMSG(volume, "light.m_type == DDI_LIGHT_VOLUME");
        GrLightPass pass;
        // Owner flags are stored shifted by 8, so the owner's 0x4 is 0x400 in m_flags.
        const bool variant = (GrLightGetOwnerFlags(lights[at]) & 0x4) != 0;
        if (volume && GrLightPassVolume(view, *volume, variant, &pass))
            DrawPass(pass);
    }
    // Points and spots are mixed by depth, so they share one loop and the record that comes back
    // non-null tells the kind.
    for (const uint32_t end = at + GrLightGetCount(DDI_LIGHT_POINT) + GrLightGetCount(DDI_LIGHT_SPOT); at < end;
         ++at) {
        if (const GrLightPointRecord* point = GrLightGetPointRecord(lights[at]))
            DrawPass(GrLightPassPoint(view, *point, point->color * weights[at], pointScale));
        else if (GrLightGetSpotRecord(lights[at]))
            DrawSpot(camera, view, *lights[at], weights[at]);
    }
}

// The light must be a spot, as its record is dereferenced unchecked; DrawPasses tests this before
// the call.
void CGrLightBuffer::DrawSpot(CIGrCamera* camera, const GrLightPassView& view, const CGrLight& light, float weight) {
    const GrLightSpotRecord& spot = *GrLightGetSpotRecord(&light);
    const bool shadowed = GrLightPassSpotShadowed(view, light);
    const bool projects = GrLightPassSpotProjects(spot, shadowed);
    Matrix lightMatrix;
    // Uploaded even when nothing is projected, so the previous spot's matrix does not linger in
    // the constants.
    MathMatrixIdentity(&lightMatrix);
    if (projects) {
        const GrLightSpotBasis basis = GrLightPassSpotBasis(spot.direction);
        GrTransPush(GR_TRANSFORM_VIEW);
        GrTransPush(GR_TRANSFORM_PROJECTION);
        GrTransLoadIdentity(GR_TRANSFORM_VIEW);
        GrTransLookAt(GR_TRANSFORM_VIEW, spot.position, spot.position + spot.direction, basis.side2);
        GrTransLoadIdentity(GR_TRANSFORM_PROJECTION);
        // The outer angle is a half-angle, hence the doubling, and is widened further: 0.5 gives
        // about 1.414 radians. The near plane is 1/1024 of the far one, so a far distance of 512
        // gives 0.5.
        GrTransPerspective(GR_TRANSFORM_PROJECTION, 2 * spot.outerAngle * 1.4142135f, spot.farDist * 0.0009765625f,
                           spot.farDist);
        Matrix lightView;
        Matrix lightProjection;
        GrTransGetDeviceMatrices(&lightView, &lightProjection);
        // Maps clip space to texture space with y flipped, for row vectors: at w = 1, (-1, 1)
        // becomes (0, 0) and (1, -1) becomes (1, 1). Depth is unchanged.
        const Matrix toTexture = {{{0.5f, 0, 0, 0}, {0, -0.5f, 0, 0}, {0, 0, 1, 0}, {0.5f, 0.5f, 0, 1}}};
        Matrix viewProjection;
        MathMatrixMultiply(&viewProjection, lightView, lightProjection);
        MathMatrixMultiply(&lightMatrix, viewProjection, toTexture);
        MathMatrixTranspose(&lightMatrix);
    }
    GrLightBufferSetRows(GR_LIGHT_BUFFER_LIGHT_ROWS, lightMatrix);
    // Must run before the pops below, while the light's view and projection are still on the
    // transform stacks; nothing else here gives the shadow camera a view.
    if (shadowed)
        RenderSpotShadow(camera);
    if (projects) {
        GrTransPop(GR_TRANSFORM_VIEW, 1);
        GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    }
    // Drawn after the pops, with the transforms that Render set up back in place. The fade weight
    // scales the colour, while the shadow weight is passed on separately.
    DrawPass(GrLightPassSpot(view, spot, spot.color * weight, light.m_shadowWeight, shadowed));
}

void CGrLightBuffer::RenderSpotShadow(CIGrCamera* camera) {
    GrPerfBegin("GrLightSpotShadows");
    // No colour target: only depth is written. The clear discards the shadow of the spot drawn
    // before.
    GrDevSetRenderTargets(0, nullptr, m_shadow);
    const uint32_t black = 0;
    GrDevClear(GR_LIGHT_BUFFER_CLEAR_DEPTH, &black);
    GrCameraSetScene(m_shadowCamera, GrCameraGetScene(camera));
    GrCameraUpdateFrustum(m_shadowCamera);
    GrDevRenderScene(m_shadowCamera, GR_LIGHT_BUFFER_SHADOW_RENDER_FLAGS);
    // Sizes of 0 count as 1 so the divisions hold; a 1024 by 1024 surface gives 1/1024 in z and w.
    ImgDims dims = {1, 1};
    GrTextureGetDims(m_shadow, &dims);
    GrLightBufferSetConstant(GR_LIGHT_BUFFER_SHADOW_SIZE, GR_LIGHT_BUFFER_SHADOW_BIAS, 0,
                             1.0f / float(dims.x ? dims.x : 1), 1.0f / float(dims.y ? dims.y : 1));
    const CIGrTexture* target = m_target;
    // Puts the light targets back, or the following passes would draw into the shadow surface.
    // Without a target only the depth surface is bound.
    GrDevSetRenderTargets(target ? 1 : 0, &target, m_depth);
    GrPerfEnd();
}

// Geometry passes use an identity model matrix for every light, so what sets lights apart is the
// pass's constants, keys and textures.
void CGrLightBuffer::DrawPass(const GrLightPass& pass) {
    for (uint32_t i = 0; i < pass.constantCount; ++i)
        GrDevSetShaderConstant(pass.constants[i].id, pass.constants[i].value);
    if (pass.shape == GR_LIGHT_PASS_RECT) {
        m_render2d->Begin(nullptr, nullptr);
    } else {
        Matrix identity;
        MathMatrixIdentity(&identity);
        m_render2d->Begin(&identity, &m_viewProjection);
    }
    m_render2d->SetMaterial(m_materials.Get(pass.kind), pass.keyLow, pass.keyHigh);
    if (pass.textureCount)
        m_render2d->SetTextures(pass.textureCount, pass.textures, nullptr);
    if (pass.shape == GR_LIGHT_PASS_RECT) {
        Transform identity;
        MathTransformIdentity(&identity);
        m_render2d->DrawQuad(0, 0, 1, 1, identity, 0, nullptr);
    } else {
        // Indexed by the pass shape, so the order must match the shape values; the rectangle is
        // handled above and never reads this table.
        CIGrGeoset* const geosets[] = {nullptr, m_sphere, m_cone, m_box};
        m_render2d->DrawGeoset(geosets[pass.shape]);
    }
    // Each pass is flushed by itself because the next one overwrites the same device constants.
    m_render2d->Flush();
}

}  // namespace

// The reference taken here belongs to the caller.
IGrLightBuffer* GrLightBufferCreate() {
    CGrLightBuffer* buffer = new CGrLightBuffer;
    buffer->AddRef();
    return buffer;
}

// The surfaces stay referenced after the call, until replaced or the buffer dies. Views that
// alternate between different surfaces rebuild the materials each time.
void GrLightBufferRenderView(IGrLightBuffer* buffer, const GrLightBufferSurfaces& surfaces, CIGrCamera* camera) {
    buffer->SetDepth(surfaces.depth);
    buffer->SetTarget(surfaces.target);
    buffer->SetShadow(surfaces.shadow, 0);
    buffer->SetNormalSpec(surfaces.normalSpec);
    buffer->Render(camera);
}
