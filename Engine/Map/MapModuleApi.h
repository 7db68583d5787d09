#pragma once
// What the map asks of its modules: for each module the map forwards to or
// advances, the operations it calls, with their arguments. The modules'
// own code (and the rest of their interfaces) lives in their folders.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/MapModule.h"

#include <cstdint>
#include <vector>

class CIGrCamera;
class CIGrScene;
class IDecalContext;
class IBlock;
class IBlockNotify;
struct AreaData;
struct BlockCoord;
struct BlockRect;
struct MapInterestPoint;
namespace NTerrain {
struct TrnCircle;
}
namespace NMap::IEnv {
class CIEnvironment;
struct EnvSkyModeTextures;
struct MapEnvLighting;
struct MapEnvWater;
struct MapEnvWaterMaterial;
}  // namespace NMap::IEnv

// Sample rectangle of the terrain: x1 and y1 exclusive.
using MapSampleRect = MathRectU;

// Terrain geometry: chunks of 3,072 units cut into 32 x 32 cells, height
// samples 96 units apart; a chunk's block holds its 33 x 33 samples (its own
// borders) row by row with a pitch of 35 floats.
enum : uint32_t {
    TRN_CHUNK_CELLS = 32,
    TRN_CHUNK_SAMPLES = 33,
    TRN_SAMPLE_PITCH = 35,
    TRN_CHUNK_BLOCK_FLOATS = TRN_CHUNK_SAMPLES * TRN_SAMPLE_PITCH,
};
inline constexpr float TRN_CHUNK_DIMS = 3072.0f;
inline constexpr float TRN_SAMPLE_SPACING = 96.0f;
// Bit of ITerrain::GetTileFlags: the tile gets no collision model.
inline constexpr uint32_t TRN_TILE_FLAG_NO_COLLISION = 4;

// The terrain's heights (z down): one sample block per chunk, row-major
// (index = chunk row x chunk columns + chunk column). Sample columns count
// eastwards from the map rectangle's minimum x, sample rows from its maximum
// y towards decreasing y.
struct TrnHeightTable {
    uint32_t chunkColumns = 0;
    uint32_t chunkRows = 0;
    TFArray<float*> blocks;
};

// Where a height source reads: the terrain's height table and the first
// column and row of the rectangle it was made for.
struct TrnHeightSource {
    const TrnHeightTable* table;
    uint32_t column;
    uint32_t row;
};

// A window of the world around a moving point, moved only when the point or
// the radius has changed by more than the threshold.
struct ViewWindow {
    Vec3 position;
    MapRect rect;
    float radius;
    float threshold;
};

// When position lies farther than the threshold from the stored one, or
// radius differs from the stored radius by more than the threshold: stores
// both and the rectangle position +- radius in x and y, and answers true.
bool ViewWindowUpdate(ViewWindow* window, const Vec3& position, float radius);

class IMapParams : public IMapModule {
public:
    virtual void ClearFlags(uint32_t mask) = 0;
    virtual uint32_t GetFlags() = 0;
    virtual const uint8_t* GetGuid() = 0;  // 16 bytes
    virtual const MapRect* GetRect() = 0;
    virtual void SetFlags(uint32_t mask) = 0;
    virtual void SetRect(const MapRect& rect) = 0;
};

class IMission : public IMapModule {
public:
    virtual uint32_t GetInterestPointCount() = 0;
    // Asserts index < count.
    virtual void GetInterestPoint(uint32_t index, MapInterestPoint* out) = 0;
};

// Map module 27: the map's named regions (Engine/Map/Area/Area.h).
class IAreaContext : public IMapModule {
public:
    virtual void Advance(float dt) = 0;
    // The token, or AREA_ID_INVALID when the area was refused (Error line).
    virtual uint64_t AddArea(const AreaData& data, uint64_t token) = 0;
    virtual void RemoveArea(uint64_t token) = 0;
    // The first area of the tree's answer that holds the point and whose
    // flags are inside allowedFlags and outside excludedFlags.
    virtual uint64_t FindAreaAt(const Vec3& position, uint32_t allowedFlags, uint32_t excludedFlags) = 0;
    // Append, in the table's order.
    virtual void GetAllAreaData(std::vector<AreaData>* out) = 0;
    virtual void GetAreaData(uint64_t token, AreaData* out) = 0;
    virtual void GetAllTokens(std::vector<uint64_t>* out) = 0;
    virtual void Load(IPackFile* packFile) = 0;
};

