// The demo game server's side of the world map: its world description
// lines, map 15's reveals and shrines on entry (each read whole by the
// layout the client reads it by), the places a walk discovers, the world
// map's requests and the travel's answer, the party member's ping, and the
// demo content and layout the messages name.

#include "Apps/DemoServers/DemoEvent.h"
#include "Apps/DemoServers/DemoMsgTestUtil.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Apps/DemoServers/DemoWorldMap.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/MapLayout/Cli/MlConst.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/TestBuildPath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace CharClient;

namespace {

// make run's lines: the village and the waypoint known from the start, the
// terrace, the road, the wayside shrine and the gate found on the way.
const char kDemoWorldMapLines[] =
    "reveal-sector = 1 0 0 1024\n"
    "reveal-sector = 2 320 0 100\n"
    "reveal-sector = 4 700 0 200\n"
    "reveal-poi = 1 -300 300 500\n"
    "reveal-poi = 3 150 350 250\n"
    "reveal-poi = 2 1400 0 600\n"
    "party-ping = 4000 -150 150\n";

// Runs the text through DemoWorldParse, so the tests build their worlds from the same line format
// they check below. A line that does not parse fails the test with the parser's reason, yet the
// function still returns what was read up to there, as EXPECT does not stop it.
DemoWorldMapLines DemoWorldMapTestLines(const std::string& lines = kDemoWorldMapLines) {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(lines, &world, &error)) << error;
    return world.worldMap;
}

constexpr MsgFieldDef DemoWorldMapField(uint32_t kind, uint32_t param = 0, MsgFieldDef* sub = nullptr) {
    return MsgFieldMake(kind, param, sub);
}
// The end mark that closes each layout below, the sub-layout of one array word included; a table
// without it would have no end for its reader to stop at.
constexpr MsgFieldDef kDemoWorldMapEnd = MsgFieldMake(MP_END);

// The layouts the client reads the messages by.
MsgFieldDef s_demoWorldMapWord[] = {DemoWorldMapField(MP_VARINT), kDemoWorldMapEnd};
// The reveals travel as an array of 32-bit words, each a varint, with bit n standing for sector n.
// Ids end at 31, so the tests see an array of one word: sectors 1 and 2 known give the word 6.
MsgFieldDef s_demoWorldMapSectorReveals[] = {
    DemoWorldMapField(MP_MSGID, 482), DemoWorldMapField(MP_ARRAY_VAR_LARGE, 125, s_demoWorldMapWord), kDemoWorldMapEnd};
MsgFieldDef s_demoWorldMapSectorRevealed[] = {DemoWorldMapField(MP_MSGID, 483), DemoWorldMapField(MP_BYTE),
                                              DemoWorldMapField(MP_VARINT), kDemoWorldMapEnd};
MsgFieldDef s_demoWorldMapPoiReveals[] = {
    DemoWorldMapField(MP_MSGID, 441), DemoWorldMapField(MP_ARRAY_VAR_LARGE, 125, s_demoWorldMapWord), kDemoWorldMapEnd};
MsgFieldDef s_demoWorldMapPoiRevealed[] = {DemoWorldMapField(MP_MSGID, 443), DemoWorldMapField(MP_BYTE),
                                           DemoWorldMapField(MP_VARINT), kDemoWorldMapEnd};
// The three MP_DWORD fields are the position's floats, taken as four raw bytes each. The order is
// the point of interest, x, y, z, the team and the flags byte, the same order in which
// DemoWorldMapShrineMsg writes them.
MsgFieldDef s_demoWorldMapShrine[] = {DemoWorldMapField(MP_MSGID, 440), DemoWorldMapField(MP_VARINT),
                                      DemoWorldMapField(MP_DWORD),      DemoWorldMapField(MP_DWORD),
                                      DemoWorldMapField(MP_DWORD),      DemoWorldMapField(MP_VARINT),
                                      DemoWorldMapField(MP_BYTE),       kDemoWorldMapEnd};
