#pragma once
// A buss: one device channel group that mixes categories and other busses.
// The busses form the tree that the settings' buss records describe; the
// mixer builds and drives it. Update thread only.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuScriptFormat.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Services/Token/Token.h"

namespace Audio {

class CBuss final : public THashKeyVal<Token64> {
public:
    explicit CBuss(const BussData* record);

    // A buss of the record's name with a new channel group and its volume
    // at 1; null when memory runs out.
    static CBuss* Create(const BussData* record);
    // Releases the channel group; the caller has unlinked the buss.
    static void Destroy(CBuss* buss);

    // Joins the tree: under the output buss's group, or, with none, to the
    // device's output head. An output whose chain leads back to this buss
    // would close a loop: that connection is refused with an Error line and
    // the buss feeds the output head.
    void Connect(CBuss* output);
    // The volume fades to the record's over blendTime seconds.
    void Apply(const BussDynamicData& record, float blendTime);
    // Advances the volume fade; a value other than the one the channel
    // group has goes to the device (a volume set at once counts too).
    void Update();

    const BussData* GetRecord() const { return m_record; }
    ChannelGroupHandle GetChannelGroup() const { return m_channelGroup; }
    // The buss this one feeds, or null (the master buss, or one on the
    // output head).
    CBuss* GetOutput() const { return m_output; }
    float GetVolume() const { return m_volume.GetCurrent(); }

    TLink<CBuss> m_mixerLink;

private:
    bool FeedsInto(const CBuss* buss) const;
    void ConnectToOutputHead();

    const BussData* m_record;
    ChannelGroupHandle m_channelGroup = 0;
    CBuss* m_output = nullptr;
    CLinearFade m_volume;
    float m_sentVolume;
};

}  // namespace Audio
