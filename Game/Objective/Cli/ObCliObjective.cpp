#include "Game/Objective/Cli/ObCliObjective.h"

#include "Core/Common/Assert.h"

namespace ObjectiveClient {

CObjective::CObjective(uint32_t uniqueId) : m_uniqueId(uniqueId) {}

CObjective::~CObjective() {
    while (!m_notifyList.IsEmpty())
        m_notifyList.Remove(m_notifyList.Head());
}

void CObjective::Destroy() {
    m_notifyList.ForEach([this](IObjectiveNotify* notify) {
        notify->OnObjectiveDestroyed(this);
        m_notifyList.RemoveTag(notify);
    });
    delete this;
}

void CObjective::AddNotify(IObjectiveNotify* notify) {
    const bool listed = m_notifyList.Contains(notify);
    ASSERTMSG(!listed, "!iterator.IsValid()");
    if (!listed && notify)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CObjective::RemoveNotify(IObjectiveNotify* notify) {
    const bool removed = m_notifyList.RemoveTag(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

void CObjective::SetState(uint32_t state) {
    m_state = state;
    m_notifyList.Notify2Value(&IObjectiveNotify::OnObjectiveStateChanged, static_cast<IObjective*>(this), state);
}

void CObjective::NotifyUpdated() {
    m_notifyList.Notify1Value(&IObjectiveNotify::OnObjectiveUpdated, static_cast<IObjective*>(this));
}

}  // namespace ObjectiveClient
