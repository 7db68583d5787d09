#include "Game/Ui/Widgets/Contacts/CntList.h"

#include "Game/Chat/Cli/CtCliContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcPortalBodies.h"
#include "Game/Portal/Cli/PlCliTestRequests.h"
#include "Game/Ui/Controls/CtlGridViewInt.h"
#include "Game/Ui/Widgets/Contacts/CntCell.h"
#include "Game/Ui/Widgets/Contacts/CntTestUtil.h"
#include "Game/Ui/Widgets/ContextMenu/CmUser.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Ui::Contacts;
using PortalClient::PORTAL_CONTACT_KIND_BLOCKED;
using PortalClient::PORTAL_CONTACT_KIND_FOLLOWER;
using PortalClient::PORTAL_CONTACT_KIND_FOLLOWING;
using PortalClient::PORTAL_CONTACT_KIND_IGNORED;
using PortalClient::PORTAL_CONTACT_KIND_MUTUAL;
using PortalClient::PORTAL_STATUS_AWAY;
using PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP;
using PortalClient::PORTAL_STATUS_OFFLINE;
using PortalClient::PORTAL_STATUS_ONLINE;

// The whispers a row opens.
class CCntTestChat final : public ChatClient::IContext {
public:
    void AddLine(uint32_t, uint32_t, const char16_t*, const char16_t*, const uint8_t*) override {}
    uint32_t GetFilterLevel() const override { return 0; }
    void SetFilterLevel(uint32_t) override {}
    void AddNotify(ChatClient::IContextNotify*) override {}
    void RemoveNotify(ChatClient::IContextNotify*) override {}
    void OpenWhisper(const Guid& userId, const char16_t* userName) override {
        whispers.push_back(CntTestNarrow(userName) + " " + std::to_string(userId.data1));
    }
    std::vector<std::string> whispers;
};

// The list under the test parent with the portal's users and contacts as
// the test gives them: the player (looking for group), and the friends,
// followers and others of the table.
class CntListTest : public CContactsTestBase {
protected:
    bool WantsArt() const override { return true; }
    void SetUp() override {
        CContactsTestBase::SetUp();
        TextSetDecoder(&m_names);
        CtCliContextSet(&m_chat);
        m_portal.own.status = PORTAL_STATUS_LOOKING_FOR_GROUP;
        m_portal.AddOwnUser();
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        CtCliContextSet(nullptr);
        CContactsTestBase::TearDown();
    }
    // A user with a contact of the kind.
    CContactsTestUser& Friend(const char16_t* name, uint32_t kind, uint32_t status = PORTAL_STATUS_ONLINE) {
        CContactsTestUser& user = m_portal.AddUser(name, status);
        m_portal.AddContact(user, kind);
        return user;
    }
    uint32_t MakeList() {
        m_list = Make(ContactsListProc, 0);
        FrameSetPosAndSize(m_list, {50, 50}, {500, 400});
        Advance();
        return m_list;
    }
    IList* List() const { return CtlInstanceFromFrame<IList>(m_list); }
    Ui::ICtlGridView* Grid() const {
        return CtlInstanceFromFrame<Ui::ICtlGridView>(FrameGetChild(m_list, LIST_CHILD_GRID));
    }
    // The row object of a row code.
    IRow* Row(int32_t code) const {
        const uint32_t background = Grid()->GetRowBackgroundFrame(code);
        return background ? CtlInstanceFromFrame<IRow>(background) : nullptr;
    }
    // The shown rows in list order: a contact row by its contact's display
    // name, a user row as "user " and the user's name.
    std::vector<std::string> Shown() {
        std::vector<std::string> shown;
        for (int32_t code = Grid()->GetNextRow(Ui::ICtlGridView::INVALID_ROW); code != Ui::ICtlGridView::INVALID_ROW;
             code = Grid()->GetNextRow(code)) {
            const uint32_t background = Grid()->GetRowBackgroundFrame(code);
            if (!FrameIsShown(FrameGetParent(background)))
                continue;
            IRow* row = Row(code);
            PortalClient::IUser* user = PlCliContextGet()->FindUser(row->GetUserId());
            PortalClient::IContact* contact = PlCliContextGet()->FindContact(row->GetUserId());
            if (row->IsContactRow())
                shown.push_back(contact ? CntTestNarrow(contact->GetDisplayName()) : "?");
            else
                shown.push_back("user " + (user ? CntTestNarrow(user->GetName()) : std::string("?")));
        }
        return shown;
    }
    // Sorts by the column as a click on its header would.
    void SortBy(int32_t col, bool descending) {
        Grid()->SetSortColumn(col, descending);
        Advance();
    }
    int32_t RowOf(PortalClient::IContact& contact) const { return ContactsRowKey(contact.GetSerial()); }
    // The middle of a row on the screen.
    Vec2 RowPoint(int32_t code) const {
        const uint32_t row = Grid()->GetRowBackgroundFrame(code);
        const FrameRect rect = FrameGetRect(row);
        return FrameLocalToScreen(row, {(rect.x1 - rect.x0) / 2, (rect.y1 - rect.y0) / 2});
    }

