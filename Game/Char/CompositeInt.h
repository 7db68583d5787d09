#pragma once
// The composite builder's classes: the components, the composite and the
// shared texture entries (Composite.h holds what callers use).

#include "Game/Char/Composite.h"
#include "Game/Char/CompositeData.h"
#include "Core/Collections/Array.h"

class CIGrTexture;

// Texture slots of the composite model.
inline constexpr uint64_t COMPOSITE_SLOT_COLOR = 0x0002CC22ull;
inline constexpr uint64_t COMPOSITE_SLOT_NORMAL = (0x100Bull << 32) | 0x5816C9EEull;
// The race of a composite whose variant is missing.
inline constexpr uint64_t COMPOSITE_FALLBACK_RACE = (0x560ull << 32) | 0x5AE0B6A8ull;
// The model token whose models take the hair colours as constants.
inline constexpr uint64_t COMPOSITE_HAIR_CONSTANT_MODEL = (845ull << 32) | 0x02D2B923ull;

inline constexpr uint32_t COMPOSITE_ALL_TYPES = 0x7FFF;
// Types whose change touches the head: beard, face, hair, ears, helm, 13, 14.
inline constexpr uint32_t COMPOSITE_HEAD_TYPES = 0x68F0;

inline constexpr unsigned COMPOSITE_MEM_ARENA = 12;
inline constexpr unsigned COMPOSITE_MODEL_MEM_CATEGORY = 145;

// The file-name length of composite files.
inline constexpr unsigned COMPOSITE_FILE_CHARS = 260;

// The variant number in a token's top 4 bits.
uint64_t CompositeTokenWithVariant(uint64_t token, unsigned variant);

// The face, hair, ears and beard tokens of an appearance (variant numbers
// in their top bits; 0 where the race has no such part).
struct CompositeHeadTokens {
    uint64_t m_face = 0;
    uint64_t m_hair = 0;
    uint64_t m_ears = 0;
    uint64_t m_beard = 0;
};
CompositeHeadTokens CompositeGetHeadTokens(const CompositeAppearance& appearance);

// Hands bone-scale regions and morph weights to the model.
void CompositeApplyShape(IModel* model, const CompositeBoneScales& scales, const TFArray<CompositeWeight>& morphs);

namespace Composite {

enum EUpdateState : uint32_t {
    COMPOSITE_STATE_TEXTURES_CREATED = 1,
    COMPOSITE_STATE_REPAINT = 2,
    COMPOSITE_STATE_WAITING = 3,
    COMPOSITE_STATE_GEOMETRY = 4,
    COMPOSITE_STATE_PAINTING = 5,
    COMPOSITE_STATE_DONE = 6,
};

class CComponent {
public:
    // Empties the component (tokens, meshes, colours); the type, race and
    // resolution flag stay.
    void Clear();
    // From the part's file data of the token; false (nothing changed) when
    // the race has none. An empty token empties the component.
    bool SetFromToken(uint64_t raceSex, uint64_t token);
    uint64_t GetToken() const { return m_token; }

    const PackCompositeBlitRectSetV14* m_blitRects = nullptr;
    unsigned m_type = COMPOSITE_TYPE_NONE;
    bool m_lowResolution = false;
    char16_t m_meshBase[COMPOSITE_FILE_CHARS] = {};
    uint32_t m_hideFlags = 0;
    char16_t m_meshOverlap[COMPOSITE_FILE_CHARS] = {};
    uint64_t m_raceSex = 0;
    char16_t m_skinPattern[COMPOSITE_FILE_CHARS] = {};
    uint64_t m_token = 0;
    CompositeColor m_colors[COMPOSITE_COLOR_CHANNELS] = {};
    CompositeColor m_overrideColors[COMPOSITE_COLOR_CHANNELS] = {};
    uint32_t m_overrideMask = 0;
};

class CComposite;

// Textures shared by composites of one variant, race and resolution.
struct CSharedTextures {
    uint64_t m_raceSex = 0;
    uint64_t m_variant = 0;
    bool m_lowResolution = false;
    uint32_t m_refCount = 0;
    CIGrTexture* m_color = nullptr;
    CIGrTexture* m_normal = nullptr;
    CComposite* m_inFlight = nullptr;  // the composite painting them
};

class CComposite final : public TRefCounted<IComposite> {
public:
    CComposite(uint32_t flags, uint64_t modelToken);
    ~CComposite() override;

    // Creation's two halves.
    void InitFromVariant(uint64_t raceSex, uint64_t variantToken);
    void InitFromAppearance(const CompositeAppearance& appearance);

