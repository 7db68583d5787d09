/*
 * Keeps a map's baked shadows: loads their tiles from the map file or from a separate file it
 * names, holds a texture window over them, applies the shadow preferences and writes the tiles
 * back out. ShadowCreate constructs the module, whose constructor applies the preferences and so
 * fixes the window size, and then loads the chunk, which fills m_tiles and creates the window. A
 * non-zero m_shadowDims[0] marks shadows as loaded. The window is created with the address of
 * m_tiles, so it is released before the tiles are cleared.
 */
#include "Engine/Map/Shadow/Windows/WinShadow.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/MapObject.h"
#include "Engine/Map/MapPrefs.h"
#include "Engine/PostProc/PostProc.h"

namespace {

constexpr uint32_t SHADOW_WHITE = 0xFFFFFFFF;

// The shadow file a "shex" chunk names, when the name stays inside the
// game data; null otherwise or when it cannot be opened.
IPackFile* ShadowOpenFile(const PackMapShadowExt& ext) {
    const char16_t* name = ext.filename.Get();
    if (!name || !name[0] || !MapFileNameAllowed(name)) {
        LogMsg(LOG_SEVERITY_ERROR, u"Shadow: the shadow file \"%s\" lies outside the game data; no baked shadows",
               name ? name : u"");
        return nullptr;
    }
    // The caller owns the file it gets and has to release it, as LoadShadows does.
    return PackFileLoadDefault(name, 0, nullptr);
}

// A map may be made and ended without a device (map tools, tests).
void ShadowUnbindStage() {
    if (GrDeviceIsAvailable())
        GrDevSetTexture(nullptr, SHADOW_TEXTURE_STAGE);
}

Vec3 ShadowVec3(const float v[3]) {
    return {v[0], v[1], v[2]};
}

void ShadowStoreVec3(float out[3], const Vec3& v) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

}  // namespace

CShadow::CShadow(NMap::IMap* map) : m_map(map) {
    m_shadowCamera = GrCameraCreate();
    // The map may be null; the camera then has no scene until SetScene gives it one.
    GrCameraSetScene(m_shadowCamera, map ? map->GetScene() : nullptr);
    ApplyPrefs();
}

CShadow::~CShadow() {
    // The stage is unbound before any texture is released, so that it does not go on naming a
    // texture this object has given up.
    ShadowUnbindStage();
    if (GrDeviceIsAvailable())
        GrDevFlush();
    if (m_shadowCamera)
        m_shadowCamera->DecRef();
    GrTextureRelease(m_whiteTexture);
    ReleaseWindow();
    m_tiles.Clear();
}

CIGrTexture* CShadow::WhiteTexture() {
    // Made at first use: a map may be loaded before the device exists.
    if (!m_whiteTexture)
        m_whiteTexture = GrBuildColorTextureDefault(SHADOW_WHITE);
    // The member keeps the reference, which the destructor releases; the caller gets none of its
    // own. While the member is null, each call tries again to make the texture.
    return m_whiteTexture;
}

float CShadow::GetScale() {
    return m_map ? m_map->GetTerrainViewDistance() * m_shadowScale : 0.0f;
}

void CShadow::SetScene(CIGrScene* scene) {
    GrCameraSetScene(m_shadowCamera, scene);
}

void CShadow::ApplyPrefs() {
    const uint32_t quality = MapPrefGet(MAP_PREF_SHADOWS);
    const uint32_t detail = MapPrefGet(MAP_PREF_SHADOW_DETAIL);
    if (quality > SHADOW_QUALITY_MAX)
        LogMsg(LOG_SEVERITY_ERROR, "Shadow: shadow quality %u is past %u and counts as %u", quality,
               SHADOW_QUALITY_MAX, SHADOW_QUALITY_MAX);
    if (detail > SHADOW_DETAIL_MAX)
        LogMsg(LOG_SEVERITY_ERROR, "Shadow: shadow detail %u is past %u and counts as %u", detail,
               SHADOW_DETAIL_MAX, SHADOW_DETAIL_MAX);
    // The raw values go to the tables, which clamp them just as m_quality is clamped below: a
    // quality of 7 is logged and then acts as 4.
    const ShadowQuality settings = ShadowQualityFor(quality);
    m_quality = std::min<uint32_t>(quality, SHADOW_QUALITY_MAX);
    // The flag is turned off whatever the quality; nothing in this method turns it on again.
    PostProcDisable(POST_FLAG_SHADOWS);
    PostProcSetShadowSize(settings.nearMapSize);
    m_nearSoftness = settings.nearSoftness;
    if (!settings.baked)
        ShadowUnbindStage();
    // The size is set even when the quality draws no baked shadows. While no shadow map is loaded
    // this only records it for TakeChunk.
    SetWindowSize(ShadowWindowSizeFor(detail, quality));
}