    CContactsTestDecoder m_names;
    CCntTestChat m_chat;
    uint32_t m_list = 0;
};

using Names = std::vector<std::string>;

// Each tab shows its contacts (friends from kind 5, followers, blocked) or
// the users looking for a group, never the player; a filter past the tabs
// is refused and changes nothing.
TEST_F(CntListTest, EachFilterShowsItsRows) {
    Friend(u"Mutual", PORTAL_CONTACT_KIND_MUTUAL);
    Friend(u"Following", PORTAL_CONTACT_KIND_FOLLOWING, PORTAL_STATUS_LOOKING_FOR_GROUP);
    Friend(u"Follower", PORTAL_CONTACT_KIND_FOLLOWER);
    Friend(u"Blocked", PORTAL_CONTACT_KIND_BLOCKED);
    Friend(u"Ignored", PORTAL_CONTACT_KIND_IGNORED);
    m_portal.AddUser(u"Seeker", PORTAL_STATUS_LOOKING_FOR_GROUP);
    m_portal.AddUser(u"Passer", PORTAL_STATUS_ONLINE);
    MakeList();
    SortBy(LIST_COLUMN_NAME, false);
    struct Case {
        uint32_t filter;
        Names shown;
    };
    const Case cases[] = {
        {LIST_FILTER_FRIENDS, {"Following", "Mutual"}},
        {LIST_FILTER_LOOKING_FOR_GROUP, {"user Following", "user Seeker"}},
        {LIST_FILTER_KIND_4, {"Follower"}},
        {LIST_FILTER_KIND_0, {"Blocked"}},
    };
    for (const Case& c : cases) {
        List()->SetFilter(c.filter);
        EXPECT_EQ(Shown(), c.shown) << "filter " << c.filter;
    }
    CAssertCatcher asserts;
    List()->SetFilter(IList::FILTERS);
    EXPECT_TRUE(asserts.Saw("No valid case for switch variable 'IList::EFilter'"));
    EXPECT_EQ(Shown(), Names{"Blocked"});
}

