/*
 * Runs a feedback effect over two render targets: one frame's result is the next frame's input.
 * Advance checks whether the effect can run, makes the resources when they are missing, and then
 * fades, stamps and publishes in that order. Stamps come from the registered morphers and from
 * moving sphere obstacles in the map's scene. The quality level is shared by all regions of the
 * process and decides the size and format of the targets. Materials are indexed by the target they
 * read, so a pass always reads one target and draws into the other.
 */
#include "Engine/Map/MorphRegion/MorphRegion.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrObstacle.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MorphRegion/MorphBrush.h"

#include "MorphRegionPacks.h"

#include <cmath>
#include <cstddef>

namespace {

// The device's shader quality (GR_METRIC_SHADER_QUALITY) the effect needs.
constexpr uint32_t kMorphMinShaderQuality = 2;
// Draw flags of both passes.
constexpr uint32_t kMorphDrawFlags = 0x1000;
constexpr uint32_t kMorphTargetCategory = 68;
constexpr unsigned kMorphQuadCategory = 68;
constexpr unsigned kMorphArena = 13;
// The scene obstacles that morph: flagged, enabled spheres.
constexpr uint32_t kMorphObstacleFlag = 0x20;
// A moving obstacle's strength: its last move over this.
constexpr float kMorphObstacleStrengthScale = 100.0f;

// Indexed by quality level, so the rows must keep the order of the MORPH_QUALITY values.
// MORPH_QUALITY_UNCHOSEN has no row.
constexpr MorphTargetDesc s_morphTargets[] = {
    {0, GR_FORMATS},
    {512, GR_FORMAT_RG_1616F},
    {512, GR_FORMAT_RG_3232F},
};

uint32_t s_morphQuality = MORPH_QUALITY_UNCHOSEN;

void MorphReleaseMaterial(CIGrMaterial*& material) {
    if (material)
        GrMaterialRelease(material);
    material = nullptr;
}

void MorphReleaseTexture(CIGrTexture*& texture) {
    if (texture)
        GrTextureRelease(texture);
    texture = nullptr;
}

void MorphReleaseModel(CIGrModel*& model) {
    GrModelRelease(model);
    model = nullptr;
}

CIGrMaterial* MorphMaterial(const uint8_t* pack, uint32_t bytes, uint32_t textureCount, CIGrTexture* const* textures) {
    return GrMaterialCreateFromData(bytes, pack, textureCount, textures, 0, 0);
}

// A model of one geometry and material, given the frustum of a view that
// looks down on the square (x0, y0)..(x1, y1) of the xy plane, z 0 to 1
// inside its depth range.
CIGrModel* MorphModel(CIGrGeometry* geometry, CIGrMaterial* material, const GrRect& square) {
    CIGrModel* model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
    if (!model)
        return nullptr;
    // The view and projection are only borrowed to set the model's frustum; the pops below give
    // the caller's transforms back.
    for (uint32_t transform : {GR_TRANSFORM_VIEW, GR_TRANSFORM_PROJECTION})
        GrTransPush(transform);
    // The eye sits at z -1 and looks along +z, so z 0 to 1 lies 1 to 2 away from it, within the
    // range 0.5 to 4.
    GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, -1}, {0, 0, 0}, {0, 1, 0});
    GrTransOrtho(GR_TRANSFORM_PROJECTION, square, 0.5f, 4.0f);
    GrModelSetFrustum(model);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    return model;
}

CIGrGeoset* MorphMakeQuad() {
    const float vertices[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0};
    // Two triangles that share the edge between corners 1 and 2 cover the unit square.
    const uint16_t indices[] = {0, 1, 2, 2, 1, 3};
    return GrGeoCreate(4, GR_FVF_POSITION, vertices, 6, indices, kMorphQuadCategory, kMorphArena);
}

// The obstacles of the box that morph (flags bit 0x20, enabled, spheres).
int MorphObstacleFilter(void*, uintptr_t key) {
    const auto* obstacle = reinterpret_cast<const IGrObstacle*>(key);
    // The test for spheres is more than a filter: AddSceneMorphers calls GetSphere on whatever
    // passes here.
    return (obstacle->GetFlags() & kMorphObstacleFlag) && obstacle->IsEnabled() &&
           obstacle->GetType() == GR_OBSTACLE_SPHERE;
}

