/*
 * Runs the content frame of the guild window: it sets up the surrounding dialog, keeps one page
 * for the selected tab and follows the player's guild. Tab choices made here are sent to the
 * dialog, whose tab-selected message comes back through OnControlMsg to SelectTab, where the page
 * is replaced. Player notices move the guild subscription and refresh marks and title, while the
 * end of the guild destroys the window. Creating a page or selecting a tab can run other frames'
 * code, so frame validity is checked before work goes on.
 */
#include "Game/Ui/Widgets/GuildDialog/GuildDialog.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Content/ContentShard.h"
#include "Game/Content/ContentValue.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Net/GcTrans.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/GuildInfluence/GuildInfluence.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinPage.h"
#include "Game/Ui/Widgets/GuildMain/GuildMain.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanks.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"

namespace {

constexpr uint32_t GUILD_DIALOG_BACKGROUND = 15;
constexpr uint32_t GUILD_DIALOG_CORNER_ICON = 5;
constexpr uint32_t GUILD_DIALOG_TAB_ICON_SHADER = 1;
// The title's parameter of the world's name (the guild's is the first).
constexpr uint32_t GUILD_DIALOG_TITLE_WORLD_PARAM = TEXT_PARAM_SEGMENT1 + 1;
constexpr uint32_t GUILD_DIALOG_PAGE_PLACEMENT = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
// The watch this window holds on its guild's portal group, and its holder.
constexpr uint32_t GUILD_DIALOG_WATCH_FLAGS = 7;
constexpr const char* GUILD_DIALOG_WATCH_OWNER = "GuildDialog";
// The history lists the main page shows.
constexpr uint32_t GUILD_DIALOG_HISTORY_LISTS[] = {0, 1, 2, 3};
// Passed as the length of the array above, so the two must change together.
constexpr uint32_t GUILD_DIALOG_HISTORY_LIST_COUNT = 4;

// The tabs in their order.
const GuildDialogTabInfo s_guildDialogTabs[GUILD_DIALOG_TABS] = {
    {GUILD_DIALOG_TAB_MAIN, GuildMainProc, 156690, 156689, 156688, 48619, {0, 0, 0, 0}, true},
    {GUILD_DIALOG_TAB_ROSTER, GuildRosterPageProc, 156695, 156694, 156693, 49266, {0, 0, 0, 0}, true},
    {GUILD_DIALOG_TAB_INFLUENCE, GuildInfluenceProc, 156698, 156697, 156696, 48741, {0, 0, 0, 0}, true},
    {GUILD_DIALOG_TAB_RANKS, GuildRanksProc, 156705, 156704, 156703, 171652, {0, 0, 0, 0}, true},
    {GUILD_DIALOG_TAB_JOIN, GuildJoinPageProc, 156707, 156706, 156706, 305682, {0, 0, 0, 0}, false},
};

// Null both when there is no guild context and when the player has no guild; callers treat the two
// alike.
GuildClient::IGuild* GuildDialogControlledGuild() {
    const GuildClient::IContext* guilds = GldCliContextGet();
    return guilds ? guilds->GetControlledGuild() : nullptr;
}

}  // namespace

const GuildDialogTabInfo* GuildDialogGetTabInfo(uint32_t tab) {
    return tab < GUILD_DIALOG_TABS ? &s_guildDialogTabs[tab] : nullptr;
}

namespace Ui::GuildDialog {

namespace {

class CGuildDialogFrame final : public TFrame<CGuildDialogFrame, IGuildDialog>,
                                public CharClient::IPlayerNotify,
                                public GuildClient::IGuildNotify,
                                public IPrefNotify,
                                public CDialogBase {
public:
    CGuildDialogFrame() : CDialogBase(DIALOG_ID_GUILD) {}
    ~CGuildDialogFrame();

    // IGuildDialog
    uint32_t GetActiveTab() const override { return m_activeTab; }

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*);

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid* oldGuid) override;
    // GuildClient::IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    // IPrefNotify
    void OnPrefValueChanged(uint32_t pref, int32_t value) override;

private:
    uint32_t Dialog() const { return FrameGetParent(ThisFrame()); }
    // Asks the player, not m_guild, so it is false without a player, and the tabs that need a
    // guild are then marked.
    bool PlayerHasGuild() const { return m_player && m_player->GetGuild(); }
    void FollowGuild(GuildClient::IGuild* guild);
    void StopFollowingGuild();
    void StopFollowingPlayer();
    void AddTab(const GuildDialogTabInfo& row);
    void MarkTabs();
    void SetTitle();
    void SelectTab(uint32_t tab);

