// The water module: its frame (settings, constants, jobs), its model and
// materials, and the queries the map and the props make of it.

#include "Engine/Map/Water/Water.h"

#include "Core/Basics/MathTransform.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrCurve.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/Map/Water/WaterJobs.h"
#include "Engine/Map/Water/WaterMesh.h"
#include "Engine/PostProc/PostProc.h"

#include "WaterPacks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace NWater {

namespace {

constexpr unsigned WATER_MEM_CATEGORY = 57;
constexpr unsigned WATER_TEXTURE_MEM_CATEGORY = 80;
constexpr uint32_t WATER_RENDER_TARGET = 4;
constexpr uint32_t WATER_TARGET_STAND_IN = 0xFF000000;  // opaque black
constexpr uint32_t WATER_FVF = GR_FVF_POSITION | GR_FVF_NORMAL | GR_FVF_DIFFUSE;
constexpr uint32_t WATER_COMPUTE_FLAGS = 1;
constexpr uint32_t WATER_TEXTURES_MAX = 8;
// The built-in packs take the render target, the normal and the pattern texture.
constexpr uint32_t WATER_BUILT_IN_TEXTURES = 3;
constexpr uint32_t WATER_NORMAL_TEXTURE = 1;
constexpr float WATER_NORMAL_SCALE = 1.0f / 64.0f;
constexpr uint32_t WATER_WHITE = 0xFFFFFFFFu;
constexpr float WATER_DEGREES = 0.017453292f;
constexpr float WATER_BYTE = 1.0f / 255.0f;
// Four complex tiles come first, then one float per tile value for the attenuation and WATER_N
// more for its vertex table. The constructor carves the block up in exactly this order, so a
// change to either needs the other.
constexpr unsigned WATER_ANIM_BYTES =
    4 * sizeof(WaterComplex) * WATER_TILE_VALUES + sizeof(float) * (WATER_TILE_VALUES + WATER_N);

// The settings' bit 0: the map has water here.
constexpr uint32_t WATER_SETTINGS_PRESENT = 1;

// A texture by name in the environment arena, white without a name.
CIGrTexture* WaterLoadTexture(const char16_t* name) {
    return name ? GrTextureCreateFromFile(name, 0, WATER_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT)
                : GrBuildColorTexture(WATER_WHITE, 0, WATER_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

GrVec4A WaterVec(float x, float y, float z, float w) {
    return GrVec4A{{x, y, z, w}};
}

// Moves the scroll along its angle. fmod drops the whole turns, since the texture repeats, and so
// keeps the numbers small however long the map runs: at angle 0, u = 0.9 and a step of 0.3 give
// 1.2, which becomes 0.2. It also keeps the sign, so a scroll towards negative values runs from 0
// down to -1 and starts again at 0.
void WaterScrollStep(WaterScroll* scroll, float dt, float angleDegrees, float speed, float scale) {
    const float angle = angleDegrees * WATER_DEGREES;
    const float step = dt * speed * scale / WATER_CELL;
    scroll->u = std::fmod(scroll->u + std::cos(angle) * step, 1.0f);
    scroll->v = std::fmod(scroll->v + std::sin(angle) * step, 1.0f);
}

}  // namespace

// The infinite last amplitude differs from every finite setting, so the first Advance that gets as
// far as the comparison sees a change and has the spectrum built.
CWater::CWater(NMap::IMap* map) : m_lastAmplitude(std::numeric_limits<float>::infinity()), m_map(map) {
    m_anim = static_cast<WaterComplex*>(
        MemAlloc(MEM_ARENA_ENVIRONMENT, WATER_ANIM_BYTES, 16, true, __FILE__, __LINE__, WATER_MEM_CATEGORY, 0));
    WaterWorksBuildTwiddles(m_twiddles);
    WaterJobParams& params = m_jobParams;
    params.h0 = m_anim;
    // The views below share the one allocation at m_anim. None of them is freed by itself, and
    // they are valid only as long as that block.
    params.h = m_anim + WATER_TILE_VALUES;
    params.dx = m_anim + 2 * WATER_TILE_VALUES;
    params.dy = m_anim + 3 * WATER_TILE_VALUES;
    params.twiddles = m_twiddles;
    params.attenuation = reinterpret_cast<float*>(m_anim + 4 * WATER_TILE_VALUES);
    params.attenuationVertex = params.attenuation + WATER_TILE_VALUES;
    params.amplitude = std::numeric_limits<float>::infinity();
    WaterJobPoolCreate();
    std::fill(params.attenuation, params.attenuation + WATER_TILE_VALUES, 1.0f);
    WaterWorksBuildAttenuationVertex(params.attenuationVertex);
    // The compute gets a raw pointer to this object for its callback, which is why the destructor
    // takes it off the scene before giving up the reference. It has to exist before SetScene
    // below, which puts it into the map's scene.
    m_compute = GrComputeCreate(OnDraw, this, WATER_COMPUTE_FLAGS);
    SetScene(map ? map->GetScene() : nullptr);
}

CWater::~CWater() {
    // The pool goes first, because its jobs work on m_anim and on the dynaset's vertices, both of
    // which are released further down.
    WaterJobPoolDestroy();
    if (m_compute) {
        // Off the scene first: dropping our reference need not destroy the compute, and its
        // callback still points at this object.
        GrComputeSetScene(m_compute, nullptr);
        ASSERTMSG(m_compute->GetRefCount(), "m_refCount");
        m_compute->DecRef();
    }
    if (m_scene)
        m_scene->DecRef();
    if (m_dynaset)
        m_dynaset->DecRef();
    GrModelRelease(m_model);
    for (CIGrMaterial* material : m_materials)
        GrMaterialRelease(material);
    MemFree(m_anim);
    if (m_debugBits)
        GrImageFree(m_debugBits);
    ReleaseDebugTexture();
}

// Runs when the compute is drawn. The vertices must be finished and unlocked before the model uses
// them, so the sync comes first. Clearing m_jobsStarted lets the next Advance queue new jobs;
// while the water is not drawn, Advance keeps its clock and scrolls going but starts no further
// batch unless the amplitude changes.
void CWater::OnDraw(void* self) {
    auto* water = static_cast<CWater*>(self);
    water->SyncJobs();
    water->m_drawn = true;
    water->SetIdentityTransform();
    water->m_jobsStarted = false;
}

// The vertices are in world space: the identity world transform, set on
// the model without touching the renderer's transform stack.
void CWater::SetIdentityTransform() {
    if (!m_model)
        return;
    Transform identity;
    MathTransformIdentity(&identity);
    GrModelSetTransforms(m_model, 1, &identity);
}

// The box is a square around the camera position of the job parameters, which is the eye of the
// last Advance that got past its side check, or the origin before that. Advance gives the compute
// the same extent.
void CWater::SetUnlockBounds(Vec4* min, Vec4* max) const {
    const Vec3& camera = m_jobParams.cameraPos;
    *min = {camera.x - WATER_RING_HALF, camera.y - WATER_RING_HALF, -1.0f, 1.0f};
    *max = {camera.x + WATER_RING_HALF, camera.y + WATER_RING_HALF, 1.0f, 1.0f};
}

// Every path that touches the vertices, the wave tiles or the job parameters from this thread
// comes through here first. Calling it again is harmless: with nothing locked it only waits for
// the queue.
void CWater::SyncJobs() {
    WaterJobSync();
    if (!m_verticesLocked)
        return;
    Vec4 min, max;
    SetUnlockBounds(&min, &max);
    // Only after the wait, since the jobs write straight into the locked memory.
    GrAppDynasetUnlockVertices(m_dynaset, min, max);
    m_verticesLocked = false;
}

// ---------------------------------------------------------------------------
// The frame

void CWater::Advance(float dt, const Vec3& eye, const Vec3& direction,
                     const NMap::IEnv::MapEnvWater& settings) {
    // Last frame's jobs end here, before their parameters change below and before StartJobs locks
    // the vertices again.
    SyncJobs();
    if (!m_model)
        return;
    // A pattern colour with alpha 0 hides the water even where the map has some. IsVisible reports
    // this flag alone, without the SetEnabled switch.
    m_visible = (settings.flags & WATER_SETTINGS_PRESENT) && settings.patternColor.a != 0;
    GrModelSetEnabled(m_model, m_visible && m_enabled);
    // Hidden water stands still: time and scrolls are not advanced, so the waves go on from where
    // they stopped once it shows again.
    if (!(m_visible && m_enabled))
        return;
    // StartJobs stores the new amplitude only when it queues the spectrum, so a change seen in a
    // frame that returns early is still seen in the next one.
    m_amplitudeChanged = settings.animAmplitude != m_lastAmplitude;
    GrModelSetSubmodelParams(m_model, MapPrefGet(MAP_PREF_REFLECTIONS) ? WATER_KEY_REFLECTIONS : WATER_KEY_PLAIN,
                             0);
    // Without a material for the camera's side the frame ends here, and the model keeps what it
    // had. The side is left unchanged too, so the test is repeated each frame until SetMaterial
    // supplies one.
    if (!UpdateSide(eye))
        return;
    WaterJobParams& params = m_jobParams;
    params.time += dt;
    params.amplitude = settings.animAmplitude;
    params.viewDir = direction;
    params.cameraPos = eye;
    params.choppiness = settings.animChoppiness;
    params.depthScale = settings.depthAttenuation;
    params.wind = settings.animWind;
    if (m_compute)
        GrComputeSetBoundsBox(m_compute, {eye.x - WATER_RING_HALF, eye.y - WATER_RING_HALF, -1.0f},
                              {eye.x + WATER_RING_HALF, eye.y + WATER_RING_HALF, 1.0f});
    UpdateScroll(dt, settings);
    SetFrameConstants(settings);
    // Usually one batch per draw, as OnDraw clears the flag. A new amplitude does not wait for the
    // draw; starting again is possible because the sync above has already unlocked the vertices.
    if (!m_jobsStarted || m_amplitudeChanged) {
        m_jobsStarted = true;
        StartJobs();
    }
}

// Puts the material of the camera's side on the model when the side
// changed; false when that side has no material.
bool CWater::UpdateSide(const Vec3& eye) {
    // Heights are z down and the surface lies at 0, so an eye at z = -120 is above the water,
    // while z = 35 and z = 0 itself count as below.
    const EWaterSide side = eye.z >= 0.0f ? WATER_SIDE_BELOW : WATER_SIDE_ABOVE;
    if (side == m_side)
        return true;
    CIGrMaterial* material = m_materials[side];
    if (!material)
        return false;
    GrModelSetMaterial(m_model, material);
    // Each side has its own constants, so they have to follow the material onto the model.
    ApplyConstants(m_constants[side]);
    m_side = side;
    return true;
}

void CWater::UpdateScroll(float dt, const NMap::IEnv::MapEnvWater& settings) {
    WaterScrollStep(&m_scroll0, dt, settings.bumpAngle0, settings.bumpSpeed0, settings.bumpTile0);
    WaterScrollStep(&m_scroll1, dt, settings.bumpAngle1, settings.bumpSpeed1, settings.bumpTile1);
    WaterScrollStep(&m_scroll2, dt, settings.patternAngle, settings.patternSpeed, settings.patternTile);
}

void CWater::SetFrameConstants(const NMap::IEnv::MapEnvWater& s) {
    const float k = WATER_BYTE;
    GrModelSetConstant(m_model, WATER_CONSTANT_SCROLL, WaterVec(m_scroll0.u, m_scroll0.v, m_scroll1.u, m_scroll1.v));
    // The pattern's scroll shares this constant with the two bump scales; the scroll constant
    // above is filled by the two bump layers.
    GrModelSetConstant(m_model, WATER_CONSTANT_SCALES,
                       WaterVec(s.bumpTile0 / WATER_HALF_GRID, s.bumpTile1 / WATER_HALF_GRID, m_scroll2.u,
                                m_scroll2.v));
    GrModelSetConstant(m_model, WATER_CONSTANT_PATTERN_SCALE, WaterVec(s.patternTile / WATER_HALF_GRID, 0, 0, 0));
    GrModelSetConstant(m_model, WATER_CONSTANT_BUMP,
                       WaterVec(s.bumpScale0, s.bumpScale1, s.bumpAmount / 1024.0f, s.surfaceFresnel));
    const NMap::IEnv::MapEnvByteColor& shallow = s.surfaceShallowColor;
    // The fourth component is no alpha but the pattern's edge value.
    GrModelSetConstant(m_model, WATER_CONSTANT_SHALLOW,
                       WaterVec(shallow.r * k, shallow.g * k, shallow.b * k, s.patternEdge));
    const NMap::IEnv::MapEnvByteColor& deep = s.surfaceDeepColor;
    GrModelSetConstant(m_model, WATER_CONSTANT_DEEP, WaterVec(deep.r * k, deep.g * k, deep.b * k, 0.0f));
    const NMap::IEnv::MapEnvByteColor& pattern = s.patternColor;
    // The pattern's colour is doubled so that it can brighten as well as darken: a byte of 255
    // becomes 2 and 128 about 1. Its alpha stays within 0 to 1.
    GrModelSetConstant(m_model, WATER_CONSTANT_PATTERN,
                       WaterVec(pattern.r * 2 * k, pattern.g * 2 * k, pattern.b * 2 * k, pattern.a * k));
}

// Queues one batch in the order its stages depend on each other: spectrum, transforms, then
// vertices. Expects the parameters Advance has set and vertices that are not locked. SyncJobs ends
// the batch.
void CWater::StartJobs() {
    if (!m_dynaset)
        return;
    WaterJobParams& params = m_jobParams;
    // The spectrum depends on wind and amplitude but not on time, so it is rebuilt only when one
    // of them changes.
    if (m_amplitudeChanged || !(params.wind == m_lastWind)) {
        m_lastWind = params.wind;
        m_lastAmplitude = params.amplitude;
        WaterJobsQueueSpectrum(params);
    }
    // When the amplitude falls from 2 to 0, the transforms run once more in that frame to bring
    // the tiles to the new state. From the next frame on they are skipped until the amplitude
    // changes again.
    if (params.amplitude != 0.0f || m_amplitudeChanged)
        WaterJobsQueueTransforms(params);
    params.vertices = static_cast<WaterVertex*>(GrAppDynasetLockVertices(m_dynaset, WATER_VERTICES));
    if (!params.vertices)
        return;
    // Set right after the lock, so that the early return below still leads to an unlock in the
    // next SyncJobs. A failed lock leaves it false, and nothing is unlocked then.
    m_verticesLocked = true;
    if (!WaterGridPlace(&params))
        return;
    // Without a map (a water drawn on its own) there is no terrain.
    WaterGridUpdateAttenuation(&m_grid, params, m_map ? *m_map->GetRect() : MathRect{},
                               m_map ? static_cast<ITerrain*>(m_map->GetModule(MAP_MODULE_TERRAIN)) : nullptr);
    // Last, once the grid has its place and its attenuation for this camera position.
    WaterJobsQueueVertices(params);
}

void CWater::PrepareDraw() {
    // The sync also matters to the debug texture, which is made from the height tile the jobs
    // write.
    SyncJobs();
    if (!m_debugTextureWanted)
        return;
    // Textures need the device, which a model shows there is.
    if (m_model) {
        RebuildDebugTexture();
        GrDevSetGlobalTexture(m_debugTexture, WATER_DEBUG_TEXTURE_SLOT);
    }
    // Cleared without a model too: such a request is dropped, not kept for later.
    m_debugTextureWanted = false;
}

void CWater::RebuildDebugTexture() {
    if (!m_debugBits)
        m_debugBits = GrImageAlloc(GR_FORMAT_L_8, {WATER_N, WATER_N}, 1);
    // The old texture goes even when there is no image buffer, so the caller then binds null
    // instead of outdated heights. The buffer itself is kept from one rebuild to the next.
    ReleaseDebugTexture();
    if (!m_debugBits)
        return;
    WaterWorksHeightImage(m_jobParams.h, m_debugBits[0]);
    m_debugTexture = GrTextureCreate(m_debugBits, GR_FORMAT_L_8, {WATER_N, WATER_N}, 1,
                                     GR_TEXTURE_DISABLE_MIP_MAPPING, WATER_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

// The device's global slot lets go of the texture first, and its queued
// binding runs while the texture still lives.
void CWater::ReleaseDebugTexture() {
    if (!m_debugTexture)
        return;
    if (GrDeviceIsAvailable()) {
        GrDevSetGlobalTexture(nullptr, WATER_DEBUG_TEXTURE_SLOT);
        GrDevFlush();
    }
    GrTextureRelease(m_debugTexture);
    m_debugTexture = nullptr;
}

// Answers once per draw: a second call before the next OnDraw returns false. The flag is cleared
// even when the water is hidden, so an old draw cannot count later.
bool CWater::WantsReflection() {
    const bool drawn = m_drawn && m_visible && m_enabled;
    m_drawn = false;
    return drawn;
}

void CWater::GetSurface(float x, float y, Vec3* position, Vec3* normal) {
    WaterSurfaceAt(m_jobParams, m_grid.rect, x, y, position, normal);
}

void CWater::Flatten() {
    SyncJobs();
    WaterJobsQueueFlatten(m_jobParams);
    WaterJobSync();
    // No longer the amplitude of any spectrum: the next Advance with a setting other than -1 sees
    // a change and rebuilds the waves. Until then GetAmplitude returns -1.
    m_lastAmplitude = -1.0f;
}

// ---------------------------------------------------------------------------
// Materials, scene, switches

void CWater::SetMaterial(const NMap::IEnv::MapEnvWaterMaterial& desc, bool aboveWater) {
    const uint32_t textureCount = desc.textures.Count();
    ASSERTMSG(desc.materialFile == nullptr || textureCount > 0, "materialFilename == NULL || textureCount > 0");
    // Textures need the device. Texture 0 is the scene's render target; the
    // client may draw the world without the post-process surfaces, and the
    // built-in packs do not sample it, so a black texture stands in for it
    // then.
    if (!GrDeviceIsAvailable())
        return;
    CIGrTexture* target = PostProcGetRenderTarget(WATER_RENDER_TARGET);
    if (target)
        GrTextureAddRef(target);
    else
        target = GrBuildColorTexture(WATER_TARGET_STAND_IN, 0, WATER_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    if (!target)
        return;
    // Without a file and without textures the count is 3, for the built-in pack; a file with 10
    // textures gets 8. Two textures without a file stay 2, which selects neither kind of material
    // and leaves the side without one.
    const uint32_t count =
        std::min(textureCount == 0 && !desc.materialFile ? WATER_BUILT_IN_TEXTURES : textureCount, WATER_TEXTURES_MAX);
    CIGrTexture* textures[WATER_TEXTURES_MAX] = {target};
    const bool builtIn = !desc.materialFile && count == WATER_BUILT_IN_TEXTURES;
    // Starts at 1 because slot 0 is already the render target, so a name given for texture 0 is
    // not used.
    for (uint32_t i = 1; i < count; ++i) {
        const char16_t* name = i < textureCount ? desc.textures[i] : nullptr;
        // With no names at all, the built-in pack gets a computed normal map in slot 1 and a white
        // pattern in slot 2.
        textures[i] = builtIn && i == WATER_NORMAL_TEXTURE && !name ? CreateNormalTexture() : WaterLoadTexture(name);
    }
    CIGrMaterial* material = nullptr;
    if (desc.materialFile) {
        material = GrMaterialCreateFromFile(desc.materialFile, count, textures, 0, 0);
    } else if (builtIn) {
        const auto& pack = aboveWater ? WATER_PACK_WATER_ABOVE : WATER_PACK_WATER_BELOW;
        material = GrMaterialCreateFromData(uint32_t(std::size(pack)), pack, count, textures, 0, 0);
    }
    // Our references are given back whether or not a material came of them.
    for (uint32_t i = 0; i < count; ++i)
        GrTextureRelease(textures[i]);
    const EWaterSide side = aboveWater ? WATER_SIDE_ABOVE : WATER_SIDE_BELOW;
    GrMaterialRelease(m_materials[side]);
    m_materials[side] = material;
    ConstantSet& set = m_constants[side];
    set.tokens.Set(desc.constantTokens.Ptr(), desc.constantTokens.Count());
    set.values.Set(desc.constantValues.Ptr(), desc.constantValues.Count());
    ASSERTMSG(set.tokens.Count() == set.values.Count(), "constantsSet.tokens.Count() == constantsSet.values.Count()");
    // A material for the other side only waits in m_materials until UpdateSide needs it. Before
    // the first side is chosen either one is taken, so that the model can be created; m_side stays
    // at none, and the next Advance puts the right one on.
    if (!material || (m_side != side && m_side != WATER_SIDE_NONE))
        return;
    if (!m_model)
        CreateModel(material);
    else
        GrModelSetMaterial(m_model, material);
    ApplyConstants(set);
}

// The normal texture of a still sea: the spectrum of amplitude 1 and the
// environment's wind at time 0, through the jobs into a work area of its
// own, as a height image and from that a normal map.
CIGrTexture* CWater::CreateNormalTexture() {
    SyncJobs();
    NMap::IEnv::MapEnvWater settings = NMap::IEnv::EnvDefaultWater();
    if (auto* environment =
            m_map ? static_cast<NMap::IEnv::IEnvContext*>(m_map->GetModule(MAP_MODULE_ENVIRONMENT)) : nullptr)
        environment->GetFrameWater(&settings);
    auto* work = static_cast<WaterComplex*>(MemAlloc(MEM_ARENA_ENVIRONMENT, 4 * sizeof(WaterComplex) * WATER_TILE_VALUES,
                                                     16, false, __FILE__, __LINE__, WATER_MEM_CATEGORY, 0));
    // The copy keeps the shared twiddles but points all four wave tiles at the work area, so the
    // running animation in m_anim is left as it is.
    WaterJobParams params = m_jobParams;
    params.h0 = work;
    params.h = work + WATER_TILE_VALUES;
    params.dx = work + 2 * WATER_TILE_VALUES;
    params.dy = work + 3 * WATER_TILE_VALUES;
    params.amplitude = 1.0f;
    params.choppiness = 1.0f;
    params.time = 0.0f;
    params.wind = settings.animWind;
    {
        CTelemetryZone zone("WaterJob");
        WaterJobsQueueSpectrum(params);
        WaterJobsQueueTransforms(params);
        // The heights are read and the work area freed below, so the jobs have to be finished
        // here.
        WaterJobSync();
    }
    const ImgDims dims = {WATER_N, WATER_N};
    uint8_t** heights = GrImageAlloc(GR_FORMAT_L_8, dims, 1);
    uint8_t** normals = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1);
    CIGrTexture* texture = nullptr;
    // If either image is missing the result is null, and the clean-up below still frees whatever
    // was allocated.
    if (heights && normals) {
        WaterWorksHeightImage(params.h, heights[0]);
        GrImageMakeNormalMap(heights, normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, dims, 1, WATER_NORMAL_SCALE);
        texture = GrTextureCreate(normals, GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                  WATER_TEXTURE_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
    }
    for (uint8_t** image : {heights, normals})
        if (image)
            GrImageFree(image);
    MemFree(work);
    return texture;
}

void CWater::ApplyConstants(const ConstantSet& set) {
    // The assert in SetMaterial only reports unequal lists. Here the shorter one decides: 5 tokens
    // with 4 values set 4 constants.
    const uint32_t count = std::min(set.tokens.Count(), set.values.Count());
    for (uint32_t i = 0; i < count; ++i) {
        const Vec4& v = set.values[i];
        GrModelSetConstant(m_model, set.tokens[i], WaterVec(v.x, v.y, v.z, v.w));
    }
}

// Builds the dynaset and the model over it, once the first usable material arrives. The indices
// are written here alone, while StartJobs later locks the same dynaset's vertices for each batch.
void CWater::CreateModel(CIGrMaterial* material) {
    m_dynaset = GrAppDynasetCreate(WATER_FVF, 0);
    if (!m_dynaset)
        return;
    uint16_t* indices = GrAppDynasetLockIndices(m_dynaset, WATER_INDICES);
    if (indices)
        WaterMeshBuildIndices(indices, indices + WATER_INDICES);
    GrAppDynasetUnlockIndices(m_dynaset);
    auto* vertices = static_cast<WaterVertex*>(GrAppDynasetLockVertices(m_dynaset, WATER_VERTICES));
    // A first grid, so that the model has vertices before any job has written some.
    if (vertices)
        WaterMeshBuildVertices(vertices, vertices + WATER_VERTICES);
    Vec4 min, max;
    SetUnlockBounds(&min, &max);
    GrAppDynasetUnlockVertices(m_dynaset, min, max);
    CIGrGeometry* geometries[1] = {m_dynaset};
    CIGrMaterial* materials[1] = {material};
    m_model = GrModelCreate(1, geometries, materials, 1, nullptr, nullptr);
    if (!m_model)
        return;
    SetIdentityTransform();
    // The scene was usually set before the model existed, so it is handed on here; SetScene passes
    // on later changes.
    GrModelSetScene(m_model, m_scene);
}

void CWater::SetScene(CIGrScene* scene) {
    // The new reference is taken before the old one is dropped. If the same scene is set again and
    // ours is its last reference, the other order would destroy it in between.
    if (scene)
        scene->IncRef();
    if (m_scene)
        m_scene->DecRef();
    m_scene = scene;
    if (m_compute)
        GrComputeSetScene(m_compute, scene);
    if (m_model)
        GrModelSetScene(m_model, scene);
}

// Acts on the model at once. Without a model the switch is just remembered, and Advance combines
// it with the settings' visibility.
void CWater::SetEnabled(bool enabled) {
    m_enabled = enabled;
    if (m_model)
        GrModelSetEnabled(m_model, enabled);
}

void CWater::RequestDebugTexture() {
    // Makes the next Advance start a new batch even if nothing was drawn since the last one;
    // PrepareDraw then takes the texture from its heights.
    m_jobsStarted = false;
    m_debugTextureWanted = true;
}

// ---------------------------------------------------------------------------
// The module table's procedures

void* CWater::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_ENVIRONMENT, unsigned(bytes), alignof(CWater), false, __FILE__, __LINE__,
                    WATER_MEM_CATEGORY, 0);
}

void CWater::operator delete(void* memory) {
    MemFree(memory);
}

IMapModule* WaterCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile) {
    auto* water = new CWater(map);
    // This is the reference that WaterDestroy gives back.
    water->AddRef();
    return water;
}

void WaterDestroy(IMapModule* module, uint32_t id) {
    // The cast is unchecked, so the module has to be one that WaterCreate returned. Another
    // holder's reference keeps it alive beyond this call.
    static_cast<CWater*>(module)->Release();
}

}  // namespace NWater
