#pragma once
// Frames for the mouse, drag and cursor tests: one procedure that logs the
// mouse messages each frame gets, answers hit tests and drag effects from
// tables and runs an action set for a frame and message first.

#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

struct FrameMouseTestSeen {
    uint32_t frameId;
    uint32_t msgId;
    uint32_t word;    // button, delta, effect, entered flag or first word
    uint32_t second;  // inside, or the second word
    bool operator==(const FrameMouseTestSeen&) const = default;
};

inline std::vector<FrameMouseTestSeen> s_frameMouseTestSeen;
inline std::map<std::pair<uint32_t, uint32_t>, std::function<void()>> s_frameMouseTestActions;
// The element a frame's hit test answers inside its rectangle.
inline std::map<uint32_t, uint32_t> s_frameMouseTestElements;
// The natural size a frame answers.
inline std::map<uint32_t, Vec2> s_frameMouseTestNative;
// The effect a drop target writes.
inline std::map<uint32_t, uint32_t> s_frameMouseTestEffects;
// The mouse messages' flag words and the last drag data seen.
inline std::vector<uint32_t> s_frameMouseTestFlags;
inline void* s_frameMouseTestData;
inline uint32_t s_frameMouseTestTop;

inline void FrameMouseTestLog(const FrameMsgHdr* hdr, void* param) {
    auto log = [hdr](uint32_t word, uint32_t second) {
        s_frameMouseTestSeen.push_back({hdr->frameId, hdr->msgId, word, second});
    };
    switch (hdr->msgId) {
    case FRAME_MSG_MOUSE_DOWN:
    case FRAME_MSG_MOUSE_UP:
    case FRAME_MSG_MOUSE_MOVE:
    case FRAME_MSG_MOUSE_WHEEL:
    case FRAME_MSG_MOUSE_MOVE_CAPTURED: {
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        s_frameMouseTestFlags.push_back(msg->flag);
        log(msg->button, msg->inside);
        break;
    }
    case FRAME_MSG_HIT_TEST: {
        const auto* msg = static_cast<const FrameHitTestMsg*>(param);
        const auto element = s_frameMouseTestElements.find(hdr->frameId);
        if (*msg->answer && element != s_frameMouseTestElements.end())
            *msg->answer = element->second;
        break;
    }
    case FRAME_MSG_GET_NATIVE_SIZE: {
        const auto native = s_frameMouseTestNative.find(hdr->frameId);
        if (native != s_frameMouseTestNative.end()) {
            static_cast<FrameNativeSizeMsg*>(param)->answer[0] = native->second.x;
            static_cast<FrameNativeSizeMsg*>(param)->answer[1] = native->second.y;
        }
        break;
    }
    case FRAME_MSG_KEY_DOWN:
    case FRAME_MSG_KEY_UP:
        log(static_cast<const FrameKeyMsg*>(param)->key, 0);
        break;
    case FRAME_MSG_DRAG_TARGET_MOVE:
    case FRAME_MSG_DRAG_TARGET: {
        auto* msg = static_cast<FrameDragMsg*>(param);
        s_frameMouseTestData = msg->data;
        log(*msg->effectOut, 0);
        *msg->effectOut = s_frameMouseTestEffects[hdr->frameId];
        break;
    }
    case FRAME_MSG_DRAG_SOURCE:
    case FRAME_MSG_DRAG_SOURCE_EFFECT: {
        const auto* msg = static_cast<const FrameDragMsg*>(param);
        s_frameMouseTestData = msg->data;
        log(msg->effect, 0);
        break;
    }
    case FRAME_MSG_DRAG_BEGIN: {
        const auto* msg = static_cast<const FrameDragBeginMsg*>(param);
        s_frameMouseTestData = msg->data;
        log(msg->active, msg->kind);
        break;
    }
    case FRAME_MSG_MOUSE_OVER_CHANGED:
    case FRAME_MSG_TRACK_ELEMENT: {
        const auto* msg = static_cast<const FramePairMsg*>(param);
        log(msg->first, msg->second);
        break;
    }
    case FRAME_MSG_MOUSE_OVER:
    case FRAME_MSG_DRAG_OVER:
    case FRAME_MSG_CURSOR_SHOWN:
    case FRAME_MSG_MOUSE_MOVED:
    case FRAME_MSG_MOVE_BEGIN:
    case FRAME_MSG_MOVE_END:
    case FRAME_MSG_SIZE_BEGIN:
    case FRAME_MSG_SIZE_END:
    case FRAME_MSG_DRAG_VISUAL:
        log(uint32_t(uintptr_t(param)), 0);
        break;
    default: break;
    }
}

