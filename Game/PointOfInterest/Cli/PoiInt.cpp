/*
 * Prices travel to a point of interest, or revival at it, and counts how many points are revealed.
 * PoiGetTravelCost gathers the inputs: it finds the point and both maps, has PoiGetDistance
 * measure in continent units, looks up the character's level and reads the configuration anew.
 * PoiComputeTravelCost then works on its arguments alone and ends in PoiRoundTravelCost, so the
 * formula can be run without a player. PoiCountRevealed stands apart from the prices and takes the
 * reveal bits from its caller. Nothing is kept between calls.
 */
#include "Game/PointOfInterest/Cli/PoiInt.h"

#include "Core/Basics/MathRound.h"
#include "Core/Common/Assert.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentValue.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Game/Mission/MsCli.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t {
    POI_MAP_FLAG_FREE_TRAVEL = 0x8,     // travel within the map is free
    POI_MAP_FLAG_COUNT_REVEALS = 0x100,  // its points of interest count in the reveal counts
};

// The map types whose travel within the map is free whatever the flags:
// competitive, instance, tutorial and world-versus-world maps.
bool PoiIsFreeTravelType(uint32_t mapType) {
    switch (mapType) {
        case 2:   // CompetitivePvp
        case 4:   // Instance
        case 7:   // Tutorial
        case 9:   // WorldPvp
        case 10:  // WvwBlueHome
        case 11:  // WvwGreenHome
        case 12:  // WvwRedHome
            return true;
        // A type not listed above is charged, unless the map's own flag makes it free.
        default:
            return false;
    }
}

// The configuration value of the name ("Kx2.Common.Configuration." and
// the name) when it has the value type; else its assertion and null.
const Content::ContentValue* PoiConfigValue(const char16_t* name, uint32_t valueType, const char* missing,
                                            const char* wrongType) {
    const Content::CContext* content = CnContextGet();
    const Content::IContentDef* def =
        content ? content->FindTyped(POI_CONTENT_TYPE_CONFIGURATION, CStrPtr::Make(name)) : nullptr;
    // Both texts come from the caller, so an assertion names the value concerned. A missing
    // definition raises this one only, since the function returns before the type is looked at.
    ASSERTMSG(def, missing);
    if (!def)
        return nullptr;
    const auto* configuration = static_cast<const Content::IConfigurationDef*>(def);
    // A definition of the right type can still hold no value; that raises the same assertion as a
    // wrong type.
    const bool typed = configuration->GetType() == valueType && configuration->GetValue();
    ASSERTMSG(typed, wrongType);
    return typed ? configuration->GetValue() : nullptr;
}

float PoiConfigNumber(const char16_t* name, const char* missing, const char* wrongType) {
    const Content::ContentValue* value = PoiConfigValue(name, Content::CONTENT_TYPE_NUMBER, missing, wrongType);
    // The fallback 0 works its way through the formula: without a loot multiplier every price is
    // 0, while without a distance discount the distance is charged from the first unit on.
    return value ? Content::ContentValueGetNumber(*value) : 0.0f;
}

int32_t PoiConfigInteger(const char16_t* name, const char* missing, const char* wrongType) {
    const Content::ContentValue* value = PoiConfigValue(name, Content::CONTENT_TYPE_INTEGER, missing, wrongType);
    return value ? Content::ContentValueGetInteger(*value) : 0;
}

CharClient::CPlayer* PoiFindPlayer(uint32_t playerId) {
    CharClient::IContext* characters = CharClientContext();
    return characters ? characters->PlayerFind(playerId) : nullptr;
}

CharClient::CCharacter* PoiFindCharacter(uint32_t playerId) {
    CharClient::CPlayer* player = PoiFindPlayer(playerId);
    return player ? player->GetControlledCharacter() : nullptr;
}

// Gives 0 when the player, its character or the stats are missing; with a positive revive
// multiplier the revival part is then 0 as well.
uint32_t PoiCharacterLevel(uint32_t playerId) {
    CharClient::CCharacter* character = PoiFindCharacter(playerId);
    const CharClient::CCoreStats* stats = character ? character->GetCoreStats() : nullptr;
    return stats ? stats->GetLevel() : 0;
}

// The second number of the range: LevelRange='1,10' gives 10.
uint32_t PoiUpperLevel(const Content::IMapDef* map) {
    return uint32_t(map->GetLevelRange().v[1]);
}

}  // namespace

