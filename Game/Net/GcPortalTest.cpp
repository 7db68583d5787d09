// The portal glue on a client context of the test thread, with the real
// portal client against the scripted STS server: the sign-in chain from
// the signed-in user on, game-token requests, the requests' results and the
// service's own messages as the records the client context receives.

#include "Game/Net/GcConn.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcPortalInt.h"
#include "Game/Net/GcPortalTestUtil.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/GcTransInt.h"

#include "Core/Common/Prop.h"
#include "Engine/Event/EvtContext.h"
#include "Game/Param/Param.h"
#include "Services/PortalCli/PortalCliTestUtil.h"
#include "Services/Tls/Tls.h"

#include <functional>
#include <thread>

namespace {

const Guid kGcPortalTestUser = {0x01234567, 0x89AB, 0xCDEF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
// Must spell the same id as the Guid above, since the tests compare the glue's output with this
// text.
constexpr const char* kGcPortalTestUserText = "01234567-89AB-CDEF-0123-456789ABCDEF";
// Serves as the game token and, in the session test, as the session id.
constexpr const char* kGcPortalTestTokenText = "11111111-2222-3333-4444-555555555555";

std::string GcPortalTestReplyBody(const std::string& xml) {
    return PortalCliTestBody(xml);
}

// Two aliases give two Account elements in the given order, which matters because the chain may
// take the first. The aliases are inserted unescaped, so they must not contain XML special
// characters.
std::string GcPortalTestAccounts(const std::vector<std::string>& aliases) {
    std::string body = "<Reply>";
    for (const std::string& alias : aliases)
        body += "<Account><Alias>" + alias + "</Alias></Account>";
    return body + "</Reply>";
}

// The test thread plays the client context's thread. Posted records reach m_posts only while Step
// runs a frame, so a test has to step before it looks for a record.
class GcPortalTest : public PortalCliTestBase {
protected:
    void SetUp() override {
        // A fatal failure in the base would leave no usable server, so the rest of the setup is
        // skipped then.
        ASSERT_NO_FATAL_FAILURE(PortalCliTestBase::SetUp());
        GcAccountReset();
        // Set before the handler is added, because Record writes through this pointer without
        // checking it.
        s_posts = &m_posts;
        m_context = EvtCreateContext(EvtContextDesc());
        // Starting from the context's own last tick makes the first Step, which adds one, move
        // time forward and not back.
        m_now = m_context->lastTick;
        Step();
        EvtAddHandler(EVENT_QUEUED, Record, 0);
        // The address has to be in place before the glue starts, so that it connects to the
        // scripted server.
        ParamSetString(PARAM_STRING_PORTAL, Address().c_str());
        GcPortalInitialize();
        StsTestMessage connect;
        ASSERT_TRUE(m_server.WaitConnect(0, &connect));
        // The server can see the connection before the client has made it current, and the next
        // line needs the socket to be non-null.
        ASSERT_TRUE(TestWaitUntil("the current connection", [] { return PortalCliGetSocket() != nullptr; }));
        // Done by hand, together with setting the user id, because most tests begin after the
        // sign-in and never run the real login that would come first.
        PortalCliGetSocket()->UnblockMsgQueue();
        PortalCliSetUserId(kGcPortalTestUser);
    }
    // The glue is stopped and released while its context still exists. The handler goes before the
    // context, and s_posts is cleared only after both, when Record can no longer run. The
    // parameters are emptied so that the next test does not inherit a portal address or an alias.
    void TearDown() override {
        GcPortalStop();
        StsTimeSetClock(nullptr);
        GcPortalRelease();
        EvtRemoveHandler(EVENT_QUEUED, Record);
        EvtDestroyContext(m_context);
        PropContextSet(nullptr);
        ParamSetString(PARAM_STRING_PORTAL, u"");
        ParamSetString(PARAM_STRING_PORTALALIAS, u"");
        GcAccountReset();
        s_posts = nullptr;
        PortalCliTestBase::TearDown();
    }

    // The tick rises by one per frame and does not follow real time.
    void Step() { EvtFrame(++m_now, m_context); }
    // Steps the context until a record of code arrived; its index.
    [[nodiscard]] ::testing::AssertionResult StepUntilPosted(uint32_t code, size_t* index = nullptr) {
        // Records already in m_posts count too: the search starts at the front every time, so an
        // old record with the same code is found before a new one. Tests clear the list where that
        // matters.
        size_t found = 0;
        const auto posted = [&] {
            for (found = 0; found < m_posts.size(); ++found) {
                if (m_posts[found].code == code)
                    return true;
            }
            return false;
        };
        // Yielding after each frame gives the portal client's and the server's threads time to
        // produce the record.
        const ::testing::AssertionResult result = TestPumpUntil(("code " + std::to_string(code)).c_str(), posted,
                                                                [this](int) {
                                                                    Step();
                                                                    std::this_thread::yield();
                                                                });
        // Written on failure too. The index is then what the last search left, normally the size
        // of m_posts, so callers must check the result or the range before they use it.
        if (index)
            *index = found;
        return result;
    }
    // The next request the server received, answered with a reply body or,
    // when the body is empty, with the error.
    StsTestMessage Answer(const std::string& replyBody, const StsError& error = {}) {
        // Waits for the request first, because the reply must carry its transaction id to be
        // matched.
        const StsTestMessage request = Received();
        // An empty body with the default error sends an error reply whose code is 0, which is a
        // success without a body. The cookie cases use that form as well.
        const std::string reply = replyBody.empty() ? StsTestErrorReply(request.txnId, error)
                                                    : StsTestReply(request.txnId, true, 0, replyBody);
        EXPECT_TRUE(m_server.Send(0, reply));
        return request;
    }
    // A chain that signed in, as the portal client would drive it.
    void SignedIn() {
        // Not deleted here: the chain ends itself when its last request has finished. It counts
        // one request from the start, standing for the sign-in.
        auto* chain = new Gc::CPortalLoginTransNotify(Gc::CPortalLoginTransNotify::STATE_SIGNING_IN, 0);
        // Must come before OnTransFinished. It starts the account request, so the chain still has
        // one open when the sign-in's is finished. In the other order the count would reach zero
        // first and the chain would be gone.
        chain->OnLoginSucceeded(kGcPortalTestUser);
        chain->OnTransFinished();
    }
    // Answers the chain's account list and returns the alias of its token
    // request, which it answers with a token.
    std::string AccountsThenToken(const std::vector<std::string>& aliases) {
        // The order is fixed: the chain asks for a token only after it has read the account list,
        // so the list has to be answered first.
        EXPECT_EQ(Answer(GcPortalTestReplyBody(GcPortalTestAccounts(aliases))).command, "ListMyGameAccounts");
        const StsTestMessage request =
            Answer(GcPortalTestReplyBody(std::string("<Reply><Token>") + kGcPortalTestTokenText + "</Token></Reply>"));
        EXPECT_EQ(GcPortalTestValue(request.command), "RequestGameToken");
        const size_t start = request.body.find("<AccountAlias>");
        const size_t end = request.body.find("</AccountAlias>");
        // The 14 is the length of the opening tag. With the tag at 30 and the closing tag at 48,
        // the alias starts at 44 and has 48 - 30 - 14 = 4 characters, as in "solo". If a tag is
        // missing, the empty text makes the caller's comparison fail.
        return start == std::string::npos || end == std::string::npos
                   ? std::string()
                   : request.body.substr(start + 14, end - start - 14);
    }
    // The fixed-size record of the first post of code (stepping until it
    // arrived); posts up to it are dropped.
    template <class T>
    T Posted(uint32_t code) {
        // Stays zeroed when no record arrives or its size is wrong. The test has failed by then,
        // but it goes on with defined values.
        T record{};
        size_t index;
        EXPECT_TRUE(StepUntilPosted(code, &index));
        if (index < m_posts.size()) {
            // A record of another size is not copied, since that could read past the end of its
            // data.
            EXPECT_EQ(m_posts[index].data.size(), sizeof(record));
            if (m_posts[index].data.size() == sizeof(record))
                std::memcpy(&record, m_posts[index].data.data(), sizeof(record));
            // With codes A, B, C in the list and B asked for, A and B are removed and C stays.
            // Records must therefore be asked for in the order they arrive.
            m_posts.erase(m_posts.begin(), m_posts.begin() + index + 1);
        }
        return record;
    }
    GcPortalGameTokenRecord TokenRecord() { return Posted<GcPortalGameTokenRecord>(GC_PORTAL_EVENT_GAME_TOKEN); }
    // Looks only at what has already been recorded. To show that a record never came, step a few
    // frames first.
    bool SawPost(uint32_t code) const {
        for (const GcPortalTestPost& post : m_posts) {
            if (post.code == code)
                return true;
        }
        return false;
    }

    static void Record(const EvtRecord*, const void* payload) {
        // The payload is a header followed by header.bytes bytes of data. The header is copied out
        // so that the payload needs no particular alignment, and the data is copied so that it
        // outlives the handler call.
        EvtPostHeader header;
        std::memcpy(&header, payload, sizeof(header));
        const auto* data = static_cast<const uint8_t*>(payload) + sizeof(header);
        s_posts->push_back({header.code, std::vector<uint8_t>(data, data + header.bytes)});
    }

    // Static because the handler is a plain function without access to the fixture. It points to
    // the list of the running test.
    static inline std::vector<GcPortalTestPost>* s_posts = nullptr;
    Event::CContext* m_context = nullptr;
    uint32_t m_now = 0;
    std::vector<GcPortalTestPost> m_posts;
};

TEST_F(GcPortalTest, SignedInUserIsKeptUntilSignOut) {
    GcConnInitialize(6112);  // the signed-in state posts through the connection layer's context
    EXPECT_EQ(PortalCliTestGuidText(GcPortalGetUserId()), kGcPortalTestUserText);
    // The transactions' signed-in state reads the same user.
    uint8_t transUser[16];
    GcGetPortalUserId(transUser);
    EXPECT_EQ(GcPortalTestGuid(transUser), kGcPortalTestUserText);
    PortalCliNotifyLogout();
    // The logout clears the id at once, before any Step, while the signed-in state below needs a
    // frame to arrive.
    EXPECT_EQ(PortalCliTestGuidText(GcPortalGetUserId()), "00000000-0000-0000-0000-000000000000");
    GcGetPortalUserId(transUser);
    EXPECT_EQ(GcPortalTestGuid(transUser), "00000000-0000-0000-0000-000000000000");
    // The signed-in state is brought up to date on the client context thread.
    EXPECT_EQ(Posted<uint32_t>(GC_EVENT_SIGNED_IN), 0u);
    GcConnShutdown();
    GcConnWaitIdle();
}

// Here portalAlias is the parameter's value, empty for none, and requested is the alias the token
// request must name.
struct GcPortalChainCase {
    const char* label;
    std::vector<std::string> aliases;
    const char16_t* portalAlias;
    const char* requested;
};

// The parameter matters only when there is a choice. With "first" and "second", the value "second"
// picks the second account and an empty value the first, while a single account is taken even if
// the parameter names another.
TEST_F(GcPortalTest, TheChainChoosesAnAccountAndPostsTheGameToken) {
    const GcPortalChainCase cases[] = {
        {"one account", {"solo"}, u"", "solo"},
        {"one account, parameter ignored", {"solo"}, u"other", "solo"},
        {"two accounts, no parameter", {"first", "second"}, u"", "first"},
        {"two accounts, parameter", {"first", "second"}, u"second", "second"},
    };
    for (const GcPortalChainCase& c : cases) {
        // Set before the chain starts, so it is in place when the account list is answered.
        ParamSetString(PARAM_STRING_PORTALALIAS, c.portalAlias);
        SignedIn();
        EXPECT_EQ(AccountsThenToken(c.aliases), c.requested) << c.label;
        const GcPortalGameTokenRecord record = TokenRecord();
        EXPECT_EQ(GcPortalTestValue(record.error.code), 0) << c.label;
        EXPECT_EQ(GcPortalTestValue(record.error.module), GC_MODULE_PORTAL) << c.label;
        EXPECT_EQ(GcPortalTestGuid(record.portalUserId), kGcPortalTestUserText) << c.label;
        EXPECT_EQ(GcPortalTestGuid(record.gameToken), kGcPortalTestTokenText) << c.label;
        // SignedIn makes the chain with no data centre bits, and the record repeats what the chain
        // was given.
        EXPECT_EQ(GcPortalTestValue(record.datacenterBits), 0u) << c.label;
    }
    EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS), 0u) << "every chain ended";
}

