// A dialog's column: the vertical tab strip (a widget with one tab button
// per tab) or the sidebar (the toolkit's frame list), never both; and the
// dialog's messages and notifications that drive them.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Audio/AuContext.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlTooltip.h"

#include <algorithm>
#include <climits>

namespace {

// Runs the dialog's column through two nested controls and a message relay. Requests go down: the
// dialog translates its own message ids into the strip's, and the strip passes them to the button
// whose child code is the tab id. Notifications come back up: a click makes the strip change its
// selection, the newly active button sends its tool-tip text for the title, and the strip then
// reports the selected id, which the dialog hands to its page. The strip alone holds the
// selection. The sidebar follows the same pattern with the toolkit's list, and either column is
// created when its first entry is added.
enum : uint32_t {
    CTL_TAB_SOUND_SELECT = 50,
    CTL_TAB_SOUND_REFUSED = 158,
    CTL_TAB_STRIP_STYLE = 0x30,
    CTL_TAB_STRIP_LAYER = 3,
    CTL_TAB_BUTTON_STYLE = 0x30,
    CTL_TAB_BUTTON_MOUSE = 0x17,  // the three buttons and hovering
    CTL_TAB_CONTENT_STYLE = 0x10,
    CTL_SIDEBAR_STYLE = 0x230,  // as wide as its widest entry
    CTL_SIDEBAR_LAYER = 2,
    CTL_TAB_PLACE_FLAGS = 0x112,  // one below the other from the top, centred
    CTL_TAB_STRIP_TOP_EDGE = 16,
    // Marks the absence of a tab, both as selection and as highest id. Id 0 is an ordinary tab, so
    // zero could not serve; Add refuses this value as an id.
    CTL_TAB_NONE = UINT32_MAX,
};

constexpr float CTL_TAB_STRIP_WIDTH = 42;
constexpr float CTL_TAB_STRIP_TOP = 32;
constexpr Vec2 CTL_TAB_CELL = {32, 32};
constexpr float CTL_TAB_EXTRA_HEIGHT = 12;

// The strip's messages.
enum : uint32_t {
    CTL_TAB_STRIP_MSG_GET_SELECTED = 72,  // out u32
    CTL_TAB_STRIP_MSG_GET_SELECTED_RECT = 73,  // out FrameRect on the screen
    CTL_TAB_STRIP_MSG_SELECT = 74,        // u32 tab id
    CTL_TAB_STRIP_MSG_ADD = 75,           // CtlDialogTabData
    CTL_TAB_STRIP_MSG_HIGHLIGHT = 76,     // CtlDialogTabHighlight
    CTL_TAB_STRIP_MSG_GET_POSITION = 77,  // u32 tab id; out Vec2
    CTL_TAB_STRIP_MSG_SET_CONTENT = 78,   // CtlDialogTabContent
    CTL_TAB_STRIP_MSG_GET_CONTENT = 79,   // u32 tab id; out u32
    CTL_TAB_STRIP_MSG_REMOVE = 80,        // u32 tab id
};

// A tab button's messages.
enum : uint32_t {
    CTL_TAB_MSG_SET_ACTIVE = 73,     // u32 flag
    CTL_TAB_MSG_SET_HIGHLIGHT = 74,  // u32 flag
    CTL_TAB_MSG_GET_CONTENT = 75,    // out u32
    CTL_TAB_MSG_SET_CONTENT = 76,    // CtlDialogTabContent
};

// Notifications.
enum : uint32_t {
    CTL_TAB_NOTIFY_CLICKED = 3,    // tab to strip
    CTL_TAB_NOTIFY_ACTIVE = 4,     // tab to strip, strip to dialog: data the tool-tip text
    // Shares its number with CTL_TAB_NOTIFY_CLICKED without a clash, since that one goes to the
    // strip and is not passed on.
    CTL_TAB_NOTIFY_SELECTED = 3,   // strip to dialog: data const u32* the selected id
};

// Independent bits that can both be set; where they compete, the highlight wins.
enum : uint32_t {
    CTL_TAB_FLAG_ACTIVE = 1,
    CTL_TAB_FLAG_HIGHLIGHTED = 2,
};

constexpr uint32_t CTL_TAB_CONTENT_CHILD = 1;

// Lets a value or literal be sent by address. The argument may be a temporary that ends with the
// call, so a receiver must copy what it wants to keep.
template <class T>
void CtlTabSend(uint32_t frameId, uint32_t msgId, const T& arg, void* out = nullptr) {
    FrameSendMsg(frameId, msgId, const_cast<T*>(&arg), out);
}

// One tab's button. It holds its own references to the icons and its own copy of the tool-tip
// text, and learns from the strip whether it is active or highlighted; it never changes the
// selection itself.
class CCtlDialogTabButton final : public TCtlInstance<CCtlDialogTabButton> {
public:
    // Gives back the references taken in OnCreate. Slots that were never filled are null and are
    // skipped.
    ~CCtlDialogTabButton() {
        for (CIGrMaterial* icon : m_icons) {
            if (icon)
                GrMaterialRelease(icon);
        }
    }