    IModel* GetModel() override;
    uint64_t GetRaceToken() const override { return m_raceSex; }
    bool IsReady() override;
    bool HasVariant() const override { return m_variantToken != 0; }
    void GetComponentTokens(uint64_t tokens[COMPOSITE_TYPE_COUNT]) const override;
    void SetItem(uint64_t token, const CompositeColor colors[4]) override;
    void SetOverrideColor(uint64_t token, unsigned channel, const CompositeColor& color) override;
    void GetOverrideColor(CompositeColor* color, uint64_t token, unsigned channel) const override;
    void ClearOverrides() override;
    void RemoveItem(uint64_t token) override;
    void RemoveComponent(unsigned type) override;
    void SetItemColors(uint64_t token, const CompositeColor colors[4]) override;
    void RemoveAllItems() override;
    void Rebuild() override;
    void SetAppearance(const CompositeAppearance& appearance) override;
    void SetPriority(uint32_t priority) override { m_priority = priority; }
    void SetModelToken(uint64_t token) override { m_modelToken = token; }
    void SetVisibleComponents(uint32_t setMask, uint32_t clearMask) override;
    uint32_t Update(bool keepAlive) override;
    void AddNotify(ICompositeNotify* notify) override;
    void RemoveNotify(ICompositeNotify* notify) override;

    // The hidden-region mask of the current components.
    uint32_t HiddenRegions() const;
    bool IsMeshShown(unsigned type, uint32_t hidden) const;
    bool IsOverlapShown(unsigned type, uint32_t hidden) const;

    CComponent m_components[COMPOSITE_TYPE_COUNT];
    TFArray<ICompositeNotify*> m_notifyArray;
    uint64_t m_beardToken = 0;
    uint64_t m_earsToken = 0;
    uint64_t m_faceToken = 0;
    uint64_t m_hairToken = 0;
    uint64_t m_raceSex = 0;
    uint64_t m_variantToken = 0;
    uint32_t m_componentTexInvalid = 0;
    uint32_t m_visibleComponents = COMPOSITE_ALL_TYPES;
    IModel* m_model = nullptr;
    uint32_t m_flags = 0;
    uint64_t m_modelToken = 0;
    uint32_t m_priority = 1;
    unsigned m_skinPatternIndex = 0;
    unsigned m_skinStyle = 0;
    uint32_t m_updateState = COMPOSITE_STATE_DONE;
    CIGrTexture* m_resultColor = nullptr;
    CIGrTexture* m_resultNormal = nullptr;
    CIGrTexture* m_scratchColor = nullptr;
    CIGrTexture* m_scratchNormal = nullptr;
    bool m_componentGeoInvalid = false;
    bool m_ownsSharedEntry = false;
    CSharedTextures* m_shared = nullptr;
    const char* m_sourceFile = nullptr;
    uint32_t m_sourceLine = 0;
    CompositeColor m_eyeColor = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_hairColor = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_hairColor2 = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_skinColor = COMPOSITE_COLOR_NEUTRAL;
    CompositeColor m_skinPatternColor = COMPOSITE_COLOR_NEUTRAL;

    // The types painted in the current paint round, and those marked again
    // while it ran (painted in the next round).
    uint32_t m_paintedTypes = 0;
    uint32_t m_repaintTypes = 0;
    bool m_mipsQueued = false;
    // A texture creation failed and was logged; cleared by a success, so a
    // failure that lasts is retried every frame with one line.
    bool m_creationFailureLogged = false;

private:
    void MarkChanged(unsigned type, bool geometry);
    void MarkTypes(uint32_t types, bool geometry);
    void RequestUpdate();
    void SetComponent(unsigned type, uint64_t token);
    void InitSkinAndColors();
    void ColorSkin();
    void ColorHair(unsigned type);
    void FillMissingHead();
    void CreateTexturesAndModel(const char16_t* skeletonFile);
    bool CreateResultTextures();
    void CreateModel(const char16_t* skeletonFile);
    void ReleaseTextures();
    void ApplyEyeColor();
    void ApplyHairColors();
    void ApplyBodyShape(const CompositeAppearance& appearance);
    void Finish(bool painted);
    void LogCreationFailure();

    uint32_t StepStart();
    uint32_t StepGeometry();
    uint32_t StepPaint();
    bool PaintComponent(unsigned type, uint32_t hidden);
    void BuildGeometry();
};

}  // namespace Composite

// The queued composites, in queue order (tests look at the scheduler).
const TFArray<Composite::CComposite*>& CompositeGetQueue();
// Scratch texture creation; tests make it fail. Null restores the texture
// layer's.
using FCompositeCreateScratch = CIGrTexture* (*)(bool lowResolution, unsigned type);
void CompositeSetScratchCreator(FCompositeCreateScratch creator);
