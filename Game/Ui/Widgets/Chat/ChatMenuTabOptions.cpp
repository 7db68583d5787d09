// A tab's options menu: its name in an edit (every keystroke renames the
// tab) above a list of the channel kinds the tab may show, each a check
// box.

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include <algorithm>

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_TAB_OPTIONS_EDIT_STYLE = 0x1030;
constexpr uint32_t CHAT_TAB_OPTIONS_CHECK_STYLE = CTL_BTN_STYLE_CHECK_BOX | 0x30;
constexpr uint32_t CHAT_TAB_OPTIONS_LIST_STYLE = 0x30;
constexpr float CHAT_TAB_OPTIONS_INSET = 5;
constexpr float CHAT_TAB_OPTIONS_GAP = 5;
constexpr float CHAT_TAB_OPTIONS_LIST_MIN_WIDTH = 100;
constexpr float CHAT_TAB_OPTIONS_SEPARATOR = 3;
constexpr uint32_t CHAT_TAB_OPTIONS_SEPARATOR_COLOR = 0xFF606870;
constexpr int32_t CHAT_FILTER_SEPARATOR = -1;

// The kinds in the order shown, a separator before the less used ones.
constexpr int32_t CHAT_TAB_FILTERS[] = {6, 8, 10, 11, 12, 14, CHAT_FILTER_SEPARATOR, 0, 1, 3, 7};

