/*
 * Turns one character part into paint steps and carries them out on a target's colour and normal
 * textures. CpsComponentPaintPart loads the part's source textures, has CpsComponentPlan choose
 * steps by family, and gives each step to CpsTexRunStep, which turns region masks into rectangles
 * for the texture layer. Planning touches no textures and depends only on the part record and
 * CpsPaintInput. A step carries two masks: the regions to paint, and the regions whose bounding
 * corner is where the source texture's top left lies.
 */
#include "Game/Char/CompositeTexture.h"
#include "Core/Common/Assert.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgFmt.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Indexed by texture type: base, cut mask, four dye masks, normal. CpsTexGetFile lists the part's
// files in the same order, so a new type has to go into both at the same place.
constexpr unsigned s_format[CPS_TEX_TYPES] = {GR_FORMAT_DXT5, GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_FORMAT_DXTA,
                                              GR_FORMAT_DXTA, GR_FORMAT_DXTA, GR_FORMAT_3DC};

constexpr CpsRegionMask CpsRegion(unsigned region) {
    return CpsRegionMask(1) << region;
}

// The hide flag bit that stands for a region.
constexpr uint32_t CpsRegionFlag(unsigned region) {
    // Flag bits and region numbers agree only up to region 10. Region 11 uses bit 16 and the later
    // ones move down by one, so region 12 is bit 11 and region 15 is bit 14. Hide flags must not
    // be used directly as a region mask.
    return region <= 10 ? 1u << region : region == 11 ? 1u << 16 : 1u << (region - 1);
}

constexpr uint32_t CPS_FLAG_HAIR_KEEPS_EARS = 1u << 16;  // a hair style that does not paint region 11
// These two are the flag bits of regions 2 and 5, the regions that the overlap meshes of types 8
// and 10 add.
constexpr uint32_t CPS_FLAG_TYPE8_OVERLAP_HIDDEN = 1u << 2;
constexpr uint32_t CPS_FLAG_TYPE10_OVERLAP_HIDDEN = 1u << 5;
constexpr uint32_t CPS_FLAG_HAIR_OVERLAP_EARS = 0x400;
constexpr uint32_t CPS_SKIN_FLAG_HAIR_EARS = 0x200;
constexpr uint32_t CPS_FLAG_HEAD = 0x200;  // region 9, for helms and type 13

// The step is value-initialised, so a copy step carries no passes.
CpsPaintStep CpsStep(CpsPaintStep::EKind kind, CpsRegionMask regions, CpsRegionMask origin) {
    CpsPaintStep step{};
    step.m_kind = kind;
    step.m_regions = regions;
    step.m_originRegions = origin;
    return step;
}

// Passes keep the order in which they are listed. The list has to fit m_passes and also the
// IMG_COMPOSITE_MAX_PASS_COUNT array in CpsTexRunStep; the longest one here, for armor, has five.
void CpsAddComposite(CpsRegionMask regions, CpsRegionMask origin, std::initializer_list<CpsPass> passes,
                     TFArray<CpsPaintStep>* steps) {
    CpsPaintStep step = CpsStep(CpsPaintStep::COMPOSITE_COLOR, regions, origin);
    for (const CpsPass& pass : passes)
        step.m_passes[step.m_passCount++] = pass;
    steps->Add(step);
}

bool CpsHas(const CpsPackFile& file) {
    return file.Get() != nullptr;
}

void CpsPlanSkin(const PackCompositeFileDataV14& part, const CpsPaintInput& input, TFArray<CpsPaintStep>* steps) {
    // Skin paints and measures its origin over the same regions. The tint in channel 0 has no mask
    // and covers everything, then the pattern and the first dye mask tint their own areas. Without
    // a pattern the second pass stays in the list with no mask, so the later passes keep their
    // positions.
    const CpsRegionMask r = CpsTexRegionList(part.type, part.hideFlags, input.m_hideFlags, CpsHas(part.meshOverlap));
    CpsAddComposite(r, r,
                    {{CPS_TEX_NONE, CPS_COLOR_CHANNEL0, CPS_PASS_TINT},
                     {input.m_hasSkinPattern ? CPS_TEX_SKIN_PATTERN : CPS_TEX_NONE, CPS_COLOR_CHANNEL0 + 1,
                      CPS_PASS_TINT_MASKED},
                     {CPS_TEX_MASK_DYE1, CPS_COLOR_CHANNEL0 + 2, CPS_PASS_TINT_MASKED},
                     {CPS_TEX_MASK_CUT, CPS_COLOR_NONE, CPS_PASS_CUT}},
                    steps);
    if (CpsHas(part.textureNormal))
        steps->Add(CpsStep(CpsPaintStep::COPY_NORMAL, r, r));
}

