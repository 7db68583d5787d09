// The drop list's popup (a frame around the game's scroll view) and its
// basic entries (a coded text on the selection's highlight).

#include "Game/Ui/Controls/UiDropListInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Ui/Controls/CtlScrollBar.h"
#include "Game/Ui/Services/Common/Common.h"

#include <algorithm>

namespace {

// The popup's view: entries as wide as the view, the bar on the right,
// its natural size the popup's.
constexpr uint32_t UI_DROP_LIST_VIEW_STYLE = 0x11020;
constexpr uint32_t UI_DROP_LIST_POPUP_CHILD_VIEW = 0;

// The entry's text: one line, its natural size the entry's; centred
// vertically.
constexpr uint32_t UI_DROP_LIST_ENTRY_TEXT_STYLE = 1056;
constexpr uint32_t UI_DROP_LIST_ENTRY_CHILD_TEXT = 0;
constexpr uint32_t UI_DROP_LIST_ENTRY_TEXT_FLAGS = 0x10;
constexpr float UI_DROP_LIST_ENTRY_INSET_X = 4;
constexpr float UI_DROP_LIST_ENTRY_INSET_Y = 1;
// The engine's mark of the selection label; the filter entry's label
// takes the small text style.
constexpr uint32_t UI_DROP_LIST_ENTRY_STYLE_LABEL = 0x100;
constexpr int32_t UI_DROP_LIST_FILTER_LABEL_TEXT_STYLE = 5;
constexpr uint32_t UI_DROP_LIST_ENTRY_MOUSE = FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER;

// The entries' notifications to the popup's list.
enum : uint32_t {
    UI_DROP_LIST_ENTRY_NOTIFY_PRESSED = 3,
    UI_DROP_LIST_ENTRY_NOTIFY_HOVERED = 4,
    UI_DROP_LIST_ENTRY_NOTIFY_TEXT_CHANGED = 5,
};

// A frame of size inset on its edges; a unit square at the centre when
// the insets leave nothing.
FrameRect UiDropListInsetOrCentre(Vec2 size, float left, float right, float top, float bottom) {
    const FrameRect inset = {left, bottom, size.x - right, size.y - top};
    if (inset.x1 >= inset.x0 && inset.y1 >= inset.y0)
        return inset;
    return {size.x / 2 - 0.5f, size.y / 2 - 0.5f, size.x / 2 + 0.5f, size.y / 2 + 0.5f};
}

class CUiDropListPopup final : public TCtlInstance<CUiDropListPopup> {
public:
    void OnCreate(const void* param) {
        FrameCreate(ThisFrame(), UI_DROP_LIST_VIEW_STYLE, UI_DROP_LIST_POPUP_CHILD_VIEW, CtlScrollViewProc,
                    const_cast<void*>(param));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t view = View())
            FrameSetRect(view, UiDropListInsetOrCentre({msg->width, msg->height}, 0, 0,
                                                       UI_DROP_LIST_POPUP_TOP_MARGIN, 0));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t view = View();
        const Vec2 size = view ? FrameGetNativeSize(view) : Vec2{0, 0};
        msg->answer[0] = size.x;
        msg->answer[1] = std::min(size.y, UI_DROP_LIST_POPUP_MAX_HEIGHT) + UI_DROP_LIST_POPUP_TOP_MARGIN;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t self = ThisFrame();
        const FrameRect rect = UiDropListPaintRect(param);
        UiDropListDrawArt(self, UI_DROP_LIST_ART_POPUP, UI_DROP_LIST_ART_DOT, rect, 0, UI_DROP_LIST_WHITE);
        UiDropListDrawEdges(self, rect, 1, UI_DROP_LIST_EDGES_COLOR);
    }

    // The view's notifications go on to the drop list, but for an entry's
    // wish to be placed again in a list that keeps its order.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg && msg->notifyId >= FRAME_NOTIFY_EX && (m_sorted || !IsResortRequest(*msg)))
            NotifyParent(msg->notifyId, msg->param, msg->data);
    }

    // The drop list talks to the view and its list through the popup. Its
    // decoration is the list's sort handler (a pointer to an
    // FCtlFrameListSortHandler); without one the list keeps its order, so
    // there is nothing to hand on.
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        if (hdr.msgId < FRAME_MSG_EX)
            return;
        if (hdr.msgId == CTL_DROP_LIST_POPUP_MSG_DECORATION) {
            m_sorted = param && *static_cast<const FCtlFrameListSortHandler*>(param);
            if (!m_sorted)
                return;
        }
        if (const uint32_t view = View())
            FrameSendMsg(view, hdr.msgId, param, out);
    }

private:
    uint32_t View() const { return GetChildFrame(UI_DROP_LIST_POPUP_CHILD_VIEW); }

    static bool IsResortRequest(const FrameNotifyMsg& msg) {
        const auto* item = static_cast<const FrameNotifyMsg*>(msg.data);
        return msg.notifyId == CTL_FRAME_LIST_NOTIFY_ITEM && item &&
               item->notifyId == CTL_DROP_LIST_ITEM_NOTIFY_RESORT;
    }

    bool m_sorted = false;
};

}  // namespace

