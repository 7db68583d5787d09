/*
 * Checks the account prefix cutter and the user tool tip against a fake portal. The fixture adds
 * one user with known values, and each tool tip test builds the tip from that user and reads its
 * rows back by child code. Changing a field of the fake user tells nobody: a test alters the data
 * first and then sends the report through m_portal.Tell, which makes the tip read the user again.
 * Contacts decide between the short and the detailed form.
 */
#include "Game/Ui/Widgets/User/UsrTooltip.h"

#include "Game/Char/ConstChar.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"
#include "Game/Ui/Widgets/User/UsrTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::User;

// The user starts without a contact, so a tip made straight after SetUp has the short form. A test
// that wants the detailed form from the start adds the contact before MakeTip.
class UsrTooltipTest : public CUserTestBase {
protected:
    // The override replaces the base's SetUp for the test framework, so the base is called by
    // hand, and before m_portal is used.
    void SetUp() override {
        CUserTestBase::SetUp();
        m_user = m_portal.AddUser(7, u"kx2:Ann.1234");
        m_user->character = u"Kell";
        m_user->profession = CHAR_PROFESSION_RANGER;
        m_user->level = 80;
        m_user->points = 1500;
        m_user->status = PortalClient::PORTAL_STATUS_AWAY;
    }
    uint32_t MakeTip(PortalClient::IUser* user) { return Make(UserTooltipProc, 0, user); }
    static bool Details(uint32_t tip) { return CtlInstanceFromFrame<IUserTooltip>(tip)->ShowsDetails(); }
    // Reads the status value held by the child control, so the checks do not depend on its icon or
    // wording.
    static uint32_t StatusOf(uint32_t tip, uint32_t code) {
        return CtlInstanceFromFrame<IStatus>(FrameGetChild(tip, code))->GetStatus();
    }

    CUserTestUser* m_user = nullptr;
};

// A scope prefix is cut only when its colon lies among the first 8
// characters.
TEST_F(UsrTooltipTest, AccountNameLosesAShortPrefixOnly) {
    const struct {
        const char16_t* name;
        const char16_t* shown;
    } cases[] = {
        {u"kx2:Ann.1234", u"Ann.1234"}, {u"Ann.1234", u"Ann.1234"},   {u":Ann", u"Ann"},
        {u"1234567:Ann", u"Ann"},       {u"12345678:Ann", u"12345678:Ann"}, {u"a:b:c", u"b:c"},
        {u"", u""},
    };
    // The limit lies between two cases: in "1234567:Ann" the colon is the eighth character and the
    // prefix goes, in "12345678:Ann" it is the ninth and the name stays whole. "a:b:c" loses the
    // part up to its first colon only.
    for (const auto& c : cases)
        EXPECT_EQ(std::u16string(UserStripPrefix(c.name)), c.shown);
    EXPECT_EQ(std::u16string(UserStripPrefix(nullptr)), u"");
}

// The detailed rows show for a close contact with a character only.
TEST_F(UsrTooltipTest, DetailsShowForACloseContactWithACharacter) {
    struct Case {
        const char* name;
        int32_t kind;  // -1: no contact
        bool character;
        bool details;
    };
    const Case cases[] = {
        {"no contact", -1, true, false},
        {"following", PortalClient::PORTAL_CONTACT_KIND_FOLLOWING, true, false},
        {"mutual", PortalClient::PORTAL_CONTACT_KIND_MUTUAL, true, true},
        {"mutual, no character", PortalClient::PORTAL_CONTACT_KIND_MUTUAL, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one portal and one user, so a contact left from the case before would
        // change the form of this one.
        m_portal.contacts.clear();
        if (c.kind >= 0)
            m_portal.AddContact(m_user, uint32_t(c.kind));
        // An empty name stands for a user without a character.
        m_user->character = c.character ? u"Kell" : u"";
        const uint32_t tip = MakeTip(m_user);
        EXPECT_EQ(Details(tip), c.details);
        EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_ACCOUNT)), "Ann.1234");
        EXPECT_EQ(StatusOf(tip, USER_TOOLTIP_CHILD_STATUS_ICON), PortalClient::PORTAL_STATUS_AWAY);
        EXPECT_EQ(StatusOf(tip, USER_TOOLTIP_CHILD_STATUS_NAME), PortalClient::PORTAL_STATUS_AWAY);
        for (uint32_t code : {USER_TOOLTIP_CHILD_POINTS, USER_TOOLTIP_CHILD_SEPARATOR, USER_TOOLTIP_CHILD_CHARACTER,
                              USER_TOOLTIP_CHILD_PROFESSION, USER_TOOLTIP_CHILD_LOCATION})
            EXPECT_EQ(FrameIsShown(FrameGetChild(tip, code)), c.details) << code;
        if (c.details) {
            // A coded text is rendered as its id with its parameters in brackets: 1500 points give
            // text 49780 with n1=1500. The character name has no id because it is shown as it
            // stands.
            EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_POINTS)), "49780(n1=1500)");
            EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_CHARACTER)), "Kell");
            EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_PROFESSION)),
                      "47325(n1=80,s1=[" + Rendered(CharProfessionGetName(CHAR_PROFESSION_RANGER)) + "])");
            // The fixture gives no location, and the row then shows text 49789, the same one that
            // stands in for bad data in BadDataShowsWhatItCan.
            EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_LOCATION)), "49789");
        }
        FrameDestroy(tip);
    }
}

