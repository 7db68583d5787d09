// The view's session from the login to the first map-load state and out
// again. The client context starts as the start-up starts it: the view's
// Initialize starts the connection layer, which starts the portal client
// at the "portal" address. The login scene's sign-in then goes through the
// peers on loopback: the portal over TLS with SRP, the authentication
// server and a game server. The test thread is the client context; each
// server's part runs on a thread of its own while the context steps.

#include "Game/View/ViewLoopbackTestUtil.h"
#include "Game/Mission/MsnStateTestUtil.h"

#include "Core/Platform/Common/Address.h"
#include "Engine/Event/Evt.h"
#include "Engine/FileCli/FcServer.h"
#include "Game/Language/Language.h"
#include "Game/Net/GcAuth.h"
#include "Game/Net/GcConn.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"
#include "Game/Param/Param.h"
#include "Services/Msg/MsgConn.h"
#include "Services/PortalCli/PortalCliAuth.h"
#include "Services/Url/Url.h"
#include "Tests/Peers/AuthTestServer.h"
#include "Tests/Peers/GameTestServer.h"
#include "Tests/Peers/PortalTestServer.h"
#include "Tests/TestLoopback.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <random>
#include <string>
#include <thread>

namespace {

enum : uint32_t {
    E2E_MAP = VIEW_MAP_DEFAULT,
    E2E_DATACENTERS = 3,  // the authentication server's data centres
};

const char E2E_ACCOUNT[] = "player@example.com";
const char E2E_PASSWORD[] = "pass-word";
const char16_t E2E_CHARACTER[] = u"Alda";
// The records the portal refuses a game token and the game server the join
// with.
const StsErrorPacked E2E_TOKEN_REFUSED = {1062, 2000, 31, 77};
const StsErrorPacked E2E_JOIN_REFUSED = {71, GC_ERROR_SERVER, GC_MODULE_GAME, 5};

std::u16string E2eLoopbackText(uint16_t port) {
    return TestWiden("127.0.0.1:" + std::to_string(port));
}

std::vector<uint8_t> E2eGuidBytes(const Guid& guid) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&guid);
    return std::vector<uint8_t>(bytes, bytes + sizeof(guid));
}

// Every read of the message clock is a second later, so that the flush
// limit of a connection never holds a message back.
std::atomic<uint32_t> s_e2eMsgMs{0};
uint32_t E2eMsgClock() {
    return s_e2eMsgMs += 1000;
}

// A game server's host as the join reaches it: an address of its own on
// loopback (127.x.y.z) at the port the connection layer gives every game
// connection. It refuses connections until Relay passes its one
// connection on, both ways, to the scripted game server.
class CE2eGameHost {
public:
    explicit CE2eGameHost(uint16_t port) {
        std::random_device device;
        for (int attempt = 0; attempt < 8 && m_listen < 0; ++attempt) {
            m_host = 0x7F000000u | (0x100u + device() % (0xFFFFFFu - 0x100u));
            m_listen = Bind(m_host, port);
        }
        m_port = port;
        EXPECT_GE(m_listen, 0) << "no loopback address is free at port " << port;
    }
    ~CE2eGameHost() {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            m_stopping = true;
            for (int socket : {m_listen, m_client, m_server}) {
                if (socket >= 0)
                    shutdown(socket, SHUT_RDWR);
            }
        }
        if (m_thread.joinable())
            m_thread.join();
        for (int socket : {m_listen, m_client, m_server}) {
            if (socket >= 0)
                close(socket);
        }
    }
    CE2eGameHost(const CE2eGameHost&) = delete;
    CE2eGameHost& operator=(const CE2eGameHost&) = delete;

    NetAddress GetAddress() const {
        NetAddress address;
        AddressSetIPv4(&address, m_host, m_port);
        return address;
    }
    void Relay(uint16_t targetPort) {
        ASSERT_EQ(listen(m_listen, 1), 0);
        TestSocketLimitWaits(m_listen);
        m_thread = std::thread([this, targetPort] { Run(targetPort); });
    }

