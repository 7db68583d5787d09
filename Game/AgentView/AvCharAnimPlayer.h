#pragma once
// The animation player of a visual character: turns the animation machine's
// requests into sequences on the character's model. Two layers, each with a
// current and a queued channel: the base layer (locomotion and states,
// always full body) and the action layer (one-shot actions, full body or
// upper body). Requests are queued during the frame and committed once per
// frame after the machine's step. The player decides whether an action runs
// on the full body or the upper body, matches the base rate to the
// character's speed, marks channels as ending shortly before their sequence
// runs out, and keeps the three stance letters that fill the letter slots of
// animation tokens.
//
// What it reads of the visual character, its client character, its model
// and its equipment comes through IAvCharAnimPlayerOwner.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathQuat.h"
#include "Core/Common/RefLink.h"
#include "Engine/Model/AnimControl.h"

#include <cstdint>

class IModel;

namespace AgentView {

// Channel flags.
enum : uint32_t {
    CHAR_ANIM_FLAG_ROTATION_START = 0x1,
    CHAR_ANIM_FLAG_MARKER = 0x2,          // the sequence drives CHAR_ANIM_MARKER
    CHAR_ANIM_FLAG_QUIET = 0x4,           // the model request gets its quiet flag
    CHAR_ANIM_FLAG_LOOP = 0x8,            // never finishes by running out
    CHAR_ANIM_FLAG_FIXED_RATE = 0x10,     // base rate held at 1.0
    CHAR_ANIM_FLAG_KEEP_TIME = 0x20,      // start at the old base sequence's time
    CHAR_ANIM_FLAG_UPPER_MOVING = 0x40,   // upper body allowed while the character moves
    CHAR_ANIM_FLAG_RANDOM_START = 0x80,   // random start offset of up to 0.2 s
    CHAR_ANIM_FLAG_EVENT_MARKERS = 0x100, // the skill's event markers go on the sequence
    CHAR_ANIM_FLAG_BLEND_A = 0x200,
    CHAR_ANIM_FLAG_ENDING = 0x400,
    CHAR_ANIM_FLAG_OWN_BLEND = 0x800,     // the request's own blend-in always applies
    CHAR_ANIM_FLAG_NO_SEQUENCE = 0x1000,  // also: the model started no sequence
};

// Layers of a channel (requested and effective).
enum : uint32_t {
    CHAR_ANIM_LAYER_FULL_BODY = 0,
    CHAR_ANIM_LAYER_UPPER_BODY = 1,
    CHAR_ANIM_LAYER_NONE = 2,
};

// The model layers the player plays on.
enum : uint32_t {
    CHAR_ANIM_MODEL_LAYER_BASE = 0,
    CHAR_ANIM_MODEL_LAYER_UPPER = 1,
    CHAR_ANIM_MODEL_LAYER_FLINCH = 2,
};

// Channel indexes: the current and queued channels of each layer.
enum : uint32_t {
    CHAR_ANIM_BASE = 0,
    CHAR_ANIM_ACTION = 1,
    CHAR_ANIM_BASE_QUEUED = 2,
    CHAR_ANIM_ACTION_QUEUED = 3,
    CHAR_ANIM_CHANNEL_COUNT = 4,
};

// The sequence marker a flagged base sequence drives.
inline constexpr Token64 CHAR_ANIM_MARKER = 7651;
// Blend times and offsets of the player's own requests (seconds).
inline constexpr float CHAR_ANIM_STOP_BLEND = 0.25f;
inline constexpr float CHAR_ANIM_REQUEUE_BLEND_OUT = 0.25f;
inline constexpr float CHAR_ANIM_RANDOM_START_MAX = 0.2f;
inline constexpr uint32_t CHAR_ANIM_REQUEUE_FLAGS = CHAR_ANIM_FLAG_OWN_BLEND | CHAR_ANIM_FLAG_KEEP_TIME;
// The stance letter of an empty slot.
inline constexpr char CHAR_ANIM_LETTER_NONE = 'u';

// One channel: a sequence with its request.
struct CharAnimChannel {
    CharAnimChannel() = default;
    // A copy links to the same sequence.
    CharAnimChannel(const CharAnimChannel& other) { *this = other; }
    CharAnimChannel& operator=(const CharAnimChannel& other);

    Quat rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    // Reads null once the model's sequence is gone.
    TRefLink<IAnimationControl> sequence;
    Token64 token = 0;
    uint32_t flags = 0;
    float blendIn = 0.0f;
    float blendOut = 0.0f;
    float time = 0.0f; // -1: open-ended
    float rate = 1.0f;
    // A further per-channel value of the machine's.
    float value = 0.0f;
    float lastRemaining = 0.0f;
    float savedTime = 0.0f;
    uint32_t requestedLayer = CHAR_ANIM_LAYER_NONE;
    uint32_t effectiveLayer = CHAR_ANIM_LAYER_NONE;
};

// What the stance letters are computed from.
struct AvCharStanceInput {
    bool gathering = false;
    // The active gathering tool's kind; 0 without a tool.
    uint32_t gatheringToolKind = 0;
    bool alive = true;
    bool inForm = false;
    // The main-hand weapon's two wield codes (a custom code of its
    // definition first); 0 when the main hand holds no weapon.
    char mainHandCodes[2] = {0, 0};
    bool offHandWeapon = false;
    bool modelLoaded = false;
    bool alert = false;
};

// A skill event marker: its token and its time in milliseconds.
struct AvCharAnimMarker {
    Token64 token;
    uint32_t timeMs;
};

// What the player reads of the visual character and its components.
class IAvCharAnimPlayerOwner {
public:
    virtual ~IAvCharAnimPlayerOwner() = default;