    void OnCreate(const CtlDialogTabData* data) {
        if (!data)
            return;
        m_icons[0] = data->iconActive;
        m_icons[1] = data->iconHighlight;
        m_icons[2] = data->iconHovered;
        m_icons[3] = data->iconInactive;
        // The creation data belongs to the sender, so each icon needs a reference that lasts as
        // long as the button. The highlight icon may be null, as the strip does not demand it.
        for (CIGrMaterial* icon : m_icons) {
            if (icon)
                GrMaterialAddRef(icon);
        }
        if (data->tooltip)
            m_tooltip.Set(data->tooltip);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FramePaintMsg*>(param);
        const uint32_t self = ThisFrame();
        // Highlight comes before active, active before hover, and the inactive icon is the
        // fallback: with both flags set, slot 1 is drawn even under the mouse. If the chosen slot
        // is null, no content is set.
        CIGrMaterial* icon = m_icons[3];
        if (m_flags & CTL_TAB_FLAG_HIGHLIGHTED)
            icon = m_icons[1];
        else if (m_flags & CTL_TAB_FLAG_ACTIVE)
            icon = m_icons[0];
        else if (FrameIsMouseOver(self) && FrameIsEnabled(self))
            icon = m_icons[2];
        if (!icon)
            return;
        // The icon keeps the cell size whatever the button's size. In a 32 by 44 button the centre
        // is (16, 22), so the icon covers (0, 6) to (32, 38).
        const float cx = (msg->x0 + msg->x1) / 2, cy = (msg->y0 + msg->y1) / 2;
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(icon, CTL_TAB_CELL);
        params.SetModelRect({cx - CTL_TAB_CELL.x / 2, cy - CTL_TAB_CELL.y / 2, cx + CTL_TAB_CELL.x / 2,
                             cy + CTL_TAB_CELL.y / 2});
        FrameSetContent(self, params);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        // The button also receives the other mouse buttons, but only button 0 selects.
        if (static_cast<const FrameMouseMsg*>(param)->button != 0)
            return;
        // A highlighted tab refuses clicks, with a sound. The block is on the mouse alone: the
        // strip's select message still reaches such a tab.
        if (m_flags & CTL_TAB_FLAG_HIGHLIGHTED)
            AuPlayUiSound(CTL_TAB_SOUND_REFUSED);
        else
            NotifyParent(CTL_TAB_NOTIFY_CLICKED, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        // The tool-tip needs a non-null param and a text that is not empty. The repaint below
        // happens either way, because hovering decides which icon is drawn.
        if (param && m_tooltip.Length())
            CtlDialogCreateToolTipCoded(self, 0, m_tooltip.Str());
        if (FrameIsValid(self))
            FrameInvalidate(self);
    }

    // The content is centred from the button's size, so each resize has to place it again.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void*, void*) { PlaceContent(); }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = CTL_TAB_CELL.x;
        msg->answer[1] = CTL_TAB_CELL.y + CTL_TAB_EXTRA_HEIGHT;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
        case CTL_TAB_MSG_SET_ACTIVE: SetFlag(CTL_TAB_FLAG_ACTIVE, param); break;
        case CTL_TAB_MSG_SET_HIGHLIGHT: SetFlag(CTL_TAB_FLAG_HIGHLIGHTED, param); break;
        case CTL_TAB_MSG_GET_CONTENT:
            if (out)
                *static_cast<uint32_t*>(out) = FrameGetChild(ThisFrame(), CTL_TAB_CONTENT_CHILD);
            break;
        case CTL_TAB_MSG_SET_CONTENT:
            if (param)
                SetContent(*static_cast<const CtlDialogTabContent*>(param));
            break;
        default: break;
        }
    }

private:
    // A null param counts as off. Turning the active flag on notifies the strip even if it was
    // already on; turning it off is silent.
    void SetFlag(uint32_t flag, const void* param) {
        const bool on = param && *static_cast<const uint32_t*>(param);
        m_flags = on ? m_flags | flag : m_flags & ~flag;
        const uint32_t self = ThisFrame();
        // The flag is stored before this, and nothing after the notification touches a member:
        // handlers further up may destroy the button, hence the validity test on the saved frame
        // id.
        if (on && flag == CTL_TAB_FLAG_ACTIVE)
            NotifyParent(CTL_TAB_NOTIFY_ACTIVE, 0, const_cast<char16_t*>(m_tooltip.Str()));
        if (FrameIsValid(self))
            FrameInvalidate(self);
    }