GrVec4A MorphPassConstant(float size, uint32_t targetSize, float dt) {
    // With a region of 6144 and a target of 512, one texel covers 12 units of the world.
    return GrVec4A{{1.0f / size, 1.0f / float(targetSize), dt, 0.0f}};
}

}  // namespace

// ---- Quality ----

uint32_t MorphQualityFromCaps(uint32_t caps) {
    // Bit 28 is tested first, so a device with both bits gets the 16-bit format.
    if (caps & (1u << 28))
        return MORPH_QUALITY_RG16F;
    if (caps & (1u << 29))
        return MORPH_QUALITY_RG32F;
    return MORPH_QUALITY_OFF;
}

MorphTargetDesc MorphTargetForQuality(uint32_t level) {
    // A level past the table, such as MORPH_QUALITY_UNCHOSEN (3), gets the row for off, with size
    // 0.
    return level < std::size(s_morphTargets) ? s_morphTargets[level] : s_morphTargets[MORPH_QUALITY_OFF];
}

uint32_t MorphQualityGet() {
    return s_morphQuality;
}

void MorphQualityForget() {
    // This also switches off regions that already exist: their next Advance finds no level chosen
    // and releases the resources. They come back once MorphRegionCreate has chosen a level again.
    s_morphQuality = MORPH_QUALITY_UNCHOSEN;
}

// ---- Morphers ----

namespace NMap {

void CMorpher::Set(const Vec3& start, const Vec3& end, float radius, float strength) {
    m_start = start;
    m_end = end;
    m_radius = radius;
    m_strength = strength;
}

void CMorpher::Clear() {
    Set({}, {}, 0.0f, 0.0f);
}

// ---- The region ----

CMorphRegion::CMorphRegion(IMap* map, float size) : m_map(map), m_size(size), m_half(size * 0.5f), m_stamps(size) {}

CMorphRegion::~CMorphRegion() {
    ReleaseResources();
    // Morphers belong to whoever created them, so they are unlinked here and not deleted.
    m_morphers.UnlinkAll();
}

void CMorphRegion::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    // The count starts at 0. Testing it first keeps a Release without an AddRef from wrapping it
    // around.
    if (m_refCount && !--m_refCount)
        delete this;
}

IMapMorpher* CMorphRegion::CreateMorpher() {
    auto* morpher = new CMorpher;
    m_morphers.UseLinkOf(morpher, morpher->m_link);
    m_morphers.InsertTail(morpher);
    return morpher;
}

bool CMorphRegion::CreateResources() {
    // Set before anything is made, because ReleaseResources does nothing without it; a failure
    // halfway would otherwise leave the finished parts behind.
    m_resourcesMade = true;
    const MorphTargetDesc target = MorphTargetForQuality(s_morphQuality);
    MorphRegionResources& r = m_resources;
    for (CIGrTexture*& texture : r.targets)
        texture = GrTextureCreateRenderTarget({target.size, target.size}, kMorphTargetCategory, target.format, 0,
                                              false);
    r.brush = MorphBrushCreateTexture();
    if (!r.targets[0] || !r.targets[1] || !r.brush)
        return false;
    for (uint32_t k = 0; k < 2; ++k) {
        r.fadeMaterials[k] = MorphMaterial(MORPH_PACK_MORPH_FADE, sizeof(MORPH_PACK_MORPH_FADE), 1, &r.targets[k]);
        CIGrTexture* const stampTextures[2] = {r.targets[k], r.brush};
        r.stampMaterials[k] = MorphMaterial(MORPH_PACK_MORPH_STAMP, sizeof(MORPH_PACK_MORPH_STAMP), 2, stampTextures);
        if (!r.fadeMaterials[k] || !r.stampMaterials[k])
            return false;
    }
    CIGrGeoset* quad = MorphMakeQuad();
    if (quad) {
        // Fade material 0 is just a start value, as DrawFade sets the one that fits the frame's
        // source.
        r.quad = MorphModel(quad, r.fadeMaterials[0], {0.0f, 0.0f, 1.0f, 1.0f});
        GrGeoRelease(quad);
    }
    r.stampSet = GrAppDynasetCreate(MORPH_STAMP_FVF, 0);
    // The frustum reaches half a region past each side, -3072 to 9216 for a size of 6144.
    // DrawStamps gives its vertices the same bounds, so change both together.
    if (r.stampSet)
        r.stampModel = MorphModel(r.stampSet, r.stampMaterials[0],
                                  {-m_half, -m_half, m_size + m_half, m_size + m_half});
    return r.quad && r.stampModel;
}

