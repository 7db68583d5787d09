/*
 * Keeps the terrace and hollow state of one connection and turns it into outgoing messages and
 * answers. EntryMsgs is called first, once the player is in the game, and on the instance map it
 * also sets the kick warning's time. After that, reported positions go to PlayerAt, requests to
 * Receive, and the clock to GetWaitMilliseconds and TakeDue. The offer flag links PlayerAt to
 * Receive, since a join counts while the offer stands. The object never changes its own map:
 * Receive names the map to join.
 */
#include "Apps/DemoServers/DemoInstance.h"

#include "Apps/DemoServers/DemoAgents.h"
#include "Apps/DemoServers/DemoRequestTable.h"

#include <cstdio>
#include <cstring>

namespace {

// Short form for the layout arrays below.
constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0) {
    return MsgFieldMake(kind, param);
}
constexpr MsgFieldDef kDemoInstanceEnd = MsgFieldMake(MP_END);

// The fields stand in the order of DemoInstanceJoinRecord: id, byte, word. A change to one needs
// the same change in the other. The array is not const because DemoInstanceClientDef hands out a
// mutable pointer.
MsgFieldDef s_demoInstanceJoin[] = {F(MP_MSGID, DEMO_INSTANCE_MSG_JOIN), F(MP_BYTE), F(MP_WORD), kDemoInstanceEnd};
MsgFieldDef s_demoInstanceLeave[] = {F(MP_MSGID, DEMO_INSTANCE_MSG_LEAVE), kDemoInstanceEnd};

// Every lookup below reads this one table, so a new request needs its row here and its own branch
// in Receive.
const DemoRequestDef kDemoInstanceRequests[] = {
    {s_demoInstanceJoin, "JoinInstance(80)", 0},
    {s_demoInstanceLeave, "LeaveInstance(81)", 0},
};

#pragma pack(push, 1)
// Packing puts entry at byte 3 and makes the record 5 bytes long. With natural alignment entry
// would move to byte 4 and the copied value would be wrong.
struct DemoInstanceJoinRecord {
    uint16_t msgId;
    uint8_t group;
    uint16_t entry;
};
#pragma pack(pop)

std::string DemoInstancePointText(float x, float y) {
    // snprintf ends the text within the buffer, so a pair of extreme values is cut short in the
    // log and not written past the end.
    char text[48];
    std::snprintf(text, sizeof(text), "%.2f %.2f", double(x), double(y));
    return text;
}

// Appends 12 bytes and gives the writer back, so that a caller can chain the fields that follow
// the point.
CDemoMsgWriter& DemoInstanceWritePoint(CDemoMsgWriter& message, const DemoInstancePoint& point) {
    return message.Raw(&point.x, 4).Raw(&point.y, 4).Raw(&point.z, 4);
}

DemoMsgOut DemoInstanceSectorMsg(uint32_t sectorId) {
    return {"SectorEntered(481)", CDemoMsgWriter(DEMO_INSTANCE_MSG_SECTOR).Varint(sectorId),
            "ok sector " + std::to_string(sectorId)};
}

// The client's unpacked record of a request, when it is one of the table's.
template <class T>
T DemoInstanceRecord(const uint8_t* record) {
    // The copy works at any alignment of the record. No length comes with the pointer, so the
    // caller must provide at least sizeof(T) readable bytes.
    T value;
    std::memcpy(&value, record, sizeof(value));
    return value;
}

}  // namespace

MsgFieldDef* DemoInstanceClientDef(uint16_t msgId) {
    return DemoRequestFieldDef(kDemoInstanceRequests, msgId);
}

std::string DemoInstanceClientName(uint16_t msgId) {
    return DemoRequestName(kDemoInstanceRequests, msgId);
}

void DemoInstancePrepareTables() {
    DemoRequestPrepare(kDemoInstanceRequests);
}

