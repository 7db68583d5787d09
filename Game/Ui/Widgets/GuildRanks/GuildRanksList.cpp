// The rank list: the add-rank button over an inset view of one block per
// tier (tier 1 first), each block listing the ranks of its tier. The list
// follows the guild's portal group; a rank dragged onto a block moves into
// its tier, or into a new tier above or below it.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Ui/Controls/CtlDialogButton.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"
#include "Game/Ui/Widgets/Inventory/InvDrop.h"

#include <algorithm>

namespace Ui::GuildRanks {

namespace {

constexpr uint32_t RANKS_LIST_PART_STYLE = 0x30;
constexpr uint32_t RANKS_LIST_CONTENT_STYLE = 0x30;
constexpr uint32_t RANKS_LIST_VIEW_FLAGS = 0x1000;
constexpr uint32_t RANKS_BLOCK_STYLE = FRAME_STYLE_NOTIFY;
constexpr uint32_t RANKS_BLOCK_ENTRY_STYLE = 0;
constexpr uint32_t RANKS_BLOCK_SHADER = 1;
constexpr uint32_t RANKS_BLOCK_STRIP_LAYER = 0;
constexpr uint32_t RANKS_BLOCK_DROP_LAYER = 1;

// The children of a frame, first to last.
template <class F>
void ForEachChild(uint32_t parent, F f) {
    // The next child is looked up from the current one after f returns, so f must leave that child
    // in place. A parent of 0 runs nothing, which lets callers pass the result of GetEntries() or
    // Blocks() unchecked.
    for (uint32_t child = parent ? FrameGetRelated(parent, FRAME_REL_FIRST_CHILD, 0) : 0; child;
         child = FrameGetRelated(parent, FRAME_REL_NEXT_CHILD, child))
        f(child);
}

// Blocks by tier, the leader tier first.
bool BlockSortsAfter(uint32_t a, uint32_t b) {
    // A block's child code is its tier, since AddRole creates it that way, so comparing codes
    // compares tiers: of tiers 1 and 2, the block of 2 sorts after.
    return FrameGetChildCode(a) > FrameGetChildCode(b);
}

PortalClient::IGroup* GuildGroup() {
    // Looked up on each call, so a block keeps no guild or group pointer that could outlive its
    // object. Null without a guild, and callers test for that.
    GuildClient::IGuild* guild = GuildRanksGuild();
    return guild ? guild->GetGroup() : nullptr;
}

// ---- A block --------------------------------------------------------------

class CRankListBlock final : public TFrame<CRankListBlock, IRankListBlock>,
                             public PortalClient::IGroupNotify,
                             public PortalClient::IContextNotify {
public:
    ~CRankListBlock();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IRankListBlock
    uint32_t GetTier() const override { return m_tier; }
    void SetTier(uint32_t tier) override;
    uint32_t GetDropZone() const override { return m_dropZone; }
    uint32_t GetEntries() const override { return GetChildFrame(RANKS_BLOCK_CHILD_ENTRIES); }

    // PortalClient::IGroupNotify
    void OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    // PortalClient::IContextNotify
    void OnRoleRankChanged(PortalClient::IGroup* group, PortalClient::IRole* role, uint32_t oldRank) override;

private:
    // Whether the role belongs here now: in the guild's group, past its pending state and with
    // this tier as its current rank.
    bool OfThisBlock(PortalClient::IGroup* group, PortalClient::IRole* role) const;
    uint32_t FindEntry(const PortalClient::IRole* role) const;
    void AddEntry(PortalClient::IRole* role);
    // The block goes with its last entry.
    void RemoveEntry(const PortalClient::IRole* role);
    void SetDropZone(uint32_t zone);

    // 0 until SetTier. It must equal the block's child code in the parent list, because
    // RemoveEntry hands it to the parent to name this block.
    uint32_t m_tier = 0;
    // What the last drag move allowed. Paint reads it for the highlight; the drop works out its
    // own zone.
    uint32_t m_dropZone = RANKS_DROP_ZONE_NONE;
    // Child codes for entries, counted up from 1 and never reset, not even by SetTier, so a
    // removal by code cannot hit a later entry.
    uint32_t m_nextCode = 1;
    // The rank a drag over the block carries, found while its entry is the
    // drag's source; the drop moves it when it is still the guild's.
    PortalClient::IRole* m_dragged = nullptr;
};

// The block starts empty and without a tier. The creator calls SetTier next, which fills it, and
// from then on the group and context notices registered here keep its entries current.
void CRankListBlock::OnCreate(const void*) {
    if (PortalClient::IContext* portal = PlCliContextGet()) {
        portal->AddNotify(this);
        portal->AddGroupNotify(this);
    }
    const uint32_t self = ThisFrame();
    FrameCreate(self, RANKS_LIST_PART_STYLE, RANKS_BLOCK_CHILD_ENTRIES, CtlFrameListProc, nullptr);
    // Makes the block a drop target, which the drag handlers below depend on.
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_DROP);
}

// Undoes both registrations of OnCreate; a notice arriving after this would call into a dead
// object.
CRankListBlock::~CRankListBlock() {
    if (PortalClient::IContext* portal = PlCliContextGet()) {
        portal->RemoveNotify(this);
        portal->RemoveGroupNotify(this);
    }
}

// Fills the block from scratch: it empties the entry list, then walks the group's roles and adds
// those of this tier that are not pending. CRankList calls it right after creating the block, with
// the same tier it used as the child code. Each entry added is reported to CRankList, so a
// selection can happen while this loop runs.
void CRankListBlock::SetTier(uint32_t tier) {
    m_tier = tier;
    const uint32_t list = GetEntries();
    ASSERTMSG(list, "listFrameId");
    if (!list)
        return;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    PortalClient::IGroup* group = GuildGroup();
    for (PortalClient::IRole* role = group ? group->EnumRoles(nullptr) : nullptr; role; role = group->EnumRoles(role)) {
        if (!role->IsPending() && role->GetRank() == tier)
            AddEntry(role);
    }
}

// Linear search by pointer. The role passed in is compared and not followed, so a role that is
// just being removed can be looked for too. Returns 0 when no entry shows it.
uint32_t CRankListBlock::FindEntry(const PortalClient::IRole* role) const {
    uint32_t found = 0;
    ForEachChild(GetEntries(), [&](uint32_t entry) {
        if (!found && CtlInstanceFromFrame<IRankListEntry>(entry)->GetRole() == role)
            found = entry;
    });
    return found;
}

void CRankListBlock::AddEntry(PortalClient::IRole* role) {
    const uint32_t list = GetEntries();
    // The same role can arrive twice: a new role of a tier without a block makes CRankList create
    // one, whose SetTier lists the role, and the block's own notice for that role may follow. The
    // search turns the second attempt into nothing.
    if (!list || !role || FindEntry(role))
        return;
    const uint32_t entry = CtlFrameListAddItem(list, RANKS_BLOCK_ENTRY_STYLE, m_nextCode++, GuildRanksEntryProc, nullptr);
    if (!entry)
        return;
    // The role goes in before the notice, because CRankList::OnEntryCreated reads it to decide
    // whether the entry takes the selection.
    CtlInstanceFromFrame<IRankListEntry>(entry)->SetRole(role);
    if (IRankListBlockNotify* notify = GetNotifyTarget())
        notify->OnEntryCreated(entry);
}

// Does nothing when the role has no entry here, so callers need not check its tier first. When the
// last entry goes, the block is removed as well, so callers must make this their final step and
// touch no member afterwards.
void CRankListBlock::RemoveEntry(const PortalClient::IRole* role) {
    const uint32_t list = GetEntries();
    const uint32_t entry = FindEntry(role);
    if (!list || !entry)
        return;
    // The list removes by child code, and codes are not derived from roles, so the code is read
    // back from the entry found.
    const uint32_t code = FrameGetChildCode(entry);
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(code)), nullptr);
    // Starts as 0, so the block stays unless the list reports that it is empty.
    uint32_t empty = 0;
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_IS_EMPTY, nullptr, &empty);
    if (!empty)
        return;
    // The frame id is taken into a local because the removal below can take this block with it.
    // From there on only the local is used.
    const uint32_t self = ThisFrame();
    FrameSendMsg(FrameGetParent(self), CTL_FRAME_LIST_MSG_REMOVE_ITEM, reinterpret_cast<void*>(uintptr_t(m_tier)),
                 nullptr);
    // Destroys the frame only if the parent's removal has not already done so.
    if (FrameIsValid(self))
        FrameDestroy(self);
}

