#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Controls/CtlTextButton.h"

#include <algorithm>

namespace {

enum : uint32_t {
    CONTEXT_MENU_BUTTON_STYLE = 0,
    CONTEXT_MENU_ENTRIES_MAX = 256,
};

}  // namespace

namespace Ui::ContextMenu {

class CContextMenu final : public TFrame<CContextMenu, IContextMenu> {
public:
    void AddEntry(uint32_t command, const char16_t* codedText, uint32_t, uint32_t, uint32_t flags) override {
        if (m_entryCount >= CONTEXT_MENU_ENTRIES_MAX || GetChildFrame(command))
            return;
        const uint32_t entry =
            CtlBtnCreate(ThisFrame(), CONTEXT_MENU_BUTTON_STYLE, command, UiTextButtonProc, codedText);
        if (!entry)
            return;
        m_commands[m_entryCount++] = command;
        if (flags & CONTEXT_MENU_ENTRY_DISABLED)
            FrameEnable(entry, false);
        FrameInvalidateNativeSize(ThisFrame());
    }
    uint32_t GetEntryCount() const override { return m_entryCount; }

    void OnCreate(const void*) {}
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != CONTEXT_MENU_MSG_ADD_ENTRY || !param) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        const auto* record = static_cast<const ContextMenuEntryRecord*>(param);
        AddEntry(record->command, record->text, record->normalArt, record->hoverArt, record->flags);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* notify = static_cast<const FrameNotifyMsg*>(param);
        if (notify->notifyId == CTL_BTN_NOTIFY_CLICKED)
            NotifyParent(CONTEXT_MENU_NOTIFY_CHOSEN, notify->childCode, nullptr);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        const Vec2 size = Measure();
        answer[0] = size.x;
        answer[1] = size.y;
    }
    // Entries from the top down, each as wide as the menu.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        float top = sized->y1;
        for (uint32_t index = 0; index < m_entryCount; ++index) {
            const uint32_t entry = GetChildFrame(m_commands[index]);
            const float height = FrameGetNativeSize(entry).y;
            FrameSetRect(entry, {sized->x0, top - height, sized->x1, top});
            top -= height;
        }
    }

private:
    Vec2 Measure() const {
        Vec2 size = {0, 0};
        for (uint32_t index = 0; index < m_entryCount; ++index) {
            const Vec2 entry = FrameGetNativeSize(GetChildFrame(m_commands[index]));
            size.x = std::max(size.x, entry.x);
            size.y += entry.y;
        }
        return size;
    }

    uint32_t m_commands[CONTEXT_MENU_ENTRIES_MAX] = {};
    uint32_t m_entryCount = 0;
};

}  // namespace Ui::ContextMenu

uint32_t ContextMenuCreate(uint32_t parentFrameId, uint32_t childCode) {
    if (const uint32_t old = FrameGetChild(parentFrameId, childCode))
        FrameDestroy(old);
    return FrameCreate(parentFrameId, CONTEXT_MENU_STYLE, childCode, ContextMenuFrameProc, nullptr);
}

void ContextMenuInit(uint32_t menuFrameId, uint32_t command, const char16_t* codedText, uint32_t flags) {
    ContextMenuEntryRecord record = {command, codedText, flags, 0, 0};
    FrameSendMsg(menuFrameId, CONTEXT_MENU_MSG_ADD_ENTRY, &record, nullptr);
}

void ContextMenuPlace(uint32_t menuFrameId, Vec2 point) {
    ASSERTMSG(menuFrameId, "menuFrameId");
    if (!menuFrameId)
        return;
    const Vec2 size = FrameGetNativeSize(menuFrameId);
    FrameSetRect(menuFrameId, {point.x, point.y - size.y, point.x + size.x, point.y});
}

void ContextMenuFrameProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ContextMenu::CContextMenu::FrameProc(hdr, param, out);
}

uint32_t ContextMenuCreateChild(uint32_t, uint32_t) {
    return 0;
}
uint32_t ContextMenuAddOwnedEntry(uint32_t, Ui::ContextMenu::IEntryNotify*, uint32_t, const char16_t*, bool) {
    return 0;
}
void ContextMenuPlaceChild(uint32_t, uint32_t, Vec2) {}
FrameRect ContextMenuPlacement(Vec2, Vec2, Vec2) {
    return {};
}
void ContextMenuLayoutEntries(uint32_t, const FrameRect&) {}
Vec2 ContextMenuMeasureEntries(uint32_t) {
    return {};
}
void ContextMenuDrawBackground(uint32_t, const FrameRect&) {}
void ContextMenuOpenForAgent(uint32_t, uint32_t, Vec2, IAgent*) {}
void ContextMenuEntryProc(const FrameMsgHdr*, void*, void*) {}
void ContextMenuIconProc(const FrameMsgHdr*, void*, void*) {}
