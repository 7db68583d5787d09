// A message layer socket and its notify: the Connect request that opens a
// connection, pings, taking over an accepted connection, disconnection.

#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/StsLib/StsInetInt.h"
#include "Services/StsLib/StsMain.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"

// ---- The application's socket notify ----

IStsInetSocketNotify::IStsInetSocketNotify(IStsInetSocket* socket) : m_socket(socket) {
    m_socket->AddRef();
}

IStsInetSocketNotify::~IStsInetSocketNotify() {
    m_socket->Release();
}

// ---- The socket ----

CStsInetSocket::CStsInetSocket(CStsInetSocketManager* manager, const StsAddress& target, IVeltaSocket* accepted,
                               const StsInetConnInfo& info)
    : CStsSocket(manager, target, accepted), m_connInfo(info) {
    m_transActive.Init();
}

CStsInetSocket::~CStsInetSocket() {
    ASSERTMSG(!m_transActive.Head(), "!m_transActive.Head()");
    delete m_connInfo.firstMsg;
}

CStsInetSocketManager* CStsInetSocket::InetManager() const {
    return static_cast<CStsInetSocketManager*>(GetManager());
}

CStsInetSocketNotify* CStsInetSocket::InetNotify() const {
    return static_cast<CStsInetSocketNotify*>(GetNotify());
}

void CStsInetSocket::Release() {
    CStsSocket::Release();
}

void CStsInetSocket::AddRef() {
    CStsSocket::AddRef();
}

uint32_t CStsInetSocket::GetRefCount() const {
    return CStsSocket::GetRefCount();
}

void CStsInetSocket::Close() {
    CStsSocket::Close();
}

void CStsInetSocket::CloseNow() {
    CStsSocket::CloseNow();
}

void CStsInetSocket::SetFilter(IVeltaSocketFilter* filter) {
    if (CStsInetSocketNotify* notify = InetNotify())
        notify->MarkFilterSet();
    CStsSocket::SetFilter(filter);
}

void CStsInetSocket::StopDispatch() {
    if (CStsInetSocketNotify* notify = InetNotify())
        notify->MarkStopDispatch();
}

void CStsInetSocket::Deactivate(uint32_t txnCode) {
    if (txnCode)
        Reply(txnCode, StsInetError(0, 0, nullptr), nullptr);
    CStsSocket::Deactivate();
    CCritSectScope lock(GetManager()->GetLock());
    InetManager()->BlockQueueIfIdle();
}

bool CStsInetSocket::Duplicate(TFArray<uint8_t>* connection, TFArray<uint8_t>* unread, uint32_t processId) {
    unread->SetCount(0);
    CStsInetSocketNotify* notify = InetNotify();
    if (!notify || !CStsSocket::Duplicate(processId, connection)) {
        connection->SetCount(0);
        return false;
    }
    CInetMsg* dispatching = notify->DispatchMsg();
    if (dispatching && !m_connInfo.firstMsg) {
        CInetMsgOut again(dispatching, StsInetBuilderOptions(dispatching->IsHttp()));
        again.EndHead();
        unread->SetCount(again.Bytes());
        again.ReadAllMessage(unread->Ptr(), unread->Count());
    }
    unread->Add(notify->Unread(), notify->UnreadBytes());
    return true;
}

bool CStsInetSocket::SetPeerAddress(const StsAddress& address) {
    if (!GetManager()->AcceptPeerAddress(this, address))
        return false;
    CCritSectScope lock(GetManager()->GetLock());
    m_connInfo.peer = address;
    return true;
}

void CStsInetSocket::CopyPeerAddress(StsAddress* address) {
    CCritSectScope lock(GetManager()->GetLock());
    *address = m_connInfo.peer;
}

void CStsInetSocket::Disconnect() {
    CCritSectScope lock(GetManager()->GetLock());
    m_disconnectPending = true;
    if (!HasTransactions())
        CStsSocket::Disconnect();
}

void CStsInetSocket::GetInfo(StsSocketInfo* info) {
    CStsSocket::GetInfo(info);
    CCritSectScope lock(GetManager()->GetLock());
    info->connType = m_connInfo.connType;
    info->peer = m_connInfo.peer;
    info->program = m_connInfo.program;
    info->build = m_connInfo.build;
}

// ---- The socket's notify ----

CStsInetSocketNotify::CStsInetSocketNotify(CStsInetSocket* socket, CInetMsg* msg, IStsInetSocketNotify* app,
                                           uint32_t options)
    : IStsSocketNotify(socket), m_msg(msg), m_app(app), m_options(options) {}

CStsInetSocketNotify::~CStsInetSocketNotify() {
    delete m_msg;
}

