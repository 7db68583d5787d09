// The chat menus' entries (an icon, a text and a text on the right, lighter
// under the mouse, telling the owner when clicked) and the tab selection
// menu, a list of every tab.

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Chat/Cli/CtCliChannel.h"
#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Chat/Cli/CtCliTab.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Chat/Chat.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"

#include <algorithm>

namespace Ui::Chat {

namespace {

constexpr uint32_t CHAT_ENTRY_COLOR = 0xFFFFFFFF;
constexpr uint32_t CHAT_ENTRY_HOVER_COLOR = 0xFFFFE4B8;
constexpr uint32_t CHAT_ENTRY_ICON_COLOR = 0xFF707880;
constexpr uint32_t CHAT_ENTRY_ICON_HOVER_COLOR = 0xFFFFE4B8;
constexpr uint32_t CHAT_ENTRY_STYLE = FRAME_STYLE_NOTIFY | 0x30;
constexpr float CHAT_ENTRY_INSET = 2;
constexpr float CHAT_ENTRY_ICON = 16;
constexpr float CHAT_ENTRY_TEXT_X = 18;
constexpr float CHAT_MENU_INSET = 2;
constexpr float CHAT_MENU_GAP = 5;
constexpr float CHAT_MENU_MIN_WIDTH = 125;

class CMenuEntry final : public TFrame<CMenuEntry, IMenuEntry> {
public:
    void OnCreate(const void*) {
        const uint32_t self = ThisFrame();
        FrameCreate(self, 0, 0, CtlTextFrameProc, nullptr);
        FrameCreate(self, 0, 1, CtlTextFrameProc, nullptr);
        SetColor(FrameIsMouseOver(self));
        FrameEnableMouse(self, CHAT_MOUSE_ACTIVE);
    }

    void SetDetailText(const char16_t* codedText) override { SetChildText(1, codedText); }
    void SetText(const char16_t* codedText) override { SetChildText(0, codedText); }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        SetColor(param != nullptr);
        FrameInvalidate(ThisFrame());
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameMouseMsg*>(param);
        if (msg && msg->button == 0 && msg->inside)
            NotifyTarget(&IMenuEntryNotify::OnMenuEntryClicked);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void*, void*) {
        const uint32_t color = FrameIsMouseOver(ThisFrame()) ? CHAT_ENTRY_ICON_HOVER_COLOR : CHAT_ENTRY_ICON_COLOR;
        UiCommonDrawSolid(ThisFrame(),
                          {CHAT_ENTRY_INSET, CHAT_ENTRY_INSET, CHAT_ENTRY_INSET + CHAT_ENTRY_ICON,
                           CHAT_ENTRY_INSET + CHAT_ENTRY_ICON},
                          0, color);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        const uint32_t text = GetChildFrame(0);
        const uint32_t detail = GetChildFrame(1);
        const Vec2 textSize = FrameGetNativeSize(text);
        const Vec2 detailSize = FrameGetNativeSize(detail);
        const float x0 = CHAT_ENTRY_INSET + CHAT_ENTRY_TEXT_X;
        FrameSetPosAndSize(text, {x0, (msg->height - textSize.y) / 2}, textSize);
        FrameSetPosAndSize(detail, {msg->width - CHAT_ENTRY_INSET - detailSize.x, (msg->height - detailSize.y) / 2},
                           detailSize);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const Vec2 text = FrameGetNativeSize(GetChildFrame(0));
        const Vec2 detail = FrameGetNativeSize(GetChildFrame(1));
        msg->answer[0] = text.x + 20 + detail.x + 2;
        msg->answer[1] = std::max({text.y, detail.y, CHAT_ENTRY_ICON}) + 4;
    }

private:
    void SetChildText(uint32_t code, const char16_t* codedText) {
        CtlTextSetCodedText(GetChildFrame(code), codedText);
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidateLayout(FrameGetParent(ThisFrame()));
    }
    void SetColor(bool hovered) {
        uint32_t color = hovered ? CHAT_ENTRY_HOVER_COLOR : CHAT_ENTRY_COLOR;
        FrameSendMsg(GetChildFrame(0), CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    }
};

class ISelectMenu {
protected:
    ~ISelectMenu() = default;
};

class CSelectMenu final : public TFrame<CSelectMenu, ISelectMenu>, public IMenuEntryNotify, public CChatListMenuLook {
public:
    using CChatListMenuLook::OnMsg;
    void OnCreate(const void*) {
        const ChatClient::IContext* context = CtCliContextGet();
        for (uint32_t i = 0; i < context->GetTabCount(); ++i) {
            if (const ChatClient::ITab* tab = context->GetTab(i))
                ChatIntAddEntry(ThisFrame(), this, tab->GetId(), tab->GetName());
        }
        FrameEnableMouse(ThisFrame(), CHAT_MOUSE_BUTTONS);
    }

    void OnMenuEntryClicked(uint32_t code) override {
        if (ChatClient::ITab* tab = CtCliContextGet()->FindTab(code)) {
            tab->Select();
            FrameDestroy(ThisFrame());
        }
    }
};

}  // namespace

uint32_t ChatIntAddEntry(uint32_t menuFrameId, IMenuEntryNotify* owner, uint32_t code, const char16_t* codedText) {
    const uint32_t entry = FrameCreate(menuFrameId, CHAT_ENTRY_STYLE, code, ChatMenuEntryProc, owner);
    if (entry)
        CtlInstanceFromFrame<IMenuEntry>(entry)->SetText(codedText);
    return entry;
}

void CChatListMenuLook::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FrameSizedMsg*>(param);
    ChatIntStackEntries(hdr.frameId, msg->width, msg->height);
}

void CChatListMenuLook::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 size = ChatIntStackSize(hdr.frameId);
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CChatListMenuLook::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr& hdr, void* param, void*) {
    const auto* msg = static_cast<const FramePaintMsg*>(param);
    ChatIntDrawMenuBackground(hdr.frameId, {0, 0, msg->width, msg->height});
}

void ChatIntStackEntries(uint32_t menuFrameId, float width, float height) {
    float top = height - CHAT_MENU_INSET;
    for (uint32_t entry = FrameGetRelated(menuFrameId, FRAME_REL_FIRST_CHILD, 0); entry;
         entry = FrameGetRelated(menuFrameId, FRAME_REL_NEXT_CHILD, entry)) {
        const float entryHeight = FrameGetNativeSize(entry).y;
        FrameSetPosAndSize(entry, {CHAT_MENU_INSET, top - entryHeight}, {width - 2 * CHAT_MENU_INSET, entryHeight});
        top -= entryHeight + CHAT_MENU_GAP;
    }
}

Vec2 ChatIntStackSize(uint32_t menuFrameId) {
    float width = CHAT_MENU_MIN_WIDTH;
    float height = 0;
    uint32_t count = 0;
    for (uint32_t entry = FrameGetRelated(menuFrameId, FRAME_REL_FIRST_CHILD, 0); entry;
         entry = FrameGetRelated(menuFrameId, FRAME_REL_NEXT_CHILD, entry)) {
        const Vec2 size = FrameGetNativeSize(entry);
        width = std::max(width, size.x);
        height += size.y;
        ++count;
    }
    return {width + 2 * CHAT_MENU_INSET, height + CHAT_MENU_GAP * float(count ? count - 1 : 0) + 2 * CHAT_MENU_INSET};
}

}  // namespace Ui::Chat

void ChatMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CMenuEntry::FrameProc(hdr, param, out);
}

void ChatSelectMenuProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Chat::CSelectMenu::FrameProc(hdr, param, out);
}
