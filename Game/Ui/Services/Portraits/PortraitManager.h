#pragma once
// The portrait manager: renders the models of characters (and gadgets)
// into two shared render-target textures so that widgets can show them as
// portraits. Small portraits (at most 128 x 128) are packed into one
// 256 x 256 atlas; a larger one takes the whole large target, which the
// next large request overwrites. Every rendered portrait is kept per agent
// and per (framing, width, height); an agent's portraits are dropped 60
// seconds after the last widget released them, when its visual goes, or
// on Clear. A portrait whose model is not ready yet is cleared to
// transparent black and drawn once it is; after a device reset every
// ready portrait is drawn again.
//
// One object for the process (UiPortraitManager); the UI manager starts
// it at UI start, advances it every frame and shuts it down at UI
// shut-down. Client context thread only.

#include "Game/Ui/Services/Portraits/PortraitCacheEntry.h"

#include <cstdint>

class CIGrTexture;
namespace CharClient {
class CCharacter;
}
namespace GadgetClient {
class IGadget;
}

namespace Ui {

// Camera framings of a portrait: 0 the model's first portrait view, 1 its
// second (the target portrait's close view).
inline constexpr uint32_t PORTRAIT_FRAMING_0 = 0;
inline constexpr uint32_t PORTRAIT_FRAMING_1 = 1;
// Flags of a request: draw the portrait again even when it is cached.
inline constexpr uint32_t PORTRAIT_REQUEST_FLAG_FORCE = 1u << 0;

// Where a portrait's picture lies: the target texture (with one reference
// for the caller, or null) and the picture's rectangle in texture
// coordinates of that target (left, top, right, bottom).
struct PortraitTexture {
    CIGrTexture* texture = nullptr;
    float u0 = 0;
    float v0 = 0;
    float u1 = 0;
    float v1 = 0;
};

class IPortraitManager {
public:
    // Once per frame: redraws after a device reset, draws the portraits
    // whose model became ready and drops the expired ones.
    virtual void Advance(float seconds) = 0;
    // Drops every portrait of every agent.
    virtual void Clear() = 0;
    // The portrait of that size and framing, with one reference for the
    // caller (ReleasePortrait gives it back); null when none can be given
    // (no character, a size past the target, a full atlas, not started).
    virtual Portraits::PortraitCacheData* GetCharacterPortrait(CharClient::CCharacter* character,
                                                               uint32_t width, uint32_t height,
                                                               uint32_t framing, uint32_t flags) = 0;
    virtual Portraits::PortraitCacheData* GetGadgetPortrait(GadgetClient::IGadget* gadget, uint32_t width,
                                                            uint32_t height, uint32_t framing,
                                                            uint32_t flags) = 0;
    // The portrait's texture and rectangle; all zero for null.
    virtual PortraitTexture GetPortraitTexture(const Portraits::PortraitCacheData* portrait) = 0;
    virtual void Startup() = 0;
    // Gives back the caller's reference and nulls *portrait; the last
    // widget's release removes the portrait (its atlas room is free again).
    virtual void ReleasePortrait(Portraits::PortraitCacheData** portrait) = 0;
    virtual void Shutdown() = 0;

protected:
    ~IPortraitManager() = default;
};

}  // namespace Ui

Ui::IPortraitManager* UiPortraitManager();
