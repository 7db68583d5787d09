// One entry of the join page's lists: the guild's name and tag over a
// highlight that is on while the entry is selected or the mouse is over
// it. A press selects the entry; hovering shows the guild's tool tip.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/Highlights.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/ToolTip/TtSmall.h"

#include <algorithm>

namespace Ui::GuildJoin {

namespace {

// Keeps one list entry in step with its guild and the mouse. SetGuild subscribes the entry and
// writes the label, tag changes rewrite it, and the guild's destruction or the entry's own ends
// the subscription. A press only tells the notify target; the entry's selected flag changes when
// SetSelected is called in return. Selection and hovering are kept as separate flags, and the
// highlight is on while either is set.
constexpr uint32_t LIST_ITEM_HIGHLIGHT_STYLE = 0x88;
constexpr uint32_t LIST_ITEM_LABEL_STYLE = 0x30;
constexpr uint32_t LIST_ITEM_LABEL_PLACE = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;

// The entry is subscribed to a guild exactly while m_guild is not null; every path that sets or
// clears the pointer must keep the two together.
class CListItem final : public TFrame<CListItem, IListItem>, public GuildClient::IGuildNotify {
public:
    ~CListItem();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IListItem
    GuildClient::IGuild* GetGuild() const override { return m_guild; }
    void SetGuild(GuildClient::IGuild* guild) override;
    void SetSelected(bool selected) override;
    bool IsSelected() const override { return m_selected; }

    // GuildClient::IGuildNotify
    // The label shows the tag; the name is the portal group's and stays.
    void OnTagChanged(GuildClient::IGuild* guild) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    void ShowLabel() const;
    void SetHighlight(bool on) const;

    GuildClient::IGuild* m_guild = nullptr;
    // Its address is handed to the tool tip, so it is kept in the entry and not in the mouse
    // handler, whose locals end with the call.
    ToolTip::GuildToolTipData m_toolTip;
    bool m_selected = false;
    bool m_hovered = false;
};

// If the guild was destroyed first, m_guild is already null and there is nothing left to
// unsubscribe from.
CListItem::~CListItem() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CListItem::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, LIST_ITEM_HIGHLIGHT_STYLE, LIST_ITEM_CHILD_HIGHLIGHT, EntryHighlightProc, nullptr);
    // Label and highlight cover the entry, so the mouse is turned off for both; presses and
    // hovering then reach the entry itself.
    if (const uint32_t text =
            GuildJoinCreateText(self, LIST_ITEM_LABEL_STYLE, LIST_ITEM_CHILD_LABEL, u"", LIST_ITEM_TEXT_STYLE))
        FrameEnableMouse(text, 0);
    if (const uint32_t highlight = GetChildFrame(LIST_ITEM_CHILD_HIGHLIGHT))
        FrameEnableMouse(highlight, 0);
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
}

void CListItem::SetGuild(GuildClient::IGuild* guild) {
    ASSERTMSG(guild, "guild");
    ASSERTMSG(!m_guild, "!m_guild");
    // Should execution continue past the assertions, a null or second guild is ignored. Accepting
    // a second one would leave the entry subscribed to the first with no pointer to remove it by.
    if (!guild || m_guild)
        return;
    m_guild = guild;
    m_guild->AddNotify(this);
    ShowLabel();
}

void CListItem::ShowLabel() const {
    const uint32_t label = GetChildFrame(LIST_ITEM_CHILD_LABEL);
    if (!label || !m_guild)
        return;
    // Name and tag are each wrapped as a literal first, then inserted as the first and second
    // segments. "Ember Tide" and "EMBR" give the name followed by the tag in brackets.
    const char16_t* name = TextFormat(GUILD_JOIN_TEXT_LITERAL, TEXT_PARAM_LITERAL1, m_guild->GetName(), TEXT_PARAM_END);
    const char16_t* tag = TextFormat(GUILD_JOIN_TEXT_LITERAL, TEXT_PARAM_LITERAL1, m_guild->GetTag(), TEXT_PARAM_END);
    CtlTextSetCodedText(label, TextFormat(GUILD_JOIN_TEXT_ITEM_LABEL, TEXT_PARAM_SEGMENT1, name,
                                          TEXT_PARAM_SEGMENT1 + 1, tag, TEXT_PARAM_END));
}