    // GUILD_DIALOG_TABS (5) stands for no tab selected yet; the destructor does not store that
    // value.
    uint32_t m_activeTab = GUILD_DIALOG_TABS;
    // Non-null exactly while this window holds its notify, watch and history lists on the guild.
    // Only FollowGuild and StopFollowingGuild change it.
    GuildClient::IGuild* m_guild = nullptr;
    CharClient::IPlayer* m_player = nullptr;
};

// The guild's group stays watched and its history lists stay current while
// the window shows it.
void CGuildDialogFrame::FollowGuild(GuildClient::IGuild* guild) {
    // Overwrites the pointer without releasing a previous guild, so StopFollowingGuild must have
    // run before when one was followed.
    m_guild = guild;
    if (!guild)
        return;
    guild->AddNotify(this);
    guild->AddWatch(GUILD_DIALOG_WATCH_FLAGS, GUILD_DIALOG_WATCH_OWNER);
    guild->WatchHistoryLists(GUILD_DIALOG_HISTORY_LIST_COUNT, GUILD_DIALOG_HISTORY_LISTS);
}

void CGuildDialogFrame::StopFollowingGuild() {
    if (!m_guild)
        return;
    // Mirrors FollowGuild with the same flags, owner name and lists; a change to one side needs
    // the same change on the other.
    m_guild->RemoveNotify(this);
    m_guild->RemoveWatch(GUILD_DIALOG_WATCH_FLAGS, GUILD_DIALOG_WATCH_OWNER);
    m_guild->UnwatchHistoryLists(GUILD_DIALOG_HISTORY_LIST_COUNT, GUILD_DIALOG_HISTORY_LISTS);
    m_guild = nullptr;
}

void CGuildDialogFrame::StopFollowingPlayer() {
    if (m_player)
        m_player->RemoveNotify(this);
    m_player = nullptr;
}

void CGuildDialogFrame::OnCreate(const void*) {
    FollowGuild(GuildDialogControlledGuild());
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Subscribe(this);
    CharClient::CContext* chars = CharClientContext();
    m_player = chars ? chars->GetControlledPlayer() : nullptr;
    // A missing player is asserted but tolerated: the window still opens, with the no-guild title
    // and the guild tabs marked.
    ASSERTMSG(m_player, "m_player");
    if (m_player)
        m_player->AddNotify(this);
}

CGuildDialogFrame::~CGuildDialogFrame() {
    // The window is still subscribed to preferences here. A notice caused by this write carries
    // the value of m_activeTab, so OnPrefValueChanged returns at once and no tab is selected
    // during destruction.
    if (m_activeTab < GUILD_DIALOG_TABS)
        PrefSetValue(PREF_VALUE_GUILD_DIALOG_LAST_TAB, int32_t(m_activeTab));
    StopFollowingPlayer();
    StopFollowingGuild();
    if (IPrefContext* prefs = PrefContextGet())
        prefs->Unsubscribe(this);
}

// The dialog's look, title and tabs, once the page is in it. Adding the
// first tab selects it; the window's own choice comes after all are there.
void CGuildDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_CREATED>, const FrameMsgHdr&, void*, void*) {
    const uint32_t dialog = Dialog();
    ASSERTMSG(dialog, "dialogFrameId");
    if (!dialog)
        return;
    CtlDialogSetBackground(dialog, GUILD_DIALOG_BACKGROUND);
    CtlDialogSetCornerIcon(dialog, GUILD_DIALOG_CORNER_ICON);
    SetTitle();
    for (const GuildDialogTabInfo& row : s_guildDialogTabs)
        AddTab(row);
    // AddTab can already have led to a page being created, so the dialog is checked again before
    // it gets another message.
    if (FrameIsValid(dialog))
        CtlDialogSelectTab(dialog, GuildDialogControlledGuild() ? GUILD_DIALOG_TAB_MAIN : GUILD_DIALOG_TAB_JOIN);
}

