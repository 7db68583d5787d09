#pragma once
// The map, mission and story contexts, until they exist: the player is never
// connected to a map and there is no current map.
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
    void MapLayoutSubscribe(MapLayoutClient::IContextNotify* notify) override {}
    void MapLayoutUnsubscribe(MapLayoutClient::IContextNotify* notify) override {}
    void MapLayoutAdvance(float gameStep) override {}
    void PortalLoaderCreate() override {}
    void PortalLoaderDestroy() override {}
    void PortalLoaderAdvance(float rawStep) override {}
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
