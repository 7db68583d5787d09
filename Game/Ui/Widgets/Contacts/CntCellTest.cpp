/*
 * Builds contact cells over a test portal and checks what they show, how they sort and what they
 * hold of their users. The fixture's Cell makes a cell with m_owner as its notify target and hands
 * it the contact. A test then changes the user, lets the portal report it, and reads the cell back
 * through its interface or its content child. The test portal counts watches by tag and keeps its
 * listeners, so a test can prove that a cell gave back everything it took.
 */
#include "Game/Ui/Widgets/Contacts/CntCell.h"

#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntTestUtil.h"
#include "Game/Ui/Widgets/User/UsrData.h"
#include "Game/Ui/Widgets/User/UsrName.h"
#include "Game/Ui/Widgets/User/UsrStatus.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Ui::Contacts;
using PortalClient::PORTAL_CONTACT_KIND_BLOCKED;
using PortalClient::PORTAL_CONTACT_KIND_MUTUAL;
using PortalClient::PORTAL_STATUS_AWAY;
using PortalClient::PORTAL_STATUS_LOOKING_FOR_GROUP;
using PortalClient::PORTAL_STATUS_OFFLINE;
using PortalClient::PORTAL_STATUS_ONLINE;

// Held takes a tag, and this is the one the cells watch their users under. It has to match the
// cells' own tag, or the watch counts below would be taken for the wrong holder.
constexpr const char* kCellTag = "Game/Ui/Widgets/Contacts/CntCell";

// An owner that counts the cells' reports.
class CCntTestCellOwner final : public Ui::User::IUserCellNotify {
public:
    // The argument is ignored: the tests ask only whether and how often cells reported, not which
    // one did.
    void OnUserCellChanged(uint32_t) override { ++changes; }
    // Reading also resets the count, so each stage of a test sees only the reports made since the
    // last Take.
    int Take() { return std::exchange(changes, 0); }
    int changes = 0;
};

class CntCellTest : public CContactsTestBase {
protected:
    bool WantsArt() const override { return true; }
    void SetUp() override {
        CContactsTestBase::SetUp();
        TextSetDecoder(&m_names);
        // The player's own user has to exist for the party colour, which compares his party with
        // that of the contact's user.
        m_portal.AddOwnUser();
    }
    // A cell of the class for the contact, owned by m_owner.
    uint32_t Cell(FFrameProc proc, PortalClient::IContact& contact) {
        // The owner travels as an untyped parameter, so it is cast to the exact interface the cell
        // expects to find behind that pointer. Every cell gets child code 1 under m_parent, so
        // tests tell cells apart by the returned frame, not by code.
        const uint32_t cell = FrameCreate(m_parent, FRAME_STYLE_NOTIFY, 1, proc,
                                          static_cast<Ui::User::IUserCellNotify*>(&m_owner));
        CtlInstanceFromFrame<IContactCell>(cell)->SetContact(&contact);
        FrameSetPosAndSize(cell, {100, 300}, {200, 0});
        Advance();
        return cell;
    }
    // The sort key as narrow text. Name and location cells have GetSortKey in separate interfaces,
    // so the frame's class decides which one to ask for. Any cell that is no name cell is taken
    // for a location cell: pass only these two kinds. The text is cut to 63 characters and the end
    // mark.
    static std::string Text(uint32_t cell) {
        char16_t text[64] = {};
        if (FrameHasClass(cell, ContactsNameCellProc))
            CtlInstanceFromFrame<INameGridCell>(cell)->GetSortKey(text, 64);
        else
            CtlInstanceFromFrame<ILocationGridCell>(cell)->GetSortKey(text, 64);
        return CntTestNarrow(text);
    }

    CContactsTestDecoder m_names;
    CCntTestCellOwner m_owner;
};

