#include "Engine/Cinema/Content/CinAudio.h"

#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinTrack.h"

#include <string>

namespace Cinema {

Audio::IScript* CinAudioCreateSound(const char16_t* name) {
    return AudioContext()->CreateScript(name, nullptr);
}

CAudio::~CAudio() {
    ReleaseSound();
}

// A hidden content's sound is silent from its creation on, whether Load
// or a play after a stop creates it.
bool CAudio::CreateSound() {
    if (!m_sound) {
        const std::u16string cue = GetStaticPath(CIN_AUDIO_CUE_PROPERTY);
        if (!cue.empty())
            m_sound = CinAudioCreateSound(cue.c_str());
        if (m_sound && IsHidden())
            m_sound->SetVolume(0.0f, 0.0f);
        m_paused = false;
    }
    return m_sound != nullptr;
}

void CAudio::ReleaseSound() {
    if (!m_sound)
        return;
    m_sound->Stop();
    m_sound->Release();
    m_sound = nullptr;
    m_paused = false;
}

uint32_t CAudio::Load() {
    CreateSound();
    return 1;
}

void CAudio::Unload() {
    ReleaseSound();
}

void CAudio::OnPause() {
    if (!m_sound)
        return;
    m_sound->Pause();
    m_paused = true;
}

void CAudio::OnResume() {
    if (!m_sound)
        return;
    m_sound->Resume();
    m_paused = false;
}

void CAudio::OnPlay() {
    if (m_sound && m_paused) {
        OnResume();
        return;
    }
    if (m_sound && m_sound->IsPlaying())
        return;
    if (CreateSound())
        m_sound->Play();
}

void CAudio::Refresh() {
    if (!m_sound && CreateSound())
        m_sound->Play();
    if (m_sound)
        m_sound->SetVolume(IsHidden() ? 0.0f : 1.0f, 0.0f);
}

// A cue script cannot seek: when a seek brings keys already delivered due
// again, the script starts afresh in the state it was in, so that their
// cues play once more from their keys instead of a second copy beside the
// first. Cues of keys before the seek time are not heard again.
void CAudio::OnSeek(float time) {
    const bool redelivers = RedeliversKeys(time);
    m_time = time;
    if (!m_sound || !redelivers)
        return;
    const bool active = m_sound->IsActive(), paused = m_paused;
    ReleaseSound();
    if (!CreateSound() || !active)
        return;
    m_sound->Play();
    if (paused)
        OnPause();
}

bool CAudio::RedeliversKeys(float time) const {
    const TrackDataV33* track = GetTrack(TRACK_AUDIO_EVENTS);
    return track && TrackFindTriggers(track->triggerKey, time, m_time).count > 0;
}

void CAudio::OnStop() {
    ReleaseSound();
    m_time = 0.0f;
}

void CAudio::Update(float, float time) {
    m_time = time;
}

void CAudio::OnTrigger(unsigned id, const TriggerKeyDataV33& key) {
    if (m_sound && id == TRACK_AUDIO_EVENTS)
        m_sound->PlayCue(key.token1, key.value1 > 0.0f ? key.value1 : 0.0f);  // no delay below 0 or NaN
}

uint32_t CAudio::IsReady() {
    return !m_sound || m_sound->IsLoaded();
}

}  // namespace Cinema
