/*
 * Feeds the mission client messages in wire form and checks what it stores, logs, shows and
 * answers. Receive unpacks bytes with the definition registered on the game channel and runs the
 * handler found there, so the tables are tested along with the handlers; the results are then read
 * from the context that Record returns. In the other direction, a sender installed by SetUp packs
 * each request with the registered send definition into s_msnTestSent. The sender, the restart
 * hook, the game connection and the log's throttle clock are global, so TearDown has to put them
 * back.
 */
#include "Game/Mission/MsnMsg.h"
#include "Game/Mission/MsnMsgInt.h"
#include "Game/Mission/MsnState.h"

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameCore.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/CtApi.h"
#include "Game/Chat/Cli/CtCliTestUtil.h"
#include "Game/Content/Content.h"
#include "Game/Language/Language.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcTrans.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/Peers/MsgScriptServer.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The requests the senders delivered, packed by the channel's send table.
std::vector<std::vector<uint8_t>> s_msnTestSent;
// How often the client asked for a restart in the current test; SetUp sets it back to zero.
unsigned s_msnTestRestarts = 0;

// Stands in for the game connection through MsnMsgSetSender. A failed ASSERT here leaves just this
// helper, so the test goes on and also finds the request absent from s_msnTestSent.
void MsnTestPack(const void* record, unsigned recordBytes) {
    uint16_t msgId;
    // Each request record starts with its 16-bit message id, which selects the definition to pack
    // it with.
    memcpy(&msgId, record, sizeof(msgId));
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    ASSERT_TRUE(channel);
    const Msg::MsgSendEntry* entry = Msg::MsgChannelFindSend(channel, msgId);
    Msg::MsgChannelRelease(channel);
    ASSERT_TRUE(entry && entry->defArray) << msgId;
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* packed = buffer.Pack(entry->defArray, record, recordBytes, &bytes);
    ASSERT_TRUE(packed) << msgId;
    // The bytes are copied out because the pack buffer ends with this call.
    s_msnTestSent.emplace_back(packed, packed + bytes);
}

void MsnTestRestart() {
    ++s_msnTestRestarts;
}

// The wire form of a message that has no fields.
std::vector<uint8_t> MsnTestIdBytes(uint16_t msgId) {
    return CMsgScriptWriter(msgId).Bytes();
}

// A raw network address as a server writes it.
std::vector<uint8_t> MsnTestAddress(uint16_t family, uint16_t portNetOrder, uint32_t ipv4,
                                    const std::vector<uint8_t>& ipv6 = {}, uint32_t scopeId = 0) {
    // Starting from zeros matters: fields that a case does not set must be zero, since the parser
    // refuses an IPv4 address with IPv6 bytes or a scope.
    std::vector<uint8_t> raw(MSN_MSG_ADDRESS_BYTES, 0);
    memcpy(&raw[0], &family, 2);
    // The port is copied as given, so callers pass it already in network order.
    memcpy(&raw[2], &portNetOrder, 2);
    memcpy(&raw[4], &ipv4, 4);
    // The IPv6 bytes fill offsets 8 to 23. A longer list is cut at 16 bytes so that it cannot run
    // into the scope id at 24, and an empty one leaves zeros.
    for (size_t i = 0; i < ipv6.size() && i < 16; ++i)
        raw[8 + i] = ipv6[i];
    memcpy(&raw[24], &scopeId, 4);
    return raw;
}

// The frame messages a frame of the test heard: id, then the four words of
// a frame-values payload.
std::vector<std::vector<uint32_t>> s_msnTestHeard;

void MsnTestFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    // The payload is read for this message alone; the two below are recorded by their id.
    if (hdr->msgId == MSN_FRAME_MSG_FRAME_VALUES) {
        const auto* payload = static_cast<const MsnFrameValues*>(param);
        s_msnTestHeard.push_back({hdr->msgId, payload->values[0], payload->values[1], payload->values[2],
                                  payload->values[3]});
        return;
    }
    if (hdr->msgId == MSN_FRAME_MSG_PLAYER_FLAGS || hdr->msgId == MSN_FRAME_MSG_CHARACTER_CREATE) {
        s_msnTestHeard.push_back({hdr->msgId});
        return;
    }
    // Messages that the test does not watch still need the default handling, creation and
    // destruction of the frame among them.
    FrameDefProc(hdr, param, out);
}

// The chat context: the coded lines added to channel 7 with the channel's
// own display type and no sender; any other line is recorded as "?".
class CMsnTestChat final : public ChatClient::CTestContextStandIn {
public:
    void AddLine(uint32_t channel, uint32_t displayType, const char16_t* codedText, const char16_t* name,
                 const uint8_t* userId) override {
        // All the arguments are judged together, so a line with a wrong channel, display type or
        // sender turns up as "?" in the compared list and fails the test instead of going unseen.
        const bool observed = channel == CHAT_CHANNEL_LOOT && displayType == CHAT_DISPLAY_OWN && !name && !userId;
        lines.push_back(observed ? codedText : u"?");
    }

    std::vector<std::u16string> lines;
};

