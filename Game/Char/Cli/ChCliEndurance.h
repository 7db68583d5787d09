#pragma once
// A character's endurance pool: points between 0 and an effective maximum
// that may lie above the base maximum. The game server creates it with the
// character's build-up and changes it with the endurance messages; points
// above the effective maximum or an effective maximum below the base are
// reported with an error line and not applied. Client context thread only.

#include "Game/Char/Cli/ChCliNotifyList.h"

#include <cstdint>

namespace CharClient {

class CCharacter;

// Listeners of one endurance pool; every operation has an empty default.
class IEnduranceNotify {
public:
    virtual void OnEnduranceChanged(CCharacter* character, uint32_t oldPoints) {}
    // Sent while the pool goes away; listeners unsubscribe during the call.
    virtual void OnEnduranceDestroyed(CCharacter* character) {}

protected:
    ~IEnduranceNotify() = default;
};

class IEndurance {
public:
    // Points over the base maximum; 0 for a maximum of 0.
    virtual float GetFraction() const = 0;
    // Points over the effective maximum; 0 for a maximum of 0.
    virtual float GetEffectiveFraction() const = 0;
    virtual uint32_t GetBaseMaximum() const = 0;
    virtual uint32_t GetEffectiveMaximum() const = 0;
    virtual uint32_t GetPoints() const = 0;
    virtual CCharacter* GetOwnerCharacter() const = 0;
    virtual void AddNotify(IEnduranceNotify* notify) = 0;
    virtual void RemoveNotify(IEnduranceNotify* notify) = 0;

protected:
    ~IEndurance() = default;
};

class CEndurance final : public IEndurance {
public:
    // Starts at 0 and applies the build-up's maximums, then its points, by
    // the setters' rules (what they refuse stays 0).
    CEndurance(CCharacter* owner, uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum);
    ~CEndurance();
    CEndurance(const CEndurance&) = delete;
    CEndurance& operator=(const CEndurance&) = delete;

    float GetFraction() const override;
    float GetEffectiveFraction() const override;
    uint32_t GetBaseMaximum() const override { return m_baseMaximum; }
    uint32_t GetEffectiveMaximum() const override { return m_effectiveMaximum; }
    uint32_t GetPoints() const override { return m_points; }
    CCharacter* GetOwnerCharacter() const override { return m_ownerCharacter; }
    void AddNotify(IEnduranceNotify* notify) override { m_notifyList.Add(notify); }
    void RemoveNotify(IEnduranceNotify* notify) override { m_notifyList.Remove(notify); }

    // What the endurance messages call. Listeners hear every change of the
    // points with the old points.
    void SetPoints(uint32_t points);
    void SetMaximums(uint32_t baseMaximum, uint32_t effectiveMaximum);

private:
    uint32_t m_points;
    uint32_t m_baseMaximum;
    uint32_t m_effectiveMaximum;
    CCharacter* m_ownerCharacter;
    TManagerNotifyList<IEnduranceNotify> m_notifyList;
};

}  // namespace CharClient
