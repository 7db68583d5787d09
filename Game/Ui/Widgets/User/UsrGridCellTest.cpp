/*
 * Drives the user grid cells as real frames against a fake portal: a test adds users, makes cells
 * through their frame procs, binds them with Init, lets a frame pass with Advance, and then
 * compares sort orders, shown texts, watch bits and notices to the owner. The fixture holds the
 * owner, the optional group and the two roles, while users and listeners live in the portal it
 * inherits. Cells keep pointers to their users, so a test destroys its cells before it clears the
 * user list.
 */
#include "Game/Ui/Widgets/User/UsrGridCell.h"

#include "Game/Ui/Widgets/User/UsrColumns.h"
#include "Game/Ui/Widgets/User/UsrName.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"
#include "Game/Ui/Widgets/User/UsrTestUtil.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Ui::User;

// Keeps each notice in order, duplicates included, so a test that expects one entry also fails
// when a change is told twice.
class CCellTestOwner final : public IUserCellNotify {
public:
    void OnUserCellChanged(uint32_t childCode) override { heard.push_back(childCode); }
    std::vector<uint32_t> heard;
};

// Starts without a group: m_group stays null until a test makes one, and cells bound through
// InitInGroup before that get a null group.
class UsrGridCellTest : public CUserTestBase {
protected:
    // The code is what the owner hears back in OnUserCellChanged, so it tells the cells of one
    // test apart.
    uint32_t MakeCell(FFrameProc proc, uint32_t code = 1) {
        return Make(proc, FRAME_STYLE_NOTIFY, static_cast<IUserCellNotify*>(&m_owner), code);
    }
    // One cell a user, bound by init; the users' ids in the order the
    // comparison sorts the cells.
    std::vector<uint32_t> SortedIds(FFrameProc proc, FCtlGridCellCompare compare,
                                    const std::function<void(uint32_t cell, PortalClient::IUser*)>& init) {
        std::vector<uint32_t> cells;
        for (const auto& user : m_portal.users) {
            // The code is worked out before the push, so the first cell gets 1, the second 2, and
            // so on. That matches the ids AddUsers gives, which lets a child code stand for a user
            // id below.
            cells.push_back(MakeCell(proc, uint32_t(cells.size() + 1)));
            init(cells.back(), user.get());
        }
        Advance();
        // The sort is stable, so cells that compare equal stay in the order their users were added
        // and the expected lists have one right answer.
        std::stable_sort(cells.begin(), cells.end(), [&](uint32_t a, uint32_t b) { return compare(a, b) < 0; });
        std::vector<uint32_t> ids;
        // Read while the frames still exist. A cell without an IUserCell instance gives 0, an id
        // AddUsers never hands out, so it shows up as a mismatch in the list.
        for (uint32_t cell : cells)
            ids.push_back(CtlInstanceFromFrame<IUserCell>(cell) ? FrameGetChildCode(cell) : 0);
        // The cells must go before the caller clears m_portal.users, as
        // NumbersSortByTheirColumnsRules does between its columns.
        for (uint32_t cell : cells)
            FrameDestroy(cell);
        return ids;
    }
    // Users 1, 2, ... each set up by the function.
    void AddUsers(uint32_t count, const std::function<void(CUserTestUser*, uint32_t)>& setUp) {
        // Ids start at 1, so setups read their tables at i - 1. A second call adds to the users
        // already there, which is why tests clear the list first. The shared name only matters to
        // tests that overwrite it.
        for (uint32_t i = 1; i <= count; ++i)
            setUp(m_portal.AddUser(i, u"kx2:User.1"), i);
    }
    // For cells whose Init takes just the user. It needs nothing of the fixture and is therefore
    // static.
    template <class I>
    static auto InitOne() {
        return [](uint32_t cell, PortalClient::IUser* user) { CtlInstanceFromFrame<I>(cell)->Init(user); };
    }
    template <class I>
    auto InitInGroup() {
        // Captures the fixture and reads m_group when a cell is bound, not when the function is
        // made, so the group in place at that moment counts.
        return [this](uint32_t cell, PortalClient::IUser* user) {
            CtlInstanceFromFrame<I>(cell)->Init(user, m_group.get());
        };
    }

    CCellTestOwner m_owner;
    std::unique_ptr<CUserTestGroup> m_group;
    // Given to a user by address in m_group->roles. The flag is the difference that counts: a user
    // with m_invited is treated as having no real role, so his status cell shows none.
    CUserTestRole m_member{true};
    CUserTestRole m_invited{false};
};