void CListItem::SetHighlight(bool on) const {
    if (const uint32_t highlight = GetChildFrame(LIST_ITEM_CHILD_HIGHLIGHT))
        CtlInstanceFromFrame<IEntryHighlight>(highlight)->SetHighlighted(on);
}

void CListItem::SetSelected(bool selected) {
    m_selected = selected;
    // Deselecting an entry under the mouse leaves it lit, because the hovered flag still holds.
    SetHighlight(m_selected || m_hovered);
}

void CListItem::OnTagChanged(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild == m_guild)
        ShowLabel();
}

void CListItem::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(m_guild == guild, "m_guild == guild");
    if (guild != m_guild)
        return;
    // Unsubscribing needs the pointer, so it comes before the reset; the destructor then skips its
    // own removal. The open tool tip describes this guild and goes too, while the label keeps its
    // last text.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    m_toolTip.guild = nullptr;
    if (const uint32_t tip = GetChildFrame(LIST_ITEM_CHILD_TOOL_TIP))
        FrameDestroy(tip);
}

void CListItem::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    if (IListItemNotify* page = GetNotifyTarget())
        page->OnItemSelected(this);
}

// Entering shows the guild's tool tip and the highlight; leaving takes the
// tool tip away and leaves the highlight to the selection.
void CListItem::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // Any earlier tool tip is removed on entering as well as on leaving, so two enter messages in
    // a row cannot create two children with the same code.
    if (const uint32_t tip = GetChildFrame(LIST_ITEM_CHILD_TOOL_TIP))
        FrameDestroy(tip);
    // A non-null param means the mouse entered, null that it left. An entry whose guild is gone
    // still lights up but gets no tool tip.
    m_hovered = param != nullptr;
    if (m_hovered && m_guild) {
        m_toolTip.guild = m_guild;
        CtlDialogCreateToolTip(ThisFrame(), LIST_ITEM_CHILD_TOOL_TIP, {0, GuildToolTipProc, &m_toolTip});
    }
    SetHighlight(m_selected || m_hovered);
}

void CListItem::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t highlight = GetChildFrame(LIST_ITEM_CHILD_HIGHLIGHT))
        FrameSetPosAndSize(highlight, {0, 0}, {sized->width, sized->height});
    // The highlight covers the whole entry, the label only the inset part: at 250 by 40 the
    // label's area runs from 10 to 250 across and from 5 to 35 in height.
    FrameRect rect = {LIST_ITEM_INSET_LEFT, LIST_ITEM_INSET_Y, sized->width, sized->height - LIST_ITEM_INSET_Y};
    // An entry narrower or lower than 10 would give an inverted area; the label then keeps its
    // earlier margins.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
        return;
    if (const uint32_t label = GetChildFrame(LIST_ITEM_CHILD_LABEL))
        FrameSetMargins(label, LIST_ITEM_LABEL_PLACE, &rect, nullptr);
}

// The label's size within the offered width less the inset, plus the inset
// each way.
void CListItem::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t label = GetChildFrame(LIST_ITEM_CHILD_LABEL);
    // An offered width of 250 leaves 240 for the label, and widths below 10 are clamped to 0. The
    // height is left unlimited.
    const Vec2 room = {std::max(0.0f, msg->maxWidth - LIST_ITEM_INSET_LEFT), SIZING_NO_LIMIT};
    const Vec2 size = label ? FrameGetNativeSizeFit(label, room) : Vec2{};
    msg->answer[0] = size.x + LIST_ITEM_INSET_LEFT;
    // The 10 added here equals the top and bottom insets of 5 together, so a label of 100 by 20
    // asks for 110 by 30 and gets its full height back when the entry is sized.
    msg->answer[1] = size.y + LIST_ITEM_INSET_LEFT;
}

}  // namespace

}  // namespace Ui::GuildJoin

void GuildJoinListItemProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildJoin::CListItem::FrameProc(hdr, param, out);
}
