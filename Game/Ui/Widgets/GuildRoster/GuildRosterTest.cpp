// The guild roster: its columns and cells, the home-world column, the
// stored sort and column mask, the name filter, members coming and going,
// the guild's end; the header's invite and filter; the column menu with
// the crafting pairing; the rank cell's menu.

#include "Game/Ui/Widgets/GuildRoster/GuildRoster.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Widgets/GuildDialog/GuildDialogTestUtil.h"
#include "Game/Ui/Widgets/ContextMenu/CmInt.h"
#include "Game/Ui/Widgets/GuildRoster/GuildRosterTestUtil.h"
#include "Game/Ui/Widgets/User/UsrColumns.h"
#include "Game/Ui/Widgets/User/UsrGridCell.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::GuildRoster;

// Given to the leader and the officer but not to the plain member, so the rank tests can tell a
// missing permission from a rank that is too low.
constexpr uint32_t ROSTER_TEST_PERMISSION_RANKS = Ui::User::USER_RANK_PERMISSION_SET_ROLES;

// The guild window's fixture with the roster's own portal and guild.
class GuildRosterTest : public CGuildDialogTestBase {
protected:
    // The order of the three AddRole calls counts: EnumRoles hands the ranks out in the order they
    // were added, and the rank tests compare their choices as ordered lists. The ranks are made
    // once here and outlive Reset, so m_leader, m_officer and m_member stay valid through a whole
    // test, however many cases it loops over.
    void SetUp() override {
        CGuildDialogTestBase::SetUp();
        if (IsSkipped())
            return;
        // The contexts point at members of the fixture itself, so frames that use them have to be
        // gone before the fixture is; TearDown sees to that through Reset.
        PlCliContextSet(&m_rosterPortal);
        GldCliContextSet(&m_rosterGuilds.context);
        m_leader = m_rosterGuilds.group.AddRole(u"Leader", 0, ROSTER_TEST_PERMISSION_RANKS);
        m_officer = m_rosterGuilds.group.AddRole(u"Officer", 1, ROSTER_TEST_PERMISSION_RANKS);
        m_member = m_rosterGuilds.group.AddRole(u"Member", 2, 0);
    }
    // Reset comes before the base's TearDown because it still needs the parent frame. A skipped
    // test never set up the roster's part, so there is nothing to reset.
    void TearDown() override {
        if (!IsSkipped())
            Reset();
        CGuildDialogTestBase::TearDown();
    }

