#pragma once
// The machine objects built from a checked 'mach' chunk. Every object reads
// its values from its record in the loaded file; the names are copied out
// once (stored strings lie unaligned) and each variant's match mask is
// computed at build time.

#include "Game/Animation/Anim.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Animation {

// Case-insensitive hashing and comparing of names (StrHashI / StrCmpI).
struct AnimNameHash {
    size_t operator()(const std::u16string& name) const;
};
struct AnimNameEqual {
    bool operator()(const std::u16string& a, const std::u16string& b) const;
};

// A stored string's text, read unit by unit; empty for null.
std::u16string AnimReadString(const PackAnimString& field);

class CMachineActionPlayAnimation final : public IMachineActionPlayAnimation {
public:
    explicit CMachineActionPlayAnimation(const PackAnimMachineActionPlayAnimation* pack) : m_pack(pack) {}
    EMachineActionType GetType() const override { return ANIM_MACHINE_ACTION_PLAY_ANIMATION; }
    const IMachineActionPlayAnimation* GetPlayAnimation() const override { return this; }
    const IMachineActionSetAnimationOptions* GetSetAnimationOptions() const override { return nullptr; }
    const IMachineActionSetRotation* GetSetRotation() const override { return nullptr; }
    uint64_t GetSequence() const override { return m_pack->sequence; }
    float GetBlendInTime() const override { return m_pack->blendInTime; }
    float GetBlendOutTime() const override { return m_pack->blendOutTime; }
    uint32_t GetFlags() const override { return m_pack->flags; }

private:
    const PackAnimMachineActionPlayAnimation* m_pack;
};

class CMachineActionSetAnimationOptions final : public IMachineActionSetAnimationOptions {
public:
    explicit CMachineActionSetAnimationOptions(const PackAnimMachineActionSetAnimationOptions* pack) : m_pack(pack) {}
    EMachineActionType GetType() const override { return ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS; }
    const IMachineActionPlayAnimation* GetPlayAnimation() const override { return nullptr; }
    const IMachineActionSetAnimationOptions* GetSetAnimationOptions() const override { return this; }
    const IMachineActionSetRotation* GetSetRotation() const override { return nullptr; }
    float GetBlendInTime() const override { return m_pack->blendInTime; }
    float GetBlendOutTime() const override { return m_pack->blendOutTime; }
    uint32_t GetFlags() const override { return m_pack->flags; }

private:
    const PackAnimMachineActionSetAnimationOptions* m_pack;
};

class CMachineActionSetRotation final : public IMachineActionSetRotation {
public:
    explicit CMachineActionSetRotation(const PackAnimMachineActionSetRotation* pack) : m_pack(pack) {}
    EMachineActionType GetType() const override { return ANIM_MACHINE_ACTION_SET_ROTATION; }
    const IMachineActionPlayAnimation* GetPlayAnimation() const override { return nullptr; }
    const IMachineActionSetAnimationOptions* GetSetAnimationOptions() const override { return nullptr; }
    const IMachineActionSetRotation* GetSetRotation() const override { return this; }
    AnimRotation GetRotation() const override;

private:
    const PackAnimMachineActionSetRotation* m_pack;
};

class CMachineActionBlock final : public IMachineActionBlock {
public:
    // A null record gives an empty block. The record's actions must have
    // been checked (AnimMachineCheckChunk).
    explicit CMachineActionBlock(const PackAnimMachineActionBlock* pack);
    uint32_t GetActionCount() const override { return uint32_t(m_actions.size()); }
    const IMachineAction* GetAction(uint32_t index) const override;
    bool HasRecord() const { return m_pack != nullptr; }

private:
    using Action =
        std::variant<CMachineActionPlayAnimation, CMachineActionSetAnimationOptions, CMachineActionSetRotation>;
    const PackAnimMachineActionBlock* m_pack;
    std::vector<Action> m_actions;
};

class CMachineActionVariant final : public IMachineActionVariant {
public:
    explicit CMachineActionVariant(const PackAnimMachineActionVariant* pack);
    const IMachineActionBlock* GetActionBlock() const override { return &m_block; }
    bool Matches(uint64_t key) const;

private:
    const PackAnimMachineActionVariant* m_pack;
    CMachineActionBlock m_block;
    uint64_t m_mask;
};