bool PoiIsSameMap(const Content::IMapDef* a, const Content::IMapDef* b) {
    // Ids are compared, not addresses, so two definition objects of one map count as the same map.
    // Two nulls do not.
    return a && b && a->GetDataId() == b->GetDataId();
}

PoiTravelConfig PoiReadTravelConfig() {
    // The entries fill PoiTravelConfig by position, so their order must follow the struct's
    // members. Two swapped Number entries would still compile and only change the prices.
    return PoiTravelConfig{
        PoiConfigNumber(u"Kx2.Common.Configuration.Waypoint Travel Cost Base Map", "baseMap",
                        "baseMap->GetType() == Content::CONTENT_TYPE_NUMBER"),
        PoiConfigNumber(u"Kx2.Common.Configuration.Waypoint Travel Cost Distance Discount", "distanceConfig",
                        "distanceConfig->GetType() == Content::CONTENT_TYPE_NUMBER"),
        PoiConfigNumber(u"Kx2.Common.Configuration.Waypoint Travel Cost Distance Multiplier", "distanceMultiplier",
                        "distanceMultiplier->GetType() == Content::CONTENT_TYPE_NUMBER"),
        PoiConfigNumber(u"Kx2.Common.Configuration.Waypoint Travel Cost Loot Multiplier", "lootMultiplier",
                        "lootMultiplier->GetType() == Content::CONTENT_TYPE_NUMBER"),
        PoiConfigInteger(u"Kx2.Common.Configuration.Waypoint Travel Cost Revive Player Level Discount",
                         "playerLevelDiscount", "playerLevelDiscount->GetType() == Content::CONTENT_TYPE_INTEGER"),
        PoiConfigNumber(u"Kx2.Common.Configuration.Waypoint Travel Cost Revive Multiplier", "reviveMuliplierConfig",
                        "reviveMuliplierConfig->GetType() == Content::CONTENT_TYPE_NUMBER"),
    };
}

uint32_t PoiComputeTravelCost(const PoiTravelConfig& config, const PoiTravelInputs& inputs, bool revive) {
    const Content::IMapDef* current = inputs.currentMap;
    const Content::IMapDef* destination = inputs.destinationMap;
    if (!current || !destination)
        return 0;
    // The type and the flag count only for travel within one map; arriving at such a map from
    // another one is charged. This return comes before the revival part, so reviving there is free
    // too.
    if (PoiIsSameMap(current, destination) &&
        (PoiIsFreeTravelType(destination->GetMapType()) || (destination->GetFlags() & POI_MAP_FLAG_FREE_TRAVEL)))
        return 0;
    // Every step is stored as a 32-bit float.
    const uint32_t level = std::max(PoiUpperLevel(current), PoiUpperLevel(destination));
    float distancePart = (inputs.distance - config.distanceDiscount) * config.distanceMultiplier;
    // The negated test turns a NaN into 0 as well, which "distancePart <= 0" would let through.
    // With discount 1000 and multiplier 0.001, 3000 units give 2, while 500 units give -0.5 and so
    // 0.
    if (!(distancePart > 0.0f))
        distancePart = 0.0f;
    const float sum = config.base + distancePart;
    // With base 1, a distance part of 2 and maps up to level 10 and 80, this is 3 x 80 = 240.
    float cost = sum * float(level);
    if (revive) {
        // Both levels become floats before the subtraction, so a low level gives a negative number
        // and not a wrapped unsigned one. With discount 10 and multiplier 2, level 5 gives -10,
        // which is raised to 0, and level 30 gives 40.
        float revivePart =
            (float(inputs.characterLevel) - float(uint32_t(config.levelDiscount))) * config.reviveMultiplier;
        if (!(revivePart > 0.0f))
            revivePart = 0.0f;
        cost = cost + revivePart;
    }
    // Comes last so that it scales the revival part too: (240 + 40) x 2 = 560.
    cost = cost * config.lootMultiplier;
    return PoiRoundTravelCost(cost);
}

uint32_t PoiRoundTravelCost(float cost) {
    if (!(cost > 0.0f))
        return 0;
    // The cap must come before the conversion, because a float beyond the range of the integer
    // type, infinity included, has no defined result there. The cap itself is exact as a float.
    if (cost >= float(POI_TRAVEL_COST_MAX))
        return POI_TRAVEL_COST_MAX;
    return MathRoundToUnsigned(cost);
}

