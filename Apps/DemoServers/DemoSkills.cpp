#include "Apps/DemoServers/DemoSkills.h"

#include "Apps/DemoServers/DemoCharacter.h"

#include <algorithm>
#include <cstring>

namespace {

// The warrior's skills of the demo content: the weapon skills of the
// greatblade's palette (slots 5 to 9), the heal (0), three utilities (1 to
// 3) and the elite (4), each palette a group of its own; then the three
// she buys. Cleaving Arc is channelled (its order runs the whole 2000 ms
// wind-up), Heartfire Surge casts for a second, Avalanche Cry charges
// (250 ms, three 500 ms repeats of its charge step and the 500 ms cry; the
// recovery is step 3) (Apps/AnimPack/Anims/Demo.anim).
constexpr DemoSkillDef kDemoSkills[] = {
    {"Ironbite Swing", 20, 20, 5000, 500, 1},    {"Cleaving Arc", 21, 20, 8000, 2000, 1},
    {"Ridge Breaker", 22, 20, 12000, 1000, 1},   {"Shield Hook", 23, 20, 15000, 500, 1},
    {"Rampart Bash", 24, 20, 20000, 750, 1},     {"Mending Roar", 25, 21, 25000, 1000, 1},
    {"Grit Banner", 26, 22, 30000, 500, 1},      {"Stonefoot Stance", 27, 24, 40000, 250, 1},
    {"Valley Shout", 28, 25, 35000, 500, 1},     {"Heartfire Surge", 29, 23, 60000, 1250, 1},
    {"Iron Resolve", 30, 26, 30000, 500, 1},     {"Avalanche Cry", 31, 27, 90000, 2250, 3},
    {"Thunder Oath", 32, 28, 45000, 500, 1},
};

// The order's run goes out as an action's 16-bit duration and its last stage
// as a byte past the first step, and each skill recharges for longer than
// its order runs.
constexpr bool DemoSkillsTimesFit() {
    for (const DemoSkillDef& skill : kDemoSkills) {
        if (!skill.dataId || skill.activationMs == 0 || skill.activationMs > UINT16_MAX ||
            skill.rechargeMs <= skill.activationMs || skill.lastStage == 0 || skill.lastStage > UINT8_MAX)
            return false;
    }
    return true;
}
static_assert(DemoSkillsTimesFit());

}  // namespace

const DemoSkillDef* DemoSkillsAll(unsigned* count) {
    *count = unsigned(std::size(kDemoSkills));
    return kDemoSkills;
}

const DemoSkillDef* DemoSkillFind(const std::string& name) {
    for (const DemoSkillDef& skill : kDemoSkills) {
        if (name == skill.name)
            return &skill;
    }
    return nullptr;
}

const DemoSkillDef* DemoSkillFindId(uint32_t dataId) {
    for (const DemoSkillDef& skill : kDemoSkills) {
        if (dataId && skill.dataId == dataId)
            return &skill;
    }
    return nullptr;
}

bool DemoSkillsTakeLine(DemoSkillSlots* slots, const std::string& value, std::string* reason) {
    uint32_t slot = 0;
    std::string name;
    if (!DemoCharacterSlotAndName(value, CHAR_SKILLBAR_SLOTS - 1, &slot, &name)) {
        *reason = "skill is a skill-bar slot from 0 to 16 and a skill's name";
        return false;
    }
    const DemoSkillDef* skill = DemoSkillFind(name);
    if (!skill) {
        *reason = "skill " + name.substr(0, 32) + " is none of the demo content's skills";
        return false;
    }
    if ((*slots)[slot]) {
        *reason = "skill-bar slot " + std::to_string(slot) + " holds a skill already";
        return false;
    }
    if (std::find(slots->begin(), slots->end(), skill->dataId) != slots->end()) {
        *reason = "skill " + name + " is on the skill bar already";
        return false;
    }
    (*slots)[slot] = skill->dataId;
    reason->clear();
    return true;
}

std::string DemoSkillsFormat(const DemoSkillSlots& slots) {
    std::string text;
    for (uint32_t slot = 0; slot < slots.size(); ++slot) {
        if (const DemoSkillDef* skill = DemoSkillFindId(slots[slot]))
            text += "  skill = " + std::to_string(slot) + " " + skill->name + "\n";
    }
    return text;
}
