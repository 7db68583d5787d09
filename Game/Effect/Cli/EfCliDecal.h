#pragma once
// The decal effect: puts one decal (a projected material, such as a scorch
// mark or a spell circle on the ground) into the current map's decal module
// where the effect was placed, once its delay has passed, and ends at once;
// the decal lives on in the map for its own lifetime. Client context thread
// only.

#include "Core/Basics/MathTransform.h"
#include "Game/Effect/Cli/EfCliEffect.h"

#include <cstdint>

struct MapDecalDef;

namespace Content {
class IEffectDecal;
}

namespace EffectClient {

struct CEffectArgs;

// The material constant a decal effect sets: the definition's shader
// constant.
inline constexpr uint32_t EFFECT_DECAL_CONSTANT_NAME = 0x3046D1C2u;
// The id a decal effect asks the map for: any free one.
inline constexpr uint64_t EFFECT_DECAL_ANY_ID = 0xFFFFFFFFFFFFFFFFull;

// Where decal effects put their decals.
class IEffectDecalMap {
public:
    virtual void AddDecal(const MapDecalDef& decal, uint64_t id) = 0;

protected:
    ~IEffectDecalMap() = default;
};

// The calling thread's decal map from now on; null for the current map's
// decal module (nothing without a map or without the module). Answers the
// previous one.
IEffectDecalMap* EfCliDecalSetMap(IEffectDecalMap* map);

// The decal a definition gives for a placement (rows with the translation
// in the fourth column).
void EfCliDecalDescribe(const Content::IEffectDecal& record, const Transform& placement, MapDecalDef* out);

class CEffectDecal final : public CEffect {
public:
    explicit CEffectDecal(const CEffectArgs& args);
    // A decal deleted before it was placed (a ground placement that found
    // no ground, a map change first) adds nothing.
    ~CEffectDecal() override = default;

    // Waits for the delay and for the placement, then adds the decal and
    // stops.
    void Advance(float seconds, const Vec3& cameraPosition) override;
    bool AdvanceStopped(float, const Vec3&) override { return true; }
    // The current world matrix becomes the placement.
    void OnTransform() override;
    // The target's world transform becomes the placement, unless one was
    // set already.
    void OnAttach(IModel* target, IModel* source, uint64_t attachToken, bool flagA, bool flagB) override;
    void OnDetach() override {}

    bool IsPlaced() const { return (m_flags & EFFECT_DECAL_FLAG_TRANSFORM_SET) != 0; }
    uint32_t GetDelayMs() const { return m_delayMs; }

private:
    Transform m_transform = {};
    uint32_t m_delayMs = 0;
};

}  // namespace EffectClient