// Map module 1: the map's blocks (Engine/Map/Block/Block.h).
class IBlockContext : public IMapModule {
public:
    // Streams blocks around the focus (x and y used).
    virtual void Update(const Vec3& focus) = 0;
    virtual bool IsStreaming() = 0;
    virtual uint32_t GetPendingLoadCount() = 0;
    virtual void AdvanceLoads() = 0;
    // Asserts a block inside the grid (and answers null outside it).
    virtual IBlock* PinBlock(const BlockCoord& blockCoord) = 0;
    virtual void UnpinBlock(const BlockCoord& blockCoord) = 0;
    virtual const BlockCoord* GetBlockDims() = 0;
    // Rectangles relative to the map rectangle's minimum corner.
    virtual MapRect BlockToLocalRect(const BlockCoord& blockCoord) = 0;
    virtual MapRect BlockRectToLocalRect(const BlockRect& blockRect) = 0;
    virtual BlockCoord PosToBlock(const Vec3& pos) = 0;
    virtual BlockRect RectToBlockRect(const MapRect& rect) = 0;
    virtual void AddListener(IBlockNotify* listener) = 0;
    virtual void RemoveListener(IBlockNotify* listener) = 0;
};

// Map module 22: the terrain's heights.
class ITerrain : public IMapModule {
public:
    // The height (z down) at x, y within radius of it; false when none found.
    virtual bool GetAltitudeDisc(float x, float y, float radius, float* altitude) = 0;
    virtual bool GetAltitudePoint(float x, float y, float* altitude) = 0;
    // Always (0, 0, width + 1, height + 1) in samples.
    virtual MapSampleRect GetSampleExtent() = 0;
    // Bit 2: the 32 x 32-sample tile has no collision model.
    virtual uint32_t GetTileFlags(uint32_t tileX, uint32_t tileY) = 0;
    // Asserts a rectangle inside the extent.
    virtual void GetHeightSource(TrnHeightSource* source, const MapSampleRect& rect) = 0;
    // The height (z down) at a sample of a source's table.
    virtual float GetSampleHeight(const TrnHeightSource& source, uint32_t column,
                                  uint32_t row) = 0;
    // The surface index at x, y and the cell it lies in.
    virtual uint32_t GetSurfaceIndex(float x, float y, uint32_t* cell) = 0;
    // The 96-unit cell that holds x, y within its chunk: row x 32 + column,
    // columns eastwards from the chunk's west edge, rows southwards from its
    // north edge; false outside the terrain.
    virtual bool GetCell(float x, float y, uint32_t* cell) = 0;
};

// The terrain client's budget levels and statistics.
enum : uint32_t {
    MAP_TERRAIN_BUDGETS = 3,
    TRN_PERF_TRIANGLES = 0,
    TRN_PERF_RESERVED = 1,  // always 0
    TRN_PERF_TERM = 2,
};

// Map module 23: the terrain's drawing (NTerrain::CTerrainClient,
// Engine/Map/TerrainClient). The tool side has nothing of its own yet.
class ITerrainClientTool : public IMapModule {};

class ITerrainClient : public ITerrainClientTool {
public:
    // Takes the viewer's position and look point; runs a frame's work when
    // run is nonzero.
    virtual void Update(const Vec3& position, const Vec3& lookPoint, uint32_t run) = 0;
    // Zero stops all building until a nonzero call.
    virtual void SetEnabled(uint32_t enabled) = 0;
    // Budget levels below MAP_TERRAIN_BUDGETS; the frame's level decays after
    // one frame, the base level holds.
    virtual void SetFrameBudget(uint32_t level) = 0;
    virtual void SetBaseBudget(uint32_t level) = 0;
    virtual void Advance(float dt) = 0;
    // Appends three positions per triangle of every tile the rectangle
    // covers.
    virtual void GetTrianglesInRect(const MapRect& rect, TFArray<Vec3>* triangles) = 0;
    // The unit ground normal, smoothed under the circle / at the point;
    // written to normal and returned.
    virtual Vec3* GetNormalInCircle(const NTerrain::TrnCircle& circle, Vec3* normal) = 0;
    virtual Vec3* GetNormalAtPoint(const Vec2& position, Vec3* normal) = 0;
    // The radius of the built square around the viewer in world units.
    virtual float GetStreamRadius() = 0;
    // TRN_PERF_TRIANGLES: the triangles of every chunk's geoset; others 0.
    virtual uint32_t GetPerfValue(uint32_t type) = 0;
    // 1 while the full-detail distance is one of the quality levels'.
    virtual uint32_t IsLodDistanceNormal() = 0;
    // Zero draws everything at full detail out to a far distance; nonzero
    // returns to the normal distance.
    virtual void SetLodDistanceMode(uint32_t normal) = 0;
    // Takes up the terrain quality and reflections preferences.
    virtual void ApplyPrefs() = 0;
};

