#pragma once
// The material effect: overrides the look of its host's model for a while.
// It tints, blends, rim-lights or fades the model through a material
// constant (the model's tint technique and value), or replaces its material
// with another material file, blending in after a delay and out once it
// stops. The host decides which of its material effects shows
// (IEffectHost::IsEffectShown, IsFileEffectShown). Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Game/Content/ContentFields.h"
#include "Game/Effect/Cli/EfCliEffect.h"
#include "Services/Token/Token.h"

#include <cstdint>

class IModel;

namespace Content {
class IEffectMaterial;
}

namespace EffectClient {

struct CEffectArgs;

// The material constants the operations write (the model's tint
// techniques).
inline constexpr Token64 EFFECT_MATERIAL_TOKEN_ADD = 0x00001081ull;
inline constexpr Token64 EFFECT_MATERIAL_TOKEN_BLEND = 0x00471582ull;
inline constexpr Token64 EFFECT_MATERIAL_TOKEN_MOD2X = 0x018011EDull;
inline constexpr Token64 EFFECT_MATERIAL_TOKEN_RIM_LIGHT = 0x000000A20E963532ull;
inline constexpr Token64 EFFECT_MATERIAL_TOKEN_TRANSPARENT = 0x0051C59061370654ull;
// The model's own technique: writing zeros into it takes an override off.
inline constexpr Token64 EFFECT_MATERIAL_TOKEN_DEFAULT = 0x0002CC22ull;
// The texture slots a File material keeps from the model it replaces.
inline constexpr Token64 EFFECT_MATERIAL_SLOT_DIFFUSE = 0x0002CC22ull;
inline constexpr Token64 EFFECT_MATERIAL_SLOT_SECOND = 0x0000100B5816C9EEull;
// Definition flag: the override also goes to the models linked to the host
// model.
inline constexpr uint32_t EFFECT_MATERIAL_FLAG_APPLY_TO_LINKED = 0x1;
// The shortest blend, in seconds.
inline constexpr float EFFECT_MATERIAL_MIN_BLEND_SECONDS = 0.01f;

// The constant an operation writes for a colour (held blue, green, red,
// alpha in memory), the fade (1 no effect, 0 full effect) and the
// context's material intensity. False for the operations that write no
// constant (File, Outline) and for unknown ones.
bool EfCliMaterialConstant(uint32_t operation, const Content::ContentColorRgba& color, float fade, float intensity,
                           Token64* token, float value[4]);

class CEffectMaterial final : public CEffect {
public:
    explicit CEffectMaterial(const CEffectArgs& args);
    // Detaches from the host model, or else leaves the host.
    ~CEffectMaterial() override;

    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float seconds, const Vec3& cameraPosition) override;
    void OnStop() override;
    // File materials only: swaps the host model's material once the model
    // has loaded and the host shows this effect; else stays pending.
    void OnReapply() override;
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override;
    void OnHostModelChanged(IModel* model) override;
    // Moves the fade toward its target and writes the operation's constant
    // on the host model while the host shows the effect.
    virtual void ApplyBlend(float seconds);

    float GetFade() const { return m_blend.value; }
    uint32_t GetElapsedMs() const { return m_elapsed; }
    bool IsReapplyPending() const { return m_reapplyPending != 0; }
    IModel* GetHostModel() const { return m_hostModel; }

private:
    const Content::IEffectMaterial* Record() const;
    bool ToLinked() const;
    void StartBlend(uint32_t blendMs, float from, float to);
    // Takes a counted reference to model (may be null) and drops the old.
    void SetHostModel(IModel* model);

    uint32_t m_elapsed = 0;
    MathSmoothDampState m_blend = {};
    IModel* m_hostModel = nullptr;
    uint32_t m_reapplyPending = 0;
};

}  // namespace EffectClient
