/*
 * Skills here are bare addresses with no definition behind them, and the fakes turn them and the
 * agents into short texts such as "s3" or "7". A test sets the world's public fields and places
 * skills with Choose or Feed. These fill palettes that the world then hands out through
 * OwnerGetSlotPalette or OwnerGetSlotSources. Orders and sends to the world are appended to
 * `calls` and notifications to the listener's `events`, so a test compares lists of strings. The
 * two lists are separate, so the order of a call relative to an event can't be read from them. The
 * clock installs its timer heap for its own lifetime, so code that uses agent time has to run
 * within it.
 */
#pragma once
// A scripted world around a skill bar, a palette that gives one skill per
// slot, a recording listener and a test clock, for the skill bar's tests.

#include "Game/Agent/AgAgent.h"
#include "Game/Agent/AgTimer.h"
#include "Game/Char/Cli/ChCliSkillbar.h"
#include "Game/Char/Cli/ChCliSkillbarWorld.h"
#include "Game/Char/ConstChar.h"
#include "Game/Content/ContentInterfaces.h"

#include <deque>
#include <map>
#include <string>
#include <cstddef>
#include <vector>

namespace CharClient::ChCliSkillbarTestUtil {

// Distinct skill identities; the bar never looks inside a definition.
// Each is aligned as a definition is, so that passing one on as its base
// interface is well defined.
inline constexpr uint32_t SKILLBAR_TEST_SKILL_STRIDE = alignof(std::max_align_t);
// The pointer serves for comparing, as a map key and for Name, and must not be dereferenced, since
// no object lives there. The index wraps at 32, so Skill(35) is the same skill as Skill(3). The
// function is inline, so its static array is one object in the whole program and the identities
// agree across source files.
inline const Content::ISkillDef* Skill(uint32_t index) {
    alignas(std::max_align_t) static const char s_skills[32 * SKILLBAR_TEST_SKILL_STRIDE] = {};
    return reinterpret_cast<const Content::ISkillDef*>(&s_skills[(index % 32) * SKILLBAR_TEST_SKILL_STRIDE]);
}

// A palette that gives each slot one skill, without requirements: its
// groups name the slots as the palette rules map them for its type.
class CTestPalette final : public Content::ISkillPaletteDef {
public:
    // Type 10 makes Give use the transformed slot mapping; any other type uses the plain one. The
    // type is fixed at construction because the groups already stored depend on the mapping.
    explicit CTestPalette(uint32_t type = 9) : m_type(type) {}
    // Palettes are handed out by address, and a world's `sources` may point at its own
    // `anySlotPalette`. Forbidding copies here also makes CTestWorld uncopyable, so those pointers
    // can't end up referring to another world's palette.
    CTestPalette(const CTestPalette&) = delete;
    CTestPalette& operator=(const CTestPalette&) = delete;

    // Groups are keyed by the mapped slot type, not by the bar slot. Giving a slot a second skill
    // replaces the first, and two bar slots that map to the same type would share one group, where
    // the last skill given wins. A null skill doesn't remove the group: it stays counted, with an
    // entry that names no skill.
    void Give(uint32_t skillbarSlot, const Content::ISkillDef* skillDef) {
        const uint32_t slotType = m_type == 10 ? ConstCharSkillbarSlotToSkillSlotTransformed(skillbarSlot)
                                               : ConstCharSkillbarSlotToSkillSlot(skillbarSlot);
        for (CGroup& group : m_groups)
            if (group.m_slotType == slotType) {
                // The entry is changed in place, so a group or skill pointer fetched earlier stays
                // valid and now reports the new skill.
                group.m_entry.m_skillDef = skillDef;
                return;
            }
        // Growing a deque at its end leaves existing elements where they are, so pointers returned
        // by GetSkillGroup survive later calls to Give. A vector could move the groups and leave
        // those pointers dangling.
        m_groups.emplace_back(slotType, skillDef);
    }

