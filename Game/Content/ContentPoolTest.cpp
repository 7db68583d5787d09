// The pool's tables, names and hashes, walks over two pools, and the
// mangled name tokens against OpenSSL.
#include "Game/Content/ContentPool.h"

#include "Core/Basics/Str.h"
#include "Game/Content/ContentParserFixture.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <set>
#include <string>
#include <vector>

using namespace Content;
using namespace ContentFixture;

namespace {

// A skill of the fixture in the pool, registered.
const IContentDef* PoolTestAddSkill(CPool& pool, const char16_t* nameSpace, const char16_t* shortName,
                                    uint32_t uid, uint32_t type = FIXTURE_SKILL, uint32_t dataId = 0) {
    // The object has a SkillDef's layout whatever type it is registered under. That is enough for
    // these tests, which read no more than its header.
    auto* def = static_cast<SkillDef*>(pool.AllocObject(sizeof(SkillDef)));
    ContentDefHeader& header = def->head.header;
    header.m_contentType = type;
    // MakeName takes the namespace as an interned string and joins the short name to it. The name,
    // Uid and GUID are all filled in before Register, because lookups by each of them are expected
    // to work right after it.
    header.m_name = pool.MakeName(pool.Intern(nameSpace), shortName);
    header.m_uid = uid;
    // The GUID follows from the Uid alone, so Uid 2 has the text form
    // 00000002-0000-0000-0000-000000000000. Two definitions with the same Uid under different
    // types therefore share one GUID.
    header.m_guid.data1 = uid;
    const IContentDef* result = reinterpret_cast<const IContentDef*>(def);
    pool.Register(type, result, dataId);
    return result;
}

// Looks a definition up by its full name as one text. CONTENT_TYPES_BASIC is no type of a
// definition here but picks the global table; other numbers go to the typed lookup, even one as
// high as 200.
const IContentDef* PoolTestFind(const CPool& pool, uint32_t type, const char16_t* fullName) {
    // The namespace is cut off into this buffer, so it must live until the lookup below is done.
    char16_t buffer[512];
    CStrPtr nameSpace, shortName;
    // A name without a dot has no namespace to look in and ends as null, the same answer as an
    // unknown name.
    if (!ContentSplitName(fullName, buffer, 512, &nameSpace, &shortName))
        return nullptr;
    return type == CONTENT_TYPES_BASIC ? pool.FindGlobal(nameSpace, shortName)
                                       : pool.FindTyped(type, nameSpace, shortName);
}

// Null hashes to 0, while a text with nothing left to hash gives STR_PTR_ZERO_HASH. With skipDots
// that covers "..." as well as the empty text, since its dots are dropped first.
TEST(ContentPool, StrPtrHashes) {
    const struct {
        const char16_t* text;
        bool skipDots;
        uint32_t expected;
    } cases[] = {
        {nullptr, true, 0},
        {u"", true, STR_PTR_ZERO_HASH},
        {u"", false, STR_PTR_ZERO_HASH},
        {u"Kx2.Common", true, CStrPtr::Hash(u"Kx2Common", false)},
        {u"...", true, STR_PTR_ZERO_HASH},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CStrPtr::Hash(c.text, c.skipDots), c.expected);
    // When dots are not skipped they count towards the hash, so the dotted and the joined spelling
    // must differ.
    EXPECT_NE(CStrPtr::Hash(u"Kx2.Common", false), CStrPtr::Hash(u"Kx2Common", false));
}

// Both definitions have the short name Foo and Uid 1 but differ in type and namespace. A lookup
// that ignored either would return the wrong one of the two.
TEST(ContentPool, NamesFindByTypeAndGlobally) {
    CPool pool(nullptr);
    const IContentDef* foo = PoolTestAddSkill(pool, u"Kx2.Common.Skill", u"Foo", 1);
    const IContentDef* item = PoolTestAddSkill(pool, u"Kx2.Common.Item", u"Foo", 1, FIXTURE_ALL);
    const struct {
        uint32_t type;  // CONTENT_TYPES_BASIC: the global table
        const char16_t* name;
        const IContentDef* expected;
    } cases[] = {
        {FIXTURE_SKILL, u"Kx2.Common.Skill.Foo", foo},
        {FIXTURE_SKILL, u"kx2.common.skill.foo", nullptr},  // other hashes
        {FIXTURE_SKILL, u"Kx2.Common.SkillFoo", nullptr},
        {FIXTURE_SKILL, u"Foo", nullptr},  // no dot
        {FIXTURE_SKILL, u"Kx2.Common.Item.Foo", nullptr},
        {FIXTURE_ALL, u"Kx2.Common.Item.Foo", item},
        {CONTENT_TYPES_BASIC, u"Kx2.Common.Item.Foo", item},
        {CONTENT_TYPES_BASIC, u"Kx2.Common.Skill.Foo", foo},
        {200, u"Kx2.Common.Skill.Foo", nullptr},
    };
    // A failure prints the length of the name searched for, which is enough to tell most rows
    // apart.
    for (const auto& c : cases)
        EXPECT_EQ(PoolTestFind(pool, c.type, c.name), c.expected) << FixtureWide(c.name).size();
    // "Kx2.Common.Skill" + "Foo": one block, the short name after the dot.
    const ContentDefHeader* header = ContentDefHeaderOf(foo);
    EXPECT_EQ(FixtureWide(header->m_name.m_full.m_str), u"Kx2.Common.Skill.Foo");
    // "Kx2.Common.Skill" has 16 characters, so the dot is at index 16 and the short name begins at
    // 17 of the same block.
    EXPECT_EQ(header->m_name.m_short.m_str, header->m_name.m_full.m_str + 17);
    EXPECT_EQ(pool.FindByUid(FIXTURE_SKILL, 1), foo);
    EXPECT_EQ(pool.FindByUid(FIXTURE_ALL, 1), item);
    // The other GUID parts stay zero, as in the definitions made by PoolTestAddSkill.
    Guid guid{};
    guid.data1 = 1;
    EXPECT_EQ(pool.FindByGuid(guid), item);  // the later of two with one GUID
}

TEST(ContentPool, DuplicateNamesAssertAndTheLaterIsFound) {
    CPool pool(nullptr);
    PoolTestAddSkill(pool, u"Test", u"Twice", 1);
    // Created after the first registration, so an assert it sees can come only from the second.
    CAssertCatcher asserts;
    // Registering goes on after the assert: the name then leads to the later definition, while the
    // earlier one still counts for its type.
    const IContentDef* later = PoolTestAddSkill(pool, u"Test", u"Twice", 2);
    EXPECT_TRUE(asserts.Saw("!m_nameTable.Contains(name)"));
    EXPECT_EQ(PoolTestFind(pool, FIXTURE_SKILL, u"Test.Twice"), later);
    EXPECT_EQ(pool.GetCount(FIXTURE_SKILL), 2u);  // both Uids
}

// Data ids may repeat and may be 0. For 7, registered by A and then B, the later B is found; 0 is
// a key like any other and finds C.
TEST(ContentPool, DataIds) {
    CPool pool(nullptr);
    PoolTestAddSkill(pool, u"Test", u"A", 1, FIXTURE_DATA, 7);
    const IContentDef* b = PoolTestAddSkill(pool, u"Test", u"B", 2, FIXTURE_DATA, 7);
    const IContentDef* c = PoolTestAddSkill(pool, u"Test", u"C", 3, FIXTURE_DATA, 0);
    PoolTestAddSkill(pool, u"Test", u"D", 4, FIXTURE_SKILL, 9);  // type 30 < 45: kept too
    EXPECT_EQ(pool.FindByDataId(FIXTURE_DATA, 7), b);
    EXPECT_EQ(pool.FindByDataId(FIXTURE_DATA, 0), c);
    EXPECT_EQ(pool.FindByDataId(FIXTURE_DATA, 8), nullptr);
    EXPECT_NE(pool.FindByDataId(FIXTURE_SKILL, 9), nullptr);
    CAssertCatcher asserts;
    // CONTENT_TYPES_DATA is the first number past the types with a data id table, so asking for it
    // must assert and give null.
    EXPECT_EQ(pool.FindByDataId(CONTENT_TYPES_DATA, 7), nullptr);
    EXPECT_TRUE(asserts.Saw("type < CONTENT_TYPES_DATA"));
}

TEST(ContentPool, GetNextWalksTheCommonPoolThenTheMapPool) {
    CPool common(nullptr);
    CPool map(nullptr);
    std::set<const IContentDef*> expectedCommon, expectedMap;
    // The short names are "A", "B" and "C", one character each. The temporary string lives until
    // the whole call is done, long enough for MakeName to build the joined name.
    for (unsigned i = 0; i < 3; ++i)
        expectedCommon.insert(PoolTestAddSkill(common, u"Test.Common", std::u16string(1, char16_t(u'A' + i)).c_str(), i + 1));
    for (unsigned i = 0; i < 2; ++i)
        expectedMap.insert(PoolTestAddSkill(map, u"Test.Map", std::u16string(1, char16_t(u'A' + i)).c_str(), i + 10));
    EXPECT_EQ(common.GetCount(FIXTURE_SKILL) + map.GetCount(FIXTURE_SKILL), 5u);
    std::vector<const IContentDef*> walked;
    // One cursor serves the walk over both pools. It must be 0 at the start and is then advanced
    // by the calls alone.
    uint32_t cursor = 0;
    while (const IContentDef* def = ContentPoolsGetNext(&common, &map, FIXTURE_SKILL, &cursor))
        walked.push_back(def);
    // This has to stop the test on a wrong size, since the iterators below step three places into
    // the vector.
    ASSERT_EQ(walked.size(), 5u);
    // Comparing sets leaves the order within a pool open; what is fixed is that the three common
    // definitions come before the two of the map.
    EXPECT_EQ(std::set<const IContentDef*>(walked.begin(), walked.begin() + 3), expectedCommon);
    EXPECT_EQ(std::set<const IContentDef*>(walked.begin() + 3, walked.end()), expectedMap);
    EXPECT_EQ(ContentPoolsGetNext(&common, &map, FIXTURE_SKILL, &cursor), nullptr);  // stays at the end
    // Without a map pool, and over a type that neither pool has.
    cursor = 0;
    unsigned count = 0;
    while (ContentPoolsGetNext(&common, nullptr, FIXTURE_SKILL, &cursor))
        ++count;
    EXPECT_EQ(count, 3u);
    // The last walk left the cursor at its end. Without the reset, the null expected next would
    // say nothing about the type.
    cursor = 0;
    EXPECT_EQ(ContentPoolsGetNext(&common, &map, FIXTURE_ALL, &cursor), nullptr);
}

TEST(ContentPool, GetNextOverAGrowingTable) {
    CPool pool(nullptr);
    std::set<const IContentDef*> all;
    // The last digit is written first, so 37 becomes "N73" and 0 becomes "N00". The hundred names
    // are all different, which keeps the duplicate name assert out of this test.
    for (unsigned i = 0; i < 100; ++i)
        all.insert(PoolTestAddSkill(pool, u"Test.Grow", (u"N" + std::u16string(1, char16_t(u'0' + i % 10)) +
                                                         std::u16string(1, char16_t(u'0' + i / 10))).c_str(), i + 1));
    std::set<const IContentDef*> walked;
    // The walk starts after the last registration, so the slot is never carried across a change of
    // the table.
    uint32_t slot = 0;
    while (const IContentDef* def = pool.GetNext(FIXTURE_SKILL, &slot))
        walked.insert(def);
    EXPECT_EQ(walked, all);
}

// A reference text may be a GUID, a full name or a short name. A short name is completed with the
// referring namespace, here Test.Map, so "Own" is found but "Shared" is not, although the common
// pool holds it.
TEST(ContentPool, RefTextsAndSplitNames) {
    CPool common(nullptr);
    CPool built(nullptr);
    const IContentDef* shared = PoolTestAddSkill(common, u"Test.Common", u"Shared", 1);
    const IContentDef* own = PoolTestAddSkill(built, u"Test.Map", u"Own", 2);
    const struct {
        const char16_t* text;
        const IContentDef* expected;
    } cases[] = {
        {u"Own", own},
        {u"Test.Map.Own", own},
        {u"Test.Common.Shared", shared},
        {u"Shared", nullptr},  // a short name is of the referring namespace
        {u"00000002-0000-0000-0000-000000000000", own},
        {u"00000001-0000-0000-0000-000000000000", shared},
        {u"", nullptr},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentPoolFindRefText(built, &common, FIXTURE_SKILL, c.text, CStrPtr::Make(u"Test.Map")), c.expected);
    // Without a second pool the search stays in the one given, and that one does not hold the
    // map's definition.
    EXPECT_EQ(ContentPoolFindRefText(common, nullptr, FIXTURE_SKILL, u"Test.Map.Own", {}), nullptr);

    char16_t buffer[8];
    CStrPtr nameSpace, shortName;
    // The namespace has 16 characters and the buffer takes seven and the terminator. The split
    // still succeeds, and the short name is not shortened with it.
    ASSERT_TRUE(ContentSplitName(u"Kx2.Common.Skill.Foo", buffer, 8, &nameSpace, &shortName));
    EXPECT_EQ(FixtureWide(nameSpace.m_str), u"Kx2.Com");  // cut inside the buffer
    EXPECT_EQ(FixtureWide(shortName.m_str), u"Foo");
    EXPECT_FALSE(ContentSplitName(u"NoDot", buffer, 8, &nameSpace, &shortName));
}

TEST(ContentPool, CompositesAndInterning) {
    CPool pool(nullptr);
    const CStrPtr name = pool.Intern(u"Test.Q:A");
    pool.SetComposite(name, pool.Intern(u"first"));
    // The same key set again replaces the value. The key is interned a second time here and made
    // from a literal in the lookup, so entries are matched by text and not by the caller's
    // pointer.
    pool.SetComposite(pool.Intern(u"Test.Q:A"), pool.Intern(u"second"));
    EXPECT_EQ(FixtureWide(pool.FindComposite(CStrPtr::Make(u"Test.Q:A")).m_str), u"second");
    EXPECT_EQ(pool.FindComposite(CStrPtr::Make(u"Test.Q:B")).m_str, nullptr);
    EXPECT_EQ(pool.Intern(nullptr).m_str, nullptr);
    EXPECT_EQ(name.m_hash, CStrPtr::Hash(u"Test.Q:A"));
    // Uids of a type begin at 1 in a pool made without counters.
    EXPECT_EQ(pool.NextUid(FIXTURE_SKILL), 1u);
    EXPECT_EQ(pool.NextUid(FIXTURE_SKILL), 2u);
    // A pool can start from the counters of another, one per content type. With 41 already given
    // out for skills, the next Uid is 42.
    uint32_t counters[CONTENT_TYPES] = {};
    counters[FIXTURE_SKILL] = 41;
    CPool map(counters);
    EXPECT_EQ(map.NextUid(FIXTURE_SKILL), 42u);
}

// The token of a text by OpenSSL's digest and Base64, with the fold written
// out word by word.
std::u16string PoolTestPeerToken(const std::u16string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    // The digest covers the text's UTF-16 units, two bytes each, without the terminator.
    EXPECT_EQ(EVP_Digest(text.data(), text.size() * 2, digest, &length, EVP_sha256(), nullptr), 1);
    uint64_t v = 0xCBF29CE484222325ull;
    // A SHA-256 digest has 32 bytes, read here as eight words with the low byte first.
    for (unsigned word = 0; word < 8; ++word) {
        uint32_t w = 0;
        for (unsigned b = 0; b < 4; ++b)
            w |= uint32_t(digest[word * 4 + b]) << (8 * b);
        // Each round mixes in all that is left of the word, not just its low byte. For the word
        // 0x04030201 the rounds take 0x04030201, 0x040302, 0x0403 and 0x04. The product wraps at
        // 64 bits.
        for (unsigned round = 0; round < 4; ++round, w >>= 8)
            v = (v ^ uint64_t(w)) * 0x100000001B3ull;
    }
    unsigned char bytes[8];
    // The low byte goes first by shifting, so the result does not depend on the byte order of the
    // machine.
    for (unsigned i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(v >> (8 * i));
    // Eight bytes encode to twelve characters and a terminator, 13 in all, which fits.
    unsigned char encoded[16] = {};
    EVP_EncodeBlock(encoded, bytes, 8);
    // Five Base64 characters carry 30 bits, so a token shows only the first 30 bits of the encoded
    // hash.
    return std::u16string(encoded, encoded + 5);
}

TEST(ContentPool, MangledTokensMatchThePeers) {
    // The texts include an empty one, one outside ASCII and one of 600 bytes, which spans several
    // SHA-256 blocks.
    const std::u16string texts[] = {u"", u"Foo", u"Kx2.Common.Skill", u"\u00e9t\u00e9", u"Kx2",
                                    std::u16string(300, u'x')};
    for (const std::u16string& text : texts) {
        char16_t token[6];
        ContentNameToken(text.c_str(), token, 6);
        EXPECT_EQ(FixtureWide(token), PoolTestPeerToken(text));
        EXPECT_EQ(StrLen(token), 5u);
    }
    char16_t mangled[MANGLE_FULL_NAME_BUFFER_SIZE];
    ContentMangleName(u"Kx2.Common.Skill.Foo", mangled, MANGLE_FULL_NAME_BUFFER_SIZE);
    // Namespace and short name are hashed apart and joined by a plain dot, so a mangled name still
    // splits like a clear one.
    EXPECT_EQ(FixtureWide(mangled), PoolTestPeerToken(u"Kx2.Common.Skill") + u"." + PoolTestPeerToken(u"Foo"));
    ContentMangleName(u"NoDot", mangled, MANGLE_FULL_NAME_BUFFER_SIZE);
    EXPECT_EQ(FixtureWide(mangled), PoolTestPeerToken(u"NoDot"));
    // Only the first 511 characters of a name count.
    const std::u16string longName = std::u16string(600, u'a') + u".b";
    // The dot is character 601 and falls away with the cut. What is left counts as a name without
    // a dot and gives a single token.
    ContentMangleName(longName.c_str(), mangled, MANGLE_FULL_NAME_BUFFER_SIZE);
    EXPECT_EQ(FixtureWide(mangled), PoolTestPeerToken(std::u16string(511, u'a')));
    // Too small a buffer asserts and writes an empty text.
    CAssertCatcher asserts;
    // Filled beforehand, so that the empty text found afterwards must have been written by the
    // call.
    char16_t small[8] = u"xxxxxxx";
    ContentMangleName(u"A.B", small, 8);
    EXPECT_TRUE(asserts.Saw("chars >= Content::MANGLE_FULL_NAME_BUFFER_SIZE"));
    EXPECT_EQ(small[0], 0);
}

TEST(ContentPool, MangledNamesFindTheirDefinition) {
    CPool pool(nullptr);
    char16_t ns[6], shortName[6];
    ContentNameToken(u"Kx2.Common.Skill", ns, 6);
    ContentNameToken(u"Foo", shortName, 6);
    // The definition is registered under the tokens themselves. Mangling the clear full name gives
    // the same two tokens around a dot, and the ordinary lookup then finds it.
    const IContentDef* foo = PoolTestAddSkill(pool, ns, shortName, 1);
    char16_t mangled[MANGLE_FULL_NAME_BUFFER_SIZE];
    ContentMangleName(u"Kx2.Common.Skill.Foo", mangled, MANGLE_FULL_NAME_BUFFER_SIZE);
    EXPECT_EQ(PoolTestFind(pool, FIXTURE_SKILL, mangled), foo);
}

}  // namespace