// Gives back two references, the window's and the one CreateWindow added on its texture. The
// pointers are nulled so that a later call does not release them twice.
void CShadow::ReleaseWindow() {
    if (m_window)
        m_window->Release();
    m_window = nullptr;
    GrTextureRelease(m_windowTexture);
    m_windowTexture = nullptr;
}

// The window's texture lives on the device: a map loaded without one (map
// tools, tests) makes it at the first update with a device.
void CShadow::CreateWindow() {
    if (!GrDeviceIsAvailable())
        return;
    // Overwrites m_window without releasing it, so the old window must be gone first;
    // SetWindowSize and LoadShadows see to that. At 8 bytes a texel, 512 a side takes 2 MiB and
    // 2,048 a side 32 MiB.
    m_window = GrTexture2dWindowCreate(GR_FORMAT_RG_3232F, {m_windowSize, m_windowSize},
                                       {SHADOW_TILE_DIM, SHADOW_TILE_DIM}, &m_tiles);
    m_windowTexture = m_window ? m_window->GetTexture() : nullptr;
    // The texture gets a reference of its own because ReleaseWindow releases it apart from the
    // window.
    if (m_windowTexture)
        GrTextureAddRef(m_windowTexture);
}

void CShadow::SetWindowSize(uint32_t size) {
    // The same size counts as done only if a window exists; without one the call goes on and tries
    // to create it.
    if (m_windowSize == size && m_window)
        return;
    m_windowSize = size;
    m_windowOrigin = {-1, -1};
    // No shadow map is loaded, so the size is only remembered; TakeChunk creates the window with
    // it.
    if (!m_shadowDims[0])
        return;
    ReleaseWindow();
    CreateWindow();
}

// Looks for the shadow chunk in the map file first, then in the file a "shex" chunk names. It
// returns 1 on every path, so the result does not tell whether shadows were loaded. A return
// before ReleaseWindow leaves the shadows loaded earlier as they were.
uint32_t CShadow::LoadShadows(IPackFile* packFile) {
    IPackFile* source = packFile;
    IPackFile* shadowFile = nullptr;
    const auto* chunk = static_cast<const PackMapShadow*>(
        PackFileLockChunkChecked(packFile, MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef));
    if (!chunk) {
        const auto* ext = static_cast<const PackMapShadowExt*>(
            PackFileLockChunkChecked(packFile, MAP_SHADOW_EXT_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowExtDef));
        if (!ext)
            return 1;
        shadowFile = ShadowOpenFile(*ext);
        // Unlocked only after ShadowOpenFile, which reads the name from the locked chunk.
        packFile->UnlockChunk(MAP_SHADOW_EXT_FOURCC);
        if (!shadowFile)
            return 1;
        // source remembers which file holds the lock, so that the unlock at the end goes to the
        // right one.
        source = shadowFile;
        chunk = static_cast<const PackMapShadow*>(
            PackFileLockChunkChecked(shadowFile, MAP_SHADOW_FOURCC, MAP_SHADOW_VERSION, g_packMapShadowDef));
        ASSERTMSG(chunk, "chunk");
        if (!chunk) {
            shadowFile->Release();
            return 1;
        }
    }
    // The old state goes before the new chunk is looked at. If TakeChunk turns the chunk down, the
    // dimensions stay 0 and SetWindowSize creates no window over an empty tile set.
    ReleaseWindow();
    m_tiles.Clear();
    m_shadowDims[0] = 0;
    m_shadowDims[1] = 0;
    TakeChunk(*chunk);
    // TakeChunk reads straight from the locked chunk, so the unlock, and after it the release of
    // the file, must follow it.
    source->UnlockChunk(MAP_SHADOW_FOURCC);
    if (shadowFile)
        shadowFile->Release();
    return 1;
}

