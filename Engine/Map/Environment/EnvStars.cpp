/*
 * Turns a star file into one model of textured quads and keeps that model centred on the camera.
 * Update drives it all: once a graphics device exists it calls Load, which reads the chunk, builds
 * the quads into temporary arrays and creates the model from them. Later calls only blend the star
 * density for the time of day, show or hide the model, move it and pass the shader its values. The
 * chunk's stars are a view into the locked pack file, so the quads have to be built before the
 * chunk is unlocked.
 */
#include "Engine/Map/Environment/EnvStars.h"

#include "Core/Basics/MathHalf.h"
#include "Core/Common/Random.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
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
#include "Engine/Map/Environment/EnvSkyBox.h"
#include "Services/Packfile/PackDef.h"
#include "Services/Packfile/PackFile.h"

#include "EnvSkyPacks.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NMap::IEnv {

// The entries follow the members of PackEnvStar in order, and the terminator carries its size, 6
// floats x 4 = 24 bytes. A change to the struct has to be made here as well.
const NPackFile::PackTypeDef g_packEnvStarDef[] = {
    {NPackFile::PACK_TYPE_FLOAT, "azimuth", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "elevation", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "uMin", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "uMax", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "vMin", nullptr, 0},
    {NPackFile::PACK_TYPE_FLOAT, "vMax", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "PackEnvStar", nullptr, sizeof(PackEnvStar)},
};

const NPackFile::PackTypeDef g_packEnvStarFileDef[] = {
    {NPackFile::PACK_TYPE_FLOAT, "scale", nullptr, 0},
    {NPackFile::PACK_TYPE_ARRAY, "stars", g_packEnvStarDef, 0},
    {NPackFile::PACK_TYPE_FILENAME, "texture", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "PackEnvStarFile", nullptr, sizeof(PackEnvStarFile)},
};

namespace {

// Clamping before rounding keeps the result within 8 bits, so a channel shifted into a packed
// colour can't spill into its neighbour; 127.5 becomes 128.
uint32_t EnvStarByte(float value) {
    return uint32_t(std::lround(std::clamp(value, 0.0f, 255.0f)));
}

// p rotated by the elevation about -y, then by the azimuth about z, in the
// left-handed sense of the world (z down): a positive elevation lifts +x
// toward -z, the sky.
Vec3 EnvStarRotate(const Vec3& p, float elevation, float azimuth) {
    const float ce = std::cos(elevation), se = std::sin(elevation);
    // The elevation has to come first, while the quad still stands on the x axis. At a quarter
    // turn {r, 0, 0} becomes {0, 0, -r}, which the azimuth then leaves in place.
    const Vec3 lifted = {p.x * ce + p.z * se, p.y, p.z * ce - p.x * se};
    const float ca = std::cos(azimuth), sa = std::sin(azimuth);
    return {lifted.x * ca - lifted.y * sa, lifted.x * sa + lifted.y * ca, lifted.z};
}

}  // namespace

uint32_t EnvStarVertexFvf() {
    return GR_FVF_POSITION | GR_FVF_DIFFUSE | 0x10000;
}

void EnvStarCornerColors(float scale, const PackEnvStar& star, uint32_t out[4]) {
    const float area = (star.uMax - star.uMin) * (star.vMax - star.vMin);
    // Scale 0.01 with a rectangle of 0.5 x 0.5 gives 500 x 0.0001 x 0.25 = 0.0125, so alpha can
    // reach 128 x 0.9875 = 126.4. The cap at 1 keeps the factor 1 - a from going negative; at 1
    // the star's alpha is 0.
    const float a = std::min(1.0f, ENV_STAR_AREA_FADE * scale * scale * area);
    // A fresh generator for each call gives every star the same red, green and blue at a given
    // corner; only the alpha depends on the star.
    CRandom random(ENV_STAR_COLOR_SEED);
    for (uint32_t corner = 0; corner < 4; ++corner) {
        // Separate statements fix the order of the draws as red, green, blue, alpha. An added or
        // swapped draw would change the colours of the corners after it too.
        const uint32_t r = EnvStarByte(random.GetFloatInclusive() * 255.0f);
        const uint32_t g = EnvStarByte(random.GetFloatInclusive() * 255.0f);
        const uint32_t b = EnvStarByte(random.GetFloatInclusive() * 255.0f);
        const uint32_t alpha = EnvStarByte(random.GetFloatInclusive() * ENV_STAR_ALPHA_MAX * (1.0f - a));
        out[corner] = alpha << 24 | r << 16 | g << 8 | b;
    }
}

