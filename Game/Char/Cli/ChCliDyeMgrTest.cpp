// The dye manager over content with an armour palette (ChCliDyeMgrTestUtil.h): the unlocked set by
// the colours' positions in the sorted colour list, the walk through it,
// and its listeners.

#include "Game/Char/Cli/ChCliDyeMgr.h"

#include "Game/Char/Cli/ChCliDyeMgrTestUtil.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Item/Cli/ItCliContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {

using ChCliTest::ChCliDyeTestName;

class ChCliDyeMgrTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_packs.Write(ContentTestCommonSource(ChCliTest::CH_CLI_DYE_TEST_CONTENT));
        ASSERT_TRUE(ContentLoadContent(0, nullptr));
        ASSERT_NE(ItCliContextGet(), nullptr);
    }
    const Content::IColorDef* Color(uint32_t dataId) const { return CnContextGet()->GetColor(dataId); }
    void Unlock(uint32_t word) { m_mgr.SetUnlockedDyes(&word, 1, nullptr); }

    CContentTestThreadContext m_thread;
    CContentTestPacks m_packs;
    CDyeMgr m_mgr;
};

TEST_F(ChCliDyeMgrTest, ColoursAreUnlockedByTheirPositionInTheList) {
    Unlock(0x5);  // Blue and Red
    const struct {
        uint32_t dataId;
        bool unlocked;
        const char* next;
    } cases[] = {{10, true, "Red"}, {20, false, "Red"}, {30, true, "none"}, {40, false, "none"}};
    for (const auto& c : cases) {
        EXPECT_EQ(m_mgr.IsDyeUnlocked(Color(c.dataId)), c.unlocked) << c.dataId;
        EXPECT_EQ(ChCliDyeTestName(m_mgr.GetNextUnlockedDye(Color(c.dataId))), c.next) << c.dataId;
    }
    EXPECT_EQ(ChCliDyeTestName(m_mgr.GetFirstUnlockedDye()), "Blue");
    EXPECT_FALSE(m_mgr.IsDyeUnlocked(nullptr));
    EXPECT_EQ(m_mgr.GetNextUnlockedDye(nullptr), nullptr);
}

// A set that names only positions past the list, or none, has no first.
TEST_F(ChCliDyeMgrTest, ASetWithoutAListedColourHasNoFirstDye) {
    const struct {
        uint32_t word;
        const char* first;
    } cases[] = {{0, "none"}, {0x8, "none"}, {0xA, "Green"}};
    for (const auto& c : cases) {
        Unlock(c.word);
        EXPECT_EQ(ChCliDyeTestName(m_mgr.GetFirstUnlockedDye()), c.first) << c.word;
    }
    m_mgr.SetUnlockedDyes(nullptr, 0, nullptr);
    EXPECT_FALSE(m_mgr.IsDyeUnlocked(Color(20))) << "an empty list clears the set";
}

// The set is replaced, not merged; a listener added twice hears each
// replacement once.
TEST_F(ChCliDyeMgrTest, ListenersHearEachReplacementOnce) {
    ChCliTest::CChCliDyeTestListener listener;
    m_mgr.AddNotify(&listener);
    m_mgr.AddNotify(&listener);
    Unlock(0x1);
    const uint32_t words[] = {0x4, 0};
    m_mgr.SetUnlockedDyes(words, 2, nullptr);
    EXPECT_FALSE(m_mgr.IsDyeUnlocked(Color(10)));
    EXPECT_TRUE(m_mgr.IsDyeUnlocked(Color(30)));
    m_mgr.RemoveNotify(&listener);
    Unlock(0x2);
    EXPECT_EQ(listener.heard.size(), 2u) << "once per replacement while listed";
}

}  // namespace
}  // namespace CharClient
