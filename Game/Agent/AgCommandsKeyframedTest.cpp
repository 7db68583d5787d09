// The commands of dynamic and keyframed agents: what they take from their
// messages (base flags, defaults, the kept name) and the records they write
// back, which only the server's form has.

#include "Game/Agent/AgCommandsKeyframed.h"

#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgKeyframedTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Agent {
namespace {

// The command of a message writes the message back.
// The header of a message: the create messages keep it with their agent
// fields.
template <class TMsg>
AgMsgHeader& AgKfCommandHeadOf(TMsg& msg) {
    // The test for agent is made on the message type at compile time, so the branch not taken is
    // never instantiated and a message without an agent member still compiles.
    if constexpr (requires { msg.agent; })
        return msg.agent.head;
    else
        return msg.head;
}

// The command of a message writes the message back, with the low byte of
// its flags in the header.
template <class TCommand, class TMsg>
void AgKfCommandRoundTrip(const TMsg& msg, uint32_t baseFlags) {
    // Flags are the kind's base bits joined with the header's byte. For the creates 0x18080 | 0x21
    // gives 0x180A1, so 0xA1 is written back in place of 0x21. For a rail 0x301000 | 0x21 keeps
    // 0x21 as its low byte and the header comes back unchanged.
    TCommand command(msg);
    TMsg expected = msg;
    EXPECT_EQ(command.m_flags, baseFlags | AgKfCommandHeadOf(expected).flags) << TMsg::ID;
    AgKfCommandHeadOf(expected).flags = static_cast<uint8_t>(command.m_flags);
    TMsg back;
    // Stays false when nothing is sent or the record does not decode, so an untouched back is not
    // mistaken for a result.
    bool decoded = false;
    KfTest::CKfTestSender sender;
    sender.onSend = [&](const void* record, uint32_t bytes) { decoded = AgMsgDecode(record, bytes, &back); };
    command.Write(CONTEXT_TYPE_SERVER, &sender);
    // A failed ASSERT returns from this helper alone; the calling test goes on with its next
    // message.
    ASSERT_EQ(sender.ids, std::vector<uint16_t>{TMsg::ID});
    ASSERT_TRUE(decoded) << TMsg::ID;
    EXPECT_TRUE(back == expected) << TMsg::ID;

    CAssertCatcher asserts;
    // The same sender is used again, so its id count must stay at the one record of the server
    // write: the client form asserts and sends nothing.
    command.Write(CONTEXT_TYPE_CLIENT, &sender);
    EXPECT_EQ(sender.ids.size(), 1u) << TMsg::ID;
    EXPECT_TRUE(asserts.Saw("type == CONTEXT_TYPE_SERVER")) << TMsg::ID;
}

AgMsgHeader AgKfCommandHead(uint16_t agentId) {
    AgMsgHeader head;
    head.agentId = agentId;
    // Not zero, so that flags lost on the way into the command or back out would show.
    head.flags = 0x21;
    return head;
}

AgMsgBehavior AgKfCommandBehavior() {
    AgMsgBehavior behavior;
    behavior.id = 77;
    behavior.bytes = 9;
    // Nine different values, 1 to 9, so that a shifted or shortened copy cannot compare equal.
    for (uint8_t i = 0; i < behavior.bytes; ++i)
        behavior.data[i] = uint8_t(i + 1);
    return behavior;
}

// Commands that are not bound to an agent write agent id 0.
TEST(AgCommandsKeyframedTest, CommandsWriteTheirMessagesBack) {
    // The fourth value holds tag bits, not a coordinate. Read as a float, 0xC0000005 is an
    // ordinary number just beyond -2 and not a NaN, so it can still compare equal after the trip.
    const Vec4 at = {100.0f, 200.0f, -30.0f, std::bit_cast<float>(0xC0000005u)};
    const Vec4 to = {140.0f, 260.0f, -30.0f, 0.0f};
    const AgMsgBehavior behavior = AgKfCommandBehavior();

    AgMsgCreateDynamic dynamic;
    dynamic.agent.head = AgKfCommandHead(12);
    dynamic.agent.behavior = behavior;
    dynamic.agent.type = 9;
    dynamic.agent.creationValue = 1234;
    dynamic.agent.flags = 0x40;
    dynamic.radius = 6.0f;
    dynamic.position = at;
    AgKfCommandRoundTrip<CCommandCreateDynamic>(dynamic, 0x18080);

    AgMsgCreateKeyframed keyframed;
    keyframed.agent.head = AgKfCommandHead(13);
    keyframed.agent.behavior = behavior;
    keyframed.agent.type = 13;
    keyframed.agent.creationValue = 5;
    keyframed.keyframedFlags = 0x5;
    keyframed.hasFirstRef = true;
    keyframed.firstRef = 0x1122334455667788ull;
    keyframed.position = at;
    keyframed.hasRotation = true;
    // The message holds packed angles and the command radians, so unpacking and packing again has
    // to land on the same 16 bits.
    keyframed.rotation[0] = AgMsgPackAngle(0.25f);
    keyframed.rotation[1] = AgMsgPackAngle(-2.0f);
    keyframed.rotation[2] = AgMsgPackAngle(3.0f);
    keyframed.hasSecondRef = true;
    keyframed.secondRef = 42;
    keyframed.hasThirdRef = true;
    keyframed.thirdRef = 43;
    keyframed.hasPair = true;
    keyframed.pair[0] = 30.0f;
    keyframed.pair[1] = 10.0f;
    // The count of 17 is the 16 characters of the name and its terminator.
    std::char_traits<char16_t>::copy(keyframed.name, u"props/lift.model", 17);
    keyframed.hasScale = true;
    keyframed.scale = 2.5f;
    AgKfCommandRoundTrip<CCommandCreateKeyframed>(keyframed, 0x18080);

    AgMsgMoveOnRail rail;
    rail.head = AgKfCommandHead(0);
    rail.behavior = behavior;
    rail.start = {at, {0.1f, 0.2f, 0.3f}};
    rail.end = {to, {1.0f, 0.0f, 0.0f}};
    rail.ticksToEnd = 25;
    AgKfCommandRoundTrip<CCommandMoveOnRail>(rail, 0x301000);

    AgMsgMoveRailSegment segment;
    segment.head = AgKfCommandHead(0);
    segment.end = {to, {0.0f, 1.0f, 0.0f}};
    segment.finalSegment = 1;
    segment.ticksToEnd = 7;
    AgKfCommandRoundTrip<CCommandMoveRailSegment>(segment, 0x110000);

    AgMsgMoveToPointRotTimed timed;
    timed.head = AgKfCommandHead(0);
    timed.behavior = behavior;
    timed.state = {at, {0.5f, 0.0f, 0.0f}};
    timed.target = {to, {0.0f, 0.0f, 1.5f}};
    timed.ticksToTarget = 9;
    AgKfCommandRoundTrip<CCommandMoveToPointRotTimed>(timed, 0x301000);

    AgMsgSetRotation rotation;
    rotation.head = AgKfCommandHead(0);
    rotation.behavior = behavior;
    rotation.angles[0] = AgMsgPackAngle(1.0f);
    // The middle angle keeps the message's own default, which has to survive the trip as well.
    rotation.angles[2] = AgMsgPackAngle(-0.5f);
    AgKfCommandRoundTrip<CCommandSetRotation>(rotation, 0x10000);

    AgMsgSetSequence sequence;
    sequence.head = AgKfCommandHead(0);
    sequence.behavior = behavior;
    // The command keeps this as two 32-bit values. The halves differ, so exchanging them in one
    // direction would show.
    sequence.sequence = 0xAABBCCDD00112233ull;
    AgKfCommandRoundTrip<CCommandSetSequence>(sequence, 0x10000);

    AgMsgWorldEnterDynamic enter;
    enter.head = AgKfCommandHead(0);
    enter.position = at;
    enter.start = to;
    enter.followId = 321;
    enter.vector = {3.0f, 4.0f, 5.0f};
    enter.launch = 250.0f;
    enter.last = 2;
    AgKfCommandRoundTrip<CCommandWorldEnterDynamic>(enter, 0x10000);
}

TEST(AgCommandsKeyframedTest, CreateKeyframedTakesTheDefaultsOfAbsentGroups) {
    AgMsgCreateKeyframed msg;
    msg.agent.head = AgKfCommandHead(3);
    msg.hasFirstRef = false;
    msg.firstRef = 9;  // not read: the group is absent
    msg.hasPair = false;
    msg.hasScale = false;
    const CCommandCreateKeyframed command(msg);
    EXPECT_EQ(command.m_firstRef, 0u);
    // Infinity stands for no rotation, which keeps an absent group apart from a real rotation of
    // zero.
    EXPECT_TRUE(std::isinf(command.m_rotation.x) && std::isinf(command.m_rotation.y) &&
                std::isinf(command.m_rotation.z));
    EXPECT_EQ(command.m_pair[0], 2.0f);
    EXPECT_EQ(command.m_pair[1], 1.0f);
    EXPECT_EQ(command.m_scale, 1.0f);
    EXPECT_EQ(command.GetName(), nullptr);
    EXPECT_EQ(command.m_agentId, 3u);
}

TEST(AgCommandsKeyframedTest, KeptNamesAreArchiveNames) {
    struct Case {
        const char16_t* name;
        bool kept;
    };
    // Kept names are relative, with or without a folder. A climb through "..", a drive prefix, a
    // leading double backslash and an empty name each leave the command without a name.
    const Case cases[] = {
        {u"props/door.model", true},
        {u"door.model", true},
        {u"props/../../door.model", false},
        {u"c:door.model", false},
        {u"\\\\host\\share\\door.model", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        AgMsgCreateKeyframed msg;
        // The added one copies the terminator too; for the empty name it is all that is copied.
        std::char_traits<char16_t>::copy(msg.name, c.name, std::char_traits<char16_t>::length(c.name) + 1);
        const CCommandCreateKeyframed command(msg);
        // Has to stop the test on a mismatch, as the string built below must not be given a null
        // name.
        ASSERT_EQ(command.GetName() != nullptr, c.kept);
        if (c.kept) {
            EXPECT_EQ(std::u16string(command.GetName()), std::u16string(c.name));
        }
    }
    // A name without its terminator is no name.
    AgMsgCreateKeyframed unended;
    // Fills the array to its last element, so a search for the terminator has to stop at the
    // array's size.
    std::fill(std::begin(unended.name), std::end(unended.name), u'a');
    EXPECT_EQ(CCommandCreateKeyframed(unended).GetName(), nullptr);
}

}  // namespace
}  // namespace Agent
