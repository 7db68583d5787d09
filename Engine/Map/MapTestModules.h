/*
 * Lets a test drive a map's update and then check, from plain strings, which modules were called,
 * in what order and with which arguments. TMapTestModule implements the calls common to the
 * modules and holds the log pointer; each derived class turns its notable calls into text through
 * MapTestText and Record, and answers the others with fixed values or public fields a test can
 * set. MapTestFillModules puts one of each into a map, all writing to the same log, so the order
 * of lines is the order of calls across modules. MapTestFillRegistry separately fills a module
 * registry from the engine's own tables. The log must outlive the modules, since their destructors
 * write to it.
 */
#pragma once
// Map modules for tests: each records the calls it receives, as text, in one
// shared log, and its destruction.

#include "Core/Basics/Math.h"
#include "Engine/Map/Area/Area.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Environment/EnvSettings.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/MapModuleRegistry.h"
#include "Engine/Map/MapObjectInt.h"
#include "Services/Packfile/PackFile.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using MapTestLog = std::vector<std::string>;

// "%g" of each value, comma separated.
inline std::string MapTestText(std::initializer_list<float> values) {
    // A comma goes in only once text is non-empty, so {1, 2.5} gives "1,2.5" and an empty list
    // gives an empty string.
    std::string text;
    for (float value : values) {
        char buffer[32];
        // %g keeps six significant digits and drops trailing zeros, which hides float rounding:
        // 0.05f prints as "0.05" and 10000.0f as "10000". Differences past the sixth digit do not
        // show in the log. The longest float in this form fits easily in 32 characters.
        std::snprintf(buffer, sizeof(buffer), "%g", double(value));
        text += (text.empty() ? "" : ",") + std::string(buffer);
    }
    return text;
}

// Brackets set a vector apart from loose numbers, so vectors can follow each other without a
// separator: {1, 2, 3} becomes "(1,2,3)".
inline std::string MapTestText(const Vec3& v) {
    return "(" + MapTestText({v.x, v.y, v.z}) + ")";
}

// The parameters chunk ("parm" version 0) as the test modules read it.
#pragma pack(push, 1)
struct MapTestParamRecord {
    // Field order and sizes must match kMapTestParamDef entry by entry, because the record is the
    // raw layout of the chunk.
    float rect[4];
    uint32_t flags;
    uint32_t guid[4];
};
#pragma pack(pop)
// 16 bytes of rectangle, 4 of flags and 16 of guid. The check fails the build if a field is added
// without updating the 36 in the terminator below.
static_assert(sizeof(MapTestParamRecord) == 36);

