/*
 * Runs the listening side over real loopback sockets: a test registers managers, connects a raw
 * peer, writes the first bytes and checks which manager is handed the connection and what its
 * record holds. Socket callbacks store what they see under a lock and signal a condition variable,
 * on which the test thread waits with a time limit. The fixture keeps the port listener, peers,
 * managers and registrations, and takes them down in an order that lets the sockets finish before
 * their manager goes. The last test needs no connection and looks listeners up directly.
 */
#include "Services/StsLib/StsInetListen.h"

#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Posix/PosixCrashReport.h"
#include "Services/InetMsg/InetMsgInterface.h"
#include "Services/IoSocket/IoSocket.h"
#include "Services/IoSocket/IoSocketTestSupport.h"
#include "Services/StsLib/StsError.h"
#include "Services/StsLib/StsInetConnect.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// What a manager registered for handed-over connections sees: the dispatch
// record of each accepted connection, and the bytes read after it.
class CStsInetListenTestManager : public IVeltaSocketNotify {
public:
    // Holds copies, so a test can read the texts after the callback has deleted the message and
    // returned. The firstMsg pointer copied within info is stale by then: it may be compared with
    // null but not followed, which is why infoHoldsMessage is worked out in the callback.
    struct Accepted {
        StsInetConnInfo info;
        bool recordSized;
        bool infoHoldsMessage;
        std::string method;
        std::string command;
        std::string unread;
    };

    // Whether OnSocketAccept uses the bytes after the first message.
    bool consumeUnread = false;

    // Runs in three steps: disconnect every accepted socket, wait until as many disconnects were
    // counted, then release. Releasing or leaving earlier could let a callback reach a manager
    // that is already gone.
    ~CStsInetListenTestManager() override {
        std::vector<IVeltaSocket*> sockets;
        {
            // The list is copied so that the lock is free during Disconnect. OnSocketDisconnect
            // takes the same non-recursive mutex and would deadlock if it ran inside that call.
            std::lock_guard<std::mutex> hold(m_lock);
            sockets = m_sockets;
        }
        for (IVeltaSocket* socket : sockets)
            socket->Disconnect();
        std::unique_lock<std::mutex> hold(m_lock);
        // The count covers disconnects that came in earlier, for example because the peer was
        // closed first. Without any accepted socket 0 equals 0 and the wait ends at once.
        EXPECT_TRUE(m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return m_disconnects == sockets.size(); }));
        for (IVeltaSocket* socket : sockets)
            socket->Release();
    }

    // Takes the first message over and deletes it, and adds a reference to the socket that the
    // destructor gives back. Everything a test checks is copied before the lock is taken, so the
    // lock covers just the lists.
    bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) override {
        const auto* data = static_cast<const StsInetDispatchData*>(record->data);
        Accepted accepted = {};
        accepted.recordSized = record->bytes == sizeof(StsInetDispatchData);
        accepted.info = data->info;
        // Compared before TakeFirstMsg, because from then on the message belongs to this callback,
        // which deletes it below.
        accepted.infoHoldsMessage = data->info.firstMsg == data->firstMsg;
        IInetMsg* msg = data->TakeFirstMsg();
        // A null method becomes an empty text, since building a std::string from a null pointer is
        // undefined.
        accepted.method = msg->GetMethod() ? msg->GetMethod() : "";
        accepted.command = msg->GetCommand();
        accepted.unread.assign(static_cast<const char*>(data->unread), data->unreadBytes);
        delete msg;
        // With 0 the bytes after the first message are left unused and come again through
        // OnSocketRead. With unreadBytes they count as used up and do not.
        record->consumed = consumeUnread ? data->unreadBytes : 0;
        socket->AddRef();
        std::lock_guard<std::mutex> hold(m_lock);
        m_sockets.push_back(socket);
        m_accepted.push_back(accepted);
        m_changed.notify_all();
        return true;
    }
    // Appends, so a text that arrives in several reads compares the same as one that arrives
    // whole.
    bool OnSocketRead(IVeltaSocket*, uint32_t bytes, const void* data, uint32_t* consumed) override {
        *consumed = bytes;
        std::lock_guard<std::mutex> hold(m_lock);
        m_received.append(static_cast<const char*>(data), bytes);
        m_changed.notify_all();
        return true;
    }
    void OnSocketDisconnect(IVeltaSocket*) override {
        std::lock_guard<std::mutex> hold(m_lock);
        ++m_disconnects;
        m_changed.notify_all();
    }
    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return false; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    void OnListenerRemoved() override {}

    // Gives the first accepted connection and leaves it in the list, so a second call returns the
    // same one. On a time-out the result is false and the caller's record is not touched.
    bool WaitAccepted(Accepted* accepted) {
        std::unique_lock<std::mutex> hold(m_lock);
        if (!m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return !m_accepted.empty(); }))
            return false;
        *accepted = m_accepted.front();
        return true;
    }
    // The count is the total since the manager was made, not the bytes still to come: after 10
    // received bytes, waiting for one more means passing 11. What has arrived is copied on a
    // time-out too, so a failed comparison can show it.
    bool WaitReceived(size_t bytes, std::string* received) {
        std::unique_lock<std::mutex> hold(m_lock);
        const bool ok = m_changed.wait_for(hold, TEST_WAIT_LIMIT, [&] { return m_received.size() >= bytes; });
        *received = m_received;
        return ok;
    }
    // Does not wait. A count of 0 proves something only once the test has seen another sign that
    // the connection was dealt with, such as its end or its arrival at another manager.
    size_t AcceptedCount() {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_accepted.size();
    }