void CpsPlanHair(const PackCompositeFileDataV14& part, const CpsPaintInput& input, TFArray<CpsPaintStep>* steps) {
    const bool overlap = CpsHas(part.meshOverlap);
    const CpsRegionMask r = CpsTexRegionList(part.type, part.hideFlags, input.m_hideFlags, overlap);
    // These are the regions copied unchanged. Type 4, and hair whose overlap mesh comes with flag
    // 0x400, copy region 11 only. Other hair copies region 10, plus region 11 when its skin flags
    // contain 0x200.
    CpsRegionMask s = CpsRegion(11);
    if (part.type != 4 && !(overlap && (part.hideFlags & CPS_FLAG_HAIR_OVERLAP_EARS)))
        s = CpsRegion(10) | ((part.skinFlags & CPS_SKIN_FLAG_HAIR_EARS) ? CpsRegion(11) : 0);
    steps->Add(CpsStep(CpsPaintStep::COPY_COLOR, s, r));
    // Hair without a cut mask keeps the alpha already there instead of cutting with a mask that
    // does not exist.
    const uint32_t cut = CpsHas(part.maskCut) ? CPS_PASS_CUT : CPS_PASS_KEEP_ALPHA;
    CpsAddComposite(r, r,
                    {{CPS_TEX_MASK_CUT, CPS_COLOR_NONE, cut},
                     {CPS_TEX_MASK_DYE1, CPS_COLOR_CHANNEL0, CPS_PASS_TINT_MASKED},
                     {CPS_TEX_MASK_DYE2, CPS_COLOR_CHANNEL0 + 1, CPS_PASS_TINT_MASKED}},
                    steps);
    if (CpsHas(part.textureNormal) && s)
        steps->Add(CpsStep(CpsPaintStep::COPY_NORMAL, s, r));
}

void CpsPlanArmor(const PackCompositeFileDataV14& part, const CpsPaintInput& input, TFArray<CpsPaintStep>* steps) {
    // Types 11 and 13 also reach onto region 9. With no other flags set, a type 11 part gets q and
    // v = regions 6 and 9 but c = region 6, so region 9 is only composited and never receives the
    // plain copy.
    const uint32_t e = part.type == 11 || part.type == 13 ? CPS_FLAG_HEAD : 0;
    // q fixes the origin, so it passes 0 for the part's own hide flags and asks whether an overlap
    // mesh exists, not whether it shows. The source layout then stays the same when the overlap is
    // hidden.
    const CpsRegionMask q = CpsTexRegionList(part.type, 0, input.m_hideFlags | e, CpsHas(part.meshOverlap));
    const CpsRegionMask c = CpsTexRegionList(part.type, part.hideFlags | e,
                                             input.m_hideFlags & ~e & ~part.skinFlags, input.m_overlapShown);
    const CpsRegionMask v =
        CpsTexRegionList(part.type, part.hideFlags | e, input.m_hideFlags | e, input.m_overlapShown);
    // The copy has to come before the composite. v contains all of c, so in the other order the
    // plain copy would wipe out the cut and dyed pixels.
    steps->Add(CpsStep(CpsPaintStep::COPY_COLOR, c, q));
    CpsAddComposite(v, q,
                    {{CPS_TEX_MASK_CUT, CPS_COLOR_NONE, CPS_PASS_CUT},
                     {CPS_TEX_MASK_DYE1, CPS_COLOR_CHANNEL0, CPS_PASS_TINT_MASKED},
                     {CPS_TEX_MASK_DYE2, CPS_COLOR_CHANNEL0 + 1, CPS_PASS_TINT_MASKED},
                     {CPS_TEX_MASK_DYE3, CPS_COLOR_CHANNEL0 + 2, CPS_PASS_TINT_MASKED},
                     {CPS_TEX_MASK_DYE4, CPS_COLOR_CHANNEL0 + 3, CPS_PASS_TINT_MASKED}},
                    steps);
    if (CpsHas(part.textureNormal) && c)
        steps->Add(CpsStep(CpsPaintStep::COPY_NORMAL, c, q));
}

}  // namespace

