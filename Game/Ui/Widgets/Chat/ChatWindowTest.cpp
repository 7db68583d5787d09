// The chat window's widgets on the frame system with a test chat context:
// the container's children, fades, mouse input and hint; the tab bar's
// buttons and tabs; the logs' entries, limit, refills and fading; the edit
// line's sending, slash commands, whispers, history, tabs and links; the
// menus; the view button's blinking.

#include "Game/Ui/Widgets/Chat/ChatTestUtil.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Game/Const/ConstTime.h"
#include "Game/DataLink/DlApi.h"
#include "Game/DataLink/DlTestUtil.h"
#include "Game/Ui/Controls/CtlDataLinkText.h"
#include "Game/Ui/Controls/CtlDataLinkTextTestUtil.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Widgets/Chat/ChatEditText.h"
#include "Game/Ui/Widgets/Chat/ChatInt.h"
#include "Game/Ui/Widgets/ContextMenu/CmUser.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace Ui::Chat;
using ChatTest::CChatTestBase;

namespace {

// Builds a real chat container on top of a scripted chat context, drives it through clicks,
// typing, notifications and time steps, and checks the frames and the requests that reach the
// context. A test first prepares m_chat where the starting state matters, then calls MakeWindow,
// since the lookup helpers all start from m_window. Frames are found by child code and looked up
// again after an action that may replace them. Requests such as sending or closing are recorded as
// strings, and Take() returns and clears them, so each check sees only what happened since the
// last one.
class ChatWindowTest : public CChatTestBase {
protected:
    uint32_t MakeWindow() { return m_window = Make(ChatContainerProc, CHAT_SCENE_STYLE); }
    uint32_t Child(uint32_t code) const { return FrameGetChild(m_window, code); }
    uint32_t Bar() const { return Child(CHAT_CHILD_TAB_BAR); }
    uint32_t EditLine() const { return Child(CHAT_CHILD_EDIT); }
    uint32_t Field() const { return FrameGetChild(EditLine(), CHAT_EDIT_CHILD_FIELD); }
    uint32_t Whisper() const { return FrameGetChild(EditLine(), CHAT_EDIT_CHILD_WHISPER); }
    // Takes a position in the context's tab list, but the bar keys its children by tab id, so the
    // id is looked up first and offset by the bar's base code.
    uint32_t TabWidget(uint32_t index) const {
        return FrameGetChild(Bar(), m_chat.Tab(index)->GetId() + CHAT_TAB_BAR_CHILD_TAB);
    }
    uint32_t Entries(uint32_t logCode) const { return CtlInstanceFromFrame<ILog>(Child(logCode))->GetEntryCount(); }
    // Counts direct children only, by walking the sibling chain until it returns 0; a frame
    // without children gives 0.
    static uint32_t Count(uint32_t frame) {
        uint32_t count = 0;
        for (uint32_t c = FrameGetRelated(frame, FRAME_REL_FIRST_CHILD, 0); c; c = FrameGetRelated(frame, FRAME_REL_NEXT_CHILD, c))
            ++count;
        return count;
    }

