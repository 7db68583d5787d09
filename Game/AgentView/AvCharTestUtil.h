/*
 * A test fills CAvCharTestMachine with states and transitions, points a CAvCharTestOwner at it,
 * runs code against that owner and then reads the owner's record lists. The machine is a tree: it
 * owns its states, a state owns an action block and its transitions, and a transition owns a block
 * of its own. Lookups hand out plain pointers into that tree, so the machine has to outlive
 * whatever uses it. The owner plays nothing: queueing an animation or starting a timer adds a
 * record and leaves the owner's answers as the test set them.
 */
#pragma once
// Test helpers of the visual character's machine and motion: a small
// animation state machine built in memory, an owner that records what
// the machine asks of the animation player, and direction vectors.

#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvUtil.h"
#include "Game/Animation/Anim.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A unit horizontal vector whose 2D direction against facing (1, 0, 0) is
// the one asked for (searched over the eight compass points).
inline Vec3 AvCharTestDirection(uint32_t planar) {
    // The points are tried from angle 0 in steps of a quarter of pi and the first match wins; i =
    // 2 gives about (0, 1, 0). Cosine and sine are rounded, so a component meant to be zero may
    // come out as a tiny value.
    for (uint32_t i = 0; i < 8; ++i) {
        const float angle = float(i) * 0.78539816f;
        const Vec3 v = {std::cos(angle), std::sin(angle), 0.0f};
        if (AvUtil::ClassifyDirection({1.0f, 0.0f, 0.0f}, v).planar == planar)
            return v;
    }
    // No compass point is classed as asked. The result is then not a unit vector, so a caller that
    // needs a direction can test for zero length.
    return {0.0f, 0.0f, 0.0f};
}

// The token the test machine plays for a state: its number + 1 in letter
// slot 1, slot 0 left for the stance letter.
inline uint64_t AvCharTestStateToken(uint32_t state) {
    // A letter slot is five bits wide, so state 0 gives 32 and state 2 gives 96. The + 1 keeps
    // state 0 apart from token 0. From state 31 on the number needs a sixth bit and runs into slot
    // 2; tokens still differ and the low five bits stay zero.
    return uint64_t(state + 1) << 5;
}

// The three typed getters work as a checked downcast: the one that fits the type returns this, the
// other two return null. GetType and the non-null getter have to agree. The options and rotation
// actions below follow the same scheme.
class CAvCharTestPlay final : public Animation::IMachineActionPlayAnimation {
public:
    CAvCharTestPlay(uint64_t token, float blendIn, float blendOut, uint32_t flags)
        : m_token(token), m_blendIn(blendIn), m_blendOut(blendOut), m_flags(flags) {}
    Animation::EMachineActionType GetType() const override { return Animation::ANIM_MACHINE_ACTION_PLAY_ANIMATION; }
    const IMachineActionPlayAnimation* GetPlayAnimation() const override { return this; }
    const Animation::IMachineActionSetAnimationOptions* GetSetAnimationOptions() const override { return nullptr; }
    const Animation::IMachineActionSetRotation* GetSetRotation() const override { return nullptr; }
    uint64_t GetSequence() const override { return m_token; }
    float GetBlendInTime() const override { return m_blendIn; }
    float GetBlendOutTime() const override { return m_blendOut; }
    uint32_t GetFlags() const override { return m_flags; }

private:
    uint64_t m_token;
    float m_blendIn;
    float m_blendOut;
    uint32_t m_flags;
};

// Carries the same times and flags as a play action but no token, so a reader must go by the type
// before it asks for a sequence.
class CAvCharTestOptions final : public Animation::IMachineActionSetAnimationOptions {
public:
    CAvCharTestOptions(float blendIn, float blendOut, uint32_t flags)
        : m_blendIn(blendIn), m_blendOut(blendOut), m_flags(flags) {}
    Animation::EMachineActionType GetType() const override {
        return Animation::ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS;
    }
    const Animation::IMachineActionPlayAnimation* GetPlayAnimation() const override { return nullptr; }
    const IMachineActionSetAnimationOptions* GetSetAnimationOptions() const override { return this; }
    const Animation::IMachineActionSetRotation* GetSetRotation() const override { return nullptr; }
    float GetBlendInTime() const override { return m_blendIn; }
    float GetBlendOutTime() const override { return m_blendOut; }
    uint32_t GetFlags() const override { return m_flags; }

private:
    float m_blendIn;
    float m_blendOut;
    uint32_t m_flags;
};

