#pragma once
// A character's order manager. The agent world tells the character of every
// behaviour command its agent begins, completes, ends or drops; the manager
// turns each into an order (ChCliOrder.h) and keeps at most one running
// order on each of two tracks. For the controlled character it also
// predicts the player's own actions: it builds local orders, runs them on
// the local agent when the agent allows it, recognises the agent's echo by
// the behaviour id and sends the matching requests as agent signals.
//
// Requests of a character that is not the controlled one are reported and
// do nothing. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/Point3f.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimer.h"

#include <cstdint>

namespace CharCommon {
class ISkillAnimationData;
}

namespace Content {
class ISkillDef;
}

namespace CharClient {

class CCharacter;
class COrder;
class COrderSkill;

enum : uint32_t {
    // No skill order runs.
    SKILLBAR_SLOT_NONE = 17,
    // Signal modes (the command flags of a sent signal).
    ORDER_SIGNAL_MODE_NOW = 0,
    ORDER_SIGNAL_MODE_QUEUED = 3,
    // Signal codes the manager sends and takes.
    ORDER_SIGNAL_TRACK_INTERRUPT = 38,
    ORDER_SIGNAL_INTERACT_CHARACTER = 39,
    ORDER_SIGNAL_ENTER_WALK_MODE = 43,
    ORDER_SIGNAL_FINISH_TARGET = 44,
    ORDER_SIGNAL_INTERACT = 45,
    ORDER_SIGNAL_LEAVE_WALK_MODE = 50,
    ORDER_SIGNAL_PICKUP = 51,
    ORDER_SIGNAL_REVIVE_TARGET = 53,
    ORDER_SIGNAL_USE_SKILL = 54,
    ORDER_SIGNAL_USE_SKILL_AT = 55,
    // The server's skill signals.
    ORDER_SIGNAL_SKILL_RESULT_BYTE = 54,
    ORDER_SIGNAL_SKILL_RESULT = 55,
    ORDER_SIGNAL_SKILL_STAGE = 57,
    ORDER_SKILL_RESULT_BYTE_SIGNAL_BYTES = 2,
    // The manager's timer's command flags for the delayed jump.
    ORDER_TIMER_JUMP_COMMAND_FLAGS = 3,
};

class IOrderMgr {
public:
    virtual uint32_t GetActiveSkillbarSlot() const = 0;
    virtual const CharCommon::ISkillAnimationData* GetActiveSkillAnimation() const = 0;
    virtual bool GetControlTiming(uint32_t* startMs, uint32_t* durationMs) const = 0;
    virtual bool IsFinishingTarget(const IAgent* agent) const = 0;
    virtual bool IsTrackMovable(uint32_t track) const = 0;
    virtual bool IsEmoting() const = 0;
    virtual bool IsMoving() const = 0;
    virtual bool HasActiveOrder(uint32_t track) const = 0;
    virtual bool IsRevivingTarget(const IAgent* agent) const = 0;
    virtual void SignalTrackInterrupt(uint32_t track, uint8_t value) = 0;
    virtual void RequestInteractCharacter(IAgent* targetAgent) = 0;
    // The one-byte requests without data: codes 40 to 43, 49, 50, 52 and
    // 56 (another code is reported and not sent).
    virtual void RequestPlain(uint8_t code) = 0;
    virtual void RequestEnterWalkMode() = 0;
    virtual void RequestEvade(uint32_t direction) = 0;
    virtual void RequestFace(const Vec3& localFacing) = 0;
    virtual void RequestFinishTarget(IAgent* targetAgent) = 0;
    virtual void RequestInteract(IAgent* targetAgent) = 0;
    virtual void RequestJump() = 0;
    virtual void RequestLeaveWalkMode() = 0;
    virtual void RequestMoveDir(const Vec3& direction, const Vec3& localFacing) = 0;
    virtual void RequestFollow(IAgent* targetAgent, float distance) = 0;
    // A rate of exactly 0 stops instead.
    virtual void RequestRotate(float rate) = 0;
    virtual void RequestStop() = 0;
    virtual bool AssertControlled() const = 0;
    virtual void RequestPickup(IAgent* itemAgent) = 0;
    virtual void RequestReviveTarget(IAgent* targetAgent) = 0;
    virtual void RequestUseSkill(IAgent* targetAgent, uint32_t skillbarSlot) = 0;
    virtual void RequestUseSkillAt(const Point3f& position, uint32_t skillbarSlot) = 0;

protected:
    ~IOrderMgr() = default;
};

class COrderMgr final : public IOrderMgr, public Agent::CAgentTimer {
public:
    explicit COrderMgr(CCharacter* owner);
    // Deletes the orders without aborting them.
    ~COrderMgr() override;
    COrderMgr(const COrderMgr&) = delete;
    COrderMgr& operator=(const COrderMgr&) = delete;

    bool IsControlled() const { return m_isControlled != 0; }
    void SetControlled(bool controlled) { m_isControlled = controlled ? 1 : 0; }

