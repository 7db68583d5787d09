// The kinds and pieces not built yet: each entry goes when its own file
// defines it. A least kind plays nothing and ends in its first frame; the
// pieces do nothing.

#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Effect/Cli/EfCliKinds.h"

namespace EffectClient {

namespace {

class CEffectLeast final : public CEffect {
public:
    explicit CEffectLeast(const CEffectArgs& args) : CEffect(args.effectDef, args.durationMs, args.agent) {}

    void Advance(float, const Vec3&) override { Stop(); }
    bool AdvanceStopped(float, const Vec3&) override { return true; }
    void OnAttach(IModel*, IModel*, uint64_t, bool, bool) override {}
    void OnDetach() override {}
};

}  // namespace

// The model, flux and streak kinds, the post-process kind and accumulator,
// the level of detail and the render-target atlas.
CEffect* EfCliCreateModelEffect(const CEffectArgs& args) {
    return new CEffectLeast(args);
}

CEffect* EfCliCreatePostProcEffect(const CEffectArgs& args) {
    return new CEffectLeast(args);
}

CEffectPostProcAccum* EfCliPostProcAccumCreate() {
    return nullptr;
}

void EfCliPostProcAccumDestroy(CEffectPostProcAccum*) {}
void EfCliPostProcAccumReset(CEffectPostProcAccum*) {}
void EfCliPostProcAccumApply(CEffectPostProcAccum*) {}

CEffectLod* EfCliLodCreate() {
    return nullptr;
}

void EfCliLodDestroy(CEffectLod*) {}
void EfCliLodLoadSettings(CEffectLod*) {}
void EfCliLodRefreshControlledAgent(CEffectLod*) {}
void EfCliLodRegister(CEffectLod*, CEffect*, IAgent*, IAgent*) {}
void EfCliLodRemove(CEffectLod*, CEffect*) {}
void EfCliLodClear(CEffectLod*) {}

CEffectRenderTargetAtlas* EfCliAtlasCreate() {
    return nullptr;
}

void EfCliAtlasDestroy(CEffectRenderTargetAtlas*) {}
void EfCliAtlasBeginPass(CEffectRenderTargetAtlas*) {}
void EfCliAtlasEndPass(CEffectRenderTargetAtlas*) {}

}  // namespace EffectClient
