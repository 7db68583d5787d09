#pragma once
// The portal client's tests: a client started against the scripted STS
// server on loopback with the library clock injected, and notifies and
// listeners that write what they hear into a log, one text per call.

#include "Services/PortalCli/PortalCli.h"

#include "Core/Basics/GuidText.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Services/InetMsg/InetMsgInterface.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Services/RapidXml/XParser.h"
#include "Services/StsLib/StsInet.h"
#include "Services/StsLib/StsTimerTestUtil.h"
#include "Tests/Peers/StsTestServer.h"
#include "Tests/TestRecorder.h"
#include "Tests/TestText.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <stdlib.h>

inline constexpr uint32_t PORTAL_CLI_TEST_PRODUCT = 101;

inline std::string PortalCliTestGuidText(const Guid& guid) {
    char text[40];
    GuidFormat(text, sizeof(text), guid);
    return text;
}

inline std::string PortalCliTestUtf8(const char16_t* text) {
    char bytes[2048];
    StrUnicodeToUtf8(bytes, text, sizeof(bytes));
    return bytes;
}

// An XML body as the service sends it, ending in a line feed; empty stays
// empty.
inline std::string PortalCliTestBody(const std::string& xml) {
    return xml.empty() ? xml : xml + "\n";
}

inline PortalUserRef PortalCliTestUser(const char16_t* name, const Guid& id = Guid{}) {
    PortalUserRef user{};
    StrCopy(user.name, name, PORTAL_USER_NAME_CHARS);
    user.userId = id;
    return user;
}

inline PortalChannelRef PortalCliTestChannel(const char16_t* channelName, const PortalUserRef& user = PortalUserRef{}) {
    PortalChannelRef channel{};
    channel.user = user;
    StrCopy(channel.channelName, channelName, PORTAL_CHANNEL_NAME_CHARS);
    return channel;
}

// What one request's notify or one listener heard, in order, and the last
// result record.
class CPortalCliTestLog : public TTestRecorder<std::string> {
public:
    std::vector<std::string> Events() { return Records(); }
    [[nodiscard]] ::testing::AssertionResult WaitFor(const std::string& event) {
        return TestWaitUntil(event.c_str(), [&] {
            const std::vector<std::string> events = Records();
            return std::find(events.begin(), events.end(), event) != events.end();
        });
    }
    void SetResult(const StsErrorPacked& result) {
        std::lock_guard<std::mutex> hold(m_resultMutex);
        m_result = result;
    }
    StsErrorPacked Result() {
        std::lock_guard<std::mutex> hold(m_resultMutex);
        return m_result;
    }

private:
    std::mutex m_resultMutex;
    StsErrorPacked m_result = {};
};

// "result:<code>:<server>:<module>" and "finished".
template <class I>
class TPortalCliTestNotify : public I {
public:
    explicit TPortalCliTestNotify(CPortalCliTestLog* log) : m_log(log) {}
    void OnTransFinished() override {
        m_log->Add("finished");
        delete this;
    }
    void OnTransResult(const StsErrorPacked& result) override {
        m_log->SetResult(result);
        m_log->Add("result:" + std::to_string(result.code) + ":" + std::to_string(result.server) + ":" +
                   std::to_string(result.module));
    }

protected:
    CPortalCliTestLog* m_log;
};

using CPortalCliTestNotify = TPortalCliTestNotify<IPortalCliTransNotify>;

class CPortalCliTestSession final : public TPortalCliTestNotify<IPortalCliSessionCreateNotify> {
public:
    using TPortalCliTestNotify::TPortalCliTestNotify;
    void OnSessionCreated(const Guid& sessionId) override { m_log->Add("session:" + PortalCliTestGuidText(sessionId)); }
};

class CPortalCliTestToken final : public TPortalCliTestNotify<IPortalCliRequestGameTokenNotify> {
public:
    using TPortalCliTestNotify::TPortalCliTestNotify;
    void OnGameToken(const Guid& token) override { m_log->Add("token:" + PortalCliTestGuidText(token)); }
};

// "accounts:" and each alias followed by "|".
class CPortalCliTestAccounts final : public TPortalCliTestNotify<IPortalCliListGameAccountsNotify> {
public:
    using TPortalCliTestNotify::TPortalCliTestNotify;
    void OnGameAccounts(const char16_t* aliases) override {
        std::string text = "accounts:";
        for (const char16_t* alias = aliases; *alias; alias += StrLen(alias) + 1)
            text += PortalCliTestUtf8(alias) + "|";
        m_log->Add(text);
    }
};