private:
    // An earlier connection of the same address that waits out its close
    // does not keep the address from being bound again.
    static int Bind(uint32_t host, uint16_t port) {
        const int bound = socket(AF_INET, SOCK_STREAM, 0);
        const int on = 1;
        setsockopt(bound, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(host);
        address.sin_port = htons(port);
        if (bind(bound, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
            return bound;
        close(bound);
        return -1;
    }
    // Keeps the connection's sockets where the destructor can end them;
    // false when it already began.
    bool Keep(int client, int server) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_client = client;
        m_server = server;
        return !m_stopping;
    }
    void Run(uint16_t targetPort) {
        const int client = accept(m_listen, nullptr, nullptr);
        if (client < 0)
            return;
        const int server = socket(AF_INET, SOCK_STREAM, 0);
        if (!Keep(client, server))
            return;
        sockaddr_in target{};
        target.sin_family = AF_INET;
        target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        target.sin_port = htons(targetPort);
        if (connect(server, reinterpret_cast<sockaddr*>(&target), sizeof(target)) != 0) {
            shutdown(client, SHUT_RDWR);
            return;
        }
        // Each side's end of stream reaches the other as its own.
        const int sockets[2] = {client, server};
        pollfd reading[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (reading[0].fd >= 0 || reading[1].fd >= 0) {
            if (poll(reading, 2, -1) < 0)
                return;
            for (int side = 0; side < 2; ++side) {
                if (reading[side].fd >= 0 && reading[side].revents && !Pass(sockets[side], sockets[1 - side])) {
                    shutdown(sockets[1 - side], SHUT_WR);
                    reading[side].fd = -1;
                }
            }
        }
    }
    // Passes what from has on to to; false at the end of from's stream.
    static bool Pass(int from, int to) {
        char bytes[16384];
        const ssize_t got = recv(from, bytes, sizeof(bytes), 0);
        return got > 0 && send(to, bytes, size_t(got), MSG_NOSIGNAL) == got;
    }

    uint32_t m_host = 0;
    uint16_t m_port = 0;
    int m_listen = -1;
    std::mutex m_lock;
    bool m_stopping = false;
    int m_client = -1;
    int m_server = -1;
    std::thread m_thread;
};

uint32_t s_e2eJoinedMap = 0;

// The mission client's part in the join: it joins the game server's host
// and, when the join succeeded, begins the map's load.
class CE2eMission : public CViewTestMission {
public:
    void JoinMap(uint32_t mapId) override {
        CViewTestMission::JoinMap(mapId);
        s_e2eJoinedMap = mapId;
        GcGameJoin(1, 2, gameAddress, 3, 4);
    }
    NetAddress gameAddress{};
};

// The mission client's handling of the join's result; the view's own
// handler takes every other record.
void E2eOnJoinResult(const EvtRecord*, const void* payload) {
    EvtPostHeader header;
    memcpy(&header, payload, sizeof(header));
    View::CContext* view = ViewContextGetDefault();
    if (header.code != GC_EVENT_JOIN || !view)
        return;
    GcJoinResult join{};
    memcpy(&join, static_cast<const uint8_t*>(payload) + sizeof(header), std::min<size_t>(header.bytes, sizeof(join)));
    const uint32_t values[VIEW_JOIN_VALUES] = {join.values[0], join.values[1], join.moreValues[0], join.moreValues[1]};
    view->OnGameJoinResult(join.error, values);
    if (!join.error.code)
        view->BeginMapLoad(s_e2eJoinedMap);
}

class ViewEndToEndTest : public testing::Test {
protected:
    void SetUp() override {
        MsgConnSetClock(E2eMsgClock);
        m_portal = std::make_unique<CPortalTestServer>(E2E_ACCOUNT, E2E_PASSWORD);
        m_auth = std::make_unique<CAuthTestServer>();
        m_game = std::make_unique<CGameTestServer>();
        m_gameHost = std::make_unique<CE2eGameHost>(FcGetServerPort());
        m_modules = std::make_unique<CViewSessionTestModules>();
        m_mission.log = &m_modules->log;
        m_mission.joined = VIEW_MAP_NONE;
        m_mission.gameAddress = m_gameHost->GetAddress();
        m_modules->content.kinds = {{E2E_MAP, 5}};

        // What the start-up takes from its command line before the client
        // context starts.
        ParamSetString(PARAM_STRING_PORTAL, m_portal->GetAddressText().c_str());
        GcConnSetAuthServer(E2eLoopbackText(m_auth->GetPort()).c_str());
        View::CNeighbours modules = m_modules->Neighbours();
        modules.mission = Mission();
        ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, modules);
        m_view = ViewContextGetDefault();
        ASSERT_EQ(m_view->Initialize(nullptr, &m_record), 1u);
        if (Mission() == &m_mission)
            EvtAddHandler(EVENT_QUEUED, E2eOnJoinResult, 0);
        ASSERT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    }
    void TearDown() override {
        if (Mission() == &m_mission)
            EvtRemoveHandler(EVENT_QUEUED, E2eOnJoinResult);
        ViewLoopbackEnd(&m_view, &m_modules, m_saved);
        m_gameHost.reset();
        m_game.reset();
        m_auth.reset();
        m_portal.reset();
    }

    // A frame of the client context.
    void Step() {
        m_modules->prefs.Step(1);
        std::this_thread::yield();
    }
    [[nodiscard]] testing::AssertionResult StepUntil(const char* what, const std::function<bool()>& done) {
        return TestPumpUntil(what, done, [this](int) { Step(); });
    }
    // Runs script as the servers while the client context steps.
    [[nodiscard]] testing::AssertionResult Serve(const char* what, const std::function<bool()>& script) {
        std::atomic<bool> ok{false};
        CTestCall call(what, [&] { ok = script(); });
        const testing::AssertionResult stepped = StepUntil(what, [&] { return call.Returned(); });
        call.Finish();
        if (!stepped)
            return stepped;
        return ok ? testing::AssertionSuccess() : testing::AssertionFailure() << "the servers' part of " << what;
    }
    [[nodiscard]] testing::AssertionResult WaitView(uint32_t view) {
        return StepUntil("the view", [&] { return m_view->GetView() == view; });
    }
    std::u16string MapLoadState() const {
        char16_t state[VIEW_MAP_LOAD_STATE_CHARS];
        m_view->FormatMapLoadState(state, VIEW_MAP_LOAD_STATE_CHARS);
        return state;
    }
    // The result record at the head of the last frame message id (the
    // login failure and the error message both start with it).
    StsErrorPacked LastResult(uint32_t id) const {
        const ViewTestMsg* msg = m_modules->frame.Last(id);
        return msg ? msg->As<StsErrorPacked>() : StsErrorPacked{};
    }

    // The login scene's sign-in.
    void Login(const std::string& password) {
        m_view->Login(TestWiden(E2E_ACCOUNT).c_str(), TestWiden(password).c_str(), 0);
        ASSERT_NE(m_modules->frame.Last(VIEW_MSG_REQUEST_SENT), nullptr);
    }

    // The authentication server's handshake, and the account login's
    // replies: the account's data, one character, the login record and the
    // result. The login's portal user and game token are kept.
    bool ServeAccountLogin() {
        AuthTestHello hello;
        uint32_t blobCrc = 0;
        uint32_t transId = 0;
        std::u16string character;
        const uint8_t key[16] = {0xA1};
        const uint8_t characterId[16] = {0xC1};
        const uint8_t serverData[32] = {0xD1};
        const uint8_t configData[3] = {5, 6, 7};
        if (!m_auth->Handshake(&hello) || !m_auth->ExpectMsgId(GC_AUTH_SEND_BLOB_CRC) ||
            !m_auth->ReadVarint(&blobCrc) || !m_auth->ExpectMsgId(GC_AUTH_SEND_LOGIN) ||
            !m_auth->ReadVarint(&transId) || !m_auth->ReadBytes(m_loginIds, sizeof(m_loginIds)) ||
            !m_auth->ReadString(&character, GC_LOGIN_NAME_CHARS))
            return false;
        CMsgScriptWriter record(17);
        record.Varint(transId).Raw(key, 16).Raw(characterId, 16).Varint(2).Varint(1).Varint(12).Varint(77)
            .Raw(serverData, 32).Byte(0).Raw(serverData, 32);
        std::vector<uint8_t> sysInfo;
        uint8_t machineId[16];
        return m_auth->Send(CMsgScriptWriter(22).Varint(transId).BufferLarge(configData, 3)) &&
               m_auth->Send(CMsgScriptWriter(7).Varint(transId).Raw(characterId, 16).Varint(55).String(E2E_CHARACTER)
                                .BufferLarge(nullptr, 0)) &&
               m_auth->Send(record) && m_auth->SendResult(transId, {0, 11, 2, 9}) &&
               m_auth->ExpectMsgId(GC_AUTH_SEND_SYSINFO) && m_auth->ReadBufferSmall(&sysInfo) &&
               m_auth->ReadBytes(machineId, 16);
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

    // The sign-out of both: the authentication server's logout and the
    // portal's, after which the portal's connection ends.
    bool ServeLogout() {
        uint32_t zero = 1;
        return m_auth->ExpectMsgId(GC_AUTH_SEND_LOGOUT) && m_auth->ReadVarint(&zero) && zero == 0 &&
               m_portal->Answer(PORTAL_TEST_LOGOUT) && m_portal->WaitClosed();
    }

    // From the login view to the character selection: the account login
    // used the portal's user and game token, and listed the character.
    void SignIn() {
        ASSERT_NO_FATAL_FAILURE(Login(E2E_PASSWORD));
        ASSERT_TRUE(Serve("the sign-in", [&] { return m_portal->AnswerSignIn() && ServeAccountLogin(); }));
        ASSERT_TRUE(WaitView(VIEW_CHAR_SELECT));
        ASSERT_NE(m_modules->frame.Last(VIEW_MSG_LOGIN_DONE), nullptr);
        GcCharacter character{};
        ASSERT_EQ(GcGetCharacterCount(), 1u);
        ASSERT_TRUE(GcGetCharacter(0, &character));
        EXPECT_EQ(std::u16string(character.name), E2E_CHARACTER);
        EXPECT_EQ(std::vector<uint8_t>(m_loginIds, m_loginIds + 16), E2eGuidBytes(m_portal->GetUserId()));
        EXPECT_EQ(std::vector<uint8_t>(m_loginIds + 16, m_loginIds + 32), E2eGuidBytes(m_portal->GetGameToken()));
    }

    // The character selection and the game join's start.
    void SelectCharacter() {
        m_view->SelectCharacter(E2E_CHARACTER);
        ASSERT_TRUE(Serve("the character selection", [&] { return ServeCharacterSelect(); }));
        ASSERT_TRUE(StepUntil("the join request", [&] { return m_mission.joined == E2E_MAP; }));
        ASSERT_NE(m_modules->frame.Last(VIEW_MSG_SELECT_DONE), nullptr);
    }

    // A game join that fails: the view returns to login through the error
    // step, which signs out of both servers.
    void FailTheJoin(const std::function<bool()>& gameServer) {
        ASSERT_NO_FATAL_FAILURE(SignIn());
        ASSERT_NO_FATAL_FAILURE(SelectCharacter());
        ASSERT_TRUE(Serve("the failed join", [&] { return gameServer() && ServeLogout(); }));
        ASSERT_TRUE(WaitView(VIEW_LOGIN));
        const ViewTestMsg* error = m_modules->frame.Last(VIEW_MSG_ERROR);
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(std::u16string(error->As<ViewErrorMsg>().text), u"OnGameJoin");
        EXPECT_NE(m_modules->frame.Last(VIEW_MSG_JOIN_FAILED), nullptr);
        EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    }

    std::unique_ptr<CPortalTestServer> m_portal;
    std::unique_ptr<CAuthTestServer> m_auth;
    std::unique_ptr<CGameTestServer> m_game;
    std::unique_ptr<CE2eGameHost> m_gameHost;
    std::unique_ptr<CViewSessionTestModules> m_modules;
    // The mission clients the view drives.
    virtual Mission::IClients* Mission() { return &m_mission; }

    CE2eMission m_mission;
    View::CContext* m_view = nullptr;
    LoginRecord m_record{};
    uint8_t m_loginIds[32] = {};
    const ViewLoopbackSaved m_saved{};
};

}  // namespace

TEST_F(ViewEndToEndTest, ThePlayerSignsInJoinsTheGameReachesTheMapLoadAndLeaves) {
    m_gameHost->Relay(m_game->GetPort());
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_NO_FATAL_FAILURE(SelectCharacter());
    ASSERT_TRUE(Serve("the game key exchange", [&] { return m_game->AcceptKeyed(); }));
    ASSERT_TRUE(WaitView(VIEW_GAME_LOAD));
    EXPECT_TRUE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    EXPECT_NE(m_modules->frame.Last(VIEW_MSG_JOIN_DONE), nullptr);
    const GameTestJoin join = m_game->GetJoin();
    EXPECT_EQ(join.accountKey[0], 0xA1);
    EXPECT_EQ(std::vector<uint8_t>(join.portalUserId, join.portalUserId + 16), E2eGuidBytes(m_portal->GetUserId()));

    // The map's content loads and its manifest is ready: the loader waits
    // for the game server to name the map file.
    ASSERT_TRUE(StepUntil("the server wait",
                          [&] { return MapLoadState().find(u"STATE_SERVER_WAIT") != std::u16string::npos; }));
    EXPECT_EQ(m_modules->Calls("portalLoader.start"),
              std::vector<std::string>{"portalLoader.start " + std::to_string(E2E_MAP)});
    m_view->LeaveGame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD)) << "the load view may not be left";

    // The game server names the map file; the map's modules load at once.
    m_view->SetMapLoadTarget(u"Maps/Start.map", E2E_MAP, 0, Vec3{}, 0.0f, nullptr);
    m_modules->map.progress = 1.0f;
    ASSERT_TRUE(StepUntil("the map stream", [&] { return m_modules->map.loader != nullptr; }));
    m_modules->map.loader->state = MAP_LOAD_DONE;
    ASSERT_TRUE(StepUntil("the loaded map", [&] { return (m_view->GetFlags() & VIEW_FLAG_LOAD_DONE) != 0; }));
    m_view->EnterGameplay();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAMEPLAY));

    m_view->LeaveGame();
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
    EXPECT_FALSE(m_view->GetFlags() & VIEW_FLAG_CONNECTED);
    ASSERT_TRUE(Serve("the logout", [&] { return ServeLogout() && m_game->WaitClosed(); }));
    ASSERT_TRUE(StepUntil("the portal's sign-out",
                          [] { return E2eGuidBytes(GcPortalGetUserId()) == E2eGuidBytes(Guid{}); }));
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
}

