// The incremental parser: head scanner, head parse and body step.
#include "Services/InetMsg/InetMsg.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Services/InetMsg/InetMsgOut.h"
#include "Services/InetMsg/InetUri.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr unsigned kInetErrorSnippet = 50;

bool InetIsBlank(uint8_t byte) {
    return byte == ' ' || byte == '\t';
}

// Reads decimal digits at head[*pos], saturating at limit.
uint32_t InetReadDigits(const uint8_t* head, unsigned* pos, uint32_t limit) {
    uint64_t value = 0;
    while (head[*pos] >= '0' && head[*pos] <= '9') {
        value = value * 10 + unsigned(head[*pos] - '0');
        if (value > limit)
            value = limit;
        ++*pos;
    }
    return uint32_t(value);
}

}  // namespace

// Reads the parts of one head: a cursor over bytes that end with the blank
// line, in which every CR is followed by LF.
class CInetMsg::CHeadReader {
public:
    CHeadReader(CInetMsg* msg, uint8_t* head, unsigned bytes) : m_msg(msg), m_head(head), m_bytes(bytes) {}

    bool Run();

private:
    bool Fail(unsigned check, unsigned at) { return m_msg->Fail(check, at, m_head, at + 1); }
    void SkipBlanks() {
        while (InetIsBlank(m_head[m_pos]))
            ++m_pos;
    }
    unsigned LineEnd(unsigned from) const {
        return unsigned(static_cast<const uint8_t*>(memchr(m_head + from, '\r', m_bytes - from)) - m_head);
    }
    unsigned ReadVersion(unsigned at);
    bool ReadStatusLine(unsigned versionBytes);
    bool ReadRequestLine();
    bool ReadPath();
    bool ReadSegment();
    bool ReadTail(const char* stops, unsigned crCheck, unsigned lengthCheck, const char** out);
    bool ReadHeader();
    bool ReadLength(unsigned lineEnd);
    bool ReadTxn(unsigned lineEnd);
    void ReadTxnParams(unsigned lineEnd);
    bool ReadMulti(Header* header, unsigned lineEnd);
    bool ReadQuotedItem(Header* header, unsigned lineEnd, bool* stored);

    CInetMsg* m_msg;
    uint8_t* m_head;
    unsigned m_bytes;
    unsigned m_pos = 0;
    unsigned m_uriStart = 0;
    bool m_seenLength = false;
    bool m_lastDropped = false;
};

// The version text at `at` ("STS/1.0" or "HTTP/1.<minor>"); answers its
// length, 0 when there is none.
unsigned CInetMsg::CHeadReader::ReadVersion(unsigned at) {
    const char* text = reinterpret_cast<const char*>(m_head + at);
    const unsigned left = m_bytes - at;
    unsigned length = 0;
    if (left >= 7 && memcmp(text, "STS/1.0", 7) == 0) {
        m_msg->m_versionMajor = 1;
        m_msg->m_versionMinor = 0;
        length = 7;
    } else if (left >= 5 && memcmp(text, "HTTP/", 5) == 0) {
        unsigned pos = at + 5;
        const unsigned start = pos;
        if (InetReadDigits(m_head, &pos, 0xFFFF) != 1 || pos == start || m_head[pos] != '.')
            return 0;
        const unsigned minorStart = ++pos;
        m_msg->m_versionMinor = InetReadDigits(m_head, &pos, 0xFFFF);
        if (pos == minorStart)
            return 0;
        m_msg->m_versionMajor = 1;
        length = pos - at;
    }
    if (length)
        m_msg->m_version = m_msg->CopyText(text, length);
    return length;
}

bool CInetMsg::CHeadReader::Run() {
    const unsigned versionBytes = ReadVersion(0);
    if (!(versionBytes ? ReadStatusLine(versionBytes) : ReadRequestLine()))
        return false;
    while (m_head[m_pos] != '\r')
        if (!ReadHeader())
            return false;
    if (m_msg->m_contentLength < 0 || (m_msg->IsHttp() && m_msg->HasHeader(INET_TRANSFER_ENCODING)))
        m_msg->m_contentLength = 0;
    return true;
}

