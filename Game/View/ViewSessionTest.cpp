// The view's session flow on fake modules: the operations, and the records
// the connection layer posts handed to the view's record handler.

#include "Game/View/ViewSession.h"
#include "Game/View/ViewSessionTestUtil.h"

#include "Core/Platform/Common/CrashReport.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalTestUtil.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The map id the tests use beside the default map. SetUp gives it kind 5 in the fake content. An
// id missing from that table, such as 77 below, counts as a map without content.
enum : uint32_t { SESSION_TEST_MAP = 40 };

// Counts finished selections and keeps the error code of each shard result in order of arrival, so
// a test can check both how often and in what order the view called.
class CSessionTestListener : public View::IViewContextNotify {
public:
    void OnCharacterSelectDone() override { ++selectDone; }
    void OnShardChanged(const GcShardResult& result) override { shards.push_back(result.error.code); }
    int selectDone = 0;
    std::vector<int> shards;
};

// Builds a fresh view on the fakes for each test. m_view comes last among the members because it
// holds pointers to the modules and the listener, which must outlive it.
class ViewSessionTest : public testing::Test {
protected:
    void SetUp() override {
        // Both maps get a kind that can be joined. Tests of other kinds replace the table, which
        // the fake reads again on each query.
        m_modules.content.kinds = {{VIEW_MAP_DEFAULT, 5}, {SESSION_TEST_MAP, 5}};
        m_view = std::make_unique<View::CContext>(m_modules.Neighbours());
        m_view->AddNotify(&m_listener);
    }
    // The listener is removed while the view still exists, and the view is gone before the
    // transaction layer shuts down. Some tests call TearDown and SetUp between cases: that gives a
    // new view, but m_modules and m_listener stay, with their log, messages and settings.
    void TearDown() override {
        m_view->RemoveNotify(&m_listener);
        m_view.reset();
        GcTransShutdown();
    }

    template <class T>
    void Post(uint32_t code, const T& record) {
        // Passes the record as raw bytes with its size, as the handler takes it. T must therefore
        // be the record type that belongs to the code, because the handler drops a record that is
        // too short.
        m_view->OnPostedRecord(code, &record, sizeof(record));
    }
    // Brings the view to the connected state, then empties the log and the messages so that a test
    // sees only what follows. An ASSERT leaves just this helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void Connect() {
        m_view->OnGameJoinResult(StsErrorPacked{}, nullptr);
        ASSERT_TRUE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
        m_modules.log.clear();
        m_modules.frame.msgs.clear();
    }

    CViewSessionTestModules m_modules;
    CSessionTestListener m_listener;
    std::unique_ptr<View::CContext> m_view;
};

}  // namespace

// Both ways of signing in check the name first, and each reports its own failure. A name with
// nothing before an @ is expected to give 27, one with a capital or a space 28; the line tells
// apart the checks that share a code.
TEST_F(ViewSessionTest, ANameThatBreaksTheRuleIsRefusedBeforeAnythingIsSent) {
    struct Case {
        const char16_t* name;
        int16_t code;
        int16_t line;
    };
    const Case cases[] = {
        {u"nobody", 27, 145},
        {u"@example", 27, 156},
        {u"Upper@example", 28, 166},
        {u"a b@example", 28, 166},
        {u"", 27, 145},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        m_modules.frame.msgs.clear();
        m_view->Login(c.name, u"secret", 0);
        m_view->LoginWithSession(c.name, 2, u"AAAA", 0);
        // Exactly two messages, one for each call above. The test for equality also shows that
        // neither call sent anything else to the frame.
        ASSERT_EQ(m_modules.frame.Ids(), (std::vector<uint32_t>{VIEW_MSG_LOGIN_FAILED, VIEW_MSG_LOGIN_FAILED}));
        const auto failed = m_modules.frame.msgs[0].As<ViewLoginFailedMsg>();
        EXPECT_EQ(failed.result.code, c.code);
        EXPECT_EQ(failed.result.module, 7003);
        EXPECT_EQ(failed.result.line, c.line);
        // A name refused here fills nameRule as well as result. A refusal by the server leaves
        // nameRule at 0, which is how the receiver tells the two apart.
        EXPECT_EQ(failed.nameRule.code, c.code);
    }
    // VIEWS is what a new view reports before it shows anything, so a refused name changes no
    // view.
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEWS));
}

