/*
 * Renders flat snapshots of models into square slots of one shared texture and points other
 * models' materials at those slots. Within an open pass, AllocateSlot frames the model, claims a
 * slot sized for its extent on screen and draws it there; BindSlot later maps the slot onto a
 * model. The slot table works in fractions of the atlas and keeps its used slots in a bit mask.
 * Redirection of the device starts at a pass's first snapshot and is undone by EndPass, so passes
 * must be closed before drawing to the normal target resumes.
 */
#include "Game/Effect/Cli/EfCliAtlas.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevCmd.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Model/IModel.h"
#include "Engine/PostProc/PostProc.h"
#include "Game/Effect/Cli/EfCliKinds.h"
#include "Game/Effect/Cli/EfCliModel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace EffectClient {

namespace {

// The flags the snapshot draws its models with.
inline constexpr uint32_t EF_ATLAS_DRAW_FLAGS = 96;
// The framing camera's field of view (90 degrees) and near plane share.
inline constexpr float EF_ATLAS_FOV = 1.5707964f;
inline constexpr float EF_ATLAS_NEAR_SHARE = 0.0009765625f;
inline constexpr float EF_ATLAS_EPSILON = 1e-6f;

// Starts inside out, so the first box added replaces both corners whatever its position.
struct EfAtlasBox {
    Vec3 min = {FLT_MAX, FLT_MAX, FLT_MAX};
    Vec3 max = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

void EfAtlasAddBox(EfAtlasBox* box, const Vec3& centre, const Vec3& extent) {
    box->min = {std::min(box->min.x, centre.x - extent.x), std::min(box->min.y, centre.y - extent.y),
                std::min(box->min.z, centre.z - extent.z)};
    box->max = {std::max(box->max.x, centre.x + extent.x), std::max(box->max.y, centre.y + extent.y),
                std::max(box->max.z, centre.z + extent.z)};
}

Vec3 EfAtlasColumn(const Transform& m, int column) {
    return {m.m[0][column], m.m[1][column], m.m[2][column]};
}

void EfAtlasSetColumn(Transform* m, int column, const Vec3& v) {
    m->m[0][column] = v.x;
    m->m[1][column] = v.y;
    m->m[2][column] = v.z;
}

// The view axes of a snapshot: from the camera's side, or along the
// model's own forward axis turned towards the camera.
void EfAtlasViewAxes(IModel* model, const Vec3& toCam, bool cameraFacing, Vec3* forward, Vec3* right, Vec3* up) {
    // Here forward points away from the camera, while the branch below makes it point towards the
    // camera; the caller's choice of eye depends on this difference. Height is dropped so the axes
    // stay upright: a camera direction of (1, 0, 0) gives forward (-1, 0, 0) and right (0, -1, 0).
    if (cameraFacing) {
        const Vec3 d = MathNormalizeSafe(Vec3{toCam.x, toCam.y, 0.0f}, EF_ATLAS_EPSILON);
        *forward = -d;
        *up = {0.0f, 0.0f, 1.0f};
        *right = {d.y, -d.x, 0.0f};
        return;
    }
    Transform world = EfCliModelWorldTransform(model);
    // Scale must go, since the columns are used as unit axes for measuring extents.
    MathTransformRemoveScale(&world);
    *forward = -EfAtlasColumn(world, 1);
    *right = EfAtlasColumn(world, 0);
    *up = EfAtlasColumn(world, 2);
    // Forward and right flip together, which is a half turn about up; flipping just one would
    // mirror the snapshot.
    if (MathDot(*forward, toCam) < 0.0f) {
        *forward = EfAtlasColumn(world, 1);
        *right = -EfAtlasColumn(world, 0);
    }
}

}  // namespace

// Splits the square into quarters, keeps three as slots and splits the fourth again, so slots are
// stored from largest to smallest, an order FindSlot relies on. For example, a 1024 atlas with a
// 256 minimum and room for seven slots gives three of 512, three of 256 and a last one of 256.
CEffectAtlasSlots::CEffectAtlasSlots() {
    const float atlas = float(EFFECT_ATLAS_SIZE);
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t size = EFFECT_ATLAS_SIZE;
    auto add = [&](uint32_t sx, uint32_t sy, uint32_t side) {
        m_origins[m_count] = {float(sx) / atlas, float(sy) / atlas};
        m_sizes[m_count] = {float(side) / atlas, float(side) / atlas};
        ++m_count;
    };
    // Each round needs room for four entries: its three quarters and the remainder that is added
    // after the loop.
    while (size / 2 >= EFFECT_ATLAS_MIN_SLOT && m_count + 4 <= EFFECT_ATLAS_SLOTS) {
        const uint32_t half = size / 2;
        add(x, y, half);
        add(x + half, y, half);
        add(x, y + half, half);
        x += half;
        y += half;
        size = half;
    }
    add(x, y, size);
}

// Picks the smallest free slot that still fits, or the largest free one if none does, so an
// oversized request gets a smaller picture instead of a failure. With slots of 512, 512, 512 and
// four of 256, all free, a 300-pixel request takes index 2, a 200-pixel one index 6 and a
// 2000-pixel one index 0.
bool CEffectAtlasSlots::FindSlot(float pixelWidth, float pixelHeight, EffectAtlasRect* outRect, int32_t* outSlot) {
    const float width = pixelWidth / float(EFFECT_ATLAS_SIZE);
    const float height = pixelHeight / float(EFFECT_ATLAS_SIZE);
    int32_t candidate = -1;
    for (uint32_t i = 0; i < m_count; ++i) {
        if (IsUsed(int32_t(i)))
            continue;
        // The first free slot is accepted unmeasured as the fallback. Sizes never grow along the
        // table, so once one is too small the rest are too.
        if (candidate >= 0 && (m_sizes[i].x < width || m_sizes[i].y < height))
            break;
        candidate = int32_t(i);
    }
    if (candidate < 0)
        return false;
    m_used |= 1u << candidate;
    if (outRect)
        *outRect = GetRect(candidate);
    if (outSlot)
        *outSlot = candidate;
    return true;
}

void CEffectAtlasSlots::FreeSlot(int32_t slot) {
    if (slot >= 0 && uint32_t(slot) < m_count)
        m_used &= ~(1u << slot);
}

// Compares against a mask with one bit per slot: seven slots are full at 127. The count must stay
// below 32 for the shift to be valid.
bool CEffectAtlasSlots::HasFreeSlot() const {
    return m_used != (1u << m_count) - 1;
}

bool CEffectAtlasSlots::IsUsed(int32_t slot) const {
    return slot >= 0 && uint32_t(slot) < m_count && (m_used & (1u << slot)) != 0;
}

EffectAtlasRect CEffectAtlasSlots::GetRect(int32_t slot) const {
    if (slot < 0 || uint32_t(slot) >= m_count)
        return {};
    const Vec2& o = m_origins[slot];
    const Vec2& s = m_sizes[slot];
    return {o.x, o.y, o.x + s.x, o.y + s.y};
}

CEffectRenderTargetAtlas::CEffectRenderTargetAtlas() {
    // Without a device (a headless client) there is nothing to render into:
    // the atlas never opens its pass and hands out no slot.
    if (!CIGrDevice::s_activeDevice)
        return;
    m_texture = GrTextureCreateRenderTargetRgb({EFFECT_ATLAS_SIZE, EFFECT_ATLAS_SIZE}, true);
    m_camera = GrCameraCreate();
}

CEffectRenderTargetAtlas::~CEffectRenderTargetAtlas() {
    // The device must stop rendering into the texture before the texture is released.
    EndPass();
    if (m_camera)
        m_camera->DecRef();
    if (m_texture)
        GrTextureRelease(m_texture);
}

void CEffectRenderTargetAtlas::BeginPass() {
    NMap::IMap* map = MapThunkGetMap();
    CIGrScene* scene = map ? map->GetScene() : nullptr;
    if (!scene || !m_texture || !m_camera || m_passActive)
        return;
    GrCameraSetScene(m_camera, scene);
    m_passActive = true;
}

void CEffectRenderTargetAtlas::EndPass() {
    if (!m_passActive)
        return;
    m_passActive = false;
    if (!m_targetBound)
        return;
    m_targetBound = false;
    GrDevSetRenderTarget(nullptr, true);
    if (m_postProcWasOn)
        PostProcEnable(POST_FLAG_SHADOWS);
}

// The atlas becomes the render target at the pass's first snapshot, with
// post-processing bit 0x800 off until the pass ends; a frame without a
// snapshot leaves the device alone.
void CEffectRenderTargetAtlas::BindTarget() {
    // Binding twice would also read the shadow flag after it was switched off here, and EndPass
    // would then leave it off.
    if (m_targetBound)
        return;
    m_postProcWasOn = PostProcIsEnabled(POST_FLAG_SHADOWS);
    PostProcDisable(POST_FLAG_SHADOWS);
    GrDevSetRenderTarget(m_texture, true);
    m_targetBound = true;
}

bool CEffectRenderTargetAtlas::AllocateSlot(IModel* target, EffectAtlasFraming* outFraming, int32_t* outSlot,
                                            EffectAtlasRect* outRect, bool cameraFacing) {
    NMap::IMap* map = MapThunkGetMap();
    if (!m_passActive || !target || !map || !outFraming)
        return false;
    if (!m_slots.HasFreeSlot())
        return false;
    Vec3 cameraPosition;
    map->GetView(&cameraPosition, nullptr, nullptr);
    EffectAtlasFraming framing;
    // Framing comes before the claim, so a model that cannot be framed uses up no slot. Past
    // FindSlot there is no failing return.
    if (!EfCliAtlasFrameModel(target, cameraPosition, map->GetTerrainViewDistance(), cameraFacing, &framing))
        return false;
    EffectAtlasRect rect;
    int32_t slot = -1;
    if (!m_slots.FindSlot(framing.pixelWidth, framing.pixelHeight, &rect, &slot))
        return false;

    TFArray<CIGrModel*> models;
    target->CollectRenderModels(&models, true);
    BindTarget();
    // Both transforms are pushed here and popped below in reverse order, leaving the frame's own
    // projection and view as they were.
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, GrRect{framing.x0, framing.y0, framing.x1, framing.y1}, framing.nearDepth,
                 framing.farDepth);
    GrTransLookAt(GR_TRANSFORM_VIEW, framing.eye, framing.centre, Vec3{0.0f, 0.0f, -1.0f});
    GrCameraUpdateFrustum(m_camera);
    GrDevSetViewport(GrViewport{rect.x0, rect.y0, rect.x1, rect.y1});
    const uint32_t black = 0;
    GrDevClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, &black);
    GrDevRenderModelList(m_camera, models.Count(), models.Ptr(), EF_ATLAS_DRAW_FLAGS);
    // The rest of the frame draws on the whole target again.
    GrDevSetViewport(GrViewport{0.0f, 0.0f, 1.0f, 1.0f});
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);

    *outFraming = framing;
    if (outSlot)
        *outSlot = slot;
    if (outRect)
        *outRect = rect;
    return true;
}

