// The quick-launch tray: the buttons of each scene in their row, the row
// flags, the clicks and keys, the published anchor points, and the badges
// and attention of the hero, inventory, contacts and mail buttons.

#include "Game/Ui/Widgets/QuickLaunch/QuickLaunchTray.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Comm/CommCliTestUtil.h"
#include "Game/Hint/HintTestUtil.h"
#include "Game/Portal/Cli/PlCliTestUtil.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/DialogManager/DialogManagerTestUtil.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/Common/AlertIcon.h"
#include "Game/Ui/Widgets/Inventory/InvDropTestUtil.h"
#include "Game/Ui/Widgets/Mail/MailTestUtil.h"
#include "Game/Ui/Widgets/QuickLaunch/QlTrayInt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Ui::QuickLaunch {
namespace {

// A contact of a kind whose user has a presence status.
class CTrayTestContact final : public PortalClient::IContact {
public:
    // Kind and status are the two values a test can choose; the other getters answer null, zero or
    // empty, so whatever a badge counts here must come from these two.
    CTrayTestContact(uint32_t kind, uint32_t status) : kind(kind), status(status) {}
    uint32_t GetSerial() override { return 0; }
    PortalClient::IUser* GetUser() override { return nullptr; }
    const Guid& GetTargetUserId() override { return m_id; }
    const char16_t* GetContactName() override { return u""; }
    const char16_t* GetNickname() override { return u""; }
    uint32_t GetKind() override { return kind; }
    uint32_t GetValue() override { return 0; }
    const char16_t* GetDisplayName() override { return u""; }
    uint32_t GetUserStatus() override { return status; }
    uint32_t SetNickname(const char16_t*) override { return 0; }

    uint32_t kind;
    uint32_t status;

private:
    Guid m_id{};
};

// A portal with a signed-in user (or none) and a contact list the test
// sets; it keeps its listeners.
class CTrayTestPortal final : public PortalClient::CTestContext {
public:
    // Registrations are kept in a plain list, so a test can check that a destroyed button has
    // taken itself off it.
    void AddNotify(PortalClient::IContextNotify* notify) override { listeners.push_back(notify); }
    void RemoveNotify(PortalClient::IContextNotify* notify) override { std::erase(listeners, notify); }
    PortalClient::IUser* GetClientUser() override { return signedIn ? &own : nullptr; }
    // Null starts the walk and the previous contact continues it; null comes back at the end. An
    // empty list ends at once, and so does a previous contact that is no longer in the list.
    PortalClient::IContact* EnumContacts(PortalClient::IContact* prev) override {
        auto at = prev ? std::find(contacts.begin(), contacts.end(), prev) : contacts.begin();
        // The check against end() matters when prev was not found: stepping past the end would be
        // undefined.
        if (prev && at != contacts.end())
            ++at;
        return at == contacts.end() ? nullptr : *at;
    }
    void ContactsChanged() {
        // The loop runs over a copy, so a listener that adds or removes itself during the call
        // does not invalidate the iteration. The contact passed is null, which CBtnContacts
        // accepts because it ignores the argument and counts afresh.
        for (PortalClient::IContextNotify* notify : std::vector(listeners))
            notify->OnContactUpdated(nullptr);
    }

