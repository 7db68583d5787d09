#pragma once
// The drop list tests' classes: a skin stacked on the drop list that
// answers its questions (the popup hangs below the drop list, or above it
// without room, never narrower than it), a popup stacked on the scroll view
// that takes the decoration, and an entry whose create data is its text,
// 8 units wide a character and 20 high, which reports presses and hovering.
// On a device the skin paints the box and the entries their colour and
// text.

#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameText.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"

#include <algorithm>
#include <string>
#include <vector>

inline constexpr float CTL_DROP_LIST_TEST_CHAR_WIDTH = 8;
inline constexpr float CTL_DROP_LIST_TEST_ENTRY_HEIGHT = 20;
// An entry's test message: it asks to be placed again in a sorted list.
inline constexpr uint32_t CTL_DROP_LIST_TEST_ENTRY_MSG_RESORT = 90;
// An entry's test message: out std::u16string*, its text.
inline constexpr uint32_t CTL_DROP_LIST_TEST_ENTRY_MSG_TEXT = 91;

struct CtlDropListTestHighlight {
    uint32_t entryCode;
    bool on;
    bool operator==(const CtlDropListTestHighlight&) const = default;
};

// What the test classes heard, and how the skin answers.
struct CtlDropListTestLog {
    std::vector<CtlDropListTestHighlight> highlights;
    std::vector<uintptr_t> popupChanged;  // message 86 to the drop list
    std::vector<uintptr_t> decorations;   // message 86 to the popup
    CtlDropListPopupRectMsg popupRect{};
    bool answers = true;
    CtlDropListMargins margins{2, 2, 20, 2};
};
inline CtlDropListTestLog s_ctlDropListTest;

// ARGB.
inline constexpr uint32_t CTL_DROP_LIST_TEST_BOX = 0xFF505050;
inline constexpr uint32_t CTL_DROP_LIST_TEST_ENTRY = 0xFF203040;
inline constexpr uint32_t CTL_DROP_LIST_TEST_HIGHLIGHT = 0xFF2080C0;

// A quad of one colour over the paint rectangle.
inline void CtlDropListTestPaint(uint32_t frameId, const void* param, uint32_t argb) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    CIGrMaterial* material = GrBuildColorMaterial(argb, 0x5E000, 0, 68, MEM_ARENA_DEFAULT);
    FrameSetContentQuad(frameId, {msg->x0, msg->y0, msg->x1, msg->y1}, material, {1, 1}, {0, 0}, 0);
    GrMaterialRelease(material);
}

class CCtlDropListTestEntry final : public TCtlInstance<CCtlDropListTestEntry> {
public:
    void OnCreate(const char16_t* text) {
        m_text = text ? text : u"";
        if (!FrameTestStyles(ThisFrame(), 0x100))
            FrameEnableMouse(ThisFrame(), FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = CTL_DROP_LIST_TEST_CHAR_WIDTH * float(m_text.size());
        msg->answer[1] = CTL_DROP_LIST_TEST_ENTRY_HEIGHT;
    }
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t colour = m_highlighted ? CTL_DROP_LIST_TEST_HIGHLIGHT : CTL_DROP_LIST_TEST_ENTRY;
        CtlDropListTestPaint(ThisFrame(), param, colour);
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        FrameSetText(ThisFrame(), m_text.c_str(), uint32_t(m_text.size()), {msg->x0 + 4, msg->y0, msg->x1, msg->y1},
                     FRAME_TEXT_CENTER_Y, FRAME_TEXT_STYLE_DEFAULT, 0, 0xFFFFFFFF, nullptr, 1);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameMouseMsg*>(param)->button == 0)
            NotifyParent(CTL_DROP_LIST_ITEM_NOTIFY_PICKED, 0, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        NotifyParent(CTL_DROP_LIST_ITEM_NOTIFY_HOVERED, uint32_t(uintptr_t(param)), nullptr);
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        if (hdr.msgId == CTL_DROP_LIST_ITEM_MSG_HIGHLIGHT) {
            m_highlighted = param != nullptr;
            s_ctlDropListTest.highlights.push_back({FrameGetChildCode(ThisFrame()), m_highlighted});
            FrameInvalidate(ThisFrame());
        }
        else if (hdr.msgId == CTL_DROP_LIST_TEST_ENTRY_MSG_RESORT)
            NotifyParent(CTL_DROP_LIST_ITEM_NOTIFY_RESORT, 0, nullptr);
        else if (hdr.msgId == CTL_DROP_LIST_TEST_ENTRY_MSG_TEXT)
            *static_cast<std::u16string*>(out) = m_text;
    }

private:
    std::u16string m_text;
    bool m_highlighted = false;
};

