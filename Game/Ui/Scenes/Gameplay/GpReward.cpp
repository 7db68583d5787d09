/*
 * Shows the reward window once the controlled player's active quest is complete. It follows a
 * chain from player to quest manager to quest, listening to each, and each setter lets go of the
 * links below it before changing its own. Whenever the chain changes, the quest completes or the
 * holding dialog closes, TryShowQuestReward decides again whether to open the window. Nothing can
 * open until OnCreate has supplied a parent frame.
 */
#include "Game/Ui/Scenes/Gameplay/GpReward.h"

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"

namespace {

constexpr uint32_t REWARD_WINDOW_STYLE = 0x10;

}  // namespace

namespace Ui::Gameplay {

bool GpRewardIsQuestRewardReady(CharClient::IQuest* quest) { return quest && quest->IsComplete(); }

CRewardManager::CRewardManager() {
    CharClientContext()->AddNotify(this);
    UiDialogMgr()->AddNotify(this);
}

CRewardManager::~CRewardManager() {
    // Clears the whole chain, so the quest, its manager and the player all drop this listener
    // before it goes away.
    SetPlayer(nullptr);
    UiDialogMgr()->RemoveNotify(this);
    CharClientContext()->RemoveNotify(this);
}

void CRewardManager::OnCreate(uint32_t parentFrameId, uint32_t childCode, uint32_t layer) {
    ASSERTMSG(parentFrameId != 0, "parentFrameId != 0");
    if (!parentFrameId)
        return;
    m_parentFrameId = parentFrameId;
    m_childCode = childCode;
    m_layer = layer;
    // Runs after the frame fields are set, because following a player whose quest is already
    // complete opens the window straight away.
    FollowControlledPlayer();
}

void CRewardManager::FollowControlledPlayer() {
    SetPlayer(CharClientContext()->GetControlledPlayer());
}

void CRewardManager::SetPlayer(CharClient::CPlayer* player) {
    // The old quest manager and quest are released first, while the old player is still in place.
    // Passing the same player again therefore rebuilds the chain from scratch.
    SetQuestMgr(nullptr);
    if (m_player)
        m_player->RemoveNotify(this);
    m_player = player;
    if (!m_player)
        return;
    m_player->AddNotify(this);
    // If the manager has not been reported yet, the chain stops at the player and
    // OnQuestMgrReported fills in the rest later.
    if (m_player->IsQuestMgrReported())
        SetQuestMgr(m_player->GetQuestMgr());
}

void CRewardManager::SetQuestMgr(CharClient::IQuestMgr* questMgr) {
    SetQuest(nullptr);
    if (m_questMgr)
        m_questMgr->RemoveNotify(this);
    m_questMgr = questMgr;
    if (!m_questMgr)
        return;
    m_questMgr->AddNotify(this);
    SetQuest(m_questMgr->GetActiveQuest());
    // Catches a quest that was already complete when its manager arrived, without waiting for a
    // completion notice.
    TryShowQuestReward();
}

void CRewardManager::SetQuest(CharClient::IQuest* quest) {
    if (m_quest)
        m_quest->RemoveNotify(this);
    m_quest = quest;
    if (m_quest)
        m_quest->AddNotify(this);
}

// The window is looked up by its child code each time and no id is stored, so a window that has
// been closed reads as 0.
uint32_t CRewardManager::GetWindow() const {
    return m_parentFrameId ? FrameGetChild(m_parentFrameId, m_childCode) : 0;
}

// Refuses while a reward window is already up or the holding dialog is open. In the second case
// OnDialogClosed tries again.
bool CRewardManager::TryShowQuestReward() {
    if (!m_parentFrameId || !GpRewardIsQuestRewardReady(m_quest) || GetWindow() ||
        UiDialogMgr()->IsDialogOpen(GP_REWARD_HOLDING_DIALOG))
        return false;
    ShowRewardWindow({m_quest, nullptr});
    return true;
}

void CRewardManager::ShowRewardWindow(const Ui::Reward::RewardFrameData& data) {
    if (!m_parentFrameId)
        return;
    // The new window uses the same child code, so an old one has to go first.
    if (const uint32_t old = GetWindow())
        FrameDestroy(old);
    // A local copy, because the frame is given a pointer that can be written through; it is valid
    // only until this function returns.
    Ui::Reward::RewardFrameData param = data;
    const uint32_t window = FrameCreate(m_parentFrameId, REWARD_WINDOW_STYLE, m_childCode, RewardFrameProc, &param);
    if (!window)
        return;
    FrameSetLayer(window, int32_t(m_layer));
    FrameEnableMouse(window, 0);
    // The window gets its margins in Layout, so the parent is asked to lay out again.
    FrameInvalidateLayout(m_parentFrameId);
}

void CRewardManager::Layout(const FrameRect& rect) {
    const uint32_t window = GetWindow();
    if (!window)
        return;
    FrameRect margins = {rect.x0, rect.y0, rect.x1, rect.y1 + GP_REWARD_TOP_RAISE};
    FrameSetMargins(window, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

void CRewardManager::OnControlledPlayerChanged(CharClient::CPlayer*) { FollowControlledPlayer(); }

void CRewardManager::OnPlayerDestroyed(CharClient::IPlayer* player) {
    // SetPlayer still calls RemoveNotify on the player, so this notice has to arrive while the
    // object can be used.
    if (player == m_player)
        SetPlayer(nullptr);
}

void CRewardManager::OnQuestMgrReported(CharClient::IPlayer* player) {
    if (player == m_player)
        SetQuestMgr(m_player->GetQuestMgr());
}

void CRewardManager::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) {
    ASSERTMSG(questMgr == m_questMgr, "questMgr == m_questMgr");
    ASSERTMSG(m_quest == previous, "m_quest == oldQuest");
    if (questMgr != m_questMgr)
        return;
    // The new active quest may be null; SetQuest then just drops the old one and nothing is shown.
    SetQuest(m_questMgr->GetActiveQuest());
    TryShowQuestReward();
}

void CRewardManager::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    ASSERTMSG(m_questMgr == questMgr, "m_questMgr == questMgr");
    if (questMgr == m_questMgr)
        SetQuestMgr(nullptr);
}

// Completion is read again from the quest, so IsComplete must already be true when this notice is
// sent.
void CRewardManager::OnQuestCompleted(CharClient::IQuest* quest) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (quest == m_quest)
        TryShowQuestReward();
}

void CRewardManager::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(m_quest == quest, "m_quest == quest");
    if (quest == m_quest)
        SetQuest(nullptr);
}

// IsDialogOpen is asked again during the retry, so the dialog must already count as closed by now.
void CRewardManager::OnDialogClosed(uint32_t dialogId) {
    if (dialogId == GP_REWARD_HOLDING_DIALOG)
        TryShowQuestReward();
}

}  // namespace Ui::Gameplay