MsgFieldDef s_demoWorldMapPing[] = {DemoWorldMapField(MP_MSGID, 133), DemoWorldMapField(MP_DWORD),
                                    DemoWorldMapField(MP_DWORD), DemoWorldMapField(MP_VARINT), kDemoWorldMapEnd};
// The order is content id, marker id, definition, type byte, flags byte, floor, colour, name,
// three position floats, a byte, the rotation and the secondary id. The event marker's expected
// bytes further down follow it field by field, so a change here needs the same change there.
MsgFieldDef s_demoWorldMapMarker[] = {DemoWorldMapField(MP_MSGID, 367),  DemoWorldMapField(MP_VARINT),
                                      DemoWorldMapField(MP_VARINT),      DemoWorldMapField(MP_VARINT),
                                      DemoWorldMapField(MP_BYTE),        DemoWorldMapField(MP_BYTE),
                                      DemoWorldMapField(MP_VARINT),      DemoWorldMapField(MP_VARINT),
                                      DemoWorldMapField(MP_STRING, 128), DemoWorldMapField(MP_DWORD),
                                      DemoWorldMapField(MP_DWORD),       DemoWorldMapField(MP_DWORD),
                                      DemoWorldMapField(MP_BYTE),        DemoWorldMapField(MP_DWORD),
                                      DemoWorldMapField(MP_VARINT),      kDemoWorldMapEnd};

// Finds the layout by message id for DemoMsgExpectLayouts. A new world map message needs its table
// added to this list, or the lookup ends in nullptr for it.
MsgFieldDef* DemoWorldMapTestDef(uint16_t msgId) {
    for (MsgFieldDef* def :
         {s_demoWorldMapSectorReveals, s_demoWorldMapSectorRevealed, s_demoWorldMapPoiReveals,
          s_demoWorldMapPoiRevealed, s_demoWorldMapShrine, s_demoWorldMapPing, s_demoWorldMapMarker}) {
        // Relies on every table opening with its MP_MSGID field, whose param is the message id.
        if (def[0].param == msgId)
            return def;
    }
    return nullptr;
}

void DemoWorldMapExpectLayouts(const DemoMsgOuts& messages) {
    DemoMsgExpectLayouts(messages, DemoWorldMapTestDef);
}

// Builds the expected shrine bytes from literals (440, height -8, team 0) instead of the server's
// constants, so a changed constant shows up as a failed comparison.
CDemoMsgWriter DemoWorldMapShrineMsg(uint32_t poiId, float x, float y, uint8_t flags) {
    CDemoMsgWriter shrine(440);
    shrine.Varint(poiId);
    // The floats go in as their raw four bytes, matching the MP_DWORD fields of the shrine's
    // layout; a varint here would shift all that follows.
    for (const float value : {x, y, -8.0f})
        shrine.Raw(&value, 4);
    return shrine.Varint(0).Byte(flags);
}

// A request as the client's sender packs it, through the server.
template <class T>
DemoWorldMapAnswer DemoWorldMapAsk(CDemoWorldMap* worldMap, const T& request) {
    // The client's own encoder fills the record, so a field the two sides order differently shows
    // up in the logged result. Receive gets a bare pointer without a length, which is why the id
    // passed with it must be the one the record was encoded for.
    CChMsgRecord record;
    EXPECT_TRUE(ChCliMsgEncode(request, &record));
    return worldMap->Receive(T::ID, record.Data(), ChCliMsgSendName(T::ID));
}

ChMsgSendPointOfInterest DemoWorldMapTravel(uint32_t poiId) {
    ChMsgSendPointOfInterest travel;
    travel.value = poiId;
    return travel;
}

}  // namespace

