// The demo game server's terrace and hollow: their world description
// lines, map 15's messages on entry (each read whole by the layout the
// client reads it by), the offer in the entrance's reach and its
// withdrawal, the join and leave requests, the kick warning's timeline,
// and the demo content and map that the messages name.

#include "Apps/DemoServers/DemoInstance.h"
#include "Apps/DemoServers/DemoMsgTestUtil.h"
#include "Apps/DemoServers/DemoWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgPack.h"
#include "Tests/TestBuildPath.h"
#include "Tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// make run's lines (the Instances stage's kick comes sooner).
const char kDemoInstanceWorldLines[] = "instance-entrance = 1400 0 400\ninstance-kick = 3000 0\n";

// Gives the parsed form of the lines above: the entrance at 1400 0 with radius 400, a kick after
// 3000 ms and no end. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
// returns a value.
DemoWorldInstance DemoInstanceWorld() {
    DemoWorld world;
    std::string error;
    EXPECT_TRUE(DemoWorldParse(kDemoInstanceWorldLines, &world, &error)) << error;
    return world.instance;
}

// Unlike the server's helper this one takes a sub-layout, which the array fields need for their
// elements.
constexpr MsgFieldDef F(uint32_t kind, uint32_t param = 0, MsgFieldDef* sub = nullptr) {
    return MsgFieldMake(kind, param, sub);
}
constexpr MsgFieldDef kEnd = MsgFieldMake(MP_END);

// The layouts the client reads the messages by.
MsgFieldDef s_changer[] = {F(MP_VARINT), F(MP_VARINT), F(MP_DWORD), F(MP_DWORD), F(MP_DWORD),
                           F(MP_DWORD),  F(MP_DWORD),  F(MP_DWORD), F(MP_BYTE),  kEnd};
// One boundary corner, x and y without a height. Floats are read as dwords throughout these
// layouts, since both take four bytes.
MsgFieldDef s_point[] = {F(MP_DWORD), F(MP_DWORD), kEnd};
MsgFieldDef s_sector[] = {F(MP_MSGID, 481), F(MP_VARINT), kEnd};
// The element layout is s_changer, so the count byte and the nine fields of each changer are
// checked together.
MsgFieldDef s_changers[] = {F(MP_MSGID, 362), F(MP_ARRAY_VAR_SMALL, 200, s_changer), kEnd};
// Starts with the same fields as the position marker below, but after the three floats there is
// just the agent's id.
MsgFieldDef s_agentMarker[] = {F(MP_MSGID, 366), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_BYTE),
                               F(MP_BYTE),       F(MP_VARINT), F(MP_VARINT), F(MP_STRING, 128), F(MP_DWORD),
                               F(MP_DWORD),      F(MP_DWORD),  F(MP_VARINT), kEnd};
// After the three floats come a byte, a dword and a varint where the agent marker has its single
// varint.
MsgFieldDef s_positionMarker[] = {F(MP_MSGID, 367), F(MP_VARINT), F(MP_VARINT), F(MP_VARINT), F(MP_BYTE),
                                  F(MP_BYTE),       F(MP_VARINT), F(MP_VARINT), F(MP_STRING, 128), F(MP_DWORD),
                                  F(MP_DWORD),      F(MP_DWORD),  F(MP_BYTE),   F(MP_DWORD),       F(MP_VARINT),
                                  kEnd};
MsgFieldDef s_storyEntrance[] = {F(MP_MSGID, 613), F(MP_DWORD), F(MP_DWORD), F(MP_DWORD), kEnd};
MsgFieldDef s_offer[] = {F(MP_MSGID, 78), F(MP_BYTE), F(MP_DWORD), F(MP_DWORD), F(MP_DWORD), F(MP_BYTE), kEnd};
MsgFieldDef s_entry[] = {F(MP_MSGID, 310), F(MP_BYTE), F(MP_WORD), F(MP_STRING, 128), kEnd};
MsgFieldDef s_ready[] = {F(MP_MSGID, 536), F(MP_BYTE), kEnd};
MsgFieldDef s_withdrawn[] = {F(MP_MSGID, 311), F(MP_BYTE), kEnd};
// The array's count byte is part of MP_ARRAY_VAR_SMALL, so InstanceInfo's flags and count appear
// here as one byte field and the array.
MsgFieldDef s_info[] = {F(MP_MSGID, 312), F(MP_BYTE), F(MP_ARRAY_VAR_SMALL, 32, s_point), kEnd};
MsgFieldDef s_kick[] = {F(MP_MSGID, 611), kEnd};
MsgFieldDef s_kickEnded[] = {F(MP_MSGID, 612), kEnd};

