// The pool's name tables: slots in the order of a dictionary keyed by the
// names, and the lookup rules (exact hashes, texts without regard to case).
#include "Game/Content/ContentNameTable.h"

#include "Core/Basics/StrPtr.h"
#include "Core/Collections/Dictionary.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace Content;

namespace {

// The key a dictionary of the names would have.
struct NameTableTestKey {
    CStrPtr nameSpace;
    CStrPtr shortName;

    bool operator==(const NameTableTestKey& other) const {
        return nameSpace.m_hash == other.nameSpace.m_hash && !StrCmpI(nameSpace.m_str, other.nameSpace.m_str) &&
               shortName.m_hash == other.shortName.m_hash && !StrCmpI(shortName.m_str, other.shortName.m_str);
    }
};

uint32_t HashValue(const NameTableTestKey& key) {
    return key.nameSpace.m_hash ^ key.shortName.m_hash;
}

const IContentDef* NameTableTestDef(size_t index) {
    return reinterpret_cast<const IContentDef*>(uintptr_t(index + 1) * 16);
}

// Texts that live as long as the test.
class CNameTableTestTexts {
public:
    CStrPtr Make(const std::u16string& text) {
        m_texts.push_back(std::make_unique<std::u16string>(text));
        return CStrPtr::Make(m_texts.back()->c_str());
    }

private:
    std::vector<std::unique_ptr<std::u16string>> m_texts;
};

std::u16string NameTableTestNumber(unsigned value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

TEST(ContentNameTable, SlotsFollowADictionaryOfTheNames) {
    CNameTableTestTexts texts;
    const CStrPtr namespaces[] = {texts.Make(u"Kx2.Common"), texts.Make(u"Kx2.Map.Bench"), texts.Make(u"Same")};
    CContentNameTable table;
    TDictionary<NameTableTestKey, const IContentDef*> dictionary;
    std::vector<ContentName> names;
    for (unsigned i = 0; i < 5000; ++i) {
        const CStrPtr nameSpace = namespaces[i % 3];
        names.push_back({{}, nameSpace, texts.Make(u"Def " + NameTableTestNumber(i * 7919 % 3001))});
    }
    // A short name equal to its namespace combines to the hash 0.
    names.push_back({{}, namespaces[2], texts.Make(u"Same")});
    // A name differing in case only hashes apart.
    names.push_back({{}, namespaces[0], texts.Make(u"DEF 1")});
    for (size_t i = 0; i < names.size(); ++i) {
        const NameTableTestKey key{names[i].m_namespace, names[i].m_short};
        const bool known = dictionary.Contains(key);
        dictionary.Set(key, NameTableTestDef(i));
        EXPECT_EQ(table.Add(names[i], NameTableTestDef(i)), known) << i;
    }
    ASSERT_EQ(table.Count(), dictionary.Count());
    ASSERT_EQ(table.Capacity(), dictionary.Capacity());
    unsigned differing = 0;
    for (unsigned slot = 0; slot < table.Capacity(); ++slot) {
        const IContentDef* expected = dictionary.IsUsed(slot) ? dictionary.ValueAt(slot) : nullptr;
        differing += table.At(slot) != expected;
    }
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(table.At(table.Capacity()), nullptr);
}

TEST(ContentNameTable, LookupRules) {
    CNameTableTestTexts texts;
    CContentNameTable table;
    EXPECT_EQ(table.Find(texts.Make(u"Kx2"), texts.Make(u"Sword")), nullptr);
    const CStrPtr nameSpace = texts.Make(u"Kx2.Items");
    EXPECT_FALSE(table.Add({{}, nameSpace, texts.Make(u"Sword")}, NameTableTestDef(1)));
    const struct {
        const char16_t* nameSpace;
        const char16_t* shortName;
        const IContentDef* expected;
    } cases[] = {
        {u"Kx2.Items", u"Sword", NameTableTestDef(1)},  // other copies of the texts
        {u"Kx2Items", u"Sword", nullptr},                // the same hash without the dot
        {u"Kx2.Items", u"sword", nullptr},               // case: another hash
        {u"Kx2.Items", u"Shield", nullptr},
        {u"Kx2", u"Items.Sword", nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(table.Find(texts.Make(cases[i].nameSpace), texts.Make(cases[i].shortName)), cases[i].expected)
            << i;
    // A second definition of the names replaces the first.
    EXPECT_TRUE(table.Add({{}, texts.Make(u"Kx2.Items"), texts.Make(u"Sword")}, NameTableTestDef(2)));
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find(nameSpace, texts.Make(u"Sword")), NameTableTestDef(2));
}

}  // namespace
