#pragma once
// The demo game server's side of the world map on map 15 (the world
// description's reveal-sector, reveal-poi and party-ping lines,
// docs/demo-servers.md "The world map"):
//
// - Once the player is in the game the client hears the sectors (482) and
//   points of interest (441) it knows: those whose place holds the start
//   point (with no such line but an instance-entrance line the village
//   and the terrace, the village's waypoint and the hollow's gate), and
//   the state (440) of each shrine of this world: those a reveal-poi line
//   names, without one the village's waypoint of the terrace and the
//   hollow.
// - A reported position inside a place not yet discovered discovers it:
//   the sector (483) or the point of interest (443), once each.
// - The client's party waypoint (144) and its clearing (143), its pings
//   (48) and strokes (49) are logged; its travel request (61) to a
//   discovered shrine that takes travellers is answered with the move of
//   the player's character there, any other is refused with a line.
// - The scripted party member pings (133) the party-ping line's place its
//   milliseconds after the entry.
//
// Each message is a log line of the service; the state lives as long as
// the connection.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoWorld.h"

#include <chrono>
#include <cstdint>
#include <string>

enum : uint32_t {
    // The map the world map is served on.
    DEMO_WORLD_MAP_HOME = 15,
    // The demo content's points of interest the server knows by place: the
    // village's waypoint and the wayside shrine, both resurrection shrines
    // on floor 0; the shrines' state flags (bit 0 and bit 1: it takes
    // travellers; bit 0 alone: it stands but takes none).
    DEMO_WORLD_MAP_POI_WAYPOINT = 1,
    DEMO_WORLD_MAP_POI_GATE = 2,
    DEMO_WORLD_MAP_POI_WAYSIDE_SHRINE = 3,
    DEMO_WORLD_MAP_SHRINE_OPEN = 3,
    DEMO_WORLD_MAP_SHRINE_CLOSED = 1,
    // The content's sectors of map 15 revealed without reveal lines.
    DEMO_WORLD_MAP_SECTOR_VILLAGE = 1,
    DEMO_WORLD_MAP_SECTOR_TERRACE = 2,
    // The markers' colour: white (its four bytes, lowest first).
    DEMO_WORLD_MAP_MARKER_COLOUR = 0xFFFFFFFFu,
    // The flag byte of a discovery (483, 443): newly found.
    DEMO_WORLD_MAP_DISCOVERED = 1,
    // Map 15's floors: the terrace's rectangle (x 256 to 1792, y -320 to
    // 448 of the map, Apps/MapPack/Maps/Map15.map) is floor 1, the rest 0.
    DEMO_WORLD_MAP_FLOOR_VILLAGE = 0,
    DEMO_WORLD_MAP_FLOOR_TERRACE = 1,
};

// The game channel's messages of the world map.
enum : uint16_t {
    DEMO_WORLD_MAP_MSG_SHRINE = 440,           // varint poi, 3 floats, varint team, byte flags
    DEMO_WORLD_MAP_MSG_POI_REVEALS = 441,      // u16 count of varint words
    DEMO_WORLD_MAP_MSG_POI_REVEALED = 443,     // byte flag, varint poi
    DEMO_WORLD_MAP_MSG_SECTOR_REVEALS = 482,   // u16 count of varint words
    DEMO_WORLD_MAP_MSG_SECTOR_REVEALED = 483,  // byte flag, varint sector
    DEMO_WORLD_MAP_MSG_PING = 133,             // 2 floats (continent), varint floor
    DEMO_WORLD_MAP_MSG_POSITION_MARKER = 367,
    // The client's requests (the character client's senders).
    DEMO_WORLD_MAP_REQUEST_PINGS = 48,            // list of points, varint floor
    DEMO_WORLD_MAP_REQUEST_STROKE = 49,           // byte stroke, list of points, varint floor
    DEMO_WORLD_MAP_REQUEST_TRAVEL = 61,           // varint point of interest
    DEMO_WORLD_MAP_REQUEST_WAYPOINT_CLEAR = 143,  // byte type
    DEMO_WORLD_MAP_REQUEST_WAYPOINT_SET = 144,    // 2 floats (map), byte type
};