bool CRankListBlock::OfThisBlock(PortalClient::IGroup* group, PortalClient::IRole* role) const {
    return group && role && group == GuildGroup() && !role->IsPending() && role->GetRank() == m_tier;
}

// Covers a role whose tier this block already shows. For a tier without a block,
// CRankList::OnGroupRoleAdded creates one.
void CRankListBlock::OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (OfThisBlock(group, role))
        AddEntry(role);
}

void CRankListBlock::OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) {
    // Must come before RemoveEntry, which may end this block. Forgetting the role here also keeps
    // a drag in progress from dropping a rank that is gone.
    if (role == m_dragged)
        m_dragged = nullptr;
    // The role's tier is not asked for: blocks that do not list the role find no entry and change
    // nothing.
    if (group && group == GuildGroup())
        RemoveEntry(role);
}

// The block of the old tier gives the entry up and the block of the new tier takes it in. If a
// rank goes from 3 to 2, block 3 sees oldRank 3 and removes it, vanishing if it was the last,
// while block 2 sees the current rank 2 and adds it. If there is no block 2,
// CRankList::OnRoleRankChanged makes one.
void CRankListBlock::OnRoleRankChanged(PortalClient::IGroup* group, PortalClient::IRole* role, uint32_t oldRank) {
    if (!group || group != GuildGroup() || !role)
        return;
    if (oldRank == m_tier)
        RemoveEntry(role);
    else if (OfThisBlock(group, role))
        AddEntry(role);
}