    bool signedIn = true;
    PortalClient::CTestUser own;
    // Borrowed pointers to contacts the test owns. Assigning a new list tells nobody;
    // ContactsChanged() must follow before a button can notice.
    std::vector<PortalClient::IContact*> contacts;
    std::vector<PortalClient::IContextNotify*> listeners;
};

constexpr uint32_t TRAY_AGENT = 41;
// The order counts: m_savedAnchors is filled in this order and TearDown pairs the two by index.
constexpr uint32_t ANCHORS[] = {QUICK_LAUNCH_ANCHOR_MENU, QUICK_LAUNCH_ANCHOR_HERO, QUICK_LAUNCH_ANCHOR_INVENTORY,
                                QUICK_LAUNCH_ANCHOR_INVENTORY_2, QUICK_LAUNCH_ANCHOR_MAIL};

// The fixture puts a test portal, mail context, dialog command and controlled player in place
// before a button is created, since the buttons look these up and listen to them. Anchor points
// and the animation controller's flags outlive a test, so SetUp saves them and TearDown puts them
// back. Tests then make either the whole tray or one button alone.
class QuickLaunchTrayTest : public CUiRootTestBase {
protected:
    // Set in the constructor because CUiRootTestBase::SetUp() runs afterwards and must find it
    // set.
    QuickLaunchTrayTest() { m_withDevice = true; }
    void SetUp() override {
        CUiRootTestBase::SetUp();
        // Saved before the first button exists, as creating one already changes the flags of its
        // anchor points.
        for (const uint32_t anchor : ANCHORS)
            m_savedAnchors.push_back({AnchorPointGet(anchor), AnchorPointGetFlags(anchor)});
        m_savedFlags[0] = UiAnimController()->GetStateFlag0();
        m_savedFlags[1] = UiAnimController()->GetStateFlag2();
        PlCliContextSet(&m_portal);
        m_mail.emplace();
        m_command.makeDialogs = UiDialogMgr();
        UiDialogMgr()->SetCommand(&m_command);
        m_player.emplace(TRAY_AGENT);
        ASSERT_TRUE(m_player->Ready());
    }
    void TearDown() override {
        // The frames go first, and Advance() lets that finish while player, mail context and
        // portal still exist: the buttons hold pointers to them and listen to them.
        FrameDestroyChildren(m_parent);
        Advance();
        m_command.EndDialogs();
        UiDialogMgr()->SetCommand(nullptr);
        m_player.reset();
        m_mail.reset();
        PlCliContextSet(nullptr);
        UiAnimController()->SetStateFlag0(m_savedFlags[0]);
        UiAnimController()->SetStateFlag2(m_savedFlags[1]);
        // Restored after the buttons are gone, because the destructor of TQlButton clears the
        // usable flag and would overwrite the saved value.
        for (size_t index = 0; index < m_savedAnchors.size(); ++index)
            AnchorPointSet(ANCHORS[index], m_savedAnchors[index].first, m_savedAnchors[index].second);
        CUiRootTestBase::TearDown();
        // The items are released last, after the player whose inventory was given plain pointers
        // to them.
        m_items.clear();
    }

