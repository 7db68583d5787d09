#pragma once
// The point-of-interest tests' content (for the tests and the fuzz
// program, which has no test framework).

#include "Apps/ContentPack/ContentPackBuilder.h"
#include "Game/Content/ContentPackFormat.h"

#include <cstdint>
#include <string>

namespace PointOfInterestClient {

// Maps: 15 and 16 count their points of interest in the reveal counts, 18
// does not; 17 is an instance. Shrines 3 and 4 and landmark 9 lie on 15,
// shrine 12 on 16 and shrine 20 on 18.
enum : uint32_t {
    POI_TEST_MAP_HARBOUR = 15,
    POI_TEST_MAP_HILLS = 16,
    POI_TEST_MAP_DUNGEON = 17,
    POI_TEST_MAP_OTHER = 18,
    POI_TEST_GATE = 3,
    POI_TEST_WELL = 4,
    POI_TEST_TOWER = 9,
    POI_TEST_PEAK = 12,
    POI_TEST_CAVE = 20,
    POI_TEST_TEAM_RED = 5,
    POI_TEST_TEAM_BLUE = 6,
};

inline const char* const s_poiTestContent =
    "<MapDef Name='Harbour' DataId='15' Type='Public' Flags='TrackProgress' LevelRange='1,10'/>"
    "<MapDef Name='Hills' DataId='16' Type='Public' Flags='TrackProgress MajorCity' LevelRange='40,80'/>"
    "<MapDef Name='Dungeon' DataId='17' Type='Instance' Flags='TrackProgress' LevelRange='30,35'/>"
    "<MapDef Name='Other' DataId='18' Type='Public' LevelRange='1,2'/>"
    "<PointOfInterestDef Name='Gate' DataId='3' Type='ResurrectionShrine' Map='Harbour'/>"
    "<PointOfInterestDef Name='Well' DataId='4' Type='ResurrectionShrine' Map='Harbour'/>"
    "<PointOfInterestDef Name='Tower' DataId='9' Type='Landmark' Map='Harbour'/>"
    "<PointOfInterestDef Name='Peak' DataId='12' Type='ResurrectionShrine' Map='Hills'/>"
    "<PointOfInterestDef Name='Cave' DataId='20' Type='ResurrectionShrine' Map='Other'/>"
    "<TeamDef Name='Red' Uid='5'/>"
    "<TeamDef Name='Blue' Uid='6'/>";

// The travel cost's configuration of the worked example: base 1, distance
// discount 1000, distance multiplier 0.001, loot multiplier 1, level
// discount 10, revive multiplier 2.
inline const char* const s_poiTestConfiguration =
    "<ConfigurationDef Name='Waypoint Travel Cost Base Map' Type='Number' Value='1'/>"
    "<ConfigurationDef Name='Waypoint Travel Cost Distance Discount' Type='Number' Value='1000'/>"
    "<ConfigurationDef Name='Waypoint Travel Cost Distance Multiplier' Type='Number' Value='0.001'/>"
    "<ConfigurationDef Name='Waypoint Travel Cost Loot Multiplier' Type='Number' Value='1'/>"
    "<ConfigurationDef Name='Waypoint Travel Cost Revive Player Level Discount' Type='Integer' Value='10'/>"
    "<ConfigurationDef Name='Waypoint Travel Cost Revive Multiplier' Type='Number' Value='2'/>";

// The content in two Common namespaces, the configuration in its own.
inline ContentPackSource PoiTestSource(const std::string& configuration) {
    ContentPackSource source;
    source.manifest =
        "<Manifest><Namespace Domain='Common' Name='Kx2.Common'/>"
        "<Namespace Domain='Common' Name='Kx2.Common.Configuration'/></Manifest>";
    source.namespaces = {
        {u"Kx2.Common", Content::CONTENT_DOMAIN_COMMON,
         std::string("<Content Name='Kx2.Common'>") + s_poiTestContent + "</Content>"},
        {u"Kx2.Common.Configuration", Content::CONTENT_DOMAIN_COMMON,
         "<Content Name='Kx2.Common.Configuration'>" + configuration + "</Content>"},
    };
    return source;
}

}  // namespace PointOfInterestClient