// Each cell watches its user with its own bits while the user is there and
// the cell lives, and lets go when either goes.
TEST_F(CntCellTest, EachCellWatchesItsUserWhileBoth) {
    struct Case {
        FFrameProc proc;
        int bits;
    };
    // The points cell is listed with no bits: it follows the contact like the others but must hold
    // nothing of the user.
    const Case cases[] = {
        {ContactsStatusCellProc, CELL_WATCH_STATUS},   {ContactsLfgCellProc, CELL_WATCH_LFG},
        {ContactsLocationCellProc, CELL_WATCH_LOCATION}, {ContactsNameCellProc, CELL_WATCH_NAME},
        {ContactsAchPointsCellProc, CELL_WATCH_NONE},
    };
    for (const Case& c : cases) {
        CContactsTestUser& user = m_portal.AddUser(u"Kx2:Bo.1", PORTAL_STATUS_ONLINE);
        CContactsTestContact& contact = m_portal.AddContact(user, PORTAL_CONTACT_KIND_MUTUAL);
        const uint32_t cell = Cell(c.proc, contact);
        EXPECT_EQ(user.Held(kCellTag), c.bits);
        // The user goes first and the cell second. The cell lets go when the user leaves, and its
        // own end must then not let go once more, so the total has to read 0 both times.
        m_portal.RemoveUser(user);
        EXPECT_EQ(user.Held(kCellTag), 0) << "the leaving user is let go";
        FrameDestroy(cell);
        EXPECT_EQ(user.Held(kCellTag), 0) << "and not again";

        // The opposite order with a new user: the cell ends while the user is still there, so only
        // the cell's end can release the watch.
        CContactsTestUser& kept = m_portal.AddUser(u"Kx2:Cy.2", PORTAL_STATUS_ONLINE);
        const uint32_t second = Cell(c.proc, m_portal.AddContact(kept, PORTAL_CONTACT_KIND_MUTUAL));
        FrameDestroy(second);
        EXPECT_TRUE(kept.HoldsNone()) << "the cell's end lets go";
    }
    // Both orders have run for all five classes by now, so a listener still registered here would
    // belong to a destroyed cell.
    EXPECT_TRUE(m_portal.listeners.empty());
}

