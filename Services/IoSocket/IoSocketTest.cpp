// Socket thunks over real loopback connections: the procedure's codes 0 to
// 4 with their records, port listeners that hand accepted connections to a
// procedure, and the cancel of pending connects.

#include "Services/IoSocket/IoSocket.h"
#include "Services/IoSocket/IoSocketTestSupport.h"

#include "Core/Platform/Common/Platform.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct IoSocketTestCall {
    Io::CIoSocketThunkNotify* thunk;
    uint32_t code;
    void* userValue;
    uint32_t connectId;
    NetAddress address;
    uint32_t connType;
    uint32_t buildId;
    uint32_t programId;
    uint32_t listenValue;
    std::string data;
    uint32_t userWord;  // as the call found it
};

// The calls of one procedure. Every call adds one to the thunk's user word.
class CIoSocketTestLog {
public:
    // Answer to IO_SOCKET_ACCEPTED.
    bool takeAccepted = true;

    void Reset() {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.clear();
        takeAccepted = true;
    }

    uint32_t Record(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                    uint32_t* userWord) {
        IoSocketTestCall call = {thunk, code, nullptr, 0, {}, 0, 0, 0, 0, {}, *userWord};
        ++*userWord;
        uint32_t answer = 1;
        switch (code) {
            case IO_SOCKET_CONNECT_FAILED:
            case IO_SOCKET_CONNECTED: {
                const auto* connect = static_cast<IoSocketConnectRecord*>(record);
                call.userValue = connect->userValue;
                call.connectId = connect->connectId;
                call.address = connect->address;
                call.connType = connect->connType;
                break;
            }
            case IO_SOCKET_ACCEPTED: {
                auto* accept = static_cast<IoSocketAcceptRecord*>(record);
                call.userValue = accept->userValue;
                call.connectId = accept->connectId;
                call.address = accept->peer;
                call.connType = accept->connType;
                call.buildId = accept->buildId;
                call.programId = accept->programId;
                call.listenValue = accept->listenValue;
                call.data.assign(static_cast<const char*>(accept->data), accept->bytes);
                accept->consumed = accept->bytes;
                answer = takeAccepted;
                break;
            }
            case IO_SOCKET_DATA: {
                auto* data = static_cast<IoSocketDataRecord*>(record);
                call.userValue = data->userValue;
                call.connectId = data->connectId;
                call.data.assign(static_cast<const char*>(data->data), data->bytes);
                data->consumed = data->bytes;
                break;
            }
            default:
                break;
        }
        std::lock_guard<std::mutex> hold(m_mutex);
        m_calls.push_back(call);
        m_changed.notify_all();
        return answer;
    }

    // Waits for a call with this code (and thunk, when given).
    bool WaitCall(uint32_t code, IoSocketTestCall* found,
                  Io::CIoSocketThunkNotify* thunk = nullptr) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
            for (const IoSocketTestCall& call : m_calls) {
                if (call.code == code && (!thunk || call.thunk == thunk)) {
                    *found = call;
                    return true;
                }
            }
            return false;
        });
    }
    // The data of the thunk's code-4 calls, joined, once that many bytes came.
    bool WaitData(Io::CIoSocketThunkNotify* thunk, size_t bytes, std::string* data) {
        std::unique_lock<std::mutex> hold(m_mutex);
        return m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] {
            data->clear();
            for (const IoSocketTestCall& call : m_calls) {
                if (call.code == IO_SOCKET_DATA && call.thunk == thunk)
                    data->append(call.data);
            }
            return data->size() >= bytes;
        });
    }
    std::string Codes() {
        std::lock_guard<std::mutex> hold(m_mutex);
        std::string codes;
        for (const IoSocketTestCall& call : m_calls)
            codes += char('0' + call.code);
        return codes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<IoSocketTestCall> m_calls;
};

CIoSocketTestLog s_ioSocketTestClient;
CIoSocketTestLog s_ioSocketTestServer;
CIoSocketTestLog s_ioSocketTestOther;

