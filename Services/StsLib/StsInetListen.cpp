#include "Services/StsLib/StsInetListen.h"
#include "Services/StsLib/StsMain.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/StsLib/StsError.h"
#include "Services/StsLib/StsInetConnect.h"

namespace {

constexpr uint32_t STS_INET_LISTEN_MAX_BYTE = 0xFF;
constexpr unsigned STS_INET_LISTEN_INLINE_BYTES = 4000;
constexpr unsigned STS_INET_LISTEN_CHUNK_BYTES = 16384;
constexpr char16_t STS_INET_LISTEN_NAME[] = u"StsInetListen";
// The first bytes of text requests.
constexpr uint8_t STS_INET_LISTEN_TEXT_BYTES[] = {'G', 'P', 'D'};

bool StsInetListenIsTextByte(uint32_t byte) {
    for (uint8_t text : STS_INET_LISTEN_TEXT_BYTES) {
        if (byte == text)
            return true;
    }
    return false;
}

// Whether connections of connType start with its low byte.
bool StsInetListenByteOf(bool typeByte, uint32_t connType) {
    return typeByte && connType > STS_INET_LISTEN_MAX_BYTE;
}

// One accepted connection until its first message is read and the
// connection is handed over. A connection that no manager takes is parked
// on the listener's sink, which lets it end.
class CStsInetListenNotify final : public IVeltaSocketNotify {
public:
    CStsInetListenNotify(const VeltaAcceptRecord& record, IVeltaSocketNotify* parking)
        : m_msg(InetMsgCreate(STS_INET_LISTEN_INLINE_BYTES, STS_INET_LISTEN_CHUNK_BYTES)),
          m_parking(parking) {
        m_info.remoteAddr = record.peer;
        m_info.localAddr = record.local;
        m_info.connType = record.connType;
        m_info.program = record.programId;
        m_info.build = record.buildId;
    }
    ~CStsInetListenNotify() override { delete m_msg; }

    // The key byte of a text request belongs to the message.
    bool TakeKeyByte(uint8_t byte) {
        bool complete = false;
        unsigned used = 0;
        return m_msg->Parse(&complete, &used, &byte, 1) && !complete;
    }
    // Parses bytes until the first message is complete, then hands the
    // connection over; *done: the connection no longer needs this notify.
    // False drops the connection.
    bool Take(IVeltaSocket* socket, uint32_t bytes, const void* data, uint32_t* consumed, bool* done);

    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return false; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    bool OnSocketAccept(IVeltaSocket*, VeltaAcceptRecord*) override { return false; }
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket*) override { delete this; }
    bool OnSocketRead(IVeltaSocket* socket, uint32_t bytes, const void* data,
                      uint32_t* consumed) override {
        bool done = false;
        const bool keep = Take(socket, bytes, data, consumed, &done);
        if (done)
            delete this;
        return keep;
    }

private:
    bool HandOver(IVeltaSocket* socket, const uint8_t* unread, uint32_t unreadBytes, uint32_t* used);

    CInetMsg* m_msg;
    IVeltaSocketNotify* m_parking;
    StsInetConnInfo m_info = {};
};

bool CStsInetListenNotify::Take(IVeltaSocket* socket, uint32_t bytes, const void* data,
                                uint32_t* consumed, bool* done) {
    // The parser unfolds header lines in place; the read buffer is the
    // connection's own and not read again.
    auto* text = const_cast<uint8_t*>(static_cast<const uint8_t*>(data));
    bool complete = false;
    unsigned used = 0;
    *consumed = bytes;
    if (!bytes)
        return true;
    if (!m_msg->Parse(&complete, &used, text, bytes))
        return false;
    if (!complete)
        return true;
    *done = true;
    uint32_t unreadUsed = 0;
    const bool accepted = HandOver(socket, text + used, bytes - used, &unreadUsed);
    if (!accepted)
        socket->SetNotify(m_parking);
    *consumed = used + (unreadUsed < bytes - used ? unreadUsed : bytes - used);
    return accepted;
}

