/*
 * Draws the sky as cube faces that follow the camera, and keeps their materials in step with the
 * time of day and the alternate flag. Update drives it: it builds the faces once a device exists,
 * steps the transition machine, which calls back into ShowMode or ShowBlend to change textures,
 * then writes the faces' transforms and shader constants. Materials are rebuilt when the kept
 * names or the variant change, so repeating a mode costs a name comparison. Init and SetSize have
 * to come before the first Update, because building the faces reads both the host and the size.
 */
#include "Engine/Map/Environment/EnvSkyBox.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrModelAppearance.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/GrTrans.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvSettings.h"

#include "EnvSkyPacks.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace NMap::IEnv {

namespace {

// Texture groups: the faces showing each of a mode's three textures.
constexpr uint32_t kSkyGroupFaces[MAP_ENV_SKYBOX_TEXTURES][2] = {{0, 1}, {2, 3}, {4, 4}};

// The texture coordinates are half floats, which brings a vertex to 16 bytes; the layout has to
// agree with kSkyFaceFvf.
struct EnvSkyFaceVertex {
    float position[3];
    uint16_t uv[2];
};
static_assert(sizeof(EnvSkyFaceVertex) == 16);
constexpr uint32_t kSkyFaceFvf = GR_FVF_POSITION | 0x10000;

// Each face as its outward direction and the directions its texture's u
// and v run as seen from inside (the world is left-handed, z down): u to
// the right, v down the screen, so that the triangles run clockwise there.
struct EnvSkyFaceFrame {
    Vec3 normal;
    Vec3 u;
    Vec3 v;
};
constexpr EnvSkyFaceFrame kSkyFaceFrames[ENV_SKYBOX_FACES] = {
    {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},    // north
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},   // east
    {{0, -1, 0}, {-1, 0, 0}, {0, 0, 1}},  // south
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // west
    {{0, 0, -1}, {-1, 0, 0}, {0, -1, 0}}, // top, north up the screen
};

// The faces' texture range, fixed by the first face ever built.
struct EnvSkyUvRange {
    bool set = false;
    uint16_t low = 0;
    uint16_t high = 0;
};
EnvSkyUvRange s_skyUvRange;

// The first call decides the range and later sizes do not change it. A first size of 4000 gives an
// inset of 10 / 4000 = 0.0025, so the coordinates run from 0.0025 to 0.9975; a size of zero or
// less uses the whole texture.
const EnvSkyUvRange& EnvSkyUvRangeFor(float size) {
    if (!s_skyUvRange.set) {
        const float inset = size > 0.0f ? ENV_SKYBOX_EDGE_INSET / size : 0.0f;
        s_skyUvRange = {true, uint16_t(MathFloatToHalf(inset)), uint16_t(MathFloatToHalf(1.0f - inset))};
    }
    return s_skyUvRange;
}

// A corner is the face's centre, size away along the normal, moved by size along u and v. For the
// north face, corner (0, 0) gives su = sv = -1 and the position (-size, size, -size): left and up,
// as z points down. The caller owns the returned geoset.
CIGrGeoset* EnvSkyFaceGeoset(uint32_t face, float size) {
    const EnvSkyFaceFrame& frame = kSkyFaceFrames[face];
    const EnvSkyUvRange& range = EnvSkyUvRangeFor(size);
    EnvSkyFaceVertex vertices[4];
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (uint32_t i = 0; i < 4; ++i) {
        const float su = corners[i][0] * 2.0f - 1.0f;
        const float sv = corners[i][1] * 2.0f - 1.0f;
        const Vec3 p = (frame.normal + frame.u * su + frame.v * sv) * size;
        vertices[i] = {{p.x, p.y, p.z},
                       {corners[i][0] ? range.high : range.low, corners[i][1] ? range.high : range.low}};
    }
    // Both triangles share the diagonal from corner 0 to corner 2 and keep the corners' clockwise
    // order as seen from inside.
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    return GrGeoCreate(4, kSkyFaceFvf, vertices, 6, indices, ENV_MEM_CATEGORY, MEM_ARENA_ENVIRONMENT);
}

