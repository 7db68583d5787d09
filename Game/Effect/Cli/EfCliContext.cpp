/*
 * Owns the client's effects and runs them each frame. Creation picks a class by definition type,
 * registers the effect for level of detail, links it at the list's tail and tells the listeners if
 * there is a host agent. Advance clears the per-frame sums, lets the effects add to them, then
 * hands the totals to the world; stopped effects are deleted in the same walk. Model files are
 * preloaded by reference count in a separate table. The context lives in a prop slot, and
 * EfCliContextGet returns null while that slot is empty.
 */
#include "Game/Effect/Cli/EfCliContext.h"

#include "Core/Basics/StrPtr.h"
#include "Core/Collections/TagList.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Prop.h"
#include "Core/Common/PropSlots.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliAgentFactory.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Game/Effect/Cli/EfCliKinds.h"

#include <algorithm>
#include <unordered_map>

namespace EffectClient {

namespace {

// Game-pad vibration starts at a magnitude and glides back to rest.
inline constexpr float EFFECT_RUMBLE_SMOOTH_TIME = 1.0f;
// The post-processing the effects may drive.
inline constexpr uint32_t EFFECT_POST_PROC_BITS = 0x4000;

// One distinct model file the effect definitions asked for.
struct CEffectPreload {
    // The definition that asked first.
    const Content::IEffectDef* effectDef = nullptr;
    // Null once the file was released.
    const char16_t* fileName = nullptr;
    // Preloads not yet released. At 0 the entry stays in the table with a null fileName, so that a
    // later preload loads the file again.
    uint32_t refCount = 0;
};

// The model file of a flux, model or streak definition; none for the others.
CStrPtr EffectModelFile(const Content::IEffectDef* effectDef) {
    switch (effectDef->GetEffectType()) {
    case Content::EFFECT_TYPE_FLUX:
        return effectDef->GetEffectFlux() ? effectDef->GetEffectFlux()->GetFileModel() : CStrPtr{};
    case Content::EFFECT_TYPE_MODEL:
        return effectDef->GetEffectModel() ? effectDef->GetEffectModel()->GetFileModel() : CStrPtr{};
    case Content::EFFECT_TYPE_STREAK:
        return effectDef->GetEffectStreak() ? effectDef->GetEffectStreak()->GetFileModel() : CStrPtr{};
    default:
        return {};
    }
}

// The kind of the definition's type; null (asserted) for an unknown type.
CEffect* EffectCreateKind(const CEffectArgs& args) {
    const uint32_t effectType = args.effectDef->GetEffectType();
    switch (effectType) {
    case Content::EFFECT_TYPE_AUDIO:
        return EfCliCreateAudioEffect(args);
    case Content::EFFECT_TYPE_COMPOUND:
    case Content::EFFECT_TYPE_TEAM:
        return EfCliCreateCompoundEffect(args);
    case Content::EFFECT_TYPE_DECAL:
        return EfCliCreateDecalEffect(args);
    case Content::EFFECT_TYPE_EMITTER:
        return EfCliCreateEmitterEffect(args);
    case Content::EFFECT_TYPE_FLUX:
    case Content::EFFECT_TYPE_MODEL:
    case Content::EFFECT_TYPE_STREAK:
        return EfCliCreateModelEffect(args);
    case Content::EFFECT_TYPE_MATERIAL:
        return EfCliCreateMaterialEffect(args);
    case Content::EFFECT_TYPE_POST_PROC:
        return EfCliCreatePostProcEffect(args);
    case Content::EFFECT_TYPE_SHAKE:
        return EfCliCreateShakeEffect(args);
    case Content::EFFECT_TYPE_SHAKE_SPRING:
        return EfCliCreateShakeSpringEffect(args);
    default:
        ASSERT_SWITCH_DEFAULT(effectType);
        return nullptr;
    }
}

class CContext final : public IContext {
public:
    CContext();
    ~CContext() override;
    // The world holds the address of m_agentFactory and the destructor frees the raw pointers, so
    // a copy would break both.
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    void Advance(float seconds) override;
    IEffect* CreateEffect(const Content::IEffectDef* effectDef, uint32_t durationMs, bool animationFlag,
                          bool isLocal, IAgent* hostAgent) override;
    IEffect* CreateEffectFrom(const CEffectArgs& args) override;
    void NotifyEffectCreated(IEffect* effect, IAgent* agent) override;
    void DestroyEffect(IEffect* effect, bool immediate) override;
    void LoadLodSettings() override { EfCliLodLoadSettings(m_lod); }
    void DestroyAllEffects() override;
    void DestroyHostEffects(IEffectHost* host) override;
    void NotifyHostEffects(IEffectHost* host, IModel* model) override;
    void CreateRenderTargets() override;
    void PreloadEffect(const Content::IEffectDef* effectDef) override;
    void SetMaterialIntensity(float intensity) override { m_materialIntensity = std::clamp(intensity, 0.0f, 1.0f); }
    void StartRumble(float magnitude, float smoothTime) override;
    void DestroyRenderTargets() override;
    void ReleasePreload(const Content::IEffectDef* effectDef) override;
    void AddNotify(IEffectContextNotify* listener) override;
    void RemoveNotify(IEffectContextNotify* listener) override;
    void RelayEffectEvent(uint32_t sourceAgentId, uint32_t targetAgentId, uint32_t effectDefId, uint32_t durationMs,
                          uint8_t placement, uint32_t valueA, uint32_t valueB) override;

