// Sending: the socket choice, the size and HTTP rules, splitting large
// bodies into fragments, and the queue of messages that wait for a usable
// connection.

#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/StsLib/StsInetInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Perf.h"

namespace {

enum : unsigned {
    STS_INET_COPY_BLOCK      = 4096,
    STS_INET_START_LINE_MAX  = 199,
    STS_INET_SEND_PIECES     = 16,
};

// Appends bytes [offset, offset + bytes) of msg to the body of out.
void StsInetCopyBody(CInetMsgOut* msg, unsigned offset, unsigned bytes, CInetMsgOut* out) {
    uint8_t block[STS_INET_COPY_BLOCK];
    // Reads in blocks: 10000 bytes go as 4096, 4096 and 1808. A read that gives nothing ends the
    // copy early, which also keeps the loop from spinning.
    while (bytes) {
        const unsigned want = bytes < sizeof(block) ? bytes : unsigned(sizeof(block));
        const unsigned got = msg->ReadMessage(block, offset, want);
        if (!got)
            return;
        out->PutText(reinterpret_cast<const char*>(block), int(got));
        offset += got;
        bytes -= got;
    }
}

// The body bytes each fragment carries: what the first chunk of a new
// builder holds, at most a whole body.
unsigned StsInetFragmentBytes() {
    static const unsigned s_bytes = [] {
        CInetMsgOut probe;
        const unsigned capacity = probe.Capacity();
        // A capacity of 0 falls back to the limit, since a piece size of 0 would keep
        // SendFragments from advancing.
        return capacity && capacity < STS_INET_MAX_BODY_BYTES ? capacity : unsigned(STS_INET_MAX_BODY_BYTES);
    }();
    return s_bytes;
}

}  // namespace

unsigned StsInetBuilderOptions(bool http) {
    return http ? unsigned(INET_OUT_HTTP) : 0u;
}

// The caller owns the copy, which is built as HTTP or not to match msg.
CInetMsgOut* StsInetCopyMessage(CInetMsgOut* msg) {
    auto* copy = new CInetMsgOut(StsInetBuilderOptions(msg->IsHttp()));
    copy->CopyHead(msg);
    const unsigned head = msg->HeaderBytes();
    StsInetCopyBody(msg, head, msg->Bytes() - head, copy);
    copy->EndHead();
    return copy;
}

void StsInetLogLarge(const char16_t* managerName, bool dropped, CInetMsgOut* msg) {
    char line[STS_INET_START_LINE_MAX + 1];
    const unsigned read = msg->ReadMessage(line, 0, STS_INET_START_LINE_MAX);
    unsigned length = 0;
    // Stops at the end of the start line; the text is printed by length, so line needs no
    // terminator.
    while (length < read && line[length] != '\r')
        ++length;
    const unsigned head = msg->HeaderBytes();
    StsInetLogError(STS_INET_ERR_TRANSPORT, __LINE__, "StsInetSocket: %S, %s (%u head + %u body), %.*s", managerName,
                dropped ? "dropped overly large message" : "large message warning", head,
                msg->Bytes() - head, int(length), line);
}

void CStsInetSocketManager::LogTransport(int32_t line, const char* text) {
    // The caller holds the lock. It is given up while the error is logged, so anything read under
    // it before may have changed; both uses in SendOnSocket return straight after.
    GetLock().Leave();
    StsErrorLog(LOG_SEVERITY_ERROR, StsInetError(STS_INET_ERR_TRANSPORT, line, text));
    GetLock().Enter();
}

CStsInetSocket* CStsInetSocketManager::ChooseSocket(CStsInetSocket* socket) {
    // The caller's own socket comes first, even while the queue is blocked; other sockets are
    // looked at only when it is not.
    if (socket && !socket->IsSuspended() && socket->GetConnection())
        return socket;
    if (m_queueBlocked)
        return nullptr;
    for (CStsSocket* first = FirstConnected(); first; first = first->m_connectedLink.Next()) {
        if (!first->IsSuspended())
            return static_cast<CStsInetSocket*>(first);
    }
    return nullptr;
}

void CStsInetSocketManager::SendWhole(CStsInetSocket* socket, CInetMsgOut* msg) {
    StsInetTraceSend(msg, socket->m_connInfo, OptionFlags());
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = msg->GetFirstChunk(&count);
    SocketBuffer local[STS_INET_SEND_PIECES];
    TFArray<SocketBuffer> many;
    SocketBuffer* buffers = local;
    // Up to 16 pieces use the stack array. many is declared outside the block since buffers may
    // point into it until SendBuffers returns.
    if (count > STS_INET_SEND_PIECES) {
        many.SetCount(count);
        buffers = many.Ptr();
    }
    for (unsigned i = 0; i < count; ++i)
        buffers[i] = SocketBuffer{pieces[i].length, pieces[i].data};
    socket->SendBuffers(count, buffers);
}