    // The model, or null; no reference is added.
    virtual IModel* GetAnimModel() = 0;
    // The model's stored default token, shown on reset (0: none).
    virtual Token64 GetDefaultToken() const = 0;
    // The visual character's flags (bit 0: frozen).
    virtual uint32_t GetFlags() const = 0;
    // The motion's movement mode is a standing one.
    virtual bool IsStationary() const = 0;
    // The client character's movement value is not 0.
    virtual bool IsMovementValueSet() const = 0;
    virtual bool IsControlled() const = 0;
    virtual bool IsDead() const = 0;
    virtual AvCharStanceInput GetStanceInput() const = 0;
    // The model component's animation scale.
    virtual float GetAnimationScale() const = 0;
    // The animation machine's stored movement speed.
    virtual float GetMachineSpeed() const = 0;
    // The current skill animation data's event markers; the count written,
    // at most capacity.
    virtual uint32_t GetSkillMarkers(AvCharAnimMarker* out, uint32_t capacity) const = 0;
    // Equipment: a started action sequence; the main-hand pose again.
    virtual void ForwardWeaponAnimation(IAnimationControl* sequence) = 0;
    virtual void ReplayMainHandPose() = 0;
    // Effects: the race dust when anything started.
    virtual void PlayRaceDust() = 0;
    // A random value in [0, 1).
    virtual float GetRandom() = 0;
};

// The blend-in of a request replacing a playing channel (0 or less: none).
float AvCharAnimBlendIn(const CharAnimChannel& request, const CharAnimChannel& playing);

// The three stance letters of an input; letters keep what the rules leave.
void AvCharAnimComputeStance(const AvCharStanceInput& input, char letters[3]);

class CAvCharAnimPlayer {
public:
    explicit CAvCharAnimPlayer(IAvCharAnimPlayerOwner* owner);
    ~CAvCharAnimPlayer();
    CAvCharAnimPlayer(const CAvCharAnimPlayer&) = delete;
    CAvCharAnimPlayer& operator=(const CAvCharAnimPlayer&) = delete;

    // Four channels reset, no rate override, letters "u".
    void Init();
    // Four channels reset, then the model shows its default token.
    void Reset();

    void QueueBaseAnimation(Token64 token, float time, float blendIn, float blendOut, const Quat& rotation,
                            uint32_t flags);
    void QueueActionAnimation(uint32_t layer, Token64 token, float time, float blendIn, float blendOut,
                              uint32_t flags);
    void StopAction();
    void EndLoopingAction();
    void SetActionRate(float rate);
    void SetActionValue(float value);
    void MarkBaseEnding();
    void DropQueuedBase();
    // A rate override applied to the full body for seconds.
    void SetRateOverride(float rate, float seconds);
    void ClearRateOverride();
    void PlayFlinch(Token64 token, float blendIn, float blendOut);

    bool IsBaseFinished() const;
    bool IsBaseQueued() const;
    bool IsActionQueued() const;
    bool IsActionPlaying() const;
    bool IsFullBodyActionQueued() const;
    bool IsFullBodyActionPlaying() const;
    bool IsActionFlag8() const;
    // The base sequence has reached time (seconds).
    bool IsSequenceAt(float time) const;

    void Advance(float elapsed);
    void Commit();

    // Animation events of the model (the player acts on none yet).
    void OnAnimationEvent(Token64 event);

    const CharAnimChannel& GetChannel(uint32_t index) const { return m_channels[index]; }
    char GetLetter(uint32_t index) const { return m_letters[index]; }
    float GetRateOverride() const { return m_rateOverride; }
    float GetRateOverrideTime() const { return m_rateOverrideTime; }

private:
    void ResetChannel(uint32_t index);
    // Channel index reset and filled with the request's common fields; the
    // time of playing (when given) kept under flag 0x20.
    CharAnimChannel& Requeue(uint32_t index, const CharAnimChannel* playing, Token64 token, float time, float blendIn,
                             uint32_t flags);
    void RefreshEffectiveLayer();
    uint32_t EffectiveLayerOf(const CharAnimChannel& channel) const;
    void FinishTest(CharAnimChannel* channel, float elapsed);
    void ApplyRates();
    float BaseRate() const;
    float ActionRate() const;
    float StartOffset(const CharAnimChannel& channel);
    void StartAction(IModel* model);
    bool StartBase(IModel* model, const CharAnimChannel& oldAction, bool actionStarted);
    bool CanStartBase() const;
    // A model request of a channel replacing playing.
    void FillRequest(const CharAnimChannel& channel, const CharAnimChannel& playing, ModelAnimRequest* request);
    // The queued channel becomes the current one with its sequence; answers its flags.
    uint32_t Promote(uint32_t queuedIndex, uint32_t currentIndex, IAnimationControl* sequence);
    CharAnimChannel* ActionValueChannel();

    IAvCharAnimPlayerOwner* m_owner;
    CharAnimChannel m_channels[CHAR_ANIM_CHANNEL_COUNT];
    float m_rateOverride = 0.0f;
    float m_rateOverrideTime = 0.0f;
    char m_letters[3] = {CHAR_ANIM_LETTER_NONE, CHAR_ANIM_LETTER_NONE, CHAR_ANIM_LETTER_NONE};
};

}  // namespace AgentView