    uint32_t MakeTray(uint32_t sceneKind) {
        // The scene is set before the tray is created, as the tray reads it once, in OnCreate.
        // Changing the scene afterwards would not change the buttons.
        SetScene(sceneKind);
        m_tray = FrameCreate(m_parent, QUICK_LAUNCH_BUTTON_STYLE, 0, UiQuickLaunchTray, nullptr);
        // The size is asked after creation, when the children exist to be summed. The position 10,
        // 500 comes back in the expected centres of TheButtonsPublishTheirCentres.
        FrameSetPosAndSize(m_tray, {10, 500}, FrameGetNativeSize(m_tray));
        Advance();
        return m_tray;
    }
    // The button of a child code alone, at 100, 100.
    uint32_t MakeButton(uint32_t childCode, FFrameProc proc) {
        // Without a tray there are no row flags, so this also makes the hints button, which the
        // tray's table excludes by its flags 0x90.
        SetScene(VIEW_GAMEPLAY);
        m_button = FrameCreate(m_parent, QUICK_LAUNCH_BUTTON_STYLE, childCode, proc, nullptr);
        FrameSetPosAndSize(m_button, {100, 100}, FrameGetNativeSize(m_button));
        Advance();
        return m_button;
    }
    // Gives 0 when the tray did not create that button, which RowCodes() relies on.
    uint32_t Button(uint32_t childCode) const { return FrameGetChild(m_tray, childCode); }
    uint32_t ButtonChild(uint32_t childCode) const { return FrameGetChild(m_button, childCode); }
    void Click(uint32_t button, uint32_t faceChild) const {
        // The click goes to the face and not to the button, because the button acts on the
        // notification its face child sends. The face's code differs: 1 for hero, mail and hints,
        // 0 for the others.
        CtlBtnClick(FrameGetChild(button, faceChild));
        Advance();
    }
    // The codes of the tray's buttons from left to right.
    std::vector<uint32_t> RowCodes() const {
        std::vector<std::pair<float, uint32_t>> placed;
        // The child codes run from 0 to 7 without a gap, so the number of rows is also the limit
        // for the codes.
        for (uint32_t code = 0; code < QUICK_LAUNCH_TRAY_ROWS; ++code)
            if (const uint32_t button = Button(code))
                placed.push_back({FrameGetPosition(button).x, code});
        // Pairs compare by their first member, so this sorts by x; the code would decide only
        // between two buttons at the same x.
        std::sort(placed.begin(), placed.end());
        std::vector<uint32_t> codes;
        for (const auto& [x, code] : placed)
            codes.push_back(code);
        return codes;
    }
    static std::u16string Coded(uint32_t text) {
        TFArray<char16_t> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        // A null pointer must not reach the string's constructor, so a text without content
        // becomes an empty string.
        return coded.Ptr() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    static std::u16string Plain(uint32_t text) {
        TFArray<char16_t> plain;
        CtlTextGetPlainText(text, &plain);
        return plain.Ptr() ? std::u16string(plain.Ptr()) : std::u16string();
    }
    // What a badge shows: "" hidden, "!" or the count's coded text.
    std::u16string BadgeShows(uint32_t childCode) const {
        // A badge that was not created, one that is hidden and one whose text is hidden all read
        // as "", so a test need not know which of them the button uses.
        const uint32_t badge = ButtonChild(childCode);
        if (!badge || !FrameIsShown(badge))
            return u"";
        const uint32_t text = FrameGetChild(badge, 0);
        if (!FrameIsShown(text))
            return u"";
        const std::u16string plain = Plain(text);
        // The exclamation mark is recognised by its plain text. A count is returned in coded form
        // instead, to be compared with CountText(), which builds the same form from the text id
        // and the number.
        return plain == u"!" ? plain : Coded(text);
    }
    static std::u16string CountText(uint32_t count) {
        return TextFormat(ALERT_ICON_TEXT_COUNT, TEXT_PARAM_NUMERIC1, count, TEXT_PARAM_END);
    }
    // Looks through all sounds recorded so far; a test that repeats a step has to take the earlier
    // ones out first.
    bool Heard(uint32_t sound) const {
        return std::count(m_sounds.m_sounds.begin(), m_sounds.m_sounds.end(), sound) != 0;
    }
    void GiveBag(const Content::IItemDef* bag) {
        // ASSERT_TRUE returns from this function only, so it has to return void, and a failure
        // here does not by itself stop the calling test.
        ASSERT_TRUE(m_player->Inventory().SetBag(0, Make(bag)));
        // Sets the slot count to what the inventory itself reports once the bag is in.
        ASSERT_TRUE(m_player->Inventory().SetInventorySlotCount(m_player->Inventory().GetInventorySlotCount()));
    }
    ItemClient::CItem* Make(const Content::IItemDef* def) {
        // Ids start at 1 and grow with the list, so they stay distinct within a test. The items
        // are held by pointer, so one already handed out keeps its address when the vector grows.
        m_items.push_back(std::make_unique<ChCliTest::CChCliTestItem>(uint32_t(m_items.size() + 1), def));
        return m_items.back().get();
    }

    CTrayTestPortal m_portal;
    std::optional<CMailTestContext> m_mail;
    CDialogMgrTestCommand m_command;
    // Optional, so that a test can end the player while a button still listens, as
    // TheInventoryButtonLetsAGoingInventoryGo does.
    std::optional<ChCliTest::CChCliTestControlledPlayer> m_player;
    InvSlotTestDefs m_defs;
    std::vector<std::unique_ptr<ChCliTest::CChCliTestItem>> m_items;
    uint32_t m_tray = 0;
    uint32_t m_button = 0;
    // Position and flags of each anchor point, index for index with ANCHORS.
    std::vector<std::pair<Vec2, uint32_t>> m_savedAnchors;
    bool m_savedFlags[2] = {};
};

// ---- The tray -----------------------------------------------------------------

TEST_F(QuickLaunchTrayTest, EachSceneShowsItsButtonsInTheirRow) {
    struct Case {
        uint32_t sceneKind;
        std::vector<uint32_t> codes;
    };
    // The lists follow from the row flags: the login bit 0x100 is set only in the menu's 0x1C0,
    // and the character-select bit 0x40 only there and in the contacts' 0xC0. The hints row
    // carries the gameplay bit but is excluded, so gameplay shows seven of the eight rows.
    const Case cases[] = {
        {VIEW_LOGIN, {QUICK_LAUNCH_CHILD_MENU}},
        {VIEW_CHAR_SELECT, {QUICK_LAUNCH_CHILD_CONTACTS, QUICK_LAUNCH_CHILD_MENU}},
        {VIEW_GAMEPLAY,
         {QUICK_LAUNCH_CHILD_HERO, QUICK_LAUNCH_CHILD_INVENTORY, QUICK_LAUNCH_CHILD_CONTACTS, QUICK_LAUNCH_CHILD_MAIL,
          QUICK_LAUNCH_CHILD_COMMERCE, QUICK_LAUNCH_CHILD_MENU, QUICK_LAUNCH_CHILD_BUG_REPORT}},
        {VIEW_CHAR_CREATE, {}},
        {VIEW_GAME_LOAD, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sceneKind);
        MakeTray(c.sceneKind);
        EXPECT_EQ(RowCodes(), c.codes);
        // Seven buttons give 224 x 32 and one gives 32 x 32; an empty tray must be 0 high too,
        // since no button sets a height.
        EXPECT_EQ(FrameGetNativeSize(m_tray), (Vec2{32.0f * c.codes.size(), c.codes.empty() ? 0.0f : 32.0f}));
        // Codes are walked in the expected order, so x runs 0, 32, 64 and on; a gap or an overlap
        // fails at the first button it moves.
        float x = 0;
        for (const uint32_t code : c.codes) {
            EXPECT_EQ(FrameGetPosition(Button(code)), (Vec2{x, 0})) << "no gap, code " << code;
            EXPECT_EQ(FrameGetSize(Button(code)), (Vec2{32, 32}));
            x += 32;
        }
        // The next pass creates its tray under the same parent with the same child code 0, so this
        // one has to be gone by then.
        FrameDestroy(m_tray);
        Advance();
    }
}

// QuickLaunchRowShown() takes the place as an argument, so this test needs no fixture, scene or
// map.
TEST(QuickLaunchRowTest, TheRowFlagsExcludeBeforeTheSceneBitDecides) {
    struct Case {
        const char* what;
        uint32_t flags;
        QuickLaunchPlace place;
        bool shown;
    };
    // Each row changes one thing against a neighbour. The case without a map still carries type 5,
    // which would hide it if the type were read without mapLoaded. In the last case 0x1E0 sets all
    // four scene bits, yet the cinema scene maps to 0 and nothing matches.
    const Case cases[] = {
        {"gameplay row in gameplay", 0x80, {VIEW_GAMEPLAY, 0, true, 5}, true},
        {"gameplay row at login", 0x80, {VIEW_LOGIN, 0, false, 0}, false},
        {"the hints row's exclusion", 0x90, {VIEW_GAMEPLAY, 0, true, 5}, false},
        {"exclusion 0x02", 0x82, {VIEW_GAMEPLAY, 0, true, 5}, false},
        {"exclusion 0x08", 0x88, {VIEW_GAMEPLAY, 0, true, 5}, false},
        {"world-versus-world only, another map", 0x84, {VIEW_GAMEPLAY, 0, true, 5}, false},
        {"world-versus-world only, a world-versus-world map", 0x84, {VIEW_GAMEPLAY, 0, true, 10}, true},
        {"world-versus-world only, account kind 1", 0x84, {VIEW_GAMEPLAY, 1, true, 5}, true},
        {"world-versus-world only, no map", 0x84, {VIEW_GAMEPLAY, 0, false, 5}, true},
        {"not on map type 7, on it", 0x81, {VIEW_GAMEPLAY, 1, true, 7}, false},
        {"not on map type 7, elsewhere", 0x81, {VIEW_GAMEPLAY, 1, true, 6}, true},
        {"character creation", 0x20, {VIEW_CHAR_CREATE, 0, false, 0}, true},
        {"a scene without a bit", 0x1E0, {VIEW_CINEMA, 0, false, 0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuickLaunchRowShown(c.flags, c.place), c.shown) << c.what;
}

TEST_F(QuickLaunchTrayTest, EachButtonTogglesItsDialog) {
    // Stands in as the communication host that receives the bug report; the dialogs' calls are
    // collected in m_command instead.
    CCommTestHost host;
    MakeTray(VIEW_GAMEPLAY);
    struct Case {
        uint32_t code;
        uint32_t faceChild;
        std::vector<std::string> opens;
    };
    const Case cases[] = {
        {QUICK_LAUNCH_CHILD_HERO, 1, {"OpenHero"}},
        {QUICK_LAUNCH_CHILD_INVENTORY, 0, {"OpenInventory"}},
        {QUICK_LAUNCH_CHILD_CONTACTS, 0, {"OpenContacts 0"}},
        {QUICK_LAUNCH_CHILD_MAIL, 1, {"OpenMail"}},
        {QUICK_LAUNCH_CHILD_COMMERCE, 0, {"OpenCommerce"}},
        {QUICK_LAUNCH_CHILD_MENU, 0, {"OpenAccountDialog"}},
    };
    // Two clicks per button: the first must open exactly the named dialog, the second must close
    // it, which leaves no dialog open for the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Click(Button(c.code), c.faceChild);
        EXPECT_EQ(m_command.Take(), c.opens);
        Click(Button(c.code), c.faceChild);
        const std::vector<std::string> calls = m_command.Take();
        // Asserted, not expected, because the next line reads calls[0].
        ASSERT_EQ(calls.size(), 1u);
        // rfind with position 0 looks at the start of the string alone, so this is a prefix test;
        // the dialog's number after it is left open.
        EXPECT_EQ(calls[0].rfind("CloseDialog ", 0), 0u) << "the second click closes: " << calls[0];
    }
    Click(Button(QUICK_LAUNCH_CHILD_BUG_REPORT), 0);
    EXPECT_EQ(host.Take(), std::vector<std::string>{"bug report"});
    // The bug report must not have reached the dialog manager.
    EXPECT_TRUE(m_command.Take().empty());
}

// The hero window opens on its first page unless it is open already.
TEST_F(QuickLaunchTrayTest, TheHeroWindowOpensOnItsFirstPage) {
    MakeTray(VIEW_GAMEPLAY);
    // A page other than the first, so that the reset to 0 by the opening click can be seen.
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 3);
    Click(Button(QUICK_LAUNCH_CHILD_HERO), CBtnHero::SPEC.faceChild);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 0);
    // Moved away from 0 again; if the closing click also reset the page, the last check would read
    // 0.
    PrefSetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB, 3);
    Click(Button(QUICK_LAUNCH_CHILD_HERO), CBtnHero::SPEC.faceChild);
    EXPECT_EQ(PrefGetValue(PREF_VALUE_HERO_DIALOG_LAST_TAB), 3) << "closing keeps the page";
}