// Finds a layout by the id in its leading MP_MSGID field. The element layouts s_changer and
// s_point have no such field and are left out of the list. A message newly sent by the server
// needs its layout added here, otherwise the result is null.
MsgFieldDef* DemoInstanceTestDef(uint16_t msgId) {
    for (MsgFieldDef* def : {s_sector, s_changers, s_agentMarker,
                             s_positionMarker, s_storyEntrance, s_offer, s_entry, s_ready, s_withdrawn, s_info,
                             s_kick, s_kickEnded}) {
        if (def[0].param == msgId)
            return def;
    }
    return nullptr;
}

// A plain function of one argument, so that it can also be handed to DemoExpectTimeline.
void DemoInstanceExpectLayouts(const DemoMsgOuts& messages) {
    DemoMsgExpectLayouts(messages, DemoInstanceTestDef);
}

// Builds the expected bytes of a message that holds nothing but floats after its id.
CDemoMsgWriter DemoInstanceFloats(uint16_t msgId, std::initializer_list<float> values) {
    CDemoMsgWriter message(msgId);
    for (const float value : values)
        message.Raw(&value, 4);
    return message;
}

// Spells out the packed request byte by byte, apart from the server's struct, so a change of that
// struct's layout shows up. Group 0 and entry 2 give 80 0 0 2 0 on a little-endian machine.
std::vector<uint8_t> DemoInstanceJoinRecord(uint8_t group, uint16_t entry) {
    std::vector<uint8_t> record = {80, 0, group, 0, 0};
    // The entry starts at the odd offset 3, right after the group byte, hence the copy instead of
    // a cast.
    std::memcpy(record.data() + 3, &entry, sizeof(entry));
    return record;
}

}  // namespace