    // Replaces the tab's single content frame; a null proc just removes the present one. The old
    // frame has to go first because the new one takes the same child code.
    void SetContent(const CtlDialogTabContent& content) {
        const uint32_t self = ThisFrame();
        if (const uint32_t old = FrameGetChild(self, CTL_TAB_CONTENT_CHILD))
            FrameDestroy(old);
        m_offset = {content.offsetX, content.offsetY};
        if (content.proc)
            FrameCreate(self, CTL_TAB_CONTENT_STYLE, CTL_TAB_CONTENT_CHILD, content.proc, nullptr);
        if (FrameIsValid(self))
            PlaceContent();
    }

    // At its natural size, centred on the tab's centre moved by the offset.
    void PlaceContent() {
        // Positions are relative to the button, so only its size matters. For a 32 by 44 button,
        // content of 20 by 20 and an offset of (0, 4), the position is (16 + 0 - 10, 22 + 4 - 10)
        // = (6, 16).
        const uint32_t content = FrameGetChild(ThisFrame(), CTL_TAB_CONTENT_CHILD);
        if (!content)
            return;
        const FrameRect rect = FrameGetRect(ThisFrame());
        const Vec2 size = {rect.x1 - rect.x0, rect.y1 - rect.y0}, native = FrameGetNativeSize(content);
        FrameSetPosAndSize(content, {size.x / 2 + m_offset.x - native.x / 2, size.y / 2 + m_offset.y - native.y / 2},
                           native);
    }

    TString<char16_t> m_tooltip;
    uint32_t m_flags = 0;
    CIGrMaterial* m_icons[4] = {};  // active, highlight, hovered, inactive
    // Kept from the last SetContent so that a resize can repeat the placement.
    Vec2 m_offset = {0, 0};
};

void CtlDialogTabButtonProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlDialogTabButton>::FrameProc(hdr, param, out);
}