// The bound keys press the faces; the login scene's menu and the bug report
// name none that would.
TEST_F(QuickLaunchTrayTest, TheBoundKeysPressTheButtons) {
    MakeTray(VIEW_GAMEPLAY);
    // The key is taken from the button's own SPEC, so the test holds for whichever control the
    // face names.
    PressCode(CBtnInventory::SPEC.look.key);
    Advance();
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenInventory"});
    FrameDestroy(m_tray);
    Advance();
    MakeTray(VIEW_LOGIN);
    // CBtnMenu is local to the tray's source, so the control is named directly. At login its face
    // was created with CTL_BTN_ICON_NO_KEY, and the press finds no button to click.
    PressCode(QL_CONTROL_MENU);
    Advance();
    EXPECT_TRUE(m_command.Take().empty()) << "no key at login";
}

// Each button publishes its centre while it is enabled and shown, and
// withdraws it when it goes.
TEST_F(QuickLaunchTrayTest, TheButtonsPublishTheirCentres) {
    MakeTray(VIEW_GAMEPLAY);
    struct Case {
        uint32_t code;
        uint32_t anchor;
        uint32_t faceChild;
    };
    // The inventory button stands here twice because it publishes two anchor points, and both must
    // follow it.
    const Case cases[] = {{QUICK_LAUNCH_CHILD_HERO, QUICK_LAUNCH_ANCHOR_HERO, 1},
                          {QUICK_LAUNCH_CHILD_INVENTORY, QUICK_LAUNCH_ANCHOR_INVENTORY, 0},
                          {QUICK_LAUNCH_CHILD_INVENTORY, QUICK_LAUNCH_ANCHOR_INVENTORY_2, 0},
                          {QUICK_LAUNCH_CHILD_MAIL, QUICK_LAUNCH_ANCHOR_MAIL, 1},
                          {QUICK_LAUNCH_CHILD_MENU, QUICK_LAUNCH_ANCHOR_MENU, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.anchor);
        const Vec2 pos = FrameGetPosition(Button(c.code));
        // The tray stands at 10, 500 and half a button is 16. For the mail button, fourth in the
        // row at x 96, that is 10 + 96 + 16 = 122 and 500 + 0 + 16 = 516.
        EXPECT_EQ(AnchorPointGet(c.anchor), (Vec2{10 + pos.x + 16, 500 + pos.y + 16}));
        EXPECT_EQ(AnchorPointGetFlags(c.anchor), uint32_t(ANCHOR_POINT_FLAG_USABLE));
        // Disabling sends FRAME_MSG_ENABLE, whose handler passes the state to the face and then
        // recomputes the anchor flags; both effects are checked below.
        FrameEnable(Button(c.code), false);
        Advance();
        EXPECT_EQ(AnchorPointGetFlags(c.anchor), 0u) << "disabled";
        EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Button(c.code), c.faceChild)))
            << "the face follows";
        FrameEnable(Button(c.code), true);
        Advance();
        EXPECT_EQ(AnchorPointGetFlags(c.anchor), uint32_t(ANCHOR_POINT_FLAG_USABLE));
    }
    // Destroying the tray destroys its buttons, and the destructor of TQlButton withdraws their
    // anchor points.
    FrameDestroy(m_tray);
    Advance();
    for (const Case& c : cases)
        EXPECT_EQ(AnchorPointGetFlags(c.anchor), 0u) << c.anchor;
}