// "reply:<name of the body's root>".
template <class I>
class TPortalCliTestReply final : public TPortalCliTestNotify<I> {
public:
    using TPortalCliTestNotify<I>::TPortalCliTestNotify;
    void OnTransReplyBody(IInetMsg*, const RapidXml::IXElem* body) override {
        this->m_log->Add(std::string("reply:") + body->Name());
    }
};

// "<slot>:<service>/<method>:<root name>" for each message, and the sign-in
// notices.
class CPortalCliTestListener final : public IPortalCliEventNotify {
public:
    explicit CPortalCliTestListener(CPortalCliTestLog* log) : m_log(log) {}
    void OnPortalLogin(const Guid& userId) override { m_log->Add("login:" + PortalCliTestGuidText(userId)); }
    void OnPortalLogout() override { m_log->Add("logout"); }
    void OnPortalReauth() override { m_log->Add("reauth"); }
    void OnChannelInfo(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("ChannelInfo", msg, body); }
    void OnChannelTalk(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("ChannelTalk", msg, body); }
    void OnChannelMessage(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("ChannelMessage", msg, body); }
    void OnGroupInfo(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("GroupInfo", msg, body); }
    void OnGroupMessage(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("GroupMessage", msg, body); }
    void OnPresenceBroadcast(IInetMsg* msg, const RapidXml::IXElem* body) override {
        Add("PresenceBroadcast", msg, body);
    }
    void OnPresenceUserInfo(IInetMsg* msg, const RapidXml::IXElem* body) override {
        Add("PresenceUserInfo", msg, body);
    }
    void OnPresenceWhisper(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("PresenceWhisper", msg, body); }
    void OnPresenceMessage(IInetMsg* msg, const RapidXml::IXElem* body) override { Add("PresenceMessage", msg, body); }

private:
    void Add(const char* slot, IInetMsg* msg, const RapidXml::IXElem* body) {
        m_log->Add(std::string(slot) + ":" + msg->GetProtocol() + "/" + msg->GetCommand() + ":" + body->Name());
    }

    CPortalCliTestLog* m_log;
};

// A client started against the scripted server, stopped at the end as the
// client's glue stops it.
class PortalCliTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        char pattern[] = "/tmp/PortalCliTestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_root = pattern;
        PlatformGetUserDataPath(ENV_MAX_PATH, m_oldUserData);
        ASSERT_TRUE(PlatformSetUserDataPath(TestWiden(m_root.string()).c_str()));
    }
    void TearDown() override {
        PortalCliRemoveEventNotify(&m_listener);
        PortalCliBeginStop();
        // The shut-down phases wait on the real clock.
        StsTimeSetClock(nullptr);
        PortalCliStop();
        EXPECT_EQ(PortalCliGetCounter(PORTAL_CLI_COUNTER_TRANSACTIONS), 0u);
        PlatformSetUserDataPath(m_oldUserData);
        std::filesystem::remove_all(m_root);
        EXPECT_TRUE(IoSocketTestWaitNoSockets());
    }

    std::u16string Address() const {
        return TestWiden("127.0.0.1:" + std::to_string(m_server.GetPort()));
    }
    // Started and connected; the queue still held.
    void Start() {
        PortalCliStart(PORTAL_CLI_TEST_PRODUCT, Address().c_str(), "PortalCliTest");
        StsTestMessage connect;
        ASSERT_TRUE(m_server.WaitConnect(0, &connect));
        ASSERT_TRUE(TestWaitUntil("the current connection", [] { return PortalCliGetSocket() != nullptr; }));
    }
    // Connected with the queue released, as after a sign-in.
    void Connected() {
        ASSERT_NO_FATAL_FAILURE(Start());
        PortalCliGetSocket()->UnblockMsgQueue();
    }
    StsTestMessage Received() {
        StsTestMessage message;
        EXPECT_TRUE(m_server.WaitMessage(&message));
        return message;
    }
    void Listen() { PortalCliAddEventNotify(&m_listener); }

    CStsTestClock m_clock;
    CStsTestServer m_server;
    CPortalCliTestLog m_events;
    CPortalCliTestListener m_listener{&m_events};
    std::filesystem::path m_root;
    char16_t m_oldUserData[ENV_MAX_PATH] = {};
};
