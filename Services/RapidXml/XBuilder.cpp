/*
 * Writes XML through a state machine whose mode records what was written last. Closing a start tag
 * or an attribute is put off until the next call shows what follows, so an element without content
 * can end in "/>". Open elements sit on a stack as offsets of their names in the output, and end
 * tags copy the names from there. A misplaced call logs an error and stops the writer until
 * ClearWriterState. CXArrayBuilder supplies the output by appending to a byte array, and the last
 * two functions use it to write a parsed tree and to reformat XML text.
 */
#include "Services/RapidXml/XBuilder.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>

namespace RapidXml {

namespace {

// A negative length means the text ends at its null byte; null text counts as 0 bytes whatever the
// length.
unsigned XBuilderLength(const char* text, int length) {
    if (!text)
        return 0;
    return length < 0 ? StrLen(text) : unsigned(length);
}

// The escape of one byte of text, or null when it is written unchanged.
const char* XBuilderEscape(char ch, bool inAttribute) {
    // A quote needs an escape only inside attribute values, which are written between double
    // quotes. Text that is already escaped is escaped again: "&lt;" becomes "&amp;lt;".
    switch (ch) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '"':
        return inAttribute ? "&quot;" : nullptr;
    default:
        return nullptr;
    }
}

}  // namespace

void IXBuilder::ClearWriterState() {
    m_mode = MODE_START;
    m_open.SetCount(0);
}

// False once the writer failed; a mode out of range fails it.
bool IXBuilder::Usable() {
    // Relies on all working modes being numbered below MODE_FAILED.
    if (m_mode < MODE_FAILED)
        return true;
    if (m_mode != MODE_FAILED)
        Fail("Invalid XBuilder mode");
    return false;
}

// Output written so far stays; only further calls are blocked.
void IXBuilder::Fail(const char* message) {
    LogMsg(LOG_SEVERITY_ERROR, "RapidXml: %s", message);
    m_mode = MODE_FAILED;
}

void IXBuilder::WriteIndent(unsigned depth) {
    for (unsigned i = 0; i < depth * m_indent; ++i)
        PutChar(' ');
}

void IXBuilder::WriteEndTag(const OpenElement& open) {
    PutText("</", 2);
    PutBytes(open.nameOffset, open.nameLength);
    PutText(">\n", 2);
}

void IXBuilder::WriteEscaped(const char* text, int length, bool inAttribute) {
    const unsigned bytes = XBuilderLength(text, length);
    unsigned runStart = 0;  // first byte not yet written
    unsigned i = 0;
    // Stops at a null byte even when the length reaches further. Unchanged bytes go out in runs:
    // for "a<b" the run "a" is written at i = 1, then "&lt;", and runStart = 2 leaves "b" for the
    // write after the loop.
    for (; i < bytes && text[i]; ++i) {
        const char* escape = XBuilderEscape(text[i], inAttribute);
        if (!escape)
            continue;
        if (i > runStart)
            PutText(text + runStart, int(i - runStart));
        PutText(escape, -1);
        runStart = i + 1;
    }
    if (i > runStart)
        PutText(text + runStart, int(i - runStart));
}

void IXBuilder::BeginElement(const char* name, int length) {
    if (!Usable())
        return;
    const EMode mode = m_mode;
    switch (mode) {
    case MODE_START:
        break;
    case MODE_AFTER_ELEMENT:
        // An empty stack here means the root has already been closed, and a document has one root.
        if (!m_open.Count()) {
            Fail("Multiple top level elements");
            return;
        }
        break;
    case MODE_TEXT:
        PutChar('\n');
        break;
    case MODE_START_TAG:
        PutText(">\n", 2);
        break;
    case MODE_ATTRIBUTE:
        // The attribute is still open, so its quote is closed together with the start tag.
        PutText("\">\n", 3);
        break;
    default:
        return;
    }
    if (m_indent && mode != MODE_START)
        WriteIndent(m_open.Count());
    PutChar('<');
    const unsigned bytes = XBuilderLength(name, length);
    // The offset must be taken after '<' and before the name, so that it points at the name's
    // first byte for WriteEndTag. Names are written without escaping.
    m_open.Push({PutOffset(), bytes});
    PutText(name ? name : "", int(bytes));
    m_mode = MODE_START_TAG;
}

