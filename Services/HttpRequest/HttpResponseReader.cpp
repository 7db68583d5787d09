/*
 * Turns the bytes of a connection into calls on a request's owner, with a state machine that can
 * pause after any byte. Feed hands the unread bytes to the step for the current state until the
 * response is done, a step fails or the bytes run out. The head leads either to a body of known
 * length or to a cycle of chunk size, data and line end that closes with the trailer. Both paths
 * count down m_remaining and pass each announced size through AdmitBody before its data. Reset
 * also drops the body limit, so it must be set again for each response.
 */
#include "Services/HttpRequest/HttpResponseReader.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>

namespace {

// The first part of the response's last Transfer-Encoding value is
// "chunked".
bool HttpReaderIsChunked(CInetMsg* response) {
    IInetHeader* header = response->FindHeader(INET_TRANSFER_ENCODING);
    IInetValue* value = header ? header->GetLastValue() : nullptr;
    const IInetPart* part = value ? response->GetValuePart(value, nullptr) : nullptr;
    return part && part->GetValue() && StrCmpI(part->GetValue(), "chunked") == 0;
}

// Always false, so that a check can be written as a condition or this call.
bool HttpReaderFail(const char* text) {
    LogMsg(LOG_SEVERITY_ERROR, "%s", text);
    return false;
}

}  // namespace

void CHttpResponseReader::Reset() {
    // Clears the head as well, so WantsClose has to be asked before the reset.
    m_response->Reset();
    m_state = STATE_HEAD;
    m_remaining = 0;
    m_bodyBytes = 0;
    m_bodyLimit = HTTP_BODY_UNLIMITED;
    m_tooLarge = false;
    m_chunkSize.Reset();
}

bool CHttpResponseReader::AdmitBody(uint64_t bytes) {
    // Counts sizes when they are announced, not when they arrive. With chunks of 30, 30, 30 and
    // 10, a limit of 100 admits all four, while a limit of 99 refuses the last.
    m_bodyBytes += bytes;
    if (m_bodyBytes <= m_bodyLimit)
        return true;
    m_tooLarge = true;
    LogMsg(LOG_SEVERITY_ERROR, "HTTP - response body larger than %llu bytes",
           static_cast<unsigned long long>(m_bodyLimit));
    return false;
}

// "Connection: close", or an HTTP/1.0 reply without "Connection: keep-alive"
// (such a server closes after the reply).
bool CHttpResponseReader::WantsClose() const {
    IInetHeader* header = m_response->FindHeader("Connection");
    bool keepAlive = false;
    // A close wins even after a keep-alive, so keep-alive is only noted and the search goes on.
    for (IInetValue* value = header ? header->GetFirstValue() : nullptr; value; value = value->GetNext()) {
        if (value->GetBytes() == 5 && memcmp(value->GetText(), "close", 5) == 0)
            return true;
        keepAlive = keepAlive || StrCmpI(value->GetText(), "keep-alive") == 0;
    }
    return m_response->GetVersionMajor() == 1 && m_response->GetVersionMinor() == 0 && !keepAlive;
}

CHttpResponseReader::EResult CHttpResponseReader::Feed(IHttpRequestNotify* owner, CChunkedBuffer* buffer,
                                                       uint8_t* data, unsigned bytes, unsigned* used) {
    *used = 0;
    while (*used < bytes && m_state != STATE_DONE) {
        uint8_t* piece = data + *used;
        const unsigned left = bytes - *used;
        unsigned step = 0;
        bool ok = true;
        switch (m_state) {
        case STATE_HEAD:
            ok = StepHead(owner, buffer, piece, left, &step);
            break;
        case STATE_BODY:
            StepBody(owner, buffer, piece, left, &step);
            break;
        case STATE_CHUNK_SIZE:
            ok = StepChunkSize(piece, left, &step);
            break;
        case STATE_CHUNK_DATA:
            StepChunkData(owner, buffer, piece, left, &step);
            break;
        default:
            // The remaining states each judge a single byte, so a line end split between two reads
            // needs no special care.
            ok = StepFraming(owner, buffer, *piece);
            step = 1;
            break;
        }
        if (!ok)
            return HTTP_READ_ERROR;
        // A step that used nothing would make this loop run forever.
        ASSERT(step > 0 && "used");
        *used += step;
    }
    return m_state == STATE_DONE ? HTTP_READ_DONE : HTTP_READ_MORE;
}

