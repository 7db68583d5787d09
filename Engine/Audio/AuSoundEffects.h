#pragma once
// A sound's engine effect units: a voice follower on a voice's channel
// (whose level the owning script reads as a float property), a low-pass for
// a sound without an emitter (one with an emitter is filtered through its
// occlusion) and a high-pass for every sound, whose cut-offs follow the
// sound's openness and high-pass amount. The units are made when the
// channel is set up, unless the engine runs with "nodsp", and released when
// the sound is suspended or destroyed. Update thread only.

#include "Core/Collections/List.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/Dsp/AuDsp.h"

namespace Audio {

class IMetaSoundOwner;

class CSoundEffects {
public:
    CSoundEffects() = default;
    ~CSoundEffects() { Release(); }
    CSoundEffects(const CSoundEffects&) = delete;
    CSoundEffects& operator=(const CSoundEffects&) = delete;

    // Makes the units for a channel just set up (none under "nodsp").
    void Create(ChannelHandle channel, bool isVoice, bool hasEmitter, uint32_t options);
    // Each pass: the follower's level to the script; the filters' cut-offs
    // from the low-pass openness and the high-pass amount, at once.
    void SetParameters(IMetaSoundOwner* owner, float openness, float highPass);
    // Each pass: the units advance their fades and send them.
    void Advance();
    void Release();

    bool IsEmpty() const { return m_units.IsEmpty(); }
    CDsp* Find(int32_t type) const;

private:
    CDsp* Add(int32_t type);

    TList<CDsp> m_units;
};

}  // namespace Audio