inline void FrameMouseTestProc(const FrameMsgHdr* hdr, void* param, void* out) {
    FrameMouseTestLog(hdr, param);
    const auto action = s_frameMouseTestActions.find({hdr->frameId, hdr->msgId});
    if (action != s_frameMouseTestActions.end()) {
        // The action may destroy the frame, and with it this entry.
        const std::function<void()> run = action->second;
        run();
    }
    FrameDefProc(hdr, param, out);
}

class FrameMouseTestBase : public testing::Test {
protected:
    void SetUp() override {
        FrameSystemStart(3);
        m_screen = FrameGetScreenSize();
        // Frames under the root fill the screen: the tests' frames go below this one.
        s_frameMouseTestTop = FrameCreate(0, 0, 0, FrameMouseTestProc, nullptr);
    }
    void TearDown() override {
        FrameSystemStop();
        s_frameMouseTestSeen.clear();
        s_frameMouseTestActions.clear();
        s_frameMouseTestElements.clear();
        s_frameMouseTestEffects.clear();
        s_frameMouseTestNative.clear();
        s_frameMouseTestFlags.clear();
        s_frameMouseTestData = nullptr;
    }
    // A frame at (x0, y0)-(x1, y1) of its parent (by default a frame that
    // fills the screen), on the layer.
    static uint32_t Make(const FrameRect& rect, uint32_t flags, uint32_t parent = 0, uint32_t style = 0,
                         int32_t layer = 0) {
        const uint32_t id =
            FrameCreate(parent ? parent : s_frameMouseTestTop, style, 0, FrameMouseTestProc, nullptr);
        FrameSetPosAndSize(id, {rect.x0, rect.y0}, {rect.x1 - rect.x0, rect.y1 - rect.y0});
        FrameEnableMouse(id, flags);
        FrameSetLayer(id, layer);
        return id;
    }
    static void Advance() { FrameSystemAdvance(0.01f, 0.01f, 0.01f); }
    static void Dispatch(uint32_t id, const void* payload, uint32_t bytes) {
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, bytes, &stop, nullptr};
        FrameOnMouseEvent(&record, payload);
    }
    // Events at a point in UI units.
    void Mouse(uint32_t id, uint32_t first, Vec2 at, uint32_t buttons, uint32_t second = 0) const {
        const EvtOsMousePayload payload{first, second, at.x / m_screen.x, at.y / m_screen.y, buttons, 0};
        Dispatch(id, &payload, sizeof(payload));
    }
    void Move(Vec2 at, uint32_t buttons = 0) const { Mouse(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, buttons); }
    void Down(uint32_t button, Vec2 at, uint32_t buttons, uint32_t doubleClick = 0) const {
        Mouse(EVENT_OS_MOUSE_DOWN, button, at, buttons, doubleClick);
    }
    void Up(uint32_t button, Vec2 at, uint32_t buttons) const { Mouse(EVENT_OS_MOUSE_UP, button, at, buttons); }
    // Move, press and release of button 0 at the point.
    void Click(Vec2 at) const {
        Move(at);
        Down(0, at, 1);
        Up(0, at, 0);
    }
    // The messages of one id since the last call.
    static std::vector<FrameMouseTestSeen> Take(uint32_t msgId) {
        std::vector<FrameMouseTestSeen> taken;
        std::erase_if(s_frameMouseTestSeen, [&taken, msgId](const FrameMouseTestSeen& seen) {
            if (seen.msgId != msgId)
                return false;
            taken.push_back(seen);
            return true;
        });
        return taken;
    }
    static void Key(uint32_t id, uint32_t key) {
        const EvtOsKeyPayload payload{key, 0, 0, 0};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
        FrameOnKeyEvent(&record, &payload);
    }
    static std::vector<FrameMouseTestSeen> TakeAll() {
        std::vector<FrameMouseTestSeen> taken;
        taken.swap(s_frameMouseTestSeen);
        return taken;
    }

    Vec2 m_screen{};
};

using FrameMouseTestLogged = std::vector<FrameMouseTestSeen>;
