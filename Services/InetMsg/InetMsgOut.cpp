#include "Services/InetMsg/InetMsgOut.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/InetMsg/InetUri.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr unsigned kInetOutBodyChunk = 50000;

unsigned InetOutBytes(const char* text, int bytes) {
    return bytes < 0 ? unsigned(strlen(text)) : unsigned(bytes);
}

const char* InetOutDefaultReason(unsigned code) {
    if (code < 200)
        return "Informational";
    if (code < 300)
        return "OK";
    if (code < 400)
        return "Redirection";
    if (code < 500)
        return "Bad Request";
    return "Server Error";
}

}  // namespace

void InetWriteToken(unsigned bytes, const char* text, uint8_t classMask, CChunkedBuffer* buffer) {
    if (!InetHeaderTextIs(text, bytes, classMask)) {
        LogMsg(LOG_SEVERITY_ERROR, "InetMsgOut: invalid header text, %.*s", int(bytes), text);
        return;
    }
    buffer->Append(text, int(bytes));
}

void InetWriteValue(CChunkedBuffer* buffer, const char* specials, const char* text, unsigned bytes) {
    const EInetQuoting quoting = InetValueQuoting(specials, text, bytes);
    if (quoting == INET_QUOTE_UNQUOTABLE)
        LogMsg(LOG_SEVERITY_ERROR, "InetMsgOut: unquotable content, %.*s", int(bytes), text);
    if (quoting != INET_QUOTE_NEEDED) {
        char out[2];
        const unsigned written = quoting == INET_QUOTE_NONE ? bytes : InetQuoteValue(out, quoting, text, bytes);
        buffer->Append(quoting == INET_QUOTE_NONE ? text : out, int(written));
        return;
    }
    TFArray<char> quoted;
    quoted.SetCount(InetQuoteValue(nullptr, quoting, text, bytes));
    buffer->Append(quoted.Ptr(), int(InetQuoteValue(quoted.Ptr(), quoting, text, bytes)));
}

CInetMsgOut::CInetMsgOut(unsigned options)
    : CXBuilderBase(sizeof(m_bodyMemory), m_bodyMemory, kInetOutBodyChunk),
      m_flags(options & INET_OUT_HTTP ? unsigned(HTTP_MARK) : 0u),
      m_head(ChunkedBufferCreateIn(sizeof(m_headMemory), m_headMemory, 0)) {}

CInetMsgOut::CInetMsgOut(CInetMsg* message, unsigned options) : CInetMsgOut(options) {
    m_source = message;
    if (message->HasFreshBody()) {
        m_contentLength = unsigned(message->GetContentLength());
        m_rawBody = message->GetFreshBody();
        m_flags |= STARTLINE_MARK | HEADER_END_MARK | FORWARD_MARK | RAW_BODY_MARK |
            (message->IsRequest() ? unsigned(REQUEST_MARK) : 0u);
        m_headState = HEAD_HEADER;
        if (message->GetRawHead() && message->IsHttp() == IsHttp())
            return;
        m_flags &= ~(STARTLINE_MARK | REQUEST_MARK | HEADER_END_MARK | FORWARD_MARK);
    } else if (const uint8_t* body = message->GetBody()) {
        PutText(reinterpret_cast<const char*>(body), int(message->GetBodyBytes()));
    } else if (const RapidXml::IXElem* xml = message->GetXml()) {
        WriteElement(xml);
    }
    RenderMessage(message);
}

CInetMsgOut::~CInetMsgOut() {
    ChunkedBufferDestroy(m_head);
}

void CInetMsgOut::RenderMessage(CInetMsg* message) {
    if (!m_head->Bytes()) {
        m_headState = HEAD_STARTLINE;
        if (message->IsRequest())
            StartRequest(message->GetMethod(), message->GetUri(), message->GetVersion());
        else
            StartStatus(message->GetStatusCode(), message->GetReason(), message->GetVersion());
    }
    for (CInetMsg::Header* header = message->GetFirstHeader(); header; header = header->GetNext()) {
        BeginHeader(header->GetName(), int(header->GetNameBytes()));
        for (CInetMsg::HeaderValue* value = header->GetFirstValue(); value; value = value->GetNext())
            AddValue(value->GetText(), int(value->GetBytes()));
        EndHeader();
    }
    if (message->GetTxnId()) {
        if (message->IsReply())
            SetReplyTxn(message->GetTxnId(), message->IsFinalReply(), message->GetReplyNumber());
        else
            SetRequestTxn(message->GetTxnId(), message->GetTimeout());
    }
    EndHead();
}

