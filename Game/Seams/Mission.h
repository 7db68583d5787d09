#pragma once
// The map, mission and story contexts, until they exist: the player is never
// connected to a map, there is no current map and no stored character
// data, no map is joined, and the map portal loader is always ready.
// Tests derive from these to watch the calls.

#include "Game/Mission/Mission.h"

class CSeamMission : public Mission::IClients {
public:
    void OnGameConnected(uint32_t client) override {}
    void OnGameDisconnected(uint32_t client) override {}
    bool IsPlayerConnected() override { return false; }
    void LeaveMap() override {}
    void RegisterHandler() override {}
    void Stop() override {}
    bool GetMapInfo(MissionMapInfo* info) override { return false; }
    void ConnectSender() override {}
    void JoinMap(uint32_t mapId) override {}
    bool IsChangingMaps() override { return false; }
    void SetLoginName(const char16_t* name) override {}
    void SetCharacter(const uint8_t id[16], const char16_t* name, uint32_t bytes,
                      const uint8_t* data) override {}
    uint32_t GetStoredMapId() override { return 0; }
    void OnMapEntered() override {}
    void SetRedirecting() override {}
    bool GetMapDefData(const uint8_t** data, uint32_t* bytes) override { return false; }
    void OnGameplay() override {}
    void SetTextLanguage(uint32_t language) override {}
    void SetAudioLanguage(uint32_t language) override {}
    void TimeOfDaySetMap(uint32_t mapId) override {}
    void MapLayoutSubscribe(MapLayoutClient::IContextNotify* notify) override {}
    void MapLayoutUnsubscribe(MapLayoutClient::IContextNotify* notify) override {}
    void MapLayoutAdvance(float gameStep) override {}
    void PortalLoaderCreate() override {}
    void PortalLoaderDestroy() override {}
    void PortalLoaderAdvance(float rawStep) override {}
    void PortalLoaderStartMap(uint32_t mapId) override {}
    bool PortalLoaderIsManifestReady() override { return true; }
    bool PortalLoaderPreparePosition(const Vec3& position) override { return false; }
    bool PortalLoaderAreModelsDone() override { return true; }
    void PortalLoaderMapComplete() override {}
    uint32_t PortalLoaderGetPreloadCount() override { return 0; }
    void MovementAdvance(float gameStep) override {}
    void MovementEnable(bool on) override {}
    uint32_t MovementIdle() override { return 0; }
    void CinematicAdvance(float gameStep) override {}
    void CinematicPlay(const char16_t* name) override {}
    void HintAdvance(float scaledStep) override {}
    void InstanceAdvance(float gameStep) override {}
    void MarkerAdvance(float gameStep) override {}
    void PvpAdvance(uint32_t ms) override {}
    void SequenceAdvance(uint32_t ms) override {}
    void WorldMapAdvance(float gameStep) override {}
    void WvwAdvance(uint32_t scaledMs) override {}
};
