#pragma once
// The rules the traits page draws by: the band art and the name of a line
// type, the band's tier rectangles, where a slot's point lies on a line's
// point track, the major slot's diamond. A line type the art table does
// not know has neither art nor name; the line that shows it says so in a
// Warning line. Client context thread only.

#include "Engine/Frame/FrameCore.h"

#include <cstdint>
#include <functional>

namespace CharClient {
class CCharacter;
}

enum : uint32_t {
    // Line types run 0..CHTR_LINE_TYPE_MAX.
    CHTR_LINE_TYPE_MAX = 64,
    CHTR_TEXT_LINE_NAME_FIRST = 49545,
    // The empty text.
    CHTR_TEXT_EMPTY = 49800,
    CHTR_TIER_FIRST = 1,
    CHTR_TIER_LAST = 3,
    CHTR_TEXT_TIER_LEVEL = 191363,
    CHTR_TEXT_TIER_PROGRESS = 191364,
};

// The band art: 1024 x 128 artwork whose band is the part CHTR_BAND_IN_ART.
inline constexpr Vec2 CHTR_BAND_ART = {1024, 128};
inline constexpr FrameRect CHTR_BAND_IN_ART = {41, 16, 662, 108};
inline constexpr Vec2 CHTR_BAND_SIZE = {621, 92};
// The band within the line frame, and the line's native size.
inline constexpr Vec2 CHTR_BAND_OFFSET = {22, 10};
inline constexpr Vec2 CHTR_LINE_NATIVE_SIZE = {653, 122};

// The band art file of a line type: false (and 0) for a type that has
// none (every type the table leaves out, and every type above 64).
bool ChtrBandArtOfLineType(uint32_t lineType, uint32_t* artFileId);
// The line name's coded text id; 0 for a type without band art.
uint32_t ChtrLineNameTextId(uint32_t lineType);
// The line name as a coded text: the empty text for a type without art.
const char16_t* ChtrLineNameCoded(uint32_t lineType);
// The part of band (drawn at any width) that tier 1..3 covers; another
// tier asserts ("tierIndex > 0", "tierIndex < CHAR_TRAIT_TIER_COUNT") and
// answers an empty rectangle at the band's left edge.
FrameRect ChtrTierRect(const FrameRect& band, uint32_t tierIndex);
// The same part of the band's art as a texture rectangle (fractions of the
// artwork, v from the top).
FrameRect ChtrTierTextureRect(uint32_t tierIndex);
// The smallest point count of the line's track (1..the last tier's cap)
// that opens minor trait index + 1, or major slot index + 1; 0 when none.
uint32_t ChtrMinorUnlockPoint(uint32_t minorIndex);
uint32_t ChtrMajorUnlockPoint(uint32_t majorIndex);
// The slots of a line's point track in point order (1 .. the last tier's
// cap): visit(false, i) for minor trait i, visit(true, j) for major slot j.
void ChtrWalkPointTrack(const std::function<void(bool major, uint32_t index)>& visit);
// Whether a point in frame coordinates (from the bottom-left corner) of a
// w x h major slot lies within its diamond (edges count as inside).
bool ChtrSlotDiamondContains(float x, float y, float w, float h);
// The hover text of a tier above the character's: the missing level
// (191363) while the character is below the tier's level, else the missing
// progress (191364).
uint32_t ChtrLockedTierTextId(uint32_t characterLevel, uint32_t tierLevel);
// The character's trait tier (0..3).
uint32_t ChtrCharacterTier(CharClient::CCharacter* character);
// The Warning line of a line type without band art.
void ChtrWarnLineType(uint32_t lineType);
