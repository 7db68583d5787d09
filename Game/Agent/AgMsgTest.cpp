/*
 * Checks the agent messages end to end through the channel's tables. A message is filled with
 * distinct values or written as bytes by hand, packed with the channel's own definition, then
 * dispatched as the server's or read back directly, and compared with what went in. The fixture
 * installs its own receiver for each test, so a message that passes the handler's checks lands in
 * m_received, while one dropped for a bad value leaves that list empty and an Error line in the
 * log. Further tests pin the byte layout, the packing of angles and directions, and the limits on
 * server values.
 */
#include "Game/Agent/AgMsg.h"
#include "Game/Agent/AgMsgCheck.h"

#include "Core/Basics/Math.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using namespace Agent;

namespace {

// Half the edge of the test's scene box. It must stay above the largest coordinate Coord() makes,
// or filled messages would be dropped as outside the scene.
constexpr float AG_MSG_TEST_SIDE = 1000.0f;
constexpr float AG_MSG_TEST_PI = std::numbers::pi_v<float>;

// Fills every field of a message with a value of its own: positions inside
// the test's scene, behaviours of the most bytes, every optional group
// present or every one absent.
class CAgMsgTestFill {
public:
    explicit CAgMsgTestFill(bool optionals) : m_optionals(optionals) {}

    // The byte count is set to the limit and the data filled to its end, so a length cut short
    // anywhere on the way shows up in the comparison.
    void Behavior(AgMsgBehavior& behavior) {
        Varint(behavior.id);
        behavior.bytes = AGENT_BEHAVIOR_MAX_BYTES;
        for (uint8_t& byte : behavior.data)
            byte = uint8_t(Next() * 7);
    }
    void Byte(uint8_t& value) { value = uint8_t(Next()); }
    void Word(uint16_t& value) { value = uint16_t(Next() * 1000); }
    // The first value, 300007, lies between 2^14 and 2^21 and takes three groups; the seventh,
    // 2100049, already takes four.
    void Varint(uint32_t& value) { value = Next() * 300007u; }  // takes several 7-bit groups
    // The four bytes of the factor differ, so a swapped byte order changes the value.
    void Dword(uint32_t& value) { value = Next() * 0x01020304u; }
    // Bits are set in both 32-bit halves, so a field cut to either half no longer compares equal.
    void Qword(uint64_t& value) { value = uint64_t(Next()) << 40 | 0xABCDu; }
    // Quarter steps are exact in binary, so values can be compared with ==. The counter starts at
    // 1, which keeps the result above 0, as the checks on radius and height demand.
    void Float(float& value) { value = float(Next()) * 0.25f; }
    void Radius(float& value) { Float(value); }
    void Height(float& value) { Float(value); }
    // Braced initializers are evaluated from left to right, so x, y and z take consecutive counter
    // values in that order.
    void Vector(Vec3& value) { value = Vec3{Coord(), Coord(), Coord()}; }
    void Position(Vec4& value) { value = Vec4{Coord(), Coord(), Coord(), Coord()}; }
    void Floats3(float (&values)[3]) {
        for (float& value : values)
            Float(value);
    }
    void Name(char16_t (&name)[AG_MSG_NAME_CHARS]) {
        const std::u16string text = u"models/crate" + std::u16string(1, char16_t(u'a' + Next() % 26)) + u".mdl";
        // The length plus one copies the terminator too: counter value 1 gives models/crateb.mdl,
        // 17 characters and a zero.
        memcpy(name, text.c_str(), (text.size() + 1) * sizeof(char16_t));
    }
    // An absent group is not visited at all, so its fields keep what the message was constructed
    // with; the receiving side has to arrive at the same values for the comparison to hold.
    template <class F> void Optional(bool& present, F&& fields) {
        present = m_optionals;
        if (present)
            fields(*this);
    }

private:
    uint32_t Next() { return ++m_counter; }
    // Ranges from -949.875 (remainder 0) to 949.125 (remainder 1899), inside the box of 1000 on
    // either side. Counter value 1 gives -948.875. The added eighth is exact in a float and keeps
    // a coordinate from ever being 0.
    float Coord() { return float(Next() % 1900) - 950.0f + 0.125f; }

