// XML text: the parser, which cuts the strings of the tree out of the
// decoded input in place, and the writer.
#include "Services/Xml/XmlInt.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

namespace Xml {
namespace {

struct XmlTextEntity {
    const char* name;
    char character;
};

const XmlTextEntity XML_TEXT_ENTITIES[] = {
    {"&amp;", '&'},  {"&apos;", '\''}, {"&quot;", '"'},  {"&lt;", '<'},
    {"&gt;", '>'},   {"&#xD;", '\r'},  {"&#xA;", '\n'},
};

enum : unsigned {
    XML_TEXT_ENTITY_CHARS = 7,  // characters collected after an ampersand
};

bool XmlTextIsSpace(char16_t ch) {
    return ch == '\t' || ch == '\n' || ch == '\r' || ch == ' ';
}

bool XmlTextEndsName(char16_t ch) {
    return XmlTextIsSpace(ch) || ch == '/' || ch == '=' || ch == '>';
}

// ---------------------------------------------------------------------------
// Decoding

// A new text buffer of doc holding count characters (not yet set).
TFArray<char16_t>* XmlTextNewBuffer(CXmlDoc* doc, unsigned count) {
    TFArray<char16_t>* buffer = doc->NewBuffer(count);
    buffer->SetCount(count);
    return buffer;
}

TFArray<char16_t>* XmlTextFromUtf16(CXmlDoc* doc, uint32_t bytes, const uint8_t* data,
                                    bool bigEndian) {
    const unsigned units = bytes / 2;
    TFArray<char16_t>* buffer = XmlTextNewBuffer(doc, units + 1);
    char16_t* text = buffer->Ptr();
    for (unsigned i = 0; i < units; ++i) {
        const uint8_t low = data[2 * i + (bigEndian ? 1 : 0)];
        const uint8_t high = data[2 * i + (bigEndian ? 0 : 1)];
        text[i] = char16_t(low | high << 8);
    }
    text[units] = 0;
    return buffer;
}

TFArray<char16_t>* XmlTextFromUtf8(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    TFArray<char16_t>* buffer = XmlTextNewBuffer(doc, bytes + 1);
    const unsigned count = StrUtf8ToUnicode(buffer->Ptr(), reinterpret_cast<const char*>(data),
                                            bytes + 1, bytes);
    buffer->Trim(count + 1);
    return buffer;
}

TFArray<char16_t>* XmlTextFromAscii(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    // The input has no terminator of its own.
    TFArray<char> narrow;
    narrow.SetCount(bytes + 1);
    if (bytes)
        MemCopy(narrow.Ptr(), data, bytes);
    narrow[bytes] = 0;
    TFArray<char16_t>* buffer = XmlTextNewBuffer(doc, bytes + 1);
    const unsigned count = StrAsciiToUnicode(buffer->Ptr(), narrow.Ptr(), bytes + 1);
    buffer->Trim(count + 1);
    return buffer;
}

// The input as terminated UTF-16 in the document's first text buffer.
TFArray<char16_t>* XmlTextDecode(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    if (bytes >= 2 && data[0] == 0xFF && data[1] == 0xFE)
        return XmlTextFromUtf16(doc, bytes - 2, data + 2, false);
    if (bytes >= 2 && data[0] == 0xFE && data[1] == 0xFF)
        return XmlTextFromUtf16(doc, bytes - 2, data + 2, true);
    if (bytes >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        return XmlTextFromUtf8(doc, bytes - 3, data + 3);
    return XmlTextFromAscii(doc, bytes, data);
}

// ---------------------------------------------------------------------------
// Parser

class CXmlTextParser {
public:
    explicit CXmlTextParser(CXmlDoc* doc) : m_doc(doc) {}

    // The root element of the input into the document.
    bool Parse(uint32_t bytes, const uint8_t* data);
    unsigned Line() const { return m_line; }

private:
    // The next character (0 at the end, which is never passed), or the one
    // held back; counts carriage returns.
    char16_t Get();
    // Gives back the character the last Get answered.
    void Unget(char16_t ch);
    // Skips whitespace and answers the next character without taking it.
    char16_t PeekPastSpace();
    // Steps over text when the characters ahead are text.
    bool Match(const char16_t* text);
    // Steps past the next occurrence of text; false at the end.
    bool SkipPast(const char16_t* text);

    XmlString Ref(const char16_t* text) const {
        return {m_buffer, unsigned(text - m_buffer->Ptr())};
    }
    char16_t* ReadName();
    bool ReadEntity(char16_t quote, char16_t* ch);
    bool ReadValue(char16_t** value);
    bool ReadText(char16_t* start, unsigned line, char16_t** text);

    bool IsDeclarationName() const;
    bool SkipProlog();
    bool ParseElement(CXmlNode* node, unsigned depth);
    bool ParseAttributes(CXmlNode* node);
    bool LendAttributes(CXmlNode* node);
    bool ParseChildren(CXmlNode* node, unsigned depth);
    bool ParseEndTag(const char16_t* name);

    CXmlDoc* m_doc;
    TFArray<char16_t>* m_buffer = nullptr;
    char16_t* m_pos = nullptr;
    char16_t m_held = 0;       // the character that ended a name
    bool m_lastHeld = false;   // the last Get answered the held character
    unsigned m_line = 1;
    TFArray<XmlAttribute> m_attributes;  // those of the element being read
};

char16_t CXmlTextParser::Get() {
    char16_t ch;
    if (m_held) {
        ch = m_held;
        m_held = 0;
        m_lastHeld = true;
    } else {
        ch = *m_pos;
        if (!ch)
            return 0;
        ++m_pos;
        m_lastHeld = false;
    }
    if (ch == '\r')
        ++m_line;
    return ch;
}

void CXmlTextParser::Unget(char16_t ch) {
    if (!ch)
        return;
    if (ch == '\r')
        --m_line;
    if (m_lastHeld)
        m_held = ch;
    else
        --m_pos;
}

// After a held character, the text with a pointer of the loop's own (what
// Get and Unget would leave: lines counted, m_pos on the character).
char16_t CXmlTextParser::PeekPastSpace() {
    if (m_held) {
        const char16_t held = Get();
        if (!XmlTextIsSpace(held)) {
            Unget(held);
            return held;
        }
    }
    char16_t* in = m_pos;
    for (; XmlTextIsSpace(*in); ++in) {
        if (*in == '\r')
            ++m_line;
    }
    const char16_t ch = *in;
    if (in != m_pos || ch)
        m_lastHeld = false;
    m_pos = in;
    return ch;
}

bool CXmlTextParser::Match(const char16_t* text) {
    if (m_held)
        return false;
    const unsigned length = StrLen(text);
    if (StrCmp(m_pos, text, length))
        return false;
    m_pos += length;
    return true;
}

bool CXmlTextParser::SkipPast(const char16_t* text) {
    while (const char16_t ch = Get()) {
        if (ch == text[0] && Match(text + 1))
            return true;
    }
    return false;
}

// Cut in place: the character that ends the name becomes its terminator and
// is held for the next Get.
// The held character goes through Get; the text after it is read with a
// pointer of the loop's own. A name holds no '\r' (it ends names), so the
// text's characters count no lines.
char16_t* CXmlTextParser::ReadName() {
    char16_t* start = m_held ? m_pos - 1 : m_pos;
    if (m_held) {
        const char16_t ch = Get();
        if (XmlTextEndsName(ch)) {
            if (ch == '\r')
                --m_line;
            m_held = ch;
            return start;
        }
    }
    char16_t* in = m_pos;
    for (;;) {
        const char16_t ch = *in;
        if (!ch) {
            if (in != m_pos)
                m_lastHeld = false;
            m_pos = in;
            return start;
        }
        ++in;
        if (XmlTextEndsName(ch)) {
            in[-1] = 0;
            m_pos = in;
            m_lastHeld = false;
            m_held = ch;
            return start;
        }
    }
}

bool CXmlTextParser::ReadEntity(char16_t quote, char16_t* ch) {
    char16_t name[XML_TEXT_ENTITY_CHARS + 1];
    unsigned count = 0;
    while (count < XML_TEXT_ENTITY_CHARS) {
        const char16_t next = Get();
        if (!next || next == quote || next == '<') {
            Unget(next);
            break;
        }
        name[count++] = next;
        if (next == ';')
            break;
    }
    name[count] = 0;
    char narrow[XML_TEXT_ENTITY_CHARS + 1];
    StrUnicodeToAscii(narrow, name, sizeof(narrow));
    for (const XmlTextEntity& entity : XML_TEXT_ENTITIES) {
        if (!StrCmpI(narrow, entity.name + 1)) {
            *ch = char16_t(entity.character);
            return true;
        }
    }
    return false;
}

// Decoded in place, from the value's own start.
bool CXmlTextParser::ReadValue(char16_t** value) {
    const char16_t quote = Get();
    if (quote != '"' && quote != '\'')
        return false;
    char16_t* out = m_pos;
    *value = out;
    // Nothing is held after the quote: the text is read as Get reads it,
    // with a pointer of the loop's own.
    char16_t* in = m_pos;
    for (;;) {
        char16_t ch = *in;
        if (!ch) {
            m_pos = in;
            return false;
        }
        ++in;
        if (ch == '\r')
            ++m_line;
        if (ch == quote)
            break;
        if (ch == '&') {
            m_pos = in;
            m_lastHeld = false;
            if (!ReadEntity(quote, &ch))
                return false;
            in = m_pos;
        }
        *out++ = ch;
    }
    m_pos = in;
    m_lastHeld = false;
    *out = 0;
    return true;
}

// From start (on line) to the first "</", decoded in place.
bool CXmlTextParser::ReadText(char16_t* start, unsigned line, char16_t** text) {
    m_pos = start;
    m_line = line;
    m_held = 0;
    char16_t* out = start;
    *text = out;
    for (;;) {
        char16_t ch = Get();
        if (!ch)
            return false;
        if (ch == '<') {
            const char16_t next = Get();
            if (next == '/')
                break;
            Unget(next);
        } else if (ch == '&' && !ReadEntity(0, &ch)) {
            return false;
        }
        *out++ = ch;
    }
    *out = 0;
    return true;
}

// "?xml" or "?xml-stylesheet" (any case) from the '?' just read.
bool CXmlTextParser::IsDeclarationName() const {
    const char16_t* name = m_pos - 1;
    unsigned length = 0;
    while (name[length] && !XmlTextEndsName(name[length]))
        ++length;
    return (length == 4 && !StrCmpI(name, u"?xml", length)) ||
           (length == 15 && !StrCmpI(name, u"?xml-stylesheet", length));
}

// Up to the '<' of the root element.
bool CXmlTextParser::SkipProlog() {
    bool first = true;
    while (const char16_t ch = Get()) {
        if (ch != '<')
            continue;
        if (!Match(u"?")) {
            Unget(ch);
            return true;
        }
        if (first && !IsDeclarationName())
            return false;
        first = false;
        if (!SkipPast(u"?>"))
            return false;
    }
    return false;
}

bool CXmlTextParser::Parse(uint32_t bytes, const uint8_t* data) {
    ASSERT(!m_doc->Root());
    if (m_doc->Root() || bytes >= MAX_ALLOC / sizeof(char16_t))
        return false;
    m_buffer = XmlTextDecode(m_doc, bytes, data);
    m_pos = m_buffer->Ptr();
    if (!SkipProlog() || Get() != '<')
        return false;
    CXmlNode* root = m_doc->NewNode();
    m_doc->SetRoot(root);
    return ParseElement(root, 1);
}

bool CXmlTextParser::ParseAttributes(CXmlNode* node) {
    for (;;) {
        const char16_t ch = PeekPastSpace();
        if (!ch || ch == '/' || ch == '>')
            return LendAttributes(node);
        char16_t* name = ReadName();
        char16_t* value;
        if (PeekPastSpace() != '=')
            return false;
        Get();
        PeekPastSpace();
        if (!ReadValue(&value))
            return false;
        const unsigned count = m_attributes.Count();
        m_attributes.SetCount(count + 1);
        m_attributes[count] = {Ref(name), Ref(value)};
    }
}

// The element's attributes, gathered first, in one piece of the scratch
// heap: no block of the node's own that grows attribute by attribute.
bool CXmlTextParser::LendAttributes(CXmlNode* node) {
    const unsigned count = m_attributes.Count();
    if (!count)
        return true;
    auto* attributes = static_cast<XmlAttribute*>(
        m_doc->TempHeap().AllocAligned(ArrayBytes(count, sizeof(XmlAttribute)), alignof(XmlAttribute)));
    if (!attributes)
        return false;
    MemCopy(attributes, m_attributes.Ptr(), size_t(count) * sizeof(XmlAttribute));
    m_attributes.SetCount(0);
    node->LendArrays(attributes, count, nullptr, 0);
    return true;
}

// After the '<' of the element.
bool CXmlTextParser::ParseElement(CXmlNode* node, unsigned depth) {
    PeekPastSpace();
    node->SetLine(m_line);
    const char16_t* name = ReadName();
    node->SetStrings(Ref(name), {});
    if (!ParseAttributes(node))
        return false;
    const char16_t ch = Get();
    if (ch == '/') {
        if (PeekPastSpace() != '>')
            return false;
        Get();
        return true;
    }
    if (ch != '>')
        return false;
    char16_t* textStart = m_pos;
    const unsigned textLine = m_line;
    char16_t* text = nullptr;
    if (PeekPastSpace() == '<') {
        if (!ParseChildren(node, depth))
            return false;
    } else if (!ReadText(textStart, textLine, &text)) {
        return false;
    }
    node->SetStrings(Ref(name), text ? Ref(text) : XmlString{});
    return ParseEndTag(name);
}

// Up to and with the "</" of the end tag.
bool CXmlTextParser::ParseChildren(CXmlNode* node, unsigned depth) {
    for (;;) {
        PeekPastSpace();
        if (Get() != '<')
            return false;
        PeekPastSpace();
        const char16_t ch = Get();
        if (ch == '/')
            return true;
        if (ch == '!' && Match(u"--")) {
            if (!SkipPast(u"-->"))
                return false;
            continue;
        }
        Unget(ch);
        if (depth >= Xml::XML_MAX_DEPTH)
            return false;
        CXmlNode* child = m_doc->NewNode();
        node->AddChild(child);
        if (!ParseElement(child, depth + 1))
            return false;
    }
}

// After the "</".
bool CXmlTextParser::ParseEndTag(const char16_t* name) {
    PeekPastSpace();
    if (StrCmp(ReadName(), name))
        return false;
    if (PeekPastSpace() != '>')
        return false;
    Get();
    PeekPastSpace();
    return true;
}

// ---------------------------------------------------------------------------
// Writer

// Every piece of output drops the terminator at the end of the text
// (XmlTextOpen) and ends with a new one (XmlTextClose).
void XmlTextOpen(TFArray<char>& dest) {
    if (dest.Count() && !*dest.Top())
        dest.Trim(dest.Count() - 1);
}

void XmlTextClose(TFArray<char>& dest) {
    dest.Add('\0');
}

void XmlTextPut(TFArray<char>& dest, const char* text) {
    XmlTextOpen(dest);
    dest.Add(text, StrLen(text));
    XmlTextClose(dest);
}

void XmlTextPutSpaces(TFArray<char>& dest, unsigned count) {
    XmlTextOpen(dest);
    const unsigned start = dest.Count();
    dest.SetCount(start + count);
    MemSet(dest.Ptr() + start, ' ', count);
    XmlTextClose(dest);
}

const char* XmlTextEntityOf(char byte) {
    for (const XmlTextEntity& entity : XML_TEXT_ENTITIES) {
        if (entity.character == byte)
            return entity.name;
    }
    return nullptr;
}

// text as UTF-8 with the characters of the entity table replaced.
void XmlTextPutEscaped(TFArray<char>& dest, const char16_t* text) {
    TFArray<char> utf8;
    utf8.SetCount(StrUtf8Bytes(text));
    StrUnicodeToUtf8(utf8.Ptr(), text, utf8.Count());
    XmlTextOpen(dest);
    for (const char* byte = utf8.Ptr(); *byte; ++byte) {
        if (const char* entity = XmlTextEntityOf(*byte))
            dest.Add(entity, StrLen(entity));
        else
            dest.Add(*byte);
    }
    XmlTextClose(dest);
}

struct XmlTextLayout {
    unsigned indentStep;
    uint32_t attributesPerLine;
    bool spaceBeforeSlash;
};

// The start tag with its attributes, then: with children ">\n" (true: the
// children and the end tag follow); else the text and the end tag, or the
// end of an empty element.
bool XmlTextWriteElement(TFArray<char>& dest, const IXmlNode* node, unsigned indent,
                         const XmlTextLayout& layout) {
    const char16_t* name = node->GetName();
    XmlTextPutSpaces(dest, indent);
    StrBufAppendPrintf(dest, "<%S", name);
    uint32_t onLine = 0;
    for (unsigned i = 0; i < node->GetAttributeCount(); ++i) {
        const char16_t *attributeName, *value;
        node->GetAttribute(i, &attributeName, &value);
        if (++onLine > layout.attributesPerLine) {
            XmlTextPut(dest, "\r\n");
            XmlTextPutSpaces(dest, indent + StrLen(name) + 1);
            onLine = 1;
        } else {
            XmlTextPut(dest, " ");
        }
        StrBufAppendPrintf(dest, "%S=\"", attributeName);
        XmlTextPutEscaped(dest, value);
        XmlTextPut(dest, "\"");
    }
    if (node->GetChildCount()) {
        XmlTextPut(dest, ">\n");
        return true;
    }
    if (const char16_t* text = node->GetText()) {
        XmlTextPut(dest, ">");
        XmlTextPutEscaped(dest, text);
        StrBufAppendPrintf(dest, "</%S>\n", name);
    } else {
        XmlTextPut(dest, layout.spaceBeforeSlash ? " />\n" : "/>\n");
    }
    return false;
}

struct XmlTextFrame {
    const IXmlNode* node;
    unsigned nextChild;
    unsigned indent;
};

}  // namespace

bool XmlTextParse(CXmlDoc* doc, uint32_t bytes, const uint8_t* data) {
    CXmlTextParser parser(doc);
    if (parser.Parse(bytes, data))
        return true;
    LogMsg(LOG_SEVERITY_ERROR, "Xml: parse error line %u", parser.Line());
    return false;
}

// Depth first with a list of open elements, so that deep trees need no stack.
void XmlTextWrite(const IXmlNode* root, TFArray<char>& dest, unsigned indentStep,
                  uint32_t attributesPerLine, bool spaceBeforeSlash) {
    const XmlTextLayout layout{indentStep, attributesPerLine, spaceBeforeSlash};
    TFArray<XmlTextFrame> open;
    if (XmlTextWriteElement(dest, root, 0, layout))
        open.Add({root, 0, 0});
    while (open.Count()) {
        const XmlTextFrame top = *open.Top();
        if (top.nextChild < top.node->GetChildCount()) {
            ++open.Top()->nextChild;
            const IXmlNode* child = top.node->GetChild(top.nextChild);
            const unsigned indent = top.indent + indentStep;
            if (XmlTextWriteElement(dest, child, indent, layout))
                open.Add({child, 0, indent});
            continue;
        }
        XmlTextPutSpaces(dest, top.indent);
        StrBufAppendPrintf(dest, "</%S>\n", top.node->GetName());
        open.Pop();
    }
}

}  // namespace Xml