bool CInetMsg::CHeadReader::ReadStatusLine(unsigned versionBytes) {
    m_pos = versionBytes;
    if (m_head[m_pos] != ' ')
        return Fail(1464, m_pos);
    ++m_pos;
    m_msg->m_statusCode = InetReadDigits(m_head, &m_pos, 0xFFFFFFFFu);
    if (m_msg->IsHttp() && (m_msg->m_statusCode < 100 || m_msg->m_statusCode > 999))
        return Fail(1470, m_pos);
    if (m_head[m_pos] != ' ')
        return Fail(1472, m_pos);
    ++m_pos;
    const unsigned end = LineEnd(m_pos);
    if (end >= MAX_STATUS_LINE)
        return Fail(1479, end);
    m_msg->m_reason = m_msg->CopyText(reinterpret_cast<const char*>(m_head + m_pos), end - m_pos);
    m_pos = end + 2;
    return true;
}

bool CInetMsg::CHeadReader::ReadRequestLine() {
    while (m_head[m_pos] >= 'A' && m_head[m_pos] <= 'Z')
        ++m_pos;
    if (m_head[m_pos] != ' ')
        return Fail(1493, m_pos);
    if (m_pos > MAX_METHOD_CHARS)
        return Fail(1496, m_pos);
    m_msg->m_method = m_msg->CopyText(reinterpret_cast<const char*>(m_head), m_pos);
    ++m_pos;
    if (m_head[m_pos] != '/')
        return Fail(1499, m_pos);
    if (!ReadPath())
        return false;
    if (m_head[m_pos] == '?' && !ReadTail(" #", 1568, 1572, &m_msg->m_query))
        return false;
    if (m_head[m_pos] == '#' && !ReadTail(" ", 1580, 1584, &m_msg->m_fragment))
        return false;
    ++m_pos;  // the separating byte
    const unsigned versionBytes = ReadVersion(m_pos);
    if (!versionBytes)
        return Fail(1591, m_pos);
    m_pos += versionBytes;
    if (m_head[m_pos] != '\r' || m_head[m_pos + 1] != '\n')
        return Fail(1593, m_pos);
    m_pos += 2;
    return true;
}

bool CInetMsg::CHeadReader::ReadPath() {
    m_uriStart = m_pos;
    const unsigned lineEnd = LineEnd(m_pos);
    unsigned slashes = 0;
    for (unsigned i = m_pos; i < lineEnd; ++i)
        slashes += m_head[i] == '/';
    m_msg->m_segments = static_cast<const char**>(m_msg->m_heap.Alloc((slashes + 1) * sizeof(char*), false, alignof(char*)));
    m_msg->m_segmentCount = 0;
    while (m_head[m_pos] == '/') {
        ++m_pos;
        if (!ReadSegment())
            return false;
    }
    if (!m_msg->m_segmentCount || m_lastDropped)
        m_msg->m_segments[m_msg->m_segmentCount++] = "";
    return true;
}

bool CInetMsg::CHeadReader::ReadSegment() {
    const unsigned start = m_pos;
    unsigned decoded = 0;
    for (;; ++decoded) {
        const uint8_t byte = m_head[m_pos];
        const uint8_t uriClass = InetUriClass(byte);
        if (uriClass & INET_URI_PATH_SAFE) {
            ++m_pos;
        } else if (byte == '%') {
            if (InetHexDigit(m_head[m_pos + 1]) < 0)
                return Fail(1520, m_pos + 1);
            if (InetHexDigit(m_head[m_pos + 2]) < 0)
                return Fail(1520, m_pos + 2);
            m_pos += 3;
        } else if ((uriClass & INET_URI_GEN_DELIM) || byte == ' ') {
            break;
        } else {
            return Fail(1525, m_pos);
        }
    }
    char* text = static_cast<char*>(m_msg->m_heap.Alloc(decoded + 1, false, 1));
    unsigned out = 0;
    for (unsigned i = start; i < m_pos; ++out) {
        if (m_head[i] == '%') {
            text[out] = char(InetHexDigit(m_head[i + 1]) * 16 + InetHexDigit(m_head[i + 2]));
            i += 3;
        } else {
            text[out] = char(m_head[i++]);
        }
    }
    text[out] = 0;
    const bool dot = strcmp(text, ".") == 0;
    const bool dotDot = strcmp(text, "..") == 0;
    m_lastDropped = dot || dotDot;
    if (dotDot && m_msg->m_segmentCount)
        --m_msg->m_segmentCount;
    if (!m_lastDropped)
        m_msg->m_segments[m_msg->m_segmentCount++] = text;
    return true;
}

