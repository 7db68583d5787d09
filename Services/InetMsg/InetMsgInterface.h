#pragma once
// Interfaces of a text message and its headers, values and value parts.
// Header ids are the compact letters of the known headers.

#include "Services/RapidXml/TempHeapInterface.h"

#include <cstdint>

namespace RapidXml {
class IXElem;
}
class CInetMsgOut;

// One ';' parameter of a value, or (without a name) its main token.
class IInetPart {
public:
    virtual const char* GetName() const = 0;
    virtual unsigned GetNameBytes() const = 0;
    // Null with 0 bytes for a parameter without "=".
    virtual const char* GetValue() const = 0;
    virtual unsigned GetValueBytes() const = 0;
    virtual const IInetPart* GetNext() const = 0;
    virtual ~IInetPart() = default;
};

class IInetValue {
public:
    virtual const char* GetText() const = 0;
    virtual unsigned GetBytes() const = 0;
    virtual IInetValue* GetNext() const = 0;
    virtual IInetValue* GetPrev() const = 0;
    virtual ~IInetValue() = default;
};

class IInetHeader {
public:
    // The compact letter when the header has one, else the name as received.
    virtual const char* GetName() const = 0;
    virtual unsigned GetNameBytes() const = 0;
    virtual IInetValue* GetFirstValue() const = 0;
    virtual IInetValue* GetLastValue() const = 0;
    virtual IInetHeader* GetNext() const = 0;
    virtual ~IInetHeader() = default;
};

// A complete message held in a queue: the parser may write into its bytes.
struct InetMsgRecord {
    uint8_t* data;
    unsigned dataLen;
};

class IInetMsg {
public:
    virtual ~IInetMsg() = default;

    // Path segments 0 and 1, or empty texts.
    virtual const char* GetProtocol() const = 0;
    virtual const char* GetCommand() const = 0;
    virtual void SetPath(const char* command, const char* protocol) = 0;

    // Transaction header.
    virtual uint32_t GetTxnId() const = 0;
    virtual uint32_t GetReplyNumber() const = 0;
    virtual bool IsFinalReply() const = 0;
    virtual bool IsReply() const = 0;
    virtual uint32_t GetTimeout() const = 0;
    virtual void SetTxnId(uint32_t id) = 0;

    // Body. GetXml parses the body on its first call; SetBody refers to the
    // caller's bytes; NewXml starts a new document with that root element.
    virtual RapidXml::IXElem* GetXml() = 0;
    virtual const uint8_t* GetBody() = 0;
    virtual unsigned GetBodyBytes() = 0;
    virtual void SetBody(const uint8_t* data, unsigned bytes) = 0;
    virtual RapidXml::IXElem* NewXml(const char* rootName) = 0;

    // Headers: by full or compact name, or by id.
    virtual IInetHeader* GetFirstHeader() const = 0;
    virtual IInetHeader* FindHeader(const char* name) const = 0;
    virtual IInetHeader* FindHeader(char id) const = 0;
    virtual IInetValue* FindValue(const char* name) const = 0;
    virtual IInetValue* FindValue(char id) const = 0;
    // All values joined with ",", each quoted where it holds one; cached.
    virtual const char* GetHeaderText(IInetHeader* header) = 0;
    // A null name gives the main token, else the first parameter of that name.
    virtual const IInetPart* GetValuePart(IInetValue* value, const char* paramName) = 0;
    virtual const char* GetValueParam(IInetValue* value, const char* paramName) = 0;
    // Decimal, "0x" hexadecimal or "0" octal; else defaultValue.
    virtual int GetValueParamInt(IInetValue* value, const char* paramName, int defaultValue) = 0;
    virtual IInetHeader* AddValue(const char* name, const char* value, unsigned nameBytes,
                                  unsigned valueBytes) = 0;
    virtual IInetHeader* AddValue(char id, const char* value, unsigned valueBytes) = 0;
    virtual void RemoveHeaders() = 0;
    virtual void RemoveHeader(const char* name, unsigned nameBytes) = 0;
    virtual void RemoveHeader(char id) = 0;
    virtual void RemoveValue(const char* name, IInetValue* value, unsigned nameBytes) = 0;
    virtual void RemoveValue(char id, IInetValue* value) = 0;

    // Parsing. Parse and ParseHead return false on a parse error (GetError
    // tells why); `used` counts the bytes of this piece that belong to the
    // message. ParseRecord and ParseBuilder reset, then parse a complete
    // message.
    virtual void Reset() = 0;
    virtual bool ParseRecord(const InetMsgRecord& record) = 0;
    virtual bool ParseBuilder(CInetMsgOut* builder) = 0;
    virtual bool Parse(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) = 0;
    virtual bool ParseHead(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) = 0;
    virtual const char* GetError() const = 0;

    // Start line.
    virtual const char* GetMethod() const = 0;
    virtual const char* GetUri() = 0;
    virtual const char* GetPathSegment(unsigned index) const = 0;
    virtual unsigned GetPathSegmentCount() const = 0;
    virtual const char* GetExtension(const char* defaultExtension) const = 0;
    virtual const char* GetQuery() const = 0;
    virtual const char* GetFragment() const = 0;
    virtual unsigned GetStatusCode() const = 0;
    virtual const char* GetReason() const = 0;
    virtual const char* GetVersion() const = 0;
    virtual unsigned GetVersionMajor() const = 0;
    virtual unsigned GetVersionMinor() const = 0;
    virtual bool IsHttp() const = 0;

    // Memory that lives as long as the message's contents.
    virtual ITempHeap* GetHeap() = 0;
    virtual int GetContentLength() const = 0;
    virtual bool IsComplete() const = 0;

    bool IsRequest() const { return GetMethod() != nullptr; }
    bool HasHeader(char id) const { return FindHeader(id) != nullptr; }
};
