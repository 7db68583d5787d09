// The view's session from the login to the first map-load state and out
// again, against the scripted authentication and game servers on loopback.
// The test thread is the client context; the servers' parts run on threads
// of their own. The portal sign-in's end is the game-token record that the
// portal glue posts (code 91).

#include "Game/View/ViewSession.h"
#include "Game/View/ViewSessionTestUtil.h"

#include "Core/Basics/Str.h"
#include "Game/Net/GcAuth.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcGame.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Services/Msg/MsgConn.h"
#include "Tests/Peers/AuthTestServer.h"
#include "Tests/Peers/GameTestServer.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

enum : uint32_t { E2E_MAP = VIEW_MAP_DEFAULT };

const char16_t E2E_ACCOUNT[] = u"player@example.com";
const char16_t E2E_CHARACTER[] = u"Alda";

// Every read of the message clock is a second later, so that the flush
// limit of a connection never holds a message back.
std::atomic<uint32_t> s_e2eMsgMs{0};
uint32_t E2eMsgClock() {
    return s_e2eMsgMs += 1000;
}

View::CContext* s_e2eView = nullptr;
uint32_t s_e2eJoinedMap = 0;

// The mission client's part in the join: it joins the game server the
// test runs and, when the join succeeded, begins the map's load.
class CE2eMission : public CViewTestMission {
public:
    void JoinMap(uint32_t mapId) override {
        CViewTestMission::JoinMap(mapId);
        s_e2eJoinedMap = mapId;
        GcGameJoin(1, 2, gameAddress, 3, 4);
    }
    NetAddress gameAddress{};
};

// The view's record handler, and the mission client's handling of the
// join's result.
void E2eOnPosted(const EvtRecord* record, const void* payload) {
    EvtPostHeader header;
    memcpy(&header, payload, sizeof(header));
    const auto* data = static_cast<const uint8_t*>(payload) + sizeof(header);
    if (header.code != GC_EVENT_JOIN) {
        s_e2eView->OnPostedRecord(header.code, data, header.bytes);
        return;
    }
    GcJoinResult join{};
    memcpy(&join, data, std::min<size_t>(header.bytes, sizeof(join)));
    const uint32_t values[VIEW_JOIN_VALUES] = {join.values[0], join.values[1], join.moreValues[0], join.moreValues[1]};
    s_e2eView->OnGameJoinResult(join.error, values);
    if (!join.error.code)
        s_e2eView->BeginMapLoad(s_e2eJoinedMap);
}

class ViewEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        MsgConnSetClock(E2eMsgClock);
        m_auth = std::make_unique<CAuthTestServer>();
        m_game = std::make_unique<CGameTestServer>();
        m_modules = std::make_unique<CViewSessionTestModules>();
        m_mission.log = &m_modules->log;
        m_mission.joined = VIEW_MAP_NONE;
        m_mission.gameAddress = m_game->GetAddress();
        m_modules->content.kinds = {{E2E_MAP, 5}};

        GcConnInitialize(m_game->GetPort());
        GcGameInitialize();
        GcSrvInitialize();
        GcAuthRegisterChannel();
        GcTransShutdown();
        GcTransInitialize();
        const std::string text = "127.0.0.1:" + std::to_string(m_auth->GetPort());
        GcConnSetAuthServer(std::u16string(text.begin(), text.end()).c_str());

        View::CNeighbours modules = m_modules->Neighbours();
        modules.mission = &m_mission;
        m_view = std::make_unique<View::CContext>(modules);
        s_e2eView = m_view.get();
        EvtAddHandler(EVENT_QUEUED, E2eOnPosted, 0);
        m_view->SetView(VIEW_LOGIN);
        // The portal's signed-in user, which the posted game token stands for.
        GcTransSetPortalHooks({nullptr, nullptr, [] { return Guid{0x50, 0, 0, {}}; }});
    }
    void TearDown() override {
        GcTransSetPortalHooks({});
        EvtRemoveHandler(EVENT_QUEUED, E2eOnPosted);
        m_auth->Disconnect();
        if (m_game)
            m_game->Disconnect();
        GcTransShutdown();
        GcConnShutdown();
        GcSrvDestroyAll();
        GcConnWaitIdle();
        GcGameShutdown();
        GcSrvSetProtocolProc(GC_PROTOCOL_AUTH, nullptr);
        GcSrvSetTransactionHooks(nullptr, nullptr);
        GcAuthUnregisterChannel();
        GcAuthDestroyAll();
        GcAccountReset();
        GcResetServerRecordForTest();
        m_view.reset();
        s_e2eView = nullptr;
        m_modules.reset();
        MsgConnSetClock(nullptr);
    }

    void Step() {
        m_modules->prefs.Step(1);
        GcFlushMessages();
        std::this_thread::yield();
    }
    [[nodiscard]] testing::AssertionResult StepUntil(const char* what, const std::function<bool()>& done) {
        return TestPumpUntil(what, done, [this](int) { Step(); });
    }
    // Runs script as a server while the client context steps.
    [[nodiscard]] testing::AssertionResult Serve(const char* what, const std::function<bool()>& script) {
        std::atomic<bool> ok{false};
        CTestCall call(what, [&] { ok = script(); });
        const testing::AssertionResult stepped = StepUntil(what, [&] { return call.Returned(); });
        call.Finish();
        if (!stepped)
            return stepped;
        return ok ? testing::AssertionSuccess() : testing::AssertionFailure() << "the server's part of " << what;
    }
    [[nodiscard]] testing::AssertionResult WaitView(uint32_t view) {
        return StepUntil("the view", [&] { return m_view->GetView() == view; });
    }

    // The login scene's sign-in; the portal's answer is a game token.
    void SignInToPortal() {
        m_view->Login(E2E_ACCOUNT, u"pass-word", 0);
        ASSERT_NE(m_modules->frame.Last(VIEW_MSG_REQUEST_SENT), nullptr);
        GcConnSelectAuthServer({GC_AUTH_INDEX_FIRST, NetAddress()});
        AuthTestHello hello;
        uint32_t blobCrc = 0;
        ASSERT_TRUE(Serve("the handshake", [&] {
            return m_auth->Handshake(&hello) && m_auth->ExpectMsgId(GC_AUTH_SEND_BLOB_CRC) && m_auth->ReadVarint(&blobCrc);
        }));
        GcPortalGameTokenRecord token{};
        token.portalUserId[0] = 0x50;
        token.gameToken[0] = 0x70;
        StrCopy(token.loginName, E2E_ACCOUNT, GC_PORTAL_LOGIN_NAME_CHARS);
        ASSERT_EQ(EvtPost(EvtGetContext(), 0, GC_PORTAL_EVENT_GAME_TOKEN, &token, sizeof(token)), 1u);
    }

    // The account login's replies: the account's data, one character, the
    // login record and the result.
    bool ServeAccountLogin(const StsErrorPacked& result) {
        uint32_t transId = 0;
        uint8_t ids[32];
        std::u16string character;
        const uint8_t key[16] = {0xA1};
        const uint8_t characterId[16] = {0xC1};
        const uint8_t serverData[32] = {0xD1};
        const uint8_t configData[3] = {5, 6, 7};
        if (!m_auth->ExpectMsgId(GC_AUTH_SEND_LOGIN) || !m_auth->ReadVarint(&transId) || !m_auth->ReadBytes(ids, 32) ||
            !m_auth->ReadString(&character, GC_LOGIN_NAME_CHARS))
            return false;
        if (result.code)
            return m_auth->SendResult(transId, result);
        CMsgScriptWriter record(17);
        record.Varint(transId).Raw(key, 16).Raw(characterId, 16).Varint(2).Varint(1).Varint(12).Varint(77)
            .Raw(serverData, 32).Byte(0).Raw(serverData, 32);
        return m_auth->Send(CMsgScriptWriter(22).Varint(transId).BufferLarge(configData, 3)) &&
               m_auth->Send(CMsgScriptWriter(7).Varint(transId).Raw(characterId, 16).Varint(55).String(E2E_CHARACTER)
                                .BufferLarge(nullptr, 0)) &&
               m_auth->Send(record) && m_auth->SendResult(transId, result);
    }

    bool ServeCharacterSelect() {
        uint32_t transId = 0;
        std::u16string name;
        const NetAddress server = m_mission.gameAddress;
        return m_auth->ExpectMsgId(GC_AUTH_SEND_SELECT_CHAR) && m_auth->ReadVarint(&transId) &&
               m_auth->ReadString(&name, GC_CHAR_NAME_CHARS) && name == E2E_CHARACTER &&
               m_auth->Send(CMsgScriptWriter(8).Varint(transId).Varint(66).Raw(&server, sizeof(server)).Error(
                   {0, 11, 2, 4}));
    }

    // From the login view to the character selection.
    void SignIn() {
        ASSERT_NO_FATAL_FAILURE(SignInToPortal());
        ASSERT_TRUE(Serve("the account login", [&] {
            std::vector<uint8_t> sysInfo;
            uint8_t machineId[16];
            return ServeAccountLogin({0, 11, 2, 9}) && m_auth->ExpectMsgId(GC_AUTH_SEND_SYSINFO) &&
                   m_auth->ReadBufferSmall(&sysInfo) && m_auth->ReadBytes(machineId, 16);
        }));
        ASSERT_TRUE(WaitView(VIEW_CHAR_SELECT));
        ASSERT_NE(m_modules->frame.Last(VIEW_MSG_LOGIN_DONE), nullptr);
    }

    // The character selection and the game join's start.
    void SelectCharacter() {
        m_view->SelectCharacter(E2E_CHARACTER);
        ASSERT_TRUE(Serve("the character selection", [&] { return ServeCharacterSelect(); }));
        ASSERT_TRUE(StepUntil("the join request", [&] { return m_mission.joined == E2E_MAP; }));
        ASSERT_NE(m_modules->frame.Last(VIEW_MSG_SELECT_DONE), nullptr);
    }

    // The game leave's return to the login view with the error message.
    void ExpectErrorAtLogin(int16_t code) {
        ASSERT_TRUE(WaitView(VIEW_LOGIN));
        const ViewTestMsg* error = m_modules->frame.Last(VIEW_MSG_ERROR);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->As<ViewErrorMsg>().result.code, code);
        EXPECT_EQ(std::u16string(error->As<ViewErrorMsg>().text), u"OnGameJoin");
        EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    }

    std::unique_ptr<CAuthTestServer> m_auth;
    std::unique_ptr<CGameTestServer> m_game;
    std::unique_ptr<CViewSessionTestModules> m_modules;
    CE2eMission m_mission;
    std::unique_ptr<View::CContext> m_view;
};

}  // namespace

