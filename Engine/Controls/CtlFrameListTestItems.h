#pragma once
// Items and a logging owner for the frame list tests. The item answers a
// native size from its record (optionally wrapping: one line of its height
// per record width), logs the selection layer's messages, asks to be
// selected on a left press or Space and hidden on a right press, and says
// it can no longer be selected when it is disabled while selected. The
// owner logs the list's notifications.

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouseTestFrames.h"

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

inline constexpr uint32_t CTL_FLIST_TEST_KEY_SPACE = 21;

using CtlFlistTestLog = std::vector<std::string>;
inline CtlFlistTestLog s_ctlFlistTestLog;
// Sort keys by item frame id.
inline std::map<uint32_t, int> s_ctlFlistTestKeys;
// Runs after the owner logged a notification of the list.
inline std::function<void(const FrameNotifyMsg&)> s_ctlFlistTestOwnerAction;
// Draws an item when set (the picture test).
inline void (*s_ctlFlistTestPaint)(uint32_t itemId, bool selected, const FramePaintMsg& paint);

// The assertion texts a case expects: none for null.
inline std::vector<std::string> CtlFlistTestTexts(const char* text) {
    return text ? std::vector<std::string>{text} : std::vector<std::string>{};
}

struct CtlFlistTestItemRecord {
    float width = 40;
    float height = 10;
    bool wrap = false;
    int key = 0;
    bool hidden = false;  // hides itself when created
};

class CCtlFlistTestItem final : public TCtlInstance<CCtlFlistTestItem> {
public:
    void OnCreate(const CtlFlistTestItemRecord* record) {
        if (record)
            m_record = *record;
        s_ctlFlistTestKeys[ThisFrame()] = m_record.key;
        FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_BUTTON1);
        if (m_record.hidden)
            FrameShow(ThisFrame(), false);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float lines = m_record.wrap ? std::ceil(m_record.width / msg->maxWidth) : 1;
        msg->answer[0] = std::min(m_record.width, msg->maxWidth);
        msg->answer[1] = lines * m_record.height;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t button = static_cast<const FrameMouseMsg*>(param)->button;
        if (button == 0 && !m_selected)
            NotifyParent(CTL_FRAME_LIST_ITEM_NOTIFY_SELECT, 0, nullptr);
        else if (button == 1)
            NotifyParent(CTL_FRAME_LIST_ITEM_NOTIFY_HIDE, 0, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_KEY_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameKeyMsg*>(param)->key == CTL_FLIST_TEST_KEY_SPACE)
            NotifyParent(CTL_FRAME_LIST_ITEM_NOTIFY_SELECT, 0, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void* param, void*) {
        if (!param && m_selected)
            NotifyParent(CTL_FRAME_LIST_ITEM_NOTIFY_UNSELECTABLE, 0, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (s_ctlFlistTestPaint)
            s_ctlFlistTestPaint(ThisFrame(), m_selected, *static_cast<const FramePaintMsg*>(param));
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        const std::string code = std::to_string(FrameGetChildCode(ThisFrame()));
        if (hdr.msgId == CTL_FRAME_LIST_ITEM_MSG_SELECT) {
            m_selected = true;
            s_ctlFlistTestLog.push_back("select:" + code);
            FrameInvalidate(ThisFrame());
        } else if (hdr.msgId == CTL_FRAME_LIST_ITEM_MSG_DESELECT) {
            m_selected = false;
            s_ctlFlistTestLog.push_back("deselect:" + code);
            FrameInvalidate(ThisFrame());
        }
    }

private:
    CtlFlistTestItemRecord m_record;
    bool m_selected = false;
};

inline constexpr FFrameProc CtlFlistTestItemProc = TCtlInstance<CCtlFlistTestItem>::FrameProc;

// Logs the list's notifications as "list:<id>:<param>", an item's as
// "item:<code>:<id>:<param>".
inline void CtlFlistTestOwnerProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_CHILD_NOTIFY) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->notifyId == CTL_FRAME_LIST_NOTIFY_ITEM) {
            const auto* item = static_cast<const FrameNotifyMsg*>(msg->data);
            s_ctlFlistTestLog.push_back("item:" + std::to_string(item->childCode) + ":" +
                                        std::to_string(item->notifyId) + ":" +
                                        std::to_string(item->param));
        } else if (msg->notifyId >= FRAME_NOTIFY_EX) {
            s_ctlFlistTestLog.push_back("list:" + std::to_string(msg->notifyId) + ":" +
                                        std::to_string(msg->param));
        }
        if (s_ctlFlistTestOwnerAction)
            s_ctlFlistTestOwnerAction(*msg);
    }
    FrameDefProc(hdr, param, out);
}

// An owner frame at (100, 100) holding one list at (0, 0) of size 200 x 300.
class CtlFlistTestBase : public FrameMouseTestBase {
protected:
    static constexpr Vec2 LIST_CORNER{100, 100};
    static constexpr Vec2 LIST_SIZE{200, 300};

    void SetUp() override {
        FrameMouseTestBase::SetUp();
        m_owner = FrameCreate(s_frameMouseTestTop, 0, 0, CtlFlistTestOwnerProc, nullptr);
        FrameSetPosAndSize(m_owner, LIST_CORNER, {400, 400});
    }
    void TearDown() override {
        s_ctlFlistTestOwnerAction = nullptr;
        s_ctlFlistTestPaint = nullptr;
        FrameMouseTestBase::TearDown();
        s_ctlFlistTestLog.clear();
        s_ctlFlistTestKeys.clear();
    }
    uint32_t MakeList(uint32_t style, FFrameProc proc = CtlFrameListProc) {
        m_list = FrameCreate(m_owner, style, 7, proc, nullptr);
        FrameSetPosAndSize(m_list, {0, 0}, LIST_SIZE);
        return m_list;
    }
    uint32_t Add(uint32_t code, CtlFlistTestItemRecord record = {}, uint32_t style = 0) const {
        return CtlFrameListAddItem(m_list, style, code, CtlFlistTestItemProc, &record);
    }
    uint32_t Item(uint32_t code) const { return FrameGetChild(m_list, code); }
    // The items' child codes in sibling order.
    std::vector<uint32_t> Order() const {
        std::vector<uint32_t> codes;
        for (uint32_t item = FrameGetRelated(m_list, FRAME_REL_FIRST_CHILD, 0); item;
             item = FrameGetRelated(m_list, FRAME_REL_NEXT_CHILD, item))
            codes.push_back(FrameGetChildCode(item));
        return codes;
    }
    static CtlFlistTestLog TakeLog() {
        CtlFlistTestLog log;
        log.swap(s_ctlFlistTestLog);
        return log;
    }

    uint32_t m_owner = 0;
    uint32_t m_list = 0;
};