// The detailed form is taller and at least as wide, and its rows lie
// under the top row.
TEST_F(UsrTooltipTest, DetailsGrowTheToolTipBelowItsTopRow) {
    const uint32_t shortTip = MakeTip(m_user);
    // Measured before the contact exists, so this is the size of the short form.
    const Vec2 shortSize = FrameGetNativeSize(shortTip);
    m_portal.AddContact(m_user, PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
    const uint32_t tip = MakeTip(m_user);
    const Vec2 size = FrameGetNativeSize(tip);
    EXPECT_GT(size.y, shortSize.y);
    EXPECT_GE(size.x, shortSize.x);
    FrameSetPosAndSize(tip, {100, 300}, size);
    Advance();
    const float top = FrameGetPosition(FrameGetChild(tip, USER_TOOLTIP_CHILD_ACCOUNT)).y;
    // Here y grows upwards, so a lower row has a smaller y. Each row is compared with the one
    // before it, starting from the account row, which proves the order of the rows as well as
    // their place under the top.
    float above = top;
    for (uint32_t code : {USER_TOOLTIP_CHILD_STATUS_NAME, USER_TOOLTIP_CHILD_CHARACTER, USER_TOOLTIP_CHILD_PROFESSION,
                          USER_TOOLTIP_CHILD_LOCATION}) {
        const float y = FrameGetPosition(FrameGetChild(tip, code)).y;
        EXPECT_LT(y, above) << code;
        above = y;
    }
}

// The tool tip follows its user's reports and switches form when the
// user becomes a close contact; reports of others change nothing.
TEST_F(UsrTooltipTest, FollowsItsUsersReports) {
    CUserTestUser* other = m_portal.AddUser(8, u"kx2:Bo.1");
    const uint32_t tip = MakeTip(m_user);
    // The new status is set before the report about the other user. A tip that refreshed on any
    // report would show ONLINE at the next check, so AWAY proves that it looked at whom the report
    // was about.
    m_user->status = PortalClient::PORTAL_STATUS_ONLINE;
    m_portal.Tell([&](auto* n) { n->OnUserStatusChanged(other); });
    EXPECT_EQ(StatusOf(tip, USER_TOOLTIP_CHILD_STATUS_NAME), PortalClient::PORTAL_STATUS_AWAY);
    m_portal.Tell([&](auto* n) { n->OnUserStatusChanged(m_user); });
    EXPECT_EQ(StatusOf(tip, USER_TOOLTIP_CHILD_STATUS_ICON), PortalClient::PORTAL_STATUS_ONLINE);
    EXPECT_EQ(StatusOf(tip, USER_TOOLTIP_CHILD_STATUS_NAME), PortalClient::PORTAL_STATUS_ONLINE);

    PortalClient::IContact* contact = m_portal.AddContact(m_user, PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
    m_portal.Tell([&](auto* n) { n->OnContactAdded(contact); });
    EXPECT_TRUE(Details(tip));
    m_user->points = 42;
    m_portal.Tell([&](auto* n) { n->OnUserCraftValueC(m_user); });
    Advance();
    EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_POINTS)), "49780(n1=42)");
    m_user->level = 12;
    m_portal.Tell([&](auto* n) { n->OnUserCraftValueB(m_user); });
    Advance();
    // The first 13 characters hold the text id, the level and the start of the name parameter, so
    // the profession's name plays no part here.
    EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_PROFESSION)).substr(0, 13), "47325(n1=12,s");
    // The portal tells of a removal before the contact goes.
    m_portal.Tell([&](auto* n) { n->OnContactRemoved(contact); });
    // The contact is still in the portal's list at this point, so the tip has to leave out the
    // contact named by the report to fall back to the short form.
    EXPECT_FALSE(Details(tip));
    FrameDestroy(tip);
    // A listener left behind would have the portal call a destroyed instance on its next report.
    EXPECT_TRUE(m_portal.listeners.empty()) << "the tool tip stopped listening";
}

// A profession the table does not know, unknown points and a user gone
// from the portal leave the tool tip standing with what it can show.
TEST_F(UsrTooltipTest, BadDataShowsWhatItCan) {
    m_portal.AddContact(m_user, PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
    m_user->profession = 42;
    m_user->points = -1;
    // Stands before MakeTip so that it counts asserts raised while the tip is built; odd portal
    // data must not raise one.
    CAssertCatcher asserts;
    const uint32_t tip = MakeTip(m_user);
    // Only the unknown part is replaced: the level 80 stays, and text 49789 takes the place of the
    // profession's name inside it.
    EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_PROFESSION)), "47325(n1=80,s1=[49789])");
    EXPECT_EQ(Shown(FrameGetChild(tip, USER_TOOLTIP_CHILD_POINTS)), "49789");
    EXPECT_EQ(asserts.Count(), 0u);
}

// Without a user the tool tip says so and stays empty.
TEST_F(UsrTooltipTest, NoUserIsAnErrorLine) {
    CLogCatcher log;
    const uint32_t tip = MakeTip(nullptr);
    EXPECT_TRUE(FrameIsValid(tip));
    // The account row belongs to both forms, so its absence shows that no rows were made.
    EXPECT_FALSE(FrameGetChild(tip, USER_TOOLTIP_CHILD_ACCOUNT));
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
}

}  // namespace