// Map module 25: the open water (NWater::CWater, Engine/Map/Water).
class IWater : public IMapModule {
public:
    // The frame's update: settings, constants, the wave jobs.
    virtual void Advance(float dt, const Vec3& eye, const Vec3& direction,
                         const NMap::IEnv::MapEnvWater& environment) = 0;
    // Finishes the frame's jobs before the draw.
    virtual void PrepareDraw() = 0;
    virtual void StartJobs() = 0;
    virtual bool IsVisible() = 0;
    // Whether the water was drawn (visible and enabled) since the last call.
    virtual bool WantsReflection() = 0;
    virtual float GetAmplitude() = 0;
    // The surface position and unit upward normal at x, y.
    virtual void GetSurface(float x, float y, Vec3* position, Vec3* normal) = 0;
    // Whether a prop's animation there should start again; never here.
    virtual bool ShouldRestartAnimation(float x, float y) = 0;
    virtual void Flatten() = 0;
    virtual void SetMaterial(const NMap::IEnv::MapEnvWaterMaterial& material, bool aboveWater) = 0;
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual void RequestDebugTexture() = 0;
};

namespace NMap::IEnv {

// Map module 7: the map's environments (NMap::IEnv::CEnvContext,
// Engine/Map/Environment): their weights around the camera each frame, the
// blended light, haze, post-processing look, water and wind, and the time of
// day.
class IEnvContext : public IMapModule {
public:
    // The scene of the spherical-harmonics light.
    virtual void SetScene(CIGrScene* scene) = 0;
    // The frame step; focusPos is the point the camera looks at (z down:
    // cameraPos.z > 0 is under water).
    virtual void Update(float dt, const Vec3& cameraPos, const Vec3& viewDir, const Vec3& focusPos,
                        IWater* water) = 0;
    // In the order they were added, never the global; null after the last.
    virtual CIEnvironment* GetNextEnvironment(CIEnvironment* prev) = 0;
    // Id 0 is the global environment; null when no environment has the id.
    virtual CIEnvironment* FindEnvironment(uint64_t id) = 0;
    virtual Vec4 GetViewLightColor() = 0;
    virtual Vec3 GetViewLightDirection() = 0;
    virtual MapEnvLighting* GetFrameLighting(MapEnvLighting* out) = 0;
    // The environment of the largest weight of at least 0.5, or 0.
    virtual uint64_t GetDominantEnvironmentId() = 0;
    // The two audio tokens of the environment of the largest weight.
    virtual void GetStrongestAudio(uint64_t tokens[2], float* weight) = 0;
    virtual float GetViewDistance() = 0;
    virtual float GetGlowIntensity() = 0;
    // Haze colour type (0 near, 1 far, 2 height) as blue, green, red, alpha
    // bytes; zeros for another type.
    virtual uint8_t* GetHazeColor(uint8_t out[4], uint32_t type) = 0;
    virtual Vec3 GetPrimaryLightDirection() = 0;
    // A value that grows by dt x (night rate to day rate by the time of day)
    // each frame; the address stays valid while the module lives.
    virtual float* GetScrollValue(float nightRate, float dayRate) = 0;
    virtual const EnvSkyModeTextures* GetSkyModeTextures() = 0;
    // 0 full night .. 1 full day.
    virtual float GetTimeOfDay() = 0;
    // How far the haze lets the eye see at a height (z down).
    virtual float GetVisibleDistance(float height) = 0;
    virtual void GetFrameWater(MapEnvWater* out) = 0;
    // The rings' distance range and whether they are enabled.
    virtual void GetRingsState(Vec2* range, uint32_t* enabled) = 0;
    // The star dome reads its star file again at the next frame.
    virtual void ReloadStars() = 0;
    // Every environment lets go of its bound script environment at once.
    virtual void ReleaseAllBindings() = 0;
    virtual void SetViewDistance(float distance) = 0;
    virtual void SetSkyModeTextures(const EnvSkyModeTextures& textures) = 0;
    // Clamped to 0..1 (an Error line outside).
    virtual void SetTimeOfDay(float time) = 0;
    virtual void ShowLightingPanel() = 0;
    virtual void SetLightsOption(uint32_t option) = 0;
    virtual void SetCloudsShown(bool shown) = 0;
    virtual void EnableRings(uint32_t enabled) = 0;
    virtual void EnableEffect(bool enabled) = 0;
    virtual void EnableHaze(uint32_t enabled) = 0;
    virtual void EnableLights(bool enabled) = 0;
    // Switches kept for the renderer's options.
    virtual void SetOption1(bool on) = 0;
    virtual void ShowSkybox(bool show) = 0;
    virtual void SetOption2(bool on) = 0;
    virtual void SetOption3(bool on) = 0;
};

}  // namespace NMap::IEnv

