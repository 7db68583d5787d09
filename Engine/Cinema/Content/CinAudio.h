#pragma once
// Audio content: one cue script of the sound engine, named by a static
// path, that plays, pauses and stops with its sequence and takes the audio
// event keys of its track as script events.

#include "Engine/Cinema/Content/CinContent.h"

namespace Audio {
class IScript;
}

namespace Cinema {

// The static property that names the cue script.
inline constexpr uint8_t CIN_AUDIO_CUE_PROPERTY = 5;

// The cinema's sounds and voices: the sound engine's cue script of the
// named file, on no emitter, not started, with one reference for the
// caller (null when none).
Audio::IScript* CinAudioCreateSound(const char16_t* name);

class CAudio final : public CContent {
public:
    using CContent::CContent;
    ~CAudio() override;

    uint32_t Load() override;
    void Unload() override;
    void OnPause() override;
    void OnPlay() override;
    void Refresh() override;
    void OnResume() override;
    void OnSeek(float time) override;
    void OnStop() override;
    void OnTrigger(unsigned id, const TriggerKeyDataV33& key) override;
    void Update(float previous, float time) override;
    uint32_t IsReady() override;

    Audio::IScript* GetSound() const { return m_sound; }

private:
    // The script of the cue name, silent when hidden; false when the engine
    // gave none.
    bool CreateSound();
    void ReleaseSound();
    // Whether audio event keys already delivered come due again from the
    // time on.
    bool RedeliversKeys(float time) const;

    Audio::IScript* m_sound = nullptr;
    bool m_paused = false;
    float m_time = 0.0f;  // of the last advance: the keys before it were delivered
};

}  // namespace Cinema
