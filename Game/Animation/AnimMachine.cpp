/*
 * Checks a loaded machine chunk and builds from it the objects that answer state, transition and
 * action look-ups. AnimMachineCheckChunk has to pass first, because the constructors and getters
 * follow record pointers and action kinds without testing them again. CMachine then builds its
 * states, which build their bodies, transitions and variants. A look-up runs the same way down:
 * FindState picks a state or one of its variants by key, and that object's FindTransition and
 * GetActionBlock apply a key again to what it holds. The objects keep pointers into the chunk, so
 * the chunk's memory must outlive them.
 */
#include "Game/Animation/AnimMachine.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

#include <cstring>

namespace Animation {

namespace {

// Does no range check; each caller keeps the index below the array's Count().
template <class T>
const T* AnimMachineAt(const TPackAnimArray<T>& array, uint32_t index) {
    return array.Data() + index;
}

// The third member records whether the name pointer is set, since AnimReadString gives the same
// empty text for a null name and for an empty one.
AnimTransitionKey AnimMachineTransitionKey(const PackAnimMachineTransition& pack) {
    return {AnimReadString(pack.targetStateName), AnimReadString(pack.name), bool(pack.name)};
}

// --- Checks of the chunk -------------------------------------------------------

bool AnimMachineCheckBlock(const PackAnimMachineActionBlock* block) {
    // An absent block is valid: CMachineActionBlock turns a null record into a block without
    // actions.
    if (!block)
        return true;
    const uint32_t count = block->actions.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const PackAnimMachineAction* action = AnimMachineAt(block->actions, i);
        const uint32_t kind = action->actionData.index;
        // CMachineActionBlock treats a kind it has no case for as a rotation, so a kind of 3 let
        // through here would have its data read as the wrong record.
        if (kind >= ANIM_MACHINE_ACTION_TYPES) {
            LogMsg(LOG_SEVERITY_ERROR, "Animation: an action of the unknown kind %u", kind);
            return false;
        }
        // The action objects read through this pointer in every getter that returns a stored
        // value, with no null test of their own.
        if (!action->actionData.data) {
            LogMsg(LOG_SEVERITY_ERROR, "Animation: an action of kind %u without its data", kind);
            return false;
        }
    }
    return true;
}

bool AnimMachineCheckVariantBlock(const PackAnimMachineActionVariantBlock* block) {
    if (!block)
        return true;
    const uint32_t count = block->actionVariants.Count();
    for (uint32_t i = 0; i < count; ++i)
        if (!AnimMachineCheckBlock(AnimMachineAt(block->actionVariants, i)->actionBlock.Get()))
            return false;
    return true;
}

// Covers the transition's own actions and those of its variants, as CMachineTransition builds
// both.
bool AnimMachineCheckTransitions(const TPackAnimArray<PackAnimMachineTransition>& transitions) {
    const uint32_t count = transitions.Count();
    for (uint32_t i = 0; i < count; ++i) {
        const PackAnimMachineTransition* transition = AnimMachineAt(transitions, i);
        if (!AnimMachineCheckBlock(transition->actionBlock.Get()))
            return false;
        const uint32_t variants = transition->variants.Count();
        for (uint32_t v = 0; v < variants; ++v)
            if (!AnimMachineCheckBlock(AnimMachineAt(transition->variants, v)->actionBlock.Get()))
                return false;
    }
    return true;
}

// A template because states and state variants are different record types that share these three
// field names.
template <class T>
bool AnimMachineCheckBody(const T& pack) {
    return AnimMachineCheckBlock(pack.actionBlock.Get()) &&
           AnimMachineCheckVariantBlock(pack.actionVariantBlock.Get()) &&
           AnimMachineCheckTransitions(pack.transitions);
}

// Variants hold a complete body of their own, so each gets the same check as the state. They
// contain no further variants, so one level is enough.
bool AnimMachineCheckState(const PackAnimMachineState& state) {
    if (!AnimMachineCheckBody(state))
        return false;
    const uint32_t variants = state.variants.Count();
    for (uint32_t v = 0; v < variants; ++v)
        if (!AnimMachineCheckBody(*AnimMachineAt(state.variants, v)))
            return false;
    return true;
}

}  // namespace

