#pragma once
// The agent selection context: seven selections recomputed every frame
// from the agents around the controlled character, the camera and the
// cursor, each change told to the listeners.

#include "Game/AgentView/AvSelect.h"
#include "Game/AgentView/AvSelectWorld.h"

#include "Game/Agent/AgAgent.h"

#include "Core/Collections/List.h"
#include "Core/Collections/TagList.h"
#include "Services/SpareList/SpareList.h"

namespace AgentSelectionInt {

inline constexpr float SELECT_AUTO_RANGE = 1800.0f;
inline constexpr float SELECT_GATHER_RADIUS = 4000.0f;
inline constexpr float SELECT_CYCLE_RANGE = 3000.0f;
inline constexpr float SELECT_CLOSE_RANGE = 168.0f;
inline constexpr float SELECT_AUTO_CONE = 1.04719755f;  // pi / 3
inline constexpr float SELECT_AUTO_SCORE_FLOOR = 0.3f;
inline constexpr float SELECT_HYSTERESIS_START = 1.1f;
inline constexpr float SELECT_HYSTERESIS_DECAY_TIME = 0.2f;
inline constexpr float SELECT_ITEM_INTERACTION_RANGE = 120.0f;
inline constexpr float SELECT_CHAR_INTERACTION_RANGE = 180.0f;
inline constexpr float SELECT_HOVER_EXTRA_RADIUS = 24.0f;
inline constexpr float SELECT_HOVER_DEPTH_LIMIT = 4000.0f;
inline constexpr float SELECT_CURSOR_RAY_LENGTH = 10000.0f;
inline constexpr uint32_t SELECT_RAY_MASK = 0x7830;
inline constexpr uint32_t SELECT_QUERY_CATEGORY_MASK = 5;
inline constexpr uint32_t SELECT_HOVER_ATTACH_TOKEN = 0xCAA1;

// Notify slots, in the listener's order.
enum : uint32_t {
    SELECT_NOTIFY_ACTION_CHASE,
    SELECT_NOTIFY_SELECTION,
    SELECT_NOTIFY_AUTO,
    SELECT_NOTIFY_ATTACK_TARGET,
    SELECT_NOTIFY_HOVER,
    SELECT_NOTIFY_INTERACTION,
    SELECT_NOTIFY_LOCKED,
    SELECT_NOTIFY_SKILL_TARGET,
    SELECT_NOTIFY_COUNT,
};

class CContext final : public IAgentSelection, public ISelectEvents {
public:
    explicit CContext(ISelectWorld* world);
    // Requires the null mode and nothing selected or registered.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    bool AgentCanBeActionChaseSelection(IAgent* agent) override;
    bool AgentCanBeSelection(IAgent* agent) override;
    bool AgentCanBeInteractionSelection(IAgent* agent) override;
    float GetAutoSelectionScore(IAgent* agent) override;
    IAgent* GetActionChaseSelection() override { return m_actionChaseSelection; }
    IAgent* GetSelection() override;
    IAgent* GetAutoSelection() override { return m_autoSelection; }
    IAgent* GetAttackTarget() override { return m_attackTarget; }
    IAgent* GetInteractionSelection() override { return m_interactionSelectionExposed; }
    IAgent* GetLockedSelection() override { return m_lockedSelection; }
    IAgent* GetHoverSelection() override { return m_hoverSelection; }
    void GetCursorRay(uint32_t* hit, Vec3* start, Vec3* hitPoint, Vec3* direction,
                      Vec3* normal) override;
    IAgent* FindTargetCandidate(uint32_t mode) override;
    void GetControls(TFArray<uint32_t>* controls) override;
    IAgent* GetSkillTargetSelection() override { return m_skillTargetSelection; }
    void Advance(float elapsed) override;
    void ClearSelection() override;
    void AddNotify(IAgentSelectionNotify* notify) override;
    void RemoveNotify(IAgentSelectionNotify* notify) override;
    void SetActionChaseSelection(IAgent* agent) override;
    void SetHoverSuppressed(uint32_t suppressed) override { m_hoverSuppressed = suppressed; }
    void SetLockedSelection(IAgent* agent) override;
    void SetSkillTargetSelection(IAgent* agent) override;
    void SetHoverEnabled(uint32_t enabled) override { m_hoverEnabled = enabled; }
    void SetCursorPosition(float x, float y) override;
    void EnterGameplayMode() override { SetContextMode(CONTEXT_MODE_GAMEPLAY); }
    void EnterMinipetBattleMode() override { SetContextMode(CONTEXT_MODE_MINIPET_BATTLE); }
    void EnterNullMode() override { SetContextMode(CONTEXT_MODE_NULL); }
    uint32_t OnControlDown(uint32_t control, uint32_t flags) override;
    uint32_t OnControlUp(uint32_t control) override;