TEST_F(ViewSessionTest, TheAccountLoginResultKeepsTheTermsAndOpensTheContentUnderItsKeyOrReturnsToLogin) {
    GcLoginResult login{};
    login.termsVersion = 9;
    login.serverData[0] = 0xD1;
    // The mark in the last byte shows that the key reaches the content module whole: index 31 is
    // the end of the 32 bytes checked below.
    login.serverData[31] = 0xD2;
    Post(GC_EVENT_LOGIN, login);
    // A good result without a pending login still opens the content and keeps the terms version,
    // but it leaves the view alone. Once SetLoginPending has run, the same record moves on to the
    // character list.
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEWS)) << "no login pending";
    ASSERT_EQ(m_modules.content.contentKey.size(), 32u);
    EXPECT_EQ(m_modules.content.contentKey[31], 0xD2);
    // The login brought terms version 9. The view compares it with the version the gameplay module
    // names: 9 against 9 counts as accepted, 9 against 10 does not.
    m_modules.gameplay.termsVersion = 9;
    EXPECT_EQ(m_view->IsTermsAccepted(), 1u);
    m_modules.gameplay.termsVersion = 10;
    EXPECT_EQ(m_view->IsTermsAccepted(), 0u);

    m_view->SetLoginPending();
    Post(GC_EVENT_LOGIN, login);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT));

    // A refusal hands on what the server said with it: its address and the
    // two values of its reply (a suspension's minutes and kind).
    login.error = {45, 11, 2, 77};
    AddressSetIPv4(&login.serverAddress, 0x0A010203, 6112);
    login.extraValues[0] = 90;
    login.extraValues[1] = 2;
    Post(GC_EVENT_LOGIN, login);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    const ViewTestMsg* failed = m_modules.frame.Last(VIEW_MSG_LOGIN_FAILED);
    ASSERT_NE(failed, nullptr);
    const auto refusal = failed->As<ViewLoginFailedMsg>();
    EXPECT_EQ(refusal.result.code, 45);
    // The name itself was fine, so only result carries an error here.
    EXPECT_EQ(refusal.nameRule.code, 0);
    EXPECT_EQ(refusal.address.ipv4, login.serverAddress.ipv4);
    EXPECT_EQ(refusal.address.port, login.serverAddress.port);
    EXPECT_EQ(refusal.values[0], 90u);
    EXPECT_EQ(refusal.values[1], 2u);
}

// A token record with an error ends the sign-in. The view goes back to login and the frame hears
// the portal's own code.
TEST_F(ViewSessionTest, AFailedPortalSignInReturnsToLogin) {
    GcPortalGameTokenRecord token{};
    token.error = {1038, 11, 4, 1419};
    Post(GC_PORTAL_EVENT_GAME_TOKEN, token);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    const ViewTestMsg* failed = m_modules.frame.Last(VIEW_MSG_LOGIN_FAILED);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->As<ViewLoginFailedMsg>().result.code, 1038);
    // An empty queue shows that no account login was sent after the token failed.
    EXPECT_EQ(GcTransQueueCount(), 0u);
}

