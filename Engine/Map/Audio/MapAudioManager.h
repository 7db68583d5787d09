#pragma once
// Map module 0: keeps the map's audio regions in a box tree, lets the ones
// around the listener play, fade and compete each frame, plays the surface
// or under-water ambience at what the regions leave over and the strongest
// environment's ambience, passes cues to the regions, and keeps the sound
// engine's listener at the camera.

#include "Engine/Map/Audio/MapAudioRegion.h"
#include "Engine/Map/MapModuleApi.h"
#include "Engine/Map/Structure/BoxTree.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"

#include <cstdint>

class IPackFile;
struct MapModuleCreateParams;
namespace NMap {
class IMap;
}

namespace NMapAudio {

// The region tree's world box, and the heights a query box spans.
inline constexpr float MAP_AUDIO_WORLD_EXTENT = 60000.0f;
inline constexpr float MAP_AUDIO_QUERY_HALF_HEIGHT = 30000.0f;
// The grid of region queries.
inline constexpr float MAP_AUDIO_CELL_SIZE = 3072.0f;

// A cue file name as a table value.
struct MapAudioName {
    char16_t text[MAP_AUDIO_NAME_CHARS];
};

struct MapAudioCueRequest {
    uint64_t regionId;
    Token64 cue;
    float delay;
};

class CMapAudioManager final : public IMapAudioContext, public IMapAudioWeights {
public:
    explicit CMapAudioManager(NMap::IMap* map);
    ~CMapAudioManager() override;

    void Update(float dt, const Vec3& camera, const Vec3& forward, const Vec3& up, float radius,
                const Vec3& focus) override;
    void SetSurfaceAmbience(const char16_t* day, const char16_t* night) override;
    void SetUnderwaterAmbience(const char16_t* day, const char16_t* night) override;
    void GetSurfaceAmbience(const char16_t** day, const char16_t** night) override;
    void GetUnderwaterAmbience(const char16_t** day, const char16_t** night) override;
    uint64_t AddRegion(const CMapAudioRegionDesc& desc, uint64_t id) override;
    void GetRegionIds(TFArray<uint64_t>* ids) override;
    bool GetRegion(uint64_t id, CMapAudioRegionDesc* desc) override;
    void RemoveRegion(uint64_t id) override;
    void RemoveRegionsInBox(const MapRect& rect) override;
    void Clear() override;
    void EnableRegion(uint64_t id, bool enabled) override;
    void CueRegion(uint64_t id, uint64_t cue, float delay) override;
    void ReapplyEnableStates() override;
    void SetDebugLog(bool on) override { m_debugLog = on; }
    void SetEnvironmentAmbience(uint64_t token, const char16_t* name) override;
    void ClearEnvironmentAmbience() override;
    void Reset() override;
    void SetDebugName(const char16_t* name) override;

    void AddAmbientWeight(const CMapAudioWeight& weight) override;

    // For the tests: the regions the last query found, and those fading out.
    const TFArray<CMapAudioRegion*>& GetActiveRegions() const { return m_active[m_activeIndex]; }
    const TFArray<CMapAudioRegion*>& GetLingeringRegions() const { return m_lingering; }
    CMapAudioRegion* FindRegion(uint64_t id);
    const CMapAudioPlayerPair& GetSurfacePair() const { return m_surfaceAmbience; }
    const CMapAudioPlayerPair& GetUnderwaterPair() const { return m_underwaterAmbience; }
    const CMapAudioPlayerPair& GetEnvironmentPair() const { return m_envAmbience; }
    const char16_t* GetDebugName() const { return m_debugName; }

private:
    struct EnvTokens {
        Token64 day;
        Token64 night;
        float weight;
    };

    void RequeryRegions(const Vec3& focus, float radius);
    void UpdateRegions(bool underwater, float dt, const Vec3& focus, const Vec3& forward, float dayWeight);
    void ApplyWeightRule(CMapAudioPlayerPair* ambience, bool inside);
    bool IsInsideArea(const Vec3& focus);
    void RunCueRequests();
    void UpdateEnvironmentAmbience(float dt, float dayWeight);
    const char16_t* EnvironmentName(Token64 token);
    float DayWeight();
    // Out of the tree, the lingering list and the current active list.
    void Detach(CMapAudioRegion* region);
    void DeleteRegion(CMapAudioRegion* region);
    void ResetCellRect() { m_cellRectValid = false; }

    NMap::IMap* m_map;
    TDictionary<Token64, MapAudioName> m_envAmbienceNames;
    EnvTokens m_envTokens = {};
    CMapAudioPlayerPair m_envAmbience;
    TDictionary<uint64_t, CMapAudioRegion*> m_regions;
    CBoxTree m_regionTree;
    TDictionary<uint64_t, bool> m_savedEnableStates;
    CMapAudioPlayerPair m_surfaceAmbience;
    CMapAudioPlayerPair m_underwaterAmbience;
    TFArray<CMapAudioRegion*> m_active[2];
    uint32_t m_activeIndex = 0;
    TFArray<MapAudioCueRequest> m_cueRequests;
    TFArray<CMapAudioRegion*> m_lingering;
    TFArray<CMapAudioWeight> m_ambientWeights;
    int32_t m_cellRect[4] = {};
    bool m_cellRectValid = false;
    bool m_debugLog = false;
    char16_t m_debugName[MAP_AUDIO_NAME_CHARS] = {};
};

}  // namespace NMapAudio

// The module's procedures: create reads the voice bank index of the "audi"
// chunk; the chunk copy keeps the chunk without its tool records (nothing
// for server maps).
IMapModule* MapAudioCreate(NMap::IMap* map, const MapModuleCreateParams* params, IPackFile* packFile);
uint32_t MapAudioCopyChunk(IPackFile* source, IPackFile* target, uint32_t mapType);
