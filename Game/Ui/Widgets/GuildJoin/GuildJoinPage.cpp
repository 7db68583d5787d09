// The join page: the guilds the player has joined over those that invited
// him, in two lists at the left, the selected guild's info panel (or the
// no-guild panel) at the right, and the button that opens the creation
// popup. The page tracks the guild of every guild group the player
// belongs to: it watches the group at the portal and listens to the guild,
// and it moves the entries between the lists as the portal reports
// invitations, joins and departures.

#include "Game/Ui/Widgets/GuildJoin/GuildJoinPage.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/PlGroup.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildJoin/GuildJoinInt.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace Ui::GuildJoin {

namespace {

constexpr uint32_t PAGE_BUTTON_STYLE = 0x10;
constexpr uint32_t PAGE_PANEL_STYLE = 0x10;
constexpr uint32_t PAGE_LIST_STYLE = 0x10;
constexpr uint32_t PAGE_LIST_CONTENT_STYLE = 0x30;
constexpr uint32_t PAGE_LIST_VIEW_FLAGS = 0x1000;
constexpr uint32_t PAGE_ITEM_STYLE = 0x30 | FRAME_STYLE_NOTIFY;
constexpr uint32_t PAGE_POPUP_DIALOG_STYLE = 6;
constexpr uint32_t PAGE_POPUP_PAGE_STYLE = 0x30;

constexpr uint32_t PAGE_PLACE_TOP = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t PAGE_PLACE_BOTTOM = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_FILL_X | FRAME_MARGINS_CONSUME_Y;
constexpr uint32_t PAGE_PLACE_FILL = FRAME_MARGINS_FILL_X | FRAME_MARGINS_FILL_Y;
// FrameMarginsParams: the height is given.
constexpr uint32_t PAGE_PARAMS_HEIGHT = 4;

bool JoinIdIs(const CharClient::PlayerGuid& playerGuildId, const Guid& groupId) {
    static_assert(sizeof(playerGuildId.bytes) == sizeof(Guid));
    return std::memcmp(playerGuildId.bytes, &groupId, sizeof(Guid)) == 0;
}

IListItem* JoinItemOf(uint32_t frameId) {
    return frameId ? CtlInstanceFromFrame<IListItem>(frameId) : nullptr;
}

class CPage final : public TFrame<CPage, IPage>,
                    public CharClient::IPlayerNotify,
                    public PortalClient::IGroupNotify,
                    public GuildClient::IGuildNotify,
                    public IListItemNotify {
public:
    CPage();
    ~CPage();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    // The page takes the size it is offered.
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->maxWidth;
        msg->answer[1] = msg->maxHeight;
    }

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::IPlayer* player) override;
    void OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid* oldGuid) override;

    // PortalClient::IGroupNotify
    void OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* user) override;
    void OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) override;
    void OnGroupMemberLeft(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t* oldRole) override;

    // GuildClient::IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

    // IListItemNotify
    void OnItemSelected(IListItem* item) override;

private:
    GuildClient::IGuild* GuildOfEvent(PortalClient::IGroup* group, PortalClient::IUser* user) const;
    void Track(GuildClient::IGuild* guild);
    void Untrack(GuildClient::IGuild* guild);
    uint32_t List(uint32_t childCode) const;
    void AddItem(PortalClient::IGroup* group);
    void RemoveItem(PortalClient::IGroup* group);
    IGuildInfo* Info() const;
    void RefreshInfo() const;
    void UpdateCreateButton() const;
    void ShowPanel() const;
    bool PlayerHasNoGuild() const { return !m_player || m_player->GetGuildGuid().IsZero(); }

    CharClient::IPlayer* m_player = nullptr;
    // Sorted by address.
    std::vector<GuildClient::IGuild*> m_tracked;
    uint32_t m_itemCounter = 0;
    IListItem* m_selected = nullptr;
};