// Sorting by status: online and looking for group first, then offline,
// then away, then guild members without a real role.
TEST_F(UsrGridCellTest, StatusSortsOnlineThenOfflineThenAwayThenNonMembers) {
    // User 4 has 3 and user 5 has 2, so they lead; user 2 with 0 follows, then user 1 with 1. The
    // raw numbers do not give this order.
    const uint32_t statuses[] = {1, 0, 2, 3, 2};
    AddUsers(5, [&](CUserTestUser* user, uint32_t i) { user->status = statuses[i - 1]; });
    m_group = std::make_unique<CUserTestGroup>(9);
    for (const auto& user : m_portal.users)
        m_group->roles[user.get()] = &m_member;
    // Replaces the role the loop just gave user 3. He has the same status as user 5, so only the
    // role can send him to the end.
    m_group->roles[m_portal.users[2].get()] = &m_invited;
    EXPECT_EQ(SortedIds(UserStatusGridCellProc, UserCellCompareStatus, InitInGroup<IStatusGridCell>()),
              (std::vector<uint32_t>{4, 5, 2, 1, 3}));
}

// Points: more first, unknown last; level: higher first, unknown (0)
// last; profession: player professions by number, then the others.
TEST_F(UsrGridCellTest, NumbersSortByTheirColumnsRules) {
    // Zero is a known value: user 4 with 0 points still sorts before user 2, whose -1 means
    // unknown.
    const int32_t points[] = {10, -1, 300, 0};
    AddUsers(4, [&](CUserTestUser* user, uint32_t i) { user->points = points[i - 1]; });
    EXPECT_EQ(SortedIds(UserAchPointsGridCellProc, UserCellCompareAchPoints, InitOne<IAchPointsGridCell>()),
              (std::vector<uint32_t>{3, 1, 4, 2}));
    // Lets the next AddUsers number its users from 1 again, in step with the child codes.
    m_portal.users.clear();
    // The last level has its top bit set. Compared as a signed number it would be negative and
    // sort last; expecting user 4 first pins the unsigned comparison.
    const uint32_t levels[] = {3, 0, 80, 0x80000000};
    AddUsers(4, [&](CUserTestUser* user, uint32_t i) { user->level = levels[i - 1]; });
    EXPECT_EQ(SortedIds(UserLevelGridCellProc, UserCellCompareLevel, InitOne<INumberGridCell>()),
              (std::vector<uint32_t>{4, 3, 1, 2}));
    m_portal.users.clear();
    // Professions 1 and 4 are player ones and lead. The rest follow by number as 0, 9, 42, so user
    // 3 comes third although his 0 is the smallest value.
    const uint32_t professions[] = {9, 4, 0, 1, 42};
    AddUsers(5, [&](CUserTestUser* user, uint32_t i) { user->profession = professions[i - 1]; });
    EXPECT_EQ(SortedIds(UserProfGridCellProc, UserCellCompareProfession, InitOne<INumberGridCell>()),
              (std::vector<uint32_t>{4, 2, 3, 1, 5}));
}

// Crafting: by discipline, none last; one discipline by rating, highest
// first; the second tracked discipline sorts its own column.
TEST_F(UsrGridCellTest, CraftSortsByDisciplineThenRating) {
    // Users 1 and 3 share discipline 3, so their ratings decide: 250 goes before 100. User 2 has
    // none (8), and his rating of 400 does not lift him from the end.
    const uint32_t disciplines[] = {3, 8, 3, 1};
    const uint32_t ratings[] = {100, 400, 250, 5};
    AddUsers(4, [&](CUserTestUser* user, uint32_t i) {
        user->disciplines[1] = disciplines[i - 1];
        user->ratings[1] = ratings[i - 1];
    });
    // The index must be the 1 that the setup wrote to. Init takes it as a second argument, so
    // InitOne does not fit here.
    const auto initSecond = [](uint32_t cell, PortalClient::IUser* user) {
        CtlInstanceFromFrame<ICraftGridCell>(cell)->Init(user, 1);
    };
    EXPECT_EQ(SortedIds(UserCraftGridCellProc, UserCellCompareCraft, initSecond), (std::vector<uint32_t>{4, 3, 1, 2}));
}

