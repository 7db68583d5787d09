/*
 * Checks material records through their public functions: interning and clearing of names, texture
 * slots, pairing of constants, copying, equality and clearing. MaterialTestRecord gives most tests
 * a standard record, and the two vector helpers let whole constant arrays be compared at once.
 * Most name checks compare pointers, so they hold only if equal names in any letter case reach one
 * shared string.
 */
#include "Engine/Services/MaterialData.h"

#include "Engine/Map/Structure/FileNameTable.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

const uint32_t MATERIAL_TEST_TOKENS[] = {0x1001, 0x2002, 0x3003};
const Vec4 MATERIAL_TEST_VALUES[] = {{1, 2, 3, 4}, {0.5f, -0.5f, 0, 1}, {-1, 0, 0, 8}};

// A record of its own name copies: file, textures "Rock.dds" and none, three constants.
CMaterialData MaterialTestRecord(const std::u16string& file) {
    // This string dies when the function returns; the record outlives it only because the names it
    // holds are interned.
    const std::u16string texture = u"MdTest/Rock.dds";
    const char16_t* textures[] = {texture.c_str(), nullptr};
    return CMaterialData(file.c_str(), textures, 2, MATERIAL_TEST_TOKENS, MATERIAL_TEST_VALUES, 3);
}

std::vector<Vec4> MaterialTestValues(const CMaterialData& data) {
    return {data.Values().begin(), data.Values().end()};
}

std::vector<uint32_t> MaterialTestTokens(const CMaterialData& data) {
    return {data.Tokens().begin(), data.Tokens().end()};
}

TEST(MaterialDataTest, FileNamesAreInternedAndEmptyNamesClear) {
    const char16_t* shared = FileNameTableIntern(u"MdTest/Cliff.amat");
    const struct {
        const char16_t* name;
        const char16_t* file;
    } cases[] = {
        {u"MdTest/Cliff.amat", shared},
        {u"mdtest/CLIFF.AMAT", shared},
        {u"", nullptr},
        {nullptr, nullptr},
    };
    for (const auto& c : cases) {
        CMaterialData data;
        // Another file is set first, so the empty and null cases show that an old name is cleared,
        // not just that the field began as null.
        MaterialDataSetFile(&data, u"MdTest/Other.amat");
        // The name is passed from a buffer of its own, so a match with the shared pointer must
        // come from interning and not from the address of a literal.
        const std::u16string copy = c.name ? c.name : u"";
        MaterialDataSetFile(&data, c.name ? copy.c_str() : nullptr);
        EXPECT_EQ(data.File(), c.file) << (c.name ? "name" : "null");
    }
}

TEST(MaterialDataTest, RecordsOfEqualNamesInAnyCaseCompareEqual) {
    const CMaterialData a = MaterialTestRecord(u"MdTest/Wall.amat");
    const CMaterialData b = MaterialTestRecord(u"MdTest/Wall.amat");
    const CMaterialData c = MaterialTestRecord(u"MDTEST/wall.AMAT");
    EXPECT_TRUE(MaterialDataEquals(&a, &b));
    EXPECT_TRUE(MaterialDataEquals(&a, &c));
    EXPECT_EQ(a.File(), c.File());
    EXPECT_EQ(MaterialDataGetTextures(&a)[0], MaterialDataGetTextures(&c)[0]);
    // The spelling interned first is the one kept: Wall.amat came before MDTEST/wall.AMAT, so
    // record c shows the former.
    EXPECT_EQ(std::u16string(c.File()), u"MdTest/Wall.amat");
}

