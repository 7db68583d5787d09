/*
 * Keeps the experience and level on show in step with the core stats, and decides for each change
 * whether it shows now or waits. A change enters through OnExperienceChanged: a loss or an
 * ordinary gain moves the shown figure directly, while a gain of a registered reason goes into the
 * held list. Release later takes one entry off that list, splits it into bubbles when given a
 * position, and adds it to the shown figure. Changes arrive only after RegisterExperienceBar has
 * subscribed to the core stats; UnregisterExperienceBar resets figures and list but leaves
 * listeners and registered reasons.
 */
#include "Game/Ui/Services/Experience/Experience.h"

#include "Core/Common/Assert.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Const/ConstLevel.h"

#include <algorithm>

namespace {

constexpr float EXPERIENCE_BUBBLE_SPEED_BASE = 350.0f;
constexpr float EXPERIENCE_BUBBLE_SPEED_STEP = 50.0f;

}  // namespace

uint32_t ExperienceBubbleCount(uint32_t amount, uint32_t level) {
    if (!amount)
        return 0;
    // The cap also keeps the second lookup at level 80 or lower: level 85 is measured from 79 to
    // 80.
    const uint32_t from = std::min<uint32_t>(level, EXPERIENCE_BUBBLE_LEVEL_MAX);
    const uint32_t low = ConstExperienceForLevel(from);
    const uint32_t high = ConstExperienceForLevel(from + 1);
    const uint32_t step = high > low ? (high - low) / 100 : 0;
    if (!step)
        return 1;
    // Rounds up without first adding to the amount, which could overflow for a huge gain. 1,000 at
    // a step of 294 gives 3 and a remainder of 118, so 4 bubbles.
    const uint32_t count = amount / step + (amount % step ? 1 : 0);
    return std::min<uint32_t>(count, EXPERIENCE_BUBBLES_MAX);
}

