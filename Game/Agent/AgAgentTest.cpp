// Behaviour blocks, behaviour ids, the yaw of a direction and the factory
// table of the agent context.

#include "Game/Agent/AgAgent.h"

#include "Game/Agent/AgContext.h"
#include "Game/Agent/AgTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Byte i holds (7 * i + 1) mod 256, so the values start 1, 8, 15. As 7 is odd, no value comes
// twice within 80 bytes, and a shifted or dropped byte shows in a comparison.
std::vector<uint8_t> AgAgentTestBytes(uint32_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint32_t i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 1);
    return bytes;
}

// Up to 8 bytes stay inline, 9 to 80 get a block of their own; copies keep
// every value; more than 80 bytes are refused and change nothing.
TEST(AgAgentBehavior, InlineUpToEightBytesAllocatedAboveAndNothingPastEighty) {
    // Each row stores from bytes and then to bytes in the same object, so the table covers growing
    // into a block, shrinking back to inline storage and emptying. A refused row keeps its first
    // content: after 9 and then 81 bytes, the 9 are still there in their block.
    const struct {
        uint32_t from, to;
        bool allocated;
        uint32_t bytesAfter;
        bool asserted;
    } cases[] = {
        {0, 8, false, 8, false},
        {0, 9, true, 9, false},
        {9, 8, false, 8, false},
        {8, 80, true, 80, false},
        {80, 0, false, 0, false},
        {9, 81, true, 9, true},
        {4, 81, false, 4, true},
    };
    for (const auto& c : cases) {
        AgentBehavior behavior;
        const std::vector<uint8_t> first = AgAgentTestBytes(c.from);
        AgentBehaviorSet(&behavior, first.data(), c.from);
        const std::vector<uint8_t> second = AgAgentTestBytes(c.to);
        // Created after the first call, whose count stays within the limit in each row, so that
        // what it sees comes from the second call.
        CAssertCatcher catcher;
        AgentBehaviorSet(&behavior, second.data(), c.to);
        EXPECT_EQ(catcher.Saw("bytes <= AGENT_BEHAVIOR_MAX_BYTES"), c.asserted) << c.from << " " << c.to;
        EXPECT_EQ(behavior.IsAllocated(), c.allocated) << c.from << " " << c.to;
        ASSERT_EQ(behavior.bytes, c.bytesAfter) << c.from << " " << c.to;
        const std::vector<uint8_t>& expected = c.asserted ? first : second;
        EXPECT_EQ(std::vector<uint8_t>(behavior.Data(), behavior.Data() + behavior.bytes), expected);

        behavior.id = 77;
        behavior.m_extra = 5;
        const AgentBehavior copy(behavior);
        EXPECT_EQ(copy.id, 77u);
        EXPECT_EQ(copy.m_extra, 5u);
        EXPECT_EQ(std::vector<uint8_t>(copy.Data(), copy.Data() + copy.bytes), expected);
        // Inline bytes lie within each object, so just the allocated case could share storage;
        // equal pointers would mean that both objects hold the same block.
        if (copy.IsAllocated()) {
            EXPECT_NE(copy.Data(), behavior.Data());
        }
    }
}

// A block pointer fits the 8 inline bytes of a 64-bit build.
TEST(AgAgentBehavior, ABlockPointerFitsTheInlineBytes) {
    AgentBehavior behavior;
    const std::vector<uint8_t> bytes = AgAgentTestBytes(AGENT_BEHAVIOR_MAX_BYTES);
    AgentBehaviorSet(&behavior, bytes.data(), AGENT_BEHAVIOR_MAX_BYTES);
    AgentBehavior other;
    other = behavior;
    // The reference makes the next line assign the object to itself. The bytes have to survive
    // that, which they would not if the old block were released before it was copied.
    const AgentBehavior& same = other;
    other = same;
    EXPECT_EQ(std::vector<uint8_t>(other.Data(), other.Data() + other.bytes), bytes);
}

// Ids made on the client carry bit 31; the counter wraps within 31 bits.
TEST(AgAgentBehavior, ClientIdsCarryBit31AndWrapWithin31Bits) {
    AgentTest::CAgTestWorld thread;
    AgentContext* context = AgentContextGet();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->contextType, uint32_t(CONTEXT_TYPE_CLIENT));
    // The expected id is the counter without bit 31, plus one, with bit 31 set: 0x7FFFFFFE gives
    // 0x7FFFFFFF and so 0xFFFFFFFF, while 0xFFFFFFFF counts as 0x7FFFFFFF and gives 0x80000000.
    const struct {
        uint32_t counter, id;
    } cases[] = {{0, 0x80000001u}, {0x80000001u, 0x80000002u}, {0x7FFFFFFEu, 0xFFFFFFFFu},
                 {0xFFFFFFFFu, 0x80000000u}, {0x80000000u, 0x80000001u}};
    for (const auto& c : cases) {
        context->behaviorCounter = c.counter;
        AgentBehavior behavior;
        const uint8_t bytes[3] = {1, 2, 3};
        AgentBehaviorSet(&behavior, bytes, 3);
        AgentBehaviorInit(&behavior);
        EXPECT_EQ(behavior.id, c.id) << c.counter;
        EXPECT_EQ(behavior.bytes, 0u);
    }
    // On a server bit 31 is not added afterwards: 0x7FFFFFFF plus one reaches 0x80000000 by carry,
    // and the next call drops that bit, counts on from 0 and gives 1.
    context->contextType = CONTEXT_TYPE_SERVER;
    context->behaviorCounter = 0x7FFFFFFFu;
    EXPECT_EQ(AgentContextNextBehaviorId(), 0x80000000u);
    EXPECT_EQ(AgentContextNextBehaviorId(), 1u);
}

// Infinity stands for a direction without a yaw. Height does not count: {0, 2, 5} faces pi / 2,
// but {0, 0, 1} has no length in the plane, and 1e-7 is too short as well.
TEST(AgAgentYaw, ADirectionWithoutLengthFacesNowhere) {
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        Vec3 direction;
        float yaw;
    } cases[] = {
        {{1, 0, 0}, 0.0f},       {{0, 2, 5}, float(M_PI / 2)}, {{-3, 0, 0}, float(M_PI)},
        {{0, 0, 1}, infinity},   {{0, 0, 0}, infinity},        {{1e-7f, 0, 0}, infinity},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(AgentYawOf(c.direction), c.yaw) << c.direction.x << " " << c.direction.y;
}

// A second factory for a type, and a type past 255, are refused.
TEST(AgAgentFactory, TheFirstFactoryOfATypeStays) {
    AgentTest::CAgTestWorld thread;
    AgentTest::CAgTestFactory other(&thread.log);
    CAssertCatcher catcher;
    AgentRegisterFactory(AgentTest::AGENT_TEST_TYPE, &other);
    EXPECT_TRUE(catcher.Saw("!context->factoryTable.Find(agentType)"));
    EXPECT_NE(AgentGetFactory(AgentTest::AGENT_TEST_TYPE), &other);
    AgentRegisterFactory(AGENT_TYPE_LIMIT, &other);
    EXPECT_TRUE(catcher.Saw("agentType < (1 << 8)"));
    EXPECT_EQ(AgentGetFactory(AGENT_TYPE_LIMIT), nullptr);
    // Type 3 is free up to here and then takes the same factory object that was refused twice
    // above, so the refusals depended on the type.
    EXPECT_EQ(AgentGetFactory(3), nullptr);
    AgentRegisterFactory(3, &other);
    EXPECT_EQ(AgentGetFactory(3), &other);
}

}  // namespace