// Describes MapTestParamRecord to the pack file code: one FLOAT4 for rect, one DWORD for flags and
// four for guid, 16 + 4 + 16 bytes. The terminator ends the list and carries the type's name and
// its total size, so it stays last.
inline constexpr NPackFile::PackTypeDef kMapTestParamDef[] = {
    {NPackFile::PACK_TYPE_FLOAT4, "rect", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "flags", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid0", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid1", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid2", nullptr, 0},
    {NPackFile::PACK_TYPE_DWORD, "guid3", nullptr, 0},
    {NPackFile::PACK_TYPE_TERMINATOR, "MapParam", nullptr, 36},
};
inline constexpr uint32_t MAP_TEST_CHUNK_PARM = PackFourcc('p', 'a', 'r', 'm');

// Base of the recording modules: its name, the log and what it answers.
template <class I>
class TMapTestModule : public I {
public:
    // The log is borrowed and the name is copied, so only the log has to stay alive as long as the
    // module.
    TMapTestModule(MapTestLog* log, const char* name) : m_log(log), m_name(name) {}
    // Runs after the derived class's own members are gone but before m_log and m_name are, so
    // Record still works here. A module named "Water" leaves "Water.~", which lets a test check
    // the order of destruction.
    ~TMapTestModule() override { Record("~"); }
    float GetLoadProgress() override { return progress; }
    // Writes the three vectors in brackets, then the far distance and the flag, as in
    // "Prop.PrefetchView (0,0,0)(1,0,0)(0,0,-1) 5000 1".
    void PrefetchView(const MapPrefetchView& view) override {
        Record("PrefetchView " + MapTestText(view.eye) + MapTestText(view.direction) +
               MapTestText(view.third) + " " + MapTestText({view.farDistance}) + " " +
               std::to_string(view.flag));
    }
    // Only the flag is written, so a test cannot tell from the log which view was passed.
    void PrefetchAhead(const MapPrefetchView& view) override {
        Record("PrefetchAhead " + std::to_string(view.flag));
    }

    // Every line has the form name, dot, call. The name is what tells apart modules that share a
    // call name such as Advance.
    void Record(const std::string& text) { m_log->push_back(m_name + "." + text); }

    // A test can lower this to make the module report that it is still loading; 1 is the starting
    // answer.
    float progress = 1.0f;

private:
    // Not owned. All modules of one test point at the same vector.
    MapTestLog* m_log;
    std::string m_name;
};

// Works as a real store for the parameters instead of logging: what the setters write, the getters
// return. Tests can also set the public fields directly, which is the only way here to give it a
// guid.
class CMapTestParams final : public TMapTestModule<IMapParams> {
public:
    using TMapTestModule::TMapTestModule;
    // Clears just the bits in mask and leaves the others: flags 7 with mask 2 become 5. SetFlags
    // is the counterpart and adds bits without dropping any.
    void ClearFlags(uint32_t mask) override { flags &= ~mask; }
    uint32_t GetFlags() override { return flags; }
    const uint8_t* GetGuid() override { return guid; }
    // Points at the member itself, so a caller that keeps the pointer sees later SetRect calls and
    // must not use it after the module is destroyed.
    const MapRect* GetRect() override { return &rect; }
    void SetFlags(uint32_t mask) override { flags |= mask; }
    void SetRect(const MapRect& value) override { rect = value; }

    uint32_t flags = 0;
    uint8_t guid[16] = {};
    // A square of 12288 units a side, centred on the origin, so a map has a usable rectangle
    // before a test sets one.
    MapRect rect = {-6144.0f, -6144.0f, 6144.0f, 6144.0f};
};

// Only the time step is of interest here. Adding an area stores nothing and returns
// AREA_ID_INVALID, the same answer a search gives.
class CMapTestAreas final : public TMapTestModule<IAreaContext> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(float dt) override { Record("Advance " + MapTestText({dt})); }
    // The rest of the areas' interface: no areas.
    uint64_t AddArea(const AreaData&, uint64_t) override { return AREA_ID_INVALID; }
    void RemoveArea(uint64_t) override {}
    uint64_t FindAreaAt(const Vec3&, uint32_t, uint32_t) override { return AREA_ID_INVALID; }
    // The output vectors and structures in these calls are left as the caller passed them, so a
    // caller must start with them empty or filled with defaults.
    void GetAllAreaData(std::vector<AreaData>*) override {}
    void GetAreaData(uint64_t, AreaData*) override {}
    void GetAllTokens(std::vector<uint64_t>*) override {}
    void Load(IPackFile*) override {}
};

// Logs the focus point that the map hands to the grid. Streaming reports as finished, with no
// loads pending, so code that waits for blocks does not wait on this one.
class CMapTestBlocks final : public TMapTestModule<IBlockContext> {
public:
    using TMapTestModule::TMapTestModule;
    void Update(const Vec3& focus) override { Record("Update " + MapTestText(focus)); }
    // The rest of the blocks' interface: a grid without blocks.
    bool IsStreaming() override { return false; }
    uint32_t GetPendingLoadCount() override { return 0; }
    void AdvanceLoads() override {}
    // Null stands for a block that is not there, so callers under test take their path for a
    // missing block, and UnpinBlock has nothing to undo.
    IBlock* PinBlock(const BlockCoord&) override { return nullptr; }
    void UnpinBlock(const BlockCoord&) override {}
    // The dimensions are value-initialised and no method here changes them. The pointer is valid
    // as long as the module.
    const BlockCoord* GetBlockDims() override { return &m_dims; }
    MapRect BlockToLocalRect(const BlockCoord&) override { return {}; }
    MapRect BlockRectToLocalRect(const BlockRect&) override { return {}; }
    BlockCoord PosToBlock(const Vec3&) override { return {}; }
    BlockRect RectToBlockRect(const MapRect&) override { return {}; }
    void AddListener(IBlockNotify*) override {}
    void RemoveListener(IBlockNotify*) override {}

private:
    BlockCoord m_dims = {};
};