void EnvStarBuildQuads(float scale, std::span<const PackEnvStar> stars, float radius, EnvStarVertex* vertices,
                       uint16_t* indices) {
    // At the cap the last vertex is 4 x 16384 - 1 = 65535, the largest value a 16-bit index holds.
    const size_t count = std::min<size_t>(stars.size(), ENV_STARS_MAX);
    for (size_t s = 0; s < count; ++s) {
        const PackEnvStar& star = stars[s];
        // Scale 0.01 and a rectangle 0.5 wide give 12.5, a quad 25 units across.
        const float halfWidth = scale * (star.uMax - star.uMin) * ENV_STAR_SIZE_SCALE;
        const float halfHeight = scale * (star.vMax - star.vMin) * ENV_STAR_SIZE_SCALE;
        uint32_t colors[4];
        EnvStarCornerColors(scale, star, colors);
        // The quad stands at the radius along x, facing the centre, wound
        // clockwise as seen from there; its corners run with the texture
        // rectangle's.
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const float us[2] = {star.uMin, star.uMax};
        const float vs[2] = {star.vMin, star.vMax};
        for (uint32_t c = 0; c < 4; ++c) {
            Vec3 p = EnvStarRotate({radius, corners[c][0] * halfWidth, corners[c][1] * halfHeight}, star.elevation,
                                   star.azimuth);
            // Offsetting a corner sideways puts it beyond the radius: 12.5 each way at 1000 gives
            // about 1000.16. Pulling it back puts the corners on the sphere. With a radius of 0
            // they all collapse to the centre.
            const float length = MathLength(p);
            if (length > radius)
                p = p * (radius / length);
            EnvStarVertex& vertex = vertices[4 * s + c];
            // A sign of -1 picks the rectangle's minimum and 1 its maximum, so corner 1, {1, -1},
            // takes uMax and vMin.
            vertex = {{p.x, p.y, p.z},
                      colors[c],
                      {uint16_t(MathFloatToHalf(us[corners[c][0] > 0])), uint16_t(MathFloatToHalf(vs[corners[c][1] > 0]))}};
        }
        const uint16_t base = uint16_t(4 * s);
        // Two triangles share the diagonal from corner 0 to corner 2; the third star, base 8, gets
        // 8, 10, 9, 8, 11, 10.
        const uint16_t quad[6] = {0, 2, 1, 0, 3, 2};
        for (uint32_t i = 0; i < 6; ++i)
            indices[6 * s + i] = uint16_t(base + quad[i]);
    }
}

void EnvStarReadChunk(IPackFile* packFile, EnvStarChunk* out) {
    *out = EnvStarChunk();
    const auto* file = static_cast<const PackEnvStarFile*>(
        PackFileLockChunkChecked(packFile, ENV_STAR_FOURCC, ENV_STAR_VERSION, g_packEnvStarFileDef));
    if (!file)
        return;
    out->found = true;
    out->scale = file->scale;
    uint32_t count = file->stars.Count();
    if (count > ENV_STARS_MAX) {
        LogMsg(LOG_SEVERITY_ERROR, "Star file: %u stars, the first %u kept", count, ENV_STARS_MAX);
        count = ENV_STARS_MAX;
    }
    // The span points into the locked chunk and owns nothing, so it must not be used after
    // UnlockChunk.
    out->stars = {file->stars.Data(), count};
    NPackFile::PackReadString(file->texture, out->texture, ENV_STAR_NAME_CHARS);
}

CEnvStars::~CEnvStars() {
    Release();
}

// Leaves m_loaded as it is: after a release, Update loads again only if Reload has cleared the
// flag. A second call finds no model and does no harm.
void CEnvStars::Release() {
    if (m_model) {
        GrModelSetScene(m_model, nullptr);
        GrModelRelease(m_model);
    }
    m_model = nullptr;
    m_shown = false;
}