    uint32_t m_window = 0;
};

TEST_F(ChatWindowTest, TheWindowHoldsItsPartsInPlace) {
    MakeWindow();
    for (const uint32_t code : {CHAT_CHILD_VIEW_BUTTON, CHAT_CHILD_TAB_BAR, CHAT_CHILD_FULL_LOG, CHAT_CHILD_PASSIVE_LOG,
                                CHAT_CHILD_EDIT})
        EXPECT_NE(Child(code), 0u) << code;
    EXPECT_EQ(Child(CHAT_CHILD_HINT), 0u) << "the hint was dismissed";
    const FrameRect window = FrameGetRect(m_window);
    const FrameRect bar = FrameGetRect(Bar());
    const FrameRect edit = FrameGetRect(EditLine());
    const FrameRect log = FrameGetRect(Child(CHAT_CHILD_FULL_LOG));
    // Here y grows upwards: y1 is a frame's top edge and y0 its bottom edge.
    EXPECT_EQ(bar.y1, window.y1) << "the bar along the top";
    EXPECT_EQ(bar.x1 - bar.x0, 420);
    EXPECT_EQ(edit.y0, window.y0) << "the edit line along the bottom";
    EXPECT_EQ(edit.x1, window.x1);
    EXPECT_GE(edit.x0, FrameGetRect(Child(CHAT_CHILD_VIEW_BUTTON)).x1 + 5) << "right of the view button";
    EXPECT_EQ(log.y1, bar.y0);
    // The edit line and the view button share the bottom row, so the log starts at the top of the
    // taller one.
    EXPECT_EQ(log.y0, std::max(edit.y1, FrameGetRect(Child(CHAT_CHILD_VIEW_BUTTON)).y1)) << "above the bottom row";
    EXPECT_EQ(m_chat.m_listeners.size() >= 5, true);

    // Destroying the container must destroy its children too, and each of them has to remove
    // itself from the context; a listener left behind would be notified after its death.
    FrameDestroy(m_window);
    EXPECT_TRUE(m_chat.m_listeners.empty()) << "every widget left the context";
}

TEST_F(ChatWindowTest, TheHintStaysUntilTheChatIsActivated) {
    // Set before MakeWindow, because the hint is expected among the children as soon as the window
    // exists.
    m_chat.m_activated = false;
    m_chat.m_open = false;
    m_chat.m_hint = u"";
    MakeWindow();
    ASSERT_NE(Child(CHAT_CHILD_HINT), 0u);
    m_chat.ToggleOpen();
    EXPECT_TRUE(m_chat.m_activated) << "the first toggle dismisses the hint";
    EXPECT_EQ(Child(CHAT_CHILD_HINT), 0u);
}

TEST_F(ChatWindowTest, FadesFollowTheAnimationController) {
    MakeWindow();
    Ui::CController* controller = UiAnimController();
    controller->SetChatReveal(true);
    controller->OnChatActivityChanged(false);
    // Twenty steps of 0.05 advance the controller by 1.0 with the reveal on and the chat inactive.
    for (int i = 0; i < 20; ++i)
        controller->Advance(0.05f, 0.05f);
    controller->SetChatReveal(false);
    // The expected opacities come from the controller's present values through ChatIntFades, so
    // the exact comparisons need no fixed numbers; the two inequalities below then check that the
    // fades themselves make sense.
    const ChatFades fades = ChatIntFades(controller->GetChatFade(), controller->GetChatReveal());
    EXPECT_FLOAT_EQ(FrameGetOpacity(Bar()), fades.tabBar);
    EXPECT_FLOAT_EQ(FrameGetOpacity(EditLine()), fades.edit);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Child(CHAT_CHILD_FULL_LOG)), fades.fullLog);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Child(CHAT_CHILD_PASSIVE_LOG)), fades.passiveLog);
    EXPECT_LT(fades.tabBar, 0.5f) << "the chat is not active";
    EXPECT_GT(fades.fullLog, 0.5f) << "the focus alone fades the full log in";
    for (int i = 0; i < 40; ++i)
        controller->Advance(0.05f, 0.05f);
}

TEST_F(ChatWindowTest, FiveTabsDisableTheNewTabButton) {
    // The context starts with one tab, so four more make five.
    for (int i = 0; i < 4; ++i)
        m_chat.AddTab();
    MakeWindow();
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Bar(), CHAT_TAB_BAR_CHILD_NEW_TAB)));
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_NE(TabWidget(i), 0u) << i;
    ChatClient::ITab* last = m_chat.Tab(4);
    // The selection moves off the last tab first, so that m_selected does not point to a tab about
    // to be deleted.
    m_chat.m_selected = m_chat.Tab(0);
    // release() gives up ownership, so pop_back removes the slot without deleting the tab. The
    // listeners still receive a live pointer in OnTabDestroyed, while the list already holds four
    // tabs; only then is the tab deleted by hand.
    m_chat.m_tabs.back().release();
    m_chat.m_tabs.pop_back();
    m_chat.Each([&](ChatClient::IContextNotify* n) { n->OnTabDestroyed(last); });
    delete static_cast<ChatTest::CTestTab*>(last);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(Bar(), CHAT_TAB_BAR_CHILD_NEW_TAB)));
}

