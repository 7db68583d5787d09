#include "Game/Effect/Cli/EfCliAudio.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Effect/Cli/EfCliKinds.h"

namespace EffectClient {

CEffectAudio::CEffectAudio(const CEffectArgs& args) : CEffect(args.effectDef, 0, args.agent) {}

void CEffectAudio::Advance(float seconds, const Vec3& cameraPosition) {
    const Content::IEffectAudio* audio = GetEffectDef()->GetEffectAudio();
    ASSERTMSG(audio, "audio");
    // The server may make an effect agent without a host: its sound has
    // nowhere to play.
    if (audio && GetHost())
        GetHost()->PlayEffectAudio(audio->GetAudioToken());
    Stop();
}

void CEffectAudio::OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) {
    ASSERTMSG(GetHost(), "m_host");
}

CEffect* EfCliCreateAudioEffect(const CEffectArgs& args) {
    return new CEffectAudio(args);
}

}  // namespace EffectClient
