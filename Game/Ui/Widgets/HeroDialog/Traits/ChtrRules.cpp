/*
 * Pure lookups and geometry for the traits page; nothing here keeps state between calls. A line
 * type is looked up in the run table for its art, and the name lookup goes through the same table,
 * so art and name are present or absent together. Tier spans are worked out once in band units,
 * then scaled to a drawn band, and the texture rectangle reuses that path on the band's place in
 * the artwork. Slot unlock points are found by stepping through point counts and asking the
 * slot-count functions, so the track follows their tables.
 */
#include "Game/Ui/Widgets/HeroDialog/Traits/ChtrRules.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Text/Text.h"
#include "Game/Char/ConstChar.h"
#include "Game/Ui/Services/Trait/TraitTier.h"

#include <cmath>

namespace {

// The band art by runs of line types: the first type, the last, the art
// of the first.
struct ChtrBandArtRun {
    // Both ends are inclusive, and art ids must be consecutive within a run: type 15 gives 157284
    // + (15 - 13) = 157286.
    uint32_t first, last, art;
};
constexpr ChtrBandArtRun CHTR_BAND_ART_RUNS[] = {
    {2, 11, 157274}, {13, 17, 157284}, {22, 31, 157289}, {42, 46, 157299}, {54, 58, 157304}, {60, 64, 157309},
};

// Tier 1 takes the band up to the base; each later tier 160 more.
constexpr float CHTR_TIER_STEP = 160;
constexpr float CHTR_TIER_GAP = 4;

float ChtrTierBase() {
    return std::fmax(CHTR_BAND_SIZE.x - 2 * CHTR_TIER_STEP, 1.0f);
}

// The tier's span along the band in band units (0..621).
bool ChtrTierSpan(uint32_t tierIndex, float* start, float* end) {
    ASSERTMSG(tierIndex > 0, "tierIndex > 0");
    ASSERTMSG(tierIndex < CHAR_TRAIT_TIERS, "tierIndex < CHAR_TRAIT_TIER_COUNT");
    // Repeats the asserted range as a plain test, so a bad tier still returns false, with start
    // and end unwritten, if execution continues past the assert.
    if (tierIndex == 0 || tierIndex >= CHAR_TRAIT_TIERS)
        return false;
    const float base = ChtrTierBase();
    if (tierIndex == 1) {
        *start = 0;
        *end = base;
        return true;
    }
    // With a base of 301, tier 2 spans 305..461 and tier 3 spans 465..621, ending exactly at the
    // band's width.
    const float offset = float(tierIndex - 2) * CHTR_TIER_STEP + base;
    *start = offset + CHTR_TIER_GAP;
    *end = offset + CHTR_TIER_STEP;
    return true;
}

// The smallest point count of the track whose slot count reaches index + 1.
uint32_t ChtrUnlockPoint(uint32_t index, uint32_t (*countForPoints)(uint32_t)) {
    const uint32_t cap = ConstCharTraitGetMaxTraitPointsPerLine(CHTR_TIER_LAST);
    // The match is on equality, so an index is found only if the count takes the value index + 1
    // at some point.
    for (uint32_t h = 1; h <= cap; ++h)
        if (countForPoints(h) == index + 1)
            return h;
    return 0;
}

}  // namespace

bool ChtrBandArtOfLineType(uint32_t lineType, uint32_t* artFileId) {
    *artFileId = 0;
    for (const ChtrBandArtRun& run : CHTR_BAND_ART_RUNS) {
        if (lineType >= run.first && lineType <= run.last) {
            *artFileId = run.art + (lineType - run.first);
            return true;
        }
    }
    return false;
}

uint32_t ChtrLineNameTextId(uint32_t lineType) {
    uint32_t art = 0;
    return ChtrBandArtOfLineType(lineType, &art) ? CHTR_TEXT_LINE_NAME_FIRST + lineType : 0;
}

const char16_t* ChtrLineNameCoded(uint32_t lineType) {
    const uint32_t textId = ChtrLineNameTextId(lineType);
    return TextGetCoded(textId ? textId : uint32_t(CHTR_TEXT_EMPTY));
}

FrameRect ChtrTierRect(const FrameRect& band, uint32_t tierIndex) {
    float start = 0, end = 0;
    if (!ChtrTierSpan(tierIndex, &start, &end))
        return {band.x0, band.y0, band.x0, band.y1};
    const float scale = (band.x1 - band.x0) / CHTR_BAND_SIZE.x;
    return {band.x0 + start * scale, band.y0, band.x0 + end * scale, band.y1};
}

FrameRect ChtrTierTextureRect(uint32_t tierIndex) {
    // This band is 621 wide, so the scale is 1 and tier 1 covers artwork x 41..342.
    const FrameRect art = ChtrTierRect(CHTR_BAND_IN_ART, tierIndex);
    return {art.x0 / CHTR_BAND_ART.x, art.y0 / CHTR_BAND_ART.y, art.x1 / CHTR_BAND_ART.x, art.y1 / CHTR_BAND_ART.y};
}

uint32_t ChtrMinorUnlockPoint(uint32_t minorIndex) {
    return ChtrUnlockPoint(minorIndex, ConstCharTraitMinorSlotsForPoints);
}

uint32_t ChtrMajorUnlockPoint(uint32_t majorIndex) {
    return ChtrUnlockPoint(majorIndex, ConstCharTraitMajorSlotsForPoints);
}

void ChtrWalkPointTrack(const std::function<void(bool major, uint32_t index)>& visit) {
    const uint32_t cap = ConstCharTraitGetMaxTraitPointsPerLine(CHTR_TIER_LAST);
    uint32_t minor = 0, major = 0;
    for (uint32_t h = 1; h <= cap; ++h) {
        // At most one slot of each kind is visited per point, the minor one first when both open
        // together.
        if (minor < ConstCharTraitMinorSlotsForPoints(h))
            visit(false, minor++);
        if (major < ConstCharTraitMajorSlotsForPoints(h))
            visit(true, major++);
    }
}

bool ChtrSlotDiamondContains(float x, float y, float w, float h) {
    // The four edges at 30 degrees to the horizontal: through the bottom
    // centre, and through the point 2 above the top centre.
    const float c = 0.5f;                    // cos 60
    const float s = std::sqrt(3.0f) * 0.5f;  // sin 60
    struct Edge {
        float px, py, nx, ny;
    };
    const Edge edges[] = {
        {w * 0.5f, 0, -c, -s},
        {w * 0.5f, 0, c, -s},
        {w * 0.5f, h + 2, -c, s},
        {w * 0.5f, h + 2, c, s},
    };
    // Normals point outwards, so a positive product means outside. In a 50 x 60 slot, (10, 2)
    // gives 7.5 - 1.73 > 0 at the first edge and is rejected; (10, 9) gives 7.5 - 7.79 and passes.
    for (const Edge& e : edges)
        if ((x - e.px) * e.nx + (y - e.py) * e.ny > 0)
            return false;
    return true;
}

uint32_t ChtrLockedTierTextId(uint32_t characterLevel, uint32_t tierLevel) {
    // Reaching the tier's level exactly already selects the progress text.
    return characterLevel < tierLevel ? CHTR_TEXT_TIER_LEVEL : CHTR_TEXT_TIER_PROGRESS;
}

uint32_t ChtrCharacterTier(CharClient::CCharacter* character) {
    return TraitGetUnlockedTier(character);
}

void ChtrWarnLineType(uint32_t lineType) {
    LogMsg(LOG_SEVERITY_DEBUG, "Warning: traits page: trait line type %u has no band art; the band is drawn "
                               "without it and the line has no name.", lineType);
}