// Checks the limits of the reveal and ping lines case by case, then that a parsed world survives
// being written out and read again.
TEST(DemoWorldMapTest, TheRevealAndPingLinesAreReadAndWrittenBack) {
    // An empty reason means the text must parse; any other is the beginning of the expected error.
    // Ids run from 1 to 31 because a discovery is one bit of a 32-bit word, so 32 would have no
    // bit. Repeats are refused within one kind, while sector 3 and point of interest 3 may stand
    // together.
    const struct {
        std::string lines;
        std::string reason;
    } cases[] = {
        {kDemoWorldMapLines, ""},
        {"reveal-sector = 31 -6144 6144 6144", ""},
        {"reveal-sector = 0 0 0 100", "line 1: reveal-sector is an id from 1 to 31, x y from -6144 to 6144"},
        {"reveal-sector = 32 0 0 100", "line 1: reveal-sector is an id from 1 to 31"},
        {"reveal-poi = 1 0 0 0", "line 1: reveal-poi is an id from 1 to 31, x y from -6144 to 6144 and a radius"},
        {"reveal-poi = 1 7000 0 10", "line 1: reveal-poi is an id"},
        {"reveal-poi = 1 0 0", "line 1: reveal-poi is an id"},
        {"reveal-poi = 1 0 0 5 5", "line 1: reveal-poi is an id"},
        {"reveal-poi = 3 0 0 5\nreveal-poi = 3 10 0 5", "line 2: reveal-poi names 3 twice"},
        {"reveal-sector = 3 0 0 5\nreveal-poi = 3 10 0 5", ""},
        {"reveal-sector = 1 0 0 1\nreveal-sector = 2 0 0 1\nreveal-sector = 3 0 0 1\nreveal-sector = 4 0 0 1\n"
         "reveal-sector = 5 0 0 1\nreveal-sector = 6 0 0 1\nreveal-sector = 7 0 0 1\nreveal-sector = 8 0 0 1\n"
         "reveal-sector = 9 0 0 1",
         "line 9: reveal-sector stands more than 8 times"},
        {"party-ping = 0 0 0", ""},
        {"party-ping = 100000 0 0", "line 1: party-ping is the milliseconds after the entry from 0 to 99999"},
        {"party-ping = 10 0", "line 1: party-ping is the milliseconds"},
        {"party-ping = 10 0 0\nparty-ping = 10 0 0", "line 2: party-ping stands twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        DemoWorld world;
        std::string error;
        EXPECT_EQ(DemoWorldParse(c.lines + "\n", &world, &error), c.reason.empty());
        // Compares just as many characters as the case gives, so a case may quote the start of a
        // long message. For an empty reason both sides are empty and the return value alone
        // decides.
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
    }
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(DemoWorldParse(std::string(kDemoWorldMapLines) + "reveal-poi = 5 -12.5 40 9\n", &world, &error))
        << error;
    ASSERT_EQ(world.worldMap.pointsOfInterest.size(), 4u);
    // The appended line comes fourth, which shows that the places keep the order of their lines;
    // its -12.5 shows that coordinates keep their fraction.
    EXPECT_EQ(world.worldMap.pointsOfInterest[3], (DemoWorldReveal{5, -12.5f, 40.0f, 9}));
    EXPECT_EQ(world.worldMap.ping, (DemoWorldPing{true, 4000, -150.0f, 150.0f}));
    // Formatting and parsing again must give equal world map lines, so a field the writer drops or
    // rounds away is noticed.
    DemoWorld again;
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.worldMap, world.worldMap);
}