// Covers two sources of failure: an error the chain makes itself when the list holds no account,
// and one from the server that must come through with its code and server number unchanged.
TEST_F(GcPortalTest, AFailedStepPostsTheLoginResultWithItsErrorOnly) {
    SignedIn();
    Answer(GcPortalTestReplyBody("<Reply/>"));
    GcLoginResult result = Posted<GcLoginResult>(GC_PORTAL_EVENT_LOGIN_FAILED);
    EXPECT_EQ(GcPortalTestValue(result.error.code), 1038);
    EXPECT_EQ(GcPortalTestValue(result.error.line), 1419);
    // Zeroed apart from the error, so the byte comparison fails if any other field of the login
    // result is filled in.
    GcLoginResult expected{};
    expected.error = result.error;
    EXPECT_EQ(std::memcmp(&expected, &result, sizeof(result)), 0) << "only the error is set";

    m_posts.clear();
    SignedIn();
    StsError refused = {};
    refused.code = 1006;
    refused.server = 12;
    Answer("", refused);
    result = Posted<GcLoginResult>(GC_PORTAL_EVENT_LOGIN_FAILED);
    EXPECT_EQ(GcPortalTestValue(result.error.code), 1006);
    EXPECT_EQ(GcPortalTestValue(result.error.server), 12);
    // The chain has to be over before the check below means anything. The extra frames then
    // deliver whatever it may still have queued.
    ASSERT_TRUE(TestWaitUntil("the chain's end", [] { return PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS) == 0; }));
    for (int i = 0; i < 3; ++i)
        Step();
    EXPECT_FALSE(SawPost(GC_PORTAL_EVENT_GAME_TOKEN));
}