// Changes the highlight only; m_dragged is left alone, since the zone is reset before a drop is
// handled.
void CRankListBlock::SetDropZone(uint32_t zone) {
    m_dropZone = zone;
    FrameInvalidate(ThisFrame());
}

// A rank of the guild, dragged from this list, may come here when the
// player's own tier is not below this one; the leader's and the player's
// own tier take it only as a new tier below.
void CRankListBlock::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET_MOVE>, const FrameMsgHdr&, void* param, void*) {
    auto* drag = static_cast<FrameDragMsg*>(param);
    // Drags of another kind are not answered: neither the effect nor the zone changes.
    if (!drag || drag->kind != RANKS_DRAG_KIND || !drag->effectOut)
        return;
    // The drag message is used only for its kind, position and effect. The rank itself comes from
    // CRankList, which looks for the entry that is the drag's source.
    IRankListBlockNotify* notify = GetNotifyTarget();
    PortalClient::IRole* dragged = notify ? notify->GetDraggedRole() : nullptr;
    PortalClient::IGroup* group = GuildGroup();
    PortalClient::IRole* own = GuildRanksOwnRole(group);
    if (!dragged || !own) {
        SetDropZone(RANKS_DROP_ZONE_NONE);
        return;
    }
    // y counts from the block's lower edge, and the zone depends on the block's current height.
    const uint32_t zone = GuildRanksDropZone(drag->y, FrameGetSize(ThisFrame()).y);
    if (!GuildRanksDropAllowed(own->GetRank(), m_tier, zone)) {
        SetDropZone(RANKS_DROP_ZONE_NONE);
        return;
    }
    // Remembered now because the drop cannot ask again: GetDraggedRole finds a rank only while its
    // entry is still the drag's source. The effect is written only on this path, so a refused
    // position leaves it as it came.
    m_dragged = dragged;
    *drag->effectOut = MOUSE_OP_EFFECT_MOVE;
    SetDropZone(zone);
}