    void OnVisualDestroyed(IAgent* agent) override { ForgetAgent(agent); }
    void OnCharacterDied(uint32_t agentId) override;
    void OnControlledStateChanged() override { ExposeInteraction(); }
    void OnControlledDestroyed() override;

    uint32_t GetContextMode() const { return m_contextMode; }
    // Any value, valid or not: an invalid one counts as the null mode.
    void SetContextMode(uint32_t mode);
    float GetAutoHysteresis() const { return m_autoHysteresis; }
    float GetAutoScore() const { return m_autoScore; }
    float GetInteractionScore(IAgent* agent) { return InteractionScore(agent); }
    void ForgetAgent(IAgent* agent);

    // Target cycling, seen from tests: the score of an agent in a mode
    // from the camera eye, the history's agents from the oldest (null for
    // one that is gone), the agent of the cursor's entry, the last mode.
    float TargetCycleScore(IAgent* agent, uint32_t mode, const Vec3& eye);
    void GetCycleHistory(TFArray<IAgent*>* agents) const;
    IAgent* GetCycleCursorAgent() const;
    uint32_t GetCycleMode() const { return m_cycleMode; }

private:
    // One agent reached by cycling, held weakly: it reads null once the
    // agent is gone.
    struct CycleEntry {
        TAgentRef agent;
        TLink<CycleEntry> link;
    };
    // The camera's eye (the origin without a camera).
    Vec3 CameraEye();
    CycleEntry* NewCycleEntry(IAgent* agent);
    void FreeCycleEntry(CycleEntry* entry);
    void ResetCycleHistory();
    // A history of the one agent, its entry the cursor.
    void RestartCycleHistory(IAgent* agent);
    CycleEntry* FindCycleEntry(IAgent* agent) const;
    // Whether the entry's agent is alive and scores in the mode; an entry
    // that fails is freed.
    bool KeepCycleEntry(CycleEntry* entry, uint32_t mode, const Vec3& eye);
    // The first kept entry from `from` on, walking forward (towards the
    // tail) or back; the entries passed are freed.
    CycleEntry* WalkCycleHistory(CycleEntry* from, bool forward, uint32_t mode, const Vec3& eye);
    // The agent in the cycle range with the highest score or the lowest
    // non-zero one, of those without a history entry when newOnly; null for
    // none.
    IAgent* FindCycleAgent(uint32_t mode, const Vec3& eye, bool highest, bool newOnly);
    IAgent* CycleStep(uint32_t mode, bool forward, const Vec3& eye);
    // Links (or moves) the entry to the history's tail, else its head.
    void LinkCycleEntryAtEnd(CycleEntry* entry, bool tail);
    // The next (forward) or previous target of a cycling control.
    void CycleTarget(uint32_t mode, bool forward);
    // The cursor's agent goes: the lock moves to the next kept entry, else
    // the previous one, else to nothing.
    void ForgetCycleCursor();
    void ForgetCycleAgent(IAgent* agent);