CPage::CPage() {
    m_player = CharClientContext()->GetControlledPlayer();
    if (m_player)
        m_player->AddNotify(this);
    PortalClient::IContext* portal = PlCliContextGet();
    portal->AddGroupNotify(this);
    GuildClient::IContext* guilds = GldCliContextGet();
    PortalClient::IUser* user = portal->GetClientUser();
    uint32_t index = 0;
    while (PortalClient::IGroup* group = user ? user->EnumGroups(&index) : nullptr) {
        if (group->GetGroupType() != PortalCommon::PORTAL_GROUP_TYPE_GUILD)
            continue;
        if (GuildClient::IGuild* guild = guilds ? guilds->FindGuild(group->GetId()) : nullptr)
            Track(guild);
    }
}

CPage::~CPage() {
    if (m_player)
        m_player->RemoveNotify(this);
    PlCliContextGet()->RemoveGroupNotify(this);
    for (GuildClient::IGuild* guild : m_tracked) {
        guild->RemoveWatch(PAGE_GROUP_WATCH, PAGE_WATCH_TAG);
        guild->RemoveNotify(this);
    }
}

void CPage::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    FrameCreate(self, PAGE_PANEL_STYLE, PAGE_CHILD_GUILD_INFO, GuildJoinGuildInfoProc, nullptr);
    FrameCreate(self, PAGE_PANEL_STYLE, PAGE_CHILD_NO_GUILD_INFO, GuildJoinNoGuildInfoProc, nullptr);
    for (const auto& [code, title] : {std::pair{CHILD_LIST_INVITED, uint32_t(GUILD_JOIN_TEXT_INVITED)},
                                      std::pair{CHILD_LIST_JOINED, uint32_t(GUILD_JOIN_TEXT_JOINED)}}) {
        if (const uint32_t view = FrameCreate(self, PAGE_LIST_STYLE, code, InsetViewProc, nullptr)) {
            auto* inset = CtlInstanceFromFrame<IInsetView>(view);
            inset->SetTitle(TextGetCoded(title));
            inset->SetContent(PAGE_LIST_CONTENT_STYLE, PAGE_LIST_VIEW_FLAGS, CtlFrameListProc, nullptr);
        }
    }
    CtlBtnCreate(self, PAGE_BUTTON_STYLE, PAGE_CHILD_CREATE, CtlDialogButtonProc,
                 TextGetCoded(GUILD_JOIN_TEXT_CREATE));
    UpdateCreateButton();
    PortalClient::IUser* user = PlCliContextGet()->GetClientUser();
    uint32_t index = 0;
    while (PortalClient::IGroup* group = user ? user->EnumGroups(&index) : nullptr)
        AddItem(group);
    ShowPanel();
}

// A group event concerns the page when its user is the player's, the group
// is a guild's and the guild client knows that guild.
GuildClient::IGuild* CPage::GuildOfEvent(PortalClient::IGroup* group, PortalClient::IUser* user) const {
    if (!group || !user || !m_player || user->GetPlayer() != m_player)
        return nullptr;
    if (group->GetGroupType() != PortalCommon::PORTAL_GROUP_TYPE_GUILD)
        return nullptr;
    GuildClient::IContext* guilds = GldCliContextGet();
    return guilds ? guilds->FindGuild(group->GetId()) : nullptr;
}

void CPage::Track(GuildClient::IGuild* guild) {
    ASSERTMSG(guild, "guild");
    if (!guild)
        return;
    const auto at = std::lower_bound(m_tracked.begin(), m_tracked.end(), guild);
    if (at != m_tracked.end() && *at == guild)
        return;
    m_tracked.insert(at, guild);
    guild->AddWatch(PAGE_GROUP_WATCH, PAGE_WATCH_TAG);
    guild->AddNotify(this);
}

void CPage::Untrack(GuildClient::IGuild* guild) {
    ASSERTMSG(guild, "guild");
    const auto at = std::lower_bound(m_tracked.begin(), m_tracked.end(), guild);
    if (!guild || at == m_tracked.end() || *at != guild)
        return;
    guild->RemoveWatch(PAGE_GROUP_WATCH, PAGE_WATCH_TAG);
    guild->RemoveNotify(this);
    m_tracked.erase(at);
}

// The frame list inside a list's inset view.
uint32_t CPage::List(uint32_t childCode) const {
    const uint32_t view = GetChildFrame(childCode);
    return view ? CtlInstanceFromFrame<IInsetView>(view)->GetContentFrame() : 0;
}