// The exchange record of one audio region (map module 0): AddRegion takes
// it, GetRegion fills it. Names are cue script file names, null or empty for
// none; on GetRegion they point into the region and stay valid while it
// lives, and so do the points.
struct CMapAudioRegionDesc {
    uint32_t type;  // MAP_AUDIO_REGION_... (Engine/Map/Audio/MapAudioRegion.h)
    uint32_t overrideMode;
    const char16_t* sourceDay;
    const char16_t* ambienceDay;
    const char16_t* sourceNight;
    const char16_t* ambienceNight;
    const char16_t* interior;
    float exteriorVolume;
    uint32_t priority;
    const Vec3* points;
    uint32_t pointCount;
    Vec3 position;
    Vec3 orientation;
    float fadeBand;
    float height;
    float radius;
    uint32_t flags;  // bit 0 disabled, bit 1 audible under water
};

// Map module 0: the map's ambience regions and map-wide ambience
// (NMapAudio::CMapAudioManager, Engine/Map/Audio).
class IMapAudioContext : public IMapModule {
public:
    // The frame step: the listener at the camera, the regions around the
    // focus within radius.
    virtual void Update(float dt, const Vec3& camera, const Vec3& forward, const Vec3& up,
                        float radius, const Vec3& focus) = 0;
    virtual void SetSurfaceAmbience(const char16_t* day, const char16_t* night) = 0;
    virtual void SetUnderwaterAmbience(const char16_t* day, const char16_t* night) = 0;
    // Null where a player has no name.
    virtual void GetSurfaceAmbience(const char16_t** day, const char16_t** night) = 0;
    virtual void GetUnderwaterAmbience(const char16_t** day, const char16_t** night) = 0;
    virtual uint64_t AddRegion(const CMapAudioRegionDesc& desc, uint64_t id) = 0;
    virtual void GetRegionIds(TFArray<uint64_t>* ids) = 0;
    virtual bool GetRegion(uint64_t id, CMapAudioRegionDesc* desc) = 0;
    virtual void RemoveRegion(uint64_t id) = 0;
    virtual void RemoveRegionsInBox(const MapRect& rect) = 0;
    virtual void Clear() = 0;
    virtual void EnableRegion(uint64_t id, bool enabled) = 0;
    // Run at the end of the next Update.
    virtual void CueRegion(uint64_t id, uint64_t cue, float delay) = 0;
    // At re-entry: the enable states given by EnableRegion again.
    virtual void ReapplyEnableStates() = 0;
    virtual void SetDebugLog(bool on) = 0;
    virtual void SetEnvironmentAmbience(uint64_t token, const char16_t* name) = 0;
    virtual void ClearEnvironmentAmbience() = 0;
    virtual void Reset() = 0;
    virtual void SetDebugName(const char16_t* name) = 0;
};