void CRankListBlock::OnMsg(TCtlMsg<FRAME_MSG_DRAG_OVER>, const FrameMsgHdr&, void* param, void*) {
    // A null param means the drag has left. Only the highlight goes; m_dragged has to stay,
    // because the drop arrives after this message and still needs it.
    if (!param)
        SetDropZone(RANKS_DROP_ZONE_NONE);
}

// The drop comes after the drag has left the block: its zone is the drop
// point's.
void CRankListBlock::OnMsg(TCtlMsg<FRAME_MSG_DRAG_TARGET>, const FrameMsgHdr&, void* param, void*) {
    const auto* drop = static_cast<const FrameDragMsg*>(param);
    // Taken and cleared in one step, so that none of the early returns below leaves a rank behind
    // for a later drop.
    PortalClient::IRole* role = std::exchange(m_dragged, nullptr);
    SetDropZone(RANKS_DROP_ZONE_NONE);
    if (!drop || drop->kind != RANKS_DRAG_KIND)
        return;
    ASSERTMSG(drop->effectOut && *drop->effectOut == MOUSE_OP_EFFECT_MOVE, "*msg.effect == MOUSE_OP_EFFECT_MOVE");
    GuildClient::IGuild* guild = GuildRanksGuild();
    ASSERTMSG(guild, "guild");
    PortalClient::IGroup* group = guild ? guild->GetGroup() : nullptr;
    PortalClient::IRole* own = GuildRanksOwnRole(group);
    // m_dropZone is already reset by now, so the zone is computed again from the drop point.
    const uint32_t zone = GuildRanksDropZone(drop->y, FrameGetSize(ThisFrame()).y);
    // Everything is checked afresh, since the group may have changed since the last move. The
    // remembered pointer is first matched against the group's roles, and only then used to find
    // its record; the player's tier is read again as well.
    if (!own || !GuildRanksGroupHasRole(group, role) || !GuildRanksDropAllowed(own->GetRank(), m_tier, zone))
        return;
    const RanksMove move = GuildRanksMoveOf(zone, m_tier);
    // Only the change of order is requested. No entry is moved here; the blocks follow when
    // OnRoleRankChanged reports the new ranks.
    if (GuildClient::IRole* record = GuildRanksFindRole(guild, role))
        record->SetOrder(move.position, move.insert);
}

// The tier strip; while a rank is over the block, the tint of its tier or
// the bar of a new tier along the edge it would take.
void CRankListBlock::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    const uint32_t self = ThisFrame();
    // The strip fills x from 2 to 4 over the full height, on the layer below the drop highlight.
    UiCommonDrawSolid(self, {RANKS_BLOCK_STRIP_X0, 0, RANKS_BLOCK_STRIP_X1, paint->height}, RANKS_BLOCK_STRIP_LAYER,
                      GuildRanksTierColor(m_tier));
    if (m_dropZone == RANKS_DROP_ZONE_INTO) {
        UiCommonDrawSolid(self, {0, 0, paint->width, paint->height}, RANKS_BLOCK_DROP_LAYER, RANKS_BLOCK_ZONE_TINT);
    } else if (m_dropZone == RANKS_DROP_ZONE_BELOW || m_dropZone == RANKS_DROP_ZONE_ABOVE) {
        // y grows upward, so the lower edge is 0 and the upper edge is the height. The bar is
        // centred on the edge: for a block 60 high, a new tier above draws it from 44 to 76, and
        // one below from -16 to 16, half of it outside the block either way.
        const float edge = m_dropZone == RANKS_DROP_ZONE_BELOW ? 0 : paint->height;
        FrameContentParams params;
        params.Init();
        UiArtDrawQuad(self, RANKS_ART_INSERT_BAR, RANKS_BLOCK_SHADER, RANKS_INSERT_BAR_ART, params,
                      {RANKS_BLOCK_STRIP_X1, edge - RANKS_INSERT_BAR_HEIGHT / 2, paint->width,
                       edge + RANKS_INSERT_BAR_HEIGHT / 2},
                      RANKS_BLOCK_DROP_LAYER);
    }
}

