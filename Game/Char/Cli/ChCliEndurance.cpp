/*
 * Keeps a pool's points within its effective maximum and tells listeners about the points. The
 * constructor and the endurance messages share two setters, which check first, then store, then
 * broadcast, so a refused value changes nothing and a listener that reads the pool back sees the
 * new state.
 */
#include "Game/Char/Cli/ChCliEndurance.h"

#include "Core/Platform/Common/Log.h"

namespace {

// Endurance values come from the server: refused values leave an error
// line.
bool ChCliEnduranceAccept(bool accepted, const char* text) {
    if (!accepted)
        LogMsg(LOG_SEVERITY_ERROR, "%s", text);
    return accepted;
}

float ChCliEnduranceFraction(uint32_t points, uint32_t maximum) {
    return maximum ? float(points) / float(maximum) : 0.0f;
}

}  // namespace

namespace CharClient {

CEndurance::CEndurance(CCharacter* owner, uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum)
    : m_points(0), m_baseMaximum(0), m_effectiveMaximum(0), m_ownerCharacter(owner) {
    // Maximums go first: points are checked against the effective maximum, which is still 0 here,
    // so 80 of 100 would be refused in the other order.
    SetMaximums(baseMaximum, effectiveMaximum);
    SetPoints(points);
}

CEndurance::~CEndurance() {
    // Sent from the destructor's body, while the listener list still exists for RemoveNotify.
    m_notifyList.BroadcastDestroyed(&IEnduranceNotify::OnEnduranceDestroyed, m_ownerCharacter);
}

float CEndurance::GetFraction() const {
    return ChCliEnduranceFraction(m_points, m_baseMaximum);
}

float CEndurance::GetEffectiveFraction() const {
    return ChCliEnduranceFraction(m_points, m_effectiveMaximum);
}

void CEndurance::SetPoints(uint32_t points) {
    if (!ChCliEnduranceAccept(points <= m_effectiveMaximum, "points <= m_effectiveMaximum"))
        return;
    const uint32_t oldPoints = m_points;
    m_points = points;
    m_notifyList.Broadcast(&IEnduranceNotify::OnEnduranceChanged, m_ownerCharacter, oldPoints);
}

void CEndurance::SetMaximums(uint32_t baseMaximum, uint32_t effectiveMaximum) {
    if (!ChCliEnduranceAccept(effectiveMaximum >= baseMaximum, "effective >= base"))
        return;
    m_baseMaximum = baseMaximum;
    m_effectiveMaximum = effectiveMaximum;
    // A cut below the points lowers them: 80 points with a new maximum of 50 become 50, and
    // listeners hear 80. A maximum that leaves the points alone is stored without a broadcast.
    if (m_points <= effectiveMaximum)
        return;
    const uint32_t oldPoints = m_points;
    m_points = effectiveMaximum;
    m_notifyList.Broadcast(&IEnduranceNotify::OnEnduranceChanged, m_ownerCharacter, oldPoints);
}

}  // namespace CharClient