// On map 15's entry the client hears the sectors and points of interest
// whose places hold the start point and the state of each shrine of the
// world; without reveal lines the terrace and the hollow's world knows its
// two sectors, its two places and the village's waypoint; a world with
// neither tells nothing, and other maps hear nothing.
TEST(DemoWorldMapTest, MapFifteensEntryNamesTheKnownSectorsPlacesAndShrines) {
    const auto now = CDemoWorldMap::Clock::now();
    // From the start (0, 0) sector 1 holds the player, while sectors 2 and 4 begin at 220 and 500.
    // The waypoint at (-300, 300) is about 424 away with a reach of 500, so it is known; the
    // wayside shrine is about 381 away with a reach of 250, so it is not. Both shrines still send
    // their state, as that depends on the lines and not on discovery.
    const DemoMsgOuts walked = CDemoWorldMap(DemoWorldMapTestLines(), false, 15, 0.0f, 0.0f).EntryMsgs(now);
    EXPECT_EQ(DemoMsgNames(walked), (std::vector<std::string>{"SectorReveals(482)", "PointOfInterestReveals(441)",
                                                              "Shrine(440)", "Shrine(440)"}));
    DemoWorldMapExpectLayouts(walked);
    ASSERT_EQ(walked.size(), 4u);
    // One word follows the count, with bit 1 set for id 1, so its value is 2 and not 1.
    EXPECT_EQ(walked[0].message.Bytes(), CDemoMsgWriter(482).Word(1).Varint(1u << 1).Bytes()) << "the village";
    EXPECT_EQ(walked[0].result, "ok sectors 1");
    EXPECT_EQ(walked[1].message.Bytes(), CDemoMsgWriter(441).Word(1).Varint(1u << 1).Bytes()) << "the waypoint";
    EXPECT_EQ(walked[2].message.Bytes(), DemoWorldMapShrineMsg(1, -300.0f, 300.0f, 3).Bytes()) << "available";
    EXPECT_EQ(walked[3].message.Bytes(), DemoWorldMapShrineMsg(3, 150.0f, 350.0f, 1).Bytes()) << "no travellers";
    EXPECT_EQ(walked[3].result, "ok point of interest 3 at 150.00 350.00 no team, takes no travellers");

    // The places lie from the start point: from (400, 0) a place 320 ahead
    // of it with a reach of 320 holds it.
    const DemoMsgOuts ahead =
        CDemoWorldMap(DemoWorldMapTestLines("reveal-sector = 2 320 0 320\n"), false, 15, 400.0f, 0.0f).EntryMsgs(now);
    ASSERT_GE(ahead.size(), 1u);
    EXPECT_EQ(ahead[0].result, "ok sectors 2");
    // One unit less of reach leaves the start outside, which puts the edge itself inside. It also
    // proves that the place is measured from the start: its centre is at 400 + 320 = 720. Taken
    // from the map's origin it would lie just 80 away and be revealed here too.
    const DemoMsgOuts outside =
        CDemoWorldMap(DemoWorldMapTestLines("reveal-sector = 2 320 0 319\n"), false, 15, 400.0f, 0.0f).EntryMsgs(now);
    ASSERT_GE(outside.size(), 1u);
    EXPECT_EQ(outside[0].result, "ok sectors none");

    const DemoMsgOuts terrace = CDemoWorldMap(DemoWorldMapLines{}, true, 15, 0.0f, 0.0f).EntryMsgs(now);
    EXPECT_EQ(DemoMsgNames(terrace),
              (std::vector<std::string>{"SectorReveals(482)", "PointOfInterestReveals(441)", "Shrine(440)"}));
    ASSERT_EQ(terrace.size(), 3u);
    // 0x6 is bit 1 and bit 2 together, the village and the terrace.
    EXPECT_EQ(terrace[0].message.Bytes(), CDemoMsgWriter(482).Word(1).Varint(0x6).Bytes()) << "sectors 1 and 2";
    EXPECT_EQ(terrace[1].message.Bytes(), CDemoMsgWriter(441).Word(1).Varint(0x6).Bytes()) << "points 1 and 2";
    EXPECT_EQ(terrace[2].message.Bytes(), DemoWorldMapShrineMsg(1, -300.0f, 300.0f, 3).Bytes());

    // The next three stay silent for different reasons: a world on map 15 with neither reveal
    // lines nor an instance entrance, a full world joined on map 16, and a default-constructed
    // object.
    EXPECT_TRUE(CDemoWorldMap(DemoWorldMapLines{}, false, 15, 0.0f, 0.0f).EntryMsgs(now).empty());
    EXPECT_TRUE(CDemoWorldMap(DemoWorldMapTestLines(), true, 16, 0.0f, 0.0f).EntryMsgs(now).empty());
    EXPECT_TRUE(CDemoWorldMap().EntryMsgs(now).empty());
}