    // No list and no member, the preferences at their defaults.
    void Reset() {
        // The frames go first, with a step to finish their end, because rows hand out plain
        // pointers to users that m_rosterPortal.users owns. The group's own lists hold such
        // pointers too and are cleared before the users are freed.
        FrameDestroyChildren(m_parent);
        Advance();
        m_list = m_page = 0;
        m_rosterGuilds.group.members.clear();
        m_rosterGuilds.group.memberRoles.clear();
        m_rosterPortal.users.clear();
        PrefReinit();
    }
    // Ids follow the number of users: the first gets 1, the second 2. Tests that add a user by
    // hand pick higher ids such as 50 or 77 to stay clear of these. The group changes silently, so
    // a list that is already open gets no row until a test reports the member through TellGroup.
    CGuildRosterTestUser* AddMember(const char16_t* name, PortalClient::IRole* role, uint32_t level = 1,
                                    uint32_t world = 0) {
        CGuildRosterTestUser* user = m_rosterPortal.AddUser(uint32_t(m_rosterPortal.users.size() + 1), name);
        user->level = level;
        user->homeWorld = world;
        m_rosterGuilds.group.AddMember(user, role);
        return user;
    }
    // The list alone (style: with the preferences or not), laid out.
    uint32_t OpenList(uint32_t style = GUILD_ROSTER_STYLE_PREFS) {
        // A list made on its own has no guild, so it is set here; on the page, the page's OnCreate
        // does this. Preferences a test wants read at creation must be set before this call.
        m_list = FrameCreate(m_parent, style, 1, GuildRosterProc, nullptr);
        List()->SetGuild(&m_rosterGuilds.guild);
        Layout(m_list);
        return m_list;
    }
    // Fills m_list from the page's child, so Grid, Shown and RowCount work the same for a list
    // alone and for one inside the page.
    uint32_t OpenPage() {
        m_page = FrameCreate(m_parent, 0, 2, GuildRosterPageProc, nullptr);
        m_list = FrameGetChild(m_page, GUILD_ROSTER_PAGE_CHILD_LIST);
        Layout(m_page);
        return m_page;
    }
    void Layout(uint32_t frame) {
        FrameSetPosAndSize(frame, {10, 10}, {900, 600});
        for (int i = 0; i < 3; ++i)
            Advance();
    }
    Ui::IGuildRoster* List() const { return CtlInstanceFromFrame<Ui::IGuildRoster>(m_list); }
    // Null until the list has its grid, which a list without a guild does not. The helpers below
    // use the result unchecked, so they need a list that was given a guild.
    Ui::ICtlGridView* Grid() const {
        const uint32_t grid = FrameGetChild(m_list, GUILD_ROSTER_CHILD_GRID);
        return grid ? CtlInstanceFromFrame<Ui::ICtlGridView>(grid) : nullptr;
    }
    // The grid counts columns by place on the screen while masks and sort words use column ids.
    // Level, for example, has id 6 but stands at place 2. An unknown id gives -1.
    static int32_t GridColumn(uint32_t columnId) {
        const auto columns = Ui::User::UserRosterColumns();
        for (size_t index = 0; index < columns.size(); ++index) {
            if (columns[index].columnId == columnId)
                return int32_t(index);
        }
        return -1;
    }
    bool ColumnShown(uint32_t columnId) const { return Grid()->IsColumnShown(GridColumn(columnId)) != 0; }
    // The shown rows' members' names, in list order.
    std::vector<std::u16string> Shown() const {
        std::vector<std::u16string> names;
        // A row is skipped by the visibility of its background frame's parent, so a row the filter
        // merely hides is left out here though RowCount still counts it.
        Ui::ICtlGridView* grid = Grid();
        for (int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
             code = grid->GetNextRow(code)) {
            const uint32_t row = grid->GetRowBackgroundFrame(code);
            if (!FrameIsShown(FrameGetParent(row)))
                continue;
            PortalClient::IUser* user = CtlInstanceFromFrame<IGuildRosterRow>(row)->GetUser();
            // A row without a user reads as "?", which fails the comparison with the expected
            // names instead of crashing the test.
            names.push_back(user ? user->GetName() : u"?");
        }
        return names;
    }
    // Counts hidden rows as well, so it tells whether rows were added or removed, not what the
    // filter lets through.
    size_t RowCount() const {
        size_t rows = 0;
        Ui::ICtlGridView* grid = Grid();
        for (int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
             code = grid->GetNextRow(code))
            ++rows;
        return rows;
    }
    uint32_t Header() const { return FrameGetChild(m_page, GUILD_ROSTER_PAGE_CHILD_HEADER); }
    uint32_t HeaderChild(uint32_t code) const { return FrameGetChild(Header(), code); }
    // The text goes in before the notification, because the page reads it back through
    // GetFilterText once the header reports a change. The notification is sent by hand to stand
    // for the player's typing.
    void Type(const char16_t* text) const {
        const uint32_t edit = HeaderChild(GUILD_ROSTER_HEADER_CHILD_EDIT);
        CtlEditSetText(edit, text);
        FrameNotify(edit, 3, 0, nullptr);
    }
    std::u16string Typed() const {
        std::u16string text;
        CtlInstanceFromFrame<IGuildRosterHeader>(Header())->GetFilterText(&text);
        return text;
    }
    // Goes to every context listener, as an answer from the portal would; the request id decides
    // whose it is. In these tests result 0 is a success and anything else a refusal.
    void Answer(uint32_t requestId, uint64_t result) {
        m_rosterPortal.Tell([&](PortalClient::IContextNotify* n) { n->OnRequestResult(requestId, result); });
    }
    // Clicks the columns button through its notification and returns the menu's frame, or 0 if
    // none opened.
    uint32_t OpenMenu() const {
        FrameNotify(HeaderChild(GUILD_ROSTER_HEADER_CHILD_COLUMNS), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        return HeaderChild(GUILD_ROSTER_HEADER_CHILD_MENU);
    }
    // Preferences are signed, masks are not: a stored -1 comes back as ~0u, all columns on.
    static uint32_t Mask() { return uint32_t(PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER)); }

    CGuildRosterTestPortal m_rosterPortal;
    CGuildRosterTestGuilds m_rosterGuilds;
    // These three point into the group's roles and own nothing.
    CGuildRosterTestRole* m_leader = nullptr;
    CGuildRosterTestRole* m_officer = nullptr;
    CGuildRosterTestRole* m_member = nullptr;
    uint32_t m_list = 0;
    uint32_t m_page = 0;
};