// The portal's answer to a password change reaches the player as the
// view's broadcast: its success, or its error record.
TEST_F(ViewEndToEndTest, ThePortalsAnswerToAPasswordChangeIsBroadcast) {
    const StsErrorPacked refused = {27, 2000, 31, 9};
    const struct {
        const char* name;
        bool refuse;
        uint32_t message;
        uint32_t notHeard;
    } cases[] = {
        {"taken", false, VIEW_MSG_PASSWORD_DONE, VIEW_MSG_PASSWORD_FAILED},
        {"refused", true, VIEW_MSG_PASSWORD_FAILED, VIEW_MSG_PASSWORD_DONE},
    };
    ASSERT_NO_FATAL_FAILURE(SignIn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_modules->frame.msgs.clear();
        if (c.refuse) {
            StsError refusal;
            StsErrorUnpack(&refusal, refused);
            m_portal->Refuse(PORTAL_TEST_CHANGE_PASSWORD, refusal);
        }
        m_view->ChangePassword(u"old-pass-word", u"new-pass-word");
        EXPECT_NE(m_modules->frame.Last(VIEW_MSG_PASSWORD_REQUESTED), nullptr);
        ASSERT_TRUE(Serve("the change", [&] { return m_portal->Answer(PORTAL_TEST_CHANGE_PASSWORD); }));
        ASSERT_TRUE(StepUntil("the broadcast", [&] { return m_modules->frame.Last(c.message) != nullptr; }));
        EXPECT_EQ(m_modules->frame.Last(c.notHeard), nullptr);
        if (c.refuse) {
            const StsErrorPacked result = m_modules->frame.Last(c.message)->As<StsErrorPacked>();
            EXPECT_EQ(result.code, refused.code);
            EXPECT_EQ(result.server, refused.server);
            EXPECT_EQ(result.module, refused.module);
        }
        EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_CHAR_SELECT));
    }
}