void CMorphRegion::ReleaseResources() {
    // Makes repeated calls harmless: Advance comes here on every frame in which the effect is off,
    // and the destructor comes once more.
    if (!m_resourcesMade)
        return;
    MorphRegionResources& r = m_resources;
    // The published target goes with the region: the slot lets go of it,
    // and the queued bindings run while the targets still live.
    if (GrDeviceIsAvailable()) {
        GrDevSetGlobalTexture(nullptr, MORPH_GLOBAL_TEXTURE_SLOT);
        GrDevFlush();
    }
    // Users go before what they use: models before the stamp set and materials, materials before
    // the textures they read.
    MorphReleaseModel(r.stampModel);
    if (r.stampSet)
        r.stampSet->DecRef();
    r.stampSet = nullptr;
    MorphReleaseModel(r.quad);
    for (uint32_t k = 0; k < 2; ++k) {
        MorphReleaseMaterial(r.stampMaterials[k]);
        MorphReleaseMaterial(r.fadeMaterials[k]);
        MorphReleaseTexture(r.targets[k]);
    }
    MorphReleaseTexture(r.brush);
    // Also puts current back to 0, so a later CreateResources starts from a known target.
    r = {};
    m_stamps.Free();
    m_resourcesMade = false;
}

void CMorphRegion::Advance(float dt, const Vec3& eye, const Vec3& direction) {
    // Worked out anew each frame, so the effect follows a device that goes away or comes back. The
    // metric is only asked for once the device is known to be available.
    m_enabled = s_morphQuality != MORPH_QUALITY_OFF && s_morphQuality != MORPH_QUALITY_UNCHOSEN &&
                GrDeviceIsAvailable() && GrDevGetMetric(GR_METRIC_SHADER_QUALITY) >= kMorphMinShaderQuality;
    if (!m_enabled) {
        ReleaseResources();
        return;
    }
    bool clear = false;
    if (!m_resourcesMade) {
        if (!CreateResources()) {
            // This clears m_resourcesMade again, so the next enabled frame makes another attempt.
            ReleaseResources();
            return;
        }
        clear = true;
    }
    // The direction may come in at any length; (0,10,0) becomes (0,1,0).
    const Vec3 unit = MathNormalizeSafe(direction, 1e-6f);
    // The target drawn last becomes this frame's source. With current at 0, this frame reads
    // target 0 and draws into target 1, and the next one does the reverse.
    const uint32_t source = m_resources.current;
    m_resources.current = 1 - source;
    GrDevFlush();
    if (clear) {
        // New targets hold no earlier frame, so the source is made black before the fade reads it.
        // The other target is the one the fade draws into.
        const uint32_t black = 0;
        GrDevSetRenderTarget(m_resources.targets[source], false);
        GrDevClear(GR_CLEAR_COLOR, &black);
        GrDevFlush();
    }
    // The fade must come first: it binds the render target that DrawStamps goes on drawing into,
    // and stamps laid down before it would be drawn over.
    DrawFade(source, dt);
    CollectStamps(eye, unit);
    DrawStamps(source, dt);
    GrDevFlush();
    // The target is unbound before Publish offers the same texture to the shaders for reading.
    GrDevSetRenderTarget(nullptr, true);
    Publish(1 - source);
}

void CMorphRegion::DrawFade(uint32_t source, float dt) {
    CIGrModel* quad = m_resources.quad;
    GrModelSetMaterial(quad, m_resources.fadeMaterials[source]);
    GrModelSetConstant(quad, MORPH_CONSTANT_PASS,
                       MorphPassConstant(m_size, MorphTargetForQuality(s_morphQuality).size, dt));
    GrDevSetRenderTarget(m_resources.targets[1 - source], false);
    GrDevDrawModels(1, &quad, nullptr, kMorphDrawFlags);
}

