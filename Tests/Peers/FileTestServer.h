#pragma once
// A scripted file server on loopback for the on-demand file client: it
// accepts one client, reads its one-byte connect header, and then reads and
// sends the file protocol's messages (u8 sequence, u8 kind, u16 length,
// payload) one call at a time, so that a test can answer in order, out of
// order, in pieces, not at all, or drop the connection halfway. Every wait
// ends at the test deadline.

#include "Tests/Peers/MsgTestPeer.h"

#include "Core/Platform/Common/Address.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

struct FileTestMessage {
    uint8_t sequence = 0;
    uint8_t kind = 0;
    std::vector<uint8_t> payload;

    uint32_t Word(size_t index) const;  // the index-th u32 of the payload
};

struct FileTestRequest {
    uint32_t fileId;
    uint32_t deltaBase;
    bool operator==(const FileTestRequest&) const = default;
};

class CFileTestServer {
public:
    CFileTestServer() = default;
    CFileTestServer(const CFileTestServer&) = delete;
    CFileTestServer& operator=(const CFileTestServer&) = delete;

    uint16_t GetPort() const { return m_peer.GetPort(); }
    NetAddress GetAddress() const;

    // Accepts the client and reads its connect header byte.
    bool Accept();
    uint8_t GetHeader() const { return m_header; }

    // The next message of the client.
    bool Read(FileTestMessage* message);
    // The next message of a kind; acknowledgements (kind 7) met on the way
    // are counted, anything else fails.
    bool ReadKind(uint8_t kind, FileTestMessage* message);
    // The requests of the next kind-3 message.
    bool ReadRequests(std::vector<FileTestRequest>* requests);
    // Bytes the client acknowledged so far (kind 7).
    uint32_t AckedBytes() const { return m_acked; }

    bool SendMessage(uint8_t kind, const std::vector<uint8_t>& payload);
    bool SendHelloReply(uint32_t a, uint32_t b, uint32_t c);
    bool SendFileHeader(uint32_t fileId, uint32_t outputBytes, uint32_t compressedBytes,
                        uint32_t version);
    bool SendFileData(const uint8_t* data, size_t bytes);
    // Header, then the data in pieces of at most pieceBytes.
    bool SendFile(uint32_t fileId, uint32_t version, uint32_t outputBytes,
                  const std::vector<uint8_t>& compressed, size_t pieceBytes = 4000);
    bool SendDropFrom(uint32_t fileId);

    void Disconnect() { m_peer.Close(); }

private:
    // The plain loopback transport of a message peer (its cipher unused).
    CMsgTestPeer m_peer;
    uint8_t m_header = 0;
    uint8_t m_sequence = 0;
    uint32_t m_acked = 0;
};

// Little-endian u32 words as bytes.
std::vector<uint8_t> FileTestWords(std::initializer_list<uint32_t> words);