namespace Ui {

struct BasicEntryConfigParams {
    static constexpr bool filter = false;
};
struct BasicFilterEntryConfigParams {
    static constexpr bool filter = true;
};

// An entry: its coded text (child 0) on the selection's highlight.
template <class Config>
class CBasicEntryFrame : public TCtlInstance<CBasicEntryFrame<Config>> {
public:
    CBasicEntryFrame() = default;
    CBasicEntryFrame(const CBasicEntryFrame&) = delete;
    CBasicEntryFrame& operator=(const CBasicEntryFrame&) = delete;
    virtual ~CBasicEntryFrame() = default;

    void OnCreate(const char16_t* codedText) {
        ASSERTMSG(codedText, "createParam");
        if (!codedText)
            return;
        const uint32_t self = this->ThisFrame();
        const bool label = FrameTestStyles(self, UI_DROP_LIST_ENTRY_STYLE_LABEL);
        const CtlTextRecord record{codedText};
        const uint32_t text = FrameCreate(self, UI_DROP_LIST_ENTRY_TEXT_STYLE, UI_DROP_LIST_ENTRY_CHILD_TEXT,
                                          CtlTextFrameProc, const_cast<CtlTextRecord*>(&record));
        if (!FrameIsValid(self) || !text)
            return;
        FrameEnableMouse(text, 0);
        ICtlText* control = CtlInstanceFromFrame<ICtlText>(text);
        control->SetTextFlags(UI_DROP_LIST_ENTRY_TEXT_FLAGS);
        control->SetTextColor(UI_DROP_LIST_ENTRY_COLOR);
        if (Config::filter && label)
            control->SetStyle(UI_DROP_LIST_FILTER_LABEL_TEXT_STYLE);
        FrameEnableMouse(self, label ? 0 : UI_DROP_LIST_ENTRY_MOUSE);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
        if (static_cast<const FrameMouseMsg*>(param)->button == 0)
            this->NotifyParent(UI_DROP_LIST_ENTRY_NOTIFY_PRESSED, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        this->NotifyParent(UI_DROP_LIST_ENTRY_NOTIFY_HOVERED, param ? 1 : 0, nullptr);
    }

    // The text was decoded again: a sorted list places the entry anew.
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameNotifyMsg*>(param);
        if (msg && msg->notifyId == CTL_TEXT_NOTIFY_REPLACED && !msg->data)
            this->NotifyParent(UI_DROP_LIST_ENTRY_NOTIFY_TEXT_CHANGED, 0, nullptr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* msg = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t text = Text())
            FrameSetRect(text, UiDropListInsetOrCentre({msg->width, msg->height}, UI_DROP_LIST_ENTRY_INSET_X,
                                                       UI_DROP_LIST_ENTRY_INSET_X, UI_DROP_LIST_ENTRY_INSET_Y,
                                                       UI_DROP_LIST_ENTRY_INSET_Y));
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        const uint32_t text = Text();
        const Vec2 size = text ? FrameGetNativeSize(text) : Vec2{0, 0};
        msg->answer[0] = size.x + 2 * UI_DROP_LIST_ENTRY_INSET_X;
        msg->answer[1] = size.y + 2 * UI_DROP_LIST_ENTRY_INSET_Y;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        if (m_selected)
            UiDropListDrawArt(this->ThisFrame(), UI_DROP_LIST_ART_ENTRY_SELECTED, UI_DROP_LIST_ART_DOT,
                              UiRectInsetEdges(UiDropListPaintRect(param), 1, 1, 0, 0), 0, UI_DROP_LIST_WHITE);
    }

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void* out) {
        switch (hdr.msgId) {
        case UI_DROP_LIST_ENTRY_MSG_SET_SELECTED: SetSelected(param != nullptr); break;
        case UI_DROP_LIST_ENTRY_MSG_GET_TEXT:
            ASSERTMSG(out, "text");
            if (const uint32_t text = Text(); text && out)
                FrameSendMsg(text, CTL_TEXT_MSG_GET_DECODED_TEXT, nullptr, out);
            break;
        default:
            if (hdr.msgId >= FRAME_MSG_EX)
                ASSERT_SWITCH_DEFAULT(hdr.msgId);
            break;
        }
    }

private:
    uint32_t Text() const { return this->GetChildFrame(UI_DROP_LIST_ENTRY_CHILD_TEXT); }

    void SetSelected(bool selected) {
        m_selected = selected;
        if (const uint32_t text = Text())
            CtlInstanceFromFrame<ICtlText>(text)->SetTextColor(selected ? UI_DROP_LIST_ENTRY_COLOR_SELECTED
                                                                        : UI_DROP_LIST_ENTRY_COLOR);
        FrameInvalidate(this->ThisFrame());
    }

    bool m_selected = false;
};

}  // namespace Ui

void UiDropListPopupProc(const FrameMsgHdr* hdr, void* param, void* out) {
    CUiDropListPopup::FrameProc(hdr, param, out);
}

void UiDropListBasicEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CBasicEntryFrame<Ui::BasicEntryConfigParams>::FrameProc(hdr, param, out);
}

void UiDropListFilterEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::CBasicEntryFrame<Ui::BasicFilterEntryConfigParams>::FrameProc(hdr, param, out);
}