void CRankListBlock::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // Entries begin at x 4, right of the strip. The max keeps the right side from falling left of
    // that: a width of 3 gives an empty rectangle at 4 instead of an inverted one.
    if (const uint32_t list = GetEntries())
        FrameSetRect(list, {RANKS_BLOCK_STRIP_X1, 0, std::max(RANKS_BLOCK_STRIP_X1, sized->width), sized->height});
}

void CRankListBlock::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr& hdr, void* param, void*) {
    TCtlInstanceMeasureFromContent(hdr, param);
}

// ---- The list -------------------------------------------------------------

class CRankList final : public TFrame<CRankList, IRankList>,
                        public PortalClient::IContextNotify,
                        public PortalClient::IGroupNotify,
                        public GuildClient::IGuildNotify,
                        public IRankListEntryNotify,
                        public IRankListBlockNotify {
public:
    ~CRankList();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IRankList
    PortalClient::IRole* GetSelectedRole() const override { return m_selectedRole; }

    // PortalClient::IContextNotify
    void OnRoleRankChanged(PortalClient::IGroup* group, PortalClient::IRole* role, uint32_t oldRank) override;
    // PortalClient::IGroupNotify
    void OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override;
    void OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user,
                                  const char16_t* oldRole) override;
    // GuildClient::IGuildNotify (the portal's notice of the same name is not
    // listened to).
    using PortalClient::IContextNotify::OnRolePermissionsChanged;
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    // IRankListEntryNotify
    void OnEntryHover(IRankListEntry* entry) override;
    void OnEntryDestroyed(IRankListEntry* entry) override;
    void OnEntrySelected(IRankListEntry* entry) override;
    // IRankListBlockNotify
    void OnEntryCreated(uint32_t entryFrameId) override;
    PortalClient::IRole* GetDraggedRole() const override;

private:
    uint32_t Blocks() const;
    void Fill();
    void AddRole(PortalClient::IRole* role);
    void UpdateAddButton();

    // Set while this list is registered with the guild and null from OnGuildDestroyed on; the
    // methods that use it treat null as having no ranks and no right to add one.
    GuildClient::IGuild* m_guild = nullptr;
    // The entry now shown as selected, or null. OnEntryDestroyed clears it, so it does not outlive
    // the entry.
    IRankListEntry* m_selectedEntry = nullptr;
    // Kept apart from the entry because a rank that changes tier loses its entry and gets another
    // one in a different block. It is cleared only when the role leaves the group.
    PortalClient::IRole* m_selectedRole = nullptr;
};

