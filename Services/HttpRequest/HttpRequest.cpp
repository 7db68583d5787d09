/*
 * Sends queued GET requests over a small pool of keep-alive connections, one request at a time on
 * each. HttpRequestGet queues a request and HttpClientPump hands it to an idle connection or opens
 * a new one; OnSocketRead then feeds the answer through the response reader to the owner until
 * HttpRequestEnd frees the request. A connection goes from lookup to connect to disconnect, and
 * each way out leads through Remove, which gives its slot back. One timer finds requests without
 * progress and retries the pump. The client's lock guards the queue, the connection list and each
 * connection's current request.
 */
#include "Services/HttpRequest/HttpRequest.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Common/Immortal.h"
#include "Core/Platform/Common/AddressLookup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Socket.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"
#include "Services/HttpRequest/HttpResponseReader.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/IoTimer/IoTimer.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>

namespace {

// The two host lengths leave out the terminator, so the arrays that use them add one.
enum : unsigned {
    HTTP_MAX_CONNECTIONS   = 5,
    HTTP_HOST_CHARS        = 511,
    HTTP_SOCKET_HOST_CHARS = 127,
    HTTP_DEFAULT_PORT      = 80,
    HTTP_BUFFER_INLINE     = 50000,
    HTTP_BUFFER_CHUNK      = 16384,
    HTTP_MSG_INLINE        = 4096,
    HTTP_MSG_CHUNK         = 16384,
    HTTP_MAX_TICK_MS       = 1000,
};

// A queued request: the message bytes follow the record.
struct HttpQueuedRequest {
    // The link sits inside the record, so queueing needs no allocation, and a request can leave
    // the queue without a search.
    TLink<HttpQueuedRequest> link;
    IHttpRequestNotify* notify;
    uint32_t progress;  // tick of queueing, sending or the last bytes received
    uint64_t maxBody;
    uint32_t bytes;
    // Valid only because HttpRequestGet allocates the record and the message as one block of
    // sizeof(HttpQueuedRequest) + bytes.
    uint8_t* Data() { return reinterpret_cast<uint8_t*>(this + 1); }
};

class CHttpSocket;

struct HttpClientState {
    CCritSect lock;
    char16_t host[HTTP_HOST_CHARS + 1] = {};
    FHttpConnectFailed onConnectFailed = nullptr;
    bool stopped = false;
    // The list finds a record's link through this offset, so the link may move within the struct
    // without other changes.
    TList<HttpQueuedRequest> queue{int(offsetof(HttpQueuedRequest, link))};
    // Kept dense: the first connectionCount entries are set and the rest are null. Closing
    // connections stay listed, and count towards the maximum, until Remove takes them out.
    CHttpSocket* connections[HTTP_MAX_CONNECTIONS] = {};
    unsigned connectionCount = 0;
    uint32_t timeoutMs = HTTP_DEFAULT_TIMEOUT_MS;
    uint32_t progress = 0;  // tick of the last bytes any connection received
    IoTimer* timer = nullptr;
};

// The state is made on first use, and the language makes that first call safe from several
// threads.
HttpClientState& HttpClient() {
    static TImmortal<HttpClientState> s_state;
    return s_state.Get();
}

// Declared ahead because the socket class and the client's functions call each other.
void HttpClientPump();
void HttpClientUnlink(CHttpSocket* connection);

// Under the lock: the owner hears the error (when there is one) and that
// the client let go; the request is freed.
void HttpRequestEnd(HttpQueuedRequest* request, int32_t code, const char* text) {
    // A request that is being answered left the queue in TrySend already, so this must also work
    // on a link that is in no list.
    request->link.Unlink();
    // Code 0 skips OnHttpError: the owner hears only OnHttpDone. That is the normal end of an
    // answered request, and also that of one TrySend could not parse.
    if (code) {
        StsError error;
        StsErrorInit(&error, code);
        error.text = text;
        request->notify->OnHttpError(error);
    }
    // The last use of notify, so the client does not touch the owner after this call.
    request->notify->OnHttpDone();
    // The record was built by placement new in a raw block with the message behind it, so it is
    // destroyed by hand and the block is freed on its own.
    request->~HttpQueuedRequest();
    ::operator delete(request);
}

void HttpRequestFail(HttpQueuedRequest* request) {
    HttpRequestEnd(request, HTTP_ERROR_FAILED, "HTTP request failed");
}

void HttpRequestTimeOut(HttpQueuedRequest* request) {
    HttpRequestEnd(request, HTTP_ERROR_TIMEOUT, "HTTP request timed out");
}

// Under the lock: every queued request fails with code.
void HttpClientFailQueue(int32_t code) {
    // Ends because HttpRequestEnd unlinks the head on each pass.
    while (HttpQueuedRequest* request = HttpClient().queue.Head())
        HttpRequestEnd(request, code, HttpErrorText(code));
}

bool HttpClientExpired(uint32_t now, uint32_t progress) {
    // The signed difference stays right when the millisecond counter wraps: with progress at
    // 4294967290 and now at 29994 it is 30000, which has just reached the default time-out. A
    // progress slightly newer than now gives a negative number and does not expire.
    return int32_t(now - progress) >= int32_t(HttpClient().timeoutMs);
}

// One keep-alive connection to the client's host.
class CHttpSocket final : public ISocketNotify, public IAddressNotify {
public:
    explicit CHttpSocket(const char16_t* host);
    // Under the lock, after the connection is listed.
    void StartLookup();