private:
    // Guards the members below, which the socket callbacks write while the test thread reads them.
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::vector<IVeltaSocket*> m_sockets;
    std::vector<Accepted> m_accepted;
    std::string m_received;
    size_t m_disconnects = 0;
};

// The arguments of one registration, kept because unregistering has to name the same values again.
struct StsInetListenTestRegistration {
    CStsInetListenTestManager* manager;
    uint32_t connType, buildId, program;
    bool typeByte;
};

class StsInetListenTest : public ::testing::Test {
protected:
    // Starts from a state without sockets, so that the same check in TearDown speaks for this test
    // alone. The program id and flags are saved because a test may change them for the whole
    // process.
    void SetUp() override {
        PlatformInit();
        ASSERT_TRUE(IoSocketTestWaitNoSockets());
        // Port 0 leaves the choice to the system, so runs side by side do not collide. The port
        // picked comes back in m_port, which Connect uses.
        m_portListener = IoListenPort(0x5715, nullptr, &m_port, IoSocketTestLoopback(0), 0, 0);
        ASSERT_NE(m_portListener, nullptr);
        m_oldProgram = Error::Posix::CrashReportGetProgramId();
        m_oldFlags = Error::Posix::CrashReportGetFlags();
        StsErrorResetLog();
    }
    // The order matters: unregister first so no new connection is handed to a manager about to go,
    // close the peers, then destroy the managers, whose destructors wait for their disconnects.
    // The counts at the end are checked after all of that.
    void TearDown() override {
        for (const StsInetListenTestRegistration& entry : m_registrations) {
            StsInetListenUnregister(entry.manager, entry.connType, entry.buildId, entry.program, u"test",
                                    entry.typeByte);
        }
        for (int fd : m_peers)
            close(fd);
        m_managers.clear();
        IoListenPortClose(m_portListener);
        ErrorReportSetProgram(m_oldProgram, 0, m_oldFlags);
        EXPECT_EQ(StsInetListenCount(), 0u);
        EXPECT_TRUE(IoSocketTestWaitNoSockets());
    }