// Each pair of record code and error maps to exactly one frame message. For example, a delete
// result with error 0 becomes VIEW_MSG_DELETE_DONE, and with error 33 VIEW_MSG_DELETE_FAILED.
TEST_F(ViewSessionTest, ResultsOfRequestsBecomeTheirFrameMessages) {
    struct Case {
        uint32_t code;
        int16_t error;
        uint32_t msg;
    };
    const Case cases[] = {
        {GC_PORTAL_EVENT_PASSWORD, 0, VIEW_MSG_PASSWORD_DONE},
        {GC_PORTAL_EVENT_PASSWORD, 5, VIEW_MSG_PASSWORD_FAILED},
        {GC_EVENT_CHARACTER_DELETE, 0, VIEW_MSG_DELETE_DONE},
        {GC_EVENT_CHARACTER_DELETE, 33, VIEW_MSG_DELETE_FAILED},
        {GC_EVENT_CHARACTER_SELECT, 12, VIEW_MSG_SELECT_FAILED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " error " << c.error);
        m_modules.frame.msgs.clear();
        // One record can serve all three codes because the handler accepts a record longer than
        // its kind. Its error must sit where each kind expects it, at the front.
        GcCharacterSelectResult record{};  // the largest of the three
        record.error.code = c.error;
        record.name[0] = u'B';
        AddressSetIPv4(&record.address, 0x0A010203, 6112);
        m_view->OnPostedRecord(c.code, &record, sizeof(record));
        ASSERT_EQ(m_modules.frame.Ids(), std::vector<uint32_t>{c.msg});
        if (c.error) {
            // The failure payloads differ in size but all begin with the error, so reading the
            // front as StsErrorPacked works for each of them.
            EXPECT_EQ(m_modules.frame.msgs[0].As<StsErrorPacked>().code, c.error);
        }
        if (c.msg == VIEW_MSG_SELECT_FAILED) {
            const auto failed = m_modules.frame.msgs[0].As<GcCharacterSelectResult>();
            EXPECT_EQ(failed.address.ipv4, record.address.ipv4) << "the selection's server is handed on";
        }
    }
    // No case may join a map. The fake starts with joined at VIEW_MAP_NONE, and the failed
    // selection has to leave it there.
    EXPECT_EQ(m_modules.mission.joined, uint32_t(VIEW_MAP_NONE));

    // A record shorter than its kind is dropped.
    CLogCatcher log;
    // The messages of the last case go first, otherwise the check for an empty list would see
    // them.
    m_modules.frame.msgs.clear();
    const StsErrorPacked shortRecord{};
    m_view->OnPostedRecord(GC_EVENT_CHARACTER_DELETE, &shortRecord, sizeof(shortRecord));
    EXPECT_TRUE(m_modules.frame.msgs.empty());
    // A dropped record is not silent: it leaves an error in the log, so a mismatch between sender
    // and handler can be noticed.
    EXPECT_FALSE(log.Texts(LOG_SEVERITY_ERROR).empty());
}

// The stored map is joined only if its kind allows it, otherwise the default map is. Stored map 40
// of kind 5, 7 or 12 joins map 40; of kind 6 or 13 it joins VIEW_MAP_DEFAULT, and so does a
// character without a stored map.
TEST_F(ViewSessionTest, ASelectedCharacterJoinsTheMapItsStoredDataNames) {
    struct Case {
        uint32_t storedMap;
        uint32_t kind;
        uint32_t joined;
    };
    const Case cases[] = {
        {0, 0, VIEW_MAP_DEFAULT},        {SESSION_TEST_MAP, 5, SESSION_TEST_MAP},
        {SESSION_TEST_MAP, 7, SESSION_TEST_MAP}, {SESSION_TEST_MAP, 12, SESSION_TEST_MAP},
        {SESSION_TEST_MAP, 6, VIEW_MAP_DEFAULT}, {SESSION_TEST_MAP, 13, VIEW_MAP_DEFAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedMap << " kind " << c.kind);
        // Only the kind of the stored map varies. The default map keeps kind 5, so the fallback
        // can itself be joined.
        m_modules.content.kinds = {{VIEW_MAP_DEFAULT, 5}, {SESSION_TEST_MAP, c.kind}};
        m_modules.mission.storedMapId = c.storedMap;
        m_modules.frame.msgs.clear();
        // The view and the listener live through all the cases, so the count is compared with its
        // value before this one.
        const int before = m_listener.selectDone;
        GcCharacterSelectResult selected{};
        Post(GC_EVENT_CHARACTER_SELECT, selected);
        EXPECT_EQ(m_modules.mission.joined, c.joined);
        EXPECT_EQ(m_listener.selectDone, before + 1);
        // The order is part of the check: the finished selection is announced before the request
        // to join.
        EXPECT_EQ(m_modules.frame.Ids(), (std::vector<uint32_t>{VIEW_MSG_SELECT_DONE, VIEW_MSG_JOIN_REQUESTED}));
    }
}

