/*
 * Drives the name widget against a fake portal and compares the rendered coded text, where 49787
 * carries one name, 90551 a name and a character name, and 49800 stands for an unknown id. Changes
 * are made in two steps: the test edits the portal's data, then calls Tell so that the listeners
 * hear of it. Advance has to run before the shown text or the owner's list is checked.
 */
#include "Game/Ui/Widgets/User/UsrName.h"

#include "Game/Ui/Widgets/User/UsrTestUtil.h"

#include <gtest/gtest.h>

namespace {

using Ui::User::IName;

// Records the child code of every notice, so a test can check both how many came and from which
// child.
class CNameTestOwner final : public Ui::User::INameNotify {
public:
    void OnNameChanged(uint32_t childCode) override { heard.push_back(childCode); }
    std::vector<uint32_t> heard;
};

class UsrNameTest : public CUserTestBase {
protected:
    // The last argument, 4, is the child code that the owner later finds in its list.
    uint32_t MakeName() { return Make(UserNameProc, FRAME_STYLE_NOTIFY, static_cast<Ui::User::INameNotify*>(&m_owner), 4); }
    static IName* Name(uint32_t frame) { return CtlInstanceFromFrame<IName>(frame); }
    // Narrows character by character, which is enough for the plain ASCII texts used here. The
    // longest expected text has 27 characters, well within the 64 of the buffer.
    static std::string TextOf(uint32_t frame) {
        char16_t text[64];
        Name(frame)->GetText(text, 64);
        const std::u16string shown(text);
        return std::string(shown.begin(), shown.end());
    }

    CNameTestOwner m_owner;
};

// The contact's nickname wins over the account name, the character name
// comes after either, and an id nobody knows has the unknown text.
TEST_F(UsrNameTest, ShowsTheContactsNameElseTheAccountsWithTheCharacter) {
    struct Case {
        const char* name;
        bool user;
        const char16_t* character;
        const char16_t* nickname;  // null: no contact
        const char* shown;
    };
    const Case cases[] = {
        {"account", true, u"", nullptr, "49787(l1='Ann')"},
        {"account and character", true, u"Kell", nullptr, "90551(l1='Ann',l2='Kell')"},
        {"nickname", true, u"Kell", u"Annie", "90551(l1='Annie',l2='Kell')"},
        {"contact without a nickname", true, u"", u"", "49787(l1='Ann')"},
        {"nobody", false, u"", nullptr, "49800"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_portal.contacts.clear();
        m_portal.users.clear();
        CUserTestUser* user = m_portal.AddUser(3, u"kx2:Ann.1234");
        user->character = c.character;
        if (c.nickname)
            m_portal.AddContact(user, PortalClient::PORTAL_CONTACT_KIND_MUTUAL)->nickname = c.nickname;
        // Taken before the users are cleared, so the "nobody" case asks for an id that the portal
        // no longer holds.
        Guid id = user->GetId();
        if (!c.user)
            m_portal.users.clear();
        // The same text is checked twice: straight from the function, then through the widget's
        // text control.
        EXPECT_EQ(Rendered(Ui::User::UserNameText(id)), c.shown);
        const uint32_t frame = MakeName();
        Name(frame)->SetUser(id);
        Advance();
        EXPECT_EQ(TextOf(frame), c.shown);
        EXPECT_TRUE(PortalClient::PlGuidEquals(Name(frame)->GetUser(), id));
        FrameDestroy(frame);
    }
}

// The name follows the contacts and the user of its id, tells its owner of
// each new text, and ignores reports of others.
TEST_F(UsrNameTest, FollowsTheContactsAndTheUserOfItsId) {
    CUserTestUser* user = m_portal.AddUser(3, u"kx2:Ann.1234");
    CUserTestUser* other = m_portal.AddUser(4, u"kx2:Bo.1");
    const uint32_t frame = MakeName();
    Name(frame)->SetUser(user->GetId());
    Advance();
    // Drops the notices from creation and SetUser, so that the checks below count new ones only.
    m_owner.heard.clear();

    CUserTestContact* otherContact = m_portal.AddContact(other, PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
    otherContact->nickname = u"Bobby";
    m_portal.Tell([&](auto* n) { n->OnContactAdded(otherContact); });
    Advance();
    // The report reached the widget but names another user, so RefreshFor must not have set the
    // text again.
    EXPECT_TRUE(m_owner.heard.empty());

    CUserTestContact* contact = m_portal.AddContact(user, PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
    contact->nickname = u"Annie";
    m_portal.Tell([&](auto* n) { n->OnContactAdded(contact); });
    Advance();
    EXPECT_EQ(TextOf(frame), "49787(l1='Annie')");
    EXPECT_EQ(m_owner.heard, std::vector<uint32_t>{4});

    user->character = u"Kell";
    m_portal.Tell([&](auto* n) { n->OnUserCharacterNameChanged(user, u""); });
    Advance();
    EXPECT_EQ(TextOf(frame), "90551(l1='Annie',l2='Kell')");

    // The portal tells of a removal before the contact goes.
    m_portal.Tell([&](auto* n) { n->OnContactRemoved(contact); });
    Advance();
    // The contact is still in the portal's list at this point; the account name shows because the
    // callback passes the contact as leaving.
    EXPECT_EQ(TextOf(frame), "90551(l1='Ann',l2='Kell')");
    // Cleared before the rename is told, as that callback names no leaving contact and would find
    // the nickname again.
    m_portal.contacts.clear();
    user->name = u"kx2:Anna.1234";
    m_portal.Tell([&](auto* n) { n->OnUserNameChanged(user); });
    Advance();
    EXPECT_EQ(TextOf(frame), "90551(l1='Anna',l2='Kell')");
    FrameDestroy(frame);
    // Destroying the frame must also take the widget off the portal's listeners, which its
    // destructor does.
    EXPECT_TRUE(m_portal.listeners.empty());
}

// A short buffer gets the start of the text, ended.
TEST_F(UsrNameTest, GetTextCutsToTheBuffer) {
    CUserTestUser* user = m_portal.AddUser(3, u"kx2:Ann.1234");
    const uint32_t frame = MakeName();
    Name(frame)->SetUser(user->GetId());
    Advance();
    // Filled with x so that a missing terminator would show: five characters and the end fill all
    // six places.
    char16_t text[6] = {u'x', u'x', u'x', u'x', u'x', u'x'};
    Name(frame)->GetText(text, 6);
    EXPECT_EQ(std::u16string(text), u"49787");
    Name(frame)->GetText(text, 1);
    EXPECT_EQ(text[0], 0);
}

}  // namespace