TEST_F(ChatWindowTest, TheNewTabButtonMakesATabWithItsNameReadyForEditing) {
    MakeWindow();
    CtlBtnClick(FrameGetChild(Bar(), CHAT_TAB_BAR_CHILD_NEW_TAB));
    Advance();
    ASSERT_EQ(m_chat.GetTabCount(), 2u);
    const uint32_t tab = TabWidget(1);
    ASSERT_NE(tab, 0u);
    const uint32_t menu = FrameGetChild(tab, CHAT_TAB_CHILD_OPTIONS_MENU);
    ASSERT_NE(menu, 0u) << "the new tab's options menu is open";
    const uint32_t name = FrameGetChild(menu, CHAT_TAB_OPTIONS_CHILD_NAME);
    EXPECT_EQ(Text(name), "Tab");
    // The name control is a box around an inner edit frame, and it is that inner frame which takes
    // the focus.
    EXPECT_TRUE(FrameHasFocus(FrameGetChild(name, CTL_EDIT_BOX_CHILD_EDIT)));
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(tab, CHAT_TAB_CHILD_OPTIONS)));

    // Typing renames the tab; a name too long is cut to 15 characters.
    Type(name, u"Trade");
    EXPECT_EQ(ChatTest::Narrow(m_chat.Tab(1)->m_name), "Trade");
    // Eighteen characters are typed, so the last three must be dropped.
    Type(name, u"AVeryLongTabName12");
    EXPECT_EQ(m_chat.Tab(1)->m_name.size(), 15u);
    // Renamed elsewhere: the edit follows.
    m_chat.Tab(1)->SetName(u"Guild");
    EXPECT_EQ(Text(name), "Guild");

    // Unchecking the say channel removes it from the tab's filter.
    const uint32_t list = FrameGetChild(menu, CHAT_TAB_OPTIONS_CHILD_LIST);
    // The list's children are keyed by channel kind, so the say entry is found directly by its
    // constant.
    const uint32_t say = FrameGetChild(list, CHAT_CHANNEL_SAY);
    ASSERT_NE(say, 0u);
    EXPECT_TRUE(CtlBtnIsChecked(say));
    // The first click clears the filter bit and the second sets it again, which shows that the
    // check box works in both directions.
    CtlBtnClick(say);
    EXPECT_FALSE(m_chat.Tab(1)->IsFiltered(CHAT_CHANNEL_SAY));
    CtlBtnClick(say);
    EXPECT_TRUE(m_chat.Tab(1)->IsFiltered(CHAT_CHANNEL_SAY));
    // The options button is disabled as long as its menu exists, so destroying the menu has to
    // enable it again.
    FrameDestroy(menu);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(tab, CHAT_TAB_CHILD_OPTIONS)));
}

TEST_F(ChatWindowTest, OnlyTheSelectedOfSeveralTabsShowsItsCloseButton) {
    MakeWindow();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(TabWidget(0), CHAT_TAB_CHILD_CLOSE))) << "a single tab";
    m_chat.CreateTab();
    Advance();
    // Creating a tab does not select it: tab 0 is still the selected one, and it gains its close
    // button because it is no longer alone.
    EXPECT_TRUE(FrameIsShown(FrameGetChild(TabWidget(0), CHAT_TAB_CHILD_CLOSE)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(TabWidget(1), CHAT_TAB_CHILD_CLOSE)));
    m_chat.Tab(1)->Select();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(TabWidget(0), CHAT_TAB_CHILD_CLOSE)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(TabWidget(1), CHAT_TAB_CHILD_CLOSE)));
    CtlBtnClick(FrameGetChild(TabWidget(1), CHAT_TAB_CHILD_CLOSE));
    // The click only asks the context to close the tab. The list holds nothing else, so creating
    // and selecting tabs recorded no request.
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"close 2"});
}

TEST_F(ChatWindowTest, LinesOfTheTabsChannelsReachBothLogs) {
    MakeWindow();
    m_chat.Line(m_chat.Channel(CHAT_CHANNEL_SAY), u"");
    m_chat.Line(m_chat.Channel(CHAT_CHANNEL_GUILD), u"");
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 1u) << "the guild channel is not in the tab";
    EXPECT_EQ(Entries(CHAT_CHILD_PASSIVE_LOG), 1u);
}

TEST_F(ChatWindowTest, ATimestampShowsTheLinesTimeOfDay) {
    // A decoder that fills the texts' parameters: the stamp's time is seen.
    static CDlTestDecoder s_decoder;
    TextSetDecoder(&s_decoder);
    m_chat.m_timestamps = true;
    MakeWindow();
    ChatTest::CTestChannel* say = m_chat.Channel(CHAT_CHANNEL_SAY);
    m_chat.Line(say, TextFormat(CHAT_TEXT_LITERAL, TEXT_PARAM_LITERAL1, u"hi", TEXT_PARAM_END));
    Advance();
    // The path to the text runs from the log to its list view, the view's content frame, the first
    // entry, that entry's child 0 and finally the text frame inside the data link control.
    const uint32_t list = CtlViewGetContentFrameId(FrameGetChild(Child(CHAT_CHILD_FULL_LOG), CHAT_LOG_CHILD_LIST));
    const uint32_t entry = FrameGetRelated(list, FRAME_REL_FIRST_CHILD, 0);
    const uint32_t text = FrameGetChild(FrameGetChild(entry, 0), Ui::CTL_DATA_LINK_CHILD_TEXT);
    TFArray<char16_t> plain;
    CtlTextGetPlainText(text, &plain);
    // The expected clock is formatted from the time stored with the line, so the result does not
    // depend on when the test runs. For a stamp of 12:34 the entry must read "[12:34]: hi".
    const char16_t* time = ConstTimeFormatFileTime(say->m_lines.back().time, 5);
    const std::u16string clock = DlTestDecodeAt(time);
    EXPECT_EQ(ChatTest::Narrow(plain.Count() ? plain.Ptr() : u""), "[" + ChatTest::Narrow(clock) + "]: hi");
    EXPECT_EQ(clock.size(), 5u) << "hh:mm";
    // Puts the fixture's own decoder back in place of the local one.
    TextSetDecoder(&m_decoder);
}