// Unlike a selection, JoinMap does not fall back to the default map. The mission client is still
// called for map 77, but with id 0, so joined changes from 40 to 0.
TEST_F(ViewSessionTest, JoiningAMapWithoutContentAsksForNoMap) {
    m_view->JoinMap(SESSION_TEST_MAP);
    EXPECT_EQ(m_modules.mission.joined, uint32_t(SESSION_TEST_MAP));
    m_view->JoinMap(77);  // kind 13: no content
    EXPECT_EQ(m_modules.mission.joined, 0u);
}

TEST_F(ViewSessionTest, SigningInShowsTheCharactersAndSigningOutOnAMapOnlyLeavesIt) {
    const uint32_t signedIn = 1;
    Post(GC_EVENT_SIGNED_IN, signedIn);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT));
    const ViewTestMsg* done = m_modules.frame.Last(VIEW_MSG_LOGIN_DONE);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->As<uint32_t>(), 0u);
    // Checked before Connect, which empties the log.
    EXPECT_EQ(m_modules.Calls("social.startAccount").size(), 1u);

    ASSERT_NO_FATAL_FAILURE(Connect());
    // On a map, the sign-out only asks the mission client to leave. The view and the connection
    // stay as they are until the game leave arrives and ends them in its own path.
    m_modules.mission.onMap = true;
    const uint32_t signedOut = 0;
    Post(GC_EVENT_SIGNED_IN, signedOut);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT)) << "the game leave changes the view";
    EXPECT_EQ(m_modules.Calls("mission.leaveMap").size(), 1u);
    EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);

    // The fake's LeaveMap does not clear onMap, so the test does. The same record now disconnects
    // the modules and shows the login view.
    m_modules.mission.onMap = false;
    Post(GC_EVENT_SIGNED_IN, signedOut);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    // One call each in a log that also covers the first sign-out, so that one reset nothing.
    EXPECT_EQ(m_modules.Calls("alert.reset").size(), 1u);
    EXPECT_EQ(m_modules.Calls("loot.reset").size(), 1u);
}

TEST_F(ViewSessionTest, ASignInGivesTheAccountNameToCrashReports) {
    GcAccountMaskLoginName(u"player@example.com");
    const uint32_t signedIn = 1;
    Post(GC_EVENT_SIGNED_IN, signedIn);
    EXPECT_EQ(std::u16string(ErrorGetUserName()), u"player@example.com");
    // The name is kept outside the fixture and TearDown does not clear it. Without these two calls
    // it would carry over into later tests.
    ErrorSetUserName(nullptr);
    GcAccountMaskLoginName(u"");
}

// The sign-in credential is stored only when the player asked to be
// remembered.
TEST_F(ViewSessionTest, TheSignInCredentialIsKeptOnlyWhenThePasswordIsRemembered) {
    // In base64 these four bytes become eight characters: 01 02 03 gives AQID, and the single 04
    // left over gives BA with two padding signs.
    const uint8_t credential[] = {1, 2, 3, 4};
    for (const int remember : {0, 1}) {
        PrefSetFlagInternal(PREF_FLAG_PASSWORD, remember);
        // Both stored values are cleared on each pass, so what is found afterwards can only come
        // from the record posted in that pass.
        PrefSetValueInternal(PREF_VALUE_PASSWORD_HASH_VERSION, 0);
        PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, u"");
        CMsgPackBuffer packer;
        CGcPortalTestPoster posts;
        // The record is packed by the sender's own function, so the test also covers the agreement
        // between packing and reading. Its size varies, which is why it goes to OnPostedRecord
        // directly instead of through Post.
        GcPortalPostLoginKey(2, credential, sizeof(credential), &packer, &posts);
        ASSERT_EQ(posts.Codes(), std::vector<uint32_t>{GC_PORTAL_EVENT_LOGIN_KEY});
        const std::vector<uint8_t>& record = posts.Posts()[0].data;
        m_view->OnPostedRecord(GC_PORTAL_EVENT_LOGIN_KEY, record.data(), uint32_t(record.size()));
        EXPECT_EQ(std::u16string(PrefGetString(PREF_STRING_LONG_TERM_LOGIN_SESSION)),
                  remember ? u"AQIDBA==" : u"")
            << remember;
        // The 2 passed to GcPortalPostLoginKey is stored as the hash version together with the
        // credential. When the password is not remembered, neither of them is touched.
        EXPECT_EQ(PrefGetValue(PREF_VALUE_PASSWORD_HASH_VERSION), remember ? 2 : 0) << remember;
    }
}

