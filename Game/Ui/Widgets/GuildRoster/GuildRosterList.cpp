// The roster list: its grid of the guild's members, the columns and their
// sort kept in the preferences, the name filter, the portal's member
// reports, and the rows' menu and tool tip.

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Widgets/ContextMenu/CmCharacter.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"
#include "Game/Ui/Widgets/SimpleImage/SimpleImage.h"
#include "Game/Ui/Widgets/User/UsrColumns.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"
#include "Game/Ui/Widgets/User/UsrTooltip.h"

#include <span>

namespace Ui::GuildRoster {

namespace {

// Shows a guild's members as a grid with one row each, built anew whenever another guild is set.
// Rebuild makes the grid, then the columns, the stored sort and mask, and last the rows; later the
// portal's join and leave reports add and remove single rows. A member is tied to its row by a
// code, the index into m_rowUsers, while columns go by their place in the shared column table.
// With the preference style the list stores its sort and follows the stored column mask. Rows keep
// a user id and look the user up when a menu or tool tip is wanted.
constexpr uint32_t ROSTER_GRID_STYLE = FRAME_STYLE_NOTIFY | 0x8;
// What a row hears of the mouse: the right button and hovering.
constexpr uint32_t ROSTER_ROW_MOUSE = FRAME_MOUSE_ENABLE_BUTTON2 | FRAME_MOUSE_ENABLE_HOVER;
// The order the cells of a row are made in, by column id.
constexpr uint32_t ROSTER_CELL_ORDER[GUILD_ROSTER_COLUMNS] = {2, 1, 5, 6, 0, 7, 8, 3, 9, 4};
// The text a name cell gives the filter.
constexpr uint32_t ROSTER_NAME_CHARS = 256;

// The one source of the column order. An index into this table is the grid's column number, while
// columnId is what preferences and masks use, so the two must not be mixed.
std::span<const User::UserColumn> RosterColumns() {
    return User::UserRosterColumns();
}

// The grid's column number (the column's place on screen) of a column id;
// -1 for an id the table lacks.
int32_t RosterGridColumn(uint32_t columnId) {
    // If the table began with ids 4 and 7, id 7 would give 1.
    const auto columns = RosterColumns();
    for (size_t index = 0; index < columns.size(); ++index) {
        if (columns[index].columnId == columnId)
            return int32_t(index);
    }
    return ICtlGridView::INVALID_COL;
}

// Binds a new cell of the column to the member.
void RosterInitCell(uint32_t cell, const User::UserColumn& column, PortalClient::IUser* user,
                    PortalClient::IGroup* group) {
    // The interface asked for must fit the cellProc that the column table names for the same id,
    // since the cell was created from it. Ids not listed fall to the default.
    switch (column.columnId) {
    case GUILD_ROSTER_COLUMN_STATUS: CtlInstanceFromFrame<User::IStatusGridCell>(cell)->Init(user, group); break;
    case GUILD_ROSTER_COLUMN_RANK: CtlInstanceFromFrame<User::IRankGridCell>(cell)->Init(user, group); break;
    case GUILD_ROSTER_COLUMN_NAME: CtlInstanceFromFrame<User::INameGridCell>(cell)->Init(user, group); break;
    case GUILD_ROSTER_COLUMN_LOCATION:
    case GUILD_ROSTER_COLUMN_HOME_WORLD: CtlInstanceFromFrame<User::ITextGridCell>(cell)->Init(user); break;
    case GUILD_ROSTER_COLUMN_PROFESSION:
    case GUILD_ROSTER_COLUMN_LEVEL: CtlInstanceFromFrame<User::INumberGridCell>(cell)->Init(user); break;
    case GUILD_ROSTER_COLUMN_CRAFT_0:
    case GUILD_ROSTER_COLUMN_CRAFT_1:
        CtlInstanceFromFrame<User::ICraftGridCell>(cell)->Init(user, column.disciplineIndex);
        break;
    default: CtlInstanceFromFrame<User::IAchPointsGridCell>(cell)->Init(user); break;
    }
}

// The header's content: the column's text, its icon or nothing.
void RosterSetHeader(uint32_t gridFrame, int32_t gridColumn, const User::UserColumn& column) {
    // The header of grid column n is the grid's child n + 1, so column 0 is found under code 1. If
    // the header or its content frame is missing, there is nothing to fill.
    const uint32_t header = FrameGetChild(gridFrame, uint32_t(gridColumn + 1));
    const uint32_t content = header ? FrameGetChild(header, CTL_COLUMN_HEADER_CHILD_CONTENT) : 0;
    if (!content)
        return;
    // The icon is tested before the text, as in AddColumns. The order must stay the same in both,
    // because that choice decided whether the content frame is an image or a text.
    if (column.headerIconFileId) {
        const CUiArtName art{column.headerIconFileId};
        const float size[2] = {User::USER_COLUMN_ICON_SIZE, User::USER_COLUMN_ICON_SIZE};
        CtlInstanceFromFrame<ISimpleImageFrame>(content)->SetImageFull(art.Get(), size);
    } else {
        CtlTextSetCodedText(content, TextGetCoded(column.headerTextId));
    }
}

// The list is registered with up to four sources, and the destructor must leave those still
// active. It does not own the guild: m_guild is a plain pointer that OnGuildDestroyed clears.
class CGuildRoster final : public TFrame<CGuildRoster, IGuildRoster>,
                           public PortalClient::IGroupNotify,
                           public GuildClient::IGuildNotify,
                           public ICtlGridViewNotify,
                           public IPrefNotify {
public:
    CGuildRoster();
    ~CGuildRoster();

    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*);