class CAvCharTestRotation final : public Animation::IMachineActionSetRotation {
public:
    explicit CAvCharTestRotation(const Animation::AnimRotation& q) : m_q(q) {}
    Animation::EMachineActionType GetType() const override { return Animation::ANIM_MACHINE_ACTION_SET_ROTATION; }
    const Animation::IMachineActionPlayAnimation* GetPlayAnimation() const override { return nullptr; }
    const Animation::IMachineActionSetAnimationOptions* GetSetAnimationOptions() const override { return nullptr; }
    const IMachineActionSetRotation* GetSetRotation() const override { return this; }
    Animation::AnimRotation GetRotation() const override { return m_q; }

private:
    Animation::AnimRotation m_q;
};

// Keeps two views of its actions: the typed vectors own them, and m_order lists them as added,
// whatever their kind. AddRotation followed by AddPlay gives the rotation at index 0 and the play
// at index 1, though they live in different vectors.
class CAvCharTestBlock final : public Animation::IMachineActionBlock {
public:
    uint32_t GetActionCount() const override { return uint32_t(m_order.size()); }
    const Animation::IMachineAction* GetAction(uint32_t index) const override {
        // An index past the end gives null, which also covers an empty block.
        return index < m_order.size() ? m_order[index] : nullptr;
    }
    void AddPlay(uint64_t token, float blendIn, float blendOut, uint32_t flags) {
        m_plays.push_back(std::make_unique<CAvCharTestPlay>(token, blendIn, blendOut, flags));
        // This raw pointer stays good when m_plays grows, because growth moves the unique_ptr and
        // not the action it owns.
        m_order.push_back(m_plays.back().get());
    }
    void AddOptions(float blendIn, float blendOut, uint32_t flags) {
        m_options.push_back(std::make_unique<CAvCharTestOptions>(blendIn, blendOut, flags));
        m_order.push_back(m_options.back().get());
    }
    void AddRotation(const Animation::AnimRotation& q) {
        m_rotations.push_back(std::make_unique<CAvCharTestRotation>(q));
        m_order.push_back(m_rotations.back().get());
    }
    void Clear() {
        // The order list points into the three owning vectors, so it has to be emptied along with
        // them; otherwise GetAction would return destroyed actions. Pointers a caller took from
        // GetAction earlier end here too.
        m_order.clear();
        m_plays.clear();
        m_options.clear();
        m_rotations.clear();
    }

private:
    std::vector<const Animation::IMachineAction*> m_order;
    std::vector<std::unique_ptr<CAvCharTestPlay>> m_plays;
    std::vector<std::unique_ptr<CAvCharTestOptions>> m_options;
    std::vector<std::unique_ptr<CAvCharTestRotation>> m_rotations;
};

class CAvCharTestTransition final : public Animation::IMachineTransition {
public:
    const Animation::IMachineActionBlock* GetActionBlock() const override { return &m_block; }
    CAvCharTestBlock m_block;
};

// Both lookups ignore their uint64_t argument, so a state answers the same whatever value is
// passed.
class CAvCharTestState final : public Animation::IMachineState {
public:
    explicit CAvCharTestState(std::u16string name) : m_name(std::move(name)) {}
    const char16_t* GetName() const override { return m_name.c_str(); }
    const Animation::IMachineActionBlock* GetActionBlock(uint64_t) const override { return &m_block; }
    const Animation::IMachineTransition* FindTransition(const char16_t* target, const char16_t* name,
                                                        uint64_t) const override {
        // The request is noted before the search, so misses are listed too and a test can see
        // which names were tried and in what order. A null name is replaced first, since a string
        // cannot be built from a null pointer; target must not be null.
        m_asked.push_back(name ? name : u"");
        const auto it = m_transitions.find({target, name ? name : u""});
        return it == m_transitions.end() ? nullptr : &it->second;
    }
    // Adds a transition that plays the token.
    void AddTransition(uint32_t toState, const std::u16string& name, uint64_t token) {
        // The index operator creates the transition if it is new. Adding the same target and name
        // again appends a second play to the existing block. The blend time of 0.2 differs from
        // the 0.25 of the machine's default state actions, so a recorded blend tells which of the
        // two was used.
        m_transitions[{AvUtil::GetStateName(toState), name}].m_block.AddPlay(token, 0.2f, 0.2f, 0u);
    }

    std::u16string m_name;
    CAvCharTestBlock m_block;
    // Keyed by target state name, then transition name. A map does not move its entries, so a
    // transition returned by FindTransition stays valid while others are added.
    std::map<std::pair<std::u16string, std::u16string>, CAvCharTestTransition> m_transitions;
    // Mutable because the const FindTransition writes it. It keeps growing, so a test that looks
    // at one step should clear it or remember its size first.
    mutable std::vector<std::u16string> m_asked;
};