class CTabOptionMenu final : public TFrame<CTabOptionMenu, ITabOptionMenu>, public ChatClient::IContextNotify {
public:
    ~CTabOptionMenu() {
        if (m_tab)
            CtCliContextGet()->RemoveNotify(this);
    }

    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        const uint32_t edit = FrameCreate(self, CHAT_TAB_OPTIONS_EDIT_STYLE, CHAT_TAB_OPTIONS_CHILD_NAME,
                                          CtlEditBoxProc, nullptr);
        const uint32_t elements = CHAT_TAB_NAME_LENGTH;
        if (edit)
            FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, const_cast<uint32_t*>(&elements), nullptr);
        FrameCreate(self, CHAT_TAB_OPTIONS_LIST_STYLE, CHAT_TAB_OPTIONS_CHILD_LIST, TCtlInstance<CFilterList>::FrameProc,
                    nullptr);
        FrameEnableMouse(self, CHAT_MOUSE_BUTTONS);
    }

    void SetTab(ChatClient::ITab* tab) override {
        ASSERTMSG(!m_tab, "!m_tab");
        if (m_tab || !tab)
            return;
        m_tab = tab;
        ShowName();
        const uint32_t edit = GetChildFrame(CHAT_TAB_OPTIONS_CHILD_NAME);
        FrameSetFocus(FrameGetChild(edit, CTL_EDIT_BOX_CHILD_EDIT));
        const uint32_t list = GetChildFrame(CHAT_TAB_OPTIONS_CHILD_LIST);
        for (const int32_t kind : CHAT_TAB_FILTERS) {
            if (kind == CHAT_FILTER_SEPARATOR)
                continue;
            ASSERTMSG(ConstChatChannelIsFilter(uint32_t(kind)), "ConstChatChannelIsFilter(filter.channel)");
            const uint32_t box = CtlBtnCreate(list, CHAT_TAB_OPTIONS_CHECK_STYLE, uint32_t(kind),
                                              CtlBtnDefaultLookProc, ChatIntChannelName(uint32_t(kind)));
            if (box)
                CtlBtnSetChecked(box, tab->IsFiltered(uint32_t(kind)));
        }
        m_filling = false;
        CtCliContextGet()->AddNotify(this);
        FrameInvalidateLayout(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (!m_tab || m_filling)
            return;
        if (msg->childCode == CHAT_TAB_OPTIONS_CHILD_NAME)
            OnNameNotify(*msg);
        else if (msg->childCode == CHAT_TAB_OPTIONS_CHILD_LIST && msg->data)
            OnFilterNotify(*static_cast<const FrameNotifyMsg*>(msg->data));
    }

    // ChatClient::IContextNotify
    void OnTabRenamed(ChatClient::ITab* tab) override {
        if (tab == m_tab && !m_renaming)
            ShowName();
    }
    void OnTabDestroyed(ChatClient::ITab* tab) override {
        if (tab == m_tab)
            FrameDestroy(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const float width = std::max(0.0f, msg->width - 2 * CHAT_TAB_OPTIONS_INSET);
        float top = msg->height - CHAT_TAB_OPTIONS_INSET;
        const uint32_t edit = GetChildFrame(CHAT_TAB_OPTIONS_CHILD_NAME);
        const float editHeight = FrameGetNativeSize(edit).y;
        FrameSetPosAndSize(edit, {CHAT_TAB_OPTIONS_INSET, top - editHeight}, {width, editHeight});
        top -= editHeight + CHAT_TAB_OPTIONS_GAP;
        const uint32_t list = GetChildFrame(CHAT_TAB_OPTIONS_CHILD_LIST);
        const float listHeight = FrameGetNativeSize(list).y;
        FrameSetPosAndSize(list, {CHAT_TAB_OPTIONS_INSET, top - listHeight}, {width, listHeight});
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 edit = FrameGetNativeSize(GetChildFrame(CHAT_TAB_OPTIONS_CHILD_NAME));
        const Vec2 list = FrameGetNativeSize(GetChildFrame(CHAT_TAB_OPTIONS_CHILD_LIST));
        msg->answer[0] = std::max(edit.x, std::max(list.x, CHAT_TAB_OPTIONS_LIST_MIN_WIDTH)) + 10;
        msg->answer[1] = edit.y + CHAT_TAB_OPTIONS_GAP + list.y + 10;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        ChatIntDrawMenuBackground(ThisFrame(), {0, 0, msg->width, msg->height});
    }

private:
    // The check boxes top-down, 5 apart, with a line where the table has
    // its separator.
    class CFilterList final : public TCtlInstance<CFilterList> {
    public:
        void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
            const auto* msg = static_cast<const FrameSizedMsg*>(param);
            Walk(msg->height, msg->width, true);
        }
        void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
            auto* msg = static_cast<FrameNativeSizeMsg*>(param);
            float width = 0;
            msg->answer[1] = -Walk(0, 0, false, &width);
            msg->answer[0] = width;
        }
        void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
            UiCommonDrawSolid(ThisFrame(), {0, m_separatorY - 1, FrameGetSize(ThisFrame()).x, m_separatorY}, 0,
                              CHAT_TAB_OPTIONS_SEPARATOR_COLOR);
        }
        void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
            NotifyParent(FRAME_NOTIFY_EX, 0, param);
        }

    private:
        // From top down; answers the y below the last box.
        float Walk(float top, float width, bool place, float* widest = nullptr) {
            float y = top;
            bool first = true;
            for (const int32_t kind : CHAT_TAB_FILTERS) {
                if (kind == CHAT_FILTER_SEPARATOR) {
                    y -= CHAT_TAB_OPTIONS_SEPARATOR;
                    m_separatorY = y + CHAT_TAB_OPTIONS_SEPARATOR / 2;
                    continue;
                }
                const uint32_t box = GetChildFrame(uint32_t(kind));
                if (!box)
                    continue;
                const Vec2 size = FrameGetNativeSize(box);
                if (!first)
                    y -= CHAT_TAB_OPTIONS_GAP;
                first = false;
                if (place)
                    FrameSetPosAndSize(box, {0, y - size.y}, {std::max(size.x, width), size.y});
                if (widest)
                    *widest = std::max(*widest, size.x);
                y -= size.y;
            }
            return y;
        }
        float m_separatorY = 0;
    };

    void ShowName() {
        const uint32_t edit = GetChildFrame(CHAT_TAB_OPTIONS_CHILD_NAME);
        CtlEditSetText(edit, m_tab->GetNameRaw());
        CtlEditSetSelection(edit, 0, uint32_t(std::char_traits<char16_t>::length(m_tab->GetNameRaw())));
    }

    void OnNameNotify(const FrameNotifyMsg& msg) {
        if (msg.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
            char16_t name[CHAT_TAB_NAME_LENGTH] = {};
            CtlEditGetText(msg.childId, name, CHAT_TAB_NAME_LENGTH);
            m_renaming = true;
            m_tab->SetName(name);
            m_renaming = false;
        }
        else if (msg.notifyId == CTL_EDIT_NOTIFY_ENTER || msg.notifyId == CTL_EDIT_NOTIFY_ESCAPE) {
            const uint32_t focus = FrameGetFocus();
            if (focus && FrameIsAncestor(msg.childId, focus))
                FrameSetFocus(0);
        }
    }

    // The list passes on its boxes' own notifications.
    void OnFilterNotify(const FrameNotifyMsg& box) {
        if (box.notifyId == CTL_BTN_NOTIFY_CHECKED)
            m_tab->AddFilter(box.childCode);
        else if (box.notifyId == CTL_BTN_NOTIFY_UNCHECKED)
            m_tab->RemoveFilter(box.childCode);
    }

    ChatClient::ITab* m_tab = nullptr;
    bool m_renaming = false;
    bool m_filling = true;
};

}  // namespace

}  // namespace Ui::Chat

void ChatTabOptionMenuProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CTabOptionMenu::FrameProc(hdr, param, out);
}