// A reported position inside a place not yet discovered discovers it, once;
// a position that is no number discovers nothing; the hollow has none.
TEST(DemoWorldMapTest, AWalkDiscoversEachPlaceOnceOnComingIntoIt) {
    CDemoWorldMap worldMap(DemoWorldMapTestLines(), false, 15, 0.0f, 0.0f);
    worldMap.EntryMsgs(CDemoWorldMap::Clock::now());
    // The steps share one object, so their order matters. At (0, 100) the wayside shrine is about
    // 292 away and out of its reach of 250; at (0, 200) it is about 212 away and found; at (0,
    // 300) it is known and silent. At x 219 sector 2 is 101 away with a reach of 100. At x 850
    // sector 4 (150 of 200) and the gate (550 of 600) are found together, the sector reported
    // first.
    const struct {
        float x, y;
        std::vector<std::string> results;
    } walk[] = {
        {0.0f, 0.0f, {}},
        {0.0f, 100.0f, {}},
        {0.0f, 200.0f, {"ok point of interest 3 discovered, the player at 0.00 200.00"}},
        {NAN, 0.0f, {}},
        {0.0f, 300.0f, {}},
        {219.0f, 0.0f, {}},
        {300.0f, 0.0f, {"ok sector 2 discovered, the player at 300.00 0.00"}},
        {850.0f,
         0.0f,
         {"ok sector 4 discovered, the player at 850.00 0.00",
          "ok point of interest 2 discovered, the player at 850.00 0.00"}},
        {300.0f, 0.0f, {}},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(std::to_string(step.x) + " " + std::to_string(step.y));
        const DemoMsgOuts messages = worldMap.PlayerAt(step.x, step.y);
        std::vector<std::string> results;
        for (const DemoMsgOut& message : messages)
            results.push_back(message.result);
        EXPECT_EQ(results, step.results);
        DemoWorldMapExpectLayouts(messages);
    }
    EXPECT_TRUE(worldMap.IsSectorDiscovered(4));
    EXPECT_TRUE(worldMap.IsPointOfInterestDiscovered(2));
    // EntryMsgs is not called on this object, yet (320, 0), which also lies in sector 1, yields
    // sector 2 alone. The places around the start are thus known from construction on, not from
    // the entry messages.
    CDemoWorldMap sectors(DemoWorldMapTestLines(), false, 15, 0.0f, 0.0f);
    const DemoMsgOuts terrace = sectors.PlayerAt(320.0f, 0.0f);
    ASSERT_EQ(terrace.size(), 1u);
    // The byte 1 marks the place as newly found and the varint is the plain id, unlike the reveals
    // on entry, which carry a bit word.
    EXPECT_EQ(terrace[0].message.Bytes(), CDemoMsgWriter(483).Byte(1).Varint(2).Bytes());
    const DemoMsgOuts shrine = sectors.PlayerAt(150.0f, 350.0f);
    ASSERT_EQ(shrine.size(), 1u);
    EXPECT_EQ(shrine[0].message.Bytes(), CDemoMsgWriter(443).Byte(1).Varint(3).Bytes());
    EXPECT_TRUE(CDemoWorldMap(DemoWorldMapTestLines(), false, 16, 0.0f, 0.0f).PlayerAt(320.0f, 0.0f).empty());
}

