#pragma once
// A quiet set of the mission clients for tests of their callers: the player
// is never connected, there is no map and no stored character data, no
// join, the map portal loader is always ready and the map layout client is
// told nothing. Tests derive from it to watch the calls.

#include "Game/Seams/Mission.h"

class CMissionTestClients : public CSeamMission {
public:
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
    bool IsInGame() override { return inGame; }
    void SetRedirecting() override {}
    bool GetMapDefData(const uint8_t** data, uint32_t* bytes) override { return false; }
    void SetTextLanguage(uint32_t language) override {}
    void SetAudioLanguage(uint32_t language) override {}
    void TimeOfDaySetMap(uint32_t mapId) override {}
    void HintAdvance(float) override {}
    void PortalLoaderCreate() override {}
    void PortalLoaderDestroy() override {}
    void PortalLoaderAdvance(float rawStep) override {}
    void PortalLoaderStartMap(uint32_t mapId) override {}
    bool PortalLoaderIsManifestReady() override { return true; }
    bool PortalLoaderPreparePosition(const Vec3& position) override { return false; }
    bool PortalLoaderAreModelsDone() override { return true; }
    void PortalLoaderMapComplete() override {}
    uint32_t PortalLoaderGetPreloadCount() override { return 0; }
    void MapLayoutSubscribe(MapLayoutClient::IContextNotify* notify) override {}
    void MapLayoutUnsubscribe(MapLayoutClient::IContextNotify* notify) override {}
    void MapLayoutAdvance(float gameStep) override {}
    void InstanceAdvance(float gameStep) override {}
    void MarkerAdvance(float gameStep) override {}
    void WorldMapAdvance(float gameStep) override {}
    void CinematicAdvance(float gameStep) override {}
    void CinematicPlay(const char16_t* name) override {}
    void SequenceAdvance(uint32_t ms) override {}

    // What IsInGame answers (message 382 arrived).
    bool inGame = false;
};