    // The mode as the rules read it: an invalid value is reported once and
    // counts as the null mode.
    uint32_t EffectiveMode();
    void ReportInvalidMode(uint32_t mode);
    // The controlled character, or null. Within a frame's picks it and the
    // controlled position are read once (BeginFrameFacts .. EndFrameFacts).
    const SelectControlled* Controlled();
    void ReadControlled();
    Vec3 ControlledPosition();
    Vec3 ReadControlledPosition();
    void BeginFrameFacts();
    void EndFrameFacts();
    Vec3 CameraForward();
    Vec3 SelectionPosition(IAgent* agent);
    Vec3 SelectionPosition(IAgent* agent, uint32_t type);
    Vec3 AttackTargetPosition(IAgent* agent);
    Vec3 AimPoint(IAgent* agent, uint32_t type);
    bool IsOnScreen(IAgent* agent);
    bool IsOnScreen(IAgent* agent, uint32_t type);
    bool HasLoot(IAgent* agent);
    bool ItemCanPickUp(IAgent* agent);
    // Whether the agent, of the type, at its selection position, can be
    // selected in gameplay.
    bool CanSelectInGameplay(IAgent* agent, uint32_t type, Vec3 position);
    bool CanSelectCharacter(IAgent* agent);
    bool CanSelectGadget(const SelectGadget& gadget, uint32_t attitude);
    bool CanInteract(IAgent* agent);
    bool CanInteractCharacter(IAgent* agent, const SelectControlled& controlled, uint32_t attitude);
    float InteractionScore(IAgent* agent);
    // The position counts for characters and items only.
    float InteractionScore(IAgent* agent, uint32_t type, const Vec3& position);
    // A gadget's interaction score from its distance alone.
    float GadgetInteractionReach(IAgent* agent, const Vec3& controlledPosition);
    // The horizontal reach of the auto pick.
    float AutoRange();
    // The auto score of an agent of the type at its selection position (of
    // any value when it is not selectable: it scores 0).
    float AutoScore(IAgent* agent, uint32_t type, const Vec3& position, const Vec3& forward,
                    const Vec3& controlledPosition, float range, bool selectable);
    // The score of a selectable agent within range, dx and dy away.
    float AutoScoreInRange(IAgent* agent, uint32_t type, float dx, float dy, float distSq,
                           const Vec3& forward, float range);
    bool TransformationAllowsInteraction(const SelectControlled& controlled, IAgent* agent);
    // A missing client object skips the agent; reported once per agent type.
    void ReportMissing(IAgent* agent, const char* what);

    void Query(TFArray<IAgent*>* out);
    void UpdateAutoSelection();
    void UpdateInteractionSelection();
    struct CursorRay {
        bool valid;
        bool hit;
        Vec3 direction;
        IAgent* agent;
        Vec3 point;
        Vec3 start;
        Vec3 normal;
    };
    bool HoverActive();
    // What a frame's picks read of each of its agents, once: the type, the
    // selection position and the selectability. While hovering is on the
    // same pass reads the hover shapes (m_hoverShapes).
    struct AgentFacts {
        uint32_t type;
        bool selectable;
        Vec3 position;
    };
    // Reads the facts of the frame's agents and lists the candidates.
    void ReadFrameAgentFacts(bool gameplay);
    // Lists which of the frame's agents the auto and interaction picks
    // weigh, in their order (all others score 0 there): for the auto pick
    // the selectable agents other than items within its range, for the
    // interaction pick those MayInteract keeps.
    void ListPickCandidates();
    // Whether an agent may score in the interaction pick of a controlled
    // character: the pet when there is one, else gadgets and the
    // characters and items within their reach.
    bool MayInteract(IAgent* agent, const AgentFacts& fact, bool hasControlled, IAgent* pet,
                     const Vec3& controlledPosition);
    // The frame's agent facts, with the hover shapes of its agents when
    // asked; what listeners heard since may have changed, or the shapes not
    // read while hovering was off, is read again.
    const AgentFacts* FrameAgentFacts(bool hoverShapes);
    // Picks from the agents (the frame's, whose facts are known, or a
    // cursor move's) and empties the array.
    void UpdateHoverSelection(TFArray<IAgent*>* agents, bool frameAgents);
    // The hover shapes: each selectable agent that shows an upright segment
    // to point at, with the segment's base and top (m_hoverShapes,
    // m_hoverPoints), in the agents' order; their screen points are
    // projected for all at once. Of the agents with their facts when
    // known, else null.
    void ReadHoverShapes(const TFArray<IAgent*>& agents, const AgentFacts* facts);
    // Whether a selectable agent (the type, based at its selection
    // position) shows a segment; then its base and top.
    bool ReadHoverShape(IAgent* agent, uint32_t type, Vec3 position, Vec3* points);
    // Whether a shape (based at base, projected) is a hover candidate under
    // the ray; its squared screen distance from the cursor when it is.
    bool HoverCandidate(IAgent* agent, const Vec3& base, const SelectScreenPoint& screenBase,
                        const SelectScreenPoint& screenTop, const CursorRay& ray, float rayLength,
                        float* cursorDistSq);
    float HoverScore(IAgent* agent, float cursorDistSq);
    void UpdateAttackTarget();
    void ExposeInteraction();
    void ClearAuto();
    void ClearHover();
    void ClearInteraction();
    void DropSelections();
    void Revalidate();