void CEnvStars::Load() {
    Release();
    // Set before anything can fail, so a missing or unusable star file isn't opened again on each
    // Update.
    m_loaded = true;
    const EnvSkyModeTextures* names = m_host->GetSkyModeTextures();
    const char16_t* starFile = names ? names->starFile : nullptr;
    if (!starFile || !*starFile)
        return;
    uint32_t fileType = 0;
    IPackFile* packFile = PackFileLoadDefault(starFile, 0, &fileType);
    if (!packFile)
        return;
    EnvStarChunk chunk;
    EnvStarReadChunk(packFile, &chunk);
    if (chunk.found && !chunk.stars.empty()) {
        std::vector<EnvStarVertex> vertices(4 * chunk.stars.size());
        std::vector<uint16_t> indices(6 * chunk.stars.size());
        // The radius is baked into the vertices here; a later SetRadius shows only after Reload
        // and another Update.
        EnvStarBuildQuads(chunk.scale, chunk.stars, m_radius, vertices.data(), indices.data());
        char16_t folder[ENV_STAR_NAME_CHARS];
        char16_t path[ENV_STAR_NAME_CHARS];
        PathGetDirectory(folder, starFile, ENV_STAR_NAME_CHARS);
        PathCombine(path, folder, chunk.texture, ENV_STAR_NAME_CHARS);
        CIGrGeoset* geoset = GrGeoCreate(uint32_t(vertices.size()), EnvStarVertexFvf(), vertices.data(),
                                         uint32_t(indices.size()), indices.data(), ENV_MEM_CATEGORY,
                                         MEM_ARENA_ENVIRONMENT);
        CIGrTexture* texture = m_host->LoadSkyTexture(path);
        CIGrMaterial* material =
            GrMaterialCreateFromData(sizeof(ENV_SKY_PACK_STARS), ENV_SKY_PACK_STARS, 1, &texture,
                                     ENV_STARS_MATERIAL_FLAGS, 0);
        CIGrGeometry* geometry = geoset;
        if (geoset && material)
            m_model = GrModelCreate(1, &geometry, &material, 0, nullptr, nullptr);
        GrMaterialRelease(material);
        GrTextureRelease(texture);
        GrGeoRelease(geoset);
    }
    // Only a found chunk holds a lock, and by now its stars have been turned into vertices.
    if (chunk.found)
        packFile->UnlockChunk(ENV_STAR_FOURCC);
    packFile->Release();
    if (!m_model)
        return;
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetTransform(m_model, 0);
    GrModelSetPassFlags(m_model, ENV_SKY_PASS_FLAGS);
    GrModelSetGroup(m_model, ENV_SKY_DRAW_GROUP);
    GrModelSetScene(m_model, m_host->GetSkyScene());
    GrModelSetSubmodelValue(m_model, 0, 1);
    m_shown = true;
}

void CEnvStars::Update(const MapEnvSky& sky, const Vec3& cameraPos) {
    const float time = m_host->GetTimeOfDay();
    m_lastTime = time;
    // The model waits for a device.
    if (!m_loaded && GrDeviceIsAvailable())
        Load();
    if (!m_model)
        return;
    // Time 0 gives the night density and 1 the day density; with night 1 and day 0, a time of 0.25
    // gives 0.75.
    const float density = sky.nightStarDensity + (sky.dayStarDensity - sky.nightStarDensity) * time;
    m_shown = density != 0.0f;
    GrModelSetEnabled(m_model, m_shown);
    if (!m_shown)
        return;
    // Following the camera keeps the dome at a constant distance, so the stars show no parallax. A
    // hidden model isn't moved, but is placed afresh in the same call that shows it again.
    GrTransLoadIdentity(GR_TRANSFORM_WORLD);
    GrTransTranslate(GR_TRANSFORM_WORLD, cameraPos);
    GrModelSetTransform(m_model, 0);
    const EnvSkyValues values = EnvSkyValuesAt(sky, time);
    GrModelSetSubmodelConstant(m_model, 0, ENV_SKY_CONSTANT_HAZE,
                               GrVec4A{{values.hazeBottom, values.hazeFalloff, values.hazeDensity, density}});
}

}  // namespace NMap::IEnv
