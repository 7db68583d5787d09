/*
 * Keeps header, value and part nodes in one heap, so pointers to them last until Reset. Each
 * header holds a list of values, and a value is split into parts when GetValuePart first asks for
 * them. Joined header text, the URI and the XML tree are also built on first use and cached, which
 * is why those getters are not const. Header edits, SetPath and SetTxnId call ForgetRaw, after
 * which the raw bytes are no longer offered for forwarding. A fresh body moves into m_body on
 * first access, and GetXml then turns it into a tree.
 */
#pragma once
// A parsed STS/1.0 or HTTP/1.x text message: start line, headers with values
// and parameters, and body. Parsing is incremental: pieces of any size are
// fed as they arrive, and the parser tells when the message is complete and
// how many bytes of the piece it used.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/InetMsg/InetMsgInterface.h"
#include "Services/RapidXml/XParser.h"

#include <cstdint>

// Offset of a node's list link (the node types are polymorphic, so offsetof
// does not apply).
template <class T>
int InetMsgLinkOffset() {
    // One default-built T per type, made on the first call, serves only for subtracting addresses.
    // A probe HeaderValue builds a part list, which asks for the offset of Part, a different
    // probe, so the calls do not go round in circles.
    static const T s_probe;
    return int(reinterpret_cast<const char*>(&s_probe.m_link) - reinterpret_cast<const char*>(&s_probe));
}

class CInetMsg : public IInetMsg {
public:
    class Part : public IInetPart {
    public:
        const char* GetName() const override { return m_name; }
        unsigned GetNameBytes() const override { return m_nameBytes; }
        const char* GetValue() const override { return m_value; }
        unsigned GetValueBytes() const override { return m_valueBytes; }
        const Part* GetNext() const override { return m_link.Next(); }

    private:
        friend class CInetMsg;
        template <class T>
        friend int InetMsgLinkOffset();
        TLink<Part> m_link;
        // Null for the main part, the text before the first semicolon.
        const char* m_name = nullptr;
        unsigned m_nameBytes = 0;
        // Null for a parameter written without '=', empty for one with nothing after it.
        const char* m_value = nullptr;
        unsigned m_valueBytes = 0;
    };

    class HeaderValue : public IInetValue {
    public:
        const char* GetText() const override { return m_text; }
        unsigned GetBytes() const override { return m_bytes; }
        HeaderValue* GetNext() const override { return m_link.Next(); }
        HeaderValue* GetPrev() const override { return m_link.Prev(); }

    private:
        friend class CInetMsg;
        template <class T>
        friend int InetMsgLinkOffset();
        TLink<HeaderValue> m_link;
        // The text before splitting, with its quotes and backslashes; the parts hold unquoted
        // copies.
        const char* m_text = nullptr;
        unsigned m_bytes = 0;
        TList<Part> m_parts{InetMsgLinkOffset<Part>()};
        bool m_partsParsed = false;
    };

    class Header : public IInetHeader {
    public:
        const char* GetName() const override { return m_name; }
        unsigned GetNameBytes() const override { return m_nameBytes; }
        HeaderValue* GetFirstValue() const override { return m_values.Head(); }
        HeaderValue* GetLastValue() const override { return m_values.Tail(); }
        Header* GetNext() const override { return m_link.Next(); }

    private:
        friend class CInetMsg;
        template <class T>
        friend int InetMsgLinkOffset();
        TLink<Header> m_link;
        // The compact letter when the header has one, so GetName may return a single letter though
        // the full name was added.
        const char* m_name = nullptr;
        unsigned m_nameBytes = 0;
        const InetHeaderDef* m_def = nullptr;
        TList<HeaderValue> m_values{InetMsgLinkOffset<HeaderValue>()};
        // Null means not built yet, or dropped because values were added or removed.
        const char* m_joined = nullptr;
    };

    enum : unsigned {
        MAX_CONTENT_LENGTH = 0x10000,
        MAX_HEAD_BYTES     = 0x7FFF,
        MAX_URI_BYTES      = 2048,
        MAX_STATUS_LINE    = 200,
        MAX_METHOD_CHARS   = 10,
    };

    CInetMsg(unsigned inlineBytes = 4096, unsigned heapBlockBytes = 16384);
    // With the first heap block in the caller's memory (not freed here).
    CInetMsg(void* block, unsigned blockBytes, unsigned heapBlockBytes);
    // A copy's nodes and strings would still point into the other message's heap.
    CInetMsg(const CInetMsg&) = delete;
    CInetMsg& operator=(const CInetMsg&) = delete;