    bool m_optionals;
    uint32_t m_counter = 0;
};

// Each call starts a fresh counter, so two calls with the same type and argument give equal
// messages. The message's own Visit decides which fill method each field gets.
template <class T>
T AgMsgTestFilled(bool optionals) {
    T msg;
    CAgMsgTestFill fill(optionals);
    msg.Visit(fill);
    return msg;
}

// The agent world as the handlers see it: a scene box and the messages it
// got.
class CAgMsgTestReceiver final : public IMsgReceiver {
public:
    void GetBounds(Aabb* box) override { *box = m_box; }
    void OnAgentMsg(const AgMsgRecv& msg) override { m_received.push_back(msg); }

    Aabb m_box{{-AG_MSG_TEST_SIDE, -AG_MSG_TEST_SIDE, -AG_MSG_TEST_SIDE},
               {AG_MSG_TEST_SIDE, AG_MSG_TEST_SIDE, AG_MSG_TEST_SIDE}};
    std::vector<AgMsgRecv> m_received;
};

using AgMsgTestSends =
    std::tuple<AgMsgSendAbort, AgMsgSendAbortState, AgMsgSendAction, AgMsgSendActionChar, AgMsgSendJump,
               AgMsgSendMoveDirection, AgMsgSendMoveRotate, AgMsgSendMoveTeleport, AgMsgSendParam,
               AgMsgSendCommandDelay, AgMsgSendReportPosition, AgMsgSendSetFacing, AgMsgSendSignal,
               AgMsgSendSyncPos>;

// Each test gets a fresh receiver and an acquired client channel. The receiver registration
// outlives a test, so the previous one is saved and put back.
class AgMsgTest : public ::testing::Test {
protected:
    void SetUp() override {
        AgMsgRegisterTables();
        m_previousReceiver = AgMsgGetReceiver();
        AgMsgSetReceiver(&m_receiver);
        // Some tests count the Error lines of many drops in quick succession, so throttling must
        // not swallow one.
        LogCatcherUnthrottle();
        uint32_t largest = 0;
        m_channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        // A fatal failure here makes gtest skip the test's body, which is why the helpers use
        // m_channel without checking it.
        ASSERT_TRUE(m_channel);
    }
    void TearDown() override {
        Msg::MsgChannelRelease(m_channel);
        AgMsgSetReceiver(m_previousReceiver);
        LogSetThrottleClock(nullptr);
    }

    // The wire bytes of a message from the server, packed with the message
    // layer from the encoded record.
    template <class T>
    std::vector<uint8_t> Wire(const T& msg) {
        CAgMsgRecord record;
        // EXPECT rather than ASSERT, because gtest's fatal assertions work only in functions that
        // return void. After a failure the caller gets an empty vector.
        EXPECT_TRUE(AgMsgEncode(msg, &record)) << T::ID;
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(m_channel, T::ID);
        EXPECT_TRUE(entry && entry->defArray) << T::ID;
        std::vector<uint8_t> wire;
        if (entry && entry->defArray) {
            EXPECT_TRUE(AgMsgPackWire(entry->defArray, record, &wire)) << T::ID;
        }
        return wire;
    }

    // The wire bytes as the game stream hands them to the channel's
    // handler: unpacked by the layer, then dispatched. False when the layer
    // refuses them.
    bool Receive(const std::vector<uint8_t>& wire) {
        // True says only that the layer accepted the bytes. A message its handler then drops also
        // gives true, so callers have to look at m_received as well.
        return MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size());
    }

    // A message from the server through the layer and its handler: the one
    // message the receiver got, when it got exactly one of this type.
    template <class T>
    void ExpectDelivered(const T& msg) {
        // Emptied first so that the count below covers this message alone. The delivered message
        // stays in the list afterwards, and callers may go on to inspect it there.
        m_receiver.m_received.clear();
        ASSERT_TRUE(Receive(Wire(msg))) << T::ID;
        ASSERT_EQ(m_receiver.m_received.size(), 1u) << T::ID;
        // get_if answers null for another alternative, so a message delivered as the wrong type
        // fails the assertion instead of throwing.
        const T* got = std::get_if<T>(&m_receiver.m_received[0]);
        ASSERT_TRUE(got) << T::ID;
        EXPECT_TRUE(*got == msg) << T::ID;
    }