// The coded lines of literal texts.
std::vector<std::u16string> MsnTestLiterals(std::initializer_list<const char16_t*> texts) {
    // The chat receives coded text, so the expected literals go through CtApiLiteral before they
    // can be compared with it.
    std::vector<std::u16string> lines;
    for (const char16_t* text : texts)
        lines.push_back(CtApiLiteral(text));
    return lines;
}

// Maps of the test: map 6 has type 6, map 16 type 4, the others none.
class CMsnTestMaps final : public MissionClient::IMapSource {
public:
    // The object is the client's map source for as long as it lives. The destructor must withdraw
    // it, or the client would keep a pointer to a dead object.
    CMsnTestMaps() { MsnSetMapSource(this); }
    ~CMsnTestMaps() { MsnSetMapSource(nullptr); }
    // A copy's destructor would withdraw the source while the original is still in use.
    CMsnTestMaps(const CMsnTestMaps&) = delete;
    CMsnTestMaps& operator=(const CMsnTestMaps&) = delete;

    // No map has a definition here, so a test that needs a map to be known works through its type
    // alone.
    const Content::IMapDef* GetMapDef(uint32_t) override { return nullptr; }
    uint32_t GetMapType(uint32_t mapId) override {
        switch (mapId) {
            case 6: return 6;
            case 16: return 4;
            default: return CONTENT_MAP_TYPE_NONE;
        }
    }
};

// The mission client's record on a client context of the test's own, with
// the requests and restarts watched.
class MsnMsgTest : public CTestPropContext {
protected:
    // The request list and the restart count outlive a test, so they are emptied here before the
    // hooks that fill them are installed.
    void SetUp() override {
        CTestPropContext::SetUp();
        MsnMsgRegisterTables();
        MsnSetGameConnection(&m_connection);
        s_msnTestSent.clear();
        s_msnTestRestarts = 0;
        MsnMsgSetSender(MsnTestPack);
        MsnMsgSetRestart(MsnTestRestart);
        // The tests count Error lines. Without this, the throttle could hold back a line that an
        // earlier test had already logged, and the count would fall short.
        LogCatcherUnthrottle();
    }
    // Runs even when a test stops at a failed ASSERT, so the hooks never reach the next test. The
    // connection is a member of the fixture and must be withdrawn before it is destroyed.
    void TearDown() override {
        MsnSetGameConnection(nullptr);
        MsnMsgSetSender(nullptr);
        MsnMsgSetRestart(nullptr);
        // Removes the clock that the test of the limits installs.
        LogSetThrottleClock(nullptr);
        CTestPropContext::TearDown();
    }

    // Uses EXPECT because gtest's ASSERT macros need a function that returns void.
    MissionClient::CContext& Record() {
        MissionClient::CContext* context = MsCliContextGet();
        EXPECT_TRUE(context);
        return *context;
    }

    // The road's redirects and joins stay out of the connection layer's
    // queue, which later tests share.
    class CQuietConnection final : public MissionClient::IGameConnection {
    public:
        // The overrides are empty because the tests look at the state the client keeps about a
        // redirect or join, not at the connection's work.
        void Redirect(uint32_t, uint32_t, uint32_t, const char16_t*, const uint8_t*) override {}
        void RedirectDefault() override {}
        void Join(uint32_t, uint32_t, const NetAddress&, uint32_t, uint32_t) override {}
        void CancelJoin() override {}
        void Leave() override {}
    } m_connection;

    // Unpacks the wire bytes with the receive definition that the game
    // channel holds for their id and runs its handler.
    void Receive(const CMsgScriptWriter& message) { Receive(message.Bytes()); }
    void Receive(const std::vector<uint8_t>& wire) {
        // The id takes the first two bytes, so anything shorter cannot be looked up.
        ASSERT_GE(wire.size(), 2u);
        uint16_t msgId;
        memcpy(&msgId, wire.data(), sizeof(msgId));
        uint32_t largest = 0;
        Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        ASSERT_TRUE(channel);
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, msgId);
        Msg::MsgChannelRelease(channel);
        ASSERT_TRUE(entry && entry->defArray && entry->dispatch) << msgId;
        CMsgPackBuffer buffer;
        // Unpacks by the registered definition, so a definition that does not fit the bytes
        // written by the test fails here, before the handler runs.
        void* record = buffer.Unpack(entry->defArray, wire.data(), unsigned(wire.size()));
        ASSERT_TRUE(record) << msgId;
        // Handlers must return true even when they refuse the contents: the tests with a bad
        // address, scale or bound come through here too.
        EXPECT_TRUE(entry->dispatch(nullptr, record)) << msgId;
    }

    // Fixed values for the fields that most cases do not vary: 7 is the first value, 99 the
    // instance key and 1234 the map value. The flag bytes set MSN_PLAYER_FLAG_20 and
    // MSN_PLAYER_FLAG_10.
    static CMsgScriptWriter MapInfo(uint32_t mapId, uint8_t flagA = 0, uint8_t flagB = 0) {
        return std::move(CMsgScriptWriter(MSN_MSG_RECV_MAP_INFO).Varint(7).Varint(mapId).Varint(99).Varint(1234)
                             .Byte(flagA).Byte(flagB));
    }
    // After the three bytes 1, 2, 3 comes the side count 2, then each side as two bytes and a
    // name: 3, 40, "Red" and 0, 41, "Blue". The first bytes differ in bit 0 so that the sides'
    // flags differ.
    static CMsgScriptWriter ObserveGame(uint32_t gameId, uint16_t mapId, uint16_t minutes) {
        return std::move(CMsgScriptWriter(MSN_MSG_RECV_OBSERVE_GAME)
                             .Varint(gameId).Word(mapId).Word(minutes).Byte(1).Byte(2).Byte(3)
                             .Byte(2).Byte(3).Byte(40).String(u"Red").Byte(0).Byte(41).String(u"Blue"));
    }
    // The values after the address are the map-requested mark 1, the join key, the map id, the
    // join value 55 and a last 2.
    static CMsgScriptWriter JoinServer(const std::vector<uint8_t>& address, uint16_t mapId) {
        CMsgScriptWriter message(MSN_MSG_RECV_JOIN_SERVER);
        message.Raw(address.data(), address.size()).Varint(1).Varint(0xABCDEF).Word(mapId).Varint(55).Varint(2);
        return message;
    }
};