// The login screen's cancel in the portal's TLS phase ends the sign-in at
// once: the chain posts the cancel's record, whose code the screen shows no
// error for, and the portal's connection closes.
TEST_F(GcPortalTest, ACancelInTheTlsPhaseEndsTheSignInQuietly) {
    GcPortalLogin(u"alice", u"password123", PORTAL_CLI_LOGIN_NONE);
    const StsTestMessage request = Received();
    EXPECT_EQ(request.command, "StartTls");
    // From here on the client sends TLS records and no longer STS messages, so the server switches
    // to reading raw bytes along with this reply.
    ASSERT_TRUE(m_server.SendAndReadRaw(0, StsTestReply(request.txnId, true, 0, "")));
    // Waiting for the hello makes sure that the cancel falls into the TLS phase and not before it.
    ASSERT_TRUE(m_server.WaitRaw(0, TLS_RECORD_HEADER_BYTES)) << "the client's hello";
    GcPortalCancelLogin();
    const GcLoginResult result = Posted<GcLoginResult>(GC_PORTAL_EVENT_LOGIN_FAILED);
    EXPECT_EQ(GcPortalTestValue(result.error.code), GC_NET_CANCELLED);
    // The module shows who ended the sign-in: here the portal client's login, whereas a cancel at
    // a later step carries the glue's own module.
    EXPECT_EQ(GcPortalTestValue(result.error.module), PORTAL_CLI_AUTH_MODULE);
    EXPECT_TRUE(m_server.WaitClosed(0));
    ASSERT_TRUE(TestWaitUntil("the connection's end", [] { return PortalCliGetSocket() == nullptr; }));
}