// ---- Badges ---------------------------------------------------------------------

TEST_F(QuickLaunchTrayTest, TheTraitTabsAlertShowsOnTheHeroButton) {
    MakeButton(QUICK_LAUNCH_CHILD_HERO, QuickLaunchBtnHeroProc);
    EXPECT_EQ(BadgeShows(CBtnHero::CHILD_BADGE), u"");
    // The second true shows that a badge once hidden can come back. No Advance() stands in the
    // loop: the button has to react within the preference's own notification.
    for (const bool alert : {true, false, true}) {
        PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, alert);
        EXPECT_EQ(BadgeShows(CBtnHero::CHILD_BADGE), alert ? u"!" : u"") << alert;
        EXPECT_EQ(UiAnimController()->GetStateFlag0(), alert) << "the HUD brightens";
    }
}

TEST_F(QuickLaunchTrayTest, NewSkillPointsPulseTheHeroButton) {
    MakeButton(QUICK_LAUNCH_CHILD_HERO, QuickLaunchBtnHeroProc);
    CharClient::CSkillMgr* skills = CharClientContext()->GetControlledPlayer()->GetSkillMgr();
    // Zero points are set while the button listens, so this also covers a change that leaves
    // nothing to spend.
    skills->SetSkillPoints(0);
    EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u) << "no points, no pulse";
    skills->SetSkillPoints(2);
    // The attention animation is child 0 of the button, so its mere existence is the pulse.
    EXPECT_NE(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u);
}

