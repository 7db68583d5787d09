#pragma once
// The shared inside of every agent: what the world, the commands and the
// agent's collider talk to. It is the collider's listener, owns the
// collider, the active and pending commands and the client object the
// factory of its type made, and keeps the agent flags.
//
// A kind derives from its interface and this base, in that order (TAgent
// below does it), so the outer IAgent and the CAgentBase part are two
// addresses of one object. Its constructor, after this one: Register, make
// the collider (SetCollider), then BindClient. A kind implements the
// collider slots (enter and leave the scene, release) with its collider's
// own calls. Client context thread only.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Map/Collide/CollideNotify.h"
#include "Game/Agent/AgAgent.h"

#include <cstdint>

namespace Agent {

class CCommand;
class CWorld;

// What a new agent starts from.
struct AgentBaseSetup {
    uint32_t agentId = 0;
    uint32_t agentType = 0;
    uint8_t category = AGENT_CATEGORY_CHAR;
    uint32_t creationValue = 0;
    uint8_t agentFlags = 0;
    float radius = 0.0f;
    // The world-enter extents' size; 0 for every agent the client makes.
    float secondSize = 0.0f;
};

enum : uint32_t {
    // The layer masks of the world-enter phantom.
    AGENT_ENTER_PHANTOM_MODE_SET = 4,
    AGENT_ENTER_PHANTOM_MODE_CLEAR = static_cast<uint32_t>(-161),
};

class CAgentBase : public IColliderNotify {
public:
    CAgentBase(CWorld* world, const AgentBaseSetup& setup);
    // Deleted by the world at the start of the step after its destruction.
    ~CAgentBase() override;
    CAgentBase(const CAgentBase&) = delete;
    CAgentBase& operator=(const CAgentBase&) = delete;

    // IColliderNotify: the collider's answers.
    void OnColliderDestroyed() final { OnColliderReleased(); }
    void OnColliderEnteredScene() final { OnRevealed(); }
    void OnColliderLeftScene() final { OnConcealed(); }
    void OnVisibleEntered(ICollider* other) final { OnOverlapBegin(other); }
    void OnVisibleLeft(ICollider* other) final { OnOverlapEnd(other); }
    void OnBorderCrossed() final { OnColliderEvent(); }

    // The collider was released: the base finishes the destruction; a kind
    // that has more to do calls FinishDestroy itself.
    virtual void OnColliderReleased();
    virtual void OnRevealed();
    virtual void OnConcealed();
    virtual void OnOverlapBegin(ICollider* other);
    virtual void OnOverlapEnd(ICollider* other);
    virtual void OnColliderEvent();

    // Once per world step, then at its end.
    virtual void Advance(uint32_t stepMs);
    virtual void AdvanceEnd(uint32_t stepMs) {}

    // Command life (CCommand::Execute calls these).
    virtual void BeginCommand(CCommand* command);
    // Client-raised commands for a controlled character: the kind decides.
    virtual bool AcceptClientCommand(CCommand* command) { return false; }
    virtual void AbortCommands();
    // Tells the client, finishes and deletes the command.
    virtual void CompleteCommand(CCommand* command);
    virtual void AddPendingCommand(CCommand* command);

    // What the base kinds apply; each then writes the command to the server
    // when it is to be sent.
    virtual void ApplyAbort(CCommand* command);
    virtual void ApplyAction(CCommand* command, uint32_t durationMs);
    // Destroys now: never while the world advances.
    virtual void DestroyAgent();
    virtual void ApplyEffect(CCommand* command);
    virtual void ApplySignal(CCommand* command);
    virtual void BeginMoveOnPath(CCommand* command) {}
    virtual void CompleteMoveOnPath(CCommand* command) {}
    virtual void BeginMoveOnRail(CCommand* command) {}
    virtual void CompleteMoveOnRail(CCommand* command) {}
    virtual void BeginMoveToPoint(CCommand* command) {}
    virtual void CompleteMoveToPoint(CCommand* command) {}
    virtual void BeginMoveToPointTimed(CCommand* command) {}
    virtual void CompleteMoveToPointTimed(CCommand* command) {}
    virtual void BeginMoveToPointRotTimed(CCommand* command) {}
    virtual void CompleteMoveToPointRotTimed(CCommand* command) {}
    virtual void ApplySyncPos(CCommand* command) {}
    virtual void WorldConceal(CCommand* command) {}
    virtual void WorldEnter(CCommand* command) {}
    virtual void WorldLeave(CCommand* command) {}
    virtual void WorldReveal(CCommand* command) {}

    // Characters: the controlled mark, and the client control of a command
    // layer that a forced server command takes away.
    virtual void SetControlled(bool controlled) {}
    virtual void SetClientControlLayer(uint32_t layer, bool enabled) {}

