// Rank icons: the picture of an icon index, the shared rank icon that
// follows its role's guild, and the header's icon chooser with its entries
// and its popup grid of every icon.

#include "Core/Common/Assert.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/GridSelect.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"

#include <algorithm>

namespace Ui::GuildRanks {

namespace {

// Draws rank icons in three roles: as the picture of a guild rank, as one entry for an icon index,
// and as a chooser that opens a grid of entries. The rank icon finds the guild through its role's
// group and listens there, so that it repaints when the icon changes. The chooser owns the chosen
// index, shows it in a child entry and takes a new one when the grid reports a selection. All
// three ask for the same square size, and indices beyond the last icon are brought back to the
// last.
constexpr uint32_t ICON_SHADER = 1;
constexpr uint32_t ICON_LAYER = 1;
constexpr uint32_t ICON_FRAME_LAYER = 0;
constexpr uint32_t ICON_CHILD_TOOLTIP = 0;
constexpr uint32_t RANKS_ICON_SELECT_ENTRY_STYLE = 0x30;
constexpr uint32_t RANKS_ICON_SELECT_POPUP_STYLE = FRAME_STYLE_NOTIFY;

// The art is taken as a square of RANK_ICON_SIZE and drawn into the given rectangle, so a frame of
// another size stretches it. The parameters must be initialised before use.
void DrawArt(uint32_t frameId, uint32_t file, const FrameRect& rect, uint32_t layer) {
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(frameId, file, ICON_SHADER, {RANK_ICON_SIZE, RANK_ICON_SIZE}, params, rect, layer);
}

// ---- The rank icon --------------------------------------------------------

class CRankIcon final : public TFrame<CRankIcon, IRankIcon>,
                        public PortalClient::IGroupNotify,
                        public GuildClient::IGuildNotify {
public:
    ~CRankIcon();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IRankIcon
    void SetRole(PortalClient::IRole* role) override;
    PortalClient::IRole* GetRole() const override { return m_role; }

    // PortalClient::IGroupNotify
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    // GuildClient::IGuildNotify
    void OnRoleIconChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    void Listen(GuildClient::IGuild* guild);

    // The guild listened to, or null. Listen is the one place that changes it, which keeps the
    // pointer and the registration in step.
    GuildClient::IGuild* m_guild = nullptr;
    // Not owned; OnGroupRoleRemoved clears it when the role goes.
    PortalClient::IRole* m_role = nullptr;
};

void CRankIcon::OnCreate(const void*) {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddGroupNotify(this);
}

CRankIcon::~CRankIcon() {
    // Takes this icon off its guild's listeners, which would otherwise keep a pointer to a
    // destroyed object.
    Listen(nullptr);
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveGroupNotify(this);
}

// Moves the registration from the old guild to the new one. The early return keeps a single
// registration when the guild is unchanged, and null just stops listening.
void CRankIcon::Listen(GuildClient::IGuild* guild) {
    if (guild == m_guild)
        return;
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    if (m_guild)
        m_guild->AddNotify(this);
}

// Has no early return for an unchanged role, so setting it again looks up the guild afresh.
void CRankIcon::SetRole(PortalClient::IRole* role) {
    m_role = role;
    const uint32_t self = ThisFrame();
    FrameInvalidate(self);
    // A role that is not yet real, such as a pending invitation, gets no hover and so no tool-tip.
    FrameEnableMouse(self, role && role->IsReal() ? uint32_t(FRAME_MOUSE_ENABLE_HOVER) : 0u);
    PortalClient::IGroup* group = role ? role->GetGroup() : nullptr;
    const GuildClient::IContext* guilds = GldCliContextGet();
    // Goes from role to group to group id to guild. If a link is missing, null is passed and the
    // former guild is let go.
    Listen(group && guilds ? guilds->FindGuild(group->GetId()) : nullptr);
}

void CRankIcon::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    if (!m_role || !m_role->IsReal())
        return;
    // The record is looked up at each paint and no icon index is stored here, so a change of icon
    // needs no more than a repaint.
    const GuildClient::IRole* record = GuildRanksFindRole(m_guild, m_role);
    if (record)
        GuildRanksDrawIcon(ThisFrame(), record->GetIcon(), {0, 0, paint->width, paint->height});
}

void CRankIcon::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
    // The old tip goes first, whether the mouse enters or leaves, because a new one takes the same
    // child code.
    if (const uint32_t tip = GetChildFrame(ICON_CHILD_TOOLTIP))
        FrameDestroy(tip);
    // Without a param no new tip is made, so the tip just destroyed stays away.
    if (!param || !m_role)
        return;
    const char16_t* name = m_role->GetName();
    // A null or empty name would give a blank tip.
    if (name && *name)
        CtlDialogCreateToolTipCoded(ThisFrame(), ICON_CHILD_TOOLTIP,
                                    TextFormat(RANKS_TEXT_LITERAL, TEXT_PARAM_LITERAL1, name, TEXT_PARAM_END));
}