// A cancel once the portal signed in ends the chain at its next step: no
// token follows it (so no account login), only the quiet cancel.
TEST_F(GcPortalTest, ACancelAfterThePortalsSignInEndsTheChainAtItsNextStep) {
    const std::string accounts = GcPortalTestReplyBody(GcPortalTestAccounts({"solo"}));
    const std::string token =
        GcPortalTestReplyBody(std::string("<Reply><Token>") + kGcPortalTestTokenText + "</Token></Reply>");
    // Each case answers the earlier requests, lets the chain send the next one and cancels before
    // that reply goes out.
    const struct {
        const char* step;
        std::vector<std::string> answeredBefore;  // the chain's replies before its step
        std::string stepReply;                    // the reply of the step, after the cancel
    } cases[] = {
        {"the game accounts asked for", {}, accounts},
        {"the token asked for", {accounts}, token},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        m_posts.clear();
        SignedIn();
        for (const std::string& reply : c.answeredBefore)
            Answer(reply);
        // Received before the cancel, so the request is certainly under way when it comes. The
        // chain then notices the cancel when the reply arrives.
        const StsTestMessage step = Received();
        GcPortalCancelLogin();
        // A good reply on purpose: the chain has to end because of the cancel and not because of
        // an error.
        ASSERT_TRUE(m_server.Send(0, StsTestReply(step.txnId, true, 0, c.stepReply)));
        const GcLoginResult result = Posted<GcLoginResult>(GC_PORTAL_EVENT_LOGIN_FAILED);
        EXPECT_EQ(GcPortalTestValue(result.error.code), GC_NET_CANCELLED);
        EXPECT_EQ(GcPortalTestValue(result.error.module), GC_MODULE_PORTAL);
        ASSERT_TRUE(TestWaitUntil("the chain's end",
                                  [] { return PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS) == 0; }));
        for (int i = 0; i < 3; ++i)
            Step();
        EXPECT_FALSE(SawPost(GC_PORTAL_EVENT_GAME_TOKEN));
        // After the account list this means no token request was sent, although the reply held a
        // usable account.
        EXPECT_EQ(m_server.Pending(), 0u) << "no further request";
    }
    // A chain made after the cancel goes all the way.
    SignedIn();
    // A chain remembers the cancel count from when it was made and compares against that, so the
    // two cancels above do not end this one.
    EXPECT_EQ(AccountsThenToken({"solo"}), "solo");
    EXPECT_EQ(GcPortalTestValue(TokenRecord().error.code), 0);
}