void CEffectRenderTargetAtlas::BindSlot(int32_t slot, IModel* model, Token64 textureSlot) {
    if (!model || !m_texture || slot < 0 || uint32_t(slot) >= m_slots.GetCount())
        return;
    CIGrTexture* texture = m_texture;
    model->SetBlitTextures(1, &textureSlot, &texture, false);
    const EffectAtlasRect rect = m_slots.GetRect(slot);
    const float w = rect.x1 - rect.x0;
    // Scales the model's 0 to 1 texture range to the slot and shifts it there, with v measured
    // from the opposite edge to the rect. A rect of (0.5, 0, 1, 0.5) gives scale 0.5 and offsets
    // 0.5 and 0.5.
    const float h = rect.y1 - rect.y0;
    const Transform placement = {{{w, 0.0f, 0.0f, rect.x0}, {0.0f, h, 0.0f, 1.0f - (rect.y0 + h)},
                                  {0.0f, 0.0f, 1.0f, 0.0f}}};
    model->SetBlitTexTransform(EFFECT_ATLAS_MATERIAL, textureSlot, placement);
}

// Computes the orthographic view, wanted pixel size and world placement for a snapshot without
// drawing. The output is written only on success.
bool EfCliAtlasFrameModel(IModel* model, const Vec3& cameraPosition, float viewDistance, bool cameraFacing,
                          EffectAtlasFraming* out) {
    // Without a view distance the projection would have no depth.
    if (!model || !out || !(viewDistance > 0.0f))
        return false;
    TFArray<CIGrModel*> models;
    model->CollectRenderModels(&models, true);
    if (models.Count() == 0)
        return false;
    EfAtlasBox box;
    for (uint32_t i = 0; i < models.Count(); ++i) {
        Vec3 centre;
        Vec3 extent;
        GrModelGetWorldBox(models[i], &centre, &extent);
        EfAtlasAddBox(&box, centre, extent);
    }
    const Vec3 centre = (box.min + box.max) * 0.5f;
    const Vec3 toCam = cameraPosition - centre;
    ASSERTMSG(MathLengthSq(toCam) > EF_ATLAS_EPSILON, "MathMagnitudeSq(toCam) > MATH_EPSILON_DEFAULT");
    if (!(MathLengthSq(toCam) > EF_ATLAS_EPSILON))
        return false;
    const float dist = MathLength(toCam);
    Vec3 forward;
    Vec3 right;
    Vec3 up;
    EfAtlasViewAxes(model, toCam, cameraFacing, &forward, &right, &up);
    // The eye always lands on the camera's side at the full 3D distance. Facing the camera, an
    // offset of (3, 4, 12) has length 13, so the eye sits at centre + (7.8, 10.4, 0).
    const Vec3 eye = centre + (cameraFacing ? -forward : forward) * dist;

    // The extents across and up, and on screen through a 90-degree
    // perspective from the eye (depth along the view axis).
    const Vec3 viewAxis = MathNormalizeSafe(centre - eye, EF_ATLAS_EPSILON);
    float minRight = FLT_MAX, maxRight = -FLT_MAX, minUp = FLT_MAX, maxUp = -FLT_MAX;
    float minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
    for (uint32_t corner = 0; corner < 8; ++corner) {
        // The corner's three bits choose max or min for x, y and z: corner 5 is max x, min y, max
        // z.
        const Vec3 p = {corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                        corner & 4 ? box.max.z : box.min.z};
        const Vec3 offset = p - eye;
        const float r = MathDot(offset, right);
        const float u = MathDot(offset, up);
        minRight = std::min(minRight, r);
        maxRight = std::max(maxRight, r);
        minUp = std::min(minUp, u);
        maxUp = std::max(maxUp, u);
        // Corners level with or behind the eye would divide by zero or flip sign; the clamp makes
        // them count as very large on screen instead.
        const float depth = std::max(MathDot(offset, viewAxis), EF_ATLAS_EPSILON);
        minX = std::min(minX, r / depth);
        maxX = std::max(maxX, r / depth);
        minY = std::min(minY, u / depth);
        maxY = std::max(maxY, u / depth);
    }
    const float across = maxRight - minRight;
    const float tall = maxUp - minUp;
    out->centre = centre;
    out->eye = eye;
    // The eye looks straight at the box centre, so the extents are symmetric: a width of 4 becomes
    // -2 to 2.
    out->x0 = -across * 0.5f;
    out->y0 = -tall * 0.5f;
    out->x1 = across * 0.5f;
    out->y1 = tall * 0.5f;
    out->farDepth = viewDistance;
    out->nearDepth = viewDistance * EF_ATLAS_NEAR_SHARE;
    // Normalised device extents span 2 across the screen.
    out->pixelWidth = (maxX - minX) * 0.5f * float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CX));
    // At 90 degrees the screen edge lies at ratio 1, so ratios from -0.5 to 0.5 cover half the
    // screen, or 540 pixels of a 1080-high back buffer.
    out->pixelHeight = (maxY - minY) * 0.5f * float(GrDevGetMetric(GR_METRIC_BACK_BUFFER_CY));
    MathTransformIdentity(&out->placement);
    EfAtlasSetColumn(&out->placement, 0, right);
    EfAtlasSetColumn(&out->placement, 1, forward);
    EfAtlasSetColumn(&out->placement, 2, up);
    // The origin is centred in x and y but lies on the box's max z face, not at its middle.
    EfAtlasSetColumn(&out->placement, 3, Vec3{centre.x, centre.y, box.max.z});
    return true;
}

CEffectRenderTargetAtlas* EfCliAtlasCreate() {
    return new CEffectRenderTargetAtlas();
}

// Accepts null, and closes a pass that is still open through the destructor.
void EfCliAtlasDestroy(CEffectRenderTargetAtlas* atlas) {
    delete atlas;
}

void EfCliAtlasBeginPass(CEffectRenderTargetAtlas* atlas) {
    if (atlas)
        atlas->BeginPass();
}

void EfCliAtlasEndPass(CEffectRenderTargetAtlas* atlas) {
    if (atlas)
        atlas->EndPass();
}

}  // namespace EffectClient