bool AnimMachineCheckChunk(const PackAnimMachines& root) {
    const uint32_t machines = root.machines.Count();
    for (uint32_t m = 0; m < machines; ++m) {
        const PackAnimMachine* machine = AnimMachineAt(root.machines, m);
        const uint32_t states = machine->states.Count();
        for (uint32_t s = 0; s < states; ++s)
            if (!AnimMachineCheckState(*AnimMachineAt(machine->states, s)))
                return false;
    }
    const uint32_t models = root.models.Count();
    for (uint32_t i = 0; i < models; ++i) {
        const uint32_t index = AnimMachineAt(root.models, i)->machineIndex;
        // Valid indices run from 0 to machines - 1: with 2 machines, index 2 is refused. With no
        // machines, a single model is enough to fail the chunk.
        if (index >= machines) {
            LogMsg(LOG_SEVERITY_ERROR, "Animation: model %u names machine %u of %u", i, index, machines);
            return false;
        }
    }
    return true;
}

// --- Names -----------------------------------------------------------------------

size_t AnimNameHash::operator()(const std::u16string& name) const {
    // The hash ignores case because AnimNameEqual does; names that compare equal must hash equal,
    // or the map would miss them.
    return StrHashI(name.c_str());
}

bool AnimNameEqual::operator()(const std::u16string& a, const std::u16string& b) const {
    return StrCmpI(a.c_str(), b.c_str()) == 0;
}

// There is no length limit: reading goes on until a zero unit, so the stored string must have its
// terminator inside the loaded data.
std::u16string AnimReadString(const PackAnimString& field) {
    std::u16string text;
    const auto* units = reinterpret_cast<const uint8_t*>(field.Get());
    if (!units)
        return text;
    for (;; units += sizeof(char16_t)) {
        char16_t unit;
        // Copying the bytes avoids reading a char16_t through a misaligned pointer, which the
        // language does not allow.
        std::memcpy(&unit, units, sizeof(unit));
        if (!unit)
            return text;
        text.push_back(unit);
    }
}

// An unnamed transition hashes by its target alone. Keys may collide, for instance when name and
// target are the same text and the XOR gives 0, but that costs only an extra comparison in
// AnimTransitionKeyEqual.
size_t AnimTransitionKeyHash::operator()(const AnimTransitionKey& key) const {
    return StrHashI(key.target.c_str()) ^ (key.named ? StrHashI(key.name.c_str()) : 0u);
}

bool AnimTransitionKeyEqual::operator()(const AnimTransitionKey& a, const AnimTransitionKey& b) const {
    if (StrCmpI(a.target.c_str(), b.target.c_str()) != 0 || a.named != b.named)
        return false;
    // Both keys have the same named flag at this point, so two unnamed ones with the same target
    // are equal whatever their name text holds.
    return !a.named || StrCmpI(a.name.c_str(), b.name.c_str()) == 0;
}

// --- Actions ----------------------------------------------------------------------

AnimRotation CMachineActionSetRotation::GetRotation() const {
    AnimRotation rotation;
    // Copies sizeof(AnimRotation) bytes, so the record's rotation field must be at least that
    // large and hold its components in the same order.
    std::memcpy(&rotation, m_pack->rotation, sizeof(rotation));
    return rotation;
}