TEST_F(ViewSessionTest, AShardChangeTellsTheListenersAndOnlyAFailureTheUi) {
    for (int16_t code : {0, 4}) {
        m_modules.frame.msgs.clear();
        GcShardResult result{};
        result.error.code = code;
        Post(GC_EVENT_SHARD, result);
        // The messages are emptied on each pass, so this expects an error message for code 4 and
        // none for code 0.
        EXPECT_EQ(m_modules.frame.Last(VIEW_MSG_ERROR) != nullptr, code != 0);
    }
    EXPECT_EQ(m_listener.shards, (std::vector<int>{0, 4}));
}

// Creation shows only after both calls have come, in either order. Repeating one of them never
// replaces the other. In the case names, 44 stands for OnCharCreateReady and 46 for
// OnCharCreateLoaded.
TEST_F(ViewSessionTest, TheCharacterCreationHandOverSwitchesOnTheSecondCall) {
    struct Case {
        const char* name;
        std::vector<int> calls;  // 44 or 46
        std::vector<uint32_t> views;
    };
    const Case cases[] = {
        {"44 then 46", {44, 46}, {VIEWS, VIEW_CHAR_CREATE}},
        {"46 then 44", {46, 44}, {VIEWS, VIEW_CHAR_CREATE}},
        {"44 alone", {44, 44}, {VIEWS, VIEWS}},
        {"46 alone", {46, 46}, {VIEWS, VIEWS}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags set by these calls live in the view, so each case needs a new one. Otherwise
        // the first case would already satisfy those after it.
        TearDown();
        SetUp();
        for (size_t i = 0; i < c.calls.size(); ++i) {
            c.calls[i] == 44 ? m_view->OnCharCreateReady() : m_view->OnCharCreateLoaded();
            EXPECT_EQ(m_view->GetView(), c.views[i]) << "after call " << i;
        }
    }
    // Flag 16 stays: once 44 ran first, 46 switches at once every time.
    TearDown();
    SetUp();
    m_view->OnCharCreateReady();
    m_view->OnCharCreateLoaded();
    // Moving to another view does not clear the flag, so the one call that follows is enough.
    m_view->SetView(VIEW_CHAR_SELECT);
    m_view->OnCharCreateLoaded();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_CREATE));
}

TEST_F(ViewSessionTest, AFailedGameJoinReturnsToLoginWithItsRecord) {
    m_view->SetView(VIEW_CHAR_SELECT);
    // The values all differ, so finding 8 in the last place shows that the array is handed on to
    // its end and in order.
    const uint32_t values[VIEW_JOIN_VALUES] = {1, 2, 3, 4, 5, 6, 7, 8};
    const StsErrorPacked refused{71, 11, 3, 5};
    m_view->OnGameJoinResult(refused, values);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    const ViewTestMsg* error = m_modules.frame.Last(VIEW_MSG_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->As<ViewErrorMsg>().result.code, 71);
    // A failed join sends two messages: the general error, whose text names the step, and the join
    // failure with the values of the reply.
    EXPECT_EQ(std::u16string(error->As<ViewErrorMsg>().text), u"OnGameJoin");
    const ViewTestMsg* failed = m_modules.frame.Last(VIEW_MSG_JOIN_FAILED);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->As<ViewJoinFailedMsg>().values[7], 8u);
    EXPECT_EQ(m_modules.frame.Last(VIEW_MSG_JOIN_DONE), nullptr);
}

