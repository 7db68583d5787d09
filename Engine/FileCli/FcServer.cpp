/*
 * Keeps up to 16 candidate connections in one shared state and decides which of them serves the
 * client. Socket events enter through FcServerSocketProc, which finds the connection's record and
 * passes data, hello replies and endings on. Each hello reply and each ending runs the choice
 * again, and its outcome reaches the client through FileCliSetServer. State changes are made under
 * the connection lock, which the callers of functions ending in _CS already hold. Closing sockets
 * and calling the client wait until the lock is released, so decisions are first collected in
 * local objects.
 */
#include "Engine/FileCli/FcServer.h"

#include "Engine/FileCli/FileCli.h"

#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Address.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Services/IoSocket/IoSocket.h"

namespace {

constexpr uint32_t FC_ACK_THRESHOLDS[FC_ACK_LEVELS] = {0x2000, 0x8000, 0x20000, 0x80000};
constexpr uint8_t FC_SERVER_CONNECT_HEADER = FC_SERVER_CONN_TYPE;

// One candidate server connection.
struct FcConn {
    Io::CIoSocketThunkNotify* thunk = nullptr;  // once connected; freed at shut-down
    uint32_t connectId = 0;
    NetAddress address{};
    unsigned group = 0;
    uint8_t sequence = 0;      // of the next outgoing message
    bool live = true;          // connecting or connected
    bool connected = false;
    bool closing = false;      // closed by the client
    bool answered = false;
    bool lost = false;
    uint32_t helloSentAt = 0;
    // From the last hello sent to its reply; meaningful only once answered is set.
    uint32_t responseMs = 0;
    uint32_t lostAt = 0;
    FcHelloReply hello{};
    unsigned ackLevel = 0;     // last level sent; 0 before any
    CFcReplyReader reader;
};

// The records in conns are owned here, and a null slot is free. The pointer current refers to one
// of them or is null; a record is not reused while it is current.
struct FcServerState {
    CCritSect lock;  // the connection lock
    FcConn* conns[FC_SERVER_MAX_CONNS] = {};
    FcConn* current = nullptr;
    bool busy = false;
    unsigned ackLevel = FC_ACK_LEVEL_DEFAULT;
    uint16_t port = FC_SERVER_DEFAULT_PORT;
    FFcServerClock clock = nullptr;
    unsigned live = 0;  // connections connecting or connected
    // Signalled when live falls to 0 and reset when it leaves 0; shut-down waits on it.
    CEvent allEnded{true, false};
};

FcServerState& FcServers() {
    // Allocated once and never freed, so no destructor takes the lock or the records away while
    // socket callbacks can still arrive at process exit.
    static FcServerState* s_state = new FcServerState;
    return *s_state;
}

// Called with the lock held, as the clock may be replaced under it.
uint32_t FcServerNow() {
    FFcServerClock clock = FcServers().clock;
    return clock ? clock() : TimeGetMs();
}

// Records still connecting have a null thunk and are not found; an ended one keeps its thunk, and
// stays findable, until it is freed.
FcConn* FcServerFind_CS(Io::CIoSocketThunkNotify* thunk) {
    for (FcConn* conn : FcServers().conns) {
        if (conn && conn->thunk == thunk)
            return conn;
    }
    return nullptr;
}

// Drops the message silently when the connection is not open or is being closed, so callers need
// not check first. The sequence number is used up either way.
void FcConnSend_CS(FcConn* conn, const uint8_t* message, unsigned bytes) {
    if (conn->connected && !conn->closing)
        IoSocketWrite(conn->thunk, message, bytes);
}

void FcConnSendHello_CS(FcConn* conn) {
    uint8_t message[FC_CLIENT_MSG_MAX_BYTES];
    conn->helloSentAt = FcServerNow();
    FcConnSend_CS(conn, message, FcWireHello(conn->sequence++, message));
}

void FcConnSendAckLevel_CS(FcConn* conn, unsigned level) {
    uint8_t message[FC_CLIENT_MSG_MAX_BYTES];
    conn->ackLevel = level;
    FcConnSend_CS(conn, message, FcWireAckLevel(conn->sequence++, level, message));
}

// Acknowledges what was received once the level's threshold is reached, or
// at once after a complete file while no request is outstanding.
void FcConnAcknowledge_CS(FcConn* conn, bool fileCompleted) {
    // At the default level 1 the threshold is 0x8000: 0x7000 unacknowledged bytes wait for more
    // data, unless a file was just completed and the client is not busy.
    const uint32_t unacked = conn->reader.Unacked();
    if (!unacked || (unacked < FcServerAckThreshold(FcServers().ackLevel) &&
                     !(fileCompleted && !FcServers().busy)))
        return;
    uint8_t message[FC_CLIENT_MSG_MAX_BYTES];
    FcConnSend_CS(conn, message, FcWireAck(conn->sequence++, conn->reader.TakeUnacked(), message));
}

// Runs for a failed connect as well as for a disconnect. The live flag makes a second call
// harmless, so the count drops once per connection. Only an end the client did not ask for marks
// the record as lost, which later counts towards its group being ready.
void FcConnEnded_CS(FcConn* conn) {
    FcServerState& state = FcServers();
    if (!conn->live)
        return;
    conn->live = false;
    conn->connected = false;
    conn->reader.Reset();
    if (!conn->closing) {
        conn->lost = true;
        conn->lostAt = FcServerNow();
    }
    if (!--state.live)
        state.allEnded.Signal();
}

// A group is ready when one member has answered, or when enough members were lost within the time
// window: the only one of a single-member group, two of any larger one. An empty group is ready at
// once (0 >= 0), so unused groups do not hold up the choice.
bool FcGroupReady_CS(unsigned group, uint32_t now) {
    unsigned size = 0;
    unsigned counted = 0;
    for (const FcConn* conn : FcServers().conns) {
        if (!conn || conn->group != group)
            continue;
        ++size;
        if (conn->answered)
            return true;
        // Unsigned subtraction stays right when the millisecond clock wraps. For a record that was
        // not lost the value means nothing, and the lost test below ignores it.
        const uint32_t lostFor = now - conn->lostAt;
        if (conn->lost && lostFor >= FC_SERVER_LOST_MIN_MS && lostFor <= FC_SERVER_LOST_MAX_MS)
            ++counted;
    }
    return counted >= (size < 2 ? size : 2);
}

bool FcAllGroupsReady_CS() {
    const uint32_t now = FcServerNow();
    for (unsigned group = 0; group < FC_SERVER_GROUPS; ++group) {
        if (!FcGroupReady_CS(group, now))
            return false;
    }
    return true;
}

// On equal times the earlier slot wins. Connections being closed are passed over, so a server just
// dropped cannot be picked again.
FcConn* FcServerFastest_CS() {
    FcConn* best = nullptr;
    for (FcConn* conn : FcServers().conns) {
        if (conn && conn->connected && !conn->closing && conn->answered &&
            (!best || conn->responseMs < best->responseMs))
            best = conn;
    }
    return best;
}

// Connections to close once the lock is released.
struct FcClosing {
    TFArray<Io::CIoSocketThunkNotify*> thunks;
    TFArray<uint32_t> connectIds;