TEST_F(ChatWindowTest, TheLogKeepsTheNewest200Lines) {
    MakeWindow();
    ChatTest::CTestChannel* say = m_chat.Channel(CHAT_CHANNEL_SAY);
    // One line more than the limit, so exactly one entry has to go.
    for (int i = 0; i < 201; ++i)
        m_chat.Line(say, u"");
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 200u);
    // Refilled from three channels of 100 lines each: the newest 200.
    m_chat.Tab(0)->m_filter |= 1u << CHAT_CHANNEL_GUILD;
    for (const uint32_t kind : {CHAT_CHANNEL_GUILD, CHAT_CHANNEL_FEEDBACK}) {
        for (int i = 0; i < 100; ++i)
            m_chat.Channel(kind)->m_lines.push_back({CHAT_DISPLAY_SAY, 0, uint64_t(i), u""});
    }
    m_chat.Tab(0)->AddFilter(CHAT_CHANNEL_GUILD);
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 200u);
    // The added lines carry times of 0 to 99 ticks and are thus very old, yet they count here: no
    // time step has run since the refill, so the passive log has not aged them out.
    EXPECT_EQ(Entries(CHAT_CHILD_PASSIVE_LOG), 200u);
    // Selecting a tab without those channels refills both logs from it.
    ChatTest::CTestTab* other = m_chat.AddTab();
    // With only the fixed channels in its filter, the tab brings the logs down to the 100 feedback
    // lines; entries left over from the old tab would raise the count.
    other->m_filter = CHAT_TAB_FILTER_FIXED;
    other->Select();
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 100u) << "only the feedback channel";
    EXPECT_EQ(Entries(CHAT_CHILD_PASSIVE_LOG), 100u);
}

TEST_F(ChatWindowTest, PassiveLinesFadeAndGoWhileFullOnesStay) {
    MakeWindow();
    ChatTest::CTestChannel* say = m_chat.Channel(CHAT_CHANNEL_SAY);
    // The last argument is the line's age in seconds. 55 and 70 lie on either side of the passive
    // log's limit, so one step removes just the oldest line, while the full log ignores age.
    m_chat.Line(say, u"", 10);
    m_chat.Line(say, u"", 55);
    m_chat.Line(say, u"", 70);
    Advance();
    EXPECT_EQ(Entries(CHAT_CHILD_PASSIVE_LOG), 2u) << "the line of 70 s is gone";
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 3u);
}

TEST_F(ChatWindowTest, EnterSendsToTheTargetChannelAndKeepsTheHistory) {
    MakeWindow();
    Type(Field(), u"hello there");
    Enter(Field());
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"send 8 hello there"});
    EXPECT_EQ(Text(Field()), "");
    Type(Field(), u"hello there");
    Enter(Field());
    m_chat.Take();
    EXPECT_EQ(m_chat.m_history.size(), 1u) << "the same text is kept once";
    // Stands for the up key, which brings back the newest history entry.
    FrameNotify(Field(), CTL_EDIT_NOTIFY_UP, 0, nullptr);
    EXPECT_EQ(Text(Field()), "hello there");
    // Sends the recalled line and discards its record, so that the check for an empty field below
    // starts from an empty list.
    Enter(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_FIELD));
    m_chat.Take();
    CtlEditSetText(Field(), u"");
    Enter(Field());
    EXPECT_TRUE(m_chat.Take().empty()) << "an empty field sends nothing";
}

TEST_F(ChatWindowTest, SlashWordsSwitchTheTarget) {
    MakeWindow();
    // Upper case must match too, and the trailing space completes the word: the target switches
    // while typing, without Enter.
    Type(Field(), u"/GUILD ");
    EXPECT_EQ(m_chat.Tab(0)->m_target, CHAT_CHANNEL_GUILD);
    EXPECT_EQ(Text(Field()), "");
    // Without a space after it, the word is still unfinished text, and Enter has to resolve it.
    Type(Field(), u"/p");
    Enter(Field());
    EXPECT_EQ(m_chat.Tab(0)->m_target, CHAT_CHANNEL_PARTY);
    EXPECT_TRUE(m_chat.Take().empty()) << "the command alone sends nothing";
    // Not in a party: the line goes to the feedback channel instead.
    Type(Field(), u"hi all");
    Enter(Field());
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"text 4"});
    // A word the edit line does not know goes to the command processor,
    // which hands it to the game server: nothing is said on the channel.
    m_chat.Tab(0)->SetTarget(CHAT_CHANNEL_SAY);
    Type(Field(), u"/dance");
    Enter(Field());
    EXPECT_TRUE(m_chat.Take().empty());
    EXPECT_EQ(Text(Field()), "");
}

