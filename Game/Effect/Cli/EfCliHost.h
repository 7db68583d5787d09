#pragma once
// What an effect may ask of the object it is attached to: the character's
// effect component, gadget and item views, the hero window's paper doll.
// Client context thread only.

#include "Core/Basics/Math.h"

#include <cstdint>

namespace EffectClient {

class IEffect;

class IEffectHost {
public:
    // Whether the host shows this material effect now (the material kind
    // applies its override only while it is true).
    virtual bool IsEffectShown(IEffect* effect) = 0;
    // The same question for a material effect whose operation is File.
    virtual bool IsFileEffectShown(IEffect* effect) = 0;
    // A host that answers false gets no material overrides.
    virtual bool AcceptsMaterialEffects() = 0;
    // Places an effect of a server effect event; the effects never call it.
    virtual void PlaceEffect(IEffect* effect, uint32_t placement, const Vec3& position, const Vec3& direction) = 0;
    // Plays the sound of the token at the host.
    virtual void PlayEffectAudio(uint64_t audioToken) = 0;
    // A material effect leaves or joins the host.
    virtual void OnEffectRemoved(IEffect* effect) = 0;
    virtual void OnEffectAdded(IEffect* effect) = 0;
    // A model effect was attached at, or removed from, an attach point of
    // the host's model.
    virtual void OnAttachPointUsed(IEffect* effect, uint64_t attachToken) = 0;
    virtual void OnAttachPointReleased(IEffect* effect, uint64_t attachToken) = 0;

protected:
    ~IEffectHost() = default;
};

}  // namespace EffectClient
