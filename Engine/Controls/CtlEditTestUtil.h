#pragma once
// The edit's tests: a fixture with the buttons' client context, decoder
// (answering "En <text id>" at once) and notification log, edits under a
// parent that fills the screen, typed characters, keys, mouse events with
// modifiers, input-method events, the game pad, and the edit's object.

#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlEditInt.h"

#include "Engine/Controls/CtlBtnTestUtil.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Input/InputAltText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// A class stacked on the edit that takes the parts and texts it is asked to
// paint instead of the edit (so that nothing needs a device) and may name
// the input-method windows' classes.
struct CtlEditTestPart {
    uint32_t part;
    FrameRect rect;
    uint32_t layer;
};
struct CtlEditTestDrawn {
    std::u16string text;
    FrameRect rect;
    uint32_t flags;
    uint32_t hint;
};
inline std::vector<CtlEditTestPart> s_ctlEditTestParts;
inline std::vector<CtlEditTestDrawn> s_ctlEditTestDrawn;
inline CtlEditImeClasses s_ctlEditTestImeClasses;
inline bool s_ctlEditTestNamesImeClasses;

inline void CtlEditTestSkinProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlEdit;
        return;
    }
    if (hdr->msgId == FRAME_MSG_PAINT_PART) {
        const auto* msg = static_cast<const FramePaintPartMsg*>(param);
        s_ctlEditTestParts.push_back({msg->kind, {msg->x0, msg->y0, msg->x1, msg->y1}, msg->extra});
        return;
    }
    if (hdr->msgId == CTL_EDIT_MSG_DRAW_TEXT) {
        const auto* msg = static_cast<const FrameTextMsg*>(param);
        s_ctlEditTestDrawn.push_back({std::u16string(msg->text, msg->value), {msg->x0, msg->y0, msg->x1, msg->y1},
                                      msg->words[0], msg->words[2]});
        return;
    }
    if (hdr->msgId == CTL_EDIT_MSG_GET_IME_CLASSES && s_ctlEditTestNamesImeClasses) {
        *static_cast<CtlEditImeClasses*>(out) = s_ctlEditTestImeClasses;
        return;
    }
    FrameDefProc(hdr, param, out);
}

// A window class that logs the records it is handed (message 72) and has
// a natural size.
inline std::vector<std::pair<uint32_t, const void*>> s_ctlEditTestWindowRecords;
inline Vec2 s_ctlEditTestWindowSize = {60, 20};
inline void CtlEditTestWindowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_EX)
        s_ctlEditTestWindowRecords.push_back({FrameGetChildCode(hdr->frameId), param});
    if (hdr->msgId == FRAME_MSG_GET_NATIVE_SIZE) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        answer[0] = s_ctlEditTestWindowSize.x;
        answer[1] = s_ctlEditTestWindowSize.y;
        return;
    }
    FrameDefProc(hdr, param, out);
}

inline constexpr Vec2 CTL_EDIT_TEST_POS = {100, 100};
inline constexpr Vec2 CTL_EDIT_TEST_SIZE = {200, 30};

class CCtlEditTest : public CCtlBtnTestBase {
protected:
    void TearDown() override {
        CCtlBtnTestBase::TearDown();
        s_ctlEditTestParts.clear();
        s_ctlEditTestDrawn.clear();
        s_ctlEditTestWindowRecords.clear();
        s_ctlEditTestNamesImeClasses = false;
        s_ctlEditTestImeClasses = {};
    }
    // An edit of child code 7 at the test place, laid out.
    uint32_t Make(uint32_t style = 0, FFrameProc proc = CtlEdit) const {
        const uint32_t id = FrameCreate(m_parent, style, 7, proc, nullptr);
        FrameSetPosAndSize(id, CTL_EDIT_TEST_POS, CTL_EDIT_TEST_SIZE);
        Advance();
        return id;
    }
    static CCtlEdit* Object(uint32_t id) {
        CFrame* frame = FrameIdGet(id);
        return frame ? static_cast<CCtlEdit*>(frame->classes[0].instance) : nullptr;
    }
    static std::u16string Text(uint32_t id) {
        char16_t buffer[512] = {};
        CtlEditGetText(id, buffer, 512);
        return buffer;
    }
    static std::u16string Display(uint32_t id) {
        char16_t buffer[512] = {};
        CtlEditGetDisplayText(id, buffer, 512);
        return buffer;
    }
    // {cursor, anchor}.
    static std::pair<uint32_t, uint32_t> Selection(uint32_t id) {
        const CCtlEdit* edit = Object(id);
        return edit ? std::pair{edit->CursorIndex(), edit->SelectionIndex()} : std::pair{~0u, ~0u};
    }
    static void Dispatch(void (*handler)(const EvtRecord*, const void*), uint32_t eventId, const void* payload,
                         uint32_t bytes) {
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, eventId, bytes, &stop, nullptr};
        handler(&record, payload);
    }
    // Each unit as a typed character, to the focus.
    static void Type(const std::u16string& text) {
        for (const char16_t unit : text) {
            const EvtOsKeyPayload payload{unit, 0, 0, 0};
            Dispatch(FrameOnCharEvent, EVENT_CHAR, &payload, sizeof(payload));
        }
    }
    static void TypeUnit(uint32_t character) {
        const EvtOsKeyPayload payload{character, 0, 0, 0};
        Dispatch(FrameOnCharEvent, EVENT_CHAR, &payload, sizeof(payload));
    }
    // A mouse event at a point in UI units with modifiers.
    void MouseAt(uint32_t eventId, uint32_t first, Vec2 at, uint32_t buttons, uint32_t second = 0,
                 uint32_t modifiers = 0) const {
        const EvtOsMousePayload payload{first, second, at.x / m_screen.x, at.y / m_screen.y, buttons, modifiers};
        Dispatch(FrameOnMouseEvent, eventId, &payload, sizeof(payload));
    }
    // A press and release of the first button at x of the edit's middle line.
    void ClickAt(float x, uint32_t modifiers = 0, uint32_t doubleClick = 0) const {
        const Vec2 at = {CTL_EDIT_TEST_POS.x + x, CTL_EDIT_TEST_POS.y + CTL_EDIT_TEST_SIZE.y / 2};
        MouseAt(EVENT_OS_MOUSE_MOVE, EVT_OS_MOUSE_MOTION, at, 0);
        MouseAt(EVENT_OS_MOUSE_DOWN, 0, at, 1, doubleClick, modifiers);
        MouseAt(EVENT_OS_MOUSE_UP, 0, at, 0);
    }
    // The width of the start of the edit's text as the edit measures it.
    static float Width(const std::u16string& text) {
        return text.empty() ? 0
                            : FrameMeasureText(1, text.c_str(), uint32_t(text.size()), {0, 0, 100000, 100000},
                                               FRAME_TEXT_SINGLE_LINE, FRAME_TEXT_STYLE_DEFAULT, 0, nullptr)
                                  .x;
    }
    static void Send(uint32_t id, uint32_t msgId, const void* param, void* out = nullptr) {
        FrameSendMsg(id, msgId, const_cast<void*>(param), out);
    }
    static uint32_t Word(uint32_t id, uint32_t msgId, const void* param = nullptr) {
        uint32_t word = 0xDEAD;
        FrameSendMsg(id, msgId, const_cast<void*>(param), &word);
        return word;
    }
    static void Paint() {
        Advance();
        FrameContentPaint(1, 2);
    }
};