class CMachineActionVariantBlock final : public IMachineActionVariantBlock {
public:
    explicit CMachineActionVariantBlock(const PackAnimMachineActionVariantBlock* pack);
    uint32_t GetVariantCount() const override { return uint32_t(m_variants.size()); }
    const IMachineActionVariant* GetVariant(uint32_t index) const override;
    // The first variant in file order that matches the key, or null.
    const CMachineActionVariant* FindMatch(uint64_t key) const;

private:
    std::vector<std::unique_ptr<CMachineActionVariant>> m_variants;
};

class CMachineTransitionVariant final : public IMachineTransition {
public:
    explicit CMachineTransitionVariant(const PackAnimMachineTransitionVariant* pack);
    const IMachineActionBlock* GetActionBlock() const override;
    bool Matches(uint64_t key) const;

private:
    const PackAnimMachineTransitionVariant* m_pack;
    CMachineActionBlock m_block;
    uint64_t m_mask;
};

class CMachineTransition final : public IMachineTransition {
public:
    explicit CMachineTransition(const PackAnimMachineTransition* pack);
    const IMachineActionBlock* GetActionBlock() const override;
    // With a non-zero key the first matching variant, else this transition.
    const IMachineTransition* Choose(uint64_t key) const;

private:
    CMachineActionBlock m_block;
    std::vector<std::unique_ptr<CMachineTransitionVariant>> m_variants;
};

// A transition's key: the target state's name and the transition's name,
// which may be absent (null is not the same as empty).
struct AnimTransitionKey {
    std::u16string target;
    std::u16string name;
    bool named;
};
struct AnimTransitionKeyHash {
    size_t operator()(const AnimTransitionKey& key) const;
};
struct AnimTransitionKeyEqual {
    bool operator()(const AnimTransitionKey& a, const AnimTransitionKey& b) const;
};

// What a state and a state variant both hold: an action block, an action
// variant block and a transition table.
class CMachineStateBody {
public:
    CMachineStateBody(const PackAnimMachineActionBlock* block, const PackAnimMachineActionVariantBlock* variantBlock,
                      const TPackAnimArray<PackAnimMachineTransition>& transitions);
    const IMachineActionBlock* GetActionBlock(uint64_t key) const;
    const IMachineTransition* FindTransition(const char16_t* target, const char16_t* name, uint64_t key) const;
    const CMachineActionVariantBlock& GetActionVariantBlock() const { return m_variantBlock; }

private:
    CMachineActionBlock m_block;
    CMachineActionVariantBlock m_variantBlock;
    std::unordered_map<AnimTransitionKey, std::unique_ptr<CMachineTransition>, AnimTransitionKeyHash,
                       AnimTransitionKeyEqual>
        m_transitions;
};

class CMachineState;

class CMachineStateVariant final : public IMachineState {
public:
    CMachineStateVariant(const CMachineState* state, const PackAnimMachineStateVariant* pack);
    const char16_t* GetName() const override;
    const IMachineActionBlock* GetActionBlock(uint64_t key) const override { return m_body.GetActionBlock(key); }
    const IMachineTransition* FindTransition(const char16_t* target, const char16_t* name,
                                             uint64_t key) const override {
        return m_body.FindTransition(target, name, key);
    }
    bool Matches(uint64_t key) const;

private:
    const CMachineState* m_state;
    const PackAnimMachineStateVariant* m_pack;
    CMachineStateBody m_body;
    uint64_t m_mask;
};

class CMachineState final : public IMachineState {
public:
    explicit CMachineState(const PackAnimMachineState* pack);
    const char16_t* GetName() const override { return m_name.c_str(); }
    const IMachineActionBlock* GetActionBlock(uint64_t key) const override { return m_body.GetActionBlock(key); }
    const IMachineTransition* FindTransition(const char16_t* target, const char16_t* name,
                                             uint64_t key) const override {
        return m_body.FindTransition(target, name, key);
    }
    // With a non-zero key the first matching variant, else this state.
    const IMachineState* Choose(uint64_t key) const;
    const std::u16string& Name() const { return m_name; }

private:
    std::u16string m_name;
    CMachineStateBody m_body;
    std::vector<std::unique_ptr<CMachineStateVariant>> m_variants;
};

class CMachine final : public IMachine {
public:
    explicit CMachine(const PackAnimMachine* pack);
    const IMachineState* FindState(const char16_t* stateName, uint64_t key) const override;

private:
    std::unordered_map<std::u16string, std::unique_ptr<CMachineState>, AnimNameHash, AnimNameEqual> m_states;
};

// Checks what the pack layer's checked lock does not: every action names
// one of the three kinds and has its record, every model's machine index is
// below the machine count. False with an Error line for the first fault.
bool AnimMachineCheckChunk(const PackAnimMachines& root);

}  // namespace Animation