    // A destroy command applied: destroys now, or at the step's end while
    // the world advances.
    void RequestDestroy();
    // Extents (x, y, z) with x and y both non-zero give the collider a
    // visibility phantom; modeFlag picks its mode.
    void EnterWorld(const Vec3& extents, bool modeFlag);
    void LeaveWorld();
    // The collider answers with OnRevealed and OnConcealed.
    void Reveal();
    void Conceal();
    // Hands a command raised on the client to the world.
    void RaiseCommand(CCommand* command);
    // Entered, revealed and not destroying.
    bool IsActive() const;
    void FinishDestroy();

    bool TestFlags(uint8_t flags) const { return (m_agentFlags & flags) == flags; }
    void SetFlags(uint8_t flags) { m_agentFlags = static_cast<uint8_t>(m_agentFlags | flags); }
    void ClearFlags(uint8_t flags) { m_agentFlags = static_cast<uint8_t>(m_agentFlags & ~flags); }
    uint8_t GetAgentFlags() const { return m_agentFlags; }
    IAgent* GetOuter() const { return m_outer; }
    uint32_t GetAgentIdValue() const { return m_agentId; }
    uint32_t GetAgentTypeValue() const { return m_agentType; }
    uint8_t GetCategoryValue() const { return m_category; }
    uint32_t GetCreationValueOf() const { return m_creationValue; }
    float GetRadiusValue() const { return m_radius; }
    float GetSecondSize() const { return m_secondSize; }
    CWorld* GetWorld() const { return m_world; }
    ICollider* GetCollider() const { return m_collider; }
    IAgentNotify* GetClient() const { return m_client; }
    CCommand* GetActiveCommand() const { return m_commandActive; }
    // The active command is being deleted.
    void ForgetActiveCommand() { m_commandActive = nullptr; }
    CCommand* FirstPendingCommand() const { return m_pending.Head(); }
    TFArray<uint32_t>& GetBits() { return m_bits; }
    bool TestBitValue(uint32_t bit) const;
    // The active agents whose colliders the collider sees.
    void CollectTouching(TFArray<IAgent*>* agents) const;

    CListLink m_worldLink;

protected:
    // Sets the outer face and registers the agent with the world.
    void Register(IAgent* outer);
    void SetCollider(ICollider* collider) { m_collider = collider; }
    // Makes the client object through the factory of the agent's type and
    // tells it it was created.
    void BindClient(const AgentBehavior& behavior);

    // The collider's own calls.
    virtual void ColliderEnterScene() = 0;
    virtual void ColliderLeaveScene() = 0;
    // Releases the collider; it answers with OnColliderDestroyed.
    virtual void ColliderRelease() = 0;

private:
    IAgent* AgentOf(ICollider* collider) const;

    IAgent* m_outer = nullptr;
    uint32_t m_creationValue;
    uint32_t m_agentId;
    uint32_t m_agentType;
    uint8_t m_category;
    uint8_t m_agentFlags;
    ICollider* m_collider = nullptr;
    CCommand* m_commandActive = nullptr;
    TList<CCommand> m_pending;
    IAgentNotify* m_client = nullptr;
    float m_radius;
    float m_secondSize;
    // The collider got a visibility phantom when the agent entered.
    bool m_hasPhantom = false;
    TFArray<uint32_t> m_bits;
    CWorld* m_world;
};

// A kind's outer interface and base together, with the IAgent answers that
// every kind shares; the kind adds the geometry of its collider.
template <class TInterface>
class TAgent : public TInterface, public CAgentBase {
public:
    TAgent(CWorld* world, const AgentBaseSetup& setup) : CAgentBase(world, setup) {}

    void SetTraced(bool traced) override {
        traced ? SetFlags(AGENT_FLAG_TRACED) : ClearFlags(AGENT_FLAG_TRACED);
    }
    bool IsTraced() const override { return TestFlags(AGENT_FLAG_TRACED); }
    uint32_t GetAgentId() const override { return GetAgentIdValue(); }
    uint32_t GetCreationValue() const override { return GetCreationValueOf(); }
    uint32_t GetType() const override { return GetAgentTypeValue(); }
    uint32_t GetCategory() const override { return GetCategoryValue(); }
    IAgentNotify* GetNotify() const override { return GetClient(); }
    float GetRadius() const override { return GetRadiusValue(); }
    void GetTouching(TFArray<IAgent*>* agents) override { CollectTouching(agents); }
    bool IsDestroying() const override { return TestFlags(AGENT_FLAG_DESTROYING); }
    bool IsInWorld() const override { return TestFlags(AGENT_FLAG_ENTERED_WORLD); }
    bool TestBit(uint32_t bit) const override { return TestBitValue(bit); }
    bool IsFlag0() const override { return TestFlags(AGENT_FLAG_KEEP_LOCAL); }
};

// The base of the agent that owns the collider, or null (another listener).
CAgentBase* AgentBaseFromCollider(ICollider* collider);

}  // namespace Agent
