// Message fields, headers, values and their parts, path and body.
#include "Services/InetMsg/InetMsg.h"

#include "Core/Platform/Common/Mem.h"
#include "Services/InetMsg/InetUri.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

constexpr unsigned kInetMaxXmlError = 199;

bool InetMsgIsBlank(char byte) {
    return byte == ' ' || byte == '\t';
}

// Lengths are compared first, so a name never matches a mere prefix of another, and neither needs
// a terminator.
bool InetMsgNameEquals(const char* a, unsigned aBytes, const char* b, unsigned bytes) {
    return aBytes == bytes && strncasecmp(a, b, bytes) == 0;
}

// The stored name of a header: its compact letter when it has one.
const char* InetMsgStoredName(const InetHeaderDef* def, const char* name, unsigned* bytes) {
    if (!def->letter)
        return name;
    *bytes = 1;
    // This points into the definition, so the text is to be read only for the length of 1 just
    // set, not up to a terminator.
    return &def->letter;
}

}  // namespace

CInetMsg::CInetMsg(unsigned inlineBytes, unsigned heapBlockBytes) : m_heap(inlineBytes, heapBlockBytes) {}

CInetMsg::CInetMsg(void* block, unsigned blockBytes, unsigned heapBlockBytes)
    : m_heap(block, blockBytes, heapBlockBytes) {}

void* CInetMsg::operator new(size_t bytes) {
    return MEM_ALLOC(MEM_ARENA_DEFAULT, unsigned(bytes), MEM_CATEGORY_NETWORKING);
}

void CInetMsg::operator delete(void* address) {
    MemFree(address);
}

// text needs no terminator and may be null when bytes is 0, which gives an empty string. The copy
// lasts until the heap is reset.
char* CInetMsg::CopyText(const char* text, unsigned bytes) {
    char* copy = static_cast<char*>(m_heap.Alloc(bytes + 1, false, 1));
    if (bytes)
        memcpy(copy, text, bytes);
    copy[bytes] = 0;
    return copy;
}

void CInetMsg::Reset() {
    // The header nodes live in m_heap, so they are unlinked before their memory goes; the pointers
    // into the heap are cleared after it.
    m_headers.UnlinkAll();
    m_heap.Reset();
    m_xml = nullptr;
    m_version = nullptr;
    m_versionMajor = m_versionMinor = 0;
    m_method = m_uri = nullptr;
    m_segments = nullptr;
    m_segmentCount = 0;
    m_query = m_fragment = "";
    m_statusCode = 0;
    m_reason = nullptr;
    ClearFields();
    m_error = nullptr;
    m_state = STATE_IN_LINE;
    m_collected = 0;
    m_ownCopy.SetCount(0);
    m_headInCopy = false;
    m_bodyStore = nullptr;
    m_headBytes = m_totalBytes = 0;
    ForgetRaw();
    m_body = m_freshBody = nullptr;
    m_bodyBytes = 0;
    m_hasFreshBody = false;
}

void CInetMsg::ClearFields() {
    m_txnId = m_timeout = m_replyNumber = 0;
    m_txnFlags = 0;
    m_contentLength = -1;
}

bool CInetMsg::IsHttp() const {
    return m_version && strncmp(m_version, "HTTP/", 5) == 0;
}

void CInetMsg::SetTxnId(uint32_t id) {
    m_txnId = id;
    ForgetRaw();
}

// Path.

const char* CInetMsg::GetPathSegment(unsigned index) const {
    return index < m_segmentCount ? m_segments[index] : nullptr;
}

const char* CInetMsg::GetSegmentOrEmpty(unsigned index) const {
    const char* segment = GetPathSegment(index);
    return segment ? segment : "";
}

void CInetMsg::SetPath(const char* command, const char* protocol) {
    // A path shorter than two segments grows to two; a longer one keeps what follows the command.
    // SetPath("Get", "Game") turns /Sts/Ping/x into /Game/Get/x.
    const unsigned count = m_segmentCount > 2 ? m_segmentCount : 2;
    const char** segments = static_cast<const char**>(m_heap.Alloc(count * sizeof(char*), false, alignof(char*)));
    for (unsigned i = 2; i < m_segmentCount; ++i)
        segments[i] = m_segments[i];
    segments[0] = CopyText(protocol, unsigned(strlen(protocol)));
    segments[1] = CopyText(command, unsigned(strlen(command)));
    m_segments = segments;
    m_segmentCount = count;
    m_uri = nullptr;
    ForgetRaw();
}