unsigned CpsTexGetFormat(unsigned type) {
    // The skin pattern has no entry in s_format and borrows the cut mask's format, so it is
    // handled before the range check.
    if (type == CPS_TEX_SKIN_PATTERN)
        return s_format[CPS_TEX_MASK_CUT];
    ASSERTMSG(type < CPS_TEX_TYPES, "textureType < arrsize(s_format)");
    return type < CPS_TEX_TYPES ? s_format[type] : 0;
}

const CpsPackFile* CpsTexGetFile(const PackCompositeFileDataV14& part, unsigned type) {
    const CpsPackFile* files[CPS_TEX_TYPES] = {&part.textureBase, &part.maskCut,  &part.maskDye1,    &part.maskDye2,
                                               &part.maskDye3,    &part.maskDye4, &part.textureNormal};
    return type < CPS_TEX_TYPES ? files[type] : nullptr;
}

// Gives the regions a part type covers by itself. For type 8 with an overlap that is regions 3 and
// 2, or 0xC; when its own flags contain 1u << 2 only region 3 is left, 0x8. An unknown type covers
// nothing.
CpsRegionMask CpsTexBaseRegions(unsigned type, uint32_t ownHideFlags, bool overlap) {
    switch (type) {
        case 0: case 1: case 2: case 3:
            return CpsRegion(12 + type);
        case 4:
            return CpsRegion(9) | CpsRegion(11);
        case 5:
            return CpsRegion(9);
        case 6:
            return CpsRegion(9) | CpsRegion(10) |
                   ((ownHideFlags & CPS_FLAG_HAIR_KEEPS_EARS) ? 0 : CpsRegion(11));
        case 7:
            return CpsRegion(11);
        case 8:
            return CpsRegion(3) |
                   (overlap && !(ownHideFlags & CPS_FLAG_TYPE8_OVERLAP_HIDDEN) ? CpsRegion(2) : 0);
        case 9:
            return CpsRegion(0);
        case 10:
            return CpsRegion(4) |
                   (overlap && !(ownHideFlags & CPS_FLAG_TYPE10_OVERLAP_HIDDEN) ? CpsRegion(5) : 0);
        case 11:
            return CpsRegion(6);
        case 12:
            return CpsRegion(1);
        case 13:
            return CpsRegion(7);
        case 14:
            return CpsRegion(8);
        default:
            return 0;
    }
}

// The two flag words do different jobs: flags only shapes the type's own regions, while mask adds
// each region whose bit is set. Type 9 with mask 0x200 gives regions 0 and 9, or 0x201.
CpsRegionMask CpsTexRegionList(unsigned type, uint32_t flags, uint32_t mask, bool overlap) {
    CpsRegionMask regions = CpsTexBaseRegions(type, flags, overlap);
    for (unsigned i = 0; i < COMPOSITE_TEXTURE_REGIONS; ++i)
        if (mask & CpsRegionFlag(i))
            regions |= CpsRegion(i);
    return regions;
}

void CpsTexGetRects(const PackCompositeBlitRectSetV14* set, CpsRegionMask regions, bool lowResolution,
                    TFArray<ImgRect>* rects) {
    // Rectangles are stored at full size and halved for low resolution, so {0, 0, 64, 64} becomes
    // {0, 0, 32, 32}. Odd edges round down: {2, 2, 3, 3} becomes the empty {1, 1, 1, 1}, which
    // CpsTexSourceRect later drops.
    const unsigned shift = lowResolution ? 1 : 0;
    for (unsigned region = 0; region < COMPOSITE_TEXTURE_REGIONS; ++region) {
        if (!(regions & CpsRegion(region)))
            continue;
        unsigned first = 0;
        unsigned count = 0;
        CpsDataGetRegionRects(set, region, &first, &count);
        for (unsigned i = first; i < first + count; ++i) {
            uint32_t rect[4];
            // The copy reads four 32-bit values from the packed record without relying on its
            // alignment.
            std::memcpy(rect, set->rectArray.Data() + i, sizeof(rect));
            rects->Add(ImgRect{rect[0] >> shift, rect[1] >> shift, rect[2] >> shift, rect[3] >> shift});
        }
    }
}