void CRankIcon::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = RANK_ICON_SIZE;
    msg->answer[1] = RANK_ICON_SIZE;
}

// The notice comes from the portal context for other roles as well. SetRole(nullptr) also ends the
// listening to the guild and turns the hover off.
void CRankIcon::OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) {
    ASSERTMSG(group, "group");
    ASSERTMSG(role, "role");
    if (role && role == m_role)
        SetRole(nullptr);
}

void CRankIcon::OnRoleIconChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    // The guild reports changes of all its ranks; those of other ranks need no repaint here.
    if (guild == m_guild && role && role->GetPortalRole() == m_role)
        FrameInvalidate(ThisFrame());
}

// The role itself is kept; SetRole finds a guild for it again.
void CRankIcon::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (guild == m_guild)
        Listen(nullptr);
}

// ---- The icon chooser's entries -------------------------------------------

class CIconEntry final : public TFrame<CIconEntry, IIconEntry> {
public:
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    void SetIcon(uint32_t icon) override;
    uint32_t GetIcon() const override { return m_icon; }

private:
    // Stays between 0 and RANK_ICON_COUNT - 1, as SetIcon limits it.
    uint32_t m_icon = 0;
};

void CIconEntry::SetIcon(uint32_t icon) {
    // RANK_ICON_COUNT itself, one past the end, becomes RANK_ICON_COUNT - 1.
    m_icon = std::min(icon, RANK_ICON_COUNT - 1);
    FrameInvalidate(ThisFrame());
}

void CIconEntry::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    GuildRanksDrawIcon(ThisFrame(), m_icon, {0, 0, paint->width, paint->height});
}

// In the popup grid a press chooses the entry.
void CIconEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    const uint32_t self = ThisFrame();
    // The same class also serves as the chooser's own face, whose parent is no grid; a press there
    // must select nothing.
    if (FrameHasClass(FrameGetParent(self), GridSelectProc))
        GridSelectNotifyEntry(self);
}

void CIconEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    msg->answer[0] = RANK_ICON_SIZE;
    msg->answer[1] = RANK_ICON_SIZE;
}

// ---- The icon chooser -----------------------------------------------------

class CIconSelect final : public TFrame<CIconSelect, IIconSelect>, public IGridSelectNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IIconSelect
    uint32_t GetIcon() const override { return m_icon; }
    void SetIcon(uint32_t icon) override;

    // IGridSelectNotify
    void OnGridSelect(uint32_t gridFrameId, uint32_t entryCode) override;

private:
    void OpenPopup();
    void PlacePopup();

    // The chosen index, limited like an entry's. The header reads it when saving.
    uint32_t m_icon = 0;
};

void CIconSelect::OnCreate(const void*) {
    const uint32_t self = ThisFrame();
    // Made before SetIcon(0) below, which passes the icon on to this child.
    FrameCreate(self, RANKS_ICON_SELECT_ENTRY_STYLE, RANKS_ICON_SELECT_CHILD_ENTRY, GuildRanksIconEntryProc, nullptr);
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_BUTTON0);
    SetIcon(0);
}

// Keeps the index and hands the limited value to the face, so the two agree. It sends no notice to
// the parent.
void CIconSelect::SetIcon(uint32_t icon) {
    m_icon = std::min(icon, RANK_ICON_COUNT - 1);
    if (const uint32_t entry = GetChildFrame(RANKS_ICON_SELECT_CHILD_ENTRY))
        CtlInstanceFromFrame<IIconEntry>(entry)->SetIcon(m_icon);
}

void CIconSelect::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void*, void*) {
    OpenPopup();
}

