// The skill-bar service and the game's answers to it.

#include "Game/Ui/Services/Skillbar/Skillbar.h"

#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliOrderMgr.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>

namespace {

// Attitudes of the controlled character.
enum : uint32_t {
    // Values that GetAttitudeToward answers and SkillbarAttitudeIsOpposed judges: 1 and 2 allow a
    // ranged skill to aim at the agent, 3 does not.
    SKILLBAR_ATTITUDE_HOSTILE = 1,
    SKILLBAR_ATTITUDE_INDIFFERENT = 2,
    SKILLBAR_ATTITUDE_NEUTRAL = 3,
};

// Looked up afresh on each call, so a change of character needs no notification here. Null when
// there is no client context or it controls nobody; callers must handle that.
CharClient::CCharacter* SkillbarControlledCharacter() {
    CharClient::CContext* context = CharClientContext();
    return context ? context->GetControlledCharacter() : nullptr;
}

CharClient::CSkillbar* SkillbarControlledSkillbar() {
    CharClient::CCharacter* character = SkillbarControlledCharacter();
    return character ? character->GetSkillbar() : nullptr;
}

// The game: the character client, the agent selection, the preferences and
// the world view. What they cannot tell yet is the least answer: a
// character's attitude is its attitude toward the controlled character, an
// attack target is hostile and any other agent neutral; a dead character is
// refused; no gadget fights and no kennel holds an agent.
class CSkillbarServiceGameWorld final : public Ui::ISkillbarServiceWorld {
public:
    bool HasControlledCharacter() override { return SkillbarControlledCharacter() != nullptr; }
    bool GetPrefFlag(uint32_t pref) override { return PrefGetFlag(pref) != 0; }
    IAgent* GetSelectedAgent() override { return AgentSelectionContextGet()->GetSelection(); }
    IAgent* GetLockedAgent() override { return AgentSelectionContextGet()->GetLockedSelection(); }
    IAgent* FindBestTarget() override { return AgentSelectionContextGet()->FindTargetCandidate(0); }
    void SelectAgent(IAgent* agent) override { AgentSelectionContextGet()->SetLockedSelection(agent); }
    void SetAutoSelection(IAgent* agent) override { AgentSelectionContextGet()->SetSkillTargetSelection(agent); }
    uint32_t GetAttitudeToward(IAgent* agent) override {
        // Decided by type before the character lookup, so an attack target counts as hostile even
        // when no character belongs to it. The agent is dereferenced here, so it must not be null;
        // SkillbarIsTargetValid checks that first.
        if (agent->GetType() == Ui::SKILLBAR_AGENT_ATTACK_TARGET)
            return SKILLBAR_ATTITUDE_HOSTILE;
        const CharClient::CCharacter* character = CharacterOf(agent);
        // An agent without a character falls back to neutral, which is not opposed, so a ranged
        // skill rejects it as a target.
        return character ? character->GetAttitudeTowardControlled() : uint32_t{SKILLBAR_ATTITUDE_NEUTRAL};
    }
    Vec3 GetControlledBasePosition() override {
        CharClient::CCharacter* character = SkillbarControlledCharacter();
        IAgent* agent = character ? character->GetAgent() : nullptr;
        // Without a character or an agent the origin stands in, and range is then measured from
        // (0, 0, 0).
        return agent ? agent->GetPosition() : Vec3{0.0f, 0.0f, 0.0f};
    }
    IAgent* GetKennelAgent() override { return nullptr; }
    bool IsCharacterRefused(IAgent* agent) override {
        const CharClient::CCharacter* character = CharacterOf(agent);
        return character && character->IsDead();
    }
    bool IsGadgetAliveCombatant(IAgent*) override { return false; }
    void ProjectToScreen(const Vec3& point, float* x, float* y, float* z) override {
        Vec2 screen = {0.0f, 0.0f};
        *z = 0.0f;
        // Without a world view the outputs stay at 0, 0, 0. The strict screen test then fails
        // because it needs z above 0, while the lenient one passes because 0 is neither at or
        // below -200 nor negative.
        if (WorldViewExists())
            WorldView()->WorldToScreen(&point, &screen, z);
        *x = screen.x;
        *y = screen.y;
    }
    const Content::ISkillDef* GetSlotSkill(uint32_t slot) override {
        CharClient::CSkillbar* skillbar = SkillbarControlledSkillbar();
        return skillbar ? skillbar->GetSlotSkill(slot) : nullptr;
    }
    uint32_t ActivateSlot(uint32_t slot, IAgent* target) override {
        CharClient::CSkillbar* skillbar = SkillbarControlledSkillbar();
        if (!skillbar)
            return 0;
        skillbar->ActivateSlot(slot, target);
        // 1 means the request was handed to the bar, not that the skill started; the bar's own
        // outcome is not looked at.
        return 1;
    }
    // The bar ends a held skill when the slot is the held one and the
    // skill is not ground-targeted.
    uint32_t ReleaseSlot(uint32_t slot) override {
        CharClient::CSkillbar* skillbar = SkillbarControlledSkillbar();
        if (!skillbar || !skillbar->IsActivationInputPressed(slot))
            return 0;
        const Content::ISkillDef* skillDef = skillbar->GetSlotSkill(slot);
        // An empty slot has no flags to test, so a held input on it is still released.
        if (skillDef && (skillDef->GetFlags() & Ui::SKILLBAR_SKILL_FLAG_GROUND_TARGETED))
            return 0;
        skillbar->ReleaseActivationInput(nullptr);
        return 1;
    }

private:
    static const CharClient::CCharacter* CharacterOf(const IAgent* agent) {
        CharClient::CContext* context = CharClientContext();
        return context ? context->GetCharacterByAgent(agent) : nullptr;
    }
};

CSkillbarServiceGameWorld s_skillbarServiceGameWorld;
// Not null at any time: it starts at the game's world and SkillbarServiceSetWorld replaces null
// with that same object. The functions below rely on this and use it unchecked.
Ui::ISkillbarServiceWorld* s_skillbarServiceWorld = &s_skillbarServiceGameWorld;

// Element 1 of the ability's range is the distance the tests use. A skill without an ability gets
// 0, which SkillbarSkillHasRange treats as having no range.
float SkillbarSkillRange(const Content::ISkillDef* skillDef) {
    const Content::ISkillAbility* ability = skillDef->GetAbility();
    return ability ? ability->GetRange().v[1] : 0.0f;
}

// Screen coordinates run from -1 to 1 with the upper edge excluded: x = -1 is inside, x = 1 is
// not.
bool SkillbarIsInside(float x, float y) {
    return x >= -1.0f && x < 1.0f && y >= -1.0f && y < 1.0f;
}

bool SkillbarPassesRangeTest(IAgent* target, float range, uint32_t rangeTest) {
    if (rangeTest == Ui::SKILLBAR_RANGE_TEST_NONE)
        return true;
    ASSERTMSG(rangeTest == Ui::SKILLBAR_RANGE_TEST_RANGE, "");
    // Repeats the asserted condition so that an unknown test value refuses the target should
    // execution continue past the assert.
    if (rangeTest != Ui::SKILLBAR_RANGE_TEST_RANGE)
        return false;
    const Vec3 delta = target->GetPosition() - s_skillbarServiceWorld->GetControlledBasePosition();
    // Measures to the target's edge rather than its centre. With a range of 900, a target 950 away
    // with radius 60 counts as 890 and passes; with radius 50 it counts as exactly 900 and fails,
    // since the comparison is strict.
    const float distance = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z) - target->GetRadius();
    return std::max(0.0f, distance) < range;
}

