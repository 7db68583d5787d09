// References, composite names, typed values and the reference-source index
// over the fixture schema.
#include "Game/Content/ContentParser.h"

#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Services/Token/Token.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Content;
using namespace ContentFixture;

namespace {

// Returns an untyped pointer, so it can be compared directly with the m_ptr of a reference.
const void* RefsTestSkill(const CPool& pool, const char16_t* name) {
    return FixtureFind<SkillDef>(pool, FIXTURE_SKILL, name);
}

// P1 is the first reference queued and cannot be resolved. P2 to P4 show that the pass goes on
// after it, reaches a later document and finds a skill defined further down in the same one.
TEST(ContentRefs, EveryMissingReferenceIsLoggedAndTheRestResolve) {
    CDocuments documents;
    documents.Add(u"Test.A", FixtureDoc("Test.A",
                                         "<SkillPaletteDef Name=\"P1\" Skill=\"Gone\"/>"
                                         "<SkillPaletteDef Name=\"P2\" Skill=\"Test.B.S\"/>"
                                         "<SkillPaletteDef Name=\"P3\" Skill=\"Lost\"/>"
                                         "<SkillPaletteDef Name=\"P4\" Skill=\"Local\"/>"
                                         "<SkillDef Name=\"Local\"/>"));
    documents.Add(u"Test.B", FixtureDoc("Test.B", "<SkillDef Name=\"S\"/>"));
    // Created before the parse, since the errors are logged while it runs.
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const struct {
        const char16_t* palette;
        const char16_t* skill;  // null: stays unresolved
    } cases[] = {
        {u"Test.A.P1", nullptr},
        {u"Test.A.P2", u"Test.B.S"},  // defined by a later document
        {u"Test.A.P3", nullptr},
        {u"Test.A.P4", u"Test.A.Local"},  // a short name in the referring namespace
    };
    for (const auto& c : cases) {
        const PaletteDef* palette = FixtureFind<PaletteDef>(*pool, FIXTURE_PALETTE, c.palette);
        ASSERT_NE(palette, nullptr);
        EXPECT_EQ(palette->skill.m_ptr, c.skill ? RefsTestSkill(*pool, c.skill) : nullptr);
        // A zero hash marks the pointer as no variable, whether it was resolved or not.
        EXPECT_EQ(palette->skill.m_varHash, 0u);
    }
    // The whole list is compared, so this also proves that no other error was logged, and that the
    // two come in the order of the references.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"Content: Can't find referenced object 'Gone' (ns=Test.A)",
                                           u"Content: Can't find referenced object 'Lost' (ns=Test.A)"}));
}