void CGuildDialogFrame::AddTab(const GuildDialogTabInfo& row) {
    CIGrMaterial* active = UiArtMaterial(row.iconActive, GUILD_DIALOG_TAB_ICON_SHADER);
    CIGrMaterial* inactive = UiArtMaterial(row.iconInactive, GUILD_DIALOG_TAB_ICON_SHADER);
    CIGrMaterial* marked = UiArtMaterial(row.iconMarked, GUILD_DIALOG_TAB_ICON_SHADER);
    const uint32_t dialog = Dialog();
    // A tab without its art is left out: the tab group refuses it.
    if (active && inactive)
        CtlDialogAddTab(dialog, {row.tabId, active, marked, active, inactive, TextGetCoded(row.textId)});
    // The references taken above are given back whether or not the tab was added.
    for (CIGrMaterial* icon : {active, inactive, marked}) {
        if (icon)
            GrMaterialRelease(icon);
    }
    if (FrameIsValid(dialog))
        CtlDialogSetTabHighlight(dialog, row.tabId, row.needsGuild && !PlayerHasGuild());
}

// Works out every row afresh, so the same call marks tabs after leaving a guild and unmarks them
// after joining. Ranks without a guild gives true; join gives false in both cases.
void CGuildDialogFrame::MarkTabs() {
    const uint32_t dialog = Dialog();
    const bool noGuild = !PlayerHasGuild();
    for (const GuildDialogTabInfo& row : s_guildDialogTabs)
        CtlDialogSetTabHighlight(dialog, row.tabId, row.needsGuild && noGuild);
}

// The guild's name with its world, the name alone when the world is not
// known, or the no-guild title.
void CGuildDialogFrame::SetTitle() {
    GuildClient::IGuild* guild = m_player ? m_player->GetGuild() : nullptr;
    const char16_t* title = nullptr;
    if (!guild) {
        title = TextGetCoded(GUILD_DIALOG_TEXT_TITLE_NO_GUILD);
    } else if (const Content::IShardDef* world = ContentShardFindById(GcGetShardId())) {
        title = TextFormat(GUILD_DIALOG_TEXT_TITLE_WORLD, TEXT_PARAM_SEGMENT1, guild->GetNameText(),
                           GUILD_DIALOG_TITLE_WORLD_PARAM, Content::ContentTextGet(world->GetTextName()), TEXT_PARAM_END);
    } else {
        title = guild->GetNameText();
    }
    // Without a text the dialog keeps the title it has.
    if (title)
        CtlDialogSetTitle(Dialog(), title, GUILD_DIALOG_TITLE_KEY);
}

// The page is always made anew; a tab that needs a guild the player lacks,
// or whose page this client does not have, shows none.
void CGuildDialogFrame::SelectTab(uint32_t tab) {
    ASSERTMSG(tab < GUILD_DIALOG_TABS, "tab < GUILD_DIALOG_TABS");
    if (tab >= GUILD_DIALOG_TABS)
        return;
    // The old page goes first, even when the same tab is selected again, because the new one takes
    // the same child code.
    if (const uint32_t page = GetChildFrame(GUILD_DIALOG_CHILD_PAGE))
        FrameDestroy(page);
    // Set before the early return below, so a tab that shows no page still counts as active and is
    // remembered on closing.
    m_activeTab = tab;
    const GuildDialogTabInfo& row = s_guildDialogTabs[tab];
    ASSERTMSG(row.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
    if ((row.needsGuild && !PlayerHasGuild()) || !row.pageProc)
        return;
    // Kept in a local because creating the page runs the page's own code. If that destroys this
    // window, the object is gone too, and only the saved id may be used for the check.
    const uint32_t self = ThisFrame();
    FrameCreate(self, GUILD_DIALOG_PAGE_STYLE, GUILD_DIALOG_CHILD_PAGE, row.pageProc, nullptr);
    if (!FrameIsValid(self))
        return;
    FrameInvalidateLayout(self);
    if (const uint32_t dialog = Dialog())
        CtlDialogSetMargins(dialog, row.margins);
}

void CGuildDialogFrame::OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
    // Selections made by a click and those made with CtlDialogSelectTab both arrive here; nothing
    // else calls SelectTab.
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED && param)
        SelectTab(*static_cast<const uint32_t*>(param));
}

void CGuildDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    FrameRect rect = {0, 0, sized->width, sized->height};
    if (const uint32_t page = GetChildFrame(GUILD_DIALOG_CHILD_PAGE))
        FrameSetMargins(page, GUILD_DIALOG_PAGE_PLACEMENT, &rect, nullptr);
}

void CGuildDialogFrame::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // Stays zero without a dialog, which gives the full 950 by 700. Entries 0 and 2 reduce the
    // width, 1 and 3 the height: margins of 10, 20, 10 and 5 leave 930 by 675.
    float margins[4] = {};
    if (const uint32_t dialog = Dialog())
        CtlDialogGetMargins(dialog, margins);
    msg->answer[0] = GUILD_DIALOG_WIDTH - margins[0] - margins[2];
    msg->answer[1] = GUILD_DIALOG_HEIGHT - margins[1] - margins[3];
}

// Another guild keeps the page (pages follow their guild); losing the
// guild shows the join page.
void CGuildDialogFrame::OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid*) {
    ASSERTMSG(player == m_player, "player == m_player");
    if (player != m_player)
        return;
    // The old guild is released before the new one is stored, as FollowGuild requires. When the
    // player moves from one guild to another, m_guild is non-null afterwards, so no tab is
    // selected and only the marks and title are refreshed.
    StopFollowingGuild();
    FollowGuild(player->GetGuild());
    const uint32_t dialog = Dialog();
    if (!m_guild)
        CtlDialogSelectTab(dialog, GUILD_DIALOG_TAB_JOIN);
    // Selecting the join tab replaces the page and may end the window; MarkTabs and SetTitle must
    // not run on a destroyed object.
    if (!FrameIsValid(dialog))
        return;
    MarkTabs();
    SetTitle();
}

void CGuildDialogFrame::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(m_player == player, "m_player == player");
    // From here on m_player is null, so PlayerHasGuild answers false for later tab selections. The
    // guild's own subscription is not touched.
    if (player == m_player)
        StopFollowingPlayer();
}

// The guild went away on the server: the window closes.
void CGuildDialogFrame::OnGuildDestroyed(GuildClient::IGuild* guild) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild != m_guild)
        return;
    // Done before the frame is destroyed, so the destructor finds m_guild null and does not call
    // the guild again.
    StopFollowingGuild();
    const uint32_t dialog = Dialog();
    // Destroying the dialog takes this content frame with it; without a parent the frame destroys
    // itself. No member may be used after this call.
    FrameDestroy(dialog ? dialog : ThisFrame());
}

void CGuildDialogFrame::OnPrefValueChanged(uint32_t pref, int32_t value) {
    // A value equal to the active tab is ignored, so the page is not rebuilt for nothing.
    if (pref != PREF_VALUE_GUILD_DIALOG_LAST_TAB || uint32_t(value) == m_activeTab)
        return;
    // The unsigned comparison also rejects negative values: -1 becomes 4294967295, which is not
    // below 5. A value of 3 while the main tab is shown selects the ranks tab.
    if (uint32_t(value) < GUILD_DIALOG_TABS)
        CtlDialogSelectTab(Dialog(), uint32_t(value));
}

}  // namespace

}  // namespace Ui::GuildDialog

void GuildDialogProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildDialog::CGuildDialogFrame::FrameProc(hdr, param, out);
}
