#pragma once
// The experience service: stands between the controlled character's core
// stats and the experience bar of the heads-up display. It keeps the
// experience and level the bar shows, and it holds back gains of chosen
// reasons until a reward widget releases them, as bubbles that the bar
// sends flying into itself. One static object (ExperienceContextGet);
// subscribed to the core stats while a bar is registered.
//
// Server values never wrap or divide: a loss of experience is never held
// back and the shown experience drops at once; a level whose step is 0
// releases its gain as one bubble, and a release makes at most
// EXPERIENCE_BUBBLES_MAX bubbles. Calls that break the contract (a second
// bar, an unknown reason, a release without a bar) are asserted and change
// nothing. Client context thread only.

#include "Core/Basics/Math.h"
#include "Core/Collections/TagList.h"
#include "Game/Char/Cli/ChCliCoreStats.h"

#include <cstdint>
#include <vector>

enum : uint32_t {
    // Reasons 0 .. 13, as the character's experience events number them.
    CHAR_EXPERIENCE_REASONS = 14,
    // The most bubbles one release makes.
    EXPERIENCE_BUBBLES_MAX = 100,
    // Levels past this one release with its step to the next.
    EXPERIENCE_BUBBLE_LEVEL_MAX = 79,
};

namespace Ui {

// What the experience bar implements.
class IExperienceBarCallbacks {
public:
    // Launches one bubble carrying the amount from the screen position;
    // answers the amount it took (all of it).
    virtual uint32_t AddBubble(const Vec2& screenPosition, float speed, uint32_t amount) = 0;
    virtual void OnExperienceChanged(uint32_t oldDisplayedExperience) = 0;
    virtual void OnLevelChanged(uint32_t oldLevel) = 0;

protected:
    ~IExperienceBarCallbacks() = default;
};

class IExperienceContextNotify {
public:
    virtual void OnGainHeldBack(uint32_t reason, uint32_t amount) = 0;

protected:
    ~IExperienceContextNotify() = default;
};

class IExperienceContext {
public:
    // The character's experience minus the gains still held back.
    virtual uint32_t GetExperience() const = 0;
    virtual uint32_t GetLevel() const = 0;
    // The oldest held gain of the reason joins the shown experience, as
    // bubbles from the screen position; nothing when none is held.
    virtual void ReleaseExperience(uint32_t reason, const Vec2& position) = 0;
    virtual void ReleaseExperienceSilently(uint32_t reason) = 0;
    // Gains of a registered reason are held back until released.
    virtual void RegisterExperienceEvent(uint32_t reason) = 0;
    virtual void UnregisterExperienceEvent(uint32_t reason) = 0;
    virtual void AddListener(IExperienceContextNotify* listener) = 0;
    virtual void RemoveListener(IExperienceContextNotify* listener) = 0;
    // At most one bar; registering takes the controlled character's core
    // stats, unregistering forgets them and every held gain.
    virtual void RegisterExperienceBar(IExperienceBarCallbacks* callback) = 0;
    virtual void UnregisterExperienceBar(IExperienceBarCallbacks* callback) = 0;

protected:
    ~IExperienceContext() = default;
};

namespace Experience {

class CContext final : public IExperienceContext, public CharClient::ICoreStatsNotify {
public:
    CContext() = default;
    // Asserts that no core stats are held and no listener remains.
    ~CContext();
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    uint32_t GetExperience() const override { return m_experience; }
    uint32_t GetLevel() const override { return m_level; }
    void ReleaseExperience(uint32_t reason, const Vec2& position) override;
    void ReleaseExperienceSilently(uint32_t reason) override;
    void RegisterExperienceEvent(uint32_t reason) override;
    void UnregisterExperienceEvent(uint32_t reason) override;
    void AddListener(IExperienceContextNotify* listener) override;
    void RemoveListener(IExperienceContextNotify* listener) override;
    void RegisterExperienceBar(IExperienceBarCallbacks* callback) override;
    void UnregisterExperienceBar(IExperienceBarCallbacks* callback) override;

    // CharClient::ICoreStatsNotify.
    void OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) override;
    void OnExperienceChanged(CharClient::CCharacter* character, uint32_t previousExperience, uint32_t source,
                             uint32_t reason) override;
    void OnCoreStatsDestroyed(CharClient::CCharacter* character) override;

    // The gains still held back, oldest first.
    struct HeldGain {
        uint32_t amount;
        uint32_t level;
        uint32_t reason;
    };
    const std::vector<HeldGain>& GetHeldGains() const { return m_heldGains; }

private:
    uint32_t m_experience = 0;
    uint32_t m_level = 0;
    CharClient::CCoreStats* m_coreStats = nullptr;
    IExperienceBarCallbacks* m_experienceBar = nullptr;
    TTagList<IExperienceContextNotify> m_listeners;
    std::vector<HeldGain> m_heldGains;
    uint32_t m_registeredExperienceEvents = 0;

    bool IsRegistered(uint32_t reason) const {
        return reason < CHAR_EXPERIENCE_REASONS && (m_registeredExperienceEvents & (1u << reason)) != 0;
    }
    bool HoldsCoreStatsOf(const CharClient::CCharacter* character) const;
    void Release(uint32_t reason, const Vec2* position);
    void SendBubbles(const HeldGain& gain, const Vec2& position);
    void Forget();
};

}  // namespace Experience
}  // namespace Ui

Ui::IExperienceContext* ExperienceContextGet();
// How many bubbles carry a gain of the amount at the level: one per
// hundredth of the level's step to the next (levels past
// EXPERIENCE_BUBBLE_LEVEL_MAX take its step), one when that step is 0, at
// most EXPERIENCE_BUBBLES_MAX, none for no amount.
uint32_t ExperienceBubbleCount(uint32_t amount, uint32_t level);
