// The permission list: every guild permission of the content as a check
// box, checked when the selected rank holds it and enabled when the player
// may change it, in two columns by display order; a hovered rank's icon
// marks what that rank holds. Toggling a box asks the guild; the box shows
// the confirmed state once the guild reports it.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ContentContext.h"
#include "Game/Guild/Cli/GldCliContext.h"
#include "Game/Portal/Cli/PlCliGroup.h"
#include "Game/Portal/Cli/PlCliRole.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/GuildRanks/GuildRanksInt.h"

#include <algorithm>

namespace Ui::GuildRanks {

namespace {

// Builds the permission list and its rows as two cooperating frame classes. The list holds the
// selected role, the compared role and the new-rank flag, and creates one entry per permission
// kind inside an inset view's frame list. Entries keep no role of their own: Refresh pulls both
// roles from the list through the notify interface and looks up their guild records. Only the
// read-only flag is pushed down, so a setter stores its value first and refreshes the entries
// afterwards. Clicks travel the other way, from box to entry to guild record, and come back as
// OnRolePermissionsChanged.
constexpr uint32_t RANKS_PERMISSION_CONTENT_TYPE = 12;
constexpr uint32_t RANKS_PERMISSIONS_PART_STYLE = 0x30;
constexpr uint32_t RANKS_PERMISSIONS_CONTENT_STYLE = 0x30;
constexpr uint32_t RANKS_PERMISSIONS_VIEW_FLAGS = 0x1000;
constexpr uint32_t RANKS_PERMISSION_ENTRY_STYLE = FRAME_STYLE_NOTIFY;
constexpr uint32_t RANKS_PERMISSION_BOX_STYLE = CTL_BTN_STYLE_CHECK_BOX | 0x30;
constexpr uint32_t RANKS_PERMISSION_PART_STYLE = 0x30;
constexpr uint32_t RANKS_PERMISSION_SHADE_SHADER = 1;
constexpr uint32_t RANKS_PERMISSION_SHADE_LAYER = 0;
constexpr Vec2 RANKS_PERMISSION_SHADE_ART = {16, 16};
constexpr int32_t RANKS_PERMISSIONS_MEMBERS_LAYER = 1;

const Content::IGuildPermissionDef* PermissionOf(uint32_t entryFrameId) {
    return CtlInstanceFromFrame<IPermissionListEntry>(entryFrameId)->GetPermission();
}

// An entry has no permission between its creation in AddEntries and its SetPermission call. It
// counts as order 0 in that interval, so sorting or measuring then does not dereference null.
int32_t DisplayOrderOf(uint32_t entryFrameId) {
    const Content::IGuildPermissionDef* permission = PermissionOf(entryFrameId);
    return permission ? permission->GetSortKey() : 0;
}

// Strictly greater, so two entries with equal sort keys are not reported as out of order whichever
// way round they are compared.
bool EntrySortsAfter(uint32_t a, uint32_t b) {
    return DisplayOrderOf(a) > DisplayOrderOf(b);
}

// Where each entry goes: down the left column, and from the first one of a
// large display order down the right column. Answers the taller column's
// height.
template <class FPlace>
float PermissionColumns(const CtlFrameListItems& items, float width, FPlace place) {
    // Height used so far in each column, measured down from the top. With rows 20 high and sort
    // keys 10, 20 and 250, the first two stack on the left and 250 starts the right column at 0,
    // so the heights end as 40 and 20 and the answer is 40.
    float heights[2] = {0, 0};
    uint32_t column = 0;
    for (unsigned i = 0; i < items.Count(); ++i) {
        const uint32_t entry = items[i];
        // The column never switches back to 0, so the split depends on the items already being in
        // EntrySortsAfter order. A small key that followed a large one would land on the right.
        if (DisplayOrderOf(entry) >= int32_t(RANKS_PERMISSION_RIGHT_COLUMN_ORDER))
            column = 1;
        const float height = FrameGetNativeSize(entry).y;
        place(entry, i, column * width / 2, heights[column], height);
        heights[column] += height;
    }
    return std::max(heights[0], heights[1]);
}

// Turns the distances from the top into frame rectangles, whose y grows upward. In a 400 by 100
// list with rows 20 high, the first entry gets {0, 80, 200, 100}, the second {0, 60, 200, 80}, and
// the first on the right {200, 80, 400, 100}.
void PermissionLayout(const CtlFrameListItems& items, Vec2 size) {
    PermissionColumns(items, size.x, [&](uint32_t entry, unsigned index, float x, float below, float height) {
        FrameSetRect(entry, {x, size.y - below - height, x + size.x / 2, size.y - below});
        // The index runs on across both columns, so the stripes do not restart at the top of the
        // right one: with two rows on the left, the first on the right has index 2 and stays
        // plain.
        CtlInstanceFromFrame<IPermissionListEntry>(entry)->SetShaded(index % 2 == 1);
    });
}

// Takes the full width offered and runs the same column walk as the layout with a callback that
// places nothing. Sharing the walk keeps the measured height equal to the height the layout fills.
void PermissionMeasure(const CtlFrameListItems& items, FrameNativeSizeMsg* query) {
    query->answer[0] = query->maxWidth;
    query->answer[1] = PermissionColumns(items, query->maxWidth, [](uint32_t, unsigned, float, float, float) {});
}

// ---- An entry -------------------------------------------------------------

class CPermissionListEntry final : public TFrame<CPermissionListEntry, IPermissionListEntry>,
                                   public GuildClient::IGuildNotify {
public:
    ~CPermissionListEntry();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IPermissionListEntry
    const Content::IGuildPermissionDef* GetPermission() const override { return m_permission; }
    void Refresh() override;
    void SetShaded(bool shaded) override;
    // Only stores the flag; the box changes at the next Refresh, which RefreshEntries calls right
    // after this.
    void SetReadOnly(bool readOnly) override { m_readOnly = readOnly; }
    void SetPermission(const Content::IGuildPermissionDef* permission) override;

    // GuildClient::IGuildNotify
    void OnRolePermissionsChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override;
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;

private:
    Vec2 ChildSize(uint32_t code) const;

    bool m_readOnly = false;
    bool m_shaded = false;
    const Content::IGuildPermissionDef* m_permission = nullptr;
    // The guild this entry is registered with, kept so that it unregisters from the same object.
    // Refresh does not use it but asks GuildRanksGuild again.
    GuildClient::IGuild* m_guild = nullptr;
};

void CPermissionListEntry::OnCreate(const void*) {
    m_guild = GuildRanksGuild();
    ASSERTMSG(m_guild, "guild");
    // Without a guild the entry still gets its children, but it receives no guild notifications.
    if (m_guild)
        m_guild->AddNotify(this);
    const uint32_t self = ThisFrame();
    CtlBtnCreate(self, RANKS_PERMISSION_BOX_STYLE, RANKS_PERMISSION_CHILD_BOX, CtlBtnDefaultLookProc, nullptr);
    if (const uint32_t icon = FrameCreate(self, RANKS_PERMISSION_PART_STYLE, RANKS_PERMISSION_CHILD_COMPARE,
                                          GuildRanksRankIconProc, nullptr))
        FrameShow(icon, false);
    FrameEnableMouse(self, FRAME_MOUSE_ENABLE_HOVER);
}

// Unregisters so that the guild does not notify a destroyed entry. The pointer is already null if
// OnGuildDestroyed ran first.
CPermissionListEntry::~CPermissionListEntry() {
    if (m_guild)
        m_guild->RemoveNotify(this);
}

void CPermissionListEntry::SetPermission(const Content::IGuildPermissionDef* permission) {
    ASSERTMSG(permission, "permissionDef");
    // Stored before Refresh, which returns early while there is no permission and would leave the
    // box in its initial state.
    m_permission = permission;
    if (const uint32_t box = GetChildFrame(RANKS_PERMISSION_CHILD_BOX))
        CtlBtnSetCodedLabel(box, permission ? TextGetCoded(permission->GetTextName()) : nullptr);
    Refresh();
}

// Each layout pass calls this for every entry, so the early return avoids repainting rows whose
// shade has not changed.
void CPermissionListEntry::SetShaded(bool shaded) {
    if (shaded == m_shaded)
        return;
    m_shaded = shaded;
    FrameInvalidate(ThisFrame());
}

// Recomputes the box and the compare icon from the current roles; nothing is cached between calls.
// It runs after a role, mode or permission change. If the guild, the list or the permission is
// missing, the row stays as it was.
void CPermissionListEntry::Refresh() {
    GuildClient::IGuild* guild = GuildRanksGuild();
    IPermissionListEntryNotify* list = GetNotifyTarget();
    if (!guild || !list || !m_permission)
        return;
    const uint32_t kind = m_permission->GetPermission();
    PortalClient::IRole* selected = list->GetSelectedRole();
    const GuildClient::IRole* record = GuildRanksFindRole(guild, selected);
    // The record test comes before the call on selected: with no rank selected there is no record,
    // and the null role is not dereferenced. Enabled and checked are independent: for the leader's
    // rank a held permission shows checked but disabled, while a member's rank may have an unheld
    // one unchecked and enabled. Read-only mode turns both off.
    const bool enabled = !m_readOnly && record && selected->IsRealNonLeader() && record->CanChangePermission(kind);
    const bool checked = !m_readOnly && record && record->HasPermission(kind);
    if (const uint32_t box = GetChildFrame(RANKS_PERMISSION_CHILD_BOX)) {
        FrameEnable(box, enabled);
        CtlBtnSetChecked(box, checked);
    }
    PortalClient::IRole* compare = list->GetCompareRole();
    const GuildClient::IRole* compared = GuildRanksFindRole(guild, compare);
    if (const uint32_t icon = GetChildFrame(RANKS_PERMISSION_CHILD_COMPARE)) {
        CtlInstanceFromFrame<IRankIcon>(icon)->SetRole(compare);
        // The mark does not depend on the read-only flag, so a compared rank's permissions still
        // show in new-rank mode.
        FrameShow(icon, compared && compared->HasPermission(kind));
    }
    FrameInvalidate(ThisFrame());
}

// The box goes back to unchecked until the guild confirms the change.
void CPermissionListEntry::OnMsg(TCtlMsg<FRAME_MSG_CHILD_NOTIFY>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameNotifyMsg*>(param);
    if (!msg || msg->childCode != RANKS_PERMISSION_CHILD_BOX ||
        (msg->notifyId != CTL_BTN_NOTIFY_CHECKED && msg->notifyId != CTL_BTN_NOTIFY_UNCHECKED))
        return;
    IPermissionListEntryNotify* list = GetNotifyTarget();
    GuildClient::IRole* record = list ? GuildRanksFindRole(GuildRanksGuild(), list->GetSelectedRole()) : nullptr;
    // The request names the permission by the definition's data id, whereas HasPermission and
    // CanChangePermission take its kind. The two numbers are not interchangeable.
    if (record && m_permission)
        record->SetPermission(m_permission->GetDataId(), msg->notifyId == CTL_BTN_NOTIFY_CHECKED);
    // Applies to both directions of the toggle. When the guild reports the change,
    // OnRolePermissionsChanged runs Refresh, which checks the box again if the record holds the
    // kind.
    if (const uint32_t box = GetChildFrame(RANKS_PERMISSION_CHILD_BOX))
        CtlBtnSetChecked(box, false);
}

// The description while the cursor is over the box.
void CPermissionListEntry::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const auto* change = static_cast<const FramePairMsg*>(param);
    const uint32_t box = GetChildFrame(RANKS_PERMISSION_CHILD_BOX);
    if (!change || !box)
        return;
    // The first frame of the pair is the one the cursor has entered, the second the one it has
    // left. The tooltip therefore lives from entering the box until leaving it.
    if (change->first == box && m_permission) {
        CtlDialogCreateToolTipCoded(ThisFrame(), RANKS_PERMISSION_CHILD_TOOLTIP,
                                    TextGetCoded(m_permission->GetTextDescription()));
    } else if (change->second == box) {
        if (const uint32_t tip = GetChildFrame(RANKS_PERMISSION_CHILD_TOOLTIP))
            FrameDestroy(tip);
    }
}

void CPermissionListEntry::OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
    const auto* paint = static_cast<const FramePaintMsg*>(param);
    if (!m_shaded)
        return;
    FrameContentParams params;
    params.Init();
    UiArtDrawQuad(ThisFrame(), RANKS_ART_SHADED_ROW, RANKS_PERMISSION_SHADE_SHADER, RANKS_PERMISSION_SHADE_ART, params,
                  {0, 0, paint->width, paint->height}, RANKS_PERMISSION_SHADE_LAYER);
}