void CStsInetSocketManager::SendFragments(CStsInetSocket* socket, CInetMsgOut* msg) {
    StsInetPerfAdd(STS_INET_PERF_MSGS_FRAGMENTED, 1);
    // A message with a subject gets no sequence header; for others one fresh id, the same on each
    // fragment, ties the pieces together.
    const uint32_t key = msg->HasHeader(INET_SUBJECT) ? 0 : socket->NextTxnId();
    const bool addReplyTo =
        (OptionFlags() & STS_MGR_FLAG_ENABLE_TRANS_ROUTING) && !msg->HasHeader(INET_REPLY_TO);
    const unsigned head = msg->HeaderBytes();
    const unsigned total = msg->Bytes() - head;
    const unsigned pieceMax = StsInetFragmentBytes();
    for (unsigned offset = 0; offset < total;) {
        // With pieces of 1000, a body of 2500 goes as 0-999, 1000-1999 and 2000-2499; the range
        // end is inclusive, hence the minus 1 below.
        const unsigned bytes = total - offset < pieceMax ? total - offset : pieceMax;
        CInetMsgOut fragment;
        fragment.CopyHead(msg);
        if (key) {
            char text[16];
            StrPrintf(text, sizeof(text), "%u", key);
            fragment.AddHeader(INET_SEQUENCE, text);
        }
        if (addReplyTo)
            fragment.AddHeader(INET_REPLY_TO, m_addressText);
        fragment.SetContentRange(offset, offset + bytes - 1, total);
        StsInetCopyBody(msg, head + offset, bytes, &fragment);
        fragment.EndHead();
        SendWhole(socket, &fragment);
        offset += bytes;
    }
}

void CStsInetSocketManager::SendOnSocket(CStsInetSocket* socket, CInetMsgOut* msg, EStsInetSend kind) {
    const unsigned head = msg->HeaderBytes();
    const unsigned body = msg->Bytes() - head;
    if (head >= STS_INET_LARGE_HEAD_BYTES || body >= STS_INET_LARGE_BODY_BYTES) {
        // The warning does not stop the message. The lock is left while logging, so callers must
        // not count on state read before the call.
        GetLock().Leave();
        StsInetLogLarge(GetName(), false, msg);
        GetLock().Enter();
    }
    if (socket->IsHttp()) {
        if (!msg->IsHttp()) {
            LogTransport(__LINE__, "StsInetSocket: non-http response to http client");
            return;
        }
        // An HTTP client expects a response only to a request it made, so a listening manager
        // sends it no one-way messages.
        if (kind == STS_INET_SEND_ONE_WAY && QueryListening()) {
            LogTransport(__LINE__, "StsInetSocket: unrequested response to http client");
            return;
        }
    }
    // A body of exactly the limit still goes whole, and HTTP messages are not split at any size.
    if (body <= STS_INET_MAX_BODY_BYTES || msg->IsHttp())
        SendWhole(socket, msg);
    else
        SendFragments(socket, msg);
}

void CStsInetSocketManager::Send1(CStsInetSocket* socket, CInetMsgOut* msg) {
    CInetMsgOut* annotated = StsInetTraceAnnotate(msg, nullptr, nullptr, OptionFlags());
    CInetMsgOut* out = annotated ? annotated : msg;
    {
        CCritSectScope lock(GetLock());
        // With no usable socket the message is kept only while the queue is blocked; otherwise it
        // is dropped.
        if (CStsInetSocket* target = ChooseSocket(socket))
            SendOnSocket(target, out, STS_INET_SEND_ONE_WAY);
        else if (m_queueBlocked)
            QueueMessage(out, nullptr);
    }
    delete annotated;
    CTelemetryZone zone("CStsInetSocketManager::Send1");
}

void CStsInetSocketManager::Send(CInetMsgOut* msg) {
    Send1(nullptr, msg);
}

void CStsInetSocket::Send(CInetMsgOut* msg) {
    InetManager()->Send1(this, msg);
}

// ---- The unsent queue ----