    // IGuildRoster
    void SetColumnMask(uint32_t mask) override;
    void SetGuild(GuildClient::IGuild* guild) override;
    void SetFilter(const char16_t* text) override;

    // PortalClient::IGroupNotify
    void OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* user) override;
    void OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) override;
    void OnGroupMemberLeft(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) override;
    // GuildClient::IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    // ICtlGridViewNotify
    void OnGridViewChanged(int32_t col, bool descending) override;
    // IPrefNotify
    void OnPrefValueChanged(uint32_t pref, int32_t value) override;

private:
    // Read from the frame's style once in OnCreate, so the destructor unsubscribes exactly when
    // OnCreate wanted a subscription.
    bool KeepsPrefs() const { return m_keepsPrefs; }
    ICtlGridView* Grid() const;
    PortalClient::IGroup* Group() const { return m_guild ? m_guild->GetGroup() : nullptr; }
    // Group reports are registered on the portal, not on one group, so each handler asks this
    // first. Without a guild the answer is false.
    bool IsShownGroup(PortalClient::IGroup* group) const { return group && group == Group(); }
    void Rebuild();
    void AddColumns();
    void ApplySort();
    void AddRow(PortalClient::IUser* user);
    void FilterRow(int32_t rowCode);
    // The row code of a member, INVALID_ROW for one without a row; a new
    // code when asked.
    int32_t RowCode(const Guid& userId) const;
    int32_t NewRowCode(const Guid& userId);

    // Whenever this is set, the list is registered with the guild for notifications.
    GuildClient::IGuild* m_guild = nullptr;
    bool m_keepsPrefs = false;
    // Kept so that members who join later are filtered like those already listed.
    std::u16string m_filter;
    // The member of each row code, in the order the codes were given.
    std::vector<Guid> m_rowUsers;
};

// A row is the background frame of a grid row and the notify target of its cells. AddRow creates
// it and gives it its member.
class CGuildRosterRow final : public TFrame<CGuildRosterRow, IGuildRosterRow>, public User::IUserCellNotify {
public:
    void OnCreate(const void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*);
    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*);

    // IGuildRosterRow
    PortalClient::IUser* GetUser() const override;
    // The id is kept and not the pointer, so the row never holds on to a user object.
    void SetUser(PortalClient::IUser* user) override { m_userId = user ? user->GetId() : Guid{}; }

    // User::IUserCellNotify: a cell's value changed, the row sorts again.
    void OnUserCellChanged(uint32_t) override;

private:
    Guid m_userId{};
};

// ---- The list ----

CGuildRoster::CGuildRoster() {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->AddGroupNotify(this);
}

CGuildRoster::~CGuildRoster() {
    if (PortalClient::IContext* portal = PlCliContextGet())
        portal->RemoveGroupNotify(this);
    // The guild outlives the list in the usual case, so the list must leave it here. After
    // OnGuildDestroyed the pointer is null and this is skipped.
    if (m_guild)
        m_guild->RemoveNotify(this);
    if (KeepsPrefs()) {
        if (IPrefContext* prefs = PrefContextGet())
            prefs->Unsubscribe(this);
    }
}

void CGuildRoster::OnCreate(const void*) {
    m_keepsPrefs = FrameTestStyles(ThisFrame(), GUILD_ROSTER_STYLE_PREFS) != 0;
    if (KeepsPrefs()) {
        if (IPrefContext* prefs = PrefContextGet())
            prefs->Subscribe(this);
    }
    // No guild is set yet at this point, so this leaves the list empty until SetGuild.
    Rebuild();
}