    // Parsing.
    bool Parse(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) override;
    bool ParseHead(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen) override;
    bool ParseRecord(const InetMsgRecord& record) override;
    bool ParseBuilder(CInetMsgOut* builder) override;
    void Reset() override;
    bool IsComplete() const override { return m_state == STATE_COMPLETE; }
    // GetXml sets it too when the body does not parse, so it can appear after the message itself
    // was complete.
    const char* GetError() const override { return m_error; }

    // Start line.
    const char* GetMethod() const override { return m_method; }
    const char* GetUri() override;
    // For /Sts/Ping the protocol is Sts and the command Ping; a shorter path gives empty text, not
    // null.
    const char* GetProtocol() const override { return GetSegmentOrEmpty(0); }
    const char* GetCommand() const override { return GetSegmentOrEmpty(1); }
    // The command comes first here, though it is second in the path: SetPath("Ping", "Sts") makes
    // /Sts/Ping.
    void SetPath(const char* command, const char* protocol) override;
    const char* GetPathSegment(unsigned index) const override;
    unsigned GetPathSegmentCount() const override { return m_segmentCount; }
    const char* GetExtension(const char* defaultExtension) const override;
    const char* GetQuery() const override { return m_query; }
    const char* GetFragment() const override { return m_fragment; }
    unsigned GetStatusCode() const override { return m_statusCode; }
    const char* GetReason() const override { return m_reason; }
    const char* GetVersion() const override { return m_version; }
    unsigned GetVersionMajor() const override { return m_versionMajor; }
    unsigned GetVersionMinor() const override { return m_versionMinor; }
    bool IsHttp() const override;

    // Transaction header.
    uint32_t GetTxnId() const override { return m_txnId; }
    uint32_t GetReplyNumber() const override { return m_replyNumber; }
    bool IsFinalReply() const override { return (m_txnFlags & TXN_FINAL) != 0; }
    bool IsReply() const override { return (m_txnFlags & TXN_REPLY) != 0; }
    uint32_t GetTimeout() const override { return m_timeout; }
    void SetTxnId(uint32_t id) override;

    // Headers (ids are compact letters).
    Header* GetFirstHeader() const override { return m_headers.Head(); }
    Header* FindHeader(const char* name) const override;
    Header* FindHeader(char id) const override;
    HeaderValue* FindValue(const char* name) const override;
    HeaderValue* FindValue(char id) const override;
    // header must belong to this message, since the joined text it caches comes from this
    // message's heap.
    const char* GetHeaderText(IInetHeader* header) override;
    const Part* GetValuePart(IInetValue* value, const char* paramName) override;
    const char* GetValueParam(IInetValue* value, const char* paramName) override;
    int GetValueParamInt(IInetValue* value, const char* paramName, int defaultValue) override;
    // Names are passed with a length and may be pieces of a larger buffer, while FindHeader by
    // name needs a terminated one.
    Header* AddValue(const char* name, const char* value, unsigned nameBytes, unsigned valueBytes) override;
    Header* AddValue(char id, const char* value, unsigned valueBytes) override;
    void RemoveHeaders() override;
    void RemoveHeader(const char* name, unsigned nameBytes) override;
    void RemoveHeader(char id) override;
    void RemoveValue(const char* name, IInetValue* value, unsigned nameBytes) override;
    void RemoveValue(char id, IInetValue* value) override;

    // Body.
    const uint8_t* GetBody() override;
    unsigned GetBodyBytes() override;
    void SetBody(const uint8_t* data, unsigned bytes) override;
    // -1 until a length is known; SetBody and NewXml leave it as it was.
    int GetContentLength() const override { return m_contentLength; }
    // The body bytes held, also when an error hides them from GetBody.
    const uint8_t* GetHeldBody() const { return m_body; }

    // Raw bytes of a freshly parsed message, for forwarding.
    bool HasFreshBody() const { return m_hasFreshBody; }
    // Null after a header edit, and also once the body has been replaced by SetBody or taken by
    // GetBody, GetBodyBytes or GetXml. The raw head goes only with the edits or Reset.
    const uint8_t* GetRawMessage() const { return m_rawMessage; }
    const uint8_t* GetRawHead() const { return m_rawHead; }
    const uint8_t* GetFreshBody() const { return m_freshBody; }
    unsigned GetTotalBytes() const { return m_totalBytes; }