// The ten columns in screen order, each member's row with a cell of its
// column's class in every column.
TEST_F(GuildRosterTest, ListsEveryMemberWithTheTenColumnsInOrder) {
    AddMember(u"Ann", m_leader);
    AddMember(u"Bob", m_member);
    OpenList();
    // Column ids by place. They are not in numeric order, so a place must never be used as an id
    // or the other way round.
    const uint32_t expectedIds[GUILD_ROSTER_COLUMNS] = {1, 2, 6, 5, 0, 7, 8, 3, 9, 4};
    const auto columns = Ui::User::UserRosterColumns();
    ASSERT_EQ(columns.size(), size_t(GUILD_ROSTER_COLUMNS));
    for (uint32_t place = 0; place < GUILD_ROSTER_COLUMNS; ++place)
        EXPECT_EQ(columns[place].columnId, expectedIds[place]) << place;
    EXPECT_EQ(RowCount(), 2u);
    Ui::ICtlGridView* grid = Grid();
    const int32_t first = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW);
    for (uint32_t place = 0; place < GUILD_ROSTER_COLUMNS; ++place) {
        const uint32_t cell = grid->GetCellFrame(first, int32_t(place));
        // Asserted rather than expected, so the class check below never runs on frame 0.
        ASSERT_TRUE(cell) << place;
        EXPECT_TRUE(FrameHasClass(cell, columns[place].cellProc)) << place;
    }
}

// Members of one world hide the home-world column even when the mask
// shows it, until the mask is applied again; several worlds show it. A
// member after one of no known world (0) is not compared.
TEST_F(GuildRosterTest, HomeWorldColumnShowsOnlyForSeveralWorlds) {
    struct Case {
        uint32_t worlds[3];
        bool shown;
    };
    // Each case starts with Reset, since members left from the case before would add their worlds
    // to the comparison and the mask set at the end of the loop would carry over. In {0, 4, 4} the
    // second member follows an unknown world and is skipped, and the third equals the second, so
    // no difference is found.
    for (const Case& c : {Case{{4, 4, 4}, false}, Case{{0, 4, 4}, false}, Case{{4, 5, 4}, true}}) {
        Reset();
        for (uint32_t world : c.worlds)
            AddMember(u"Member", m_member, 1, world);
        OpenList();
        EXPECT_EQ(ColumnShown(GUILD_ROSTER_COLUMN_HOME_WORLD), c.shown) << c.worlds[1];
        // -1 has every bit set, the home-world bit included. Applying a mask does not compare the
        // worlds again, so the column appears even where all members share world 4.
        PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, -1);
        EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_HOME_WORLD)) << "the mask brings it back";
    }
}

// The mask preference shows exactly its columns, now and when it changes.
TEST_F(GuildRosterTest, ColumnMaskPreferenceShowsItsColumns) {
    AddMember(u"Ann", m_leader, 1, 4);
    AddMember(u"Bob", m_member, 1, 5);
    // Name is bit 2 and level bit 6, so the mask is 0x44. It is stored before the list opens to
    // check that it is read at creation; the second PrefSetValue checks that an open list follows
    // a change.
    const uint32_t mask = (1u << GUILD_ROSTER_COLUMN_NAME) | (1u << GUILD_ROSTER_COLUMN_LEVEL);
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, int32_t(mask));
    OpenList();
    for (uint32_t column = 0; column < GUILD_ROSTER_COLUMNS; ++column)
        EXPECT_EQ(ColumnShown(column), ((mask >> column) & 1) != 0) << column;
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, int32_t(1u << GUILD_ROSTER_COLUMN_RANK));
    EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_RANK));
    EXPECT_FALSE(ColumnShown(GUILD_ROSTER_COLUMN_NAME));
}

// Each sortable column both ways, from the stored sort word; a column of
// 10 or more sorts by status ascending.
TEST_F(GuildRosterTest, SortsByTheStoredColumnBothWays) {
    struct Case {
        uint32_t word;
        std::vector<std::u16string> order;
    };
    // By rank the leader (0) comes first, then the officer (1), then the member (2). Level runs
    // the other way: without the descending bit the highest comes first, Bob 80, Cid 30, Ann 5,
    // and the bit turns that round. Column 10 does not exist, so both its words fall back to
    // status ascending and the descending bit is dropped with the column.
    const Case cases[] = {
        {GUILD_ROSTER_COLUMN_RANK, {u"Cid", u"Ann", u"Bob"}},
        {GUILD_ROSTER_COLUMN_RANK | GUILD_ROSTER_SORT_DESCENDING, {u"Bob", u"Ann", u"Cid"}},
        {GUILD_ROSTER_COLUMN_NAME, {u"Ann", u"Bob", u"Cid"}},
        {GUILD_ROSTER_COLUMN_NAME | GUILD_ROSTER_SORT_DESCENDING, {u"Cid", u"Bob", u"Ann"}},
        {GUILD_ROSTER_COLUMN_LEVEL, {u"Bob", u"Cid", u"Ann"}},
        {GUILD_ROSTER_COLUMN_LEVEL | GUILD_ROSTER_SORT_DESCENDING, {u"Ann", u"Cid", u"Bob"}},
        {GUILD_ROSTER_COLUMN_STATUS, {u"Ann", u"Bob", u"Cid"}},
        {GUILD_ROSTER_COLUMN_STATUS | GUILD_ROSTER_SORT_DESCENDING, {u"Cid", u"Bob", u"Ann"}},
        {10, {u"Ann", u"Bob", u"Cid"}},
        {10 | GUILD_ROSTER_SORT_DESCENDING, {u"Ann", u"Bob", u"Cid"}},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, because the stored word is set before the list opens and is
        // meant to be picked up at creation.
        Reset();
        AddMember(u"Ann", m_officer, 5)->status = PortalClient::PORTAL_STATUS_ONLINE;
        AddMember(u"Bob", m_member, 80)->status = PortalClient::PORTAL_STATUS_OFFLINE;
        AddMember(u"Cid", m_leader, 30)->status = PortalClient::PORTAL_STATUS_AWAY;
        PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN, int32_t(c.word));
        OpenList();
        EXPECT_EQ(Shown(), c.order) << std::hex << c.word;
    }
}