// Logs the frame update and the calls that act on regions, but keeps no region list, so enabling
// or cueing an id works whether or not it was added.
class CMapTestAudio final : public TMapTestModule<IMapAudioContext> {
public:
    using TMapTestModule::TMapTestModule;
    void Update(float dt, const Vec3& camera, const Vec3& forward, const Vec3& up, float radius,
                const Vec3& focus) override {
        // The time step and the three camera vectors come first, then the radius after a space and
        // the focus. The radius comes from the map as 0.333 of its far distance, so 9000 shows as
        // 2997.
        Record("Update " + MapTestText({dt}) + MapTestText(camera) + MapTestText(forward) +
               MapTestText(up) + " " + MapTestText({radius}) + MapTestText(focus));
    }
    void ReapplyEnableStates() override { Record("ReapplyEnableStates"); }
    // The rest of the audio interface: no regions, no ambience.
    void SetSurfaceAmbience(const char16_t*, const char16_t*) override {}
    void SetUnderwaterAmbience(const char16_t*, const char16_t*) override {}
    // Both outputs are written, so the caller does not read uninitialised pointers; null means no
    // ambience is set.
    void GetSurfaceAmbience(const char16_t** day, const char16_t** night) override {
        *day = *night = nullptr;
    }
    void GetUnderwaterAmbience(const char16_t** day, const char16_t** night) override {
        *day = *night = nullptr;
    }
    // Hands back the id it was given without storing the region, so GetRegion still answers false
    // for that id afterwards.
    uint64_t AddRegion(const CMapAudioRegionDesc&, uint64_t id) override { return id; }
    void GetRegionIds(TFArray<uint64_t>*) override {}
    bool GetRegion(uint64_t, CMapAudioRegionDesc*) override { return false; }
    void RemoveRegion(uint64_t) override {}
    void RemoveRegionsInBox(const MapRect&) override {}
    void Clear() override {}
    void EnableRegion(uint64_t id, bool enabled) override {
        Record("EnableRegion " + std::to_string(id) + (enabled ? " 1" : " 0"));
    }
    // Writes region id, cue id and delay in that order: "Audio.CueRegion 4 7 0.5".
    void CueRegion(uint64_t id, uint64_t cue, float delay) override {
        Record("CueRegion " + std::to_string(id) + " " + std::to_string(cue) + " " + MapTestText({delay}));
    }
    void SetDebugLog(bool) override {}
    void SetEnvironmentAmbience(uint64_t, const char16_t*) override {}
    void ClearEnvironmentAmbience() override {}
    void Reset() override {}
    void SetDebugName(const char16_t*) override {}
};

// The logged range shows the map's lower limit at work: a far distance of 10000 halves to 5000 and
// is raised to 6144, while 20000 gives 10000.
class CMapTestDecal final : public TMapTestModule<IMapDecal> {
public:
    using TMapTestModule::TMapTestModule;
    // A stand-in address: the map only hands it on.
    IDecalContext* GetDecalContext() override { return reinterpret_cast<IDecalContext*>(this); }
    void Advance(float dt, const Vec3& eye, float range) override {
        Record("Advance " + MapTestText({dt}) + MapTestText(eye) + " " + MapTestText({range}));
    }
    void ApplyPrefs() override { Record("ApplyPrefs"); }
    void ResetForVisit() override { Record("ResetForVisit"); }
};