TEST_F(MsnMsgTest, EveryMessageOfTheProtocolIsRegisteredOnTheGameChannel) {
    // The ids are written as numbers rather than constants, so a changed constant fails here
    // instead of silently changing the protocol.
    const uint16_t sends[] = {106, 107, 108, 109, 110, 111, 112, 170, 113, 114, 115, 161, 159, 160, 116, 117, 118, 119};
    // Must follow the row order of the receive table, which is not sorted by id, because entry i
    // is compared with defs[i] below. For example, 391 comes before 386, as the public map row
    // comes before the ignored one.
    const uint16_t recvs[] = {371, 373, 374, 375, 377, 378, 379, 380, 382, 384, 385, 391, 386,
                              388, 387, 389, 390, 393, 394, 396, 560, 561, 397, 398, 399, 400};
    uint32_t largest = 0;
    Msg::IMsgChannel* channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
    ASSERT_TRUE(channel);
    for (uint16_t id : sends) {
        const Msg::MsgSendEntry* entry = Msg::MsgChannelFindSend(channel, id);
        EXPECT_TRUE(entry && entry->defArray) << id;
    }
    const Msg::MsgRecvDef* defs = MsnMsgGetRecvDefs();
    for (unsigned i = 0; i < MSN_MSG_RECV_COUNT; ++i) {
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(channel, recvs[i]);
        ASSERT_TRUE(entry) << recvs[i];
        // Compares addresses, not contents: the channel must hold this very table's definition and
        // handler for the id.
        EXPECT_EQ(entry->defArray, defs[i].defArray) << recvs[i];
        EXPECT_EQ(entry->dispatch, defs[i].dispatch) << recvs[i];
    }
    Msg::MsgChannelRelease(channel);
}

// The map id's top bit flags the map; only a reset clears the flag.
TEST_F(MsnMsgTest, MapInfoTakesTheMapAndKeepsItsFlagUntilAReset) {
    // 0x80000005 is the top bit plus map 5, so the id is stored as 5 and the bit as a state flag.
    Receive(MapInfo(0x80000005, 1, 0));
    MissionClient::CContext& record = Record();
    EXPECT_EQ(record.m_mapId, 5u);
    EXPECT_TRUE(record.m_stateFlags & MSN_STATE_MAP_ID_FLAGGED);
    EXPECT_TRUE(record.m_stateFlags & MSN_STATE_SERVER_READY);
    EXPECT_EQ(record.m_mapFirstValue, 7u);
    EXPECT_EQ(record.m_mapInstanceKey, 99u);
    EXPECT_EQ(record.m_mapValue, 1234);
    EXPECT_EQ(record.playerFlags & (MSN_PLAYER_FLAG_20 | MSN_PLAYER_FLAG_10), uint32_t(MSN_PLAYER_FLAG_20));
    EXPECT_EQ(record.m_mapDef, nullptr);  // no definition for map 5
    // The same map without the top bit and with the flag bytes swapped: the state flag must
    // survive, and the second player flag joins the first.
    Receive(MapInfo(5, 0, 1));
    EXPECT_EQ(record.m_mapId, 5u);
    EXPECT_TRUE(record.m_stateFlags & MSN_STATE_MAP_ID_FLAGGED);
    // The flag bytes only ever set their bits.
    EXPECT_EQ(record.playerFlags & (MSN_PLAYER_FLAG_20 | MSN_PLAYER_FLAG_10),
              uint32_t(MSN_PLAYER_FLAG_20 | MSN_PLAYER_FLAG_10));
    MsCliReset();
    EXPECT_FALSE(record.m_stateFlags & MSN_STATE_MAP_ID_FLAGGED);
}