    // The agent's behaviour commands, with the command flags (bit 0x10:
    // track 1) and the behaviour record.
    void OnBehaviorBegin(uint32_t commandFlags, const AgentBehavior& behavior);
    void OnBehaviorComplete(uint32_t commandFlags, const AgentBehavior& behavior);
    // The command ended cancelled: the order is aborted, the owner hears
    // OnOrderAborted.
    void OnBehaviorEnd(uint32_t commandFlags, const AgentBehavior& behavior);
    // The command was dropped: the order is aborted quietly.
    void OnBehaviorAbort(uint32_t commandFlags, const AgentBehavior& behavior);

    void AbortAll();
    void RequestLandSplat();

    // The server's signals to the skill order of the command's track whose
    // behaviour id is the signal's: 54 {54, result byte}, 55 the result,
    // 57 {57, stage, stage flags}. Another order, or none, ignores them.
    void OnSkillResultByte(uint32_t commandFlags, const AgentBehavior& signal);
    void OnSkillResult(uint32_t commandFlags, const AgentBehavior& signal);
    void OnSkillStage(uint32_t commandFlags, const AgentBehavior& signal);
    // A skill aborted before its activation keeps track 1 busy for the
    // rest of its time (the controlled character only); a queued order
    // waits aside.
    void StartAftercast(uint32_t durationMs);
    // Unlinks the manager's timer; reported when it is not scheduled.
    void StopTimer();

    // The running order of a track (0 or 1), the queued local order.
    COrder* GetActive(uint32_t track) const { return track < 2 ? m_active[track] : nullptr; }
    COrder* GetQueued() const { return m_queued; }
    // A running aftercast, or a server skill not yet activated, keeps new
    // skills back.
    bool HoldsSkills() const;

    // IOrderMgr.
    uint32_t GetActiveSkillbarSlot() const override;
    const CharCommon::ISkillAnimationData* GetActiveSkillAnimation() const override;
    bool GetControlTiming(uint32_t* startMs, uint32_t* durationMs) const override;
    bool IsFinishingTarget(const IAgent* agent) const override;
    bool IsTrackMovable(uint32_t track) const override;
    bool IsEmoting() const override;
    bool IsMoving() const override;
    bool HasActiveOrder(uint32_t track) const override;
    bool IsRevivingTarget(const IAgent* agent) const override;
    void SignalTrackInterrupt(uint32_t track, uint8_t value) override;
    void RequestInteractCharacter(IAgent* targetAgent) override;
    void RequestPlain(uint8_t code) override;
    void RequestEnterWalkMode() override;
    void RequestEvade(uint32_t direction) override;
    void RequestFace(const Vec3& localFacing) override;
    void RequestFinishTarget(IAgent* targetAgent) override;
    void RequestInteract(IAgent* targetAgent) override;
    void RequestJump() override;
    void RequestLeaveWalkMode() override;
    void RequestMoveDir(const Vec3& direction, const Vec3& localFacing) override;
    void RequestFollow(IAgent* targetAgent, float distance) override;
    void RequestRotate(float rate) override;
    void RequestStop() override;
    bool AssertControlled() const override;
    void RequestPickup(IAgent* itemAgent) override;
    void RequestReviveTarget(IAgent* targetAgent) override;
    void RequestUseSkill(IAgent* targetAgent, uint32_t skillbarSlot) override;
    void RequestUseSkillAt(const Point3f& position, uint32_t skillbarSlot) override;

    // CAgentTimer: the delayed jump.
    void OnTimer() override;

private:
    bool CheckControlled(const char* request) const;
    void PredictSkill(uint32_t skillbarSlot, IAgent* targetAgent);
    void SendSignal(const uint8_t* bytes, uint32_t byteCount, uint32_t mode);
    void SendAgentSignal(uint8_t code, IAgent* targetAgent);
    void SetActive(uint32_t track, COrder* order);
    // Queues a local order and tries it; an order that cannot run is
    // dropped. False when the character is not the controlled one (the
    // order is deleted).
    bool RequestLocal(COrder* order);
    void CancelQueued();
    bool CanExecuteQueued() const;
    bool TryExecuteQueued();
    void AbortTrack(uint32_t track);
    void RemoveActive(uint32_t track);
    // The running order of the command's track whose id is the record's.
    COrder* FindMatching(uint32_t commandFlags, const AgentBehavior& behavior) const;
    // The same, only a server skill order.
    COrderSkill* FindSkillOrder(uint32_t commandFlags, const AgentBehavior& signal) const;
    // The first running server skill order, track 0 first.
    const COrderSkill* FirstSkillOrder() const;
    // A running skill order targets the agent with the skill.
    bool IsSkillOrderedAt(const IAgent* agent, const Content::ISkillDef* skillDef) const;

    CCharacter* m_owner;
    COrder* m_active[2] = {};
    COrder* m_queued = nullptr;
    uint32_t m_isControlled = 0;
    bool m_startingAftercast = false;
};

// The track a command's flags select.
inline uint32_t OrderTrackOf(uint32_t commandFlags) {
    return (commandFlags >> 4) & 1;
}

}  // namespace CharClient
