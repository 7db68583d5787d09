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
#include <iterator>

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

// Texts and definitions (their headers only) that live as long as the test.
class CNameTableTestSet {
public:
    CStrPtr Make(const std::u16string& text) {
        m_texts.push_back(std::make_unique<std::u16string>(text));
        return CStrPtr::Make(m_texts.back()->c_str());
    }
    // A definition of the names.
    const IContentDef* Def(const char16_t* nameSpace, const char16_t* shortName) {
        return Def(Make(nameSpace), Make(shortName));
    }
    const IContentDef* Def(CStrPtr nameSpace, CStrPtr shortName) {
        m_objects.push_back(std::make_unique<Object>());
        m_objects.back()->header.m_name = {{}, nameSpace, shortName};
        return reinterpret_cast<const IContentDef*>(m_objects.back().get());
    }
    static const ContentName& Name(const IContentDef* def) { return ContentDefHeaderOf(def)->m_name; }

private:
    struct Object {
        void* interface = nullptr;
        ContentDefHeader header{};
    };
    std::vector<std::unique_ptr<std::u16string>> m_texts;
    std::vector<std::unique_ptr<Object>> m_objects;
};

std::u16string NameTableTestNumber(unsigned value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Both kinds of table over the same definitions, slot by slot against the
// dictionary.
template <bool TKeepsNames>
void NameTableTestSlots(const std::vector<const IContentDef*>& defs) {
    TContentNameTable<TKeepsNames> table;
    TDictionary<NameTableTestKey, const IContentDef*> dictionary;
    for (size_t i = 0; i < defs.size(); ++i) {
        const ContentName& name = CNameTableTestSet::Name(defs[i]);
        const NameTableTestKey key{name.m_namespace, name.m_short};
        const bool known = dictionary.Contains(key);
        dictionary.Set(key, defs[i]);
        EXPECT_EQ(table.Add(name, defs[i]), known) << i;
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

TEST(ContentNameTable, SlotsFollowADictionaryOfTheNames) {
    CNameTableTestSet set;
    const CStrPtr namespaces[] = {set.Make(u"Kx2.Common"), set.Make(u"Kx2.Map.Bench"), set.Make(u"Same")};
    std::vector<const IContentDef*> defs;
    for (unsigned i = 0; i < 5000; ++i)
        defs.push_back(set.Def(namespaces[i % 3], set.Make(u"Def " + NameTableTestNumber(i * 7919 % 3001))));
    // A short name equal to its namespace combines to the hash 0.
    defs.push_back(set.Def(namespaces[2], set.Make(u"Same")));
    // A name differing in case only hashes apart.
    defs.push_back(set.Def(namespaces[0], set.Make(u"DEF 1")));
    NameTableTestSlots<true>(defs);
    NameTableTestSlots<false>(defs);
}

template <bool TKeepsNames>
void NameTableTestLookups() {
    CNameTableTestSet set;
    TContentNameTable<TKeepsNames> table;
    EXPECT_EQ(table.Find(set.Make(u"Kx2"), set.Make(u"Sword")), nullptr);
    const IContentDef* sword = set.Def(u"Kx2.Items", u"Sword");
    EXPECT_FALSE(table.Add(CNameTableTestSet::Name(sword), sword));
    const struct {
        const char16_t* nameSpace;
        const char16_t* shortName;
        bool found;
    } cases[] = {
        {u"Kx2.Items", u"Sword", true},    // other copies of the texts
        {u"Kx2Items", u"Sword", false},    // the same hash without the dot
        {u"Kx2.Items", u"sword", false},   // case: another hash
        {u"Kx2.Items", u"Shield", false},
        {u"Kx2", u"Items.Sword", false},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(table.Find(set.Make(cases[i].nameSpace), set.Make(cases[i].shortName)),
                  cases[i].found ? sword : nullptr)
            << i;
    }
    // A second definition of the names replaces the first.
    const IContentDef* second = set.Def(u"Kx2.Items", u"Sword");
    EXPECT_TRUE(table.Add(CNameTableTestSet::Name(second), second));
    EXPECT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Find(set.Make(u"Kx2.Items"), set.Make(u"Sword")), second);
}

TEST(ContentNameTable, LookupRules) {
    NameTableTestLookups<true>();
    NameTableTestLookups<false>();
}

}  // namespace