TEST_F(MsnMsgTest, PlayerFlagsReplaceTheirBitsAndKeepTheConnection) {
    // Bit 0 of the byte gives MSN_PLAYER_FLAG_4 and bit 1 gives MSN_PLAYER_FLAG_8. The 0xFF row
    // shows that the higher bits add nothing.
    const struct {
        uint8_t flags;
        uint32_t expected;
    } cases[] = {
        {0, PLAYER_FLAG_CONNECTED | MSN_PLAYER_FLAG_10},
        {1, PLAYER_FLAG_CONNECTED | MSN_PLAYER_FLAG_10 | MSN_PLAYER_FLAG_4},
        {2, PLAYER_FLAG_CONNECTED | MSN_PLAYER_FLAG_10 | MSN_PLAYER_FLAG_8},
        {0xFF, PLAYER_FLAG_CONNECTED | MSN_PLAYER_FLAG_10 | MSN_PLAYER_FLAG_4 | MSN_PLAYER_FLAG_8},
    };
    for (const auto& c : cases) {
        // Each case starts with all five flags set, so a bit that the message should clear is seen
        // to go. MSN_PLAYER_FLAG_1 is in no expected value: this message clears it whatever the
        // byte says.
        Record().playerFlags = MSN_PLAYER_FLAG_1 | PLAYER_FLAG_CONNECTED | MSN_PLAYER_FLAG_4 | MSN_PLAYER_FLAG_8 |
                               MSN_PLAYER_FLAG_10;
        Receive(CMsgScriptWriter(MSN_MSG_RECV_PLAYER_FLAGS).Byte(c.flags));
        EXPECT_EQ(Record().playerFlags, c.expected) << int(c.flags);
    }
}

TEST_F(MsnMsgTest, ARestartOrderRestartsOncePerRun) {
    Receive(MsnTestIdBytes(MSN_MSG_RECV_RESTART));
    // The second order reaches the same run and must not call the restart hook again.
    Receive(MsnTestIdBytes(MSN_MSG_RECV_RESTART));
    EXPECT_EQ(s_msnTestRestarts, 1u);
}

