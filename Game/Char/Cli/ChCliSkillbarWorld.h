#pragma once
// What a skill bar asks of the rest of the client: the skill definitions'
// facts, its owner character's state and managers, the agent selection, the
// chat log, the preferences and the character protocol's requests. The
// modules that answer these are not all in the client yet: each character
// has its bar's world (CSkillbarWorldOwner), whose owner's components answer
// what they hold, and the least answers (CSkillbarWorldLeast) are those of
// a world without the rest.
// Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Char/Cli/ChCliSkillbarGadgetWatch.h"

#include <cstdint>

class IAgent;

namespace Content {
class IItemDef;
class ISkillDef;
class ISkillPaletteDef;
class ITraitDef;
}  // namespace Content

namespace CharClient {

// The skill-definition flags the bar reads (the first is the content's
// ground-targeted flag).
enum : uint32_t {
    SKILLBAR_SKILL_FLAG_GROUND_TARGETED = 0x800,
    SKILLBAR_SKILL_FLAG_INSTANT = 0x40000,
    SKILLBAR_SKILL_FLAG_REQUIRES_TARGET = 0x200000,
    SKILLBAR_SKILL_FLAG_PVE_OUT_OF_COMBAT = 0x1000000,
};

// The map types whose skills usable out of combat only in PvE are always
// usable: competitive play, guild battles, world and the three home maps of
// world-versus-world, as bits of the map type.
inline constexpr uint32_t SKILLBAR_PVP_MAP_TYPE_BITS = 0x1E0C;

// The palettes and skills that may fill one bar slot, one per rule of the
// slot's choice; the bar takes the skill each palette gives the slot.
struct SkillbarSlotSources {
    // The downed player's palette (the common palette 0).
    const Content::ISkillPaletteDef* downedPalette = nullptr;
    // The transformation: whether one is active, its palette, and whether
    // bit 3 of its flag word is set.
    bool transformed = false;
    const Content::ISkillPaletteDef* transformationPalette = nullptr;
    bool transformationFlagBit3 = false;
    // The owner's pet with an active skill set of the owner's.
    bool hasPetSkills = false;
    const Content::ISkillPaletteDef* petPalette = nullptr;
    // The profession's palette, when it has one.
    const Content::ISkillPaletteDef* professionPalette = nullptr;
    // The profession's own skill of slots 12..15.
    const Content::ISkillDef* profession = nullptr;
};

// The profession state in which the profession's palette feeds every slot.
inline constexpr uint32_t SKILLBAR_PROFESSION_STATE_PALETTE = 5;

// The owner's items whose palettes feed the weapon slots and slot 16.
enum : uint32_t {
    SKILLBAR_ITEM_HAND_1 = 0,
    SKILLBAR_ITEM_HAND_2 = 1,
    SKILLBAR_ITEM_EXTRA = 2,
};

class ISkillbarWorld {
public:
    // Skill definitions: the flag word and the largest range (0: none).
    virtual uint32_t SkillGetFlags(const Content::ISkillDef* skillDef) = 0;
    virtual float SkillGetMaxRange(const Content::ISkillDef* skillDef) = 0;

    // The owner character.
    virtual bool OwnerIsPlayer() = 0;
    virtual bool OwnerIsDead() = 0;
    virtual bool OwnerIsDowned() = 0;
    virtual uint32_t OwnerGetProfessionState() = 0;
    virtual Vec3 OwnerGetPosition() = 0;
    virtual void OwnerGetSlotSources(uint32_t skillbarSlot, SkillbarSlotSources* out) = 0;
    // Its resource covers the cost; its profession accepts the profession
    // cost (and names its resource); the skill's pair check passes.
    virtual bool OwnerCanAffordSkill(const Content::ISkillDef* skillDef) = 0;
    virtual bool OwnerHasProfessionResource(const Content::ISkillDef* skillDef) = 0;
    virtual const char16_t* OwnerGetProfessionResourceName() = 0;
    virtual bool OwnerPassesPairCheck(const Content::ISkillDef* skillDef) = 0;
    // The owner's event of a refused activation (reason 0..5).
    virtual void OwnerReportSkillRefused(const Content::ISkillDef* skillDef, uint32_t reason) = 0;

    // The owner's order manager: order a skill at a target for a slot,
    // hand the held slot's release over, end the input; whether the skill
    // could start now; whether the current order keeps skills back.
    virtual void OrderSkill(const Content::ISkillDef* skillDef, IAgent* target, uint32_t skillbarSlot) = 0;
    virtual void OrderReleaseInput(IAgent* target, uint32_t skillbarSlot) = 0;
    virtual void OrderEndInput() = 0;
    virtual bool OrderCanStartSkill(const Content::ISkillDef* skillDef) = 0;
    virtual bool OrderBlocksSkills() = 0;