// The player's sort goes to the sort preference with the list's own
// style only.
TEST_F(GuildRosterTest, PlayersSortIsStoredWithThePreferenceStyle) {
    AddMember(u"Ann", m_leader);
    OpenList();
    // SetSortColumn takes a place, hence GridColumn, but what is stored is the id: 6 with the
    // descending bit, 0x80000006.
    Grid()->SetSortColumn(GridColumn(GUILD_ROSTER_COLUMN_LEVEL), true);
    EXPECT_EQ(uint32_t(PrefGetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN)),
              GUILD_ROSTER_COLUMN_LEVEL | GUILD_ROSTER_SORT_DESCENDING);
    // The first list has to go before the next, which is created under the same child code and
    // must be the only one the second half looks at.
    FrameDestroy(m_list);
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN, 0);
    OpenList(0);
    // Had this been stored, the preference would read 2, the name column, instead of the 0 set
    // above.
    Grid()->SetSortColumn(GridColumn(GUILD_ROSTER_COLUMN_NAME), false);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN), 0);
}

// Letters in any case, everything else exactly; empty shows everyone.
TEST_F(GuildRosterTest, FilterKeepsNamesHoldingTheText) {
    struct Case {
        const char16_t* filter;
        std::vector<std::u16string> shown;
    };
    AddMember(u"Joanna", m_member);
    AddMember(u"ANNE", m_member);
    AddMember(u"Bob", m_member);
    // A fixed sort by name makes the order of the expected lists certain.
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN, GUILD_ROSTER_COLUMN_NAME);
    OpenList();
    // The cases share one list on purpose: each filter has to replace the one before. The empty
    // text brings Bob back after "ann", and "BO" brings him back after "zz" has hidden everyone.
    for (const Case& c : {Case{u"ann", {u"ANNE", u"Joanna"}}, Case{u"", {u"ANNE", u"Bob", u"Joanna"}},
                          Case{u"zz", {}}, Case{u"BO", {u"Bob"}}}) {
        List()->SetFilter(c.filter);
        // The filter is narrowed character by character for the message, which is enough for the
        // plain letters used here.
        EXPECT_EQ(Shown(), c.shown) << std::string(c.filter, c.filter + std::char_traits<char16_t>::length(c.filter));
    }
}

TEST(GuildRosterNameMatches, LettersInAnyCaseOtherCharactersExactly) {
    struct Case {
        const char16_t* name;
        const char16_t* filter;
        bool matches;
    };
    // Only the plain letters fold: "Ë" does not find "ë". The filter is looked at before the name,
    // so a null filter matches whatever the name is, while a null name fails any filter that has
    // text.
    for (const Case& c : {Case{u"Joanna", u"ANN", true}, Case{u"Zoë", u"Ë", false}, Case{u"Zoë", u"ë", true},
                          Case{u"Bob", nullptr, true}, Case{nullptr, u"a", false}, Case{u"a-b", u"A-B", true}})
        EXPECT_EQ(GuildRosterNameMatches(c.name, c.filter), c.matches);
}

