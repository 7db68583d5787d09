#pragma once
// The HTTP/1.1 client of the content downloads: GET requests to one web
// server, spread over at most five keep-alive connections, each response
// streamed to the request's owner piece by piece. One client per process;
// its state is guarded by one lock, which is held while the owners are
// called, so owners must not call back into the client from their
// callbacks.

#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>

// Error codes that reach IHttpRequestNotify::OnHttpError.
enum : int32_t {
    HTTP_ERROR_STATUS  = 4,  // the server answered with a status other than 200
    HTTP_ERROR_FAILED  = 7,  // stopped, or the connection went away
    HTTP_ERROR_TIMEOUT = 8,  // no progress within the time-out, or a connect past its limit
    HTTP_ERROR_NOT_RESOLVED = 9,  // the server's name resolves to nothing
    HTTP_ERROR_REFUSED      = 10, // the connect failed within half its time limit
    HTTP_ERROR_TOO_LARGE    = 11, // the body is larger than the request allows
};

// A body limit of HttpRequestGet that lets any size through.
inline constexpr uint64_t HTTP_BODY_UNLIMITED = UINT64_MAX;
// A connect fails after this long (HTTP_ERROR_TIMEOUT).
inline constexpr uint32_t HTTP_CONNECT_TIMEOUT_MS = 10000;
// The silence after which a request fails (HttpRequestSetTimeout).
inline constexpr uint32_t HTTP_DEFAULT_TIMEOUT_MS = 30000;

// Flags of OnHttpData.
enum : unsigned {
    HTTP_DATA_FIRST = 1,  // the head is complete; no data
    HTTP_DATA_LAST  = 2,  // the response is complete
};

class IHttpRequestNotify {
public:
    virtual ~IHttpRequestNotify() = default;
    virtual void OnHttpResponse(CInetMsg* response, CChunkedBuffer* buffer) = 0;
    virtual void OnHttpError(const StsError& error) = 0;
    // Exactly once per request, when the client lets go of it.
    virtual void OnHttpDone() = 0;
    // The body in pieces; buffer is the connection's response buffer, which
    // the owner may fill while the response lasts.
    virtual void OnHttpData(CChunkedBuffer* buffer, CInetMsg* response, const uint8_t* data,
                            unsigned bytes, unsigned flags) = 0;
};

using FHttpConnectFailed = void (*)();

// Sets the server ("name" or "name:port", default port 80) and the callback
// of failed lookups and connects; opens a first connection. A failed lookup
// or connect, when no other connection is left, fails the queued requests
// at once with its cause (HTTP_ERROR_NOT_RESOLVED, _REFUSED or _TIMEOUT).
void HttpRequestStart(const char16_t* host, FHttpConnectFailed onConnectFailed);
// Queues 'GET uri' with the headers Host, Connection: keep-alive and Cookie.
// A response whose body would pass maxBodyBytes fails with
// HTTP_ERROR_TOO_LARGE before that byte reaches the owner (a Content-Length
// above it already when the head is read), and its connection is closed.
void HttpRequestGet(const char* hostHeader, const char* uri, const char* cookie,
                    IHttpRequestNotify* notify, uint64_t maxBodyBytes);
// Fails every queued request and disconnects every connection; requests
// being answered fail when their connection is gone.
void HttpRequestStop();

// An OnHttpData for owners that want the whole body: collects it in the
// buffer, then calls OnHttpResponse (status 200) or OnHttpError.
void HttpResponseBufferedData(IHttpRequestNotify* owner, CChunkedBuffer* buffer, CInetMsg* response,
                              const uint8_t* data, unsigned bytes, unsigned flags);

// What an error code of OnHttpError means, for log lines ("timed out").
const char* HttpErrorText(int32_t code);

// A request fails with HTTP_ERROR_TIMEOUT when neither it nor (while it is
// queued) any connection made progress for this long. Default
// HTTP_DEFAULT_TIMEOUT_MS.
void HttpRequestSetTimeout(uint32_t milliseconds);
// Connections that exist (also those closing).
unsigned HttpRequestGetConnectionCount();