const char* CInetMsg::GetUri() {
    if (m_uri)
        return m_uri;
    // One pass measures and a second writes, so both must escape alike. For /Sts/Ping with nothing
    // to escape, bytes is (1 + 3) + (1 + 4) = 9. An empty path counts 1 for the lone '/'.
    unsigned bytes = m_segmentCount ? 0 : 1;
    for (unsigned i = 0; i < m_segmentCount; ++i)
        bytes += 1 + InetPathEscapedBytes(m_segments[i], unsigned(strlen(m_segments[i])));
    const unsigned queryBytes = unsigned(strlen(m_query));
    const unsigned fragmentBytes = unsigned(strlen(m_fragment));
    char* uri = static_cast<char*>(m_heap.Alloc(bytes + queryBytes + fragmentBytes + 1, false, 1));
    char* out = uri;
    if (!m_segmentCount)
        *out++ = '/';
    for (unsigned i = 0; i < m_segmentCount; ++i) {
        *out++ = '/';
        for (const char* text = m_segments[i]; *text; ++text)
            out += InetPathEscapeByte(uint8_t(*text), out);
    }
    // Query and fragment go in as stored: no '?' or '#' is added here and nothing is escaped.
    memcpy(out, m_query, queryBytes);
    memcpy(out + queryBytes, m_fragment, fragmentBytes);
    out[queryBytes + fragmentBytes] = 0;
    m_uri = uri;
    return uri;
}

const char* CInetMsg::GetExtension(const char* defaultExtension) const {
    if (!m_segmentCount)
        return defaultExtension;
    // The search finds the first dot and the result includes it: "a.tar.gz" gives ".tar.gz", and
    // "a" gives the default.
    const char* dot = strchr(m_segments[m_segmentCount - 1], '.');
    return dot ? dot : defaultExtension;
}

// Headers.

CInetMsg::Header* CInetMsg::FindHeaderBytes(const char* name, unsigned bytes) const {
    for (Header* header = m_headers.Head(); header; header = header->GetNext())
        if (InetMsgNameEquals(header->m_name, header->m_nameBytes, name, bytes))
            return header;
    return nullptr;
}

CInetMsg::Header* CInetMsg::FindHeader(const char* name) const {
    unsigned bytes = unsigned(strlen(name));
    // Headers with a compact letter are stored under it, so the full name is turned into the
    // letter before the search, and bytes drops to 1.
    const char* stored = InetMsgStoredName(InetHeaderDefFind(name, bytes), name, &bytes);
    return FindHeaderBytes(stored, bytes);
}

CInetMsg::Header* CInetMsg::FindHeader(char id) const {
    return FindHeaderBytes(&id, 1);
}

CInetMsg::HeaderValue* CInetMsg::FindValue(const char* name) const {
    const Header* header = FindHeader(name);
    return header ? header->GetFirstValue() : nullptr;
}

CInetMsg::HeaderValue* CInetMsg::FindValue(char id) const {
    const Header* header = FindHeader(id);
    return header ? header->GetFirstValue() : nullptr;
}

// Adds without looking for a header of the same name; a second one would stay hidden behind the
// first in FindHeaderBytes, so look first as AddValue does.
CInetMsg::Header* CInetMsg::NewHeader(const char* name, unsigned nameBytes, const InetHeaderDef* def) {
    Header* header = new (m_heap.Alloc(sizeof(Header), false, alignof(Header))) Header;
    header->m_name = CopyText(name, nameBytes);
    header->m_nameBytes = nameBytes;
    header->m_def = def;
    m_headers.InsertTail(header);
    ForgetRaw();
    return header;
}

void CInetMsg::AppendValue(Header* header, const char* text, unsigned bytes) {
    AppendStoredValue(header, CopyText(text, bytes), bytes);
}

// Keeps the pointer, not a copy, so text must last as long as the message's memory; AppendValue is
// for text that does not.
void CInetMsg::AppendStoredValue(Header* header, const char* text, unsigned bytes) {
    HeaderValue* value = new (m_heap.Alloc(sizeof(HeaderValue), false, alignof(HeaderValue))) HeaderValue;
    value->m_text = text;
    value->m_bytes = bytes;
    header->m_values.InsertTail(value);
    // The joined text lacks the new value, so GetHeaderText has to build it anew.
    header->m_joined = nullptr;
}

