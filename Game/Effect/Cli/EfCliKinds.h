#pragma once
// The entry points of the effect kinds and of the pieces the context owns
// for the post-processing, the level of detail and the render targets. The
// context's creation switch calls one factory per kind; each kind's own
// files define it. Client context thread only.

class IAgent;

namespace EffectClient {

class CEffect;
class IEffect;
struct CEffectArgs;
class CEffectPostProcAccum;
class CEffectLod;
class CEffectRenderTargetAtlas;

// The kinds (the definition's type decides which one the context creates).
CEffect* EfCliCreateAudioEffect(const CEffectArgs& args);
// Compound and team definitions.
CEffect* EfCliCreateCompoundEffect(const CEffectArgs& args);
CEffect* EfCliCreateDecalEffect(const CEffectArgs& args);
CEffect* EfCliCreateEmitterEffect(const CEffectArgs& args);
CEffect* EfCliCreateMaterialEffect(const CEffectArgs& args);
// Model, flux and streak definitions.
CEffect* EfCliCreateModelEffect(const CEffectArgs& args);
CEffect* EfCliCreatePostProcEffect(const CEffectArgs& args);
CEffect* EfCliCreateShakeEffect(const CEffectArgs& args);
CEffect* EfCliCreateShakeSpringEffect(const CEffectArgs& args);

// The post-process accumulator: reset at the start of each frame, summed
// into by the post-process effects, applied to the renderer at its end.
CEffectPostProcAccum* EfCliPostProcAccumCreate();
void EfCliPostProcAccumDestroy(CEffectPostProcAccum* accum);
void EfCliPostProcAccumReset(CEffectPostProcAccum* accum);
void EfCliPostProcAccumApply(CEffectPostProcAccum* accum);

// The level-of-detail state: its thresholds, the controlled agent it
// measures from and the sums of the model effects registered with it.
CEffectLod* EfCliLodCreate();
void EfCliLodDestroy(CEffectLod* lod);
void EfCliLodLoadSettings(CEffectLod* lod);
void EfCliLodRefreshControlledAgent(CEffectLod* lod);
// Every new effect is offered; only model effects count.
void EfCliLodRegister(CEffectLod* lod, CEffect* effect, IAgent* agent, IAgent* hostAgent);
void EfCliLodRemove(CEffectLod* lod, CEffect* effect);
void EfCliLodClear(CEffectLod* lod);

// The render-target atlas, made by CreateRenderTargets.
CEffectRenderTargetAtlas* EfCliAtlasCreate();
void EfCliAtlasDestroy(CEffectRenderTargetAtlas* atlas);
// The frame's pass around the effects' advance (the atlas may be null).
void EfCliAtlasBeginPass(CEffectRenderTargetAtlas* atlas);
void EfCliAtlasEndPass(CEffectRenderTargetAtlas* atlas);

}  // namespace EffectClient
