// The entries of the context menus: a highlight bar behind, an icon at the
// left and the entry's text, lit while the mouse is over the entry. An
// entry tells its owner (the menu) of hovering and clicks; one made without
// an owner tells its parent instead.

#include "Game/Ui/Widgets/ContextMenu/CmInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Engine/Frame/FrameText.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/Highlights.h"

#include <algorithm>

namespace {

// The child codes are fixed for an entry's whole life: the message handlers find the parts again
// with GetChildFrame and these numbers, so a part has to be created under the code it is looked up
// by.
enum : uint32_t {
    CONTEXT_MENU_ENTRY_CHILD_HIGHLIGHT = 0,
    CONTEXT_MENU_ENTRY_CHILD_ICON = 1,
    CONTEXT_MENU_ENTRY_CHILD_TEXT = 2,
    CONTEXT_MENU_ENTRY_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER,
    // The notify style goes together with the create parameter: the text child gets a pointer to
    // the entry's ICtlTextNotify, while the icon, which gets none, has the same style masked out
    // in SetContent.
    CONTEXT_MENU_ENTRY_TEXT_STYLE = uint32_t(CTL_TEXT_STYLE_SINGLE_LINE) | FRAME_STYLE_NOTIFY |
                                    FRAME_STYLE_NATIVE_TO_PARENT | FRAME_STYLE_SIZE_TO_PARENT,
    CONTEXT_MENU_ICON_SHADER = 1,
};

}  // namespace

namespace Ui::ContextMenu {

// Keeps both arts and chooses between them when it paints, so a change of hover needs nothing but
// a repaint.
class CIcon final : public TFrame<CIcon, IIcon> {
public:
    // The native size is 16 by 16 or nothing depending on the normal art, so new art makes the
    // measured size stale as well as the picture. Hover goes back to off, and the normal art shows
    // until the next SetHover.
    void SetArt(uint32_t normalArt, uint32_t hoverArt) override {
        m_normalArt = normalArt;
        m_hoverArt = hoverArt;
        m_hover = false;
        FrameInvalidateNativeSize(ThisFrame());
        FrameInvalidate(ThisFrame());
    }
    void SetHover(bool hover) override {
        m_hover = hover;
        FrameInvalidate(ThisFrame());
    }
    bool IsHover() const override { return m_hover; }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        // Without a hover art the normal one stays while the mouse is over: arts {156912, 0} draw
        // 156912 in both states.
        const uint32_t art = m_hover && m_hoverArt ? m_hoverArt : m_normalArt;
        if (!art)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // The quad starts at the corner of the paint rectangle and keeps its 16 by 16 size; it is
        // not stretched when the frame is larger.
        const Vec2 size = CONTEXT_MENU_ICON_SIZE;
        UiArtDrawQuad(ThisFrame(), art, CONTEXT_MENU_ICON_SHADER, size, params,
                      {paint->x0, paint->y0, paint->x0 + size.x, paint->y0 + size.y}, 0);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        // An icon without normal art takes no room, so the entry's text then starts at x = 0 + 5
        // instead of 16 + 5.
        answer[0] = m_normalArt ? CONTEXT_MENU_ICON_SIZE.x : 0;
        answer[1] = m_normalArt ? CONTEXT_MENU_ICON_SIZE.y : 0;
    }

private:
    uint32_t m_normalArt = 0;
    uint32_t m_hoverArt = 0;
    bool m_hover = false;
};

// Works in two ways, told apart by GetNotifyTarget. With an owner, the create parameter is the
// owner's interface and the content comes later through SetContent or SetText. Without one, the
// create parameter is the content itself and hovering and clicks go to the parent frame as
// notifications.
class CEntry final : public TFrame<CEntry, IEntry>, public ICtlTextNotify {
public:
    void OnCreate(const ContextMenuEntryContent* content) {
        // This return has to come before the parameter is read: for an owned entry it points to an
        // IEntryNotify, not to a ContextMenuEntryContent.
        if (GetNotifyTarget())
            return;
        ASSERTMSG(content, "msg.createParam");
        if (content)
            SetContent(content->text, content->normalArt, content->hoverArt);
    }