// Logs the calls that act and answers the queries from public fields, so a test sets the sky,
// water and audio conditions by writing the fields before the update. Many of the option setters
// are accepted and dropped.
class CMapTestEnvironment final : public TMapTestModule<NMap::IEnv::IEnvContext> {
public:
    using TMapTestModule::TMapTestModule;
    void SetScene(CIGrScene*) override {}
    void Update(float dt, const Vec3& cameraPos, const Vec3& viewDir, const Vec3& focusPos,
                IWater* water) override {
        // The suffix says only whether a water module was passed, " water" or " -", since a
        // pointer value would differ from run to run.
        Record("Update " + MapTestText({dt}) + MapTestText(cameraPos) + MapTestText(viewDir) +
               MapTestText(focusPos) + (water ? " water" : " -"));
    }
    NMap::IEnv::CIEnvironment* GetNextEnvironment(NMap::IEnv::CIEnvironment*) override {
        return nullptr;
    }
    // Looks the id up in the test's own table. An id not in it gives null, as does one the test
    // stored with a null pointer.
    NMap::IEnv::CIEnvironment* FindEnvironment(uint64_t id) override {
        const auto found = environments.find(id);
        return found == environments.end() ? nullptr : found->second;
    }
    Vec4 GetViewLightColor() override { return {}; }
    Vec3 GetViewLightDirection() override { return {1.0f, 0.0f, 0.0f}; }
    // Returns the caller's structure untouched, so what the caller put in it is what it reads
    // back.
    NMap::IEnv::MapEnvLighting* GetFrameLighting(NMap::IEnv::MapEnvLighting* out) override {
        return out;
    }
    uint64_t GetDominantEnvironmentId() override { return 0; }
    // Copies both tokens and the weight from the fields. With the defaults, the tokens are 0 and
    // the weight is 0.
    void GetStrongestAudio(uint64_t tokens[2], float* weight) override {
        tokens[0] = audioTokens[0];
        tokens[1] = audioTokens[1];
        *weight = audioWeight;
    }
    float GetViewDistance() override { return farDistance; }
    float GetGlowIntensity() override { return 0.0f; }
    uint8_t* GetHazeColor(uint8_t out[4], uint32_t) override { return out; }
    Vec3 GetPrimaryLightDirection() override { return {0.0f, 0.0f, 1.0f}; }
    float* GetScrollValue(float, float) override { return &scrollValue; }
    const NMap::IEnv::EnvSkyModeTextures* GetSkyModeTextures() override { return nullptr; }
    float GetTimeOfDay() override { return timeOfDay; }
    // Ignores its argument and gives the same distance as GetViewDistance, so SetViewDistance
    // changes both answers.
    float GetVisibleDistance(float) override { return farDistance; }
    void GetFrameWater(NMap::IEnv::MapEnvWater* out) override {
        // Logged although it is a query, because its place matters: the map must ask after the
        // environment's Update and before the water's Advance.
        Record("GetFrameWater");
        *out = NMap::IEnv::EnvDefaultWater();
        // Set explicitly so that the value can be followed: the water module logs the amplitude it
        // receives, and a trailing 5 shows that the environment's water was passed on.
        out->animAmplitude = 5.0f;
    }
    void GetRingsState(Vec2* range, uint32_t* enabled) override {
        *range = {};
        *enabled = 0;
    }
    void ReloadStars() override { Record("ReloadStars"); }
    void ReleaseAllBindings() override { Record("ReleaseAllBindings"); }
    void SetViewDistance(float distance) override { farDistance = distance; }
    void SetSkyModeTextures(const NMap::IEnv::EnvSkyModeTextures&) override {}
    // The map reads this time at the start of an update and passes it to the light and cube map
    // modules, where it appears in their lines.
    void SetTimeOfDay(float time) override { timeOfDay = time; }
    void ShowLightingPanel() override { Record("ShowLightingPanel"); }
    void SetLightsOption(uint32_t) override {}
    void SetCloudsShown(bool) override {}
    void EnableRings(uint32_t) override {}
    void EnableEffect(bool) override {}
    void EnableHaze(uint32_t) override {}
    void EnableLights(bool) override {}
    void SetOption1(bool) override {}
    void ShowSkybox(bool show) override { Record(show ? "ShowSkybox 1" : "ShowSkybox 0"); }
    void SetOption2(bool) override {}
    void SetOption3(bool) override {}

    float farDistance = 10000.0f;
    float timeOfDay = 0.25f;
    float scrollValue = 0.0f;
    uint64_t audioTokens[2] = {0, 0};  // the strongest environment's day and night ambience
    float audioWeight = 0.0f;
    // What FindEnvironment answers (not owned).
    std::map<uint64_t, NMap::IEnv::CIEnvironment*> environments;
};