TEST_F(ViewSessionTest, AJoinConnectsTheGameModulesInOrderAndALeaveDisconnectsThem) {
    m_view->OnGameJoinResult(StsErrorPacked{}, nullptr);
    EXPECT_NE(m_modules.frame.Last(VIEW_MSG_JOIN_DONE), nullptr);
    const std::vector<std::string> connected = {
        "gameplay.connect " + std::to_string(GAMEPLAY_ACCOUNT), "social.connect " + std::to_string(SOCIAL_DEBUG_INFO),
        "social.connect " + std::to_string(SOCIAL_PORTAL),      "social.connect " + std::to_string(SOCIAL_GUILD),
        "mission.connect " + std::to_string(MISSION_PVP),       "agents.connect",
        "social.connect " + std::to_string(SOCIAL_CHAT),        "gameplay.connect " + std::to_string(GAMEPLAY_LOOT),
        "mission.connect " + std::to_string(MISSION_WVW),       "mission.connect " + std::to_string(MISSION_MAP_LAYOUT),
        "mission.connect " + std::to_string(MISSION_MARKER),    "mission.connect " + std::to_string(MISSION_TOURNAMENT),
        "gameplay.connect " + std::to_string(GAMEPLAY_EFFECT),  "mission.connectSender",
    };
    // Compares the whole log, so the order is fixed as well as the set. A module added, dropped or
    // moved in the connect sequence must be changed here too.
    EXPECT_EQ(m_modules.log, connected);

    CAssertCatcher asserts;
    // A second join while connected raises an assertion, which the catcher records so that the
    // test can go on. The unchanged log size shows that the view turns back before it reaches the
    // first module.
    m_view->OnGameJoinResult(StsErrorPacked{}, nullptr);
    EXPECT_TRUE(asserts.Saw("!m_flags.TestBits(FLAG_CONNECTED)"));
    EXPECT_EQ(m_modules.log.size(), connected.size()) << "nothing connects twice";

    m_modules.log.clear();
    m_view->SetTimeScale(0.5f);
    m_view->SetView(VIEW_CHAR_SELECT);
    m_view->OnGameLeave(StsErrorPacked{3, 11, 1, 2}, 0, u"");
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    const std::vector<std::string> disconnected = m_modules.Calls("");
    // This has to be an ASSERT, because the lines below index into the vector.
    ASSERT_GE(disconnected.size(), 5u);
    EXPECT_EQ(disconnected[0], "movement.deactivate") << "the movement ends with the game";
    // Disconnecting starts with one of the first modules connected, so it is not the reverse of
    // the connect order.
    EXPECT_EQ(disconnected[1], "social.disconnect " + std::to_string(SOCIAL_DEBUG_INFO));
    EXPECT_EQ(m_modules.Calls("mission.disconnect " + std::to_string(MISSION_TOURNAMENT)).size(), 1u);
    EXPECT_EQ(m_modules.Calls("agents.clear").size(), 1u);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
}

// With no creation request waiting, leaving the creation game is an ordinary way back. The view
// ignores the error, the message id and the text, although outside creation the same error is
// reported.
TEST_F(ViewSessionTest, AGameLeaveDuringCharacterCreationReturnsToTheCharactersWithoutAnError) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_view->SetView(VIEW_CHAR_CREATE);
    m_view->OnGameLeave(StsErrorPacked{7, 11, 1, 2}, 9, u"bad");
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT));
    EXPECT_EQ(m_modules.frame.Last(VIEW_MSG_ERROR), nullptr);
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
}

