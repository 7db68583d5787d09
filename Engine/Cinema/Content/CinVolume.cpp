/*
 * Creates one volume control on load, feeds it the track value on each update and releases it on
 * unload.
 */
#include "Engine/Cinema/Content/CinVolume.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Audio/AuVolume.h"

namespace Cinema {

CVolume::~CVolume() {
    Unload();
}

uint32_t CVolume::Load() {
    if (!m_control)
        m_control = AudioContext()->CreateVolumeControl(GetStaticToken(CIN_VOLUME_GROUP_PROPERTY));
    return 1;
}

void CVolume::Unload() {
    if (m_control)
        m_control->Release();
    // Cleared so that the destructor's second Unload releases nothing.
    m_control = nullptr;
}

void CVolume::Update(float, float) {
    if (m_control)
        m_control->SetValue(GetValue(TRACK_VOLUME), 0.0f);
}

}  // namespace Cinema
