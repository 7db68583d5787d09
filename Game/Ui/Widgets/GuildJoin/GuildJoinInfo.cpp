// The right half of the join page: the selected guild's header and roster
// with the actions that fit the player's standing in that guild, or, with
// nothing selected, two fixed texts. The actions are portal requests;
// their results come back as the portal's group and player events, which
// the page turns into list changes and a refresh of this panel.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliContext.h"
#include "Game/Portal/PlGroup.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"
#include "Game/Ui/Widgets/GuildMain/GuildMain.h"

namespace Ui::GuildJoin {

namespace {

// Runs two panels that share layout helpers but no state. The guild panel keeps one borrowed guild
// pointer; SetGuild changes it and Refresh derives the visible buttons from it, the player's
// portal role and the guild he represents. A click arrives as a child notification and goes
// through Act to the portal, which changes neither the pointer nor the buttons, so the panel looks
// the same until someone calls Refresh again. Each size or measure message builds its layout
// afresh, so no layout is kept between messages.
constexpr uint32_t INFO_BUTTON_STYLE = 0x10;
constexpr uint32_t INFO_PART_STYLE = 0x10;
constexpr uint32_t NO_GUILD_TEXT_STYLE = 0x30;

constexpr uint32_t INFO_PLACE_BUTTONS =
    FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t INFO_PLACE_BUTTON = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_CONSUME_X;
constexpr uint32_t INFO_PLACE_HEADER = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t INFO_PLACE_ROSTER = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t NO_GUILD_PLACE_TEXT = FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_CONSUME_Y;

struct InfoButton {
    uint32_t childCode;
    uint32_t textId;
};
// Both the creation loop and the button row walk this table, so its order is also the order in the
// row. A new button needs an entry here, a visibility rule in Refresh and a case in Act.
constexpr InfoButton INFO_BUTTONS[] = {
    {INFO_CHILD_ACCEPT, GUILD_JOIN_TEXT_ACCEPT},
    {INFO_CHILD_LEAVE, GUILD_JOIN_TEXT_LEAVE},
    {INFO_CHILD_REPRESENT, GUILD_JOIN_TEXT_REPRESENT},
    {INFO_CHILD_STOP_REPRESENTING, GUILD_JOIN_TEXT_STOP_REPRESENTING},
};

// ---- The guild info panel --------------------------------------------------

class CGuildInfo final : public TFrame<CGuildInfo, IGuildInfo> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        GuildJoinApplyLayout(*this, *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        GuildJoinMeasureLayout(*this, static_cast<FrameNativeSizeMsg*>(param));
    }

    // IGuildInfo
    void SetGuild(GuildClient::IGuild* guild) override;
    void Refresh() override;
    GuildClient::IGuild* GetGuild() const override { return m_guild; }

    void Layout(SizingLayout* layout) const;

private:
    void Act(uint32_t childCode) const;

    // Not owned, and the panel does not subscribe to the guild's notifications. Whoever set it
    // must pass null or another guild before this one is destroyed, because Refresh and Act call
    // through it.
    GuildClient::IGuild* m_guild = nullptr;
};

void CGuildInfo::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // The header starts hidden since no guild is set yet; SetGuild shows it with the first one.
    if (const uint32_t header = FrameCreate(self, INFO_PART_STYLE, INFO_CHILD_HEADER, GuildMainHeaderProc, nullptr))
        FrameShow(header, false);
    // The roster list comes with the guild's roster page; until then its
    // place stays empty.
    FrameCreate(self, INFO_PART_STYLE, INFO_CHILD_ROSTER, FrameDefProc, nullptr);
    // Each button is hidden as it is created because Refresh returns early when there is no portal
    // user; without this, all four would then be visible on an empty panel.
    for (const InfoButton& button : INFO_BUTTONS) {
        if (const uint32_t frameId = CtlBtnCreate(self, INFO_BUTTON_STYLE, button.childCode, CtlDialogButtonProc,
                                                  TextGetCoded(button.textId)))
            FrameShow(frameId, false);
    }
    Refresh();
}

void CGuildInfo::SetGuild(GuildClient::IGuild* guild) {
    // A changed role does not get past this test: if the player goes from invited to member of the
    // same guild, only a direct call to Refresh swaps the buttons.
    if (guild == m_guild)
        return;
    // Stored before the Refresh below, which reads the member and not the argument. The header is
    // given null as well, so it does not hold on to the previous guild while hidden.
    m_guild = guild;
    if (const uint32_t header = GetChildFrame(INFO_CHILD_HEADER)) {
        CtlInstanceFromFrame<GuildMain::IGuildMainHeader>(header)->SetGuild(guild);
        FrameShow(header, guild != nullptr);
    }
    Refresh();
}

