/*
 * Tests the add box alone and then the whole contacts window, both over a test portal. The add box
 * tests send real character and key events and read back the filter texts its owner received and
 * the requests the portal got. The window tests open the page in a real dialog, send it the
 * dialog's messages and look at the list's filter and visible rows. Destroying the dialog has to
 * end every portal listener and the dialog's open state.
 */
#include "Game/Ui/Widgets/Contacts/CntContacts.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Contacts/CntList.h"
#include "Game/Ui/Widgets/Contacts/CntOmni.h"
#include "Game/Ui/Widgets/Contacts/CntStatusSelect.h"
#include "Game/Ui/Widgets/Contacts/CntTestUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Contacts;

class CCntTestOmniOwner final : public IOmniNotify {
public:
    // Keeps every text in order, so a test can see the steps in between and not just the last
    // filter.
    void OnFilterText(uint32_t, const char16_t* text) override { texts.push_back(text); }
    std::vector<std::u16string> texts;
};

class CntOmniTest : public CContactsTestBase {
protected:
    void SetUp() override {
        CContactsTestBase::SetUp();
        // The add box calls its owner through this interface, so the untyped parameter must hold
        // exactly that pointer.
        m_omni = Make(ContactsOmniProc, 0x90, static_cast<IOmniNotify*>(&m_owner));
        FrameSetPosAndSize(m_omni, {100, 300}, {300, 0});
        Advance();
    }
    uint32_t Box() const { return FrameGetChild(m_omni, OMNI_CHILD_EDIT); }
    uint32_t Add() const { return FrameGetChild(m_omni, OMNI_CHILD_ADD); }
    std::u16string Text() const {
        char16_t text[80] = {};
        CtlEditGetText(Box(), text, 80);
        return text;
    }
    // Typed into the focused edit.
    void Type(const std::u16string& text) const {
        // Character events carry no target frame and go to the focus, so the edit inside the box
        // must have it first.
        FrameSetFocus(FrameGetChild(Box(), CTL_EDIT_BOX_CHILD_EDIT));
        // One event for each unit, as from a keyboard. Typing "An" therefore has to produce two
        // filter texts.
        for (const char16_t unit : text) {
            const EvtOsKeyPayload payload{unit, 0, 0, 0};
            uint32_t stop = 0;
            const EvtRecord record{EVT_FLAG_LIVE, EVENT_CHAR, sizeof(payload), &stop, nullptr};
            FrameOnCharEvent(&record, &payload);
        }
    }
    // Hands over the texts so far and leaves the record empty for the next step.
    std::vector<std::u16string> Filters() { return std::exchange(m_owner.texts, {}); }

    CCntTestOmniOwner m_owner;
    uint32_t m_omni = 0;
};

constexpr uint32_t kEnterKey = 20;

// Typing filters at once and enables the button exactly while there is
// text; Enter and the button add the name and empty the box, an empty box
// adds nothing.
TEST_F(CntOmniTest, TypingFiltersAndEnterAddsTheName) {
    EXPECT_FALSE(FrameIsEnabled(Add())) << "disabled at creation";
    Type(u"An");
    EXPECT_EQ(Filters(), (std::vector<std::u16string>{u"A", u"An"}));
    EXPECT_TRUE(FrameIsEnabled(Add()));
    PressCode(kEnterKey);
    EXPECT_EQ(m_portal.Take(), std::vector<std::string>{"AddFriend An"});
    EXPECT_EQ(Text(), u"");
    const std::vector<std::u16string> afterAdd = Filters();
    // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
    // How many texts clearing the box reports is left open; only the last one matters.
    ASSERT_FALSE(afterAdd.empty());
    EXPECT_EQ(afterAdd.back(), u"") << "the filter is cleared";
    EXPECT_FALSE(FrameIsEnabled(Add()));
    // Enter and the button are both tried on the empty box before the requests are read, so a
    // single check covers both ways.
    PressCode(kEnterKey);
    CtlBtnClick(Add());
    EXPECT_TRUE(m_portal.Take().empty()) << "nothing to add";
    Type(u"Cy");
    CtlBtnClick(Add());
    EXPECT_EQ(m_portal.Take(), std::vector<std::string>{"AddFriend Cy"});
    EXPECT_EQ(Text(), u"");
}