CMachineActionBlock::CMachineActionBlock(const PackAnimMachineActionBlock* pack) : m_pack(pack) {
    if (!pack)
        return;
    const uint32_t count = pack->actions.Count();
    m_actions.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const PackAnimVariant& data = AnimMachineAt(pack->actions, i)->actionData;
        const uint8_t* record = data.data.Get();
        // The in_place_index numbers are positions in the Action variant of the header. Reordering
        // its types means changing the numbers here too.
        switch (data.index) {
            case ANIM_MACHINE_ACTION_PLAY_ANIMATION:
                m_actions.emplace_back(std::in_place_index<0>,
                                       reinterpret_cast<const PackAnimMachineActionPlayAnimation*>(record));
                break;
            case ANIM_MACHINE_ACTION_SET_ANIMATION_OPTIONS:
                m_actions.emplace_back(std::in_place_index<1>,
                                       reinterpret_cast<const PackAnimMachineActionSetAnimationOptions*>(record));
                break;
            // Stands for the rotation kind only because AnimMachineCheckBlock has already refused
            // kinds outside the known range.
            default:
                m_actions.emplace_back(std::in_place_index<2>,
                                       reinterpret_cast<const PackAnimMachineActionSetRotation*>(record));
                break;
        }
    }
}

const IMachineAction* CMachineActionBlock::GetAction(uint32_t index) const {
    if (index >= m_actions.size())
        return nullptr;
    // The pointer refers to the element inside m_actions. It stays valid while the block lives, as
    // the vector is filled only in the constructor.
    return std::visit([](const auto& action) -> const IMachineAction* { return &action; }, m_actions[index]);
}

// --- Variants ----------------------------------------------------------------------

CMachineActionVariant::CMachineActionVariant(const PackAnimMachineActionVariant* pack)
    : m_pack(pack), m_block(pack->actionBlock.Get()), m_mask(AnimVariantMask(pack->token)) {}

// The mask depends only on the record's token, so the constructor computes it once and a match
// needs no further preparation.
bool CMachineActionVariant::Matches(uint64_t key) const {
    return AnimVariantMatches(key, m_pack->token, m_mask);
}

CMachineActionVariantBlock::CMachineActionVariantBlock(const PackAnimMachineActionVariantBlock* pack) {
    if (!pack)
        return;
    const uint32_t count = pack->actionVariants.Count();
    m_variants.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        m_variants.push_back(std::make_unique<CMachineActionVariant>(AnimMachineAt(pack->actionVariants, i)));
}

const IMachineActionVariant* CMachineActionVariantBlock::GetVariant(uint32_t index) const {
    return index < m_variants.size() ? m_variants[index].get() : nullptr;
}

const CMachineActionVariant* CMachineActionVariantBlock::FindMatch(uint64_t key) const {
    // The variants stand in file order, so where several match the key, the earlier one hides the
    // later ones.
    for (const auto& variant : m_variants)
        if (variant->Matches(key))
            return variant.get();
    return nullptr;
}

CMachineTransitionVariant::CMachineTransitionVariant(const PackAnimMachineTransitionVariant* pack)
    : m_pack(pack), m_block(pack->actionBlock.Get()), m_mask(AnimVariantMask(pack->token)) {}

// Null tells the caller that the record has no block at all, while a block that is present but
// empty is returned with a count of 0.
const IMachineActionBlock* CMachineTransitionVariant::GetActionBlock() const {
    return m_block.HasRecord() ? &m_block : nullptr;
}

bool CMachineTransitionVariant::Matches(uint64_t key) const {
    return AnimVariantMatches(key, m_pack->token, m_mask);
}

// --- Transitions and states -----------------------------------------------------------

CMachineTransition::CMachineTransition(const PackAnimMachineTransition* pack)
    : m_block(pack->actionBlock.Get()) {
    const uint32_t count = pack->variants.Count();
    m_variants.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        m_variants.push_back(std::make_unique<CMachineTransitionVariant>(AnimMachineAt(pack->variants, i)));
}

const IMachineActionBlock* CMachineTransition::GetActionBlock() const {
    return m_block.HasRecord() ? &m_block : nullptr;
}

// A matching variant replaces the transition entirely: if it has no action block, its
// GetActionBlock gives null and does not fall back to the one here.
const IMachineTransition* CMachineTransition::Choose(uint64_t key) const {
    if (key)
        for (const auto& variant : m_variants)
            if (variant->Matches(key))
                return variant.get();
    return this;
}