bool CHttpResponseReader::StepHead(IHttpRequestNotify* owner, CChunkedBuffer* buffer, uint8_t* data,
                                   unsigned bytes, unsigned* used) {
    bool complete = false;
    if (!m_response->ParseHead(&complete, used, data, bytes)) {
        const char* error = m_response->GetError();
        LogMsg(LOG_SEVERITY_ERROR, "Invalid HTTP response from server [%s]", error ? error : "");
        return false;
    }
    // A head split over several reads stays in STATE_HEAD and continues with the next bytes.
    if (!complete)
        return true;
    // Tested first, so a chunked response ignores any Content-Length.
    if (HttpReaderIsChunked(m_response)) {
        m_state = STATE_CHUNK_SIZE;
        m_chunkSize.Reset();
    } else {
        m_state = STATE_BODY;
        // A negative length becomes 0; cast directly, -1 would turn into 4294967295 bytes to wait
        // for.
        m_remaining = uint32_t(std::max(m_response->GetContentLength(), 0));
        if (!AdmitBody(m_remaining))
            return false;
    }
    // An empty body must finish here, as StepBody would wait for bytes that need not come.
    if (m_state == STATE_BODY && m_remaining == 0)
        Finish(owner, buffer, nullptr, 0, HTTP_DATA_FIRST);
    else
        owner->OnHttpData(buffer, m_response, nullptr, 0, HTTP_DATA_FIRST);
    return true;
}

void CHttpResponseReader::Finish(IHttpRequestNotify* owner, CChunkedBuffer* buffer, const uint8_t* data,
                                 unsigned bytes, unsigned flags) {
    m_state = STATE_DONE;
    owner->OnHttpData(buffer, m_response, data, bytes, flags | HTTP_DATA_LAST);
}

void CHttpResponseReader::StepBody(IHttpRequestNotify* owner, CChunkedBuffer* buffer, const uint8_t* data,
                                   unsigned bytes, unsigned* used) {
    *used = std::min(bytes, m_remaining);
    // With 1000 left and two reads of 600, the first leaves 400; the second uses 400 and finishes,
    // and its other 200 stay unused for the next response.
    m_remaining -= *used;
    if (m_remaining)
        owner->OnHttpData(buffer, m_response, data, *used, 0);
    else
        Finish(owner, buffer, data, *used, 0);
}

bool CHttpResponseReader::StepChunkSize(const uint8_t* data, unsigned bytes, unsigned* used) {
    const CInetChunkSizeReader::EResult result = m_chunkSize.Feed(data, bytes, used);
    if (result == CInetChunkSizeReader::CHUNK_SIZE_ERROR)
        return HttpReaderFail(m_chunkSize.GetError());
    if (result == CInetChunkSizeReader::CHUNK_SIZE_DONE) {
        m_remaining = m_chunkSize.GetSize();
        if (!AdmitBody(m_remaining))
            return false;
        // Size 0 marks the last chunk, so STATE_CHUNK_DATA is entered only with data to read.
        m_state = m_remaining ? STATE_CHUNK_DATA : STATE_TRAILER_START;
    }
    return true;
}

void CHttpResponseReader::StepChunkData(IHttpRequestNotify* owner, CChunkedBuffer* buffer,
                                        const uint8_t* data, unsigned bytes, unsigned* used) {
    *used = std::min(bytes, m_remaining);
    m_remaining -= *used;
    // Never flagged last, even for the final data, because only a later zero-size chunk shows that
    // the body is over.
    owner->OnHttpData(buffer, m_response, data, *used, 0);
    if (!m_remaining)
        m_state = STATE_CHUNK_CR;
}

// The CR LF after a chunk's data and the trailer lines after the last chunk.
bool CHttpResponseReader::StepFraming(IHttpRequestNotify* owner, CChunkedBuffer* buffer, uint8_t byte) {
    switch (m_state) {
    case STATE_CHUNK_CR:
        m_state = STATE_CHUNK_LF;
        return byte == '\r' || HttpReaderFail("HTTP - invalid chunk data");
    case STATE_CHUNK_LF:
        m_state = STATE_CHUNK_SIZE;
        m_chunkSize.Reset();
        return byte == '\n' || HttpReaderFail("HTTP - invalid chunk data");
    case STATE_TRAILER_START:
        // A CR at the start of a line means the empty line that ends the response. Any other byte
        // starts a trailer line, which is skipped without reaching the owner: after "A: b" and its
        // CR LF, the state is back here.
        m_state = byte == '\r' ? STATE_END_LF : STATE_TRAILER_LINE;
        return true;
    case STATE_TRAILER_LINE:
        if (byte == '\r')
            m_state = STATE_TRAILER_LF;
        return true;
    case STATE_TRAILER_LF:
        m_state = STATE_TRAILER_START;
        return byte == '\n' || HttpReaderFail("HTTP - invalid chunk trailer");
    default:  // STATE_END_LF
        if (byte != '\n')
            return HttpReaderFail("HTTP - invalid chunk trailer");
        // The chunked body's end is a call of its own, with null data and 0 bytes.
        Finish(owner, buffer, nullptr, 0, 0);
        return true;
    }
}