void CStsInetSocketManager::QueueMessage(CInetMsgOut* msg, CStsInetTransaction* txn) {
    if (IsStopping()) {
        if (txn)
            Cancel(txn);
        return;
    }
    auto* queued = new StsInetQueuedMsg;
    // The bytes are copied, so the caller's message may go away afterwards; ReplyOn and Send1
    // delete annotated messages soon after this.
    queued->m_data.SetCount(msg->Bytes());
    msg->ReadAllMessage(queued->m_data.Ptr(), queued->m_data.Count());
    queued->m_txn = txn;
    if (txn) {
        txn->m_queued = queued;
        txn->KeepRequestText(msg);
    }
    m_unsentMsgs.InsertTail(queued);
    m_unsentMsgBytes += queued->m_data.Count();
    StsInetPerfUp(STS_INET_PERF_UNSENT_CURRENT);
    // The oldest go first until the rest fits. With a limit of 100 and 60 and 30 queued, adding 50
    // gives 140, and dropping the 60 leaves 80. A message over the limit by itself is dropped too.
    while (m_unsentMsgBytes > m_maxUnsentBytes) {
        StsInetQueuedMsg* oldest = m_unsentMsgs.Head();
        // Read before DropQueued deletes the entry. Cancel comes after that, when m_queued no
        // longer points to it.
        CStsInetTransaction* oldestTxn = oldest->m_txn;
        DropQueued(oldest);
        if (oldestTxn)
            Cancel(oldestTxn);
    }
}

StsInetQueuedMsg* CStsInetSocketManager::TakeQueued(StsInetQueuedMsg* queued) {
    queued->m_link.Unlink();
    m_unsentMsgBytes -= queued->m_data.Count();
    StsInetPerfDown(STS_INET_PERF_UNSENT_CURRENT);
    // m_txn stays set in the entry, so that SendQueued still knows the transaction.
    if (queued->m_txn)
        queued->m_txn->m_queued = nullptr;
    return queued;
}

void CStsInetSocketManager::DropQueued(StsInetQueuedMsg* queued) {
    delete TakeQueued(queued);
}

void CStsInetSocketManager::DropQueue() {
    while (StsInetQueuedMsg* queued = m_unsentMsgs.Head())
        DropQueued(queued);
}

void CStsInetSocketManager::UnblockMsgQueue(CStsInetSocket* socket) {
    {
        CCritSectScope lock(GetLock());
        // Cleared first, because ChooseSocket offers no other socket while it is set. Taking from
        // the head keeps the order in which messages were queued.
        m_queueBlocked = false;
        while (StsInetQueuedMsg* queued = m_unsentMsgs.Head())
            SendQueued(socket, TakeQueued(queued));
    }
    CTelemetryZone zone("CStsInetSocketManager::UnblockMsgQueue");
}

void CStsInetSocketManager::SendQueued(CStsInetSocket* socket, StsInetQueuedMsg* queued) {
    CStsInetTransaction* txn = queued->m_txn;
    CInetMsg* parsed = InetMsgPoolGet();
    bool complete = false;
    unsigned used = 0;
    const bool parsedWell = parsed->Parse(&complete, &used, queued->m_data.Ptr(), queued->m_data.Count());
    // An entry holds one whole message, so the parse must finish and use up its bytes.
    ASSERTMSG(parsedWell && complete && used == queued->m_data.Count(), "complete && bytesUsed == qm->dataLen");
    if (parsedWell && complete) {
        CInetMsgOut out(parsed, StsInetBuilderOptions(parsed->IsHttp()));
        CStsInetSocket* target = ChooseSocket(socket);
        // A transaction starts again with the time it has left; without a socket it is cancelled,
        // and a one-way message is dropped.
        if (txn && target)
            StartTransaction(target, &out, txn, txn->TimeLeftForResend());
        else if (txn)
            Cancel(txn);
        else if (target)
            SendOnSocket(target, &out, STS_INET_SEND_ONE_WAY);
    } else if (txn) {
        Cancel(txn);
    }
    InetMsgPoolPut(parsed);
    delete queued;
}

void CStsInetSocket::UnblockMsgQueue() {
    InetManager()->UnblockMsgQueue(this);
}

void CStsInetSocketManager::BlockQueueIfIdle() {
    if (!(OptionFlags() & STS_MGR_FLAG_QUEUE_TRANSACTIONS))
        return;
    for (CStsSocket* socket = FirstConnected(); socket; socket = socket->m_connectedLink.Next()) {
        if (!socket->IsSuspended())
            return;
    }
    // Reached only when no connected socket is usable. From here on messages without a usable
    // socket of their own are queued until UnblockMsgQueue clears the flag.
    m_queueBlocked = true;
}