    // The managers are held by pointer, so the registered address and the returned reference stay
    // valid when a later call makes the vector grow.
    CStsInetListenTestManager& Listen(uint32_t connType, uint32_t buildId, uint32_t program,
                                      bool typeByte = false) {
        m_managers.push_back(std::make_unique<CStsInetListenTestManager>());
        CStsInetListenTestManager* manager = m_managers.back().get();
        StsInetListenRegister(manager, connType, buildId, program, u"test", typeByte);
        m_registrations.push_back({manager, connType, buildId, program, typeByte});
        return *manager;
    }
    // The descriptor stays owned by the fixture, which closes it in TearDown, so a test must not
    // close it itself.
    int Connect(const std::string& data) {
        const int fd = IoSocketTestRawConnect(m_port);
        m_peers.push_back(fd);
        IoSocketTestRawWrite(fd, data);
        return fd;
    }

    uint16_t m_port = 0;
    Io::CPortListenerNotify* m_portListener = nullptr;
    uint32_t m_oldProgram = 0;
    uint32_t m_oldFlags = 0;
    std::vector<StsInetListenTestRegistration> m_registrations;
    std::vector<std::unique_ptr<CStsInetListenTestManager>> m_managers;
    std::vector<int> m_peers;
};

// A Connect request as a client of type 400, build 1002 sends it.
std::string StsInetListenTestConnect(uint32_t program, bool typeByte = false) {
    StsInetConnInfo info = {};
    info.process = 55;
    AddressSetIPv4(&info.localAddr, 0x0A000001, 6600);
    info.connType = 400;
    info.program = program;
    info.build = 1002;
    info.appIndex = 1;
    info.epoch = 9;
    TFArray<uint8_t> bytes;
    StsInetConnectBuild(info, StsAddressFromNet(IoSocketTestLoopback(0)), typeByte, &bytes);
    // The length is passed because the bytes need not be plain text: with typeByte set, a byte
    // made from the type comes first, 400 & 0xFF = 0x90.
    return std::string(reinterpret_cast<const char*>(bytes.Ptr()), bytes.Count());
}

TEST_F(StsInetListenTest, HttpRequestWithoutStsConnectIsAPlainHttpClient) {
    CStsInetListenTestManager& http = Listen(STS_CONN_TYPE_HTTP, 0, 0);
    const int peer = Connect("GET /status HTTP/1.1\r\nHost: a\r\n\r\n");
    CStsInetListenTestManager::Accepted accepted;
    ASSERT_TRUE(http.WaitAccepted(&accepted));
    EXPECT_TRUE(accepted.recordSized);
    EXPECT_EQ(accepted.info.connType, uint32_t(STS_CONN_TYPE_HTTP));
    EXPECT_EQ(accepted.info.notifyFlags, 0u);
    EXPECT_EQ(accepted.info.firstMsg, nullptr);
    EXPECT_EQ(accepted.method, "GET");
    EXPECT_EQ(AddressGetIPv4(accepted.info.remoteAddr), uint32_t(INADDR_LOOPBACK));
    EXPECT_EQ(AddressGetPort(accepted.info.localAddr), m_port);
    // The connection is the manager's now.
    IoSocketTestRawWrite(peer, "next");
    std::string received;
    ASSERT_TRUE(http.WaitReceived(4, &received));
    EXPECT_EQ(received, "next");
}

TEST_F(StsInetListenTest, ProgramMinusOneGoesToTheOwnProgram) {
    // Set before the connection is made, so the program sent as STS_INET_PROGRAM_SELF resolves to
    // 4242. The two managers differ in their program alone, and the record has to show 4242 in
    // place of the value sent.
    ErrorReportSetProgram(4242, 0, m_oldFlags);
    CStsInetListenTestManager& other = Listen(400, 1002, 101);
    CStsInetListenTestManager& own = Listen(400, 1002, 4242);
    Connect(StsInetListenTestConnect(STS_INET_PROGRAM_SELF));
    CStsInetListenTestManager::Accepted accepted;
    ASSERT_TRUE(own.WaitAccepted(&accepted));
    EXPECT_EQ(accepted.info.program, 4242u);
    EXPECT_EQ(accepted.info.connType, 400u);
    EXPECT_EQ(accepted.info.build, 1002u);
    EXPECT_EQ(accepted.info.process, 55u);
    EXPECT_EQ(AddressGetIPv4(accepted.info.peer.address), 0x0A000001u);
    EXPECT_EQ(accepted.command, "Connect");
    EXPECT_TRUE(accepted.infoHoldsMessage);
    EXPECT_EQ(other.AcceptedCount(), 0u);
}