// A name longer than the box takes stops at its limit.
TEST_F(CntOmniTest, TheNameStopsAtItsLimit) {
    // Ten characters too many are typed one by one, so the limit has to hold against typing and
    // not only when a whole text is set.
    Type(std::u16string(OMNI_NAME_MAX_CHARS + 10, u'x'));
    EXPECT_EQ(Text().size(), OMNI_NAME_MAX_CHARS);
}

class CntContactsTest : public CContactsTestBase {
protected:
    bool WantsArt() const override { return true; }
    void SetUp() override {
        CContactsTestBase::SetUp();
        // Bob is a mutual contact and Cy only a follower, so they fall under different tabs and a
        // wrong filter shows up as the wrong name.
        m_portal.AddContact(m_portal.AddUser(u"Bob", PortalClient::PORTAL_STATUS_ONLINE),
                            PortalClient::PORTAL_CONTACT_KIND_MUTUAL);
        m_portal.AddContact(m_portal.AddUser(u"Cy", PortalClient::PORTAL_STATUS_ONLINE),
                            PortalClient::PORTAL_CONTACT_KIND_FOLLOWER);
        m_dialog = CtlDialogCreate(m_parent, 0xD04, 6, 0, ContactsProc, nullptr);
        FrameSetPosAndSize(m_dialog, {100, 100}, {0, 0});
        Advance();
        m_page = CtlDialogGetPage(m_dialog);
    }
    uint32_t Child(uint32_t childCode) const { return FrameGetChild(m_page, childCode); }
    template <class T>
    void Send(uint32_t msgId, T* payload) const {
        // Sent straight to the page, as the dialog would do it. The dialog's own selected tab does
        // not change by this.
        FrameSendMsg(m_page, msgId, payload, nullptr);
    }

    CList* List() const {
        // Goes on to the concrete list because the tests read its current filter. This holds only
        // while the window makes the list with ContactsListProc.
        return static_cast<CList*>(CtlInstanceFromFrame<IList>(Child(CONTACTS_CHILD_LIST)));
    }
    // The contacts the list shows.
    std::vector<std::u16string> Shown() const {
        // The names come in the order of the portal's contacts, not in the order of the rows, so
        // this tells which contacts pass the filter but nothing about sorting.
        auto* grid = CtlInstanceFromFrame<Ui::ICtlGridView>(FrameGetChild(Child(CONTACTS_CHILD_LIST), LIST_CHILD_GRID));
        std::vector<std::u16string> shown;
        for (PortalClient::IContact* contact : m_portal.contacts) {
            const uint32_t row = grid->GetRowBackgroundFrame(ContactsRowKey(contact->GetSerial()));
            // The grid may have no row for a contact, or have one that is hidden; both count as
            // not shown. Visibility is asked of the background's parent, the row itself.
            if (row && FrameIsShown(FrameGetParent(row)))
                shown.push_back(contact->GetContactName());
        }
        return shown;
    }

    uint32_t m_dialog = 0;
    uint32_t m_page = 0;
};

TEST_F(CntContactsTest, WindowHoldsItsChildrenWithTheOwnNameWithoutPrefix) {
    ASSERT_TRUE(m_page);
    EXPECT_TRUE(FrameTestStyles(Child(CONTACTS_CHILD_STATUS), STATUS_SELECT_STYLE_BOUND));
    // The listeners are kept as IContextNotify pointers. The concrete selector is needed to
    // convert to that same base, as comparing another of its interfaces could give a different
    // address.
    auto* selector = static_cast<CStatusSelect*>(CtlInstanceFromFrame<IStatusSelect>(Child(CONTACTS_CHILD_STATUS)));
    const auto& listeners = m_portal.listeners;
    EXPECT_NE(std::find(listeners.begin(), listeners.end(), static_cast<PortalClient::IContextNotify*>(selector)),
              listeners.end())
        << "the bound selector listens";
    TFArray<char16_t> name;
    CtlTextGetPlainText(Child(CONTACTS_CHILD_NAME), &name);
    EXPECT_EQ(std::u16string(name.Ptr()), u"Ann.1234");
    EXPECT_TRUE(Child(CONTACTS_CHILD_OMNI));
    EXPECT_TRUE(FrameHasClass(Child(CONTACTS_CHILD_LIST), ContactsListProc)) << "the window makes the list";
    EXPECT_TRUE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_CONTACTS));
    EXPECT_EQ(FrameGetNativeSize(m_page), CONTACTS_NATIVE_SIZE);
    // The add box and the list leave room at the right, the list is under
    // the add box.
    const float width = FrameGetSize(m_page).x;
    EXPECT_FLOAT_EQ(FrameGetSize(Child(CONTACTS_CHILD_OMNI)).x, width - CONTACTS_RIGHT_ROOM);
    EXPECT_FLOAT_EQ(FrameGetSize(Child(CONTACTS_CHILD_LIST)).x, width - CONTACTS_RIGHT_ROOM);
    // The list starts at y 0, so its height is also its upper edge. That edge must lie one gap
    // below the add box.
    EXPECT_NEAR(FrameGetPosition(Child(CONTACTS_CHILD_OMNI)).y - CONTACTS_GAP,
                FrameGetSize(Child(CONTACTS_CHILD_LIST)).y, 0.01f);
    FrameDestroy(m_dialog);
    EXPECT_FALSE(UiDialogMgr()->IsDialogOpen(Ui::DIALOG_ID_CONTACTS));
    EXPECT_TRUE(m_portal.listeners.empty());
}

