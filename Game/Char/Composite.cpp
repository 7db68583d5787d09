/*
 * Assembles a character figure from parts, holding at most one part for each component type, and
 * keeps track of what must be rebuilt when a part, a colour or the visibility changes. The
 * creation functions at the end make a composite and fill it either from a stored variant or from
 * a chosen appearance; both ways then create the model and request the first update. Later changes
 * follow one path: alter the component, mark the affected types for texture or geometry work,
 * request an update. A part's hide flags decide which other parts are hidden, so they also widen
 * what gets marked. Part tokens carry a variant number in their top four bits, and token 0 stands
 * for no part.
 */
#include "Game/Char/CompositeInt.h"
#include "Core/Common/Assert.h"
#include "Engine/Model/IModel.h"
#include "Services/Token/Token.h"

#include <cstring>

// Replaces the top four bits and leaves the other 60 alone. Only the low four bits of the variant
// count: variant 0x12 on token 0x3000000000000005 gives 0x2000000000000005.
uint64_t CompositeTokenWithVariant(uint64_t token, unsigned variant) {
    return (token & ~(0xFull << 60)) | (uint64_t(variant & 0xF) << 60);
}

// Turns the indices of an appearance into part tokens, each with its variant number. Ears and
// beard are looked up only if the race has some.
CompositeHeadTokens CompositeGetHeadTokens(const CompositeAppearance& appearance) {
    const uint64_t race = appearance.m_raceSexToken;
    CompositeHeadTokens head;
    head.m_face = CompositeTokenWithVariant(CpsDataGetFace(appearance.m_face, false, race), appearance.m_faceVariant);
    head.m_hair =
        CompositeTokenWithVariant(CpsDataGetHairStyle(appearance.m_hairStyle, race), appearance.m_hairStyleVariant);
    head.m_ears = CpsDataGetEarCount(race)
                      ? CompositeTokenWithVariant(CpsDataGetEar(appearance.m_ears, race), appearance.m_earsVariant)
                      : 0;
    head.m_beard = CpsDataGetBeardCount(race) ? CompositeTokenWithVariant(CpsDataGetBeard(appearance.m_beard, race),
                                                                          appearance.m_beardVariant)
                                              : 0;
    // A race without the part keeps the token empty, whatever the variant.
    for (uint64_t* token : {&head.m_face, &head.m_hair, &head.m_ears, &head.m_beard})
        if (!(*token & ~(0xFull << 60)))
            *token = 0;
    return head;
}