// Parent of the tab buttons, which it finds by using tab ids as child codes. It keeps no list of
// them, only the selected id and an upper bound for the ids in use.
class CCtlDialogTabStrip final : public TCtlInstance<CCtlDialogTabStrip> {
public:
    // A clicked tab is selected; a tab that became active tells the dialog
    // its tool-tip text.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto& msg = *static_cast<const FrameNotifyMsg*>(param);
        if (msg.notifyId == CTL_TAB_NOTIFY_CLICKED)
            Select(msg.childCode);
        else if (msg.notifyId == CTL_TAB_NOTIFY_ACTIVE)
            NotifyParent(CTL_TAB_NOTIFY_ACTIVE, 0, msg.data);
    }

    // Every tab gets the same margins, the strip's rectangle less the space at its top; the
    // placement flags do the stacking. Add sets no margins, it only invalidates the native size.
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        FrameRect margins = {msg->x0, msg->y0, msg->x1, msg->y1};
        FrameMarginsInset(CTL_TAB_STRIP_TOP_EDGE, &margins, CTL_TAB_STRIP_TOP);
        ForEachTab([&](uint32_t tab) { FrameSetMargins(tab, CTL_TAB_PLACE_FLAGS, &margins, nullptr); });
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        // The top space counts even for an empty strip. Three tabs of 44 give 32 + 132 = 164.
        float height = CTL_TAB_STRIP_TOP;
        ForEachTab([&](uint32_t tab) { height += FrameGetNativeSize(tab).y; });
        msg->answer[0] = CTL_TAB_STRIP_WIDTH;
        msg->answer[1] = height;
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        // Used by the messages whose param is a bare tab id. Without a param it becomes
        // CTL_TAB_NONE, for which RequireTab finds no tab.
        const uint32_t id = param ? *static_cast<const uint32_t*>(param) : CTL_TAB_NONE;
        switch (hdr.msgId) {
        case CTL_TAB_STRIP_MSG_GET_SELECTED:
            if (out)
                *static_cast<uint32_t*>(out) = m_selected;
            break;
        case CTL_TAB_STRIP_MSG_GET_SELECTED_RECT: GetSelectedRect(static_cast<FrameRect*>(out)); break;
        case CTL_TAB_STRIP_MSG_SELECT: Select(id); break;
        case CTL_TAB_STRIP_MSG_ADD:
            if (param)
                Add(*static_cast<const CtlDialogTabData*>(param));
            break;
        case CTL_TAB_STRIP_MSG_HIGHLIGHT:
            if (param)
                Highlight(*static_cast<const CtlDialogTabHighlight*>(param));
            break;
        case CTL_TAB_STRIP_MSG_GET_POSITION: GetPosition(id, static_cast<Vec2*>(out)); break;
        case CTL_TAB_STRIP_MSG_SET_CONTENT:
            if (param) {
                const auto& content = *static_cast<const CtlDialogTabContent*>(param);
                // The content record goes on to the button unchanged; its tab id only serves to
                // find that button here.
                if (const uint32_t tab = RequireTab(content.tabId))
                    CtlTabSend(tab, CTL_TAB_MSG_SET_CONTENT, content);
            }
            break;
        case CTL_TAB_STRIP_MSG_GET_CONTENT:
            if (const uint32_t tab = RequireTab(id))
                FrameSendMsg(tab, CTL_TAB_MSG_GET_CONTENT, nullptr, out);
            break;
        case CTL_TAB_STRIP_MSG_REMOVE: Remove(id); break;
        default: break;
        }
    }