// The target comes first, then the time step and time of day joined by a comma, as in
// "Light.Advance (0,0,0) 0.05,0.25".
class CMapTestLight final : public TMapTestModule<IMapLight> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(const Vec3& target, float dt, float timeOfDay) override {
        Record("Advance " + MapTestText(target) + " " + MapTestText({dt, timeOfDay}));
    }
    void ResetForVisit() override { Record("ResetForVisit"); }
};

// The last vector is the offset from eye to target, not a unit direction: eye (1,0,0) and target
// (11,0,0) log (10,0,0).
class CMapTestMorphRegion final : public TMapTestModule<IMapMorphRegion> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(float dt, const Vec3& eye, const Vec3& toTarget) override {
        Record("Advance " + MapTestText({dt}) + MapTestText(eye) + MapTestText(toTarget));
    }
};

// The camera pointer is left out of the log, so the line is the same with or without a camera.
class CMapTestShadow final : public TMapTestModule<IMapShadow> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(CIGrCamera* camera) override { Record("Advance"); }
    float GetScale() override { return 0.5f; }
    void RenderEnd() override { Record("RenderEnd"); }
    void ApplyPrefs() override { Record("ApplyPrefs"); }
};

// Logs the map's updates and budget settings, and serves ground geometry from a list the test
// fills.
class CMapTestTerrainClient final : public TMapTestModule<ITerrainClient> {
public:
    using TMapTestModule::TMapTestModule;
    // The map calls this before Advance in the same frame, so the two lines follow each other in
    // the log. The last number is the run argument, which the map passes as 1.
    void Update(const Vec3& position, const Vec3& lookPoint, uint32_t run) override {
        Record("Update " + MapTestText(position) + MapTestText(lookPoint) + " " +
               std::to_string(run));
    }
    void SetEnabled(uint32_t enabled) override { Record("SetEnabled " + std::to_string(enabled)); }
    void SetFrameBudget(uint32_t level) override {
        Record("SetFrameBudget " + std::to_string(level));
    }
    void SetBaseBudget(uint32_t level) override {
        Record("SetBaseBudget " + std::to_string(level));
    }
    void Advance(float dt) override { Record("Advance " + MapTestText({dt})); }
    // Records the rectangle and hands out every triangle of groundTriangles.
    void GetTrianglesInRect(const MapRect& rect, TFArray<Vec3>* triangles) override {
        Record("GetTrianglesInRect " + MapTestText({rect.x0, rect.y0, rect.x1, rect.y1}));
        // Appends to the caller's array without clearing it and without clipping to the rectangle,
        // so a test should list only ground that suits its query. Points are taken three to a
        // triangle, in list order.
        for (const Vec3& p : groundTriangles)
            triangles->Add(p);
    }
    // Flat ground everywhere: the normal is written through the pointer, and the same pointer is
    // returned. The position plays no part.
    Vec3* GetNormalInCircle(const NTerrain::TrnCircle& circle, Vec3* normal) override {
        *normal = {0.0f, 0.0f, -1.0f};
        return normal;
    }
    Vec3* GetNormalAtPoint(const Vec2& position, Vec3* normal) override {
        *normal = {0.0f, 0.0f, -1.0f};
        return normal;
    }
    // Separate from the environment's farDistance, so a test can tell which of the two limits the
    // map's view.
    float GetStreamRadius() override { return viewDistance; }
    uint32_t GetPerfValue(uint32_t type) override { return 0; }
    uint32_t IsLodDistanceNormal() override { return 1; }
    void SetLodDistanceMode(uint32_t normal) override {
        Record("SetLodDistanceMode " + std::to_string(normal));
    }
    void ApplyPrefs() override { Record("ApplyPrefs"); }

    float viewDistance = 20000.0f;
    // Empty at first, which means no ground is found.
    std::vector<Vec3> groundTriangles;
};

class CMapTestShore final : public TMapTestModule<IMapShore> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(const Vec3& eye, float dt) override {
        Record("Advance " + MapTestText(eye) + " " + MapTestText({dt}));
    }
};

// The three numbers are range, time step and time of day, for instance "10000,0.05,0.25".
class CMapTestCubeMap final : public TMapTestModule<IMapCubeMap> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(const Vec3& eye, float range, float dt, float timeOfDay) override {
        Record("Advance " + MapTestText(eye) + " " + MapTestText({range, dt, timeOfDay}));
    }
};