    uint32_t GetContentType() const override { return 31; }
    CStrPtr GetFullName() const override { return {}; }
    const Guid* GetGuid() const override { return nullptr; }
    CStrPtr GetName() const override { return {}; }
    CStrPtr GetNamespace() const override { return {}; }
    CStrPtr GetFullNameStr() const override { return {}; }
    CStrPtr GetNameStr() const override { return {}; }
    CStrPtr GetNamespaceStr() const override { return {}; }
    uint32_t GetUid() const override { return 0; }
    uint32_t GetDataId() const override { return 0; }
    uint32_t GetFlags() const override { return 0; }
    uint32_t GetSkillGroupCount() const override { return static_cast<uint32_t>(m_groups.size()); }
    const Content::ISkillPaletteSkillGroup* GetSkillGroup(uint32_t index) const override {
        return index < m_groups.size() ? &m_groups[index] : nullptr;
    }
    uint32_t GetType() const override { return m_type; }
    uint32_t GetWeaponType() const override { return 23; }

private:
    class CEntry final : public Content::ISkillPaletteSkill {
    public:
        explicit CEntry(const Content::ISkillDef* skillDef) : m_skillDef(skillDef) {}
        const Content::ISkillDef* GetName() const override { return m_skillDef; }
        float GetProbability() const override { return 0.0f; }
        const Content::ISkillDef* GetBuffSkill() const override { return nullptr; }
        uint32_t GetProfessionState() const override { return 9; }
        uint32_t GetGameType() const override { return 2; }
        int32_t GetLevel() const override { return 0; }
        const Content::ISkillDef* GetSkillChainSkill() const override { return nullptr; }
        int32_t GetSkillChainCount() const override { return 0; }
        const Content::ITraitDef* GetTrait() const override { return nullptr; }
        uint32_t GetWeaponMainhand() const override { return 23; }
        uint32_t GetWeaponOffhand() const override { return 23; }
        const Content::ISkillDef* m_skillDef;
    };
    class CGroup final : public Content::ISkillPaletteSkillGroup {
    public:
        CGroup(uint32_t slotType, const Content::ISkillDef* skillDef) : m_slotType(slotType), m_entry(skillDef) {}
        uint32_t GetProfession() const override { return 0; }
        uint32_t GetSlotType() const override { return m_slotType; }
        uint32_t GetSkillCount() const override { return 1; }
        // A group holds exactly one entry, in line with GetSkillCount, so every index but 0 gives
        // null.
        const Content::ISkillPaletteSkill* GetSkill(uint32_t index) const override {
            return index == 0 ? &m_entry : nullptr;
        }
        uint32_t m_slotType;
        CEntry m_entry;
    };