    float GetMaterialIntensity() const override { return m_materialIntensity; }
    void AddShake(float magnitude) override { m_shakeSum += magnitude; }
    float GetShakeSum() const override { return m_shakeSum; }
    CEffectPostProcAccum* GetPostProcAccum() override { return m_postProcAccum; }
    CEffectLod* GetLod() override { return m_lod; }
    CEffectRenderTargetAtlas* GetRenderTargetAtlas() override { return m_atlas; }
    IEffect* GetNextEffect(const IEffect* effect) override {
        return effect ? m_effects.Next(static_cast<const CEffect*>(effect)) : m_effects.Head();
    }
    IEffectWorld* GetWorld() override { return m_world; }
    void SetWorld(IEffectWorld* world) override;

private:
    // Leaves the level-of-detail sums and the list, then goes.
    void DeleteEffect(CEffect* effect);
    // Calls call(effect) on every effect in list order. The successor is
    // held by a weak reference: a call may delete other effects (a host
    // that drops its effects), and effects created meanwhile join at the
    // tail and are called too.
    template <class F>
    void ForEachEffect(F call);
    // Deletes every effect the test picks.
    template <class F>
    void DeleteEffectsWhere(F picks);
    // Preloads the model file of a flux, model or streak definition.
    void PreloadModelFile(const Content::IEffectDef* effectDef);
    // The children of compound, emitter and team definitions.
    void PreloadChildren(const Content::IEffectDef* effectDef);

