#pragma once
// What the view asks of the agents: the agent view context (start, stop,
// advance, the load phase's model counts), the agent selection (advance,
// gameplay or null mode) and the agent world (start, stop, the controlled
// agent).
// Client context thread only.

#include "Game/Agent/Agent.h"

namespace AgentView {

class CAgents final : public Agent::IAgents {
public:
    void ViewInit() override;
    void ViewAdvance(float gameStep) override;
    // Starts and stops the agent view context.
    void ViewConnect() override;
    void ViewDisconnect() override;
    // Models loaded and requested in the load phase.
    void GetAssetCounts(uint32_t* loaded, uint32_t* total) override;
    // A new map: a new load phase with fresh counts.
    void OnRelocate() override;
    // The load phase ends when the gameplay view begins.
    void OnGameplay() override;
    void OnResume() override {}
    void SelectAdvance(float gameStep) override;
    // Gameplay mode, or the null mode.
    void SelectSetGameplay(bool on) override;
    void SelectDisconnect() override;
    // Stops and starts the agent world on the map's collision scene.
    void Clear() override;
    void Start() override;
    bool GetControlled(Vec3* facing, Vec3* position, Vec3* velocity) override;
    uint32_t GetCaptureTiles() override { return 0; }
};

}  // namespace AgentView
