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

const ProgressValueSet& CProgress::GetAccessor(uint32_t accessor) const {
    static const ProgressValueSet s_zeros{};
    return accessor >= 1 && accessor <= PROGRESS_ACCESSORS ? m_sets[accessor - 1] : s_zeros;
}

CProgressMgr::~CProgressMgr() {
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Head().IsValid()");
    m_notifyList.ForEach([this](IProgressNotify* notify) { m_notifyList.RemoveTag(notify); });
}

const CProgress* CProgressMgr::FindByName(const char16_t* fullName) const {
    if (!fullName)
        return nullptr;
    const auto found = m_entries.find(std::u16string_view(fullName));
    return found == m_entries.end() ? nullptr : &found->second;
}

bool CProgressMgr::SetValue(const char16_t* fullName, uint32_t accessor, uint32_t index, uint32_t value) {
    if (!fullName || accessor < 1 || accessor > PROGRESS_ACCESSORS || index >= PROGRESS_SET_VALUES)
        return false;
    m_entries[fullName].m_sets[accessor - 1].values[index] = value;
    m_notifyList.Notify1Value(&IProgressNotify::OnProgressChanged, static_cast<const Content::IProgressDef*>(nullptr));
    return true;
}

uint32_t CServiceSessionMgr::GetAgentId(uint8_t value) const {
    const auto found = m_sessions.find(value);
    return found == m_sessions.end() ? 0 : found->second;
}

}  // namespace CharClient