// The joined list takes the groups of a member role, the invitation list
// the others. The represented guild's entry takes the selection, else the
// first entry added.
void CPage::AddItem(PortalClient::IGroup* group) {
    ASSERTMSG(group, "group");
    PortalClient::IUser* user = PlCliContextGet()->GetClientUser();
    GuildClient::IContext* guilds = GldCliContextGet();
    GuildClient::IGuild* guild = group && guilds ? guilds->FindGuild(group->GetId()) : nullptr;
    if (!user || !guild)
        return;
    const uint32_t childCode =
        PortalCommon::PortalConstIsReal(user->GetGroupRole(group)) ? CHILD_LIST_JOINED : CHILD_LIST_INVITED;
    const uint32_t list = List(childCode);
    if (!list)
        return;
    const uint32_t frameId = CtlFrameListAddItem(list, PAGE_ITEM_STYLE, ++m_itemCounter, GuildJoinListItemProc,
                                                 static_cast<IListItemNotify*>(this));
    IListItem* item = JoinItemOf(frameId);
    if (!item)
        return;
    item->SetGuild(guild);
    if (!m_selected || (m_player && JoinIdIs(m_player->GetGuildGuid(), group->GetId())))
        OnItemSelected(item);
}

// The entry after the removed one in its list takes the selection, else
// the last other entry seen before it.
void CPage::RemoveItem(PortalClient::IGroup* group) {
    ASSERTMSG(group, "group");
    if (!group)
        return;
    IListItem* found = nullptr;
    uint32_t foundList = 0;
    uint32_t foundCode = 0;
    IListItem* candidate = nullptr;
    bool candidateFollows = false;
    for (const uint32_t childCode : {CHILD_LIST_JOINED, CHILD_LIST_INVITED}) {
        const uint32_t list = List(childCode);
        if (!list || (found && candidateFollows))
            break;
        uint32_t frameId = 0;
        uint32_t code = 0;
        CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_FIRST, 0, &frameId, &code);
        for (; frameId; CtlFrameListGetRelatedItem(list, CTL_FRAME_LIST_AFTER, code, &frameId, &code)) {
            IListItem* item = JoinItemOf(frameId);
            const GuildClient::IGuild* guild = item->GetGuild();
            if (guild && PortalClient::PlGuidEquals(guild->GetGroupId(), group->GetId())) {
                if (item == m_selected)
                    OnItemSelected(nullptr);
                found = item;
                foundList = list;
                foundCode = code;
                continue;
            }
            candidate = item;
            if (found) {
                candidateFollows = true;
                break;
            }
        }
    }
    if (!found)
        return;
    FrameSendMsg(foundList, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(foundCode)), nullptr);
    if (candidate)
        OnItemSelected(candidate);
}

IGuildInfo* CPage::Info() const {
    const uint32_t info = GetChildFrame(PAGE_CHILD_GUILD_INFO);
    return info ? CtlInstanceFromFrame<IGuildInfo>(info) : nullptr;
}

void CPage::RefreshInfo() const {
    if (IGuildInfo* info = Info())
        info->Refresh();
}

void CPage::ShowPanel() const {
    FrameShow(GetChildFrame(PAGE_CHILD_GUILD_INFO), m_selected != nullptr);
    FrameShow(GetChildFrame(PAGE_CHILD_NO_GUILD_INFO), m_selected == nullptr);
}

// Only a player who represents no guild may found one.
void CPage::UpdateCreateButton() const {
    if (const uint32_t button = GetChildFrame(PAGE_CHILD_CREATE))
        FrameEnable(button, PlayerHasNoGuild());
}

void CPage::OnItemSelected(IListItem* item) {
    if (m_selected)
        m_selected->SetSelected(false);
    m_selected = item;
    if (m_selected)
        m_selected->SetSelected(true);
    if (IGuildInfo* info = Info())
        info->SetGuild(m_selected ? m_selected->GetGuild() : nullptr);
    ShowPanel();
}