// A member who joins gets one row however often he is reported; one who
// leaves loses it; another group's reports change nothing.
TEST_F(GuildRosterTest, MembersComingAndGoingChangeTheRows) {
    AddMember(u"Ann", m_leader);
    OpenList();
    // Added after the list opened and not yet reported, so the list still shows Ann alone.
    CGuildRosterTestUser* bob = AddMember(u"Bob", m_member);
    // Id 99 against the roster's 7, so the list has to check which group a report is about.
    CGuildRosterTestGroup other(99);
    CGuildRosterTestUser* eve = m_rosterPortal.AddUser(50, u"Eve");
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupMemberJoined(&other, eve); });
    EXPECT_EQ(RowCount(), 1u) << "another group";
    PortalClient::IGroup* group = &m_rosterGuilds.group;
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupMemberJoined(group, bob); });
    // A second report about the same member, this time as invited, must not give him a second row.
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupMemberInvited(group, bob); });
    EXPECT_EQ(RowCount(), 2u);
    // A report without a user must add nothing; a row made from it would turn up as "?" in the
    // names compared below.
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupMemberJoined(group, nullptr); });
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupMemberLeft(group, bob, u"Member"); });
    EXPECT_EQ(Shown(), std::vector<std::u16string>{u"Ann"});
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupMemberJoined(group, bob); });
    EXPECT_EQ(RowCount(), 2u) << "back again";
}

// The guild's end empties the list and ends its subscription.
TEST_F(GuildRosterTest, DestroyedGuildEmptiesTheList) {
    AddMember(u"Ann", m_leader);
    OpenList();
    // Checked first, so that the empty listener list after the guild's end proves that the list
    // let go and not that it never listened.
    ASSERT_EQ(m_rosterGuilds.guild.listeners.size(), 1u);
    m_rosterGuilds.guild.RaiseDestroyed();
    EXPECT_EQ(RowCount(), 0u);
    EXPECT_TRUE(m_rosterGuilds.guild.listeners.empty());
    // With the guild gone, neither a new filter nor a report from the very group shown before may
    // bring rows back.
    List()->SetFilter(u"a");
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) {
        n->OnGroupMemberJoined(&m_rosterGuilds.group, m_rosterPortal.users[0].get());
    });
    EXPECT_EQ(RowCount(), 0u);
}

// Without a guild or its group the list shows nothing.
TEST_F(GuildRosterTest, NoGuildOrGroupShowsNoRows) {
    m_list = FrameCreate(m_parent, GUILD_ROSTER_STYLE_PREFS, 1, GuildRosterProc, nullptr);
    // The grid does not exist until a guild is set, so RowCount may not be called yet.
    EXPECT_EQ(FrameGetChild(m_list, GUILD_ROSTER_CHILD_GRID), 0u);
    // Cleared before SetGuild, so the list gets a guild that has no portal group. It must still
    // make its grid, which RowCount goes through, and leave it empty.
    m_rosterGuilds.guild.group = nullptr;
    List()->SetGuild(&m_rosterGuilds.guild);
    EXPECT_EQ(RowCount(), 0u);
}

// The page shows the player's guild; typing filters it and enables the
// invite button exactly while there is text.
TEST_F(GuildRosterTest, TypingFiltersTheRosterAndEnablesInvite) {
    AddMember(u"Joanna", m_member);
    AddMember(u"Bob", m_member);
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_SORT_COLUMN, GUILD_ROSTER_COLUMN_NAME);
    OpenPage();
    const uint32_t invite = HeaderChild(GUILD_ROSTER_HEADER_CHILD_INVITE);
    // With nothing typed there is nobody to invite, so the button starts disabled.
    EXPECT_FALSE(FrameIsEnabled(invite));
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"Bob", u"Joanna"}));
    Type(u"jo");
    EXPECT_TRUE(FrameIsEnabled(invite));
    EXPECT_EQ(Shown(), std::vector<std::u16string>{u"Joanna"});
    Type(u"");
    EXPECT_FALSE(FrameIsEnabled(invite));
    EXPECT_EQ(Shown().size(), 2u);
}