// Creation starts on its load view with a redirect to the creation game.
// While a request waits, a game leave with an error is the server's
// refusal: the scene hears it, creation stays and is joined again; the
// created character's data returns the player to the character list (no
// selection is asked for).
TEST_F(ViewSessionTest, CreationJoinsItsGameAndARefusalKeepsCreationWhileDataReturnsToTheCharacters) {
    m_view->StartCharCreate();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT_LOAD));
    EXPECT_TRUE(m_modules.mission.redirecting);
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_view->SetView(VIEW_CHAR_CREATE);
    // Cleared by hand, so that the check after the refusal proves a second redirect and does not
    // see the one from StartCharCreate.
    m_modules.mission.redirecting = false;
    // This call marks a request as waiting. Without it the leave below would be an ordinary one
    // and would end in the character list.
    m_view->OnCharCreateSent();
    m_view->OnGameLeave(StsErrorPacked{104, 3, 0, 0}, 0, nullptr);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_CREATE));
    ASSERT_NE(m_modules.frame.Last(VIEW_MSG_CREATE_FAILED), nullptr);
    EXPECT_EQ(m_modules.frame.Last(VIEW_MSG_CREATE_FAILED)->As<StsErrorPacked>().code, 104);
    EXPECT_TRUE(m_modules.mission.redirecting);

    m_view->OnCharCreateSent();
    m_modules.frame.msgs.clear();
    std::u16string created;
    // No name can be taken before SelectCreatedCharacter has run, even though a request is already
    // out.
    EXPECT_FALSE(m_view->TakeCreatedCharacterName(&created));
    m_modules.gameplay.createdName = u"Ayla";
    // Takes the name from the gameplay module, ends the waiting request and returns to the list.
    // The name is held until TakeCreatedCharacterName collects it.
    m_view->SelectCreatedCharacter();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT));
    EXPECT_EQ(m_modules.frame.Last(VIEW_MSG_SELECT_REQUESTED), nullptr);
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CREATE_SENT);
    // Character select takes the new character's name once, to select it.
    ASSERT_TRUE(m_view->TakeCreatedCharacterName(&created));
    EXPECT_EQ(created, u"Ayla");
    EXPECT_FALSE(m_view->TakeCreatedCharacterName(&created));
}

// During gameplay the error is shown to the player, with the id and text of the offending message
// handed on unchanged.
TEST_F(ViewSessionTest, AGameLeaveForABadMessageIsLoggedAndReturnsToLogin) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_view->SetView(VIEW_GAMEPLAY);
    CLogCatcher log;
    m_view->OnGameLeave(StsErrorPacked{7, 11, 1, 2}, 485, u"ping");
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    const ViewTestMsg* error = m_modules.frame.Last(VIEW_MSG_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->As<ViewErrorMsg>().messageId, 485u);
    EXPECT_EQ(std::u16string(error->As<ViewErrorMsg>().text), u"ping");
    const std::vector<std::u16string> errors = log.Texts(LOG_SEVERITY_ERROR);
    // The log line is built from both arguments: id 485 and text ping give this exact wording. The
    // catcher has to exist before the leave, or the line would be missed.
    EXPECT_NE(std::find(errors.begin(), errors.end(), u"Disconnect - bad message id = 485 'ping'"), errors.end());
}

// A leave is expected while maps change, because the player is moving to another game. Error 58 is
// therefore not reported and the load view stays.
TEST_F(ViewSessionTest, AGameLeaveWhileChangingMapsKeepsTheLoadView) {
    m_modules.mission.changingMaps = true;
    m_view->BeginMapLoad(SESSION_TEST_MAP);
    CAssertCatcher asserts;
    m_view->OnGameLeave(StsErrorPacked{58, 11, 1, 2}, 0, u"");
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD));
    EXPECT_EQ(asserts.Count(), 0u);

    m_view->SetView(VIEW_CHAR_SELECT);
    // Outside a load view the same leave raises an assertion, but the view still does not change
    // and still sends no error.
    m_view->OnGameLeave(StsErrorPacked{58, 11, 1, 2}, 0, u"");
    EXPECT_TRUE(asserts.Saw("IsLoadScreen(m_view)"));
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT));
    EXPECT_EQ(m_modules.frame.Last(VIEW_MSG_ERROR), nullptr);
}