// The travel goes to a discovered shrine of this world that takes
// travellers, and to nothing else; the other requests are logged with
// what they carry, and a record of another request does not read.
TEST(DemoWorldMapTest, TheTravelGoesToADiscoveredOpenShrineAndTheOtherRequestsAreLogged) {
    CDemoWorldMap worldMap(DemoWorldMapTestLines(), false, 15, 0.0f, 0.0f);
    CDemoWorldMap terrace(DemoWorldMapLines{}, true, 15, 0.0f, 0.0f);
    CDemoWorldMap hollow(DemoWorldMapTestLines(), false, 16, 0.0f, 0.0f);
    // The refusals show the order of the checks: the map first, then whether the id is a shrine of
    // this world, then whether it is discovered. The wayside shrine is refused as undiscovered
    // although it takes no travellers either. The gate has a reveal line but is no shrine, so it
    // gets the same answer as the unknown id 9.
    const struct {
        CDemoWorldMap* worldMap;
        uint32_t poiId;
        bool travels;
        std::string result;
    } travels[] = {
        {&worldMap, 1, true, "ok to point of interest 1, the player travels to Lowlands Waypoint"},
        {&worldMap, 3, false, "refused: not discovered yet to point of interest 3"},
        {&worldMap, 2, false, "refused: no shrine of map 15 to point of interest 2"},
        {&worldMap, 9, false, "refused: no shrine of map 15 to point of interest 9"},
        {&terrace, 1, true, "ok to point of interest 1, the player travels to Lowlands Waypoint"},
        {&terrace, 3, false, "refused: no shrine of map 15 to point of interest 3"},
        {&hollow, 1, false, "refused: no waypoint of this map to point of interest 1"},
    };
    for (const auto& c : travels) {
        SCOPED_TRACE(c.result);
        const DemoWorldMapAnswer answer = DemoWorldMapAsk(c.worldMap, DemoWorldMapTravel(c.poiId));
        EXPECT_EQ(answer.reply.request, "PointOfInterest(61)");
        EXPECT_EQ(answer.reply.result, c.result);
        EXPECT_EQ(answer.travel, c.travels);
    }
    // A travel that goes also carries its target, the waypoint's own place from the map's origin,
    // and the name shown in the log line.
    const DemoWorldMapAnswer going = DemoWorldMapAsk(&worldMap, DemoWorldMapTravel(1));
    EXPECT_EQ(going.place, "Lowlands Waypoint");
    EXPECT_EQ(going.to.x, -300.0f);
    EXPECT_EQ(going.to.y, 300.0f);
    // Standing on the wayside shrine discovers it, so the same request now gets past that check
    // and is refused for the shrine's closed state instead.
    worldMap.PlayerAt(150.0f, 350.0f);
    EXPECT_EQ(DemoWorldMapAsk(&worldMap, DemoWorldMapTravel(3)).reply.result,
              "refused: the shrine takes no travellers to point of interest 3");

    // The points of pings and strokes lie on the continent, within 8192 to 10240 for map 15, while
    // the waypoint below is in map coordinates. The log line gives the number of points and the
    // first of them.
    ChMsgSendMapPings pings;
    pings.points = {{9500.5f, 9100.0f}, {9510.0f, 9120.0f}};
    pings.value = 0;
    ChMsgSendMapStroke stroke;
    // 255 is the largest stroke id its byte can carry, so the log must show it unsigned.
    stroke.strokeId = 255;
    stroke.points = {{9000.0f, 9001.0f}};
    stroke.value = 1;
    ChMsgSendWaypointSet waypoint;
    waypoint.position = {-40.0f, 60.5f};
    waypoint.type = 2;
    ChMsgSendWaypointClear clear;
    clear.value = 2;
    const struct {
        DemoWorldMapAnswer answer;
        std::string request;
        std::string result;
    } logged[] = {
        {DemoWorldMapAsk(&worldMap, pings), "MapPings(48)", "ok 2 points from 9500.50 9100.00 floor 0"},
        {DemoWorldMapAsk(&worldMap, stroke), "MapStroke(49)", "ok stroke 255 of 1 point from 9000.00 9001.00 floor 1"},
        {DemoWorldMapAsk(&worldMap, waypoint), "WaypointSet(144)", "ok waypoint 2 at -40.00 60.50"},
        {DemoWorldMapAsk(&worldMap, clear), "WaypointClear(143)", "ok waypoint 2 cleared"},
    };
    for (const auto& c : logged) {
        EXPECT_EQ(c.answer.reply.request, c.request);
        EXPECT_EQ(c.answer.reply.result, c.result);
        EXPECT_FALSE(c.answer.travel);
        // These requests are logged and send nothing back to the client.
        EXPECT_TRUE(c.answer.reply.answers.empty());
    }
    EXPECT_TRUE(DemoWorldMapIsRequest(144) && DemoWorldMapIsRequest(61) && !DemoWorldMapIsRequest(62));
}