// The pack of a form: the client map's reads the sky values, the other
// draws the texture alone.
GrMaterialPackBytes EnvSkyPack(uint32_t form, bool blend) {
    if (blend)
        return form ? GrMaterialPackBytes{ENV_SKY_PACK_SKY_BOX_BLEND, sizeof(ENV_SKY_PACK_SKY_BOX_BLEND)}
                    : GrMaterialPackBytes{ENV_SKY_PACK_SKY_BOX_BLEND_PLAIN, sizeof(ENV_SKY_PACK_SKY_BOX_BLEND_PLAIN)};
    return form ? GrMaterialPackBytes{ENV_SKY_PACK_SKY_BOX, sizeof(ENV_SKY_PACK_SKY_BOX)}
                : GrMaterialPackBytes{ENV_SKY_PACK_SKY_BOX_PLAIN, sizeof(ENV_SKY_PACK_SKY_BOX_PLAIN)};
}

// The texture count chooses the pack: one texture takes a plain sky pack, two take a blending one.
// The caller releases the material.
CIGrMaterial* EnvSkyMaterial(uint32_t form, uint32_t count, CIGrTexture* const* textures) {
    const GrMaterialPackBytes pack = EnvSkyPack(form, count > 1);
    return GrMaterialCreateFromData(pack.bytes, pack.data, count, textures, ENV_SKYBOX_MATERIAL_FLAGS,
                                    ENV_SKYBOX_SORT_ORDER);
}

// The mode's three names, or null for all three when one is missing.
bool EnvSkyModeNames(const EnvSkyModeTextures& textures, uint32_t mode, const char16_t* out[]) {
    // A mode out of range starts as incomplete, which keeps both loops from indexing the table
    // with it. An empty name counts as missing, just like a null one.
    bool complete = mode < MAP_ENV_SKYBOX_MODES;
    for (uint32_t i = 0; complete && i < MAP_ENV_SKYBOX_TEXTURES; ++i)
        complete = textures.textures[mode][i] && *textures.textures[mode][i];
    for (uint32_t i = 0; i < MAP_ENV_SKYBOX_TEXTURES; ++i)
        out[i] = complete ? textures.textures[mode][i] : nullptr;
    // Throttled because the names are gathered before the check for unchanged names, so a missing
    // texture would otherwise be logged on every call.
    if (!complete)
        LogMsgThrottled(LOG_SEVERITY_ERROR, __FILE__, __LINE__, "Invalid skybox texture");
    return complete;
}

// The given name is cut to the length KeepNames stores. Without the cut, a name of 260 characters
// or more would never match its kept copy, and the materials would be rebuilt on every call. Null
// equals an empty kept name.
bool EnvSkyNameEquals(const char16_t* kept, const char16_t* name) {
    const std::u16string_view given = name ? std::u16string_view(name) : std::u16string_view();
    return given.substr(0, ENV_SKYBOX_NAME_CHARS - 1) == std::u16string_view(kept);
}

void EnvSkySetConstant(CIGrModel* model, uint32_t id, float x, float y, float z, float w) {
    GrModelSetSubmodelConstant(model, 0, id, GrVec4A{{x, y, z, w}});
}

}  // namespace

// Release may call the host, so the host has to outlive a sky box that still holds the fallback
// texture.
CEnvSkybox::~CEnvSkybox() {
    Release();
}

// The host, size, visibility and transition state stay, so a later Update can build the faces
// again.
void CEnvSkybox::Release() {
    for (CIGrModel*& face : m_faces) {
        if (face) {
            GrModelSetScene(face, nullptr);
            GrModelRelease(face);
        }
        face = nullptr;
    }
    // The pointer doubles as the record that the fallback textures were acquired, so a second
    // Release does not give them back twice.
    if (m_invalidTexture && m_host)
        m_host->ReleaseFallbackTextures();
    m_invalidTexture = nullptr;
    m_created = false;
    // Forgetting the names makes the next SetMode or BlendModes put materials on newly built faces
    // even when the names are the same as before.
    m_named = false;
}

CIGrModel* CEnvSkybox::GetFace(uint32_t face) const {
    ASSERTMSG(face < ENV_SKYBOX_FACES, "Invalid skybox face");
    return face < ENV_SKYBOX_FACES ? m_faces[face] : nullptr;
}

