#pragma once
// Messages between the file client and a file server, and the reader of
// the server's stream. Every message: u8 sequence, u8 kind, u16 total
// length (these 4 bytes included), then the payload; little-endian.

#include <cstdint>

enum : uint8_t {
    FC_MSG_ACCEPTED    = 1,   // server; no action
    FC_MSG_HELLO_REPLY = 2,   // server: A, B, C
    FC_MSG_REQUESTS    = 3,   // client: {file id, delta base} x n
    FC_MSG_FILE_HEADER = 5,   // server: file id, uncompressed, compressed, version
    FC_MSG_FILE_DATA   = 6,   // server: the next bytes of the announced file
    FC_MSG_ACK         = 7,   // client: bytes received since the last one
    FC_MSG_NOTICE      = 9,   // server; no action
    FC_MSG_DROP_FROM   = 15,  // server: file id
    FC_MSG_ACK_LEVEL   = 16,  // client: 4, level
    FC_MSG_HELLO       = 22,  // client: protocol GUID
};

enum : uint32_t {
    FC_MSG_HEADER_BYTES       = 4,
    FC_MSG_MAX_BYTES          = 0xFFFF,
    FC_MSG_MAX_REQUESTS       = 16,
    FC_ACCEPTED_MIN_BYTES     = 8,
    FC_HELLO_REPLY_MIN_BYTES  = 24,
    FC_FILE_HEADER_MIN_BYTES  = 20,
    FC_NOTICE_MIN_BYTES       = 4,
    FC_DROP_FROM_MIN_BYTES    = 8,
    FC_FILE_MAX_BYTES         = 0x3F00000,  // either size of an announced file
    // Payload bytes the reader takes of a message other than file data;
    // the rest is skipped.
    FC_MSG_FIXED_BYTES        = 16,
    // Room for the longest message the client sends.
    FC_CLIENT_MSG_MAX_BYTES   = FC_MSG_HEADER_BYTES + 8 * FC_MSG_MAX_REQUESTS,
};

struct FcRequest {
    uint32_t fileId;
    uint32_t deltaBase;  // 0: the whole file
};

// The server's answer to the client's hello.
struct FcHelloReply {
    uint32_t a;  // non-zero: the connection value
    uint32_t b;  // file id of the master dependency table
    uint32_t c;
};

uint32_t FcLoad32(const uint8_t* bytes);
void FcStore32(uint8_t* bytes, uint32_t value);

// Builders: write one message into out (FC_CLIENT_MSG_MAX_BYTES of room)
// and answer its length.
unsigned FcWireRequests(uint8_t sequence, const FcRequest* requests, unsigned count, uint8_t* out);
unsigned FcWireAck(uint8_t sequence, uint32_t bytes, uint8_t* out);
unsigned FcWireAckLevel(uint8_t sequence, uint32_t level, uint8_t* out);
unsigned FcWireHello(uint8_t sequence, uint8_t* out);

// What the reader makes of the server's messages.
class IFcReplySink {
public:
    virtual void OnHelloReply(const FcHelloReply& reply) = 0;
    // A complete file; data (compressedBytes, arena Default) now belongs to
    // the sink.
    virtual void OnFile(uint32_t fileId, uint32_t version, uint32_t outputBytes,
                        uint32_t compressedBytes, void* data) = 0;
    virtual void OnDropFrom(uint32_t fileId) = 0;
    // Whether the stream is the current server's (notices are taken only
    // from it).
    virtual bool IsCurrentServer() = 0;

protected:
    ~IFcReplySink() = default;
};

// Splits one server's stream into messages and assembles the announced
// files. File data is taken as it arrives, also from a message not yet
// complete; any other message is handled once its first
// FC_MSG_FIXED_BYTES of payload are here. Not thread-safe: its owner
// serialises the calls.
class CFcReplyReader {
public:
    CFcReplyReader() = default;
    ~CFcReplyReader() { Reset(); }
    CFcReplyReader(const CFcReplyReader&) = delete;
    CFcReplyReader& operator=(const CFcReplyReader&) = delete;

    // Handles what the bytes hold; *consumed receives the bytes used (the
    // rest, the start of a message, must come again with more). False on a
    // message the client does not accept: the connection is to be closed.
    bool Read(const void* data, uint32_t bytes, uint32_t* consumed, IFcReplySink* sink);
    // Drops a file being received.
    void Reset();

    // Bytes of the messages read since the last TakeUnacked.
    uint32_t TakeUnacked();
    uint32_t Unacked() const { return m_unacked; }

private:
    // A message other than file data, with its first payload bytes.
    bool HandleMessage(uint8_t kind, const uint8_t* payload, uint32_t length, IFcReplySink* sink);
    void StartFile(const uint8_t* payload);
    void AppendData(const uint8_t* payload, uint32_t bytes, IFcReplySink* sink);

    uint32_t m_fileId = 0;
    uint32_t m_version = 0;
    uint32_t m_outputBytes = 0;
    uint32_t m_compressedBytes = 0;
    uint32_t m_received = 0;
    uint8_t* m_data = nullptr;  // the file being received, or null
    uint32_t m_payloadLeft = 0;  // of the message being read
    bool m_inData = false;       // that message is file data
    uint32_t m_unacked = 0;
};