void CPage::OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* user) {
    GuildClient::IGuild* guild = GuildOfEvent(group, user);
    if (!guild)
        return;
    Track(guild);
    AddItem(group);
}

// An accepted invitation: the entry moves to the joined list.
void CPage::OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) {
    GuildClient::IGuild* guild = GuildOfEvent(group, user);
    if (!guild)
        return;
    Track(guild);
    RemoveItem(group);
    AddItem(group);
    RefreshInfo();
}

void CPage::OnGroupMemberLeft(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) {
    GuildClient::IGuild* guild = GuildOfEvent(group, user);
    if (!guild)
        return;
    Untrack(guild);
    RemoveItem(group);
}

void CPage::OnGuildDestroyed(GuildClient::IGuild* guild) {
    Untrack(guild);
    if (IGuildInfo* info = Info())
        info->SetGuild(nullptr);
}

void CPage::OnGuildChanged(CharClient::IPlayer* player, const CharClient::PlayerGuid*) {
    ASSERTMSG(m_player == player, "m_player == player");
    RefreshInfo();
    UpdateCreateButton();
}

void CPage::OnPlayerDestroyed(CharClient::IPlayer* player) {
    ASSERTMSG(m_player == player, "m_player == player");
    if (m_player)
        m_player->RemoveNotify(this);
    m_player = nullptr;
}

// The create button opens the creation popup, one at a time.
void CPage::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != PAGE_CHILD_CREATE || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    if (!GetChildFrame(PAGE_CHILD_CREATE_POPUP))
        CtlDialogCreate(ThisFrame(), PAGE_POPUP_DIALOG_STYLE, PAGE_CHILD_CREATE_POPUP, PAGE_POPUP_PAGE_STYLE,
                        GuildJoinCreateProc, nullptr);
}

// The popup centred over the page; at the left a column of the create
// button over the two lists, above an empty strip; the panels in the rest.
void CPage::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    const FrameRect whole = {0, 0, sized->width, sized->height};
    if (const uint32_t popup = GetChildFrame(PAGE_CHILD_CREATE_POPUP)) {
        FrameRect rect = whole;
        FrameSetMargins(popup, FRAME_MARGINS_PLACE_CENTER, &rect, nullptr);
    }
    FrameRect column = {whole.x0, whole.y0 + PAGE_BOTTOM_STRIP, whole.x0 + PAGE_COLUMN_WIDTH, whole.y1};
    if (const uint32_t button = GetChildFrame(PAGE_CHILD_CREATE); button && column.y1 >= column.y0)
        FrameSetMargins(button, PAGE_PLACE_TOP, &column, nullptr);
    const bool valid = column.x1 >= column.x0 && column.y1 >= column.y0;
    ASSERTMSG(valid, "MathRectIsValid(rect)");
    if (valid) {
        const float height = std::max(0.0f, (column.y1 - column.y0 - PAGE_LIST_GAP) / 2);
        FrameMarginsParams params = {PAGE_PARAMS_HEIGHT, 0, height, 0, 0, 0, 0};
        if (const uint32_t joined = GetChildFrame(CHILD_LIST_JOINED))
            FrameSetMargins(joined, PAGE_PLACE_TOP, &column, &params);
        params = {PAGE_PARAMS_HEIGHT, 0, height, 0, 0, 0, 0};
        if (const uint32_t invited = GetChildFrame(CHILD_LIST_INVITED))
            FrameSetMargins(invited, PAGE_PLACE_BOTTOM, &column, &params);
    }
    for (const uint32_t code : {PAGE_CHILD_GUILD_INFO, PAGE_CHILD_NO_GUILD_INFO}) {
        FrameRect panels = {whole.x0 + PAGE_COLUMN_WIDTH + PAGE_PANEL_GAP, whole.y0, whole.x1, whole.y1};
        if (const uint32_t panel = GetChildFrame(code); panel && panels.x1 >= panels.x0)
            FrameSetMargins(panel, PAGE_PLACE_FILL, &panels, nullptr);
    }
}

}  // namespace

}  // namespace Ui::GuildJoin

void GuildJoinPageProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildJoin::CPage::FrameProc(hdr, param, out);
}
