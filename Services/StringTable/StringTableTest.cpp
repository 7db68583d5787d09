#include "Services/StringTable/StringTable.h"

#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

class StringTableTest : public testing::Test {
protected:
    void TearDown() override {
        if (m_table)
            m_table->Release();
    }

    IStringTable* m_table = StringTableCreate();
};

TEST_F(StringTableTest, InterningTwiceSharesOneCopyUntilBothReleases) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    const std::u16string name = u"Sword";
    const char16_t* first = m_table->Intern(name.c_str(), "Items.cpp", 10);
    const char16_t* second = m_table->Intern(u"Sword", nullptr, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, name.c_str());
    EXPECT_EQ(std::u16string(first), name);
    EXPECT_EQ(m_table->Find(u"Sword"), first);
    // The entry and its copy of the file name.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before + 2);

    m_table->ReleaseString(first);
    EXPECT_EQ(m_table->Find(u"Sword"), first);
    m_table->ReleaseString(u"Sword");  // any equal text names the entry
    EXPECT_EQ(m_table->Find(u"Sword"), nullptr);
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

TEST_F(StringTableTest, TextsThatDifferInCaseAreTwoEntries) {
    const char16_t* upper = m_table->Intern(u"Name", nullptr, 0);
    const char16_t* lower = m_table->Intern(u"name", nullptr, 0);
    EXPECT_NE(upper, lower);
    EXPECT_EQ(m_table->Find(u"NAME"), nullptr);
    m_table->ReleaseString(upper);
    EXPECT_EQ(m_table->Find(u"name"), lower);
    m_table->ReleaseString(lower);
}

TEST_F(StringTableTest, EmptyTextIsAnEntryAndNullIsNothing) {
    CAssertCatcher catcher;
    const char16_t* empty = m_table->Intern(u"", nullptr, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(*empty, u'\0');
    EXPECT_EQ(m_table->Find(u""), empty);
    m_table->ReleaseString(empty);
    EXPECT_EQ(m_table->Intern(nullptr, "File.cpp", 1), nullptr);
    EXPECT_EQ(m_table->Find(nullptr), nullptr);
    m_table->ReleaseString(nullptr);
    EXPECT_EQ(catcher.Count(), 0u);
}

TEST_F(StringTableTest, ReleasingATextNotInTheTableAssertsAndChangesNothing) {
    const char16_t* kept = m_table->Intern(u"kept", nullptr, 0);
    CAssertCatcher catcher;
    m_table->ReleaseString(u"absent");
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>{"stringObj"});
    EXPECT_EQ(m_table->Find(u"kept"), kept);
    m_table->ReleaseString(kept);
}

TEST_F(StringTableTest, ManyTextsAgreeWithAMap) {
    // More entries than the table's largest slot count.
    std::map<std::u16string, const char16_t*> interned;
    for (unsigned i = 0; i < 3000; ++i) {
        const std::string narrow = "name" + std::to_string(i * 7919 % 10007);
        const std::u16string text(narrow.begin(), narrow.end());
        const char16_t* copy = m_table->Intern(text.c_str(), nullptr, 0);
        ASSERT_EQ(std::u16string(copy), text);
        ASSERT_TRUE(interned.emplace(text, copy).second);
    }
    for (const auto& [text, copy] : interned)
        ASSERT_EQ(m_table->Find(text.c_str()), copy);
    for (const auto& [text, copy] : interned)
        m_table->ReleaseString(copy);
    for (const auto& [text, copy] : interned)
        ASSERT_EQ(m_table->Find(text.c_str()), nullptr);
}

TEST_F(StringTableTest, TableReferenceCount) {
    m_table->AddRef();
    EXPECT_EQ(m_table->GetRefCount(), 2u);
    m_table->Release();
    EXPECT_EQ(m_table->GetRefCount(), 1u);
}

TEST(StringTableLeakTest, DestroyingTheTableReportsAndFreesEveryReferencedText) {
    const unsigned before = TestArenaLiveBlocks(MEM_ARENA_DEFAULT);
    {
        CLogCatcher log;
        IStringTable* table = StringTableCreate();
        const char16_t* sword = table->Intern(u"Sword", "Items.cpp", 42);
        table->Intern(u"Sword", "Other.cpp", 7);
        table->Intern(u"Sword", nullptr, 0);
        table->Intern(u"Shield", nullptr, 0);
        table->Intern(u"Gone", nullptr, 0);
        table->ReleaseString(u"Gone");
        EXPECT_EQ(table->Find(u"Sword"), sword);
        table->Release();

        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
                  (std::vector<std::u16string>{
                      u"Sword leaked with 3 references remaining.  Originally created by "
                      u"Items.cpp at line 42",
                      u"Shield leaked with 1 references remaining",
                  }));
    }
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_DEFAULT), before);
}

}  // namespace
