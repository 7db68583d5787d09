/*
 * Speaks the file protocol over one peer connection. Reads split the stream into messages by the
 * length in their 4-byte header, and the kind-specific readers build on that. The senders all pass
 * through SendMessage, which numbers and frames the payload. Accept has to come first, since it
 * takes the connect header byte off the stream before the first message.
 */
#include "Tests/Peers/FileTestServer.h"

#include <algorithm>
#include <netinet/in.h>

namespace {

constexpr uint8_t FILE_TEST_KIND_ACK = 7;
constexpr uint8_t FILE_TEST_KIND_REQUESTS = 3;

}  // namespace

uint32_t FileTestMessage::Word(size_t index) const {
    // Word 1 covers bytes 4 to 7 and so needs a payload of at least 8 bytes. A word beyond the end
    // gives this marker instead of an error.
    if (payload.size() < 4 * index + 4)
        return 0xDEADBEEF;
    const uint8_t* at = payload.data() + 4 * index;
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

std::vector<uint8_t> FileTestWords(std::initializer_list<uint32_t> words) {
    std::vector<uint8_t> bytes;
    for (const uint32_t word : words) {
        // Low byte first: 0x01020304 is stored as 04 03 02 01.
        for (unsigned i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(word >> (8 * i)));
    }
    return bytes;
}

NetAddress CFileTestServer::GetAddress() const {
    NetAddress address;
    AddressSetIPv4(&address, INADDR_LOOPBACK, m_peer.GetPort());
    return address;
}

bool CFileTestServer::Accept() {
    return m_peer.Accept() && m_peer.ReadRaw(&m_header, 1);
}

bool CFileTestServer::Read(FileTestMessage* message) {
    uint8_t header[4];
    if (!m_peer.ReadRaw(header, sizeof(header)))
        return false;
    // The length counts the 4 header bytes: 0C 00 means 12, which leaves a payload of 8. A value
    // below 4 is refused before the subtraction could wrap.
    const size_t length = size_t(header[2]) | size_t(header[3]) << 8;
    if (length < 4)
        return false;
    message->sequence = header[0];
    message->kind = header[1];
    message->payload.resize(length - 4);
    return m_peer.ReadRaw(message->payload.data(), unsigned(message->payload.size()));
}

bool CFileTestServer::ReadKind(uint8_t kind, FileTestMessage* message) {
    for (;;) {
        if (!Read(message))
            return false;
        if (message->kind == kind)
            return true;
        if (message->kind != FILE_TEST_KIND_ACK)
            return false;
        // The first word of an acknowledgement is added to the total that AckedBytes returns.
        m_acked += message->Word(0);
    }
}

bool CFileTestServer::ReadRequests(std::vector<FileTestRequest>* requests) {
    FileTestMessage message;
    // Each request is two words, so the payload must be a multiple of 8 bytes. An empty payload
    // succeeds with an empty list.
    if (!ReadKind(FILE_TEST_KIND_REQUESTS, &message) || message.payload.size() % 8)
        return false;
    requests->clear();
    for (size_t i = 0; i < message.payload.size() / 8; ++i)
        requests->push_back({message.Word(2 * i), message.Word(2 * i + 1)});
    return true;
}

bool CFileTestServer::SendMessage(uint8_t kind, const std::vector<uint8_t>& payload) {
    const size_t length = payload.size() + 4;
    // The length field has 16 bits, so a payload can hold at most 65531 bytes.
    if (length > 0xFFFF)
        return false;
    // The sequence number wraps from 255 to 0, and a message refused for its length does not use
    // one up.
    std::vector<uint8_t> message = {m_sequence++, kind, uint8_t(length), uint8_t(length >> 8)};
    message.insert(message.end(), payload.begin(), payload.end());
    return m_peer.SendRaw(message);
}

bool CFileTestServer::SendHelloReply(uint32_t a, uint32_t b, uint32_t c) {
    std::vector<uint8_t> payload = FileTestWords({a, b, c, 0, 0});
    return SendMessage(2, payload);
}

bool CFileTestServer::SendFileHeader(uint32_t fileId, uint32_t outputBytes,
                                     uint32_t compressedBytes, uint32_t version) {
    return SendMessage(5, FileTestWords({fileId, outputBytes, compressedBytes, version}));
}

bool CFileTestServer::SendFileData(const uint8_t* data, size_t bytes) {
    return SendMessage(6, std::vector<uint8_t>(data, data + bytes));
}

bool CFileTestServer::SendFile(uint32_t fileId, uint32_t version, uint32_t outputBytes,
                               const std::vector<uint8_t>& compressed, size_t pieceBytes) {
    if (!SendFileHeader(fileId, outputBytes, uint32_t(compressed.size()), version))
        return false;
    // 9000 compressed bytes in pieces of 4000 go out as 4000, 4000 and 1000. pieceBytes must not
    // be 0, or the loop would never advance. Empty data sends the header alone.
    for (size_t at = 0; at < compressed.size(); at += pieceBytes) {
        const size_t bytes = std::min(pieceBytes, compressed.size() - at);
        if (!SendFileData(compressed.data() + at, bytes))
            return false;
    }
    return true;
}

bool CFileTestServer::SendDropFrom(uint32_t fileId) {
    return SendMessage(15, FileTestWords({fileId}));
}