    void Add_CS(FcConn* conn) {
        // Marked under the lock, so that from here on nothing is sent on the connection and its
        // end is not taken for a loss. An open connection is later disconnected and one still
        // connecting is cancelled by its id; one that has ended needs neither.
        conn->closing = true;
        if (conn->connected)
            thunks.Push(conn->thunk);
        else if (conn->live)
            connectIds.Push(conn->connectId);
    }
    void Close();
};

uint32_t FcServerSocketProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                            uint32_t* userWord);

void FcClosing::Close() {
    for (Io::CIoSocketThunkNotify* thunk : thunks)
        IoSocketDisconnect(thunk);
    for (const uint32_t connectId : connectIds)
        IoSocketCancelConnect(FcServerSocketProc, connectId);
}

// What one choice step decided, acted on without the lock.
enum FcChoice { FC_CHOICE_NONE, FC_CHOICE_DROPPED, FC_CHOICE_CHOSEN };

// Takes one step under the lock: nothing, dropping the current server, or choosing one. Dropping
// and choosing are separate steps so that the client is told of the loss before it hears of the
// new server.
FcChoice FcServerChooseStep(FcHelloReply* hello, FcClosing* closing) {
    FcServerState& state = FcServers();
    CCritSectScope hold(state.lock);
    FcConn* best = FcServerFastest_CS();
    if (!best || best == state.current)
        return FC_CHOICE_NONE;
    // An answer after 199 ms skips the group test; one after 200 ms waits until every group is
    // ready.
    if (best->responseMs >= FC_SERVER_FAST_MS && !FcAllGroupsReady_CS())
        return FC_CHOICE_NONE;
    if (state.current) {
        // With the current server at 150 ms, a candidate at 100 ms replaces it, while one at 101
        // ms does not.
        if (state.current->responseMs < best->responseMs + FC_SERVER_BETTER_MS)
            return FC_CHOICE_NONE;
        closing->Add_CS(state.current);
        state.current->reader.Reset();
        state.current = nullptr;
        return FC_CHOICE_DROPPED;
    }
    state.current = best;
    // Stays set when this server is lost later; only the next choice or a shut-down changes it.
    state.port = AddressGetPort(best->address);
    for (FcConn* conn : state.conns) {
        if (conn && conn != best && conn->live && !conn->closing)
            closing->Add_CS(conn);
    }
    // A new connection holds level 0, so the default level 1 is sent to it here.
    if (best->ackLevel != state.ackLevel)
        FcConnSendAckLevel_CS(best, state.ackLevel);
    // Restarts the measurement: the reply to this hello replaces responseMs, so later comparisons
    // use a fresher time.
    FcConnSendHello_CS(best);
    *hello = best->hello;
    return FC_CHOICE_CHOSEN;
}