    // A message to the server through the channel's send definition and
    // back.
    template <class T>
    void ExpectSendRoundTrip(const T& msg) {
        CAgMsgRecord record;
        ASSERT_TRUE(AgMsgEncode(msg, &record)) << T::ID;
        // Ids are separate for each direction: 8, for example, is in both the receive and the send
        // list, so the entry must come from the send side.
        const Msg::MsgSendEntry* entry = Msg::MsgChannelFindSend(m_channel, T::ID);
        ASSERT_TRUE(entry && entry->defArray) << T::ID;
        std::vector<uint8_t> wire;
        ASSERT_TRUE(AgMsgPackWire(entry->defArray, record, &wire)) << T::ID;
        T back;
        // These messages are the client's own, so the bytes are read back by type instead of being
        // dispatched to the receiver.
        ASSERT_TRUE(AgMsgFromWire(wire.data(), unsigned(wire.size()), &back)) << T::ID;
        EXPECT_TRUE(back == msg) << T::ID;
    }

    Msg::IMsgChannel* m_channel = nullptr;
    IMsgReceiver* m_previousReceiver = nullptr;
    CAgMsgTestReceiver m_receiver;
};

TEST_F(AgMsgTest, EveryMessageFromTheServerReachesTheReceiverAsItWasSent) {
    for (const bool optionals : {true, false}) {
        // Expands to one call per alternative of AgMsgRecv, so a type added to the variant is
        // covered without a change here. A fatal assertion leaves only its own ExpectDelivered
        // call; the remaining types still run.
        [&]<size_t... I>(std::index_sequence<I...>) {
            (ExpectDelivered(AgMsgTestFilled<std::variant_alternative_t<I, AgMsgRecv>>(optionals)), ...);
        }(std::make_index_sequence<AG_MSG_RECV_COUNT>());
    }
}

TEST_F(AgMsgTest, EveryMessageToTheServerComesBackFromItsWireBytes) {
    for (const bool optionals : {true, false}) {
        // Only the types of the default-made tuple matter; its values are ignored. Unlike the
        // receive types, these come from a hand-kept list, so a new send message has to be added
        // to AgMsgTestSends.
        std::apply([&](auto... msgs) { (ExpectSendRoundTrip(AgMsgTestFilled<decltype(msgs)>(optionals)), ...); },
                   AgMsgTestSends{});
    }
}

TEST_F(AgMsgTest, TheTablesHoldEveryIdInTheirOrder) {
    // The order is that of the variant's alternatives and not ascending: 563 stands between 24 and
    // 25. Moving an alternative changes its index and fails the comparison below.
    const uint16_t recvs[] = {8,  9,  10, 11, 12, 13, 14, 15, 16,  17, 18, 19,  20, 21, 22, 23, 24, 563, 25, 27,
                              593, 594, 28, 524, 29, 30, 31, 32, 33, 584, 34, 519, 35, 36, 37, 38, 39, 40,  41};
    static_assert(std::size(recvs) == AG_MSG_RECV_COUNT);
    const std::array<uint16_t, AG_MSG_RECV_COUNT> typeIds = [&]<size_t... I>(std::index_sequence<I...>) {
        return std::array<uint16_t, AG_MSG_RECV_COUNT>{std::variant_alternative_t<I, AgMsgRecv>::ID...};
    }(std::make_index_sequence<AG_MSG_RECV_COUNT>());
    for (unsigned i = 0; i < AG_MSG_RECV_COUNT; ++i)
        EXPECT_EQ(typeIds[i], recvs[i]) << i;
    // The channel is asked by id, and its entry must carry the same definition that AgMsgRecvDef
    // gives for that id.
    for (const uint16_t id : recvs) {
        const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(m_channel, id);
        ASSERT_TRUE(entry) << id;
        EXPECT_EQ(entry->defArray, AgMsgRecvDef(id)) << id;
    }
    const uint16_t sends[] = {3, 4, 5, 6, 7, 8, 10, 11, 13, 142, 14, 15, 16, 17};
    static_assert(std::size(sends) == AG_MSG_SEND_COUNT);
    for (const uint16_t id : sends) {
        const Msg::MsgSendEntry* entry = Msg::MsgChannelFindSend(m_channel, id);
        ASSERT_TRUE(entry) << id;
        EXPECT_EQ(entry->defArray, AgMsgSendDef(id)) << id;
    }
}

