#pragma once
// The animation machine of a visual character: picks which character
// state the model shows (standing, walking, running by direction,
// jumping, falling, swimming, hits, knockdowns, deaths, spawning,
// fidgets), looks the state up in the model's animation state machine,
// plays the transition's and then the state's action block on the base
// layer of the character's animation player, and plays one-shot actions
// (emotes, skill animations, weapon actions) on its action layer.
//
// The machine reads everything around it through IAvCharMachineOwner,
// which the visual character implements (forwarding the player, agent,
// client character and content questions to their owners).

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Game/AgentView/AvCharMachineStates.h"

#include <cstdint>

class IAgent;

namespace Animation {
class IMachine;
class IMachineActionBlock;
class IMachineActionPlayAnimation;
class IMachineState;
}  // namespace Animation

namespace AgentView {

// Bits of the visual character's flags the machine reads.
enum : uint32_t {
    AVCHAR_FLAG_FROZEN = 0x01,       // requests nothing
    AVCHAR_FLAG_BLOWN_OUT = 0x02,    // cannot react to hits
    AVCHAR_FLAG_KNOCKED_DOWN = 0x08, // cannot react to hits
    AVCHAR_FLAG_SKILL_DONE = 0x10,   // the current skill's activation is over
};

// Slot flags of the state and transition slots (the low bits come from
// the request options).
enum : uint32_t {
    CHAR_SLOT_ENDED = 0x1,
    CHAR_SLOT_DONE = 0x2,
    CHAR_SLOT_MOVE_REPLACES_A = 0x4,
    CHAR_SLOT_MOVE_REPLACES_B = 0x8,
    CHAR_SLOT_ACTION_FLAG_1 = 0x10,
    CHAR_SLOT_NAMED = 0x20,
    CHAR_SLOT_TRANSITION_EMPTY = 0x40,
    CHAR_SLOT_END_BASE = 0x80,
    CHAR_SLOT_STATE_EMPTY = 0x100,
    CHAR_SLOT_NOT_BY_BASE = 0x200,
    CHAR_SLOT_VARIANT_CHANGED = 0x400,
    CHAR_SLOT_REPEAT = 0x800,
    CHAR_SLOT_SURFACE = 0x1000,
};

// The animation tokens the machine plays by itself, as packed letter codes
// (slot 0, and for weapon actions slot 1, left empty for the stance
// letters): the flinch, the two weapon action words (draw, sheathe) and
// the three hand words (off-hand weapon, shield, one weapon).
extern const uint64_t AVCHAR_TOKEN_FLINCH;
extern const uint64_t AVCHAR_TOKEN_WEAPON_LOW[2];
extern const uint64_t AVCHAR_TOKEN_WEAPON_HIGH[3];

// The parts of the current skill's animation data the machine uses.
struct AvCharSkillAnim {
    uint64_t token;
    uint32_t firstStage;
    uint32_t finalStage;
    uint32_t stageCount;
    float stageRate;       // the rate of the stage asked for (when below the count)
    bool timingFlag;       // the timing record's flag bit 0
    float blendIn;
    float blendOut;
    bool upperBodyAllowed; // bit 2 of the skill definition's flags
};

// An emote definition's token and the timing record of the emote for the
// model (hasTiming false without one).
struct AvCharEmote {
    uint64_t token;
    bool hasTiming;
    float blendIn;
    float blendOut;
};

// The animation timing record of an animation object for the model, in
// milliseconds.
struct AvCharAnimTimingMs {
    uint32_t blendIn;
    uint32_t blendOut;
    uint32_t times[3];
};

// The weapons in hand: the hand case of a weapon action is 0 for an
// off-hand weapon, 1 for a shield (an off-hand weapon of type 16), 2 else.
struct AvCharHands {
    bool offHandWeapon; // exists, differs from the main hand and is a weapon
    uint32_t offHandWeaponType;
};

class IAvCharMachineOwner {
public:
    virtual ~IAvCharMachineOwner() = default;

    // The visual character.
    virtual uint32_t GetFlags() const = 0;
    // 0 first, 1 second, 2 third.
    virtual char GetCodeLetter(uint32_t index) const = 0;
    virtual uint32_t GetSkillId() const = 0;
    virtual Vec3 GetFacingVector() const = 0;
    virtual Vec3 GetMovementVector() const = 0;
    virtual Vec3 GetScaledMovement() const = 0;
    virtual uint32_t GetMovementMode() const = 0;
    virtual void StartTimer(uint32_t id, uint32_t delayMs) = 0;
    virtual void CancelTimer(uint32_t id) = 0;
    virtual const char16_t* GetModelName() const = 0;
    virtual bool IsModelLoaded() const = 0;
    // The Animation context's state machine for the model name, or null.
    virtual const Animation::IMachine* FindAnimMachine(const char16_t* modelName) = 0;