class CAvCharTestMachine final : public Animation::IMachine {
public:
    // Every state, each playing its own token, except those left out.
    explicit CAvCharTestMachine(const std::vector<uint32_t>& without = {}) {
        // With without = {2}, states 0, 1, 3 and so on are added, and looking up the name of state
        // 2 gives null. An entry outside the range matches nothing.
        for (uint32_t state = 0; state < AvChar::CHAR_STATES; ++state) {
            bool skip = false;
            for (uint32_t s : without)
                skip = skip || s == state;
            if (!skip)
                Add(state).m_block.AddPlay(AvCharTestStateToken(state), 0.25f, 0.25f, 0u);
        }
    }
    // Puts an empty state under the state's name. A state already there is destroyed with its
    // transitions, so pointers to it go stale, and the new one has no action until the test adds
    // one. To extend a state made by the constructor, use Get, which gives null for a state left
    // out.
    CAvCharTestState& Add(uint32_t state) {
        auto& slot = m_states[AvUtil::GetStateName(state)];
        slot = std::make_unique<CAvCharTestState>(AvUtil::GetStateName(state));
        return *slot;
    }
    CAvCharTestState* Get(uint32_t state) {
        const auto it = m_states.find(AvUtil::GetStateName(state));
        return it == m_states.end() ? nullptr : it->second.get();
    }
    // Compares the characters of the name, not the pointer; name must not be null. The second
    // argument is ignored.
    const Animation::IMachineState* FindState(const char16_t* name, uint64_t) const override {
        const auto it = m_states.find(name);
        return it == m_states.end() ? nullptr : it->second.get();
    }

private:
    std::map<std::u16string, std::unique_ptr<CAvCharTestState>> m_states;
};

// QueueBaseAnimation fills this by position, so the field order must match the values listed
// there. The three floats are neighbours, and swapping two of them would still compile.
struct AvCharTestBase {
    uint64_t token;
    float time;
    float blendIn;
    float blendOut;
    Quat rotation;
    uint32_t flags;
};

// Filled by position as well, in QueueActionAnimation, with the layer first.
struct AvCharTestAction {
    uint32_t layer;
    uint64_t token;
    float time;
    float blendIn;
    float blendOut;
    uint32_t flags;
};

// An owner whose answers are plain fields and whose player records calls.
class CAvCharTestOwner final : public AgentView::IAvCharMachineOwner {
public:
    uint32_t GetFlags() const override { return flags; }
    char GetCodeLetter(uint32_t index) const override { return index < 3 ? letters[index] : 0; }
    uint32_t GetSkillId() const override { return skillId; }
    Vec3 GetFacingVector() const override { return facingVector; }
    Vec3 GetMovementVector() const override { return movementVector; }
    Vec3 GetScaledMovement() const override { return scaledMovement; }
    uint32_t GetMovementMode() const override { return mode; }
    // The timer does not fire: a test reads the id from timers and has to deliver it itself.
    // Cancelling leaves this entry in place and adds the id to cancelled.
    void StartTimer(uint32_t id, uint32_t delayMs) override { timers.push_back({id, delayMs}); }
    void CancelTimer(uint32_t id) override { cancelled.push_back(id); }
    const char16_t* GetModelName() const override { return u"Demo"; }
    bool IsModelLoaded() const override { return modelLoaded; }
    // The name is ignored. The machine is not owned, is null until a test sets it, and must live
    // as long as the owner is used.
    const Animation::IMachine* FindAnimMachine(const char16_t*) override { return machine; }

    void QueueBaseAnimation(uint64_t token, float time, float blendIn, float blendOut, const Quat& rotation,
                            uint32_t f) override {
        bases.push_back({token, time, blendIn, blendOut, rotation, f});
    }
    void QueueActionAnimation(uint32_t layer, uint64_t token, float time, float blendIn, float blendOut,
                              uint32_t f) override {
        actions.push_back({layer, token, time, blendIn, blendOut, f});
    }
    void StopAction() override { ++stopActions; }
    void EndLoopingAction() override { ++endLooping; }
    void SetActionRate(float rate) override { actionRate = rate; }
    void MarkBaseEnding() override { ++baseEndings; }
    void DropQueuedBase() override { ++droppedBases; }
    void ClearActionMarker() override { ++clearedMarkers; }
    void PlayFlinch(uint64_t token, float, float) override { flinches.push_back(token); }
    bool IsBaseFinished() const override { return baseFinished; }
    // Stays false even after QueueBaseAnimation; what was queued is seen in bases.
    bool IsBaseQueued() const override { return false; }
    // Shares its field with IsFullBodyActionQueued, so with this owner a queued action is also a
    // full body one.
    bool IsActionQueued() const override { return fullBodyQueued; }
    bool IsFullBodyActionQueued() const override { return fullBodyQueued; }
    bool IsFullBodyActionPlaying() const override { return false; }
    bool IsActionFlag8() const override { return actionFlag8; }