TEST_F(ViewEndToEndTest, AFailingStepReturnsToLoginWithItsError) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        uint32_t message;  // the frame message with the result
        StsErrorPacked result;  // its code, server and module (the line is not compared)
    };
    CTestRefusingPort closedAuthPort;
    const Case cases[] = {
        {"wrong password",
         [&] {
             ASSERT_NO_FATAL_FAILURE(Login("wrong"));
             ASSERT_TRUE(Serve("the refused handshake", [&] {
                 return !m_portal->Answer(PORTAL_TEST_START_TLS) && m_portal->TlsFailure() != 0;
             }));
         },
         VIEW_MSG_LOGIN_FAILED,
         {PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC, PORTAL_CLI_SERVER, PORTAL_CLI_AUTH_MODULE, 0}},
        {"game token refused",
         [&] {
             StsError refusal;
             StsErrorUnpack(&refusal, E2E_TOKEN_REFUSED);
             m_portal->Refuse(PORTAL_TEST_GAME_TOKEN, refusal);
             ASSERT_NO_FATAL_FAILURE(Login(E2E_PASSWORD));
             ASSERT_TRUE(Serve("the sign-in", [&] { return m_portal->AnswerSignIn(); }));
         },
         VIEW_MSG_LOGIN_FAILED,
         E2E_TOKEN_REFUSED},
        {"authentication server gone",
         [&] {
             GcConnSetAuthServer(E2eLoopbackText(closedAuthPort.Port()).c_str());
             ASSERT_NO_FATAL_FAILURE(Login(E2E_PASSWORD));
             ASSERT_TRUE(Serve("the sign-in", [&] { return m_portal->AnswerSignIn(); }));
             // The account login moves on to the next data centre with a
             // game token of its own each time, until it gives up.
             std::atomic<bool> failed{false};
             std::atomic<bool> answered{false};
             unsigned tokens = 0;
             CTestCall retries("the retries' tokens", [&] {
                 answered = m_portal->AnswerUntil(PORTAL_TEST_GAME_TOKEN, failed, &tokens);
             });
             const testing::AssertionResult gaveUp = StepUntil(
                 "the failed login", [&] { return m_modules->frame.Last(VIEW_MSG_LOGIN_FAILED) != nullptr; });
             failed = true;
             retries.Finish();
             ASSERT_TRUE(gaveUp);
             EXPECT_TRUE(answered);
             EXPECT_GE(tokens + 1, uint32_t(E2E_DATACENTERS));
         },
         VIEW_MSG_LOGIN_FAILED,
         {GC_NET_CONNECT_FAILED, GC_ERROR_SERVER, GC_MODULE_AUTH, 0}},
        // Nothing relays the game server's host: it refuses the connection.
        {"game server gone", [&] { FailTheJoin([] { return true; }); }, VIEW_MSG_ERROR,
         {GC_NET_GAME_UNREACHABLE, GC_ERROR_SERVER, GC_MODULE_GAME, 0}},
        {"join refused",
         [&] {
             m_gameHost->Relay(m_game->GetPort());
             FailTheJoin([&] { return m_game->Accept() && m_game->FailKey(E2E_JOIN_REFUSED); });
         },
         VIEW_MSG_ERROR, E2E_JOIN_REFUSED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (&c != cases) {
            TearDown();
            ASSERT_NO_FATAL_FAILURE(SetUp());
        }
        ASSERT_NO_FATAL_FAILURE(c.fail());
        ASSERT_TRUE(StepUntil("the error", [&] { return m_modules->frame.Last(c.message) != nullptr; }));
        EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_LOGIN));
        const StsErrorPacked result = LastResult(c.message);
        EXPECT_EQ(result.code, c.result.code);
        EXPECT_EQ(result.server, c.result.server);
        EXPECT_EQ(result.module, c.result.module);
    }
}

