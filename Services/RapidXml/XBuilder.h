#pragma once
// Writers of well-formed XML text: the shared writing state and operations,
// a writer into a byte array and one into a chunked buffer. A misused writer
// logs "RapidXml: <message>" at severity Error and ignores every later call;
// what it wrote so far stays.

#include "Core/Collections/Array.h"
#include "Core/Common/Guid.h"
#include "Services/ChunkedBuffer/ChunkedBuilder.h"
#include "Services/RapidXml/XParser.h"

#include <cstdint>

namespace RapidXml {

class IXBuilder : public IChunkedBuilder {
public:
    enum EMode : unsigned {
        MODE_START,          // nothing written
        MODE_AFTER_ELEMENT,  // after an element's end
        MODE_TEXT,           // in an element's text
        MODE_START_TAG,      // in a start tag
        MODE_ATTRIBUTE,      // in an attribute value
        MODE_FAILED,         // misused: every call is ignored
    };

    EMode Mode() const { return m_mode; }
    // Spaces per open element before a tag; 0 for none.
    void SetIndent(unsigned step) { m_indent = step; }

    void BeginElement(const char* name, int length = -1);
    // Writes the empty-element form when the element got no content.
    void EndElement();
    void BeginAttribute(const char* name, int length = -1);
    void EndAttribute();
    // Escaped: in an attribute value '"', '&' and '<'; in content '&' and '<'.
    // Writing stops at a terminator inside length.
    void AddText(const char* text, int length = -1);
    void AddInt(int number);
    void Attribute(const char* name, const char* value, int nameLength = -1, int valueLength = -1);
    void AttributeInt(const char* name, int number, int nameLength = -1);
    // An empty element.
    void Element(const char* name, int length = -1);
    // The text only when not empty.
    void ElementText(const char* name, const char* text, int nameLength = -1, int textLength = -1);
    void ElementInt(const char* name, int number, int nameLength = -1);
    // The GUID as 36 characters of upper-case hexadecimal.
    void ElementGuid(const char* name, const Guid& guid, int nameLength = -1);
    // A parsed element with its attributes, value and child elements.
    void WriteElement(const IXElem* element);

protected:
    IXBuilder() = default;
    // Mode back to MODE_START, no open element.
    void ClearWriterState();

private:
    struct OpenElement {
        unsigned nameOffset;  // output offset of the name
        unsigned nameLength;
    };

    bool Usable();
    void Fail(const char* message);
    void WriteIndent(unsigned depth);
    void WriteEndTag(const OpenElement& open);
    void WriteEscaped(const char* text, int length, bool inAttribute);

    EMode m_mode = MODE_START;
    unsigned m_indent = 0;
    TFArray<OpenElement> m_open;
};

// Appends to a caller's byte array; Bytes and PutBytes count from the
// array's count at construction, and Clear cuts the array back to it.
class CXArrayBuilder : public IXBuilder {
public:
    explicit CXArrayBuilder(TFArray<uint8_t>* output);

    void PutChar(uint8_t byte) override;
    void PutText(const char* text, int bytes) override;
    void PutBytes(unsigned offset, unsigned bytes) override;
    unsigned PutOffset() const override { return Bytes(); }
    unsigned Bytes() const override;
    unsigned Capacity() const override;
    void Clear() override;

private:
    TFArray<uint8_t>* m_output;
    unsigned m_base;
};

// Writes into a chunked buffer placed in the given memory; the base of the
// text-message builder.
class CXBuilderBase : public CChunkedBuilderBase<IXBuilder> {
public:
    CXBuilderBase(unsigned initialBytes, void* initialMemory, unsigned chunkSize)
        : CChunkedBuilderBase<IXBuilder>(initialBytes, initialMemory, chunkSize) {}
    explicit CXBuilderBase(CChunkedBuffer* buffer) : CChunkedBuilderBase<IXBuilder>(buffer) {}
};

// Appends the element written with two-space indentation, then a terminator
// byte that is not counted.
void XmlWriteElementText(TFArray<uint8_t>* output, const IXElem* element);
// Parses a copy of text and appends it as XmlWriteElementText does; on a
// parse error appends "Error (char N): message" (N counted from 1, the
// terminator not counted) and answers false.
bool XmlReformatText(TFArray<uint8_t>* output, const char* text);

}  // namespace RapidXml