    void AddRef() { m_refs.fetch_add(1); }
    void Release() {
        if (m_refs.fetch_sub(1) == 1)
            delete this;
    }

    // Under the lock.
    bool IsIdle() const { return !m_current; }
    bool IsClosing() const { return m_closing; }
    void TrySend();
    void Close();
    void CheckTimeout(uint32_t now);

    bool OnSocketConnect(ISocket* socket, const NetAddress* addresses) override;
    void OnSocketConnectFailed(const NetAddress* addresses) override;
    void OnSocketDisconnect(ISocket* socket) override;
    bool OnSocketRead(ISocket* socket, uint32_t bytes, const void* data, uint32_t* bytesProcessed) override;
    void OnAddressLookup(const char16_t* host, unsigned count, const NetAddress* addresses) override;

private:
    ~CHttpSocket() override;
    // connectFailure: the error code of a failed lookup or connect, else 0.
    void Remove(int32_t connectFailure);
    // Closes the connection; false, for OnSocketRead to stop reading.
    bool StopReading();
    void CompleteResponse();

    // The lookup's reference passes on to the connect and then to the open socket. Whichever of
    // them ends the connection calls Remove, which drops it.
    std::atomic<uint32_t> m_refs{2};  // the list's and the lookup's
    char16_t m_host[HTTP_SOCKET_HOST_CHARS + 1] = {};
    uint32_t m_lookupId = 0;
    uint32_t m_connectStart = 0;
    ISocket* m_socket = nullptr;
    bool m_closing = false;
    // Null while the connection is idle. The request belongs to the connection from TrySend until
    // HttpRequestEnd.
    HttpQueuedRequest* m_current = nullptr;
    CInetMsg* m_request;
    // Has to be declared before m_reader: members are initialised in this order and the reader is
    // given this message.
    CInetMsg* m_response;
    CHttpResponseReader m_reader;
    CChunkedBuffer* m_buffer;
    // First storage of m_buffer, inside the object itself. It makes each connection over 50000
    // bytes large, so connections belong on the heap.
    alignas(8) uint8_t m_bufferMemory[HTTP_BUFFER_INLINE];
};

CHttpSocket::CHttpSocket(const char16_t* host)
    : m_request(InetMsgCreate(HTTP_MSG_INLINE, HTTP_MSG_CHUNK)),
      m_response(InetMsgCreate(HTTP_MSG_INLINE, HTTP_MSG_CHUNK)),
      m_reader(m_response),
      m_buffer(ChunkedBufferCreateIn(sizeof(m_bufferMemory), m_bufferMemory, HTTP_BUFFER_CHUNK)) {
    StrCopy(m_host, host, HTTP_SOCKET_HOST_CHARS + 1);
}

CHttpSocket::~CHttpSocket() {
    {
        // Remove drops the last reference after leaving the lock, so it is taken again here:
        // owners are called only while it is held.
        CCritSectScope hold(HttpClient().lock);
        delete m_request;
        delete m_response;
        // A request still unanswered when its connection goes away fails here with
        // HTTP_ERROR_FAILED.
        if (m_current)
            HttpRequestFail(m_current);
        m_current = nullptr;
    }
    // The buffer uses memory inside this object, so it has to be destroyed before the object's
    // storage goes.
    ChunkedBufferDestroy(m_buffer);
    if (m_socket)
        m_socket->Release();
}

void CHttpSocket::StartLookup() {
    AddressLookup(&m_lookupId, m_host, HTTP_DEFAULT_PORT, this);
}

void CHttpSocket::OnAddressLookup(const char16_t*, unsigned count, const NetAddress* addresses) {
    NetAddress target;
    bool closing;
    {
        CCritSectScope hold(HttpClient().lock);
        // Close can do no more than set the flag while there is no socket, so the lookup's end is
        // where it takes effect. The lock covers only this read, and a Close that comes later is
        // caught in OnSocketConnect.
        closing = m_closing;
    }
    if (closing)
        return Remove(0);
    // Only the first address is tried. Without one the host may still be a numeric address, which
    // AddressFromString reads; if that fails too, the name counts as not resolved.
    if (count)
        target = addresses[0];
    else if (!AddressFromString(&target, m_host, HTTP_DEFAULT_PORT))
        return Remove(HTTP_ERROR_NOT_RESOLVED);
    uint32_t connectId = 0;
    // Set before the connect starts, since OnSocketConnectFailed measures from it.
    m_connectStart = TimeGetMs();
    SocketConnect(&connectId, target, this, 0, nullptr, HTTP_CONNECT_TIMEOUT_MS, NetAddress(), 0, 0,
                  0, ISocket::FLAG_LARGE_READS);
}

bool CHttpSocket::OnSocketConnect(ISocket* socket, const NetAddress*) {
    CCritSectScope hold(HttpClient().lock);
    // Keeps the socket for as long as this object uses it; the destructor releases it.
    socket->AddRef();
    if (m_socket)
        m_socket->Release();
    m_socket = socket;
    // A request goes out in a single Send, so waiting to merge small packets would only delay it.
    m_socket->SetNagle(false);
    // Closed while the connect was under way: the disconnect leads to OnSocketDisconnect and so to
    // Remove.
    if (m_closing)
        m_socket->Disconnect();
    else
        HttpClientPump();
    return true;
}

// The socket layer names no cause: a connect that ran towards its time
// limit timed out; a refusal (or an unreachable host) answers at once.
void CHttpSocket::OnSocketConnectFailed(const NetAddress*) {
    // Half of 10000 ms is the border: a failure after 4999 ms counts as refused, one after 5000 ms
    // as timed out. The unsigned subtraction holds when the clock wraps.
    const bool late = TimeGetMs() - m_connectStart >= HTTP_CONNECT_TIMEOUT_MS / 2;
    Remove(late ? HTTP_ERROR_TIMEOUT : HTTP_ERROR_REFUSED);
}

void CHttpSocket::OnSocketDisconnect(ISocket*) {
    // No connect failure to report, so the pump runs and may replace this connection. A request it
    // was still answering fails in the destructor.
    Remove(0);
}

// Under the lock: whether a listed connection is not closing.
bool HttpClientHasOpenConnection() {
    HttpClientState& client = HttpClient();
    for (unsigned i = 0; i < client.connectionCount; ++i) {
        if (!client.connections[i]->IsClosing())
            return true;
    }
    return false;
}

// Takes the connection out of the client. After a failed lookup or connect
// the owner hears of it, and when no other connection is left the queued
// requests fail with its cause; the replacement waits for the next tick, so
// that an unreachable server is not called again at once.
void CHttpSocket::Remove(int32_t connectFailure) {
    FHttpConnectFailed callback = nullptr;
    {
        HttpClientState& client = HttpClient();
        CCritSectScope hold(client.lock);
        // Read before the flag is set. A connect that fails after Close has been called leaves the
        // queue alone.
        const bool wasOpen = !m_closing;
        m_closing = true;
        HttpClientUnlink(this);
        if (connectFailure) {
            // Copied under the lock but called after it is released, unlike the callbacks of the
            // request owners.
            callback = client.onConnectFailed;
            if (wasOpen && !HttpClientHasOpenConnection())
                HttpClientFailQueue(connectFailure);
        } else {
            // The slot is free now, so waiting requests can get a new connection at once.
            HttpClientPump();
        }
    }
    if (callback)
        callback();
    // May delete this object, so nothing after it may touch a member.
    Release();
}

void CHttpSocket::Close() {
    // Makes a second Close harmless. The current request stays in place and fails when the
    // connection is destroyed, unless the caller has ended it first.
    if (m_closing)
        return;
    m_closing = true;
    if (m_socket)
        m_socket->Disconnect();
}

void CHttpSocket::TrySend() {
    HttpClientState& client = HttpClient();
    // A sent request fills m_current and ends the loop, so it runs again only after a request that
    // did not parse.
    while (m_socket && !m_closing && !m_current && !client.queue.IsEmpty()) {
        HttpQueuedRequest* request = client.queue.Head();
        request->link.Unlink();
        m_request->Reset();
        bool complete = false;
        unsigned used = 0;
        // The bytes must be one whole message with nothing left over. If 200 bytes were queued and
        // the parser used 180, the other 20 would reach the server as the start of another
        // request, and the answers would no longer match.
        if (!m_request->Parse(&complete, &used, request->Data(), request->bytes) || !complete ||
            used != request->bytes) {
            LogMsg(LOG_SEVERITY_ERROR, "Invalid HTTP request!");
            HttpRequestEnd(request, 0, nullptr);
            continue;
        }
        m_current = request;
        // The limit belongs to the request, while the reader is shared by all requests of this
        // connection, so it is set anew each time.
        m_reader.SetBodyLimit(request->maxBody);
        // The wait in the queue no longer counts: the time-out starts again when the request is
        // sent.
        request->progress = TimeGetMs();
        m_socket->Send(request->bytes, request->Data());
    }
}

void CHttpSocket::CheckTimeout(uint32_t now) {
    if (!m_current || !HttpClientExpired(now, m_current->progress))
        return;
    // The connection has to go with the request, as a late answer on it would be taken for that of
    // the next request.
    HttpRequestTimeOut(m_current);
    m_current = nullptr;
    Close();
}

bool CHttpSocket::OnSocketRead(ISocket*, uint32_t bytes, const void* data, uint32_t* bytesProcessed) {
    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    *bytesProcessed = 0;
    // Nothing was asked, so these bytes have no owner and the connection is given up.
    if (!m_current)
        return StopReading();
    // The socket's own receive buffer; the head scanner may rewrite folded
    // header lines in it.
    uint8_t* bytesIn = static_cast<uint8_t*>(const_cast<void*>(data));
    // Shared by the whole client: while any connection that is answering a request receives data,
    // the queued requests do not time out.
    client.progress = TimeGetMs();
    unsigned used = 0;
    while (used < bytes && m_current) {
        m_current->progress = client.progress;
        unsigned step = 0;
        const CHttpResponseReader::EResult result =
            m_reader.Feed(m_current->notify, m_buffer, bytesIn + used, bytes - used, &step);
        used += step;
        if (result == CHttpResponseReader::HTTP_READ_ERROR) {
            // Ended here so that the owner gets this cause. After other read errors the request
            // stays current and fails with the general code in the destructor.
            if (m_reader.IsTooLarge()) {
                HttpRequestEnd(m_current, HTTP_ERROR_TOO_LARGE, HttpErrorText(HTTP_ERROR_TOO_LARGE));
                m_current = nullptr;
            }
            return StopReading();
        }
        if (result == CHttpResponseReader::HTTP_READ_DONE)
            CompleteResponse();
    }
    // Bytes that answer no request end the connection unless it is closing.
    *bytesProcessed = bytes;
    // Also true when the last response asked for a close, since Close has then already started the
    // disconnect.
    return used == bytes || m_closing || StopReading();
}

// Under the lock: no request goes to the connection any more, and its
// current one fails once it is gone.
bool CHttpSocket::StopReading() {
    Close();
    return false;
}

void CHttpSocket::CompleteResponse() {
    // Asked before Reset, which readies the reader for the next response.
    const bool close = m_reader.WantsClose();
    m_reader.Reset();
    m_buffer->Clear();
    HttpQueuedRequest* request = m_current;
    // Cleared before the request is freed, and so that the pump sees this connection as idle.
    m_current = nullptr;
    HttpRequestEnd(request, 0, nullptr);
    // After a close the queue is not served from here; Remove runs the pump once the disconnect
    // arrives.
    if (close)
        Close();
    else
        HttpClientPump();
}

// Under the lock.
void HttpClientCreateConnection() {
    HttpClientState& client = HttpClient();
    CHttpSocket* connection = new CHttpSocket(client.host);
    // The caller must have checked that connectionCount is below HTTP_MAX_CONNECTIONS, or this
    // writes past the array. The connection is listed before its lookup starts, so that Remove
    // finds it.
    client.connections[client.connectionCount++] = connection;
    connection->StartLookup();
}

void HttpClientUnlink(CHttpSocket* connection) {
    HttpClientState& client = HttpClient();
    CHttpSocket** end = client.connections + client.connectionCount;
    CHttpSocket** found = std::find(client.connections, end, connection);
    // Not listed means the list's reference is already gone, so it must not be released again.
    if (found == end)
        return;
    // Closes the gap and keeps the order: removing A from A, B, C leaves B, C and a null.
    std::copy(found + 1, end, found);
    client.connections[--client.connectionCount] = nullptr;
    connection->Release();
}

// Under the lock: hands queued requests to idle connections and opens
// another connection while every one is busy.
void HttpClientPump() {
    HttpClientState& client = HttpClient();
    for (unsigned i = 0; i < client.connectionCount; ++i) {
        CHttpSocket* connection = client.connections[i];
        if (connection->IsClosing() || !connection->IsIdle())
            continue;
        connection->TrySend();
        // Still idle after TrySend means that the queue is empty or this connection is not
        // connected yet. Either way no further one is opened. With three requests and one
        // connected socket, the first is sent and a second connection starts; when that connects,
        // it takes the second request and a third connection starts.
        if (connection->IsIdle())
            return;
    }
    if (!client.queue.IsEmpty() && client.host[0] && client.connectionCount < HTTP_MAX_CONNECTIONS)
        HttpClientCreateConnection();
}

int32_t HttpClientTickDelay() {
    const uint32_t timeout = HttpClient().timeoutMs;
    // Half the time-out, between 1 and 1000 ms: 30000 gives 1000, 500 gives 250, and 1 gives 0,
    // which is raised to 1.
    return int32_t(std::clamp<uint32_t>(timeout / 2, 1, HTTP_MAX_TICK_MS));
}

// The time-outs, and a retry of the pump after failed connects.
int32_t HttpClientTick(void*) {
    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    const uint32_t now = TimeGetMs();
    for (unsigned i = 0; i < client.connectionCount; ++i)
        client.connections[i]->CheckTimeout(now);
    while (HttpQueuedRequest* request = client.queue.Head()) {
        // The later of the request's own time and the client's last received bytes. Queued at 1000
        // while another connection received data at 20000, a request expires at 50000 and not at
        // 31000.
        const uint32_t progress = int32_t(client.progress - request->progress) > 0 ? client.progress : request->progress;
        if (!HttpClientExpired(now, progress))
            break;
        HttpRequestTimeOut(request);
    }
    // Remove does not run the pump after a failed connect, so new connections for waiting requests
    // start here.
    HttpClientPump();
    bool busy = !client.queue.IsEmpty();
    for (unsigned i = 0; i < client.connectionCount; ++i)
        busy = busy || !client.connections[i]->IsIdle();
    // With an empty queue and idle connections the timer sleeps until HttpClientArmTimer sets it
    // again.
    return busy ? HttpClientTickDelay() : IO_TIMER_NEVER;
}

// Under the lock.
void HttpClientArmTimer() {
    HttpClientState& client = HttpClient();
    if (!client.timer)
        IoTimerCreate(&client.timer, HttpClientTick, HttpClientTickDelay(), "HttpRequest", nullptr);
    else
        IoTimerSet(client.timer, HttpClientTickDelay(), IO_TIMER_SET_ONLY_SOONER);
}

}  // namespace