TEST_F(ViewSessionTest, LeavingTheGameFromAMapOnlyAsksToLeaveIt) {
    ASSERT_NO_FATAL_FAILURE(Connect());
    m_view->SetView(VIEW_GAMEPLAY);
    // The flag makes the fake report a player on a map. LeaveGame then sends just the request, and
    // gameplay stays in view until the leave happens.
    m_modules.mission.onMap = true;
    m_view->LeaveGame();
    EXPECT_EQ(m_modules.Calls("mission.leaveMap").size(), 1u);
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAMEPLAY));
    m_modules.mission.onMap = false;
    m_view->LeaveGame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    m_view->LeaveGame();  // the login view may not be left
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
}

// The view in which a cinematic begins picks its load view, and the load view picks the show view.
// From VIEW_GAMEPLAY that is VIEW_GAME_CINEMA_LOAD, then VIEW_GAME_CINEMA. Character select has a
// cinematic only with a scene, so in the last case the calls change nothing.
TEST_F(ViewSessionTest, CinematicsMoveBetweenTheirLoadAndShowViews) {
    struct Case {
        uint32_t from;
        bool scene;
        uint32_t begun, loaded;
    };
    const Case cases[] = {
        {VIEW_CHAR_CREATE, false, VIEW_CHAR_CREATE_CINEMA_LOAD, VIEW_CHAR_CREATE_CINEMA},
        {VIEW_CHAR_SELECT, true, VIEW_CINEMA_LOAD, VIEW_CINEMA},
        {VIEW_GAMEPLAY, false, VIEW_GAME_CINEMA_LOAD, VIEW_GAME_CINEMA},
        {VIEW_CHAR_SELECT, false, VIEW_CHAR_SELECT, VIEW_CHAR_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.scene ? " with a scene" : ""));
        TearDown();
        SetUp();
        m_view->SetView(c.from);
        // The modules outlive the rebuilt view, so the scene flag is set in each case, also when
        // it is false.
        m_modules.cinema.scene = c.scene;
        m_view->BeginCinematic();
        EXPECT_EQ(m_view->GetView(), c.begun);
        m_view->BeginCinematic();  // a load view ignores a second begin
        EXPECT_EQ(m_view->GetView(), c.begun);
        m_view->OnCinematicLoaded();
        EXPECT_EQ(m_view->GetView(), c.loaded);
    }
    // The in-game cinematic returns to gameplay.
    m_view->EndCinematic();
    // This relies on the last row of the table, which ends in character select. A row added after
    // it would change the starting point here.
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT)) << "no cinematic ran from the last view";
    m_view->SetView(VIEW_GAMEPLAY);
    m_view->BeginCinematic();
    m_view->OnCinematicLoaded();
    m_view->EndCinematic();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAMEPLAY));

    CAssertCatcher asserts;
    // A map load is not a cinematic load, so reporting a loaded cinematic during it raises an
    // assertion.
    m_view->BeginMapLoad(SESSION_TEST_MAP);
    m_view->OnCinematicLoaded();
    EXPECT_TRUE(asserts.Saw("currentView != VIEW_GAME_LOAD"));
}

// Facing is the angle from the x axis towards y, and the length of the direction plays no part:
// (0, 2) gives half pi and (-3, 0) gives pi. A zero direction has no angle and gives 0.
TEST_F(ViewSessionTest, ARelocationShowsItsLoadViewAndFacesAlongTheDirection) {
    struct Case {
        Vec2 direction;
        float facing;
    };
    const Case cases[] = {
        {{0.0f, 0.0f}, 0.0f},
        {{0.0f, 2.0f}, float(M_PI / 2)},
        {{-3.0f, 0.0f}, float(M_PI)},
    };
    for (const Case& c : cases) {
        m_view->Relocate(Vec3{4.0f, 5.0f, 6.0f}, c.direction);
        EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_RELOCATE));
        EXPECT_NEAR(m_modules.worldView.facing, c.facing, 1e-6);
        EXPECT_EQ(m_modules.worldView.placed.y, 5.0f);
    }
    EXPECT_NE(m_modules.frame.Last(FRAME_MSG_MAP_LOAD), nullptr);
    // One call for each case, so relocating again while the relocation view already shows still
    // reaches the agents.
    EXPECT_EQ(m_modules.Calls("agents.relocate").size(), 3u);
}