ImgRect CpsTexBounds(const TFArray<ImgRect>& rects, ImgDims size) {
    // Starts inside out so that the first rectangle sets all four edges. With no rectangles it
    // stays {size.x, size.y, 0, 0}, so an origin taken from it is the far corner and rectangles
    // inside the set are turned away.
    ImgRect bounds{size.x, size.y, 0, 0};
    for (const ImgRect& rect : rects) {
        bounds.x0 = std::min(bounds.x0, rect.x0);
        bounds.y0 = std::min(bounds.y0, rect.y0);
        bounds.x1 = std::max(bounds.x1, rect.x1);
        bounds.y1 = std::max(bounds.y1, rect.y1);
    }
    return bounds;
}

ECpsFamily CpsTexGetFamily(unsigned type) {
    // Types 4 and 6 are picked out first because the last line takes whatever else is below 8 as
    // skin: 0 to 3, 5 and 7. From 15 up there is no family and nothing is planned.
    if (type == 4 || type == 6)
        return CPS_FAMILY_HAIR;
    if (type >= 8 && type <= 14)
        return CPS_FAMILY_ARMOR;
    return type < 8 ? CPS_FAMILY_SKIN : CPS_FAMILY_NONE;
}

void CpsComponentPlan(const PackCompositeFileDataV14& part, const CpsPaintInput& input, TFArray<CpsPaintStep>* steps) {
    ASSERTMSG(part.type < COMPOSITE_TYPE_NONE, "baseRegion != COMPOSITE_TEXTURE_REGIONS");
    // A part without a base texture gets no steps at all, even if it names masks or a normal
    // texture.
    if (!CpsHas(part.textureBase))
        return;
    switch (CpsTexGetFamily(part.type)) {
        case CPS_FAMILY_SKIN:
            CpsPlanSkin(part, input, steps);
            break;
        case CPS_FAMILY_HAIR:
            CpsPlanHair(part, input, steps);
            break;
        case CPS_FAMILY_ARMOR:
            CpsPlanArmor(part, input, steps);
            break;
        case CPS_FAMILY_NONE:
            break;
    }
}

void CpsComponentChannelColors(const PackCompositeFileDataV14& part, const CompositeColor component[4],
                               const CompositeColor override_[4], uint32_t overrideMask,
                               const CompositeColor& skinColor, CompositeColor out[4]) {
    // The mask picks channel by channel: with 0x2 only out[1] comes from the override. The no-dyes
    // flag is applied afterwards, so the skin colour wins in channel 0 even over an override
    // there.
    for (unsigned n = 0; n < COMPOSITE_COLOR_CHANNELS; ++n)
        out[n] = (overrideMask & (1u << n)) ? override_[n] : component[n];
    if (part.flags & COMPOSITE_FILE_FLAG_NO_DYES)
        out[0] = skinColor;
}

// --- Carrying the plans out on the texture layer ------------------------------

namespace {

// The part's source textures by texture type; null where the part names
// no file.
struct CpsSourceTextures {
    // Owns one reference per non-null slot and releases it on destruction, which covers the early
    // returns in CpsComponentPaintPart. Pass it by reference, since a copy would release the same
    // textures twice.
    CIGrTexture* m_textures[CPS_TEX_NONE] = {};