    // Keyed by the model file's hash, so definitions that name the same file share one entry.
    std::unordered_map<uint32_t, CEffectPreload> m_preloads;
    TList<CEffect> m_effects;
    float m_materialIntensity = 1.0f;
    TTagList<IEffectContextNotify> m_notifyList;
    CEffectPostProcAccum* m_postProcAccum;
    MathSmoothDampState m_rumble = {EFFECT_RUMBLE_SMOOTH_TIME, 0.0f, 0.0f, 0.0f};
    float m_shakeSum = 0.0f;
    CEffectAgentFactory m_agentFactory;
    // Null until CreateRenderTargets and again after DestroyRenderTargets; the pass calls in
    // Advance receive it either way.
    CEffectRenderTargetAtlas* m_atlas = nullptr;
    CEffectLod* m_lod;
    IEffectWorld* m_world;
};

CContext::CContext()
    : m_postProcAccum(EfCliPostProcAccumCreate()), m_lod(EfCliLodCreate()), m_world(EfCliGameWorld()) {
    m_world->RegisterAgentFactory(AGENT_TYPE_EFFECT, &m_agentFactory);
}

CContext::~CContext() {
    // The effects must go while m_lod and m_world still serve, since deleting them and releasing
    // the model files uses both. The atlas goes first, so effects deleted after it get null from
    // GetRenderTargetAtlas.
    DestroyRenderTargets();
    DestroyAllEffects();
    ASSERTMSG(m_notifyList.IsEmpty(), "!m_notifyList.Front()");
    m_world->UnregisterAgentFactory(AGENT_TYPE_EFFECT, &m_agentFactory);
    EfCliLodDestroy(m_lod);
    EfCliPostProcAccumDestroy(m_postProcAccum);
}

void CContext::SetWorld(IEffectWorld* world) {
    // The old world must forget the factory before the pointer changes, or it would keep an
    // address that dies with this context. Null selects the game's world again.
    m_world->UnregisterAgentFactory(AGENT_TYPE_EFFECT, &m_agentFactory);
    m_world = world ? world : EfCliGameWorld();
    m_world->RegisterAgentFactory(AGENT_TYPE_EFFECT, &m_agentFactory);
}

void CContext::Advance(float seconds) {
    EfCliLodRefreshControlledAgent(m_lod);
    // Both sums must be cleared before the loop, in which the effects add to them; otherwise each
    // frame would pile onto the last.
    EfCliPostProcAccumReset(m_postProcAccum);
    m_shakeSum = 0.0f;
    // Without a camera the effects see the origin as its position, and no camera shake is started
    // below.
    const bool cameraAvailable = m_world->IsCameraAvailable();
    const Vec3 cameraPosition = cameraAvailable ? m_world->GetCameraPosition() : Vec3{0.0f, 0.0f, 0.0f};
    EfCliAtlasBeginPass(m_atlas);
    ForEachEffect([&](CEffect* effect) {
        // FollowAgent runs for stopped effects too. An effect that stops in its Advance is deleted
        // by this loop in the next frame at the earliest, once AdvanceStopped answers true; while
        // it still has an agent it stays.
        effect->FollowAgent();
        if (!effect->IsStopped())
            effect->Advance(seconds, cameraPosition);
        else if (effect->AdvanceStopped(seconds, cameraPosition) && !effect->GetAgent())
            DeleteEffect(effect);
    });
    EfCliAtlasEndPass(m_atlas);
    EfCliPostProcAccumApply(m_postProcAccum);
    if (cameraAvailable)
        m_world->StartCameraShake(m_shakeSum);
    m_world->EnablePostProc(EFFECT_POST_PROC_BITS);
    // At exactly 0 the pad is left alone. The frame in which the glide reaches 0 still sends that
    // 0, so the vibration does not stay at its last strength.
    if (m_rumble.value != 0.0f) {
        MathSmoothDamp(&m_rumble, seconds);
        m_world->SetRumble(m_rumble.value);
    }
}

IEffect* CContext::CreateEffect(const Content::IEffectDef* effectDef, uint32_t durationMs, bool animationFlag,
                                bool isLocal, IAgent* hostAgent) {
    // The nullptr is the agent: effects made this way have none, so the frame loop can delete them
    // as soon as they are stopped and AdvanceStopped agrees.
    return CreateEffectFrom({effectDef, durationMs, animationFlag, nullptr, isLocal, hostAgent});
}

IEffect* CContext::CreateEffectFrom(const CEffectArgs& args) {
    ASSERTMSG(args.effectDef, "effectDef");
    if (!args.effectDef)
        return nullptr;
    CEffect* effect = EffectCreateKind(args);
    if (!effect)
        return nullptr;
    EfCliLodRegister(m_lod, effect, args.agent, args.hostAgent);
    m_effects.UseLinkOf(effect, effect->m_link);
    m_effects.Link(effect, LIST_LINK_BEFORE);
    // Announced last, so a listener already finds the effect registered and linked. Without a host
    // agent nobody is told.
    if (args.hostAgent)
        NotifyEffectCreated(effect, args.hostAgent);
    return effect;
}

void CContext::NotifyEffectCreated(IEffect* effect, IAgent* agent) {
    m_notifyList.NotifyAll(&IEffectContextNotify::OnEffectCreated, effect, agent);
}

void CContext::DestroyEffect(IEffect* effect, bool immediate) {
    ASSERTMSG(effect, "effectPtr");
    if (!effect)
        return;
    // The cast relies on every IEffect being a CEffect. With immediate set the effect is freed
    // before the return and the caller's pointer is dead; otherwise it stays in the list for
    // Advance to delete.
    CEffect* base = static_cast<CEffect*>(effect);
    if (immediate)
        DeleteEffect(base);
    else
        base->Stop();
}

void CContext::DeleteEffect(CEffect* effect) {
    // The effect must leave the sums and the list while it still exists, since both calls use it.
    // Stop is not called here.
    EfCliLodRemove(m_lod, effect);
    effect->m_link.Unlink();
    effect->ReleaseAgent();
    delete effect;
}

template <class F>
void CContext::ForEachEffect(F call) {
    TEffectRef next(m_effects.Head());
    while (CEffect* effect = static_cast<CEffect*>(next.Get())) {
        // Read before the call, which may delete the current effect. A successor deleted during
        // the call reads as null and ends the walk, so a caller that must reach every effect
        // repeats it, as DestroyAllEffects does.
        next.Set(m_effects.Next(effect));
        call(effect);
    }
}

template <class F>
void CContext::DeleteEffectsWhere(F picks) {
    ForEachEffect([&](CEffect* effect) {
        if (picks(effect))
            DeleteEffect(effect);
    });
}

void CContext::DestroyAllEffects() {
    // A deleted compound stops its children, which stay in the list: the
    // walk goes on until the list is empty.
    while (!m_effects.IsEmpty())
        DeleteEffectsWhere([](CEffect*) { return true; });
    EfCliLodClear(m_lod);
    // Entries at count 0 have a null name and were already released. Clearing the table drops all
    // counts, so a later ReleasePreload for these files finds nothing and returns.
    for (auto& [key, preload] : m_preloads) {
        if (preload.fileName)
            m_world->ReleaseModelFile(preload.fileName);
    }
    m_preloads.clear();
}

void CContext::DestroyHostEffects(IEffectHost* host) {
    // Deletes at once rather than stopping. A null host would pick the effects that have no host.
    DeleteEffectsWhere([host](CEffect* effect) { return effect->GetHost() == host; });
}

void CContext::NotifyHostEffects(IEffectHost* host, IModel* model) {
    ForEachEffect([&](CEffect* effect) {
        if (effect->GetHost() == host)
            effect->OnHostModelChanged(model);
    });
}

void CContext::CreateRenderTargets() {
    if (!m_atlas)
        m_atlas = EfCliAtlasCreate();
}

void CContext::DestroyRenderTargets() {
    EfCliAtlasDestroy(m_atlas);
    m_atlas = nullptr;
}

void CContext::PreloadEffect(const Content::IEffectDef* effectDef) {
    ASSERTMSG(effectDef, "effectDef");
    if (!effectDef)
        return;
    const uint32_t effectType = effectDef->GetEffectType();
    if (effectType >= Content::EFFECT_TYPES) {
        ASSERT_ALWAYS("No valid case for switch variable 'effectDef->GetEffectType()'");
        return;
    }
    // PreloadChildren calls back into PreloadEffect, so nested groups are followed to any depth. A
    // definition must not contain itself, or the recursion would not end.
    PreloadChildren(effectDef);
    PreloadModelFile(effectDef);
}

void CContext::PreloadChildren(const Content::IEffectDef* effectDef) {
    if (const Content::IEffectCompound* compound = effectDef->GetEffectCompound()) {
        for (uint32_t index = 0; index < compound->GetEffectCount(); ++index) {
            if (const Content::IEffectDef* child = compound->GetEffect(index))
                PreloadEffect(child);
        }
    }
    if (const Content::IEffectEmitter* emitter = effectDef->GetEffectEmitter()) {
        if (const Content::IEffectDef* child = emitter->GetEffect())
            PreloadEffect(child);
    }
    if (const Content::IEffectTeam* team = effectDef->GetEffectTeam()) {
        // Both team lists are loaded, because the host's attitude decides which one plays only
        // when the effect is created.
        for (uint32_t index = 0; index < team->GetEffectAllyCount(); ++index) {
            if (const Content::IEffectDef* child = team->GetEffectAlly(index))
                PreloadEffect(child);
        }
        for (uint32_t index = 0; index < team->GetEffectEnemyCount(); ++index) {
            if (const Content::IEffectDef* child = team->GetEffectEnemy(index))
                PreloadEffect(child);
        }
    }
}

void CContext::PreloadModelFile(const Content::IEffectDef* effectDef) {
    const CStrPtr file = EffectModelFile(effectDef);
    if (file.IsNull())
        return;
    // With two definitions naming one file, the first adds the entry, loads the file and counts 1;
    // the second only raises the count to 2. The entry keeps the name's pointer, not its text, so
    // the string must outlive the preload.
    auto [found, added] = m_preloads.try_emplace(file.GetHash());
    CEffectPreload& preload = found->second;
    if (added)
        preload.effectDef = effectDef;
    if (!preload.fileName) {
        m_world->PreloadModelFile(file.GetStr());
        preload.fileName = file.GetStr();
    }
    ++preload.refCount;
}

void CContext::ReleasePreload(const Content::IEffectDef* effectDef) {
    ASSERTMSG(effectDef, "effectDef");
    if (!effectDef)
        return;
    const CStrPtr file = EffectModelFile(effectDef);
    const auto found = file.IsNull() ? m_preloads.end() : m_preloads.find(file.GetHash());
    // The zero test keeps the unsigned count from wrapping when releases outnumber preloads. From
    // a count of 2 the first release leaves 1, the second reaches 0 and releases the file. Only
    // this definition's own file is counted down, not those of its children.
    if (found == m_preloads.end() || !found->second.refCount)
        return;
    CEffectPreload& preload = found->second;
    if (--preload.refCount == 0 && preload.fileName) {
        m_world->ReleaseModelFile(preload.fileName);
        preload.fileName = nullptr;
    }
}

void CContext::StartRumble(float magnitude, float smoothTime) {
    if (!m_world->IsRumbleEnabled())
        return;
    // The strength goes out at once, and Advance lets it sink from its next call on. Clearing the
    // velocity keeps an earlier glide from carrying over; a magnitude of 0 ends a running rumble.
    m_rumble.value = magnitude;
    m_rumble.velocity = 0.0f;
    m_rumble.smoothTime = smoothTime;
    m_world->SetRumble(magnitude);
}

void CContext::AddNotify(IEffectContextNotify* listener) {
    ASSERTMSG(!m_notifyList.Contains(listener), "!iterator.IsValid()");
    m_notifyList.AddUnique(listener);
}

void CContext::RemoveNotify(IEffectContextNotify* listener) {
    ASSERTMSG(m_notifyList.Contains(listener), "iterator.IsValid()");
    m_notifyList.RemoveTag(listener);
}

void CContext::RelayEffectEvent(uint32_t sourceAgentId, uint32_t targetAgentId, uint32_t effectDefId,
                                uint32_t durationMs, uint8_t placement, uint32_t valueA, uint32_t valueB) {
    IAgent* targetAgent = m_world->GetAgentById(targetAgentId);
    // An event for an unknown target is dropped, but an unknown source is passed on as null, so
    // listeners must expect that.
    if (!targetAgent)
        return;
    IAgent* sourceAgent = m_world->GetAgentById(sourceAgentId);
    m_notifyList.ForEach([&](IEffectContextNotify* listener) {
        listener->OnEffectEvent(sourceAgent, m_world->GetEffectDef(effectDefId), targetAgent, durationMs,
                                placement, valueA, valueB);
    });
}

struct EffectContextSlotSetup {
    EffectContextSlotSetup() {
        PropRegisterCreateProc(PROP_SLOT_EFFECT_CLIENT, EfCliContextCreate);
        PropRegisterDestroyProc(PROP_SLOT_EFFECT_CLIENT, EfCliContextDestroy);
    }
} s_effectContextSlotSetup;

}  // namespace

bool EfCliReadCreationData(const uint8_t* bytes, uint32_t byteCount, EffectAgentCreationData* out) {
    // Refused input leaves out untouched. The reads run through byte 12 (4 + 4 + 1 + 4 = 13
    // bytes), so the required size must be at least 13.
    if (!bytes || byteCount != EFFECT_AGENT_CREATION_BYTES)
        return false;
    const auto word = [bytes](uint32_t offset) {
        // Lowest byte first, whatever the machine's byte order: the bytes 10 27 00 00 in hex give
        // 0x2710, that is 10000. Reading byte by byte also allows offset 9, which is not aligned.
        return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
               uint32_t(bytes[offset + 3]) << 24;
    };
    out->effectDefId = word(0);
    out->durationMs = word(4);
    out->reserved = bytes[8];
    out->hostAgentId = word(9);
    return true;
}

}  // namespace EffectClient

EffectClient::IContext* EfCliContextGet() {
    PropContext* const context = PropContextGet();
    return context ? static_cast<EffectClient::IContext*>(context->slots[PROP_SLOT_EFFECT_CLIENT]) : nullptr;
}

void* EfCliContextCreate() {
    // The slot stores a void pointer, so the type put in must be the one taken out: IContext here,
    // in EfCliContextGet and in EfCliContextDestroy.
    return static_cast<EffectClient::IContext*>(new EffectClient::CContext());
}

void EfCliContextDestroy(void* context) {
    delete static_cast<EffectClient::IContext*>(context);
}
