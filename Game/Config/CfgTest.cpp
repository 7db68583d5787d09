// The configuration table's entries, the values and definitions read
// through it with their messages, the per-thread cache, and the cache
// forgetting a map pool's definitions when the map changes.

#include "Game/Config/Cfg.h"

#include "Game/Content/ContentLoadTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Content;

namespace {

// The test expects this full name at entry 26 of the table. The part after
// "Kx2.Common.Configuration." is the Name that the ConfigurationDef elements below carry, so the
// two must stay in step or the "found" case misses.
const char16_t* const s_cfgPushbackName = u"Kx2.Common.Configuration.Combatant Combat Range Correction Pushback Max";

// A Configuration namespace with entry 26 as written, a skill palette for
// entry 178 and a skill under the name of entry 27; map 15 carries the
// palette namespace of entry 179 as a section.
ContentPackSource CfgTestSource(const std::string& pushback) {
    ContentPackSource source = ContentTestSource();
    // The manifest puts the section MapPalette inside Map15 and gives Map16 no section, which is
    // what lets a move from one map to the other take the palette away.
    source.manifest =
        "<Manifest>"
        "<Namespace Domain='Common' Name='Kx2.Common.Configuration'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.SkillPalette'/>"
        "<Namespace Domain='World' Name='Kx2.World'>"
        "<Namespace Domain='Map' Name='Kx2.World.Mainland.Lowlands.Map15'>"
        "<Namespace Domain='Section' Name='Kx2.Common.MapPalette'/></Namespace>"
        "<Namespace Domain='Map' Name='Kx2.World.Mainland.Map16'/>"
        "</Namespace></Manifest>";
    // Replaces the whole list. The three namespaces with an empty string get their documents by
    // name below, so those calls have to follow this assignment.
    source.namespaces = {
        {u"Kx2.Common.Configuration", CONTENT_DOMAIN_COMMON, ""},
        {u"Kx2.Common.SkillPalette", CONTENT_DOMAIN_COMMON, ""},
        {u"Kx2.Common.MapPalette", CONTENT_DOMAIN_SECTION, ""},
        {u"Kx2.World", CONTENT_DOMAIN_WORLD, "<Content Name='Kx2.World'/>"},
        {u"Kx2.World.Mainland.Lowlands.Map15", CONTENT_DOMAIN_MAP, "<Content Name='Kx2.World.Mainland.Lowlands.Map15'/>"},
        {u"Kx2.World.Mainland.Map16", CONTENT_DOMAIN_MAP, "<Content Name='Kx2.World.Mainland.Map16'/>"},
    };
    // The caller's text goes in front of the skill, so an empty pushback leaves the namespace
    // loadable with entry 26 absent. The skill is a SkillDef on purpose: entry 27's name then
    // leads to a definition that is no configuration.
    ContentTestSetDocument(&source, u"Kx2.Common.Configuration",
                           pushback + "<SkillDef Name='Combatant Damage Pushback Inches' Type='Ability' DataId='1'/>");
    ContentTestSetDocument(&source, u"Kx2.Common.SkillPalette", "<SkillPaletteDef Name='Axe' Type='Standard' DataId='1'/>");
    ContentTestSetDocument(&source, u"Kx2.Common.MapPalette", "<SkillPaletteDef Name='Longbow' Type='Standard' DataId='2'/>");
    return source;
}

// Keeps the low byte of each unit, which is exact for the ASCII names and messages compared here
// and would garble other text. The text must be non-null and end in a zero.
std::string CfgTestNarrow(const char16_t* text) {
    std::string narrow;
    for (; *text; ++text)
        narrow += char(*text);
    return narrow;
}

// Gives each test its own thread context and packs. Members are destroyed in reverse order, so the
// packs go while the thread context still exists.
class CfgTableTest : public ::testing::Test {
protected:
    // Writes the packs before loading them. A failed ASSERT here returns from Load but not from
    // the test that called it, so that test runs on and fails again at its own checks.
    void Load(const std::string& pushback) {
        m_packs.Write(CfgTestSource(pushback));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
    }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
};

}  // namespace

