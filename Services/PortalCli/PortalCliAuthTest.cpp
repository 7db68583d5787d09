// Signing in and out against the scripted STS server, whose connection goes
// on in TLS (a GnuTLS server session with SRP and session tickets) after
// the StartTls reply: the sign-in's requests ahead of the held queue, the
// outcomes the login notify hears, the records of each failure, logout, and
// the re-authentication after a dropped connection.

#include "Services/PortalCli/PortalCliAuth.h"
#include "Services/PortalCli/PortalCliTestUtil.h"

#include "Services/Crypt/CryptTestSupport.h"
#include "Services/TlsActiveDirectory/TlsActiveDirectory.h"
#include "Services/TlsSrp/TlsSrp.h"
#include "Tests/LogCatcher.h"

#include <functional>
#include <memory>


namespace {

// The account the fixture registers with the scripted server. Every handshake that runs to its end
// checks against this pair, so a test makes a sign-in fail by changing the password it passes, not
// this one.
const char kPortalAuthTestUser[] = "alice";
const char kPortalAuthTestPassword[] = "password123";
// The user id the scripted replies give. All sixteen bytes differ, so a mix-up of fields or of
// byte order between the reply, the notify and PortalCliGetUserId would change the text compared.
const Guid kPortalAuthTestUserId = {0xC0FFEE01, 0x0203, 0x0405, {6, 7, 8, 9, 10, 11, 12, 13}};

// "succeeded:<id>", "key:<version>:<credential in hex>", "challenge:<n>",
// and the result and "finished".
class CPortalAuthTestLogin final : public TPortalCliTestNotify<IPortalCliLoginNotify> {
public:
    using TPortalCliTestNotify::TPortalCliTestNotify;
    void OnLoginSucceeded(const Guid& userId) override {
        m_log->Add("succeeded:" + PortalCliTestGuidText(userId));
    }
    // The credential is kept as hex so that a test can turn the log entry back into bytes with
    // TestHex and sign in with them.
    void OnLoginKey(unsigned srpVersion, const uint8_t* credential, unsigned credentialBytes) override {
        m_log->Add("key:" + std::to_string(srpVersion) + ":" + TestToHex(credential, credentialBytes));
    }
    void OnLoginChallenge(unsigned secondFactor) override {
        m_log->Add("challenge:" + std::to_string(secondFactor));
    }
};

// The text a failed result leaves in the log, without its line field: PortalAuthTestResult(4)
// gives "result:4:", the number of PORTAL_CLI_SERVER and ":7006". The line has to be compared
// separately, through Failure().
std::string PortalAuthTestResult(int32_t code, uint32_t module = PORTAL_CLI_AUTH_MODULE) {
    return "result:" + std::to_string(code) + ":" + std::to_string(PORTAL_CLI_SERVER) + ":" + std::to_string(module);
}

// The reply that completes a sign-in. It serves both for LoginFinish and for WaitForAuthz, since
// the client takes the user id from either.
std::string PortalAuthTestUserIdBody() {
    return PortalCliTestBody("<Reply><UserId>" + PortalCliTestGuidText(kPortalAuthTestUserId) + "</UserId></Reply>");
}

// The entry in the caller's login log. The next constant is the entry the event listener leaves
// for the same sign-in; the two logs fill at different moments, so a test has to wait on each of
// them.
const std::string kPortalAuthTestSucceeded = "succeeded:" + PortalCliTestGuidText(kPortalAuthTestUserId);
const std::string kPortalAuthTestLogin = "login:" + PortalCliTestGuidText(kPortalAuthTestUserId);

// A TLS alert record as a server sends it before any keys.
std::string PortalAuthTestAlert(unsigned description) {
    // Content type 0x15 is an alert, 3.3 is the version number of TLS 1.2, the length is 2, and
    // level 2 means fatal. For description 20 the record is 15 03 03 00 02 02 14. The brace list
    // keeps the zero byte, at which a string built from a C literal would end.
    return std::string{0x15, 0x03, 0x03, 0x00, 0x02, 0x02, char(description)};
}

// The fixture drives both ends: the client through its public calls and the server through
// scripted replies on connection m_connection. Tests that reconnect without Restart have to set
// m_connection themselves before they use StartTls, Reply or SignIn.
class PortalCliAuthTest : public PortalCliTestBase {
protected:
    PortalCliAuthTest() { m_server.SetTlsUser(kPortalAuthTestUser, kPortalAuthTestPassword); }