// The query or fragment with its leading byte, up to the first of `stops`.
bool CInetMsg::CHeadReader::ReadTail(const char* stops, unsigned crCheck, unsigned lengthCheck, const char** out) {
    const unsigned start = m_pos;
    for (++m_pos; (!m_head[m_pos] || !strchr(stops, m_head[m_pos])); ++m_pos)
        if (m_head[m_pos] == '\r')
            return Fail(crCheck, m_pos);
    if (m_pos - m_uriStart > MAX_URI_BYTES)
        return Fail(lengthCheck, m_pos - 1);
    *out = m_msg->CopyText(reinterpret_cast<const char*>(m_head + start), m_pos - start);
    return true;
}

bool CInetMsg::CHeadReader::ReadHeader() {
    const unsigned nameStart = m_pos;
    while (m_head[m_pos] != ':' && !InetIsBlank(m_head[m_pos])) {
        if (m_head[m_pos] == '\r')
            return Fail(1324, m_pos);
        ++m_pos;
    }
    const unsigned nameEnd = m_pos;
    SkipBlanks();
    if (m_head[m_pos] != ':')
        return Fail(1328, m_pos);
    ++m_pos;
    const unsigned lineEnd = LineEnd(m_pos);
    const char* name = reinterpret_cast<const char*>(m_head + nameStart);
    const unsigned nameBytes = nameEnd - nameStart;
    const InetHeaderDef* def = InetHeaderDefFind(name, nameBytes);
    bool ok = true;
    if (def->type == TYP_LENGTH) {
        ok = ReadLength(lineEnd);
    } else if (def->type == TYP_TXN) {
        ok = ReadTxn(lineEnd);
    } else {
        const char* stored = def->letter ? &def->letter : name;
        const unsigned storedBytes = def->letter ? 1 : nameBytes;
        Header* header = m_msg->FindHeaderBytes(stored, storedBytes);
        if (header && def->type != TYP_MULTI) {
            LogMsg(LOG_SEVERITY_ERROR, "InetMsg: duplicate header '%.*s'", int(nameBytes), name);
        } else {
            if (!header)
                header = m_msg->NewHeader(stored, storedBytes, def);
            SkipBlanks();
            if (def->type == TYP_MULTI)
                ok = ReadMulti(header, lineEnd);
            else
                m_msg->AppendValue(header, reinterpret_cast<const char*>(m_head + m_pos), lineEnd - m_pos);
        }
    }
    m_pos = lineEnd + 2;
    return ok;
}

bool CInetMsg::CHeadReader::ReadLength(unsigned lineEnd) {
    if (m_seenLength)
        return Fail(1337, m_pos - 1);
    m_seenLength = true;
    SkipBlanks();
    m_msg->m_contentLength = int(InetReadDigits(m_head, &m_pos, 0x7FFFFFFF));
    SkipBlanks();
    if (m_pos != lineEnd)
        return Fail(1341, m_pos);
    return true;
}

bool CInetMsg::CHeadReader::ReadTxn(unsigned lineEnd) {
    SkipBlanks();
    m_msg->m_txnId = InetReadDigits(m_head, &m_pos, 0xFFFFFFFFu);
    for (;;) {
        const uint8_t byte = m_head[m_pos];
        if (byte == 'R' || byte == 'r') {
            m_msg->m_txnFlags |= byte == 'R' ? TXN_REPLY | TXN_FINAL : TXN_REPLY;
            ++m_pos;
            m_msg->m_replyNumber = InetReadDigits(m_head, &m_pos, 0xFFFFFFFFu);
        } else if (byte == ';') {
            ReadTxnParams(lineEnd);
            break;
        } else if (byte == '\r') {
            break;
        } else {
            return Fail(1354, m_pos);
        }
    }
    if (m_head[lineEnd + 1] != '\n')
        return Fail(1374, lineEnd + 1);
    return true;
}

void CInetMsg::CHeadReader::ReadTxnParams(unsigned lineEnd) {
    static const char kTimeout[] = ";timeout=";
    const unsigned timeoutBytes = sizeof(kTimeout) - 1;
    while (m_pos < lineEnd) {
        if (lineEnd - m_pos >= timeoutBytes && memcmp(m_head + m_pos, kTimeout, timeoutBytes) == 0) {
            m_pos += timeoutBytes;
            m_msg->m_timeout = InetReadDigits(m_head, &m_pos, 0xFFFFFFFFu);
            if (m_head[m_pos] != ';')
                return;
        } else {
            ++m_pos;
            while (m_pos < lineEnd && m_head[m_pos] != ';')
                ++m_pos;
        }
    }
}