bool CStsInetListenNotify::HandOver(IVeltaSocket* socket, const uint8_t* unread,
                                    uint32_t unreadBytes, uint32_t* used) {
    StsInetDispatchData data = {m_msg, m_info, unread, unreadBytes};
    m_msg = nullptr;
    if (!StsInetConnectRead(data.firstMsg, StsAppProgramId(), &data.info)) {
        delete data.firstMsg;
        return false;
    }
    IVeltaSocketNotify* manager = nullptr;
    IRefCount* listener = VeltaListenerFind(VELTA_HEADER_KIND_STS, data.info.connType,
                                            data.info.build, data.info.program, 0, &manager);
    if (!listener) {
        const StsError error = {10, 0, STS_INET_LISTEN_MODULE, __LINE__, nullptr};
        StsErrorLog(LOG_SEVERITY_ERROR, error,
                    "StsInetListen: StsInetListen: no registered service, connType %d, program %d, build %d",
                    int(data.info.connType), int(data.info.program), int(data.info.build));
        delete data.firstMsg;
        return false;
    }
    VeltaAcceptRecord record = {};
    record.peer = m_info.remoteAddr;
    record.local = m_info.localAddr;
    record.connType = data.info.connType;
    record.programId = data.info.program;
    record.buildId = data.info.build;
    record.bytes = sizeof(data);
    record.data = &data;
    socket->SetNotify(manager);
    const bool accepted = manager->OnSocketAccept(socket, &record);
    listener->Release();
    *used = record.consumed;
    delete data.firstMsg;  // when the taker did not take it
    return accepted;
}

// The accept sink of the first bytes, and the parking place of connections
// that no manager took (their end needs nothing).
class CStsInetListen final : public IVeltaSocketNotify {
public:
    bool OnSocketConnect(IVeltaSocket*, const VeltaConnectRecord&) override { return false; }
    void OnSocketConnectFailed(const VeltaConnectRecord&) override {}
    bool OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) override;
    void OnListenerRemoved() override {}
    void OnSocketDisconnect(IVeltaSocket*) override {}
    bool OnSocketRead(IVeltaSocket*, uint32_t, const void*, uint32_t* consumed) override {
        *consumed = 0;
        return false;
    }
};

bool CStsInetListen::OnSocketAccept(IVeltaSocket* socket, VeltaAcceptRecord* record) {
    auto* notify = new CStsInetListenNotify(*record, this);
    socket->SetNotify(notify);
    bool done = false;
    bool keep = !StsInetListenIsTextByte(record->connType) || notify->TakeKeyByte(uint8_t(record->connType));
    if (keep)
        keep = notify->Take(socket, record->bytes, record->data, &record->consumed, &done);
    // A refused connection reaches no notify again.
    if (done || !keep)
        delete notify;
    return keep;
}

struct StsInetListenState {
    CCritSect lock;
    unsigned count = 0;
    CStsInetListen sink;
};

StsInetListenState& StsInetListenGlobal() {
    static StsInetListenState s_state;
    return s_state;
}

}  // namespace

void StsInetListenRegister(IVeltaSocketNotify* manager, uint32_t connType, uint32_t buildId,
                           uint32_t program, const char16_t* name, bool typeByte) {
    StsInetListenState& state = StsInetListenGlobal();
    CCritSectScope hold(state.lock);
    if (!state.count++) {
        for (uint8_t byte : STS_INET_LISTEN_TEXT_BYTES)
            VeltaListenerRegister(VELTA_HEADER_KIND_SHORT, byte, &state.sink, 0, 0, STS_INET_LISTEN_NAME);
    }
    ASSERTMSG(!typeByte || connType > STS_INET_LISTEN_MAX_BYTE, "connType > MAX_BYTE");
    if (StsInetListenByteOf(typeByte, connType)) {
        VeltaListenerRegister(VELTA_HEADER_KIND_SHORT, connType & STS_INET_LISTEN_MAX_BYTE, &state.sink,
                              0, 0, STS_INET_LISTEN_NAME);
    }
    VeltaListenerRegister(VELTA_HEADER_KIND_STS, connType, manager, buildId, program, name);
}

void StsInetListenUnregister(IVeltaSocketNotify* manager, uint32_t connType, uint32_t buildId,
                             uint32_t program, const char16_t* name, bool typeByte) {
    StsInetListenState& state = StsInetListenGlobal();
    CCritSectScope hold(state.lock);
    ASSERT(state.count);
    if (!state.count)
        return;
    VeltaListenerUnregister(VELTA_HEADER_KIND_STS, connType, manager, buildId, program, name);
    if (StsInetListenByteOf(typeByte, connType)) {
        VeltaListenerUnregister(VELTA_HEADER_KIND_SHORT, connType & STS_INET_LISTEN_MAX_BYTE, &state.sink,
                                0, 0, STS_INET_LISTEN_NAME);
    }
    if (!--state.count) {
        for (uint8_t byte : STS_INET_LISTEN_TEXT_BYTES)
            VeltaListenerUnregister(VELTA_HEADER_KIND_SHORT, byte, &state.sink, 0, 0, STS_INET_LISTEN_NAME);
    }
}

unsigned StsInetListenCount() {
    StsInetListenState& state = StsInetListenGlobal();
    CCritSectScope hold(state.lock);
    return state.count;
}