bool SkillbarPassesScreenTest(IAgent* target, uint32_t screenTest) {
    if (screenTest == Ui::SKILLBAR_SCREEN_TEST_NONE)
        return true;
    ASSERTMSG(screenTest == Ui::SKILLBAR_SCREEN_TEST_LENIENT || screenTest == Ui::SKILLBAR_SCREEN_TEST_STRICT, "");
    if (screenTest != Ui::SKILLBAR_SCREEN_TEST_LENIENT && screenTest != Ui::SKILLBAR_SCREEN_TEST_STRICT)
        return false;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    s_skillbarServiceWorld->ProjectToScreen(target->GetCenterPosition(), &x, &y, &z);
    const bool inside = SkillbarIsInside(x, y);
    if (screenTest == Ui::SKILLBAR_SCREEN_TEST_STRICT)
        return z > 0.0f && inside;
    // Lenient accepts points off the sides of the screen and those slightly behind the view plane,
    // but not one behind it that projects inside the screen. For z = -50, x = 1.5 passes and x =
    // 0.2 (with y = 0) fails; z = -200 fails wherever it lands.
    return !(z <= Ui::SKILLBAR_LENIENT_BEHIND || (z < 0.0f && inside));
}

// The target for a ranged skill: a failing one gives way to the best
// candidate that passes the strict test in range; a valid one becomes the
// selection.
IAgent* SkillbarChooseTarget(IAgent* target, const Content::ISkillDef* skillDef) {
    Ui::ISkillbarServiceWorld* world = s_skillbarServiceWorld;
    // A skill without range passes this check with any target, even null, so no search is made for
    // it. If the candidate fails too, the original target is kept and still goes to the bar.
    if (world->GetPrefFlag(Ui::SKILLBAR_PREF_AUTO_TARGET) &&
        !Ui::SkillbarIsTargetValid(target, skillDef, Ui::SKILLBAR_SCREEN_TEST_LENIENT, Ui::SKILLBAR_RANGE_TEST_NONE)) {
        IAgent* candidate = world->FindBestTarget();
        if (Ui::SkillbarIsTargetValid(candidate, skillDef, Ui::SKILLBAR_SCREEN_TEST_STRICT,
                                      Ui::SKILLBAR_RANGE_TEST_RANGE))
            target = candidate;
    }
    // The range check must come first: SkillbarIsTargetValid accepts a null target for a skill
    // without range, and that null would then be made the selection. Screen and range are not
    // tested, so a distant or off-screen target can still become the selection.
    if (Ui::SkillbarSkillHasRange(skillDef) &&
        Ui::SkillbarIsTargetValid(target, skillDef, Ui::SKILLBAR_SCREEN_TEST_NONE, Ui::SKILLBAR_RANGE_TEST_NONE)) {
        if (world->GetPrefFlag(Ui::SKILLBAR_PREF_SELECT_TARGET))
            world->SelectAgent(target);
        else
            world->SetAutoSelection(target);
    }
    return target;
}

}  // namespace

