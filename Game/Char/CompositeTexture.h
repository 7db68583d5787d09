#pragma once
// Composite textures and regions: which texture files a composite part
// brings and in which formats they load, how the texture area divides into
// regions of rectangles, which regions a component paints and which it
// leaves to others, and the passes that tint and cut a part's base texture
// by its dye masks and colours.
//
// A component's painting is worked out here as a plan of copies and
// composites over rectangles (CpsComponentPlan); the texture layer's blits
// and image composites carry it out.

#include "Game/Char/CompositeData.h"
#include "Engine/Gr/Img/ImgBlt.h"

#include <cstdint>

// Part texture types: the file each names in the file data, in this order.
enum ECpsTexType : unsigned {
    CPS_TEX_BASE = 0,
    CPS_TEX_MASK_CUT = 1,
    CPS_TEX_MASK_DYE1 = 2,
    CPS_TEX_MASK_DYE2 = 3,
    CPS_TEX_MASK_DYE3 = 4,
    CPS_TEX_MASK_DYE4 = 5,
    CPS_TEX_NORMAL = 6,
    CPS_TEX_TYPES = 7,
    // The component's skin pattern, loaded in the format of the cut mask.
    CPS_TEX_SKIN_PATTERN = 7,
    CPS_TEX_NONE = 8,
};

inline constexpr uint32_t CPS_TEX_LOAD_FLAGS = 0x62;
inline constexpr uint32_t CPS_TEX_LOAD_FLAGS_LOW_RES = 0x262;
inline constexpr uint32_t CPS_TEX_SCRATCH_FLAGS = 0x2004;
inline constexpr unsigned CPS_TEX_MEM_CATEGORY = 147;
inline constexpr unsigned CPS_TEX_MEM_ARENA = 12;
inline constexpr unsigned CPS_TEX_SCRATCH_MEM_ARENA = 7;
inline constexpr unsigned CPS_TEX_SIZE = 1024;
inline constexpr unsigned CPS_TEX_SIZE_LOW_RES = 512;

// Composite pass operation codes.
inline constexpr uint32_t CPS_PASS_TINT = 200;         // the whole source by the colour
inline constexpr uint32_t CPS_PASS_TINT_MASKED = 129;  // by the colour where the mask covers
inline constexpr uint32_t CPS_PASS_CUT = 4;            // by the mask's alpha
inline constexpr uint32_t CPS_PASS_KEEP_ALPHA = 80;    // no cut mask: the source's alpha

// The format of a texture type (the skin pattern: the cut mask's); 0 for a
// type past them.
unsigned CpsTexGetFormat(unsigned type);
// The file of the part that a texture type names (null field for none).
const CpsPackFile* CpsTexGetFile(const PackCompositeFileDataV14& part, unsigned type);

// The texture regions a part paints: bit r for region r.
using CpsRegionMask = uint32_t;
// Base regions of a composite type; none for 15 and above.
CpsRegionMask CpsTexBaseRegions(unsigned type, uint32_t ownHideFlags, bool overlap);
// The base regions, then every region whose bit is set in mask (region i
// takes bit i for 0..10, bit 16 for 11 and bit i - 1 for 12..15).
CpsRegionMask CpsTexRegionList(unsigned type, uint32_t flags, uint32_t mask, bool overlap);

// The rectangles of the regions in a part's blit rectangle set, in region
// order, halved for a low-resolution composite.
void CpsTexGetRects(const PackCompositeBlitRectSetV14* set, CpsRegionMask regions, bool lowResolution,
                    TFArray<ImgRect>* rects);
// The bounding box of the rectangles, from {size.x, size.y, 0, 0}.
ImgRect CpsTexBounds(const TFArray<ImgRect>& rects, ImgDims size);

// Where a pass's colour comes from.
enum ECpsPassColor : unsigned {
    CPS_COLOR_NONE = 0,
    CPS_COLOR_CHANNEL0 = 1,  // the effective colour of channel n is CPS_COLOR_CHANNEL0 + n
};

