// The chat options menu of the tab bar: the text size and the filter level
// as drop lists, the timestamps and channel labels as check boxes; each
// change goes straight to the chat context.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextWords.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Ui/Controls/UiDropList.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include <algorithm>

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_OPTIONS_CHOICES = 3;
constexpr uint32_t CHAT_OPTIONS_CHECK_STYLE = CTL_BTN_STYLE_CHECK_BOX | 0x30;
constexpr float CHAT_OPTIONS_INSET = 5;
constexpr float CHAT_OPTIONS_GAP = 5;
constexpr float CHAT_OPTIONS_MIN_WIDTH = 350;

class IMainOptionsMenu {
protected:
    ~IMainOptionsMenu() = default;
};

class CMainOptionsMenu final : public TFrame<CMainOptionsMenu, IMainOptionsMenu>, public ChatClient::IContextNotify {
public:
    ~CMainOptionsMenu() { CtCliContextGet()->RemoveNotify(this); }

    void OnCreate(const void*) {
        const ChatClient::IContext* context = CtCliContextGet();
        const uint32_t self = ThisFrame();
        MakeLabel(CHAT_OPTIONS_CHILD_SIZE_LABEL,
                  TextFormat(CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"Text Size", TEXT_PARAM_END));
        MakeChoices(CHAT_OPTIONS_CHILD_SIZE, CHAT_TEXT_SIZE_FIRST, context->GetTextSize());
        MakeLabel(CHAT_OPTIONS_CHILD_FILTER_LABEL, TextGetCoded(CHAT_TEXT_FILTER_LABEL));
        MakeChoices(CHAT_OPTIONS_CHILD_FILTER, CHAT_TEXT_FILTER_FIRST, context->GetFilterLevel());
        MakeCheck(CHAT_OPTIONS_CHILD_TIMESTAMPS, CHAT_TEXT_TIMESTAMPS, context->GetShowTimestamps());
        MakeCheck(CHAT_OPTIONS_CHILD_CHANNEL_NAMES, CHAT_TEXT_CHANNEL_NAMES, context->GetShowChannelTags());
        FrameEnableMouse(self, 0x17);
        m_ready = true;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!m_ready)
            return;
        ChatClient::IContext* context = CtCliContextGet();
        const bool checked = msg->notifyId == CTL_BTN_NOTIFY_CHECKED;
        const bool check = checked || msg->notifyId == CTL_BTN_NOTIFY_UNCHECKED;
        uint32_t value = 0;
        switch (msg->childCode) {
        case CHAT_OPTIONS_CHILD_SIZE:
            if (msg->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION && CtlDropListGetSelection(msg->childId, &value))
                context->SetTextSize(value);
            break;
        case CHAT_OPTIONS_CHILD_FILTER:
            if (msg->notifyId == CTL_DROP_LIST_NOTIFY_SELECTION && CtlDropListGetSelection(msg->childId, &value))
                context->SetFilterLevel(value);
            break;
        case CHAT_OPTIONS_CHILD_TIMESTAMPS:
            if (check)
                context->SetShowTimestamps(checked);
            break;
        case CHAT_OPTIONS_CHILD_CHANNEL_NAMES:
            if (check)
                context->SetShowChannelTags(checked);
            break;
        default:
            break;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect rect{CHAT_OPTIONS_INSET, CHAT_OPTIONS_INSET, msg->width - CHAT_OPTIONS_INSET,
                       msg->height - CHAT_OPTIONS_INSET};
        const uint32_t pairs[] = {GetChildFrame(CHAT_OPTIONS_CHILD_SIZE_LABEL), GetChildFrame(CHAT_OPTIONS_CHILD_SIZE),
                                  GetChildFrame(CHAT_OPTIONS_CHILD_FILTER_LABEL),
                                  GetChildFrame(CHAT_OPTIONS_CHILD_FILTER), 0, 0};
        ChatIntLayoutPairs(&rect, CHAT_OPTIONS_GAP, CHAT_OPTIONS_GAP, pairs, 6);
        float top = rect.y1 - RowsHeight();
        for (const uint32_t code : {CHAT_OPTIONS_CHILD_TIMESTAMPS, CHAT_OPTIONS_CHILD_CHANNEL_NAMES}) {
            const uint32_t box = GetChildFrame(code);
            const Vec2 size = FrameGetNativeSize(box);
            FrameSetPosAndSize(box, {rect.x0, top - size.y}, size);
            top -= size.y + CHAT_OPTIONS_GAP;
        }
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const float labels = std::max(Size(CHAT_OPTIONS_CHILD_SIZE_LABEL).x, Size(CHAT_OPTIONS_CHILD_FILTER_LABEL).x);
        const float lists = std::max(Size(CHAT_OPTIONS_CHILD_SIZE).x, Size(CHAT_OPTIONS_CHILD_FILTER).x);
        const Vec2 stamps = Size(CHAT_OPTIONS_CHILD_TIMESTAMPS);
        const Vec2 names = Size(CHAT_OPTIONS_CHILD_CHANNEL_NAMES);
        const float width = std::max(labels + CHAT_OPTIONS_GAP + lists, std::max(stamps.x, names.x)) + 10;
        msg->answer[0] = std::max(width, CHAT_OPTIONS_MIN_WIDTH);
        msg->answer[1] = RowsHeight() + stamps.y + names.y + 25;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        ChatIntDrawMenuBackground(ThisFrame(), {0, 0, msg->width, msg->height});
    }

private:
    Vec2 Size(uint32_t code) const { return FrameGetNativeSize(GetChildFrame(code)); }
    float RowsHeight() const {
        return std::max(Size(CHAT_OPTIONS_CHILD_SIZE_LABEL).y, Size(CHAT_OPTIONS_CHILD_SIZE).y) +
               std::max(Size(CHAT_OPTIONS_CHILD_FILTER_LABEL).y, Size(CHAT_OPTIONS_CHILD_FILTER).y) + CHAT_OPTIONS_GAP;
    }
    void MakeLabel(uint32_t code, const char16_t* codedText) {
        const uint32_t label = FrameCreate(ThisFrame(), 0, code, CtlTextFrameProc, nullptr);
        CtlTextSetCodedText(label, codedText);
    }
    void MakeChoices(uint32_t code, uint32_t firstText, uint32_t selected) {
        const uint32_t list = FrameCreate(ThisFrame(), 0, code, UiDropListProc, nullptr);
        if (!list)
            return;
        for (uint32_t value = 0; value < CHAT_OPTIONS_CHOICES; ++value)
            CtlDropListAddEntry(list, value, TextGetCoded(firstText + value));
        CtlDropListSelect(list, selected);
    }
    void MakeCheck(uint32_t code, uint32_t text, bool checked) {
        const uint32_t box =
            CtlBtnCreate(ThisFrame(), CHAT_OPTIONS_CHECK_STYLE, code, CtlBtnDefaultLookProc, TextGetCoded(text));
        if (box)
            CtlBtnSetChecked(box, checked);
    }

    bool m_ready = false;
};

}  // namespace

}  // namespace Ui::Chat

void ChatMainOptionsMenuProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CMainOptionsMenu::FrameProc(hdr, param, out);
}