// A contact whose user the portal does not hold: the looking-for-group and
// points cells hide, the location is empty, the status is the contact's
// (offline); once the user comes the cells watch him and fill in, and
// empty again when he goes.
TEST_F(CntCellTest, AContactWithoutItsUserFillsInWhenHeComes) {
    // A chosen id ties the contact to a user who does not exist yet. The user created further down
    // is given the same one.
    const Guid id{500, 0, 0, {}};
    CContactsTestContact& contact = m_portal.AddContact(id, u"Kx2:Late.5", PORTAL_CONTACT_KIND_MUTUAL);
    const uint32_t status = Cell(ContactsStatusCellProc, contact);
    const uint32_t lfg = Cell(ContactsLfgCellProc, contact);
    const uint32_t location = Cell(ContactsLocationCellProc, contact);
    const uint32_t points = Cell(ContactsAchPointsCellProc, contact);
    const uint32_t name = Cell(ContactsNameCellProc, contact);
    EXPECT_EQ(CtlInstanceFromFrame<IStatusGridCell>(status)->GetSortKey(), PORTAL_STATUS_OFFLINE);
    EXPECT_EQ(CtlInstanceFromFrame<Ui::User::IStatus>(FrameGetChild(status, CELL_CHILD_CONTENT))->GetStatus(),
              PORTAL_STATUS_OFFLINE);
    EXPECT_FALSE(FrameIsShown(lfg));
    EXPECT_FALSE(FrameIsShown(points));
    EXPECT_EQ(CtlInstanceFromFrame<IAchPointsGridCell>(points)->GetSortKey(), 0);
    EXPECT_EQ(Text(location), "");
    // The shown name loses both the part up to the colon and the number after the dot:
    // "Kx2:Late.5" becomes "Late".
    EXPECT_EQ(Text(name), "Late") << "the contact's own name";

    // Drops the reports from creating the cells, so that the count below covers only the user's
    // arrival.
    m_owner.Take();
    // The user takes over the contact's id only after AddUser, so the report of his arrival is
    // sent by hand once his id, points and name are in place. Reported with another id, he would
    // not be matched to this contact.
    CContactsTestUser& user = m_portal.AddUser(u"Kx2:Late.5", PORTAL_STATUS_LOOKING_FOR_GROUP);
    user.m_id = id;
    user.points = 1234;
    user.characterName = u"Runner";
    m_portal.Tell([&](PortalClient::IContextNotify* notify) { notify->OnUserAdded(&user); });
    Advance();
    // Held adds up what each cell took instead of merging the bits. With S for status and A for
    // application data the sum is S + (S or A) + A + (S or A), so cells sharing a bit each hold it
    // for themselves. The points cell adds nothing.
    EXPECT_EQ(user.Held(kCellTag), int(CELL_WATCH_STATUS + CELL_WATCH_LFG + CELL_WATCH_LOCATION + CELL_WATCH_NAME));
    EXPECT_EQ(CtlInstanceFromFrame<IStatusGridCell>(status)->GetSortKey(), PORTAL_STATUS_LOOKING_FOR_GROUP);
    EXPECT_TRUE(FrameIsShown(lfg));
    EXPECT_EQ(CtlInstanceFromFrame<ILfgGridCell>(lfg)->GetSortKey(), 1u);
    EXPECT_TRUE(FrameIsShown(points));
    EXPECT_EQ(CtlInstanceFromFrame<IAchPointsGridCell>(points)->GetSortKey(), 1234);
    // A lower bound, because a cell may refresh and report more than once for a single arrival.
    EXPECT_GE(m_owner.Take(), 4) << "every filled cell told its owner";
    // A status change reaches the status cell.
    user.status = PORTAL_STATUS_AWAY;
    m_portal.Changed(&user);
    EXPECT_EQ(CtlInstanceFromFrame<IStatusGridCell>(status)->GetSortKey(), PORTAL_STATUS_AWAY);
    EXPECT_EQ(CtlInstanceFromFrame<ILfgGridCell>(lfg)->GetSortKey(), 0u);
    EXPECT_GT(m_owner.Take(), 0);
    // While the portal tells of his removal it still holds him: the cells
    // show him gone already.
    user.status = PORTAL_STATUS_ONLINE;
    // He was set online just before, so the offline status expected next can come only from the
    // removal and not from his own status.
    m_portal.RemoveUser(user);
    // This looks at the status control inside the cell, which is what the player sees, and not at
    // the cell's sort key.
    EXPECT_EQ(CtlInstanceFromFrame<Ui::User::IStatus>(FrameGetChild(status, CELL_CHILD_CONTENT))->GetStatus(),
              PORTAL_STATUS_OFFLINE);
    EXPECT_FALSE(FrameIsShown(lfg));
    EXPECT_FALSE(FrameIsShown(points));
    EXPECT_TRUE(user.HoldsNone());
}