namespace Ui {

ISkillbarServiceWorld* SkillbarServiceGameWorld() {
    return &s_skillbarServiceGameWorld;
}

// Only the pointer is stored, so the caller keeps ownership and the world must outlive its use
// here.
void SkillbarServiceSetWorld(ISkillbarServiceWorld* world) {
    s_skillbarServiceWorld = world ? world : &s_skillbarServiceGameWorld;
}

bool SkillbarAttitudeIsOpposed(uint32_t attitude) {
    return attitude == SKILLBAR_ATTITUDE_HOSTILE || attitude == SKILLBAR_ATTITUDE_INDIFFERENT;
}

bool SkillbarSkillHasRange(const Content::ISkillDef* skillDef) {
    ASSERTMSG(skillDef, "skillDef");
    if (!skillDef)
        return false;
    // Either bit is enough to rule range out: the mask is 0x80800, so a skill with range 1200 and
    // flag 0x800 answers false.
    const uint32_t unranged = SKILLBAR_SKILL_FLAG_GROUND_TARGETED | SKILLBAR_SKILL_FLAG_UNRANGED;
    return SkillbarSkillRange(skillDef) > 0.0f && !(skillDef->GetFlags() & unranged);
}

bool SkillbarIsTargetValid(IAgent* target, const Content::ISkillDef* skillDef, uint32_t screenTest,
                           uint32_t rangeTest) {
    ASSERTMSG(skillDef, "skillDef");
    ISkillbarServiceWorld* world = s_skillbarServiceWorld;
    if (!skillDef || !world->HasControlledCharacter())
        return false;
    // A skill that needs no target in range accepts whatever it is given, including null. The
    // checks below therefore apply to ranged skills only.
    if (!SkillbarSkillHasRange(skillDef))
        return true;
    if (!target || !SkillbarAttitudeIsOpposed(world->GetAttitudeToward(target)))
        return false;
    const uint32_t type = target->GetType();
    if (type == SKILLBAR_AGENT_CHARACTER && world->IsCharacterRefused(target))
        return false;
    if (type == SKILLBAR_AGENT_GADGET && !world->IsGadgetAliveCombatant(target))
        return false;
    // Attack targets skip both the range and the screen test, whatever the caller asked for.
    if (type == SKILLBAR_AGENT_ATTACK_TARGET)
        return true;
    return SkillbarPassesRangeTest(target, SkillbarSkillRange(skillDef), rangeTest) &&
           SkillbarPassesScreenTest(target, screenTest);
}

uint32_t SkillbarActivateSlot(uint32_t slot, uint32_t plain) {
    ISkillbarServiceWorld* world = s_skillbarServiceWorld;
    if (!world->HasControlledCharacter())
        return 0;
    // While the kennel holds an agent, slot 4 is dropped and slots 5 to 9 go through. This comes
    // before the target choice, so a dropped slot leaves the selection untouched.
    if (world->GetKennelAgent() && (slot < SKILLBAR_KENNEL_FIRST_SLOT || slot > SKILLBAR_KENNEL_LAST_SLOT))
        return 0;
    IAgent* target = world->GetPrefFlag(SKILLBAR_PREF_AUTO_TARGET) ? world->GetSelectedAgent() : world->GetLockedAgent();
    const Content::ISkillDef* skillDef = world->GetSlotSkill(slot);
    // An empty slot or a plain activation passes the target on unchanged. Otherwise the choice may
    // change the player's selection before the bar is asked to activate.
    if (skillDef && !plain)
        target = SkillbarChooseTarget(target, skillDef);
    return world->ActivateSlot(slot, target);
}

// The kennel rule is not applied here, so a slot whose activation would be dropped can still be
// released.
uint32_t SkillbarReleaseSlot(uint32_t slot) {
    ISkillbarServiceWorld* world = s_skillbarServiceWorld;
    return world->HasControlledCharacter() ? world->ReleaseSlot(slot) : 0;
}

uint32_t SkillbarKeyIndexToSlot(uint32_t skillbarKeyIndex) {
    ASSERTMSG(skillbarKeyIndex < SKILLBAR_KEY_INDICES, "No valid case for switch variable 'skillbarKeyIndex'");
    if (skillbarKeyIndex >= SKILLBAR_KEY_INDICES)
        return CharClient::SKILLBAR_SLOT_NONE;
    const uint32_t half = SKILLBAR_KEY_INDICES / 2;
    // With half = 5, key 7 reaches slot 2 and key 2 reaches slot 7; applying the mapping twice
    // gives the index back.
    return skillbarKeyIndex < half ? skillbarKeyIndex + half : skillbarKeyIndex - half;
}

}  // namespace Ui