// Repeats the step until it chooses a server or finds nothing to do. A replacement takes two
// rounds: the first closes the old server and reports 0 to the client, the second reports the new
// one.
void FcServerChoose() {
    for (;;) {
        FcHelloReply hello{};
        FcClosing closing;
        const FcChoice choice = FcServerChooseStep(&hello, &closing);
        closing.Close();
        if (choice == FC_CHOICE_NONE)
            return;
        FileCliSetServer(choice == FC_CHOICE_CHOSEN ? hello.a : 0, hello.b, hello.c);
        if (choice == FC_CHOICE_CHOSEN)
            return;
    }
}

// Collects what the reader found, for the client calls made without the
// connection lock.
class CFcReplyEvents final : public IFcReplySink {
public:
    explicit CFcReplyEvents(bool current) : m_current(current) {}

    void OnHelloReply(const FcHelloReply& reply) override {
        m_hello = reply;
        m_helloSeen = true;
    }
    void OnFile(uint32_t fileId, uint32_t version, uint32_t outputBytes, uint32_t compressedBytes,
                void* data) override {
        m_files.Push({fileId, version, outputBytes, compressedBytes, data});
    }
    void OnDropFrom(uint32_t fileId) override {
        // A drop order counts only when it comes from the current server.
        if (m_current)
            m_drops.Push(fileId);
    }
    bool IsCurrentServer() override { return m_current; }

    struct File {
        uint32_t fileId;
        uint32_t version;
        uint32_t outputBytes;
        uint32_t compressedBytes;
        void* data;
    };

    bool m_current;
    bool m_helloSeen = false;
    FcHelloReply m_hello{};
    TFArray<File> m_files;
    TFArray<uint32_t> m_drops;
};

// A reply whose first word is 0 is ignored, since 0 is what FileCliSetServer gets for no server.
// Such a candidate stays unanswered and does not make its group ready.
void FcServerOnHello(FcConn* conn, const FcHelloReply& reply) {
    if (!reply.a)
        return;
    {
        CCritSectScope hold(FcServers().lock);
        // The lock was released after the reply was read, so the connection may have ended or been
        // closed since.
        if (!conn->connected || conn->closing)
            return;
        conn->responseMs = FcServerNow() - conn->helloSentAt;
        conn->answered = true;
        conn->hello = reply;
    }
    FcServerChoose();
}