TEST_F(StsInetListenTest, FirstMessagesThatFailAreDropped) {
    CStsInetListenTestManager& manager = Listen(400, 1002, 0);
    const std::string noProgram =
        "<Connect><ConnType>400</ConnType><Address>10.0.0.1</Address><Build>1002</Build>"
        "<Process>5</Process></Connect>\n";
    // The first two are well formed but name no program, once in the body and once in the header.
    // The length of the first is computed from the body, so it cannot fail for being incomplete.
    const std::string dropped[] = {
        "P /Sts/Connect STS/1.0\r\nl:" + std::to_string(noProgram.size()) + "\r\n\r\n" + noProgram,
        "GET / HTTP/1.1\r\nX-Sts-Connect: 400;address=10.0.0.1;process=5;build=1002\r\n\r\n",
        "PUT / HTTP/1.1\r\nl:x\r\n\r\n",  // the parser refuses it
    };
    for (const std::string& first : dropped) {
        const int peer = Connect(first);
        // Seeing the end of the connection proves that the listener has finished with it, so the
        // count after the loop needs no wait.
        EXPECT_TRUE(IoSocketTestRawEnds(peer)) << first;
    }
    EXPECT_EQ(manager.AcceptedCount(), 0u);
}

TEST_F(StsInetListenTest, TypeByteStartsParsingAfterIt) {
    CStsInetListenTestManager& manager = Listen(400, 1002, 101, true);
    const std::string second = "P /Auth/Login STS/1.0\r\nl:0\r\n\r\n";
    const int peer = Connect(StsInetListenTestConnect(101, true) + second);
    CStsInetListenTestManager::Accepted accepted;
    ASSERT_TRUE(manager.WaitAccepted(&accepted));
    EXPECT_EQ(accepted.command, "Connect");
    EXPECT_EQ(accepted.info.program, 101u);
    // The unread bytes must begin exactly behind the Connect message. A type byte counted wrongly
    // would shift this text by one.
    EXPECT_EQ(accepted.unread, second);
    // Bytes the manager did not use come again as a read.
    std::string received;
    ASSERT_TRUE(manager.WaitReceived(second.size(), &received));
    EXPECT_EQ(received, second);
    IoSocketTestRawWrite(peer, "z");
    ASSERT_TRUE(manager.WaitReceived(second.size() + 1, &received));
    EXPECT_EQ(received, second + "z");
}

TEST_F(StsInetListenTest, UsedUnreadBytesDoNotComeAgain) {
    CStsInetListenTestManager& manager = Listen(STS_CONN_TYPE_HTTP, 0, 0);
    manager.consumeUnread = true;
    // Both requests are written at once, so the second is already there when the first is handed
    // over. The manager uses it up, and the later "z" must then be the first thing read.
    const int peer = Connect("GET /a HTTP/1.1\r\n\r\nGET /b HTTP/1.1\r\n\r\n");
    CStsInetListenTestManager::Accepted accepted;
    ASSERT_TRUE(manager.WaitAccepted(&accepted));
    EXPECT_EQ(accepted.unread, "GET /b HTTP/1.1\r\n\r\n");
    IoSocketTestRawWrite(peer, "z");
    std::string received;
    ASSERT_TRUE(manager.WaitReceived(1, &received));
    EXPECT_EQ(received, "z");
}

TEST_F(StsInetListenTest, FirstMessageInPieces) {
    CStsInetListenTestManager& manager = Listen(STS_CONN_TYPE_HTTP, 0, 0);
    // Cut in the middle of the word HTTP, so the parser has to keep its state between reads. TCP
    // may still join the two writes, and the test holds in that case too.
    const int peer = Connect("GET /a HT");
    IoSocketTestRawWrite(peer, "TP/1.1\r\nHost: h\r\n\r\n");
    CStsInetListenTestManager::Accepted accepted;
    ASSERT_TRUE(manager.WaitAccepted(&accepted));
    EXPECT_EQ(accepted.method, "GET");
    EXPECT_EQ(accepted.unread, "");
}