TEST_F(MsnMsgTest, FacingBytesCoverAFullTurn) {
    // The byte is scaled by 255, not 256, so 255 is exactly a full turn and 51, a fifth of 255, is
    // a fifth of a turn.
    const struct {
        uint8_t facing;
        float radians;
    } cases[] = {{0, 0.0f}, {255, MATH_TWO_PI}, {51, MATH_TWO_PI / 5.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(MsnMsgFacingOfByte(c.facing), c.radians) << int(c.facing);
}

TEST_F(MsnMsgTest, AMapLoadTakesItsBoundsAndDropsValuesThatAreNoNumbers) {
    // Builds a load order with two floats open to the caller: x is the first of the leading pair
    // and bound is the first of the four bounds.
    const auto load = [](float x, float bound) {
        CMsgScriptWriter message(MSN_MSG_RECV_LOAD_MAP);
        const float values[6] = {x, 2.0f, bound, 4.0f, 5.0f, 6.0f};
        message.Raw(values, sizeof(values)).Word(0).Byte(128);
        return message;
    };
    Receive(load(1.0f, 3.0f));
    // The bounds are the last four of the six floats; the leading 1 and 2 do not belong to them.
    const float expected[4] = {3.0f, 4.0f, 5.0f, 6.0f};
    EXPECT_EQ(memcmp(Record().m_mapRect, expected, sizeof(expected)), 0);
    // A bad value in either place drops the whole message. In the first order the bounds are valid
    // but start with 9, so the unchanged 3 shows that nothing was stored. Each order logs one
    // Error line, hence two per round.
    for (float bad : {NAN, INFINITY}) {
        CLogCatcher log;
        Receive(load(bad, 9.0f));
        Receive(load(1.0f, bad));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
        EXPECT_EQ(memcmp(Record().m_mapRect, expected, sizeof(expected)), 0);
    }
}

TEST_F(MsnMsgTest, AListEndWithoutGamesWritesItsFrameAndEmptiesTheList) {
    // Puts one finished game in the list first, so that the empty list end has something to clear.
    Receive(ObserveGame(41, 15, 3));
    Receive(MsnTestIdBytes(MSN_MSG_RECV_OBSERVE_END));
    ASSERT_EQ(Record().m_observe.games.Count(), 1u);
    // Created after the first list end, so the lines of that list are not recorded.
    CMsnTestChat chat;
    Receive(MsnTestIdBytes(MSN_MSG_RECV_OBSERVE_END));
    EXPECT_EQ(chat.lines, MsnTestLiterals({u"Obs Games", u"-End-"}));
    EXPECT_EQ(Record().m_observe.games.Count(), 0u);
}

TEST_F(MsnMsgTest, ListedGamesKeepTheirValuesSidesAndOrder) {
    Receive(ObserveGame(41, 15, 3));
    // The largest game id and minute count, to show that both are printed unsigned and in full.
    Receive(ObserveGame(0xFFFFFFFF, 900, 65535));
    // Listed games gather in pending, and the list end moves them to games. Checking before it
    // shows that nothing is published early.
    EXPECT_EQ(Record().m_observe.pending.Count(), 2u);
    CMsnTestChat chat;
    Receive(MsnTestIdBytes(MSN_MSG_RECV_OBSERVE_END));
    EXPECT_EQ(chat.lines, MsnTestLiterals({u"Obs Games", u"  #41 map 15, 3 minutes ago",
                                           u"  #4294967295 map 900, 65535 minutes ago", u"-End-"}));
    const MissionClient::CObserveList& list = Record().m_observe;
    EXPECT_EQ(list.pending.Count(), 0u);
    ASSERT_EQ(list.games.Count(), 2u);
    const MissionClient::CObserveGame& game = *list.games[0];
    // A game is keyed by its game id.
    EXPECT_EQ(game.key, 41u);
    EXPECT_EQ(game.gameId, 41u);
    EXPECT_EQ(game.mapId, 15u);
    EXPECT_EQ(game.minutesAgo, 3u);
    // The first two of the three bytes that ObserveGame writes after the minutes.
    EXPECT_EQ(game.valueA, 1u);
    EXPECT_EQ(game.valueB, 2u);
    ASSERT_EQ(game.sideCount, 2u);
    EXPECT_EQ(std::u16string(game.sides[0].name), u"Red");
    EXPECT_EQ(game.sides[0].value, 40u);
    EXPECT_EQ(game.sides[0].flag, 1u);  // bit 0 of 3
    EXPECT_EQ(std::u16string(game.sides[1].name), u"Blue");
    EXPECT_EQ(game.sides[1].value, 41u);
    EXPECT_EQ(game.sides[1].flag, 0u);
}

// A throttle clock that stands still through one test and starts each
// test well past the lines of the ones before (half a minute off the
// minutes LogCatcherUnthrottle's clock steps), so that the throttle holds
// back this test's repeats only.
uint32_t s_msnTestThrottleNow = 30000;
uint32_t MsnTestStillClock() {
    return s_msnTestThrottleNow;
}

TEST_F(MsnMsgTest, PendingGamesAndServerLinesStopAtTheirLimitWithOneErrorLine) {
    CLogCatcher log;
    // Moves the clock a minute beyond its last use before it is installed, so lines that were
    // logged earlier no longer hold back this test's first ones.
    s_msnTestThrottleNow += 60000;
    LogSetThrottleClock(MsnTestStillClock);  // the throttle holds back the repeats
    // Five orders more than fit. The surplus is refused rather than pushing out older entries,
    // which the checks of the last game and the first line below rely on.
    for (unsigned i = 0; i < MSN_OBSERVE_PENDING_MAX + 5; ++i)
        Receive(ObserveGame(i, 15, 1));
    for (unsigned i = 0; i < MSN_LINE_LIST_MAX + 5; ++i)
        Receive(CMsgScriptWriter(MSN_MSG_RECV_LINE).String(u"line " + std::u16string(1, char16_t('a' + i % 26))));
    EXPECT_EQ(Record().m_observe.pending.Count(), unsigned(MSN_OBSERVE_PENDING_MAX));
    EXPECT_EQ(Record().m_lineList.Count(), unsigned(MSN_LINE_LIST_MAX));
    // One line for the games and one for the server lines: the clock stands still, so the other
    // four refusals of each kind are held back.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    // The game ids count from 0, so the last one kept is the limit minus one.
    EXPECT_EQ(Record().m_observe.pending[MSN_OBSERVE_PENDING_MAX - 1]->gameId, MSN_OBSERVE_PENDING_MAX - 1);
    EXPECT_EQ(std::u16string(Record().m_lineList[0].text), u"line a");
    EXPECT_EQ(Record().m_lineList[0].chars, 6u);
    // The list's end makes room again.
    Receive(MsnTestIdBytes(MSN_MSG_RECV_OBSERVE_END));
    // With pending emptied by the list end, a further game is accepted again.
    Receive(ObserveGame(7, 15, 1));
    EXPECT_EQ(Record().m_observe.pending.Count(), 1u);
}

TEST_F(MsnMsgTest, QueueFlagsKeepTheirHalves) {
    // The queue message owns the two low flag bits and the ready message the next two.
    Receive(CMsgScriptWriter(MSN_MSG_RECV_REDIRECT_QUEUE).Word(15).Byte(3));
    EXPECT_EQ(Record().m_queueMapId, 15u);
    Receive(CMsgScriptWriter(MSN_MSG_RECV_REDIRECT_READY).Word(16).Varint(30000).Byte(12));
    // 3 from the queue message and 12 from the ready message add up to 15.
    EXPECT_EQ(Record().m_queueFlags, 15u);
    EXPECT_EQ(Record().m_readyMapId, 16u);
    EXPECT_EQ(Record().m_readyDuration, 30000u);
    // A queue byte of 0 clears the low bits and leaves the 12 that the ready message set.
    Receive(CMsgScriptWriter(MSN_MSG_RECV_REDIRECT_QUEUE).Word(15).Byte(0));
    EXPECT_EQ(Record().m_queueFlags, 12u);
}

TEST_F(MsnMsgTest, ServerAddressesAreReadStrictly) {
    const uint16_t port = 0x2E17;  // network order of 6062
    // The IPv6 loopback address, ::1.
    const std::vector<uint8_t> loopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::vector<uint8_t> mapped = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 127, 0, 0, 1};
    // The valid forms come first. The refused ones each break one rule: a zero port, an
    // unspecified address, IPv4 with leftovers in the IPv6 or scope fields, or a family that is
    // neither of the two. 0x0100007F lies in memory as 127, 0, 0, 1 on a little-endian machine.
    const struct {
        const char* what;
        std::vector<uint8_t> raw;
        bool valid;
    } cases[] = {
        {"IPv4", MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, port, 0x0100007F), true},
        {"IPv6", MsnTestAddress(NET_ADDRESS_FAMILY_IPV6, port, 0, loopback6, 3), true},
        {"IPv4-mapped IPv6", MsnTestAddress(NET_ADDRESS_FAMILY_IPV6, port, 0, mapped), true},
        {"IPv4 port 0", MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, 0, 0x0100007F), false},
        {"IPv6 port 0", MsnTestAddress(NET_ADDRESS_FAMILY_IPV6, 0, 0, loopback6), false},
        {"IPv4 0.0.0.0", MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, port, 0), false},
        {"IPv6 ::", MsnTestAddress(NET_ADDRESS_FAMILY_IPV6, port, 0), false},
        {"IPv4 with IPv6 bytes", MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, port, 0x0100007F, loopback6), false},
        {"IPv4 with a scope", MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, port, 0x0100007F, {}, 1), false},
        {"empty family", MsnTestAddress(NET_ADDRESS_FAMILY_EMPTY, port, 0x0100007F), false},
        {"other family", MsnTestAddress(10, port, 0x0100007F), false},
        {"all ones", std::vector<uint8_t>(MSN_MSG_ADDRESS_BYTES, 0xFF), false},
    };
    for (const auto& c : cases) {
        NetAddress address;
        // Filled with a family that no case uses, so a parser that fails without emptying its
        // output is caught.
        address.family = 99;
        EXPECT_EQ(MsnMsgParseAddress(c.raw.data(), &address), c.valid) << c.what;
        // A valid address is taken over byte for byte; a refused one must leave the output empty.
        if (c.valid)
            EXPECT_EQ(memcmp(&address, c.raw.data(), sizeof(address)), 0) << c.what;
        else
            EXPECT_TRUE(AddressIsEmpty(address)) << c.what;
    }
}