    uint32_t GetMedium() const override { return medium; }
    float GetSpeed() const override { return speed; }
    float GetTurnRate() const override { return turnRate; }
    Vec3 GetPosition() const override { return {0.0f, 0.0f, 0.0f}; }
    // Fixed, unlike GetFacingVector: setting facingVector leaves this at (1, 0, 0).
    Vec3 GetFacing() const override { return {1.0f, 0.0f, 0.0f}; }

    bool IsDead() const override { return dead; }
    bool IsDowned() const override { return downed; }
    bool IsAlert() const override { return alert; }
    bool IsJumpPending() const override { return jumpPending; }
    bool IsPlayer() const override { return player; }
    bool IsMonsterPlayerClone() const override { return false; }
    uint64_t GetVariantValueA() const override { return variantA; }
    uint64_t GetVariantValueB() const override { return 0; }
    // Condition 6 is the one condition that can be reported, and it follows limping.
    bool HasCondition(uint32_t condition) const override { return condition == 6 && limping; }
    bool HasDisplayDef() const override { return displayDef; }
    float GetAnimRateFactor() const override { return 2.0f; }
    // The value is written even when the answer is false, so out must be a valid pointer.
    // GetSkillAnim and FindEmote work the same way.
    bool GetDefinitionSpeed(float* out) const override {
        *out = definitionSpeed;
        return hasDefinition;
    }
    bool IsOrderBusy() const override { return orderBusy; }
    bool GetSkillAnim(uint32_t, uint32_t, AgentView::AvCharSkillAnim* out) const override {
        *out = skillAnim;
        return hasSkillAnim;
    }
    void NotifyHitLanded(IAgent*, uint32_t hit) override { hitsLanded.push_back(hit); }
    AgentView::AvCharHands GetHands() const override { return hands; }
    bool FindEmote(uint32_t, AgentView::AvCharEmote* out) const override {
        *out = emote;
        return hasEmote;
    }
    uint32_t GetItemTypeCode(uint32_t itemId) const override { return itemId == 1 ? 17 : 0; }
    float GetFallDistanceLandHard() const override { return 300.0f; }
    void PlayLandingEffect(bool hard) override { landings.push_back(hard); }
    // Time stands still until the test moves tick.
    uint32_t GetTickMs() const override { return tick; }

    // Answers.
    const Animation::IMachine* machine = nullptr;
    uint32_t flags = 0;
    char letters[3] = {'a', 'b', 'c'};
    uint32_t skillId = 0;
    Vec3 facingVector = {1.0f, 0.0f, 0.0f};
    Vec3 movementVector = {0.0f, 0.0f, 0.0f};
    Vec3 scaledMovement = {0.0f, 0.0f, 0.0f};
    uint32_t mode = AvChar::MOVE_MODE_GROUND_STANDING;
    uint32_t medium = AvChar::MEDIUM_GROUND;
    float speed = 0.0f;
    float turnRate = 0.0f;
    bool modelLoaded = true;
    bool baseFinished = false;
    bool fullBodyQueued = false;
    bool actionFlag8 = false;
    bool dead = false;
    bool downed = false;
    bool alert = false;
    bool jumpPending = false;
    bool player = true;
    bool limping = false;
    bool displayDef = false;
    bool orderBusy = false;
    bool hasDefinition = true;
    float definitionSpeed = 100.0f;
    uint64_t variantA = 0;
    // The lookup succeeds by default but hands out the initial skillAnim until the test fills it;
    // hasEmote and emote pair up likewise.
    bool hasSkillAnim = true;
    AgentView::AvCharSkillAnim skillAnim = {};
    AgentView::AvCharHands hands = {};
    bool hasEmote = true;
    AgentView::AvCharEmote emote = {};
    uint32_t tick = 1000;

    // Records.
    std::vector<std::pair<uint32_t, uint32_t>> timers;
    std::vector<uint32_t> cancelled;
    std::vector<AvCharTestBase> bases;
    std::vector<AvCharTestAction> actions;
    std::vector<uint64_t> flinches;
    std::vector<uint32_t> hitsLanded;
    std::vector<bool> landings;
    // Calls are recorded by kind, so the order between calls of different kinds is not kept.
    uint32_t stopActions = 0;
    uint32_t endLooping = 0;
    uint32_t baseEndings = 0;
    uint32_t droppedBases = 0;
    uint32_t clearedMarkers = 0;
    // Holds the last rate set. It starts at 0, so a call with 0 looks the same as no call.
    float actionRate = 0.0f;
};
