/*
 * Tracks which sectors and points of interest of map 15 a player knows, as the bits of two 32-bit
 * words, and builds the messages and log lines that go with them. The constructor fills the words
 * from the start point, EntryMsgs sends them whole, and PlayerAt and Grant set further bits with
 * one message for each new place. Travel reads the same bits to decide whether a shrine takes the
 * player. The party member's ping runs beside this: EntryMsgs arms it, GetWaitMilliseconds tells
 * the time left and TakeDue hands it out. Places in the description count from the start point, so
 * the start is added before any comparison or conversion.
 */
#include "Apps/DemoServers/DemoWorldMap.h"

#include "Game/Char/Cli/ChCliMsg.h"

#include <cstdio>

using namespace CharClient;

namespace {

// Ordinary coordinates fit well within the 48 bytes. A huge float can print 39 digits before its
// point, and snprintf then cuts the text short instead of running over.
std::string DemoWorldMapPointText(float x, float y) {
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f %.2f", double(x), double(y));
    return text;
}

// The ids of the bits set, apart by spaces ("none" without one).
std::string DemoWorldMapIdsText(uint32_t bits) {
    std::string text;
    for (uint32_t id = 0; id < 32; ++id) {
        // The shift binds tighter than the &, so this tests bit id alone: bits of 10 (binary 1010)
        // give "1 3".
        if (bits >> id & 1)
            text += (text.empty() ? "" : " ") + std::to_string(id);
    }
    return text.empty() ? "none" : text;
}

DemoMsgOut DemoWorldMapRevealsMsg(uint16_t msgId, const char* name, const char* what, uint32_t bits) {
    return {name, CDemoMsgWriter(msgId).Word(1).Varint(bits),
            std::string("ok ") + what + " " + DemoWorldMapIdsText(bits)};
}

// Each coordinate goes out as its four raw bytes, in the order x, y, z. The message comes back so
// that a caller can chain the fields that follow.
CDemoMsgWriter& DemoWorldMapWritePoint(CDemoMsgWriter& message, const DemoWorldMapPoint& point) {
    return message.Raw(&point.x, 4).Raw(&point.y, 4).Raw(&point.z, 4);
}

// A shrine the server knows by its point of interest, or null.
struct DemoWorldMapShrine {
    uint32_t poiId;
    DemoWorldMapPoint at;
    // Sent to the client as it stands and also compared by Travel, so what the client shows and
    // what the server allows come from one value.
    uint8_t flags;
    const char* name;
};
constexpr DemoWorldMapShrine kDemoWorldMapShrines[] = {
    {DEMO_WORLD_MAP_POI_WAYPOINT, DEMO_WORLD_MAP_WAYPOINT_AT, DEMO_WORLD_MAP_SHRINE_OPEN, "Lowlands Waypoint"},
    {DEMO_WORLD_MAP_POI_WAYSIDE_SHRINE, DEMO_WORLD_MAP_WAYSIDE_SHRINE_AT, DEMO_WORLD_MAP_SHRINE_CLOSED,
     "Wayside Shrine"},
};

// A row found here does not mean that the shrine stands in this world; KnowsShrine decides that
// from the description.
const DemoWorldMapShrine* DemoWorldMapFindShrine(uint32_t poiId) {
    for (const DemoWorldMapShrine& shrine : kDemoWorldMapShrines) {
        if (shrine.poiId == poiId)
            return &shrine;
    }
    return nullptr;
}

// Compares squares, which spares the root, and counts the edge as inside. With the start at x 100,
// a place at 50 and a radius of 10, a player at 160 on the same y has dx 10, and 100 <= 100 holds.
bool DemoWorldMapInside(const DemoWorldReveal& place, float startX, float startY, float x, float y) {
    const float dx = x - (startX + place.x);
    const float dy = y - (startY + place.y);
    const float radius = float(place.radius);
    // A position that is no number is in no place.
    return dx * dx + dy * dy <= radius * radius;
}

// The points of a ping or stroke request, for its log line.
std::string DemoWorldMapPointsText(const std::vector<ChMsgPoint>& points) {
    std::string text = std::to_string(points.size()) + (points.size() == 1 ? " point" : " points");
    // The list may be empty, and front() of an empty vector is undefined; the text is then just "0
    // points".
    if (!points.empty())
        text += " from " + DemoWorldMapPointText(points.front().x, points.front().y);
    return text;
}

// An answer that is its log line alone.
DemoWorldMapAnswer DemoWorldMapLogged(const std::string& name, const std::string& result) {
    DemoWorldMapAnswer answer;
    answer.reply = DemoReply{name, result, {}};
    return answer;
}

template <class T>
bool DemoWorldMapDecode(uint16_t msgId, const uint8_t* record, T* msg) {
    // The id is tested first, so a record is read only by the definition of its own message. No
    // length comes with the record: the definition's size is used, and the caller must hand over
    // at least that many bytes.
    return msgId == T::ID && ChCliMsgDecode(record, ChCliMsgDef<T>()->defSize, msg);
}

}  // namespace