TEST(CntListRules, FilterTable) {
    struct Case {
        uint32_t filter;
        uint32_t kindOrStatus;
        bool contact, user;
    };
    const Case cases[] = {
        {LIST_FILTER_FRIENDS, PORTAL_CONTACT_KIND_FOLLOWING, true, false},
        {LIST_FILTER_FRIENDS, PORTAL_CONTACT_KIND_MUTUAL, true, false},
        {LIST_FILTER_FRIENDS, PORTAL_CONTACT_KIND_FOLLOWER, false, false},
        {LIST_FILTER_FRIENDS, 9, true, false},
        {LIST_FILTER_LOOKING_FOR_GROUP, PORTAL_STATUS_LOOKING_FOR_GROUP, false, true},
        {LIST_FILTER_LOOKING_FOR_GROUP, PORTAL_STATUS_ONLINE, false, false},
        {LIST_FILTER_KIND_4, PORTAL_CONTACT_KIND_FOLLOWER, true, false},
        {LIST_FILTER_KIND_4, PORTAL_CONTACT_KIND_FOLLOWING, false, false},
        {LIST_FILTER_KIND_0, PORTAL_CONTACT_KIND_BLOCKED, true, false},
        {LIST_FILTER_KIND_0, PORTAL_CONTACT_KIND_IGNORED, false, false},
    };
    for (const Case& c : cases) {
        const std::string what = std::to_string(c.filter) + " " + std::to_string(c.kindOrStatus);
        EXPECT_EQ(ContactsFilterAdmitsContact(c.filter, c.kindOrStatus), c.contact) << what;
        EXPECT_EQ(ContactsFilterAdmitsUser(c.filter, c.kindOrStatus), c.user) << what;
    }
    CAssertCatcher asserts;
    EXPECT_FALSE(ContactsFilterAdmitsContact(IList::FILTERS, PORTAL_CONTACT_KIND_MUTUAL));
    EXPECT_FALSE(ContactsFilterAdmitsUser(IList::FILTERS, PORTAL_STATUS_LOOKING_FOR_GROUP));
    EXPECT_EQ(asserts.Count(), 2u);
}

// Every word of the text must occur, in any case, in the contact's
// nickname, its name or one of its user's names; a contact whose user the
// portal does not hold is matched by its own names.
TEST_F(CntListTest, TheFilterTextNeedsEveryWord) {
    CContactsTestUser& ranger = Friend(u"Kx2:Ranger.1234", PORTAL_CONTACT_KIND_MUTUAL);
    ranger.characterName = u"Wild Hunter";
    Friend(u"Kx2:Rose.4321", PORTAL_CONTACT_KIND_MUTUAL);
    CContactsTestContact& absent =
        m_portal.AddContact(Guid{77, 0, 0, {}}, u"Kx2:Absent.77", PORTAL_CONTACT_KIND_MUTUAL);
    absent.nickname = u"Old Pal";
    MakeList();
    SortBy(LIST_COLUMN_NAME, false);
    struct Case {
        const char16_t* text;
        Names shown;
    };
    const Case cases[] = {
        {u"", {"Old Pal", "Kx2:Ranger.1234", "Kx2:Rose.4321"}},
        {u"r", {"Kx2:Ranger.1234", "Kx2:Rose.4321"}},
        {u"RANGER", {"Kx2:Ranger.1234"}},
        {u"hunter wild", {"Kx2:Ranger.1234"}},
        {u"  rose   4321 ", {"Kx2:Rose.4321"}},
        {u"rose hunter", {}},
        {u"pal", {"Old Pal"}},
        {u"absent", {"Old Pal"}},
        {u"nobody", {}},
    };
    for (const Case& c : cases) {
        List()->SetFilterText(c.text);
        EXPECT_EQ(Shown(), c.shown) << CntTestNarrow(c.text);
    }
}

// The shown rows against an order in which "a|b" stands for rows that tie
// (either order).
::testing::AssertionResult CntTestInOrder(Names shown, const Names& order) {
    size_t at = 0;
    for (const std::string& entry : order) {
        Names group;
        for (size_t start = 0, bar; start <= entry.size(); start = bar + 1) {
            bar = std::min(entry.find('|', start), entry.size());
            group.push_back(entry.substr(start, bar - start));
        }
        if (at + group.size() > shown.size())
            return ::testing::AssertionFailure() << "too few rows";
        Names got(shown.begin() + long(at), shown.begin() + long(at + group.size()));
        std::sort(got.begin(), got.end());
        std::sort(group.begin(), group.end());
        if (got != group)
            return ::testing::AssertionFailure() << "at row " << at << " got " << ::testing::PrintToString(shown);
        at += group.size();
    }
    if (at != shown.size())
        return ::testing::AssertionFailure() << "too many rows";
    return ::testing::AssertionSuccess();
}