ICtlGridView* CGuildRoster::Grid() const {
    // The grid is looked up each time because Rebuild destroys and recreates it; a stored pointer
    // would go stale. The result is null while no grid exists.
    const uint32_t grid = GetChildFrame(GUILD_ROSTER_CHILD_GRID);
    return grid ? CtlInstanceFromFrame<ICtlGridView>(grid) : nullptr;
}

void CGuildRoster::SetGuild(GuildClient::IGuild* guild) {
    // Setting the same guild again keeps the grid and its rows. A null guild is allowed and
    // empties the list.
    if (guild == m_guild)
        return;
    // The old guild must be left before the pointer changes, or it would go on notifying this
    // list.
    if (m_guild)
        m_guild->RemoveNotify(this);
    m_guild = guild;
    if (m_guild)
        m_guild->AddNotify(this);
    Rebuild();
}

// The home-world column shows only for members of several worlds, until
// the mask is applied again.
void CGuildRoster::Rebuild() {
    FrameDestroyChildren(ThisFrame());
    // The codes belonged to the grid just destroyed. The new grid starts again at code 0.
    m_rowUsers.clear();
    if (!m_guild)
        return;
    // The cast matters because the pointer travels as void*: the list has several bases, and the
    // grid must receive the address of the ICtlGridViewNotify part.
    if (!FrameIsValid(FrameCreate(ThisFrame(), ROSTER_GRID_STYLE, GUILD_ROSTER_CHILD_GRID, CtlGridViewProc,
                                  static_cast<ICtlGridViewNotify*>(this))))
        return;
    // The columns come first, since both the sort and the cells of the rows refer to them by
    // number.
    AddColumns();
    ApplySort();
    PortalClient::IGroup* group = Group();
    if (!group)
        return;
    bool severalWorlds = false;
    uint32_t previousWorld = 0;
    uint32_t index = 0;
    while (PortalClient::IUser* user = group->EnumMembers(&index)) {
        const uint32_t world = User::UserGetHomeWorld(user);
        // Neighbours are compared, and a previous world of 0 does not count, so the first member
        // cannot set the flag. Worlds 3, 3, 5 set it at the third member; 3, 3, 3 never do.
        severalWorlds = severalWorlds || (previousWorld && world != previousWorld);
        previousWorld = world;
        AddRow(user);
    }
    // This follows ApplySort, which may have shown the column from the stored mask; done earlier,
    // it would be overwritten.
    if (!severalWorlds)
        Grid()->ShowColumn(RosterGridColumn(GUILD_ROSTER_COLUMN_HOME_WORLD), false);
}

void CGuildRoster::AddColumns() {
    ICtlGridView* grid = Grid();
    const uint32_t gridFrame = GetChildFrame(GUILD_ROSTER_CHILD_GRID);
    const auto columns = RosterColumns();
    for (size_t index = 0; index < columns.size(); ++index) {
        const User::UserColumn& column = columns[index];
        const auto col = int32_t(index);
        // An icon wins over a text. A column with neither is added without a content proc.
        if (column.headerIconFileId)
            grid->AddColumn(col, column.compare, SimpleImageFrameProc, column.flags);
        else if (column.headerTextId)
            grid->AddColumn(col, column.compare, CtlTextFrameProc, column.flags);
        else
            grid->AddColumn(col, column.compare, column.flags);
        RosterSetHeader(gridFrame, col, column);
    }
}

void CGuildRoster::ApplySort() {
    // Without the preference style the list sorts by column id 0, ascending, and no stored mask is
    // applied.
    GuildRosterSort sort{0, false};
    if (KeepsPrefs()) {
        // The handler is called by hand to apply the stored mask to the new grid, because a
        // subscription tells only of changes.
        OnPrefValueChanged(PREF_VALUE_GUILD_ROSTER_FILTER, PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER));
        sort = GuildRosterSortFromWord(uint32_t(PrefGetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN)));
    }
    Grid()->SetSortColumn(RosterGridColumn(sort.column), sort.descending);
}

int32_t CGuildRoster::RowCode(const Guid& userId) const {
    // A plain search from the first code on; it runs once for each member added, so building a
    // list takes a quadratic number of comparisons.
    for (size_t code = 0; code < m_rowUsers.size(); ++code) {
        if (PortalClient::PlGuidEquals(m_rowUsers[code], userId))
            return int32_t(code);
    }
    return ICtlGridView::INVALID_ROW;
}