// A character's creation as a server writes it, byte by byte.
TEST_F(AgMsgTest, ACharacterCreationReadsFromTheServersBytes) {
    // The id and the agent are two bytes each, low byte first. The tick comes in 7-bit groups,
    // lowest first, with the top bit marking that more follow: 0xAC gives 44, 0x02 gives 2 * 128,
    // together 300.
    std::vector<uint8_t> wire = {12, 0, 0x34, 0x12, 0xAC, 0x02, 0x81};  // id, agent 0x1234, tick 300, flags
    wire.insert(wire.end(), {0x05, 3, 0xA, 0xB, 0xC});                   // behaviour 5: three bytes
    wire.insert(wire.end(), {7, 0x80, 0x01, 0x20, 0x40});                // type, creation value 128, flags
    const float position[4] = {1.5f, -2.0f, 100.0f, 0.5f};
    const uint8_t* at = reinterpret_cast<const uint8_t*>(position);
    // The floats go in as their raw memory bytes, four each and without padding, so the message
    // holds them exactly as the host does.
    wire.insert(wire.end(), at, at + sizeof(position));
    // Low byte first again: 0x7FFF is the mark for no angle, one above 0x7FFE = 32766, the largest
    // packed angle.
    wire.insert(wire.end(), {0xFF, 0x7F, 0xFE, 0x7F});  // no pitch, yaw pi
    const float values[4] = {3.0f, 4.0f, 5.0f, 0.75f};  // three values, then the radius
    at = reinterpret_cast<const uint8_t*>(values);
    wire.insert(wire.end(), at, at + sizeof(values));

    ASSERT_TRUE(Receive(wire));
    ASSERT_EQ(m_receiver.m_received.size(), 1u);
    const AgMsgCreateChar& create = std::get<AgMsgCreateChar>(m_receiver.m_received[0]);
    EXPECT_EQ(create.agent.head, (AgMsgHeader{0x1234, 300, 0x81}));
    EXPECT_EQ(create.agent.behavior.id, 5u);
    // Fatal on a mismatch, since the next line reads the third byte.
    ASSERT_EQ(create.agent.behavior.bytes, 3u);
    EXPECT_EQ(create.agent.behavior.data[2], 0xC);
    EXPECT_EQ(create.agent.type, 7u);
    EXPECT_EQ(create.agent.creationValue, 128u);
    EXPECT_EQ(create.agent.flags, 0x20u);
    EXPECT_EQ(create.charFlags, 0x40u);
    EXPECT_EQ(create.position, (Vec4{1.5f, -2.0f, 100.0f, 0.5f}));
    EXPECT_EQ(create.facing, (AgMsgDir{AG_MSG_ANGLE_NONE, 32766}));
    EXPECT_EQ(create.values[1], 4.0f);
    EXPECT_EQ(create.radius, 0.75f);

    // And written back, the same bytes.
    std::vector<uint8_t> again;
    ASSERT_TRUE(AgMsgToWire(create, &again));
    EXPECT_EQ(again, wire);
}

