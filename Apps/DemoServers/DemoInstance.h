#pragma once
// The demo game server's terrace and hollow (the world description's
// instance-entrance and instance-kick lines, docs/demo-servers.md "The
// terrace and the hollow"): on map 15 the stairs up to the terrace and the
// entrance of the Thornwood Hollow, the instance map 16, on the terrace
// (Apps/MapPack/Maps/Map15.map, Hollow.map; the demo content's sectors,
// points of interest, markers and instance entry,
// Apps/ContentPack/Demo/Demo.txt).
//
// Once the player is in the game on map 15 the client hears the sector it
// stands in (481), the stairs (362), a
// marker on the remote player (366) and at the gate and the shrine (367),
// and the story entrance's effect at the gate (613). A reported position
// within the entrance's reach offers the hollow (78, 310, 536), the next
// one outside withdraws the offer (311). The join of the offered entry
// (80) while it stands is answered with the join of map 16 (the game
// connection's 396). On map 16 the client hears its sector (481) and the
// instance's information with its boundary (312); the world's kick
// warning (611) follows the entry after its delay, and its end (612)
// after its own when it has one. Leaving (81) is answered with the join of
// map 15. Each message is a log line of the service; the state lives as
// long as the connection.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Apps/DemoServers/DemoWorldMap.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Services/Msg/MsgDef.h"

#include <chrono>
#include <cstdint>
#include <string>

enum : uint32_t {
    // The maps: the public map with the entrance and the instance map.
    DEMO_INSTANCE_HOME_MAP = 15,
    DEMO_INSTANCE_MAP = 16,
    // The instance map's half side (its rectangle about the origin).
    DEMO_INSTANCE_MAP_HALF_SIDE = 3072,
    // The demo content's sectors: the village, the terrace, the hollow.
    DEMO_INSTANCE_SECTOR_VILLAGE = 1,
    DEMO_INSTANCE_SECTOR_TERRACE = 2,
    DEMO_INSTANCE_SECTOR_HOLLOW = 3,
    // Map 15's floors: the village, the terrace up the stairs; the stairs'
    // changer type.
    DEMO_INSTANCE_FLOOR_VILLAGE = 0,
    DEMO_INSTANCE_FLOOR_TERRACE = 1,
    DEMO_INSTANCE_CHANGER_STAIRS = 4,
    // The markers by their definitions' Uids: the waypoint at the shrine,
    // the gate's and the remote player's; their server marker ids and the
    // marker types (14 a resurrection shrine, 0 and 10 on the compass).
    DEMO_INSTANCE_MARKER_DEF_WAYPOINT = 8801,
    DEMO_INSTANCE_MARKER_DEF_ENTRANCE = 8802,
    DEMO_INSTANCE_MARKER_DEF_TRAVELLER = 8803,
    DEMO_INSTANCE_MARKER_TRAVELLER = 1,
    DEMO_INSTANCE_MARKER_ENTRANCE = 2,
    DEMO_INSTANCE_MARKER_SHRINE = 3,
    DEMO_INSTANCE_MARKER_TYPE_SHRINE = 14,
    DEMO_INSTANCE_MARKER_TYPE_ENTRANCE = 0,
    DEMO_INSTANCE_MARKER_TYPE_TRAVELLER = 10,
    // The offered group and its one entry (the content's instance entry).
    DEMO_INSTANCE_GROUP = 0,
    DEMO_INSTANCE_ENTRY_DATA_ID = 1,
    // The instance's flags with its information: none.
    DEMO_INSTANCE_FLAGS = 0,
};

// The instance client's messages (the game channel).
enum : uint16_t {
    DEMO_INSTANCE_MSG_JOIN = 80,          // client: byte group, word entry
    DEMO_INSTANCE_MSG_LEAVE = 81,         // client: -
    DEMO_INSTANCE_MSG_OFFER = 78,         // byte group, 3 floats, byte flag
    DEMO_INSTANCE_MSG_ENTRY = 310,        // byte group, word entry, string name
    DEMO_INSTANCE_MSG_WITHDRAWN = 311,    // byte group
    DEMO_INSTANCE_MSG_INFO = 312,         // byte flags, small array of 2 floats
    DEMO_INSTANCE_MSG_READY = 536,        // byte group
    DEMO_INSTANCE_MSG_KICK = 611,         // -
    DEMO_INSTANCE_MSG_KICK_ENDED = 612,   // -
    DEMO_INSTANCE_MSG_STORY_ENTRANCE = 613,  // 3 floats
    // The map layout's, sectors', points of interest' and markers'.
    DEMO_INSTANCE_MSG_FLOOR_CHANGERS = 362,  // small array
    DEMO_INSTANCE_MSG_AGENT_MARKER = 366,
    DEMO_INSTANCE_MSG_SECTOR = 481,          // varint sector
};

// Where the stairs' ends stand on map 15 (world units, z down), and the
// name the offer gives its entry.
using DemoInstancePoint = DemoWorldMapPoint;
inline constexpr DemoInstancePoint DEMO_INSTANCE_STAIRS_FOOT = {200.0f, 0.0f, -8.0f};
inline constexpr DemoInstancePoint DEMO_INSTANCE_STAIRS_TOP = {320.0f, 0.0f, -8.0f};
inline constexpr char16_t DEMO_INSTANCE_ENTRY_NAME[] = u"Thornwood Hollow";

// The client's requests of the instance client; their names in the log.
MsgFieldDef* DemoInstanceClientDef(uint16_t msgId);
std::string DemoInstanceClientName(uint16_t msgId);
void DemoInstancePrepareTables();

// What a request asks of the game connection: the join of that map (0:
// none) and the request's log line.
struct DemoInstanceAnswer {
    uint32_t joinMap = 0;
    std::string result;
};

class CDemoInstance {
public:
    using Clock = std::chrono::steady_clock;

    // No entrance: every call sends nothing.
    CDemoInstance() = default;
    // The world's lines on the map the connection joined; the entrance
    // lies that far from the start point.
    CDemoInstance(const DemoWorldInstance& world, uint32_t mapId, float startX, float startY);

    bool IsPresent() const { return m_world.placed; }
    // Once the player is in the game (at that time): map 15's sector,
    // stairs, markers and story entrance, or map 16's
    // sector and instance information, whose time starts the kick warning.
    DemoMsgOuts EntryMsgs(Clock::time_point now);
    // A reported position of the player's character on map 15: the offer
    // on coming into the entrance's reach, its withdrawal on going out.
    DemoMsgOuts PlayerAt(float x, float y);
    // The join (80) and leave (81) requests (records as the client packs
    // them).
    DemoInstanceAnswer Receive(uint16_t msgId, const uint8_t* record);
    // The kick warning and its end once due; -1 when none is pending.
    int GetWaitMilliseconds(Clock::time_point now) const;
    DemoMsgOuts TakeDue(Clock::time_point now);

private:
    DemoMsgOuts HomeMsgs() const;
    DemoMsgOuts InstanceMsgs() const;
    DemoMsgOuts OfferMsgs() const;

    DemoWorldInstance m_world;
    uint32_t m_mapId = 0;
    float m_entranceX = 0.0f;
    float m_entranceY = 0.0f;
    bool m_offered = false;
    // The kick warning's and its end's times (when pending).
    bool m_kickPending = false;
    bool m_kickEndPending = false;
    Clock::time_point m_kickAt;
    Clock::time_point m_kickEndAt;
};