// A forwarding builder becomes a re-rendering one.
void CInetMsgOut::Rerender() {
    m_flags &= ~(STARTLINE_MARK | REQUEST_MARK | HEADER_END_MARK | FORWARD_MARK);
    m_head->Clear();
    RenderMessage(m_source);
}

void CInetMsgOut::StartRequest(const char* method, const char* uri, const char* version) {
    ASSERT(m_headState == HEAD_STARTLINE);
    if (!version)
        version = IsHttp() ? "HTTP/1.1" : "STS/1.0";
    m_head->AppendString(method);
    m_head->AppendByte(' ');
    m_head->AppendString(uri);
    m_head->AppendByte(' ');
    m_head->AppendString(version);
    WriteText("\r\n", 2);
    m_flags |= STARTLINE_MARK | REQUEST_MARK;
    m_headState = HEAD_HEADER;
}

void CInetMsgOut::SetRequest(const char* command, const char* protocol) {
    char uri[MAX_REQUEST_URI + 1];
    unsigned length = 0;
    for (const char* part : {protocol, command}) {
        char escaped[3];
        if (length < MAX_REQUEST_URI)
            uri[length++] = '/';
        for (const char* text = part; *text; ++text) {
            const unsigned bytes = InetPathEscapeByte(uint8_t(*text), escaped);
            if (length + bytes > MAX_REQUEST_URI)
                break;
            memcpy(uri + length, escaped, bytes);
            length += bytes;
        }
    }
    uri[length] = 0;
    StartRequest(IsHttp() ? "POST" : "P", uri, nullptr);
}

void CInetMsgOut::StartStatus(unsigned code, const char* reason, const char* version) {
    ASSERT(m_headState == HEAD_STARTLINE);
    ASSERTMSG((100 <= code && code <= 999) || !IsHttp(), "100 <= code && code <= 999 || !IsHttp()");
    if (!version)
        version = IsHttp() ? "HTTP/1.1" : "STS/1.0";
    char line[32];
    const int length = snprintf(line, sizeof(line), " %u ", code);
    m_head->AppendString(version);
    WriteText(line, unsigned(length));
    m_head->AppendString(reason ? reason : InetOutDefaultReason(code));
    WriteText("\r\n", 2);
    m_flags |= STARTLINE_MARK;
    m_headState = HEAD_HEADER;
}

void CInetMsgOut::WriteToken(const char* text, unsigned bytes, uint8_t classMask) {
    InetWriteToken(bytes, text, classMask, m_head);
}

void CInetMsgOut::WriteValue(const char* specials, const char* text, unsigned bytes) {
    InetWriteValue(m_head, specials, text, bytes);
}

// Cuts the blank line off a finished head so that a header can follow.
void CInetMsgOut::ReopenHead() {
    if (m_flags & FORWARD_MARK)
        Rerender();
    m_head->Truncate(m_head->Bytes() - 2);
    m_flags &= ~HEADER_END_MARK;
    m_headWasFinished = true;
}

void CInetMsgOut::BeginHeader(const char* name, int nameBytes) {
    ASSERT(m_headState == HEAD_HEADER);
    ASSERTMSG(!m_headerDef, "m_headerDef == 0");
    const unsigned bytes = InetOutBytes(name, nameBytes);
    m_headWasFinished = false;
    if (m_flags & HEADER_END_MARK)
        ReopenHead();
    const InetHeaderDef* def = InetHeaderDefFind(name, bytes);
    m_headerStart = m_head->Bytes();
    if (IsHttp() && def->name)
        m_head->AppendString(def->name);
    else
        WriteToken(name, bytes, INET_CLASS_NAME);
    WriteText(": ", IsHttp() ? 2 : 1);
    m_headState = HEAD_FIRST_VALUE;
    m_headerDef = def;
    if (def->letter == INET_CONTENT_LENGTH) {
        ASSERT(!m_lenPos);
        m_lenPos = m_headerStart;
    } else if (def->letter == INET_SUBJECT) {
        ASSERT(!m_txnValuePos);
        m_txnValuePos = m_head->Bytes();
    }
}

