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

// The material and decal kinds.
CEffect* EfCliCreateMaterialEffect(const CEffectArgs& args) {
    return new CEffectLeast(args);
}

CEffect* EfCliCreateDecalEffect(const CEffectArgs& args) {
    return new CEffectLeast(args);
}

}  // namespace EffectClient
