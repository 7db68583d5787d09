// The reward manager: the offer and its listeners, the choice that drops
// the offer and goes out as a request, and the forge recipe, refused until
// the forge's rules come (a missing ingredient logged).

#include "Game/Char/Cli/ChCliRewardMgr.h"

#include "Game/Char/Cli/ChCliMsgTables.h"

#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {


class CRewardMgrTestRequests final : public IRewardRequests {
public:
    bool SendRewardChoice(uint32_t choice) override {
        choices.push_back(choice);
        return true;
    }
    std::vector<uint32_t> choices;
};

class CRewardMgrTestListener final : public IRewardMgrNotify {
public:
    void OnDungeonRewardsChanged(IRewardMgr* mgr) override {
        log.push_back(mgr->GetDungeonRewards() ? "offer" : "no offer");
    }
    void OnRewardMgrDestroyed(IRewardMgr* mgr) override {
        log.push_back("destroyed");
        mgr->RemoveNotify(this);
    }
    std::vector<std::string> log;
};

// Stand-ins the manager only compares with null.
template <class T>
T* RewardMgrTestObject(uint32_t index) {
    static const char s_objects[8] = {};
    return reinterpret_cast<T*>(const_cast<char*>(&s_objects[index]));
}

class ChCliRewardMgrTest : public ::testing::Test {
protected:
    void SetUp() override { ChCliRewardMgrSetRequests(&m_requests); }
    void TearDown() override { ChCliRewardMgrSetRequests(nullptr); }

    CRewardMgrTestRequests m_requests;
    CRewardMgrTestListener m_listener;
};

TEST_F(ChCliRewardMgrTest, TheChoiceDropsTheOfferAndGoesOut) {
    const auto* rewards = RewardMgrTestObject<const Content::IDungeonRewardsDef>(0);
    {
        CRewardMgr mgr;
        mgr.AddNotify(&m_listener);
        mgr.AddNotify(&m_listener);
        EXPECT_EQ(mgr.GetDungeonRewards(), nullptr);
        mgr.SetDungeonRewards(rewards);
        EXPECT_EQ(mgr.GetDungeonRewards(), rewards);
        mgr.ChooseDungeonReward(0x12345678);
        EXPECT_EQ(mgr.GetDungeonRewards(), nullptr);
        EXPECT_EQ(m_requests.choices, std::vector<uint32_t>{0x12345678});
    }
    EXPECT_EQ(m_listener.log, (std::vector<std::string>{"offer", "destroyed"})) << "the choice tells nobody";
}

// Without a test's requests the choice goes to the character protocol
// (here without a connection, so it is dropped with its name).
TEST_F(ChCliRewardMgrTest, TheDefaultChoiceGoesToTheCharacterProtocol) {
    ChCliMsgRegisterTables();
    ChCliRewardMgrSetRequests(nullptr);
    CRewardMgr mgr;
    CLogCatcher log;
    mgr.ChooseDungeonReward(3);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Character request RewardChoice(58) dropped: the game connection is not in "
                                          u"its encrypted mode"});
}

// Only four ingredients, each an item, make a recipe; even then nothing is
// sent until the forge's rules come.
TEST_F(ChCliRewardMgrTest, AForgeRecipeIsRefused) {
    CRewardMgr mgr;
    const auto* entry = RewardMgrTestObject<const Content::IVorlaithEntryDef>(0);
    ItemClient::IItem* items[4] = {};
    for (uint32_t index = 0; index < 4; ++index)
        items[index] = RewardMgrTestObject<ItemClient::IItem>(index + 1);
    CLogCatcher log;
    EXPECT_FALSE(mgr.SubmitForgeRecipe(entry, items, 3)) << "three ingredients";
    EXPECT_FALSE(mgr.SubmitForgeRecipe(entry, items, 4));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
    items[2] = nullptr;
    EXPECT_FALSE(mgr.SubmitForgeRecipe(entry, items, 4));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              std::vector<std::u16string>{u"Forge recipe not submitted: ingredient 2 is no item"});
    CAssertCatcher asserts;
    EXPECT_FALSE(mgr.SubmitForgeRecipe(nullptr, nullptr, 0));
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"entryDef", "ingredients", "ingredientCount"}));
    EXPECT_TRUE(m_requests.choices.empty());
}

}  // namespace
}  // namespace CharClient