// Rising trait points (3 to 4, with the level) set the trait tab's alert,
// show "!" and pulse the button; falling ones do neither.
TEST_F(QuickLaunchTrayTest, RisingTraitPointsAlertTheHeroButton) {
    CharClient::CPlayer* player = CharClientContext()->GetControlledPlayer();
    ASSERT_TRUE(player->SetOwnedCharacter(TRAY_AGENT)) << "the trait points are the owned character's";
    MakeButton(QUICK_LAUNCH_CHILD_HERO, QuickLaunchBtnHeroProc);
    CharClient::CCoreStats* stats = m_player->Character()->GetCoreStats();
    CharClient::CTraitMgr* traits = player->GetTraitMgr();
    // Level 2 is the starting point. Getting there may already alert and pulse, so both are
    // cleared below and what follows can come from level 3 alone.
    stats->SetLevel(2);
    const uint32_t before = traits->GetUnspentTraitPoints();
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 0);
    QlEndPulse(m_button);
    stats->SetLevel(3);
    // Asserted first: without one more point there is no rise, and the checks after it would say
    // nothing about the button.
    ASSERT_EQ(traits->GetUnspentTraitPoints(), before + 1);
    EXPECT_NE(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_ALERT_TRAIT_TAB), 1);
    EXPECT_EQ(BadgeShows(CBtnHero::CHILD_BADGE), u"!");
    // Cleared again, so that an alert or a pulse left over from the rise is not taken for one
    // caused by the fall.
    PrefSetFlag(PREF_FLAG_ALERT_TRAIT_TAB, 0);
    QlEndPulse(m_button);
    stats->SetLevel(2);
    EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u);
    EXPECT_EQ(PrefGetFlag(PREF_FLAG_ALERT_TRAIT_TAB), 0);
    EXPECT_EQ(BadgeShows(CBtnHero::CHILD_BADGE), u"");
    FrameDestroy(m_button);
    Advance();
    // Undoes SetOwnedCharacter() once the button is gone, before TearDown ends the character.
    player->ForgetCharacter(m_player->Character());
}

TEST(QuickLaunchFullnessTest, TheMarkerShowsFromNinetyPercent) {
    struct Case {
        uint32_t occupied, total, art;
    };
    // 89 and 90 of 100 stand on both sides of the first limit, 99 and 100 on both sides of the
    // second. 0 of 0 must return before dividing, and 12 of 10 must not fall out of the range.
    const Case cases[] = {{89, 100, 0},
                          {90, 100, QUICK_LAUNCH_ART_NEARLY_FULL},
                          {99, 100, QUICK_LAUNCH_ART_NEARLY_FULL},
                          {100, 100, QUICK_LAUNCH_ART_FULL},
                          {9, 10, QUICK_LAUNCH_ART_NEARLY_FULL},
                          {0, 0, 0},
                          {12, 10, QUICK_LAUNCH_ART_FULL}};
    for (const Case& c : cases)
        EXPECT_EQ(QuickLaunchFullnessArt(c.occupied, c.total), c.art) << c.occupied << "/" << c.total;
}

TEST_F(QuickLaunchTrayTest, TheInventoryButtonMarksANearlyFullBackpack) {
    GiveBag(&m_defs.bag10);
    MakeButton(QUICK_LAUNCH_CHILD_INVENTORY, QuickLaunchBtnInventoryProc);
    // Slots 0 to 7 make 8 of 10, or 0.8, which is still below the limit; the item in slot 8 makes
    // it 0.9.
    for (uint32_t slot = 0; slot < 8; ++slot)
        ASSERT_TRUE(m_player->Inventory().AddInventoryItem(Make(&m_defs.sword), slot, 0));
    EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_FULLNESS), 0u) << "80 %";
    ASSERT_TRUE(m_player->Inventory().AddInventoryItem(Make(&m_defs.sword), 8, 0));
    EXPECT_NE(ButtonChild(QUICK_LAUNCH_CHILD_FULLNESS), 0u) << "90 %";
    ItemClient::CItem* last = Make(&m_defs.sword);
    ASSERT_TRUE(m_player->Inventory().AddInventoryItem(last, 9, 0));
    // Only the marker's presence is checked here; which art belongs to which fullness is covered
    // by TheMarkerShowsFromNinetyPercent.
    EXPECT_NE(ButtonChild(QUICK_LAUNCH_CHILD_FULLNESS), 0u) << "full";
    // Two items have to go, as 9 of 10 would still show the marker. The button hears of each
    // removal through OnItemRemoved.
    ASSERT_TRUE(m_player->Inventory().RemoveItem(last));
    ASSERT_TRUE(m_player->Inventory().RemoveItem(m_player->Inventory().GetInventorySlotItem(8)));
    EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_FULLNESS), 0u) << "back to 80 %";
}