// The buttons that fit the player's role in the shown guild's group; with
// no portal user they keep what they showed.
void CGuildInfo::Refresh() {
    // This early return also applies after SetGuild(nullptr), so buttons can stay visible with no
    // guild behind them. Act therefore tests the guild itself.
    PortalClient::IUser* user = PlCliContextGet()->GetClientUser();
    if (!user)
        return;
    // The guild context may be null here; then no guild counts as represented. The portal context
    // is used without such a test and has to exist.
    GuildClient::IContext* guilds = GldCliContextGet();
    const GuildClient::IGuild* represented = guilds ? guilds->GetControlledGuild() : nullptr;
    PortalClient::IGroup* group = m_guild ? m_guild->GetGroup() : nullptr;
    // Null when there is no guild or the guild has no group. Both role tests below are still
    // called with that null while a guild is shown.
    const char16_t* role = group ? user->GetGroupRole(group) : nullptr;
    const bool shown = m_guild != nullptr;
    const bool member = shown && PortalCommon::PortalConstIsReal(role);
    // The test for a shown guild matters: with nothing selected and nothing represented, both
    // pointers are null and would compare equal.
    const bool isRepresented = shown && m_guild == represented;
    // For example, "invited" gives accept and leave, "member" of another guild gives leave and
    // represent, and "leader" of the represented guild gives leave and stop representing. An empty
    // role leaves only the leave button.
    FrameShow(GetChildFrame(INFO_CHILD_ACCEPT), shown && PortalCommon::PortalConstIsPending(role));
    FrameShow(GetChildFrame(INFO_CHILD_LEAVE), shown);
    FrameShow(GetChildFrame(INFO_CHILD_REPRESENT), member && !isRepresented);
    FrameShow(GetChildFrame(INFO_CHILD_STOP_REPRESENTING), member && isRepresented);
    // The set of visible buttons may have changed, so the row has to be placed again.
    FrameInvalidateLayout(ThisFrame());
}

// Accepting an invitation is representing the guild; leaving gives the
// player the default role, which also declines an invitation.
void CGuildInfo::Act(uint32_t childCode) const {
    // Sends requests only. It does not check the role again, so it relies on Refresh to offer just
    // the buttons that fit.
    PortalClient::IContext* portal = PlCliContextGet();
    if (!m_guild)
        return;
    switch (childCode) {
        case INFO_CHILD_ACCEPT:
        case INFO_CHILD_REPRESENT:
            portal->RepresentGroup(m_guild->GetGroupId());
            break;
        case INFO_CHILD_STOP_REPRESENTING:
            // The empty id means no group. The request does not name the shown guild, which is why
            // this button is offered only when that guild is the represented one.
            portal->RepresentGroup(Guid{});
            break;
        case INFO_CHILD_LEAVE:
            // The request needs the player's own user id, so without a portal user the click does
            // nothing.
            if (PortalClient::IUser* user = portal->GetClientUser())
                portal->SetGroupMemberRole(m_guild->GetGroupId(), user->GetId(), nullptr);
            break;
        default:
            break;
    }
}

void CGuildInfo::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    // The child code is passed on unfiltered; a click reported by the header or the roster ends in
    // Act's default case.
    if (msg && msg->notifyId == CTL_BTN_NOTIFY_CLICKED)
        Act(msg->childCode);
}

// A row of the shown buttons at the bottom right, the header at the top,
// the roster in between.
void CGuildInfo::Layout(SizingLayout* layout) const {
    // Order matters, since each part takes its height from what the earlier ones left. The roster
    // fills the remainder and so must be added last. The first SizingEnd closes the button row,
    // the second the column.
    SizingInit(layout, ThisFrame());
    SizingBeginColumn(layout, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, {});
    SizingBeginRow(layout, INFO_PLACE_BUTTONS, {});
    for (const InfoButton& button : INFO_BUTTONS)
        SizingAddFrame(layout, button.childCode, INFO_PLACE_BUTTON, {});
    SizingEnd(layout);
    SizingAddFrame(layout, INFO_CHILD_HEADER, INFO_PLACE_HEADER, {});
    SizingAddSpace(layout, INFO_HEADER_GAP, FRAME_MARGINS_PLACE_TOP);
    SizingAddFrame(layout, INFO_CHILD_ROSTER, INFO_PLACE_ROSTER, {});
    SizingEnd(layout);
}

// ---- The no-guild panel ----------------------------------------------------

class CNoGuildInfo final : public TCtlInstance<CNoGuildInfo> {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        GuildJoinApplyLayout(*this, *static_cast<const FrameSizedMsg*>(param));
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        GuildJoinMeasureLayout(*this, static_cast<FrameNativeSizeMsg*>(param));
    }

    void Layout(SizingLayout* layout) const;
};

// Both texts are fixed at creation and the class has no fields, so this panel never needs a
// refresh.
void CNoGuildInfo::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    GuildJoinCreateText(self, NO_GUILD_TEXT_STYLE, NO_GUILD_CHILD_HEADING, TextGetCoded(GUILD_JOIN_TEXT_NO_GUILD_HEADING),
                        NO_GUILD_HEADING_TEXT_STYLE);
    GuildJoinCreateText(self, NO_GUILD_TEXT_STYLE, NO_GUILD_CHILD_BODY, TextGetCoded(GUILD_JOIN_TEXT_NO_GUILD_BODY),
                        GUILD_JOIN_TEXT_STYLE_NONE);
}

// The heading is on top because it is added first; its child code, 1, is higher than the body's 0
// and has no say in the placement.
void CNoGuildInfo::Layout(SizingLayout* layout) const {
    SizingInit(layout, ThisFrame());
    SizingBeginColumn(layout, FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y, {});
    SizingAddFrame(layout, NO_GUILD_CHILD_HEADING, NO_GUILD_PLACE_TEXT, {});
    SizingAddSpace(layout, NO_GUILD_GAP, FRAME_MARGINS_PLACE_TOP);
    SizingAddFrame(layout, NO_GUILD_CHILD_BODY, NO_GUILD_PLACE_TEXT, {});
    SizingEnd(layout);
}

}  // namespace

}  // namespace Ui::GuildJoin

// The class sits in an unnamed namespace, so other source files can create the panel only through
// this function and reach it through IGuildInfo.
void GuildJoinGuildInfoProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildJoin::CGuildInfo::FrameProc(hdr, param, out);
}

void GuildJoinNoGuildInfoProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildJoin::CNoGuildInfo::FrameProc(hdr, param, out);
}