TEST(CfgTable, EntriesNameTheirIndexTypeAndDefault) {
    for (uint32_t i = 0; i < CFG_TABLE_ENTRIES; ++i) {
        // Lookups in these tests index the table by entry number, so a row inserted or moved
        // without renumbering would hand out another entry's name and default.
        EXPECT_EQ(g_cfgTable[i].config, i);
        // rfind with position 0 can match at the start alone, so a result of 0 means the name
        // begins with the prefix.
        EXPECT_EQ(std::u16string(g_cfgTable[i].name).rfind(u"Kx2.Common.", 0), 0u) << i;
        if (g_cfgTable[i].contentType < CONTENT_TYPE_BOOLEAN) {
            EXPECT_EQ(g_cfgTable[i].defaultValue.m_type, CONTENT_TYPE_INTEGER) << i;
            EXPECT_EQ(g_cfgTable[i].defaultValue.m_value.i32, 0) << i;
        }
    }
    EXPECT_EQ(std::u16string(g_cfgTable[26].name), s_cfgPushbackName);
    EXPECT_EQ(g_cfgTable[26].contentType, CONTENT_TYPE_NUMBER);
    EXPECT_EQ(g_cfgTable[26].defaultValue.m_type, CONTENT_TYPE_NUMBER);
    EXPECT_EQ(g_cfgTable[26].defaultValue.m_value.f32, 40.0f);
    EXPECT_EQ(g_cfgTable[69].defaultValue.m_type, CONTENT_TYPE_INTEGER_RANGE);
    EXPECT_EQ(g_cfgTable[69].defaultValue.m_value.i32x2[0], 2);
    EXPECT_EQ(g_cfgTable[69].defaultValue.m_value.i32x2[1], 16);
    EXPECT_EQ(g_cfgTable[70].defaultValue.m_type, CONTENT_TYPE_NUMBER_PAIR);
    EXPECT_EQ(g_cfgTable[70].defaultValue.m_value.f32x2[0], 2.0f);
    EXPECT_EQ(g_cfgTable[70].defaultValue.m_value.f32x2[1], 1.0f);
    EXPECT_EQ(g_cfgTable[30].defaultValue.m_type, CONTENT_TYPE_TIME);
    // The time is held as two halves: 3000 fits the low one, so the high one must be 0.
    EXPECT_EQ(g_cfgTable[30].defaultValue.m_value.time.low, 3000u);
    EXPECT_EQ(g_cfgTable[30].defaultValue.m_value.time.high, 0u);
    // An entry's type and its default's type tag may differ, so both are checked: these two are
    // Token64 entries with an Integer default.
    for (uint32_t token : {139u, 140u}) {
        EXPECT_EQ(g_cfgTable[token].contentType, CONTENT_TYPE_TOKEN64);
        EXPECT_EQ(g_cfgTable[token].defaultValue.m_type, CONTENT_TYPE_INTEGER);
        // Reading u64 covers the four bytes above i32 as well, so the default is zero as a 64-bit
        // token too and not just as an Integer.
        EXPECT_EQ(g_cfgTable[token].defaultValue.m_value.u64, 0u);
    }
    // Entry 79: an Integer entry whose default is the Integer 60.
    EXPECT_EQ(g_cfgTable[79].contentType, CONTENT_TYPE_INTEGER);
    EXPECT_EQ(g_cfgTable[79].defaultValue.m_type, CONTENT_TYPE_INTEGER);
    EXPECT_EQ(g_cfgTable[79].defaultValue.m_value.i32, 60);
    EXPECT_EQ(g_cfgTable[178].contentType, 31u);
    EXPECT_EQ(std::u16string(g_cfgTable[178].name), u"Kx2.Common.SkillPalette.Axe");
    // The unused bytes of every default are 0.
    for (uint32_t i = 0; i < CFG_TABLE_ENTRIES; ++i) {
        const uint8_t* bytes = g_cfgTable[i].defaultValue.m_value.bytes;
        // Starts at byte 8 because the widest defaults checked above, such as the pairs in i32x2
        // and f32x2, fill bytes 0 to 7.
        EXPECT_TRUE(std::all_of(bytes + 8, bytes + 24, [](uint8_t b) { return b == 0; })) << i;
    }
}

