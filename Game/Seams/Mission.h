#pragma once
// The other clients of the map, mission and
// story contexts, until they exist: they are told nothing and advance
// nothing. The mission clients derive from this for those entries.

#include "Game/Mission/Mission.h"

class CSeamMission : public Mission::IClients {
public:
    void OnGameConnected(uint32_t client) override {}
    void OnGameDisconnected(uint32_t client) override {}
    void OnGameplay() override {}
    void PvpAdvance(uint32_t ms) override {}
    void WvwAdvance(uint32_t scaledMs) override {}
};