// The entrance is kept in map coordinates: a start x of 100 and a world line x of 1400 give 1500.
// PlayerAt can then compare reported positions with it directly.
CDemoInstance::CDemoInstance(const DemoWorldInstance& world, uint32_t mapId, float startX, float startY)
    : m_world(world), m_mapId(mapId), m_entranceX(startX + world.x), m_entranceY(startY + world.y) {}

DemoMsgOuts CDemoInstance::EntryMsgs(Clock::time_point now) {
    if (!IsPresent())
        return {};
    if (m_mapId == DEMO_INSTANCE_HOME_MAP)
        return HomeMsgs();
    if (m_mapId != DEMO_INSTANCE_MAP)
        return {};
    // A delay of 0 means no warning. The time below is set in any case, but it is read only while
    // the flag is up.
    m_kickPending = m_world.kickMs != 0;
    m_kickAt = now + std::chrono::milliseconds(m_world.kickMs);
    return InstanceMsgs();
}

// Sends the sector, stairs, traveller, gate, shrine and story entrance in this order, which the
// tests compare as a list.
DemoMsgOuts CDemoInstance::HomeMsgs() const {
    DemoMsgOuts messages;
    messages.push_back(DemoInstanceSectorMsg(DEMO_INSTANCE_SECTOR_VILLAGE));
    CDemoMsgWriter stairs(DEMO_INSTANCE_MSG_FLOOR_CHANGERS);
    // The leading 1 is the array's element count. The element follows: lower and upper floor, foot
    // and top point in the same order, then the changer type.
    stairs.Byte(1).Varint(DEMO_INSTANCE_FLOOR_VILLAGE).Varint(DEMO_INSTANCE_FLOOR_TERRACE);
    DemoInstanceWritePoint(stairs, DEMO_INSTANCE_STAIRS_FOOT);
    DemoInstanceWritePoint(stairs, DEMO_INSTANCE_STAIRS_TOP).Byte(DEMO_INSTANCE_CHANGER_STAIRS);
    messages.push_back({"FloorChangers(362)", stairs,
                        "ok 1 changer: stairs from floor 0 at " +
                            DemoInstancePointText(DEMO_INSTANCE_STAIRS_FOOT.x, DEMO_INSTANCE_STAIRS_FOOT.y) +
                            " to floor 1 at " +
                            DemoInstancePointText(DEMO_INSTANCE_STAIRS_TOP.x, DEMO_INSTANCE_STAIRS_TOP.y)});
    const DemoInstancePoint remote = {float(DEMO_AGENT_REMOTE_OFFSET), 0.0f, 0.0f};
    CDemoMsgWriter traveller =
        DemoWorldMapMarkerMsg(DEMO_INSTANCE_MSG_AGENT_MARKER, 0, DEMO_INSTANCE_MARKER_TRAVELLER,
                              DEMO_INSTANCE_MARKER_DEF_TRAVELLER, DEMO_INSTANCE_MARKER_TYPE_TRAVELLER,
                              DEMO_INSTANCE_FLOOR_VILLAGE, remote);
    // The agent's id is the last field of the marker layout, so it has to be appended after the
    // common marker fields.
    traveller.Varint(DEMO_AGENT_REMOTE);
    messages.push_back({"AgentMarker(366)", traveller,
                        "ok marker " + std::to_string(DEMO_INSTANCE_MARKER_TRAVELLER) + " traveller on agent " +
                            std::to_string(DEMO_AGENT_REMOTE)});
    // The world line gives the entrance no height, so the gate takes the waypoint's z.
    const DemoInstancePoint gate = {m_entranceX, m_entranceY, DEMO_WORLD_MAP_WAYPOINT_AT.z};
    messages.push_back(DemoWorldMapPositionMarker(0, DEMO_INSTANCE_MARKER_ENTRANCE, DEMO_INSTANCE_MARKER_DEF_ENTRANCE,
                                                  DEMO_INSTANCE_MARKER_TYPE_ENTRANCE, DEMO_INSTANCE_FLOOR_TERRACE,
                                                  gate, "entrance"));
    messages.push_back(DemoWorldMapPositionMarker(DEMO_WORLD_MAP_POI_WAYPOINT, DEMO_INSTANCE_MARKER_SHRINE,
                                                  DEMO_INSTANCE_MARKER_DEF_WAYPOINT, DEMO_INSTANCE_MARKER_TYPE_SHRINE,
                                                  DEMO_INSTANCE_FLOOR_VILLAGE, DEMO_WORLD_MAP_WAYPOINT_AT, "shrine"));
    CDemoMsgWriter effect(DEMO_INSTANCE_MSG_STORY_ENTRANCE);
    DemoInstanceWritePoint(effect, gate);
    messages.push_back({"StoryEntrance(613)", effect, "ok at " + DemoInstancePointText(gate.x, gate.y)});
    return messages;
}