    // The controlled character: its relation to an agent (1, 2: the skill
    // may target it) and whether it is in combat; the map's type.
    virtual uint32_t ControlledGetRelation(IAgent* agent) = 0;
    virtual bool ControlledIsInCombat() = 0;
    virtual uint32_t MapGetType() = 0;

    // The agent selection.
    virtual bool SelectionCanBeActionChase(IAgent* agent) = 0;
    virtual void SelectionSetActionChase(IAgent* agent) = 0;
    virtual IAgent* SelectionGetLocked() = 0;
    // Listen to a target agent (character, gadget or attack target) or stop;
    // its loss comes back as CSkillbar::OnTargetAgentLost.
    virtual void WatchTarget(IAgent* agent, bool watch) = 0;

    // A line of a kind on a chat channel; a preference flag.
    virtual void ChatAddLine(uint32_t channel, uint32_t kind, const char16_t* text) = 0;
    virtual bool PrefIsFlagSet(uint32_t flag) = 0;

    // The skill bar's requests: the automatic slot, the selected agent
    // (0: none), and the request for the server's target.
    virtual void SendAutomaticSlot(int32_t value) = 0;
    virtual void SendAgentSelection(uint32_t agentId) = 0;
    virtual void SendTargetRequest() = 0;

    // What the palette rules read of the owner (the bar's
    // CharCommon::ISkillbarCommon answers): its endurance against a skill's
    // cost, its mode (0 land, 1 underwater, 2 water surface), level and
    // level shown, the competitive state, the item in a hand or the extra
    // item (SKILLBAR_ITEM_...; null: none), its profession, its running
    // skill chain, the skill manager's palette of slots 0..4, its buffs,
    // the skills it knows, the traits it meets, and whether its bar is the
    // controlled character's in a demo run.
    virtual bool OwnerHasEnduranceForSkill(const Content::ISkillDef* skillDef) = 0;
    virtual uint32_t OwnerGetSkillMode() = 0;
    virtual uint32_t OwnerGetLevel() = 0;
    virtual uint32_t OwnerGetDisplayLevel() = 0;
    virtual uint32_t CompetitiveGetState() = 0;
    virtual const Content::IItemDef* OwnerGetItem(uint32_t item) = 0;
    virtual uint32_t OwnerGetCoreStatsKind() = 0;
    virtual uint32_t OwnerGetSkillChainCount() = 0;
    virtual const Content::ISkillDef* OwnerGetSkillChainSkill() = 0;
    virtual const Content::ISkillPaletteDef* OwnerGetSlotPalette(uint32_t skillbarSlot) = 0;
    virtual bool OwnerHasBuff(const Content::ISkillDef* buffSkillDef) = 0;
    virtual bool OwnerIsSkillKnown(const Content::ISkillDef* skillDef) = 0;
    virtual bool OwnerMeetsRequirement(const Content::ITraitDef* traitDef) = 0;
    virtual bool OwnerIsDemoSkillbar() = 0;

protected:
    ~ISkillbarWorld() = default;
};

// A world without the modules: the definitions' own flag words, no ranges,
// no orders, no selection, no chat, no palettes and no items (a level-1
// character on land who knows every skill); the requests go out through
// the character protocol.
class CSkillbarWorldLeast : public ISkillbarWorld {
public:
    uint32_t SkillGetFlags(const Content::ISkillDef* skillDef) override;
    float SkillGetMaxRange(const Content::ISkillDef*) override { return 0.0f; }
    bool OwnerIsPlayer() override { return false; }
    bool OwnerIsDead() override { return false; }
    bool OwnerIsDowned() override { return false; }
    uint32_t OwnerGetProfessionState() override { return 0; }
    Vec3 OwnerGetPosition() override { return {0.0f, 0.0f, 0.0f}; }
    void OwnerGetSlotSources(uint32_t, SkillbarSlotSources* out) override { *out = SkillbarSlotSources(); }
    bool OwnerCanAffordSkill(const Content::ISkillDef*) override { return true; }
    bool OwnerHasProfessionResource(const Content::ISkillDef*) override { return true; }
    const char16_t* OwnerGetProfessionResourceName() override { return u""; }
    bool OwnerPassesPairCheck(const Content::ISkillDef*) override { return true; }
    void OwnerReportSkillRefused(const Content::ISkillDef*, uint32_t) override {}
    void OrderSkill(const Content::ISkillDef* skillDef, IAgent* target, uint32_t skillbarSlot) override;
    void OrderReleaseInput(IAgent*, uint32_t) override {}
    void OrderEndInput() override {}
    bool OrderCanStartSkill(const Content::ISkillDef*) override { return true; }
    bool OrderBlocksSkills() override;
    uint32_t ControlledGetRelation(IAgent*) override { return 0; }
    bool ControlledIsInCombat() override { return false; }
    uint32_t MapGetType() override { return 0; }
    bool SelectionCanBeActionChase(IAgent*) override { return false; }
    void SelectionSetActionChase(IAgent*) override {}
    IAgent* SelectionGetLocked() override { return nullptr; }
    void WatchTarget(IAgent*, bool) override {}
    void ChatAddLine(uint32_t, uint32_t, const char16_t*) override {}
    bool PrefIsFlagSet(uint32_t) override { return false; }
    void SendAutomaticSlot(int32_t value) override;
    void SendAgentSelection(uint32_t agentId) override;
    void SendTargetRequest() override;
    bool OwnerHasEnduranceForSkill(const Content::ISkillDef*) override { return true; }
    uint32_t OwnerGetSkillMode() override { return 0; }
    uint32_t OwnerGetLevel() override { return 1; }
    uint32_t OwnerGetDisplayLevel() override { return 1; }
    uint32_t CompetitiveGetState() override { return 0; }
    const Content::IItemDef* OwnerGetItem(uint32_t) override { return nullptr; }
    uint32_t OwnerGetCoreStatsKind() override { return 0; }
    uint32_t OwnerGetSkillChainCount() override { return 0; }
    const Content::ISkillDef* OwnerGetSkillChainSkill() override { return nullptr; }
    const Content::ISkillPaletteDef* OwnerGetSlotPalette(uint32_t) override { return nullptr; }
    bool OwnerHasBuff(const Content::ISkillDef*) override { return false; }
    bool OwnerIsSkillKnown(const Content::ISkillDef*) override { return true; }
    bool OwnerMeetsRequirement(const Content::ITraitDef*) override { return false; }
    bool OwnerIsDemoSkillbar() override { return false; }

protected:
    ~CSkillbarWorldLeast() = default;
};

class CCharacter;

// The world of one character's bar: what the character's own components
// hold they answer (its profession: the state, the resource cost and the
// resource's name; its player's skill manager: the skills it may use and
// the standard slots' palettes; its inventory: the active set's hands; its
// own kind, life, level and profession; its transformation manager: the
// active transformation); the rest as the least world.
class CSkillbarWorldOwner final : public CSkillbarWorldLeast {
public:
    explicit CSkillbarWorldOwner(CCharacter* owner) : m_owner(owner), m_gadgetWatch(owner) {}
    // An approached gadget or attack target is watched: its end reaches
    // the owner's bar (OnTargetAgentLost).
    void WatchTarget(IAgent* agent, bool watch) override { m_gadgetWatch.Watch(agent, watch); }
    uint32_t OwnerGetProfessionState() override;
    // A skill without an ability, or an owner without a profession or of
    // the monsters' profession, costs nothing to check.
    bool OwnerHasProfessionResource(const Content::ISkillDef* skillDef) override;
    // The text of the resource of the core stats' profession; empty
    // without one.
    const char16_t* OwnerGetProfessionResourceName() override;
    // A character that is no player's knows every skill and has no
    // standard-slot palettes.
    bool OwnerIsSkillKnown(const Content::ISkillDef* skillDef) override;
    const Content::ISkillPaletteDef* OwnerGetSlotPalette(uint32_t skillbarSlot) override;
    // The active transformation's palette and profession override; the
    // other sources as the least world.
    void OwnerGetSlotSources(uint32_t skillbarSlot, SkillbarSlotSources* out) override;
    // The active weapon set's main and off hand; no extra item yet.
    const Content::IItemDef* OwnerGetItem(uint32_t item) override;
    // Its kind and life; its core stats' level (also the level shown) and
    // profession; level 1 and no profession without them.
    bool OwnerIsPlayer() override;
    bool OwnerIsDead() override;
    bool OwnerIsDowned() override;
    uint32_t OwnerGetLevel() override;
    uint32_t OwnerGetDisplayLevel() override;
    uint32_t OwnerGetCoreStatsKind() override;
    // A buff of that skill is on the owner's combatant.
    bool OwnerHasBuff(const Content::ISkillDef* buffSkillDef) override;

private:
    CCharacter* m_owner;
    CSkillbarGadgetWatch m_gadgetWatch;
};

}  // namespace CharClient