// The camera position is unused here, since Update places the faces in the same call that creates
// them.
void CEnvSkybox::Create(const Vec3&) {
    // The form is read once per build; it picks the packs and also serves as the variant in
    // ShowMode and ShowBlend.
    m_form = m_host->GetSkyPackForm();
    m_host->AcquireFallbackTextures(&m_invalidTexture, nullptr);
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    CIGrScene* scene = m_host->GetSkyScene();
    // The faces start out sharing one material with the invalid texture, until a mode is shown.
    CIGrMaterial* material = EnvSkyMaterial(m_form, 1, &m_invalidTexture);
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face) {
        CIGrGeoset* geoset = EnvSkyFaceGeoset(face, m_size);
        CIGrGeometry* geometry = geoset;
        CIGrModel* model = geoset && material ? GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr) : nullptr;
        GrGeoRelease(geoset);
        m_faces[face] = model;
        // A face that could not be built stays null, and the other methods skip it.
        if (!model)
            continue;
        GrModelSetPassFlags(model, ENV_SKY_PASS_FLAGS);
        GrModelSetGroup(model, ENV_SKY_DRAW_GROUP);
        GrModelSetScene(model, scene);
        GrModelSetSubmodelValue(model, 0, 0);
        GrModelSetTransform(model, 0);
        // Applies a SetVisible that came before the faces existed.
        GrModelSetEnabled(model, m_visible);
    }
    GrMaterialRelease(material);
    // Set even if a face failed, so building is not tried again on every Update.
    m_created = true;
}

void CEnvSkybox::SetVisible(bool visible) {
    m_visible = visible;
    for (CIGrModel* face : m_faces) {
        if (face)
            GrModelSetEnabled(face, visible);
    }
}

// Compares all six names and the variant; before any names are kept, nothing matches.
bool CEnvSkybox::SameNames(const char16_t* const names[ENV_SKYBOX_NAMES], uint32_t variant) const {
    if (!m_named || variant != m_variant)
        return false;
    for (uint32_t i = 0; i < ENV_SKYBOX_NAMES; ++i) {
        if (!EnvSkyNameEquals(m_names[i], names[i]))
            return false;
    }
    return true;
}

void CEnvSkybox::KeepNames(const char16_t* const names[ENV_SKYBOX_NAMES], uint32_t variant) {
    for (uint32_t i = 0; i < ENV_SKYBOX_NAMES; ++i) {
        const std::u16string_view name = names[i] ? std::u16string_view(names[i]) : std::u16string_view();
        const size_t chars = std::min<size_t>(name.size(), ENV_SKYBOX_NAME_CHARS - 1);
        std::copy_n(name.data(), chars, m_names[i]);
        m_names[i][chars] = 0;
    }
    m_variant = variant;
    m_named = true;
}

// Both paths return a reference that the caller must release, which is why the shared invalid
// texture gets an extra one.
CIGrTexture* CEnvSkybox::LoadTexture(const char16_t* name) {
    if (!name) {
        GrTextureAddRef(m_invalidTexture);
        return m_invalidTexture;
    }
    return m_host->LoadSkyTexture(name);
}

// A null material leaves the faces with the one they have. The top is listed twice in its group,
// so it simply gets the same material again.
void CEnvSkybox::SetGroupMaterial(uint32_t group, CIGrMaterial* material) {
    for (uint32_t face : kSkyGroupFaces[group]) {
        if (m_faces[face] && material)
            GrModelSetSubmodelMaterial(m_faces[face], 0, material);
    }
}

void CEnvSkybox::SetMode(const EnvSkyModeTextures& textures, uint32_t mode, uint32_t variant) {
    const char16_t* names[ENV_SKYBOX_NAMES] = {};
    EnvSkyModeNames(textures, mode, names);
    // A single mode fills both halves of the kept names. A blend always has differing halves,
    // because BlendModes hands equal ones to SetMode, so the two can never be mistaken for each
    // other.
    std::copy_n(names, MAP_ENV_SKYBOX_TEXTURES, names + MAP_ENV_SKYBOX_TEXTURES);
    if (SameNames(names, variant))
        return;
    // Kept before loading, so a texture that fails to load is not requested again while the names
    // stay the same.
    KeepNames(names, variant);
    for (uint32_t group = 0; group < MAP_ENV_SKYBOX_TEXTURES; ++group) {
        CIGrTexture* texture = LoadTexture(names[group]);
        CIGrMaterial* material = EnvSkyMaterial(m_form, 1, &texture);
        SetGroupMaterial(group, material);
        GrMaterialRelease(material);
        GrTextureRelease(texture);
    }
}

