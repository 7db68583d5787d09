// The competitive-play context's listeners: one addition keeps a listener
// once, a change of the match information reaches each listener, removal
// ends it; the active game type follows the player's competitive play.

#include "Game/Pvp/Cli/PvpCli.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class CPvpCliTestListener final : public PvpClient::IPvpContextNotify {
public:
    void OnPvpMatchInfoChanged() override { ++changes; }
    void OnMatchInitialized() override { gameTypes.push_back(PvpCliContextGet()->GetGameType()); }
    int changes = 0;
    std::vector<uint32_t> gameTypes;
};

}  // namespace

TEST(PvpCliContextTest, MatchInfoChangesReachEachListenerOnce) {
    CPvpCliTestListener first, second;
    PvpClient::IContext* context = PvpCliContextGet();
    context->AddNotify(&first);
    context->AddNotify(&first);
    context->AddNotify(&second);
    PvpCliNotifyMatchInfoChanged();
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 1);
    context->RemoveNotify(&first);
    PvpCliNotifyMatchInfoChanged();
    EXPECT_EQ(first.changes, 1);
    EXPECT_EQ(second.changes, 2);
    context->RemoveNotify(&second);
}

TEST(PvpCliContextTest, TheGameTypeIsActiveInCompetitivePlay) {
    EXPECT_FALSE(PvpCliContextGet()->IsGameTypeActive());
    PvpCliSetInPvp(true);
    EXPECT_TRUE(PvpCliContextGet()->IsGameTypeActive());
    PvpCliSetInPvp(false);
}

TEST(PvpCliContextTest, AMatchStoresItsGameTypeBeforeTellingTheListeners) {
    CPvpCliTestListener listener;
    PvpCliContextGet()->AddNotify(&listener);
    const struct {
        uint32_t gameType;
        bool active;
    } cases[] = {{5, true}, {PvpClient::PVP_GAME_TYPE_LOBBY, true}, {PvpClient::PVP_GAME_TYPE_NONE, false}};
    for (const auto& c : cases) {
        PvpCliInitMatch(c.gameType);
        EXPECT_EQ(listener.gameTypes.back(), c.gameType);
        EXPECT_EQ(PvpCliIsInPvp(), c.active) << c.gameType;
    }
    // Competitive play set without a match keeps a type other than none.
    PvpCliSetInPvp(true);
    EXPECT_NE(PvpCliContextGet()->GetGameType(), uint32_t(PvpClient::PVP_GAME_TYPE_NONE));
    PvpCliSetInPvp(false);
    EXPECT_EQ(PvpCliContextGet()->GetGameType(), uint32_t(PvpClient::PVP_GAME_TYPE_NONE));
    PvpCliContextGet()->RemoveNotify(&listener);
}