bool CInetMsg::CHeadReader::ReadMulti(Header* header, unsigned lineEnd) {
    for (;;) {
        SkipBlanks();
        bool stored = false;
        if (m_head[m_pos] == '"' && !ReadQuotedItem(header, lineEnd, &stored))
            return false;
        if (!stored) {
            const unsigned start = m_pos;
            bool quoted = false;
            for (; m_pos < lineEnd && (quoted || m_head[m_pos] != ','); ++m_pos)
                quoted ^= m_head[m_pos] == '"';
            if (quoted)
                return Fail(1434, lineEnd);
            m_msg->AppendValue(header, reinterpret_cast<const char*>(m_head + start), m_pos - start);
        }
        if (m_pos >= lineEnd)
            return true;
        ++m_pos;  // the comma
    }
}

// A quoted item, stored unquoted when a comma or the line end follows it;
// otherwise the cursor stays and the item is read raw.
bool CInetMsg::CHeadReader::ReadQuotedItem(Header* header, unsigned lineEnd, bool* stored) {
    unsigned pos = m_pos + 1;
    unsigned chars = 0;
    for (; m_head[pos] != '"'; ++pos, ++chars) {
        if (m_head[pos] == '\r')
            return Fail(1413, pos);
        if (m_head[pos] == '\\' && ++pos >= lineEnd)
            return Fail(1419, pos);
    }
    unsigned after = pos + 1;
    while (InetIsBlank(m_head[after]))
        ++after;
    if (after != lineEnd && m_head[after] != ',')
        return true;
    char* text = static_cast<char*>(m_msg->m_heap.Alloc(chars + 1, false, 1));
    unsigned out = 0;
    for (unsigned i = m_pos + 1; i < pos; ++i)
        text[out++] = char(m_head[i] == '\\' ? m_head[++i] : m_head[i]);
    text[out] = 0;
    m_msg->AppendStoredValue(header, text, out);
    m_pos = after;
    *stored = true;
    return true;
}

bool CInetMsg::Parse(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) {
    *complete = false;
    *used = 0;
    m_error = nullptr;
    unsigned headUsed = 0;
    if (m_state < STATE_BODY_START) {
        bool headDone = false;
        if (!ScanHead(&headDone, &headUsed, data, dataLen))
            return false;
        if (!headDone) {
            *used = headUsed;
            return true;
        }
        if (m_contentLength > int(MAX_CONTENT_LENGTH))
            return Fail(1016, m_headBytes - 1, data, headUsed);
    }
    unsigned bodyUsed = 0;
    const bool ok = StepBody(complete, &bodyUsed, dataLen ? data + headUsed : data, dataLen - headUsed);
    *used = headUsed + bodyUsed;
    return ok;
}

bool CInetMsg::ParseHead(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) {
    *complete = false;
    *used = 0;
    m_error = nullptr;
    return ScanHead(complete, used, data, dataLen);
}

bool CInetMsg::ScanHead(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) {
    if (m_state > STATE_AFTER_BLANK_CR)
        return Fail(1119, m_collected, data, 0);
    for (unsigned i = 0; i < dataLen; ++i) {
        const uint8_t byte = data[i];
        switch (m_state) {
        case STATE_IN_LINE:
            if (byte == '\r')
                m_state = STATE_AFTER_CR;
            else if (byte < 0x20 && byte != '\t')
                return Fail(1054, m_collected + i, data, i + 1);
            break;
        case STATE_AFTER_CR:
            if (byte != '\n')
                return Fail(1062, m_collected + i, data, i + 1);
            m_state = STATE_LINE_START;
            break;
        case STATE_LINE_START:
            if (InetIsBlank(byte)) {
                Unfold(data, i);
                m_state = STATE_IN_LINE;
            } else if (byte == '\r') {
                m_state = STATE_AFTER_BLANK_CR;
            } else if (byte >= 0x21) {
                m_state = STATE_IN_LINE;
            } else {
                return Fail(1085, m_collected + i, data, i + 1);
            }
            break;
        default:  // STATE_AFTER_BLANK_CR
            if (byte != '\n')
                return Fail(1096, m_collected + i, data, i + 1);
            return CompleteHead(complete, used, data, i + 1);
        }
    }
    if (!dataLen)
        return true;
    if (m_collected + uint64_t(dataLen) > MAX_HEAD_BYTES)
        return Fail(1124, m_collected + dataLen - 1, data, dataLen);
    m_ownCopy.Add(data, dataLen);
    m_collected += dataLen;
    *used = dataLen;
    return true;
}