int32_t CGuildRoster::NewRowCode(const Guid& userId) {
    // The new code is the old length: with three entries the next member gets code 3.
    m_rowUsers.push_back(userId);
    return int32_t(m_rowUsers.size() - 1);
}

// A member with a row already keeps it.
void CGuildRoster::AddRow(PortalClient::IUser* user) {
    ICtlGridView* grid = Grid();
    PortalClient::IGroup* group = Group();
    // A member can be reported as invited and later as joined. The second report finds the code
    // and adds no second row.
    if (!grid || !group || !user || RowCode(user->GetId()) != ICtlGridView::INVALID_ROW)
        return;
    const int32_t code = NewRowCode(user->GetId());
    grid->SetRowBackground(code, GuildRosterRowProc);
    const uint32_t rowFrame = grid->GetRowBackgroundFrame(code);
    if (!rowFrame)
        return;
    // The cast down to the class is valid because GuildRosterRowProc, given just above, creates
    // this very type. The class is needed for its IUserCellNotify side, which the interface does
    // not offer.
    auto* row = static_cast<CGuildRosterRow*>(CtlInstanceFromFrame<IGuildRosterRow>(rowFrame));
    row->SetUser(user);
    const auto columns = RosterColumns();
    for (const uint32_t columnId : ROSTER_CELL_ORDER) {
        // The cells are made in the order of ROSTER_CELL_ORDER, not in screen order, so each id is
        // turned into its column number first. An id the table lacks is skipped.
        const int32_t col = RosterGridColumn(columnId);
        if (col == ICtlGridView::INVALID_COL)
            continue;
        const uint32_t cell = grid->CreateCell(code, col, columns[size_t(col)].cellProc);
        if (!cell)
            continue;
        // The row becomes the target before the cell is bound, so a value change during binding
        // can already reach it.
        FrameSetNotifyTarget(cell, static_cast<User::IUserCellNotify*>(row));
        RosterInitCell(cell, columns[size_t(col)], user, group);
    }
    // Filtering comes last because it reads the text of the name cell created in the loop.
    FilterRow(code);
}

void CGuildRoster::FilterRow(int32_t rowCode) {
    ICtlGridView* grid = Grid();
    // A code without a name cell, such as that of a removed row, is passed over, so SetFilter can
    // walk all codes without checking.
    const uint32_t cell = grid ? grid->GetCellFrame(rowCode, RosterGridColumn(GUILD_ROSTER_COLUMN_NAME)) : 0;
    if (!cell)
        return;
    char16_t name[ROSTER_NAME_CHARS] = {};
    // The text comes from the cell, so the filter matches the name as the cell gives it, not the
    // user's raw name.
    CtlInstanceFromFrame<User::INameGridCell>(cell)->GetText(name, ROSTER_NAME_CHARS);
    grid->ShowRow(rowCode, GuildRosterNameMatches(name, m_filter.c_str()));
}

void CGuildRoster::SetColumnMask(uint32_t mask) {
    ICtlGridView* grid = Grid();
    if (!grid)
        return;
    const auto columns = RosterColumns();
    // The mask's bits go by column id and ShowColumn by place. With mask 0x6 the columns with ids
    // 1 and 2 show, wherever they stand in the table.
    for (size_t index = 0; index < columns.size(); ++index)
        grid->ShowColumn(int32_t(index), (mask >> columns[index].columnId) & 1);
}

void CGuildRoster::SetFilter(const char16_t* text) {
    // Null means no filter text, the same as an empty string.
    m_filter = text ? text : u"";
    for (size_t code = 0; code < m_rowUsers.size(); ++code)
        FilterRow(int32_t(code));
}

void CGuildRoster::OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
    auto* msg = static_cast<FrameNativeSizeMsg*>(param);
    const uint32_t grid = GetChildFrame(GUILD_ROSTER_CHILD_GRID);
    // A list without a grid, as before a guild is set, asks for no space.
    const Vec2 size = grid ? FrameGetNativeSizeFit(grid, {msg->maxWidth, msg->maxHeight}) : Vec2{};
    msg->answer[0] = size.x;
    msg->answer[1] = size.y;
}

void CGuildRoster::OnGroupMemberInvited(PortalClient::IGroup* group, PortalClient::IUser* user) {
    if (IsShownGroup(group))
        AddRow(user);
}

void CGuildRoster::OnGroupMemberJoined(PortalClient::IGroup* group, PortalClient::IUser* user) {
    if (IsShownGroup(group))
        AddRow(user);
}