private:
    // Visits the tabs in rising id order by probing each id up to m_highest and skipping gaps:
    // tabs 0, 2 and 5 take six lookups and three calls. The cost follows the highest id, not the
    // number of tabs.
    template <class F>
    void ForEachTab(F call) const {
        // Needed for more than speed: with m_highest at UINT32_MAX the loop condition below would
        // hold for every id and the loop would not end.
        if (m_highest == CTL_TAB_NONE)
            return;
        for (uint32_t id = 0; id <= m_highest; ++id) {
            if (const uint32_t tab = FrameGetChild(ThisFrame(), id))
                call(tab);
        }
    }

    // For requests that make no sense without the tab: a missing one asserts and yields 0, and the
    // callers test for 0 as well.
    uint32_t RequireTab(uint32_t id) const {
        const uint32_t frameId = id == CTL_TAB_NONE ? 0 : FrameGetChild(ThisFrame(), id);
        ASSERTMSG(frameId, "frameId");
        return frameId;
    }

    // Creates the button under its tab id. The asserts report bad data and the test after them
    // turns it down as well: three icons are required, and an id already in use is refused instead
    // of replaced.
    void Add(const CtlDialogTabData& data) {
        ASSERTMSG(data.iconActive, "data.iconActive");
        ASSERTMSG(data.iconHovered, "data.iconHovered");
        ASSERTMSG(data.iconInactive, "data.iconInactive");
        const uint32_t self = ThisFrame();
        ASSERTMSG(!FrameGetChild(self, data.tabId), "!GetChildFrame(data.tabId)");
        if (!data.iconActive || !data.iconHovered || !data.iconInactive || data.tabId == CTL_TAB_NONE ||
            FrameGetChild(self, data.tabId))
            return;
        const uint32_t tab =
            FrameCreate(self, CTL_TAB_BUTTON_STYLE, data.tabId, CtlDialogTabButtonProc, const_cast<CtlDialogTabData*>(&data));
        // Creating the button runs its own message handling, so both frames are checked before
        // they are used further.
        if (!FrameIsValid(self) || !FrameIsValid(tab))
            return;
        FrameEnableMouse(tab, CTL_TAB_BUTTON_MOUSE);
        // CTL_TAB_NONE is the largest value, so it must be replaced outright; std::max would keep
        // it forever. Adding 2 and then 0 leaves 2.
        m_highest = m_highest == CTL_TAB_NONE ? data.tabId : std::max(m_highest, data.tabId);
        FrameInvalidateNativeSize(self);
        // The first tab selects itself, without the selection sound. The id is stored before the
        // messages go out, so a handler that asks for the selection already gets the new tab.
        if (m_selected == CTL_TAB_NONE) {
            m_selected = data.tabId;
            CtlTabSend(tab, CTL_TAB_MSG_SET_ACTIVE, 1u);
            if (FrameIsValid(self))
                NotifyParent(CTL_TAB_NOTIFY_SELECTED, 0, &m_selected);
        }
    }

    // Selecting the current tab again does nothing, not even notify. Otherwise the order is: old
    // tab off, new id stored, new tab on, dialog told. The new tab's tool-tip text therefore
    // reaches the title before the page hears of the selection.
    void Select(uint32_t id) {
        if (id == m_selected)
            return;
        const uint32_t tab = RequireTab(id);
        if (!tab)
            return;
        const uint32_t self = ThisFrame();
        // Without a previous selection there is no sound and no tab to switch off.
        if (m_selected != CTL_TAB_NONE) {
            AuPlayUiSound(CTL_TAB_SOUND_SELECT);
            if (const uint32_t old = FrameGetChild(self, m_selected))
                CtlTabSend(old, CTL_TAB_MSG_SET_ACTIVE, 0u);
        }
        m_selected = id;
        // The message to the old tab and the one to the new tab can both run other handlers, so
        // each frame is tested again just before use.
        if (FrameIsValid(tab))
            CtlTabSend(tab, CTL_TAB_MSG_SET_ACTIVE, 1u);
        if (FrameIsValid(self))
            NotifyParent(CTL_TAB_NOTIFY_SELECTED, 0, &m_selected);
    }

    void Highlight(const CtlDialogTabHighlight& highlight) {
        // Looks the tab up directly instead of through RequireTab, so highlighting an unknown tab
        // is ignored without an assert.
        if (const uint32_t tab = highlight.tabId == CTL_TAB_NONE ? 0 : FrameGetChild(ThisFrame(), highlight.tabId))
            CtlTabSend(tab, CTL_TAB_MSG_SET_HIGHLIGHT, highlight.on);
    }

    void GetSelectedRect(FrameRect* out) const {
        const uint32_t tab = m_selected == CTL_TAB_NONE ? 0 : FrameGetChild(ThisFrame(), m_selected);
        // With no tab selected the caller's rectangle is left as it was, so it should hold a
        // usable value beforehand.
        if (!out || !tab)
            return;
        // Takes the origin from the tab's actual place but the extent from its natural size:
        // origin (10, 200) and size 32 by 44 give (10, 200) to (42, 244).
        const FrameRect rect = FrameGetRect(tab);
        const Vec2 native = FrameGetNativeSize(tab);
        *out = {rect.x0, rect.y0, rect.x0 + native.x, rect.y0 + native.y};
    }

    void GetPosition(uint32_t id, Vec2* out) const {
        ASSERTMSG(out, "position");
        const uint32_t tab = RequireTab(id);
        if (!out || !tab)
            return;
        // The answer is the centre of the tab's rectangle, not its corner.
        const FrameRect rect = FrameGetRect(tab);
        *out = {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    }

    // The selection of a removed tab goes with it: a tab added later
    // under that id is selected anew.
    void Remove(uint32_t id) {
        const uint32_t tab = RequireTab(id);
        if (!tab)
            return;
        // No other tab is selected in its place and the dialog gets no notification; the selection
        // stays empty until a Select or the next Add.
        if (id == m_selected)
            m_selected = CTL_TAB_NONE;
        // Only an upper bound is needed, so one step down is enough: after removing 5 from tabs 0,
        // 2 and 5 it is 4, and ForEachTab skips the gaps. Removing id 0 at the bottom returns it
        // to CTL_TAB_NONE instead of wrapping.
        if (id == m_highest)
            m_highest = m_highest ? m_highest - 1 : CTL_TAB_NONE;
        const uint32_t self = ThisFrame();
        // Both members are already up to date here, so anything that runs during the destruction
        // sees the strip without this tab.
        FrameDestroy(tab);
        if (FrameIsValid(self))
            FrameInvalidateNativeSize(self);
    }

    uint32_t m_selected = CTL_TAB_NONE;
    uint32_t m_highest = CTL_TAB_NONE;
};