class IMapDecal : public IMapModule {
public:
    // The map's engine decal manager.
    virtual IDecalContext* GetDecalContext() = 0;
    virtual void Advance(float dt, const Vec3& eye, float range) = 0;
    virtual void ApplyPrefs() = 0;
    virtual void ResetForVisit() = 0;
};

class IMapLight : public IMapModule {
public:
    virtual void Advance(const Vec3& target, float dt, float timeOfDay) = 0;
    virtual void ResetForVisit() = 0;
};

class IMapMorpher;
class IMapMorphRegion : public IMapModule {
public:
    virtual void Advance(float dt, const Vec3& eye, const Vec3& toTarget) = 0;
    // A new morpher registered with the region (the caller owns it), or
    // null where the region takes none.
    virtual IMapMorpher* CreateMorpher() { return nullptr; }
};

class IMapShadow : public IMapModule {
public:
    virtual void Advance(CIGrCamera* camera) = 0;
    virtual float GetScale() = 0;
    virtual void RenderEnd() = 0;
    virtual void ApplyPrefs() = 0;
};

class IMapShore : public IMapModule {
public:
    virtual void Advance(const Vec3& eye, float dt) = 0;
};

class IMapCubeMap : public IMapModule {
public:
    virtual void Advance(const Vec3& eye, float range, float dt, float timeOfDay) = 0;
};

class IMapRiver : public IMapModule {
public:
    virtual void Advance(float dt, const Vec3& eye, const MapRect& rect, float farDistance,
                         IWater* water) = 0;
};

class IMapProp : public IMapModule {
public:
    virtual void Advance(float dt, const Vec3& eye, const MapRect& rect, float farDistance,
                         uint32_t flags) = 0;
    virtual void ApplyPrefs() = 0;
    virtual void SetViewDistanceLevel(int32_t level) = 0;
    virtual void ResetForVisit() = 0;
};

class IMapZone : public IMapModule {
public:
    // mode: 2 on a first update, else 0.
    virtual void Advance(float dt, const Vec3& eye, const Vec3& target, float farDistance,
                         uint32_t mode) = 0;
    virtual void ApplyPrefs() = 0;
    virtual void SetViewDistanceLevel(int32_t level) = 0;
};

// Kinds of what a cast through the collision scene hit: props, terrain,
// zones and obstacles (collision layers 11 to 14), and anything else.
enum : uint32_t {
    MAP_COLLIDE_KIND_PROP = 9,
    MAP_COLLIDE_KIND_TERRAIN = 10,
    MAP_COLLIDE_KIND_ZONE = 11,
    MAP_COLLIDE_KIND_OBSTACLE = 12,
    MAP_COLLIDE_KIND_OTHER = 13,
};

// What a cast through the collision scene reports (all zero on a miss).
struct MapCollideResult {
    Vec3 hitPosition;
    Vec3 hitNormal;
    float fraction;
    uint64_t objectId;  // the hit prop's id, or 0
    uint32_t kind;      // MAP_COLLIDE_KIND_...
    uint16_t material;  // the hit shape's surface index
    uint16_t shapeKey;  // the hit shape's index within its model
};

class IMapCollide : public IMapModule {
public:
    virtual uint32_t Cast(const Vec3& a, const Vec3& b, int32_t filter,
                          MapCollideResult* result) = 0;
    virtual uint32_t Query(uint32_t a, uint32_t b, uint32_t c, uint32_t d) = 0;
    virtual void ResetForVisit() = 0;
    virtual void DebugUpdate(const Vec3& eye, const Vec3& target, const Vec3& up) = 0;
};

// Module 8 (no module has this id).
class IMapModule8 : public IMapModule {
public:
    virtual void Forward(uint32_t a, uint32_t b) = 0;
};

// Modules of the thread's map by kind; call only while a map exists.
IMapAudioContext* MapThunkGetAudio();
IMapCollide* MapThunkGetCollide();
IMapDecal* MapThunkGetDecal();
NMap::IEnv::IEnvContext* MapThunkGetEnvironment();
IMapLight* MapThunkGetLight();
IMapMorphRegion* MapThunkGetMorphRegion();
IMapProp* MapThunkGetProp();
ITerrainClient* MapThunkGetTerrainClient();
IMapZone* MapThunkGetZone();
IAreaContext* MapThunkGetArea();