void HttpRequestStart(const char16_t* host, FHttpConnectFailed onConnectFailed) {
    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    StrCopy(client.host, host, HTTP_HOST_CHARS + 1);
    client.onConnectFailed = onConnectFailed;
    // After HttpRequestStop the old connections may still be listed while they close, so the count
    // alone would not show that a new one is needed. When all five slots are taken, none is opened
    // here and the pump does it once one is free.
    const bool open = client.stopped || !client.connectionCount;
    client.stopped = false;
    if (open && client.connectionCount < HTTP_MAX_CONNECTIONS)
        HttpClientCreateConnection();
    HttpClientArmTimer();
}

void HttpRequestGet(const char* hostHeader, const char* uri, const char* cookie, IHttpRequestNotify* notify,
                    uint64_t maxBodyBytes) {
    // The message is built and copied before the lock is taken, so other threads do not wait for
    // it. The strings are not needed after the call, but notify must stay valid until its
    // OnHttpDone.
    CInetMsgOut builder(INET_OUT_HTTP);
    builder.StartRequest("GET", uri, nullptr);
    builder.AddHeader("Host", hostHeader);
    builder.AddHeader("Connection", "keep-alive");
    builder.AddHeader("Cookie", cookie);
    builder.EndHead();
    const unsigned bytes = builder.Bytes();
    void* memory = ::operator new(sizeof(HttpQueuedRequest) + bytes);
    // The values follow the order of the record's fields: link, notify, progress, maxBody, bytes.
    HttpQueuedRequest* request = new (memory) HttpQueuedRequest{{}, notify, TimeGetMs(), maxBodyBytes, bytes};
    builder.ReadAllMessage(request->Data(), bytes);

    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    client.queue.InsertTail(request);
    HttpClientPump();
    HttpClientArmTimer();
}

