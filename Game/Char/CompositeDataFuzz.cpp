// Arbitrary bytes as the composite data file: the load (the chunk checked
// against its definitions), then every lookup of every race record with
// indexes around its counts, every part's bone scales, regions and paint
// plan over its blit rectangle set, and every variant's colours. Only the
// assertions that the data itself may raise are accepted; any other is a
// finding, and so is any read outside the chunk.

#include "Game/Char/CompositeData.h"
#include "Game/Char/CompositeTexture.h"
#include "Core/Platform/Common/Error.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Matches the assertion's expression by its exact text, so rewording an accepted assertion where
// it is raised turns it into a finding that aborts the run.
void CompositeDataFuzzAssert(const char* expression, const char*, unsigned) {
    static const char* const s_accepted[] = {
        "raceData.faceCount",
        "raceData.hairCount",
        "blitRectSet < s_compositeTable->blitRectCount",
        "boneScaleIndex < s_compositeTable->boneScaleCount",
    };
    for (const char* accepted : s_accepted)
        if (!std::strcmp(expression, accepted))
            return;
    fprintf(stderr, "CompositeDataFuzz: assertion %s\n", expression);
    abort();
}

// Adds the first character to the sum, or 0 for a null field; text longer than the 300-character
// buffer is cut.
uint32_t CompositeDataFuzzText(const CpsPackString& field) {
    char16_t text[300];
    return CpsDataReadText(field, text, 300) ? text[0] : 0;
}

uint32_t CompositeDataFuzzPart(const PackCompositeFileDataV14& part) {
    uint32_t sum = 0;
    for (unsigned type = 0; type < CPS_TEX_TYPES; ++type)
        sum += CompositeDataFuzzText(*CpsTexGetFile(part, type));
    // The type is a stored byte and can hold up to 255. The part's files are read for any type,
    // but only types below 15 go on to the paint plan.
    if (part.type >= COMPOSITE_TYPE_NONE)
        return sum;
    for (unsigned shown = 0; shown < 2; ++shown) {
        CpsPaintInput input;
        input.m_hideFlags = part.hideFlags;
        input.m_overlapShown = shown != 0;
        TFArray<CpsPaintStep> steps;
        CpsComponentPlan(part, input, &steps);
        // Null when the part's index is past the sets. The null is passed on to the rectangle
        // lookup, and the bounds are then taken against a 0 by 0 image.
        const PackCompositeBlitRectSetV14* set = CpsDataGetBlitRectSet(part.blitRectIndex);
        for (const CpsPaintStep& step : steps) {
            TFArray<ImgRect> rects;
            CpsTexGetRects(set, step.m_regions | step.m_originRegions, shown != 0, &rects);
            const ImgRect bounds = CpsTexBounds(rects, set ? ImgDims{set->size[0], set->size[1]} : ImgDims{0, 0});
            sum += bounds.x0 + bounds.y1 + step.m_passCount;
        }
    }
    return sum;
}

// One index reads both the bone list and the limit list, so this also checks that the two stay
// parallel. The maximum is added as its raw bits because converting an arbitrary float, such as a
// NaN, to an integer would be undefined.
uint32_t CompositeDataFuzzScales(const CompositeBoneScales& scales) {
    uint32_t sum = 0;
    for (const CompositeBoneScaleRegion& region : scales.m_regions)
        for (unsigned b = region.m_firstBone; b < region.m_firstBone + region.m_boneCount; ++b)
        {
            uint32_t max;
            std::memcpy(&max, &scales.m_limits[b].m_max, sizeof(max));
            sum += uint32_t(scales.m_bones[b].m_name) + max;
        }
    return sum;
}

uint32_t CompositeDataFuzzRace(const PackCompositeRaceDataV14& race) {
    // The lookups take the token, not the record, so a zero token ends the work here after the two
    // texts.
    const uint64_t raceSex = race.nameToken;
    uint32_t sum = CompositeDataFuzzText(race.name) + CompositeDataFuzzText(race.eyeColorPalette);
    if (!raceSex)
        return sum;
    // Indexes 0 to 4 are tried whatever the record's counts are, which reaches past the end of
    // short lists; odd indexes ask for offered faces only.
    for (unsigned index = 0; index < 5; ++index) {
        sum += uint32_t(CpsDataGetBeard(index, raceSex) + CpsDataGetEar(index, raceSex) +
                        CpsDataGetFace(index, index & 1, raceSex) + CpsDataGetHairStyle(index, raceSex));
        if (const PackCompositeSkinPatternV14* pattern = CpsDataGetSkinPattern(index, raceSex))
            sum += CompositeDataFuzzText(pattern->ears);
        CompositeBoneScales scales;
        // Only the last of the three calls below appends weights, so the body and face calls see
        // an empty list.
        TFArray<CompositeWeight> weights;
        CpsDataGetBodyBoneScale(index, raceSex, &weights, &scales);
        CpsDataGetFaceBoneScale(index, raceSex, &weights, &scales);
        CpsDataGetBoneScale(index, &scales, &weights);
        sum += CompositeDataFuzzScales(scales);
    }
    char16_t skeleton[260];
    sum += CpsDataGetSkeletonFile(raceSex, skeleton, 260) ? skeleton[0] : 0;
    sum += uint32_t(CpsDataFindBodyBoneScaleFile(u"Data/Scales/Slim.bsc", raceSex));
    for (unsigned i = 0; i < race.fileData.Count(); ++i) {
        const PackCompositeFileDataV14& part = race.fileData.Data()[i];
        sum += CompositeDataFuzzPart(part);
        if (part.name)
            sum += CpsDataCountTokenVariants(raceSex, part.name) + CpsIntIsColorChannelUsed(i & 3, raceSex, part.name);
    }
    for (unsigned i = 0; i < race.variants.Count(); ++i) {
        const PackCompositeVariantV14& variant = race.variants.Data()[i];
        uint8_t rgb[3] = {uint8_t(i), 128, 255};
        // The same array is input and output, so the transform is also run in place.
        CpsIntTransformColor(rgb, rgb, CpsDataDecodeColor(variant.skinColor));
        sum += rgb[0] + variant.components.Count();
        // A nonzero token taken from the record itself must be found again; with duplicate tokens,
        // any match will do.
        if (variant.token && CpsDataFindVariant(raceSex, variant.token) == nullptr)
            abort();
    }
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initialiser installs the recorder once per process, before the first load.
    static const bool s_setup = (ErrorSetAssertRecorder(CompositeDataFuzzAssert), true);
    (void)s_setup;
    // The 64 MiB limit also keeps the cast to 32 bits lossless. A failed load leaves nothing to
    // unload.
    if (size > (64u << 20) || !CpsDataLoadImage(uint32_t(size), data))
        return 0;
    const PackCompositeV14* table = CpsDataGetTable();
    // Volatile keeps the compiler from dropping the reads whose results end up here.
    volatile uint32_t sum = 0;
    for (unsigned r = 0; r < table->raceSexData.Count(); ++r)
        sum = sum + CompositeDataFuzzRace(table->raceSexData.Data()[r]);
    CpsDataUnload();
    return 0;
}
