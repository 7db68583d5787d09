/*
 * Most trigger keys act on a sequence at once. The voice key pauses the named sequence, starts a
 * voice wait and keeps the sequence's token, and Update resumes that sequence when the wait ends.
 * There is one wait per content, so a later voice key replaces an earlier one. Loading, unloading
 * and seeking drop the wait without resuming anything.
 */
#include "Engine/Cinema/Content/CinScript.h"

#include "Engine/Audio/AudioEmitter.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Cinema/CinScene.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Cinema/Content/CinText.h"

#include <cmath>

namespace Cinema {

// --- CCinVoiceWait -------------------------------------------------------------

void CCinVoiceWait::Start(Audio::IScript* voice, float extraSeconds) {
    // The new voice is referenced before Clear releases the old one, so restarting with the same
    // voice cannot drop its last reference in between.
    if (voice)
        voice->AddRef();
    Clear();
    m_voice = voice;
    m_stage = EStage::FOR_START;
    // A positive infinity would keep m_left above zero for ever, and a NaN would end the count on
    // its first step.
    m_extra = std::isfinite(extraSeconds) ? extraSeconds : 0.0f;
    m_left = 0.0f;
}

void CCinVoiceWait::Clear() {
    if (m_voice)
        m_voice->Release();
    m_voice = nullptr;
}

bool CCinVoiceWait::Advance(float elapsed) {
    if (!m_voice)
        return false;
    switch (m_stage) {
    case EStage::FOR_START:
        if (m_voice->IsPlaying()) {
            // The elapsed time is not subtracted in this call, because the rest is measured from
            // the current play position. A voice of length 0 goes to UNTIL_STOP, which does not
            // read m_left, so the extra seconds have no effect on it.
            const float length = m_voice->GetVoiceLength();
            m_stage = length > 0.0f ? EStage::COUNTING : EStage::UNTIL_STOP;
            m_left = length - m_voice->GetPlayTime() + m_extra;
        }
        return false;
    case EStage::COUNTING:
        m_left -= elapsed;
        if (m_left > 0.0f)
            return false;
        break;
    case EStage::UNTIL_STOP:
        if (m_voice->IsPlaying())
            return false;
        break;
    }
    // Clearing before the return makes the end reported once: the next call finds no voice and
    // returns false.
    Clear();
    return true;
}

// --- CScript -------------------------------------------------------------------

uint32_t CScript::Load() {
    m_wait.Clear();
    return 1;
}

void CScript::Unload() {
    m_wait.Clear();
}

void CScript::OnSeek(float) {
    m_wait.Clear();
}

CSequence* CScript::FindSequence(Token64 name) const {
    return GetScene()->FindSequence(name);
}

void CScript::OnTrigger(unsigned id, const TriggerKeyDataV33& key) {
    if (id != TRACK_SCRIPT_EVENTS)
        return;
    CSequence* sequence = GetSequence();
    // Null when token1 names no sequence, as with the run key, where it names a scene script. The
    // cases that use the pointer check it first.
    CSequence* named = FindSequence(key.token1);
    switch (key.flags1) {
    case CIN_SCRIPT_KEY_RUN_SCRIPT:
        GetScene()->RunScriptOn(key.token1, sequence);
        break;
    case CIN_SCRIPT_KEY_SEEK:
        if (std::isfinite(key.value1))
            sequence->Seek(key.value1);
        break;
    case CIN_SCRIPT_KEY_START_SEQUENCE:
        GetScene()->StartSequence(key.token1, key.flags2, key.flags3 != 0);
        break;
    case CIN_SCRIPT_KEY_PAUSE:
        sequence->Pause();
        break;
    case CIN_SCRIPT_KEY_PAUSE_SEQUENCE:
        if (named)
            named->Pause();
        break;
    case CIN_SCRIPT_KEY_STOP_SEQUENCE:
        if (named)
            named->Stop();
        break;
    case CIN_SCRIPT_KEY_WAIT_FOR_VOICE:
        if (named)
            WaitForVoice(named, key);
        break;
    default:
        break;
    }
}

// Without a text content named token2, or a text without a voice, nothing
// is waited for and the sequence stays paused.
void CScript::WaitForVoice(CSequence* named, const TriggerKeyDataV33& key) {
    named->Pause();
    const CContent* text = GetSequence()->FindContent(key.token2);
    Audio::IScript* voice = text && text->GetType() == CONTENT_TEXT ? static_cast<const CText*>(text)->GetVoice() : nullptr;
    m_wait.Start(voice, key.value1);
    m_waitSequence = key.token1;
}

void CScript::Update(float, float) {
    // The countdown runs on the context's elapsed time, not on the two sequence times passed in.
    if (!m_wait.Advance(CinemaContextGet()->GetElapsed()))
        return;
    // Looked up again by token instead of keeping a pointer, so a sequence that can no longer be
    // found is simply not resumed.
    if (CSequence* waiting = FindSequence(m_waitSequence))
        waiting->Resume();
}

}  // namespace Cinema