    ~CpsSourceTextures() {
        for (CIGrTexture* texture : m_textures)
            if (texture)
                GrTextureRelease(texture);
    }
    // False when a named texture could not be created.
    bool Load(unsigned type, const char16_t* fileName, uint32_t flags) {
        // A part need not name every file. An empty name counts as success and leaves the slot
        // null.
        if (!fileName || !fileName[0])
            return true;
        m_textures[type] = GrTextureCreateFromFile(fileName, flags, CPS_TEX_MEM_CATEGORY, CPS_TEX_MEM_ARENA);
        return m_textures[type] != nullptr;
    }
    // A texture can be created and still turn out to be missing, so this is a separate check from
    // the result of Load.
    bool AnyMissing() const {
        for (const CIGrTexture* texture : m_textures)
            if (texture && GrTextureIsMissing(texture))
                return true;
        return false;
    }
};

// The source rectangle of a destination rectangle; false for an empty one
// or one that starts before the origin.
bool CpsTexSourceRect(const ImgRect& rect, ImgDims origin, ImgRect* from) {
    // The coordinates are checked before the subtraction below, which would otherwise give a
    // position outside the source. With origin (128, 0), the rectangle {128, 64, 192, 128} reads
    // from {0, 64, 64, 128}.
    if (rect.x0 < origin.x || rect.y0 < origin.y || rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return false;
    *from = ImgRect{rect.x0 - origin.x, rect.y0 - origin.y, rect.x1 - origin.x, rect.y1 - origin.y};
    return true;
}

// The corner is measured at the same resolution as the rectangles it is subtracted from, so both
// halve together.
ImgDims CpsTexOrigin(const PackCompositeBlitRectSetV14* set, CpsRegionMask regions, bool lowResolution) {
    TFArray<ImgRect> rects;
    CpsTexGetRects(set, regions, lowResolution, &rects);
    const unsigned shift = lowResolution ? 1 : 0;
    const ImgDims size = set ? ImgDims{set->size[0] >> shift, set->size[1] >> shift} : ImgDims{0, 0};
    const ImgRect bounds = CpsTexBounds(rects, size);
    return ImgDims{bounds.x0, bounds.y0};
}

void CpsTexRunStep(const CpsPaintStep& step, const PackCompositeBlitRectSetV14* set, const CpsSourceTextures& sources,
                   const ImgCompositePass colors[COMPOSITE_COLOR_CHANNELS], const CpsPaintTarget& target) {
    TFArray<ImgRect> rects;
    CpsTexGetRects(set, step.m_regions, target.m_lowResolution, &rects);
    // The origin comes from m_originRegions, not from the painted regions. A step that paints only
    // part of the area thus still reads the matching part of the source.
    const ImgDims origin = CpsTexOrigin(set, step.m_originRegions, target.m_lowResolution);
    if (step.m_kind == CpsPaintStep::COPY_COLOR) {
        CpsTexCopyRects(rects, origin, sources.m_textures[CPS_TEX_BASE], target.m_color);
        return;
    }
    if (step.m_kind == CpsPaintStep::COPY_NORMAL) {
        CpsTexCopyRects(rects, origin, sources.m_textures[CPS_TEX_NORMAL], target.m_normal);
        return;
    }
    GrTextureCompositePass passes[IMG_COMPOSITE_MAX_PASS_COUNT] = {};
    for (unsigned i = 0; i < step.m_passCount; ++i) {
        const CpsPass& pass = step.m_passes[i];
        // Types the part has no file for give a null mask here, as CPS_TEX_NONE does. Colour
        // indexes count from CPS_COLOR_CHANNEL0, so that constant maps to colors[0].
        passes[i].mask = pass.m_mask < CPS_TEX_NONE ? sources.m_textures[pass.m_mask] : nullptr;
        passes[i].colorShift = pass.m_color != CPS_COLOR_NONE ? &colors[pass.m_color - CPS_COLOR_CHANNEL0] : nullptr;
        passes[i].flags = pass.m_operation;
    }
    CpsTexComposite(rects, origin, sources.m_textures[CPS_TEX_BASE], target.m_color, step.m_passCount, passes);
}

}  // namespace

CIGrTexture* CpsTexCreateResult(unsigned type, unsigned size) {
    CIGrTexture* texture = GrTextureCreateEmpty(CpsTexGetFormat(type), ImgDims{size, size}, 0, 0,
                                                CPS_TEX_MEM_CATEGORY, CPS_TEX_MEM_ARENA);
    // An empty texture has no valid picture yet, so it is marked not ready until painting has
    // filled it.
    if (texture)
        GrTextureSetReady(texture, false);
    return texture;
}

CIGrTexture* CpsTexCreateScratch(bool lowResolution, unsigned type) {
    const unsigned size = lowResolution ? CPS_TEX_SIZE_LOW_RES : CPS_TEX_SIZE;
    // Scratch textures come from the CPU-side creator with flags and an arena of their own. A null
    // result goes back to the caller, which may try again.
    CIGrTexture* texture = GrTextureCreateEmptyCpu(CpsTexGetFormat(type), ImgDims{size, size}, 0,
                                                   CPS_TEX_SCRATCH_FLAGS, CPS_TEX_MEM_CATEGORY,
                                                   CPS_TEX_SCRATCH_MEM_ARENA);
    if (texture)
        GrTextureSetReady(texture, false);
    return texture;
}

namespace {

// Applies apply(destination corner, source rectangle) to each rectangle that
// has a source of its own; nothing without both textures.
template <class FApply>
void CpsTexEachRect(const TFArray<ImgRect>& rects, ImgDims origin, const CIGrTexture* source,
                    const CIGrTexture* dest, FApply apply) {
    // A step whose source was never named, or whose target has no such texture, quietly paints
    // nothing.
    if (!source || !dest)
        return;
    for (const ImgRect& rect : rects) {
        ImgRect from;
        if (CpsTexSourceRect(rect, origin, &from))
            apply(ImgDims{rect.x0, rect.y0}, from);
    }
}

}  // namespace

void CpsTexCopyRects(const TFArray<ImgRect>& rects, ImgDims origin, CIGrTexture* source, CIGrTexture* dest) {
    CpsTexEachRect(rects, origin, source, dest, [&](ImgDims at, const ImgRect& from) {
        GrTextureBlt(dest, at, source, from, 0, false, CPS_TEX_MEM_CATEGORY);
    });
}

void CpsTexComposite(const TFArray<ImgRect>& rects, ImgDims origin, CIGrTexture* source, CIGrTexture* dest,
                     unsigned passCount, const GrTextureCompositePass* passes) {
    CpsTexEachRect(rects, origin, source, dest, [&](ImgDims at, const ImgRect& from) {
        GrTextureComposite(dest, source, at, from, passCount, passes, CPS_TEX_MEM_CATEGORY);
    });
}

bool CpsComponentPaintPart(const PackCompositeFileDataV14& part, const CpsPaintInput& input,
                           const CompositeColor channels[COMPOSITE_COLOR_CHANNELS], const char16_t* skinPatternFile,
                           const CpsPaintTarget& target) {
    const uint32_t flags = target.m_lowResolution ? CPS_TEX_LOAD_FLAGS_LOW_RES : CPS_TEX_LOAD_FLAGS;
    CpsSourceTextures sources;
    // The pattern belongs to the character and not to the part, so it comes by its own file name
    // and is not read by the loop below.
    if (!sources.Load(CPS_TEX_SKIN_PATTERN, skinPatternFile, flags))
        return false;
    for (unsigned type = 0; type < CPS_TEX_TYPES; ++type) {
        char16_t name[260];
        CpsDataReadText(*CpsTexGetFile(part, type), name, 260);
        if (!sources.Load(type, name, flags))
            return false;
    }
    // A missing file counts as handled: the part is left unpainted and true is returned. False is
    // kept for textures that could not be created.
    if (sources.AnyMissing())
        return true;
    CpsPaintInput planned = input;
    // The plan follows the texture really loaded, whatever the caller put in this field.
    planned.m_hasSkinPattern = sources.m_textures[CPS_TEX_SKIN_PATTERN] != nullptr;
    TFArray<CpsPaintStep> steps;
    CpsComponentPlan(part, planned, &steps);
    // The rectangle set is looked up only when there are steps to use it.
    const PackCompositeBlitRectSetV14* set = steps.Count() ? CpsDataGetBlitRectSet(part.blitRectIndex) : nullptr;
    ImgCompositePass colors[COMPOSITE_COLOR_CHANNELS];
    // The values are filled in by position, so this order has to match the members of
    // ImgCompositePass.
    for (unsigned n = 0; n < COMPOSITE_COLOR_CHANNELS; ++n)
        colors[n] = {channels[n].m_brightness, channels[n].m_contrast, channels[n].m_hue, channels[n].m_saturation,
                     channels[n].m_lightness};
    // Steps run in planned order, since later ones paint over earlier ones.
    for (const CpsPaintStep& step : steps)
        CpsTexRunStep(step, set, sources, colors, target);
    return true;
}