// Writes the fields up to and including the point, and leaves the message open for the caller to
// append its own tail. A negative floor is sent as its unsigned 32-bit value, so -1 goes out as
// 4294967295.
CDemoMsgWriter DemoWorldMapMarkerMsg(uint16_t msgId, uint32_t contentId, uint32_t markerId, uint32_t defUid,
                                     uint8_t markerType, int32_t floor, const DemoWorldMapPoint& at) {
    CDemoMsgWriter message(msgId);
    message.Varint(contentId)
        .Varint(markerId)
        .Varint(defUid)
        .Byte(markerType)
        .Byte(0)
        .Varint(uint32_t(floor))
        .Varint(DEMO_WORLD_MAP_MARKER_COLOUR)
        .String(u"");
    return DemoWorldMapWritePoint(message, at);
}

DemoMsgOut DemoWorldMapPositionMarker(uint32_t contentId, uint32_t markerId, uint32_t defUid, uint8_t markerType,
                                      int32_t floor, const DemoWorldMapPoint& at, const char* what) {
    const float rotation = 0.0f;
    CDemoMsgWriter message =
        DemoWorldMapMarkerMsg(DEMO_WORLD_MAP_MSG_POSITION_MARKER, contentId, markerId, defUid, markerType, floor, at);
    message.Byte(1).Raw(&rotation, 4).Varint(0);
    return {"PositionMarker(367)", message,
            "ok marker " + std::to_string(markerId) + " " + what + " at " + DemoWorldMapPointText(at.x, at.y)};
}

// Scales linearly from the map's rectangle to the continent's, with y turned over: the map's
// lowest y lands on the continent's highest. Nothing is clamped, so a point outside the map lands
// outside the continent's rectangle in proportion.
DemoWorldMapPoint DemoWorldMapToContinent(float x, float y) {
    const float* map = DEMO_WORLD_MAP_RECT;
    const float* continent = DEMO_WORLD_MAP_CONTINENT_RECT;
    const float u = (x - map[0]) / (map[2] - map[0]);
    const float v = (y - map[1]) / (map[3] - map[1]);
    return {continent[0] + u * (continent[2] - continent[0]), continent[3] - v * (continent[3] - continent[1]), 0.0f};
}

// Takes map coordinates, not continent ones. The terrace's edges belong to it: (256, -320) is on
// the terrace, (255, 0) in the village.
int32_t DemoWorldMapFloorAt(float x, float y) {
    const bool terrace = x >= 256.0f && x <= 1792.0f && y >= -320.0f && y <= 448.0f;
    return terrace ? DEMO_WORLD_MAP_FLOOR_TERRACE : DEMO_WORLD_MAP_FLOOR_VILLAGE;
}

// Looks at the id alone; a record of such an id may still fail to decode, which Receive answers
// with a refusal.
bool DemoWorldMapIsRequest(uint16_t msgId) {
    switch (msgId) {
        case DEMO_WORLD_MAP_REQUEST_PINGS:
        case DEMO_WORLD_MAP_REQUEST_STROKE:
        case DEMO_WORLD_MAP_REQUEST_TRAVEL:
        case DEMO_WORLD_MAP_REQUEST_WAYPOINT_CLEAR:
        case DEMO_WORLD_MAP_REQUEST_WAYPOINT_SET:
            return true;
        default:
            return false;
    }
}

CDemoWorldMap::CDemoWorldMap(const DemoWorldMapLines& lines, bool instancePlaced, uint32_t mapId, float startX,
                             float startY)
    : m_lines(lines),
      m_home(mapId == DEMO_WORLD_MAP_HOME),
      m_instancePlaced(instancePlaced),
      m_startX(startX),
      m_startY(startY) {
    if (!m_home)
        return;
    if (lines.sectors.empty() && lines.pointsOfInterest.empty()) {
        // The terrace and the hollow's world knows both sectors and both
        // places from the start.
        if (instancePlaced) {
            m_sectorBits = 1u << DEMO_WORLD_MAP_SECTOR_VILLAGE | 1u << DEMO_WORLD_MAP_SECTOR_TERRACE;
            m_poiBits = 1u << DEMO_WORLD_MAP_POI_WAYPOINT | 1u << DEMO_WORLD_MAP_POI_GATE;
        }
        return;
    }
    // A place that already holds the start point is known at once and goes out with the entry's
    // words, not as a discovery. A place 300 away with a radius of 200 stays unknown, as 90000 >
    // 40000. Ids must be at most 31, since a longer shift of a 32-bit word is undefined.
    for (const DemoWorldReveal& place : lines.sectors) {
        if (DemoWorldMapInside(place, startX, startY, startX, startY))
            m_sectorBits |= 1u << place.id;
    }
    for (const DemoWorldReveal& place : lines.pointsOfInterest) {
        if (DemoWorldMapInside(place, startX, startY, startX, startY))
            m_poiBits |= 1u << place.id;
    }
}