uint32_t IoSocketTestClientProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                                uint32_t* userWord) {
    return s_ioSocketTestClient.Record(thunk, code, record, userWord);
}

uint32_t IoSocketTestServerProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                                uint32_t* userWord) {
    return s_ioSocketTestServer.Record(thunk, code, record, userWord);
}

uint32_t IoSocketTestOtherProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                               uint32_t* userWord) {
    return s_ioSocketTestOther.Record(thunk, code, record, userWord);
}

constexpr uint32_t IO_SOCKET_TEST_LISTEN_VALUE = 77;

class IoSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlatformInit();
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        s_ioSocketTestClient.Reset();
        s_ioSocketTestServer.Reset();
        s_ioSocketTestOther.Reset();
    }
    void TearDown() override { EXPECT_TRUE(IoSocketTestWaitNoSockets()); }

    // A connect with the user value &m_userValue; answers its connect id.
    uint32_t Connect(uint16_t port, const std::string& initial,
                     FIoSocketProc proc = IoSocketTestClientProc) {
        uint32_t written = 0;
        const uint32_t id = IoSocketConnect(&written, proc, &m_userValue, IoSocketTestLoopback(port),
                                            nullptr, uint32_t(initial.size()), initial.data(), 0, 0);
        EXPECT_EQ(written, id);
        EXPECT_NE(id, 0u);
        return id;
    }

    int m_userValue = 0;
};

TEST_F(IoSocketTest, ThunksHearEveryCodeOfAConnection) {
    uint16_t port = 0;
    Io::CPortListenerNotify* portListener = IoListenPort(
        IO_SOCKET_TEST_LISTEN_VALUE, IoSocketTestServerProc, &port, IoSocketTestLoopback(0), 0, 0);
    ASSERT_NE(portListener, nullptr);
    ASSERT_NE(port, 0);

    const std::string header = IoSocketTestLongHeader(5, 14058, 101, 16);
    const uint32_t connectId = Connect(port, header);
    IoSocketTestCall connected;
    ASSERT_TRUE(s_ioSocketTestClient.WaitCall(IO_SOCKET_CONNECTED, &connected));
    EXPECT_EQ(connected.userValue, &m_userValue);
    EXPECT_EQ(connected.connectId, connectId);
    EXPECT_EQ(AddressGetPort(connected.address), port);
    EXPECT_EQ(connected.connType, 5u);
    Io::CIoSocketThunkNotify* client = connected.thunk;
    ASSERT_NE(client, nullptr);

    // The accepted connection was offered before any byte: no header read.
    IoSocketTestCall accepted;
    ASSERT_TRUE(s_ioSocketTestServer.WaitCall(IO_SOCKET_ACCEPTED, &accepted));
    EXPECT_EQ(accepted.userValue, nullptr);
    EXPECT_EQ(accepted.connectId, 0u);
    EXPECT_EQ(AddressGetIPv4(accepted.address), uint32_t(INADDR_LOOPBACK));
    EXPECT_EQ(accepted.connType, 0u);
    EXPECT_EQ(accepted.listenValue, IO_SOCKET_TEST_LISTEN_VALUE);
    EXPECT_EQ(accepted.data, "");
    Io::CIoSocketThunkNotify* server = accepted.thunk;
    ASSERT_NE(server, nullptr);

    IoSocketSetNoDelay(client, false);
    ASSERT_TRUE(IoSocketWrite(client, "ping", 4));
    std::string serverData;
    ASSERT_TRUE(s_ioSocketTestServer.WaitData(server, header.size() + 4, &serverData));
    EXPECT_EQ(serverData, header + "ping");
    ASSERT_TRUE(IoSocketWrite(server, "pong", 4));
    std::string clientData;
    ASSERT_TRUE(s_ioSocketTestClient.WaitData(client, 4, &clientData));
    EXPECT_EQ(clientData, "pong");

    IoSocketDisconnect(client);
    IoSocketTestCall clientEnd;
    IoSocketTestCall serverEnd;
    ASSERT_TRUE(s_ioSocketTestClient.WaitCall(IO_SOCKET_DISCONNECTED, &clientEnd, client));
    ASSERT_TRUE(s_ioSocketTestServer.WaitCall(IO_SOCKET_DISCONNECTED, &serverEnd, server));
    EXPECT_EQ(s_ioSocketTestClient.Codes(), "142");
    // The user word is the thunk's own: each call found the count before it.
    EXPECT_EQ(clientEnd.userWord, 2u);
    EXPECT_GE(serverEnd.userWord, 2u);
    IoSocketDelete(client);
    IoSocketDelete(server);
    IoListenPortClose(portListener);
}