// The bits say which data centres were already tried for an account. They hold for that account
// only, so a request for a different one must start from zero.
TEST_F(GcPortalTest, ATokenForAnotherAccountStartsOverWithNoDataCentreTried) {
    const std::string token = std::string("<Reply><Token>") + kGcPortalTestTokenText + "</Token></Reply>";
    // Returns the alias requested and the bits of the token record.
    const auto request = [&](uint32_t bits, uint32_t* posted) {
        // The call only asks for the token. The Step after it lets the client context send the
        // request, which the server then answers.
        GcPortalRequestGameToken(bits);
        Step();
        const StsTestMessage sent = Answer(GcPortalTestReplyBody(token));
        *posted = TokenRecord().datacenterBits;
        return sent.body;
    };
    uint32_t posted;
    SignedIn();
    AccountsThenToken({"first"});
    TokenRecord();
    // The chains' own token requests do not set the account that later requests are compared with,
    // so this explicit one is needed to make it "first".
    request(0x6, &posted);  // now "first" is the last account asked for
    SignedIn();
    AccountsThenToken({"second"});
    TokenRecord();

    // Cleared before the call, so that the value checked below is known to come from this request.
    GcAccount().relogin = 0;
    EXPECT_NE(request(0x6, &posted).find("<AccountAlias>second</AccountAlias>"), std::string::npos);
    // The last request was for "first" and this one is for "second", so 0x6 is dropped to 0 and
    // relogin is set.
    EXPECT_EQ(posted, 0u);
    EXPECT_EQ(GcAccount().relogin, 1u);

    GcAccount().relogin = 0;
    // The account is now the same as last time, so 0x6 passes through unchanged and relogin stays
    // 0.
    EXPECT_NE(request(0x6, &posted).find("<AccountAlias>second</AccountAlias>"), std::string::npos);
    EXPECT_EQ(posted, 0x6u) << "the same account keeps the tried data centres";
    EXPECT_EQ(GcAccount().relogin, 0u);
}

TEST_F(GcPortalTest, ATokenRequestFromAnotherThreadIsMadeOnTheClientContextThread) {
    std::thread timer([] { GcPortalRequestGameToken(0); });
    // The thread has ended before the frame runs, so the request must have been queued and is
    // carried out by Step on this thread.
    timer.join();
    Step();
    EXPECT_EQ(Answer("", StsError{5, 3, 12, 77, nullptr}).command, "RequestGameToken");
    // A refused token request outside a sign-in is reported through the same login failure record
    // as a failed chain.
    EXPECT_EQ(Posted<GcLoginResult>(GC_PORTAL_EVENT_LOGIN_FAILED).error.code, 5);
}

struct GcPortalCookieCase {
    const char* label;
    // A function, so that the request is made in the loop, after the old records are cleared, and
    // not while the table is built.
    std::function<void()> request;
    std::string replyBody;  // empty: the error below
    StsError error;
    int16_t code;
};

