#pragma once
// What the view and the language table ask of the map, mission and story
// contexts: the mission client, the map layout client, the map portal
// loader, the movement context and the other clients that the frame step
// advances or that follow the game server's connection.

#include "Core/Basics/Math.h"

#include <cstdint>

// Clients told of the game server's connection.
enum : uint32_t {
    MISSION_CINEMATIC,
    MISSION_CONVERSATION,
    MISSION_ENVIRONMENT,
    MISSION_EVENT,
    MISSION_HINT,
    MISSION_INSTANCE,
    MISSION_MAP_LAYOUT,
    MISSION_MARKER,
    MISSION_MOVEMENT,
    MISSION_OBJECTIVE,
    MISSION_POINT_OF_INTEREST,
    MISSION_PVP,
    MISSION_SCENE,
    MISSION_SCRIPT,
    MISSION_SECTOR,
    MISSION_TIME_OF_DAY,
    MISSION_TOURNAMENT,
    MISSION_WORLD_MAP,
    MISSION_WVW,
    MISSION_CLIENTS,
};

enum : unsigned { MISSION_MAP_TEXT_CHARS = 128 };

// What the world-state record keeps of the current map.
struct MissionMapInfo {
    uint32_t mapId;
    char16_t name[MISSION_MAP_TEXT_CHARS];
    char16_t nameSpace[MISSION_MAP_TEXT_CHARS];
    char16_t type[MISSION_MAP_TEXT_CHARS];
};

namespace MapLayoutClient {
class IContextNotify;
}  // namespace MapLayoutClient

namespace Mission {

class IClients {
public:
    virtual void OnGameConnected(uint32_t client) = 0;
    virtual void OnGameDisconnected(uint32_t client) = 0;
    // The mission client.
    virtual bool IsPlayerConnected() = 0;
    virtual void LeaveMap() = 0;
    virtual void RegisterHandler() = 0;
    virtual void Stop() = 0;
    // The current map; false when there is none.
    virtual bool GetMapInfo(MissionMapInfo* info) = 0;
    virtual void ConnectSender() = 0;
    // The join request of a map (0: the character's own).
    virtual void JoinMap(uint32_t mapId) = 0;
    virtual bool IsChangingMaps() = 0;
    virtual void SetLoginName(const char16_t* name) = 0;
    // The selected character's id, name and stored data.
    virtual void SetCharacter(const uint8_t id[16], const char16_t* name, uint32_t bytes,
                              const uint8_t* data) = 0;
    // The map id of the stored data it took; 0 when it took none.
    virtual uint32_t GetStoredMapId() = 0;
    virtual void OnMapEntered() = 0;
    // Whether the server let the player into the game (message 382).
    virtual bool IsInGame() = 0;
    // Marks the client as redirecting and clears its travel target.
    virtual void SetRedirecting() = 0;
    // The current map definition's data; false when there is none.
    virtual bool GetMapDefData(const uint8_t** data, uint32_t* bytes) = 0;
    // The time-of-day client, the world-map model and the cinematic client
    // learn that gameplay begins.
    virtual void OnGameplay() = 0;
    // Game messages 118 (text) and 119 (voices) while connected.
    virtual void SetTextLanguage(uint32_t language) = 0;
    virtual void SetAudioLanguage(uint32_t language) = 0;
    // The time-of-day client learns the map that was finished.
    virtual void TimeOfDaySetMap(uint32_t mapId) = 0;
    // The map layout client.
    virtual void MapLayoutSubscribe(MapLayoutClient::IContextNotify* notify) = 0;
    virtual void MapLayoutUnsubscribe(MapLayoutClient::IContextNotify* notify) = 0;
    virtual void MapLayoutAdvance(float gameStep) = 0;
    // The map portal loader.
    virtual void PortalLoaderCreate() = 0;
    virtual void PortalLoaderDestroy() = 0;
    virtual void PortalLoaderAdvance(float rawStep) = 0;
    virtual void PortalLoaderStartMap(uint32_t mapId) = 0;
    virtual bool PortalLoaderIsManifestReady() = 0;
    // Whether streaming around the position uses the manifest.
    virtual bool PortalLoaderPreparePosition(const Vec3& position) = 0;
    virtual bool PortalLoaderAreModelsDone() = 0;
    virtual void PortalLoaderMapComplete() = 0;
    virtual uint32_t PortalLoaderGetPreloadCount() = 0;
    // Advances of the frame step.
    virtual void CinematicAdvance(float gameStep) = 0;
    virtual void CinematicPlay(const char16_t* name) = 0;
    virtual void HintAdvance(float scaledStep) = 0;
    virtual void InstanceAdvance(float gameStep) = 0;
    virtual void MarkerAdvance(float gameStep) = 0;
    virtual void PvpAdvance(uint32_t ms) = 0;
    virtual void SequenceAdvance(uint32_t ms) = 0;
    virtual void WorldMapAdvance(float gameStep) = 0;
    virtual void WvwAdvance(uint32_t scaledMs) = 0;

protected:
    ~IClients() = default;
};

}  // namespace Mission

Mission::IClients* MissionClientsGet();
