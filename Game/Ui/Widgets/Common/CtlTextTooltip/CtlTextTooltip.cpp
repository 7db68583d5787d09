/*
 * Shows a text that fills its frame and opens a tool-tip when the mouse is over it. Creation makes
 * the text child, and later control messages either go on to that child or change what is kept
 * here: the tool-tip's text and whether it is coded. That state is used only on hover, so it can
 * be set at any time after creation. The free functions at the end wrap the messages.
 */
#include "Game/Ui/Widgets/Common/CtlTextTooltip/CtlTextTooltip.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Ui/Controls/CtlTooltip.h"

#include <string>

namespace {

constexpr uint32_t TEXT_TOOL_TIP_TEXT_FRAME_STYLE = 40;
constexpr uint32_t TEXT_TOOL_TIP_MOUSE_OVER = 16;
constexpr uint32_t TEXT_TOOL_TIP_LAST_TEXT_MSG = 93;

class CTextToolTip final : public TCtlInstance<CTextToolTip> {
public:
    void OnCreate(const char16_t* text) {
        const uint32_t self = ThisFrame();
        const CtlTextRecord record{text};
        FrameCreate(self, TEXT_TOOL_TIP_TEXT_FRAME_STYLE, TEXT_TOOL_TIP_CHILD_TEXT, CtlTextFrameProc,
                    const_cast<CtlTextRecord*>(&record));
        // The mouse is taken from the start, whether or not there is a tool-tip text, so the hover
        // handler has to turn an empty one away.
        FrameEnableMouse(self, TEXT_TOOL_TIP_MOUSE_OVER);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (!param || m_toolTip.empty())
            return;
        if (!m_coded) {
            CtlDialogCreateToolTipText(ThisFrame(), TEXT_TOOL_TIP_CHILD_TOOL_TIP, m_toolTip.c_str());
            return;
        }
        // A coded text cannot go through the literal text helper, so the tool-tip is built from a
        // text control that gets it in its create record.
        CtlTextRecord record{m_toolTip.c_str()};
        CtlDialogCreateToolTip(ThisFrame(), TEXT_TOOL_TIP_CHILD_TOOL_TIP, {0, CtlTextFrameProc, &record});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t text = GetChildFrame(TEXT_TOOL_TIP_CHILD_TEXT))
            FrameSetPosAndSize(text, {0, 0}, {sized->width, sized->height});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
        TCtlInstanceMeasureFromContent(hdr, param);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        // Message 90 goes to the child with its param and out untouched, 94 is handled below, and
        // 96 has no case and asserts.
        if (hdr.msgId <= TEXT_TOOL_TIP_LAST_TEXT_MSG) {
            FrameSendMsg(GetChildFrame(TEXT_TOOL_TIP_CHILD_TEXT), hdr.msgId, param, out);
            return;
        }
        switch (hdr.msgId) {
        case TEXT_TOOL_TIP_MSG_SET_TOOL_TIP:
        case TEXT_TOOL_TIP_MSG_SET_CODED_TOOL_TIP:
            // The text is copied, and null is stored as empty, which switches the tool-tip off.
            // The flag is set with it, so the latest message decides both text and kind.
            m_toolTip = param ? static_cast<const char16_t*>(param) : u"";
            m_coded = hdr.msgId == TEXT_TOOL_TIP_MSG_SET_CODED_TOOL_TIP;
            break;
        case TEXT_TOOL_TIP_MSG_SET_TEXT_STYLE:
            if (param)
                CtlTextSetStyle(GetChildFrame(TEXT_TOOL_TIP_CHILD_TEXT), *static_cast<const int32_t*>(param));
            break;
        default: ASSERTMSG(false, "Unspported message id"); break;
        }
    }

private:
    std::u16string m_toolTip;
    bool m_coded = false;
};

}  // namespace

void TextToolTipProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CTextToolTip>::FrameProc(hdr, param, out);
}

void TextToolTipSetToolTip(uint32_t frameId, const char16_t* text) {
    FrameSendMsg(frameId, TEXT_TOOL_TIP_MSG_SET_TOOL_TIP, const_cast<char16_t*>(text), nullptr);
}

void TextToolTipSetCodedToolTip(uint32_t frameId, const char16_t* codedText) {
    FrameSendMsg(frameId, TEXT_TOOL_TIP_MSG_SET_CODED_TOOL_TIP, const_cast<char16_t*>(codedText), nullptr);
}

void TextToolTipSetTextStyle(uint32_t frameId, int32_t style) {
    FrameSendMsg(frameId, TEXT_TOOL_TIP_MSG_SET_TEXT_STYLE, &style, nullptr);
}
