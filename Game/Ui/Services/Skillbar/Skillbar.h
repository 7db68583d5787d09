#pragma once
// The skill-bar service: activates and releases the controlled character's
// skill-bar slots, choosing or adjusting the target first, tests whether an
// agent is a valid target of a skill, and maps skill-bar key indices to
// slots. It keeps no state: everything comes from the client at the moment
// of the call, through ISkillbarServiceWorld (the game's answers unless a
// test installs its own). Without a controlled character nothing happens
// and nothing is asserted. Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

class IAgent;

namespace Content {
class ISkillDef;
}

namespace Ui {

enum : uint32_t {
    // Key indices 0..9 and the slots they reach.
    SKILLBAR_KEY_INDICES = 10,
    // Screen tests: none, lenient, strict.
    SKILLBAR_SCREEN_TEST_NONE = 0,
    SKILLBAR_SCREEN_TEST_LENIENT = 1,
    SKILLBAR_SCREEN_TEST_STRICT = 2,
    // Range tests: none, within the skill's range.
    SKILLBAR_RANGE_TEST_NONE = 0,
    SKILLBAR_RANGE_TEST_RANGE = 1,
    // Skill flags of skills that aim at no target in range.
    SKILLBAR_SKILL_FLAG_GROUND_TARGETED = 0x800,
    SKILLBAR_SKILL_FLAG_UNRANGED = 0x80000,
    // While a kennel holds an agent only these slots are activated.
    SKILLBAR_KENNEL_FIRST_SLOT = 5,
    SKILLBAR_KENNEL_LAST_SLOT = 9,
    // Agent types the target test tells apart.
    SKILLBAR_AGENT_CHARACTER = 0,
    SKILLBAR_AGENT_GADGET = 8,
    SKILLBAR_AGENT_ATTACK_TARGET = 9,
    // Preference flags: aim at the selection (else the locked agent) and
    // find a better target; make a chosen target the player's selection.
    SKILLBAR_PREF_AUTO_TARGET = 6,
    SKILLBAR_PREF_SELECT_TARGET = 44,
};
// How far behind the view plane the lenient test still passes a target.
inline constexpr float SKILLBAR_LENIENT_BEHIND = -200.0f;

// What the service asks of the client around it.
class ISkillbarServiceWorld {
public:
    virtual bool HasControlledCharacter() = 0;
    virtual bool GetPrefFlag(uint32_t pref) = 0;
    // The agent selection.
    virtual IAgent* GetSelectedAgent() = 0;
    virtual IAgent* GetLockedAgent() = 0;
    virtual IAgent* FindBestTarget() = 0;
    virtual void SelectAgent(IAgent* agent) = 0;
    virtual void SetAutoSelection(IAgent* agent) = 0;
    // The controlled character: its attitude toward an agent (0..3; 1 and
    // 2 are opposed), its agent's base position, the agent its kennel
    // holds.
    virtual uint32_t GetAttitudeToward(IAgent* agent) = 0;
    virtual Vec3 GetControlledBasePosition() = 0;
    virtual IAgent* GetKennelAgent() = 0;
    // A character target the skills refuse; a gadget that fights and lives.
    virtual bool IsCharacterRefused(IAgent* agent) = 0;
    virtual bool IsGadgetAliveCombatant(IAgent* agent) = 0;
    // The world view: screen point (x, y) and the distance z from the view
    // plane.
    virtual void ProjectToScreen(const Vec3& point, float* x, float* y, float* z) = 0;
    // The controlled character's skill bar; 0 answers without one.
    virtual const Content::ISkillDef* GetSlotSkill(uint32_t slot) = 0;
    virtual uint32_t ActivateSlot(uint32_t slot, IAgent* target) = 0;
    virtual uint32_t ReleaseSlot(uint32_t slot) = 0;

protected:
    ~ISkillbarServiceWorld() = default;
};

ISkillbarServiceWorld* SkillbarServiceGameWorld();
// Null puts the game's world back.
void SkillbarServiceSetWorld(ISkillbarServiceWorld* world);

// slot 0..9; plain 1 skips the target choice. The skill bar's answer, 0
// without a controlled character or when the kennel rule drops the slot.
uint32_t SkillbarActivateSlot(uint32_t slot, uint32_t plain);
uint32_t SkillbarReleaseSlot(uint32_t slot);
// target may be null; skillDef is required (asserted).
bool SkillbarIsTargetValid(IAgent* target, const Content::ISkillDef* skillDef, uint32_t screenTest,
                           uint32_t rangeTest);
bool SkillbarSkillHasRange(const Content::ISkillDef* skillDef);
// Attitudes 1 (hostile) and 2 (indifferent) are opposed, 0 and 3 not.
bool SkillbarAttitudeIsOpposed(uint32_t attitude);
// Swaps the bar's halves: key 0 reaches slot 5, key 5 slot 0. Another
// index asserts and answers no slot (17, which the bar ignores).
uint32_t SkillbarKeyIndexToSlot(uint32_t skillbarKeyIndex);

}  // namespace Ui
