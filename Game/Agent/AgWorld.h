#pragma once
// The agent world: every agent the game server placed in the map, by its
// server id, stepped by the map's collision scene (the world is the scene's
// first listener). It fires the agent timers, runs the server's commands at
// the tick they fall due behind a self-adjusting delay, and reports that
// delay to the server. One world per thread context; client context thread
// only.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CollideNotify.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

class ICollider;
class ICollideScene;
struct AgentContext;

namespace Agent {

class CAgentBase;
class CCommand;
class IMsgSender;

enum : uint32_t {
    AGENT_WORLD_FLAG_ACTIVE    = 0x1,
    AGENT_WORLD_FLAG_ADVANCING = 0x2,
};

enum : uint32_t {
    // Agent ids are 16-bit on the wire; the world holds none at or past this.
    AGENT_WORLD_ID_LIMIT = 1u << 16,
    // Ticks between delay reports, at least.
    AGENT_COMMAND_DELAY_REPORT_TICKS = 12,
};

// The command delay: how far the server's ticks lag behind ours, and what
// that makes commands wait.
struct CommandDelayState {
    uint32_t delayMs = 0;
    uint32_t serverDelayMs = 0;
    int32_t lead = 0;  // ticks
    uint32_t lastLocalTick = 0;
    uint32_t lastDueTick = 0;
    uint32_t lastReportTick = 0;
    uint32_t slack = 0;
    // A command was delayed since the start (tick 0 is a tick like others).
    bool hasCommand = false;
};

class CWorld final : public ICollideSceneNotify {
public:
    CWorld();
    ~CWorld() override;
    CWorld(const CWorld&) = delete;
    CWorld& operator=(const CWorld&) = delete;

    // Joins the scene's listeners first of all (a world without a scene is
    // never stepped). The world's timer heap becomes the thread's while the
    // world runs.
    void Start(AgentContext* context, ICollideScene* scene);
    // Leaves the scene and destroys every agent (nothing when inactive).
    void Stop();

    // From the agent base's construction and the end of its destruction.
    void AddAgent(uint32_t agentId, CAgentBase* agent);
    void RemoveAgent(CAgentBase* agent);
    // Destroys the agent holding the id (a create over a used id).
    void DestroyAgentId(uint32_t agentId);
    // A destroy requested while the world advances runs at the step's end.
    void DeferDestroy(CAgentBase* agent);

    // A server command falling due at the server tick; the world owns it.
    void QueueCommandAtTick(uint32_t agentId, uint32_t serverTick, CCommand* command);
    // A command raised on the client for its agent; the world owns it.
    void QueueCommand(CCommand* command);
    // The delay in ms of a command stamped with the server tick, arriving
    // at the local tick; updates the delay state.
    uint32_t ComputeCommandDelay(uint32_t localTick, uint32_t serverTick);
    uint32_t NextCommandId();
    void SetControlledAgent(uint32_t agentId);
    // The delay the server reports it holds commands back by.
    void SetServerDelay(uint32_t delayMs) { m_delay.serverDelayMs = delayMs; }

    // Active (entered, revealed, not destroying) agents of the categories
    // in the mask within the radius of the centre, in no order.
    void FindAgentsInSphere(const Vec3& centre, float radius, uint32_t categoryMask, TFArray<IAgent*>* out);
    void AddTimer(CAgentTimer* timer);

    bool IsActive() const { return (m_flags & AGENT_WORLD_FLAG_ACTIVE) != 0; }
    bool IsAdvancing() const { return (m_flags & AGENT_WORLD_FLAG_ADVANCING) != 0; }
    bool IsClient() const;
    bool IsServer() const;
    CAgentBase* GetAgent(uint32_t agentId) const;
    uint32_t GetControlledId() const { return m_controlledId; }
    uint32_t GetTime() const { return m_time; }
    uint32_t GetTick() const { return m_tick; }
    ICollideScene* GetScene() const { return m_scene; }
    CAgentTimerHeap* GetTimers() { return &m_timers; }
    const CommandDelayState& GetDelayState() const { return m_delay; }
    uint32_t GetTypeCount(uint32_t agentType);
    uint32_t GetCategoryCount(uint32_t category) const;
    // Where commands and the delay report are written (the game server's
    // connection unless replaced; null restores it).
    IMsgSender* GetSender() const { return m_sender; }
    void SetSender(IMsgSender* sender);
    // Message 142 with the delay (at most 0xFFFE).
    void ReportCommandDelay(uint32_t delayMs);

    // A command's timer fired: opens the scene batch for a run of batched
    // commands and closes it after one.
    void OnCommandTimer(const CCommand* command);

    // ICollideSceneNotify.
    void OnSceneAdvanceBegin(uint32_t stepMs, uint32_t tick) override;
    void OnSceneAdvanceEnd(uint32_t stepMs, uint32_t tick) override;
    void OnObjectSection(uint32_t sectionId, uint64_t objectId) override;

private:
    void DeleteAll();
    void FireTimers();
    void SetBatch(bool open);
    void Schedule(CCommand* command, uint32_t dueMs);
    void CountAgent(const CAgentBase* agent, int32_t change);
    void MarkControlled(uint32_t agentId, bool controlled);
    bool IsControlledChar(const CAgentBase* agent) const;

    ICollideScene* m_scene = nullptr;
    AgentContext* m_context = nullptr;
    TDictionary<uint32_t, uint32_t> m_typeCounts;
    TList<CAgentBase> m_live;
    TList<CAgentBase> m_deleting;
    TFArray<CAgentBase*> m_agents;
    TFArray<CAgentBase*> m_deferred;
    CAgentTimerHeap m_timers;
    CommandDelayState m_delay;
    uint32_t m_categoryCounts[AGENT_CATEGORY_COUNT] = {};
    uint32_t m_timerSequence = 0;
    uint32_t m_commandId = 0;
    uint32_t m_controlledId = 0;
    uint32_t m_flags = 0;
    uint32_t m_tick = 0xFFFFFFFFu;
    uint32_t m_time = 0;
    bool m_batchOpen = false;
    IMsgSender* m_sender;
};

}  // namespace Agent

// The agent API of the calling thread's agent context.
Agent::CWorld* AgentWorldGet();
// Starts the world on the current map's collision scene.
void AgentWorldStart();
void AgentWorldStop();
bool AgentWorldIsServer();
// Null for ids out of range and empty slots.
IAgent* AgentGetById(uint32_t agentId);
uint32_t AgentGetControlledId();
void AgentFindInSphere(const Vec3& centre, float radius, uint32_t categoryMask, TFArray<IAgent*>* out);
// The agent whose collider it is, or null.
IAgent* AgentFromCollider(ICollider* collider);
uint32_t AgentWorldGetTime();
// The client's values whatever the player; 0 without a world.
uint32_t AgentWorldGetCommandDelay(uint32_t player);
uint32_t AgentWorldGetServerDelay(uint32_t player);