TEST_F(ChatWindowTest, AWhisperIsAddressedInItsOwnField) {
    MakeWindow();
    // The command creates the name field on the spot and moves the focus into it, so the name can
    // be typed next.
    Type(Field(), u"/w ");
    ASSERT_NE(Whisper(), 0u);
    EXPECT_TRUE(FrameHasFocus(FrameGetChild(Whisper(), CTL_EDIT_BOX_CHILD_EDIT)));
    // The comma ends the name and is not part of it.
    Type(Whisper(), u"Ann,");
    EXPECT_EQ(Text(Whisper()), "Ann");
    EXPECT_TRUE(FrameHasFocus(FrameGetChild(Field(), CTL_EDIT_BOX_CHILD_EDIT))) << "the comma moves on";
    Type(Field(), u"meet me");
    Enter(Field());
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"whisper Ann meet me"});
    // Sending the whisper also closes its name field.
    EXPECT_EQ(Whisper(), 0u);
}

TEST_F(ChatWindowTest, TabCyclesThroughTheTabs) {
    MakeWindow();
    FrameNotify(Field(), CTL_EDIT_NOTIFY_NEXT_FIELD, 0, nullptr);
    EXPECT_EQ(m_chat.m_selected, m_chat.Tab(0)) << "one tab: nothing";
    m_chat.AddTab();
    m_chat.AddTab();
    // From tab 0 the selection goes to 1, then 2, then wraps to 0.
    for (const uint32_t expected : {1u, 2u, 0u}) {
        FrameNotify(Field(), CTL_EDIT_NOTIFY_NEXT_FIELD, 0, nullptr);
        EXPECT_EQ(m_chat.m_selected, m_chat.Tab(expected));
    }
    // An argument of 1 reverses the direction, so tab 0 wraps back to tab 2.
    FrameNotify(Field(), CTL_EDIT_NOTIFY_NEXT_FIELD, 1, nullptr);
    EXPECT_EQ(m_chat.m_selected, m_chat.Tab(2)) << "backwards";
}

// A test link: every code "L..." names one.
int s_chatTestReleases = 0;
// Deletes itself in Release(), so it has to be created with new and released exactly once by
// whoever holds it; the counter makes a missing release visible.
class CChatTestLink final : public CDataLinkStandIn {
public:
    void Release() override {
        ++s_chatTestReleases;
        delete this;
    }
    uint32_t GetColor() const override { return 0xFFFFFFFF; }
};
// Returns a new link that the caller must release, or null for a null code and for one that does
// not start with "L".
IDataLink* ChatTestDecode(const char16_t* code) {
    return code && code[0] == u'L' ? new CChatTestLink : nullptr;
}

// A user link of the log (held by the test): user 42, "Ann.1000".
class CChatTestUserLink final : public CDataLinkStandIn {
public:
    // The id is handed out as raw bytes, so the Guid is copied into a byte array that lives as
    // long as the link.
    CChatTestUserLink() { std::memcpy(m_id, &s_id, sizeof(m_id)); }
    EDataLinkType GetType() const override { return DATA_LINK_TYPE_USER; }
    const uint8_t* GetUserId() const override { return m_id; }
    const char16_t* GetUserName() const override { return u"Ann.1000"; }

private:
    static constexpr Guid s_id = {42, 0, 0, {}};
    uint8_t m_id[sizeof(Guid)];
};