// The order matters: the guild is needed by UpdateAddButton and Fill, and the block list with its
// sort handler must exist before Fill adds blocks. Without a guild the list still comes up, empty
// and with its button disabled.
void CRankList::OnCreate(const void*) {
    if (PortalClient::IContext* portal = PlCliContextGet()) {
        portal->AddNotify(this);
        portal->AddGroupNotify(this);
    }
    m_guild = GuildRanksGuild();
    ASSERTMSG(m_guild, "m_guild");
    if (m_guild)
        m_guild->AddNotify(this);
    const uint32_t self = ThisFrame();
    CtlBtnCreate(self, RANKS_LIST_PART_STYLE, RANKS_LIST_CHILD_ADD_RANK, CtlDialogButtonProc, TextGetCoded(RANKS_TEXT_ADD_RANK));
    UpdateAddButton();
    if (const uint32_t view = FrameCreate(self, RANKS_LIST_PART_STYLE, RANKS_LIST_CHILD_VIEW, InsetViewProc, nullptr)) {
        auto* inset = CtlInstanceFromFrame<IInsetView>(view);
        inset->SetTitle(TextGetCoded(RANKS_TEXT_RANKS));
        const uint32_t blocks = inset->SetContent(RANKS_LIST_CONTENT_STYLE, RANKS_LIST_VIEW_FLAGS, CtlFrameListProc, nullptr);
        FCtlFrameListSortHandler sort = BlockSortsAfter;
        if (blocks)
            FrameSendMsg(blocks, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
    }
    Fill();
}

// The guild is skipped if OnGuildDestroyed has already let go of it.
CRankList::~CRankList() {
    if (m_guild)
        m_guild->RemoveNotify(this);
    if (PortalClient::IContext* portal = PlCliContextGet()) {
        portal->RemoveNotify(this);
        portal->RemoveGroupNotify(this);
    }
}

// The block list is the content of the inset view, not a direct child, hence the two steps.
// Returns 0 when there is no view.
uint32_t CRankList::Blocks() const {
    const uint32_t view = GetChildFrame(RANKS_LIST_CHILD_VIEW);
    return view ? CtlInstanceFromFrame<IInsetView>(view)->GetContentFrame() : 0;
}

// Rebuilds all the blocks. The first role met of a tier creates its block, and the block then
// lists the whole tier by itself, so later roles of that tier find it and add nothing. Ranks of
// tiers 1, 2, 2 and 3 give three blocks, the second with two entries.
void CRankList::Fill() {
    const uint32_t blocks = Blocks();
    if (!blocks)
        return;
    FrameSendMsg(blocks, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    PortalClient::IGroup* group = m_guild ? m_guild->GetGroup() : nullptr;
    for (PortalClient::IRole* role = group ? group->EnumRoles(nullptr) : nullptr; role; role = group->EnumRoles(role)) {
        if (!role->IsPending())
            AddRole(role);
    }
}

// A tier without a block gets one; a block lists its tier's ranks itself.
void CRankList::AddRole(PortalClient::IRole* role) {
    const uint32_t blocks = Blocks();
    const uint32_t tier = GuildRanksTierOf(role);
    // The tier serves as the item's code, so this lookup is also the test for an existing block
    // and keeps a tier from getting two.
    if (!blocks || CtlFrameListGetItemFrameId(blocks, tier))
        return;
    // The pointer travels as void*, so it has to be cast to the very interface the block reads it
    // back as. With several base classes, a plain this would have a different address.
    const uint32_t block = CtlFrameListAddItem(blocks, RANKS_BLOCK_STYLE, tier, GuildRanksBlockProc,
                                               static_cast<IRankListBlockNotify*>(this));
    // Filling the block calls back into OnEntryCreated before this returns.
    if (block)
        CtlInstanceFromFrame<IRankListBlock>(block)->SetTier(tier);
}

// The roster decides whether ranks may be created; with no guild or roster the button is disabled.
// Handlers for events that can alter the answer call this instead of working it out themselves.
void CRankList::UpdateAddButton() {
    const GuildClient::IRoster* roster = m_guild ? m_guild->GetRoster() : nullptr;
    if (const uint32_t button = GetChildFrame(RANKS_LIST_CHILD_ADD_RANK))
        FrameEnable(button, roster && roster->CanCreateRoles());
}

void CRankList::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != RANKS_LIST_CHILD_ADD_RANK || msg->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The list creates no rank itself; its owner is told and decides what to do.
    if (IRankListNotify* notify = GetNotifyTarget())
        notify->OnAddRank();
}

void CRankList::OnEntryCreated(uint32_t entryFrameId) {
    auto* entry = CtlInstanceFromFrame<IRankListEntry>(entryFrameId);
    if (!entry)
        return;
    entry->SetNotify(this);
    // With nothing selected, the first entry created takes the selection. Otherwise an entry takes
    // it only if it shows the selected rank, which is how the selection follows a rank into
    // another tier. This works in either order: an old entry still there is deselected by
    // OnEntrySelected, and one already gone has cleared itself.
    if (!m_selectedRole || entry->GetRole() == m_selectedRole)
        OnEntrySelected(entry);
}

// Keeps no state of its own: it goes through the entries of all blocks and asks each whether it is
// the source of the current drag. Null when none is.
PortalClient::IRole* CRankList::GetDraggedRole() const {
    PortalClient::IRole* dragged = nullptr;
    ForEachChild(Blocks(), [&](uint32_t block) {
        ForEachChild(CtlInstanceFromFrame<IRankListBlock>(block)->GetEntries(), [&](uint32_t entry) {
            if (FrameIsDragSource(entry))
                dragged = CtlInstanceFromFrame<IRankListEntry>(entry)->GetRole();
        });
    });
    return dragged;
}

void CRankList::OnEntrySelected(IRankListEntry* entry) {
    // The old entry is deselected first so that two are never shown selected. Choosing the same
    // entry again skips this but still notifies the owner.
    if (m_selectedEntry && m_selectedEntry != entry)
        m_selectedEntry->SetSelected(false);
    m_selectedEntry = entry;
    // A null entry clears the highlight and leaves m_selectedRole as it was.
    if (!entry)
        return;
    entry->SetSelected(true);
    m_selectedRole = entry->GetRole();
    if (IRankListNotify* notify = GetNotifyTarget())
        notify->OnRankSelected(m_selectedRole);
}

void CRankList::OnEntryHover(IRankListEntry* entry) {
    if (IRankListNotify* notify = GetNotifyTarget())
        notify->OnRankHover(entry ? entry->GetRole() : nullptr);
}

// m_selectedRole is kept on purpose: OnEntryCreated compares against it when the rank reappears in
// another block.
void CRankList::OnEntryDestroyed(IRankListEntry* entry) {
    if (entry == m_selectedEntry)
        m_selectedEntry = nullptr;
}

// Only makes sure the new tier has a block. The blocks themselves move the entry, and the old
// tier's block removes itself once empty.
void CRankList::OnRoleRankChanged(PortalClient::IGroup* group, PortalClient::IRole* role, uint32_t) {
    if (m_guild && group && group == m_guild->GetGroup() && role && !role->IsPending())
        AddRole(role);
}

void CRankList::OnGroupRoleAdded(PortalClient::IGroup* group, PortalClient::IRole* role) {
    if (!m_guild || !group || group != m_guild->GetGroup() || !role || role->IsPending())
        return;
    UpdateAddButton();
    AddRole(role);
}

// Comparing the pointer is enough, so the group is not checked. With the role forgotten, the next
// entry created takes the selection.
void CRankList::OnGroupRoleRemoved(PortalClient::IGroup*, PortalClient::IRole* role) {
    if (role && role == m_selectedRole)
        m_selectedRole = nullptr;
    UpdateAddButton();
}

// Another member's role does not affect what the client user may do, so only the user's own change
// is looked at.
void CRankList::OnGroupMemberRoleChanged(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) {
    if (m_guild && group == m_guild->GetGroup() && GuildRanksIsClientUser(user))
        UpdateAddButton();
}

void CRankList::OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole*) {
    ASSERTMSG(guild == m_guild, "guild == m_guild");
    if (guild == m_guild)
        UpdateAddButton();
}