DemoMsgOuts CDemoWorldMap::EntryMsgs(Clock::time_point now) {
    if (!m_home)
        return {};
    // Armed before the return below, so a world without any reveals still gets its ping. The delay
    // counts from this call, and a second call arms the ping anew.
    m_pingPending = m_lines.ping.placed;
    m_pingAt = now + std::chrono::milliseconds(m_lines.ping.afterMs);
    // Words of zero are still sent when the description lists places, since the player can
    // discover them later.
    if (!m_sectorBits && !m_poiBits && m_lines.sectors.empty() && m_lines.pointsOfInterest.empty())
        return {};
    DemoMsgOuts messages = {
        DemoWorldMapRevealsMsg(DEMO_WORLD_MAP_MSG_SECTOR_REVEALS, "SectorReveals(482)", "sectors", m_sectorBits),
        DemoWorldMapRevealsMsg(DEMO_WORLD_MAP_MSG_POI_REVEALS, "PointOfInterestReveals(441)", "points of interest",
                               m_poiBits)};
    // Shrines are sent whether or not they are discovered; only Travel asks for the discovery.
    for (const DemoWorldMapShrine& shrine : kDemoWorldMapShrines) {
        if (!KnowsShrine(shrine.poiId))
            continue;
        CDemoMsgWriter message(DEMO_WORLD_MAP_MSG_SHRINE);
        message.Varint(shrine.poiId);
        DemoWorldMapWritePoint(message, shrine.at).Varint(0).Byte(shrine.flags);
        messages.push_back({"Shrine(440)", message,
                            "ok point of interest " + std::to_string(shrine.poiId) + " at " +
                                DemoWorldMapPointText(shrine.at.x, shrine.at.y) + " no team, " +
                                (shrine.flags == DEMO_WORLD_MAP_SHRINE_OPEN ? "available" : "takes no travellers")});
    }
    return messages;
}

// A shrine stands in this world when a reveal-poi line names it; without
// such lines the terrace and the hollow's world has the village's.
bool CDemoWorldMap::KnowsShrine(uint32_t poiId) const {
    if (m_lines.pointsOfInterest.empty())
        return m_instancePlaced && poiId == DEMO_WORLD_MAP_POI_WAYPOINT;
    for (const DemoWorldReveal& place : m_lines.pointsOfInterest) {
        if (place.id == poiId)
            return true;
    }
    return false;
}

DemoMsgOuts CDemoWorldMap::Discover(const std::vector<DemoWorldReveal>& places, float x, float y, bool sectors) {
    DemoMsgOuts messages;
    // A reference, not a copy: Discovered sets bits in this same word during the loop, so two
    // overlapping places with one id give a single message.
    const uint32_t& bits = sectors ? m_sectorBits : m_poiBits;
    for (const DemoWorldReveal& place : places) {
        if ((bits >> place.id & 1) || !DemoWorldMapInside(place, m_startX, m_startY, x, y))
            continue;
        messages.push_back(Discovered(place.id, sectors, "the player at " + DemoWorldMapPointText(x, y)));
    }
    return messages;
}

// Sets the bit without a test, so callers must first make sure that the id is at most 31 and still
// unknown.
DemoMsgOut CDemoWorldMap::Discovered(uint32_t id, bool sector, const std::string& how) {
    (sector ? m_sectorBits : m_poiBits) |= 1u << id;
    const std::string result =
        "ok " + std::string(sector ? "sector " : "point of interest ") + std::to_string(id) + " discovered, " + how;
    if (sector)
        return {"SectorRevealed(483)",
                CDemoMsgWriter(DEMO_WORLD_MAP_MSG_SECTOR_REVEALED).Byte(DEMO_WORLD_MAP_DISCOVERED).Varint(id), result};
    return {"PointOfInterestRevealed(443)",
            CDemoMsgWriter(DEMO_WORLD_MAP_MSG_POI_REVEALED).Byte(DEMO_WORLD_MAP_DISCOVERED).Varint(id), result};
}

DemoMsgOuts CDemoWorldMap::Grant(uint32_t poiId) {
    // The range is tested before the id is used as a bit number. The id need not be among the
    // reveal-poi lines, and one already known gives no second message.
    if (!m_home || poiId > DEMO_WORLD_REVEAL_ID_MAX || IsPointOfInterestDiscovered(poiId))
        return {};
    return {Discovered(poiId, false, "the world's reward")};
}