void CEnvSkybox::BlendModes(const EnvSkyModeTextures& textures, uint32_t first, uint32_t second, uint32_t variant) {
    const char16_t* names[ENV_SKYBOX_NAMES] = {};
    EnvSkyModeNames(textures, first, names);
    EnvSkyModeNames(textures, second, names + MAP_ENV_SKYBOX_TEXTURES);
    // Modes that use the same three files need no blend and fall back to one texture per material.
    // Two incomplete modes also count as equal, as their names are all null.
    bool same = true;
    for (uint32_t i = 0; i < MAP_ENV_SKYBOX_TEXTURES; ++i)
        same = same && std::u16string_view(names[i] ? names[i] : u"") ==
                           std::u16string_view(names[i + MAP_ENV_SKYBOX_TEXTURES] ? names[i + MAP_ENV_SKYBOX_TEXTURES] : u"");
    if (same) {
        SetMode(textures, first, variant);
        return;
    }
    if (SameNames(names, variant))
        return;
    KeepNames(names, variant);
    for (uint32_t group = 0; group < MAP_ENV_SKYBOX_TEXTURES; ++group) {
        // The first mode's texture goes in slot 0 and the second's in slot 1; m_weight is the
        // share of the first.
        CIGrTexture* pair[2] = {LoadTexture(names[group]), LoadTexture(names[group + MAP_ENV_SKYBOX_TEXTURES])};
        CIGrMaterial* material = EnvSkyMaterial(m_form, 2, pair);
        SetGroupMaterial(group, material);
        GrMaterialRelease(material);
        GrTextureRelease(pair[0]);
        GrTextureRelease(pair[1]);
    }
}

// Reached from the transition's Step, the only time m_frameTextures is set.
void CEnvSkybox::ShowMode(uint32_t mode) {
    SetMode(*m_frameTextures, mode, m_form);
}

void CEnvSkybox::ShowBlend(uint32_t first, uint32_t second) {
    BlendModes(*m_frameTextures, first, second, m_form);
}

void CEnvSkybox::Update(float dt, const MapEnvSky& sky, const Vec3& sunDir, const Vec4& sunColor,
                        const Vec3& cameraPos) {
    // The faces and their textures wait for a device.
    if (!m_created && !GrDeviceIsAvailable())
        return;
    if (!m_created)
        Create(cameraPos);
    m_frameTextures = m_host->GetSkyModeTextures();
    // Step and the root in the haze falloff curve expect values in 0..1, so the host's are clamped
    // first.
    const float time = std::clamp(m_host->GetTimeOfDay(), 0.0f, 1.0f);
    const float alternate = std::clamp(m_host->GetSkyAlternate(), 0.0f, 1.0f);
    // Stepping comes before the constants are written, so that the weight matches the materials
    // the step has just chosen.
    m_weight = std::clamp(m_transition.Step(dt, time, alternate, this), 0.0f, 1.0f);
    m_frameTextures = nullptr;
    const EnvSkyValues values = EnvSkyValuesAt(sky, time);
    const Vec3 sun = MathNormalizeCopy(sunDir, 1e-6f);
    for (CIGrModel* face : m_faces) {
        if (!face)
            continue;
        // Starting from identity for each face keeps the translation and scale from piling up from
        // one face to the next.
        GrTransLoadIdentity(GR_TRANSFORM_WORLD);
        // The box follows the camera in x and y but not in height. With z down, a vertical offset
        // of 50 puts it at z = -50, which is 50 units up.
        GrTransTranslate(GR_TRANSFORM_WORLD, {cameraPos.x, cameraPos.y, -sky.verticalOffset});
        GrTransScaleUniform(GR_TRANSFORM_WORLD, ENV_SKYBOX_SCALE);
        GrModelSetTransform(face, 0);
        EnvSkySetConstant(face, ENV_SKY_CONSTANT_HAZE, values.hazeBottom, values.hazeFalloff, values.hazeDensity,
                          m_weight);
        EnvSkySetConstant(face, ENV_SKY_CONSTANT_SUN_DIR, sun.x, sun.y, sun.z, values.brightness);
        EnvSkySetConstant(face, ENV_SKY_CONSTANT_SUN_COLOR, sunColor.x, sunColor.y, sunColor.z,
                          values.lightIntensity);
    }
}

}  // namespace NMap::IEnv