    // The next request, which must be service/method.
    StsTestMessage Expect(const std::string& path) {
        // Takes the next request in order of arrival, so a request that came out of turn fails the
        // comparison here. The message is returned even then, because its transaction id is needed
        // for the reply.
        const StsTestMessage request = Received();
        EXPECT_EQ(request.protocol + "/" + request.command, path);
        return request;
    }
    // The notify keeps a plain pointer to the log that m_login holds now. Replace m_login only
    // once that notify has heard "finished" or the client has been stopped, or a late outcome
    // would be written to a destroyed log.
    void Login(const char16_t* password, unsigned status = PORTAL_CLI_LOGIN_NONE) {
        PortalCliLogin(TestWiden(kPortalAuthTestUser).c_str(), password, status,
                       new CPortalAuthTestLogin(m_login.get()));
    }
    // Answers StartTls and runs the handshake; its outcome.
    bool StartTls(bool* resumed = nullptr) {
        const StsTestMessage request = Expect("Auth/StartTls");
        // The reply and the switch to TLS are one call because the client's next bytes after the
        // reply already belong to the handshake. It is an EXPECT since an ASSERT needs a function
        // that returns void.
        EXPECT_TRUE(m_server.SendAndStartTls(m_connection, StsTestReply(request.txnId, true, 0, "")));
        // False is a result, not a test failure: the wrong password tests expect it. If resumed is
        // given, it receives whether the server took up an earlier session.
        return m_server.WaitTls(m_connection, resumed);
    }
    void Reply(const StsTestMessage& request, const std::string& body) {
        // A failed ASSERT leaves this helper but not the test that called it; such a test goes on
        // and usually fails at its next wait.
        ASSERT_TRUE(m_server.Send(m_connection, StsTestReply(request.txnId, true, 0, body)));
    }
    // Signed in with the password on the current connection.
    void SignIn() {
        Login(TestWiden(kPortalAuthTestPassword).c_str());
        ASSERT_TRUE(StartTls());
        Reply(Expect("Auth/LoginFinish"), PortalAuthTestUserIdBody());
        // This waits for the caller's notify alone. The listener's "login:" entry can still be on
        // its way, so tests that compare m_events wait for that entry after SignIn.
        ASSERT_TRUE(m_login->WaitFor("finished"));
    }
    // A stopped client started again on a new connection, with a new log
    // and the listener.
    void Restart() {
        // The listener goes first, because stopping a signed-in client tells the listeners
        // "logout", as StoppingAfterSignInLogsOut shows, and that entry would land among the next
        // case's events. m_events itself is not emptied.
        PortalCliRemoveEventNotify(&m_listener);
        PortalCliBeginStop();
        StsTimeSetClock(nullptr);
        PortalCliStop();
        m_clock.Set(0);
        // Replaced after the stop and not before, since a notify of the old client may write to
        // the old log until then.
        m_login = std::make_unique<CPortalCliTestLog>();
        // The server goes on counting connections across client restarts, so the new client's
        // connection has the next index: 1 after the first Restart, 2 after the second.
        ++m_connection;
        PortalCliStart(PORTAL_CLI_TEST_PRODUCT, Address().c_str(), "PortalCliAuthTest");
        StsTestMessage connect;
        // Two waits, one for each end: the server can have read the connect message before the
        // client shows the socket as its current one, and the tests rely on both.
        ASSERT_TRUE(m_server.WaitConnect(m_connection, &connect));
        ASSERT_TRUE(TestWaitUntil("the current connection", [] { return PortalCliGetSocket() != nullptr; }));
        Listen();
    }
    // After the server dropped the connection: the library's clock runs
    // past the back-off of the reconnect, once the reconnect is set (on a
    // Socket pool thread, before the dropped connection's socket goes).
    void RunPastTheReconnect() {
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        ASSERT_TRUE(m_clock.RunUntil(2 * STS_RECONNECT_DELAY_MS));
    }
    // The login notify's last result, as code and line.
    std::pair<int32_t, int32_t> Failure() {
        const StsErrorPacked result = m_login->Result();
        return {result.code, result.line};
    }

    // Held by pointer so that a test can start a fresh log for a second sign-in on the same
    // fixture.
    std::unique_ptr<CPortalCliTestLog> m_login = std::make_unique<CPortalCliTestLog>();
    // Index, from 0, of the server connection that the helpers answer on.
    unsigned m_connection = 0;
};

// The sign-in goes out ahead of a request queued before it, and that
// request follows only once LoginFinish succeeded.
TEST_F(PortalCliAuthTest, PasswordSignInReleasesTheQueueAfterLoginFinish) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    CPortalCliTestLog session;
    // Queued before Login on purpose: if the queue kept plain order, CreateSession and not
    // StartTls would be the first request the server sees.
    PortalCliCreateSession(new CPortalCliTestSession(&session));
    Login(TestWiden(kPortalAuthTestPassword).c_str(), PORTAL_CLI_LOGIN_AWAY);
    ASSERT_TRUE(StartTls());

    const StsTestMessage finish = Expect("Auth/LoginFinish");
    EXPECT_NE(finish.body.find("<Status>away</Status>"), std::string::npos) << finish.body;
    // Read without a wait: the credential has to be heard before LoginFinish goes out, and that
    // request has just arrived.
    ASSERT_EQ(m_login->Events().size(), 1u);
    // rfind with position 0 tries the start of the text alone, so a result of 0 means that the
    // entry begins with this prefix.
    EXPECT_EQ(m_login->Events()[0].rfind("key:" + std::to_string(TLS_SRP_VERSION_6A) + ":", 0), 0u)
        << m_login->Events()[0];
    // "key:1:" takes 6 characters and each byte two more, so a length above 8 means a credential
    // of at least two bytes.
    EXPECT_GT(m_login->Events()[0].size(), 8u) << "a credential";
    // With LoginFinish unanswered, CreateSession must still be held back, and the listeners must
    // not have heard of a sign-in that could yet fail.
    EXPECT_EQ(m_server.Pending(), 0u);
    EXPECT_TRUE(m_events.Events().empty());