TEST_F(IoSocketTest, FailedConnectReportsCodeZeroWithoutAThunk) {
    uint16_t port;
    close(IoSocketTestRawListen(&port));
    const uint32_t connectId = Connect(port, "G");
    IoSocketTestCall failed;
    ASSERT_TRUE(s_ioSocketTestClient.WaitCall(IO_SOCKET_CONNECT_FAILED, &failed));
    EXPECT_EQ(failed.thunk, nullptr);
    EXPECT_EQ(failed.userValue, &m_userValue);
    EXPECT_EQ(failed.connectId, connectId);
    EXPECT_EQ(AddressGetPort(failed.address), port);
    EXPECT_EQ(failed.connType, uint32_t('G'));
    EXPECT_EQ(s_ioSocketTestClient.Codes(), "0");
}

TEST_F(IoSocketTest, AcceptRefusedByTheProcedureDropsTheConnection) {
    s_ioSocketTestServer.takeAccepted = false;
    uint16_t port = 0;
    Io::CPortListenerNotify* portListener = IoListenPort(
        IO_SOCKET_TEST_LISTEN_VALUE, IoSocketTestServerProc, &port, IoSocketTestLoopback(0), 0, 0);
    ASSERT_NE(portListener, nullptr);
    const int peer = IoSocketTestRawConnect(port);
    IoSocketTestCall accepted;
    ASSERT_TRUE(s_ioSocketTestServer.WaitCall(IO_SOCKET_ACCEPTED, &accepted));
    EXPECT_TRUE(IoSocketTestRawEnds(peer));
    close(peer);
    ASSERT_TRUE(IoSocketTestWaitNoSockets());
    EXPECT_EQ(s_ioSocketTestServer.Codes(), "3");
    IoListenPortClose(portListener);
}

TEST_F(IoSocketTest, CancelEndsThePendingConnectsOfItsProcedure) {
    CIoSocketTestFullListener full;
    const uint32_t first = Connect(full.port, "G");
    const uint32_t second = Connect(full.port, "G");
    const uint32_t other = Connect(full.port, "G", IoSocketTestOtherProc);
    EXPECT_NE(first, second);

    IoSocketCancelConnect(IoSocketTestClientProc, second);
    IoSocketTestCall failed;
    ASSERT_TRUE(s_ioSocketTestClient.WaitCall(IO_SOCKET_CONNECT_FAILED, &failed));
    EXPECT_EQ(failed.connectId, second);
    EXPECT_EQ(s_ioSocketTestClient.Codes(), "0");

    IoSocketCancelConnect(IoSocketTestClientProc, 0);
    ASSERT_TRUE(TestWaitUntil("the second failure",
                              [] { return s_ioSocketTestClient.Codes() == "00"; }));
    EXPECT_EQ(s_ioSocketTestOther.Codes(), "");

    IoSocketCancelConnect(IoSocketTestOtherProc, 0);
    ASSERT_TRUE(s_ioSocketTestOther.WaitCall(IO_SOCKET_CONNECT_FAILED, &failed));
    EXPECT_EQ(failed.connectId, other);
}

}  // namespace