// The five numbers after the eye are the map rectangle as x0, y0, x1, y1 and then the far
// distance; the suffix tells whether a water module was passed.
class CMapTestRiver final : public TMapTestModule<IMapRiver> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(float dt, const Vec3& eye, const MapRect& rect, float farDistance,
                 IWater* water) override {
        Record("Advance " + MapTestText({dt}) + MapTestText(eye) + " " +
               MapTestText({rect.x0, rect.y0, rect.x1, rect.y1, farDistance}) +
               (water ? " water" : " -"));
    }
};

// Reports itself visible and wanting a reflection, so callers take those paths without any setup.
class CMapTestWater final : public TMapTestModule<IWater> {
public:
    using TMapTestModule::TMapTestModule;
    void PrepareDraw() override { Record("PrepareDraw"); }
    bool WantsReflection() override { return true; }
    void Advance(float dt, const Vec3& eye, const Vec3& direction,
                 const NMap::IEnv::MapEnvWater& environment) override {
        // Of the water settings only the amplitude is written. It is 5 when they come from
        // CMapTestEnvironment, and the default's value when the map has no environment.
        Record("Advance " + MapTestText({dt}) + MapTestText(eye) + MapTestText(direction) + " " +
               MapTestText({environment.animAmplitude}));
    }
    void StartJobs() override {}
    bool IsVisible() override { return true; }
    float GetAmplitude() override { return 0.0f; }
    // The surface the test sets: one height and normal everywhere.
    void GetSurface(float x, float y, Vec3* position, Vec3* normal) override {
        *position = {x, y, m_surfaceZ};
        *normal = m_surfaceNormal;
    }
    // Tests set the height and normal directly. GetSurface returns the queried x and y with this
    // height, so x 3, y 4 and height -2 give (3,4,-2).
    float m_surfaceZ = 0.0f;
    Vec3 m_surfaceNormal = {0.0f, 0.0f, -1.0f};
    bool ShouldRestartAnimation(float, float) override { return false; }
    void Flatten() override {}
    void SetMaterial(const NMap::IEnv::MapEnvWaterMaterial&, bool) override {}
    void SetScene(CIGrScene*) override {}
    void SetEnabled(bool) override {}
    void RequestDebugTexture() override {}
};

// Same numbers as the river's line, with the flags at the end, which the map's update passes as 0.
class CMapTestProp final : public TMapTestModule<IMapProp> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(float dt, const Vec3& eye, const MapRect& rect, float farDistance,
                 uint32_t flags) override {
        Record("Advance " + MapTestText({dt}) + MapTestText(eye) + " " +
               MapTestText({rect.x0, rect.y0, rect.x1, rect.y1, farDistance}) + " " +
               std::to_string(flags));
    }
    void ApplyPrefs() override { Record("ApplyPrefs"); }
    void SetViewDistanceLevel(int32_t level) override {
        Record("SetViewDistanceLevel " + std::to_string(level));
    }
    void ResetForVisit() override { Record("ResetForVisit"); }
};

// The final number is the mode: 2 on a map's first update or the first after a jump, and 0
// otherwise, so the log shows which kind of update ran.
class CMapTestZone final : public TMapTestModule<IMapZone> {
public:
    using TMapTestModule::TMapTestModule;
    void Advance(float dt, const Vec3& eye, const Vec3& target, float farDistance,
                 uint32_t mode) override {
        Record("Advance " + MapTestText({dt}) + MapTestText(eye) + MapTestText(target) + " " +
               MapTestText({farDistance}) + " " + std::to_string(mode));
    }
    void ApplyPrefs() override { Record("ApplyPrefs"); }
    void SetViewDistanceLevel(int32_t level) override {
        Record("SetViewDistanceLevel " + std::to_string(level));
    }
};