// The invite names the typed player; a refusal keeps the name in the box
// and in the filter, a success empties both.
TEST_F(GuildRosterTest, InviteFailureKeepsTheNameAndSuccessClearsIt) {
    AddMember(u"Joanna", m_member);
    AddMember(u"Bob", m_member);
    OpenPage();
    const uint32_t invite = HeaderChild(GUILD_ROSTER_HEADER_CHILD_INVITE);
    const uint32_t edit = HeaderChild(GUILD_ROSTER_HEADER_CHILD_EDIT);
    Type(u"Rowan");
    // The invite goes out from the edit box here, without the button; the second invite below uses
    // the button, so both ways are covered.
    FrameNotify(edit, 8, 0, nullptr);
    ASSERT_EQ(m_rosterPortal.invites, std::vector<std::u16string>{u"Rowan"});
    // Box and button are both locked while the request is under way, so the name cannot change and
    // a second invite cannot start before the answer.
    EXPECT_FALSE(FrameIsEnabled(invite));
    EXPECT_FALSE(FrameIsEnabled(edit));
    // InviteToGuild returns the counter and then raises it, so nextRequestId is an id not yet
    // given out: 101, while the invite under way has 100. A success for the wrong id must unlock
    // nothing.
    Answer(m_rosterPortal.nextRequestId, 0);
    EXPECT_FALSE(FrameIsEnabled(edit)) << "another request's answer";
    // The invite's own id with a refusal. The box opens again, but the button stays disabled
    // although the name is still there, until the text changes.
    Answer(m_rosterPortal.nextRequestId - 1, 7);
    EXPECT_TRUE(FrameIsEnabled(edit));
    EXPECT_FALSE(FrameIsEnabled(invite));
    EXPECT_EQ(Typed(), u"Rowan");
    // No member is called Rowan, so a filter that still holds the name leaves no row.
    EXPECT_TRUE(Shown().empty()) << "the filter keeps the name";
    Type(u"Joanna");
    FrameNotify(invite, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    Answer(m_rosterPortal.nextRequestId - 1, 0);
    EXPECT_EQ(Typed(), u"");
    EXPECT_FALSE(FrameIsEnabled(invite));
    EXPECT_EQ(Shown().size(), 2u);
}

// Opening the menu shows the name column and pairs the crafting columns;
// its entries check and uncheck columns, column 7 taking 8 with it.
TEST_F(GuildRosterTest, ColumnMenuKeepsNameAndPairsTheCraftColumns) {
    AddMember(u"Ann", m_leader, 1, 4);
    AddMember(u"Bob", m_member, 1, 5);
    // Bits 2 and 8 are off, 0xFFFFFEFB: the name is hidden, and the first crafting column is on
    // without its partner. Opening the menu has to mend both: GuildRosterMenuMask turns on the
    // columns the menu does not list, 2 and 8, then sets 8 to follow 7, which is on, and the mask
    // becomes ~0u.
    const uint32_t stored = ~((1u << GUILD_ROSTER_COLUMN_NAME) | (1u << GUILD_ROSTER_COLUMN_CRAFT_1));
    PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, int32_t(stored));
    OpenPage();
    EXPECT_FALSE(ColumnShown(GUILD_ROSTER_COLUMN_NAME));
    const uint32_t menu = OpenMenu();
    ASSERT_TRUE(menu);
    Advance();
    const FrameRect button = FrameGetRect(HeaderChild(GUILD_ROSTER_HEADER_CHILD_COLUMNS));
    const FrameRect placed = FrameGetRect(menu);
    EXPECT_NEAR(placed.y1, button.y1, 0.5f) << "hangs from the button's top";
    // The menu may reach out to the left of the button but may not start to the right of its left
    // edge.
    EXPECT_LE(placed.x0, button.x0 + 0.5f);
    EXPECT_EQ(Mask(), ~0u);
    EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_NAME));
    EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_CRAFT_1));
    for (uint32_t column = 0; column < GUILD_ROSTER_COLUMNS; ++column) {
        // The menu's entries are children keyed by column id. The name has none, as it cannot be
        // turned off, and the second crafting column has none, as it follows the first.
        const bool listed = column != GUILD_ROSTER_COLUMN_NAME && column != GUILD_ROSTER_COLUMN_CRAFT_1;
        EXPECT_EQ(FrameGetChild(menu, column) != 0, listed) << column;
    }
    // IFilterMenu and the entry notification are separate interfaces of one object, so getting
    // from one to the other takes a dynamic cast; it gives null if the menu does not take its
    // entries' clicks.
    auto* entries = dynamic_cast<Ui::ContextMenu::IEntryNotify*>(CtlInstanceFromFrame<IFilterMenu>(menu));
    ASSERT_TRUE(entries);
    entries->OnEntryClicked(GUILD_ROSTER_COLUMN_CRAFT_0);
    // Bits 7 and 8 go together: ~0x180, or 0xFFFFFE7F.
    EXPECT_EQ(Mask(), ~((1u << GUILD_ROSTER_COLUMN_CRAFT_0) | (1u << GUILD_ROSTER_COLUMN_CRAFT_1)));
    EXPECT_FALSE(ColumnShown(GUILD_ROSTER_COLUMN_CRAFT_0));
    EXPECT_FALSE(ColumnShown(GUILD_ROSTER_COLUMN_CRAFT_1));
    entries->OnEntryClicked(GUILD_ROSTER_COLUMN_LOCATION);
    EXPECT_FALSE(ColumnShown(GUILD_ROSTER_COLUMN_LOCATION));
    EXPECT_TRUE(FrameIsValid(menu)) << "the menu stays open";
    // A second click on the same entry turns the pair on again.
    entries->OnEntryClicked(GUILD_ROSTER_COLUMN_CRAFT_0);
    EXPECT_TRUE(ColumnShown(GUILD_ROSTER_COLUMN_CRAFT_1));
    CAssertCatcher asserts;
    const uint32_t before = Mask();
    // An id one past the last column. GuildRosterSetColumn asserts and hands the mask back as it
    // was, so the preference must not change.
    entries->OnEntryClicked(GUILD_ROSTER_COLUMNS);
    EXPECT_TRUE(asserts.Saw("id < GUILD_ROSTER_COLUMNS"));
    EXPECT_EQ(Mask(), before);
}