// Opens the next value of the open header; false without one.
bool CInetMsgOut::BeginValue() {
    ASSERT(m_headState == HEAD_FIRST_VALUE || m_headState == HEAD_VALUE);
    ASSERT(m_headerDef != 0);
    if (!m_headerDef)
        return false;
    if (m_headState == HEAD_VALUE) {
        ASSERT(m_headerDef->type == TYP_MULTI);
        m_head->AppendByte(',');
    }
    m_headState = HEAD_VALUE;
    return true;
}

void CInetMsgOut::AddValue(const char* text, int bytes) {
    if (!BeginValue())
        return;
    const unsigned length = InetOutBytes(text, bytes);
    if (m_headerDef->type == TYP_MULTI) {
        WriteValue(",", text, length);
        return;
    }
    if (m_headerDef->type == TYP_LENGTH)
        m_contentLength = unsigned(strtoul(text, nullptr, 10));
    WriteToken(text, length, INET_CLASS_VALUE);
}

void CInetMsgOut::AddValueInt(int number) {
    char text[16];
    AddValue(text, snprintf(text, sizeof(text), "%d", number));
}

void CInetMsgOut::AddValueQuoted(const char* text, int bytes) {
    if (BeginValue())
        WriteValue(",;", text, InetOutBytes(text, bytes));
}

void CInetMsgOut::AddParam(const char* name, const char* value, int nameBytes, int valueBytes) {
    ASSERT(m_headerDef && (m_headerDef->type == TYP_MULTI || m_headerDef->type == TYP_SINGLE));
    ASSERT(m_headState == HEAD_VALUE);
    m_head->AppendByte(';');
    WriteToken(name, InetOutBytes(name, nameBytes), INET_CLASS_PARAM_NAME);
    if (!value)
        return;
    m_head->AppendByte('=');
    WriteValue(",;", value, InetOutBytes(value, valueBytes));
}

void CInetMsgOut::EndHeader() {
    ASSERT(m_headState == HEAD_FIRST_VALUE || m_headState == HEAD_VALUE);
    ASSERT(m_headerDef != 0);
    if (!m_headerDef)
        return;
    if (m_headState == HEAD_FIRST_VALUE) {
        m_head->Truncate(m_headerStart);
        if (m_headerDef->letter == INET_CONTENT_LENGTH)
            m_lenPos = 0;
        else if (m_headerDef->letter == INET_SUBJECT)
            m_txnValuePos = 0;
    } else {
        if (m_headerDef->type == TYP_TXN) {
            ASSERT(m_txnValuePos);
            m_txnValueBytes = m_head->Bytes() - m_txnValuePos;
        }
        SetPresence(m_headerDef->letter);
        WriteText("\r\n", 2);
        if (m_headerDef->type == TYP_LENGTH) {
            ASSERT(m_lenPos);
            m_lenBytes = m_head->Bytes() - m_lenPos;
        }
    }
    if (m_headWasFinished) {
        WriteText("\r\n", 2);
        m_flags |= HEADER_END_MARK;
        m_headWasFinished = false;
    }
    m_headerDef = nullptr;
    m_headState = HEAD_HEADER;
}

void CInetMsgOut::AddHeader(const char* name, const char* value, int nameBytes, int valueBytes) {
    BeginHeader(name, nameBytes);
    AddValue(value, valueBytes);
    EndHeader();
}

void CInetMsgOut::AddHeaderInt(char id, int number) {
    BeginHeader(id);
    AddValueInt(number);
    EndHeader();
}

void CInetMsgOut::WriteTxnValue(uint32_t txnId, const char* tail) {
    ASSERT(m_headState == HEAD_HEADER);
    char text[64];
    const int length = txnId ? snprintf(text, sizeof(text), "%u%s", txnId, tail) : 0;
    if (!m_txnValuePos) {
        BeginHeader(INET_SUBJECT);
        AddValue(text, length);
        EndHeader();
        return;
    }
    if (m_flags & FORWARD_MARK)
        Rerender();
    m_head->Replace(m_txnValuePos, m_txnValueBytes, text, unsigned(length));
    if (m_lenPos > m_txnValuePos)
        m_lenPos = m_lenPos + unsigned(length) - m_txnValueBytes;
    m_txnValueBytes = unsigned(length);
}