namespace {

enum : uint32_t { E2E_JOIN_KEY = 0x3C4D, E2E_JOIN_VALUE = 91 };

// The whole road with the real mission client: the redirect through the
// authentication server, the join to the game server, the map's
// information, its load and the server's word that the player is in.
class ViewMissionRoadTest : public ViewEndToEndTest {
protected:
    void SetUp() override {
        MsnSetMapSource(&m_maps);
        ViewEndToEndTest::SetUp();
    }
    void TearDown() override {
        ViewEndToEndTest::TearDown();
        MsnSetMapSource(nullptr);
    }
    Mission::IClients* Mission() override { return MissionClientsGet(); }

    // The redirect's answer naming the game server's host, the join, and
    // the map's information until the server names the map to load.
    bool ServeRedirectJoinAndMap() {
        uint32_t transId = 0;
        uint32_t values[4] = {};
        const NetAddress server = m_mission.gameAddress;
        std::u16string hello;
        uint8_t languages[2];
        const float load[6] = {0.0f, 0.0f, -10.0f, -10.0f, 10.0f, 10.0f};
        CMsgScriptWriter loadMap(MSN_MSG_RECV_LOAD_MAP);
        for (float value : load)
            loadMap.Raw(&value, sizeof(value));
        loadMap.Word(0).Byte(0);
        if (!m_auth->ExpectMsgId(GC_AUTH_SEND_REDIRECT) || !m_auth->ReadVarint(&transId))
            return false;
        for (uint32_t& value : values) {
            if (!m_auth->ReadVarint(&value))
                return false;
        }
        m_redirect.assign(values, values + 4);
        return m_auth->Send(CMsgScriptWriter(9).Varint(transId).Varint(E2E_JOIN_KEY).Varint(E2E_MAP)
                                .Varint(E2E_JOIN_VALUE).Raw(&server, sizeof(server)).Varint(0)) &&
               m_game->AcceptKeyed() && m_game->ExpectMsgId(MSN_MSG_SEND_HELLO) &&
               m_game->ReadString(&hello, MSN_MSG_HELLO_CHARS) && m_game->ReadBytes(languages, 2) &&
               m_game->Send(CMsgScriptWriter(MSN_MSG_RECV_MAP_INFO).Varint(1).Varint(E2E_MAP).Varint(0)
                                .Varint(0).Byte(0).Byte(0)) &&
               m_game->ExpectMsgId(MSN_MSG_SEND_READY_LANGUAGES) && m_game->ReadBytes(languages, 2) &&
               m_game->Send(loadMap);
    }