    // IEntry
    void SetContent(const char16_t* codedText, uint32_t normalArt, uint32_t hoverArt) override {
        const uint32_t self = ThisFrame();
        FrameEnableMouse(self, CONTEXT_MENU_ENTRY_MOUSE);
        // The parts are built anew on each call, so the old ones must go first to free their child
        // codes. Frame ids and icon or text pointers taken before the call are no longer good
        // after it.
        FrameDestroyChildren(self);
        const uint32_t highlight =
            FrameCreate(self, 0, CONTEXT_MENU_ENTRY_CHILD_HIGHLIGHT, EntryHighlightProc, nullptr);
        // The highlight lies on layer 0 and the icon and text on layer 1, which keeps the bar
        // behind them.
        FrameSetLayer(highlight, 0);
        const uint32_t icon = FrameCreate(self, CONTEXT_MENU_ENTRY_STYLE & ~FRAME_STYLE_NOTIFY,
                                          CONTEXT_MENU_ENTRY_CHILD_ICON, ContextMenuIconProc, nullptr);
        FrameSetLayer(icon, 1);
        if (icon)
            CtlInstanceFromFrame<IIcon>(icon)->SetArt(normalArt, hoverArt);
        // The create parameter travels untyped, and CEntry has more than one base. The cast picks
        // the ICtlTextNotify part of the object; a plain this could hand over a different address.
        const uint32_t text = FrameCreate(self, CONTEXT_MENU_ENTRY_TEXT_STYLE, CONTEXT_MENU_ENTRY_CHILD_TEXT,
                                          CtlTextFrameProc, static_cast<ICtlTextNotify*>(this));
        FrameSetLayer(text, 1);
        if (text) {
            ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
            control->SetTextFlags(FRAME_TEXT_SINGLE_LINE);
            control->SetCodedText(codedText);
        }
        // The new text child knows nothing of the entry's state, so an entry that was disabled
        // before its content was replaced gets its disabled colour here.
        Recolor();
        FrameInvalidateNativeSize(self);
    }
    void SetText(const char16_t* codedText) override {
        SetContent(codedText, CONTEXT_MENU_ART_ICON, CONTEXT_MENU_ART_ICON_HOVER);
    }

    // ICtlTextNotify: the entry's text has no links.
    void OnTextMouse(uint32_t, const CtlTextMouseMsg&) override {}
    void OnTextHover(uint32_t, const CtlTextHoverMsg&) override {}
    void OnTextEdited(uint32_t, TFArray<char16_t>*) override {}
    void OnTextReplaced(uint32_t, uint32_t) override {}