// Names sort with their digit runs as numbers.
TEST_F(UsrGridCellTest, NamesSortDigitRunsAsNumbers) {
    // Character by character, Ann10 would come before Ann9 because '1' is below '9'. As numbers 9
    // comes before 10, which gives users 4, 3, 1, 2.
    const char16_t* names[] = {u"kx2:Ann10.1", u"kx2:Bo.1", u"kx2:Ann9.1", u"kx2:Ann.1"};
    AddUsers(4, [&](CUserTestUser* user, uint32_t i) { user->name = names[i - 1]; });
    EXPECT_EQ(SortedIds(UserNameGridCellProc, UserCellCompareName, InitInGroup<INameGridCell>()),
              (std::vector<uint32_t>{4, 3, 1, 2}));
}

// A missing cell, or a frame of another class, sorts after every cell.
TEST_F(UsrGridCellTest, MissingCellsSortLast) {
    AddUsers(1, [](CUserTestUser* user, uint32_t) { user->points = 5; });
    const uint32_t cell = MakeCell(UserAchPointsGridCellProc);
    CtlInstanceFromFrame<IAchPointsGridCell>(cell)->Init(m_portal.users[0].get());
    // A valid frame that is never bound. The points comparison has to turn it down by class,
    // before it reads any value from it.
    const uint32_t other = MakeCell(UserLevelGridCellProc, 2);
    EXPECT_EQ(UserCellCompareAchPoints(cell, 0), -1);
    EXPECT_EQ(UserCellCompareAchPoints(0, cell), 1);
    EXPECT_EQ(UserCellCompareAchPoints(0, 0), 0);
    EXPECT_EQ(UserCellCompareAchPoints(other, cell), 1);
    // Neither frame is a text cell, so both count as missing and tie.
    EXPECT_EQ(UserCellCompareText(cell, other), 0);
}