// The same "$Foo" is given to a field that accepts variables and to one that does not. In the
// first the name is stored; in the second ReadRef returns false, which costs the item its whole
// definition.
TEST(ContentRefs, VariablesAreKeptByName) {
    CDocuments documents;
    documents.Add(u"Test.V", FixtureDoc("Test.V",
                                         "<SkillPaletteDef Name=\"P\" Skill=\"$Foo\"/>"
                                         "<ItemDef Name=\"I\" Skill=\"$Foo\"/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const PaletteDef* palette = FixtureFind<PaletteDef>(*pool, FIXTURE_PALETTE, u"Test.V.P");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(FixtureWide(static_cast<const char16_t*>(palette->skill.m_ptr)), u"Foo");
    // The hash is that of "Foo", without the '$'.
    EXPECT_EQ(palette->skill.m_varHash, CStrPtr::Hash(u"Foo"));
    // The item's reference takes no variable.
    EXPECT_EQ(FixtureFind<AllDef>(*pool, FIXTURE_ALL, u"Test.V.I"), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Failure parsing ItemDef: 'Test.V.I' field: Skill"));
}

TEST(ContentRefs, InlineTargetsAndReferenceArrays) {
    CDocuments documents;
    documents.Add(u"Test.I", FixtureDoc("Test.I",
                                         "<SkillDef Name=\"S1\"/><SkillDef Name=\"S2\"/>"
                                         "<ItemDef Name=\"I\"><Skill Uid=\"77\"/>"
                                         "<Skills Name=\"S2\"/><Skills Name=\"Test.I.S1\"/></ItemDef>"
                                         "<ItemDef Name=\"J\"><Skills/></ItemDef>"));
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const AllDef* item = FixtureFind<AllDef>(*pool, FIXTURE_ALL, u"Test.I.I");
    ASSERT_NE(item, nullptr);
    // The inline skill is built but registered nowhere.
    const auto* inlineSkill = static_cast<const SkillDef*>(item->skill.m_ptr);
    ASSERT_NE(inlineSkill, nullptr);
    EXPECT_EQ(inlineSkill->head.header.m_uid, 77u);
    // The inline skill can be reached through the item alone, even though it states a Uid.
    EXPECT_EQ(pool->FindByUid(FIXTURE_SKILL, 77), nullptr);
    ASSERT_EQ(item->skills.m_count, 2u);
    // The entries keep the order of the elements, S2 before S1, and take a short name as well as a
    // full one.
    EXPECT_EQ(item->skills.m_data[0].m_ptr, RefsTestSkill(*pool, u"Test.I.S2"));
    EXPECT_EQ(item->skills.m_data[1].m_ptr, RefsTestSkill(*pool, u"Test.I.S1"));
    // An array element without its key fails (no optional flag).
    EXPECT_EQ(FixtureFind<AllDef>(*pool, FIXTURE_ALL, u"Test.I.J"), nullptr);
}

// References work in one direction. The map's parse can see the common pool, but the common pool
// was finished before the map existed, so "Up" stays null and is not revisited.
TEST(ContentRefs, MapPoolsResolveThroughTheCommonPool) {
    CDocuments common;
    common.Add(u"Test.Common", FixtureDoc("Test.Common",
                                           "<SkillDef Name=\"Shared\"/>"
                                           "<SkillPaletteDef Name=\"Up\" Skill=\"Test.Map.Own\"/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> commonPool = FixtureParse(common);
    CDocuments map;
    map.Add(u"Test.Map", FixtureDoc("Test.Map",
                                     "<SkillDef Name=\"Own\"/>"
                                     "<SkillPaletteDef Name=\"Down\" Skill=\"Test.Common.Shared\"/>"
                                     "<SkillPaletteDef Name=\"Mine\" Skill=\"Own\"/>"));
    // The map's parse gets the common pool to resolve against and its Uid counters to count on
    // from.
    std::unique_ptr<CPool> mapPool = FixtureParse(map, commonPool.get(), commonPool->UidCounters());
    EXPECT_EQ(FixtureFind<PaletteDef>(*mapPool, FIXTURE_PALETTE, u"Test.Map.Down")->skill.m_ptr,
              RefsTestSkill(*commonPool, u"Test.Common.Shared"));
    EXPECT_EQ(FixtureFind<PaletteDef>(*mapPool, FIXTURE_PALETTE, u"Test.Map.Mine")->skill.m_ptr,
              RefsTestSkill(*mapPool, u"Test.Map.Own"));
    // The palette itself is still found: an unresolved reference does not remove the definition
    // that holds it.
    EXPECT_EQ(FixtureFind<PaletteDef>(*commonPool, FIXTURE_PALETTE, u"Test.Common.Up")->skill.m_ptr, nullptr);
}

// The definition writes its GUID in capitals and the reference in small letters, so the match has
// to be by value and not by text.
TEST(ContentRefs, GuidTextsFindTheirDefinition) {
    CDocuments documents;
    documents.Add(u"Test.G", FixtureDoc("Test.G",
                                         "<SkillDef Name=\"S\" Guid=\"01234567-89AB-CDEF-0123-456789ABCDEF\"/>"
                                         "<SkillPaletteDef Name=\"P\" Skill=\"01234567-89ab-cdef-0123-456789abcdef\"/>"));
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    EXPECT_EQ(FixtureFind<PaletteDef>(*pool, FIXTURE_PALETTE, u"Test.G.P")->skill.m_ptr,
              RefsTestSkill(*pool, u"Test.G.S"));
}

// Builds one palette per pair of Uid and skill name. The pair 30 and "Fire" gives a palette P30
// with Uid 30 that refers to Fire.
std::string RefsTestPalettes(const std::vector<std::pair<int, const char*>>& palettes) {
    std::string body;
    for (const auto& [uid, skill] : palettes) {
        body += "<SkillPaletteDef Name=\"P" + std::to_string(uid) + "\" Uid=\"" + std::to_string(uid) +
                "\" Skill=\"" + skill + "\"/>";
    }
    return body;
}

// The palettes are written out of Uid order on purpose: 30, 10, 20, 40 in the common pool and 50,
// 45 in the map. Fire must then give 10, 30, 40 and 50, the last from the map, and Ice 20 and 45.
TEST(ContentRefs, ReferenceSourcesWalkInUidOrderOverBothPools) {
    CDocuments common;
    common.Add(u"Test.R", FixtureDoc("Test.R",
                                      "<SkillDef Name=\"Fire\" Uid=\"5\"/><SkillDef Name=\"Ice\" Uid=\"6\"/>" +
                                          RefsTestPalettes({{30, "Fire"}, {10, "Fire"}, {20, "Ice"}, {40, "Fire"}})));
    std::unique_ptr<CPool> commonPool = FixtureParse(common);
    CDocuments map;
    map.Add(u"Test.M", FixtureDoc("Test.M", RefsTestPalettes({{50, "Test.R.Fire"}, {45, "Test.R.Ice"}})));
    uint32_t counters[CONTENT_TYPES] = {};
    std::unique_ptr<CPool> mapPool = FixtureParse(map, commonPool.get(), counters);
    const auto* fire = reinterpret_cast<const IContentDef*>(RefsTestSkill(*commonPool, u"Test.R.Fire"));
    const auto* ice = reinterpret_cast<const IContentDef*>(RefsTestSkill(*commonPool, u"Test.R.Ice"));
    const struct {
        const IContentDef* target;
        std::vector<uint32_t> uids;
    } cases[] = {{fire, {10, 30, 40, 50}}, {ice, {20, 45}}};
    for (const auto& c : cases) {
        std::vector<uint32_t> uids;
        // Each target needs a cursor of its own that starts at 0; the same cursor is used again
        // below to show that a finished walk does not start over.
        uint32_t cursor = 0;
        while (const IContentDef* source =
                   ContentPoolsGetNextRefSource(commonPool.get(), mapPool.get(), FIXTURE_PALETTE, c.target, &cursor))
            uids.push_back(ContentDefHeaderOf(source)->m_uid);
        EXPECT_EQ(uids, c.uids);
        EXPECT_EQ(ContentPoolsGetNextRefSource(commonPool.get(), mapPool.get(), FIXTURE_PALETTE, c.target, &cursor),
                  nullptr);  // the end stays the end
    }
    // Another source type refers to nothing.
    uint32_t cursor = 0;
    // The source type is part of the search. Fire is referred to by palettes, but no item refers
    // to it.
    EXPECT_EQ(ContentPoolsGetNextRefSource(commonPool.get(), mapPool.get(), FIXTURE_ALL, fire, &cursor), nullptr);
}

// Covers the names built from the enclosing names: which parts each kind uses, what the composite
// leads to, and how a typed value finds its GUID text through it.
TEST(ContentRefs, CompositeNamesFromTheNameStack) {
    CDocuments documents;
    documents.Add(u"Test.Q", FixtureDoc("Test.Q",
                                         "<QuestDef Name=\"Hunt\" Spawn=\"Boar\">"
                                         "<Step Name=\"First\" Guid=\"11111111-2222-3333-4444-555555555555\""
                                         " StepName=\"Go\" Objective=\"Kill\" Goal=\"Win\" Region=\"North\"/>"
                                         "</QuestDef>"
                                         "<TaskSubRegionCommonDef Name=\"Area\" Region=\"East\"/>"
                                         "<PlacedGadgetDef Name=\"Door\" Placed=\"AAAAAAAA-2222-3333-4444-555555555555\"/>"
                                         "<ShardDef Name=\"V1\" Type=\"Gadget\" Value=\"Test.Q.Door\"/>"
                                         "<ShardDef Name=\"V2\" Type=\"Gadget\" Value=\"Test.Q.Nothing\"/>"
                                         "<ShardDef Name=\"V3\" Type=\"Character\" Value=\"BBBBBBBB-2222-3333-4444-555555555555\"/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const QuestDef* quest = FixtureFind<QuestDef>(*pool, FIXTURE_QUEST, u"Test.Q.Hunt");
    ASSERT_NE(quest, nullptr);
    ASSERT_EQ(quest->steps.m_count, 1u);
    const auto* step = static_cast<const StepRecord*>(quest->steps.m_data[0]);
    const std::u16string guidText = u"11111111-2222-3333-4444-555555555555";
    // A step name takes both stacked names, Hunt and First, whereas the objective below takes Hunt
    // alone.
    EXPECT_EQ(FixtureWide(step->stepName.m_str), u"Test.Q.Hunt:First:Go");
    EXPECT_EQ(FixtureWide(step->objective.m_str), u"Test.Q.Hunt:Kill");
    // Both composites lead to the GUID of the one step record they were read from.
    EXPECT_EQ(FixtureWide(pool->FindComposite(CStrPtr::Make(u"Test.Q.Hunt:First:Go")).m_str), guidText);
    EXPECT_EQ(FixtureWide(pool->FindComposite(CStrPtr::Make(u"Test.Q.Hunt:Kill")).m_str), guidText);
    EXPECT_EQ(FixtureWide(step->goal.m_str), u"Test.Q.Hunt:Win");
    // The failed region name is null, yet the step around it was kept: composite names do not fail
    // their record.
    EXPECT_EQ(step->region.m_str, nullptr);  // two names on the stack
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Content: Task sub region name could not be parsed 'Hunt' 'North' (ns='Test.Q')"));
    // The spawn is read after the steps: the stack holds the quest alone.
    EXPECT_EQ(FixtureWide(quest->spawn.m_str), u"Boar");
    // The same field works here because the definition's own name, Area, is the only one on the
    // stack.
    EXPECT_EQ(FixtureWide(FixtureFind<RegionDef>(*pool, FIXTURE_REGION, u"Test.Q.Area")->region.m_str),
              u"Test.Q.Area:East");
    // For a placed gadget the field holds the GUID text, and the composite made from the gadget's
    // name leads to it.
    EXPECT_EQ(FixtureWide(pool->FindComposite(CStrPtr::Make(u"Test.Q.Door")).m_str),
              u"AAAAAAAA-2222-3333-4444-555555555555");
    // A gadget value written as a composite name holds the GUID text it maps to.
    const struct {
        const char16_t* name;
        uint32_t type;
        const char16_t* text;
    } values[] = {
        {u"Test.Q.V1", 144, u"AAAAAAAA-2222-3333-4444-555555555555"},
        {u"Test.Q.V2", 144, nullptr},
        {u"Test.Q.V3", 142, u"BBBBBBBB-2222-3333-4444-555555555555"},
    };
    // V1 goes from the name of the door to its GUID text. V2 names nothing known and stays null.
    // V3 is already a GUID text and is stored unchanged, although nothing in the document has that
    // GUID.
    for (const auto& v : values) {
        const ValueDef* def = FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, v.name);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->value.m_type, v.type);
        EXPECT_EQ(FixtureWide(def->value.m_value.str.m_str), FixtureWide(v.text));
    }
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Content: Failed parsing variant value 'Test.Q.Nothing' (active ns='Test.Q')"));
}

// The composite would be the full name followed by ":East". The full name has 7 + 600 = 607
// characters, so the cut at 511 falls inside it and the region is lost.
TEST(ContentRefs, CompositeNamesAreCutInsideTheirBuffer) {
    const std::string longName(600, 'n');
    CDocuments documents;
    documents.Add(u"Test.L", FixtureDoc("Test.L", "<TaskSubRegionCommonDef Name=\"" + longName +
                                                       "\" Region=\"East\"/>"));
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const std::u16string full = u"Test.L." + std::u16string(longName.begin(), longName.end());
    // The definition is still found under all 607 characters; the cut applies to the composite
    // only.
    const RegionDef* region = FixtureFind<RegionDef>(*pool, FIXTURE_REGION, full.c_str());
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(FixtureWide(region->region.m_str), full.substr(0, 511));
}

// One value and what must become of it. The type is expected even where parsing fails. An empty
// word list leaves the payload to the separate checks at the end of the test.
struct RefsTypedCase {
    const char* type;
    const char* text;
    uint32_t contentType;
    std::vector<uint32_t> words;  // the first payload words
    bool parses;
};

// Some rows show how odd input is settled. A single "3" fills both halves of a pair, and the range
// "5,3" has its upper end raised to 5. "1:30.5" is 90.5 seconds, stored as 90500. After a failure
// a flags value keeps the bits read so far, while an enum is left at 0xFFFFFFFF.
TEST(ContentRefs, TypedValuesParseByTheirRow) {
    const uint32_t half = 0x3F000000;  // 0.5f
    const RefsTypedCase cases[] = {
        {"Integer", "0x10", 120, {16}, true},
        {"Integer", "$Count", 133, {}, true},
        {"Boolean", "true", 117, {1}, true},
        {"Boolean", "no", 117, {0}, true},
        {"IntegerPair", "3", 121, {3, 3}, true},
        {"IntegerPair", "", 121, {0, 0}, false},
        {"IntegerRange", "5,3", 122, {5, 5}, true},
        {"Number", "0.5", 123, {half}, true},
        {"NumberPair", "0.5", 124, {half, half}, true},
        {"NumberRange", "0.5,0", 125, {half, half}, true},
        {"Point3d", "0.5,0,0.5", 126, {half, 0, half}, true},
        {"TextData", "0x99", 128, {0x99}, true},
        {"Time", "1:30.5", 129, {90500, 0}, true},
        {"Time", "x", 129, {0, 0}, false},
        {"TimeOfDay", "6:30:15", 130, {(6u << 24) | (30u << 16) | 15u}, true},
        {"TimeOfDay", "6:61", 130, {0}, false},
        {"Token32", "ab", 131, {Token32FromStr(u"ab")}, true},
        {"KillFlags", "Finisher", 119, {1}, true},
        {"KillFlags", "Finisher Nothing", 119, {1}, false},
        {"AiTargetType", "EnemyHealthLowest", 118, {4}, true},
        {"AiTargetType", "Nothing", 118, {0xFFFFFFFF}, false},
        {"Skill", "Test.T.S", 30, {}, true},
        {"Skill", "Test.T.Nothing", 30, {0, 0}, false},
        {"Combatant", "x", 136, {0}, false},
    };
    std::string body = "<SkillDef Name=\"S\"/>";
    // The position in the table becomes the definition's name, V0 onwards. The checks after the
    // loop name V1 and V21 directly, so a row inserted before them shifts what they look at.
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The text goes into the attribute unescaped, so a case must not contain quotes or markup
        // characters.
        body += "<ShardDef Name=\"V" + std::to_string(i) + "\" Type=\"" + cases[i].type + "\" Value=\"" +
                cases[i].text + "\"/>";
    }
    // These two fail while the document is read, one for an unknown type name and one for a
    // missing one, before a value is queued.
    body += "<ShardDef Name=\"Unknown\" Type=\"Nothing\" Value=\"1\"/><ShardDef Name=\"NoType\" Value=\"1\"/>";
    CDocuments documents;
    documents.Add(u"Test.T", FixtureDoc("Test.T", body));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RefsTypedCase& c = cases[i];
        SCOPED_TRACE(std::string(c.type) + " " + c.text);
        const std::string digits = std::to_string(i);
        const std::u16string name = u"Test.T.V" + std::u16string(digits.begin(), digits.end());
        const ValueDef* def = FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, name.c_str());
        ASSERT_NE(def, nullptr);  // a typed value never fails its definition
        EXPECT_EQ(def->value.m_type, c.contentType);
        // The parser looks "TextData" up as "Text", so the expected row has to be found in the
        // same way.
        const std::string typeName = std::string(c.type) == "TextData" ? "Text" : c.type;
        // valueType holds the type of the declared row. For "$Count" that is still Integer, 120,
        // while the value itself has become a variable, 133.
        EXPECT_EQ(def->valueType, ContentTypeTableGet().Find(std::u16string(typeName.begin(), typeName.end()).c_str())->type);
        // Words are put together from the raw bytes, low byte first, so floats are compared by
        // their bits: 0.5 is 0x3F000000.
        for (size_t w = 0; w < c.words.size(); ++w)
            EXPECT_EQ(def->value.m_value.bytes[w * 4] | def->value.m_value.bytes[w * 4 + 1] << 8 |
                          def->value.m_value.bytes[w * 4 + 2] << 16 | uint32_t(def->value.m_value.bytes[w * 4 + 3]) << 24,
                      c.words[w])
                << w;
        const std::u16string failure = u"Content: Failed parsing variant value '" +
                                       std::u16string(c.text, c.text + strlen(c.text)) + u"' (active ns='Test.T')";
        // Checked in both directions: a row that parses must not leave a failure line either.
        EXPECT_EQ(log.Saw(LOG_SEVERITY_ERROR, failure), !c.parses);
    }
    const ValueDef* variable = FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, u"Test.T.V1");
    EXPECT_EQ(FixtureWide(ContentValueGetVariable(variable->value).m_str), u"Count");
    const ValueDef* skill = FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, u"Test.T.V21");
    // The value holds the pointer of the registered skill, not a copy.
    EXPECT_EQ(ContentValueGetSkill(skill->value), RefsTestSkill(*pool, u"Test.T.S"));
    // Type 136 has a row in the type table but no case in ParseTypedValue, so this line comes in
    // addition to the failure checked in the loop.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Invalid value for variant type: 136 - \"x\""));
    // Unlike a bad value, a type that cannot be determined fails the whole definition, so neither
    // is in the pool.
    EXPECT_EQ(FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, u"Test.T.Unknown"), nullptr);
    EXPECT_EQ(FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, u"Test.T.NoType"), nullptr);
}

}  // namespace