// Refreshes whichever role changed, since the row shows both the selected and the compared one.
void CPermissionListEntry::OnRolePermissionsChanged(GuildClient::IGuild*, GuildClient::IRole*) {
    Refresh();
}

// Clears the pointer after unregistering, so the destructor does not call into a guild that no
// longer exists.
void CPermissionListEntry::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (guild != m_guild)
        return;
    m_guild->RemoveNotify(this);
    m_guild = nullptr;
}

// A child that was not created counts as zero size, so the measuring code needs no separate case
// for it.
Vec2 CPermissionListEntry::ChildSize(uint32_t code) const {
    const uint32_t child = GetChildFrame(code);
    return child ? FrameGetNativeSize(child) : Vec2{0, 0};
}

// The box from the left edge, the compare icon at the right edge.
void CPermissionListEntry::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t box = GetChildFrame(RANKS_PERMISSION_CHILD_BOX)) {
        const Vec2 size = ChildSize(RANKS_PERMISSION_CHILD_BOX);
        // Centres the box vertically: in a row 30 high, a box 20 high spans 5 to 25.
        const float y0 = (sized->height - size.y) / 2;
        FrameSetRect(box, {RANKS_PERMISSION_INSET, y0, RANKS_PERMISSION_INSET + size.x, y0 + size.y});
    }
    if (const uint32_t icon = GetChildFrame(RANKS_PERMISSION_CHILD_COMPARE)) {
        const Vec2 size = ChildSize(RANKS_PERMISSION_CHILD_COMPARE);
        const float y0 = (sized->height - size.y) / 2;
        const float x1 = sized->width - RANKS_PERMISSION_INSET;
        FrameSetRect(icon, {x1 - size.x, y0, x1, y0 + size.y});
    }
}