// The dialog's tab message sets the list's filter (a tab past the filters
// is refused); its sizing message keeps the page at least 325 x 337; the
// add box's text reaches the list.
TEST_F(CntContactsTest, TabsSizingAndTextReachTheList) {
    EXPECT_EQ(List()->GetFilter(), LIST_FILTER_FRIENDS) << "the first tab is selected";
    EXPECT_EQ(Shown(), std::vector<std::u16string>{u"Bob"});
    uint32_t tab = 2;
    Send(CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab);
    EXPECT_EQ(List()->GetFilter(), 2u);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{u"Cy"});
    // In place before the bad tab is sent, so that the expected assertion is recorded and the test
    // goes on.
    CAssertCatcher asserts;
    // FILTERS is the first number past the last tab, the nearest value that has to be refused.
    tab = IList::FILTERS;
    Send(CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab);
    EXPECT_TRUE(asserts.Saw("tab < IList::FILTERS"));
    EXPECT_EQ(List()->GetFilter(), 2u);
    struct Case {
        Vec2 proposed, adjusted;
    };
    for (const Case& c : {Case{{100, 900}, {325, 900}}, Case{{400, 200}, {400, 337}}, Case{{10, 10}, {325, 337}}}) {
        Vec2 size = c.proposed;
        Send(CTL_DIALOG_PAGE_MSG_SIZING, &size);
        EXPECT_EQ(size, c.adjusted);
    }
    // Starts at the window's own interface and checks both ends: the dialog's selected tab and the
    // filter that reached the list.
    CtlInstanceFromFrame<Ui::IContacts>(m_page)->ShowLfgTab();
    EXPECT_EQ(CtlDialogGetSelectedTab(m_dialog), LIST_FILTER_LOOKING_FOR_GROUP);
    EXPECT_EQ(List()->GetFilter(), LIST_FILTER_LOOKING_FOR_GROUP);
    // Back to the friends tab, where Bob is listed, so that only the typed text decides whether he
    // is shown.
    tab = LIST_FILTER_FRIENDS;
    Send(CTL_DIALOG_PAGE_MSG_TAB_SELECTED, &tab);
    CtlEditSetText(FrameGetChild(Child(CONTACTS_CHILD_OMNI), OMNI_CHILD_EDIT), u"Bo");
    // The edit's notification is sent by hand after setting the text, which makes the add box read
    // its text and pass it on.
    FrameNotify(FrameGetChild(Child(CONTACTS_CHILD_OMNI), OMNI_CHILD_EDIT), 3, 0, nullptr);
    EXPECT_EQ(Shown(), std::vector<std::u16string>{u"Bob"});
    // "Bx" is as long as "Bo" and shares its first letter, so Bob vanishes only if the whole text
    // is compared.
    CtlEditSetText(FrameGetChild(Child(CONTACTS_CHILD_OMNI), OMNI_CHILD_EDIT), u"Bx");
    FrameNotify(FrameGetChild(Child(CONTACTS_CHILD_OMNI), OMNI_CHILD_EDIT), 3, 0, nullptr);
    EXPECT_TRUE(Shown().empty()) << "the typed text reaches the list";
}

TEST(CntOwnName, EverythingAfterTheFirstColon) {
    // Covers no colon, several colons, an empty name and a colon with nothing after it.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Kx2:Ann.1234", u"Ann.1234"}, {u"Plain", u"Plain"}, {u"a:b:c", u"b:c"}, {u"", u""}, {u":", u""}};
    for (const auto& [name, own] : cases)
        EXPECT_EQ(std::u16string(ContactsOwnName(name)), own);
}

}  // namespace
