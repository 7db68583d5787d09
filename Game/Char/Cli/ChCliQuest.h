#pragma once
// A player's quests and their manager, as the character client reports
// them. Client context thread only.

#include <cstdint>

namespace Content {
class IQuestDef;
class IQuestStep;
}  // namespace Content

namespace CharClient {

class IPlayer;
class IQuest;
class IQuestMgr;

// Listeners of one quest manager; every operation has an empty default.
class IQuestMgrNotify {
public:
    // previous: the quest that was active before, or null.
    virtual void OnActiveQuestChanged(IQuestMgr* questMgr, IQuest* previous) {}
    virtual void OnQuestMgrDestroyed(IQuestMgr* questMgr) {}

protected:
    ~IQuestMgrNotify() = default;
};

class IQuestMgr {
public:
    // Null when no quest is active.
    virtual IQuest* GetActiveQuest() = 0;
    virtual void AddNotify(IQuestMgrNotify* notify) = 0;
    virtual void RemoveNotify(IQuestMgrNotify* notify) = 0;

protected:
    ~IQuestMgr() = default;
};

// Listeners of one quest; every operation has an empty default.
class IQuestNotify {
public:
    virtual void OnStepAnnounced(IQuest* quest, const Content::IQuestStep* step) {}
    virtual void OnQuestUpdated(IQuest* quest, uint32_t flag) {}
    virtual void OnQuestStateChanged(IQuest* quest) {}
    virtual void OnQuestDestroyed(IQuest* quest) {}

protected:
    ~IQuestNotify() = default;
};

class IQuest {
public:
    // The player whose quest it is.
    virtual IPlayer* GetPlayer() = 0;
    virtual const Content::IQuestDef* GetDef() = 0;
    // Null when the quest is on no step.
    virtual const Content::IQuestStep* GetCurrentStep() = 0;
    virtual bool IsComplete() = 0;
    virtual bool IsGuestCompletionAvailable() = 0;
    virtual void AddNotify(IQuestNotify* notify) = 0;
    virtual void RemoveNotify(IQuestNotify* notify) = 0;

protected:
    ~IQuest() = default;
};

}  // namespace CharClient