    // The animation player.
    virtual void QueueBaseAnimation(uint64_t token, float time, float blendIn, float blendOut,
                                    const Quat& rotation, uint32_t flags) = 0;
    virtual void QueueActionAnimation(uint32_t layer, uint64_t token, float time, float blendIn,
                                      float blendOut, uint32_t flags) = 0;
    virtual void StopAction() = 0;
    virtual void EndLoopingAction() = 0;
    virtual void SetActionRate(float rate) = 0;
    virtual void MarkBaseEnding() = 0;
    virtual void DropQueuedBase() = 0;
    virtual void ClearActionMarker() = 0;
    virtual void PlayFlinch(uint64_t token, float blendIn, float blendOut) = 0;
    virtual bool IsBaseFinished() const = 0;
    virtual bool IsBaseQueued() const = 0;
    virtual bool IsActionQueued() const = 0;
    virtual bool IsFullBodyActionQueued() const = 0;
    virtual bool IsFullBodyActionPlaying() const = 0;
    // The playing action's flags hold 0x100.
    virtual bool IsActionFlag8() const = 0;

    // The agent.
    virtual uint32_t GetMedium() const = 0;
    virtual float GetSpeed() const = 0;
    virtual float GetTurnRate() const = 0;
    virtual Vec3 GetPosition() const = 0;
    virtual Vec3 GetFacing() const = 0;

    // The client character.
    virtual bool IsDead() const = 0;
    virtual bool IsDowned() const = 0;
    virtual bool IsAlert() const = 0;       // HasFlag6
    virtual bool IsJumpPending() const = 0; // HasFlag10
    virtual bool IsPlayer() const = 0;
    virtual bool IsMonsterPlayerClone() const = 0;
    virtual uint64_t GetVariantValueA() const = 0;
    virtual uint64_t GetVariantValueB() const = 0;
    virtual bool HasCondition(uint32_t condition) const = 0;
    virtual bool HasDisplayDef() const = 0;
    virtual float GetAnimRateFactor() const = 0;
    // The speed of the definition the model is built from; false without one.
    virtual bool GetDefinitionSpeed(float* speed) const = 0;
    virtual bool IsOrderBusy() const = 0;
    // The current skill animation data at a stage; false without it.
    virtual bool GetSkillAnim(uint32_t skillId, uint32_t stage, AvCharSkillAnim* out) const = 0;
    // Tells the attacker's current skill animation data that its hit landed.
    virtual void NotifyHitLanded(IAgent* attacker, uint32_t hit) = 0;
    virtual AvCharHands GetHands() const = 0;

    // Content and effects.
    virtual bool FindEmote(uint32_t emoteId, AvCharEmote* out) const = 0;
    // The item's definition type code, 0 without one.
    virtual uint32_t GetItemTypeCode(uint32_t itemId) const = 0;
    virtual float GetFallDistanceLandHard() const = 0;
    virtual void PlayLandingEffect(bool hard) = 0;
    virtual uint32_t GetTickMs() const = 0;
};

// One state slot (the state playing, or done).
struct CharMachineSlot {
    const Animation::IMachineState* node = nullptr;
    uint32_t state = AvChar::CHAR_STATE_NONE;
    uint32_t flags = 0;
};

// The transition into the newest state.
struct CharMachineTransitionSlot {
    uint32_t flags = CHAR_SLOT_DONE;
    const Animation::IMachineState* fromNode = nullptr;
    const Animation::IMachineState* node = nullptr;
    uint32_t state = AvChar::CHAR_STATE_NONE;
    uint32_t options = 0;
    uint32_t transition = AvChar::CHAR_TRANSITION_NONE;
};

// A request waiting for the next frame's commit.
struct CharMachineRequest {
    uint32_t flags = 2;
    uint32_t state = AvChar::CHAR_STATE_NONE;
    uint32_t options = 0;
    uint32_t transition = AvChar::CHAR_TRANSITION_NONE;
};

class CAvCharMachine {
public:
    // The answer of PlayAction when the action takes the full body.
    static constexpr uint32_t PLAY_ACTION_FULL_BODY = 6;
    static constexpr float LIGHTWEIGHT_SECONDS = 2.0f;
    static constexpr float LAND_MIN_DISTANCE = 32.0f;
    static constexpr float TUMBLE_SPEED = 900.0f;
    static constexpr uint32_t FLINCH_INTERVAL_MS = 500;
    static constexpr float PLAYER_RUN_SPEED = 105.0f;
    static constexpr float PLAYER_SPRINT_SPEED = 280.0f;
    static constexpr uint32_t CONDITION_LIMP = 6;

    void Init(IAvCharMachineOwner* owner);
    void Reset();
    void OnModelReady();
    void Advance(float elapsed);

    void RequestState(uint32_t tag, uint32_t state, uint32_t options, uint32_t transition);
    void RequestMovementState(uint32_t tag, uint32_t state);
    void EndCurrentState(uint32_t tag);
    // The variant that does nothing when skip is 1.
    void EndCurrentState(uint32_t tag, uint32_t skip);
    // 2 "Turn 90 Left", 4 "Turn 180", 6 "Turn 90 Right", else none; answers
    // the name index.
    uint32_t SetTurnTransition(uint32_t turnCode);
    bool HasState(uint32_t state) const;
    void OnFidgetTimer(uint32_t timerId);
    void OnLand(float fallDistance);