    ITempHeap* GetHeap() override { return &m_heap; }
    RapidXml::IXElem* GetXml() override;
    RapidXml::IXElem* NewXml(const char* rootName) override;
    // A terminated copy in the message's memory.
    char* CopyText(const char* text, unsigned bytes);

    // Messages of InetMsgCreate share one block with their heap.
    static void* operator new(size_t bytes);
    // The class's own operator new hides the global placement form, so it is declared again here.
    static void* operator new(size_t, void* place) noexcept { return place; }
    static void operator delete(void* address);

private:
    enum State : uint8_t {
        STATE_IN_LINE,
        STATE_AFTER_CR,
        STATE_LINE_START,
        STATE_AFTER_BLANK_CR,
        STATE_BODY_START,
        STATE_IN_BODY,
        STATE_COMPLETE,
    };
    // Separate bits: a value of 0x03 makes both IsReply and IsFinalReply true.
    enum : uint8_t { TXN_REPLY = 0x01, TXN_FINAL = 0x02 };

    class CHeadReader;

    const char* GetSegmentOrEmpty(unsigned index) const;
    bool ScanHead(bool* complete, unsigned* used, uint8_t* data, unsigned dataLen);
    void Unfold(uint8_t* data, unsigned index);
    bool ParseHeadText(uint8_t* head, unsigned bytes);
    bool StepBody(bool* complete, unsigned* used, const uint8_t* data, unsigned dataLen);
    void CompleteBody();
    void TakeFreshBody();
    // m_freshBody is left alone, so the body can still be taken after the head has changed.
    void ForgetRaw() { m_rawMessage = m_rawHead = nullptr; }
    bool CompleteHead(bool* complete, unsigned* used, uint8_t* data, unsigned headPiece);
    bool Fail(unsigned check, unsigned offset, const uint8_t* text, unsigned snippetEnd);
    Header* FindHeaderBytes(const char* name, unsigned bytes) const;
    void AppendStoredValue(Header* header, const char* text, unsigned bytes);
    void ParseParts(HeaderValue* value);
    Header* NewHeader(const char* name, unsigned nameBytes, const InetHeaderDef* def);
    void AppendValue(Header* header, const char* text, unsigned bytes);
    void UnlinkHeader(Header* header);
    void ClearFields();

    friend class CSpareInetMsgTable;
    // Measured on a live message, so no probe message with a heap of its own is needed.
    int PoolLinkOffset() const {
        return int(reinterpret_cast<const char*>(&m_poolLink) - reinterpret_cast<const char*>(this));
    }

    TLink<CInetMsg> m_poolLink;
    // Declared before m_headers because members are destroyed in reverse order: the list goes
    // while the memory of its nodes is still there.
    RapidXml::CXParser m_heap;
    RapidXml::IXElem* m_xml = nullptr;

    // Start line.
    const char* m_version = nullptr;
    unsigned m_versionMajor = 0;
    unsigned m_versionMinor = 0;
    const char* m_method = nullptr;
    const char* m_uri = nullptr;
    // Slot 0 is the protocol and slot 1 the command. Segments are kept unescaped, and GetUri
    // escapes them.
    const char** m_segments = nullptr;
    unsigned m_segmentCount = 0;
    // Must not be null, as GetUri takes strlen of it.
    const char* m_query = "";
    const char* m_fragment = "";
    unsigned m_statusCode = 0;
    const char* m_reason = nullptr;

    // Transaction header.
    uint32_t m_txnId = 0;
    uint32_t m_timeout = 0;
    uint8_t m_txnFlags = 0;
    uint32_t m_replyNumber = 0;

    const char* m_error = nullptr;

    // Parse state and the head or body collected so far.
    State m_state = STATE_IN_LINE;
    unsigned m_collected = 0;
    TFArray<uint8_t> m_ownCopy;
    bool m_headInCopy = false;
    uint8_t* m_bodyStore = nullptr;
    unsigned m_headBytes = 0;

    unsigned m_totalBytes = 0;
    const uint8_t* m_rawMessage = nullptr;
    const uint8_t* m_rawHead = nullptr;

    TList<Header> m_headers{InetMsgLinkOffset<Header>()};

    // Not owned: SetBody puts the caller's pointer here, and GetXml clears it once the tree
    // exists.
    const uint8_t* m_body = nullptr;
    unsigned m_bodyBytes = 0;
    int m_contentLength = -1;
    const uint8_t* m_freshBody = nullptr;
    // Tells whether m_freshBody still waits; the pointer itself is not cleared when the body is
    // taken.
    bool m_hasFreshBody = false;
};