void CRankList::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (guild != m_guild)
        return;
    // The pointer is cleared before UpdateAddButton, which then finds no roster and disables the
    // button, and the destructor will not touch the guild again.
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
    UpdateAddButton();
}

// The button along the top edge, centred; the blocks below it.
void CRankList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    // y grows upward, so the top edge is the height. In 300 x 400 with a button of 100 x 24, the
    // button takes x 100 to 200 and y 376 to 400, and the view gets the space from 0 to 371, 5
    // below the button.
    float top = sized->height;
    if (const uint32_t button = GetChildFrame(RANKS_LIST_CHILD_ADD_RANK)) {
        const Vec2 size = FrameGetNativeSize(button);
        const float x0 = (sized->width - size.x) / 2;
        FrameSetRect(button, {x0, top - size.y, x0 + size.x, top});
        top -= size.y + RANKS_LIST_VIEW_GAP;
    }
    // A page lower than the button and its gap would make top negative; the max gives the view
    // zero height instead.
    if (const uint32_t view = GetChildFrame(RANKS_LIST_CHILD_VIEW))
        FrameSetRect(view, {0, 0, sized->width, std::max(0.0f, top)});
}

}  // namespace

}  // namespace Ui::GuildRanks

// CRankList sits in an unnamed namespace, so this function is how other sources create the list.
void GuildRanksRankListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CRankList::FrameProc(hdr, param, out);
}

// CRankList::AddRole passes this to the frame list as the procedure of each block.
void GuildRanksBlockProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CRankListBlock::FrameProc(hdr, param, out);
}