TEST(MaterialDataTest, TexturesKeepTheCountWithNullForMissingNames) {
    const std::u16string name = u"mdtest/GRASS.dds";
    const char16_t* names[] = {nullptr, u"", name.c_str()};
    CMaterialData data;
    MaterialDataSetTextures(&data, names, 3);
    ASSERT_EQ(data.TextureCount(), 3u);
    const char16_t* const* textures = MaterialDataGetTextures(&data);
    EXPECT_EQ(textures[0], nullptr);
    EXPECT_EQ(textures[1], nullptr);
    EXPECT_EQ(textures[2], FileNameTableIntern(u"MdTest/Grass.dds"));
    // The entry must not be the caller's buffer, which the record does not own.
    EXPECT_NE(textures[2], name.c_str());

    // The record's own entries as the new names.
    MaterialDataSetTextures(&data, MaterialDataGetTextures(&data) + 1, 2);
    // The old entries were null, null and Grass. The last two were passed in, so slot 0 is now
    // null and slot 1 is Grass.
    ASSERT_EQ(data.TextureCount(), 2u);
    EXPECT_EQ(MaterialDataGetTextures(&data)[0], nullptr);
    EXPECT_EQ(MaterialDataGetTextures(&data)[1], FileNameTableIntern(u"MdTest/Grass.dds"));

    // Null names with a count of 2 still give two slots, both without a texture, so the Grass
    // entry must be gone from slot 1.
    MaterialDataSetTextures(&data, nullptr, 2);
    ASSERT_EQ(data.TextureCount(), 2u);
    EXPECT_EQ(MaterialDataGetTextures(&data)[1], nullptr);

    // With a count of 0 no name is read, and the getter answers null just as it does for a record
    // that never had textures.
    MaterialDataSetTextures(&data, names, 0);
    EXPECT_EQ(data.TextureCount(), 0u);
    EXPECT_EQ(MaterialDataGetTextures(&data), nullptr);
    const CMaterialData empty;
    EXPECT_EQ(MaterialDataGetTextures(&empty), nullptr);
}

TEST(MaterialDataTest, ConstantsStayInPairs) {
    CMaterialData data;
    MaterialDataSetConstants(&data, MATERIAL_TEST_TOKENS, MATERIAL_TEST_VALUES, 3);
    const std::vector<uint32_t> tokens(std::begin(MATERIAL_TEST_TOKENS), std::end(MATERIAL_TEST_TOKENS));
    const std::vector<Vec4> values(std::begin(MATERIAL_TEST_VALUES), std::end(MATERIAL_TEST_VALUES));
    EXPECT_EQ(MaterialTestTokens(data), tokens);
    EXPECT_EQ(MaterialTestValues(data), values);

    const CMaterialData copy(data);
    EXPECT_EQ(MaterialTestTokens(copy), tokens);
    EXPECT_EQ(MaterialTestValues(copy), values);

    // Starting one element in shows that the old three pairs are replaced and that token 0x2002
    // still comes with its own value, not with the first one.
    MaterialDataSetConstants(&data, MATERIAL_TEST_TOKENS + 1, MATERIAL_TEST_VALUES + 1, 1);
    EXPECT_EQ(MaterialTestTokens(data), std::vector<uint32_t>{0x2002});
    EXPECT_EQ(MaterialTestValues(data), std::vector<Vec4>{MATERIAL_TEST_VALUES[1]});

    // A missing source is asserted and leaves no constants, never one array longer.
    CAssertCatcher asserts;
    // The record still holds one pair from the step above, so counts of 0 show that the refused
    // call drops the earlier constants too.
    MaterialDataSetConstants(&data, MATERIAL_TEST_TOKENS, nullptr, 3);
    EXPECT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(data.Tokens().Count(), 0u);
    EXPECT_EQ(data.Values().Count(), 0u);
}

TEST(MaterialDataTest, CopyAndAssignmentHoldTheSameRecord) {
    const CMaterialData source = MaterialTestRecord(u"MdTest/Copy.amat");
    const CMaterialData copy(source);
    EXPECT_TRUE(MaterialDataEquals(&copy, &source));
    EXPECT_EQ(copy.File(), source.File());
    ASSERT_EQ(copy.TextureCount(), 2u);
    EXPECT_EQ(MaterialDataGetTextures(&copy)[0], MaterialDataGetTextures(&source)[0]);
    // The interned names are shared, but the arrays that hold them are not; with shared storage, a
    // change to one record would show in the other.
    EXPECT_NE(MaterialDataGetTextures(&copy), MaterialDataGetTextures(&source));

    CMaterialData assigned = MaterialTestRecord(u"MdTest/Before.amat");
    // The target starts with three textures while the source has two, so a slot left over from the
    // old record would show in the count.
    const char16_t* textures[] = {u"MdTest/A.dds", u"MdTest/B.dds", u"MdTest/C.dds"};
    MaterialDataSetTextures(&assigned, textures, 3);
    assigned = source;
    EXPECT_TRUE(MaterialDataEquals(&assigned, &source));
    EXPECT_EQ(assigned.TextureCount(), 2u);

    // Here one record is both source and target while its texture array is rebuilt, and it must
    // still come out with its names and all three constants.
    CMaterialData& self = assigned;
    assigned = self;
    EXPECT_TRUE(MaterialDataEquals(&assigned, &source));
    EXPECT_EQ(MaterialTestTokens(assigned).size(), 3u);
}

