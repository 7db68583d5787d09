/*
 * Builds a text control that has its new texts censored in place before they are shown. Creation
 * switches on the control's edit hook and registers with the chat context. From then on the
 * control's edited notification brings each text here for filtering, and a changed filter level
 * asks the control to refresh.
 */
#include "Game/Ui/Controls/CtlFilteredText.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Const/ConstFilter.h"

namespace {

class CCtlFilteredText final : public TCtlInstance<CCtlFilteredText>, public ChatClient::IContextNotify {
public:
    // The context holds a plain pointer to this object, so it must be taken back before the object
    // goes.
    ~CCtlFilteredText() { CtCliContextGet()->RemoveNotify(this); }

    // The text control asks its owner about every new text from now on.
    void OnCreate(const void*) {
        FrameSendMsg(ThisFrame(), CTL_TEXT_MSG_SET_EDIT_HOOK, reinterpret_cast<void*>(uintptr_t(1)), nullptr);
        CtCliContextGet()->AddNotify(this);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_NOTIFY_SELF>, const FrameMsgHdr&, void* param, void* out) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!msg || msg->notifyId != CTL_TEXT_NOTIFY_EDITED)
            return;
        // The answer is 1 even when the text is empty and nothing is filtered.
        if (out)
            *static_cast<uint32_t*>(out) = 1;
        auto* text = static_cast<TFArray<char16_t>*>(msg->data);
        if (text && text->Count())
            ConstFilterChat(text->Ptr(), CtCliContextGet()->GetFilterLevel());
    }

    void OnFilterLevelChanged(uint32_t, uint32_t) override { FrameSendMsg(ThisFrame(), CTL_TEXT_MSG_REFRESH, nullptr, nullptr); }
};

}  // namespace

void CtlFilteredTextProc(const FrameMsgHdr* hdr, void* param, void* out) {
    if (hdr && hdr->msgId == FRAME_MSG_GET_BASE_CLASS) {
        if (auto* query = static_cast<FrameClassQuery*>(param)) {
            *query->baseProcOut = CtlTextFrameProc;
            *query->baseCreateParamOut = query->createParam;
        }
        return;
    }
    CCtlFilteredText::FrameProc(hdr, param, out);
}