// A join order during a join waits for it; one with a bad address is
// dropped with one Error line and changes nothing.
TEST_F(MsnMsgTest, AJoinOrderNeedsAServerAddress) {
    // Marks a join as under way, so an accepted order is kept in m_pendingJoin, where its fields
    // can be checked.
    Record().m_stateFlags |= MSN_STATE_JOINING;
    {
        CLogCatcher log;
        // Port 0 makes the address invalid, so no join may be left pending.
        Receive(JoinServer(MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, 0, 0x0100007F), 16));
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
        EXPECT_FALSE(Record().m_stateFlags & MSN_STATE_JOIN_PENDING);
    }
    const std::vector<uint8_t> good = MsnTestAddress(NET_ADDRESS_FAMILY_IPV4, 0x2E17, 0x0100007F);
    Receive(JoinServer(good, 16));
    const MissionClient::CContext& record = Record();
    EXPECT_TRUE(record.m_stateFlags & MSN_STATE_JOIN_PENDING);
    EXPECT_EQ(record.m_pendingJoin.mapRequested, 1u);
    EXPECT_EQ(record.m_pendingJoin.joinKey, 0xABCDEFu);
    EXPECT_EQ(record.m_pendingJoin.mapId, 16u);
    EXPECT_EQ(record.m_pendingJoin.joinValue, 55u);
    // The order's last field was 2, so joinExtra is not a plain copy of it.
    EXPECT_EQ(record.m_pendingJoin.joinExtra, 0u);
    EXPECT_EQ(memcmp(&record.m_pendingJoin.address, good.data(), sizeof(NetAddress)), 0);
}

TEST_F(MsnMsgTest, AnErrorRedirectToAMapWithoutGameTypeStaysPut) {
    // Must live through all three orders, since the client asks it for each map's type.
    CMsnTestMaps maps;
    CLogCatcher log;
    // Map 17 has no type at all, while map 6 below has one that maps to no game type. Both are
    // reported and start no redirect.
    Receive(CMsgScriptWriter(MSN_MSG_RECV_ERROR_REDIRECT).Word(17));  // no definition
    Receive(CMsgScriptWriter(MSN_MSG_RECV_ERROR_REDIRECT).Word(6));   // map type 6: no game type
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR),
              (std::vector<std::u16string>{u"OnErrorRedirect: map 17", u"OnErrorRedirect: map 6"}));
    EXPECT_FALSE(Record().m_stateFlags & MSN_STATE_REDIRECTING);
    // Type 4 has a game type, so this order does start a redirect, and the game type is derived
    // from the map rather than sent.
    Receive(CMsgScriptWriter(MSN_MSG_RECV_ERROR_REDIRECT).Word(16));  // map type 4
    EXPECT_TRUE(Record().m_stateFlags & MSN_STATE_REDIRECTING);
    EXPECT_EQ(Record().m_redirect.mapRequested, 1u);
    EXPECT_EQ(Record().m_redirect.gameType, MsnGameTypeOfMapType(4));
    EXPECT_EQ(Record().m_redirect.mapId, 16u);
}