uint32_t PoiGetTravelCost(uint32_t pointOfInterestId, uint32_t playerId, bool revive) {
    ASSERTMSG(playerId, "playerId");
    ASSERTMSG(pointOfInterestId, "pointOfInterestId");
    const Content::CContext* content = CnContextGet();
    const Content::IPointOfInterestDef* pointOfInterest =
        content && pointOfInterestId ? content->GetPointOfInterest(pointOfInterestId) : nullptr;
    ASSERTMSG(pointOfInterest, "pointOfInterest");
    const Content::IMapDef* destination = pointOfInterest ? pointOfInterest->GetMap() : nullptr;
    // Asserts only when the point was found, so an unknown point does not raise a second assertion
    // about its map.
    ASSERTMSG(!pointOfInterest || destination, "destinationMapDef");
    if (!destination)
        return 0;
    const Content::IMapDef* current = MsCliGetMapDef();
    // The current map is looked up again by its id, so both maps come from the same content; if it
    // is not found, the price is 0. The content pointer is not null here, since the destination
    // was reached through it.
    const Content::IMapDef* currentInContent = current ? content->GetMap(current->GetDataId()) : nullptr;
    const PoiTravelInputs inputs{currentInContent, destination, PoiGetDistance(pointOfInterest, playerId),
                                 PoiCharacterLevel(playerId)};
    return PoiComputeTravelCost(PoiReadTravelConfig(), inputs, revive);
}

Vec2 PoiGetPlayerContinentPosition(uint32_t playerId) {
    CharClient::CPlayer* player = PoiFindPlayer(playerId);
    ASSERTMSG(player, "player");
    CharClient::CCharacter* character = player ? player->GetControlledCharacter() : nullptr;
    IAgent* agent = character ? character->GetAgent() : nullptr;
    const Content::IMapDef* current = MsCliGetMapDef();
    if (!agent || !current)
        return {0.0f, 0.0f};
    const Vec3 position = agent->GetPosition();
    Vec2 continent;
    // Agent positions are local to the current map, so its id selects the conversion. The height
    // is dropped.
    MlConstMapToContinent(&continent, Vec2{position.x, position.y}, current->GetDataId());
    return continent;
}

float PoiGetDistance(const Content::IPointOfInterestDef* pointOfInterest, uint32_t playerId) {
    ASSERTMSG(pointOfInterest, "pointOfInterest");
    const Content::IMapDef* map = pointOfInterest ? pointOfInterest->GetMap() : nullptr;
    ASSERTMSG(!pointOfInterest || map, "mapDef");
    if (!map)
        return 0.0f;
    const Vec2 player = PoiGetPlayerContinentPosition(playerId);
    const Content::IMapLayoutPointOfInterest* layout =
        MlConstFindPointOfInterest(pointOfInterest->GetDataId(), nullptr);
    ASSERTMSG(layout, "mapLayoutPoi");
    if (!layout)
        return 0.0f;
    const Content::ContentFloat3 world = layout->GetWorldPosition();
    Vec2 point;
    // The point is converted through its own map, not the player's. Only then do both ends lie on
    // one continent plane, where they can be subtracted even if the maps differ.
    MlConstMapToContinent(&point, Vec2{world.v[0], world.v[1]}, map->GetDataId());
    const float x = player.x - point.x;
    const float y = player.y - point.y;
    return std::sqrt(x * x + y * y);
}

bool PoiCountRevealed(uint32_t type, const Content::IMapDef* map, uint32_t* revealed, uint32_t* total,
                      const TBitArray<>& revealBits) {
    uint32_t revealedCount = 0;
    uint32_t totalCount = 0;
    // For an unknown type the loop is skipped and both counts stay 0, but they are still written
    // to the caller.
    const bool knownType = type < Content::POINT_OF_INTEREST_TYPES;
    ASSERTMSG(knownType, "type < Content::POINT_OF_INTEREST_TYPES");
    if (knownType) {
        PoiForEachDef([&](const Content::IPointOfInterestDef* def) {
            const Content::IMapDef* defMap = def->GetMap();
            // A definition without a map passes the flag test, but it is counted only when no
            // particular map is asked for, because PoiIsSameMap is false for null.
            if (def->GetType() != type || (map && !PoiIsSameMap(defMap, map)) ||
                (defMap && !(defMap->GetFlags() & POI_MAP_FLAG_COUNT_REVEALS)))
                return;
            ++totalCount;
            // The index of the reveal bit is the data id: the point with id 9 uses bit 9.
            if (revealBits.Test(def->GetDataId()))
                ++revealedCount;
        });
    }
    if (revealed)
        *revealed = revealedCount;
    if (total)
        *total = totalCount;
    // Nothing to count also gives true, since 0 equals 0.
    return revealedCount == totalCount;
}