void IXBuilder::EndElement() {
    if (!Usable())
        return;
    switch (m_mode) {
    case MODE_START:
        Fail("Unmatched element end tag");
        return;
    case MODE_AFTER_ELEMENT:
        if (!m_open.Count()) {
            Fail("Unmatched element end tag");
            return;
        }
        // The element being closed is still on the stack, so its own depth is one less than the
        // count. This lines the end tag up with its start tag.
        if (m_indent)
            WriteIndent(m_open.Count() - 1);
        WriteEndTag(m_open.Pop());
        break;
    case MODE_TEXT:
        // No line break or indent comes before this end tag, as either would become part of the
        // text.
        WriteEndTag(m_open.Pop());
        break;
    case MODE_START_TAG:
        PutText("/>\n", 3);
        m_open.Pop();
        break;
    case MODE_ATTRIBUTE:
        PutText("\"/>\n", 4);
        m_open.Pop();
        break;
    default:
        return;
    }
    m_mode = MODE_AFTER_ELEMENT;
}

void IXBuilder::BeginAttribute(const char* name, int length) {
    if (!Usable())
        return;
    switch (m_mode) {
    case MODE_START:
    case MODE_AFTER_ELEMENT:
    case MODE_TEXT:
        Fail("Attribute outside of element");
        return;
    case MODE_ATTRIBUTE:
        // Starting another attribute ends the open one, so EndAttribute may be left out between
        // them.
        PutChar('"');
        break;
    case MODE_START_TAG:
        break;
    default:
        return;
    }
    PutChar(' ');
    PutText(name ? name : "", int(XBuilderLength(name, length)));
    PutText("=\"", 2);
    m_mode = MODE_ATTRIBUTE;
}

void IXBuilder::EndAttribute() {
    if (!Usable())
        return;
    switch (m_mode) {
    case MODE_ATTRIBUTE:
        PutChar('"');
        // Back to an open start tag, which can take more attributes, content or its end.
        m_mode = MODE_START_TAG;
        return;
    default:
        Fail("Unmatched attribute end");
        return;
    }
}

void IXBuilder::AddText(const char* text, int length) {
    if (!Usable())
        return;
    switch (m_mode) {
    case MODE_START:
        Fail("Unattached text");
        return;
    case MODE_AFTER_ELEMENT:
        m_mode = MODE_TEXT;
        break;
    case MODE_START_TAG:
        // Even empty text closes the start tag here, and the element then ends as "<a></a>"
        // instead of "<a/>".
        PutChar('>');
        m_mode = MODE_TEXT;
        break;
    case MODE_TEXT:
        break;
    case MODE_ATTRIBUTE:
        // The mode stays, so further calls extend the same attribute value.
        WriteEscaped(text, length, true);
        return;
    default:
        return;
    }
    WriteEscaped(text, length, false);
}

void IXBuilder::AddInt(int number) {
    // The longest value, "-2147483648", takes 11 characters and a null.
    char text[16];
    const unsigned bytes = StrPrintf(text, arrsize(text), "%d", number);
    AddText(text, int(bytes));
}

void IXBuilder::Attribute(const char* name, const char* value, int nameLength, int valueLength) {
    BeginAttribute(name, nameLength);
    AddText(value, valueLength);
    EndAttribute();
}

void IXBuilder::AttributeInt(const char* name, int number, int nameLength) {
    BeginAttribute(name, nameLength);
    AddInt(number);
    EndAttribute();
}

void IXBuilder::Element(const char* name, int length) {
    BeginElement(name, length);
    EndElement();
}

void IXBuilder::ElementText(const char* name, const char* text, int nameLength, int textLength) {
    BeginElement(name, nameLength);
    // Empty text is skipped so that the element is written as "<a/>". The length test comes first
    // and keeps null text from being read.
    if (XBuilderLength(text, textLength) && text[0])
        AddText(text, textLength);
    EndElement();
}

void IXBuilder::ElementInt(const char* name, int number, int nameLength) {
    BeginElement(name, nameLength);
    AddInt(number);
    EndElement();
}