bool FcServerOnData(FcConn* conn, IoSocketDataRecord* data) {
    FcServerState& state = FcServers();
    bool accepted;
    CFcReplyEvents events(false);
    {
        CCritSectScope hold(state.lock);
        // Set under the same lock as the read, so the reader and the events see one answer about
        // who is current throughout the piece.
        events.m_current = conn == state.current;
        accepted = conn->reader.Read(data->data, data->bytes, &data->consumed, &events);
    }
    if (events.m_helloSeen)
        FcServerOnHello(conn, events.m_hello);
    for (const CFcReplyEvents::File& file : events.m_files)
        FileCliDeliver(file.fileId, file.version, file.outputBytes, file.compressedBytes, file.data);
    for (const uint32_t fileId : events.m_drops)
        FileCliDropRequestsFrom(fileId);
    // Comes after the files were delivered, so the busy flag is read as the client left it. If the
    // choice above closed this connection, the send drops the message.
    CCritSectScope hold(state.lock);
    FcConnAcknowledge_CS(conn, events.m_files.Count() != 0);
    return accepted;
}

// Current is cleared in the same locked section that ends the connection, so no request goes to a
// dead server. The client hears of it before a new choice is made, as the remaining candidates may
// now qualify.
void FcServerOnEnded(FcConn* conn) {
    bool wasCurrent;
    {
        CCritSectScope hold(FcServers().lock);
        FcConnEnded_CS(conn);
        wasCurrent = conn == FcServers().current;
        if (wasCurrent)
            FcServers().current = nullptr;
    }
    if (wasCurrent)
        FileCliSetServer(0, 0, 0);
    FcServerChoose();
}

uint32_t FcServerSocketProc(Io::CIoSocketThunkNotify* thunk, uint32_t code, void* record,
                            uint32_t*) {
    FcServerState& state = FcServers();
    switch (code) {
        case IO_SOCKET_CONNECT_FAILED:
            FcServerOnEnded(static_cast<FcConn*>(static_cast<IoSocketConnectRecord*>(record)->userValue));
            return 0;
        case IO_SOCKET_CONNECTED: {
            auto* conn = static_cast<FcConn*>(static_cast<IoSocketConnectRecord*>(record)->userValue);
            CCritSectScope hold(state.lock);
            // Stored even when the connection is already closing, so that later events find the
            // record and it is freed with its thunk.
            conn->thunk = thunk;
            conn->connected = true;
            // The client may have closed the candidate while the connect was under way; it then
            // gets no hello.
            if (conn->closing)
                return 0;
            FcConnSendHello_CS(conn);
            return 1;
        }
        case IO_SOCKET_DATA: {
            FcConn* conn;
            {
                CCritSectScope hold(state.lock);
                conn = FcServerFind_CS(thunk);
            }
            return conn && FcServerOnData(conn, static_cast<IoSocketDataRecord*>(record));
        }
        case IO_SOCKET_DISCONNECTED: {
            FcConn* conn;
            {
                CCritSectScope hold(state.lock);
                conn = FcServerFind_CS(thunk);
            }
            if (conn)
                FcServerOnEnded(conn);
            return 0;
        }
        default:
            return 0;
    }
}

