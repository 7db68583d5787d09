#pragma once
// Test support of the model effect: a host that notes the attach points
// its effects use and release.

#include "Game/Effect/Cli/EfCliHost.h"

#include <cstdint>
#include <vector>

namespace EffectClient {

class CEfModelTestHost final : public IEffectHost {
public:
    bool IsEffectShown(IEffect*) override { return true; }
    bool IsFileEffectShown(IEffect*) override { return true; }
    bool AcceptsMaterialEffects() override { return true; }
    void PlaceEffect(IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlayEffectAudio(uint64_t) override {}
    void OnEffectRemoved(IEffect*) override {}
    void OnEffectAdded(IEffect*) override {}
    void OnAttachPointUsed(IEffect*, uint64_t token) override { used.push_back(token); }
    void OnAttachPointReleased(IEffect*, uint64_t token) override { released.push_back(token); }

    std::vector<uint64_t> used;
    std::vector<uint64_t> released;
};

}  // namespace EffectClient