TEST_F(AgMsgTest, APositionReportIsWrittenAsTheServerReadsIt) {
    const AgMsgSendReportPosition report = AgMsgMakeReportPosition(200, 1, Vec4{1.0f, 2.0f, 3.0f, 4.0f}, 5, 6);
    std::vector<uint8_t> wire;
    ASSERT_TRUE(AgMsgToWire(report, &wire));
    // The agent, 200, needs two 7-bit groups here: 72 with the top bit set is 0xC8, then 1 * 128.
    // With the id, the single byte for 1, four floats and two closing bytes the message is 23
    // bytes long.
    std::vector<uint8_t> expected = {14, 0, 0xC8, 0x01, 0x01};
    const float position[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    const uint8_t* at = reinterpret_cast<const uint8_t*>(position);
    expected.insert(expected.end(), at, at + sizeof(position));
    expected.insert(expected.end(), {5, 6});
    EXPECT_EQ(wire, expected);
}

TEST_F(AgMsgTest, ReportsCarryTheLowBytesAndTheLargestDelay) {
    // The delay is clamped, not truncated: 100000 is sent as 65534, where its low 16 bits would
    // have been 34464. 0xFFFF itself is never sent.
    const struct {
        uint32_t delayMs;
        uint16_t sent;
    } delays[] = {{0, 0}, {40, 40}, {0xFFFD, 0xFFFD}, {0xFFFE, 0xFFFE}, {0xFFFF, 0xFFFE}, {100000, 0xFFFE}};
    for (const auto& c : delays)
        EXPECT_EQ(AgMsgMakeCommandDelay(c.delayMs).delayMs, c.sent) << c.delayMs;

    // Must exist before the call that asserts. Both values exceed a byte, so each raises its
    // assertion and still goes out as its low byte: 0x1FF as 0xFF, 0x102 as 0x02.
    CAssertCatcher asserts;
    const AgMsgSendReportPosition report = AgMsgMakeReportPosition(1, 1, Vec4{}, 0x1FF, 0x102);
    EXPECT_EQ(report.motionFlags, 0xFF);
    EXPECT_EQ(report.state, 0x02);
    EXPECT_TRUE(asserts.Saw("m_state <= MAX_BYTE"));
    EXPECT_TRUE(asserts.Saw("m_colliderMotionFlags <= MAX_BYTE"));
}

TEST_F(AgMsgTest, ABehaviourOfEightyBytesPassesAndOneMoreFails) {
    AgMsgEffect effect = AgMsgTestFilled<AgMsgEffect>(true);
    ASSERT_EQ(effect.behavior.bytes, AGENT_BEHAVIOR_MAX_BYTES);
    ExpectDelivered(effect);

    // 81 bytes on the wire: the layer refuses the message.
    std::vector<uint8_t> wire = Wire(effect);
    // The behaviour is this message's last field, so its length byte sits just before the final 80
    // bytes: in a message of 100 bytes at index 19, with the data at 20 to 99. The assertion below
    // guards that layout.
    const size_t lengthAt = wire.size() - AGENT_BEHAVIOR_MAX_BYTES - 1;
    ASSERT_EQ(wire[lengthAt], AGENT_BEHAVIOR_MAX_BYTES);
    wire[lengthAt] = AGENT_BEHAVIOR_MAX_BYTES + 1;
    // The 81st byte is really there, so the refusal comes from the limit and not from a message
    // that ends too early.
    wire.push_back(0x55);
    m_receiver.m_received.clear();
    EXPECT_FALSE(Receive(wire));
    EXPECT_TRUE(m_receiver.m_received.empty());

    // And no record is made of one.
    effect.behavior.bytes = AGENT_BEHAVIOR_MAX_BYTES + 1;
    CAgMsgRecord record;
    // Only the count was raised, so encoding has to refuse on the count before it copies any data.
    EXPECT_FALSE(AgMsgEncode(effect, &record));
}

TEST_F(AgMsgTest, AnglesPackAsTheServerReadsThem) {
    // Pi packs to 32766, about 10429.7 steps per radian. 2 pi + 0.5 wraps to 0.5, and 0.5 *
    // 10429.7 = 5214.9 rounds to 5215. Both pi and -pi keep their sign.
    const struct {
        float radians;
        int16_t packed;
    } angles[] = {
        {0.0f, 0},
        {AG_MSG_TEST_PI, 32766},
        {-AG_MSG_TEST_PI, -32766},
        {AG_MSG_TEST_PI / 2.0f, 16383},
        {-AG_MSG_TEST_PI / 2.0f, -16383},
        {2.0f * AG_MSG_TEST_PI + 0.5f, 5215},   // wrapped
        {-2.0f * AG_MSG_TEST_PI - 0.5f, -5215},
        {3.0f * AG_MSG_TEST_PI / 2.0f, -16383},  // past pi: the other way round
        {INFINITY, int16_t(AG_MSG_ANGLE_NONE)},
        {NAN, int16_t(AG_MSG_ANGLE_NONE)},
    };
    // The packed value is unsigned, so the cast brings back the sign: -16383 travels as 49153.
    for (const auto& c : angles)
        EXPECT_EQ(int16_t(AgMsgPackAngle(c.radians)), c.packed) << c.radians;

    // Infinity stands for no angle. NaN packs to the same mark, so it comes back as infinity too.
    EXPECT_EQ(AgMsgUnpackAngle(AG_MSG_ANGLE_NONE), INFINITY);
    EXPECT_FLOAT_EQ(AgMsgUnpackAngle(32766), AG_MSG_TEST_PI);
    EXPECT_FLOAT_EQ(AgMsgUnpackAngle(uint16_t(-32766)), -AG_MSG_TEST_PI);
    EXPECT_FLOAT_EQ(AgMsgUnpackAngle(16383), AG_MSG_TEST_PI / 2.0f);
    EXPECT_EQ(AgMsgUnpackAngle(0), 0.0f);
}

TEST_F(AgMsgTest, DirectionsPackAsPitchAndYaw) {
    // Length does not matter: 3 along x packs like 1. Pitch is the asin of z over the length, yaw
    // the angle from x towards y. The last case gives 0.46365 * 10429.7 = 4835.8, rounded to 4836.
    // A zero or NaN vector has neither angle.
    const struct {
        Vec3 direction;
        AgMsgDir packed;
    } dirs[] = {
        {{0.0f, 0.0f, 0.0f}, {AG_MSG_ANGLE_NONE, AG_MSG_ANGLE_NONE}},
        {{NAN, 0.0f, 1.0f}, {AG_MSG_ANGLE_NONE, AG_MSG_ANGLE_NONE}},
        {{3.0f, 0.0f, 0.0f}, {0, 0}},
        {{0.0f, 2.0f, 0.0f}, {0, 16383}},
        {{-1.0f, 0.0f, 0.0f}, {0, 32766}},
        {{0.0f, 0.0f, 5.0f}, {16383, 0}},
        {{0.0f, 0.0f, -1.0f}, {uint16_t(-16383), 0}},
        {{2.0f, 0.0f, 1.0f}, {4836, 0}},  // asin(1 / sqrt 5) = 0.46365 rad
    };
    for (const auto& c : dirs) {
        const AgMsgDir packed = AgMsgPackDir(c.direction);
        EXPECT_EQ(packed.pitch, c.packed.pitch) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
        EXPECT_EQ(packed.yaw, c.packed.yaw) << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }

    // A missing pitch or a missing yaw alone makes the whole direction zero. Otherwise x and y are
    // scaled by the cosine of the pitch, and z is its sine.
    const struct {
        AgMsgDir packed;
        Vec3 direction;
    } unpacked[] = {
        {{AG_MSG_ANGLE_NONE, 0}, {0.0f, 0.0f, 0.0f}},
        {{0, AG_MSG_ANGLE_NONE}, {0.0f, 0.0f, 0.0f}},
        {{0, 0}, {1.0f, 0.0f, 0.0f}},
        {{0, 16383}, {0.0f, 1.0f, 0.0f}},
        {{16383, 0}, {0.0f, 0.0f, 1.0f}},
        {{8192, 8192}, {0.5f, 0.5f, std::numbers::sqrt2_v<float> / 2.0f}},
    };
    for (const auto& c : unpacked) {
        const Vec3 direction = AgMsgUnpackDir(c.packed);
        // Packing steps are about 0.0001 rad, so the result is only near. 45 degrees would be
        // 8191.5 steps; 8192 gives x = 0.49995 instead of 0.5, well inside the tolerance.
        EXPECT_NEAR(direction.x, c.direction.x, 2e-4f) << c.packed.pitch << " " << c.packed.yaw;
        EXPECT_NEAR(direction.y, c.direction.y, 2e-4f) << c.packed.pitch << " " << c.packed.yaw;
        EXPECT_NEAR(direction.z, c.direction.z, 2e-4f) << c.packed.pitch << " " << c.packed.yaw;
    }
}

// Every refusal: the message never reaches the receiver, and one Error
// line names it and the reason.
TEST_F(AgMsgTest, ServerValuesThePhysicsCannotTakeDropTheirMessage) {
    const float side = AG_MSG_TEST_SIDE;
    // Each case spoils one field of an otherwise valid message, so the logged reason can come from
    // that field alone. Encoding does not look at the values, which is how they get onto the wire.
    // A NaN radius is reported as not finite, not as failing the comparison with 0. In a keyframed
    // creation pair[0] is the height and pair[1] the radius.
    const struct {
        const char* what;
        std::vector<uint8_t> wire;
        std::u16string line;
    } cases[] = {
        {"radius 0", Wire([] { auto m = AgMsgTestFilled<AgMsgCreateChar>(true); m.radius = 0.0f; return m; }()),
         u"Agent message CreateChar(12) dropped: the radius is not above 0"},
        {"radius below 0",
         Wire([] { auto m = AgMsgTestFilled<AgMsgCreateDynamic>(true); m.radius = -1.0f; return m; }()),
         u"Agent message CreateDynamic(13) dropped: the radius is not above 0"},
        {"radius NaN", Wire([] { auto m = AgMsgTestFilled<AgMsgCreateChar>(true); m.radius = NAN; return m; }()),
         u"Agent message CreateChar(12) dropped: the radius is not finite"},
        {"radius infinite",
         Wire([] { auto m = AgMsgTestFilled<AgMsgCreateDynamic>(true); m.radius = INFINITY; return m; }()),
         u"Agent message CreateDynamic(13) dropped: the radius is not finite"},
        {"character value NaN",
         Wire([] { auto m = AgMsgTestFilled<AgMsgCreateChar>(true); m.values[2] = NAN; return m; }()),
         u"Agent message CreateChar(12) dropped: a value is not finite"},
        {"position NaN",
         Wire([] { auto m = AgMsgTestFilled<AgMsgAbortState>(true); m.state.position.x = NAN; return m; }()),
         u"Agent message AbortState(9) dropped: a position is not finite"},
        {"fourth value infinite",
         Wire([] { auto m = AgMsgTestFilled<AgMsgSyncPos>(true); m.position.w = -INFINITY; return m; }()),
         u"Agent message SyncPos(40) dropped: a position is not finite"},
        {"position beyond the box",
         Wire([side] { auto m = AgMsgTestFilled<AgMsgWorldEnterChar>(true); m.position.x = side + 1.0f; return m; }()),
         u"Agent message WorldEnterChar(18) dropped: a position is outside the scene"},
        {"position below the box",
         Wire([side] { auto m = AgMsgTestFilled<AgMsgMoveSegment>(true); m.end.z = -side - 0.5f; return m; }()),
         u"Agent message MoveSegment(29) dropped: a position is outside the scene"},
        {"timed end outside",
         Wire([side] { auto m = AgMsgTestFilled<AgMsgMoveDirection>(true); m.timing.end.y = 2 * side; return m; }()),
         u"Agent message MoveDirection(25) dropped: a position is outside the scene"},
        {"vector infinite",
         Wire([] { auto m = AgMsgTestFilled<AgMsgJump>(true); m.state.vector.z = INFINITY; return m; }()),
         u"Agent message Jump(24) dropped: a vector is not finite"},
        {"speed NaN", Wire([] { auto m = AgMsgTestFilled<AgMsgMoveOnPath>(true); m.speed = NAN; return m; }()),
         u"Agent message MoveOnPath(27) dropped: a value is not finite"},
        {"scale NaN",
         Wire([] { auto m = AgMsgTestFilled<AgMsgCreateKeyframed>(true); m.scale = NAN; return m; }()),
         u"Agent message CreateKeyframed(14) dropped: a value is not finite"},
        {"keyframed radius 0",
         Wire([] { auto m = AgMsgTestFilled<AgMsgCreateKeyframed>(true); m.pair[1] = 0.0f; return m; }()),
         u"Agent message CreateKeyframed(14) dropped: the radius is not above 0"},
        {"keyframed height below 0",
         Wire([] { auto m = AgMsgTestFilled<AgMsgCreateKeyframed>(true); m.pair[0] = -2.0f; return m; }()),
         u"Agent message CreateKeyframed(14) dropped: the height is not above 0"},
        {"rail end outside",
         Wire([side] { auto m = AgMsgTestFilled<AgMsgMoveOnRail>(true); m.end.position.x = -3 * side; return m; }()),
         u"Agent message MoveOnRail(593) dropped: a position is outside the scene"},
    };
    for (const auto& c : cases) {
        // A new catcher for each case, so the lines of earlier cases are not counted.
        CLogCatcher log;
        m_receiver.m_received.clear();
        EXPECT_TRUE(Receive(c.wire)) << c.what;  // the connection goes on
        EXPECT_TRUE(m_receiver.m_received.empty()) << c.what;
        // Comparing the whole list also fails on a second line, not just on a wrong text.
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{c.line}) << c.what;
    }
}

