#pragma once
// A character's death penalty: how many recent defeats weigh on it, as a
// level (0 none). The server message that sets it comes with the combat
// client; until then the level is what SetLevel leaves. Listeners hear of
// each change and of the penalty going away. Client context thread only.

#include "Core/Collections/NotifyList.h"

#include <cstdint>

namespace CharClient {

class CDeathPenalty;

// Every event has an empty default.
class IDeathPenaltyNotify {
public:
    virtual void OnDeathPenaltyChanged(CDeathPenalty* deathPenalty) {}
    // Sent while the penalty goes away; listeners leave during it.
    virtual void OnDeathPenaltyDestroyed(CDeathPenalty* deathPenalty) {}

protected:
    ~IDeathPenaltyNotify() = default;
};

class CDeathPenalty {
public:
    CDeathPenalty() = default;
    ~CDeathPenalty() {
        m_notify.Walk([this](IDeathPenaltyNotify* notify) { notify->OnDeathPenaltyDestroyed(this); });
    }
    CDeathPenalty(const CDeathPenalty&) = delete;
    CDeathPenalty& operator=(const CDeathPenalty&) = delete;

    uint32_t GetLevel() const { return m_level; }
    // Tells the listeners when the level changes.
    void SetLevel(uint32_t level) {
        if (level == m_level)
            return;
        m_level = level;
        m_notify.Walk([this](IDeathPenaltyNotify* notify) { notify->OnDeathPenaltyChanged(this); });
    }

    void AddNotify(IDeathPenaltyNotify* notify) { m_notify.Add(notify); }
    void RemoveNotify(IDeathPenaltyNotify* notify) { m_notify.Remove(notify); }
    bool HasNotify(const IDeathPenaltyNotify* notify) const { return m_notify.Contains(notify); }

private:
    uint32_t m_level = 0;
    TNotifyList<IDeathPenaltyNotify> m_notify;
};

}  // namespace CharClient