namespace Ui::Experience {

CContext::~CContext() {
    ASSERTMSG(!m_coreStats, "!m_coreStats");
    ASSERTMSG(m_listeners.IsEmpty(), "!m_listeners.Count()");
    while (!m_listeners.IsEmpty())
        m_listeners.Remove(m_listeners.Head());
}

// A true answer also means m_coreStats is not null, so the notifications may use it without a
// check of their own.
bool CContext::HoldsCoreStatsOf(const CharClient::CCharacter* character) const {
    const bool held = m_coreStats && character && character->GetCoreStats() == m_coreStats;
    ASSERTMSG(held, "m_coreStats == character->GetCoreStats()");
    return held;
}

void CContext::RegisterExperienceEvent(uint32_t reason) {
    ASSERTMSG(reason < CHAR_EXPERIENCE_REASONS, "reason < CHAR_EXPERIENCE_REASONS");
    // Must come before the shift below, which is undefined for a reason of 32 or more.
    if (reason >= CHAR_EXPERIENCE_REASONS)
        return;
    ASSERTMSG(!IsRegistered(reason), "!m_registeredExperienceEvents.TestBit(reason)");
    m_registeredExperienceEvents |= 1u << reason;
}

// Gains already held stay held, and Release does not look at the registration, so they can still
// be released afterwards.
void CContext::UnregisterExperienceEvent(uint32_t reason) {
    ASSERTMSG(reason < CHAR_EXPERIENCE_REASONS, "reason < CHAR_EXPERIENCE_REASONS");
    if (reason >= CHAR_EXPERIENCE_REASONS)
        return;
    ASSERTMSG(IsRegistered(reason), "m_registeredExperienceEvents.TestBit(reason)");
    m_registeredExperienceEvents &= ~(1u << reason);
}

void CContext::AddListener(IExperienceContextNotify* listener) {
    m_listeners.AddUnique(listener);
}

void CContext::RemoveListener(IExperienceContextNotify* listener) {
    m_listeners.RemoveTag(listener);
}

void CContext::RegisterExperienceBar(IExperienceBarCallbacks* callback) {
    ASSERTMSG(callback, "callback");
    ASSERTMSG(!m_experienceBar, "!m_experienceBar");
    if (!callback || m_experienceBar)
        return;
    m_experienceBar = callback;
    if (m_coreStats)
        return;
    CharClient::CContext* characters = CharClientContext();
    CharClient::CCharacter* character = characters ? characters->GetControlledCharacter() : nullptr;
    ASSERTMSG(character, "character");
    m_coreStats = character ? character->GetCoreStats() : nullptr;
    ASSERTMSG(m_coreStats, "m_coreStats");
    // The bar stays registered without core stats here; it has to unregister and register again to
    // get them.
    if (!m_coreStats)
        return;
    m_coreStats->AddNotify(this);
    // The bar gets no call for these starting values and has to read them through the getters.
    m_experience = m_coreStats->GetExperience();
    m_level = m_coreStats->GetLevel();
}

void CContext::UnregisterExperienceBar(IExperienceBarCallbacks* callback) {
    ASSERTMSG(m_experienceBar == callback, "m_experienceBar == callback");
    ASSERTMSG(callback, "callback");
    if (!callback || m_experienceBar != callback)
        return;
    m_experienceBar = nullptr;
    Forget();
    m_experience = 0;
    m_level = 0;
    m_heldGains.clear();
}

void CContext::Forget() {
    if (m_coreStats)
        m_coreStats->RemoveNotify(this);
    m_coreStats = nullptr;
}

void CContext::OnLevelChanged(CharClient::CCharacter* character, uint32_t previousLevel) {
    if (!HoldsCoreStatsOf(character))
        return;
    // The bar is told the level it was showing, which is m_level and not the caller's
    // previousLevel.
    const uint32_t oldLevel = m_level;
    m_level = m_coreStats->GetLevel();
    if (m_experienceBar)
        m_experienceBar->OnLevelChanged(oldLevel);
}

void CContext::OnExperienceChanged(CharClient::CCharacter* character, uint32_t previousExperience, uint32_t,
                                   uint32_t reason) {
    if (!HoldsCoreStatsOf(character))
        return;
    const uint32_t current = m_coreStats->GetExperience();
    const uint32_t oldDisplayed = m_experience;
    if (current < previousExperience) {
        // A loss is never held: what is shown drops at once, the held
        // gains stay held.
        uint32_t held = 0;
        for (const HeldGain& gain : m_heldGains)
            held += gain.amount;
        // With 1,000 held, a drop to 400,000 shows 399,000; a drop to 200 shows 0 instead of
        // wrapping.
        m_experience = current > held ? current - held : 0;
    } else if (IsRegistered(reason)) {
        const uint32_t amount = current - previousExperience;
        // The level is stored with the gain, so levelling up before the release does not change
        // its number of bubbles.
        m_heldGains.push_back({amount, m_coreStats->GetLevel(), reason});
        m_listeners.NotifyAll(&IExperienceContextNotify::OnGainHeldBack, reason, amount);
    } else {
        m_experience += current - previousExperience;
    }
    if (m_experience != oldDisplayed && m_experienceBar)
        m_experienceBar->OnExperienceChanged(oldDisplayed);
}

void CContext::OnCoreStatsDestroyed(CharClient::CCharacter* character) {
    ASSERTMSG(character && character->GetCoreStats() == m_coreStats, "character->GetCoreStats() == m_coreStats");
    // The shown figures and the held gains survive this, so a release still works until the bar
    // unregisters.
    Forget();
}

void CContext::ReleaseExperience(uint32_t reason, const Vec2& position) {
    Release(reason, &position);
}

void CContext::ReleaseExperienceSilently(uint32_t reason) {
    Release(reason, nullptr);
}

void CContext::Release(uint32_t reason, const Vec2* position) {
    ASSERTMSG(m_experienceBar, "m_experienceBar");
    if (!m_experienceBar)
        return;
    const auto found = std::find_if(m_heldGains.begin(), m_heldGains.end(),
                                    [reason](const HeldGain& gain) { return gain.reason == reason; });
    if (found == m_heldGains.end())
        return;
    // A copy, because the amount is still needed after the entry is erased.
    const HeldGain gain = *found;
    if (position)
        SendBubbles(gain, *position);
    m_heldGains.erase(found);
    const uint32_t oldDisplayed = m_experience;
    m_experience += gain.amount;
    m_experienceBar->OnExperienceChanged(oldDisplayed);
}

void CContext::SendBubbles(const HeldGain& gain, const Vec2& position) {
    const uint32_t count = ExperienceBubbleCount(gain.amount, gain.level);
    uint32_t experienceRemainingToSend = gain.amount;
    for (uint32_t i = 0; i < count; ++i) {
        // The last bubble carries what the division left over: 1,001 in 4 bubbles goes out as 250,
        // 250, 250 and 251.
        const uint32_t amount = i + 1 == count ? experienceRemainingToSend : gain.amount / count;
        const float speed = float(i) * EXPERIENCE_BUBBLE_SPEED_STEP + EXPERIENCE_BUBBLE_SPEED_BASE;
        const uint32_t taken = m_experienceBar->AddBubble(position, speed, amount);
        experienceRemainingToSend -= std::min(taken, experienceRemainingToSend);
    }
    ASSERTMSG(!experienceRemainingToSend, "!experienceRemainingToSend");
}

}  // namespace Ui::Experience

Ui::IExperienceContext* ExperienceContextGet() {
    static Ui::Experience::CContext s_experienceContext;
    return &s_experienceContext;
}
