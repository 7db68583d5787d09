/*
 * Plays named cue files at smoothed volumes, holding an engine script just while it can be heard.
 * A player keeps its name, position and vector, so that its script can be dropped at silence and
 * made again later. A pair aims one of its day and night players at the pair's volume and the
 * other at zero on each Advance, and the players fade, start and stop from there.
 */
#include "Engine/Map/Audio/MapAudioPlayer.h"

#include "Core/Common/Assert.h"

#include <utility>

namespace NMapAudio {

namespace {

Audio::IContext* s_engine = nullptr;

// The name cut to what a player keeps, so that a long name compares equal to
// its stored form.
void MapAudioCopyName(const char16_t* name, char16_t (&out)[MAP_AUDIO_NAME_CHARS]) {
    unsigned i = 0;
    for (; i + 1 < MAP_AUDIO_NAME_CHARS && name[i]; ++i)
        out[i] = name[i];
    out[i] = 0;
}

bool MapAudioSameName(const char16_t* a, const char16_t* b) {
    for (; *a && *a == *b; ++a, ++b) {
    }
    return *a == *b;
}

}  // namespace

Audio::IContext* MapAudioEngine() {
    return s_engine ? s_engine : AudioContext();
}

// Null goes back to AudioContext(). Scripts already playing stay with the engine that made them.
void MapAudioSetEngine(Audio::IContext* engine) {
    s_engine = engine;
}

bool CMapAudioPlayer::Play(const char16_t* name, uint32_t emitterMode) {
    ASSERTMSG(MapAudioEngine(), "AudioContext()");
    if (!name || !name[0] || !MapAudioEngine()) {
        Stop();
        m_name[0] = 0;
        return false;
    }
    char16_t wanted[MAP_AUDIO_NAME_CHARS];
    MapAudioCopyName(name, wanted);
    if (!MapAudioSameName(wanted, m_name) || emitterMode != m_emitterMode) {
        Stop();
        MapAudioCopyName(wanted, m_name);
        m_emitterMode = emitterMode;
    } else if (m_script) {
        return true;
    }
    // An inaudible player just remembers the name and reports success; Advance starts it once the
    // fader is audible.
    return IsAudible() ? Start() : true;
}

bool CMapAudioPlayer::Start() {
    Audio::IContext* engine = MapAudioEngine();
    if (m_emitterMode == MAP_AUDIO_EMITTER_OWN) {
        ASSERTMSG(!m_emitter, "m_emitter == NULL");
        if (!m_emitter)
            m_emitter = engine->CreateEmitter(nullptr);
    }
    ASSERTMSG(!m_script, "m_script == NULL");
    if (m_script)
        return true;
    m_script = engine->CreateScript(m_name, m_emitter);
    // Forgetting the name keeps Advance from trying the failed script again each frame.
    if (!m_script) {
        Stop();
        m_name[0] = 0;
        return false;
    }
    m_script->Play();
    m_script->SetVolume(m_fader.value, 0.0f);
    if (m_emitter) {
        m_emitter->SetPosition(m_position);
        m_emitter->SetVector(m_vector);
    }
    return true;
}

// Name and fader are kept, so a player that is still audible starts again at its next Advance.
void CMapAudioPlayer::Stop() {
    if (m_emitter) {
        m_emitter->Release();
        m_emitter = nullptr;
    }
    if (m_script) {
        m_script->Stop();
        m_script->SetEmitter(nullptr);
        m_script->Release();
        m_script = nullptr;
    }
}

void CMapAudioPlayer::Silence() {
    Stop();
    m_fader.value = m_fader.target = m_fader.velocity = 0.0f;
}

void CMapAudioPlayer::Advance(float dt) {
    MathSmoothDamp(&m_fader, dt);
    if (m_script && !IsAudible())
        Stop();
    else if (!m_script && IsAudible() && m_name[0])
        Start();
    if (m_script)
        m_script->SetVolume(m_fader.value, 0.0f);
}

void CMapAudioPlayer::SetPosition(const Vec3& position) {
    m_position = position;
    if (m_emitter)
        m_emitter->SetPosition(position);
}

void CMapAudioPlayer::SetVector(const Vec3& vector) {
    m_vector = vector;
    if (m_emitter)
        m_emitter->SetVector(vector);
}

void MapAudioCuePlayer(CMapAudioPlayer& player, Token64 cue, float delay) {
    if (Audio::IScript* script = player.GetScript())
        script->PlayCue(cue, delay);
}

void CMapAudioPlayerPair::SetNames(const char16_t* day, const char16_t* night, uint32_t emitterMode) {
    m_day.Play(day, emitterMode);
    m_night.Play(night, emitterMode);
}

void CMapAudioPlayerPair::SetPosition(const Vec3& position) {
    m_day.SetPosition(position);
    m_night.SetPosition(position);
}

void CMapAudioPlayerPair::SetVector(const Vec3& vector) {
    m_day.SetVector(vector);
    m_night.SetVector(vector);
}

// With day weight 0.2 and just a day name, night is wanted but nameless, so the two swap and the
// day file plays on. Both players advance, which lets the outgoing one fade.
void CMapAudioPlayerPair::Advance(float dt, float dayWeight) {
    CMapAudioPlayer* wanted = dayWeight >= 0.5f ? &m_day : &m_night;
    CMapAudioPlayer* other = wanted == &m_day ? &m_night : &m_day;
    if (!wanted->HasName() && other->HasName())
        std::swap(wanted, other);
    wanted->SetTarget(m_volume);
    other->SetTarget(0.0f);
    m_day.Advance(dt);
    m_night.Advance(dt);
}

void CMapAudioPlayerPair::Silence() {
    // Were the pair's volume kept, the next Advance would set it as a target again.
    m_volume = 0.0f;
    m_day.Silence();
    m_night.Silence();
}

void CMapAudioPlayerPair::Stop() {
    m_day.Stop();
    m_night.Stop();
}

void CMapAudioPlayerPair::Cue(Token64 cue, float delay) {
    MapAudioCuePlayer(m_night, cue, delay);
    MapAudioCuePlayer(m_day, cue, delay);
}

}  // namespace NMapAudio