inline void CtlDropListTestEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlDropListTestEntry>::FrameProc(hdr, param, out);
}

// A scroll view whose entries take its width, with a bar on the right when
// they do not fit. It takes the decoration: the view would hand message 86
// to its content.
inline void CtlDropListTestPopupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        const auto* query = static_cast<const FrameClassQuery*>(param);
        *query->style |= CTL_VIEW_STYLE_FILL_WIDTH | CTL_VIEW_STYLE_SCROLL_ON_RIGHT;
        *query->baseProcOut = CtlViewBaseProc;
        return;
    }
    if (hdr->msgId == CTL_DROP_LIST_POPUP_MSG_DECORATION) {
        s_ctlDropListTest.decorations.push_back(uintptr_t(param));
        return;
    }
    FrameDefProc(hdr, param, out);
}

// Below the drop list when the screen has room for the popup there, else
// above; from its left edge, at least as wide.
inline FrameRect CtlDropListTestPlace(uint32_t dropListId, const CtlDropListPopupRectMsg& msg) {
    const FrameRect& box = msg.controlRect;
    const Vec2 size = msg.popupNativeSize;
    const bool below = FrameLocalToScreenRect(dropListId, box).y0 - size.y >= 0;
    return {box.x0, below ? box.y0 - size.y : box.y1, std::max(box.x1, box.x0 + size.x),
            below ? box.y0 : box.y1 + size.y};
}

// The open popup's entry codes from the top.
inline std::vector<uint32_t> CtlDropListTestPopupCodes(uint32_t dropListId) {
    const uint32_t content = CtlViewGetContentFrameId(FrameGetChild(dropListId, CTL_DROP_LIST_CHILD_POPUP));
    std::vector<uint32_t> codes;
    for (uint32_t item = FrameGetRelated(content, FRAME_REL_FIRST_CHILD, 0); item;
         item = FrameGetRelated(content, FRAME_REL_NEXT_CHILD, item))
        codes.push_back(FrameGetChildCode(item));
    return codes;
}

inline void CtlDropListTestSkinProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlDropListBaseProc;
        return;
    }
    CtlDropListTestLog& log = s_ctlDropListTest;
    const auto answer = [out](FFrameProc proc) { *static_cast<FFrameProc*>(out) = proc; };
    switch (log.answers ? hdr->msgId : 0) {
    case CTL_DROP_LIST_MSG_GET_ENTRY_PROC: answer(CtlDropListTestEntryProc); return;
    case CTL_DROP_LIST_MSG_GET_CONTENT_PROC: answer(CtlFrameListProc); return;
    case CTL_DROP_LIST_MSG_GET_VIEW_PROC: answer(CtlDropListTestPopupProc); return;
    case CTL_DROP_LIST_MSG_GET_POPUP_RECT: {
        const auto* msg = static_cast<const CtlDropListPopupRectMsg*>(param);
        log.popupRect = *msg;
        *msg->popupRect = CtlDropListTestPlace(hdr->frameId, *msg);
        return;
    }
    case CTL_DROP_LIST_MSG_GET_LABEL_MARGINS: *static_cast<CtlDropListMargins*>(out) = log.margins; return;
    case CTL_DROP_LIST_MSG_POPUP_CHANGED: log.popupChanged.push_back(uintptr_t(param)); break;
    case FRAME_MSG_PAINT: CtlDropListTestPaint(hdr->frameId, param, CTL_DROP_LIST_TEST_BOX); break;
    default: break;
    }
    FrameDefProc(hdr, param, out);
}