    uint32_t m_type;
    std::deque<CGroup> m_groups;
};

// An agent whose answers come straight from public fields, so a test can move or resize it between
// two steps and the next query sees the change.
class CTestAgent final : public IAgent {
public:
    CTestAgent(uint32_t agentId, uint32_t type, Vec3 position, float radius)
        : m_agentId(agentId), m_type(type), m_position(position), m_radius(radius) {}
    // ClearRefs is called here, not left to a base destructor, because this class's overrides
    // still answer while this body runs; in a base destructor they would already be gone.
    ~CTestAgent() { ClearRefs(); }
    uint32_t GetCategory() const override { return 0; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    Vec3 GetPosition() override { return m_position; }
    float GetRadius() const override { return m_radius; }

    uint32_t m_agentId;
    uint32_t m_type;
    Vec3 m_position;
    float m_radius;
};

// Answers as its fields say; logs every order, chat line, report, watch,
// selection and request in `calls`.
class CTestWorld final : public CharClient::ISkillbarWorld {
public:
    // Looking up with operator[] adds a zero entry for a skill the test didn't set up, so such a
    // skill has no flags, and by the same means a maximum range of 0.
    uint32_t SkillGetFlags(const Content::ISkillDef* skillDef) override { return flags[skillDef]; }
    float SkillGetMaxRange(const Content::ISkillDef* skillDef) override { return ranges[skillDef]; }
    bool OwnerIsPlayer() override { return isPlayer; }
    bool OwnerIsDead() override { return isDead; }
    bool OwnerIsDowned() override { return isDowned; }
    uint32_t OwnerGetProfessionState() override { return professionState; }
    Vec3 OwnerGetPosition() override { return ownerPosition; }
    // The slot isn't checked and must be below CHAR_SKILLBAR_SLOTS. The caller gets a copy, so a
    // later Feed shows only when the sources are asked for again.
    void OwnerGetSlotSources(uint32_t skillbarSlot, CharClient::SkillbarSlotSources* out) override {
        *out = sources[skillbarSlot];
    }
    // The answer is the same for every skill; to let one skill pass and another fail, a test
    // changes the field between the two steps.
    bool OwnerCanAffordSkill(const Content::ISkillDef*) override { return canAfford; }
    bool OwnerHasProfessionResource(const Content::ISkillDef*) override { return hasProfessionResource; }
    const char16_t* OwnerGetProfessionResourceName() override { return u"Not enough initiative."; }
    bool OwnerPassesPairCheck(const Content::ISkillDef*) override { return true; }
    void OwnerReportSkillRefused(const Content::ISkillDef* skillDef, uint32_t reason) override {
        Log("refused " + Name(skillDef) + " " + std::to_string(reason));
    }
    // Skill 3 ordered at agent 7 from slot 2 is logged as "order s3 at 7 slot 2"; without a target
    // the id reads "none".
    void OrderSkill(const Content::ISkillDef* skillDef, IAgent* target, uint32_t slot) override {
        Log("order " + Name(skillDef) + " at " + Id(target) + " slot " + std::to_string(slot));
    }
    void OrderReleaseInput(IAgent* target, uint32_t slot) override {
        Log("release at " + Id(target) + " slot " + std::to_string(slot));
    }
    void OrderEndInput() override { Log("end input"); }
    bool OrderCanStartSkill(const Content::ISkillDef*) override { return canStart; }
    bool OrderBlocksSkills() override { return orderBlocks; }
    uint32_t ControlledGetRelation(IAgent*) override { return relation; }
    bool ControlledIsInCombat() override { return inCombat; }
    uint32_t MapGetType() override { return mapType; }
    bool SelectionCanBeActionChase(IAgent*) override { return true; }
    void SelectionSetActionChase(IAgent* agent) override { Log("chase " + Id(agent)); }
    IAgent* SelectionGetLocked() override { return locked; }
    // The parentheses are needed because + binds tighter than ?:. Without them the watch case
    // would log "watch " with no agent id.
    void WatchTarget(IAgent* agent, bool watch) override { Log((watch ? "watch " : "unwatch ") + Id(agent)); }
    // The text is UTF-16 and can't join the narrow log line, so it goes to `chatTexts`. Both lists
    // grow together: the nth "chat" entry in `calls` belongs to the nth text, unless a test clears
    // just one of them. The text is copied and must not be null.
    void ChatAddLine(uint32_t channel, uint32_t kind, const char16_t* text) override {
        Log("chat " + std::to_string(channel) + " " + std::to_string(kind));
        chatTexts.push_back(text);
    }
    // The argument is a bit number, not a mask, and must be below 32. Setting prefFlags to 1u <<
    // 3, which is 8, turns on flag 3 alone.
    bool PrefIsFlagSet(uint32_t flag) override { return prefFlags & (1u << flag); }
    void SendAutomaticSlot(int32_t value) override { Log("send 64 " + std::to_string(value)); }
    void SendAgentSelection(uint32_t agentId) override { Log("send 65 " + std::to_string(agentId)); }
    void SendTargetRequest() override { Log("send 156"); }
    bool OwnerHasEnduranceForSkill(const Content::ISkillDef*) override { return true; }
    uint32_t OwnerGetSkillMode() override { return 0; }
    uint32_t OwnerGetLevel() override { return level; }
    uint32_t OwnerGetDisplayLevel() override { return level; }
    uint32_t CompetitiveGetState() override { return 0; }
    const Content::IItemDef* OwnerGetItem(uint32_t item) override { return item < 3 ? items[item] : nullptr; }
    uint32_t OwnerGetCoreStatsKind() override { return 0; }
    uint32_t OwnerGetSkillChainCount() override { return 0; }
    const Content::ISkillDef* OwnerGetSkillChainSkill() override { return nullptr; }
    // Slots 0 to 4 get a palette even before Choose is called; it is then simply without groups.
    // Higher slots get null.
    const Content::ISkillPaletteDef* OwnerGetSlotPalette(uint32_t skillbarSlot) override {
        return skillbarSlot < 5 ? &slotPalettes[skillbarSlot] : nullptr;
    }
    bool OwnerHasBuff(const Content::ISkillDef*) override { return false; }
    // Being in the map is what counts, not the stored bool: `unknown[skill] = false` still makes
    // the skill unknown. Erase the key to make it known again.
    bool OwnerIsSkillKnown(const Content::ISkillDef* skillDef) override { return !unknown.count(skillDef); }
    bool OwnerMeetsRequirement(const Content::ITraitDef*) override { return false; }
    bool OwnerIsDemoSkillbar() override { return false; }