void CtlDialogTabStripProc(const FrameMsgHdr* hdr, void* param, void* out) {
    TCtlInstance<CCtlDialogTabStrip>::FrameProc(hdr, param, out);
}

}  // namespace

namespace Ui {

// Returns the existing strip or creates it, and 0 if the strip or the dialog did not survive the
// creation. Only adding a tab calls this; the other tab messages look the strip up and do not
// create one.
uint32_t CDialogFrame::TabStrip() {
    if (const uint32_t strip = Child(CHILD_TABS))
        return strip;
    const uint32_t self = ThisFrame();
    const uint32_t strip = FrameCreate(self, CTL_TAB_STRIP_STYLE, CHILD_TABS, CtlDialogTabStripProc, nullptr);
    if (!FrameIsValid(self) || !FrameIsValid(strip))
        return 0;
    FrameSetLayer(strip, CTL_TAB_STRIP_LAYER);
    ColumnAdded();
    return strip;
}

// Works as TabStrip does, for the list: created on first use, 0 on failure.
uint32_t CDialogFrame::Sidebar() {
    if (const uint32_t list = Child(CHILD_LIST_SIDEBAR))
        return list;
    const uint32_t self = ThisFrame();
    const uint32_t list = FrameCreate(self, CTL_SIDEBAR_STYLE, CHILD_LIST_SIDEBAR, CtlFrameListProc, nullptr);
    if (!FrameIsValid(self) || !FrameIsValid(list))
        return 0;
    FrameSetLayer(list, CTL_SIDEBAR_LAYER);
    ColumnAdded();
    return list;
}

// The title band deepens, the page narrows and the column shares the
// dialog's opacity.
void CDialogFrame::ColumnAdded() {
    ApplyOpacity();
    ColumnChanged();
}

// Also called when entries come or go in an existing column, since its size feeds into the
// dialog's size, layout and painted column background.
void CDialogFrame::ColumnChanged() {
    const uint32_t self = ThisFrame();
    FrameInvalidateNativeSize(self);
    FrameInvalidateLayout(self);
    FrameInvalidate(self);
}

// Returns whether the message belongs to the tabs, not whether it succeeded: a refused request
// still returns true, and false leaves the message to the caller.
bool CDialogFrame::OnTabMsg(uint32_t msgId, void* param, void* out) {
    // Pairs of dialog message and strip message. Param and out are passed through untouched, so
    // both messages of a pair must use the same data.
    static constexpr uint32_t s_stripMsgs[][2] = {
        {CTL_DIALOG_MSG_GET_SELECTED_TAB, CTL_TAB_STRIP_MSG_GET_SELECTED},
        {CTL_DIALOG_MSG_SELECT_TAB, CTL_TAB_STRIP_MSG_SELECT},
        {CTL_DIALOG_MSG_SET_TAB_HIGHLIGHT, CTL_TAB_STRIP_MSG_HIGHLIGHT},
        {CTL_DIALOG_MSG_GET_TAB_POSITION, CTL_TAB_STRIP_MSG_GET_POSITION},
        {CTL_DIALOG_MSG_SET_TAB_CONTENT, CTL_TAB_STRIP_MSG_SET_CONTENT},
        {CTL_DIALOG_MSG_GET_TAB_CONTENT, CTL_TAB_STRIP_MSG_GET_CONTENT},
        {CTL_DIALOG_MSG_REMOVE_TAB, CTL_TAB_STRIP_MSG_REMOVE},
    };
    // Kept out of the table because it is the one message that may create the strip.
    if (msgId == CTL_DIALOG_MSG_ADD_TAB) {
        ASSERTMSG(!FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_INTERIOR),
                  "!FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_INTERIOR)");
        ASSERTMSG(!Child(CHILD_LIST_SIDEBAR), "!GetChildFrame(CHILD_LIST_SIDEBAR)");
        // Tabs are refused in an interior dialog and beside a sidebar; this check is what keeps
        // the two kinds of column apart, with its counterpart in OnSidebarMsg.
        if (FrameTestStyles(ThisFrame(), CTL_DIALOG_STYLE_INTERIOR) || Child(CHILD_LIST_SIDEBAR) || !param)
            return true;
        if (const uint32_t strip = TabStrip()) {
            FrameSendMsg(strip, CTL_TAB_STRIP_MSG_ADD, param, nullptr);
            ColumnChanged();
        }
        return true;
    }
    for (const auto& [dialogMsg, stripMsg] : s_stripMsgs) {
        if (dialogMsg != msgId)
            continue;
        const uint32_t strip = Child(CHILD_TABS);
        // A highlight without tabs is ignored; the rest need the strip.
        ASSERTMSG(strip || msgId == CTL_DIALOG_MSG_SET_TAB_HIGHLIGHT, "tabGroupId");
        if (strip) {
            FrameSendMsg(strip, stripMsg, param, out);
            // Removing a tab changes the strip's height, so the dialog is laid out again, provided
            // it outlived the message.
            if (msgId == CTL_DIALOG_MSG_REMOVE_TAB && FrameIsValid(ThisFrame()))
                ColumnChanged();
        }
        return true;
    }
    return false;
}