    Reply(finish, PortalAuthTestUserIdBody());
    const StsTestMessage queued = Expect("Session/CreateSession");
    Reply(queued, PortalCliTestBody("<Reply><SessionId>" + PortalCliTestGuidText(kPortalAuthTestUserId) +
                                    "</SessionId></Reply>"));
    ASSERT_TRUE(session.WaitFor("finished"));
    ASSERT_TRUE(m_login->WaitFor("finished"));
    const std::vector<std::string> heard = m_login->Events();
    // The first entry is the key, whose credential the test cannot know beforehand, so the
    // comparison starts after it.
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 1, heard.end()),
              (std::vector<std::string>{kPortalAuthTestSucceeded, "finished"}));
    EXPECT_EQ(m_events.Events(), std::vector<std::string>{kPortalAuthTestLogin});
    EXPECT_EQ(PortalCliTestGuidText(PortalCliGetUserId()), PortalCliTestGuidText(kPortalAuthTestUserId));
}

// A request made before the connection waits for it, still ahead of the
// held queue.
TEST_F(PortalCliAuthTest, SignInBeforeTheConnectionWaitsForIt) {
    PortalCliStart(PORTAL_CLI_TEST_PRODUCT, Address().c_str(), "PortalCliAuthTest");
    // Both calls are made with no wait for the connection, so the sign-in and the queued request
    // are pending together when it comes up. The sign-in must still go first.
    PortalCliCreateSession(nullptr);
    Login(TestWiden(kPortalAuthTestPassword).c_str());
    StsTestMessage connect;
    ASSERT_TRUE(m_server.WaitConnect(0, &connect));
    ASSERT_TRUE(StartTls());
    const StsTestMessage finish = Expect("Auth/LoginFinish");
    // PORTAL_CLI_LOGIN_NONE leaves the element out altogether instead of sending an empty one.
    EXPECT_EQ(finish.body.find("<Status>"), std::string::npos) << finish.body;
    Reply(finish, PortalAuthTestUserIdBody());
    Expect("Session/CreateSession");
    EXPECT_TRUE(m_login->WaitFor(kPortalAuthTestSucceeded));
}

// The credential of a password sign-in signs the same user in again, and
// comes back as it was.
TEST_F(PortalCliAuthTest, RememberedCredentialSignsInAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const std::string key = m_login->Events()[0];
    // The prefix is checked before the next step skips it: "key:1:" is 6 characters, and the hex
    // digits of the credential start right after.
    ASSERT_EQ(key.rfind("key:1:", 0), 0u) << key;
    const std::vector<uint8_t> credential = TestHex(key.c_str() + 6);

    ASSERT_NO_FATAL_FAILURE(Restart());
    PortalCliLoginWithKey(TestWiden(kPortalAuthTestUser).c_str(), TLS_SRP_VERSION_6A, credential.data(),
                          unsigned(credential.size()), PORTAL_CLI_LOGIN_NONE, new CPortalAuthTestLogin(m_login.get()));
    ASSERT_TRUE(StartTls());
    Reply(Expect("Auth/LoginFinish"), PortalAuthTestUserIdBody());
    ASSERT_TRUE(m_login->WaitFor("finished"));
    // The whole list is compared, key included: signing in with a credential reports the same
    // bytes again, so a caller that stores what it hears keeps a usable one.
    EXPECT_EQ(m_login->Events(), (std::vector<std::string>{key, kPortalAuthTestSucceeded, "finished"}));
}

TEST_F(PortalCliAuthTest, WrongPasswordEndsWithTheServicesAlert) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // Wrong in the last character only, and the user exists, so the handshake gets as far as
    // comparing keys before it fails.
    Login(u"password124");
    EXPECT_FALSE(StartTls());
    ASSERT_TRUE(m_login->WaitFor("finished"));
    // There is no "key:" entry: a handshake that fails gives no credential to remember.
    EXPECT_EQ(m_login->Events(),
              (std::vector<std::string>{PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC), "finished"}));
    EXPECT_EQ(Failure(), std::make_pair(int32_t(PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC),
                                        int32_t(PORTAL_CLI_AUTH_LINE_BAD_RECORD_MAC)));
    EXPECT_NE(m_server.TlsFailure(0), 0);
    EXPECT_TRUE(m_server.WaitClosed(0));
}

// The failed sign-in closed its connection for good; the next one asks
// for a new connection to the same address and signs in there.
TEST_F(PortalCliAuthTest, SignInAfterAWrongPasswordConnectsAgain) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    Login(u"password124");
    EXPECT_FALSE(StartTls());
    ASSERT_TRUE(m_login->WaitFor("finished"));
    EXPECT_TRUE(m_server.WaitClosed(0));

    m_login = std::make_unique<CPortalCliTestLog>();
    // No Restart here: the client keeps running and SignIn itself has to bring up connection 1, so
    // the index is moved by hand first.
    m_connection = 1;
    ASSERT_NO_FATAL_FAILURE(SignIn());
    const std::vector<std::string> heard = m_login->Events();
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 1, heard.end()),
              (std::vector<std::string>{kPortalAuthTestSucceeded, "finished"}));
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    EXPECT_EQ(m_server.Connections(), 2u);
}