// Sorting by each column in both directions; unknown points count as 0
// and more points come first; rows without a location come last.
TEST_F(CntListTest, SortsByEachColumn) {
    CContentTestLoaded content(ContentTestCommonSource(
        "<MapDef Name=\"Map15\" DataId=\"15\" Type=\"Public\"><TextName Id=\"2\"/></MapDef>"
        "<MapDef Name=\"Map16\" DataId=\"16\" Type=\"Public\"><TextName Id=\"10\"/></MapDef>"
        "<MapDef Name=\"Map17\" DataId=\"17\" Type=\"Public\"><TextName Id=\"3\"/></MapDef>"));
    ASSERT_TRUE(content.Loaded());
    CContactsTestUser& ann = Friend(u"Ann2", PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_AWAY);
    CContactsTestUser& bo = Friend(u"Bo", PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_ONLINE);
    CContactsTestUser& cy = Friend(u"Ann10", PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_LOOKING_FOR_GROUP);
    CContactsTestUser& di = Friend(u"Di", PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_OFFLINE);
    ann.points = 40, bo.points = -1, cy.points = 500, di.points = 3;
    ann.map = 16, bo.map = 15, cy.map = 0, di.map = 17;
    MakeList();
    EXPECT_TRUE(CntTestInOrder(Shown(), {"Bo|Ann10", "Di", "Ann2"})) << "by status at creation";
    struct Case {
        int32_t col;
        bool descending;
        Names order;
    };
    const Case cases[] = {
        {LIST_COLUMN_STATUS, true, {"Ann2", "Di", "Bo|Ann10"}},
        {LIST_COLUMN_NAME, false, {"Ann2", "Ann10", "Bo", "Di"}},
        {LIST_COLUMN_NAME, true, {"Di", "Bo", "Ann10", "Ann2"}},
        {LIST_COLUMN_LFG, false, {"Ann2|Bo|Di", "Ann10"}},
        {LIST_COLUMN_LFG, true, {"Ann10", "Ann2|Bo|Di"}},
        {LIST_COLUMN_LOCATION, false, {"Bo", "Di", "Ann2", "Ann10"}},
        {LIST_COLUMN_LOCATION, true, {"Ann10", "Ann2", "Di", "Bo"}},
        {LIST_COLUMN_ACH_POINTS, false, {"Ann10", "Ann2", "Di", "Bo"}},
        {LIST_COLUMN_ACH_POINTS, true, {"Bo", "Di", "Ann2", "Ann10"}},
    };
    for (const Case& c : cases) {
        SortBy(c.col, c.descending);
        EXPECT_TRUE(CntTestInOrder(Shown(), c.order)) << "column " << c.col << (c.descending ? " descending" : "");
    }
    // A change of the sorted value moves the row.
    SortBy(LIST_COLUMN_ACH_POINTS, false);
    bo.points = 900;
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserCraftValueC(&bo); });
    Advance();
    EXPECT_EQ(Shown().front(), "Bo");
}

TEST(CntListRules, StatusRanks) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {PORTAL_STATUS_OFFLINE, 10}, {PORTAL_STATUS_AWAY, 20}, {PORTAL_STATUS_ONLINE, 0},
        {PORTAL_STATUS_LOOKING_FOR_GROUP, 0}, {4, 30}, {77, 30}};
    for (const auto& [status, rank] : cases)
        EXPECT_EQ(ContactsStatusRank(status), rank) << status;
    EXPECT_EQ(ContactsRowKey(7), 7);
    EXPECT_EQ(ContactsRowKey(0xFFFFFFFF), Ui::ICtlGridView::INVALID_ROW);
}