    // Puts a skill in one of the slots 0..4 through the skill manager's
    // palettes.
    void Choose(uint32_t skillbarSlot, const Content::ISkillDef* skillDef) {
        // The slot picks the palette and is also mapped to the group inside it. It isn't checked,
        // so it must be below 5.
        slotPalettes[skillbarSlot].Give(skillbarSlot, skillDef);
    }
    // Puts a skill in any slot through the profession's palette, as a
    // profession in its palette state feeds every slot.
    void Feed(uint32_t skillbarSlot, const Content::ISkillDef* skillDef) {
        // This changes the state of the whole world, not of one slot, and it stays set until the
        // test resets the field.
        professionState = SKILLBAR_PROFESSION_STATE_PALETTE;
        anySlotPalette.Give(skillbarSlot, skillDef);
        // All fed slots share one palette, told apart by their groups. Slots that were never fed
        // don't get the pointer, even though the palette exists.
        sources[skillbarSlot].professionPalette = &anySlotPalette;
    }

    // This reverses Skill by distance from the first identity: with a stride of 16, Skill(3) lies
    // 48 bytes in, and 48 / 16 gives "s3". It holds only for null or pointers made by Skill, since
    // subtraction needs both pointers in the same array.
    static std::string Name(const Content::ISkillDef* skillDef) {
        return skillDef ? "s" + std::to_string((reinterpret_cast<const char*>(skillDef) -
                                                reinterpret_cast<const char*>(Skill(0))) /
                                               SKILLBAR_TEST_SKILL_STRIDE)
                        : "none";
    }
    // The id is read while logging, so the agent must be alive then; the logged text doesn't
    // depend on it afterwards.
    static std::string Id(IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
    void Log(const std::string& call) { calls.push_back(call); }

    std::map<const Content::ISkillDef*, uint32_t> flags;
    std::map<const Content::ISkillDef*, float> ranges;
    CharClient::SkillbarSlotSources sources[CHAR_SKILLBAR_SLOTS];
    CTestPalette slotPalettes[5];
    CTestPalette anySlotPalette;
    // The hands' and the extra item (SKILLBAR_ITEM_...).
    const Content::IItemDef* items[3] = {};
    std::map<const Content::ISkillDef*, bool> unknown;
    uint32_t level = 1;
    bool isPlayer = true;
    bool isDead = false;
    bool isDowned = false;
    uint32_t professionState = 0;
    Vec3 ownerPosition = {0.0f, 0.0f, 0.0f};
    bool canAfford = true;
    bool hasProfessionResource = true;
    bool canStart = true;
    bool orderBlocks = false;
    uint32_t relation = 2;
    bool inCombat = false;
    uint32_t mapType = 5;
    // Not owned: the test keeps the agent alive for as long as it is set here.
    IAgent* locked = nullptr;
    uint32_t prefFlags = 0;
    // Grows until the test clears it, so a test that checks a single step clears it beforehand.
    std::vector<std::string> calls;
    std::vector<std::u16string> chatTexts;
};

// Records every event with its arguments (the owner character as "c").
class CTestListener final : public CharClient::ISkillbarNotify {
public:
    void OnActivationInputCancelled(CharClient::CCharacter* c, uint32_t slot) override {
        Log(c, "cancelled " + std::to_string(slot));
    }
    void OnSkillActivationRequested(CharClient::CCharacter* c, uint32_t slot, IAgent* target) override {
        Log(c, "requested " + std::to_string(slot) + " " + CTestWorld::Id(target));
    }
    void OnActivationInputReleased(CharClient::CCharacter* c, uint32_t slot) override {
        Log(c, "released " + std::to_string(slot));
    }
    // Only the previous skill is passed in and logged; the new one has to be read from the bar.
    void OnSlotSkillChanged(CharClient::CCharacter* c, uint32_t slot, const Content::ISkillDef* previous) override {
        Log(c, "changed " + std::to_string(slot) + " " + CTestWorld::Name(previous));
    }
    void OnAutomaticSlotChanged(CharClient::CCharacter* c, int32_t previous, int32_t value) override {
        Log(c, "automatic " + std::to_string(previous) + " " + std::to_string(value));
    }
    void OnSlotSkillReplaced(CharClient::CCharacter* c, uint32_t slot, const Content::ISkillDef* previous) override {
        Log(c, "replaced " + std::to_string(slot) + " " + CTestWorld::Name(previous));
    }
    void OnSlotOrderChanged(CharClient::CCharacter* c, uint32_t slot) override {
        Log(c, "ordered " + std::to_string(slot));
    }
    void OnSlotPendingChanged(CharClient::CCharacter* c, uint32_t slot) override {
        Log(c, "pending " + std::to_string(slot));
    }
    void OnGroundTargetingStarted(CharClient::CCharacter* c, uint32_t slot, const Content::ISkillDef* skill) override {
        Log(c, "ground " + std::to_string(slot) + " " + CTestWorld::Name(skill));
    }
    void OnGroundTargetingRepeated(CharClient::CCharacter* c) override { Log(c, "ground again"); }
    // The previous point is logged only as "huge" or "point", depending on whether it equals
    // COORD3F_HUGE, so its coordinates can't be checked from the event. Example: "out of range was
    // 3 none huge".
    void OnOutOfRangeActivationChanged(CharClient::CCharacter* c, uint32_t previousSlot, IAgent* previousTarget,
                                       const Vec3& previousPoint) override {
        Log(c, "out of range was " + std::to_string(previousSlot) + " " + CTestWorld::Id(previousTarget) +
                   (previousPoint == CharClient::COORD3F_HUGE ? " huge" : " point"));
    }
    void OnRechargeRateScaleChanged(CharClient::CCharacter* c, float previous) override {
        // to_string writes six decimals, and the first three characters are kept: 1.0 becomes
        // "1.0", while 0.25 becomes "0.2", cut and not rounded.
        Log(c, "rate was " + std::to_string(previous).substr(0, 3));
    }
    void OnTimedLockStarted(CharClient::CCharacter* c) override { Log(c, "lock"); }
    void OnSkillbarDestroyed(CharClient::CCharacter* c) override { Log(c, "destroyed"); }