TEST_F(ChatWindowTest, ALeftClickOnANameStartsAWhisperWithTheUsersId) {
    MakeWindow();
    const uint32_t list = FrameGetChild(Child(CHAT_CHILD_FULL_LOG), CHAT_LOG_CHILD_LIST);
    ASSERT_NE(list, 0u);
    CChatTestUserLink user;
    CDataLinkStandIn item;
    // Rebuilds the nested message of a click on a log entry: the mouse data inside a link click,
    // inside an item notification to the list. All of it points to locals, so it must be handled
    // before FrameNotify returns. Button 0 is the left one and 2 the right one.
    const auto click = [list](IDataLink* link, uint32_t button) {
        const CtlTextMouseMsg mouse = {1, button};
        Ui::CtlDataLinkClickMsg msg = {link, &mouse};
        FrameNotifyMsg entry = {0, 1, Ui::CTL_DATA_LINK_NOTIFY_CLICK, 0, &msg};
        FrameNotify(list, CTL_FRAME_LIST_NOTIFY_ITEM, 0, &entry);
    };
    click(&user, 2);
    click(&item, 0);
    EXPECT_TRUE(m_chat.Take().empty()) << "a right click and an item link start nothing";
    click(&user, 0);
    // The request carries both the full name and the id 42, taken from the link itself and not
    // from the displayed text.
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"open whisper Ann.1000 42"});
}

TEST_F(ChatWindowTest, ARightClickOnANameOpensTheUserMenuInTheLog) {
    MakeWindow();
    const uint32_t log = Child(CHAT_CHILD_FULL_LOG);
    const uint32_t list = FrameGetChild(log, CHAT_LOG_CHILD_LIST);
    ASSERT_NE(list, 0u);
    CChatTestUserLink user;
    const CtlTextMouseMsg mouse = {1, 2};
    Ui::CtlDataLinkClickMsg msg = {&user, &mouse};
    FrameNotifyMsg entry = {0, 1, Ui::CTL_DATA_LINK_NOTIFY_CLICK, 0, &msg};
    FrameNotify(list, CTL_FRAME_LIST_NOTIFY_ITEM, 0, &entry);
    // The menu is a child of the log, not of the list that reported the click.
    const uint32_t menu = FrameGetChild(log, CHAT_LOG_CHILD_USER_MENU);
    ASSERT_NE(menu, 0u);
    EXPECT_NE(FrameGetChild(menu, USER_MENU_BLOCK), 0u) << "the entries of another user";
    // Another right click replaces the menu.
    FrameNotify(list, CTL_FRAME_LIST_NOTIFY_ITEM, 0, &entry);
    // The old frame must be gone, not just hidden, because the new menu takes the same child code.
    EXPECT_FALSE(FrameIsValid(menu));
    EXPECT_NE(FrameGetChild(log, CHAT_LOG_CHILD_USER_MENU), 0u);
}

TEST_F(ChatWindowTest, AnInsertedLinkGoesOutAsItsCode) {
    MakeWindow();
    DataLinkSetDecoder(ChatTestDecode);
    s_chatTestReleases = 0;
    // The bracketed code turns into a single token character in the field, and sending has to turn
    // it back into "[LSword]". The plain text inserted next must land behind it.
    m_chat.InsertText(u"[LSword]");
    m_chat.InsertText(u" is mine");
    FrameSetFocus(0);
    Enter(Field());
    EXPECT_EQ(m_chat.Take(), std::vector<std::string>{"send 8 [LSword] is mine"});
    m_chat.InsertText(u"[LShield]");
    // The send emptied the field, so the new link's token is its first character.
    char16_t text[8] = {};
    CtlEditGetText(Field(), text, 8);
    ASSERT_TRUE(ChatEditIsToken(text[0]));
    // The baseline is taken after the send, so only the links inserted since then count: removing
    // the shield's token gives +1, and destroying the window with the helm's token still in the
    // field gives +2.
    const int released = s_chatTestReleases;
    FrameNotify(Field(), CTL_EDIT_NOTIFY_TOKEN_REMOVED, text[0], nullptr);
    EXPECT_EQ(s_chatTestReleases, released + 1) << "a deleted token releases its link";
    m_chat.InsertText(u"");
    m_chat.InsertText(u"[LHelm]");
    FrameDestroy(m_window);
    EXPECT_EQ(s_chatTestReleases, released + 2) << "the edit line's end releases the rest";
    // The decoder is set for the whole process, so it is removed before other tests run.
    DataLinkSetDecoder(nullptr);
}

TEST_F(ChatWindowTest, TheFieldsTextOutlivesTheEditLine) {
    // U+E000 is a token whose link died with the earlier edit line. It is replaced by a space,
    // which together with the space before it gives the two spaces expected below.
    m_chat.m_fragment = u"half a \uE000thought";
    MakeWindow();
    EXPECT_EQ(Text(Field()), "half a  thought") << "a link of the last edit line is gone";
    // Creating the edit line takes the saved text out of the context; destroying it writes the
    // current text back.
    EXPECT_TRUE(m_chat.m_fragment.empty());
    CtlEditSetText(Field(), u"a draft");
    FrameDestroy(m_window);
    EXPECT_EQ(ChatTest::Narrow(m_chat.m_fragment), "a draft");
}

