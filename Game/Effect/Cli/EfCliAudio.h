#pragma once
// The audio kind: plays its sound once at the host, in the first frame
// after creation, and ends. Client context thread only.

#include "Game/Effect/Cli/EfCliEffect.h"

namespace EffectClient {

struct CEffectArgs;

class CEffectAudio final : public CEffect {
public:
    // An audio effect has no duration of its own.
    explicit CEffectAudio(const CEffectArgs& args);

    // Plays the definition's token at the host, then stops; without a host
    // it only stops.
    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override { return true; }
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override { Stop(); }
};

}  // namespace EffectClient