// One alert the server sends and the code and line the client must turn it into.
struct PortalAuthAlertCase {
    unsigned description;
    int32_t code;
    int32_t line;
};

// The fatal alerts the service can end a handshake with, each on a
// connection of its own.
TEST_F(PortalCliAuthTest, FatalAlertsGiveTheirRecords) {
    const PortalAuthAlertCase cases[] = {
        {20, PORTAL_CLI_AUTH_ERR_BAD_RECORD_MAC, PORTAL_CLI_AUTH_LINE_BAD_RECORD_MAC},
        {115, PORTAL_CLI_AUTH_ERR_UNKNOWN_USER, PORTAL_CLI_AUTH_LINE_UNKNOWN_USER},
        {49, PORTAL_CLI_AUTH_ERR_ACCESS_DENIED, PORTAL_CLI_AUTH_LINE_ACCESS_DENIED},
        {40, PORTAL_CLI_AUTH_ERR_ALERT, PORTAL_CLI_AUTH_LINE_ALERT},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    for (const PortalAuthAlertCase& c : cases) {
        SCOPED_TRACE(c.description);
        // True for every case but the first, which uses the connection that Start made.
        if (&c != cases) {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        Login(TestWiden(kPortalAuthTestPassword).c_str());
        const StsTestMessage request = Expect("Auth/StartTls");
        // The server reads raw bytes instead of starting TLS, so the test can write the alert
        // itself in place of a server hello.
        ASSERT_TRUE(m_server.SendAndReadRaw(m_connection, StsTestReply(request.txnId, true, 0, "")));
        // Waiting for a record header's worth of bytes makes the alert an answer to the hello;
        // sent earlier, it could reach the client before its handshake has begun.
        ASSERT_TRUE(m_server.WaitRaw(m_connection, TLS_RECORD_HEADER_BYTES)) << "the client's hello";
        ASSERT_TRUE(m_server.Send(m_connection, PortalAuthTestAlert(c.description)));
        ASSERT_TRUE(m_login->WaitFor("finished"));
        EXPECT_EQ(m_login->Events(), (std::vector<std::string>{PortalAuthTestResult(c.code), "finished"}));
        EXPECT_EQ(Failure(), std::make_pair(c.code, c.line));
        EXPECT_TRUE(m_server.WaitClosed(m_connection));
    }
}

TEST_F(PortalCliAuthTest, RefusedStartTlsEndsWithTheServicesRecord) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Login(TestWiden(kPortalAuthTestPassword).c_str());
    const StsTestMessage request = Expect("Auth/StartTls");
    const StsError refused = {3, 2000, 31, 77, "busy"};
    ASSERT_TRUE(m_server.Send(0, StsTestErrorReply(request.txnId, refused)));
    ASSERT_TRUE(m_login->WaitFor("finished"));
    // The service's own record comes through with its code, server, module and line; the sign-in
    // does not put module 7006 in its place.
    EXPECT_EQ(m_login->Events(), (std::vector<std::string>{"result:3:2000:31", "finished"}));
    EXPECT_EQ(Failure(), std::make_pair(3, 77));
    EXPECT_TRUE(m_server.WaitClosed(0));
}

struct PortalAuthFinishCase {
    const char* label;
    std::string body;
    std::vector<std::string> heard;  // after the key
    int32_t line;                    // 0: signed in
};

// What the LoginFinish reply holds decides the outcome.
TEST_F(PortalCliAuthTest, LoginFinishRepliesDecideTheOutcome) {
    const std::string userId = "<UserId>" + PortalCliTestGuidText(kPortalAuthTestUserId) + "</UserId>";
    const std::string badReply = PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_BAD_REPLY);
    const std::string unanswered = PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_UNSUPPORTED);
    // The unknown factor and the Vasco case carry a valid user id and must fail all the same:
    // AuthType is judged before the user id counts. The SMS and Vasco cases tell the caller of the
    // challenge first and then fail, as this client has no way to answer it.
    const PortalAuthFinishCase cases[] = {
        {"no second factor", "<Reply><AuthType>None</AuthType>" + userId + "</Reply>",
         {kPortalAuthTestSucceeded, "finished"}, 0},
        {"no user id", "<Reply/>", {badReply, "finished"}, PORTAL_CLI_AUTH_LINE_NO_USER_ID},
        {"no body", "", {badReply, "finished"}, PORTAL_CLI_AUTH_LINE_NO_USER_ID},
        {"a user id that is no GUID", "<Reply><UserId>alice</UserId></Reply>", {badReply, "finished"},
         PORTAL_CLI_AUTH_LINE_NO_USER_ID},
        {"unknown second factor", "<Reply><AuthType>Retina</AuthType>" + userId + "</Reply>",
         {badReply, "finished"}, PORTAL_CLI_AUTH_LINE_UNKNOWN_FACTOR},
        {"smartphone without a request id", "<Reply><AuthType>Smartphone</AuthType></Reply>",
         {badReply, "finished"}, PORTAL_CLI_AUTH_LINE_NO_REQUEST_ID},
        {"SMS", "<Reply><AuthType>SMS</AuthType></Reply>", {"challenge:1", unanswered, "finished"},
         PORTAL_CLI_AUTH_LINE_NO_ANSWER},
        {"Vasco", "<Reply><AuthType>Vasco</AuthType>" + userId + "</Reply>", {"challenge:3", unanswered, "finished"},
         PORTAL_CLI_AUTH_LINE_NO_ANSWER},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    CLogCatcher logged;
    for (const PortalAuthFinishCase& c : cases) {
        SCOPED_TRACE(c.label);
        if (&c != cases) {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        // Restart leaves m_events as it is, so each case counts from what earlier cases left
        // there.
        const size_t heardBefore = m_events.Events().size();
        Login(TestWiden(kPortalAuthTestPassword).c_str());
        ASSERT_TRUE(StartTls());
        Reply(Expect("Auth/LoginFinish"), PortalCliTestBody(c.body));
        ASSERT_TRUE(m_login->WaitFor("finished"));
        const std::vector<std::string> heard = m_login->Events();
        ASSERT_FALSE(heard.empty());
        EXPECT_EQ(std::vector<std::string>(heard.begin() + 1, heard.end()), c.heard);
        if (c.line) {
            EXPECT_EQ(Failure().second, c.line);
            EXPECT_TRUE(m_server.WaitClosed(m_connection));
            EXPECT_EQ(m_events.Events().size(), heardBefore);
        } else {
            // The login entry can come after "finished", hence the wait. It works because the one
            // successful case is the first; a later one would find the older entry and not wait at
            // all.
            ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
            EXPECT_EQ(m_events.Events().size(), heardBefore + 1);
        }
    }
}

TEST_F(PortalCliAuthTest, SmartphoneWaitsForTheAuthorization) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    Login(TestWiden(kPortalAuthTestPassword).c_str());
    ASSERT_TRUE(StartTls());
    Reply(Expect("Auth/LoginFinish"),
          PortalCliTestBody("<Reply><AuthType>Smartphone</AuthType><RequestId>r-17</RequestId></Reply>"));
    const StsTestMessage wait = Expect("Auth2f/WaitForAuthz");
    EXPECT_NE(wait.body.find("<RequestId>r-17</RequestId>"), std::string::npos) << wait.body;
    // The challenge is waited for because its notice may arrive after the WaitForAuthz request
    // that it goes with.
    ASSERT_TRUE(m_login->WaitFor("challenge:2"));
    EXPECT_TRUE(m_events.Events().empty());
    Reply(wait, PortalAuthTestUserIdBody());
    ASSERT_TRUE(m_login->WaitFor("finished"));
    const std::vector<std::string> heard = m_login->Events();
    EXPECT_EQ(std::vector<std::string>(heard.begin() + 1, heard.end()),
              (std::vector<std::string>{"challenge:2", kPortalAuthTestSucceeded, "finished"}));
    // The listeners hear of the sign-in after the caller's notify has finished.
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    EXPECT_EQ(m_events.Events(), std::vector<std::string>{kPortalAuthTestLogin});
}