// The party member pings its place, in continent pixels (y down) on the
// floor there, its milliseconds after the entry, once.
TEST(DemoWorldMapTest, ThePartyMembersPingFollowsTheEntryOnce) {
    using Clock = CDemoWorldMap::Clock;
    const Clock::time_point entered = Clock::now();
    CDemoWorldMap worldMap(DemoWorldMapTestLines(), false, 15, 0.0f, 0.0f);
    // The world has a ping line, but its delay counts from the entry, so until EntryMsgs is called
    // no time is due.
    EXPECT_EQ(worldMap.GetWaitMilliseconds(entered), -1) << "nothing before the entry";
    worldMap.EntryMsgs(entered);
    // Each row is the milliseconds since the entry, the wait expected then and the messages taken.
    // The wait falls from 4000 to 1 and reaches 0 when the ping is due; once it is taken nothing
    // is pending and the wait is -1.
    DemoExpectTimeline(worldMap, entered,
                       {
                           {0, 4000, {}},
                           {3999, 1, {}},
                           {4000, 0, {"MapPing(133)"}},
                           {9000, -1, {}},
                       },
                       DemoWorldMapExpectLayouts);
    // A second object is needed for the message's bytes, as the first has spent its one ping. It
    // is asked a second after the due time, so a late call still delivers it.
    CDemoWorldMap again(DemoWorldMapTestLines(), false, 15, 0.0f, 0.0f);
    again.EntryMsgs(entered);
    const DemoMsgOuts ping = again.TakeDue(entered + std::chrono::seconds(5));
    DemoWorldMapExpectLayouts(ping);
    ASSERT_EQ(ping.size(), 1u);
    // Worked out by hand rather than with DemoWorldMapToContinent, which would only check itself:
    // 12288 world units over 2048 pixels is 6 a pixel, so x is 8192 + 5994 / 6 = 9191.
    const float x = 8192.0f + (6144.0f - 150.0f) / 6.0f;
    // The continent's y runs down while the map's runs up, so the distance from the lower map edge
    // is taken off the bottom: 10240 - 6294 / 6 = 9191.
    const float y = 10240.0f - (6144.0f + 150.0f) / 6.0f;
    CDemoMsgWriter expected(133);
    expected.Raw(&x, 4).Raw(&y, 4).Varint(0);
    EXPECT_EQ(ping[0].message.Bytes(), expected.Bytes());
    EXPECT_EQ(ping[0].result, "ok the party member pings -150.00 150.00 (continent 9191.00 9191.00) floor 0");

    // The terrace's edges belong to it: x 256 and the corner (1792, 448) are floor 1, while one
    // unit beyond, at y 449 and y -321, the floor is 0 again.
    const struct {
        float x, y;
        int32_t floor;
    } floors[] = {
        {0.0f, 0.0f, 0}, {256.0f, 0.0f, 1}, {1792.0f, 448.0f, 1}, {1000.0f, 449.0f, 0}, {1000.0f, -321.0f, 0}};
    for (const auto& c : floors)
        EXPECT_EQ(DemoWorldMapFloorAt(c.x, c.y), c.floor) << c.x << " " << c.y;
}

