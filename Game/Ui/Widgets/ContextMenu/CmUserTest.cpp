// The user menu: which entries show for who the user is, where the player
// is, the relation, the online state and the style; the facts read from the
// portal; what each entry asks for; a menu without entries closing at once.

#include "Game/Ui/Widgets/ContextMenu/CmUser.h"

#include "Engine/Frame/FrameInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using CmTest::Bits;
using CmTest::CContact;
using CmTest::CUser;
using CmTest::Id;

// Three people take part: user 1 is the player, Bo (2) an online mutual friend and Cy (3) an
// offline stranger without a contact entry. The portal's lists hold pointers to the members below,
// so those members are what the menu code sees as portal data.
class CmUserTest : public CmTest::CMenuTestBase {
protected:
    void SetUp() override {
        CMenuTestBase::SetUp();
        // Assigned after the base is set up and as whole lists, so Bo and Cy are the only users
        // and Bo's is the only contact a test starts with.
        m_portal.users = {&m_bo, &m_cy};
        m_portal.contacts = {&m_boContact};
    }
    // Opens at child code 1 of the owner frame and at the point (200, 400), which later checks
    // rely on. Advance runs before the id is handed back, so a test looks at the menu after that
    // step. The id is 0 when there was nothing to show.
    uint32_t Open(const Guid& id, const char16_t* name, bool full = false) {
        const uint32_t menu = UserMenuOpen(m_owner, 1, {200, 400}, id, name, m_withOwner ? &m_notify : nullptr, full);
        Advance();
        return menu;
    }

    // Counts its calls, so a test can tell one command from none or two.
    class COwner final : public Ui::IUserMenuNotify {
    public:
        void OnUserMenuOwnerCommand() override { ++commands; }
        int commands = 0;
    };

    CUser m_bo{2, u"kx2:Bo.2222", PortalClient::PORTAL_STATUS_ONLINE};
    CUser m_cy{3, u"kx2:Cy.3333", PortalClient::PORTAL_STATUS_OFFLINE};
    CContact m_boContact{Id(2), u"kx2:Bo.2222", PortalClient::PORTAL_CONTACT_KIND_MUTUAL,
                         PortalClient::PORTAL_STATUS_ONLINE};
    COwner m_notify;
    // A test clears this to open the menu with a null notify.
    bool m_withOwner = true;
};

}  // namespace

// Calls the mask rule directly, without portal or frames, so each row sets every fact by hand. The
// bits are the codes the menu gives its entries: 1 add friend, 2 remove friend, 3 mail, 4 the
// owner's command, 6 block, 7 unblock.
TEST(CmUserMaskTest, EntriesByUserPlaceRelationOnlineStateAndStyle) {
    using namespace PortalClient;
    struct Case {
        const char* name;
        // Filled by position, so the rows depend on the field order of UserMenuFacts. Two rows
        // show one rule: a stranger in the full variant gets 1 and 4 beside 0, 3, 5 and 6, while
        // the demo takes 1 and 4 away again although full stays set.
        UserMenuFacts facts;
        uint32_t expected;
    };
    // self, in world, full, demo, online, contact, kind, tournament
    const Case cases[] = {
        {"myself", {true, true, true, false, true, true, PORTAL_CONTACT_KIND_MUTUAL, false}, 0},
        {"myself with a tournament", {true, true, true, false, true, false, 0, true}, Bits({8})},
        {"a stranger online in the world", {false, true, false, false, true, false, 0, false}, Bits({0, 3, 5, 6})},
        {"a stranger in the full variant", {false, true, true, false, true, false, 0, false},
         Bits({0, 1, 3, 4, 5, 6})},
        {"outside the world", {false, false, true, false, true, false, 0, false}, Bits({1, 4, 6})},
        {"in the demo", {false, true, true, true, true, false, 0, false}, Bits({0, 3, 5, 6})},
        {"an offline friend in the full variant", {false, true, true, false, false, true, PORTAL_CONTACT_KIND_FOLLOWING, false},
         Bits({2, 3, 4, 6})},
        {"a follower is no friend", {false, false, true, false, false, true, PORTAL_CONTACT_KIND_FOLLOWER, false},
         Bits({1, 4, 6})},
        {"a blocked user", {false, false, false, false, false, true, PORTAL_CONTACT_KIND_BLOCKED, false}, Bits({7})},
        {"a tournament needs the user online", {false, false, false, false, false, false, 0, true}, Bits({6})},
        {"a tournament player online", {false, false, false, false, true, false, 0, true}, Bits({6, 8})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UserMenuEntryMask(c.facts), c.expected);
    }
}

