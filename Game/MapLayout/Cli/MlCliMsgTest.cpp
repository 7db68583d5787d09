// Message 362 through the game channel's dispatch: the changers it
// describes, a second list replacing the first, and records that do not
// match their fields dropped whole.

#include "Game/MapLayout/Cli/MlCliContextInt.h"
#include "Game/MapLayout/Cli/MlCliMsg.h"

#include "Game/Net/GcConn.h"
#include "Tests/AssertCatcher.h"
#include "Tests/MsgTestBody.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/TestPropContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace MapLayoutClient {
namespace {

class MlCliMsgTest : public CTestPropContext {
protected:
    void TearDown() override {
        MlCliContextOwn()->Disconnect();
        CTestPropContext::TearDown();
    }
    // One element of the message's array.
    static void Changer(CMsgTestBody* body, uint32_t bottom, uint32_t top, const Vec3& a, const Vec3& b,
                        uint8_t type) {
        body->Varint(bottom).Varint(top);
        for (float value : {a.x, a.y, a.z, b.x, b.y, b.z})
            body->Float(value);
        body->Byte(type);
    }
    static bool Send(const CMsgTestBody& body) {
        return MsgTestDispatchBody(GC_PROTOCOL_GAME, MAP_LAYOUT_MSG_RECV_FLOOR_CHANGERS, body.Bytes().data(),
                                   body.Bytes().size());
    }
    // "id:bottom>top" of every changer the context holds, by id.
    static std::vector<std::string> Held() {
        std::vector<std::string> held;
        for (uint32_t id = 1; id < 20; ++id) {
            if (IFloorChanger* changer = MlCliContextGet()->GetFloorChanger(id))
                held.push_back(std::to_string(id) + ":" + std::to_string(changer->GetBottomFloor()) + ">" +
                               std::to_string(changer->GetTopFloor()));
        }
        return held;
    }

    // Without the changers' marker definitions each changer reports both.
    CAssertCatcher m_asserts;
};

TEST_F(MlCliMsgTest, TheChangersOfTheMessageAreHeldInOrder) {
    CMsgTestBody body;
    body.Byte(3);
    Changer(&body, 1, 2, {1.5f, -2, 3}, {4, 5, -6.25f}, FLOOR_CHANGER_TYPE_STAIRS);
    Changer(&body, 0xFFFFFFFF, 300, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_CAVE);
    Changer(&body, 2, 1, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_ELEVATOR);
    ASSERT_TRUE(Send(body));
    EXPECT_EQ(Held(), (std::vector<std::string>{"1:1>2", "2:-1>300", "3:2>1"}));
    IFloorChanger* first = MlCliContextGet()->GetFloorChanger(1);
    EXPECT_EQ(first->GetBottomPosition(), (Vec3{1.5f, -2, 3}));
    EXPECT_EQ(first->GetTopPosition(), (Vec3{4, 5, -6.25f}));
    EXPECT_EQ(static_cast<CFloorChanger*>(first)->GetType(), FLOOR_CHANGER_TYPE_STAIRS);
    EXPECT_TRUE(m_asserts.Saw("markerBottom"));
}

// The server sends its changers once per map; a second list without the
// reset between replaces the first instead of adding to it.
TEST_F(MlCliMsgTest, ASecondListReplacesTheFirst) {
    CMsgTestBody first;
    first.Byte(2);
    Changer(&first, 1, 2, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN);
    Changer(&first, 2, 3, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN);
    ASSERT_TRUE(Send(first));
    CMsgTestBody second;
    second.Byte(1);
    Changer(&second, 5, 6, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_RAMP);
    ASSERT_TRUE(Send(second));
    EXPECT_EQ(Held(), (std::vector<std::string>{"3:5>6"}));
    TFArray<IFloorChanger*> route;
    EXPECT_FALSE(MlCliContextGet()->FindFloorChangerPath({0, 0, 0}, 1, {0, 0, 0}, 3, &route));
    EXPECT_TRUE(MlCliContextGet()->FindFloorChangerPath({0, 0, 0}, 5, {0, 0, 0}, 6, &route));
    // An empty list drops them all.
    ASSERT_TRUE(Send(CMsgTestBody().Byte(0)));
    EXPECT_TRUE(Held().empty());
}

// A type the client has no markers for is reported; the changer is held
// all the same and takes part in routes.
TEST_F(MlCliMsgTest, AnUnknownTypeIsReported) {
    CMsgTestBody body;
    body.Byte(1);
    Changer(&body, 1, 2, {0, 0, 0}, {0, 0, 0}, 9);
    ASSERT_TRUE(Send(body));
    EXPECT_TRUE(m_asserts.Saw("No valid case for switch variable 'type'"));
    EXPECT_EQ(Held(), (std::vector<std::string>{"1:1>2"}));
}

TEST_F(MlCliMsgTest, RecordsThatDoNotMatchAreDropped) {
    CMsgTestBody held;
    held.Byte(1);
    Changer(&held, 1, 2, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN);
    ASSERT_TRUE(Send(held));
    CMsgTestBody shortElement;
    shortElement.Byte(1).Varint(1).Varint(2).Float(0);
    CMsgTestBody tooMany;
    tooMany.Byte(MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX + 1);
    for (uint32_t i = 0; i <= MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX; ++i)
        Changer(&tooMany, i, i + 1, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN);
    for (const CMsgTestBody* body : {&shortElement, &tooMany}) {
        Send(*body);
        EXPECT_EQ(Held(), (std::vector<std::string>{"1:1>2"}));
    }
    // The most the message may hold.
    CMsgTestBody most;
    most.Byte(MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX);
    for (uint32_t i = 0; i < MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX; ++i)
        Changer(&most, i, i + 1, {0, 0, 0}, {0, 0, 0}, FLOOR_CHANGER_TYPE_PLAIN);
    ASSERT_TRUE(Send(most));
    EXPECT_NE(MlCliContextGet()->GetFloorChanger(2 + MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX - 1), nullptr);
    TFArray<IFloorChanger*> route;
    EXPECT_TRUE(MlCliContextGet()->FindFloorChangerPath({0, 0, 0}, 0, {0, 0, 0}, 200, &route));
    EXPECT_EQ(route.Count(), MAP_LAYOUT_MSG_FLOOR_CHANGERS_MAX);
}

}  // namespace
}  // namespace MapLayoutClient