void CMorphRegion::CollectStamps(const Vec3& eye, const Vec3& direction) {
    m_stamps.Begin(eye, direction);
    // Begin has to come before the segments, since it gives the stamps this frame's eye and
    // direction.
    for (CMorpher* morpher = m_morphers.Head(); morpher; morpher = m_morphers.Next(morpher))
        m_stamps.AddSegment(morpher->m_start, morpher->m_end, morpher->m_radius, morpher->m_strength);
    AddSceneMorphers(eye);
}

void CMorphRegion::AddSceneMorphers(const Vec3& eye) {
    // A region without a map, or a map without a scene, still draws its registered morphers.
    CIGrScene* scene = m_map ? m_map->GetScene() : nullptr;
    if (!scene)
        return;
    const Vec3 reach = {m_half, m_half, m_half};
    TFArray<void*> found;
    // The box is a cube reaching half the region's size from the eye, 3072 units each way at the
    // standard size, height included.
    GrSceneQueryObstaclesArray(scene, eye - reach, eye + reach, &found, MorphObstacleFilter, nullptr);
    for (void* entry : found) {
        const auto* obstacle = static_cast<const IGrObstacle*>(entry);
        Vec3 position, previous;
        float radius = 0.0f;
        obstacle->GetSphere(&position, &radius);
        obstacle->GetPrevPosition(&previous);
        // An obstacle that moved 50 units since its previous position gets strength 0.5; one that
        // stood still gets 0.
        const float strength = MathLength(position - previous) / kMorphObstacleStrengthScale;
        m_stamps.AddSegment(position, previous, radius, strength);
    }
}

void CMorphRegion::DrawStamps(uint32_t source, float dt) {
    const TFArray<MorphStampVertex>& vertices = m_stamps.Vertices();
    const TFArray<uint16_t>& indices = m_stamps.Indices();
    const Vec4 min = {-m_half, -m_half, 0.0f, 0.0f};
    const Vec4 max = {m_size + m_half, m_size + m_half, 1.0f, 0.0f};
    // The set is filled even when there are no vertices, so that it doesn't keep the stamps of an
    // earlier frame. Only the draw is skipped.
    GrAppDynasetSetVertices(m_resources.stampSet, vertices.Count(), min, max, vertices.Ptr());
    GrAppDynasetSetIndices(m_resources.stampSet, indices.Count(), indices.Ptr());
    if (!vertices.Count())
        return;
    CIGrModel* model = m_resources.stampModel;
    // The stamps read the source target, not the one being drawn into, which already holds the
    // faded picture.
    GrModelSetMaterial(model, m_resources.stampMaterials[source]);
    GrModelSetConstant(model, MORPH_CONSTANT_PASS,
                       MorphPassConstant(m_size, MorphTargetForQuality(s_morphQuality).size, dt));
    GrDevDrawModels(1, &model, nullptr, kMorphDrawFlags);
}

void CMorphRegion::Publish(uint32_t drawn) {
    const float region[4] = {1.0f / m_size, float(MorphTargetForQuality(s_morphQuality).size), 0.0f, 0.0f};
    GrDevSetShaderConstant(MORPH_CONSTANT_REGION, region);
    // The slot keeps pointing at this target after the frame, which is why ReleaseResources
    // empties it before letting the targets go.
    GrDevSetGlobalTexture(m_resources.targets[drawn], MORPH_GLOBAL_TEXTURE_SLOT);
}

}  // namespace NMap

// The level is chosen once and reused by later regions. A region made while it is still unchosen
// stays off until a later call, with a device available, chooses one.
IMapModule* MorphRegionCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile*) {
    // Without a device the level waits for a region made on one.
    if (s_morphQuality == MORPH_QUALITY_UNCHOSEN && GrDeviceIsAvailable())
        s_morphQuality = MorphQualityFromCaps(GrDevGetMetric(GR_METRIC_DEVICE_CAPS));
    // The region is returned with a reference count of 0, so its holder has to call AddRef before
    // a Release can delete it.
    return new NMap::CMorphRegion(map, MORPH_REGION_SIZE);
}