// Contacts and users come and go with the portal's reports; a change of
// kind moves a contact between tabs; the list watches every user while it
// lives and lets go of them all.
TEST_F(CntListTest, RowsFollowThePortal) {
    CContactsTestUser& early = Friend(u"Early", PORTAL_CONTACT_KIND_MUTUAL);
    MakeList();
    EXPECT_EQ(early.Held(LIST_WATCH_TAG), int(PortalClient::PORTAL_USER_WATCH_STATUS));
    CContactsTestUser& late = Friend(u"Late", PORTAL_CONTACT_KIND_FOLLOWING);
    SortBy(LIST_COLUMN_NAME, false);
    EXPECT_EQ(Shown(), (Names{"Early", "Late"}));
    EXPECT_EQ(late.Held(LIST_WATCH_TAG), int(PortalClient::PORTAL_USER_WATCH_STATUS));
    CContactsTestContact& lateContact = *static_cast<CContactsTestContact*>(m_portal.FindContact(late.GetId()));
    lateContact.kind = PORTAL_CONTACT_KIND_FOLLOWER;
    m_portal.UpdateContact(lateContact);
    EXPECT_EQ(Shown(), Names{"Early"});
    List()->SetFilter(LIST_FILTER_KIND_4);
    EXPECT_EQ(Shown(), Names{"Late"});
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnContactAdded(&lateContact); });
    EXPECT_EQ(Shown(), Names{"Late"}) << "a second report keeps the one row";
    m_portal.DropContact(lateContact);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(Grid()->HasRow(RowOf(lateContact)));
    // A user's status moves his row onto the looking-for-group tab.
    List()->SetFilter(LIST_FILTER_LOOKING_FOR_GROUP);
    late.status = PORTAL_STATUS_LOOKING_FOR_GROUP;
    m_portal.Changed(&late);
    EXPECT_EQ(Shown(), Names{"user Late"});
    const int32_t lateRow = ContactsRowKey(late.GetSerial());
    m_portal.RemoveUser(late);
    EXPECT_FALSE(Grid()->HasRow(lateRow));
    EXPECT_TRUE(late.HoldsNone()) << "the list and the cells let the leaving user go";
    FrameDestroy(m_list);
    EXPECT_TRUE(early.HoldsNone());
    EXPECT_TRUE(m_portal.own.HoldsNone());
    EXPECT_TRUE(m_portal.listeners.empty());
}

// The pointer on a row shows the user tool tip; a double click on a contact
// row whispers to the contact by his portal name (a nickname would reach
// nobody); a right click opens the user menu for the row's user beside the
// pointer; the menu's own command starts the rename box in the name cell.
TEST_F(CntListTest, RowsWhisperOpenTheMenuAndRename) {
    CContactsTestUser& bo = Friend(u"Kx2:Bo.12", PORTAL_CONTACT_KIND_MUTUAL);
    MakeList();
    CContactsTestContact& contact = *static_cast<CContactsTestContact*>(m_portal.FindContact(bo.GetId()));
    contact.nickname = u"Pal";
    const int32_t code = RowOf(contact);
    const Vec2 at = RowPoint(code);
    const uint32_t row = Grid()->GetRowBackgroundFrame(code);
    Move(at);
    Advance();
    EXPECT_TRUE(FrameGetChild(row, ROW_CHILD_TOOL_TIP)) << "the user tool tip while the pointer is on the row";
    Move({at.x, 700});
    Advance();
    EXPECT_FALSE(FrameGetChild(row, ROW_CHILD_TOOL_TIP)) << "and not once it left";
    Move(at);
    Down(0, at, 1, 1);
    Up(0, at, 0);
    EXPECT_EQ(m_chat.whispers, std::vector<std::string>{"Kx2:Bo.12 " + std::to_string(bo.GetId().data1)});
    m_chat.whispers.clear();
    Down(0, at, 1);
    Up(0, at, 0);
    EXPECT_TRUE(m_chat.whispers.empty()) << "a single click whispers to nobody";

    Down(2, at, 4);
    Up(2, at, 0);
    Advance();
    const uint32_t menu = FrameGetChild(row, ROW_CHILD_MENU);
    ASSERT_TRUE(menu) << "the user menu";
    EXPECT_TRUE(FrameHasClass(menu, UserMenuFrameProc));
    const FrameRect placed = FrameGetRect(menu);
    const Vec2 corner = FrameLocalToScreen(menu, {0, placed.y1 - placed.y0});
    EXPECT_NEAR(corner.x, at.x, 1.0f);
    EXPECT_NEAR(corner.y, at.y, 1.0f);

    static_cast<Ui::IUserMenuNotify*>(static_cast<CRow*>(Row(code)))->OnUserMenuOwnerCommand();
    const uint32_t nameCell = Grid()->GetCellFrame(code, LIST_COLUMN_NAME);
    EXPECT_TRUE(FrameGetChild(nameCell, CELL_CHILD_RENAME)) << "the rename box";
    EXPECT_FALSE(FrameIsShown(FrameGetChild(nameCell, CELL_CHILD_CONTENT)));
}