// What the protocol does not allow is refused before anything is sent.
TEST_F(PortalCliAuthTest, RefusedArgumentsAreNeverSent) {
    // The limit of 64 counts the terminator: 63 characters fill the storage exactly, while 64
    // would need 65 places and are refused.
    const std::u16string longest(PORTAL_CLI_AUTH_PASSWORD_CHARS - 1, u'p');
    const std::u16string tooLong(PORTAL_CLI_AUTH_PASSWORD_CHARS, u'p');
    const uint8_t credential[] = {1, 2, 3};
    // The status 4 in the third case is one past PORTAL_CLI_LOGIN_NONE, the highest value allowed.
    const struct {
        const char* label;
        std::function<void(IPortalCliLoginNotify*)> signIn;
        bool refused;
    } cases[] = {
        {"password over its limit",
         [&](IPortalCliLoginNotify* n) { PortalCliLogin(u"alice", tooLong.c_str(), PORTAL_CLI_LOGIN_NONE, n); }, true},
        {"name over its limit",
         [&](IPortalCliLoginNotify* n) { PortalCliLogin(tooLong.c_str(), u"pw", PORTAL_CLI_LOGIN_NONE, n); }, true},
        {"unknown status", [&](IPortalCliLoginNotify* n) { PortalCliLogin(u"alice", u"pw", 4, n); }, true},
        {"credential of no known version",
         [&](IPortalCliLoginNotify* n) {
             PortalCliLoginWithKey(u"alice", TLS_SRP_VERSION_NONE, credential, sizeof(credential),
                                   PORTAL_CLI_LOGIN_NONE, n);
         },
         true},
        {"the longest password",
         [&](IPortalCliLoginNotify* n) { PortalCliLogin(u"alice", longest.c_str(), PORTAL_CLI_LOGIN_NONE, n); },
         false},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    CLogCatcher logged;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_login = std::make_unique<CPortalCliTestLog>();
        const uint32_t sent = PortalCliGetCounter(PORTAL_CLI_COUNTER_BYTES_SENT);
        c.signIn(new CPortalAuthTestLogin(m_login.get()));
        // The accepted case has to stay last. Its sign-in is left under way, and another turn of
        // the loop would destroy the log its notify points to. Because Expect takes the oldest
        // request, it also shows that no refused case sent a StartTls.
        if (!c.refused) {
            EXPECT_EQ(Expect("Auth/StartTls").connection, m_connection);
            continue;
        }
        // No wait: a refusal has to reach the notify before the call returns.
        EXPECT_EQ(m_login->Events(),
                  (std::vector<std::string>{PortalAuthTestResult(PORTAL_CLI_ERR_REFUSED), "finished"}));
        EXPECT_EQ(Failure(), std::make_pair(int32_t(PORTAL_CLI_ERR_REFUSED), int32_t(PORTAL_CLI_AUTH_LINE_REFUSED)));
        EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_BYTES_SENT), sent);
    }
}

