#pragma once
// The text button's and the selectable row's tests: a decoder whose
// display text names the language and the text id, a parent that logs its
// children's notifications (and may run an action on one), and a fixture
// with a client context, the frame system and mouse and key events in UI
// units.

#include "Engine/Event/EvtOs.h"
#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextDecoderTestUtil.h"
#include "Tests/TestPropContext.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Answers "En <text id>".
class CCtlTextTestDecoder final : public CTextTestDecoder {
public:
    CCtlTextTestDecoder() : CTextTestDecoder(u"En ") {}
};

// A notification the parent heard.
struct CtlTextTestNotify {
    uint32_t notifyId;
    uint32_t param;
    bool operator==(const CtlTextTestNotify&) const = default;
};
inline std::vector<CtlTextTestNotify> s_ctlTextTestNotified;
inline const void* s_ctlTextTestData;
inline uint32_t s_ctlTextTestChild;
// Run when the parent hears the notification.
inline std::map<uint32_t, std::function<void()>> s_ctlTextTestActions;

inline void CtlTextTestParentProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->notifyId >= FRAME_NOTIFY_EX) {
            s_ctlTextTestNotified.push_back({msg->notifyId, msg->param});
            s_ctlTextTestData = msg->data;
            s_ctlTextTestChild = msg->childId;
            const auto action = s_ctlTextTestActions.find(msg->notifyId);
            if (action != s_ctlTextTestActions.end()) {
                const std::function<void()> run = action->second;
                run();
            }
        }
    }
    FrameDefProc(hdr, param, out);
}

class CCtlTextTest : public CTestPropContext {
protected:
    void SetUp() override {
        CTestPropContext::SetUp();
        FrameSystemStart(3);
        TextSetDecoder(&m_decoder);
        m_screen = FrameGetScreenSize();
        // A frame under the root fills the screen.
        m_parent = FrameCreate(0, 0, 0, CtlTextTestParentProc, nullptr);
    }
    void TearDown() override {
        TextSetDecoder(nullptr);
        FrameSystemStop();
        FontMgrGetContext()->Shutdown();
        CTestPropContext::TearDown();
        s_ctlTextTestNotified.clear();
        s_ctlTextTestActions.clear();
        s_ctlTextTestData = nullptr;
        s_ctlTextTestChild = 0;
    }
    // A frame of the class at (100, 100), 200 x 40, laid out.
    uint32_t Make(FFrameProc proc, uint32_t style = 0, const char16_t* codedText = nullptr) {
        const uint32_t id = FrameCreate(m_parent, style, 0, proc, const_cast<char16_t*>(codedText));
        FrameSetPosAndSize(id, {100, 100}, {200, 40});
        Advance();
        return id;
    }
    static void Advance() { FrameSystemAdvance(0.01f, 0.01f, 0.01f); }
    static std::vector<CtlTextTestNotify> Notified() { return std::exchange(s_ctlTextTestNotified, {}); }

    // Mouse events at a point in UI units; buttons is the held mask after it.
    void Mouse(uint32_t id, uint32_t first, Vec2 at, uint32_t buttons) const {
        const EvtOsMousePayload payload{first, 0, at.x / m_screen.x, at.y / m_screen.y, buttons, 0};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
        FrameOnMouseEvent(&record, &payload);
    }
    void Move(Vec2 at, uint32_t buttons = 0) const { Mouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, buttons); }
    void Down(uint32_t button, Vec2 at) const { Mouse(EVENT_OS_MOUSE_DOWN, button, at, 1u << button); }
    void Up(uint32_t button, Vec2 at) const { Mouse(EVENT_OS_MOUSE_UP, button, at, 0); }
    static void Key(uint32_t id, uint32_t key) {
        const EvtOsKeyPayload payload{key, 0, 0, 0};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
        FrameOnKeyEvent(&record, &payload);
    }

    static constexpr Vec2 INSIDE = {150, 120};
    static constexpr Vec2 OUTSIDE = {600, 500};

    CCtlTextTestDecoder m_decoder;
    Vec2 m_screen{};
    uint32_t m_parent = 0;
};