// A user row's menu leaves out the contacts list's own entries; the own
// command of a user row renames nothing.
TEST_F(CntListTest, UserRowsRenameNothing) {
    CContactsTestUser& seeker = m_portal.AddUser(u"Kx2:Seeker.5", PORTAL_STATUS_LOOKING_FOR_GROUP);
    MakeList();
    const int32_t code = ContactsRowKey(seeker.GetSerial());
    ASSERT_TRUE(Row(code));
    EXPECT_FALSE(Row(code)->IsContactRow());
    static_cast<Ui::IUserMenuNotify*>(static_cast<CRow*>(Row(code)))->OnUserMenuOwnerCommand();
    const uint32_t nameCell = Grid()->GetCellFrame(code, LIST_COLUMN_NAME);
    EXPECT_FALSE(FrameGetChild(nameCell, CELL_CHILD_RENAME));
    const Vec2 at = RowPoint(code);
    Move(at);
    Down(0, at, 1, 1);
    Up(0, at, 0);
    EXPECT_TRUE(m_chat.whispers.empty()) << "only contacts are whispered to from the list";
}

// With the portal context itself: its contact records make the rows, its
// reset takes them and every watch of the list and its cells (the context
// asserts a watch that outlives its user).
class CntListPortalTest : public CntListTest {
protected:
    void SetUp() override {
        CntListTest::SetUp();
        PlCliContextSet(&m_context);
    }
    void TearDown() override {
        FrameDestroyChildren(m_parent);
        PlCliContextSet(&m_portal);
        CntListTest::TearDown();
    }
    void Contact(uint8_t target, const char16_t* name, uint32_t relation) {
        GcPortalBodiesPrepare();
        GcPortalUserContact record{};
        record.userId[0] = 1;
        record.userName = u"kx2:Ann";
        record.contactId[0] = target;
        record.contactName = name;
        record.relation = relation;
        record.nickname = u"";
        record.text = u"";
        unsigned bytes = 0;
        const uint8_t* packed = m_packer.Pack(g_gcPortalUserContactDef, &record, sizeof(record), &bytes);
        ASSERT_TRUE(packed);
        m_context.HandleRecord(GC_PORTAL_EVENT_USER_CONTACT, packed, bytes);
    }

    PortalClient::CTestRequests m_requests;
    PortalClient::CContext m_context{&m_requests};
    CMsgPackBuffer m_packer;
};

TEST_F(CntListPortalTest, ThePortalsContactsMakeTheRowsAndItsResetTakesThem) {
    Contact(2, u"kx2:Bo.12", PortalClient::PORTAL_RELATION_FOLLOW | PortalClient::PORTAL_RELATION_FOLLOWER);
    MakeList();
    Contact(3, u"kx2:Cy.34", PortalClient::PORTAL_RELATION_FOLLOWER);
    Contact(4, u"kx2:Di.56", PortalClient::PORTAL_RELATION_BLOCK);
    EXPECT_EQ(Shown(), Names{"Bo.12"});
    List()->SetFilter(LIST_FILTER_KIND_4);
    EXPECT_EQ(Shown(), Names{"Cy.34"});
    List()->SetFilter(LIST_FILTER_KIND_0);
    EXPECT_EQ(Shown(), Names{"Di.56"});
    Contact(4, u"kx2:Di.56", PortalClient::PORTAL_RELATION_NONE);
    EXPECT_TRUE(Shown().empty());
    CAssertCatcher asserts;
    m_context.Reset();
    EXPECT_EQ(asserts.Count(), 0u) << "no watch outlived its user";
    EXPECT_EQ(Grid()->GetNextRow(Ui::ICtlGridView::INVALID_ROW), Ui::ICtlGridView::INVALID_ROW);
}

}  // namespace