// A character whose inventory goes first leaves the button without one.
TEST_F(QuickLaunchTrayTest, TheInventoryButtonLetsAGoingInventoryGo) {
    MakeButton(QUICK_LAUNCH_CHILD_INVENTORY, QuickLaunchBtnInventoryProc);
    // The inventory ends while the button still listens to it, so OnInventoryDestroyed must drop
    // the pointer before the button's own end.
    m_player.reset();
    FrameDestroy(m_button);
    Advance();
    m_player.emplace(TRAY_AGENT);
}

TEST_F(QuickLaunchTrayTest, TheContactsBadgeCountsOnlineFriends) {
    using namespace PortalClient;
    CTrayTestContact mutual(PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_ONLINE);
    CTrayTestContact following(PORTAL_CONTACT_KIND_FOLLOWING, PORTAL_STATUS_ONLINE);
    CTrayTestContact follower(PORTAL_CONTACT_KIND_FOLLOWER, PORTAL_STATUS_OFFLINE);
    CTrayTestContact away(PORTAL_CONTACT_KIND_MUTUAL, PORTAL_STATUS_AWAY);
    // The two contacts online count and the offline follower does not, which gives 2.
    m_portal.contacts = {&mutual, &follower, &following};
    MakeButton(QUICK_LAUNCH_CHILD_CONTACTS, QuickLaunchBtnContactsProc);
    EXPECT_EQ(BadgeShows(CBtnContacts::CHILD_BADGE), CountText(2));
    EXPECT_TRUE(FrameIsEnabled(ButtonChild(0))) << "signed in";
    // The list still holds three contacts, but the one who is away adds nothing, so the count
    // stays at 2.
    m_portal.contacts = {&mutual, &away, &following};
    m_portal.ContactsChanged();
    EXPECT_EQ(BadgeShows(CBtnContacts::CHILD_BADGE), CountText(2)) << "a friend not online keeps the badge";
    m_portal.contacts = {&follower};
    m_portal.ContactsChanged();
    EXPECT_EQ(BadgeShows(CBtnContacts::CHILD_BADGE), u"") << "none";
    FrameDestroy(m_button);
    Advance();
    // The button's end must take its registration off the portal; a pointer left here would be
    // called at the next change.
    EXPECT_TRUE(m_portal.listeners.empty());
    // Signed out before the new button is created, so that its first state is tested and not a
    // change.
    m_portal.signedIn = false;
    MakeButton(QUICK_LAUNCH_CHILD_CONTACTS, QuickLaunchBtnContactsProc);
    EXPECT_FALSE(FrameIsEnabled(ButtonChild(0))) << "signed out";
    // Enabling runs the handler in TQlButton, which asks FaceEnabled() of the derived class.
    // CBtnContacts answers from the signed-in user, so the face stays disabled although its button
    // is enabled.
    FrameEnable(m_button, false);
    FrameEnable(m_button, true);
    Advance();
    EXPECT_FALSE(FrameIsEnabled(ButtonChild(0))) << "enabling the button does not enable it signed out";
}

TEST_F(QuickLaunchTrayTest, TheMailBadgeCountsUnreadParcelsUpToTheLimit) {
    const uint32_t limit = QlMailCountHigh();
    // The checks below use limit - 2, which would wrap round for an unsigned limit below 2.
    ASSERT_GT(limit, 1u);
    MakeButton(QUICK_LAUNCH_CHILD_MAIL, QuickLaunchBtnMailProc);
    EXPECT_EQ(BadgeShows(CBtnMail::CHILD_BADGE), u"");
    EXPECT_FALSE(UiAnimController()->GetStateFlag2());
    // Adds one parcel fewer than the limit. With a limit of 10 that is ids 1 to 9, all unread.
    for (uint32_t id = 1; id < limit; ++id)
        m_mail->Add(id);
    CMailTestParcel* read = m_mail->Add(limit);
    // The flag is set after Add() has told the listeners, so the button learns of it at its next
    // count, which the removal below brings about. With a limit of 10: 9 unread, less the one
    // removed, is 8.
    read->flags = MailClient::PARCEL_FLAG_READ;
    m_mail->Remove(1);
    EXPECT_EQ(BadgeShows(CBtnMail::CHILD_BADGE), CountText(limit - 2)) << "the read parcel does not count";
    EXPECT_TRUE(UiAnimController()->GetStateFlag2());
    // Two more unread parcels bring the count from limit - 2 up to the limit itself, where the
    // number gives way to the mark.
    m_mail->Add(limit + 1);
    m_mail->Add(limit + 2);
    // Long enough for the pulse timers started by the added parcels to run out as well.
    AdvanceBy(QL_MAIL_PULSE_DELAY + 0.1f);
    EXPECT_EQ(BadgeShows(CBtnMail::CHILD_BADGE), u"!") << "at the limit";
    // Id 1 is gone already, so this empties the context, the read parcel included.
    for (uint32_t id = 2; id <= limit + 2; ++id)
        m_mail->Remove(id);
    EXPECT_EQ(BadgeShows(CBtnMail::CHILD_BADGE), u"");
    EXPECT_FALSE(UiAnimController()->GetStateFlag2());
}

