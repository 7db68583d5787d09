#pragma once
// Reads one HTTP response after another from the bytes of a connection:
// the head through the message scanner, then the body by Content-Length or
// in chunks, handed to the request's owner piece by piece.

#include "Services/HttpRequest/HttpRequest.h"
#include "Services/InetMsg/InetChunkSize.h"

#include <cstdint>

class CHttpResponseReader {
public:
    enum EResult { HTTP_READ_MORE, HTTP_READ_DONE, HTTP_READ_ERROR };

    // response is the message the heads are read into (kept by the caller).
    explicit CHttpResponseReader(CInetMsg* response) : m_response(response) {}

    // Consumes bytes of the current response; *used counts them. DONE when
    // the owner has had the last piece (the rest belongs to the next
    // response; call Reset first). ERROR (logged) on a malformed response.
    EResult Feed(IHttpRequestNotify* owner, CChunkedBuffer* buffer, uint8_t* data, unsigned bytes,
                 unsigned* used);
    // After DONE: the server asked to close the connection.
    bool WantsClose() const;
    // Forgets the response and the body limit.
    void Reset();
    // A body that would pass bytes is an ERROR (IsTooLarge) before any byte
    // past the limit reaches the owner.
    void SetBodyLimit(uint64_t bytes) { m_bodyLimit = bytes; }
    // After ERROR: the body passed the limit.
    bool IsTooLarge() const { return m_tooLarge; }

private:
    enum State : uint8_t {
        STATE_HEAD,
        STATE_BODY,
        STATE_CHUNK_SIZE,
        STATE_CHUNK_DATA,
        STATE_CHUNK_CR,
        STATE_CHUNK_LF,
        STATE_TRAILER_START,
        STATE_TRAILER_LINE,
        STATE_TRAILER_LF,
        STATE_END_LF,
        STATE_DONE,
    };

    // Each step consumes at least one byte and answers false on an error.
    bool StepHead(IHttpRequestNotify* owner, CChunkedBuffer* buffer, uint8_t* data, unsigned bytes,
                  unsigned* used);
    void StepBody(IHttpRequestNotify* owner, CChunkedBuffer* buffer, const uint8_t* data,
                  unsigned bytes, unsigned* used);
    bool StepChunkSize(const uint8_t* data, unsigned bytes, unsigned* used);
    void StepChunkData(IHttpRequestNotify* owner, CChunkedBuffer* buffer, const uint8_t* data,
                       unsigned bytes, unsigned* used);
    bool StepFraming(IHttpRequestNotify* owner, CChunkedBuffer* buffer, uint8_t byte);
    // Counts bytes more of the body; false (logged) past the limit.
    bool AdmitBody(uint64_t bytes);
    // Hands the last piece over; flags besides HTTP_DATA_LAST.
    void Finish(IHttpRequestNotify* owner, CChunkedBuffer* buffer, const uint8_t* data, unsigned bytes,
                unsigned flags);

    CInetMsg* m_response;
    State m_state = STATE_HEAD;
    uint32_t m_remaining = 0;
    uint64_t m_bodyBytes = 0;  // announced so far
    uint64_t m_bodyLimit = HTTP_BODY_UNLIMITED;
    bool m_tooLarge = false;
    CInetChunkSizeReader m_chunkSize;
};
