#pragma once
// The composite builder: the model and the two textures (colour and normal
// map) of one character of a playable race, built from its appearance and
// its equipped armour. Fifteen components (one per composite type) bring
// their meshes, which merge into one engine model, and their textures, which
// are painted region by region and dyed per colour channel into the pair of
// character textures. Changes mark only what they touch; CompositeAdvance
// runs the dirty composites a step at a time every frame. Composites of the
// same ready-made appearance (a composite variant), race and resolution
// share one pair of textures.
//
// Client context thread only (docs/composite-data.md).

#include "Game/Char/CharAppearance.h"
#include "Core/Platform/Common/Thread.h"

#include <cstdint>

class IModel;

// Composite types: the index of a component.
enum : unsigned {
    COMPOSITE_TYPE_SKIN_CHEST = 0,
    COMPOSITE_TYPE_SKIN_FEET = 1,
    COMPOSITE_TYPE_SKIN_HANDS = 2,
    COMPOSITE_TYPE_SKIN_LEGS = 3,
    COMPOSITE_TYPE_BEARD = 4,
    COMPOSITE_TYPE_FACE = 5,
    COMPOSITE_TYPE_HAIR = 6,
    COMPOSITE_TYPE_EARS = 7,
    COMPOSITE_TYPE_ARMOR_FIRST = 8,
    COMPOSITE_TYPE_HELM = 11,
    COMPOSITE_TYPE_COUNT = 15,
};

// Composite flags (m_flags).
enum : uint32_t {
    COMPOSITE_FLAG_MODEL_BIT0 = 1u << 0,
    COMPOSITE_FLAG_MODEL_BIT1 = 1u << 1,
    COMPOSITE_FLAG_BODY_SHAPE = 1u << 2,  // SetAppearance applies the body shape
    COMPOSITE_FLAG_LOW_RES = 1u << 3,     // 512 x 512 textures instead of 1024 x 1024
    COMPOSITE_FLAG_MODEL_BIT4 = 1u << 4,
    COMPOSITE_FLAG_NO_HELM = 1u << 5,     // a variant's helm is left out
    COMPOSITE_FLAG_MODEL_BIT6 = 1u << 6,
    COMPOSITE_FLAG_NO_SHARING = 1u << 8,  // textures are never shared
    COMPOSITE_PLAYER_MODEL_FREE_AFTER_COMPOSITING = 1u << 9,
};

inline constexpr uint32_t COMPOSITE_PRIORITY_LOW = 0;

// Answers of IComposite::Update.
enum : uint32_t {
    COMPOSITE_UPDATE_WAIT = 0,   // waits for textures
    COMPOSITE_UPDATE_AGAIN = 1,  // must be called again
    COMPOSITE_UPDATE_DONE = 2,   // nothing more to do
};

// What a composite is built from: the character layer's expansion of an
// appearance (skin style: m_texVariation).
using CompositeAppearance = CompositeParams;

class ICompositeNotify {
public:
    // The composite has a new model (after Rebuild).
    virtual void OnCompositeModelChanged(IModel* model) = 0;
    // A paint finished and the textures changed.
    virtual void OnCompositeTexturesChanged() = 0;

protected:
    ~ICompositeNotify() = default;
};

class IComposite : public IRefCount {
public:
    // The model with a reference, null when none.
    virtual IModel* GetModel() = 0;
    virtual uint64_t GetRaceToken() const = 0;
    // Nothing dirty, both model textures ready and the model loaded.
    virtual bool IsReady() = 0;
    virtual bool HasVariant() const = 0;
    virtual void GetComponentTokens(uint64_t tokens[COMPOSITE_TYPE_COUNT]) const = 0;
    virtual void SetItem(uint64_t token, const CompositeColor colors[4]) = 0;
    virtual void SetOverrideColor(uint64_t token, unsigned channel, const CompositeColor& color) = 0;
    virtual void GetOverrideColor(CompositeColor* color, uint64_t token, unsigned channel) const = 0;
    virtual void ClearOverrides() = 0;
    virtual void RemoveItem(uint64_t token) = 0;
    virtual void RemoveComponent(unsigned type) = 0;
    virtual void SetItemColors(uint64_t token, const CompositeColor colors[4]) = 0;
    virtual void RemoveAllItems() = 0;
    virtual void Rebuild() = 0;
    virtual void SetAppearance(const CompositeAppearance& appearance) = 0;
    virtual void SetPriority(uint32_t priority) = 0;
    virtual void SetModelToken(uint64_t token) = 0;
    virtual void SetVisibleComponents(uint32_t setMask, uint32_t clearMask) = 0;
    // One step: COMPOSITE_UPDATE_*. With keepAlive, a composite that is not
    // done holds a reference on itself until its work finishes.
    virtual uint32_t Update(bool keepAlive) = 0;
    virtual void AddNotify(ICompositeNotify* notify) = 0;
    virtual void RemoveNotify(ICompositeNotify* notify) = 0;

protected:
    ~IComposite() override = default;
};

// A composite of a composite variant, with one reference for the caller;
// when model is given, the model comes with a reference too. Null (and
// one error line from the composite data) when the data has no races at
// all.
IComposite* CompositeCreate(uint64_t raceSex, uint64_t variantToken, uint32_t flags, uint64_t modelToken,
                            IModel** model);
IComposite* CompositeCreateFromAppearance(const CompositeAppearance& appearance, uint32_t flags, IModel** model,
                                          uint64_t modelToken);

// Every frame: the queued composites step, high priority first.
void CompositeAdvance(float elapsedSeconds);
// Unloads the composite data, drops the self-references of composites still
// working and the models kept alive for shared textures.
void CompositeShutdown();