// The configuration's error lines, narrowed.
std::vector<std::string> CfgTestErrors(const CLogCatcher& log) {
    std::vector<std::string> errors;
    for (const std::u16string& text : log.Texts(LOG_SEVERITY_ERROR)) {
        // The prefix keeps errors logged by other code, such as the content loader, out of the
        // comparison.
        if (text.starts_with(u"CfgTable: "))
            errors.push_back(CfgTestNarrow(text.c_str()));
    }
    return errors;
}

// Runs entry 26, whose default is 40, through one success and three failures. In each failure the
// caller still gets a usable Number, and the assert and log texts tell the failures apart.
TEST_F(CfgTableTest, ValuesFallBackToTheDefaultWithTheirMessage) {
    const std::string name = CfgTestNarrow(s_cfgPushbackName);
    const struct {
        const char* what;
        std::string pushback;
        // Differs from the entry's own type in the last case alone. There the assert fires and the
        // lookup still goes on, so the missing definition is logged as well.
        uint32_t askedType;
        std::vector<std::string> asserts;
        std::vector<std::string> errors;
        float number;
    } cases[] = {
        {"found", "<ConfigurationDef Name='Combatant Combat Range Correction Pushback Max' Type='Number' Value='12.5'/>",
         CONTENT_TYPE_NUMBER, {}, {}, 12.5f},
        {"missing", "", CONTENT_TYPE_NUMBER, {}, {"CfgTable: Unable to find " + name + ", using default value."}, 40.0f},
        // Formatted into 128 characters: the end is cut.
        {"declares Integer",
         "<ConfigurationDef Name='Combatant Combat Range Correction Pushback Max' Type='Integer' Value='3'/>",
         CONTENT_TYPE_NUMBER, {},
         {("CfgTable: Configuration " + name + " has type mismatch, using default value.").substr(0, 127)}, 40.0f},
        {"asked as Integer", "", CONTENT_TYPE_INTEGER, {"configMapping.contentType == contentType"},
         {"CfgTable: Unable to find " + name + ", using default value."}, 40.0f},
    };
    for (const auto& c : cases) {
        // Drops the previous case's content together with this thread's cache. The cache holds
        // pointers to definitions, so one kept from "found" could answer for "missing" or point
        // into released content.
        ContentDataRelease();
        *CfgContextGet() = CfgContext{};
        Load(c.pushback);
        // Both catchers are made after Load and live for one case, so they hold what the lookup
        // reports and not what loading does.
        CAssertCatcher asserts;
        CLogCatcher log;
        const ContentValue* value = CfgTableGetValue(26, c.askedType);
        ASSERT_NE(value, nullptr) << c.what;
        EXPECT_EQ(asserts.Texts(), c.asserts) << c.what;
        EXPECT_EQ(CfgTestErrors(log), c.errors) << c.what;
        // Holds for "declares Integer" too: the written Integer 3 is thrown away and the table's
        // Number 40 is returned, so a reader of f32 never meets another type.
        EXPECT_EQ(value->m_type, CONTENT_TYPE_NUMBER) << c.what;
        EXPECT_EQ(value->m_value.f32, c.number) << c.what;
    }
}

TEST_F(CfgTableTest, AValueOfAnotherTypeOfDefinitionIsNotAConfiguration) {
    Load("");
    CAssertCatcher asserts;
    CLogCatcher log;
    // Entry 27's name exists in the content but belongs to the skill, so this takes a different
    // path, with a different message, from a name that is not found.
    const ContentValue* value = CfgTableGetValue(27, CONTENT_TYPE_NUMBER);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(CfgTestErrors(log),
              std::vector<std::string>{"CfgTable: Kx2.Common.Configuration.Combatant Damage Pushback Inches is not of "
                                       "type configuration, using default value."});
    EXPECT_EQ(value->m_value.f32, 20.0f);
    // An entry out of the table reads as the Integer 0.
    asserts.Clear();
    // The first index past the end, which shows that the bound is strict. The caller still gets a
    // value it can read, not null.
    const ContentValue* outside = CfgTableGetValue(CFG_TABLE_ENTRIES, CONTENT_TYPE_INTEGER);
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"config < CFG_TABLE_ENTRIES"});
    EXPECT_EQ(outside->m_type, CONTENT_TYPE_INTEGER);
    EXPECT_EQ(outside->m_value.i32, 0);
}

