/*
 * Keeps the state behind the quest book: its pages, the selected one, the sliding position of the
 * view and the run of pages that is visible. Page 0 is the personal story, the completed quests
 * follow, and an active quest still in progress comes last. SetPage changes the selection and the
 * target at once; Advance then has to be called with the elapsed time to bring the position there.
 * Quest events arrive through the notify callbacks, and changes go out to the listeners as
 * broadcasts.
 */
#include "Game/Ui/Widgets/Quest/QuestDataManager.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"

#include <algorithm>
#include <cmath>

namespace Ui::Quest {

uint32_t QuestPageKind(int32_t pageIndex) {
    if (pageIndex == QUEST_PAGE_NONE)
        return QUEST_PAGE_KIND_NONE;
    return pageIndex == QUEST_PAGE_PERSONAL_STORY ? QUEST_PAGE_KIND_PERSONAL_STORY : QUEST_PAGE_KIND_QUEST;
}

CQuestDataManager::CQuestDataManager() {
    CharClient::CContext* chars = CharClientContext();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    ASSERTMSG(player, "player");
    if (player && player->IsQuestMgrReported()) {
        m_questMgr = player->GetQuestMgr();
        m_questMgr->AddNotify(this);
        FollowActiveQuest();
    }
    // Opens on the last page, with value and target equal so that nothing slides at the start.
    m_pageIndex = int32_t(GetPageCount()) - 1;
    m_position = {QUEST_PAGE_SMOOTH_SECONDS, float(m_pageIndex), float(m_pageIndex), 0};
}

CQuestDataManager::~CQuestDataManager() {
    LeaveActiveQuest();
    if (m_questMgr)
        m_questMgr->RemoveNotify(this);
}

// Paired with LeaveActiveQuest: m_activeQuest is set only while this object is registered with
// that quest, so a second leave does nothing.
void CQuestDataManager::FollowActiveQuest() {
    m_activeQuest = m_questMgr ? m_questMgr->GetActiveQuest() : nullptr;
    if (m_activeQuest)
        m_activeQuest->AddNotify(this);
}

void CQuestDataManager::LeaveActiveQuest() {
    if (m_activeQuest)
        m_activeQuest->RemoveNotify(this);
    m_activeQuest = nullptr;
}

uint32_t CQuestDataManager::GetPageCount() const {
    if (!m_questMgr)
        return 1;
    // An active quest that is already complete adds no page of its own. Three completed quests and
    // one in progress make 5 pages, 0 to 4.
    const bool inProgress = m_activeQuest && !m_activeQuest->IsComplete();
    return m_questMgr->GetCompletedQuestCount() + 1 + (inProgress ? 1 : 0);
}

// Null for the personal story, which has no quest. With three completed quests, page 2 is
// completed quest 1 and page 4 is the active quest.
const Content::IQuestDef* CQuestDataManager::GetPageQuestDef(int32_t pageIndex) const {
    const uint32_t count = GetPageCount();
    ASSERTMSG(pageIndex >= 0 && uint32_t(pageIndex) < count, "index < GetPageCount()");
    if (pageIndex <= QUEST_PAGE_PERSONAL_STORY || uint32_t(pageIndex) >= count || !m_questMgr)
        return nullptr;
    const uint32_t completed = m_questMgr->GetCompletedQuestCount();
    if (uint32_t(pageIndex) > completed) {
        ASSERTMSG(m_activeQuest, "m_activeQuest");
        return m_activeQuest ? m_activeQuest->GetQuestDef() : nullptr;
    }
    return m_questMgr->GetCompletedQuest(uint32_t(pageIndex) - 1);
}

void CQuestDataManager::SetPage(int32_t pageIndex) {
    ASSERTMSG(pageIndex >= 0 && uint32_t(pageIndex) < GetPageCount(), "index < GetPageCount()");
    if (pageIndex < 0 || uint32_t(pageIndex) >= GetPageCount() || pageIndex == m_pageIndex)
        return;
    const int32_t previous = m_pageIndex;
    // The selection, target and visible run are all updated before OnPageChanged goes out, so its
    // listeners read the new state.
    m_pageIndex = pageIndex;
    m_position.target = float(pageIndex);
    ScrollToShow(pageIndex);
    m_notifyList.Broadcast(&IQuestDataManagerNotify::OnPageChanged, previous);
}

void CQuestDataManager::ScrollToShow(int32_t pageIndex) {
    const uint32_t pageCount = GetPageCount();
    ASSERTMSG(pageIndex == 0 || (pageIndex > 0 && uint32_t(pageIndex) < pageCount),
              "pageIndex == 0 || pageIndex < pageCount");
    if (pageIndex < 0)
        return;
    const uint32_t index = uint32_t(pageIndex);
    if (index >= m_firstVisible && index < m_firstVisible + m_visibleCount)
        return;
    // Moves the run no further than needed. With 10 pages, 4 visible from 0, page 6 gives 6 + 1 -
    // 4 = 3, so pages 3 to 6 show; a page before the run becomes its first.
    const uint32_t wanted = index < m_firstVisible ? index : index + 1 - m_visibleCount;
    // The last start that still fills the run, or 0 when all the pages fit.
    const uint32_t last = pageCount > m_visibleCount ? pageCount - m_visibleCount : 0;
    const uint32_t first = std::min(wanted, last);
    if (first == m_firstVisible)
        return;
    const uint32_t previous = m_firstVisible;
    m_firstVisible = first;
    m_notifyList.Broadcast(&IQuestDataManagerNotify::OnFirstVisibleChanged, previous);
}

void CQuestDataManager::Advance(float elapsedSeconds) {
    const float previous = m_position.value;
    if (previous == m_position.target)
        return;
    MathSmoothDamp(&m_position, elapsedSeconds);
    // The snap makes value and target exactly equal, which the test at the top relies on to stop
    // the broadcasts.
    if (std::fabs(m_position.target - m_position.value) < QUEST_PAGE_SNAP) {
        m_position.value = m_position.target;
        m_position.velocity = 0;
    }
    m_notifyList.Broadcast(&IQuestDataManagerNotify::OnPositionChanged, previous);
}

void CQuestDataManager::OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) {
    ASSERTMSG(m_questMgr == questMgr, "m_questMgr == questMgr");
    ASSERTMSG(m_activeQuest == previous, "m_activeQuest == oldQuest");
    if (m_questMgr != questMgr)
        return;
    // The old values are taken first, because changing the active quest changes what GetPageCount
    // answers. The broadcasts wait until the new state is complete, and those for page, position
    // and count are sent only when that value differs.
    const uint32_t pageCount = GetPageCount();
    const int32_t pageIndex = m_pageIndex;
    const float position = m_position.value;
    LeaveActiveQuest();
    FollowActiveQuest();
    if (m_pageIndex == QUEST_PAGE_NONE && m_activeQuest) {
        m_pageIndex = QUEST_PAGE_PERSONAL_STORY;
        m_position.value = m_position.target = m_position.velocity = 0;
    }
    m_notifyList.Broadcast(&IQuestDataManagerNotify::OnActiveQuestChanged, previous);
    if (m_pageIndex != pageIndex)
        m_notifyList.Broadcast(&IQuestDataManagerNotify::OnPageChanged, m_pageIndex);
    if (m_position.value != position)
        m_notifyList.Broadcast(&IQuestDataManagerNotify::OnPositionChanged, position);
    if (GetPageCount() != pageCount)
        m_notifyList.Broadcast(&IQuestDataManagerNotify::OnPageCountChanged, pageCount);
}

void CQuestDataManager::OnQuestMgrReset(CharClient::IQuestMgr* questMgr) {
    ASSERTMSG(m_questMgr == questMgr, "m_questMgr == questMgr");
    if (m_questMgr != questMgr)
        return;
    m_questMgr->RemoveNotify(this);
    // Cleared so that the destructor does not call the manager again.
    m_questMgr = nullptr;
}

void CQuestDataManager::OnQuestCompleted(CharClient::IQuest* quest) {
    ASSERTMSG(quest == m_activeQuest, "quest == m_activeQuest");
    m_notifyList.Broadcast(&IQuestDataManagerNotify::OnPageCountChanged, GetPageCount() - 1);
}

void CQuestDataManager::OnQuestDestroyed(CharClient::IQuest* quest) {
    ASSERTMSG(quest == m_activeQuest, "quest == m_activeQuest");
    if (quest == m_activeQuest)
        LeaveActiveQuest();
}

}  // namespace Ui::Quest