// This platform has no directory sign-in: the security package cannot be
// set up, and the sign-in ends before any handshake.
TEST_F(PortalCliAuthTest, DirectoryNameTakesTheDirectoryPath) {
    ASSERT_NO_FATAL_FAILURE(Start());
    // The literal holds one backslash, so the name is EXAMPLE\alice; the domain in front of it
    // selects the directory sign-in instead of SRP.
    PortalCliLogin(u"EXAMPLE\\alice", u"pw", PORTAL_CLI_LOGIN_NONE, new CPortalAuthTestLogin(m_login.get()));
    const StsTestMessage request = Expect("Auth/StartTls");
    ASSERT_TRUE(m_server.SendAndReadRaw(0, StsTestReply(request.txnId, true, 0, "")));
    ASSERT_TRUE(m_login->WaitFor("finished"));
    EXPECT_EQ(m_login->Events(),
              (std::vector<std::string>{PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_UNSUPPORTED), "finished"}));
    EXPECT_EQ(Failure(), std::make_pair(int32_t(PORTAL_CLI_AUTH_ERR_UNSUPPORTED),
                                        int32_t(PORTAL_CLI_AUTH_LINE_NO_PACKAGE)));
    EXPECT_TRUE(m_server.WaitClosed(0));
    // Counted after the connection has closed, when no hello can still be on its way.
    EXPECT_EQ(m_server.RawBytes(0), 0u) << "no client hello";
}

TEST_F(PortalCliAuthTest, UnsupportedSignInFailsAtOnce) {
    // Start is not called: this failure needs neither a running client nor a connection.
    PortalCliLoginUnsupported(u"id", u"token", u"secret", 1, new CPortalAuthTestLogin(m_login.get()));
    EXPECT_EQ(m_login->Events(),
              (std::vector<std::string>{PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_UNSUPPORTED), "finished"}));
    EXPECT_EQ(Failure(), std::make_pair(int32_t(PORTAL_CLI_AUTH_ERR_UNSUPPORTED),
                                        int32_t(PORTAL_CLI_AUTH_LINE_UNSUPPORTED)));
}

TEST_F(PortalCliAuthTest, LogoutWithNothingSignedIn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    CPortalCliTestLog logout;
    PortalCliLogout(new CPortalCliTestNotify(&logout));
    EXPECT_EQ(logout.Events(),
              (std::vector<std::string>{PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_CLOSED), "finished"}));
    EXPECT_EQ(logout.Result().line, PORTAL_CLI_AUTH_LINE_NOT_SIGNED_IN);
}

// Logout during a sign-in succeeds at once and drops the connection; the
// sign-in then fails once.
TEST_F(PortalCliAuthTest, LogoutWhileSigningIn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Login(TestWiden(kPortalAuthTestPassword).c_str());
    // StartTls stays unanswered, which holds the sign-in at its first step while the logout comes
    // in.
    Expect("Auth/StartTls");
    CPortalCliTestLog logout;
    PortalCliLogout(new CPortalCliTestNotify(&logout));
    EXPECT_EQ(logout.Events(), (std::vector<std::string>{"result:0:0:0", "finished"}));
    EXPECT_TRUE(m_server.WaitClosed(0));
    // The StartTls request is cancelled on the library's clock.
    ASSERT_TRUE(m_clock.RunUntil(STS_INET_DEFAULT_TIMEOUT));
    ASSERT_TRUE(m_login->WaitFor("finished"));
    // Two entries mean one failure and one "finished". The code is left open apart from not being
    // 0, since what matters is that the sign-in does not report success.
    ASSERT_EQ(m_login->Events().size(), 2u);
    EXPECT_EQ(m_login->Events()[0].rfind("result:", 0), 0u);
    EXPECT_NE(m_login->Result().code, 0);
}