TEST_F(ChatWindowTest, TheTargetMenuListsTheSendableChannelsAndWhispers) {
    MakeWindow();
    CtlBtnClick(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_CHANNEL));
    uint32_t menu = FrameGetChild(EditLine(), CHAT_EDIT_CHILD_TARGET_MENU);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(Count(menu), 6u) << "guild, say, party, squad, team, new whisper";
    // Closed by hand, so that the next click builds a new menu which includes Ann's channel.
    FrameDestroy(menu);
    ChatTest::CTestChannel* ann = m_chat.AddChannel(CHAT_CHANNEL_WHISPER, true, u"Ann");
    CtlBtnClick(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_CHANNEL));
    menu = FrameGetChild(EditLine(), CHAT_EDIT_CHILD_TARGET_MENU);
    EXPECT_EQ(Count(menu), 7u);
    // The whisper conversation's entry targets its channel.
    const uint32_t entry = FrameGetChild(menu, ann->GetId() | FLAG_INSTANCE);
    ASSERT_NE(entry, 0u);
    CtlInstanceFromFrame<ITargetMenu>(menu)->Choose(entry ? ann->GetId() | FLAG_INSTANCE : 0);
    EXPECT_EQ(m_chat.Tab(0)->m_dynamic, ann);
    EXPECT_EQ(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_TARGET_MENU), 0u) << "the menu closes";
    // The new-whisper entry opens the whisper-name field instead.
    CtlBtnClick(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_CHANNEL));
    menu = FrameGetChild(EditLine(), CHAT_EDIT_CHILD_TARGET_MENU);
    CtlInstanceFromFrame<ITargetMenu>(menu)->Choose(CHAT_CHANNEL_WHISPER);
    EXPECT_NE(Whisper(), 0u);
    EXPECT_EQ(m_chat.Tab(0)->m_dynamic, ann) << "the target stays";
    // A static kind becomes the selected tab's target.
    CtlBtnClick(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_CHANNEL));
    menu = FrameGetChild(EditLine(), CHAT_EDIT_CHILD_TARGET_MENU);
    CtlInstanceFromFrame<ITargetMenu>(menu)->Choose(CHAT_CHANNEL_GUILD);
    EXPECT_EQ(m_chat.Tab(0)->m_target, CHAT_CHANNEL_GUILD);
    EXPECT_EQ(Whisper(), 0u) << "a target change closes the whisper-name field";
}

TEST_F(ChatWindowTest, ALineFromTheFutureStaysAndAGoneTabEmptiesTheLogs) {
    MakeWindow();
    ChatTest::CTestChannel* say = m_chat.Channel(CHAT_CHANNEL_SAY);
    // File times count units of 100 ns, so 36000000000 of them are 3600 seconds: the line is
    // stamped one hour ahead. An unsigned age computed without care would wrap to a huge value and
    // drop the line.
    say->m_lines.push_back({CHAT_DISPLAY_SAY, 0, TimeGetFileTime() + 36000000000ull, u""});
    const ChatClient::ChatLine line = say->m_lines.back();
    // The line was added directly to the channel, so its arrival has to be announced by hand.
    m_chat.Each([&](ChatClient::IContextNotify* n) { n->OnChannelLine(say, line); });
    Advance();
    EXPECT_EQ(Entries(CHAT_CHILD_PASSIVE_LOG), 1u) << "a clock set back does not age the line";
    // The logs' tab goes away: they let go of it.
    ChatClient::ITab* tab = m_chat.Tab(0);
    // Only the notice is sent and the tab itself stays alive. The logs must still empty
    // themselves, and the say line that follows must not come back through the old tab.
    m_chat.Each([&](ChatClient::IContextNotify* n) { n->OnTabDestroyed(tab); });
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 0u);
    m_chat.Line(say, u"");
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 0u);
}

TEST_F(ChatWindowTest, AChannelIdThatCollidesWithTheWhisperMarkIsLeftOut) {
    MakeWindow();
    ChatTest::CTestChannel* odd = m_chat.AddChannel(CHAT_CHANNEL_WHISPER, true, u"Odd");
    // The id already contains the mark, so setting the flag would not change it and the entry
    // could not be turned back into a clear id. The menu asserts and skips the channel, leaving
    // the six usual entries.
    odd->m_id = FLAG_INSTANCE | 7;
    CAssertCatcher asserts;
    CtlBtnClick(FrameGetChild(EditLine(), CHAT_EDIT_CHILD_CHANNEL));
    const uint32_t menu = FrameGetChild(EditLine(), CHAT_EDIT_CHILD_TARGET_MENU);
    EXPECT_EQ(Count(menu), 6u);
    EXPECT_TRUE(asserts.Saw("!(id & FLAG_INSTANCE)"));
}