void CPermissionListEntry::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const Vec2 box = ChildSize(RANKS_PERMISSION_CHILD_BOX);
    const Vec2 icon = ChildSize(RANKS_PERMISSION_CHILD_COMPARE);
    msg->answer[0] = RANKS_PERMISSION_INSET + box.x + RANKS_PERMISSION_INSET + icon.x;
    // The height is the part PermissionColumns reads; the row's width comes from its column. The
    // icon counts even while hidden, because ChildSize does not look at visibility.
    msg->answer[1] = std::max({box.y, icon.y, RANKS_PERMISSION_MIN_HEIGHT});
}

// ---- The list -------------------------------------------------------------

class CPermissionList final : public TFrame<CPermissionList, IPermissionList>,
                              public IPermissionListEntryNotify,
                              public PortalClient::IGroupNotify {
public:
    ~CPermissionList();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*);

    // IPermissionList
    void SetNewRankMode(bool on) override;
    void SetCompareRole(PortalClient::IRole* role) override;
    void SetRole(PortalClient::IRole* role) override;
    bool IsNewRankMode() const override { return m_newRank; }
    PortalClient::IRole* GetCompareRole() const override { return m_compare; }
    PortalClient::IRole* GetRole() const override { return m_role; }

    // IPermissionListEntryNotify
    PortalClient::IRole* GetSelectedRole() const override { return m_role; }

    // PortalClient::IGroupNotify
    void OnGroupRoleRemoved(PortalClient::IGroup* group, PortalClient::IRole* role) override;