TEST(GuildRosterRules, MenuMaskAndColumnChanges) {
    struct Case {
        uint32_t mask, column;
        bool shown;
        uint32_t result;
    };
    // Column 7 carries 8 with it: 0x80 and 0x100 make 0x180, and taking both from 0x3FF leaves
    // 0x27F. The pairing goes one way only, so column 8 on its own changes just 0x100.
    for (const Case& c : {Case{0, 7, true, 0x180}, Case{0x3FF, 7, false, 0x27F}, Case{0, 8, true, 0x100},
                          Case{0x1, 0, false, 0}, Case{0, 9, true, 0x200}}) {
        EXPECT_EQ(GuildRosterSetColumn(c.mask, c.column, c.shown), c.result) << c.column;
    }
    // From 0 the unlisted columns 2 and 8 are turned on, giving 0x104, then 8 is cleared because 7
    // is off, leaving 0x4. With 0x80 column 7 is on, so 8 stays and the result is 0x184. With
    // 0x100 the stored 8 is lost, again because 7 is off.
    EXPECT_EQ(GuildRosterMenuMask(0), 0x4u) << "name on, crafting 8 follows 7 off";
    EXPECT_EQ(GuildRosterMenuMask(0x80), 0x184u);
    EXPECT_EQ(GuildRosterMenuMask(0x100), 0x4u);
    EXPECT_EQ(GuildRosterMenuMask(0xFFFFFC00), 0xFFFFFC04u) << "bits past the columns stay";
}

TEST(GuildRosterRules, SortWords) {
    struct Case {
        uint32_t word, column;
        bool descending;
    };
    // The top bit is split off first and the rest is the column. 0x80000006 is 6 descending, but
    // 0x8000000A is column 10, out of range, so the whole word falls back to column 0 ascending
    // and its direction is lost.
    for (const Case& c : {Case{2, 2, false}, Case{0x80000006, 6, true}, Case{10, 0, false},
                          Case{0x8000000A, 0, false}, Case{0x7FFFFFFF, 0, false}}) {
        const GuildRosterSort sort = GuildRosterSortFromWord(c.word);
        EXPECT_EQ(sort.column, c.column) << std::hex << c.word;
        EXPECT_EQ(sort.descending, c.descending) << std::hex << c.word;
    }
    EXPECT_EQ(GuildRosterSortWord(6, true), 0x80000006u);
    EXPECT_EQ(GuildRosterSortWord(3, false), 3u);
}

// Who may change whose rank, and to what.
TEST_F(GuildRosterTest, RankChoicesFollowTheLocalRank) {
    CGuildRosterTestUser* leader = AddMember(u"Lea", m_leader);
    CGuildRosterTestUser* officer = AddMember(u"Off", m_officer);
    CGuildRosterTestUser* officer2 = AddMember(u"Ofa", m_officer);
    CGuildRosterTestUser* member = AddMember(u"Mem", m_member);
    // Known to the portal but never added to the group, so FindRoleOfUser gives null for him, both
    // as the one who changes and as the one changed.
    CGuildRosterTestUser* outsider = m_rosterPortal.AddUser(77, u"Out");
    using Roles = std::vector<PortalClient::IRole*>;
    struct Case {
        PortalClient::IUser* local;
        PortalClient::IUser* target;
        Roles choices;
    };
    // Choices come in the group's order and leave out the rank the target already holds. An
    // officer can raise a member to officer but not to leader, and has no say over an equal or a
    // higher rank. The leader may step down himself here because the guild has other members.
    const Case cases[] = {
        {officer, member, Roles{m_officer}},
        {officer, officer2, Roles{}},
        {officer, leader, Roles{}},
        {leader, member, Roles{m_leader, m_officer}},
        {leader, leader, Roles{m_officer, m_member}},
        {member, member, Roles{}},
        {outsider, member, Roles{}},
        {leader, outsider, Roles{}},
    };
    for (size_t index = 0; index < std::size(cases); ++index) {
        const Case& c = cases[index];
        EXPECT_EQ(Ui::User::UserRankChoices(&m_rosterGuilds.group, c.target, c.local), c.choices) << index;
    }
}

// A leader alone in the guild gets no menu on his own row.
TEST_F(GuildRosterTest, LoneLeaderHasNoRankChoices) {
    // The same call on himself gives two choices in the test above; being the only member takes
    // them away.
    CGuildRosterTestUser* leader = AddMember(u"Lea", m_leader);
    EXPECT_TRUE(Ui::User::UserRankChoices(&m_rosterGuilds.group, leader, leader).empty());
    EXPECT_TRUE(Ui::User::UserRankChoices(nullptr, leader, leader).empty());
}