TEST_F(StsInetListenTest, NoRegisteredServiceIsLoggedAndDropped) {
    CLogCatcher log;
    Listen(400, 1002, 101);
    // Type and build match the registration, but program 5 is not 101, so nothing takes the
    // connection.
    const int peer = Connect(StsInetListenTestConnect(5));
    EXPECT_TRUE(IoSocketTestRawEnds(peer));
    const std::u16string text =
        u"StsInetListen: StsInetListen: no registered service, connType 400, program 5, build 1002";
    bool seen = false;
    // Other errors may be in the log as well, so each line is searched for one with both the
    // expected start and the text.
    for (const std::u16string& line : log.Texts(LOG_SEVERITY_ERROR))
        seen = seen || (line.rfind(u"10 (0:9005:", 0) == 0 && line.find(text) != std::u16string::npos);
    EXPECT_TRUE(seen);
}

TEST(StsInetListen, RegistrationsCountAndFirstBytes) {
    auto find = [](uint32_t kind, uint32_t connType) {
        IVeltaSocketNotify* notify = nullptr;
        // A listener that is found comes with a reference, which has to be released or the lookup
        // itself would keep it alive.
        IRefCount* listener = VeltaListenerFind(kind, connType, 0, 0, VELTA_LISTENER_EXACT_TYPE, &notify);
        if (listener)
            listener->Release();
        return listener != nullptr;
    };
    CStsInetListenTestManager first, second;
    EXPECT_FALSE(find(VELTA_HEADER_KIND_SHORT, 'G'));
    StsInetListenRegister(&first, 400, 0, 0, u"first", true);
    StsInetListenRegister(&second, 500, 0, 0, u"second", false);
    EXPECT_EQ(StsInetListenCount(), 2u);
    // The three letters are registered along with the first service, whatever its type. 0x90 is
    // the low byte of 400 and is there because that service asked for a type byte.
    for (uint32_t byte : {uint32_t('G'), uint32_t('P'), uint32_t('D'), 0x90u})
        EXPECT_TRUE(find(VELTA_HEADER_KIND_SHORT, byte)) << byte;
    // The second service did not ask for a type byte, so its low byte, 500 & 0xFF = 0xF4, must not
    // be found.
    EXPECT_FALSE(find(VELTA_HEADER_KIND_SHORT, 500 & 0xFF));
    EXPECT_TRUE(find(VELTA_HEADER_KIND_STS, 400));
    StsInetListenUnregister(&first, 400, 0, 0, u"first", true);
    // The type byte goes with its own service, while the letters stay until the last service is
    // removed.
    EXPECT_FALSE(find(VELTA_HEADER_KIND_SHORT, 0x90));
    EXPECT_TRUE(find(VELTA_HEADER_KIND_SHORT, 'G'));
    StsInetListenUnregister(&second, 500, 0, 0, u"second", false);
    EXPECT_EQ(StsInetListenCount(), 0u);
    EXPECT_FALSE(find(VELTA_HEADER_KIND_SHORT, 'G'));
    EXPECT_FALSE(find(VELTA_HEADER_KIND_STS, 500));

    CAssertCatcher asserts;
    // Type 200 fits in one byte, and a type byte service must have a type above that range. The
    // call asserts and registers no first byte.
    StsInetListenRegister(&first, 200, 0, 0, u"first", true);
    EXPECT_TRUE(asserts.Saw("connType > MAX_BYTE"));
    EXPECT_FALSE(find(VELTA_HEADER_KIND_SHORT, 200));
    StsInetListenUnregister(&first, 200, 0, 0, u"first", true);
    EXPECT_EQ(StsInetListenCount(), 0u);
}

}  // namespace