// A name already present gains a value instead of a second header: adding "1" and then "2" to X-A
// leaves one header, which GetHeaderText shows as 1,2. The value is kept whole, even if it
// contains commas.
CInetMsg::Header* CInetMsg::AddValue(const char* name, const char* value, unsigned nameBytes,
                                     unsigned valueBytes) {
    const InetHeaderDef* def = InetHeaderDefFind(name, nameBytes);
    const char* stored = InetMsgStoredName(def, name, &nameBytes);
    Header* header = FindHeaderBytes(stored, nameBytes);
    if (!header)
        header = NewHeader(stored, nameBytes, def);
    AppendValue(header, value, valueBytes);
    // NewHeader forgets the raw bytes only for a new header; this covers a value added to an
    // existing one.
    ForgetRaw();
    return header;
}

CInetMsg::Header* CInetMsg::AddValue(char id, const char* value, unsigned valueBytes) {
    return AddValue(&id, value, 1, valueBytes);
}

void CInetMsg::UnlinkHeader(Header* header) {
    header->m_link.Unlink();
    ForgetRaw();
}

void CInetMsg::RemoveHeaders() {
    m_headers.UnlinkAll();
    ForgetRaw();
}

void CInetMsg::RemoveHeader(const char* name, unsigned nameBytes) {
    const char* stored = InetMsgStoredName(InetHeaderDefFind(name, nameBytes), name, &nameBytes);
    if (Header* header = FindHeaderBytes(stored, nameBytes))
        UnlinkHeader(header);
}

void CInetMsg::RemoveHeader(char id) {
    RemoveHeader(&id, 1);
}

// value must belong to the header of this name, because only that header's joined text is dropped
// and only that header is checked for being empty.
void CInetMsg::RemoveValue(const char* name, IInetValue* value, unsigned nameBytes) {
    const char* stored = InetMsgStoredName(InetHeaderDefFind(name, nameBytes), name, &nameBytes);
    Header* header = FindHeaderBytes(stored, nameBytes);
    if (!header)
        return;
    static_cast<HeaderValue*>(value)->m_link.Unlink();
    header->m_joined = nullptr;
    if (header->m_values.IsEmpty())
        UnlinkHeader(header);
    ForgetRaw();
}

void CInetMsg::RemoveValue(char id, IInetValue* value) {
    RemoveValue(&id, value, 1);
}

// Joins the values with commas and caches the text until the values change. Plain values a and b
// need 1 + 2 = 3 bytes plus the terminator.
const char* CInetMsg::GetHeaderText(IInetHeader* iheader) {
    Header* header = static_cast<Header*>(iheader);
    if (header->m_joined)
        return header->m_joined;
    unsigned bytes = 0;
    for (const HeaderValue* value = header->GetFirstValue(); value; value = value->GetNext()) {
        const EInetQuoting quoting = InetValueQuoting(",", value->m_text, value->m_bytes);
        bytes += (value->GetPrev() ? 1 : 0) + InetQuoteValue(nullptr, quoting, value->m_text, value->m_bytes);
    }
    char* text = static_cast<char*>(m_heap.Alloc(bytes + 1, false, 1));
    unsigned length = 0;
    for (const HeaderValue* value = header->GetFirstValue(); value; value = value->GetNext()) {
        if (value->GetPrev())
            text[length++] = ',';
        // The quoting must come out as in the measuring loop, or the text would not fit its
        // buffer.
        const EInetQuoting quoting = InetValueQuoting(",", value->m_text, value->m_bytes);
        length += InetQuoteValue(text + length, quoting, value->m_text, value->m_bytes);
    }
    text[length] = 0;
    header->m_joined = text;
    return text;
}

// Values, parts and parameters.

namespace {

// A cursor over one header value.
struct CInetPartReader {
    const char* text;
    unsigned pos;
    unsigned end;