// Tests only the position given, not the way to it: a place crossed between two calls stays
// undiscovered. Sectors are announced before points of interest.
DemoMsgOuts CDemoWorldMap::PlayerAt(float x, float y) {
    if (!m_home)
        return {};
    DemoMsgOuts messages = Discover(m_lines.sectors, x, y, true);
    for (DemoMsgOut& message : Discover(m_lines.pointsOfInterest, x, y, false))
        messages.push_back(std::move(message));
    return messages;
}

// Moves nobody and changes no state; the caller acts on travel and to in the answer. The first
// test that fails gives the logged reason, and the null test must come before the shrine's flags
// are read.
DemoWorldMapAnswer CDemoWorldMap::Travel(uint32_t poiId, const std::string& name) const {
    const std::string to = "to point of interest " + std::to_string(poiId);
    const DemoWorldMapShrine* shrine = DemoWorldMapFindShrine(poiId);
    if (!m_home)
        return DemoWorldMapLogged(name, "refused: no waypoint of this map " + to);
    if (!shrine || !KnowsShrine(poiId))
        return DemoWorldMapLogged(name, "refused: no shrine of map 15 " + to);
    if (!IsPointOfInterestDiscovered(poiId))
        return DemoWorldMapLogged(name, "refused: not discovered yet " + to);
    if (shrine->flags != DEMO_WORLD_MAP_SHRINE_OPEN)
        return DemoWorldMapLogged(name, "refused: the shrine takes no travellers " + to);
    DemoWorldMapAnswer answer = DemoWorldMapLogged(name, "ok " + to + ", the player travels to " + shrine->name);
    answer.travel = true;
    answer.to = shrine->at;
    answer.place = shrine->name;
    return answer;
}

// Tries each message type in turn; one whose id differs fails without reading the record. A record
// that matches an id but does not decode falls through to the last refusal. Pings, strokes and
// waypoints are only logged.
DemoWorldMapAnswer CDemoWorldMap::Receive(uint16_t msgId, const uint8_t* record, const std::string& name) {
    ChMsgSendMapPings pings;
    ChMsgSendMapStroke stroke;
    ChMsgSendPointOfInterest travel;
    ChMsgSendWaypointSet waypoint;
    ChMsgSendWaypointClear clear;
    if (DemoWorldMapDecode(msgId, record, &pings))
        return DemoWorldMapLogged(
            name, "ok " + DemoWorldMapPointsText(pings.points) + " floor " + std::to_string(pings.value));
    if (DemoWorldMapDecode(msgId, record, &stroke))
        return DemoWorldMapLogged(name, "ok stroke " + std::to_string(stroke.strokeId) + " of " +
                                            DemoWorldMapPointsText(stroke.points) + " floor " +
                                            std::to_string(stroke.value));
    if (DemoWorldMapDecode(msgId, record, &travel))
        return Travel(travel.value, name);
    if (DemoWorldMapDecode(msgId, record, &waypoint))
        return DemoWorldMapLogged(name, "ok waypoint " + std::to_string(waypoint.type) + " at " +
                                            DemoWorldMapPointText(waypoint.position.x, waypoint.position.y));
    if (DemoWorldMapDecode(msgId, record, &clear))
        return DemoWorldMapLogged(name, "ok waypoint " + std::to_string(clear.value) + " cleared");
    return DemoWorldMapLogged(name, "refused: the record does not read");
}

// -1 means that no ping is pending, 0 that one is due. Fractions of a millisecond are dropped, so
// 0 can come just before TakeDue has anything to give, and the caller then has to ask again.
int CDemoWorldMap::GetWaitMilliseconds(Clock::time_point now) const {
    if (!m_pingPending)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(m_pingAt - now).count();
    return left > 0 ? int(left) : 0;
}

DemoMsgOuts CDemoWorldMap::TakeDue(Clock::time_point now) {
    if (!m_pingPending || now < m_pingAt)
        return {};
    // Cleared here so that the ping goes out once for each arming by EntryMsgs.
    m_pingPending = false;
    const float x = m_startX + m_lines.ping.x;
    const float y = m_startY + m_lines.ping.y;
    const DemoWorldMapPoint at = DemoWorldMapToContinent(x, y);
    // The floor is looked up with the map's x and y, while the message carries the converted
    // point; the log line shows both.
    const int32_t floor = DemoWorldMapFloorAt(x, y);
    return {{"MapPing(133)",
             CDemoMsgWriter(DEMO_WORLD_MAP_MSG_PING).Raw(&at.x, 4).Raw(&at.y, 4).Varint(uint32_t(floor)),
             "ok the party member pings " + DemoWorldMapPointText(x, y) + " (continent " +
                 DemoWorldMapPointText(at.x, at.y) + ") floor " + std::to_string(floor)}};
}
