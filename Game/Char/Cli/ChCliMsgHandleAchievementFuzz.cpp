// Feeds arbitrary bytes to the account, achievement and biography messages
// as a game server would (ChCliMsgFamilyFuzzRun.h). After every record the
// controlled player must hold together: no bit at or past the bounds of
// the account's bit sets, and the achievement total the sum of the last
// three point totals its listener heard; any breach ends the run.

#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgFamilyFuzzRun.h"

namespace CharClient {
namespace {

// Follows the controlled player until it goes: the last point totals its
// achievement manager told, from the totals it held when it became the
// controlled one (message 566 names any player, controlled or not).
class CAchievementFuzzListener final : public IAchievementMgrNotify, public IPlayerNotify {
public:
    void Follow(CPlayer* player) {
        if (player == m_player)
            return;
        player->AddNotify(this);
        player->GetAchievementMgr()->AddNotify(this);
        m_player = player;
        m_sum = player->GetAchievementMgr()->GetTotalPoints();
    }
    uint32_t Sum() const { return m_sum; }

    void OnPointsChanged(uint32_t a, uint32_t b, uint32_t c) override { m_sum = a + b + c; }
    void OnPlayerDestroyed(IPlayer*) override {
        m_player->GetAchievementMgr()->RemoveNotify(this);
        m_player->RemoveNotify(this);
        m_player = nullptr;
    }

private:
    CPlayer* m_player = nullptr;
    uint32_t m_sum = 0;
};

CAchievementFuzzListener s_achievementFuzzListener;

void AchievementFuzzCheck() {
    CPlayer* player = CharClientContext()->GetControlledPlayer();
    if (!player)
        return;
    s_achievementFuzzListener.Follow(player);
    const CAccountMgr* account = player->GetAccountMgr();
    if (account->IsFlagASet(ACCOUNT_FLAG_A_BITS) || account->IsFlagBSet(ACCOUNT_FLAG_B_BITS) ||
        player->GetAchievementMgr()->GetTotalPoints() != s_achievementFuzzListener.Sum())
        abort();
}

}  // namespace
}  // namespace CharClient

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharClient;  // NOLINT: function scope only
    static CChCliFamilyFuzzSetup s_setup("ChCliMsgHandleAchievementFuzz");
    ChCliFamilyFuzzRun<ChMsgAccountVariant>(data, size, AchievementFuzzCheck);
    return 0;
}