    void SkipBlanks() {
        while (pos < end && InetMsgIsBlank(text[pos]))
            ++pos;
    }
    // End of the run [start, stop) without trailing blanks.
    unsigned TrimEnd(unsigned start, unsigned stop) const {
        while (stop > start && InetMsgIsBlank(text[stop - 1]))
            --stop;
        return stop;
    }
    // A quoted string at pos: its unquoted length and the position after
    // the closing quote; false when it is not closed.
    bool ScanQuoted(unsigned* chars, unsigned* after) const {
        // A backslash and the byte after it count as one character: the six bytes "a\"b" at pos 0
        // give chars 3 and after 6.
        unsigned count = 0;
        for (unsigned i = pos + 1; i < end; ++i, ++count) {
            if (text[i] == '"') {
                *chars = count;
                *after = i + 1;
                return true;
            }
            if (text[i] == '\\' && ++i >= end)
                return false;
        }
        return false;
    }
    // Runs to the first of `stops` outside double quotes (to the end when a
    // quote is left open).
    unsigned RunTo(const char* stops) const {
        // Quotes hide the stops: from pos 0, a";"b;c runs to 5, past the semicolon at 2.
        bool quoted = false;
        unsigned i = pos;
        for (; i < end; ++i) {
            // A backslash has no special meaning here. Outside quotes a zero byte ends the run as
            // well, since strchr also finds the terminator of stops.
            if (text[i] == '"')
                quoted = !quoted;
            else if (!quoted && strchr(stops, text[i]))
                return i;
        }
        return i;
    }
};

}  // namespace

// Splits a value into a nameless main part and its parameters: text/xml; charset="a b"; q gives
// text/xml, then charset with a b, then q with a null value.
void CInetMsg::ParseParts(HeaderValue* value) {
    // Set first, because the early returns below leave the parts found so far, and a second run
    // would append them again.
    value->m_partsParsed = true;
    CInetPartReader reader{value->m_text, 0, value->m_bytes};
    // text: a copy in the message's memory, or null.
    auto addPart = [&](const char* name, unsigned nameBytes, const char* text, unsigned textBytes) {
        Part* part = new (m_heap.Alloc(sizeof(Part), false, alignof(Part))) Part;
        if (name) {
            part->m_name = CopyText(name, nameBytes);
            part->m_nameBytes = nameBytes;
        }
        part->m_value = text;
        part->m_valueBytes = textBytes;
        value->m_parts.InsertTail(part);
    };
    // A quoted string at the cursor, unquoted into the message's memory.
    auto unquote = [&](unsigned chars, unsigned after, unsigned* outBytes) {
        // Call it only right after ScanQuoted succeeded at this position: chars sizes the buffer
        // exactly, and after puts the cursor past the closing quote.
        char* out = static_cast<char*>(m_heap.Alloc(chars + 1, false, 1));
        unsigned length = 0;
        for (unsigned i = reader.pos + 1; i + 1 < after; ++i)
            out[length++] = reader.text[i] == '\\' ? reader.text[++i] : reader.text[i];
        out[length] = 0;
        *outBytes = length;
        reader.pos = after;
        return out;
    };
    reader.SkipBlanks();
    unsigned chars = 0;
    unsigned after = 0;
    // An opening quote that is never closed falls through to the plain branch, where "abc;d stays
    // one part with its quote mark.
    if (reader.pos < reader.end && reader.text[reader.pos] == '"' && reader.ScanQuoted(&chars, &after)) {
        unsigned bytes = 0;
        const char* first = unquote(chars, after, &bytes);
        addPart(nullptr, 0, first, bytes);
        if (reader.pos >= reader.end || reader.text[reader.pos] != ';')
            return;
    } else {
        const unsigned stop = reader.RunTo(";");
        const unsigned bytes = reader.TrimEnd(reader.pos, stop) - reader.pos;
        addPart(nullptr, 0, CopyText(reader.text + reader.pos, bytes), bytes);
        reader.pos = stop;
    }
    // Each turn starts on a semicolon and normally stops on the next one or at the end. A trailing
    // semicolon therefore adds a part with an empty name.
    while (reader.pos < reader.end && reader.text[reader.pos] == ';') {
        ++reader.pos;
        reader.SkipBlanks();
        const unsigned nameStart = reader.pos;
        while (reader.pos < reader.end && reader.text[reader.pos] != '=' && reader.text[reader.pos] != ';')
            ++reader.pos;
        const char* name = reader.text + nameStart;
        const unsigned nameBytes = reader.TrimEnd(nameStart, reader.pos) - nameStart;
        if (reader.pos >= reader.end || reader.text[reader.pos] == ';') {
            // A null value tells q from q=, whose value is empty text.
            addPart(name, nameBytes, nullptr, 0);
            continue;
        }
        ++reader.pos;  // '='
        reader.SkipBlanks();
        if (reader.pos < reader.end && reader.text[reader.pos] == '"') {
            // An open quote drops this parameter and ends the parsing, but earlier parts stay.
            if (!reader.ScanQuoted(&chars, &after))
                return;
            unsigned bytes = 0;
            const char* text = unquote(chars, after, &bytes);
            addPart(name, nameBytes, text, bytes);
            reader.SkipBlanks();
            if (reader.pos < reader.end && reader.text[reader.pos] != ';')
                return;
        } else {
            const unsigned stop = reader.RunTo(";");
            const unsigned bytes = reader.TrimEnd(reader.pos, stop) - reader.pos;
            addPart(name, nameBytes, CopyText(reader.text + reader.pos, bytes), bytes);
            reader.pos = stop;
        }
    }
}