CMachineStateBody::CMachineStateBody(const PackAnimMachineActionBlock* block,
                                     const PackAnimMachineActionVariantBlock* variantBlock,
                                     const TPackAnimArray<PackAnimMachineTransition>& transitions)
    : m_block(block), m_variantBlock(variantBlock) {
    const uint32_t count = transitions.Count();
    for (uint32_t i = 0; i < count; ++i) {
        // The transition object is built before the map looks for the key, so for a duplicate key
        // it is made and then dropped.
        const PackAnimMachineTransition* pack = AnimMachineAt(transitions, i);
        // The first of two transitions with one key is the one found.
        m_transitions.try_emplace(AnimMachineTransitionKey(*pack), std::make_unique<CMachineTransition>(pack));
    }
}

// The result is never null. A matching variant wins even when its own block is empty; key 0 skips
// the variants and gives the plain block.
const IMachineActionBlock* CMachineStateBody::GetActionBlock(uint64_t key) const {
    const CMachineActionVariant* variant = key ? m_variantBlock.FindMatch(key) : nullptr;
    return variant ? variant->GetActionBlock() : &m_block;
}

const IMachineTransition* CMachineStateBody::FindTransition(const char16_t* target, const char16_t* name,
                                                            uint64_t key) const {
    if (!target)
        return nullptr;
    // A null name finds only a transition stored without a name, and u"" only one stored with an
    // empty name. Neither search falls back to the other.
    const auto it = m_transitions.find({target, name ? name : u"", name != nullptr});
    return it == m_transitions.end() ? nullptr : it->second->Choose(key);
}

// Keeps a plain pointer to the owning state, which must stay at its address. CMachine ensures that
// by holding states through unique_ptr.
CMachineStateVariant::CMachineStateVariant(const CMachineState* state, const PackAnimMachineStateVariant* pack)
    : m_state(state),
      m_pack(pack),
      m_body(pack->actionBlock.Get(), pack->actionVariantBlock.Get(), pack->transitions),
      m_mask(AnimVariantMask(pack->token)) {}

const char16_t* CMachineStateVariant::GetName() const {
    return m_state->GetName();
}

bool CMachineStateVariant::Matches(uint64_t key) const {
    return AnimVariantMatches(key, m_pack->token, m_mask);
}

CMachineState::CMachineState(const PackAnimMachineState* pack)
    : m_name(AnimReadString(pack->name)),
      m_body(pack->actionBlock.Get(), pack->actionVariantBlock.Get(), pack->transitions) {
    const uint32_t count = pack->variants.Count();
    m_variants.reserve(count);
    // Passing this from the constructor works because the variant only stores the pointer here and
    // reads the name later, in GetName.
    for (uint32_t i = 0; i < count; ++i)
        m_variants.push_back(std::make_unique<CMachineStateVariant>(this, AnimMachineAt(pack->variants, i)));
}

const IMachineState* CMachineState::Choose(uint64_t key) const {
    if (key)
        for (const auto& variant : m_variants)
            if (variant->Matches(key))
                return variant.get();
    return this;
}

CMachine::CMachine(const PackAnimMachine* pack) {
    const uint32_t count = pack->states.Count();
    for (uint32_t i = 0; i < count; ++i) {
        auto state = std::make_unique<CMachineState>(AnimMachineAt(pack->states, i));
        // The name is copied so that the map key does not depend on the object being moved in the
        // next line. When two states differ only in case or not at all, try_emplace keeps the
        // first and the second is destroyed at the end of the round.
        const std::u16string name = state->Name();
        m_states.try_emplace(name, std::move(state));
    }
}

// The same key is not remembered by the result; callers pass it again to the state's own look-ups.
const IMachineState* CMachine::FindState(const char16_t* stateName, uint64_t key) const {
    if (!stateName)
        return nullptr;
    const auto it = m_states.find(stateName);
    return it == m_states.end() ? nullptr : it->second->Choose(key);
}

}  // namespace Animation
