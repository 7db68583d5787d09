/*
 * Drives one timed override on a host's model: a damped fade becomes a four-float constant written
 * with SetTint as frames advance, while a File record swaps the material and resets it on detach.
 * Advance runs the delay, blend-in and duration; stopping restarts the clock and turns the fade
 * round, and AdvanceStopped reports when the blend-out is over. Attach, model change and detach
 * keep the host's list and the counted model pointer in step, and the host is asked before each
 * write whether this effect shows.
 */
#include "Game/Effect/Cli/EfCliMaterial.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Model/IModel.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Effect/Cli/EfCliContext.h"
#include "Game/Effect/Cli/EfCliHost.h"
#include "Game/Effect/Cli/EfCliKinds.h"

#include <algorithm>
#include <cstring>

namespace EffectClient {

namespace {

// The colour as floats R, G, B, A (the bytes are held blue, green, red,
// alpha).
void EfCliMaterialColor(const Content::ContentColorRgba& color, float out[4]) {
    // The member named blue carries the red byte and red the blue one. A colour of red 255, green
    // 0, blue 51, alpha 102 comes out as 1, 0, 0.2, 0.4.
    out[0] = color.blue / 255.0f;
    out[1] = color.green / 255.0f;
    out[2] = color.red / 255.0f;
    out[3] = color.alpha / 255.0f;
}

}  // namespace

bool EfCliMaterialConstant(uint32_t operation, const Content::ContentColorRgba& color, float fade, float intensity,
                           Token64* token, float value[4]) {
    float c[4];
    EfCliMaterialColor(color, c);
    const float w = 1.0f - fade;
    switch (operation) {
        case Content::EFFECT_MATERIAL_OPERATION_ADD:
            *token = EFFECT_MATERIAL_TOKEN_ADD;
            for (int i = 0; i < 4; ++i)
                value[i] = c[i] * intensity * w;
            return true;
        case Content::EFFECT_MATERIAL_OPERATION_BLEND:
            *token = EFFECT_MATERIAL_TOKEN_BLEND;
            // Only alpha carries the fade and intensity; the colour stays whole. Alpha 0.4 at fade
            // 0.5 and intensity 1 gives 0.2.
            value[0] = c[0];
            value[1] = c[1];
            value[2] = c[2];
            value[3] = c[3] * intensity * w;
            return true;
        case Content::EFFECT_MATERIAL_OPERATION_MOD2X:
            *token = EFFECT_MATERIAL_TOKEN_MOD2X;
            for (int i = 0; i < 4; ++i) {
                // 0.5 is the neutral value: intensity scales the distance from it, then the fade
                // pulls the result back to it. A component of 1 at intensity 0.5 and fade 0.5 goes
                // to 0.75, then 0.625.
                const float scaled = (c[i] - 0.5f) * intensity + 0.5f;
                value[i] = scaled + (0.5f - scaled) * fade;
            }
            return true;
        case Content::EFFECT_MATERIAL_OPERATION_RIM_LIGHT:
            *token = EFFECT_MATERIAL_TOKEN_RIM_LIGHT;
            // Maps 0..1 onto -2..2, ignoring intensity. The fade scales alpha before the shift, so
            // alpha 0.4 at fade 0.5 gives -1.2 and a full fade gives -2.
            value[0] = 4.0f * c[0] - 2.0f;
            value[1] = 4.0f * c[1] - 2.0f;
            value[2] = 4.0f * c[2] - 2.0f;
            value[3] = 4.0f * c[3] * w - 2.0f;
            return true;
        case Content::EFFECT_MATERIAL_OPERATION_TRANSPARENT:
            *token = EFFECT_MATERIAL_TOKEN_TRANSPARENT;
            value[0] = c[0];
            value[1] = c[1];
            value[2] = c[2];
            // Fades toward opaque rather than toward zero: alpha 0.4 at fade 0.5 gives 0.7.
            // Intensity plays no part.
            value[3] = c[3] + (1.0f - c[3]) * fade;
            return true;
        default:  // File swaps the material instead; Outline writes nothing
            return false;
    }
}

CEffectMaterial::CEffectMaterial(const CEffectArgs& args) : CEffect(args.effectDef, args.durationMs, args.agent) {
    const Content::IEffectMaterial* record = Record();
    StartBlend(record ? EfCliTimeMs(record->GetBlendIn()) : 0, 1.0f, 0.0f);
}

CEffectMaterial::~CEffectMaterial() {
    // Runs while this class's overrides still apply; from a base destructor, OnDetach here could
    // no longer be reached.
    if (m_hostModel)
        Detach();
    else if (IEffectHost* host = GetHost())
        host->OnEffectRemoved(this);
}

const Content::IEffectMaterial* CEffectMaterial::Record() const {
    const Content::IEffectDef* def = GetEffectDef();
    return def ? def->GetEffectMaterial() : nullptr;
}

bool CEffectMaterial::ToLinked() const {
    const Content::IEffectMaterial* record = Record();
    return record && (record->GetFlags() & EFFECT_MATERIAL_FLAG_APPLY_TO_LINKED);
}

void CEffectMaterial::StartBlend(uint32_t blendMs, float from, float to) {
    // The floor keeps the smoothing time above zero for records without a blend. Clearing the
    // velocity keeps a blend-out from inheriting the blend-in's motion.
    m_blend.smoothTime = std::max(float(blendMs) / 1000.0f, EFFECT_MATERIAL_MIN_BLEND_SECONDS);
    m_blend.value = from;
    m_blend.target = to;
    m_blend.velocity = 0.0f;
}

void CEffectMaterial::SetHostModel(IModel* model) {
    // The new reference is taken before the old is dropped, so passing the model already held
    // cannot free it.
    if (model)
        model->AddRef();
    if (m_hostModel)
        m_hostModel->Release();
    m_hostModel = model;
}

void CEffectMaterial::Advance(float seconds, const Vec3&) {
    const Content::IEffectMaterial* record = Record();
    if (!record) {
        Stop();
        return;
    }
    if (m_reapplyPending)
        Reapply();
    m_elapsed += EfCliElapsedMs(seconds);
    if (m_elapsed < EfCliTimeMs(record->GetDelay()))
        return;
    // The time counts from creation, so the delay is part of it.
    const uint64_t runMs = uint64_t(EfCliTimeMs(record->GetBlendIn())) + EfCliTimeMs(record->GetDuration());
    // The sum is 64-bit because 4294967295 + 2 ms would wrap to 1 and stop the effect at once.
    // With delay 300, blend-in 200 and duration 1000 the stop comes at 1200 ms; a delay longer
    // than the sum postpones it until the delay ends.
    if (!IsUnlimited() && m_elapsed >= runMs)
        Stop();
    ApplyBlend(seconds);
}

void CEffectMaterial::OnStop() {
    const Content::IEffectMaterial* record = Record();
    // The fade restarts from full effect, whatever value it had reached, and m_elapsed now counts
    // from the stop.
    StartBlend(record ? EfCliTimeMs(record->GetBlendOut()) : 0, 0.0f, 1.0f);
    m_elapsed = 0;
}

bool CEffectMaterial::AdvanceStopped(float seconds, const Vec3&) {
    const Content::IEffectMaterial* record = Record();
    if (!record)
        return true;
    if (m_reapplyPending)
        Reapply();
    ApplyBlend(seconds);
    m_elapsed += EfCliElapsedMs(seconds);
    // With no blend-out this is true in the first stopped frame, after one last write.
    return m_elapsed >= EfCliTimeMs(record->GetBlendOut());
}

void CEffectMaterial::ApplyBlend(float seconds) {
    // The fade moves even while the host shows another effect, so a later takeover continues at
    // the current value.
    MathSmoothDamp(&m_blend, seconds);
    IEffectHost* host = GetHost();
    const Content::IEffectMaterial* record = Record();
    if (!host || !m_hostModel || !record || !host->AcceptsMaterialEffects() || !host->IsEffectShown(this))
        return;
    const IContext* context = EfCliContextGet();
    const float intensity = context ? context->GetMaterialIntensity() : 1.0f;
    Token64 token = 0;
    float value[4];
    if (EfCliMaterialConstant(record->GetOperation(), record->GetColor(), m_blend.value, intensity, &token, value))
        m_hostModel->SetTint(token, value, ToLinked());
}

void CEffectMaterial::OnReapply() {
    const Content::IEffectMaterial* record = Record();
    if (!record || record->GetOperation() != Content::EFFECT_MATERIAL_OPERATION_FILE)
        return;
    // Set before the checks, so an early return leaves the swap pending for Advance or
    // AdvanceStopped to retry.
    m_reapplyPending = 1;
    IEffectHost* host = GetHost();
    if (!m_hostModel || !host || !m_hostModel->IsReady(3) || !host->IsFileEffectShown(this))
        return;  // tried again next frame
    // The new material keeps the model's own textures of these two slots.
    CIGrTexture* textures[2] = {m_hostModel->FindBlitTexture(EFFECT_MATERIAL_SLOT_DIFFUSE),
                                m_hostModel->FindBlitTexture(EFFECT_MATERIAL_SLOT_SECOND)};
    const bool linked = ToLinked();
    const auto swap = [&](const CStrPtr& file, Token64 token, const Content::ContentColorRgba& color) {
        m_hostModel->SetMaterialOverride(file.GetStr(), token, 2, textures, 0, 0, linked);
        uint8_t bytes[4];
        std::memcpy(bytes, &color, sizeof(bytes));
        m_hostModel->SetColor(bytes, linked);
    };
    // Without sub-tokens a single swap with token 0 covers the whole material. The same two
    // textures go to each swap, so their references are released only after the last one.
    const uint32_t subTokens = record->GetSubTokenCount();
    if (!subTokens)
        swap(record->GetFileMaterial(), 0, record->GetColor());
    for (uint32_t i = 0; i < subTokens; ++i) {
        const Content::IEffectMaterialSubToken* sub = record->GetSubToken(i);
        swap(sub->GetFileMaterial(), sub->GetToken(), sub->GetColor());
    }
    for (CIGrTexture* texture : textures) {
        if (texture)
            GrTextureRelease(texture);
    }
    m_reapplyPending = 0;
}

void CEffectMaterial::OnAttach(IModel* target, IModel*, uint64_t, bool, bool) {
    IEffectHost* host = GetHost();
    ASSERTMSG(host, "m_host");
    if (!host)
        return;
    // The host must know the effect first, since ApplyBlend asks it whether this one is shown.
    host->OnEffectAdded(this);
    SetHostModel(target);
    Reapply();
    // Without a delay the override shows at once.
    Advance(0.0f, Vec3{});
}

void CEffectMaterial::OnHostModelChanged(IModel* model) {
    IEffectHost* host = GetHost();
    if (!host)
        return;
    // OnDetach cleans the old model but leaves the host link, which ApplyBlend reads again below.
    // Advancing by zero seconds adds nothing to the effect's age.
    OnDetach();
    host->OnEffectAdded(this);
    SetHostModel(model);
    Reapply();
    Advance(0.0f, Vec3{});
}

void CEffectMaterial::OnDetach() {
    IEffectHost* host = GetHost();
    const Content::IEffectMaterial* record = Record();
    if (!host)
        return;
    if (m_hostModel && record) {
        if (record->GetOperation() != Content::EFFECT_MATERIAL_OPERATION_FILE) {
            // Asked before OnEffectRemoved, while the host still counts this effect; a hidden
            // effect must not wipe the constant of the one shown.
            if (host->IsEffectShown(this)) {
                const float zeros[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                m_hostModel->SetTint(EFFECT_MATERIAL_TOKEN_DEFAULT, zeros, ToLinked());
            }
        } else if (!m_reapplyPending && host->IsFileEffectShown(this)) {
            m_hostModel->ResetMaterial(0);
        }
    }
    // The character host then reapplies the material effects it still holds.
    host->OnEffectRemoved(this);
    SetHostModel(nullptr);
}

CEffect* EfCliCreateMaterialEffect(const CEffectArgs& args) {
    return new CEffectMaterial(args);
}

}  // namespace EffectClient