TEST(DemoInstanceTest, TheEntranceAndKickLinesAreReadAndWrittenBack) {
    // An empty reason marks lines that must be accepted; otherwise it is the beginning of the
    // expected error, with the number of the line at fault.
    const struct {
        std::string lines;
        std::string reason;
    } cases[] = {
        {kDemoInstanceWorldLines, ""},
        {"instance-entrance = 1400 0 400", ""},
        {"instance-entrance = 1400 0 400\ninstance-entrance = 0 0 1", "line 2: instance-entrance stands twice"},
        {"instance-entrance = 1400 0 0", "line 1: instance-entrance is x y from -6144 to 6144 and a radius"},
        {"instance-entrance = 7000 0 250", "line 1: instance-entrance is x y"},
        {"instance-entrance = 1400 0", "line 1: instance-entrance is x y"},
        {"instance-entrance = 1400 0 400 1", "line 1: instance-entrance is x y"},
        {"instance-entrance = 0 0 1\ninstance-kick = 0", "line 2: instance-kick is the milliseconds"},
        {"instance-entrance = 0 0 1\ninstance-kick = 100 100000", "line 2: instance-kick is the milliseconds"},
        {"instance-entrance = 0 0 1\ninstance-kick = 100 1 2", "line 2: instance-kick is the milliseconds"},
        {"instance-entrance = 0 0 1\ninstance-kick = 1\ninstance-kick = 1", "line 3: instance-kick stands twice"},
        {"instance-kick = 1000", "line 1: instance-kick without an instance-entrance line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        // A new world for each case, so that no line of an earlier case can count as a duplicate
        // or as the missing entrance.
        DemoWorld world;
        std::string error;
        // The first case already ends in a newline and so gets an empty last line, which the
        // parser has to accept as well.
        EXPECT_EQ(DemoWorldParse(c.lines + "\n", &world, &error), c.reason.empty());
        // Compares only as much of the error as the case gives. For an accepted case both sides
        // are empty, and the line above does the checking.
        EXPECT_EQ(error.substr(0, c.reason.size()), c.reason);
    }
    DemoWorld world;
    std::string error;
    // The kick may come before the entrance; its end defaults to none.
    ASSERT_TRUE(DemoWorldParse("instance-kick = 2500\ninstance-entrance = -12.5 40 300\n", &world, &error)) << error;
    // In order: placed, x, y, radius, kick delay and the delay of its end. The fraction and the
    // minus sign show that the position is read as a signed float.
    EXPECT_EQ(world.instance, (DemoWorldInstance{true, -12.5f, 40.0f, 300, 2500, 0}));
    DemoWorld again;
    // Formats and parses again, then compares the values and not the text, so the writer is free
    // in its order and number style.
    ASSERT_TRUE(DemoWorldParse(DemoWorldFormat(world), &again, &error)) << error;
    EXPECT_EQ(again.instance, world.instance);
}

// On map 15's entry the client hears the sector, the stairs, the markers
// and the story entrance, each by its layout, with the values the demo
// content and map agree on; the entrance lies from the start point. (The
// reveals and the shrine are the world map's, DemoWorldMapTest.cpp.)
TEST(DemoInstanceTest, MapFifteensEntryNamesTheSectorsShrineStairsMarkersAndEntrance) {
    // The start x of 100 tells the two frames apart: the gate must come out at 1500 and not at the
    // line's 1400.
    CDemoInstance instance(DemoInstanceWorld(), DEMO_INSTANCE_HOME_MAP, 100.0f, 0.0f);
    const DemoMsgOuts entry = instance.EntryMsgs(CDemoInstance::Clock::now());
    // The order is part of the expectation, and the checks by index below rely on it.
    EXPECT_EQ(DemoMsgNames(entry),
              (std::vector<std::string>{"SectorEntered(481)", "FloorChangers(362)", "AgentMarker(366)",
                                        "PositionMarker(367)", "PositionMarker(367)", "StoryEntrance(613)"}));
    DemoInstanceExpectLayouts(entry);
    // Stops the test here when the count is wrong, because the lines below index up to entry 5.
    ASSERT_EQ(entry.size(), 6u);
    EXPECT_EQ(entry[0].message.Bytes(), CDemoMsgWriter(481).Varint(1).Bytes());
    CDemoMsgWriter stairs(362);
    // One changer, from floor 0 to floor 1. The foot's and the top's floats follow in the same
    // order, and the type 4 closes the element.
    stairs.Byte(1).Varint(0).Varint(1);
    for (const float value : {200.0f, 0.0f, -8.0f, 320.0f, 0.0f, -8.0f})
        stairs.Raw(&value, 4);
    EXPECT_EQ(entry[1].message.Bytes(), stairs.Byte(4).Bytes());
    EXPECT_EQ(entry[3].result, "ok marker 2 entrance at 1500.00 0.00");
    // The shrine stays where it is although the start point moved the gate by 100.
    EXPECT_EQ(entry[4].result, "ok marker 3 shrine at -300.00 300.00");
    // The height of -8 is the waypoint's, as the entrance line has none.
    EXPECT_EQ(entry[5].message.Bytes(), DemoInstanceFloats(613, {1500.0f, 0.0f, -8.0f}).Bytes());
    // The world does have a kick line here, so this shows that the map decides whether the warning
    // is set.
    EXPECT_EQ(instance.GetWaitMilliseconds(CDemoInstance::Clock::now()), -1) << "no kick on map 15";

    // A default-made instance has no entrance, so even a position that was the gate's above gives
    // nothing.
    CDemoInstance none;
    EXPECT_TRUE(none.EntryMsgs(CDemoInstance::Clock::now()).empty());
    EXPECT_TRUE(none.PlayerAt(1500.0f, 0.0f).empty());
}

// Coming into the entrance's reach offers the hollow's entry once (78,
// 310 with its name, 536); going out withdraws it (311); a position that
// is no number is in no reach. Only map 15 has the entrance.
TEST(DemoInstanceTest, TheReachOffersTheEntryAndLeavingItWithdrawsTheOffer) {
    // With the start at the origin the reach covers x from 1000 to 1800 along y = 0.
    CDemoInstance instance(DemoInstanceWorld(), DEMO_INSTANCE_HOME_MAP, 0.0f, 0.0f);
    // The steps run in order on one instance, and each depends on the offer the step before left.
    // x = 999 is 401 away and outside, 1000 is exactly 400 away and inside, and 1400 100 stays
    // inside without a second offer. The first NAN withdraws the offer and the second finds none
    // to withdraw. 1400 -400 lies on the edge again and brings a new offer.
    const struct {
        float x, y;
        std::vector<std::string> names;
    } walk[] = {
        {999.0f, 0.0f, {}},
        {1000.0f, 0.0f, {"InstanceOffer(78)", "InstanceEntry(310)", "InstanceOfferReady(536)"}},
        {1400.0f, 100.0f, {}},
        {NAN, 0.0f, {"InstanceOfferWithdrawn(311)"}},
        {NAN, 0.0f, {}},
        {1400.0f, -400.0f, {"InstanceOffer(78)", "InstanceEntry(310)", "InstanceOfferReady(536)"}},
    };
    for (const auto& step : walk) {
        SCOPED_TRACE(std::to_string(step.x) + " " + std::to_string(step.y));
        // Called once per step, since the call itself changes the offer state.
        const DemoMsgOuts messages = instance.PlayerAt(step.x, step.y);
        EXPECT_EQ(DemoMsgNames(messages), step.names);
        DemoInstanceExpectLayouts(messages);
    }
    // A new instance whose first position is already inside: the offer needs no earlier position
    // outside.
    const DemoMsgOuts offer = CDemoInstance(DemoInstanceWorld(), DEMO_INSTANCE_HOME_MAP, 0.0f, 0.0f).PlayerAt(1400, 0);
    ASSERT_EQ(offer.size(), 3u);
    CDemoMsgWriter offered(78);
    offered.Byte(0);
    for (const float value : {1400.0f, 0.0f, -8.0f})
        offered.Raw(&value, 4);
    // The closing zero is the flag byte after the three floats.
    EXPECT_EQ(offer[0].message.Bytes(), offered.Byte(0).Bytes());
    // Entry 1 with its name as the client gets it, compared with a literal so that a changed
    // constant is noticed.
    EXPECT_EQ(offer[1].message.Bytes(), CDemoMsgWriter(310).Byte(0).Word(1).String(u"Thornwood Hollow").Bytes());
    EXPECT_EQ(offer[2].message.Bytes(), CDemoMsgWriter(536).Byte(0).Bytes());
    CDemoInstance hollow(DemoInstanceWorld(), DEMO_INSTANCE_MAP, 0.0f, 0.0f);
    EXPECT_TRUE(hollow.PlayerAt(0.0f, 0.0f).empty());
}

// The join is answered with map 16 only for the offered entry while the
// offer stands, and once; leaving is answered with map 15 only from the
// hollow.
TEST(DemoInstanceTest, TheJoinOfTheOfferedEntryAndTheLeaveAnswerWithTheOtherMap) {
    // This one instance carries the offer through all the join attempts below.
    CDemoInstance home(DemoInstanceWorld(), DEMO_INSTANCE_HOME_MAP, 0.0f, 0.0f);
    const std::vector<uint8_t> join = DemoInstanceJoinRecord(0, 1);
    // Fields that would be right are still refused while PlayerAt has not made the offer.
    EXPECT_EQ(home.Receive(80, join.data()).joinMap, 0u) << "no offer yet";
    // Called for its effect on the state; the messages themselves are checked in the test before.
    home.PlayerAt(1400.0f, 0.0f);
    // The order matters. The two wrong joins and the misplaced leave must not use up the offer, or
    // the right join in the fourth row would fail. The fifth row repeats that join and finds the
    // offer gone.
    const struct {
        std::vector<uint8_t> record;
        uint32_t joinMap;
        std::string result;
    } cases[] = {
        {DemoInstanceJoinRecord(1, 1), 0, "refused: not the offered entry group 1 entry 1"},
        {DemoInstanceJoinRecord(0, 2), 0, "refused: not the offered entry group 0 entry 2"},
        {{81, 0}, 0, "refused: not in the hollow"},
        {join, 16, "ok group 0 entry 1, into map 16"},
        {join, 0, "refused: no offer stands group 0 entry 1"},
    };
    for (const auto& c : cases) {
        // Each record begins with its own id, so the table needs no separate column for it. The
        // copy avoids an aligned read from a byte buffer.
        uint16_t msgId = 0;
        std::memcpy(&msgId, c.record.data(), sizeof(msgId));
        const DemoInstanceAnswer answer = home.Receive(msgId, c.record.data());
        EXPECT_EQ(answer.joinMap, c.joinMap) << c.result;
        EXPECT_EQ(answer.result, c.result);
    }
    // A separate instance is needed, because a granted join does not move the home instance to the
    // other map.
    CDemoInstance hollow(DemoInstanceWorld(), DEMO_INSTANCE_MAP, 0.0f, 0.0f);
    // Two bytes are enough, as a leave has no fields and Receive does not read its record.
    const std::vector<uint8_t> leave = {81, 0};
    const DemoInstanceAnswer back = hollow.Receive(81, leave.data());
    EXPECT_EQ(back.joinMap, 15u);
    EXPECT_EQ(back.result, "ok, back to map 15");
    EXPECT_EQ(hollow.Receive(80, join.data()).joinMap, 0u) << "no entrance in the hollow";
}

// In the hollow the entry names its sector and the instance's boundary;
// the kick warning follows after its delay and its end after its own, each
// once; without an end the warning stays; leaving stops both.
TEST(DemoInstanceTest, TheHollowsKickWarningAndItsEndFollowTheEntry) {
    using Clock = CDemoInstance::Clock;
    // All later times are computed from this one, so the test runs without waiting and does not
    // depend on the machine's speed.
    const Clock::time_point entered = Clock::now();
    DemoWorldInstance world = DemoInstanceWorld();
    // The world lines give no end, so one is set here to have both messages on the timeline.
    world.kickEndMs = 500;
    CDemoInstance hollow(world, DEMO_INSTANCE_MAP, 0.0f, 0.0f);
    const DemoMsgOuts entry = hollow.EntryMsgs(entered);
    EXPECT_EQ(DemoMsgNames(entry), (std::vector<std::string>{"SectorEntered(481)", "InstanceInfo(312)"}));
    DemoInstanceExpectLayouts(entry);
    ASSERT_EQ(entry.size(), 2u);
    EXPECT_EQ(entry[0].message.Bytes(), CDemoMsgWriter(481).Varint(3).Bytes());
    // The map's half side of 3072 is halved again, which gives the corners at 1536.
    EXPECT_EQ(entry[1].result, "ok flags 0, boundary of 4 points from -1536.00 -1536.00 to 1536.00 1536.00");
    // Each row holds the milliseconds since the entry, the wait expected then, and the messages
    // taken. The warning is due at 3000 and its end at 3000 + 500 = 3500. At 3200 that leaves 300,
    // and at 4000 the end is overdue, so the wait is 0 and not negative. After both the wait is
    // -1.
    DemoExpectTimeline(hollow, entered,
                       {
                           {0, 3000, {}},
                           {2999, 1, {}},
                           {3000, 0, {"InstanceKick(611)"}},
                           {3200, 300, {}},
                           {4000, 0, {"InstanceKickEnded(612)"}},
                           {9000, -1, {}},
                       },
                       DemoInstanceExpectLayouts);

    // Uses the lines as they stand, with 0 for the end.
    CDemoInstance staying(DemoInstanceWorld(), DEMO_INSTANCE_MAP, 0.0f, 0.0f);
    staying.EntryMsgs(entered);
    // A minute is far beyond the delay, so an end sent by mistake would show up in this same call.
    EXPECT_EQ(DemoMsgNames(staying.TakeDue(entered + std::chrono::seconds(60))),
              (std::vector<std::string>{"InstanceKick(611)"}));
    EXPECT_EQ(staying.GetWaitMilliseconds(entered + std::chrono::seconds(60)), -1) << "the warning stays";

    CDemoInstance leaving(DemoInstanceWorld(), DEMO_INSTANCE_MAP, 0.0f, 0.0f);
    // Sets the warning first; without this call the checks below would pass even if the leave
    // cleared nothing.
    leaving.EntryMsgs(entered);
    const std::vector<uint8_t> leave = {81, 0};
    leaving.Receive(81, leave.data());
    EXPECT_EQ(leaving.GetWaitMilliseconds(entered), -1);
    // The time passed is well after the warning would have been due.
    EXPECT_TRUE(leaving.TakeDue(entered + std::chrono::seconds(60)).empty());
}

// The demo content holds the server's sectors, points of interest, markers
// by their Uids, the instance entry of map 16 (an instance map), map 15's
// stairs and entry group where the server and make run's line put them,
// the entrance effect, the floor changers' well-known markers, and the
// texts they name.
TEST(DemoInstanceTest, TheDemoContentHoldsTheServersSectorsPointsMarkersAndEntry) {
    CContentTestThreadContext thread;
    const CContentTestBuiltPacks packs(KX_CONTENT_PACK_DEMO_DIR,
                                       std::string(KX_SOURCE_DIR) + "/Apps/ContentPack/Demo/ContentKey.txt");
    // Everything below looks things up in these packs, so the test stops if they did not load.
    ASSERT_TRUE(packs.Loaded());
    Content::CContext* content = CnContextGet();
    // Pairs each sector id the server can name with the map its content must belong to.
    for (const auto& [id, map] : {std::pair{DEMO_INSTANCE_SECTOR_VILLAGE, 15u}, std::pair{DEMO_INSTANCE_SECTOR_TERRACE, 15u},
                                  std::pair{DEMO_INSTANCE_SECTOR_HOLLOW, 16u}}) {
        // Asserted before use, since the next lines call through the pointer.
        const Content::ISectorDef* sector = content->GetSector(id);
        ASSERT_NE(sector, nullptr) << id;
        ASSERT_NE(sector->GetMap(), nullptr);
        EXPECT_EQ(sector->GetMap()->GetDataId(), map);
    }
    // The shrine marker of HomeMsgs names this point of interest, so the content has to hold it
    // with a matching type.
    const Content::IPointOfInterestDef* shrine = content->GetPointOfInterest(DEMO_WORLD_MAP_POI_WAYPOINT);
    ASSERT_NE(shrine, nullptr);
    EXPECT_EQ(shrine->GetType(), uint32_t(Content::POINT_OF_INTEREST_TYPE_RESURRECTION_SHRINE));
    ASSERT_NE(content->GetPointOfInterest(DEMO_WORLD_MAP_POI_GATE), nullptr);
    // The server sends these Uids as the markers' definitions, and each one must be found in the
    // content.
    for (const uint32_t uid : {DEMO_INSTANCE_MARKER_DEF_WAYPOINT, DEMO_INSTANCE_MARKER_DEF_ENTRANCE,
                               DEMO_INSTANCE_MARKER_DEF_TRAVELLER})
        EXPECT_NE(content->GetMarker(uid), nullptr) << uid;
    const Content::IInstanceEntryDef* entry = content->GetInstanceEntry(DEMO_INSTANCE_ENTRY_DATA_ID);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->GetInstance(), nullptr);
    // The entry has to lead to the same map that Receive answers a join with.
    EXPECT_EQ(entry->GetInstance()->GetDataId(), uint32_t(DEMO_INSTANCE_MAP));
    EXPECT_EQ(entry->GetInstance()->GetMapType(), 4u);
    // The default floor agrees with the floor number the server uses for the village.
    EXPECT_EQ(content->GetMap(DEMO_INSTANCE_HOME_MAP)->GetWorldMapFloorDefault(), int32_t(DEMO_INSTANCE_FLOOR_VILLAGE));
    EXPECT_NE(content->FindTyped(65, CStrPtr::Make(u"Kx2.Common.Effect.Common Quest Instance Entry")), nullptr);
    for (const char16_t* marker : {u"Kx2.Common.Marker.Floor Change Stairs Up White",
                                   u"Kx2.Common.Marker.Floor Change Stairs Down White",
                                   u"Kx2.Common.Marker.Floor Change Cave Up White",
                                   u"Kx2.Common.Marker.Player Revive", u"Kx2.Common.Marker.Waypoint"})
        EXPECT_NE(content->FindTyped(88, CStrPtr::Make(marker)), nullptr) << std::u16string(marker).size();
    // Has to be checked before LoadMap, as the details are there afterwards.
    EXPECT_EQ(content->GetMapDetails(), nullptr) << "none before map 15's content";

    // The map details read from here on need this load, so a failure ends the test.
    ASSERT_TRUE(content->LoadMap(u"Kx2.World.Mainland.Lowlands.Map15"));
    const Content::IMapDetailsDef* details = content->GetMapDetails();
    ASSERT_NE(details, nullptr);
    // The server's changer message has a fixed count of 1, so a second changer in the content
    // would need one there too.
    ASSERT_EQ(details->GetFloorChangeLocationCount(), 1u);
    const Content::IMapDetailsFloorChangeLocation* stairs = details->GetFloorChangeLocation(0);
    EXPECT_EQ(stairs->GetType(), uint32_t(DEMO_INSTANCE_CHANGER_STAIRS));
    ASSERT_NE(stairs->GetBottomLocation(), nullptr);
    ASSERT_NE(stairs->GetBottomLocation()->GetLocationPoint(), nullptr);
    // The x of each end is enough to catch foot and top being swapped: 200 against 320.
    EXPECT_EQ(stairs->GetBottomLocation()->GetLocationPoint()->GetPoint()->v[0], DEMO_INSTANCE_STAIRS_FOOT.x);
    EXPECT_EQ(stairs->GetTopLocation()->GetLocationPoint()->GetPoint()->v[0], DEMO_INSTANCE_STAIRS_TOP.x);
    // The server's group number is used as an index into this list, so with one group it has to be
    // 0.
    ASSERT_EQ(details->GetInstanceEntryGroupCount(), 1u);
    const Content::ILocationSphere* reach =
        details->GetInstanceEntryGroup(DEMO_INSTANCE_GROUP)->GetLocation()->GetLocationSphere();
    ASSERT_NE(reach, nullptr);
    // The sphere in the content and the entrance line describe the same reach and have to be
    // changed together. The line's values are compared as they stand, without a start point added.
    const DemoWorldInstance world = DemoInstanceWorld();
    EXPECT_EQ(reach->GetCenter()->v[0], world.x);
    EXPECT_EQ(reach->GetCenter()->v[1], world.y);
    // The line's radius is a whole number and is converted to compare with the content's float.
    EXPECT_EQ(reach->GetRadius(), float(world.radius));

    // Reads the table's source text from the tree, not a built pack.
    const std::vector<uint8_t> strings = TestReadFile(std::string(KX_SOURCE_DIR) + "/Apps/TextPack/Tables/Client.txt");
    const std::string text(strings.begin(), strings.end());
    // Searches for the whole end of a row, from the id to the newline, so a longer text that
    // merely begins with these words does not match.
    for (const auto& [textId, words] : std::vector<std::pair<uint32_t, std::string>>{
             {61540, "Lowlands Village"}, {61541, "Stonestep Terrace"}, {61542, "Thornwood Hollow"},
             {61543, "Lowlands Waypoint"}, {61544, "Hollow Gate"}})
        EXPECT_NE(text.find("string\t" + std::to_string(textId) + "\ten\tplain\t" + words + "\n"), std::string::npos)
            << words;
}
