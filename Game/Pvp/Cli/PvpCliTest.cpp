// The competitive-play context's listeners: one addition keeps a listener
// once, a change of the match information reaches each listener, removal
// ends it; the active game type follows the player's competitive play.

#include "Game/Pvp/Cli/PvpCli.h"

#include <gtest/gtest.h>

namespace {

class CPvpCliTestListener final : public PvpClient::IPvpContextNotify {
public:
    void OnPvpMatchInfoChanged() override { ++changes; }
    int changes = 0;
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
