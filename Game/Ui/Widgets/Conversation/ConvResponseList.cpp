// The response list: items by response id, their fades, the game-pad
// highlight, the server's selection and the player's choice.

#include "Game/Ui/Widgets/Conversation/ConvResponse.h"

#include "Core/Basics/Math.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/ListBackground/ListBackground.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps a conversation's responses as child frames whose child code encodes the response id, so a
// message naming an id finds its item without a separate table. Control messages from the parent
// add items, fade them, grey them, pass on vote counts or mark the server's selection. An item's
// choice comes back as a child notification, which locks the list before it goes on to the parent.
// The stored opacity and highlight index carry over to items added later. Resizing and measuring
// walk the same children, past the background, which has a code outside the item ranges.
constexpr uint32_t CONV_ITEM_CODE_LIMIT = 10000;
constexpr int32_t CONV_ITEM_NEGATIVE_OFFSET = 20002;
constexpr uint32_t CONV_ITEM_NEGATIVE_FIRST = 10002;
constexpr uint32_t CONV_ITEM_NEGATIVE_TERM = 20002;
constexpr int32_t CONV_LIST_BACKGROUND_LAYER = -1;
constexpr FrameRect CONV_LIST_BACKGROUND_OUTSET = {-68, -100, 218, 148};  // x, y, extra width, extra height
constexpr float CONV_LIST_TOP_INSET = 30;
constexpr float CONV_LIST_LEFT_INSET = 15;

}  // namespace

// Ids 0..9999 become codes 1..10000, since code 0 is left out of the item range, and ids
// -10000..-1 become 10002..20001. For -1 the unsigned sum wraps: 4294967295 + 20002 gives 20001.
uint32_t ConvResponseChildCode(int32_t responseId) {
    // Unsigned, so that an id from the server far out of range wraps
    // instead of overflowing; such a code is no item's (AddItem).
    const uint32_t id = uint32_t(responseId);
    return id < CONV_ITEM_CODE_LIMIT ? id + 1 : id + uint32_t(CONV_ITEM_NEGATIVE_OFFSET);
}

// Accepts two separate ranges, 1..10000 and 10002..20001; 0, 10001 and 20002 lie just outside
// them. The limits must change together with the two conversions around this function.
bool ConvResponseIsItemCode(uint32_t childCode) {
    return (childCode >= 1 && childCode <= CONV_ITEM_CODE_LIMIT) ||
           (childCode >= CONV_ITEM_NEGATIVE_FIRST && childCode < CONV_ITEM_NEGATIVE_TERM);
}

// Inverse of ConvResponseChildCode, meant for codes that ConvResponseIsItemCode accepts. Code
// 10000 gives 9999 and code 10002 gives 10002 - 20002 = -10000.
int32_t ConvResponseIdFromCode(uint32_t childCode) {
    return childCode <= CONV_ITEM_CODE_LIMIT + 1 ? int32_t(childCode) - 1
                                                 : int32_t(childCode) - CONV_ITEM_NEGATIVE_OFFSET;
}

// The weaker of the two fades decides, and its first half shows nothing. With fadeIn 1 and fadeOut
// 0.25 the minimum is 0.75, less 0.5 is 0.25, doubled is 0.5.
float ConvResponseItemOpacity(float fadeIn, float fadeOut) {
    return 2 * MathClamp(std::min(fadeIn, 1 - fadeOut) - 0.5f, 0.0f, 1.0f);
}

namespace Ui::Conversation {

// Subscribing brings preference changes to OnPrefFlagChanged for as long as the list lives; the
// destructor must undo it, or the context would still refer to a destroyed frame.
CConversationResponseListFrame::CConversationResponseListFrame() {
    PrefContextGet()->Subscribe(this);
}

CConversationResponseListFrame::~CConversationResponseListFrame() {
    PrefContextGet()->Unsubscribe(this);
}

// Gathers the items before calling f, so a callback that changes the children cannot upset the
// sibling walk. The background is passed over by its code.
template <class F>
void CConversationResponseListFrame::ForEachItem(F&& f) const {
    const uint32_t self = ThisFrame();
    std::vector<uint32_t> items;
    for (uint32_t child = FrameGetRelated(self, FRAME_REL_FIRST_CHILD, 0); child;
         child = FrameGetRelated(self, FRAME_REL_NEXT_CHILD, child)) {
        if (ConvResponseIsItemCode(FrameGetChildCode(child)))
            items.push_back(child);
    }
    for (const uint32_t item : items)
        f(item);
}

// Reads the game-pad preference itself, because the subscription only tells of later changes. A
// highlight of 0 means the first item and -1 means none.
void CConversationResponseListFrame::OnCreate(const void*) {
    m_highlight = PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN) ? 0 : -1;
    const CUiArtName art0(CONV_ART_LIST_BACKGROUND_0), art1(CONV_ART_LIST_BACKGROUND_1),
        art2(CONV_ART_LIST_BACKGROUND_2);
    ListBackgroundRecord record = {{art0.Get(), art1.Get(), art2.Get()},
                                   CONV_LIST_BACKGROUND_TILE,
                                   CONV_LIST_BACKGROUND_TILE,
                                   0};
    const uint32_t background =
        FrameCreate(ThisFrame(), CONV_CHILD_STYLE, CONV_LIST_CHILD_BACKGROUND, ListBackgroundProc, &record);
    // Below layer 0, where AddItem puts the items, so the background stays behind them.
    FrameSetLayer(background, CONV_LIST_BACKGROUND_LAYER);
}

void CConversationResponseListFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    switch (hdr.msgId) {
        case CONV_LIST_MSG_ADD:
            if (param)
                AddItem(*static_cast<const ConvResponseInfo*>(param));
            break;
        case CONV_LIST_MSG_DISABLE:
            ForEachItem([](uint32_t item) {
                FrameEnableMouse(item, 0);
                FrameEnable(item, false);
            });
            break;
        case CONV_LIST_MSG_REPORT:
            ForEachItem([param](uint32_t item) { FrameSendMsg(item, CONV_ITEM_MSG_REPORT, param, nullptr); });
            break;
        case CONV_LIST_MSG_FADE:
            if (param)
                Fade(*static_cast<const ConvFadePair*>(param));
            break;
        case CONV_LIST_MSG_SELECT:
            if (param)
                Select(*static_cast<const int32_t*>(param));
            break;
        case CONV_LIST_MSG_VOTES:
            if (const auto* votes = static_cast<const ConvResponseVotes*>(param)) {
                // The item's message takes a pointer to the bare count, so the count goes into a
                // local that lives through the send.
                uint32_t count = votes->votes;
                FrameSendMsg(GetChildFrame(ConvResponseChildCode(votes->responseId)), CONV_ITEM_MSG_VOTES, &count,
                             nullptr);
            }
            break;
        default:
            ASSERT_SWITCH_DEFAULT(hdr.msgId);
    }
}

// An id outside -10000..9999 or one the list holds already gets no item.
void CConversationResponseListFrame::AddItem(const ConvResponseInfo& info) {
    const uint32_t code = ConvResponseChildCode(info.responseId);
    // The code is checked before anything is created. A second frame under a code in use would
    // make lookups by response id ambiguous.
    if (!ConvResponseIsItemCode(code) || GetChildFrame(code)) {
        ASSERT_ALWAYS("A response id outside -10000..9999 or twice in one state");
        return;
    }
    const uint32_t item = FrameCreate(ThisFrame(), CONV_CHILD_STYLE, code, ConvResponseProc, nullptr);
    if (!FrameIsValid(item))
        return;
    FrameSendMsg(item, CONV_ITEM_MSG_SET_DATA, const_cast<ConvResponseInfo*>(&info), nullptr);
    // An item that arrives during or after a fade starts at the opacity Fade last stored instead
    // of waiting for the next fade message.
    FrameSetOpacity(item, m_itemOpacity);
    FrameSetLayer(item, 0);
    RefreshHighlight();
}

// A null pointer in the pair counts as 0, so a missing fadeOut means not fading out, while a
// missing fadeIn hides the items. The background is held at opacity 1 and does not take the items'
// value.
void CConversationResponseListFrame::Fade(const ConvFadePair& fades) {
    m_fadeIn = fades.fadeIn ? MathClamp(*fades.fadeIn, 0.0f, 1.0f) : 0.0f;
    m_fadeOut = fades.fadeOut ? MathClamp(*fades.fadeOut, 0.0f, 1.0f) : 0.0f;
    FrameSetOpacity(GetChildFrame(CONV_LIST_CHILD_BACKGROUND), 1);
    m_itemOpacity = ConvResponseItemOpacity(m_fadeIn, m_fadeOut);
    const float opacity = m_itemOpacity;
    ForEachItem([opacity](uint32_t item) { FrameSetOpacity(item, opacity); });
    FrameInvalidate(ThisFrame());
}