// Values each message stores as they stand.
TEST_F(MsnMsgTest, StoredValuesTakeTheirFields) {
    Receive(CMsgScriptWriter(MSN_MSG_RECV_GAME_VALUES).Byte(1).Byte(2).Byte(3).Byte(4));
    // The bytes 1, 2, 3, 4 are stored with their two pairs exchanged.
    const int32_t values[4] = {3, 4, 1, 2};
    EXPECT_EQ(memcmp(Record().m_gameValues, values, sizeof(values)), 0);
    Receive(CMsgScriptWriter(MSN_MSG_RECV_PUBLIC_MAP).Word(900));
    EXPECT_EQ(MsCliGetLastPublicMapId(), 900u);
    Receive(CMsgScriptWriter(MSN_MSG_RECV_VECTOR).Dword(1).Dword(0xFFFFFFFF).Dword(3));
    EXPECT_EQ(Record().m_vector[1], 0xFFFFFFFFu);
    // The map value is signed, so the largest varint sent reads back as -1.
    Receive(CMsgScriptWriter(MSN_MSG_RECV_MAP_VALUE).Varint(0xFFFFFFFF));
    EXPECT_EQ(Record().m_mapValue, -1);
    Receive(CMsgScriptWriter(MSN_MSG_RECV_CHARACTER_NAME).String(u"Ayla Stone"));
    EXPECT_EQ(std::u16string(Record().m_characterName), u"Ayla Stone");
    const float half = 0.5f;
    // The scale travels as the float's raw bits, hence Raw and not a number writer.
    Receive(CMsgScriptWriter(MSN_MSG_RECV_SCALE).Raw(&half, 4));
    EXPECT_EQ(Record().m_scale, 0.5f);
    CLogCatcher log;
    // Each of these logs an Error line and must leave the 0.5 stored above.
    for (float bad : {NAN, -1.0f, INFINITY})
        Receive(CMsgScriptWriter(MSN_MSG_RECV_SCALE).Raw(&bad, 4));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 3u);
    EXPECT_EQ(Record().m_scale, 0.5f);
}

TEST_F(MsnMsgTest, CharacterDataIsStoredUnderItsNameWithinTheListsRoom) {
    uint8_t id[16];
    memset(id, 0xC4, sizeof(id));
    const std::vector<uint8_t> data(GC_CHAR_DATA_BYTES, 0x5A);
    // Builds a character data message with a payload of the given length. Both 16-byte blobs get
    // the same id, so the check of character.id below does not tell which of the two is stored.
    const auto created = [&](const std::u16string& name, uint16_t bytes) {
        CMsgScriptWriter message(MSN_MSG_RECV_CHARACTER_DATA);
        const std::vector<uint8_t> payload(bytes, 0x5A);
        message.Raw(id, 16).Raw(id, 16).String(name).Word(0).BufferLarge(payload.data(), bytes);
        return message;
    };
    // Exactly as long as the character list allows, so the data must come back whole.
    Receive(created(u"Kept", GC_CHAR_DATA_BYTES));
    GcCharacter character{};
    ASSERT_TRUE(GcFindCharacter(u"Kept", &character));
    EXPECT_EQ(character.dataBytes, uint32_t(GC_CHAR_DATA_BYTES));
    EXPECT_EQ(memcmp(character.id, id, 16), 0);
    EXPECT_EQ(memcmp(character.data, data.data(), data.size()), 0);
    CLogCatcher log;
    // Within the protocol's limit, so it unpacks, but too long for the character list. It is
    // refused with one Error line rather than cut short, and no character of that name appears.
    Receive(created(u"TooLong", MSN_MSG_CHARACTER_DATA_MAX));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_FALSE(GcFindCharacter(u"TooLong", &character));
}

TEST_F(MsnMsgTest, FrameMessagesTellTheFramesOfFlagsValuesAndACreation) {
    // The frame system runs for this test alone. The frame is created after its start and must be
    // destroyed before its stop.
    FrameSystemStart(3);
    s_msnTestHeard.clear();
    const uint32_t frame = FrameCreate(0, 0, 0, MsnTestFrameProc, nullptr);
    // Registering is what lets the frame hear these broadcasts.
    for (uint32_t msgId : {MSN_FRAME_MSG_PLAYER_FLAGS, MSN_FRAME_MSG_CHARACTER_CREATE, MSN_FRAME_MSG_FRAME_VALUES})
        FrameRegisterMsg(frame, msgId);
    Receive(CMsgScriptWriter(MSN_MSG_RECV_PLAYER_FLAGS).Byte(1));
    Receive(CMsgScriptWriter(MSN_MSG_RECV_FRAME_VALUES).Varint(0x12345).Varint(2).Varint(0xFFFFFFFF).Varint(0));
    // Apart from the name all fields are zero, which is within the limits: profession 0, level 0
    // and no answers.
    MsnCharacterCreate create{};
    create.name = u"Ayla";
    EXPECT_TRUE(MsCliSendCharacterCreate(create));
    // The frame values keep their low 16 bits, so 0x12345 is heard as 0x2345 and 0xFFFFFFFF as
    // 0xFFFF. The messages must also come in the order in which they were caused.
    EXPECT_EQ(s_msnTestHeard, (std::vector<std::vector<uint32_t>>{{MSN_FRAME_MSG_PLAYER_FLAGS},
                                                                  {MSN_FRAME_MSG_FRAME_VALUES, 0x2345, 2, 0xFFFF, 0},
                                                                  {MSN_FRAME_MSG_CHARACTER_CREATE}}));
    FrameDestroy(frame);
    FrameSystemStop();
}