    CMsnStateTestMaps m_maps;
    std::vector<uint32_t> m_redirect;
};

}  // namespace

TEST_F(ViewMissionRoadTest, TheChosenCharacterRedirectsJoinsLoadsTheMapAndEntersGameplay) {
    m_gameHost->Relay(m_game->GetPort());
    ASSERT_NO_FATAL_FAILURE(SignIn());
    m_view->SelectCharacter(E2E_CHARACTER);
    ASSERT_TRUE(Serve("the character selection", [&] { return ServeCharacterSelect(); }));
    ASSERT_TRUE(Serve("the redirect, the join and the map", [&] { return ServeRedirectJoinAndMap(); }));
    EXPECT_EQ(m_redirect, (std::vector<uint32_t>{MsnGameTypeOfMapType(5), 0, E2E_MAP, 0}));
    ASSERT_TRUE(WaitView(VIEW_GAME_LOAD));
    EXPECT_TRUE(MsCliIsPlayerConnected());
    ASSERT_NE(MsCliGetMapDef(), nullptr);

    // The map streams at once; its load ends in the load view.
    m_modules->map.progress = 1.0f;
    ASSERT_TRUE(StepUntil("the map stream", [&] { return m_modules->map.loader != nullptr; }));
    m_modules->map.loader->state = MAP_LOAD_DONE;
    ASSERT_TRUE(Serve("the loaded map", [&] {
        return m_game->ExpectMsgId(MSN_MSG_SEND_MAP_LOADED) && m_game->ExpectMsgId(MSN_MSG_SEND_LOADED);
    }));
    EXPECT_EQ(m_view->GetView(), uint32_t(VIEW_GAME_LOAD)) << "the server has not let the player in";
    ASSERT_TRUE(Serve("the entry", [&] { return m_game->Send(CMsgScriptWriter(MSN_MSG_RECV_ENTER_GAME)); }));
    ASSERT_TRUE(WaitView(VIEW_GAMEPLAY));
    EXPECT_TRUE(MsCliIsInGame());
}