// As with OnTabMsg, true means the message was recognised, even if nothing came of it.
bool CDialogFrame::OnSidebarMsg(uint32_t msgId, void* param, void* out) {
    // Meant for the get and remove messages, whose param points to an entry code; a null param
    // reads as code 0. Adding takes its code from the entry record.
    const uint32_t code = param ? *static_cast<const uint32_t*>(param) : 0;
    switch (msgId) {
    case CTL_DIALOG_MSG_ADD_SIDEBAR_ENTRY: {
        ASSERTMSG(!Child(CHILD_TABS), "!GetChildFrame(CHILD_TABS)");
        const auto* entry = static_cast<const CtlDialogSidebarEntry*>(param);
        if (Child(CHILD_TABS) || !entry)
            return true;
        const uint32_t sidebarFrameId = Sidebar();
        if (!sidebarFrameId)
            return true;
        ASSERTMSG(!CtlFrameListGetItemFrameId(sidebarFrameId, entry->entryCode),
                  "!CtlFrameListGetItemFrameId(sidebarFrameId, data.entryCode)");
        // A code already in the list is turned down before anything is added, and out is not
        // written in that case.
        if (CtlFrameListGetItemFrameId(sidebarFrameId, entry->entryCode))
            return true;
        const uint32_t item = CtlFrameListAddItem(sidebarFrameId, entry->style, entry->entryCode, entry->proc, entry->param);
        if (out)
            *static_cast<uint32_t*>(out) = item;
        if (FrameIsValid(ThisFrame()))
            ColumnChanged();
        return true;
    }
    case CTL_DIALOG_MSG_GET_SIDEBAR_ENTRY: {
        const uint32_t sidebarFrameId = Child(CHILD_LIST_SIDEBAR);
        ASSERTMSG(sidebarFrameId, "sidebarFrameId");
        if (sidebarFrameId && out)
            *static_cast<uint32_t*>(out) = CtlFrameListGetItemFrameId(sidebarFrameId, code);
        return true;
    }
    case CTL_DIALOG_MSG_REMOVE_SIDEBAR_ENTRY: {
        const uint32_t sidebarFrameId = Child(CHILD_LIST_SIDEBAR);
        ASSERTMSG(sidebarFrameId, "sidebarFrameId");
        // The list expects the code itself in the pointer-sized param, not the address of a
        // variable holding it.
        if (sidebarFrameId)
            FrameSendMsg(sidebarFrameId, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(code)),
                         nullptr);
        return true;
    }
    default: return false;
    }
}