// The cases cover both ways a notify can hear of success: a result with code 0, as for the status,
// and a reply body, as for the join. Each must lead to a single code 95.
TEST_F(GcPortalTest, CookieRequestsPostTheirResultOnce) {
    const PortalUserRef ann = PortalCliTestUser(u"Ann");
    const GcPortalCookieCase cases[] = {
        {"status refused", [&] { GcPortalPresSetStatus(7, ann, 0); }, "", {5, 3, 12, 77, nullptr}, 5},
        {"status set", [&] { GcPortalPresSetStatus(7, ann, 0); }, "", {0, 3, 0, 0, nullptr}, 0},
        {"join answered", [&] { GcPortalChannelJoin(7, PortalCliTestChannel(u"lfg"), 0, ann, 3); },
         GcPortalTestReplyBody("<Reply/>"), {}, 0},
        {"join refused", [&] { GcPortalChannelJoin(7, PortalCliTestChannel(u"lfg"), 0, ann, 3); }, "",
         {9, 3, 12, 5, nullptr}, 9},
    };
    for (const GcPortalCookieCase& c : cases) {
        m_posts.clear();
        c.request();
        Answer(c.replyBody, c.error);
        // Waits until the transaction is over before stepping, so that a second record, if one
        // were posted, would be in the count below.
        ASSERT_TRUE(TestWaitUntil("the request's end", [] { return PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS) == 0; }))
            << c.label;
        Step();
        ASSERT_EQ(m_posts.size(), 1u) << c.label;
        const GcPortalCookieRecord record = Posted<GcPortalCookieRecord>(GC_PORTAL_EVENT_COOKIE);
        EXPECT_EQ(GcPortalTestValue(record.cookie), 7u) << c.label;
        EXPECT_EQ(GcPortalTestValue(record.result.code), c.code) << c.label;
    }
}

TEST_F(GcPortalTest, OtherResultsBecomeTheirRecords) {
    GcPortalCreateSession();
    Answer(GcPortalTestReplyBody(std::string("<Reply><SessionId>") + kGcPortalTestTokenText + "</SessionId></Reply>"));
    const GcPortalSessionRecord session = Posted<GcPortalSessionRecord>(GC_PORTAL_EVENT_SESSION);
    EXPECT_EQ(GcPortalTestValue(session.result.code), 0);
    // The line is the fixed number that the session notify puts into its success.
    EXPECT_EQ(GcPortalTestValue(session.result.line), 1551);
    EXPECT_EQ(GcPortalTestGuid(session.sessionId), kGcPortalTestTokenText);

    m_posts.clear();
    GcPortalChangePassword(u"old", u"new");
    Answer("", StsError{21, 3, 4, 8, nullptr});
    EXPECT_EQ(Posted<StsErrorPacked>(GC_PORTAL_EVENT_PASSWORD).code, 21);

    m_posts.clear();
    GcPortalChannelTalk(u"lfg", PortalCliTestUser(u"Ann"), u"hello");
    // Code 0 is a success, and the talk notify posts a record for that as well as for a refusal.
    Answer("", StsError{0, 3, 0, 0, nullptr});
    size_t index;
    // This record is packed and varies in size, so Posted, which expects a fixed size, cannot read
    // it.
    ASSERT_TRUE(StepUntilPosted(GC_PORTAL_EVENT_TALK_RESULT, &index));
    CMsgPackBuffer reader;
    const auto* talk = GcPortalTestUnpack<GcPortalTalkResult>(&reader, g_gcPortalTalkResultDef, m_posts[index].data);
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(GcPortalTestText(talk->channel), u"lfg");
}

TEST_F(GcPortalTest, TheServicesChannelInformationReachesTheContext) {
    // The server sends this on its own, with no request from the client before it, so the record
    // can only come from the glue's handling of service messages.
    ASSERT_TRUE(m_server.Send(0, StsTestRequest("Channel", "ChannelInfo", 0,
                                                PortalCliTestBody("<Channel><Channel>lfg</Channel></Channel>"))));
    size_t index;
    ASSERT_TRUE(StepUntilPosted(GC_PORTAL_EVENT_CHANNEL_INFO, &index));
    CMsgPackBuffer reader;
    const auto* info =
        GcPortalTestUnpack<GcPortalChannelInfo>(&reader, g_gcPortalChannelInfoDef, m_posts[index].data);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(GcPortalTestText(info->channel), u"lfg");
}

}  // namespace
