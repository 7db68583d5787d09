#pragma once
// Script content (type 11): the trigger keys of its script track run scene
// scripts, seek, start, pause and stop sequences, and hold a sequence
// paused while a text's voice line plays (docs/cinema-script.md).

#include "Engine/Cinema/Content/CinContent.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {
class IScript;
}

namespace Cinema {

// TriggerKeyDataV33::flags1 of a script key.
enum ECinScriptKey : uint8_t {
    CIN_SCRIPT_KEY_RUN_SCRIPT = 0,      // the scene script token1, for this sequence
    CIN_SCRIPT_KEY_SEEK = 1,            // this sequence to value1
    CIN_SCRIPT_KEY_START_SEQUENCE = 2,  // token1, placement flags2, current when flags3
    CIN_SCRIPT_KEY_PAUSE = 3,           // this sequence (also the scene's skip point)
    CIN_SCRIPT_KEY_PAUSE_SEQUENCE = 4,  // token1
    CIN_SCRIPT_KEY_STOP_SEQUENCE = 5,   // token1
    CIN_SCRIPT_KEY_WAIT_FOR_VOICE = 6,  // pause token1 until the voice of the text token2 ends
};

// The wait for a voice line: once the voice reports playing, its length
// minus its position plus the extra seconds, counted down by the elapsed
// time; a voice without a length is waited for until it stops playing.
// Holds a reference on the voice.
class CCinVoiceWait {
public:
    CCinVoiceWait() = default;
    ~CCinVoiceWait() { Clear(); }
    CCinVoiceWait(const CCinVoiceWait&) = delete;
    CCinVoiceWait& operator=(const CCinVoiceWait&) = delete;

    void Start(Audio::IScript* voice, float extraSeconds);
    // Forgets the wait and lets the voice go.
    void Clear();
    // True once the wait is over (the wait is then cleared).
    bool Advance(float elapsed);
    bool IsWaiting() const { return m_voice != nullptr; }

private:
    enum class EStage : uint8_t { FOR_START, COUNTING, UNTIL_STOP };

    Audio::IScript* m_voice = nullptr;
    EStage m_stage = EStage::FOR_START;
    float m_extra = 0.0f;
    float m_left = 0.0f;
};

class CScript final : public CContent {
public:
    using CContent::CContent;

    uint32_t Load() override;
    void Unload() override;
    void OnSeek(float time) override;
    void OnTrigger(unsigned id, const TriggerKeyDataV33& key) override;
    void Update(float previous, float time) override;

    // A sequence is held paused until a voice line ends.
    bool IsWaiting() const { return m_wait.IsWaiting(); }

private:
    CSequence* FindSequence(Token64 name) const;
    void WaitForVoice(CSequence* named, const TriggerKeyDataV33& key);

    CCinVoiceWait m_wait;
    Token64 m_waitSequence = 0;
};

}  // namespace Cinema
