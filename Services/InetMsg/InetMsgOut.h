#pragma once
// Writes an STS/1.0 or HTTP/1.1 message byte for byte: start line, headers
// with values and parameters, the transaction header, Content-Length, and a
// body written through the inherited XML writer. The output is a list of
// (length, pointer) pieces over the head and body blocks.

#include "Core/Collections/Array.h"
#include "Services/ChunkedBuffer/ChunkedBuffer.h"
#include "Services/InetMsg/InetHeader.h"
#include "Services/InetMsg/InetMsg.h"
#include "Services/InetMsg/InetMsgPool.h"
#include "Services/RapidXml/XBuilder.h"

#include <cstdint>

enum : unsigned { INET_OUT_HTTP = 2 };

class CInetMsgOut : public RapidXml::CXBuilderBase {
public:
    enum : unsigned {
        HEAD_STARTLINE,
        HEAD_HEADER,
        HEAD_FIRST_VALUE,
        HEAD_VALUE,
    };
    enum : unsigned {
        STARTLINE_MARK   = 0x01,
        REQUEST_MARK     = 0x02,
        HEADER_END_MARK  = 0x04,
        FORWARD_MARK     = 0x08,
        RAW_BODY_MARK    = 0x10,
        HTTP_MARK        = 0x20,
        MAX_HEAD_BYTES   = 0x7FFF,
        MAX_BODY_BYTES   = 0xFFFF,
        MAX_REQUEST_URI  = 199,
    };

    explicit CInetMsgOut(unsigned options = 0);
    CInetMsgOut(CInetMsg* message, unsigned options);
    ~CInetMsgOut() override;

    // Start lines.
    void StartRequest(const char* method, const char* uri, const char* version = nullptr);
    void SetRequest(const char* command, const char* protocol);
    void StartStatus(unsigned code, const char* reason = nullptr, const char* version = nullptr);

    // Headers (bytes of -1: a terminated text).
    void BeginHeader(const char* name, int nameBytes = -1);
    void BeginHeader(char id) { BeginHeader(&id, 1); }
    void AddValue(const char* text, int bytes = -1);
    void AddValueInt(int number);
    void AddValueQuoted(const char* text, int bytes = -1);
    void AddParam(const char* name, const char* value, int nameBytes = -1, int valueBytes = -1);
    void EndHeader();
    void AddHeader(const char* name, const char* value, int nameBytes = -1, int valueBytes = -1);
    void AddHeader(char id, const char* value, int valueBytes = -1) { AddHeader(&id, value, 1, valueBytes); }
    void AddHeaderInt(char id, int number);
    void SetRequestTxn(uint32_t txnId, uint32_t timeout);
    void SetReplyTxn(uint32_t txnId, bool final, uint32_t replyNumber);
    void SetContentRange(uint64_t first, uint64_t last, uint64_t total);
    // This head becomes a copy of the source's head without its
    // Content-Length header (a forwarding source is re-rendered first).
    void CopyHead(CInetMsgOut* source);

    // Ending and output.
    void EndHead();
    const ChunkedBufferPiece* GetFirstChunk(unsigned* countOut) override;
    unsigned Bytes() const override;
    unsigned HeaderBytes() const;
    // Copy message bytes (head and body) from offset; answer the bytes copied.
    unsigned ReadMessage(void* dest, unsigned offset, unsigned bytes);
    unsigned ReadAllMessage(void* dest, unsigned bytes) { return ReadMessage(dest, 0, bytes); }
    bool CheckSize(bool* nearLimit) const;
    void Clear() override;

    bool IsRequest() const { return (m_flags & REQUEST_MARK) != 0; }
    bool IsHttp() const { return (m_flags & HTTP_MARK) != 0; }
    bool HasHeader(char id) const;
    // A pooled message for the owner's use, given back with the builder.
    CInetMsg* GetHeldMsg() { return m_held.Get(); }

    // Writes the message's start line (when the head is empty), headers and
    // transaction header, then ends the head.
    void RenderMessage(CInetMsg* message);

private:
    void Rerender();
    void WriteText(const char* text, unsigned bytes) { m_head->Append(text, int(bytes)); }
    void WriteToken(const char* text, unsigned bytes, uint8_t classMask);
    void WriteValue(const char* specials, const char* text, unsigned bytes);
    void WriteTxnValue(uint32_t txnId, const char* tail);
    void ReopenHead();
    bool BeginValue();
    void SetPresence(char id);
    const ChunkedBufferPiece* JoinPieces(bool withHead, const ChunkedBufferPiece* others, unsigned otherCount,
                                         unsigned* countOut);
    unsigned BodyBytes() const { return CXBuilderBase::Bytes(); }

    CInetMsg* m_source = nullptr;
    CInetMsgHolder m_held;
    const uint8_t* m_rawBody = nullptr;
    unsigned m_headState = HEAD_STARTLINE;
    const InetHeaderDef* m_headerDef = nullptr;
    unsigned m_flags = 0;
    uint32_t m_presence = 0;
    unsigned m_contentLength = 0;
    unsigned m_headerStart = 0;
    bool m_headWasFinished = false;
    unsigned m_txnValuePos = 0;
    unsigned m_txnValueBytes = 0;
    unsigned m_lenPos = 0;
    unsigned m_lenBytes = 0;
    CChunkedBuffer* m_head;
    alignas(8) uint8_t m_headMemory[500];
    alignas(8) uint8_t m_bodyMemory[5000];
};

// Value quoting into a buffer; an unquotable value is logged and written as "".
void InetWriteValue(CChunkedBuffer* buffer, const char* specials, const char* text, unsigned bytes);
// Writes the text when every byte has a bit of classMask, else logs it.
void InetWriteToken(unsigned bytes, const char* text, uint8_t classMask, CChunkedBuffer* buffer);
