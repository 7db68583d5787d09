/*
 * Builds a small content pack in memory and loads it for as long as a test holds the loader
 * object. The source starts from the common test pack, gains three namespaces in its manifest and
 * its list, and then gets one XML document for each of them. The documents refer to each other by
 * name, as the palettes list skills by their full names, so a skill has to be renamed in both
 * places. A test keeps the loader in a local variable and asks whether loading worked before it
 * looks anything up.
 */
#pragma once
// Test support of the professions: content with the warrior's
// configuration values (stages full at 100, 200 and 300 adrenaline, the
// second and third unlocked at levels 15 and 35, damage multipliers 1,
// 1.1, 1.2 and 1.35) and the thief's profession bar (skills Steal and
// Dash, data ids 1 and 2; palette data ids 10 and, stolen, 11 with Bite 3;
// Rush, 4, costs 15 of the resource),
// loaded into the calling thread's content context while it lives.

#include "Game/Content/ContentLoadTestUtil.h"

#include <string>

namespace ChCliTest {

inline ContentPackSource ChCliProfessionTestSource() {
    ContentPackSource source = ContentTestSource();
    const std::string extra =
        "<Namespace Domain='Common' Name='Kx2.Common.Configuration.Profession'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.SkillPalette'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.Skill'/>";
    // Inserted just before the last closing tag, so the new entries stay inside the manifest
    // element. Without that tag, rfind gives npos and insert throws.
    source.manifest.insert(source.manifest.rfind("</Manifest>"), extra);
    source.namespaces.push_back({u"Kx2.Common.Configuration.Profession", Content::CONTENT_DOMAIN_COMMON, ""});
    source.namespaces.push_back({u"Kx2.Common.SkillPalette", Content::CONTENT_DOMAIN_COMMON, ""});
    source.namespaces.push_back({u"Kx2.Common.Skill", Content::CONTENT_DOMAIN_COMMON, ""});
    // Puts the shared name prefix in front and marks the entry Integer; readers check this type
    // and refuse a mismatch.
    const auto integer = [](const char* name, int value) {
        return std::string("<ConfigurationDef Name='Warrior Adrenaline ") + name + "' Type='Integer' Value='" +
               std::to_string(value) + "'/>";
    };
    // Takes the value as text so that 1.35 reaches the document exactly as written.
    const auto number = [](const char* name, const char* value) {
        return std::string("<ConfigurationDef Name='Warrior Adrenaline ") + name + "' Type='Number' Value='" + value +
               "'/>";
    };
    // Stage 1 gets no required level, as it is open from the start. Stage 0 has a multiplier but
    // no threshold.
    ContentTestSetDocument(&source, u"Kx2.Common.Configuration.Profession",
                           integer("Stage 1", 100) + integer("Stage 2", 200) + integer("Stage 3", 300) +
                               integer("Stage 2 Required Level", 15) + integer("Stage 3 Required Level", 35) +
                               number("Stage 0 Damage Multiplier", "1") + number("Stage 1 Damage Multiplier", "1.1") +
                               number("Stage 2 Damage Multiplier", "1.2") +
                               number("Stage 3 Damage Multiplier", "1.35"));
    ContentTestSetDocument(&source, u"Kx2.Common.Skill",
                           "<SkillDef Name='Steal' Type='Ability' DataId='1'/>"
                           "<SkillDef Name='Dash' Type='Ability' DataId='2'/>"
                           "<SkillDef Name='Bite' Type='Ability' DataId='3'/>"
                           "<SkillDef Name='Rush' Type='Ability' DataId='4'><Ability CostResourceMeter='15'/></SkillDef>");
    // Both palettes name the same profession and slot type, so only their data ids and skills tell
    // them apart.
    ContentTestSetDocument(&source, u"Kx2.Common.SkillPalette",
                           "<SkillPaletteDef Name='Thief Profession Bar' DataId='10' Type='Profession'>"
                           "<SkillGroup Profession='Thief' SlotType='Main1'>"
                           "<Skill Name='Kx2.Common.Skill.Steal'/><Skill Name='Kx2.Common.Skill.Dash'/>"
                           "</SkillGroup></SkillPaletteDef>"
                           "<SkillPaletteDef Name='Stolen' DataId='11' Type='Profession'>"
                           "<SkillGroup Profession='Thief' SlotType='Main1'>"
                           "<Skill Name='Kx2.Common.Skill.Bite'/>"
                           "</SkillGroup></SkillPaletteDef>");
    return source;
}

class CChCliProfessionTestContent {
public:
    bool Loaded() const { return m_loaded.Loaded(); }

private:
    // Each object builds its own source and loads it on construction, so tests share no changes.
    CContentTestLoaded m_loaded{ChCliProfessionTestSource()};
};

}  // namespace ChCliTest