// Every icon, the current one marked.
void CIconSelect::OpenPopup() {
    // A press while the grid is open builds it anew, so the mark is on the present icon and the
    // child code is free.
    if (const uint32_t open = GetChildFrame(RANKS_ICON_SELECT_CHILD_POPUP))
        FrameDestroy(open);
    // The pointer travels as void*, so it must be cast to the interface that the grid will read it
    // as.
    const uint32_t popup = FrameCreate(ThisFrame(), RANKS_ICON_SELECT_POPUP_STYLE, RANKS_ICON_SELECT_CHILD_POPUP, GridSelectProc,
                                       static_cast<IGridSelectNotify*>(this));
    if (!popup)
        return;
    auto* grid = CtlInstanceFromFrame<IGridSelect>(popup);
    grid->SetStyle(RANKS_ICON_SELECT_GRID_STYLE);
    grid->SetTitle(TextGetCoded(RANKS_TEXT_CHOOSE_ICON));
    for (uint32_t icon = 0; icon < RANK_ICON_COUNT; ++icon) {
        // The icon index doubles as the entry code, which OnGridSelect gets back: choosing the
        // entry with code 6 sets icon 6. The last argument marks the current icon.
        const uint32_t entry = grid->AddEntry(0, icon, GuildRanksIconEntryProc, nullptr, icon == m_icon);
        if (!entry)
            continue;
        // A new entry starts at icon 0, so without this call the whole grid would show the first
        // icon.
        CtlInstanceFromFrame<IIconEntry>(entry)->SetIcon(icon);
        // The press is what chooses an entry. The chooser's own face is not given the mouse, as
        // the chooser itself takes the press there.
        FrameEnableMouse(entry, FRAME_MOUSE_ENABLE_BUTTON0 | FRAME_MOUSE_ENABLE_HOVER);
    }
    PlacePopup();
}

// Runs when an entry was chosen: the code is taken as the icon, then the grid is closed.
void CIconSelect::OnGridSelect(uint32_t gridFrameId, uint32_t entryCode) {
    SetIcon(entryCode);
    FrameDestroy(gridFrameId);
}

void CIconSelect::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    // Draws just the surrounding frame; the icon comes from the child entry.
    DrawArt(ThisFrame(), RANKS_ART_ICON_SELECT_FRAME, {0, 0, paint->width, paint->height}, ICON_FRAME_LAYER);
}

// The popup centred across the chooser, its lower edge on the chooser's.
void CIconSelect::PlacePopup() {
    const uint32_t popup = GetChildFrame(RANKS_ICON_SELECT_CHILD_POPUP);
    if (!popup)
        return;
    const Vec2 size = FrameGetSize(ThisFrame());
    const Vec2 popupSize = FrameGetNativeSize(popup);
    // A popup wider than the chooser gets a negative x: for widths of 40 and 240, (40 - 240) / 2 =
    // -100, which leaves 100 over on both sides.
    FrameSetPosAndSize(popup, {(size.x - popupSize.x) / 2, 0}, popupSize);
}

void CIconSelect::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t entry = GetChildFrame(RANKS_ICON_SELECT_CHILD_ENTRY))
        FrameSetRect(entry, {0, 0, sized->width, sized->height});
    // The popup is centred on the chooser's width, so an open one has to move when that changes.
    PlacePopup();
}

void CIconSelect::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    // The same size as the rank icon, so the header can swap the two in one place.
    msg->answer[0] = RANK_ICON_SIZE;
    msg->answer[1] = RANK_ICON_SIZE;
}

}  // namespace

// Icons past the last are drawn as the last.
void GuildRanksDrawIcon(uint32_t frameId, uint32_t index, const FrameRect& rect) {
    DrawArt(frameId, GuildRanksIconFile(index), rect, ICON_LAYER);
}

}  // namespace Ui::GuildRanks

// The icon files have consecutive ids: index 0 is RANKS_ART_FIRST_ICON, index 3 is three after it.
// The limit keeps a large index from reaching a file that is no rank icon.
uint32_t GuildRanksIconFile(uint32_t index) {
    return Ui::GuildRanks::RANKS_ART_FIRST_ICON + std::min(index, Ui::GuildRanks::RANK_ICON_COUNT - 1);
}

void GuildRanksRankIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CRankIcon::FrameProc(hdr, param, out);
}

void GuildRanksIconEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CIconEntry::FrameProc(hdr, param, out);
}

void GuildRanksIconSelectProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CIconSelect::FrameProc(hdr, param, out);
}