// The rank cell shows the rank's name and asks the portal for the rank
// chosen from its menu.
TEST_F(GuildRosterTest, RankCellMenuAsksForTheChosenRank) {
    CGuildRosterTestUser* leader = AddMember(u"Lea", m_leader);
    CGuildRosterTestUser* member = AddMember(u"Mem", m_member);
    // Set before the list opens, so the rank cells see the leader as the local player; as a plain
    // member he would have no choices and no menu.
    m_rosterPortal.clientUser = leader;
    OpenList();
    Ui::ICtlGridView* grid = Grid();
    uint32_t cell = 0;
    for (int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
         code = grid->GetNextRow(code)) {
        const uint32_t row = grid->GetRowBackgroundFrame(code);
        // The row is found by its user and not by its place, which depends on the sort.
        if (CtlInstanceFromFrame<IGuildRosterRow>(row)->GetUser() == member)
            cell = grid->GetCellFrame(code, GridColumn(GUILD_ROSTER_COLUMN_RANK));
    }
    ASSERT_TRUE(cell);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::User::IRankGridCell>(cell)->GetSortValue(), m_member->rank);
    const FrameRect rect = FrameGetRect(cell);
    // The middle of the cell, turned into screen coordinates because that is where the mouse
    // events are aimed.
    const Vec2 at = FrameLocalToScreen(cell, {(rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2});
    Down(2, at, 4);
    Up(2, at, 0);
    const uint32_t menu = FrameGetChild(cell, Ui::User::USER_RANK_CELL_CHILD_MENU);
    ASSERT_TRUE(menu);
    // A leader's choices for a member are leader and officer, and 1 picks the officer.
    FrameNotify(menu, CONTEXT_MENU_NOTIFY_CHOSEN, 1, nullptr);
    // The test portal only records the request and leaves the group alone, so the test itself has
    // to move the member and send the report afterwards.
    ASSERT_EQ(m_rosterPortal.roleChanges.size(), 1u);
    EXPECT_EQ(m_rosterPortal.roleChanges[0].role, m_officer);
    EXPECT_TRUE(PortalClient::PlGuidEquals(m_rosterPortal.roleChanges[0].userId, member->GetId()));
    // The portal's report moves the member; a removed rank closes an open menu.
    m_rosterGuilds.group.memberRoles[member] = m_officer;
    PortalClient::IGroup* group = &m_rosterGuilds.group;
    m_rosterPortal.TellGroup(
        [&](PortalClient::IGroupNotify* n) { n->OnGroupMemberRoleChanged(group, member, u"Member"); });
    EXPECT_EQ(CtlInstanceFromFrame<Ui::User::IRankGridCell>(cell)->GetSortValue(), m_officer->rank);
    // The menu is opened once more for the officer the member has become, whose choices include
    // the member rank that is then reported as removed.
    Down(2, at, 4);
    Up(2, at, 0);
    ASSERT_TRUE(FrameGetChild(cell, Ui::User::USER_RANK_CELL_CHILD_MENU));
    m_rosterPortal.TellGroup([&](PortalClient::IGroupNotify* n) { n->OnGroupRoleRemoved(group, m_member); });
    EXPECT_EQ(FrameGetChild(cell, Ui::User::USER_RANK_CELL_CHILD_MENU), 0u);
}


// Hovering a row opens the member's tool tip; the right button opens the
// member's context menu.
TEST_F(GuildRosterTest, RowShowsTheTooltipAndOpensTheMemberMenu) {
    AddMember(u"Ann", m_leader);
    OpenList();
    Ui::ICtlGridView* grid = Grid();
    const int32_t code = grid->GetNextRow(Ui::ICtlGridView::INVALID_ROW);
    const uint32_t row = grid->GetRowBackgroundFrame(code);
    const uint32_t name = grid->GetCellFrame(code, GridColumn(GUILD_ROSTER_COLUMN_NAME));
    ASSERT_TRUE(row && name);
    const FrameRect rect = FrameGetRect(name);
    const Vec2 at = FrameLocalToScreen(name, {(rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2});
    // The step after the move lets the hover take effect before the tool tip is looked for.
    Move(at);
    Advance();
    // The mouse is over the name cell, but tool tip and menu are children of the row's background
    // frame.
    EXPECT_NE(FrameGetChild(row, GUILD_ROSTER_ROW_CHILD_TOOL_TIP), 0u);
    Down(2, at, 4);
    Up(2, at, 0);
    EXPECT_NE(FrameGetChild(row, GUILD_ROSTER_ROW_CHILD_MENU), 0u);
}

}  // namespace