// Each cast hits and each query answers 9, so a test can recognise results that came through this
// module.
class CMapTestCollide final : public TMapTestModule<IMapCollide> {
public:
    using TMapTestModule::TMapTestModule;
    uint32_t Cast(const Vec3& a, const Vec3& b, int32_t filter,
                  MapCollideResult* result) override {
        Record("Cast " + std::to_string(filter));
        // Three different coordinates, so a swapped axis would show. Only hitPosition is written;
        // the result's other fields keep what the caller had in them.
        result->hitPosition = {1.0f, 2.0f, 3.0f};
        return 1;
    }
    uint32_t Query(uint32_t a, uint32_t b, uint32_t c, uint32_t d) override {
        // The four numbers are joined without separators: arguments 1, 2, 3 and 4 log as "Query
        // 1234", so single digits are the readable choice.
        Record("Query " + std::to_string(a) + std::to_string(b) + std::to_string(c) +
               std::to_string(d));
        return 9;
    }
    void ResetForVisit() override { Record("ResetForVisit"); }
    void DebugUpdate(const Vec3& eye, const Vec3& target, const Vec3& up) override {
        Record("DebugUpdate");
    }
};

// A map of type 1 with every recording module the update advances.
inline void MapTestFillModules(NMap::CMap* map, MapTestLog* log) {
    // Room for the module slots is made before the first SetModule call.
    map->ReserveModules(MODULE_COUNT_MAX - 1);
    // Each module is created here and its only pointer goes to the map. The name passed is the
    // prefix a test must search for, and it is not always spelt like the others: the areas log as
    // "AREA".
    map->SetModule(MAP_MODULE_PARAMS, new CMapTestParams(log, "Params"));
    map->SetModule(MAP_MODULE_AREA, new CMapTestAreas(log, "AREA"));
    map->SetModule(MAP_MODULE_AUDIO, new CMapTestAudio(log, "Audio"));
    map->SetModule(MAP_MODULE_BLOCK, new CMapTestBlocks(log, "Block"));
    map->SetModule(MAP_MODULE_DECAL, new CMapTestDecal(log, "Decal"));
    map->SetModule(MAP_MODULE_ENVIRONMENT, new CMapTestEnvironment(log, "Environment"));
    map->SetModule(MAP_MODULE_LIGHT, new CMapTestLight(log, "Light"));
    map->SetModule(MAP_MODULE_MORPH_REGION, new CMapTestMorphRegion(log, "MorphRegion"));
    map->SetModule(MAP_MODULE_SHADOW, new CMapTestShadow(log, "Shadow"));
    map->SetModule(MAP_MODULE_TERRAIN_CLIENT, new CMapTestTerrainClient(log, "TerrainClient"));
    map->SetModule(MAP_MODULE_SHORE, new CMapTestShore(log, "Shore"));
    map->SetModule(MAP_MODULE_CUBE_MAP, new CMapTestCubeMap(log, "CubeMap"));
    map->SetModule(MAP_MODULE_RIVER, new CMapTestRiver(log, "River"));
    map->SetModule(MAP_MODULE_WATER, new CMapTestWater(log, "Water"));
    map->SetModule(MAP_MODULE_PROP, new CMapTestProp(log, "Prop"));
    map->SetModule(MAP_MODULE_ZONE, new CMapTestZone(log, "Zone"));
    // The update calls collision last, so "Collide.DebugUpdate" is the last line of a frame's log.
    map->SetModule(MAP_MODULE_COLLIDE, new CMapTestCollide(log, "Collide"));
}

// The module table with the start-up extras, each record destroying its
// module through the destructor, registered and sorted as at start-up.
inline void MapTestFillRegistry(CMapModuleRegistry* registry) {
    // Copies of the engine's records, because the destroy entry is changed below and the source
    // tables are const.
    std::vector<MapModuleInfo> records;
    unsigned count = 0;
    const MapModuleInfo* builtIn = MapModulesBuiltIn(&count);
    // The built-in records must be copied before the next call, which overwrites count with the
    // number of extras.
    records.assign(builtIn, builtIn + count);
    const MapModuleInfo* extras = MapModulesStartupExtras(&count);
    records.insert(records.end(), extras, extras + count);
    for (MapModuleInfo& record : records) {
        // Every record gets the same destroy function, so a module made by a test with new is
        // released through its virtual destructor and logs its "~" line.
        record.destroy = MapModuleDelete;
        registry->Register(record);
    }
    // Sorting needs the whole set, so it follows the last Register, and the registry is marked
    // complete only once the order is final.
    registry->Sort(MAP_TYPE_CLIENT);
    registry->SetComplete();
}
