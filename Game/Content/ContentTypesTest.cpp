// The type-name table, the content type table and the token readers.
#include "Game/Content/ContentTypes.h"

#include "Core/Basics/Str.h"
#include "Core/Basics/StrPtr.h"
#include "Game/Content/ContentFields.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <iterator>

using namespace Content;

namespace {

TEST(ContentTypes, ElementNamesGiveTheirType) {
    // The 40 leading characters push "ItemDef" wholly past the limit, so what is left has no
    // suffix.
    const std::u16string longName = std::u16string(40, u'x') + u"ItemDef";
    const struct {
        const char16_t* name;
        uint32_t type;
    } cases[] = {
        {u"ItemDef", 16},
        {u"ITEMDef", 16},  // the type name ignores case
        {u"itemdef", 152},  // the suffix does not
        {u"ItemDEF", 152},
        {u"Item", 152},
        {u"BooleanDef", 117},
        {u"AchievementDef", 0},
        {u"VendorDef", 116},
        {u"TaskSubRegionDef", 151},
        {u"Point3dDef", 126},
        {u"EnumDef", 152},  // 118 has no name
        {u"Def", 152},
        {u"De", 152},  // under three units: no type, no assertion that goes on
        {u"", 152},
        {nullptr, 152},
        {longName.c_str(), 152},  // only 39 characters count
        {u"WvwSerializationWrapperDef", 43},
    };
    // The length tells which case failed; 0 stands for both the empty name and null.
    for (const auto& c : cases)
        EXPECT_EQ(ContentTypeFromElementName(c.name), c.type) << (c.name ? StrLen(c.name) : 0);
}

// The memory answers as the lookup does, over more names than it keeps, in
// turn and again, names that differ in case only, and names too long to keep.
TEST(ContentTypes, RememberedElementNamesGiveTheirType) {
    // 32 + 7 = 39 characters, the longest name that is kept whole. Its suffix is found, but what
    // precedes it is no type name.
    const std::u16string at39 = std::u16string(32, u'x') + u"ItemDef";
    // One character more: the cut drops the final "f", so the suffix test fails on "De".
    const std::u16string at40 = std::u16string(33, u'x') + u"ItemDef";
    // 22 + 17 characters fill the limit exactly, so the closing "Def" falls away and the cut name
    // ends in "yyy". The full name has the suffix, the kept one does not.
    const std::u16string cut = u"AchievementCategoryDef" + std::u16string(17, u'y') + u"Def";
    const char16_t* names[] = {
        u"ItemDef", u"ITEMDef", u"itemdef", u"BooleanDef", u"AchievementDef", u"VendorDef",
        u"TaskSubRegionDef", u"Point3dDef", u"EnumDef", u"Def", u"De", u"", nullptr,
        at39.c_str(), at40.c_str(), cut.c_str(), u"WvwSerializationWrapperDef", u"SkillDef",
    };
    CContentElementTypes types;
    unsigned differing = 0;
    for (unsigned round = 0; round < 3; ++round) {
        // 17 names that are not null pass through eight entries, so the walk keeps replacing what
        // it stored and ends with none of the first five names in memory.
        for (size_t i = 0; i < std::size(names); ++i)
            differing += types.Get(names[i]) != ContentTypeFromElementName(names[i]);
        // The same few names over and over, as a document gives them.
        for (unsigned i = 0; i < 20; ++i) {
            // Picks three neighbouring names, starting one further each round: 0 to 2, then 1 to
            // 3, then 2 to 4. Three fit in the memory, so only the first turn resolves them and
            // the later ones are answered from the entries.
            const char16_t* name = names[i % 3 + round];
            differing += types.Get(name) != ContentTypeFromElementName(name);
        }
    }
    EXPECT_EQ(differing, 0u);
}

TEST(ContentTypes, TheTypeNameTableHoldsEveryNumberedName) {
    const CTokenTable& names = ContentTypeNameTableGet();
    std::set<int> numbers;
    for (int type = 0; type < int(CONTENT_TYPES); ++type) {
        const char16_t* name = nullptr;
        if (names.FindString(type, &name))
            numbers.insert(type);
    }
    // The table has 146 pairs, so 146 different numbers also prove that no two names share one and
    // that none lies outside the range searched.
    EXPECT_EQ(numbers.size(), size_t(CONTENT_TYPE_NAME_COUNT));
    for (int missing : {118, 133, 138, 144, 145, 147})
        EXPECT_EQ(numbers.count(missing), 0u) << missing;
}

TEST(ContentTypes, TypeTableRows) {
    const CTypeTable& table = ContentTypeTableGet();
    // "Inte.ger" has no row although CStrPtr::Hash skips dots: the dictionary compares the text
    // itself, not the row's hash field.
    const struct {
        const char16_t* name;
        int type;  // -1: no row
    } cases[] = {
        {u"integer", 120}, {u"Integer", 120}, {u"TextData", -1}, {u"Text", 128},
        {u"AnimationRoleCode", 132}, {u"Token64", 132}, {u"AudioFilePath", 127}, {u"String", 127},
        {u"Gadget", 144}, {u"MapType", 118}, {u"KillFlags", 119}, {u"WvwTeamId", 118},
        {u"", -1}, {nullptr, -1}, {u"Inte.ger", -1},
    };
    for (const auto& c : cases) {
        const CnTypeName* row = table.Find(c.name);
        EXPECT_EQ(row ? int(row->type) : -1, c.type);
    }
    ASSERT_EQ(table.GetRowCount(), 188u);
    std::set<std::u16string> names;
    for (unsigned index = 0; index < table.GetRowCount(); ++index) {
        const CnTypeName& row = table.GetRow(index);
        names.insert(row.typeStr);
        EXPECT_EQ(row.hash, CStrPtr::Hash(row.typeStr));
        // Compares addresses, so a row that merely has the same type does not pass. Two names
        // differing only in case would fail here too, as one of them would find the other's row.
        EXPECT_EQ(table.Find(row.typeStr), &row);
        const bool words = row.type == CONTENT_TYPE_ENUM || row.type == CONTENT_TYPE_FLAGS;
        // Repeats the one exception of TypeRowTokenTable. The expectation asks the same finder, so
        // it holds whether or not the schema has the table.
        const char16_t* tableName = !StrCmp(row.typeStr, u"ItemToolType") ? u"ItemContainerType" : row.typeStr;
        EXPECT_EQ(row.tokenTable, words ? ContentTokenTableFind(tableName) : nullptr);
    }
    EXPECT_EQ(names.size(), 188u);
    // The first and the last row pin down the order that the indexes rely on.
    EXPECT_EQ(std::u16string(table.GetRow(0).typeStr), u"AnimationRoleCode");
    EXPECT_EQ(std::u16string(table.GetRow(187).typeStr), u"WvwTeamId");
}

// System is 0 on purpose of the check below: a word found with value 0 must still return true.
const TTokenPair<char16_t> s_typesTestDomains[] = {{u"System", 0}, {u"Local", 1}, {u"Common", 2}};
const TTokenPair<char16_t> s_typesTestFlags[] = {{u"Finisher", 1}, {u"Heavy", 2}, {u"Quick", 4}};

TEST(ContentTokens, EnumerationWords) {
    const CTokenTable table(3, s_typesTestDomains);
    const struct {
        const char16_t* text;
        bool found;
        uint32_t value;
    } cases[] = {
        {u"common", true, 2}, {u"COMMON", true, 2}, {u"System", true, 0},
        {u"Commons", false, 0xFFFFFFFF}, {u"", false, 0xFFFFFFFF}, {nullptr, false, 0xFFFFFFFF},
    };
    for (const auto& c : cases) {
        // No case expects 7, so a reader that left the value untouched on failure would be
        // noticed.
        uint32_t value = 7;
        EXPECT_EQ(ContentTokenParseEnum(table, c.text, &value), c.found);
        EXPECT_EQ(value, c.value);
    }
}

TEST(ContentTokens, FlagWords) {
    const CTokenTable table(3, s_typesTestFlags);
    const std::u16string longWord(200, u'q');
    // Each flag is a bit of its own, so the sum shows which words were read: "heavy, Quick" is 2 |
    // 4 = 6, and Finisher given twice stays 1. "Heavy Slow Quick" stops at Slow with 2, and Quick
    // is not reached.
    const struct {
        std::u16string text;
        bool read;
        uint32_t value;
        const char16_t* unknown;
    } cases[] = {
        {u"Finisher", true, 1, nullptr},
        {u"Finisher,Finisher", true, 1, nullptr},
        {u"heavy, Quick", true, 6, nullptr},
        {u"", true, 0, nullptr},
        {u" , ,", true, 0, nullptr},
        {u"\"Heavy\" Quick", true, 6, nullptr},
        {u"Heavy Slow Quick", false, 2, u"Content: Unknown flag 'Slow'"},
        {longWord, false, 0, nullptr},  // cut to 79 characters, still no word
    };
    for (const auto& c : cases) {
        CLogCatcher log;
        uint32_t value = 99;
        EXPECT_EQ(ContentTokenParseFlags(table, c.text.c_str(), &value), c.read);
        EXPECT_EQ(value, c.value);
        // Null means that the log is not checked, not that nothing is logged: the long word fails
        // as unknown too.
        if (c.unknown) {
            EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, c.unknown));
        }
    }
    // Null needs its own check, because the cases hold their text as std::u16string.
    uint32_t value = 99;
    EXPECT_TRUE(ContentTokenParseFlags(table, nullptr, &value));
    EXPECT_EQ(value, 0u);
}

}  // namespace