// A cancel ends the sign-in at whichever step it is: the notify hears the
// cancel at once (no request's time-out is waited for), the connection
// closes, taking the TLS client and its socket with it, and nothing more
// is sent, not even on a new connection. The next sign-in starts afresh.
TEST_F(PortalCliAuthTest, CancelEndsTheSignInAtEveryStep) {
    // Each reach function brings a fresh sign-in to its step and leaves the last request or hello
    // unanswered, so the cancel finds it waiting there. An ASSERT inside leaves just the function;
    // the loop checks for that after the call.
    const struct {
        const char* step;
        std::function<void()> reach;
    } cases[] = {
        {"StartTls sent", [this] { Expect("Auth/StartTls"); }},
        {"the TLS handshake",
         [this] {
             const StsTestMessage request = Expect("Auth/StartTls");
             ASSERT_TRUE(m_server.SendAndReadRaw(m_connection, StsTestReply(request.txnId, true, 0, "")));
             ASSERT_TRUE(m_server.WaitRaw(m_connection, TLS_RECORD_HEADER_BYTES)) << "the client's hello";
         }},
        {"LoginFinish sent",
         [this] {
             ASSERT_TRUE(StartTls());
             Expect("Auth/LoginFinish");
         }},
        {"a second factor awaited",
         [this] {
             ASSERT_TRUE(StartTls());
             Reply(Expect("Auth/LoginFinish"),
                   PortalCliTestBody("<Reply><AuthType>Smartphone</AuthType><RequestId>r-1</RequestId></Reply>"));
             Expect("Auth2f/WaitForAuthz");
             // The challenge's notice may come after the request it made.
             ASSERT_TRUE(m_login->WaitFor("challenge:2"));
         }},
    };
    const std::string cancelled = PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_CANCELLED);
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        if (&c != cases) {
            ASSERT_NO_FATAL_FAILURE(Restart());
        }
        Login(TestWiden(kPortalAuthTestPassword).c_str());
        ASSERT_NO_FATAL_FAILURE(c.reach());
        // What was heard before the cancel depends on the step: nothing for the first two, the key
        // for the third, the key and the challenge for the fourth. The totals after it are
        // therefore 2, 2, 3 and 4.
        const size_t heard = m_login->Events().size();

        PortalCliCancelLogin();
        const std::vector<std::string> events = m_login->Events();
        ASSERT_EQ(events.size(), heard + 2);
        EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
                  (std::vector<std::string>{cancelled, "finished"}));
        EXPECT_EQ(Failure(), std::make_pair(int32_t(PORTAL_CLI_AUTH_ERR_CANCELLED),
                                            int32_t(PORTAL_CLI_AUTH_LINE_CANCELLED)));
        EXPECT_TRUE(m_server.WaitClosed(m_connection));
        EXPECT_TRUE(IoSocketTestWaitNoSockets()) << "the connection's socket is gone";
        // The requests in flight end on the library's clock; nothing more
        // goes out, and no connection is made for it.
        ASSERT_TRUE(m_clock.RunUntil(2 * STS_INET_DEFAULT_TIMEOUT));
        EXPECT_EQ(m_login->Events().size(), heard + 2);
        // The index starts at 0, so the third case, on connection 2, expects 3 connections in all.
        EXPECT_EQ(m_server.Connections(), m_connection + 1);
        EXPECT_EQ(m_server.Pending(), 0u);
        EXPECT_TRUE(m_events.Events().empty()) << "no listener heard of a sign-in";
        PortalCliCancelLogin();
        EXPECT_EQ(m_login->Events().size(), heard + 2) << "a second cancel has nothing to end";
    }

    // The next sign-in connects again and signs in.
    m_login = std::make_unique<CPortalCliTestLog>();
    // The client of the last case is still running, without a Restart, so this sign-in shows that
    // a cancel does not keep it from connecting again.
    ++m_connection;
    ASSERT_NO_FATAL_FAILURE(SignIn());
    EXPECT_TRUE(m_login->WaitFor(kPortalAuthTestSucceeded));
}

// A cancel once signed in has no sign-in to end: the session stays.
TEST_F(PortalCliAuthTest, CancelAfterSignInLeavesTheSession) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    // Taken after the listener's entry, when the sign-in is wholly over, so a difference after the
    // cancel could come from nothing but the cancel.
    const std::vector<std::string> heard = m_login->Events();
    PortalCliCancelLogin();
    EXPECT_EQ(m_login->Events(), heard);
    EXPECT_NE(PortalCliGetSocket(), nullptr);
    EXPECT_EQ(PortalCliTestGuidText(PortalCliGetUserId()), PortalCliTestGuidText(kPortalAuthTestUserId));
    EXPECT_EQ(m_events.Events(), std::vector<std::string>{kPortalAuthTestLogin});
}