CStsInetSocket* CStsInetSocketNotify::Socket() const {
    return static_cast<CStsInetSocket*>(static_cast<CStsSocket*>(m_socket));
}

CStsInetSocketManager* CStsInetSocketNotify::Manager() const {
    return Socket()->InetManager();
}

void CStsInetSocketNotify::OnStart() {
    CStsInetSocket* socket = Socket();
    TFArray<uint8_t> first;
    if (socket->m_connInfo.connType != STS_CONN_TYPE_RAW) {
        const bool typeByte = (m_options & STS_MGR_FLAG_CONN_TYPE_BYTE) != 0;
        StsInetConnectBuild(socket->m_connInfo, socket->GetStsAddress(), typeByte, &first);
        TraceConnect(first.Ptr() + (typeByte ? 1 : 0), first.Count() - (typeByte ? 1 : 0));
    }
    socket->Continue(first.Count(), first.Ptr());
}

void CStsInetSocketNotify::TraceConnect(uint8_t* bytes, unsigned count) {
    if (!StsInetTraceActive())
        return;
    CInetMsg* parsed = InetMsgPoolGet();
    bool complete = false;
    unsigned used = 0;
    if (parsed->Parse(&complete, &used, bytes, count) && complete) {
        CInetMsgOut out(parsed, 0);
        StsInetTraceSend(&out, Socket()->m_connInfo, m_options);
    }
    InetMsgPoolPut(parsed);
}

void CStsInetSocketNotify::OnConnect() {
    m_app->OnConnect();
}

void CStsInetSocketNotify::OnConnectFailed() {
    m_app->OnConnectFailed();
}

void CStsInetSocketNotify::SendPing() {
    CInetMsgOut ping;
    ping.SetRequest("Ping", "Sts");
    ping.EndHead();
    CStsInetSocketManager* manager = Manager();
    CCritSectScope lock(manager->GetLock());
    CStsInetSocket* socket = Socket();
    if (!socket->IsSuspended() && socket->GetConnection())
        manager->SendOnSocket(socket, &ping, CStsInetSocketManager::STS_INET_SEND_ONE_WAY);
}

void CStsInetSocketNotify::OnDisconnect() {
    if (m_msg)
        m_msg->Reset();
    CStsInetSocketManager* manager = Manager();
    {
        CCritSectScope lock(manager->GetLock());
        manager->CancelSocketTransactions(Socket());
        manager->BlockQueueIfIdle();
    }
    m_app->OnDisconnect();
}

void CStsInetSocketNotify::OnRelease() {
    IStsInetSocketNotify* app = m_app;
    m_app = nullptr;
    app->OnRelease();
    delete this;
}

bool CStsInetSocketNotify::AcceptMatches(const StsInetConnInfo& info) const {
    const StsInetConnInfo& own = Manager()->ConnInfo();
    const uint32_t program = own.program == STS_PROGRAM_OWN ? StsAppProgramId() : own.program;
    return (!own.connType || own.connType == info.connType) && (!own.build || own.build == info.build) &&
           (!program || program == info.program);
}

bool CStsInetSocketNotify::OnAccept(VeltaAcceptRecord* record) {
    ASSERTMSG(record->bytes == sizeof(StsInetDispatchData), "data.bytes == sizeof(StsInetDispatchData)");
    if (record->bytes != sizeof(StsInetDispatchData))
        return false;
    const auto* data = static_cast<const StsInetDispatchData*>(record->data);
    CStsInetSocket* socket = Socket();
    socket->m_connInfo = data->info;
    socket->m_connInfo.firstMsg = data->TakeFirstMsg();
    if (!m_msg)
        m_msg = InetMsgCreate(Manager()->MsgInlineBytes(), STS_INET_RECEIVE_CHUNK_BYTES);
    if (!AcceptMatches(socket->m_connInfo) || !m_app->OnAccept(socket->m_connInfo))
        return false;
    auto* first = static_cast<CInetMsg*>(socket->m_connInfo.firstMsg);
    if (!first)
        return true;
    if (first->IsRequest() && !StrCmp(first->GetProtocol(), "Sts") && !StrCmp(first->GetCommand(), "Connect")) {
        StsInetTraceReceive(first, socket->m_connInfo, nullptr, nullptr, m_options);
        StsInetTraceReceiveDone(first, socket->m_connInfo, m_options);
        return true;
    }
    m_unread = static_cast<const uint8_t*>(data->unread);
    m_unreadBytes = data->unreadBytes;
    m_dispatching = true;
    CInetMsg* parser = m_msg;
    m_msg = first;
    Dispatch(first);
    m_msg = parser;
    m_dispatching = false;
    return !m_stopDispatch;
}
