// One line of a chat log: a data-link text composed of the optional
// timestamp, the optional channel label and the line's own text, in its
// line kind's colours. An entry of a passive log fades out 45 to 65 seconds
// after its line arrived and then destroys itself.

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Const/ConstTime.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_ENTRY_TEXT_STYLE = 296;
constexpr uint32_t CHAT_ENTRY_TEXT_FLAGS = 0x10;
constexpr uint32_t CHAT_ENTRY_TIME_FORMAT = 5;
constexpr uint32_t CHAT_ENTRY_TIME_COLOR = 0xFF808080;
constexpr uint32_t CHAT_ENTRY_LABEL_COLOR = 0xFFCCCCCC;
constexpr double CHAT_FILE_TIME_PER_SECOND = 10000000.0;

// The channel kind whose label a line kind shows; none for the others.
uint32_t ChatEntryLabelChannel(uint32_t type) {
    switch (type) {
    case 9:
        return 6;
    case 11:
        return 8;
    case 12:
        return 9;
    case 13:
        return 10;
    case 14:
        return 11;
    case 15:
        return 12;
    case 16:
        return 14;
    default:
        return CHAT_CHANNELS;
    }
}

class CLogEntry final : public TFrame<CLogEntry, ILogEntry> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        if (!FrameTestStyles(self, CHAT_LOG_STYLE_PASSIVE))
            FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
        FrameCreate(self, CHAT_ENTRY_TEXT_STYLE, 0, CtlTextDataLinkProc, nullptr);
    }

    void SetLine(uint32_t type, uint64_t time, const char16_t* codedText) override {
        m_time = time;
        const ChatClient::IContext* context = CtCliContextGet();
        const char16_t* text = u"";
        bool stamped = false;
        if (context->GetShowTimestamps()) {
            const std::u16string color = ChatIntColorMarkup(CHAT_ENTRY_TIME_COLOR);
            // The time of day is a coded text: a segment, not a literal.
            text = TextFormat(CHAT_TEXT_TIMESTAMP, TEXT_PARAM_LITERAL1, color.c_str(), TEXT_PARAM_SEGMENT1 + 1,
                              ConstTimeFormatFileTime(time, CHAT_ENTRY_TIME_FORMAT), TEXT_PARAM_END);
            stamped = true;
        }
        const uint32_t labelChannel = ChatEntryLabelChannel(type);
        if (context->GetShowChannelTags() && labelChannel < CHAT_CHANNELS) {
            text = TextConcatCoded(text, ChatIntColored(CHAT_ENTRY_LABEL_COLOR, TextGetCoded(ConstChatChannelGetTag(labelChannel))));
            text = TextConcatId(text, CHAT_TEXT_SEPARATOR);
        }
        else if (stamped) {
            text = TextConcatId(text, CHAT_TEXT_SEPARATOR);
        }
        if (codedText && codedText[0])
            text = TextConcatCoded(text, codedText);
        const uint32_t control = GetChildFrame(0);
        uint32_t textColor = ConstChatDisplayTypeGetPrimary(type);
        uint32_t linkColor = ConstChatDisplayTypeGetSecondary(type);
        FrameSendMsg(control, CTL_TEXT_MSG_SET_TEXT_COLOR, &textColor, nullptr);
        FrameSendMsg(control, CTL_TEXT_MSG_SET_LINK_COLOR, &linkColor, nullptr);
        FrameSendMsg(control, CTL_TEXT_MSG_SET_TEXT_FLAGS, reinterpret_cast<void*>(uintptr_t(CHAT_ENTRY_TEXT_FLAGS)),
                     nullptr);
        ICtlTextDataLink* link = CtlInstanceFromFrame<ICtlTextDataLink>(control);
        link->SetTextStyle(ChatIntTextStyle(context->GetTextSize()));
        link->SetText(text);
        FrameInvalidateNativeSize(ThisFrame());
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        if (hdr.msgId >= FRAME_MSG_EX)
            FrameSendMsg(GetChildFrame(0), hdr.msgId, param, out);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg->notifyId > FRAME_NOTIFY_DESTROY)
            NotifyParent(msg->notifyId, msg->param, msg->data);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 size = FrameGetNativeSizeFit(GetChildFrame(0), {msg->maxWidth, 0});
        msg->answer[0] = size.x;
        msg->answer[1] = size.y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameSetPosAndSize(GetChildFrame(0), {0, 0}, {msg->width, msg->height});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_ADVANCE>, const FrameMsgHdr&, void*, void*) {
        const uint64_t now = TimeGetFileTime();
        const double age = now > m_time ? double(now - m_time) / CHAT_FILE_TIME_PER_SECOND : 0;
        const float opacity = ChatIntPassiveOpacity(age);
        if (opacity < 0)
            FrameDestroy(ThisFrame());
        else
            FrameSetOpacity(ThisFrame(), opacity);
    }

private:
    uint64_t m_time = 0;
};

}  // namespace

}  // namespace Ui::Chat

void ChatLogEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CLogEntry::FrameProc(hdr, param, out);
}