// Unknown points (and a damaged negative count) sort like none; the points
// text is the number, or the unknown text.
TEST_F(CntCellTest, UnknownPointsSortLikeNone) {
    CContactsTestUser& unknown = m_portal.AddUser(u"Kx2:A.1", PORTAL_STATUS_ONLINE);
    CContactsTestUser& none = m_portal.AddUser(u"Kx2:B.2", PORTAL_STATUS_ONLINE);
    CContactsTestUser& some = m_portal.AddUser(u"Kx2:C.3", PORTAL_STATUS_ONLINE);
    CContactsTestUser& damaged = m_portal.AddUser(u"Kx2:D.4", PORTAL_STATUS_ONLINE);
    unknown.points = Ui::User::USER_POINTS_UNKNOWN, none.points = 0, some.points = 7, damaged.points = -5;
    const uint32_t a = Cell(ContactsAchPointsCellProc, m_portal.AddContact(unknown, PORTAL_CONTACT_KIND_MUTUAL));
    const uint32_t b = Cell(ContactsAchPointsCellProc, m_portal.AddContact(none, PORTAL_CONTACT_KIND_MUTUAL));
    const uint32_t c = Cell(ContactsAchPointsCellProc, m_portal.AddContact(some, PORTAL_CONTACT_KIND_MUTUAL));
    const uint32_t d = Cell(ContactsAchPointsCellProc, m_portal.AddContact(damaged, PORTAL_CONTACT_KIND_MUTUAL));
    // A positive result puts the first cell after the second. Read as unsigned, -5 would be
    // 4294967291 and lead the list; counted as none it ties with 0.
    EXPECT_EQ(ContactsCompareAchPoints(d, b), 0) << "any negative count is none, not a huge number";
    EXPECT_EQ(ContactsCompareAchPoints(a, b), 0);
    EXPECT_EQ(ContactsCompareAchPoints(b, a), 0);
    EXPECT_GT(ContactsCompareAchPoints(a, c), 0) << "more points first";
    EXPECT_LT(ContactsCompareAchPoints(c, b), 0);
    // Frame 0 stands for a row without the cell. Both argument orders are checked here and above,
    // since a sort needs the sign to flip when the two cells are swapped.
    EXPECT_GT(ContactsCompareAchPoints(0, c), 0) << "a missing cell goes last";
    EXPECT_LT(ContactsCompareAchPoints(c, 0), 0);
    const auto shown = [](uint32_t cell) {
        TFArray<char16_t> text;
        CtlTextGetPlainText(FrameGetChild(cell, CELL_CHILD_CONTENT), &text);
        return CntTestNarrow(text.Ptr());
    };
    EXPECT_EQ(shown(a), "") << "the unknown text";
    EXPECT_EQ(shown(c), "7");
}

// Enter stores the typed alias (at most 20 characters) and shows the name
// again; a box that goes without Enter (destroyed, or left with Escape)
// asks for nothing.
TEST_F(CntCellTest, RenamingStoresTheAliasOnlyOnEnter) {
    CContactsTestUser& user = m_portal.AddUser(u"Kx2:Bo.1", PORTAL_STATUS_ONLINE);
    CContactsTestContact& contact = m_portal.AddContact(user, PORTAL_CONTACT_KIND_MUTUAL);
    const uint32_t cell = Cell(ContactsNameCellProc, contact);
    auto* name = CtlInstanceFromFrame<INameGridCell>(cell);
    name->StartRename();
    const uint32_t box = FrameGetChild(cell, CELL_CHILD_RENAME);
    ASSERT_TRUE(box);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(cell, CELL_CHILD_CONTENT)));
    EXPECT_TRUE(FrameHasFocus(FrameGetChild(box, CTL_EDIT_BOX_CHILD_EDIT)));
    EXPECT_GE(FrameGetNativeSize(cell).y, CELL_NAME_MIN_HEIGHT);
    // Destroying the box from outside must bring the name back just as a normal close does, and
    // without a nickname request.
    FrameDestroy(box);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(cell, CELL_CHILD_CONTENT)));
    EXPECT_TRUE(contact.nicknameRequests.empty());
    // The box with the text, left with the edit's notification.
    const auto rename = [&](const char16_t* text, uint32_t notifyId) {
        name->StartRename();
        const uint32_t edit = FrameGetChild(cell, CELL_CHILD_RENAME);
        CtlEditSetText(edit, text);
        // The notification is sent from the edit inside the box, which is where Enter and Escape
        // come from. The box is looked for only after Advance, so the cell need not remove it
        // while the notification is still being handled.
        FrameNotify(FrameGetChild(edit, CTL_EDIT_BOX_CHILD_EDIT), notifyId, 0, nullptr);
        Advance();
        EXPECT_FALSE(FrameGetChild(cell, CELL_CHILD_RENAME)) << notifyId;
        EXPECT_TRUE(FrameIsShown(FrameGetChild(cell, CELL_CHILD_CONTENT))) << notifyId;
    };
    rename(u"Never", CTL_EDIT_NOTIFY_ESCAPE);
    EXPECT_TRUE(contact.nicknameRequests.empty());
    rename(u"Old Friend From The Hills", CTL_EDIT_NOTIFY_ENTER);
    // "Old Friend From The " is exactly 20 characters, so the cut falls after the space and the
    // space is kept. A single entry also proves that the escaped "Never" was not stored.
    EXPECT_EQ(contact.nicknameRequests, std::vector<std::u16string>{u"Old Friend From The "});
}