private:
    uint32_t Entries() const;
    void AddEntries();
    void RefreshEntries(bool setReadOnly);
    void ShowTitle();
    void ShowMemberCount();

    // Neither role is owned here. OnGroupRoleRemoved clears whichever of them leaves the group, so
    // that later refreshes do not read a removed role.
    PortalClient::IRole* m_role = nullptr;
    PortalClient::IRole* m_compare = nullptr;
    bool m_newRank = false;
};

void CPermissionList::OnCreate(const void*) {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddGroupNotify(this);
    const uint32_t self = ThisFrame();
    if (const uint32_t view = FrameCreate(self, RANKS_PERMISSIONS_PART_STYLE, RANKS_PERMISSIONS_CHILD_VIEW, InsetViewProc, nullptr)) {
        const uint32_t list = CtlInstanceFromFrame<IInsetView>(view)->SetContent(
            RANKS_PERMISSIONS_CONTENT_STYLE, RANKS_PERMISSIONS_VIEW_FLAGS, CtlFrameListProc, nullptr);
        if (list) {
            // The handlers go in before AddEntries, whose closing sort message relies on the sort
            // handler; the column split in turn relies on that order.
            FCtlFrameListLayout layout = PermissionLayout;
            FCtlFrameListMeasure measure = PermissionMeasure;
            FCtlFrameListSortHandler sort = EntrySortsAfter;
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_LAYOUT_HANDLER, &layout, nullptr);
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_MEASURE_HANDLER, &measure, nullptr);
            FrameSendMsg(list, CTL_FRAME_LIST_MSG_SET_SORT_HANDLER, &sort, nullptr);
        }
    }
    AddEntries();
    // The count lies over the inset view's title bar.
    const CtlTextRecord empty{};
    if (const uint32_t count = FrameCreate(self, RANKS_PERMISSIONS_PART_STYLE, RANKS_PERMISSIONS_CHILD_MEMBERS,
                                           CtlTextFrameProc, const_cast<CtlTextRecord*>(&empty)))
        FrameSetLayer(count, RANKS_PERMISSIONS_MEMBERS_LAYER);
    ShowTitle();
    ShowMemberCount();
}