void CInetMsgOut::SetRequestTxn(uint32_t txnId, uint32_t timeout) {
    char tail[32] = "";
    if (timeout)
        snprintf(tail, sizeof(tail), ";timeout=%u", timeout);
    WriteTxnValue(txnId, tail);
}

void CInetMsgOut::SetReplyTxn(uint32_t txnId, bool final, uint32_t replyNumber) {
    char tail[32];
    if (replyNumber)
        snprintf(tail, sizeof(tail), "%c%u", final ? 'R' : 'r', replyNumber);
    else
        snprintf(tail, sizeof(tail), "%c", final ? 'R' : 'r');
    WriteTxnValue(txnId, tail);
}

void CInetMsgOut::SetContentRange(uint64_t first, uint64_t last, uint64_t total) {
    ASSERTMSG(!HasHeader(INET_CONTENT_RANGE), "!out->HasHeader(INET_CONTENT_RANGE)");
    char text[80];
    const int length = snprintf(text, sizeof(text), "bytes %" PRIu64 "-%" PRIu64 "/%" PRIu64, first, last, total);
    AddHeader(INET_CONTENT_RANGE, text, length);
}

void CInetMsgOut::CopyHead(CInetMsgOut* source) {
    if (source->m_flags & FORWARD_MARK)
        source->Rerender();
    m_head->Clear();
    m_head->InsertBuffer(0, *source->m_head);
    m_headState = source->m_headState;
    m_headerDef = source->m_headerDef;
    m_flags = (source->m_flags & ~RAW_BODY_MARK) | (m_flags & RAW_BODY_MARK);
    m_presence = source->m_presence;
    m_headerStart = source->m_headerStart;
    m_headWasFinished = source->m_headWasFinished;
    m_txnValuePos = source->m_txnValuePos;
    m_txnValueBytes = source->m_txnValueBytes;
    m_lenPos = source->m_lenPos;
    m_lenBytes = source->m_lenBytes;
    if (!m_lenPos)
        return;
    m_head->Erase(m_lenPos, m_lenBytes);
    if (m_txnValuePos > m_lenPos)
        m_txnValuePos -= m_lenBytes;
    m_presence &= ~(1u << (INET_CONTENT_LENGTH - 'a'));
    m_lenPos = m_lenBytes = 0;
}

void CInetMsgOut::EndHead() {
    ASSERT(m_headState == HEAD_HEADER);
    if (!(m_flags & FORWARD_MARK)) {
        bool due = !m_lenPos;
        if (!(m_flags & RAW_BODY_MARK)) {
            const unsigned count = BodyBytes();
            if (due)
                m_contentLength = count;
            else
                ASSERT(m_contentLength == count);
        }
        if (due)
            AddHeaderInt(INET_CONTENT_LENGTH, int(m_contentLength));
    }
    if (!(m_flags & HEADER_END_MARK)) {
        WriteText("\r\n", 2);
        m_flags |= HEADER_END_MARK;
    }
}

const ChunkedBufferPiece* CInetMsgOut::GetFirstChunk(unsigned* countOut) {
    ASSERT(m_flags & HEADER_END_MARK);
    ChunkedBufferPiece raw[2] = {};
    unsigned rawCount = 0;
    if (m_flags & FORWARD_MARK) {
        if (m_source->GetRawMessage()) {
            raw[rawCount++] = {m_source->GetTotalBytes(), m_source->GetRawMessage()};
        } else {
            raw[rawCount++] = {HeaderBytes(), m_source->GetRawHead()};
            raw[rawCount++] = {m_contentLength, m_rawBody};
        }
        return JoinPieces(false, raw, rawCount, countOut);
    }
    if (m_flags & RAW_BODY_MARK) {
        raw[rawCount++] = {m_contentLength, m_rawBody};
        return JoinPieces(true, raw, rawCount, countOut);
    }
    ASSERT(m_contentLength == CXBuilderBase::Bytes());
    unsigned bodyCount = 0;
    const ChunkedBufferPiece* body = CXBuilderBase::GetFirstChunk(&bodyCount);
    return JoinPieces(true, body, bodyCount, countOut);
}

