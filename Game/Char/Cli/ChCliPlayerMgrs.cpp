// The player's managers.

#include "Game/Char/Cli/ChCliPlayerMgrs.h"

#include "Core/Common/Assert.h"
#include "Game/Mission/MsCli.h"

namespace CharClient {

CAchievementMgr::~CAchievementMgr() {
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
    m_notifyList.ForEach([this](IAchievementMgrNotify* notify) { m_notifyList.RemoveTag(notify); });
}

uint32_t CAchievementMgr::GetValue() const {
    return m_counters[0] + m_counters[1] + m_counters[2];
}

void CAchievementMgr::SetCounters(uint32_t first, uint32_t second, uint32_t third) {
    m_counters[0] = first;
    m_counters[1] = second;
    m_counters[2] = third;
    m_notifyList.Notify1(&IAchievementMgrNotify::OnAchievementMgrChanged, this);
}

}  // namespace CharClient