// The name's colour: orange in the player's party, the name's own for a
// contact that is no blocked one and online, else grey.
TEST_F(CntCellTest, TheNameColourFollowsPartyKindAndStatus) {
    PortalClient::CTestChannel party;
    struct Case {
        uint32_t kind, status;
        bool userInParty, playerInParty;
        uint32_t colour;
    };
    // The fifth case shows that party comes before status: an offline member is still orange. The
    // last shows that the user being in a party is not enough, the player has to share it.
    const Case cases[] = {
        {PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_ONLINE, false, false, CELL_NAME_COLOR_DEFAULT},
        {PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_AWAY, false, false, CELL_NAME_COLOR_DEFAULT},
        {PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_OFFLINE, false, false, CELL_NAME_COLOR_INACTIVE},
        {PORTAL_CONTACT_KIND_BLOCKED, PORTAL_STATUS_ONLINE, false, false, CELL_NAME_COLOR_INACTIVE},
        {PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_OFFLINE, true, true, CELL_NAME_COLOR_PARTY},
        {PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_ONLINE, true, false, CELL_NAME_COLOR_DEFAULT},
    };
    for (const Case& c : cases) {
        CContactsTestUser& user = m_portal.AddUser(u"Kx2:Bo.1", c.status);
        CContactsTestContact& contact = m_portal.AddContact(user, c.kind);
        user.party = c.userInParty ? &party : nullptr;
        user.partyRole = PortalClient::PORTAL_CHANNEL_ROLE_MEMBER;
        // The player's party is set anew in each round, so that a case does not inherit it from
        // the one before.
        m_portal.own.party = c.playerInParty ? &party : nullptr;
        m_portal.own.partyRole = PortalClient::PORTAL_CHANNEL_ROLE_MEMBER;
        EXPECT_EQ(ContactsNameColor(&contact, &user), c.colour) << c.kind << " " << c.status << " " << c.userInParty;
        // Holds in every round, even when the player is in a party: without a user there is no
        // party to share and no one online.
        EXPECT_EQ(ContactsNameColor(&contact, nullptr), CELL_NAME_COLOR_INACTIVE) << "without his user";
    }
    EXPECT_EQ(ContactsNameColor(nullptr, nullptr), CELL_NAME_COLOR_INACTIVE);
    m_portal.own.party = nullptr;
}

// Setting no contact logs one error and leaves the cell hidden. The cell is also made without an
// owner here, so neither the refusal nor the cell's end may rely on having one.
TEST_F(CntCellTest, ACellWithoutAContactIsRefused) {
    CLogCatcher log;
    const uint32_t cell = FrameCreate(m_parent, 0, 1, ContactsLfgCellProc, nullptr);
    CtlInstanceFromFrame<IContactCell>(cell)->SetContact(nullptr);
    EXPECT_EQ(log.Texts(LOG_SEVERITY_ERROR).size(), 1u);
    EXPECT_FALSE(FrameIsShown(cell));
    FrameDestroy(cell);
}

}  // namespace