TEST(MaterialDataTest, EqualityComparesEveryField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each row alters at most one aspect of a record that starts out equal to the base; the last
    // member says whether the two must still match.
    const struct {
        const char* change;
        std::function<void(CMaterialData*)> apply;
        bool equal;
    } cases[] = {
        {"none", [](CMaterialData*) {}, true},
        {"file in other case", [](CMaterialData* d) { MaterialDataSetFile(d, u"MDTEST/EQUAL.AMAT"); }, true},
        {"other file", [](CMaterialData* d) { MaterialDataSetFile(d, u"MdTest/Equal2.amat"); }, false},
        {"no file", [](CMaterialData* d) { MaterialDataSetFile(d, nullptr); }, false},
        {"texture slot", [](CMaterialData* d) {
             // These are the base's two entries in swapped order: the slot of a texture matters,
             // not just the set of names.
             const char16_t* names[] = {nullptr, u"MdTest/Rock.dds"};
             MaterialDataSetTextures(d, names, 2);
         }, false},
        {"texture count", [](CMaterialData* d) {
             // The base's second slot is null but still counts, so Rock alone differs from Rock
             // followed by an empty slot.
             const char16_t* names[] = {u"MdTest/Rock.dds"};
             MaterialDataSetTextures(d, names, 1);
         }, false},
        {"token", [](CMaterialData* d) {
             // Only the last token differs, 0x3004 for 0x3003, so a comparison that stops early
             // would miss it.
             const uint32_t tokens[] = {0x1001, 0x2002, 0x3004};
             MaterialDataSetConstants(d, tokens, MATERIAL_TEST_VALUES, 3);
         }, false},
        {"constant count", [](CMaterialData* d) {
             MaterialDataSetConstants(d, MATERIAL_TEST_TOKENS, MATERIAL_TEST_VALUES, 2);
         }, false},
        {"last float", [](CMaterialData* d) {
             // Floats near 8 lie about 0.000001 apart, so 8.0001f is a distinct value that an
             // exact comparison must notice, while one with a tolerance might not.
             const Vec4 values[] = {MATERIAL_TEST_VALUES[0], MATERIAL_TEST_VALUES[1], {-1, 0, 0, 8.0001f}};
             MaterialDataSetConstants(d, MATERIAL_TEST_TOKENS, values, 3);
         }, false},
        {"negative zero", [](CMaterialData* d) {
             // The base has 0 where this has -0.0. Their bits differ but they are equal as floats,
             // so comparing the raw bytes would fail this case.
             const Vec4 values[] = {MATERIAL_TEST_VALUES[0], {0.5f, -0.5f, -0.0f, 1}, MATERIAL_TEST_VALUES[2]};
             MaterialDataSetConstants(d, MATERIAL_TEST_TOKENS, values, 3);
         }, true},
    };
    for (const auto& c : cases) {
        const CMaterialData base = MaterialTestRecord(u"MdTest/Equal.amat");
        CMaterialData changed = MaterialTestRecord(u"MdTest/Equal.amat");
        c.apply(&changed);
        EXPECT_EQ(MaterialDataEquals(&base, &changed), c.equal) << c.change;
        // Equality must not depend on which record comes first.
        EXPECT_EQ(MaterialDataEquals(&changed, &base), c.equal) << c.change;
    }

    // A NaN component differs, even from the same record's copy.
    const Vec4 values[] = {{nan, 0, 0, 0}};
    const CMaterialData a(u"MdTest/Nan.amat", nullptr, 0, MATERIAL_TEST_TOKENS, values, 1);
    const CMaterialData b(a);
    EXPECT_FALSE(MaterialDataEquals(&a, &b));
    // A shortcut that answers true when both pointers are the same would break this rule.
    EXPECT_FALSE(MaterialDataEquals(&a, &a));
}

TEST(MaterialDataTest, ClearEmptiesAndFreesEverything) {
    CMaterialData data = MaterialTestRecord(u"MdTest/Clear.amat");
    MaterialDataClear(&data);
    EXPECT_EQ(data.File(), nullptr);
    EXPECT_EQ(MaterialDataGetTextures(&data), nullptr);
    EXPECT_EQ(data.Tokens().Count(), 0u);
    EXPECT_EQ(data.Values().Count(), 0u);
    // A count of 0 would also hold for an array that keeps its memory; the capacity shows that the
    // storage was given back.
    EXPECT_EQ(data.Tokens().Capacity(), 0u);
    EXPECT_EQ(data.Values().Capacity(), 0u);
    const CMaterialData empty;
    EXPECT_TRUE(MaterialDataEquals(&data, &empty));
}

}  // namespace