TEST_F(ChatWindowTest, AnUnseenLineBlinksTheViewButtonTwice) {
    MakeWindow();
    const uint32_t view = Child(CHAT_CHILD_VIEW_BUTTON);
    m_chat.Line(m_chat.Channel(CHAT_CHANNEL_SAY), u"");
    EXPECT_FALSE(ChatViewBtnIsHighlighted(view)) << "the tab shows the say channel";
    ChatTest::CTestChannel* guild = m_chat.Channel(CHAT_CHANNEL_GUILD);
    m_chat.Line(guild, u"");
    EXPECT_TRUE(ChatViewBtnIsHighlighted(view));
    m_chat.Line(guild, u"");  // no second sequence
    std::vector<bool> looks;
    for (int i = 0; i < 6; ++i) {
        // Each step is just longer than the 0.25 s phase, so it fires one timer: dark, lit, dark,
        // and then nothing more. A second sequence started by the repeated line would show as
        // further lit phases.
        AdvanceBy(0.26f);
        looks.push_back(ChatViewBtnIsHighlighted(view));
    }
    EXPECT_EQ(looks, (std::vector<bool>{false, true, false, false, false, false}));
    // Opening the chat stops a blink at once.
    m_chat.m_open = false;
    m_chat.Line(guild, u"");
    EXPECT_TRUE(ChatViewBtnIsHighlighted(view));
    m_chat.ToggleOpen();
    EXPECT_FALSE(ChatViewBtnIsHighlighted(view));
    // Longer than two phases, so a timer left over from the stopped blink has time to fire and
    // must not light the button again.
    AdvanceBy(0.6f);
    EXPECT_FALSE(ChatViewBtnIsHighlighted(view));
}

TEST_F(ChatWindowTest, TheSelectionMenuSelectsATab) {
    m_chat.AddTab();
    m_chat.AddTab();
    MakeWindow();
    const uint32_t bar = Bar();
    // Shown by hand, so that the click does not depend on whether the bar itself currently shows
    // the button.
    FrameShow(FrameGetChild(bar, CHAT_TAB_BAR_CHILD_SELECT), true);
    CtlBtnClick(FrameGetChild(bar, CHAT_TAB_BAR_CHILD_SELECT));
    const uint32_t menu = FrameGetChild(bar, CHAT_TAB_BAR_CHILD_SELECT_MENU);
    ASSERT_NE(menu, 0u);
    // One entry for each tab: the first one and the two added above.
    EXPECT_EQ(Count(menu), 3u);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(bar, CHAT_TAB_BAR_CHILD_SELECT)));
    FrameDestroy(menu);
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(bar, CHAT_TAB_BAR_CHILD_SELECT)));
}

TEST_F(ChatWindowTest, TheOptionsMenuChangesTheChatOptions) {
    MakeWindow();
    CtlBtnClick(FrameGetChild(Bar(), CHAT_TAB_BAR_CHILD_OPTIONS));
    const uint32_t menu = FrameGetChild(Bar(), CHAT_TAB_BAR_CHILD_OPTIONS_MENU);
    ASSERT_NE(menu, 0u);
    Advance();
    EXPECT_GE(FrameGetSize(menu).x, 350) << "never narrower than 350";
    // Filling the controls with the current settings must not come back as if the user had changed
    // them.
    EXPECT_TRUE(m_chat.Take().empty()) << "showing the options changes nothing";
    CtlDropListSelect(FrameGetChild(menu, CHAT_OPTIONS_CHILD_SIZE), 2);
    CtlDropListSelect(FrameGetChild(menu, CHAT_OPTIONS_CHILD_FILTER), 0);
    CtlBtnClick(FrameGetChild(menu, CHAT_OPTIONS_CHILD_CHANNEL_NAMES));
    // One request per action, in the order of the clicks; a duplicate would fail the comparison.
    EXPECT_EQ(m_chat.Take(), (std::vector<std::string>{"size 2", "filter 0", "tags on"}));
    // Timestamps recompose every entry.
    m_chat.Line(m_chat.Channel(CHAT_CHANNEL_SAY), u"");
    // The entry is rebuilt in place, so the count must stay at 1 and not grow to 2.
    CtlBtnClick(FrameGetChild(menu, CHAT_OPTIONS_CHILD_TIMESTAMPS));
    EXPECT_TRUE(m_chat.m_timestamps);
    EXPECT_EQ(Entries(CHAT_CHILD_FULL_LOG), 1u);
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(Bar(), CHAT_TAB_BAR_CHILD_OPTIONS)));
}

}  // namespace