TEST_F(CmUserTest, TheFactsComeFromThePortalTheViewAndTheCommandLine) {
    // The second argument comes back as the full fact; the others are looked up.
    UserMenuFacts bo = UserMenuGatherFacts(Id(2), true);
    EXPECT_FALSE(bo.self);
    EXPECT_TRUE(bo.inWorld);
    EXPECT_TRUE(bo.full);
    EXPECT_TRUE(bo.online);
    EXPECT_TRUE(bo.hasContact);
    EXPECT_EQ(bo.contactKind, uint32_t(PortalClient::PORTAL_CONTACT_KIND_MUTUAL));
    EXPECT_FALSE(bo.hasTournament);

    EXPECT_TRUE(UserMenuGatherFacts(Id(1), false).self);
    EXPECT_FALSE(UserMenuGatherFacts(Id(3), false).online);
    // A user the portal knows only as a contact: the contact's status.
    CContact dee{Id(4), u"kx2:Dee.4444", PortalClient::PORTAL_CONTACT_KIND_BLOCKED, PortalClient::PORTAL_STATUS_AWAY};
    // AWAY counts as online here. The list keeps only the address, so dee has to outlive the
    // lookups.
    m_portal.contacts.push_back(&dee);
    EXPECT_TRUE(UserMenuGatherFacts(Id(4), false).online);
    // Nobody at all: offline, no contact; the zero id is never myself.
    const UserMenuFacts nobody = UserMenuGatherFacts(Id(0), false);
    EXPECT_FALSE(nobody.online || nobody.hasContact || nobody.self);

    // Changed only after the inWorld check above, which needs the fixture's starting scene.
    SetScene(VIEW_CHAR_SELECT);
    EXPECT_FALSE(UserMenuGatherFacts(Id(2), false).inWorld);
    SetArgs({"Kx2", "-demo"});
    EXPECT_TRUE(UserMenuGatherFacts(Id(2), false).demo);
}

TEST_F(CmUserTest, TheMenuShowsItsEntriesInOrderBesideThePoint) {
    const uint32_t menu = Open(Id(3), u"kx2:Cy.3333", true);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(FrameGetChild(m_owner, 1), menu);
    // An offline stranger: add friend, owner's command, mail, block.
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{1, 4, 3, 6}));
    EXPECT_TRUE(Disabled(menu).empty());
    // The menu's left edge sits on the point's x and its y1 edge on the point's y.
    const FrameRect placed = FrameGetRect(menu);
    EXPECT_EQ(placed.x0, 200);
    EXPECT_EQ(placed.y1, 400);
    // Entry 1 comes first and entry 6 last, and the first has the greater y0: the list runs from
    // high y to low y.
    EXPECT_GT(FrameGetRect(FrameGetChild(menu, 1)).y0, FrameGetRect(FrameGetChild(menu, 6)).y0);
}

// Even the full variant gives the player no entries on themselves, so opening answers 0 and leaves
// no frame under child code 1.
TEST_F(CmUserTest, MyOwnNameOpensNothing) {
    EXPECT_EQ(Open(Id(1), u"kx2:Ann.1234", true), 0u);
    EXPECT_EQ(FrameGetChild(m_owner, 1), 0u);
}