    void OnMsg(TCtlMsg<FRAME_MSG_ENABLE>, const FrameMsgHdr&, void*, void*) { Recolor(); }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        // The parameter is a flag in the shape of a pointer: not null for entering, null for
        // leaving. It is never dereferenced.
        const bool entered = param != nullptr;
        IEntryNotify* owner = GetNotifyTarget();
        // An entry without an owner does not light itself up and leaves its icon alone. Its parent
        // hears of the mouse and can switch the bar with the two highlight control messages.
        if (!owner) {
            NotifyParent(entered ? CONTEXT_MENU_ENTRY_NOTIFY_ENTERED : CONTEXT_MENU_ENTRY_NOTIFY_LEFT,
                         FrameGetChildCode(ThisFrame()), nullptr);
            return;
        }
        SetHighlight(entered);
        if (const uint32_t icon = GetChildFrame(CONTEXT_MENU_ENTRY_CHILD_ICON))
            CtlInstanceFromFrame<IIcon>(icon)->SetHover(entered);
        // The owner is called last, when the bar and the icon already show the new state.
        owner->OnEntryHover(FrameGetChildCode(ThisFrame()), entered);
    }
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_UP>, const FrameMsgHdr&, void* param, void*) {
        const auto* mouse = static_cast<const FrameMouseMsg*>(param);
        // A button released outside the entry is no click, and neither is one on a disabled entry;
        // a missing mouse record is treated the same way.
        if (!mouse || !mouse->inside || !FrameIsEnabled(ThisFrame()))
            return;
        // The owner may close the whole menu in this call, as TMenuFrame does, and this entry goes
        // with it. Nothing after the call may touch the entry.
        if (IEntryNotify* owner = GetNotifyTarget())
            owner->OnEntryClicked(FrameGetChildCode(ThisFrame()));
        else
            NotifyParent(CONTEXT_MENU_ENTRY_NOTIFY_CLICKED, FrameGetChildCode(ThisFrame()), nullptr);
    }
    // Lets a parent light the bar from outside; the icon's hover art does not follow. An id other
    // than 72 and 73 asserts and changes nothing.
    void OnControlMsg(const FrameMsgHdr& hdr, void*, void*) {
        if (hdr.msgId != CONTEXT_MENU_ENTRY_MSG_HIGHLIGHT_OFF && hdr.msgId != CONTEXT_MENU_ENTRY_MSG_HIGHLIGHT_ON) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        SetHighlight(hdr.msgId == CONTEXT_MENU_ENTRY_MSG_HIGHLIGHT_ON);
    }
    // The highlight over the whole entry; the icon at the left at its
    // natural size, centred; the text after it, inset on both sides.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        FrameSetRect(GetChildFrame(CONTEXT_MENU_ENTRY_CHILD_HIGHLIGHT), {0, 0, sized->width, sized->height});
        // In an entry of 125 by 20 the 16 by 16 icon gets y = (20 - 16) / 2 = 2, so its rectangle
        // is {0, 2, 16, 18}, and the text runs from x = 21 to 120.
        const Vec2 icon = ChildSize(CONTEXT_MENU_ENTRY_CHILD_ICON);
        const float iconY = (sized->height - icon.y) / 2;
        FrameSetRect(GetChildFrame(CONTEXT_MENU_ENTRY_CHILD_ICON), {0, iconY, icon.x, iconY + icon.y});
        const float textX = icon.x + CONTEXT_MENU_ENTRY_TEXT_MARGIN;
        // The right edge never falls left of the text's start: at width 20 it would be 15 against
        // a start of 21, and the text gets zero width instead of a reversed rectangle.
        const float textRight = std::max(textX, sized->width - CONTEXT_MENU_ENTRY_TEXT_MARGIN);
        const float textHeight = ChildSize(CONTEXT_MENU_ENTRY_CHILD_TEXT).y;
        const float textY = (sized->height - textHeight) / 2;
        FrameSetRect(GetChildFrame(CONTEXT_MENU_ENTRY_CHILD_TEXT), {textX, textY, textRight, textY + textHeight});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        float* answer = static_cast<FrameNativeSizeMsg*>(param)->answer;
        const Vec2 icon = ChildSize(CONTEXT_MENU_ENTRY_CHILD_ICON);
        const Vec2 text = ChildSize(CONTEXT_MENU_ENTRY_CHILD_TEXT);
        // These are the same margins the sized handler takes off again. A text 80 wide asks for 16
        // + 10 + 80 = 106 and is later given x 21 to 101, its full 80. A text 40 wide comes to 66
        // and is raised to 75.
        answer[0] = std::max(icon.x + 2 * CONTEXT_MENU_ENTRY_TEXT_MARGIN + text.x, CONTEXT_MENU_ENTRY_MIN_WIDTH);
        answer[1] = std::max(icon.y, std::max(text.y, CONTEXT_MENU_ENTRY_MIN_TEXT_HEIGHT));
    }

private:
    // A part that does not exist counts as zero by zero, so measuring also works for an entry that
    // has no content yet.
    Vec2 ChildSize(uint32_t childCode) const {
        const uint32_t child = GetChildFrame(childCode);
        return child ? FrameGetNativeSize(child) : Vec2{0, 0};
    }
    void SetHighlight(bool on) {
        uint32_t flag = on ? 1 : 0;
        if (const uint32_t highlight = GetChildFrame(CONTEXT_MENU_ENTRY_CHILD_HIGHLIGHT))
            FrameSendMsg(highlight, ENTRY_HIGHLIGHT_MSG_SET, &flag, nullptr);
    }
    void Recolor() {
        const uint32_t text = GetChildFrame(CONTEXT_MENU_ENTRY_CHILD_TEXT);
        // An entry without content has no text to colour; SetContent calls this again once the
        // text exists.
        if (!text)
            return;
        CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(
            FrameIsEnabled(ThisFrame()) ? CONTEXT_MENU_TEXT_COLOR_ENABLED : CONTEXT_MENU_TEXT_COLOR_DISABLED);
    }
};

}  // namespace Ui::ContextMenu

// Gives the rest of the program a plain frame procedure to create entries with, so CEntry itself
// stays private to its source.
void ContextMenuEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ContextMenu::CEntry::FrameProc(hdr, param, out);
}

void ContextMenuIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::ContextMenu::CIcon::FrameProc(hdr, param, out);
}