// The event's marker stands at its area's centre with the event as its
// content, on the floor of that place.
TEST(DemoWorldMapTest, TheEventsMarkerStandsAtItsAreasCentre) {
    DemoWorld world;
    std::string error;
    ASSERT_TRUE(
        DemoWorldParse("event = 1 1000 0 400 1\nevent-creature = Thornling 1050 120 300 8 2000\n", &world, &error))
        << error;
    const DemoMsgOuts entry = CDemoEvent(world.event, 0.0f, 0.0f, 272).EntryMsgs();
    ASSERT_EQ(entry.size(), 4u);
    // Just the fourth message is handed over, because the layouts of this file are those of the
    // world map's messages, 367 among them.
    DemoWorldMapExpectLayouts({entry[3]});
    const float at[3] = {1000.0f, 0.0f, -8.0f};
    const float rotation = 0.0f;
    CDemoMsgWriter marker(367);
    // The content is event 1, and the floor is 1 because (1000, 0) lies in the terrace's
    // rectangle. The colour 0xFFFFFFFF is white and the name is empty, but the empty string must
    // still be written to keep the later fields in place.
    marker.Varint(1).Varint(4).Varint(8804).Byte(3).Byte(0).Varint(1).Varint(0xFFFFFFFFu).String(u"");
    marker.Raw(&at[0], 4).Raw(&at[1], 4).Raw(&at[2], 4).Byte(1).Raw(&rotation, 4).Varint(0);
    EXPECT_EQ(entry[3].message.Bytes(), marker.Bytes()) << "event 1, marker 4, floor 1";
    EXPECT_EQ(entry[3].result, "ok marker 4 event at 1000.00 0.00");
}

// The demo content holds the sectors, points of interest and markers the
// server names, and its layout places map 15 where the server converts
// its points to (the client's own conversion agrees).
TEST(DemoWorldMapTest, TheDemoContentHoldsThePlacesAndTheLayoutTheServerNames) {
    // Declared before the packs, so it is destroyed after them; both must stay in scope as long as
    // the content pointers below are used.
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    ASSERT_TRUE(packs.Loaded());
    Content::CContext* content = CnContextGet();
    const DemoWorldMapLines lines = DemoWorldMapTestLines();
    for (const DemoWorldReveal& place : lines.sectors) {
        const Content::ISectorDef* sector = content->GetSector(place.id);
        // Asserted rather than expected, since the next line goes through the pointer; a missing
        // id would otherwise end the whole test program.
        ASSERT_NE(sector, nullptr) << place.id;
        EXPECT_EQ(sector->GetMap()->GetDataId(), 15u);
    }
    // The two shrines must be resurrection shrines in the content as well. The gate is a landmark,
    // which agrees with the server's refusal to travel there.
    const struct {
        uint32_t id;
        uint32_t type;
    } places[] = {
        {DEMO_WORLD_MAP_POI_WAYPOINT, Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE},
        {DEMO_WORLD_MAP_POI_GATE, Content::POINT_OF_INTEREST_TYPE_LANDMARK},
        {DEMO_WORLD_MAP_POI_WAYSIDE_SHRINE, Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE},
    };
    for (const auto& place : places) {
        const Content::IPointOfInterestDef* poi = content->GetPointOfInterest(place.id);
        ASSERT_NE(poi, nullptr) << place.id;
        EXPECT_EQ(poi->GetType(), place.type) << place.id;
        EXPECT_EQ(poi->GetMap()->GetDataId(), 15u);
    }
    const Content::IMarkerDef* marker = content->GetMarker(DEMO_EVENT_MARKER_DEF);
    ASSERT_NE(marker, nullptr);
    EXPECT_NE(marker->GetFileIcon().m_str, nullptr) << "a marker without a texture gets no world-map object";
    // The origin, a corner and the ping's place together catch a wrong offset, scale or y
    // direction: (0, 0) becomes (9216, 9216), and (-6144, 6144) becomes the rectangle's left top,
    // (8192, 8192).
    for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, std::pair{-6144.0f, 6144.0f}, std::pair{-150.0f, 150.0f}}) {
        Vec2 client;
        MlConstMapToContinent(&client, Vec2{x, y}, 15);
        const DemoWorldMapPoint server = DemoWorldMapToContinent(x, y);
        // Compared with a float tolerance, as the two conversions may round their steps
        // differently.
        EXPECT_FLOAT_EQ(client.x, server.x) << x << " " << y;
        EXPECT_FLOAT_EQ(client.y, server.y) << x << " " << y;
    }
}