// A place of map 15 in its world units (z down).
struct DemoWorldMapPoint {
    float x, y, z;
};
// The shrines the server knows: where they stand (Apps/ContentPack/Demo/
// Demo.txt's map layout and map details agree).
inline constexpr DemoWorldMapPoint DEMO_WORLD_MAP_WAYPOINT_AT = {-300.0f, 300.0f, -8.0f};
inline constexpr DemoWorldMapPoint DEMO_WORLD_MAP_WAYSIDE_SHRINE_AT = {150.0f, 350.0f, -8.0f};
// Map 15's map rectangle and its rectangle on the continent (left, top,
// right, bottom, y down): 6 world units a continent pixel.
inline constexpr float DEMO_WORLD_MAP_RECT[4] = {-6144.0f, -6144.0f, 6144.0f, 6144.0f};
inline constexpr float DEMO_WORLD_MAP_CONTINENT_RECT[4] = {8192.0f, 8192.0f, 10240.0f, 10240.0f};

// A server marker's fields up to its position (366 and 367 alike): its
// content id (a point of interest, an event: 0 for none), no flags, no
// name, white.
CDemoMsgWriter DemoWorldMapMarkerMsg(uint16_t msgId, uint32_t contentId, uint32_t markerId, uint32_t defUid,
                                     uint8_t markerType, int32_t floor, const DemoWorldMapPoint& at);
// A position marker (367) in world coordinates, unturned, without a
// secondary id; what names it in the log line.
DemoMsgOut DemoWorldMapPositionMarker(uint32_t contentId, uint32_t markerId, uint32_t defUid, uint8_t markerType,
                                      int32_t floor, const DemoWorldMapPoint& at, const char* what);

// The continent point of a point of map 15 (the map layout's conversion).
DemoWorldMapPoint DemoWorldMapToContinent(float x, float y);
// The floor of map 15 a point lies on.
int32_t DemoWorldMapFloorAt(float x, float y);

// Whether the request is one of the world map's.
bool DemoWorldMapIsRequest(uint16_t msgId);

// A request's answer: its reply (the log line) and, for a travel that
// goes, the place of map 15 (from the map's origin, on its ground) to move
// the player to and its name.
struct DemoWorldMapAnswer {
    DemoReply reply;
    bool travel = false;
    DemoWorldMapPoint to{};
    std::string place;
};

class CDemoWorldMap {
public:
    using Clock = std::chrono::steady_clock;

    // Not map 15: every call sends nothing and every travel is refused.
    CDemoWorldMap() = default;
    // The world's lines on the map the connection joined (instancePlaced:
    // the world has an instance-entrance line); the places lie from the
    // start point.
    CDemoWorldMap(const DemoWorldMapLines& lines, bool instancePlaced, uint32_t mapId, float startX, float startY);

    // Once the player is in the game (at that time): the reveals and the
    // wayside shrine; the time starts the party member's ping.
    DemoMsgOuts EntryMsgs(Clock::time_point now);
    // A reported position of the player's character: the places it
    // discovers.
    DemoMsgOuts PlayerAt(float x, float y);
    // The world's reward (DemoRewards.h): the point of interest discovered
    // wherever the player stands; nothing once it is known.
    DemoMsgOuts Grant(uint32_t poiId);
    // A request of the world map (the client's unpacked record).
    DemoWorldMapAnswer Receive(uint16_t msgId, const uint8_t* record, const std::string& name);
    // The party member's ping once due; -1 when none is pending.
    int GetWaitMilliseconds(Clock::time_point now) const;
    DemoMsgOuts TakeDue(Clock::time_point now);

    bool IsSectorDiscovered(uint32_t id) const { return m_sectorBits >> id & 1; }
    bool IsPointOfInterestDiscovered(uint32_t id) const { return m_poiBits >> id & 1; }

private:
    bool KnowsShrine(uint32_t poiId) const;
    DemoMsgOuts Discover(const std::vector<DemoWorldReveal>& places, float x, float y, bool sectors);
    // The discovery message of a place (483 or 443) and its bit set.
    DemoMsgOut Discovered(uint32_t id, bool sector, const std::string& how);
    DemoWorldMapAnswer Travel(uint32_t poiId, const std::string& name) const;

    DemoWorldMapLines m_lines;
    bool m_home = false;
    bool m_instancePlaced = false;
    float m_startX = 0.0f;
    float m_startY = 0.0f;
    // Bit n: sector or point of interest n discovered.
    uint32_t m_sectorBits = 0;
    uint32_t m_poiBits = 0;
    bool m_pingPending = false;
    Clock::time_point m_pingAt;
};