// The hollow's sector, and the instance's information: no flags, its
// boundary the hollow's square.
DemoMsgOuts CDemoInstance::InstanceMsgs() const {
    // Half of 3072 gives 1536, so the boundary runs from -1536 to 1536 on both axes.
    const float edge = float(DEMO_INSTANCE_MAP_HALF_SIDE) / 2.0f;
    // The corners go round the square in order, so neighbours in the list share an edge.
    const float corners[4][2] = {{-edge, -edge}, {edge, -edge}, {edge, edge}, {-edge, edge}};
    CDemoMsgWriter info(DEMO_INSTANCE_MSG_INFO);
    // The count byte comes from the array, but the log text below spells out 4 points and has to
    // be changed by hand along with the corners.
    info.Byte(DEMO_INSTANCE_FLAGS).Byte(uint8_t(std::size(corners)));
    for (const auto& corner : corners)
        info.Raw(&corner[0], 4).Raw(&corner[1], 4);
    return {DemoInstanceSectorMsg(DEMO_INSTANCE_SECTOR_HOLLOW),
            {"InstanceInfo(312)", info,
             "ok flags 0, boundary of 4 points from " + DemoInstancePointText(-edge, -edge) + " to " +
                 DemoInstancePointText(edge, edge)}};
}

// The offer of the hollow's one entry, and that it is ready.
DemoMsgOuts CDemoInstance::OfferMsgs() const {
    // The same point as the gate marker of HomeMsgs, so the offer and the marker agree.
    const DemoInstancePoint gate = {m_entranceX, m_entranceY, DEMO_WORLD_MAP_WAYPOINT_AT.z};
    CDemoMsgWriter offer(DEMO_INSTANCE_MSG_OFFER);
    offer.Byte(DEMO_INSTANCE_GROUP);
    DemoInstanceWritePoint(offer, gate).Byte(0);
    const std::string group = "ok group " + std::to_string(DEMO_INSTANCE_GROUP);
    // The log line holds the entry's name as a literal of its own, apart from
    // DEMO_INSTANCE_ENTRY_NAME, so renaming the entry means changing both.
    return {{"InstanceOffer(78)", offer, group + " at " + DemoInstancePointText(gate.x, gate.y)},
            {"InstanceEntry(310)",
             CDemoMsgWriter(DEMO_INSTANCE_MSG_ENTRY)
                 .Byte(DEMO_INSTANCE_GROUP)
                 .Word(DEMO_INSTANCE_ENTRY_DATA_ID)
                 .String(DEMO_INSTANCE_ENTRY_NAME),
             group + " entry " + std::to_string(DEMO_INSTANCE_ENTRY_DATA_ID) + " Thornwood Hollow"},
            {"InstanceOfferReady(536)", CDemoMsgWriter(DEMO_INSTANCE_MSG_READY).Byte(DEMO_INSTANCE_GROUP), group}};
}

