#pragma once
// The map's ambience players: one looping cue script kept running at a faded
// volume (CMapAudioPlayer), and the day and night pair of them that the day
// weight chooses between (CMapAudioPlayerPair). A player holds a script
// only while its faded value is audible.

#include "Core/Basics/Math.h"
#include "Engine/Audio/Audio.h"

#include <cstdint>

namespace NMapAudio {

// Cue file names hold at most 259 units and the terminator.
inline constexpr unsigned MAP_AUDIO_NAME_CHARS = 260;
// Faded values at or below it count as silent.
inline constexpr float MAP_AUDIO_SILENT = 0.0001f;
inline constexpr float MAP_AUDIO_FADE_TIME = 0.5f;

enum : uint32_t {
    MAP_AUDIO_EMITTER_OWN = 0,   // the player creates and places its own emitter
    MAP_AUDIO_EMITTER_NONE = 1,  // non-positional
};

// The sound engine the players talk to: AudioContext() unless a test gave
// another (null restores it).
Audio::IContext* MapAudioEngine();
void MapAudioSetEngine(Audio::IContext* engine);

class CMapAudioPlayer {
public:
    CMapAudioPlayer() = default;
    ~CMapAudioPlayer() { Stop(); }
    CMapAudioPlayer(const CMapAudioPlayer&) = delete;
    CMapAudioPlayer& operator=(const CMapAudioPlayer&) = delete;

    // Null stops and forgets the name (false). A new name or mode restarts;
    // the script starts once the faded value is audible. False when the
    // engine cannot make a script of the name (which is then forgotten).
    bool Play(const char16_t* name, uint32_t emitterMode);
    void Stop();
    void Advance(float dt);
    void SetTarget(float volume) { m_fader.target = volume; }
    void SetPosition(const Vec3& position);
    void SetVector(const Vec3& vector);
    // Stops at once, without fading out.
    void Silence();

    // Null when none.
    const char16_t* GetName() const { return m_name[0] ? m_name : nullptr; }
    bool HasName() const { return m_name[0] != 0; }
    float GetValue() const { return m_fader.value; }
    bool IsAudible() const { return m_fader.value > MAP_AUDIO_SILENT; }
    Audio::IScript* GetScript() const { return m_script; }
    uint32_t GetEmitterMode() const { return m_emitterMode; }

private:
    bool Start();

    char16_t m_name[MAP_AUDIO_NAME_CHARS] = {};
    Audio::IScript* m_script = nullptr;
    Audio::IEmitter* m_emitter = nullptr;
    MathSmoothDampState m_fader = {MAP_AUDIO_FADE_TIME, 0.0f, 0.0f, 0.0f};
    Vec3 m_position = {};
    Vec3 m_vector = {};
    uint32_t m_emitterMode = MAP_AUDIO_EMITTER_OWN;
};

class CMapAudioPlayerPair {
public:
    void SetNames(const char16_t* day, const char16_t* night, uint32_t emitterMode);
    void SetVolume(float volume) { m_volume = volume; }
    float GetVolume() const { return m_volume; }
    void SetPosition(const Vec3& position);
    void SetVector(const Vec3& vector);
    // The day player is wanted from a day weight of 0.5 on, else the night
    // player; a wanted player without a name gives way to the other.
    void Advance(float dt, float dayWeight);
    // Volume 0 and both players stopped at once.
    void Silence();
    void Stop();
    void Cue(Token64 cue, float delay);
    bool IsAudible() const { return m_day.IsAudible() || m_night.IsAudible(); }
    bool HasName() const { return m_day.HasName() || m_night.HasName(); }

    CMapAudioPlayer& Night() { return m_night; }
    CMapAudioPlayer& Day() { return m_day; }
    const CMapAudioPlayer& Night() const { return m_night; }
    const CMapAudioPlayer& Day() const { return m_day; }

private:
    CMapAudioPlayer m_night;
    CMapAudioPlayer m_day;
    float m_volume = 0.0f;
};

// PlayCue on the player's script, when it has one.
void MapAudioCuePlayer(CMapAudioPlayer& player, Token64 cue, float delay);

}  // namespace NMapAudio