void CShadow::TakeChunk(const PackMapShadow& chunk) {
    const uint32_t count = chunk.tiles.Count();
    if (!count)
        return;
    const uint32_t tilesX = ShadowTileCount(chunk.shadowDims[0], chunk.tileDims[0]);
    const uint32_t tilesY = ShadowTileCount(chunk.shadowDims[1], chunk.tileDims[1]);
    const bool tiled = chunk.tileDims[0] == int32_t(SHADOW_TILE_DIM) && chunk.tileDims[1] == int32_t(SHADOW_TILE_DIM);
    // The product is taken in 64 bits because it could wrap in 32: 65,536 x 65,537 would come out
    // as 65,536 and might match a false count. As count is not zero here, a match also means that
    // tilesX is not zero for the division below.
    if (!tiled || uint64_t(tilesX) * tilesY != count) {
        LogMsg(LOG_SEVERITY_ERROR,
               "Shadow: the shadow map of %d x %d samples in tiles of %d x %d holds %u tiles, not %u x %u; no baked "
               "shadows",
               chunk.shadowDims[0], chunk.shadowDims[1], chunk.tileDims[0], chunk.tileDims[1], count, tilesX, tilesY);
        return;
    }
    m_tiles.Init(tilesX, tilesY);
    const PackMapShadowTile* tiles = chunk.tiles.Data();
    // Tiles are stored row by row: with 16 tiles across, tile 35 is column 3 of row 2.
    for (uint32_t i = 0; i < count; ++i)
        m_tiles.SetTile(i % tilesX, i / tilesX, tiles[i].compressionMode, tiles[i].bytes.Data(), tiles[i].bytes.Count());
    std::copy(chunk.s, chunk.s + 2, m_s);
    std::copy(chunk.t, chunk.t + 2, m_t);
    std::copy(chunk.u, chunk.u + 2, m_u);
    // Set only after the checks have passed, since a non-zero width is what lets SetWindowSize
    // create a window.
    m_shadowDims[0] = chunk.shadowDims[0];
    m_shadowDims[1] = chunk.shadowDims[1];
    m_shadowDir = ShadowVec3(chunk.shadowDir);
    m_shadowEye = ShadowVec3(chunk.shadowEye);
    m_shadowUp = ShadowVec3(chunk.shadowUp);
    std::copy(chunk.worldToShadow, chunk.worldToShadow + 16, m_worldToShadow);
    m_windowOrigin = {-1, -1};
    // Comes last because the window is made over the filled m_tiles, with the size ApplyPrefs
    // chose.
    CreateWindow();
}

uint32_t CShadow::SaveShadows(IPackFile* writer) {
    const uint32_t count = m_tiles.TilesX() * m_tiles.TilesY();
    // Without tiles no chunk is written, and that still counts as success.
    if (!count)
        return 1;
    ShadowChunkData data = {};
    data.header.shadowDims[0] = m_shadowDims[0];
    data.header.shadowDims[1] = m_shadowDims[1];
    data.header.tileDims[0] = int32_t(SHADOW_TILE_DIM);
    data.header.tileDims[1] = int32_t(SHADOW_TILE_DIM);
    std::copy(m_worldToShadow, m_worldToShadow + 16, data.header.worldToShadow);
    std::copy(m_s, m_s + 2, data.header.s);
    std::copy(m_t, m_t + 2, data.header.t);
    std::copy(m_u, m_u + 2, data.header.u);
    ShadowStoreVec3(data.header.shadowEye, m_shadowEye);
    ShadowStoreVec3(data.header.shadowDir, m_shadowDir);
    ShadowStoreVec3(data.header.shadowUp, m_shadowUp);
    data.tiles.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        const ShadowTileRecord& tile = m_tiles.Tile(i);
        data.tiles[i].compressionMode = tile.compressionMode;
        // The payload is copied in its compressed form together with its mode; nothing is decoded
        // here, so saving adds no quantisation loss.
        data.tiles[i].payload.assign(tile.payload, tile.payload + tile.bytes);
    }
    // A failed write is only logged; the caller gets 1 all the same.
    if (!ShadowWriteChunk(writer, data))
        LogMsg(LOG_SEVERITY_ERROR, "Shadow: chunk \"shad\" could not be written");
    return 1;
}

IMapModule* ShadowCreate(NMap::IMap* map, const MapModuleCreateParams*, IPackFile* packFile) {
    auto* shadow = new CShadow(map);
    // This reference belongs to the caller. The module is returned even if no shadows could be
    // loaded or packFile is null.
    shadow->AddRef();
    if (packFile)
        shadow->LoadShadows(packFile);
    return shadow;
}
