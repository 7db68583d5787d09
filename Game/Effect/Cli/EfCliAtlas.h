#pragma once
// The effects' render-target atlas: one 512 x 512 texture of the device
// layer split into ten slots, into which a model effect with the flag
// "UseRenderTarget" renders a snapshot of its target model once, to show
// it on its own model. The context owns it between CreateRenderTargets and
// DestroyRenderTargets; its pass is open only while the context's effect
// loop runs, and nothing else renders in between. Client context thread
// only.

#include "Core/Basics/Math.h"
#include "Core/Basics/MathTransform.h"
#include "Services/Token/Token.h"

#include <cstdint>

class CIGrCamera;
class CIGrTexture;
class IModel;

namespace EffectClient {

inline constexpr uint32_t EFFECT_ATLAS_SIZE = 512;
inline constexpr uint32_t EFFECT_ATLAS_MIN_SLOT = 64;
inline constexpr uint32_t EFFECT_ATLAS_SLOTS = 10;
// The texture slot of a model effect that shows the snapshot.
inline constexpr Token64 EFFECT_ATLAS_TEXTURE_SLOT = 0x0002CC22ull;
// The material whose texture transform places the slot.
inline constexpr Token64 EFFECT_ATLAS_MATERIAL = 0x0A14F20D283298C5ull;

// A slot's rectangle in normalised texture coordinates.
struct EffectAtlasRect {
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
};

// The slot layout and which slots are in use; no device needed.
class CEffectAtlasSlots {
public:
    // Quarters the texture again and again: three quarters of each square
    // become slots while a quarter is at least 64 x 64 pixels, and the last
    // square left becomes one too.
    CEffectAtlasSlots();

    // The smallest free slot at least pixelWidth x pixelHeight, else the
    // first free one; it becomes used. False when every slot is in use.
    bool FindSlot(float pixelWidth, float pixelHeight, EffectAtlasRect* outRect, int32_t* outSlot);
    // An index outside the table is ignored.
    void FreeSlot(int32_t slot);
    bool IsUsed(int32_t slot) const;
    bool HasFreeSlot() const;
    EffectAtlasRect GetRect(int32_t slot) const;
    uint32_t GetCount() const { return m_count; }

private:
    Vec2 m_origins[EFFECT_ATLAS_SLOTS];
    Vec2 m_sizes[EFFECT_ATLAS_SLOTS];
    uint32_t m_used = 0;
    uint32_t m_count = 0;
};

// How a snapshot frames its model.
struct EffectAtlasFraming {
    Vec3 centre;
    Vec3 eye;
    // Extents across and up, centred on the view axis.
    float x0 = 0.0f;
    float y0 = 0.0f;
    float x1 = 0.0f;
    float y1 = 0.0f;
    float nearDepth = 0.0f;
    float farDepth = 0.0f;
    // The model's size on screen in pixels.
    float pixelWidth = 0.0f;
    float pixelHeight = 0.0f;
    // Columns right, forward, up and the placement point (the box's centre
    // at its top).
    Transform placement;
};

class CEffectRenderTargetAtlas {
public:
    // Creates the texture, the slot tables and the atlas camera (with a
    // graphics device only: without one the pass never opens).
    CEffectRenderTargetAtlas();
    ~CEffectRenderTargetAtlas();
    CEffectRenderTargetAtlas(const CEffectRenderTargetAtlas&) = delete;
    CEffectRenderTargetAtlas& operator=(const CEffectRenderTargetAtlas&) = delete;

    // Only when the current map has a scene. The atlas becomes the render
    // target at the pass's first snapshot, with post-processing bit 0x800
    // off until the pass ends.
    void BeginPass();
    // Back to the back buffer, bit 0x800 as it was (nothing when the pass
    // took no snapshot).
    void EndPass();
    bool IsPassActive() const { return m_passActive; }

    // Inside the pass: renders a snapshot of the target into a free slot
    // and answers its framing and slot. False without a pass, a free slot,
    // renderer models or a camera.
    bool AllocateSlot(IModel* target, EffectAtlasFraming* outFraming, int32_t* outSlot, EffectAtlasRect* outRect,
                      bool cameraFacing);
    // Shows the slot on the model's texture slot.
    void BindSlot(int32_t slot, IModel* model, Token64 textureSlot);
    void FreeSlot(int32_t slot) { m_slots.FreeSlot(slot); }

    CEffectAtlasSlots& GetSlots() { return m_slots; }
    CIGrTexture* GetTexture() const { return m_texture; }

private:
    void BindTarget();

    CIGrCamera* m_camera = nullptr;
    bool m_passActive = false;
    CEffectAtlasSlots m_slots;
    CIGrTexture* m_texture = nullptr;
    float m_width = float(EFFECT_ATLAS_SIZE);
    float m_height = float(EFFECT_ATLAS_SIZE);
    bool m_postProcWasOn = false;
    bool m_targetBound = false;
};

// Frames the model's renderer models as seen from the map's camera: from
// the camera's side (cameraFacing) or along the model's own forward axis.
// False without renderer models, or with the camera inside the box centre.
bool EfCliAtlasFrameModel(IModel* model, const Vec3& cameraPosition, float viewDistance, bool cameraFacing,
                          EffectAtlasFraming* out);

}  // namespace EffectClient
