#pragma once
// A character on the world map (the controlled character's arrow among
// them). It follows its agent between floors: every second it looks at the
// area under the agent once the agent moved 60 units. Client context
// thread only.

#include "Game/Agent/AgTimer.h"
#include "Game/MapLayout/Cli/MlCliContext.h"
#include "Game/WorldMapModel/WmmKinds.h"

namespace WorldMapModel {

// Icons of the characters (texture file ids) and their sizes.
enum : uint32_t {
    WMM_ICON_CONTROLLED = 16934064,
    WMM_ICON_ATTITUDE_0 = 16935319,
    WMM_ICON_ATTITUDE_1 = 16880265,
    WMM_ICON_ATTITUDE_2_3 = 16935320,
    WMM_ICON_OWNED = 16935322,
    WMM_ICON_COUNTDOWN = 16935318,
};
inline constexpr float WMM_AGENT_CONTROLLED_SIZE = 32.0f;
inline constexpr float WMM_AGENT_SIZE = 16.0f;
inline constexpr uint32_t WMM_FOLLOW_PERIOD_MS = 1000;

class CWorldMapAgent final : public CWorldMapModel,
                             public IWorldMapAgent,
                             public MapLayoutClient::IContextNotify,
                             public Agent::CAgentTimerQueue {
public:
    enum : uint32_t { TIMER_REMOVE = 0, TIMER_POSITION = 1 };

    // Reports "m_agent" for a null agent (the object then shows nothing).
    explicit CWorldMapAgent(IAgent* agent);
    ~CWorldMapAgent() override;

    // The model context removes the object that much later.
    void ScheduleRemoval(uint32_t durationMs);
    int32_t GetFloor() const { return m_floor; }
    bool IsControlled() const { return (m_agentFlags & AGENT_FLAG_CONTROLLED) != 0; }

    // IWorldMapModel
    IWorldMapAgent* AsAgent() override { return this; }
    IWorldMapModelBase* AsModelBase() override { return this; }
    CIGrModel* CreateModel(IWorldMapRenderer* renderer) override;
    uint32_t GetCoordType() const override { return WORLD_MAP_COORD_MAP; }
    // IWorldMapObject
    Vec2 GetPosition(IWorldMapRenderer* renderer) override;
    float GetRotation(IWorldMapRenderer* renderer) override;
    float GetScale(IWorldMapRenderer* renderer) override;
    // IWorldMapModelBase
    Vec2 GetSize(IWorldMapRenderer* renderer) override;
    IWorldMapModel* GetModel() override { return this; }
    // IWorldMapAgent
    IAgent* GetAgent() const override { return m_agent; }
    uint32_t GetAgentId() const override;
    // MapLayoutClient::IContextNotify
    void OnMapChanged(int32_t previousFloor, const uint64_t& previousAreaId, uint32_t previousAreaFlags) override;
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t id, IParam* param) override;

private:
    enum : uint32_t { AGENT_FLAG_CONTROLLED = 0x1 };

    void CheckPosition();

    IAgent* m_agent;
    Vec3 m_lastPosition;
    int32_t m_floor;
    uint64_t m_areaId;
    uint32_t m_agentFlags = 0;
};

// The icon of a character for the controlled character (0 for an agent
// that is no character the character client knows).
uint32_t WmmAgentIconFor(IAgent* agent);

}  // namespace WorldMapModel
