#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoSkillUse.h"
#include "Apps/DemoServers/DemoSkillbar.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace std::chrono_literals;

// A bar with the first weapon skill in slot 5 and the heal in slot 0.
DemoSkillSlots DemoSkillUseTestSlots() {
    DemoSkillSlots slots{};
    slots[5] = DemoSkillFind("Ironbite Swing")->dataId;
    slots[0] = DemoSkillFind("Mending Roar")->dataId;
    return slots;
}

}  // namespace

// A use of a slot with a skill starts its order and its recharge; a use of
// the same skill before its recharge ends, of an empty slot or a slot past
// the bar, and any use while an order runs are refused and change nothing.
TEST(DemoSkillUseTest, UsesStartOrdersOnlyForReadySkills) {
    const DemoSkillDef* swing = DemoSkillFind("Ironbite Swing");
    const DemoSkillDef* roar = DemoSkillFind("Mending Roar");
    ASSERT_TRUE(swing && roar);
    const auto recharge = std::chrono::milliseconds(swing->rechargeMs);
    const auto activation = std::chrono::milliseconds(swing->activationMs);
    const struct {
        const char* name;
        uint32_t firstSlot;  // used at the start, its result taken when due
        uint32_t slot;       // then used at
        std::chrono::milliseconds after;
        EDemoSkillUse expected;
    } cases[] = {
        {"the same skill recharging", 5, 5, activation, EDemoSkillUse::RECHARGING},
        {"the same skill just before its recharge ends", 5, 5, recharge - 1ms, EDemoSkillUse::RECHARGING},
        {"the same skill once recharged", 5, 5, recharge, EDemoSkillUse::STARTED},
        {"another ready skill", 5, 0, activation, EDemoSkillUse::STARTED},
        {"another skill while the order runs", 5, 0, activation - 1ms, EDemoSkillUse::BUSY},
        {"an empty slot", 5, 1, recharge, EDemoSkillUse::NO_SKILL},
        {"a slot past the bar", 5, CHAR_SKILLBAR_SLOTS, recharge, EDemoSkillUse::NO_SKILL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDemoSkillUse skills(DemoSkillUseTestSlots());
        const auto start = CDemoSkillUse::Clock::now();
        ASSERT_EQ(skills.Use(c.firstSlot, 2, start), EDemoSkillUse::STARTED);
        const DemoSkillOrder first = skills.GetOrder();
        EXPECT_EQ(first.skill, swing);
        EXPECT_EQ(first.slot, c.firstSlot);
        EXPECT_EQ(first.targetId, 2u);
        EXPECT_EQ(first.behaviorId, uint32_t(DEMO_SKILL_BEHAVIOR_FIRST));
        if (activation <= c.after) {
            EXPECT_TRUE(skills.TakeResult(start + activation));
        }
        EXPECT_EQ(skills.Use(c.slot, 0, start + c.after), c.expected);
        if (c.expected == EDemoSkillUse::STARTED) {
            EXPECT_EQ(skills.GetOrder().behaviorId, first.behaviorId + 1) << "each order its own behaviour";
            EXPECT_EQ(skills.GetOrder().slot, c.slot);
        } else {
            EXPECT_EQ(skills.GetOrder().behaviorId, first.behaviorId) << "a refusal starts nothing";
        }
    }
}

// The order's result falls due once the skill's activation time has
// passed, and is taken once.
TEST(DemoSkillUseTest, TheResultFallsDueAfterTheActivation) {
    CDemoSkillUse skills(DemoSkillUseTestSlots());
    const auto start = CDemoSkillUse::Clock::now();
    EXPECT_EQ(skills.GetWaitMilliseconds(start), -1) << "no order";
    EXPECT_FALSE(skills.TakeResult(start));
    ASSERT_EQ(skills.Use(0, 0, start), EDemoSkillUse::STARTED);
    const int activation = int(DemoSkillFind("Mending Roar")->activationMs);
    EXPECT_EQ(skills.GetWaitMilliseconds(start), activation);
    EXPECT_EQ(skills.GetWaitMilliseconds(start + 400ms), activation - 400);
    EXPECT_FALSE(skills.TakeResult(start + std::chrono::milliseconds(activation - 1)));
    EXPECT_TRUE(skills.TakeResult(start + std::chrono::milliseconds(activation)));
    EXPECT_EQ(skills.GetWaitMilliseconds(start + std::chrono::milliseconds(activation)), -1);
    EXPECT_FALSE(skills.TakeResult(start + std::chrono::milliseconds(activation + 1))) << "taken once";
}

// The client's use requests are read by their code and exact size; other
// signals are no uses.
TEST(DemoSkillUseTest, UseRequestsAreReadByCodeAndSize) {
    const auto signal = [](std::initializer_list<uint8_t> bytes) {
        Agent::AgMsgBehavior behavior;
        behavior.bytes = uint8_t(bytes.size());
        std::copy(bytes.begin(), bytes.end(), behavior.data);
        return behavior;
    };
    const struct {
        const char* name;
        Agent::AgMsgBehavior signal;
        bool read;
        DemoSkillUseRequest request;
    } cases[] = {
        {"a use at a target", signal({54, 2, 0, 0, 0, 5}), true, {5, 2, false}},
        {"a use without a target", signal({54, 0, 0, 0, 0, 16}), true, {16, 0, false}},
        {"a use at a point", signal({55, 0, 0, 128, 63, 0, 0, 0, 0, 0, 0, 0, 0, 7}), true, {7, 0, true}},
        {"a use cut short", signal({54, 2, 0, 0, 0}), false, {}},
        {"a use too long", signal({54, 2, 0, 0, 0, 5, 0}), false, {}},
        {"a use at a point cut short", signal({55, 0, 0, 0}), false, {}},
        {"an interaction", signal({45, 2, 0, 0, 0}), false, {}},
        {"an empty signal", signal({}), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DemoSkillUseRequest request;
        EXPECT_EQ(DemoSkillbarReadUse(c.signal, &request), c.read);
        if (c.read) {
            EXPECT_EQ(request.slot, c.request.slot);
            EXPECT_EQ(request.targetId, c.request.targetId);
            EXPECT_EQ(request.atPoint, c.request.atPoint);
        }
    }
}

// A character's skill lines: a slot 0 to 16 and a skill of the demo, each
// slot and each skill once; the description written back reads the same.
TEST(DemoSkillUseTest, SkillLinesAreReadStrictlyAndWrittenBack) {
    const struct {
        const char* value;
        const char* reason;  // empty when read
    } cases[] = {
        {"5 Ironbite Swing", ""},
        {"16 Heartfire Surge", ""},
        {"0   Mending Roar", ""},
        {"17 Ironbite Swing", "skill is a skill-bar slot from 0 to 16 and a skill's name"},
        {"-1 Ironbite Swing", "skill is a skill-bar slot"},
        {"five Ironbite Swing", "skill is a skill-bar slot"},
        {"5", "skill is a skill-bar slot"},
        {"Ironbite Swing", "skill is a skill-bar slot"},
        {"5 Ironbite swing", "skill Ironbite swing is none of the demo content's skills"},
        {"5 Warrior Strike", "skill Warrior Strike is none of the demo content's skills"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        DemoSkillSlots slots{};
        std::string reason = "stale";
        EXPECT_EQ(DemoSkillsTakeLine(&slots, c.value, &reason), !*c.reason);
        if (*c.reason) {
            EXPECT_EQ(reason.rfind(c.reason, 0), 0u) << reason;
            EXPECT_EQ(slots, DemoSkillSlots{}) << "nothing taken";
        } else {
            EXPECT_EQ(reason, "");
        }
    }
    DemoSkillSlots slots{};
    std::string reason;
    ASSERT_TRUE(DemoSkillsTakeLine(&slots, "5 Ironbite Swing", &reason));
    EXPECT_FALSE(DemoSkillsTakeLine(&slots, "5 Cleaving Arc", &reason));
    EXPECT_EQ(reason, "skill-bar slot 5 holds a skill already");
    EXPECT_FALSE(DemoSkillsTakeLine(&slots, "6 Ironbite Swing", &reason));
    EXPECT_EQ(reason, "skill Ironbite Swing is on the skill bar already");
    EXPECT_EQ(slots[6], 0u);

    // Through the world description, and back.
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse("[account a]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\n"
                               "verifier = 02\ncharacter = Alda\n  skill = 6 Cleaving Arc\n  skill = 0 Mending Roar\n",
                               &world, &error))
        << error;
    ASSERT_EQ(world.accounts.size(), 1u);
    const DemoCharacter& alda = world.accounts[0].characters.at(0);
    EXPECT_EQ(alda.skills[6], DemoSkillFind("Cleaving Arc")->dataId);
    EXPECT_EQ(alda.skills[0], DemoSkillFind("Mending Roar")->dataId);
    const std::string written = DemoCharacterFormat(alda);
    EXPECT_NE(written.find("  skill = 0 Mending Roar\n  skill = 6 Cleaving Arc\n"), std::string::npos) << written;
    EXPECT_FALSE(DemoWorldParse("[account a]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\n"
                                "verifier = 02\ncharacter = Alda\n  skill = 6 Cleaving Arc\n  skill = 6 Rampart Bash\n",
                                &world, &error));
    EXPECT_NE(error.find("line 7: skill-bar slot 6 holds a skill already"), std::string::npos) << error;
}

// The demo characters' description (what `make run` and the stage tests
// serve): Alda, the warrior, has the ten skills in their groups, the
// weapon's five in slots 5 to 9, the heal, three utilities and the elite in
// slots 0 to 4.
TEST(DemoSkillUseTest, AldaOfTheDemoCharactersHasTenSkillsInTheirGroups) {
    const std::string path = std::string(KX_SOURCE_DIR) + "/Apps/DemoServers/DemoCharacters.txt";
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file) << path;
    std::string characters;
    char chunk[4096];
    for (size_t read; (read = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
        characters.append(chunk, read);
    std::fclose(file);
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse("[account a]\nuser-id = 70D93BE1-6575-93A0-FB5E-0FFAF302CC5D\nsalt = 00\n"
                               "verifier = 02\n" + characters,
                               &world, &error))
        << error;
    const DemoCharacter* alda = world.accounts.at(0).FindCharacter(u"Alda");
    ASSERT_TRUE(alda);
    EXPECT_EQ(alda->fields.m_profession, CHAR_PROFESSION_WARRIOR);
    const char* const expected[CHAR_SKILLBAR_SLOTS] = {
        "Mending Roar",   "Grit Banner",  "Stonefoot Stance", "Valley Shout", "Heartfire Surge", "Ironbite Swing",
        "Cleaving Arc",   "Ridge Breaker", "Shield Hook",     "Rampart Bash",
    };
    for (uint32_t slot = 0; slot < CHAR_SKILLBAR_SLOTS; ++slot) {
        SCOPED_TRACE(slot);
        const DemoSkillDef* skill = DemoSkillFindId(alda->skills[slot]);
        EXPECT_EQ(skill ? std::string(skill->name) : std::string(), expected[slot] ? expected[slot] : "");
    }
    // She wields the greatblade, whose palette the weapon slots take, in
    // the first land set's main hand, alone in that set.
    EXPECT_EQ(alda->items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_PRIMARY], DemoItemFind("Recruit Greatblade")->dataId);
    EXPECT_EQ(alda->items[CHAR_EQUIP_SLOT_WEAPON_TERRESTRIAL_A_SECONDARY], 0u);
}