const CInetMsg::Part* CInetMsg::GetValuePart(IInetValue* ivalue, const char* paramName) {
    HeaderValue* value = static_cast<HeaderValue*>(ivalue);
    if (!value->m_partsParsed)
        ParseParts(value);
    if (!paramName)
        return value->m_parts.Head();
    // Parameter names are matched with their case, unlike header names, and the first of equal
    // names wins.
    for (const Part* part = value->m_parts.Head(); part; part = part->GetNext())
        if (part->m_name && strcmp(part->m_name, paramName) == 0)
            return part;
    return nullptr;
}

const char* CInetMsg::GetValueParam(IInetValue* value, const char* paramName) {
    const Part* part = GetValuePart(value, paramName);
    return part ? part->m_value : nullptr;
}

int CInetMsg::GetValueParamInt(IInetValue* value, const char* paramName, int defaultValue) {
    const char* text = GetValueParam(value, paramName);
    if (!text || !*text)
        return defaultValue;
    char* end = nullptr;
    // Base 0 takes the base from the prefix: 0x10 is 16 and 010 is 8.
    const long number = strtol(text, &end, 0);
    // end stays at text when no digit was read, giving the default; 12ab gives 12.
    return end != text ? int(number) : defaultValue;
}

// Body and XML.

void CInetMsg::TakeFreshBody() {
    if (!m_hasFreshBody)
        return;
    m_body = m_freshBody;
    m_bodyBytes = unsigned(m_contentLength);
    m_hasFreshBody = false;
    // GetXml changes the body in place, so once the body is handed out the raw message is no
    // longer offered; the raw head stays.
    m_rawMessage = nullptr;
}

const uint8_t* CInetMsg::GetBody() {
    TakeFreshBody();
    return m_error ? nullptr : m_body;
}

unsigned CInetMsg::GetBodyBytes() {
    TakeFreshBody();
    // The length stays after GetXml has taken the body, when GetBody already returns null.
    return m_bodyBytes;
}

// Keeps only the pointer, so data must outlive its use here. Clearing the fresh flag stops
// TakeFreshBody from replacing it later.
void CInetMsg::SetBody(const uint8_t* data, unsigned bytes) {
    m_hasFreshBody = false;
    m_rawMessage = nullptr;
    m_body = data;
    m_bodyBytes = bytes;
}

RapidXml::IXElem* CInetMsg::GetXml() {
    if (m_xml)
        return m_xml;
    TakeFreshBody();
    // The last byte has to be a newline, as it gives its place to the terminator; without one the
    // result is null and no error is set.
    if (m_error || !m_body || !m_bodyBytes || m_body[m_bodyBytes - 1] != '\n')
        return nullptr;
    char* text = const_cast<char*>(reinterpret_cast<const char*>(m_body));
    text[m_bodyBytes - 1] = 0;
    m_xml = m_heap.Parse(text);
    if (!m_xml) {
        // Positions are counted from 1, so a fault at the first byte is char 1.
        const unsigned position = unsigned(m_heap.GetErrorPos() - text) + 1;
        char* error = static_cast<char*>(m_heap.Alloc(kInetMaxXmlError + 1, false, 1));
        snprintf(error, kInetMaxXmlError + 1, "Error (char %u): %s", position, m_heap.GetErrorText());
        m_error = error;
        return nullptr;
    }
    // The bytes have been changed for the parse, so the tree replaces them.
    m_body = nullptr;
    return m_xml;
}

RapidXml::IXElem* CInetMsg::NewXml(const char* rootName) {
    m_xml = m_heap.NewRoot(rootName);
    return m_xml;
}
