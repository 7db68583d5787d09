#include "Engine/Audio/AuSoundEffects.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuUtil.h"

namespace Audio {

// A channel set up again (played once more after it stopped) keeps one set.
void CSoundEffects::Create(ChannelHandle channel, bool isVoice, bool hasEmitter, uint32_t options) {
    Release();
    if (options & AUDIO_OPTION_NO_DSP)
        return;
    if (isVoice) {
        if (CDsp* follower = Add(DSP_TYPE_VOICE))
            AudioDevice()->AddDspToChannel(channel, follower->GetDeviceDsp());
        AudioDevice()->SetEndDelay(channel, SOUND_VOICE_END_DELAY);
    }
    // The filters hold and send their cut-offs; they are not put on the
    // channel (a one-pole low-pass at 20 kHz is not transparent).
    if (!hasEmitter)
        Add(DSP_TYPE_LOWPASS_SIMPLE);
    Add(DSP_TYPE_HIGHPASS_SIMPLE);
}

CDsp* CSoundEffects::Add(int32_t type) {
    CDsp* dsp = DspCreate(type);
    if (dsp)
        m_units.InsertTail(dsp, dsp->m_link);
    return dsp;
}

void CSoundEffects::SetParameters(IMetaSoundOwner* owner, float openness, float highPass) {
    if (CDsp* voice = Find(DSP_TYPE_VOICE); voice && owner)
        owner->SetPropertyFloat(SOUND_VOICE_LEVEL_PROPERTY, voice->GetParameter(0));
    if (CDsp* lowPass = Find(DSP_TYPE_LOWPASS_SIMPLE))
        lowPass->SetParameter(0, AudioLowPassToFilterValue(openness), 0.0f);
    if (CDsp* high = Find(DSP_TYPE_HIGHPASS_SIMPLE))
        high->SetParameter(0, AudioLowPassToFilterValue(highPass), 0.0f);
}

void CSoundEffects::Advance() {
    for (CDsp* dsp = m_units.Head(); dsp; dsp = m_units.Next(dsp))
        dsp->Advance();
}

void CSoundEffects::Release() {
    while (CDsp* dsp = m_units.Head()) {
        dsp->m_link.Unlink();
        DspDestroy(dsp);
    }
}

CDsp* CSoundEffects::Find(int32_t type) const {
    for (CDsp* dsp = m_units.Head(); dsp; dsp = m_units.Next(dsp)) {
        if (dsp->GetType() == type)
            return dsp;
    }
    return nullptr;
}

}  // namespace Audio