// The head's pieces (when withHead) and the non-empty others, as one array
// built in the head buffer's spare room; valid until the head is written.
const ChunkedBufferPiece* CInetMsgOut::JoinPieces(bool withHead, const ChunkedBufferPiece* others,
                                                  unsigned otherCount, unsigned* countOut) {
    constexpr unsigned kPieceBytes = sizeof(ChunkedBufferPiece);
    const unsigned headBytes = m_head->Bytes();
    unsigned headCount = 0;
    if (withHead)
        m_head->GetChunkList(&headCount, 0, headBytes);
    m_head->Align(alignof(ChunkedBufferPiece));
    const unsigned arrayStart = m_head->Bytes();
    const ChunkedBufferPiece blank{};
    for (unsigned i = 0; i < headCount; ++i)
        m_head->Append(&blank, kPieceBytes);
    if (headCount) {
        // The head's own list is built past the room reserved for it.
        const ChunkedBufferPiece* head = m_head->GetChunkList(&headCount, 0, headBytes);
        m_head->Replace(arrayStart, headCount * kPieceBytes, head, headCount * kPieceBytes);
    }
    unsigned count = headCount;
    for (unsigned i = 0; i < otherCount; ++i) {
        if (!others[i].length)
            continue;
        m_head->Append(&others[i], kPieceBytes);
        ++count;
    }
    const auto* list = reinterpret_cast<const ChunkedBufferPiece*>(
        m_head->GetContiguous(arrayStart, count * kPieceBytes, headBytes));
    m_head->Truncate(headBytes);
    *countOut = count;
    return list;
}

unsigned CInetMsgOut::Bytes() const {
    if (m_flags & FORWARD_MARK)
        return m_source->GetTotalBytes();
    return m_head->Bytes() + ((m_flags & HEADER_END_MARK) ? m_contentLength : BodyBytes());
}

unsigned CInetMsgOut::HeaderBytes() const {
    if (m_flags & FORWARD_MARK)
        return m_source->GetTotalBytes() - m_contentLength;
    return m_head->Bytes();
}

unsigned CInetMsgOut::ReadMessage(void* dest, unsigned offset, unsigned bytes) {
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = GetFirstChunk(&count);
    unsigned copied = 0;
    for (unsigned i = 0; i < count && copied < bytes; ++i) {
        if (offset >= pieces[i].length) {
            offset -= pieces[i].length;
            continue;
        }
        const unsigned take = std::min(pieces[i].length - offset, bytes - copied);
        memcpy(static_cast<uint8_t*>(dest) + copied, pieces[i].data + offset, take);
        copied += take;
        offset = 0;
    }
    return copied;
}

bool CInetMsgOut::CheckSize(bool* nearLimit) const {
    const unsigned head = HeaderBytes();
    const unsigned body = Bytes() - head;
    const bool fits = head <= MAX_HEAD_BYTES && body <= MAX_BODY_BYTES;
    if (nearLimit)
        *nearLimit = fits && (head > MAX_HEAD_BYTES * 9 / 10 || body > MAX_BODY_BYTES * 9 / 10);
    return fits;
}

void CInetMsgOut::Clear() {
    CXBuilderBase::Clear();
    m_head->Clear();
    m_source = nullptr;
    m_rawBody = nullptr;
    m_headState = HEAD_STARTLINE;
    m_headerDef = nullptr;
    m_flags &= HTTP_MARK;
    m_presence = 0;
    m_contentLength = 0;
    m_headerStart = m_txnValuePos = m_txnValueBytes = m_lenPos = m_lenBytes = 0;
    m_headWasFinished = false;
}

void CInetMsgOut::SetPresence(char id) {
    if (id >= 'a' && id <= 'z')
        m_presence |= 1u << (id - 'a');
}

bool CInetMsgOut::HasHeader(char id) const {
    return id >= 'a' && id <= 'z' && (m_presence & (1u << (id - 'a')));
}