    IAgent* NotifyValue(uint32_t slot);
    void Fire(uint32_t slot);

    ISelectWorld* m_world;
    IAgent* m_actionChaseSelection = nullptr;
    IAgent* m_autoSelection = nullptr;
    float m_autoScore = 0.0f;
    float m_autoHysteresis = 1.0f;
    uint32_t m_contextMode = CONTEXT_MODE_NULL;
    bool m_invalidModeReported = false;
    IAgent* m_attackTarget = nullptr;
    uint32_t m_hoverSuppressed = 0;
    IAgent* m_hoverSelection = nullptr;
    IAgent* m_interactionSelectionExposed = nullptr;
    IAgent* m_interactionSelectionRaw = nullptr;
    float m_interactionScore = 0.0f;
    IAgent* m_notified[SELECT_NOTIFY_COUNT] = {};
    IAgent* m_lockedSelection = nullptr;
    uint32_t m_hoverEnabled = 1;
    float m_cursorX = 0.0f;
    float m_cursorY = 0.0f;
    CursorRay m_cursorRay = {};
    TTagList<IAgentSelectionNotify> m_notifyList;
    IAgent* m_skillTargetSelection = nullptr;
    bool m_connected = false;
    bool m_controlledRegistered = false;
    uint32_t m_missingReported = 0;  // bit per selectable agent type
    TFArray<IAgent*> m_scratchAgentArray;  // the frame's query
    TFArray<IAgent*> m_hoverAgentArray;     // a cursor move's query
    TFArray<IAgent*> m_hoverShapes;         // of a hover pick
    TFArray<Vec3> m_hoverPoints;            // each shape's base and top
    TFArray<SelectScreenPoint> m_hoverScreenPoints;
    TFArray<AgentFacts> m_scratchFacts;     // of the frame's agents
    bool m_scratchPositionsStale = false;   // listeners heard since they were read
    bool m_scratchHoverShapesStale = true;  // the same, or not read
    TFArray<unsigned> m_autoCandidates;     // indices into the frame's agents
    TFArray<unsigned> m_interactionCandidates;
    struct FrameFacts {
        Vec3 position;
        bool hasControlled;
        SelectControlled controlled;
    };
    FrameFacts m_frame = {};
    uint32_t m_frameDepth = 0;
    // Target cycling: the agents in the order first reached (head the
    // oldest), the entry last selected, the last step's mode; entries come
    // from the free list.
    TList<CycleEntry> m_cycleHistory;
    CycleEntry* m_cycleCursor = nullptr;
    uint32_t m_cycleMode = AGENT_SELECTION_CYCLE_RESET;
    CSpareList m_cycleSpare;
    TFArray<IAgent*> m_cycleAgents;  // a step's query
};

}  // namespace AgentSelectionInt