TEST_F(AgMsgTest, PositionsOnTheSceneBoxAreInside) {
    AgMsgMoveSegment segment = AgMsgTestFilled<AgMsgMoveSegment>(true);
    // The two opposite corners touch all six faces of the box between them, so each bound is shown
    // to be inclusive.
    segment.start = Vec4{-AG_MSG_TEST_SIDE, AG_MSG_TEST_SIDE, -AG_MSG_TEST_SIDE, 0.0f};
    segment.end = Vec4{AG_MSG_TEST_SIDE, -AG_MSG_TEST_SIDE, AG_MSG_TEST_SIDE, 0.0f};
    CLogCatcher log;
    ExpectDelivered(segment);
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

TEST_F(AgMsgTest, AKeyframedNameOutsideTheGameDataGivesNoModel) {
    // Refused are rooted paths, shares, drive letters with or without a slash, addresses with a
    // scheme, and any climb out of the data: models\..\..\crate.mdl ends one level above it. An
    // empty name simply means no model and is no error.
    const struct {
        std::u16string name;
        bool kept;
    } cases[] = {
        {u"models/crate.mdl", true},
        {u"crate.mdl", true},
        {u"", true},
        {u"/etc/passwd", false},
        {u"\\\\server\\share\\crate.mdl", false},
        {u"C:\\crate.mdl", false},
        {u"C:crate.mdl", false},
        {u"http://example.com/crate.mdl", false},
        {u"../crate.mdl", false},
        {u"models\\..\\..\\crate.mdl", false},
    };
    for (const auto& c : cases) {
        AgMsgCreateKeyframed create = AgMsgTestFilled<AgMsgCreateKeyframed>(true);
        // The filled name is longer than some of these, so its tail has to go first. The zeros
        // also supply the terminator, which the copy below leaves out.
        memset(create.name, 0, sizeof(create.name));
        memcpy(create.name, c.name.c_str(), c.name.size() * sizeof(char16_t));
        CLogCatcher log;
        m_receiver.m_received.clear();
        ASSERT_TRUE(Receive(Wire(create)));
        ASSERT_EQ(m_receiver.m_received.size(), 1u);  // the agent comes all the same
        const AgMsgCreateKeyframed& got = std::get<AgMsgCreateKeyframed>(m_receiver.m_received[0]);
        AgMsgCreateKeyframed expected = create;
        if (!c.kept)
            memset(expected.name, 0, sizeof(expected.name));
        EXPECT_TRUE(got == expected) << int(&c - cases);  // nothing of a refused name is left
        EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), c.kept ? 0u : 1u) << int(&c - cases);
    }
}