TEST_F(CfgTableTest, DefinitionsAreFoundAndCachedAMissIsNot) {
    // Before the content is loaded: not found, not remembered.
    CAssertCatcher asserts;
    CLogCatcher log;
    // Starts at 7, neither 0 nor 1, to prove that the call writes the flag even when it finds
    // nothing.
    uint32_t isConfiguration = 7;
    EXPECT_EQ(CfgTableGetDef(178, 31, &isConfiguration), nullptr);
    EXPECT_EQ(isConfiguration, 0u);
    EXPECT_TRUE(asserts.Texts().empty());
    EXPECT_EQ(CfgTestErrors(log),
              std::vector<std::string>{"CfgTable: Unable to find Kx2.Common.SkillPalette.Axe in content."});
    // Were the miss remembered, the same lookup after Load would go on failing.
    EXPECT_EQ(CfgContextGet()->m_cachedConfigs[178], nullptr);
    Load("<ConfigurationDef Name='Combatant Combat Range Correction Pushback Max' Type='Number' Value='1'/>");
    asserts.Clear();
    const IContentDef* palette = CfgTableGetDef(178, 31, &isConfiguration);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetContentType(), 31u);
    EXPECT_EQ(isConfiguration, 0u);
    // The slot is the entry's own number, and the cached pointer is the very definition returned,
    // not a copy.
    EXPECT_EQ(CfgContextGet()->m_cachedConfigs[178], palette);
    EXPECT_EQ(CfgContextGetDef(CfgContextGet(), g_cfgTable[178]), palette);
    // A configuration value's definition.
    const IContentDef* pushback = CfgTableGetDef(26, CONTENT_TYPE_NUMBER, &isConfiguration);
    ASSERT_NE(pushback, nullptr);
    EXPECT_EQ(isConfiguration, 1u);
    EXPECT_TRUE(asserts.Texts().empty());
    // The log was not cleared after the first miss, so a count of one means that the two
    // successful lookups added no error.
    EXPECT_EQ(CfgTestErrors(log).size(), 1u);
}

TEST_F(CfgTableTest, AMapChangeDropsTheMapPoolsDefinitions) {
    Load("");
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Lowlands.Map15"));
    // A hand-made entry that borrows number 179, so its definition is cached in slot 179 while its
    // name points into the section of Map15.
    const CfgTableEntry longbow = {179, 31, u"Kx2.Common.MapPalette.Longbow", {}};
    const IContentDef* mapDef = CfgContextGetDef(CfgContextGet(), longbow);
    ASSERT_NE(mapDef, nullptr);
    EXPECT_FALSE(CnContextGet()->IsCommon(mapDef));
    // The flag pointer may be null when the caller does not need it.
    const IContentDef* commonDef = CfgTableGetDef(178, 31, nullptr);
    ASSERT_NE(commonDef, nullptr);
    // Map16 lacks the palette section, so the longbow's definition goes away with Map15. Its slot
    // must be emptied, or it would keep a pointer to a definition no longer loaded, while the
    // common definition outlives the change and stays cached.
    ASSERT_TRUE(ContentLoadMap(u"Kx2.World.Mainland.Map16"));
    EXPECT_EQ(CfgContextGet()->m_cachedConfigs[179], nullptr);
    EXPECT_EQ(CfgContextGet()->m_cachedConfigs[178], commonDef);
    // Looks the name up afresh: the empty slot gives no stale answer, and the new map has no such
    // definition.
    EXPECT_EQ(CfgContextGetDef(CfgContextGet(), longbow), nullptr);
}