// Requests as the game channel packs them.
TEST_F(MsnMsgTest, RequestsCarryTheirFields) {
    // These two orders are answered by their handlers at once: the ask with a step answer, the
    // server step with a step done.
    Receive(MsnTestIdBytes(MSN_MSG_RECV_STEP_ASK));
    Receive(MsnTestIdBytes(MSN_MSG_RECV_SERVER_STEP));
    // LANGUAGES is one past the last language, and a hello must still carry it, unlike the
    // language pair below.
    MsCliSendHello(u"Hi", LANGUAGES);
    MsnMsgSendLanguages(2, 3);
    {
        // Collects the asserts that the two bad calls raise, so they can be compared instead of
        // failing the test.
        CAssertCatcher asserts;
        // One call per argument, so each limit is seen to work by itself.
        MsnMsgSendLanguages(4, 0);
        MsnMsgSendLanguages(0, 4);
        EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"languageText < LANGUAGES", "languageAudio < LANGUAGES"}));
    }
    MsnMsgSendByte(MSN_MSG_SEND_QUEUE_REPLY, 2);
    const std::vector<std::vector<uint8_t>> expected = {
        MsnTestIdBytes(MSN_MSG_SEND_STEP_ANSWER),
        MsnTestIdBytes(MSN_MSG_SEND_STEP_DONE),
        CMsgScriptWriter(MSN_MSG_SEND_HELLO).String(u"Hi").Byte(LANGUAGES).Byte(uint8_t(LanguageGet(LANGUAGE_USE_AUDIO)))
            .Bytes(),
        CMsgScriptWriter(MSN_MSG_SEND_READY_LANGUAGES).Byte(2).Byte(3).Bytes(),
        CMsgScriptWriter(MSN_MSG_SEND_QUEUE_REPLY).Byte(2).Bytes(),
    };
    // The whole list is compared, which also proves that the two refused language pairs sent
    // nothing.
    EXPECT_EQ(s_msnTestSent, expected);
}

TEST_F(MsnMsgTest, CharacterCreationSendsWithinItsLimits) {
    MsnCharacterCreate create{};
    create.name = u"Ayla";
    // Each byte differs from its neighbours, so a shifted or swapped appearance would show.
    for (unsigned i = 0; i < MSN_MSG_APPEARANCE_BYTES; ++i)
        create.appearance[i] = uint8_t(i);
    create.profession = 9;
    // The highest level that is accepted; 255 is refused below.
    create.level = 254;
    create.demoFlags = MSN_DEMO_FLAG_DEMO | MSN_DEMO_FLAG_PVP_DEMO;
    const uint8_t answers[2] = {7, 8};
    create.answerIdCount = 2;
    create.answerIds = answers;
    for (unsigned i = 0; i < MSN_MSG_CREATE_VALUES; ++i)
        create.values[i] = i * 100;
    EXPECT_TRUE(MsCliSendCharacterCreate(create));
    CMsgScriptWriter expected(MSN_MSG_SEND_CHARACTER_CREATE);
    // The two demo flags together are 5. The answers follow as their count 2 and the ids 7 and 8.
    expected.String(u"Ayla").Raw(create.appearance, MSN_MSG_APPEARANCE_BYTES).Byte(9).Byte(254).Varint(5)
        .Byte(2).Byte(7).Byte(8);
    for (unsigned i = 0; i < MSN_MSG_CREATE_VALUES; ++i)
        expected.Varint(i * 100);
    ASSERT_EQ(s_msnTestSent.size(), 1u);
    EXPECT_EQ(s_msnTestSent[0], expected.Bytes());
    // A field beyond its limit sends nothing.
    const struct {
        uint32_t profession, level, answers;
        const char* assertion;
    } refused[] = {
        {MSN_CHAR_PROFESSIONS, 1, 0, "profession < CHAR_PROFESSIONS"},
        {0, 255, 0, "level < MAX_BYTE"},
        {0, 1, MSN_MSG_ANSWER_IDS_MAX + 1, "message.madLibAnswerIdsBytes <= MAX_MAD_LIB_ANSWER_BYTES"},
    };
    // One longer than the limit, so the list really holds as many ids as the refused count claims.
    const uint8_t manyAnswers[MSN_MSG_ANSWER_IDS_MAX + 1] = {};
    for (const auto& c : refused) {
        // Starts from the creation that was just accepted and takes one field over its limit per
        // row, so exactly one assert may fire.
        MsnCharacterCreate bad = create;
        bad.profession = c.profession;
        bad.level = c.level;
        bad.answerIdCount = c.answers;
        bad.answerIds = manyAnswers;
        CAssertCatcher asserts;
        EXPECT_FALSE(MsCliSendCharacterCreate(bad)) << c.assertion;
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.assertion});
    }
    // Still just the accepted creation from above: none of the refused ones reached the sender.
    EXPECT_EQ(s_msnTestSent.size(), 1u);
}

}  // namespace
