#pragma once
// What travel to a point of interest (a waypoint) or revival at it costs:
// six configuration values of content, the two maps involved, the distance
// between the player and the point in continent units and the player's
// level. The server charges; this is the price the world map, the waypoint
// tool tip and the waypoint dialog show before the player confirms.

#include "Core/Basics/Math.h"
#include "Core/Collections/BitArray.h"
#include "Game/Content/ContentContext.h"

#include <cstdint>

namespace Content {
class IMapDef;
class IPointOfInterestDef;
}  // namespace Content

enum : uint32_t {
    POI_CONTENT_TYPE_POINT_OF_INTEREST = 25,
    POI_CONTENT_TYPE_CONFIGURATION = 59,
    POI_CONTENT_TYPE_TEAM = 111,
};

// Calls call with every point-of-interest definition of the thread's
// content, in content order.
template <class F>
void PoiForEachDef(F call) {
    const Content::CContext* content = CnContextGet();
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content ? content->GetNext(POI_CONTENT_TYPE_POINT_OF_INTEREST, &cursor)
                                                     : nullptr)
        call(static_cast<const Content::IPointOfInterestDef*>(def));
}

// The configuration values of the formula, read from content on every
// computation ("Kx2.Common.Configuration.Waypoint Travel Cost ..."); one
// that is missing or of another value type asserts and counts as 0.
struct PoiTravelConfig {
    float base;                // "... Base Map" (Number)
    float distanceDiscount;    // "... Distance Discount" (Number)
    float distanceMultiplier;  // "... Distance Multiplier" (Number)
    float lootMultiplier;      // "... Loot Multiplier" (Number)
    int32_t levelDiscount;     // "... Revive Player Level Discount" (Integer)
    float reviveMultiplier;    // "... Revive Multiplier" (Number)
};

// What one price is computed from.
struct PoiTravelInputs {
    const Content::IMapDef* currentMap;      // the map the player is on
    const Content::IMapDef* destinationMap;  // the map of the point of interest
    float distance;                          // continent units
    uint32_t characterLevel;                 // for a revival
};

// The largest price shown; a higher one is shown as this.
inline constexpr uint32_t POI_TRAVEL_COST_MAX = 0x003FFFFF;

// Both maps exist and have one data id.
bool PoiIsSameMap(const Content::IMapDef* a, const Content::IMapDef* b);

PoiTravelConfig PoiReadTravelConfig();
// The formula: free within a map of a type that travels free (competitive,
// instance, tutorial and world-versus-world maps) or with map flag 0x8;
// else (base + distance part) x the higher upper level of both maps, plus
// the revival part when revive is set, times the loot multiplier.
uint32_t PoiComputeTravelCost(const PoiTravelConfig& config, const PoiTravelInputs& inputs, bool revive);
// A price rounded to the nearest coin: 0 for one below 0 or not a number,
// POI_TRAVEL_COST_MAX for one above it.
uint32_t PoiRoundTravelCost(float cost);

// The price for the player of the id (PoiComputeTravelCost over content,
// the current map and the player's position); 0 when a piece is missing.
uint32_t PoiGetTravelCost(uint32_t pointOfInterestId, uint32_t playerId, bool revive);
// The player's agent position on the current map in continent units;
// (0, 0) when the player, its agent or the current map is missing.
Vec2 PoiGetPlayerContinentPosition(uint32_t playerId);
// The distance in continent units between the player and the point of
// interest (its map layout record); 0 when a piece is missing.
float PoiGetDistance(const Content::IPointOfInterestDef* pointOfInterest, uint32_t playerId);
// Counts the points of interest of the type on the map (any map for null)
// whose map is none or has map flag 0x100: total, and revealed for those
// whose bit is set; true when both are equal. Either count may be null.
bool PoiCountRevealed(uint32_t type, const Content::IMapDef* map, uint32_t* revealed, uint32_t* total,
                      const TBitArray<>& revealBits);