// New mail pulses the button after a moment, with the sound unless the
// parcel's bit 7 picks the quiet timer; opening the mail ends the pulse.
TEST_F(QuickLaunchTrayTest, NewMailPulsesTheMailButton) {
    MakeButton(QUICK_LAUNCH_CHILD_MAIL, QuickLaunchBtnMailProc);
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet);
        // Takes out the sounds of the pass before, or the quiet pass would find the first pass's
        // sound.
        m_sounds.Take();
        CMailTestParcel parcel(*m_mail, quiet ? 2 : 1);
        // For the quiet pass this is 1 << 7, or 0x80. The parcel is announced through Tell() and
        // not Add(), so its flags are in place before the button sees it.
        parcel.flags = quiet ? 1u << QL_MAIL_TIMER_BIT : 0;
        m_mail->Tell([&](MailClient::IContextNotify* notify) { notify->OnParcelAdded(&parcel); });
        // Stops at 1.3 seconds, short of the delay of 1.5; the next step reaches 1.6, so the pulse
        // must begin between the two.
        AdvanceBy(QL_MAIL_PULSE_DELAY - 0.2f);
        EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u) << "not yet";
        AdvanceBy(0.3f);
        EXPECT_NE(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u);
        EXPECT_EQ(Heard(QUICK_LAUNCH_SOUND_MAIL), !quiet);
        // Opened through the dialog manager and not by a click, so the pulse has to end through
        // OnDialogOpened, however the mail was opened.
        UiDialogMgr()->ToggleMail();
        Advance();
        EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u) << "the mail is open";
        // Closes the mail again, so that the second pass opens it and does not close it.
        UiDialogMgr()->ToggleMail();
        Advance();
    }
}

// The mail context's end lets the button go; it does not listen again.
TEST_F(QuickLaunchTrayTest, TheMailButtonLetsAnEndingMailContextGo) {
    MakeButton(QUICK_LAUNCH_CHILD_MAIL, QuickLaunchBtnMailProc);
    EXPECT_EQ(m_mail->Listeners(), 1u);
    // The button removes itself from inside the notification, and the mail context still exists
    // afterwards to show that no listener is left.
    m_mail->Tell([](MailClient::IContextNotify* notify) { notify->OnMailReset(); });
    EXPECT_EQ(m_mail->Listeners(), 0u);
    // The button's end comes after it has let go, so its destructor has to cope with having no
    // mail context.
    FrameDestroy(m_button);
    Advance();
}

// A hint that shows pulses the hints button until the journal opens; the
// button toggles the journal and lets an ending hint context go.
TEST_F(QuickLaunchTrayTest, AShownHintPulsesTheHintsButton) {
    // Has to exist before the button, which registers with the hint context when it is created.
    CHintTestContext hints;
    MakeButton(QUICK_LAUNCH_CHILD_HINTS, QuickLaunchBtnHintProc);
    ASSERT_EQ(hints.listeners.size(), 1u);
    EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u);
    hints.listeners[0]->OnHintShown(4);
    EXPECT_NE(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u);
    // One click covers two things: the face toggles the journal, and the journal's opening comes
    // back through OnDialogOpened and ends the pulse.
    Click(m_button, CBtnHint::SPEC.faceChild);
    EXPECT_EQ(m_command.Take(), std::vector<std::string>{"OpenHints"});
    EXPECT_EQ(ButtonChild(QUICK_LAUNCH_CHILD_ATTENTION), 0u) << "the journal is open";
    // The button takes itself off the list during this call, so listeners[0] must not be used
    // after it.
    hints.listeners[0]->OnHintContextDestroyed();
    EXPECT_TRUE(hints.listeners.empty());
    FrameDestroy(m_button);
    Advance();
}

}  // namespace
}  // namespace Ui::QuickLaunch