namespace Composite {

namespace {

// The component a hide flag bit touches.
constexpr unsigned kCpsHideFlagTypes[18] = {9, 12, 8, 8, 10, 10, 11, 13, 14, 5, 6, 0, 1, 2, 3, 7, 7, 4};
// The region bit of each type.
constexpr unsigned kCpsTypeRegionBits[COMPOSITE_TYPE_COUNT] = {11, 12, 13, 14, 17, 9, 10, 15, 3, 0, 4, 6, 1, 7, 8};
// The order the hidden regions are gathered in.
constexpr unsigned kCpsHideOrder[COMPOSITE_TYPE_COUNT] = {9, 12, 8, 10, 11, 14, 13, 5, 6, 7, 4, 0, 1, 2, 3};
// The skin components, in the order their tokens are set.
constexpr unsigned kCpsSkinTypes[4] = {COMPOSITE_TYPE_SKIN_CHEST, COMPOSITE_TYPE_SKIN_HANDS,
                                       COMPOSITE_TYPE_SKIN_LEGS, COMPOSITE_TYPE_SKIN_FEET};
// Parallel to kCpsSkinTypes: entry i here is the token for type i there, so the two arrays have to
// change together.
constexpr const char* kCpsSkinTokens[4] = {"skinbc", "skinbh", "skinbl", "skinbf"};

// The buffer must have room for COMPOSITE_FILE_CHARS characters, as the size is not passed in.
void CpsReadFile(const CpsPackFile& field, char16_t* buffer) {
    CpsDataReadText(field, buffer, COMPOSITE_FILE_CHARS);
}

// Compares the raw bytes, so two colours are equal only if every field has exactly the same
// representation.
bool CpsSameColor(const CompositeColor& a, const CompositeColor& b) {
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

}  // namespace

// ---- Components ----

void CComponent::Clear() {
    // Empties the part and makes its colours neutral. The type, the skin pattern and the override
    // colours with their mask are left as they are, so an override outlives the item it was set
    // with.
    m_blitRects = nullptr;
    m_meshBase[0] = 0;
    m_hideFlags = 0;
    m_meshOverlap[0] = 0;
    m_raceSex = 0;
    m_token = 0;
    for (CompositeColor& color : m_colors)
        color = COMPOSITE_COLOR_NEUTRAL;
}

// Loads the data of a part. Token 0 empties the component and counts as success. An unknown token
// returns false before anything is written, so the previous part stays. Colours are not touched on
// success; callers set them afterwards.
bool CComponent::SetFromToken(uint64_t raceSex, uint64_t token) {
    if (!token) {
        Clear();
        return true;
    }
    const PackCompositeFileDataV14* part = CpsDataFindFileData(raceSex, token, false);
    if (!part)
        return false;
    m_raceSex = raceSex;
    m_token = token;
    CpsReadFile(part->meshBase, m_meshBase);
    m_hideFlags = part->hideFlags;
    CpsReadFile(part->meshOverlap, m_meshOverlap);
    m_blitRects = CpsDataGetBlitRectSet(part->blitRectIndex);
    m_type = part->type;
    return true;
}

// ---- The composite ----

IModel* CComposite::GetModel() {
    if (m_model)
        m_model->AddRef();
    return m_model;
}

// The array needs COMPOSITE_TYPE_COUNT entries; an empty component writes 0.
void CComposite::GetComponentTokens(uint64_t tokens[COMPOSITE_TYPE_COUNT]) const {
    ASSERTMSG(tokens, "compositeTokens");
    if (!tokens)
        return;
    for (unsigned type = 0; type < COMPOSITE_TYPE_COUNT; ++type)
        tokens[type] = m_components[type].GetToken();
}

// Collects work for the next update. Marks add up, and nothing here clears them.
void CComposite::MarkTypes(uint32_t types, bool geometry) {
    m_componentTexInvalid |= types & COMPOSITE_ALL_TYPES;
    // While a paint is under way, the types are noted a second time, so that a change arriving in
    // the middle can be told from those the paint started with.
    if (m_updateState == COMPOSITE_STATE_PAINTING || m_updateState == COMPOSITE_STATE_REPAINT)
        m_repaintTypes |= types & COMPOSITE_ALL_TYPES;
    if (geometry)
        m_componentGeoInvalid = true;
}

// Marks a component and everything its hide flags touch, since those parts may appear or vanish
// with it. With hide flags 0x6, bits 1 and 2 add types 12 and 8. The flags are read from the
// component, so it must hold the part at the time of the call: mark after setting a part and
// before clearing one.
void CComposite::MarkChanged(unsigned type, bool geometry) {
    ASSERTMSG(!m_variantToken, "!m_variantToken");
    if (type >= COMPOSITE_TYPE_COUNT)
        return;
    uint32_t types = 1u << type;
    const uint32_t hideFlags = m_components[type].m_hideFlags;
    for (unsigned bit = 0; bit < 18; ++bit)
        if (hideFlags & (1u << bit))
            types |= 1u << kCpsHideFlagTypes[bit];
    // A change to one of these three also marks the whole head.
    if (type == 11 || type == 13 || type == 14)
        types |= COMPOSITE_HEAD_TYPES;
    MarkTypes(types, geometry);
}

// Gathers the hide flags of the components into one mask, in a fixed order of precedence. The
// order decides the result, because a component that is already hidden no longer hides others. If
// type 9 has flags 0x2, region 1 is hidden; that is the region of type 12, which comes next and is
// skipped, so its own flags have no effect.
uint32_t CComposite::HiddenRegions() const {
    uint32_t hidden = 0;
    for (unsigned type : kCpsHideOrder) {
        if (hidden & (1u << kCpsTypeRegionBits[type]))
            continue;
        hidden |= m_components[type].m_hideFlags;
    }
    return hidden;
}

// Expects the mask from HiddenRegions and a type below COMPOSITE_TYPE_COUNT, which is not checked.
bool CComposite::IsMeshShown(unsigned type, uint32_t hidden) const {
    return !(hidden & (1u << kCpsTypeRegionBits[type]));
}

// Some types have a bit for the overlap mesh apart from the one for the base mesh. With hidden
// equal to 0x4, type 8 loses its overlap but keeps its mesh, which depends on bit 3. Types without
// a case always show their overlap.
bool CComposite::IsOverlapShown(unsigned type, uint32_t hidden) const {
    uint32_t bit = 0;
    switch (type) {
        case COMPOSITE_TYPE_FACE: bit = 0x8000; break;
        case COMPOSITE_TYPE_HAIR: bit = 0x10000; break;
        case 8: bit = 0x4; break;
        case 10: bit = 0x20; break;
        default: return true;
    }
    return !(hidden & bit);
}

// Swaps the part without marking anything or requesting an update; that is up to the caller.
// m_raceSex has to be set first, as the lookup uses it. An unknown token leaves the old part in
// place.
void CComposite::SetComponent(unsigned type, uint64_t token) {
    if (type >= COMPOSITE_TYPE_COUNT)
        return;
    if (!token) {
        m_components[type].Clear();
        return;
    }
    m_components[type].SetFromToken(m_raceSex, token);
}

// ---- Items ----

void CComposite::SetItem(uint64_t token, const CompositeColor colors[4]) {
    ASSERTMSG(token, "itemToken");
    if (!token)
        return;
    const PackCompositeFileDataV14* part = CpsDataFindFileData(m_raceSex, token, false);
    if (!part || part->type >= COMPOSITE_TYPE_COUNT)
        return;
    CComponent& component = m_components[part->type];
    if (component.GetToken() == token) {
        bool same = true;
        // Only channels the item uses are compared: a different colour in an unused channel would
        // change nothing visible and is not worth a rebuild.
        for (unsigned channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel)
            if (CpsIntIsColorChannelUsed(channel, m_raceSex, token) &&
                !CpsSameColor(component.m_colors[channel], colors[channel]))
                same = false;
        if (same)
            return;
    }
    // Removing the old part first marks the types its hide flags touched. Overwriting it directly
    // would lose those flags, and parts it had hidden would not be rebuilt.
    if (component.GetToken())
        RemoveItem(component.GetToken());
    component.SetFromToken(m_raceSex, token);
    for (unsigned channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel)
        component.m_colors[channel] = colors[channel];
    // Comes after the new part is loaded, so that its hide flags are the ones read.
    MarkChanged(part->type, true);
    RequestUpdate();
}

// The token serves to find the component type; the component need not hold that item now.
void CComposite::SetOverrideColor(uint64_t token, unsigned channel, const CompositeColor& color) {
    ASSERTMSG(channel < COMPOSITE_COLOR_CHANNELS, "slot < arrsize(m_overrideColors)");
    const unsigned type = CpsDataGetCompositeType(m_raceSex, token);
    if (channel >= COMPOSITE_COLOR_CHANNELS || type >= COMPOSITE_TYPE_COUNT)
        return;
    // Zeroed parameters take the channel's override off.
    const bool none = !color.m_brightness && !color.m_contrast && !color.m_hue && !color.m_saturation &&
                      !color.m_lightness;
    // Stored even if it is all zero; the mask bit set below tells whether the override is in
    // force.
    m_components[type].m_overrideColors[channel] = color;
    if (none)
        m_components[type].m_overrideMask &= ~(1u << channel);
    else
        m_components[type].m_overrideMask |= 1u << channel;
    MarkChanged(type, false);
    RequestUpdate();
}

// Returns the stored colour without looking at the mask. An unknown token reads type 0, and a
// channel out of range leaves the output untouched.
void CComposite::GetOverrideColor(CompositeColor* color, uint64_t token, unsigned channel) const {
    unsigned type = CpsDataGetCompositeType(m_raceSex, token);
    if (type >= COMPOSITE_TYPE_COUNT)
        type = 0;
    if (color && channel < COMPOSITE_COLOR_CHANNELS)
        *color = m_components[type].m_overrideColors[channel];
}

// Drops the masks and keeps the stored colours. Every type is marked for painting, but geometry is
// not, as colours do not alter meshes.
void CComposite::ClearOverrides() {
    ASSERTMSG(!m_variantToken, "!m_variantToken");
    for (CComponent& component : m_components)
        component.m_overrideMask = 0;
    MarkTypes(COMPOSITE_ALL_TYPES, false);
    RequestUpdate();
}

// Finds the component by its token; a token that no component holds changes nothing.
void CComposite::RemoveItem(uint64_t token) {
    ASSERTMSG(token, "token");
    if (!token)
        return;
    for (unsigned type = 0; type < COMPOSITE_TYPE_COUNT; ++type) {
        if (m_components[type].GetToken() != token)
            continue;
        // Has to come before Clear, which zeroes the hide flags that MarkChanged reads.
        MarkChanged(type, true);
        m_components[type].Clear();
        RequestUpdate();
        return;
    }
}

// The token test keeps an empty component from reaching the assert in RemoveItem.
void CComposite::RemoveComponent(unsigned type) {
    if (type < COMPOSITE_TYPE_COUNT && m_components[type].GetToken())
        RemoveItem(m_components[type].GetToken());
}

// Recolours an item that is already on; the token must be the one its component holds. Textures
// are marked, not geometry.
void CComposite::SetItemColors(uint64_t token, const CompositeColor colors[4]) {
    ASSERTMSG(token, "compositeToken");
    const unsigned type = CpsDataGetCompositeType(m_raceSex, token);
    const bool held = type < COMPOSITE_TYPE_COUNT && m_components[type].GetToken() == token;
    ASSERTMSG(held, "m_components[compositeType].GetToken() == compositeToken");
    if (!token || !held)
        return;
    for (unsigned channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel)
        m_components[type].m_colors[channel] = colors[channel];
    MarkChanged(type, false);
    RequestUpdate();
}

// Empties every component that holds a token, skin and head parts included.
void CComposite::RemoveAllItems() {
    for (CComponent& component : m_components)
        if (component.GetToken())
            RemoveItem(component.GetToken());
}

void CComposite::SetVisibleComponents(uint32_t setMask, uint32_t clearMask) {
    // Setting wins over clearing. With 0x3 visible, set 0x4 and clear 0x5, the result is 0x6.
    const uint32_t mask = (setMask | (m_visibleComponents & ~clearMask)) & COMPOSITE_ALL_TYPES;
    // The exclusive or leaves the types whose visibility flips, 0x5 in that example. It needs the
    // old mask, so the member is assigned afterwards.
    MarkTypes(mask ^ m_visibleComponents, true);
    m_visibleComponents = mask;
    RequestUpdate();
}

// Keeps the bare pointer, so a listener has to be removed before it is destroyed. Adding one twice
// asserts and leaves a single entry.
void CComposite::AddNotify(ICompositeNotify* notify) {
    ASSERTMSG(notify, "notify");
    if (!notify)
        return;
    for (ICompositeNotify* listed : m_notifyArray)
        if (listed == notify) {
            ASSERTMSG(listed != notify, "m_notifyArray[index] != notify");
            return;
        }
    m_notifyArray.Add(notify);
}

void CComposite::RemoveNotify(ICompositeNotify* notify) {
    ASSERTMSG(notify, "notify");
    for (unsigned i = 0; i < m_notifyArray.Count(); ++i)
        if (m_notifyArray[i] == notify) {
            // May change the order of the remaining listeners, so nobody should rely on being
            // notified in a given order. Returning at once means the altered array is not walked
            // further.
            m_notifyArray.DeleteUnordered(i);
            return;
        }
}

// ---- Skin, colours and the head ----

void CComposite::ColorSkin() {
    const PackCompositeSkinPatternV14* pattern =
        m_skinPatternIndex ? CpsDataGetSkinPattern(m_skinPatternIndex - 1, m_raceSex) : nullptr;
    const struct {
        unsigned type;
        const CpsPackFile PackCompositeSkinPatternV14::*file;
    } patterned[] = {
        {COMPOSITE_TYPE_SKIN_CHEST, &PackCompositeSkinPatternV14::chest},
        {COMPOSITE_TYPE_FACE, &PackCompositeSkinPatternV14::face},
        {COMPOSITE_TYPE_SKIN_FEET, &PackCompositeSkinPatternV14::feet},
        {COMPOSITE_TYPE_SKIN_HANDS, &PackCompositeSkinPatternV14::hands},
        {COMPOSITE_TYPE_SKIN_LEGS, &PackCompositeSkinPatternV14::legs},
        {COMPOSITE_TYPE_EARS, &PackCompositeSkinPatternV14::ears},
    };
    for (const auto& entry : patterned) {
        CComponent& component = m_components[entry.type];
        component.m_colors[0] = m_skinColor;
        component.m_colors[1] = m_skinPatternColor;
        component.m_colors[2] = m_hairColor;
        // Emptied first, so that a pattern chosen earlier does not remain when there is none now.
        component.m_skinPattern[0] = 0;
        if (pattern)
            CpsReadFile(pattern->*entry.file, component.m_skinPattern);
    }
}

// Used for hair and beard alike; the other two channels keep their colours.
void CComposite::ColorHair(unsigned type) {
    m_components[type].m_colors[0] = m_hairColor;
    m_components[type].m_colors[1] = m_hairColor2;
}

// The skin style becomes the variant number of the four skin tokens, so style 2 puts a 2 in their
// top four bits. Needs the race, the style and the colour members set beforehand.
void CComposite::InitSkinAndColors() {
    for (unsigned i = 0; i < 4; ++i)
        SetComponent(kCpsSkinTypes[i], CompositeTokenWithVariant(Token64FromStr(kCpsSkinTokens[i]), m_skinStyle));
    // Colours come after the parts, because setting an empty part resets its colours to neutral.
    ColorSkin();
    ColorHair(COMPOSITE_TYPE_HAIR);
    ColorHair(COMPOSITE_TYPE_BEARD);
}

// Gives a head part without a token the first choice of the race, skipping ears and beard where
// the race has none. Components that already hold a part are left alone.
void CComposite::FillMissingHead() {
    if (!m_hairToken)
        m_hairToken = CpsDataGetHairStyle(0, m_raceSex);
    if (!m_faceToken)
        m_faceToken = CpsDataGetFace(0, false, m_raceSex);
    if (!m_earsToken && CpsDataGetEarCount(m_raceSex))
        m_earsToken = CpsDataGetEar(0, m_raceSex);
    if (!m_beardToken && CpsDataGetBeardCount(m_raceSex))
        m_beardToken = CpsDataGetBeard(0, m_raceSex);
    const struct {
        unsigned type;
        uint64_t token;
    } head[] = {{COMPOSITE_TYPE_HAIR, m_hairToken},
                {COMPOSITE_TYPE_FACE, m_faceToken},
                {COMPOSITE_TYPE_EARS, m_earsToken},
                {COMPOSITE_TYPE_BEARD, m_beardToken}};
    for (const auto& part : head)
        if (!m_components[part.type].GetToken() && part.token)
            SetComponent(part.type, part.token);
}

// ---- Creation ----

void CComposite::InitFromVariant(uint64_t raceSex, uint64_t variantToken) {
    m_raceSex = raceSex;
    m_variantToken = variantToken;
    m_componentGeoInvalid = true;
    const PackCompositeVariantV14* variant = CpsDataFindVariant(raceSex, variantToken);
    if (variant) {
        m_eyeColor = CpsDataDecodeColor(variant->eyeColor);
        m_hairColor = CpsDataDecodeColor(variant->hairColor);
        m_hairColor2 = CpsDataDecodeColor(variant->hairColor2);
        m_skinColor = CpsDataDecodeColor(variant->skinColor);
        m_skinPatternColor = CpsDataDecodeColor(variant->patternColor);
        m_skinPatternIndex = variant->skinIndex;
        for (unsigned i = 0; i < variant->components.Count(); ++i) {
            const PackCompositeVariantComponentV14& entry = variant->components.Data()[i];
            const PackCompositeFileDataV14* part =
                entry.nameToken ? CpsDataFindFileData(raceSex, entry.nameToken, false) : nullptr;
            // Entries without a token, or with one unknown to this race, are left out and the rest
            // still load.
            if (!part || part->type >= COMPOSITE_TYPE_COUNT)
                continue;
            if (part->type == COMPOSITE_TYPE_HELM && (m_flags & COMPOSITE_FLAG_NO_HELM))
                continue;
            CComponent& component = m_components[part->type];
            component.SetFromToken(raceSex, entry.nameToken);
            const PackCompositeColorV14* colors[4] = {&entry.color0, &entry.color1, &entry.color2, &entry.color3};
            for (unsigned channel = 0; channel < COMPOSITE_COLOR_CHANNELS; ++channel)
                component.m_colors[channel] = CpsDataDecodeColor(*colors[channel]);
            // Remembers the head parts the variant brings, so that FillMissingHead does not choose
            // defaults for them.
            switch (part->type) {
                case COMPOSITE_TYPE_HAIR: m_hairToken = entry.nameToken; break;
                case COMPOSITE_TYPE_FACE: m_faceToken = entry.nameToken; break;
                case COMPOSITE_TYPE_EARS: m_earsToken = entry.nameToken; break;
                case COMPOSITE_TYPE_BEARD: m_beardToken = entry.nameToken; break;
                default: break;
            }
        }
        // The head has to be complete before the colours go on: the next call overwrites the skin
        // and hair channels read from the entries with the variant's own skin and hair colours.
        FillMissingHead();
        InitSkinAndColors();
    } else {
        // An unknown variant still gets a skeleton, that of the fallback race, but no parts.
        m_raceSex = COMPOSITE_FALLBACK_RACE;
    }
    char16_t skeleton[COMPOSITE_FILE_CHARS];
    const bool hasSkeleton = CpsDataGetSkeletonFile(m_raceSex, skeleton, COMPOSITE_FILE_CHARS);
    ASSERTMSG(hasSkeleton, "skeletonFile");
    CreateTexturesAndModel(hasSkeleton ? skeleton : nullptr);
    // Scales and morphs are applied to the model, so this must follow its creation. Index
    // 0xFFFFFFFF means the variant has none.
    if (variant && variant->boneScaleIndex != 0xFFFFFFFFu && m_model) {
        CompositeBoneScales scales;
        TFArray<CompositeWeight> morphs;
        CpsDataGetBoneScale(variant->boneScaleIndex, &scales, &morphs);
        CompositeApplyShape(m_model, scales, morphs);
    }
    RequestUpdate();
    ApplyEyeColor();
}

// Fills the members first, then the head parts, then skin and colours, because each step reads
// what the one before has stored. The model comes next, since body shape needs it.
void CComposite::InitFromAppearance(const CompositeAppearance& appearance) {
    m_raceSex = appearance.m_raceSexToken;
    m_componentGeoInvalid = true;
    m_skinStyle = appearance.m_texVariation;
    m_skinPatternIndex = appearance.m_skinPattern;
    m_skinColor = appearance.m_skinColor;
    m_skinPatternColor = appearance.m_skinPatternColor;
    m_hairColor = appearance.m_hairColor;
    m_hairColor2 = appearance.m_hairColor2;
    m_eyeColor = appearance.m_eyeColor;
    CompositeHeadTokens head = CompositeGetHeadTokens(appearance);
    m_faceToken = head.m_face;
    m_hairToken = head.m_hair;
    m_earsToken = head.m_ears;
    m_beardToken = head.m_beard;
    SetComponent(COMPOSITE_TYPE_FACE, m_faceToken);
    SetComponent(COMPOSITE_TYPE_HAIR, m_hairToken);
    SetComponent(COMPOSITE_TYPE_EARS, m_earsToken);
    SetComponent(COMPOSITE_TYPE_BEARD, m_beardToken);
    InitSkinAndColors();
    char16_t skeleton[COMPOSITE_FILE_CHARS];
    const bool hasSkeleton = CpsDataGetSkeletonFile(m_raceSex, skeleton, COMPOSITE_FILE_CHARS);
    ASSERTMSG(hasSkeleton, "skeletonFile");
    CreateTexturesAndModel(hasSkeleton ? skeleton : nullptr);
    if (m_model && (m_flags & COMPOSITE_FLAG_BODY_SHAPE))
        ApplyBodyShape(appearance);
    RequestUpdate();
    ApplyEyeColor();
}

// Compares the new appearance with the stored one and redoes only the parts that differ. The race
// remains the one given at creation.
void CComposite::SetAppearance(const CompositeAppearance& appearance) {
    ASSERTMSG(m_model, "m_model");
    ASSERTMSG(!m_variantToken, "!m_variantToken");
    if (m_variantToken)
        return;
    const CompositeHeadTokens head = CompositeGetHeadTokens(appearance);
    // All comparisons are made before the members are overwritten below; later they would find no
    // difference.
    const bool faceChanged = head.m_face != m_faceToken;
    const bool hairChanged = head.m_hair != m_hairToken;
    const bool earsChanged = head.m_ears != m_earsToken;
    const bool beardChanged = head.m_beard != m_beardToken;
    const bool hairColorsChanged =
        !CpsSameColor(appearance.m_hairColor, m_hairColor) || !CpsSameColor(appearance.m_hairColor2, m_hairColor2);
    const bool styleChanged = appearance.m_texVariation != m_skinStyle;
    const bool skinChanged = styleChanged || appearance.m_skinPattern != m_skinPatternIndex ||
                             !CpsSameColor(appearance.m_skinColor, m_skinColor) ||
                             !CpsSameColor(appearance.m_skinPatternColor, m_skinPatternColor);
    m_faceToken = head.m_face;
    m_hairToken = head.m_hair;
    m_earsToken = head.m_ears;
    m_beardToken = head.m_beard;
    m_hairColor = appearance.m_hairColor;
    m_hairColor2 = appearance.m_hairColor2;
    m_skinStyle = appearance.m_texVariation;
    m_skinPatternIndex = appearance.m_skinPattern;
    m_skinColor = appearance.m_skinColor;
    m_skinPatternColor = appearance.m_skinPatternColor;
    m_eyeColor = appearance.m_eyeColor;
    if (m_model && (m_flags & COMPOSITE_FLAG_BODY_SHAPE))
        ApplyBodyShape(appearance);
    ApplyEyeColor();
    // Another style means other skin parts, so geometry is rebuilt too; a new pattern or colour
    // only repaints.
    if (styleChanged) {
        for (unsigned i = 0; i < 4; ++i)
            SetComponent(kCpsSkinTypes[i],
                         CompositeTokenWithVariant(Token64FromStr(kCpsSkinTokens[i]), m_skinStyle));
        m_componentGeoInvalid = true;
    }
    if (skinChanged) {
        ColorSkin();
        MarkTypes(COMPOSITE_ALL_TYPES, false);
    }
    // Face and ears are also set again when only the hair changes. Colouring is repeated because
    // emptying the ears resets their colours.
    if (faceChanged || earsChanged || hairChanged) {
        SetComponent(COMPOSITE_TYPE_EARS, m_earsToken);
        SetComponent(COMPOSITE_TYPE_FACE, m_faceToken);
        ColorSkin();
        MarkTypes(COMPOSITE_HEAD_TYPES, true);
    }
    if (hairChanged || faceChanged || hairColorsChanged) {
        SetComponent(COMPOSITE_TYPE_HAIR, m_hairToken);
        ColorHair(COMPOSITE_TYPE_HAIR);
        // New hair colours alone need painting but no new geometry.
        MarkTypes(COMPOSITE_HEAD_TYPES, hairChanged || faceChanged);
        if (m_modelToken == COMPOSITE_HAIR_CONSTANT_MODEL)
            ApplyHairColors();
    }
    if (beardChanged || hairColorsChanged) {
        SetComponent(COMPOSITE_TYPE_BEARD, m_beardToken);
        ColorHair(COMPOSITE_TYPE_BEARD);
        MarkTypes(COMPOSITE_HEAD_TYPES, beardChanged);
    }
    // Also true if work from an earlier change is still waiting.
    if (m_componentTexInvalid || m_componentGeoInvalid)
        RequestUpdate();
}

}  // namespace Composite

// ---- Creation entry points ----

IComposite* CompositeCreate(uint64_t raceSex, uint64_t variantToken, uint32_t flags, uint64_t modelToken,
                            IModel** model) {
    if (model)
        *model = nullptr;
    // Without any race records (the file missing or unreadable) there is
    // nothing to build: the lookup logged it once.
    if (!CpsDataGetRaceData(raceSex))
        return nullptr;
    auto* composite = new Composite::CComposite(flags, modelToken);
    // This reference belongs to the caller. The model handed out below carries one of its own, so
    // each has to be released.
    composite->AddRef();
    composite->InitFromVariant(raceSex, variantToken);
    if (model)
        *model = composite->GetModel();
    return composite;
}

IComposite* CompositeCreateFromAppearance(const CompositeAppearance& appearance, uint32_t flags, IModel** model,
                                          uint64_t modelToken) {
    // Cleared first, so the caller reads null if creation stops at the race check.
    if (model)
        *model = nullptr;
    if (!CpsDataGetRaceData(appearance.m_raceSexToken))
        return nullptr;
    auto* composite = new Composite::CComposite(flags, modelToken);
    composite->AddRef();
    composite->InitFromAppearance(appearance);
    if (model)
        *model = composite->GetModel();
    return composite;
}