// A cell watches its user while bound, tells its owner of what changed
// and of nothing else, and after the portal dropped the user keeps its
// last value.
TEST_F(UsrGridCellTest, WatchesItsUserAndTellsItsOwnerOfChanges) {
    // The watch field holds the exact bits expected on the user once bound: 1 for status, 4 for
    // app data, 5 for both, in line with the cells' WATCH masks. The report is the portal call
    // that should make the cell look again.
    struct Case {
        const char* name;
        FFrameProc proc;
        int32_t watch;
        std::function<void(uint32_t, PortalClient::IUser*)> init;
        std::function<void(CUserTestUser*)> change;
        std::function<void(PortalClient::IContextNotify*, PortalClient::IUser*)> report;
    };
    // The report names do not tell which value they carry: C goes with points, B with level and A
    // with profession. The status case binds with a null group and must still show the user's
    // status.
    const Case cases[] = {
        {"status", UserStatusGridCellProc, 1, InitInGroup<IStatusGridCell>(),
         [](CUserTestUser* u) { u->status = 1; }, [](auto* n, auto* u) { n->OnUserStatusChanged(u); }},
        {"looking for group", UserLfgGridCellProc, 5, InitOne<ILfgGridCell>(),
         [](CUserTestUser* u) { u->status = 3; }, [](auto* n, auto* u) { n->OnUserStatusChanged(u); }},
        {"points", UserAchPointsGridCellProc, 4, InitOne<IAchPointsGridCell>(),
         [](CUserTestUser* u) { u->points = 77; }, [](auto* n, auto* u) { n->OnUserCraftValueC(u); }},
        {"level", UserLevelGridCellProc, 4, InitOne<INumberGridCell>(), [](CUserTestUser* u) { u->level = 7; },
         [](auto* n, auto* u) { n->OnUserCraftValueB(u); }},
        {"profession", UserProfGridCellProc, 4, InitOne<INumberGridCell>(),
         [](CUserTestUser* u) { u->profession = 2; }, [](auto* n, auto* u) { n->OnUserCraftValueA(u); }},
        {"craft", UserCraftGridCellProc, 4,
         [](uint32_t cell, PortalClient::IUser* u) { CtlInstanceFromFrame<ICraftGridCell>(cell)->Init(u, 0); },
         [](CUserTestUser* u) { u->disciplines[0] = 2, u->ratings[0] = 9; },
         [](auto* n, auto* u) { n->OnUserDisciplinesChanged(u); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_portal.users.clear();
        CUserTestUser* user = m_portal.AddUser(1, u"kx2:Ann.1");
        CUserTestUser* other = m_portal.AddUser(2, u"kx2:Bo.1");
        const uint32_t cell = MakeCell(c.proc, 3);
        c.init(cell, user);
        Advance();
        EXPECT_EQ(user->watch, c.watch);
        EXPECT_EQ(CtlInstanceFromFrame<IUserCell>(cell)->GetUser(), user);
        // Binding may already have told the owner, so those notices are dropped before counting.
        m_owner.heard.clear();
        // Two reports that must stay silent: one about another user whose value did change, and
        // one about the bound user while his value is the same.
        c.change(other);
        m_portal.Tell([&](auto* n) { c.report(n, other); });
        m_portal.Tell([&](auto* n) { c.report(n, user); });
        Advance();
        EXPECT_TRUE(m_owner.heard.empty()) << "nothing changed";
        c.change(user);
        m_portal.Tell([&](auto* n) { c.report(n, user); });
        Advance();
        // Exactly one notice, with the code 3 given to MakeCell.
        EXPECT_EQ(m_owner.heard, std::vector<uint32_t>{3});

        // The portal only reports the removal here; m_portal.users still owns the object, so its
        // watch can be read afterwards. The cell must let go of the user at once, not when it is
        // destroyed.
        m_portal.Tell([&](auto* n) { n->OnUserRemoved(user); });
        EXPECT_EQ(user->watch, 0);
        EXPECT_EQ(CtlInstanceFromFrame<IUserCell>(cell)->GetUser(), nullptr);
        FrameDestroy(cell);
        EXPECT_EQ(user->watch, 0) << "released once";
        EXPECT_TRUE(m_portal.listeners.empty());
    }
}

// The values each cell shows, the unknown ones with the unknown text.
TEST_F(UsrGridCellTest, ShowsItsValueOrTheUnknownText) {
    CUserTestUser* user = m_portal.AddUser(1, u"kx2:Ann.1");
    // One user serves all the cases and keeps what earlier ones set. The rating of 400 is
    // therefore still there in "no discipline", which shows that a rating without a discipline is
    // not displayed.
    struct Case {
        const char* name;
        FFrameProc proc;
        std::function<void(CUserTestUser*)> set;
        std::function<void(uint32_t)> init;
        const char* shown;
    };
    const auto initOne = [&](uint32_t cell) { CtlInstanceFromFrame<INumberGridCell>(cell)->Init(user); };
    const Case cases[] = {
        {"points", UserAchPointsGridCellProc, [](auto* u) { u->points = 1200; },
         [&](uint32_t cell) { CtlInstanceFromFrame<IAchPointsGridCell>(cell)->Init(user); }, "49780(n1=1200)"},
        {"unknown points", UserAchPointsGridCellProc, [](auto* u) { u->points = -1; },
         [&](uint32_t cell) { CtlInstanceFromFrame<IAchPointsGridCell>(cell)->Init(user); }, "49789"},
        {"level", UserLevelGridCellProc, [](auto* u) { u->level = 80; }, initOne, "49780(n1=80)"},
        {"no level", UserLevelGridCellProc, [](auto* u) { u->level = 0; }, initOne, "49789"},
        {"rating", UserCraftGridCellProc, [](auto* u) { u->disciplines[0] = 5, u->ratings[0] = 400; },
         [&](uint32_t cell) { CtlInstanceFromFrame<ICraftGridCell>(cell)->Init(user, 0); }, "49780(n1=400)"},
        {"no discipline", UserCraftGridCellProc, [](auto* u) { u->disciplines[0] = 8; },
         [&](uint32_t cell) { CtlInstanceFromFrame<ICraftGridCell>(cell)->Init(user, 0); }, "49789"},
        {"a discipline past the table", UserCraftGridCellProc, [](auto* u) { u->disciplines[0] = 200; },
         [&](uint32_t cell) { CtlInstanceFromFrame<ICraftGridCell>(cell)->Init(user, 0); }, "49789"},
        {"unknown home world", UserShardGridCellProc, [](auto* u) { u->homeWorld = 1001; },
         [&](uint32_t cell) { CtlInstanceFromFrame<ITextGridCell>(cell)->Init(user); }, "49789"},
        {"no map", UserLocationGridCellProc, [](auto*) {},
         [&](uint32_t cell) { CtlInstanceFromFrame<ITextGridCell>(cell)->Init(user); }, "49789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is set before the cell exists, so this checks what Init shows by itself,
        // without any report from the portal.
        c.set(user);
        const uint32_t cell = MakeCell(c.proc);
        c.init(cell);
        Advance();
        // The text sits in the cell's child 0. A number appears as its text id with the value as
        // n1, an unknown one as the bare id.
        EXPECT_EQ(Shown(FrameGetChild(cell, 0)), c.shown);
        FrameDestroy(cell);
    }
}

// A craft cell refuses a discipline index it does not track; every cell
// refuses to bind no user.
TEST_F(UsrGridCellTest, RefusesBadBindings) {
    CUserTestUser* user = m_portal.AddUser(1, u"kx2:Ann.1");
    CLogCatcher log;
    const uint32_t craft = MakeCell(UserCraftGridCellProc);
    // The user's tracked disciplines have the indexes 0 and 1, so 2 is the first one past the end.
    // The cell has to stay unbound and answer with no discipline.
    CtlInstanceFromFrame<ICraftGridCell>(craft)->Init(user, 2);
    EXPECT_EQ(CtlInstanceFromFrame<IUserCell>(craft)->GetUser(), nullptr);
    EXPECT_EQ(CtlInstanceFromFrame<ICraftGridCell>(craft)->GetDiscipline(), PortalClient::PORTAL_DISCIPLINE_NONE);
    const uint32_t level = MakeCell(UserLevelGridCellProc, 2);
    CtlInstanceFromFrame<INumberGridCell>(level)->Init(nullptr);
    EXPECT_EQ(CtlInstanceFromFrame<IUserCell>(level)->GetUser(), nullptr);
    // One error for each refused Init. The watch below stays 0, so a refusal must come before the
    // user is watched.
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_EQ(user->watch, 0);
}

// In a guild: a member without a real role shows no status and a grey
// name; one who does not represent the guild is crossed out; the cells
// follow the guild's member reports.
TEST_F(UsrGridCellTest, GroupMembersWithoutARealRoleShowNoStatus) {
    CUserTestUser* user = m_portal.AddUser(1, u"kx2:Ann.1");
    m_group = std::make_unique<CUserTestGroup>(9);
    m_group->roles[user] = &m_invited;
    const uint32_t status = MakeCell(UserStatusGridCellProc);
    CtlInstanceFromFrame<IStatusGridCell>(status)->Init(user, m_group.get());
    // The icon is read directly after Init and after each report, with no Advance between, so the
    // cell has to pass changes on to its child at once.
    const IStatus* icon = CtlInstanceFromFrame<IStatus>(FrameGetChild(status, 0));
    EXPECT_EQ(CtlInstanceFromFrame<IStatusGridCell>(status)->GetSortValue(), USER_STATUS_NONE);
    EXPECT_EQ(icon->GetStatus(), USER_STATUS_NONE);
    EXPECT_EQ(icon->GetFlags(), USER_STATUS_FLAG_NOT_REPRESENTING);

    m_group->roles[user] = &m_member;
    // The group was made with id 9, so the user now represents it. The one join report must bring
    // both the new role and the cleared flag.
    user->guild[0] = 9;
    m_portal.TellGroup([&](auto* n) { n->OnGroupMemberJoined(m_group.get(), user); });
    EXPECT_EQ(icon->GetStatus(), PortalClient::PORTAL_STATUS_ONLINE);
    EXPECT_EQ(icon->GetFlags(), 0u);

    CUserTestGroup otherGroup(10);
    // The role changes but the report names group 10. A cell that failed to check the group would
    // refresh, find the invited role and drop to no status.
    m_group->roles[user] = &m_invited;
    m_portal.TellGroup([&](auto* n) { n->OnGroupMemberLeft(&otherGroup, user, u"member"); });
    EXPECT_EQ(icon->GetStatus(), PortalClient::PORTAL_STATUS_ONLINE) << "another group's report";
    FrameDestroy(status);
    EXPECT_TRUE(m_portal.groupListeners.empty());
}

// The roster's columns: each id once, each with its cell class and its
// comparison, text headers or icons.
TEST_F(UsrGridCellTest, RosterColumnsHaveOneCellClassAndOrderEach) {
    std::vector<uint32_t> ids;
    for (const UserColumn& column : UserRosterColumns()) {
        SCOPED_TRACE(column.columnId);
        ids.push_back(column.columnId);
        EXPECT_TRUE(column.cellProc);
        EXPECT_TRUE(column.compare);
        // A column may have a header text or an icon but not both. Having neither passes.
        EXPECT_FALSE(column.headerTextId && column.headerIconFileId);
    }
    // adjacent_find only sees equal neighbours, so the ids are sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    // Ties the second tracked discipline to position 6; moving columns in the roster means
    // changing this index too.
    EXPECT_EQ(UserRosterColumns()[6].disciplineIndex, 1u);
}

}  // namespace