// The row's code is not given again: another member gets a new one.
void CGuildRoster::OnGroupMemberLeft(PortalClient::IGroup* group, PortalClient::IUser* user, const char16_t*) {
    ICtlGridView* grid = Grid();
    if (!IsShownGroup(group) || !user || !grid)
        return;
    const int32_t code = RowCode(user->GetId());
    if (code == ICtlGridView::INVALID_ROW)
        return;
    grid->RemoveRow(code);
    // The slot is blanked and not erased, because erasing would shift the codes after it away from
    // their rows. With codes 0, 1 and 2, after 1 leaves the last member keeps 2 and the next one
    // gets 3.
    m_rowUsers[size_t(code)] = Guid{};
}

void CGuildRoster::OnGuildDestroyed(GuildClient::IGuild* guild) {
    if (!guild || guild != m_guild)
        return;
    // Only the rows go; the grid and its columns stay until another guild is set.
    if (ICtlGridView* grid = Grid())
        grid->RemoveAllRows();
    m_rowUsers.clear();
    m_guild->RemoveNotify(this);
    // Cleared after leaving the guild, so neither the destructor nor SetGuild touches a destroyed
    // one.
    m_guild = nullptr;
}

void CGuildRoster::OnGridViewChanged(int32_t col, bool descending) {
    const auto columns = RosterColumns();
    // The sign is tested before the conversion to size_t, which would turn -1 into a huge index.
    if (!KeepsPrefs() || col < 0 || size_t(col) >= columns.size())
        return;
    // The column's id is stored, not its place, so the stored sort does not depend on the table's
    // order.
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN,
                 int32_t(GuildRosterSortWord(columns[size_t(col)].columnId, descending)));
}

void CGuildRoster::OnPrefValueChanged(uint32_t pref, int32_t value) {
    // Changes of the sort preference are ignored, so the write in OnGridViewChanged does not come
    // back as another sort.
    if (pref == PREF_VALUE_GUILD_ROSTER_FILTER)
        SetColumnMask(uint32_t(value));
}

// ---- The rows ----

void CGuildRosterRow::OnCreate(const void*) {
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_MOUSE_OVER_CHANGED);
    FrameEnableMouse(ThisFrame(), ROSTER_ROW_MOUSE);
}

PortalClient::IUser* CGuildRosterRow::GetUser() const {
    PortalClient::IContext* portal = PlCliContextGet();
    // The result may be null when there is no portal or it does not find the id; menu and tool tip
    // then stay away.
    return portal ? portal->FindUser(m_userId) : nullptr;
}

void CGuildRosterRow::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_DOWN>, const FrameMsgHdr&, void* param, void*) {
    const auto* msg = static_cast<const FrameMouseMsg*>(param);
    // Only the right button is enabled for the row, so the button is not tested here. The menu
    // opens at the point of the click.
    if (PortalClient::IUser* user = GetUser())
        CharacterMenuOpenForUser(ThisFrame(), GUILD_ROSTER_ROW_CHILD_MENU, {msg->x, msg->y}, user);
}

// The tool tip shows while the pointer is over the row itself.
void CGuildRosterRow::OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER_CHANGED>, const FrameMsgHdr&, void* param, void*) {
    const auto* pair = static_cast<const FramePairMsg*>(param);
    // Missing data counts as the pointer being nowhere, which removes the tool tip and makes no
    // new one.
    const uint32_t over = pair ? pair->first : 0;
    FrameInvalidate(ThisFrame());
    // The old tip goes on every change, even when the pointer enters the row, so there is never
    // more than one under this child code.
    if (const uint32_t tip = GetChildFrame(GUILD_ROSTER_ROW_CHILD_TOOL_TIP))
        FrameDestroy(tip);
    if (over != ThisFrame())
        return;
    if (PortalClient::IUser* user = GetUser())
        CtlDialogCreateToolTip(ThisFrame(), GUILD_ROSTER_ROW_CHILD_TOOL_TIP, {0, UserTooltipProc, user});
}

void CGuildRosterRow::OnUserCellChanged(uint32_t) {
    // This frame is only the row's background; its parent is the grid row that can sort itself.
    if (GridView::IGridRow* row = CtlInstanceFromFrame<GridView::IGridRow>(FrameGetParent(ThisFrame())))
        row->ResortSelf();
}

}  // namespace

}  // namespace Ui::GuildRoster

void GuildRosterProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRoster::CGuildRoster::FrameProc(hdr, param, out);
}

// AddRow gives this proc to the grid, which creates the row's background frame from it.
void GuildRosterRowProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::GuildRoster::CGuildRosterRow::FrameProc(hdr, param, out);
}