CPermissionList::~CPermissionList() {
    // The context is looked up again instead of being kept, since it may be gone by the time the
    // list is destroyed.
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveGroupNotify(this);
}

// Answers 0 when the inset view is missing. AddEntries and RefreshEntries then do nothing.
uint32_t CPermissionList::Entries() const {
    const uint32_t view = GetChildFrame(RANKS_PERMISSIONS_CHILD_VIEW);
    return view ? CtlInstanceFromFrame<IInsetView>(view)->GetContentFrame() : 0;
}

// One entry per permission kind, in content order; the hidden kind never.
void CPermissionList::AddEntries() {
    const uint32_t list = Entries();
    const Content::CContext* content = CnContextGet();
    if (!list || !content)
        return;
    uint32_t cursor = 0;
    while (const Content::IContentDef* def = content->GetNext(RANKS_PERMISSION_CONTENT_TYPE, &cursor)) {
        const auto* permission = static_cast<const Content::IGuildPermissionDef*>(def);
        const uint32_t kind = permission->GetPermission();
        // The kind doubles as the item's id in the frame list, so the lookup finds kinds already
        // added: of two definitions with the same kind, the first in content order is listed and
        // the second skipped.
        if (kind == RANKS_PERMISSION_KIND_HIDDEN || CtlFrameListGetItemFrameId(list, kind))
            continue;
        // The cast selects the interface that entries get back from GetNotifyTarget. This class
        // has several bases, so a plain this pointer may hold a different address.
        const uint32_t entry = CtlFrameListAddItem(list, RANKS_PERMISSION_ENTRY_STYLE, kind, GuildRanksPermissionEntryProc,
                                                   static_cast<IPermissionListEntryNotify*>(this));
        if (entry)
            CtlInstanceFromFrame<IPermissionListEntry>(entry)->SetPermission(permission);
    }
    // Sorted once after all entries have their permissions, because an entry without one would
    // compare as order 0.
    FrameSendMsg(list, CTL_FRAME_LIST_MSG_SORT, nullptr, nullptr);
}

void CPermissionList::RefreshEntries(bool setReadOnly) {
    const uint32_t list = Entries();
    for (uint32_t entry = list ? FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0) : 0; entry;
         entry = FrameGetRelated(list, FRAME_REL_NEXT_CHILD, entry)) {
        auto* item = CtlInstanceFromFrame<IPermissionListEntry>(entry);
        // The flag must be set before Refresh, which reads it. SetRole passes false because
        // choosing another rank does not change the mode.
        if (setReadOnly)
            item->SetReadOnly(m_newRank);
        item->Refresh();
    }
}

