#pragma once
// The model behind the hero window's story page: a book of pages whose
// page 0 is the character's personal story, pages 1..N the completed story
// quests in the quest manager's order, and page N + 1 the quest in
// progress while it is not complete. The manager follows the controlled
// player's quest manager and active quest, keeps the selected page and a
// smoothly gliding page position for the page carousel, and tells the page
// widgets of every change. One manager lives in each story page frame.
// Without a player whose quest state was reported the book holds the
// personal story alone. Client context thread only.

#include "Core/Basics/Math.h"
#include "Game/Char/Cli/ChCliNotifyList.h"
#include "Game/Char/Cli/ChCliQuest.h"

#include <cstdint>

namespace Ui::Quest {

// Page kinds.
enum : uint32_t {
    QUEST_PAGE_KIND_PERSONAL_STORY = 0,
    QUEST_PAGE_KIND_QUEST = 1,
    QUEST_PAGE_KIND_NONE = 2,
};
inline constexpr int32_t QUEST_PAGE_NONE = -1;
inline constexpr int32_t QUEST_PAGE_PERSONAL_STORY = 0;
// The position's glide (seconds), and how close it snaps to its target.
inline constexpr float QUEST_PAGE_SMOOTH_SECONDS = 0.25f;
inline constexpr float QUEST_PAGE_SNAP = 0.0001f;

uint32_t QuestPageKind(int32_t pageIndex);

// Listeners of the data manager; every operation has an empty default.
class IQuestDataManagerNotify {
public:
    virtual void OnActiveQuestChanged(CharClient::IQuest* previous) {}
    virtual void OnPageCountChanged(uint32_t pageCount) {}
    // From SetPage: the page selected before; from a change of the active
    // quest: the page selected now.
    virtual void OnPageChanged(int32_t pageIndex) {}
    virtual void OnFirstVisibleChanged(uint32_t previousFirst) {}
    virtual void OnPositionChanged(float previousPosition) {}

protected:
    ~IQuestDataManagerNotify() = default;
};

class CQuestDataManager final : public CharClient::IQuestMgrNotify, public CharClient::IQuestNotify {
public:
    // Follows the controlled player's quest manager and its active quest;
    // the last page is selected.
    CQuestDataManager();
    ~CQuestDataManager();
    CQuestDataManager(const CQuestDataManager&) = delete;
    CQuestDataManager& operator=(const CQuestDataManager&) = delete;

    // At least 1.
    uint32_t GetPageCount() const;
    // Null for the personal story and for an index not below the count.
    const Content::IQuestDef* GetPageQuestDef(int32_t pageIndex) const;
    // An index not below the count is reported and changes nothing.
    void SetPage(int32_t pageIndex);
    void ScrollToShow(int32_t pageIndex);
    // One frame of the position's glide.
    void Advance(float elapsedSeconds);

    // A listener listed twice, or removed unlisted, is reported.
    void AddNotify(IQuestDataManagerNotify* notify) { m_notifyList.Add(notify); }
    void RemoveNotify(IQuestDataManagerNotify* notify) { m_notifyList.Remove(notify); }
    bool HasNotify(const IQuestDataManagerNotify* notify) const { return m_notifyList.Contains(notify); }

    int32_t GetPageIndex() const { return m_pageIndex; }
    float GetPosition() const { return m_position.value; }
    float GetPositionTarget() const { return m_position.target; }
    uint32_t GetFirstVisible() const { return m_firstVisible; }
    CharClient::IQuest* GetActiveQuest() const { return m_activeQuest; }
    CharClient::IQuestMgr* GetQuestMgr() const { return m_questMgr; }

    // CharClient::IQuestMgrNotify
    void OnActiveQuestChanged(CharClient::IQuestMgr* questMgr, CharClient::IQuest* previous) override;
    void OnQuestMgrReset(CharClient::IQuestMgr* questMgr) override;
    // CharClient::IQuestNotify
    void OnQuestCompleted(CharClient::IQuest* quest) override;
    void OnQuestDestroyed(CharClient::IQuest* quest) override;

private:
    void FollowActiveQuest();
    void LeaveActiveQuest();

    CharClient::IQuest* m_activeQuest = nullptr;
    CharClient::TManagerNotifyList<IQuestDataManagerNotify> m_notifyList;
    CharClient::IQuestMgr* m_questMgr = nullptr;
    int32_t m_pageIndex = QUEST_PAGE_NONE;
    uint32_t m_firstVisible = 0;
    uint32_t m_visibleCount = 1;
    MathSmoothDampState m_position = {1.0f, 0, 0, 0};
};

}  // namespace Ui::Quest
