#pragma once
// The message box's tests: texts and labels through the text controls'
// test decoder (answering "<prefix><text id>" at once), so that the labels
// "_1", "_2", "_3" and "_4" of accept, cancel, third button and check box
// have the hot keys 1 to 4.

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Text/Text.h"

#include <cstdint>

// The text id of the message; it ends the decoded text.
inline constexpr uint32_t CTL_MESSAGE_BOX_TEST_TEXT_ID = 9;

// A class stacked on the box that names the class of some of its children.
template <FFrameProc CtlMessageBoxProcs::*Field, FFrameProc Proc>
void CtlMessageBoxTestNamingProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        *static_cast<const FrameClassQuery*>(param)->baseProcOut = CtlMessageBoxFrameProc;
        return;
    }
    if (hdr->msgId == CTL_MESSAGE_BOX_MSG_GET_PROCS && out)
        static_cast<CtlMessageBoxProcs*>(out)->*Field = Proc;
    FrameDefProc(hdr, param, out);
}

inline void CtlMessageBoxTestSend(uint32_t boxId, uint32_t msgId, const void* param) {
    FrameSendMsg(boxId, msgId, const_cast<void*>(param), nullptr);
}

// Sets the message (the prefix then the text id) and the labels of every
// button the box has.
inline void CtlMessageBoxTestFill(uint32_t boxId, CCtlTextTestDecoder* decoder, const char16_t* message) {
    decoder->m_prefix = message;
    CtlMessageBoxTestSend(boxId, CTL_MESSAGE_BOX_MSG_SET_TEXT, TextGetCoded(CTL_MESSAGE_BOX_TEST_TEXT_ID));
    decoder->m_prefix = u"_";
    const struct {
        uint32_t msgId;
        uint32_t childCode;
        uint32_t textId;
    } labels[] = {
        {CTL_MESSAGE_BOX_MSG_SET_ACCEPT_LABEL, CTL_MESSAGE_BOX_CHILD_ACCEPT, 1},
        {CTL_MESSAGE_BOX_MSG_SET_CANCEL_LABEL, CTL_MESSAGE_BOX_CHILD_CANCEL, 2},
        {CTL_MESSAGE_BOX_MSG_SET_THIRD_LABEL, CTL_MESSAGE_BOX_CHILD_THIRD, 3},
        {CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL, CTL_MESSAGE_BOX_CHILD_CHECK, 4},
    };
    for (const auto& label : labels) {
        if (FrameGetChild(boxId, label.childCode))
            CtlMessageBoxTestSend(boxId, label.msgId, TextGetCoded(label.textId));
    }
}