void HttpRequestStop() {
    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    // The queue is emptied before the connections close, so the pump that runs on each disconnect
    // finds nothing to open a new connection for.
    while (HttpQueuedRequest* request = client.queue.Head())
        HttpRequestFail(request);
    for (unsigned i = 0; i < client.connectionCount; ++i)
        client.connections[i]->Close();
    client.stopped = true;
    if (client.timer)
        IoTimerDelete(client.timer, 0);
    // Null makes the next start or request create a new timer.
    client.timer = nullptr;
}

void HttpResponseBufferedData(IHttpRequestNotify* owner, CChunkedBuffer* buffer, CInetMsg* response,
                              const uint8_t* data, unsigned bytes, unsigned flags) {
    TelemetryZoneEnter(0, "OnHttpData");
    // The buffer is reused by the connection's later responses, so it is emptied when a new head
    // is complete.
    if (flags & HTTP_DATA_FIRST)
        buffer->Clear();
    if (bytes)
        buffer->Append(data, int(bytes));
    // The status is looked at only at the end, so the body of an error page is collected too but
    // not handed over. Any status other than 200, 204 for example, counts as an error. OnHttpDone
    // follows separately in both cases.
    if (flags & HTTP_DATA_LAST) {
        const unsigned status = response->GetStatusCode();
        if (status == 200) {
            TelemetryZoneEnter(0, "OnHttpResponse");
            owner->OnHttpResponse(response, buffer);
            TelemetryZoneLeave();
        } else {
            const char* reason = response->GetReason();
            // The reason may be null, which must not reach the %s.
            LogMsg(LOG_SEVERITY_DEBUG, "HTTP error status code %u [%s]", status, reason ? reason : "");
            StsError error;
            StsErrorInit(&error, HTTP_ERROR_STATUS);
            error.text = "server replied with an error status code";
            owner->OnHttpError(error);
        }
    }
    TelemetryZoneLeave();
}

const char* HttpErrorText(int32_t code) {
    switch (code) {
        case HTTP_ERROR_STATUS: return "error status";
        case HTTP_ERROR_TIMEOUT: return "timed out";
        case HTTP_ERROR_NOT_RESOLVED: return "name not resolved";
        case HTTP_ERROR_REFUSED: return "connection refused";
        case HTTP_ERROR_TOO_LARGE: return "response too large";
        // Covers HTTP_ERROR_FAILED and unknown codes, so the result is never null. The texts are
        // literals and need no freeing.
        default: return "connection failed";
    }
}

void HttpRequestSetTimeout(uint32_t milliseconds) {
    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    // With 0, every request would count as expired at once, even with no time passed. The new
    // value also applies to requests already queued or sent, as the expiry check reads it each
    // time.
    client.timeoutMs = std::max<uint32_t>(milliseconds, 1);
}

unsigned HttpRequestGetConnectionCount() {
    HttpClientState& client = HttpClient();
    CCritSectScope hold(client.lock);
    return client.connectionCount;
}
