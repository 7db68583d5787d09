/*
 * Keeps each buss's device channel group in step with the buss: creation makes the group, Connect
 * places it in the mixing tree, and Update passes on volume changes. Apply only sets the fade's
 * target, so nothing reaches the device until the next Update.
 */
#include "Engine/Audio/AuBuss.h"

#include "Core/Common/Immortal.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuPool.h"

namespace Audio {

namespace {

TAudioPool<CBuss>& BussPool() {
    static TImmortal<TAudioPool<CBuss>> s_pool(AUDIO_STRIPE_SCRIPT);
    return s_pool.Get();
}

// A new channel group plays at full volume.
constexpr float BUSS_DEVICE_VOLUME_AT_START = 1.0f;

}  // namespace

CBuss::CBuss(const BussData* record) : THashKeyVal<Token64>(record->name), m_record(record) {
    m_volume.Set(1.0f, 0.0f);
    // Matches what the device already plays, so the first Update sends a volume only if it differs
    // from 1.
    m_sentVolume = BUSS_DEVICE_VOLUME_AT_START;
}

CBuss* CBuss::Create(const BussData* record) {
    CBuss* buss = BussPool().New(record);
    if (buss)
        AudioDevice()->CreateChannelGroup(&buss->m_channelGroup);
    return buss;
}

void CBuss::Destroy(CBuss* buss) {
    if (!buss)
        return;
    AudioDevice()->ReleaseChannelGroup(buss->m_channelGroup);
    BussPool().Delete(buss);
}

// The walk starts at this buss itself, so connecting a buss to itself is refused too. If A feeds
// B, B's Connect(A) walks A, then B, and finds the loop. Refusing loops also keeps this walk
// finite.
bool CBuss::FeedsInto(const CBuss* buss) const {
    for (const CBuss* step = this; step; step = step->m_output) {
        if (step == buss)
            return true;
    }
    return false;
}

void CBuss::Connect(CBuss* output) {
    if (output && output->FeedsInto(this)) {
        const CLogTokenText name(GetKey());
        const CLogTokenText outputName(output->GetKey());
        LogPrint(AUDIO_LOG_ERROR, u"Audio buss '%s' would feed itself through buss '%s'; it feeds the output",
                 name.Str(), outputName.Str());
        output = nullptr;
    }
    if (!output) {
        ConnectToOutputHead();
        return;
    }
    m_output = output;
    AudioDevice()->AddChannelGroup(output->m_channelGroup, m_channelGroup);
}

void CBuss::ConnectToOutputHead() {
    IDevice* device = AudioDevice();
    DspHandle head = 0;
    device->GetOutputDsp(&head);
    device->AddDspToChannelGroup(m_channelGroup, head);
}

void CBuss::Apply(const BussDynamicData& record, float blendTime) {
    m_volume.Set(record.volume, blendTime);
}

void CBuss::Update() {
    m_volume.Advance();
    const float volume = m_volume.GetCurrent();
    if (volume == m_sentVolume)
        return;
    m_sentVolume = volume;
    AudioDevice()->SetChannelGroupVolume(m_channelGroup, volume);
}

}  // namespace Audio
