#include "Game/Char/Cli/ChCliProfession.h"

#include <algorithm>

namespace CharClient {

CProfession::~CProfession() {
    Notify(&IProfessionNotify::OnProfessionDestroyed);
}

void CProfession::SetState(uint32_t state) {
    if (state == m_state)
        return;
    m_state = state;
    Notify(&IProfessionNotify::OnProfessionStateChanged, state);
}

void CProfession::SetResourceMeter(float current, float maximum) {
    m_hasMeter = true;
    m_meter = {current, maximum};
}

bool CProfessionElemental::IsAttunementAvailable(uint32_t state) const {
    return ConstCharProfessionStateIsAttunement(state) && m_available[state - CHAR_PROFESSION_STATE_ATTUNEMENT_FIRST];
}

void CProfessionElemental::SetAttunementAvailable(uint32_t state) {
    if (!ConstCharProfessionStateIsAttunement(state) || IsAttunementAvailable(state))
        return;
    m_available[state - CHAR_PROFESSION_STATE_ATTUNEMENT_FIRST] = true;
    Notify(&IProfessionNotify::OnAttunementAvailable, state);
}

float CProfessionThief::GetInitiative(uint32_t timeMs) const {
    const float seconds = static_cast<float>(timeMs - m_timeMs) / 1000.0f;
    return std::min(m_maximum, m_value + m_perSecond * std::max(0.0f, seconds));
}

void CProfessionThief::SetInitiative(float value, float maximum, float perSecond, uint32_t timeMs) {
    m_value = value;
    m_maximum = maximum;
    m_perSecond = perSecond;
    m_timeMs = timeMs;
}

}  // namespace CharClient