// Sends something only when the player crosses the edge of the reach. Repeated positions on the
// same side give nothing.
DemoMsgOuts CDemoInstance::PlayerAt(float x, float y) {
    if (!IsPresent() || m_mapId != DEMO_INSTANCE_HOME_MAP)
        return {};
    // Squared distances are compared and the edge counts as inside: with the centre at 1400 and a
    // radius of 400, x = 1000 gives 160000 <= 160000.
    const float dx = x - m_entranceX;
    const float dy = y - m_entranceY;
    const float radius = float(m_world.radius);
    // A position that is no number is in no reach.
    const bool inside = dx * dx + dy * dy <= radius * radius;
    if (inside == m_offered)
        return {};
    m_offered = inside;
    if (inside)
        return OfferMsgs();
    return {{"InstanceOfferWithdrawn(311)", CDemoMsgWriter(DEMO_INSTANCE_MSG_WITHDRAWN).Byte(DEMO_INSTANCE_GROUP),
             "ok group " + std::to_string(DEMO_INSTANCE_GROUP) + ", the player at " + DemoInstancePointText(x, y)}};
}

// Any id other than the leave is read as a join, so callers pass only ids from the request table.
// The leave is answered before the record is touched and needs no fields.
DemoInstanceAnswer CDemoInstance::Receive(uint16_t msgId, const uint8_t* record) {
    if (msgId == DEMO_INSTANCE_MSG_LEAVE) {
        if (!IsPresent() || m_mapId != DEMO_INSTANCE_MAP)
            return {0, "refused: not in the hollow"};
        // Both flags go down so that no warning falls due after the leave has been granted.
        m_kickPending = m_kickEndPending = false;
        return {DEMO_INSTANCE_HOME_MAP, "ok, back to map " + std::to_string(DEMO_INSTANCE_HOME_MAP)};
    }
    const auto join = DemoInstanceRecord<DemoInstanceJoinRecord>(record);
    const std::string fields = "group " + std::to_string(join.group) + " entry " + std::to_string(join.entry);
    if (!IsPresent() || m_mapId != DEMO_INSTANCE_HOME_MAP || !m_offered)
        return {0, "refused: no offer stands " + fields};
    if (join.group != DEMO_INSTANCE_GROUP || join.entry != DEMO_INSTANCE_ENTRY_DATA_ID)
        return {0, "refused: not the offered entry " + fields};
    // The offer is used up, so the same join sent again is refused. A refused join returns earlier
    // and leaves the offer standing.
    m_offered = false;
    return {DEMO_INSTANCE_MAP, "ok " + fields + ", into map " + std::to_string(DEMO_INSTANCE_MAP)};
}

int CDemoInstance::GetWaitMilliseconds(Clock::time_point now) const {
    if (!m_kickPending && !m_kickEndPending)
        return -1;
    // The warning comes first because TakeDue sets the end's time only when the warning goes out.
    const Clock::time_point at = m_kickPending ? m_kickAt : m_kickEndAt;
    // The cast drops fractions, so with less than a millisecond left the wait is 0 while TakeDue
    // still finds nothing due.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(at - now).count();
    // Overdue times give 0 and not a negative number, since -1 means that nothing is pending.
    return left > 0 ? int(left) : 0;
}

DemoMsgOuts CDemoInstance::TakeDue(Clock::time_point now) {
    DemoMsgOuts messages;
    if (m_kickPending && now >= m_kickAt) {
        m_kickPending = false;
        m_kickEndPending = m_world.kickEndMs != 0;
        // Counted from the planned time of the warning, not from now, so a late call does not push
        // the end back.
        m_kickEndAt = m_kickAt + std::chrono::milliseconds(m_world.kickEndMs);
        messages.push_back({"InstanceKick(611)", CDemoMsgWriter(DEMO_INSTANCE_MSG_KICK),
                            "ok the player is about to be removed from the hollow"});
    }
    // Tested separately and after the warning, so a call that comes late enough returns both
    // messages in their right order.
    if (m_kickEndPending && now >= m_kickEndAt) {
        m_kickEndPending = false;
        messages.push_back({"InstanceKickEnded(612)", CDemoMsgWriter(DEMO_INSTANCE_MSG_KICK_ENDED),
                            "ok the player may stay"});
    }
    return messages;
}