struct CpsPass {
    unsigned m_mask;   // ECpsTexType of the mask, CPS_TEX_NONE for none
    unsigned m_color;  // ECpsPassColor
    uint32_t m_operation;
};

// One step of a component's painting: copy the source's rectangles
// (at the rectangle minus origin) to the destination at the rectangle, or
// composite them with the passes.
struct CpsPaintStep {
    enum EKind : unsigned { COPY_COLOR, COPY_NORMAL, COMPOSITE_COLOR } m_kind;
    CpsRegionMask m_regions;
    CpsRegionMask m_originRegions;  // whose rectangles' bounds give the origin
    unsigned m_passCount;
    CpsPass m_passes[5];
};

// What decides a component's painting besides its file data.
struct CpsPaintInput {
    uint32_t m_hideFlags = 0;     // the component's hide flags (its part's, unless the builder changes them)
    bool m_hasSkinPattern = false;
    bool m_overlapShown = false;  // the composite shows the part's overlap mesh
};

// The family of a composite type.
enum ECpsFamily : unsigned { CPS_FAMILY_SKIN, CPS_FAMILY_HAIR, CPS_FAMILY_ARMOR, CPS_FAMILY_NONE };
ECpsFamily CpsTexGetFamily(unsigned type);

// The steps that paint one part; none for a part without a base texture.
// Texture types the steps name are the part's (a dye mask it lacks makes
// its pass mask-less, which the texture layer leaves out).
void CpsComponentPlan(const PackCompositeFileDataV14& part, const CpsPaintInput& input, TFArray<CpsPaintStep>* steps);

// The effective colour of each channel: the override colour where the
// override mask has the channel's bit, else the component's; channel 0 is
// the skin colour for a part that takes no dyes.
void CpsComponentChannelColors(const PackCompositeFileDataV14& part, const CompositeColor component[4],
                               const CompositeColor override_[4], uint32_t overrideMask,
                               const CompositeColor& skinColor, CompositeColor out[4]);

// The order the paint step walks the composite types in.
inline constexpr unsigned CPS_PAINT_ORDER[15] = {0, 1, 2, 3, 5, 6, 7, 4, 8, 9, 10, 11, 14, 13, 12};

// --- Carrying the plans out on the texture layer ------------------------------

class CIGrTexture;

// An empty size x size texture of the type's format with its mip chain
// (category 147, arena 12), marked not ready.
CIGrTexture* CpsTexCreateResult(unsigned type, unsigned size);
// An empty 1024 x 1024 (512 x 512) CPU texture of the type's format with
// the scratch flags (category 147, arena 7), marked not ready; null when it
// cannot be made.
CIGrTexture* CpsTexCreateScratch(bool lowResolution, unsigned type);
// For each rectangle, the source's pixels at (rectangle minus origin) go to
// the destination at the rectangle. A rectangle that starts before the
// origin is left out.
void CpsTexCopyRects(const TFArray<ImgRect>& rects, ImgDims origin, CIGrTexture* source, CIGrTexture* dest);
// For each rectangle, an image composite of the source at (rectangle minus
// origin) into the destination at the rectangle with the passes.
struct GrTextureCompositePass;
void CpsTexComposite(const TFArray<ImgRect>& rects, ImgDims origin, CIGrTexture* source, CIGrTexture* dest,
                     unsigned passCount, const GrTextureCompositePass* passes);

// What one part's painting draws into.
struct CpsPaintTarget {
    CIGrTexture* m_color = nullptr;
    CIGrTexture* m_normal = nullptr;
    bool m_lowResolution = false;
};

// Paints one part: loads its skin pattern (when named) and the part
// textures its file data names, carries out its plan over its blit
// rectangle set with the channel colours, and releases the textures.
// False when a source texture could not be created (the caller paints the
// part again on its next step); a texture that reports a load failure
// skips the part (true).
bool CpsComponentPaintPart(const PackCompositeFileDataV14& part, const CpsPaintInput& input,
                           const CompositeColor channels[COMPOSITE_COLOR_CHANNELS], const char16_t* skinPatternFile,
                           const CpsPaintTarget& target);