    void OnHit(uint32_t hit, IAgent* attacker, uint32_t hitFlags);
    void OnDeath(uint32_t previousLifeState, uint32_t damageKind, uint32_t deathFlags);
    void CheckDead();
    void RequestDowned();
    void RequestStun(bool on);
    void RequestKnockback(const Vec3* sourcePosition, float distance);
    void RequestKnockdown(const Vec3* sourcePosition, bool flag);
    void RequestRecover();
    void RequestRecoverFromHealthState(uint32_t previousLifeState);
    void RequestEvade(uint32_t direction);
    void RequestPickup(uint32_t itemId);
    void RequestBlowout();
    void RequestRecoverForward();
    void RequestRecoverForwardOnce();
    void RequestSplat();
    void RequestWaterFloat();
    void RequestWaterSink();
    void PlayWeaponAction(uint32_t flags);

    // Answers PLAY_ACTION_FULL_BODY when the action took the full body
    // (and ended the state), else 0.
    uint32_t PlayAction(uint32_t tag, uint32_t layerFlag, uint64_t token, float time, float blendIn,
                        float blendOut, uint32_t options);
    void PlayEmote(uint32_t emoteId, uint32_t durationMs);
    // timing null: the model has no timing record for the object.
    void PlayTimedAnimation(uint64_t token, const AvCharAnimTimingMs* timing);
    void PlaySkillAnimation(uint32_t skillId, uint32_t stage);

    // Views for the visual character and tests.
    uint32_t GetRequestTag() const { return m_requestTag; }
    const CharMachineSlot& GetStateSlot() const { return m_stateSlot; }
    const CharMachineTransitionSlot& GetTransitionSlot() const { return m_transitionSlot; }
    const CharMachineRequest& GetPendingRequest() const { return m_request; }
    uint32_t GetNextTransition() const { return m_nextTransition; }
    uint32_t GetDirection2d() const { return m_direction2d; }
    uint32_t GetDirection3d() const { return m_direction3d; }
    uint32_t GetCurrentDirection2d() const { return m_currentDirection2d; }
    uint32_t GetJumpDirection() const { return m_jumpDirection; }
    uint64_t GetVariantKey() const { return m_variantKey; }
    float GetTimeInState() const { return m_timeInState; }
    const Animation::IMachine* GetAnimMachine() const { return m_machine; }

private:
    struct PendingOptions {
        bool set = false;
        float blendIn = -1.0f;
        float blendOut = -1.0f;
        uint32_t bits = 0;
    };

    bool IsInWater() const;
    bool StateSlotOver() const;
    bool TransitionSlotOver() const;
    void MarkStateDone();
    void StartFidgetTimer();
    void RefreshVariantKey();
    void UpdateDirections();
    void ChooseMovementState();
    uint32_t ChooseGroundStandingState(bool idling);
    uint32_t ChooseGroundMovingState();
    uint32_t ChooseWaterStandingState(bool idling) const;
    uint32_t ChooseAirState(const std::array<uint32_t, AvChar::JUMP_DIRECTIONS>& table);
    void SetJumpFromCurrentDirection();
    bool CanChooseMovement() const;
    bool IdlingAllowed() const;
    void CommitRequest();
    bool PlayTransition();
    void EnterStateSlot(uint32_t state, uint32_t flags);
    uint32_t BlockFlags() const;
    bool RunActionBlock(const Animation::IMachineActionBlock* block, uint32_t blockFlags);
    void PlayAnimationAction(const Animation::IMachineActionPlayAnimation* action, uint32_t blockFlags);
    bool HoldsControlState() const;
    bool CanReact() const;
    bool SourceLiesBehind(const Vec3* sourcePosition) const;
    uint32_t Pick(uint32_t waterState, uint32_t groundState) const;
    void Request(uint32_t tag, uint32_t state, uint32_t options);
    void Flinch();
    uint32_t ChooseDeathState(uint32_t previousLifeState, uint32_t damageKind) const;
    bool RequestThreaten();
    // Letter slot 0 filled with the letter when it is empty.
    static uint64_t FillLetter0(uint64_t token, char letter);

    IAvCharMachineOwner* m_owner = nullptr;
    uint32_t m_requestTag = 0;
    CharMachineSlot m_stateSlot;
    CharMachineTransitionSlot m_transitionSlot;
    const Animation::IMachine* m_machine = nullptr;
    uint32_t m_direction2d = 0;
    uint32_t m_direction3d = 0;
    uint32_t m_currentDirection2d = AvChar::DIRECTION_2D_CURRENT_NONE;
    uint32_t m_variantFlags = 0;
    uint32_t m_jumpDirection = AvChar::JUMP_DIRECTION_UNSET;
    uint32_t m_lastFlinchMs = 0;
    bool m_flinched = false;
    PendingOptions m_options;
    uint32_t m_nextTransition = AvChar::CHAR_TRANSITION_NONE;
    Quat m_rotation = MATH_QUAT_IDENTITY;
    CharMachineRequest m_request;
    float m_timeInState = 0.0f;
    float m_speed = 0.0f;
    uint64_t m_variantKey = 0;
};

}  // namespace AgentView
