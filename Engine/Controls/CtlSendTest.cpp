#include "Engine/Controls/CtlSend.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameInt.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// What the last control message carried.
struct CtlSentMsg {
    uint32_t msgId = 0;
    void* param = nullptr;
    bool hasOut = false;
};

CtlSentMsg s_ctlSent;

// Records each control message; answers getters with 1000 + the message id
// (not 74, whose out is the caller's record).
class CCtlSendProbe final : public TCtlInstance<CCtlSendProbe> {
public:
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        s_ctlSent = {hdr.msgId, param, out != nullptr};
        if (out && hdr.msgId != 74)
            *static_cast<uint32_t*>(out) = 1000 + hdr.msgId;
    }
};

class CtlSendTest : public testing::Test {
protected:
    void SetUp() override {
        FrameSystemStart(3);
        m_id = FrameCreate(0, 0, 0, TCtlInstance<CCtlSendProbe>::FrameProc, nullptr);
    }
    void TearDown() override {
        FrameSystemStop();
        s_ctlSent = {};
    }
    uint32_t m_id = 0;
};

TEST_F(CtlSendTest, EachFunctionSendsItsMessageWithItsParameter) {
    int record = 0;
    void* const mine = &record;
    using FSend = std::function<uint32_t(uint32_t)>;
    auto send = [](void (*fn)(uint32_t, void*), void* param) {
        return FSend([=](uint32_t id) { return fn(id, param), 0u; });
    };
    auto sendVoid = [](void (*fn)(uint32_t)) {
        return FSend([=](uint32_t id) { return fn(id), 0u; });
    };
    struct Case {
        const char* name;
        FSend call;
        uint32_t msgId;
        void* param;
        bool hasOut;
        uint32_t answer;
    } cases[] = {
        {"CtlSendMsg72", sendVoid(CtlSendMsg72), 72, nullptr, false, 0},
        {"CtlGetMsg72", CtlGetMsg72, 72, nullptr, true, 1072},
        {"CtlGetMsg75", CtlGetMsg75, 75, nullptr, true, 1075},
        {"CtlGetMsg76", CtlGetMsg76, 76, nullptr, true, 1076},
        {"CtlGetMsg77", [&](uint32_t id) { return CtlGetMsg77(id, mine); }, 77, mine, true, 1077},
        {"CtlGetMsg79", CtlGetMsg79, 79, nullptr, true, 1079},
        {"CtlSendMsg77", send(CtlSendMsg77, mine), 77, mine, false, 0},
        {"CtlSendMsg78", send(CtlSendMsg78, mine), 78, mine, false, 0},
        {"CtlSendMsg79", send(CtlSendMsg79, mine), 79, mine, false, 0},
        {"CtlSendMsg80", send(CtlSendMsg80, mine), 80, mine, false, 0},
        {"CtlSendMsg81", send(CtlSendMsg81, mine), 81, mine, false, 0},
        {"CtlSendMsg82", send(CtlSendMsg82, mine), 82, mine, false, 0},
        {"CtlSendMsg82Void", sendVoid(CtlSendMsg82Void), 82, nullptr, false, 0},
        {"CtlSendMsg83", send(CtlSendMsg83, mine), 83, mine, false, 0},
        {"CtlSendMsg85", send(CtlSendMsg85, mine), 85, mine, false, 0},
        {"CtlSendMsg86", send(CtlSendMsg86, mine), 86, mine, false, 0},
        {"CtlSendMsg88Void", sendVoid(CtlSendMsg88Void), 88, nullptr, false, 0},
        {"CtlSendMsg90", send(CtlSendMsg90, mine), 90, mine, false, 0},
        {"FrameSendMsgEx1", send(FrameSendMsgEx1, mine), 73, mine, false, 0},
        {"FrameSendMsgEx2", send(FrameSendMsgEx2, mine), 74, mine, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s_ctlSent = {};
        EXPECT_EQ(c.answer, c.call(m_id));
        EXPECT_EQ(c.msgId, s_ctlSent.msgId);
        EXPECT_EQ(c.param, s_ctlSent.param);
        EXPECT_EQ(c.hasOut, s_ctlSent.hasOut);
    }
}

TEST_F(CtlSendTest, RecordGetterHandsTheCallersRecordAsOut) {
    struct {
        uint32_t words[2];
    } record = {{5, 6}};
    // A class on top fills the record's second word.
    FrameAddClass(m_id, [](const FrameMsgHdr* hdr, void* param, void* out) {
        if (hdr->msgId == 74 && out)
            static_cast<uint32_t*>(out)[1] = 60;
        FrameDefProc(hdr, param, out);
    }, 0);
    CtlGetMsg74(m_id, &record);
    EXPECT_EQ(74u, s_ctlSent.msgId);
    EXPECT_EQ(nullptr, s_ctlSent.param);
    EXPECT_EQ(5u, record.words[0]);
    EXPECT_EQ(60u, record.words[1]);
}

TEST_F(CtlSendTest, GetterOfAControlThatDoesNotAnswerGivesZero) {
    // A class on top that takes the message without writing.
    FrameAddClass(m_id, [](const FrameMsgHdr*, void*, void*) {}, 0);
    EXPECT_EQ(0u, CtlGetMsg75(m_id));
    EXPECT_EQ(0u, s_ctlSent.msgId);
}

}  // namespace
