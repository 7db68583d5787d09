#pragma once
// Agent selection: which agent the player points at, looks at, targets and
// can interact with. One context for the process, on the client context
// thread; the view advances it once a frame and its listeners hear every
// change of a selection.

#include "Core/Basics/Math.h"
#include "Core/Collections/Array.h"

#include <cstdint>

class IAgent;

// Context modes: nothing is selectable outside gameplay mode.
enum : uint32_t {
    CONTEXT_MODE_GAMEPLAY = 0,
    CONTEXT_MODE_MINIPET_BATTLE = 1,
    CONTEXT_MODE_NULL = 2,
};

// Targeting controls the context answers (GetControls lists them).
enum : uint32_t {
    // Held: the auto selection stays locked until it is released.
    AGENT_SELECTION_CONTROL_LOCK = 147,
    // A fresh cycle: the nearest foe or friend.
    AGENT_SELECTION_CONTROL_NEAREST_FOE = 175,
    AGENT_SELECTION_CONTROL_NEAREST_FRIEND = 176,
    // The next foe or friend in front of the camera (Tab is the first).
    AGENT_SELECTION_CONTROL_CYCLE_FOE = 177,
    AGENT_SELECTION_CONTROL_CYCLE_FRIEND = 178,
};

// The control flag that reverses the cycling direction (Shift).
inline constexpr uint32_t AGENT_SELECTION_CONTROL_FLAG_REVERSE = 4;

// Target cycling modes; the reset value is the mode before any step.
enum : uint32_t {
    AGENT_SELECTION_CYCLE_FOES = 0,
    AGENT_SELECTION_CYCLE_FRIENDS = 1,
    AGENT_SELECTION_CYCLE_RESET = 2,
};

// Each event fires only when its selection differs from the value last
// notified; it passes that previous value, the listener reads the new one
// from the context.
class IAgentSelectionNotify {
public:
    virtual void OnActionChaseSelectionChanged(IAgent* previous) {}
    virtual void OnSelectionChanged(IAgent* previous) {}
    virtual void OnAutoSelectionChanged(IAgent* previous) {}
    virtual void OnAttackTargetChanged(IAgent* previous) {}
    virtual void OnHoverSelectionChanged(IAgent* previous) {}
    virtual void OnInteractionSelectionChanged(IAgent* previous) {}
    virtual void OnLockedSelectionChanged(IAgent* previous) {}
    virtual void OnSkillTargetSelectionChanged(IAgent* previous) {}

protected:
    ~IAgentSelectionNotify() = default;
};

class IAgentSelection {
public:
    virtual bool AgentCanBeActionChaseSelection(IAgent* agent) = 0;
    virtual bool AgentCanBeSelection(IAgent* agent) = 0;
    virtual bool AgentCanBeInteractionSelection(IAgent* agent) = 0;
    virtual float GetAutoSelectionScore(IAgent* agent) = 0;
    virtual IAgent* GetActionChaseSelection() = 0;
    // The locked selection, else the auto selection.
    virtual IAgent* GetSelection() = 0;
    virtual IAgent* GetAutoSelection() = 0;
    virtual IAgent* GetAttackTarget() = 0;
    // The interaction selection others see (the controlled character may
    // interact with it now).
    virtual IAgent* GetInteractionSelection() = 0;
    virtual IAgent* GetLockedSelection() = 0;
    virtual IAgent* GetHoverSelection() = 0;
    // The ray through the cursor, cast once per frame and cursor move; every
    // output is optional. Without a hit the hit point is +infinity and the
    // normal zero.
    virtual void GetCursorRay(uint32_t* hit, Vec3* start, Vec3* hitPoint, Vec3* direction,
                              Vec3* normal) = 0;
    // Target cycling (mode 0 foes, 1 friends): the best scoring agent in
    // the cycle range whatever the history holds, or null.
    virtual IAgent* FindTargetCandidate(uint32_t mode) = 0;
    // Empties the array and appends the targeting controls.
    virtual void GetControls(TFArray<uint32_t>* controls) = 0;
    virtual IAgent* GetSkillTargetSelection() = 0;
    virtual void Advance(float elapsed) = 0;
    virtual void ClearSelection() = 0;
    virtual void AddNotify(IAgentSelectionNotify* notify) = 0;
    virtual void RemoveNotify(IAgentSelectionNotify* notify) = 0;
    virtual void SetActionChaseSelection(IAgent* agent) = 0;
    virtual void SetHoverSuppressed(uint32_t suppressed) = 0;
    virtual void SetLockedSelection(IAgent* agent) = 0;
    virtual void SetSkillTargetSelection(IAgent* agent) = 0;
    virtual void SetHoverEnabled(uint32_t enabled) = 0;
    // Normalised screen position (-1 to 1 on both axes).
    virtual void SetCursorPosition(float x, float y) = 0;
    virtual void EnterGameplayMode() = 0;
    virtual void EnterMinipetBattleMode() = 0;
    virtual void EnterNullMode() = 0;
    virtual uint32_t OnControlDown(uint32_t control, uint32_t flags) = 0;
    virtual uint32_t OnControlUp(uint32_t control) = 0;

protected:
    ~IAgentSelection() = default;
};

// The process's one selection context.
IAgentSelection* AgentSelectionContextGet();

// What the view's agents interface forwards: the per-frame advance, the
// gameplay view starting (gameplay mode) or ending (null mode), and the
// game connection going (null mode; nothing stays selected).
void AgentSelectAdvance(float gameStep);
void AgentSelectSetGameplay(bool on);
void AgentSelectDisconnect();