void IXBuilder::ElementGuid(const char* name, const Guid& guid, int nameLength) {
    // The text form has 32 digits and 4 hyphens, 36 characters and a null.
    char text[40];
    const unsigned bytes = StrPrintf(
        text, arrsize(text), "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1,
        guid.data2, guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3],
        guid.data4[4], guid.data4[5], guid.data4[6], guid.data4[7]);
    BeginElement(name, nameLength);
    AddText(text, int(bytes));
    EndElement();
}

// Attributes must come first, since one begun after text or a child fails the writer. Recursion
// goes one call deeper for each level of nesting.
void IXBuilder::WriteElement(const IXElem* element) {
    BeginElement(element->Name(), int(element->NameLength()));
    for (const IXAttr* attr = element->FirstAttribute(); attr; attr = attr->NextAttribute()) {
        BeginAttribute(attr->Name(), int(attr->NameLength()));
        AddText(attr->Value(), int(attr->ValueLength()));
        EndAttribute();
    }
    if (element->ValueLength())
        AddText(element->Value(), int(element->ValueLength()));
    for (const IXElem* child = element->FirstChild(); child; child = child->NextSibling())
        WriteElement(child);
    EndElement();
}

// Bytes already in the array are kept: offsets, Bytes and Clear all count from m_base. The array
// must outlive the builder.
CXArrayBuilder::CXArrayBuilder(TFArray<uint8_t>* output) : m_output(output), m_base(output->Count()) {}

void CXArrayBuilder::PutChar(uint8_t byte) {
    m_output->Add(byte);
}

void CXArrayBuilder::PutText(const char* text, int bytes) {
    m_output->Add(reinterpret_cast<const uint8_t*>(text), XBuilderLength(text, bytes));
}

// The source bytes may move when the array grows: they are copied by index.
void CXArrayBuilder::PutBytes(unsigned offset, unsigned bytes) {
    // Both ends of the source are clamped to what has been written. With a base of 10, offset 1
    // and 3 bytes, the copy reads from index 11. Ptr() is taken only after SetCount, which may
    // have moved the storage.
    const unsigned from = m_base + std::min(offset, Bytes());
    const unsigned count = std::min(bytes, m_output->Count() - from);
    const unsigned at = m_output->Count();
    m_output->SetCount(at + count);
    MemMove(m_output->Ptr() + at, m_output->Ptr() + from, count);
}

unsigned CXArrayBuilder::Bytes() const {
    return m_output->Count() - m_base;
}

unsigned CXArrayBuilder::Capacity() const {
    return m_output->Capacity() - m_base;
}

void CXArrayBuilder::Clear() {
    ClearWriterState();
    m_output->SetCount(m_base);
}

void XmlWriteElementText(TFArray<uint8_t>* output, const IXElem* element) {
    CXArrayBuilder builder(output);
    builder.SetIndent(2);
    builder.WriteElement(element);
    // The zero is added and then taken off the count, so the text can be read as a C string while
    // Count() covers the text alone.
    output->Add(uint8_t(0));
    output->SetCount(output->Count() - 1);
}

bool XmlReformatText(TFArray<uint8_t>* output, const char* text) {
    enum : unsigned { REFORMAT_HEAP_BYTES = 50000 };
    const unsigned bytes = StrLen(text);
    CXParser parser(REFORMAT_HEAP_BYTES, REFORMAT_HEAP_BYTES);
    // The parser gets a copy of its own, terminator included, so the caller's text is left alone.
    // The copy comes from the parser's heap, so the tree must be written out before the parser
    // goes out of scope.
    auto* copy = static_cast<char*>(parser.Alloc(bytes + 1, false, 1));
    MemCopy(copy, text, bytes + 1);
    if (const IXElem* root = parser.Parse(copy)) {
        XmlWriteElementText(output, root);
        return true;
    }
    char message[256];
    // The error position points into the copy; the difference plus 1 counts characters from 1.
    const unsigned position = unsigned(parser.GetErrorPos() - copy) + 1;
    const unsigned length =
        StrPrintf(message, arrsize(message), "Error (char %u): %s", position, parser.GetErrorText());
    // On failure the message takes the place of the XML in the output, again with an uncounted
    // null after it.
    output->Add(reinterpret_cast<const uint8_t*>(message), length + 1);
    output->SetCount(output->Count() - 1);
    return false;
}

}  // namespace RapidXml