void CPermissionList::ShowTitle() {
    const uint32_t view = GetChildFrame(RANKS_PERMISSIONS_CHILD_VIEW);
    if (!view)
        return;
    // With the rank Member selected, the title is the format text with that name filled in.
    // New-rank mode uses the empty-state text even though m_role is still set.
    const char16_t* title = m_role && !m_newRank ? TextFormat(RANKS_TEXT_PERMISSIONS_OF, TEXT_PARAM_LITERAL1,
                                                              m_role->GetName(), TEXT_PARAM_END)
                                                 : TextGetCoded(RANKS_TEXT_NONE);
    CtlInstanceFromFrame<IInsetView>(view)->SetTitle(title);
}

void CPermissionList::ShowMemberCount() {
    const uint32_t text = GetChildFrame(RANKS_PERMISSIONS_CHILD_MEMBERS);
    if (!text)
        return;
    if (m_role)
        CtlTextSetCodedText(text, TextFormat(RANKS_TEXT_MEMBERS, TEXT_PARAM_NUMERIC1,
                                             GuildRanksCountMembers(m_role->GetGroup(), m_role), TEXT_PARAM_END));
    else
        CtlTextSetCodedText(text, TextGetCoded(RANKS_TEXT_NONE));
    // The text above is updated even in new-rank mode and only hidden, so it is already current
    // when the mode ends.
    FrameShow(text, !m_newRank);
    // A different count can change the text's width, and the size handler places it by its right
    // edge, so the layout has to run again.
    FrameInvalidateLayout(ThisFrame());
}

void CPermissionList::SetRole(PortalClient::IRole* role) {
    // Assigned first: the title, the count and each entry's Refresh all read m_role.
    m_role = role;
    ShowTitle();
    ShowMemberCount();
    RefreshEntries(false);
}

// Leaves the title and the count alone, as both describe the selected rank only.
void CPermissionList::SetCompareRole(PortalClient::IRole* role) {
    m_compare = role;
    RefreshEntries(true);
}

// Keeps m_role, so switching the mode off brings back the same rank's title, count and boxes
// without another SetRole.
void CPermissionList::SetNewRankMode(bool on) {
    m_newRank = on;
    RefreshEntries(true);
    ShowMemberCount();
    ShowTitle();
}

void CPermissionList::OnGroupRoleRemoved(PortalClient::IGroup*, PortalClient::IRole* role) {
    // A null role would otherwise match an unset m_compare or m_role and cause needless refreshes.
    if (!role)
        return;
    // Two separate tests, because the same role can be both compared and selected. Going through
    // the setters also updates the marks, the boxes, the title and the count.
    if (role == m_compare)
        SetCompareRole(nullptr);
    if (role == m_role)
        SetRole(nullptr);
}

// The inset view fills the list; the member count sits in its top-right
// corner.
void CPermissionList::OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
    const auto* sized = static_cast<const FrameSizedMsg*>(param);
    if (const uint32_t view = GetChildFrame(RANKS_PERMISSIONS_CHILD_VIEW))
        FrameSetRect(view, {0, 0, sized->width, sized->height});
    if (const uint32_t text = GetChildFrame(RANKS_PERMISSIONS_CHILD_MEMBERS)) {
        const Vec2 size = FrameGetNativeSize(text);
        const float x1 = sized->width - RANKS_PERMISSIONS_MEMBERS_INSET;
        // Since y grows upward, the height less the inset is the text's upper edge, and the text
        // extends left and down from that corner.
        const float y1 = sized->height - RANKS_PERMISSIONS_MEMBERS_INSET;
        FrameSetRect(text, {x1 - size.x, y1 - size.y, x1, y1});
    }
}

}  // namespace

}  // namespace Ui::GuildRanks

// The list class is in an unnamed namespace, so other files create the frame by passing this
// procedure to FrameCreate.
void GuildRanksPermissionListProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CPermissionList::FrameProc(hdr, param, out);
}

// AddEntries passes this as the frame procedure of each row, which makes every item in the list a
// CPermissionListEntry.
void GuildRanksPermissionEntryProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRanks::CPermissionListEntry::FrameProc(hdr, param, out);
}