    // The character is only compared by address, never dereferenced, so any distinct pointer can
    // stand for the owner.
    void Log(CharClient::CCharacter* c, const std::string& event) {
        events.push_back(c == owner ? event : "wrong owner: " + event);
    }

    // Set this to the bar's character before the first event; while it is null, events for a real
    // character are recorded with the "wrong owner: " prefix.
    CharClient::CCharacter* owner = nullptr;
    std::vector<std::string> events;
};

// The test's agent time, set as the thread's timer heap.
class CTestClock {
public:
    CTestClock() { Agent::AgentTimerHeapSet(&m_heap); }
    // This sets null and doesn't restore an earlier heap, so use one clock at a time on a thread:
    // destroying a second one would leave the first uninstalled.
    ~CTestClock() { Agent::AgentTimerHeapSet(nullptr); }
    // The thread holds the address of this object's heap. A copy would have a heap of its own that
    // nothing uses, and its destructor would uninstall the original's.
    CTestClock(const CTestClock&) = delete;
    CTestClock& operator=(const CTestClock&) = delete;
    // Takes an absolute time, not a step: after AdvanceTo(100), AdvanceTo(150) moves on by 50 ms.
    void AdvanceTo(uint32_t nowMs) { m_heap.FireUntil(nowMs); }
    uint32_t Now() const { return m_heap.GetTime(); }

private:
    Agent::CAgentTimerHeap m_heap;
};

}  // namespace CharClient::ChCliSkillbarTestUtil