bool CInetMsg::CompleteHead(bool* complete, unsigned* used, uint8_t* data, unsigned headPiece) {
    uint8_t* head = data;
    if (m_collected) {
        m_ownCopy.Add(data, headPiece);
        head = m_ownCopy.Ptr();
        m_headInCopy = true;
    }
    m_headBytes = m_collected + headPiece;
    m_collected = 0;
    ClearFields();
    CHeadReader reader(this, head, m_headBytes);
    if (!reader.Run())
        return false;
    m_rawHead = head;
    m_state = STATE_BODY_START;
    *complete = true;
    *used = headPiece;
    return true;
}

// Turns the line break before a continuation line into two spaces.
void CInetMsg::Unfold(uint8_t* data, unsigned index) {
    for (unsigned back = 1; back <= 2; ++back) {
        if (index >= back)
            data[index - back] = ' ';
        else
            m_ownCopy[m_collected + index - back] = ' ';
    }
}

bool CInetMsg::StepBody(bool* complete, unsigned* used, const uint8_t* data, unsigned dataLen) {
    const unsigned length = unsigned(m_contentLength);
    if (m_state == STATE_BODY_START) {
        m_totalBytes = m_headBytes + length;
        if (dataLen >= length) {
            m_rawMessage = !m_headInCopy && m_rawHead + m_headBytes == data ? m_rawHead : nullptr;
            m_freshBody = data;
            *used = length;
            CompleteBody();
            *complete = true;
            return true;
        }
        if (!m_headInCopy) {
            m_bodyStore = static_cast<uint8_t*>(m_heap.Alloc(length + 1, false, 1));
            m_rawHead = nullptr;
        }
        m_collected = 0;
        m_state = STATE_IN_BODY;
    }
    if (m_state != STATE_IN_BODY)
        return Fail(1214, m_totalBytes, data, 0);
    const unsigned take = dataLen < length - m_collected ? dataLen : length - m_collected;
    if (m_headInCopy)
        m_ownCopy.Add(data, take);
    else if (take)
        memcpy(m_bodyStore + m_collected, data, take);
    m_collected += take;
    *used = take;
    if (m_collected == length) {
        if (m_headInCopy) {
            m_rawHead = m_rawMessage = m_ownCopy.Ptr();
            m_freshBody = m_ownCopy.Ptr() + m_headBytes;
        } else {
            m_freshBody = m_bodyStore;
        }
        CompleteBody();
        *complete = true;
    }
    return true;
}

void CInetMsg::CompleteBody() {
    m_hasFreshBody = true;
    m_state = STATE_COMPLETE;
}

// Sets the error text: the failing byte's offset in the message, the check
// and up to the last 50 bytes of `text` that end at snippetEnd.
bool CInetMsg::Fail(unsigned check, unsigned offset, const uint8_t* text, unsigned snippetEnd) {
    static const char kPrefix[] = "InetMsg {char %u}: parsing error, line %u, last char of {";
    const unsigned first = snippetEnd > kInetErrorSnippet ? snippetEnd - kInetErrorSnippet : 0;
    const unsigned room = sizeof(kPrefix) + 24 + 3 * kInetErrorSnippet + 2;
    char* error = static_cast<char*>(m_heap.Alloc(room, false, 1));
    int length = snprintf(error, room, kPrefix, offset, check);
    for (unsigned i = first; i < snippetEnd; ++i)
        length += int(InetFormEscapeByte(text[i], error + length));
    error[length++] = '}';
    error[length] = 0;
    m_error = error;
    return false;
}

bool CInetMsg::ParseRecord(const InetMsgRecord& record) {
    Reset();
    bool complete = false;
    unsigned used = 0;
    const bool parsed = Parse(&complete, &used, record.data, record.dataLen);
    ASSERTMSG(parsed, "Parse(&complete, &used, qm->data, qm->dataLen)");
    ASSERTMSG(complete && used == record.dataLen, "complete && used == qm->dataLen");
    return parsed && complete && used == record.dataLen;
}

bool CInetMsg::ParseBuilder(CInetMsgOut* builder) {
    Reset();
    unsigned count = 0;
    const ChunkedBufferPiece* pieces = builder->GetFirstChunk(&count);
    bool whole = count != 0;
    for (unsigned i = 0; whole && i < count; ++i) {
        bool complete = false;
        unsigned used = 0;
        // The builder's blocks are writable; a well-formed message has no
        // folded lines to rewrite.
        uint8_t* data = const_cast<uint8_t*>(pieces[i].data);
        whole = Parse(&complete, &used, data, pieces[i].length) && used == pieces[i].length &&
            complete == (i + 1 == count);
    }
    ASSERTMSG(whole, "false && \"unable to parse CInetMsgOut\"");
    return whole;
}