void CDialogFrame::OnTabsNotify(const FrameNotifyMsg& msg) {
    if (msg.notifyId == CTL_TAB_NOTIFY_SELECTED) {
        // The page receives the strip's pointer to the selected id as it came. It points at the
        // strip's own member, so a page that needs the id later must copy the value.
        if (const uint32_t page = Child(CHILD_PAGE))
            FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_TAB_SELECTED, msg.data, nullptr);
        // The page's handler may have closed the dialog by now.
        if (FrameIsValid(ThisFrame()))
            FrameInvalidate(ThisFrame());
    } else if (msg.notifyId == CTL_TAB_NOTIFY_ACTIVE && IsTitled()) {
        // The active tab's tool-tip text becomes the title's second line; an untitled dialog drops
        // the notification.
        SetSecondTitleLine(static_cast<const char16_t*>(msg.data));
    }
}

// Every item notification of the list from id 3 up reaches the page with
// the list's notification record.
void CDialogFrame::OnSidebarNotify(const FrameNotifyMsg& msg) {
    if (msg.notifyId < FRAME_NOTIFY_EX)
        return;
    // The page gets the address of the record being handled, so it has to read it during the call.
    // Without a page the notification ends here.
    if (const uint32_t page = Child(CHILD_PAGE))
        FrameSendMsg(page, CTL_DIALOG_PAGE_MSG_SIDEBAR_NOTIFY, const_cast<FrameNotifyMsg*>(&msg), nullptr);
}

}  // namespace Ui
