// The document parser over a fixture schema: every field type's text form,
// Uids and data ids, failures of a definition, unreadable documents, the
// nesting cap, enciphered documents and parallel runs.
#include "Game/Content/ContentParser.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Game/Content/ContentParserFixture.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentTypes.h"
#include "Game/Content/ContentValue.h"
#include "Services/Crypt/Crypt.h"
#include "Services/Token/Token.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace Content;
using namespace ContentFixture;

namespace {

// One ItemDef named Test.All.A with the given attributes and children.
struct ParserFieldCase {
    // Spliced into the start tag after Name, so Flag="true" becomes an attribute of the ItemDef
    // element itself.
    const char* attributes;
    // Spliced in between the start and end tags, for the fields that are read from child elements.
    const char* children;
    // False means the whole definition must be missing from the pool and an error must name it.
    // One bad field discards the definition; it isn't left with a default in that place.
    bool parses;
    // Null where the parse result is all that is tested, and for the cases that must fail, since
    // those leave no definition to look at.
    std::function<void(const AllDef&)> check;
};

// Each case gets a document and a pool of its own, so a failing definition can't disturb the next
// case. The namespace Test.All and the name A join to Test.All.A, the name the caller looks up and
// expects in the error text.
std::unique_ptr<CPool> ParserTestParseAll(const ParserFieldCase& fieldCase, CLogCatcher* log) {
    CDocuments documents;
    // The File cases index this list from zero: File="2" yields c.dat, and File="6" is one past
    // the last valid index, 5. Changing the length of the list changes what those cases prove.
    documents.fileRefs = {u"a.dat", u"", u"c.dat", u"d.dat", u"e.dat", u"f.dat"};
    documents.Add(u"Test.All", FixtureDoc("Test.All", std::string("<ItemDef Name=\"A\" ") +
                                                             fieldCase.attributes + ">" +
                                                             fieldCase.children + "</ItemDef>"));
    (void)log;
    return FixtureParse(documents);
}

// The table runs from an empty element, which shows each default, through the text forms of the
// field types. Times are easiest to check by hand: "1:30.5" is 90.5 seconds, and the field holds
// 90500 milliseconds.
TEST(ContentParser, FieldTypesReadTheirTextForms) {
    // The value a float field takes for the text "Random", and the one the fourth radius component
    // takes when it is absent or starts with r in either case. The lambdas that compare against it
    // capture it by value.
    const float kRandom = 1e30f;
    const ParserFieldCase cases[] = {
        {"", "", true, [](const AllDef& d) {
             // With no attributes and no children, these checks pin what a definition holds for
             // fields its document never mentions.
             EXPECT_EQ(d.flag, 0u);
             EXPECT_EQ(d.kind, 2u);  // the enumeration's default
             EXPECT_EQ(d.integer, 7);  // the entry's default text
             EXPECT_EQ(d.rgb[0] | d.rgb[1] | d.rgb[2], 0);
             // An absent Radius isn't all zero: its fourth component starts out as the random
             // value, just as when only three numbers are given.
             EXPECT_EQ(d.radius[3], 1e30f);
             EXPECT_EQ(d.file.m_str, nullptr);
             // An array with no elements still carries its allocator mark, so code that inspects
             // the array header finds it filled in even when the count is 0.
             EXPECT_EQ(d.integers.m_allocator, 5u);
             EXPECT_EQ(d.integers.m_count, 0u);
             EXPECT_EQ(d.detail, nullptr);
             EXPECT_EQ(d.skill.m_ptr, nullptr);
             EXPECT_EQ(d.timeOfDay.hour, 0);
         }},
        {"Flag=\"true\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.flag, 1u); }},
        {"Flag=\"1\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.flag, 1u); }},
        {"Flag=\"false\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.flag, 0u); }},
        {"Rgb=\"10,20,30\"", "", true, [](const AllDef& d) {
             // Colour components are stored in reverse of their text order: the first number, 10,
             // lands in index 2 and the last, 30, in index 0.
             EXPECT_EQ(d.rgb[0], 30);
             EXPECT_EQ(d.rgb[1], 20);
             EXPECT_EQ(d.rgb[2], 10);
         }},
        {"Rgb=\"10 20\"", "", true, [](const AllDef& d) {
             // A space separates as well as a comma. The missing third component stays 0, and
             // because of the reversed order that is index 0, not index 2.
             EXPECT_EQ(d.rgb[0], 0);
             EXPECT_EQ(d.rgb[1], 20);
             EXPECT_EQ(d.rgb[2], 10);
         }},
        {"Rgba=\"1,2,3,0x80\"", "", true, [](const AllDef& d) {
             // Only the first three components are reversed; the fourth keeps index 3. Numbers in
             // hexadecimal are accepted, and a component over 255 keeps its low byte, so 300
             // becomes 44.
             EXPECT_EQ(d.rgba[0], 3);
             EXPECT_EQ(d.rgba[2], 1);
             EXPECT_EQ(d.rgba[3], 0x80);
         }},
        {"Rgb=\"300,0,0\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.rgb[2], 300 & 0xFF); }},
        {"Letter=\"xyz\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.letter, u'x'); }},
        {"Kind=\"rare\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.kind, 3u); }},
        {"Kind=\"Legendary\"", "", false, nullptr},
        {"Flags=\"Finisher,Quick\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.flags, 5u); }},
        {"Flags=\"Finisher, Finisher\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.flags, 1u); }},
        {"Flags=\"Finisher Slow\"", "", false, nullptr},
        {"File=\"2\"", "", true, [](const AllDef& d) { EXPECT_EQ(FixtureWide(d.file.m_str), u"c.dat"); }},
        {"File=\"1\"", "", false, nullptr},  // an empty entry
        {"File=\"6\"", "", false, nullptr},  // past the six references
        {"Integer=\"0x10\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.integer, 16); }},
        {"Integer=\"010\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.integer, 8); }},
        {"Integer=\"-5\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.integer, -5); }},
        {"Integer=\"Random\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.integer, 0x40000000); }},
        {"", "<Integers><I>4</I><I>-2</I><I>0x20</I></Integers>", true, [](const AllDef& d) {
             // The count comes from the child elements, whatever they are called, and capacity
             // equals count because the array is allocated once at its final size. Each element
             // takes the same number forms as a single integer.
             ASSERT_EQ(d.integers.m_count, 3u);
             EXPECT_EQ(d.integers.m_capacity, 3u);
             EXPECT_EQ(d.integers.m_data[0], 4);
             EXPECT_EQ(d.integers.m_data[1], -2);
             EXPECT_EQ(d.integers.m_data[2], 32);
         }},
        {"IntRange=\"5,3\"", "", true, [](const AllDef& d) {
             // The upper end is raised to the lower one when the text gives them the wrong way
             // round: "5,3" reads as 5 to 5, not as 3 to 5. Readers can rely on the first value
             // not exceeding the second.
             EXPECT_EQ(d.intRange[0], 5);
             EXPECT_EQ(d.intRange[1], 5);
         }},
        {"IntRange=\"7\"", "", true, [](const AllDef& d) {
             // A single number gives a range of one value, so the second end copies the first
             // instead of staying 0.
             EXPECT_EQ(d.intRange[0], 7);
             EXPECT_EQ(d.intRange[1], 7);
         }},
        {"IntRange=\"2,9\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.intRange[1], 9); }},
        {"IntRange=\",\"", "", false, nullptr},
        {"Int4=\"1 2,3\"", "", true, [](const AllDef& d) {
             // Commas and spaces may be mixed in one list, and components the text doesn't give
             // are 0. Surplus numbers are ignored: "4,5,6" for a pair keeps 4 and 5.
             EXPECT_EQ(d.int4[2], 3);
             EXPECT_EQ(d.int4[3], 0);
         }},
        {"IntPair=\"4,5,6\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.intPair[1], 5); }},
        {"Int3=\"1,2,3\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.int3[2], 3); }},
        {"Number=\"2.5\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.number, 2.5f); }},
        {"Number=\"Random\"", "", true, [=](const AllDef& d) { EXPECT_EQ(d.number, kRandom); }},
        {"", "<Numbers><N>0.5</N><N>-1</N></Numbers>", true, [](const AllDef& d) {
             // Checked with a fatal assertion because the next line reads through the data
             // pointer, which is null for an empty array.
             ASSERT_EQ(d.numbers.m_count, 2u);
             EXPECT_EQ(d.numbers.m_data[0], 0.5f);
         }},
        {"NumRange=\"3.5,1\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.numRange[1], 3.5f); }},
        {"Num4=\"1,2\"", "", true, [](const AllDef& d) {
             // Unlike a range, a plain vector fills its missing components with 0 and doesn't
             // repeat the last number.
             EXPECT_EQ(d.num4[1], 2.0f);
             EXPECT_EQ(d.num4[2], 0.0f);
         }},
        {"NumPair=\"1.5,2.5\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.numPair[1], 2.5f); }},
        {"Point=\"1,2,3\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.point[2], 3.0f); }},
        {"Points2=\"1,2 3,4 5\"", "", true, [](const AllDef& d) {
             // Spaces separate the points here and commas the components within one, so the text
             // holds (1,2), (3,4) and (5). The short last point is kept, with its second component
             // 0.
             ASSERT_EQ(d.points2.m_count, 3u);
             EXPECT_EQ(d.points2.m_data[1].v[1], 4.0f);
             EXPECT_EQ(d.points2.m_data[2].v[0], 5.0f);
             EXPECT_EQ(d.points2.m_data[2].v[1], 0.0f);
         }},
        {"Points3=\"1,2,3 4,5,6\"", "", true, [](const AllDef& d) {
             // The same split with three components to a point: "1,2,3 4,5,6" gives two points,
             // and index 2 of the second is 6.
             ASSERT_EQ(d.points3.m_count, 2u);
             EXPECT_EQ(d.points3.m_data[1].v[2], 6.0f);
         }},
        {"Radius=\"1,2,3\"", "", true, [=](const AllDef& d) {
             // Three components are required and the fourth is optional. Text starting with r
             // makes the fourth random even when digits follow, as in "r9", while "1,2" is too
             // short and fails the definition.
             EXPECT_EQ(d.radius[0], 1.0f);
             EXPECT_EQ(d.radius[2], 3.0f);
             EXPECT_EQ(d.radius[3], kRandom);
         }},
        {"Radius=\"1,2,3,r9\"", "", true, [=](const AllDef& d) { EXPECT_EQ(d.radius[3], kRandom); }},
        {"Radius=\"1,2,3,9\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.radius[3], 9.0f); }},
        {"Radius=\"1,2\"", "", false, nullptr},
        {"Radii=\"1,2,3,4 5,6,7,R\"", "", true, [=](const AllDef& d) {
             // Every group follows the rule of a single Radius, and r is taken in either case. One
             // short group spoils the whole field: in "1,2,3 5,6" the second group has two
             // numbers, so the definition fails.
             ASSERT_EQ(d.radii.m_count, 2u);
             EXPECT_EQ(d.radii.m_data[0].v[3], 4.0f);
             EXPECT_EQ(d.radii.m_data[1].v[3], kRandom);
         }},
        {"Radii=\"1,2,3 5,6\"", "", false, nullptr},
        {"Str=\"Hello\"", "", true, [](const AllDef& d) {
             // The hash is stored beside the text and must match what CStrPtr::Hash gives for the
             // same characters, or comparisons by hash would miss.
             EXPECT_EQ(FixtureWide(d.str.m_str), u"Hello");
             EXPECT_EQ(d.str.m_hash, CStrPtr::Hash(u"Hello"));
         }},
        {"List=\"a, b;;  c\"", "", true, [](const AllDef& d) {
             // Commas and semicolons both separate, blanks before a token are dropped, and the
             // doubled semicolon adds no token: the result is a, b and c.
             ASSERT_EQ(d.list.m_count, 3u);
             EXPECT_EQ(FixtureWide(d.list.m_data[1].m_str), u"b");
             EXPECT_EQ(FixtureWide(d.list.m_data[2].m_str), u"c");
         }},
        {"List=\"a,  ,b\"", "", true, [](const AllDef& d) {
             // Blanks between two separators do count as a token, one with a null string, in
             // contrast to two separators side by side. Code that walks a list must therefore
             // expect null entries.
             ASSERT_EQ(d.list.m_count, 3u);
             EXPECT_EQ(d.list.m_data[1].m_str, nullptr);
         }},
        {"", "<Text Id=\"0x1234\"/>", true, [](const AllDef& d) { EXPECT_EQ(d.text, 0x1234u); }},
        {"Text=\"5\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.text, 0u); }},  // never an attribute
        {"Time=\"1:30.5\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.time.low, 90500u); }},
        {"Time=\"1:3x\"", "", false, nullptr},
        {"TimeOfDay=\"6:30\"", "", true, [](const AllDef& d) {
             // Hour and minute are kept apart, not folded into one number. The hour has to stay
             // below 24, so "24:00" fails the definition and isn't wrapped to 0.
             EXPECT_EQ(d.timeOfDay.hour, 6);
             EXPECT_EQ(d.timeOfDay.minute, 30);
         }},
        {"TimeOfDay=\"24:00\"", "", false, nullptr},
        {"Token32=\"ab\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.token32, Token32FromStr(u"ab")); }},
        {"Token64=\"Skill01\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.token64, Token64FromStr(u"Skill01")); }},
        {"Big=\"0x123456789\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.big, 0x123456789ull); }},
        {"Uid=\"40\"", "", true, [](const AllDef& d) { EXPECT_EQ(d.head.header.m_uid, 40u); }},
        {"", "<Detail Count=\"3\" Label=\"x\"/>", true, [](const AllDef& d) {
             // A nested record is allocated only when its element is present, as the null detail
             // of the empty case shows, so the pointer is tested before the cast.
             ASSERT_NE(d.detail, nullptr);
             EXPECT_EQ(static_cast<const EntryRecord*>(d.detail)->count, 3);
         }},
        {"", "<Detail Label=\"x\" Count=\"x\"><Count>4</Count></Detail>", true, [](const AllDef& d) {
             // An attribute wins over a child of the same name.
             EXPECT_EQ(static_cast<const EntryRecord*>(d.detail)->count, 0);
         }},
        {"", "<Entry Count=\"1\"/><Other/><Entry Count=\"2\"/><entry Count=\"9\"/>", true, [](const AllDef& d) {
             // Only children whose name matches exactly are gathered: Other is passed over, and so
             // is the lower-case entry. The two matches keep document order, although another
             // element stands between them.
             ASSERT_EQ(d.entries.m_count, 2u);
             EXPECT_EQ(d.entries.m_capacity, 2u);
             EXPECT_EQ(static_cast<const EntryRecord*>(d.entries.m_data[1])->count, 2);
         }},
        {"", "<Entry Count=\"1\"/><Entry Count=\"2\" Guid=\"{zz}\"/>", true, nullptr},
        {"", "<Values Value=\"a\"/><Values/><Values><Value>c</Value></Values>", true, [](const AllDef& d) {
             // An element without a value still takes its place, so indexes follow the elements of
             // the document. The value may come from an attribute or from a child element.
             ASSERT_EQ(d.values.m_count, 3u);
             EXPECT_EQ(d.values.m_data[1].m_str, nullptr);  // optional key
             EXPECT_EQ(FixtureWide(d.values.m_data[2].m_str), u"c");
         }},
        {"Who=\"Someone\"", "", true, nullptr},
    };
    // The checks in this loop are non-fatal, so one broken case doesn't hide those after it; the
    // trace puts the attributes and children of the case into the failure message.
    for (const ParserFieldCase& fieldCase : cases) {
        SCOPED_TRACE(std::string(fieldCase.attributes) + " | " + fieldCase.children);
        // The catcher has to exist before the parse starts, because the errors are logged while
        // the document is read. A fresh one for each case keeps the errors of an earlier case from
        // satisfying this one.
        CLogCatcher log;
        std::unique_ptr<CPool> pool = ParserTestParseAll(fieldCase, &log);
        const AllDef* def = FixtureFind<AllDef>(*pool, FIXTURE_ALL, u"Test.All.A");
        EXPECT_EQ(def != nullptr, fieldCase.parses);
        if (!fieldCase.parses) {
            bool named = false;
            // The message must start with this text, not merely contain it. The field name after
            // it is left open, so one check serves all the failing cases, and further error lines
            // do no harm.
            for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
                named |= line.find(u"Content: Failure parsing ItemDef: 'Test.All.A' field: ") == 0;
            EXPECT_TRUE(named);
        }
        // The definition is tested again because the comparison above doesn't stop the test: a
        // case that should have parsed and didn't would otherwise dereference null here.
        if (def && fieldCase.check)
            fieldCase.check(*def);
    }
}

// A conditions field reads the record's own element.
TEST(ContentParser, ConditionsNestInTokenOrder) {
    // The conditions and groups are deliberately interleaved, so that document order and stored
    // order differ and the test can tell them apart.
    CDocuments documents;
    documents.Add(u"Test.C", FixtureDoc("Test.C",
                                           "<ItemDef Name=\"A\">"
                                           "<Condition Key=\"a\"/><Not><Condition Key=\"n\"/></Not>"
                                           "<And><Condition Key=\"b\"/><Or/></And><Condition Key=\"c\"/>"
                                           "<Or><Condition Key=\"d\"/></Or>"
                                           "</ItemDef>"));
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const AllDef* def = FixtureFind<AllDef>(*pool, FIXTURE_ALL, u"Test.C.A");
    ASSERT_NE(def, nullptr);
    const ConditionsRecord& top = def->conditions;
    // Array elements are untyped pointers; the cast holds because the conditions array contains
    // condition records only, while nested groups sit in the separate groups array.
    auto key = [](const TContentArray<void*>& conditions, unsigned index) {
        return FixtureWide(static_cast<const ConditionRecord*>(conditions.m_data[index])->key.m_str);
    };
    // The record's own level has operator 0, the same value that a nested "Or" group carries.
    EXPECT_EQ(top.op, 0u);
    // Only direct children count. The keys b, d and n belong to groups, which leaves a and c here
    // in document order.
    ASSERT_EQ(top.conditions.m_count, 2u);
    EXPECT_EQ(key(top.conditions, 0), u"a");
    EXPECT_EQ(key(top.conditions, 1), u"c");
    ASSERT_EQ(top.groups.m_count, 3u);
    const uint32_t ops[] = {0, 1, 2};  // every "Or" first, then "And", then "Not"
    const char16_t* keys[] = {u"d", u"b", u"n"};
    for (unsigned i = 0; i < 3; ++i) {
        const auto* group = static_cast<const ConditionsRecord*>(top.groups.m_data[i]);
        EXPECT_EQ(group->op, ops[i]);
        // Nested groups must carry the same interface pointer as the top record, or calls made
        // through a group would go elsewhere than calls made through its parent.
        EXPECT_EQ(group->iface, top.iface);
        ASSERT_EQ(group->conditions.m_count, 1u);
        EXPECT_EQ(key(group->conditions, 0), keys[i]);
    }
    // Index 1 is the "And" group. Its empty "Or" child still produces a group, so a group with no
    // conditions and no groups of its own is a valid result.
    EXPECT_EQ(static_cast<const ConditionsRecord*>(top.groups.m_data[1])->groups.m_count, 1u);
}

// Two GUIDs that differ in their first part only, one on the definition and one on a nested entry,
// show that the pool keeps two separate lookups: one for definitions and one for the owners of
// sub-records.
TEST(ContentParser, NameHeaderAndGuidOwners) {
    CDocuments documents;
    documents.Add(u"Kx2.Common.Item",
                  FixtureDoc("Kx2.Common.Item",
                                "<ItemDef Name=\"Foo\" Guid=\"11111111-2222-3333-4444-555555555555\">"
                                "<Entry Guid=\"AAAAAAAA-2222-3333-4444-555555555555\"/></ItemDef>"));
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const AllDef* def = FixtureFind<AllDef>(*pool, FIXTURE_ALL, u"Kx2.Common.Item.Foo");
    ASSERT_NE(def, nullptr);
    const ContentDefHeader& header = def->head.header;
    EXPECT_EQ(header.m_contentType, FIXTURE_ALL);
    EXPECT_EQ(FixtureWide(header.m_name.m_full.m_str), u"Kx2.Common.Item.Foo");
    EXPECT_EQ(header.m_name.m_full.m_hash, CStrPtr::Hash(u"Kx2.Common.Item.Foo"));
    // The short name is a pointer into the full name, not a copy. "Kx2.Common.Item" has 15
    // characters and the dot is one more, so Foo begins at offset 16, and the short name lives as
    // long as the full one.
    EXPECT_EQ(header.m_name.m_short.m_str, header.m_name.m_full.m_str + 16);  // one block
    EXPECT_EQ(header.m_name.m_namespace.m_hash, CStrPtr::Hash(u"Kx2.Common.Item"));
    EXPECT_EQ(pool->GetNamespaceCount(), 1u);
    EXPECT_EQ(FixtureWide(pool->GetNamespace(0).m_str), u"Kx2.Common.Item");
    Guid guid;
    ASSERT_TRUE(GuidFromStr(u"11111111-2222-3333-4444-555555555555", &guid));
    EXPECT_EQ(pool->FindByGuid(guid), reinterpret_cast<const IContentDef*>(def));
    EXPECT_EQ(pool->FindOwnerByGuid(guid), nullptr);  // its own GUID is no sub-record's
    ASSERT_TRUE(GuidFromStr(u"AAAAAAAA-2222-3333-4444-555555555555", &guid));
    // A sub-record's GUID leads to the definition that encloses it, not to the sub-record.
    EXPECT_EQ(pool->FindOwnerByGuid(guid), reinterpret_cast<const IContentDef*>(def));
}

// A definition's name may not hold the dot that joins a full name: its
// full name would split elsewhere and never be found.
TEST(ContentParser, ANameWithADotIsRefused) {
    CDocuments documents;
    // The good definition comes after the refused one, which shows that the refusal ends that
    // definition alone and not the document.
    documents.Add(u"Test.Dot", FixtureDoc("Test.Dot", "<SkillDef Name=\"H.me\"/><SkillDef Name=\"Home\"/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    EXPECT_EQ(FixtureFind<SkillDef>(*pool, FIXTURE_SKILL, u"Test.Dot.H.me"), nullptr);
    EXPECT_NE(FixtureFind<SkillDef>(*pool, FIXTURE_SKILL, u"Test.Dot.Home"), nullptr);
    // Walking the type catches what the lookup by name can't: a definition that was registered but
    // is unreachable under its full name. GetNext moves the cursor on and returns null at the end.
    uint32_t cursor = 0, count = 0;
    while (pool->GetNext(FIXTURE_SKILL, &cursor))
        ++count;
    EXPECT_EQ(count, 1u) << "the dotted name is not registered";
    // The message names the namespace alone, because there is no accepted definition name to add
    // when the Name field itself fails.
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Failure parsing SkillDef: 'Test.Dot' field: Name"));
}

TEST(ContentParser, UidsCountPerTypeFromTheGivenCounters) {
    CDocuments documents;
    documents.Add(u"Test.Uid", FixtureDoc("Test.Uid",
                                             "<SkillDef Name=\"A\"/><SkillDef Name=\"B\" Uid=\"9\"/>"
                                             "<SkillDef Name=\"C\"/><ItemDef Name=\"D\"/>"));
    std::unique_ptr<CPool> common = FixtureParse(documents);
    const struct {
        uint32_t type;
        const char16_t* name;
        uint32_t uid;
    } cases[] = {
        {FIXTURE_SKILL, u"Test.Uid.A", 1}, {FIXTURE_SKILL, u"Test.Uid.B", 9},
        {FIXTURE_SKILL, u"Test.Uid.C", 2}, {FIXTURE_ALL, u"Test.Uid.D", 1},
    };
    for (const auto& c : cases) {
        // The ItemDef is read through SkillDef too. Only the header at the front of the definition
        // is used here, so no field particular to a type may be checked through this pointer.
        const SkillDef* def = FixtureFind<SkillDef>(*common, c.type, c.name);
        ASSERT_NE(def, nullptr);
        EXPECT_EQ(def->head.header.m_uid, c.uid);
        // The lookup needs the type as well as the Uid: A and D both have Uid 1 and are told apart
        // by type alone.
        EXPECT_EQ(common->FindByUid(c.type, c.uid), reinterpret_cast<const IContentDef*>(def));
    }
    // The counter holds the last Uid given out automatically. A took 1 and C took 2; the explicit
    // 9 of B didn't move it.
    EXPECT_EQ(common->UidCounters()[FIXTURE_SKILL], 2u);
    // A map pool goes on from the common pool's counters.
    CDocuments map;
    map.Add(u"Test.Map", FixtureDoc("Test.Map", "<SkillDef Name=\"E\"/>"));
    // Passing the counters on is what keeps Uids from clashing between the two pools. The common
    // pool ended at 2 for this type, so E gets 3; starting from zero it would get 1, which A
    // already has.
    std::unique_ptr<CPool> mapPool = FixtureParse(map, common.get(), common->UidCounters());
    EXPECT_EQ(FixtureFind<SkillDef>(*mapPool, FIXTURE_SKILL, u"Test.Map.E")->head.header.m_uid, 3u);
}

TEST(ContentParser, DataIdsAndRequiredFields) {
    CDocuments documents;
    documents.Add(u"Test.Data",
                  FixtureDoc("Test.Data",
                                "<AchievementDef Name=\"A\" DataId=\"5\"/>"
                                "<AchievementDef Name=\"B\" DataId=\"6\"><Extra DataId=\"7\"/></AchievementDef>"
                                "<AchievementDef Name=\"C\"/>"
                                "<AchievementDef Name=\"D\" DataId=\"5\"/>"
                                "<ColorDef Name=\"E\"/><ColorDef Name=\"F\" Mode=\"Common\"/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    EXPECT_EQ(FixtureFind<DataDef>(*pool, FIXTURE_DATA, u"Test.Data.A")->dataId, 5u);
    // A data id in a nested record counts for the whole definition, so the 7 in Extra collides
    // with the 6 on the element and the definition is dropped.
    EXPECT_EQ(FixtureFind<DataDef>(*pool, FIXTURE_DATA, u"Test.Data.B"), nullptr);  // a second data id
    EXPECT_EQ(FixtureFind<DataDef>(*pool, FIXTURE_DATA, u"Test.Data.C"), nullptr);  // none
    // The later of two definitions with one data id is found.
    EXPECT_EQ(pool->FindByDataId(FIXTURE_DATA, 5),
              reinterpret_cast<const IContentDef*>(FixtureFind<DataDef>(*pool, FIXTURE_DATA, u"Test.Data.D")));
    // B failed after its first data id had been read, and that id must not be left behind pointing
    // at a definition that doesn't exist.
    EXPECT_EQ(pool->FindByDataId(FIXTURE_DATA, 6), nullptr);
    // The two ColorDefs differ in Mode alone: without it the definition fails, since this
    // enumeration has no default to fall back on, unlike Kind in the field cases.
    EXPECT_EQ(FixtureFind<ColorDef>(*pool, FIXTURE_COLOR, u"Test.Data.E"), nullptr);
    EXPECT_EQ(FixtureFind<ColorDef>(*pool, FIXTURE_COLOR, u"Test.Data.F")->mode, 2u);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Failure parsing ColorDef: 'Test.Data.E' field: Mode"));
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Failure parsing AchievementDef: 'Test.Data.C' field: DataId"));
}

TEST(ContentParser, VariantsChooseTheirRecord) {
    CDocuments documents;
    // Type selects the record, which is then looked for in three places: a child named after the
    // type (A), a child named RoundBody (B), and the definition's own element (C). Flat has no
    // record, and the type name is case sensitive, so "round" fails.
    documents.Add(u"Test.Var",
                  FixtureDoc("Test.Var",
                                "<CompanionDef Name=\"A\" Type=\"Round\"><Round Size=\"2\"/></CompanionDef>"
                                "<CompanionDef Name=\"B\" Type=\"Round\"><RoundBody Size=\"3\"/></CompanionDef>"
                                "<CompanionDef Name=\"C\" Type=\"Round\" Size=\"4\"/>"
                                "<CompanionDef Name=\"D\" Type=\"Flat\"/>"
                                "<CompanionDef Name=\"E\" Type=\"round\"/>"));
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    const struct {
        const char16_t* name;
        bool parses;
        float size;  // 0: no record
    } cases[] = {
        {u"Test.Var.A", true, 2}, {u"Test.Var.B", true, 3}, {u"Test.Var.C", true, 4},
        {u"Test.Var.D", true, 0}, {u"Test.Var.E", false, 0},
    };
    for (const auto& c : cases) {
        const VariantDef* def = FixtureFind<VariantDef>(*pool, FIXTURE_VARIANT, c.name);
        ASSERT_EQ(def != nullptr, c.parses);
        if (!def)
            continue;
        // The body pointer is untyped, and the cast to RoundRecord is right only because every
        // case with a size has Type="Round".
        if (c.size)
            EXPECT_EQ(static_cast<const RoundRecord*>(def->body)->size, c.size);
        else
            EXPECT_EQ(def->body, nullptr);
    }
}

// Widens the digits one by one, which works because decimal digits are plain ASCII: the prefix
// "Test.Thread.P" with 12 gives "Test.Thread.P12".
std::u16string ParserTestNumbered(const char16_t* prefix, unsigned number) {
    const std::string digits = std::to_string(number);
    return prefix + std::u16string(digits.begin(), digits.end());
}

// Each element is the only child of the one before, so the depth equals the argument: 2 gives
// <Node><Node></Node></Node>.
std::string ParserTestNested(unsigned depth) {
    std::string text;
    for (unsigned i = 0; i < depth; ++i)
        text += "<Node>";
    for (unsigned i = 0; i < depth; ++i)
        text += "</Node>";
    return text;
}

TEST(ContentParser, RecordNestingIsCapped) {
    CDocuments documents;
    // The cap is CONTENT_RECORD_DEPTH_MAX, 64. Sixty nested records stay under it and 200 go well
    // past it. The cap bounds the recursion of the record parser, so a document can't use up the
    // stack.
    documents.Add(u"Test.Deep",
                  FixtureDoc("Test.Deep", "<PathDef Name=\"Fine\">" + ParserTestNested(60) + "</PathDef>"
                                             "<PathDef Name=\"Deep\">" + ParserTestNested(200) + "</PathDef>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    EXPECT_NE(FixtureFind<TreeDef>(*pool, FIXTURE_TREE, u"Test.Deep.Fine"), nullptr);
    EXPECT_EQ(FixtureFind<TreeDef>(*pool, FIXTURE_TREE, u"Test.Deep.Deep"), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Records nested deeper than 64 levels in 'Test.Deep.Deep'"));
}

TEST(ContentParser, ElementsThatNameNoDefinitionAreSkipped) {
    CDocuments documents;
    // SKILLDef is taken and skilldef is not, so the type part ignores case while the ending "Def"
    // must match exactly. "De" is shorter than that ending, a length the suffix test has to
    // withstand.
    documents.Add(u"Test.Skip", FixtureDoc("Test.Skip",
                                              "<Skill Name=\"A\"/><skilldef Name=\"B\"/><BooleanDef Name=\"C\"/>"
                                              "<TableIntDef Name=\"D\"/><SKILLDef Name=\"E\"/><De/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    EXPECT_EQ(pool->GetCount(FIXTURE_SKILL), 1u);
    EXPECT_NE(FixtureFind<SkillDef>(*pool, FIXTURE_SKILL, u"Test.Skip.E"), nullptr);
    // Such elements are passed over in silence: an unknown element is not an error, unlike a known
    // one with a bad field.
    EXPECT_EQ(log.Count(), 0u);
}

TEST(ContentParser, AnUnreadableDocumentLeavesTheOthersResolved) {
    CDocuments documents;
    // The palette refers to a skill two documents further on. That works because references are
    // collected while reading and resolved only after every document has been read, and the broken
    // document in between must not cut that short.
    documents.Add(u"Test.A", FixtureDoc("Test.A", "<SkillPaletteDef Name=\"P\" Skill=\"Test.C.S\"/>"));
    documents.Add(u"Test.B", "<Content Name=\"Test.B\"><SkillDef");
    documents.Add(u"Test.C", FixtureDoc("Test.C", "<SkillDef Name=\"S\"/>"));
    CLogCatcher log;
    std::unique_ptr<CPool> pool = FixtureParse(documents);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Content: Failure to read content file: Test.B"));
    const PaletteDef* palette = FixtureFind<PaletteDef>(*pool, FIXTURE_PALETTE, u"Test.A.P");
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->skill.m_ptr, FixtureFind<SkillDef>(*pool, FIXTURE_SKILL, u"Test.C.S"));
    // Three documents were given, but the unreadable one adds no namespace to the pool.
    EXPECT_EQ(pool->GetNamespaceCount(), 2u);
}

TEST(ContentParser, EncipheredDocumentsAreReadUnderTheKey) {
    const std::string text = FixtureDoc("Test.Key", "<SkillDef Name=\"S\"/>");
    uint8_t key[32];
    for (unsigned i = 0; i < 32; ++i)
        key[i] = uint8_t(i * 7 + 1);
    // Enciphering is the same RC4 stream; deciphering twice from fresh
    // states gives the text back.
    std::vector<uint8_t> sealed(text.size());
    // The plain text goes through the decipher routine to seal it. RC4 combines the text with a
    // key stream by exclusive or, so the same call works in both directions.
    ContentDecipher(key, 32, reinterpret_cast<const uint8_t*>(text.data()), unsigned(text.size()), sealed.data());
    // Without this check, a cipher that left the text unchanged would pass the test.
    EXPECT_NE(std::string(sealed.begin(), sealed.end()), text);
    CDocuments documents;
    documents.Add(u"Test.Key", std::string(sealed.begin(), sealed.end()));
    ContentParseInput input = documents.Input();
    input.key = key;
    input.keyBytes = 32;
    std::unique_ptr<CPool> pool(ContentParseRun(input));
    EXPECT_NE(FixtureFind<SkillDef>(*pool, FIXTURE_SKILL, u"Test.Key.S"), nullptr);
    // The same documents under another key cannot be read.
    key[0] ^= 1;
    // The input still points at the key array, so the changed byte reaches the second run without
    // being assigned again. The catcher takes up what that run logs.
    CLogCatcher log;
    std::unique_ptr<CPool> wrong(ContentParseRun(input));
    EXPECT_EQ(wrong->GetCount(FIXTURE_SKILL), 0u);
}

TEST(ContentParser, DecipherMatchesTheScrambledRc4Stream) {
    const uint8_t key[5] = {1, 2, 3, 4, 5};
    const uint8_t plain[6] = {'a', 'b', 'c', 'd', 'e', 'f'};
    uint8_t scrambled[CRYPT_SHA1_BYTES];
    // The document key isn't used as the RC4 key directly. It is first scrambled to the length of
    // a SHA-1 digest, so keys of any tested length, 5 or 32 bytes, give an RC4 key of one size.
    CryptRc4KeyScramble(key, 5, scrambled);
    std::unique_ptr<ICrypt> rc4(CryptKeyCreateRc4(CRYPT_SHA1_BYTES, scrambled));
    TFArray<uint8_t> expected;
    rc4->Encrypt(expected, 6, plain);
    uint8_t out[6];
    // RC4 state advances with each byte, so a state kept between calls would make the second round
    // differ from the first.
    for (int round = 0; round < 2; ++round) {  // a fresh state every time
        ContentDecipher(key, 5, plain, 6, out);
        EXPECT_EQ(memcmp(out, expected.Ptr(), 6), 0);
    }
}

TEST(ContentParser, NamespaceRecordsAreFoundByUnits) {
    // The records stand in the order of their UTF-16 units, where upper case sorts before lower:
    // "B" comes before "a". Names differing only in case are separate records, and "A", a mere
    // prefix of "A.B", must not match.
    const ContentNamespaceRecord records[] = {
        {u"A.B", 0, nullptr}, {u"A.b", 0, nullptr}, {u"B", 0, nullptr}, {u"a", 0, nullptr},
    };
    const struct {
        const char16_t* name;
        int index;
    } cases[] = {{u"A.B", 0}, {u"A.b", 1}, {u"B", 2}, {u"a", 3}, {u"b", -1}, {u"A", -1}, {u"", -1}};
    for (const auto& c : cases) {
        const ContentNamespaceRecord* found = ContentFindNamespaceRecord(records, 4, c.name);
        EXPECT_EQ(found ? int(found - records) : -1, c.index) << std::string(c.name, c.name + StrLen(c.name));
    }
    // With a count of zero the result is null even though the array holds the name, so the count
    // alone sets the bounds.
    EXPECT_EQ(ContentFindNamespaceRecord(records, 0, u"A.B"), nullptr);
}

TEST(ContentParser, FourThreadsParseAtOnce) {
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them.
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) {
        threads.emplace_back([t, &results] {
            std::string body;
            for (unsigned i = 0; i < 200; ++i) {
                body += "<SkillDef Name=\"S" + std::to_string(i) + "\"/>";
                // The reference uses the short name, which resolves within the document's own
                // namespace; the palettes of the earlier test give a full name to reach another
                // one.
                body += "<SkillPaletteDef Name=\"P" + std::to_string(i) + "\" Skill=\"S" + std::to_string(i) +
                        "\"/>";
                // The values are shifted by the thread number, so any state shared between
                // parallel runs would show up as a wrong sum.
                body += "<ShardDef Name=\"V" + std::to_string(i) + "\" Type=\"integer\" Value=\"" +
                        std::to_string(i + t) + "\"/>";
            }
            CDocuments documents;
            documents.Add(u"Test.Thread", FixtureDoc("Test.Thread", body));
            std::unique_ptr<CPool> pool = FixtureParse(documents);
            unsigned resolved = 0;
            int sum = 0;
            for (unsigned i = 0; i < 200; ++i) {
                std::u16string name = ParserTestNumbered(u"Test.Thread.P", i);
                const PaletteDef* p = FixtureFind<PaletteDef>(*pool, FIXTURE_PALETTE, name.c_str());
                resolved += p && p->skill.m_ptr;
                name = ParserTestNumbered(u"Test.Thread.V", i);
                const ValueDef* v = FixtureFind<ValueDef>(*pool, FIXTURE_VALUE, name.c_str());
                // A missing definition subtracts far more than all the values can add up to, so it
                // can't be hidden by other values in the sum.
                sum += v ? v->value.m_value.i32 : -100000;
            }
            results[t] = std::to_string(pool->GetCount(FIXTURE_SKILL)) + "/" + std::to_string(resolved) + "/" +
                         std::to_string(sum);
        });
    }
    // All threads are joined before the results are read, which is what makes reading them without
    // a lock correct.
    for (std::thread& thread : threads)
        thread.join();
    for (unsigned t = 0; t < 4; ++t)
        EXPECT_EQ(results[t], "200/200/" + std::to_string(199 * 200 / 2 + 200 * int(t)));
}

}  // namespace

namespace {

// The schema's own specs and classes: what the parser writes is what the
// generated accessors read.
TEST(ContentParser, TheSchemaClassesReadWhatTheParserWrote) {
    CDocuments documents;
    documents.Add(u"Kx2.Common.Configuration",
                  FixtureDoc("Kx2.Common.Configuration",
                             "<ConfigurationDef Name=\"Limit\" Type=\"Integer\" Value=\"60\"/>"
                             "<ConfigurationDef Name=\"Wait\" Type=\"Time\" Value=\"1:30\"/>"
                             "<ShardDef Name=\"Home\" ShardId=\"3\"><TextName Id=\"7\"/></ShardDef>"));
    ContentParseInput input = documents.Input();
    // Null specs make the run use the schema's built-in ones in place of the fixture's, so the
    // definitions have the layout the interface classes expect and the casts below are valid.
    input.specs = nullptr;
    input.conditionSpec = nullptr;
    std::unique_ptr<CPool> pool(ContentParseRun(input));
    const auto* limit = static_cast<const IConfigurationDef*>(
        FixtureFind<IContentDef>(*pool, 59, u"Kx2.Common.Configuration.Limit"));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->GetType(), CONTENT_TYPE_INTEGER);
    EXPECT_EQ(ContentValueGetInteger(*limit->GetValue()), 60);
    // Limit gives no Uid and is the first definition of its type, so the counter hands it 1.
    EXPECT_EQ(limit->GetUid(), 1u);
    EXPECT_EQ(FixtureWide(limit->GetFullName().m_str), u"Kx2.Common.Configuration.Limit");
    const auto* wait = static_cast<const IConfigurationDef*>(
        FixtureFind<IContentDef>(*pool, 59, u"Kx2.Common.Configuration.Wait"));
    ASSERT_NE(wait, nullptr);
    // "1:30" is one minute and thirty seconds, read back as 90000 milliseconds. The value's text
    // is turned into a time according to the Type attribute beside it.
    EXPECT_EQ(Time64Get(ContentValueGetTime(*wait->GetValue())), 90000);
    const auto* shard = static_cast<const IShardDef*>(
        FixtureFind<IContentDef>(*pool, 102, u"Kx2.Common.Configuration.Home"));
    ASSERT_NE(shard, nullptr);
    EXPECT_EQ(shard->GetShardId(), 3);
    EXPECT_EQ(shard->GetTextName(), 7u);
    EXPECT_EQ(shard->GetContentType(), 102u);
}

}  // namespace