TEST_F(ViewEndToEndTest, ThePlayerSignsInJoinsTheGameReachesTheMapLoadAndLeaves) {
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(SelectCharacter());
    ASSERT_TRUE(Serve("the game key exchange", [&] { return m_game->AcceptKeyed(); }));
    ASSERT_TRUE(WaitView(VIEW_GAME_LOAD));
    EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    EXPECT_NE(m_modules->frame.Last(VIEW_MSG_JOIN_DONE), nullptr);
    const GameTestJoin join = m_game->GetJoin();
    EXPECT_EQ(join.accountKey[0], 0xA1);
    EXPECT_EQ(join.portalUserId[0], 0x50);
    m_view->OnFrame(10);
    char16_t state[VIEW_MAP_LOAD_STATE_CHARS];
    m_view->FormatMapLoadState(state, VIEW_MAP_LOAD_STATE_CHARS);
    EXPECT_NE(std::u16string(state).find(u"STATE_LOAD_MANIFEST"), std::u16string::npos)
        << "the first frame loaded the map's content";

    m_view->LeaveGame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD)) << "the load view may not be left";

    // The game server names the map file; the map's modules load at once.
    m_view->SetMapLoadTarget(u"Maps/Start.map", E2E_MAP, 0, Vec3{}, 0.0f, nullptr);
    m_modules->map.progress = 1.0f;
    ASSERT_TRUE(StepUntil("the map stream", [&] {
        m_view->OnFrame(10);
        return m_modules->map.loader != nullptr;
    }));
    m_modules->map.loader->state = MAP_LOAD_DONE;
    ASSERT_TRUE(StepUntil("the loaded map", [&] {
        m_view->OnFrame(10);
        return (m_view->GetFlags() & VIEW_FLAG_LOAD_DONE) != 0;
    }));
    m_view->EnterGameplay();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAMEPLAY));
    m_view->LeaveGame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    ASSERT_TRUE(Serve("the logout", [&] {
        uint32_t zero = 1;
        return m_auth->ExpectMsgId(GC_AUTH_SEND_LOGOUT) && m_auth->ReadVarint(&zero) && zero == 0 &&
               m_game->WaitClosed();
    }));
}

TEST_F(ViewEndToEndTest, AWrongPasswordReturnsToLoginWithThePortalsError) {
    m_view->Login(E2E_ACCOUNT, u"wrong", 0);
    // The record the portal glue posts when the portal refused the password.
    GcLoginResult failed{};
    failed.error = {1065, 11, 4, 12};
    ASSERT_EQ(EvtPost(EvtGetContext(), 0, GC_PORTAL_EVENT_LOGIN_FAILED, &failed, sizeof(failed)), 1u);
    ASSERT_TRUE(StepUntil("the failure", [&] { return m_modules->frame.Last(VIEW_MSG_LOGIN_FAILED) != nullptr; }));
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    EXPECT_EQ(m_modules->frame.Last(VIEW_MSG_LOGIN_FAILED)->As<ViewLoginFailedMsg>().result.code, 1065);
}

TEST_F(ViewEndToEndTest, AGameServerThatIsGoneOrRefusesTheJoinReturnsToLoginWithItsError) {
    struct Case {
        const char* name;
        bool gone;
        StsErrorPacked refused;
    };
    const Case cases[] = {
        {"server gone", true, {}},
        {"join refused", false, {71, 11, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_NO_FATAL_FAILURE(SignIn());
        if (c.gone)
            m_game.reset();  // the join's address listens no more
        ASSERT_NO_FATAL_FAILURE(SelectCharacter());
        if (!c.gone) {
            ASSERT_TRUE(Serve("the refused key exchange", [&] { return m_game->Accept() && m_game->FailKey(c.refused); }));
        }
        ASSERT_NO_FATAL_FAILURE(ExpectErrorAtLogin(c.gone ? int16_t(GC_NET_GAME_UNREACHABLE) : c.refused.code));
        EXPECT_NE(m_modules->frame.Last(VIEW_MSG_JOIN_FAILED), nullptr);
    }
}