TEST_F(PortalCliAuthTest, LogoutAfterSignIn) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    CPortalCliTestLog logout;
    PortalCliLogout(new CPortalCliTestNotify(&logout));
    Reply(Expect("Auth/LogoutMyClient"), "");
    ASSERT_TRUE(logout.WaitFor("finished"));
    EXPECT_EQ(logout.Events(), (std::vector<std::string>{"result:0:0:0", "finished"}));
    ASSERT_TRUE(m_events.WaitFor("logout"));
    EXPECT_TRUE(m_server.WaitClosed(0));
    // Logout leaves nothing to re-authenticate.
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{kPortalAuthTestLogin, "logout"}));
    // Read without a wait: with the session gone, the second logout fails inside the call and
    // sends nothing to the server.
    CPortalCliTestLog again;
    PortalCliLogout(new CPortalCliTestNotify(&again));
    EXPECT_EQ(again.Result().line, PORTAL_CLI_AUTH_LINE_NOT_SIGNED_IN);
}

TEST_F(PortalCliAuthTest, ConnectionDroppedDuringTheHandshake) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Login(TestWiden(kPortalAuthTestPassword).c_str());
    const StsTestMessage request = Expect("Auth/StartTls");
    ASSERT_TRUE(m_server.SendAndReadRaw(0, StsTestReply(request.txnId, true, 0, "")));
    ASSERT_TRUE(m_server.WaitRaw(0, TLS_RECORD_HEADER_BYTES)) << "the client's hello";
    // Dropped after the hello has arrived, so the loss falls within the handshake. The library's
    // clock is not advanced in this test: the failure comes from the close itself, not from a
    // time-out.
    m_server.Drop(0);
    ASSERT_TRUE(m_login->WaitFor("finished"));
    EXPECT_EQ(m_login->Events(),
              (std::vector<std::string>{PortalAuthTestResult(PORTAL_CLI_AUTH_ERR_CLOSED), "finished"}));
    EXPECT_EQ(Failure().second, PORTAL_CLI_AUTH_LINE_CLOSED);
}

// After a dropped connection the client resumes the session with the
// ticket of its sign-in on the next connection, and the held queue goes
// out after that.
TEST_F(PortalCliAuthTest, DroppedConnectionResumesWithTheTicket) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    m_server.Drop(0);
    // The client must have noticed the loss before CreateSession is called, so that the request is
    // held for the next connection and not handed to the lost one.
    ASSERT_TRUE(TestWaitUntil("the connection's end", [] { return PortalCliGetSocket() == nullptr; }));
    PortalCliCreateSession(nullptr);
    ASSERT_NO_FATAL_FAILURE(RunPastTheReconnect());
    StsTestMessage connect;
    ASSERT_TRUE(m_server.WaitConnect(1, &connect));
    m_connection = 1;
    bool resumed = false;
    ASSERT_TRUE(StartTls(&resumed));
    // The server's own view: it took up the earlier session from the ticket and no password was
    // used.
    EXPECT_TRUE(resumed);
    Reply(Expect("Auth/LoginFinish"), PortalAuthTestUserIdBody());
    // The request made while there was no connection arrives on connection 1, after LoginFinish,
    // in the same order as at a first sign-in.
    EXPECT_EQ(Expect("Session/CreateSession").connection, 1u);
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{kPortalAuthTestLogin, "reauth", kPortalAuthTestLogin}));
}

TEST_F(PortalCliAuthTest, FailedReauthenticationLogsOut) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    m_server.Drop(0);
    ASSERT_NO_FATAL_FAILURE(RunPastTheReconnect());
    StsTestMessage connect;
    ASSERT_TRUE(m_server.WaitConnect(1, &connect));
    const StsTestMessage request = Expect("Auth/StartTls");
    // The refusal answers the client's own attempt on connection 1; no test call asked for that
    // sign-in, so the outcome shows in the listener's log.
    ASSERT_TRUE(m_server.Send(1, StsTestErrorReply(request.txnId, {3, 2000, 31, 77, nullptr})));
    ASSERT_TRUE(m_events.WaitFor("logout"));
    // No "reauth" entry: it is heard when the session is taken up again, and here the user is
    // logged out instead.
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{kPortalAuthTestLogin, "logout"}));
    EXPECT_TRUE(m_server.WaitClosed(1));

    // A new sign-in gets a connection again.
    m_login = std::make_unique<CPortalCliTestLog>();
    m_connection = 2;
    ASSERT_NO_FATAL_FAILURE(SignIn());
    EXPECT_TRUE(m_login->WaitFor(kPortalAuthTestSucceeded));
}

TEST_F(PortalCliAuthTest, StoppingAfterSignInLogsOut) {
    ASSERT_NO_FATAL_FAILURE(Start());
    Listen();
    ASSERT_NO_FATAL_FAILURE(SignIn());
    ASSERT_TRUE(m_events.WaitFor(kPortalAuthTestLogin));
    PortalCliBeginStop();
    // The listener stays registered until it has heard "logout"; removed any earlier, it could
    // miss the entry.
    ASSERT_TRUE(m_events.WaitFor("logout"));
    PortalCliRemoveEventNotify(&m_listener);
    StsTimeSetClock(nullptr);
    PortalCliStop();
    // Compared once more after the full stop, so a second "logout" from PortalCliBeginStop's later
    // work would show.
    EXPECT_EQ(m_events.Events(), (std::vector<std::string>{kPortalAuthTestLogin, "logout"}));
}

}  // namespace