// Takes the mouse from each item but re-enables the one that matches, even after the list was
// greyed. The reset goes out before the mark, and an id that matches no item leaves them all
// disabled.
void CConversationResponseListFrame::Select(int32_t responseId) {
    ForEachItem([responseId](uint32_t item) {
        FrameEnableMouse(item, 0);
        FrameSendMsg(item, CONV_ITEM_MSG_RESET, nullptr, nullptr);
        const bool selected = ConvResponseIdFromCode(FrameGetChildCode(item)) == responseId;
        FrameEnable(item, selected);
        if (selected)
            FrameSendMsg(item, CONV_ITEM_MSG_MARK, nullptr, nullptr);
    });
}

void CConversationResponseListFrame::RefreshHighlight() {
    std::vector<uint32_t> items;
    ForEachItem([&items](uint32_t item) { items.push_back(item); });
    // With three items a highlight of 5 becomes 2, while -1 stays as it is. The test for an empty
    // list matters: without it, switching the game pad on before the first item arrives would turn
    // the highlight 0 into -1. The signed cast keeps the comparison with -1 right.
    if (!items.empty() && int32_t(items.size()) - 1 < m_highlight)
        m_highlight = int32_t(items.size()) - 1;
    for (size_t i = 0; i < items.size(); ++i) {
        uint32_t hovered = int32_t(i) == m_highlight ? 1 : 0;
        FrameSendMsg(items[i], CONV_ITEM_MSG_HOVER, &hovered, nullptr);
    }
}

void CConversationResponseListFrame::OnPrefFlagChanged(uint32_t pref, int32_t value) {
    if (pref != PREF_FLAG_GAMEPAD_UI_SHOWN)
        return;
    m_highlight = value ? 0 : -1;
    RefreshHighlight();
}

// The item's notifications are translated into the list's own ids for the parent. Those from the
// background, or with another notify id, stop here.
void CConversationResponseListFrame::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* notify = static_cast<const FrameNotifyMsg*>(param);
    if (!notify || !ConvResponseIsItemCode(notify->childCode))
        return;
    if (notify->notifyId == CONV_ITEM_NOTIFY_CHOOSE)
        OnItemChosen(*notify);
    else if (notify->notifyId == CONV_ITEM_NOTIFY_POSITION)
        NotifyParent(CONV_LIST_NOTIFY_POSITION, notify->param, notify->data);
}

// The chosen item stays enabled but loses the mouse like the rest, so no second click can follow.
// The parent is told last and finds the list already locked.
void CConversationResponseListFrame::OnItemChosen(const FrameNotifyMsg& notify) {
    const auto* choice = static_cast<const ConvResponseChoice*>(notify.data);
    if (!choice)
        return;
    const int32_t chosen = choice->info.responseId;
    ForEachItem([chosen](uint32_t item) {
        FrameEnableMouse(item, 0);
        if (ConvResponseIdFromCode(FrameGetChildCode(item)) != chosen)
            FrameEnable(item, false);
    });
    NotifyParent(CONV_LIST_NOTIFY_CHOOSE, notify.param, notify.data);
}

void CConversationResponseListFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const float w = sized->width, h = sized->height;
    // The background reaches past the list's own rectangle: a list of 600 by 400 gives it 818 by
    // 548, starting at -68, -100.
    FrameSetPosAndSize(GetChildFrame(CONV_LIST_CHILD_BACKGROUND),
                       {CONV_LIST_BACKGROUND_OUTSET.x0, CONV_LIST_BACKGROUND_OUTSET.y0},
                       {w + CONV_LIST_BACKGROUND_OUTSET.x1, h + CONV_LIST_BACKGROUND_OUTSET.y1});
    FrameRect rect = {CONV_LIST_LEFT_INSET, 0, w, h - CONV_LIST_TOP_INSET};
    // The rectangle is captured by reference because FRAME_MARGINS_CONSUME_Y takes each item's
    // share off it; a copy per item would stack them all on one spot.
    ForEachItem([&rect](uint32_t item) {
        FrameSetMargins(item, FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y, &rect,
                        nullptr);
    });
}

void CConversationResponseListFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param,
                                           void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const float width = std::min(msg->maxWidth, CONV_LIST_MAX_WIDTH);
    float height = CONV_LIST_TOP_INSET;
    const float maxHeight = msg->maxHeight;
    // Each item is measured with the height still left, never below 0. With a maxHeight of 100 and
    // a first item 50 high, the running height is 80 and the second item is offered 20.
    ForEachItem([&height, width, maxHeight](uint32_t item) {
        height += ConvNativeSize(item, {width - CONV_LIST_LEFT_INSET, std::max(0.0f, maxHeight - height)}).y;
    });
    msg->answer[0] = width + CONV_LIST_LEFT_INSET;
    msg->answer[1] = height;
}

}  // namespace Ui::Conversation

void ConvResponseListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::Conversation::CConversationResponseListFrame::FrameProc(hdr, param, out);
}