TEST_F(AgMsgTest, AKeyframedCreationWithoutItsGroupsTakesTheirDefaults) {
    ExpectDelivered(AgMsgTestFilled<AgMsgCreateKeyframed>(false));
    // ExpectDelivered leaves its message in the list. The default height of 2 and radius of 1 pass
    // the check for values above 0; defaults of 0 would have the message dropped.
    const AgMsgCreateKeyframed& got = std::get<AgMsgCreateKeyframed>(m_receiver.m_received[0]);
    EXPECT_FALSE(got.hasRotation);
    for (const uint16_t angle : got.rotation)
        EXPECT_EQ(angle, AG_MSG_ANGLE_NONE);
    EXPECT_EQ(got.pair[0], 2.0f);
    EXPECT_EQ(got.pair[1], 1.0f);
    EXPECT_EQ(got.scale, 1.0f);
    EXPECT_EQ(got.firstRef, 0u);
    EXPECT_EQ(got.secondRef, 0u);
    EXPECT_EQ(got.thirdRef, 0u);
}

TEST_F(AgMsgTest, WithoutAReceiverMessagesAreDroppedQuietly) {
    // TearDown puts the previous receiver back, so the test need not. Unlike a refused value, a
    // missing receiver logs no error, and the layer still accepts the bytes.
    AgMsgSetReceiver(nullptr);
    CLogCatcher log;
    EXPECT_TRUE(Receive(Wire(AgMsgTestFilled<AgMsgSyncPos>(true))));
    EXPECT_TRUE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

}  // namespace