// A record for a new candidate: a free one, or one whose connection ended
// and no longer counts for its group.
FcConn** FcServerFreeSlot_CS() {
    FcServerState& state = FcServers();
    for (FcConn*& slot : state.conns) {
        if (!slot)
            return &slot;
    }
    const uint32_t now = FcServerNow();
    for (FcConn*& slot : state.conns) {
        // A lost record is kept through 9999 ms because its group may still count it; at 10000 ms
        // it can be reused. One the client closed is free as soon as it has ended. No slot is null
        // in this loop, as the first loop would have returned it.
        const bool forgotten = !slot->lost || now - slot->lostAt > FC_SERVER_LOST_MAX_MS;
        if (!slot->live && slot != state.current && forgotten) {
            if (slot->thunk)
                IoSocketDelete(slot->thunk);
            delete slot;
            slot = nullptr;
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace

uint32_t FcServerAckThreshold(unsigned level) {
    // Levels past the table use its last entry: level 9 gives 0x80000.
    return FC_ACK_THRESHOLDS[level < FC_ACK_LEVELS ? level : FC_ACK_LEVELS - 1];
}

bool FcServerAdd(const NetAddress& address, unsigned group) {
    FcServerState& state = FcServers();
    if (group >= FC_SERVER_GROUPS)
        return false;
    CCritSectScope hold(state.lock);
    FcConn** slot = FcServerFreeSlot_CS();
    if (!slot)
        return false;
    auto* conn = new FcConn;
    conn->address = address;
    conn->group = group;
    *slot = conn;
    // Counted before the connect starts, so the ending of even an immediate failure finds the
    // connection in the count.
    if (!state.live++)
        state.allEnded.Reset();
    // The outcome waits for the lock, so the connect id is set before it.
    IoSocketConnect(&conn->connectId, FcServerSocketProc, conn, address, nullptr,
                    sizeof(FC_SERVER_CONNECT_HEADER), &FC_SERVER_CONNECT_HEADER, 0, 0);
    return true;
}

void FcServerShutdown() {
    FcServerState& state = FcServers();
    FcClosing closing;
    bool hadCurrent;
    {
        CCritSectScope hold(state.lock);
        for (FcConn* conn : state.conns) {
            if (conn && conn->live && !conn->closing)
                closing.Add_CS(conn);
        }
        hadCurrent = state.current != nullptr;
        // Cleared before the connections are closed, so requests are refused from here on and the
        // endings do not report the loss to the client a second time.
        state.current = nullptr;
    }
    closing.Close();
    if (hadCurrent)
        FileCliSetServer(0, 0, 0);
    // Waits without the lock, because the callbacks that end the connections need it.
    state.allEnded.Wait();
    // The event is signalled with the lock held, so taking the lock lets that last callback leave
    // its locked section before the records are freed.
    CCritSectScope hold(state.lock);
    for (FcConn*& conn : state.conns) {
        if (!conn)
            continue;
        if (conn->thunk)
            IoSocketDelete(conn->thunk);
        delete conn;
        conn = nullptr;
    }
    // The acknowledgement level and the test clock are kept for later connections.
    state.busy = false;
    state.port = FC_SERVER_DEFAULT_PORT;
}

// True means that the requests went to the socket of a current server, not that they arrived.
bool FcServerSendRequests(const FcRequest* requests, unsigned count) {
    FcServerState& state = FcServers();
    CCritSectScope hold(state.lock);
    if (!state.current || !state.current->connected || state.current->closing)
        return false;
    uint8_t message[FC_CLIENT_MSG_MAX_BYTES];
    FcConnSend_CS(state.current, message,
                  FcWireRequests(state.current->sequence++, requests, count, message));
    return true;
}

void FcServerSetBusy(bool busy) {
    CCritSectScope hold(FcServers().lock);
    FcServers().busy = busy;
}

void FcServerSetAckLevel(unsigned level) {
    FcServerState& state = FcServers();
    ASSERT(level < FC_ACK_LEVELS);
    CCritSectScope hold(state.lock);
    state.ackLevel = level < FC_ACK_LEVELS ? level : FC_ACK_LEVELS - 1;
    // Without a current server the level is only stored and goes out when one is chosen. An
    // unchanged level sends nothing.
    if (state.current && state.current->ackLevel != state.ackLevel)
        FcConnSendAckLevel_CS(state.current, state.ackLevel);
}

uint16_t FcGetServerPort() {
    CCritSectScope hold(FcServers().lock);
    return FcServers().port;
}

void FcServerSetClock(FFcServerClock clock) {
    CCritSectScope hold(FcServers().lock);
    FcServers().clock = clock;
}
