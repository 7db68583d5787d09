#pragma once
// A scripted message server on loopback, the base of the authentication and
// game servers that the network tests talk to: it accepts one client, reads
// its connect header and key packet, keys the stream (or refuses), and then
// sends and reads enciphered messages field by field, so that a test can
// script well-formed replies as well as misbehaviour (no reply, a reply for
// another transaction, a truncated or oversized message, a disconnect).
// The client must use the built-in key-exchange block. Every wait ends at
// the test deadline.

#include "Tests/Peers/MsgTestPeer.h"

#include "Apps/DemoServers/DemoMsgWriter.h"

#include "Core/Platform/Common/Address.h"
#include "Services/StsLib/StsError.h"

#include <cstdint>
#include <string>
#include <vector>

// One message's wire bytes, field by field (the demo servers' writer).
using CMsgScriptWriter = CDemoMsgWriter;

class CMsgScriptServer {
public:
    explicit CMsgScriptServer(unsigned headerBytes);
    virtual ~CMsgScriptServer() = default;
    CMsgScriptServer(const CMsgScriptServer&) = delete;
    CMsgScriptServer& operator=(const CMsgScriptServer&) = delete;

    uint16_t GetPort() const { return m_peer.GetPort(); }
    // 127.0.0.1 and the port.
    NetAddress GetAddress() const;

    // Accepts the client and reads its connect header; the second reads its
    // key packet; Accept does both.
    bool AcceptHeader();
    bool ReadKeyPacket() { return m_peer.ReadKeyPacket(); }
    bool Accept() { return AcceptHeader() && ReadKeyPacket(); }
    // The connect header the client sent.
    const std::vector<uint8_t>& GetHeader() const { return m_header; }
    // Keys the stream; the second refuses the key exchange with error.
    bool CompleteKey();
    bool FailKey(const StsErrorPacked& error);
    // Accept and CompleteKey.
    bool AcceptKeyed() { return Accept() && CompleteKey(); }

    bool Send(const CMsgScriptWriter& message);
    // The first keepBytes of the message only.
    bool SendTruncated(const CMsgScriptWriter& message, unsigned keepBytes);
    // Any bytes, enciphered (once keyed) or as they are.
    bool SendBytes(const void* data, unsigned bytes);
    bool SendPlain(const void* data, unsigned bytes) { return m_peer.SendRaw(data, bytes); }

    // Readers of the client's stream.
    bool ReadBytes(void* out, unsigned bytes) { return m_peer.ReadEnciphered(out, bytes); }
    bool ReadWord(uint16_t* value) { return ReadBytes(value, 2); }
    bool ReadDword(uint32_t* value) { return ReadBytes(value, 4); }
    bool ReadVarint(uint32_t* value);
    bool ReadError(StsErrorPacked* error);
    // A terminated UTF-16 string of at most maxChars characters with the
    // terminator.
    bool ReadString(std::u16string* text, unsigned maxChars);
    bool ReadBufferSmall(std::vector<uint8_t>* data);
    bool ReadBufferLarge(std::vector<uint8_t>* data);
    // Reads a message id; true when it is expected.
    bool ExpectMsgId(uint16_t expected);

    // Closes the connection; the second waits for the client to close or
    // reset it, reading what is left (its count to *bytesLeft).
    void Disconnect() { m_peer.Close(); }
    bool WaitClosed(unsigned* bytesLeft = nullptr);

private:
    CMsgTestPeer m_peer;
    unsigned m_headerBytes;
    std::vector<uint8_t> m_header;
};