TEST_F(CmUserTest, EachEntryAsksForItsRequestAndTheMenuCloses) {
    struct Case {
        const char* name;
        // 0 means the user has no known id; that row has to ask by name.
        uint8_t user;
        const char16_t* userName;
        bool full;
        uint32_t code;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"invite", 2, u"kx2:Bo.2222", false, USER_MENU_INVITE_TO_PARTY, {"InviteToParty 2"}},
        {"whisper", 2, u"kx2:Bo.2222", false, USER_MENU_WHISPER, {"Whisper 2 kx2:Bo.2222"}},
        {"whisper by the portal's name", 2, u"", false, USER_MENU_WHISPER, {"Whisper 2 kx2:Bo.2222"}},
        {"mail", 2, u"kx2:Bo.2222", false, USER_MENU_SEND_MAIL, {"Mail to kx2:Bo.2222"}},
        {"remove friend", 2, u"kx2:Bo.2222", true, USER_MENU_REMOVE_FRIEND, {"RemoveContact 2"}},
        {"block", 2, nullptr, false, USER_MENU_BLOCK, {"BlockUser 2"}},
        {"add friend by id", 3, u"kx2:Cy.3333", true, USER_MENU_ADD_FRIEND, {"AddFriend 3"}},
        {"add friend known by name only", 0, u"kx2:Eve.5555", true, USER_MENU_ADD_FRIEND, {"AddFriend kx2:Eve.5555"}},
    };
    // Every round uses the same owner and child code, so the last check in the loop also makes
    // sure the place is free for the next menu.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t menu = Open(Id(c.user), c.userName, c.full);
        // Ends the test here, so that a missing entry is reported as such and not as a missing
        // request.
        ASSERT_NE(FrameGetChild(menu, c.code), 0u);
        Choose(menu, c.code);
        // Compares the whole list, so an extra request fails as well as a missing one.
        EXPECT_EQ(Take(), c.expected);
        EXPECT_FALSE(FrameIsValid(menu));
    }
    EXPECT_EQ(m_notify.commands, 0);
}

TEST_F(CmUserTest, TheOwnersCommandAndUnblocking) {
    CContact dee{Id(4), u"kx2:Dee.4444", PortalClient::PORTAL_CONTACT_KIND_BLOCKED, 0};
    m_portal.contacts.push_back(&dee);
    uint32_t menu = Open(Id(4), nullptr, true);
    // A blocked contact gets unblock (7) where others get block (6), and add friend stays on
    // offer.
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{1, 4, 3, 7}));
    Choose(menu, USER_MENU_OWNER_COMMAND);
    EXPECT_EQ(m_notify.commands, 1);
    EXPECT_FALSE(FrameIsValid(menu));
    menu = Open(Id(4), nullptr, true);
    Choose(menu, USER_MENU_UNBLOCK);
    // Unblocking makes the same request as removing a friend. Nothing was taken earlier in this
    // test, so a request made by the owner's command would show up here too.
    EXPECT_EQ(Take(), (std::vector<std::string>{"RemoveContact 4"}));

    // Without an owner the command only asserts.
    m_withOwner = false;
    menu = Open(Id(4), nullptr, true);
    // Made after the menu is open, so only the choice itself runs under the catcher.
    CAssertCatcher catcher;
    Choose(menu, USER_MENU_OWNER_COMMAND);
    EXPECT_TRUE(catcher.Saw("FrameIsTFrame()"));
    EXPECT_EQ(m_notify.commands, 1);
}

TEST_F(CmUserTest, OutsideTheWorldNoPartyMailOrWhisper) {
    SetScene(VIEW_CHAR_SELECT);
    // Bo is an online friend and the full variant is asked for, so it is the view alone that
    // removes 0, 3 and 5.
    const uint32_t menu = Open(Id(2), u"kx2:Bo.2222", true);
    EXPECT_EQ(Entries(menu), (std::vector<uint32_t>{4, 2, 6}));
}

TEST_F(CmUserTest, MailToAWindowThatCannotOpenAsksNoMore) {
    // Without a mail window the choice leaves no request behind, yet the menu still closes.
    m_command.mail = nullptr;
    const uint32_t menu = Open(Id(2), u"kx2:Bo.2222");
    Choose(menu, USER_MENU_SEND_MAIL);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(FrameIsValid(menu));
}
