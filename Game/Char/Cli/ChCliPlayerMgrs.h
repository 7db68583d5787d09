#pragma once
// The account-wide managers a player owns (the account, achievement,
// collection, dye, biography, progress, quest, reward, skill, survey, task
// and trait managers have files of their own): the crafting manager, which
// only exists here; the player constructs, exposes and destroys it.
// Client context thread only.

#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliAccountMgr.h"
#include "Game/Char/Cli/ChCliAchievementMgr.h"
#include "Game/Char/Cli/ChCliDyeMgr.h"
#include "Game/Char/Cli/ChCliMadLibMgr.h"
#include "Game/Char/Cli/ChCliProgressMgr.h"
#include "Game/Char/Cli/ChCliQuestMgr.h"
#include "Game/Char/Cli/ChCliRewardMgr.h"
#include "Game/Char/Cli/ChCliTaskMgr.h"

#include <cstdint>

namespace CharClient {

class CCraftingMgr;

// Listeners of the crafting manager; every operation has an empty default.
class ICraftingMgrNotify {
public:
    // The marker filter value changed from previous.
    virtual void OnMarkerFilterValueChanged(CCraftingMgr* mgr, uint32_t previous) {}
    // The manager goes away; listeners remove themselves here.
    virtual void OnCraftingMgrDestroyed(CCraftingMgr* mgr) {}

protected:
    ~ICraftingMgrNotify() = default;
};

class CCraftingMgr {
public:
    CCraftingMgr() = default;
    ~CCraftingMgr() { m_notifyList.NotifyAll(&ICraftingMgrNotify::OnCraftingMgrDestroyed, this); }
    CCraftingMgr(const CCraftingMgr&) = delete;
    CCraftingMgr& operator=(const CCraftingMgr&) = delete;

    // The value the marker filter weighs a marker's bang with (the crafting
    // disciplines' bits); 0 until the crafting disciplines set it.
    uint32_t GetMarkerFilterValue() const { return m_markerFilterValue; }
    // A changed value tells the listeners.
    void SetMarkerFilterValue(uint32_t value) {
        const uint32_t previous = m_markerFilterValue;
        m_markerFilterValue = value;
        if (previous != value)
            m_notifyList.NotifyAll(&ICraftingMgrNotify::OnMarkerFilterValueChanged, this, previous);
    }
    void AddNotify(ICraftingMgrNotify* notify) { m_notifyList.AddUnique(notify); }
    void RemoveNotify(ICraftingMgrNotify* notify) { m_notifyList.RemoveTag(notify); }
    // The first active discipline from index on; CRAFTING_NO_DISCIPLINE
    // (none) until the crafting disciplines come.
    enum : uint32_t { CRAFTING_NO_DISCIPLINE = 8 };
    uint32_t GetNextDiscipline(uint32_t) const { return CRAFTING_NO_DISCIPLINE; }

private:
    uint32_t m_markerFilterValue = 0;
    TTagList<ICraftingMgrNotify> m_notifyList;
};

}  // namespace CharClient
