/*
 * Scripts the server's half of a message connection on top of CMsgTestPeer, which owns the sockets
 * and ciphers. A test accepts the client's header, reads its key packet, completes or refuses the
 * key, and then sends and reads messages. The senders encipher whole byte runs, and the readers
 * build each field from ReadBytes, so fields must be read in wire order. A failed read does not
 * put back what it has consumed.
 */
#include "Tests/Peers/MsgScriptServer.h"

#include "Apps/DemoServers/DemoMsgKey.h"
#include "Services/Msg/MsgConn.h"

#include <cerrno>

namespace {

// A fixed server key: the tests check the client, not the key's randomness.
constexpr uint8_t MSG_SCRIPT_SERVER_KEY[20] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                                               0xF0, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B};

const uint8_t* MsgScriptServerParams() {
    unsigned bytes = 0;
    return MsgKeyExchangeDefaultParams(&bytes);
}

}  // namespace

CMsgScriptServer::CMsgScriptServer(unsigned headerBytes)
    : m_peer(MsgScriptServerParams(), DemoMsgBuiltInPrivate()), m_headerBytes(headerBytes) {}

NetAddress CMsgScriptServer::GetAddress() const {
    NetAddress address;
    AddressSetIPv4(&address, 0x7F000001, GetPort());
    return address;
}

bool CMsgScriptServer::AcceptHeader() {
    // Sized before the read, as ReadRaw writes straight into it. If the client sends too little,
    // the rest stays zero.
    m_header.assign(m_headerBytes, 0);
    return m_peer.Accept() && m_peer.ReadRaw(m_header.data(), m_headerBytes);
}

bool CMsgScriptServer::CompleteKey() {
    // KeyReply mixes in the secret that ReadKeyPacket computed and keys both ciphers, so the key
    // packet must be read first. The reply itself goes out unenciphered.
    return m_peer.SendRaw(m_peer.KeyReply(MSG_SCRIPT_SERVER_KEY));
}

bool CMsgScriptServer::FailKey(const StsErrorPacked& error) {
    return m_peer.SendRaw(CMsgTestPeer::KeyError(error));
}

bool CMsgScriptServer::Send(const CMsgScriptWriter& message) {
    return SendBytes(message.Bytes().data(), unsigned(message.Bytes().size()));
}

bool CMsgScriptServer::SendTruncated(const CMsgScriptWriter& message, unsigned keepBytes) {
    // The cut comes before enciphering, so only the kept bytes run through the send cipher.
    // Keeping 5 of 12 bytes sends 5; asking for 20 sends all 12.
    return SendBytes(message.Bytes().data(), keepBytes < message.Bytes().size() ? keepBytes : unsigned(message.Bytes().size()));
}

bool CMsgScriptServer::SendBytes(const void* data, unsigned bytes) {
    return m_peer.SendRaw(m_peer.Encipher(data, bytes));
}

bool CMsgScriptServer::WaitClosed(unsigned* bytesLeft) {
    uint8_t byte;
    unsigned count = 0;
    // An orderly close makes recv return 0 without setting errno, so an old EAGAIN would look like
    // the deadline. A reset sets another error and counts as closed.
    errno = 0;
    while (m_peer.ReadRaw(&byte, 1))
        ++count;
    if (bytesLeft)
        *bytesLeft = count;
    // A wait that reached the deadline ends with EAGAIN.
    return errno != EAGAIN && errno != EWOULDBLOCK;
}

bool CMsgScriptServer::ReadVarint(uint32_t* value) {
    *value = 0;
    // Each byte carries seven bits, lowest first, and its top bit says that more follow: AC 02
    // gives 0x2C + (2 << 7) = 300. Five bytes cover 32 bits; a fifth that still asks for more
    // makes the read fail.
    for (unsigned shift = 0; shift < 35; shift += 7) {
        uint8_t byte = 0;
        if (!ReadBytes(&byte, 1))
            return false;
        *value |= uint32_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

bool CMsgScriptServer::ReadError(StsErrorPacked* error) {
    // Collected first, so *error is left alone unless all four values arrive.
    uint32_t words[4];
    for (uint32_t& word : words) {
        if (!ReadVarint(&word))
            return false;
    }
    *error = StsErrorPacked{int16_t(words[0]), uint16_t(words[1]), uint16_t(words[2]), int16_t(words[3])};
    return true;
}

bool CMsgScriptServer::ReadString(std::u16string* text, unsigned maxChars) {
    text->clear();
    // The terminator counts towards maxChars: with 4, three characters and the terminator pass,
    // while four characters without one fail.
    for (unsigned i = 0; i < maxChars; ++i) {
        uint16_t c = 0;
        if (!ReadWord(&c))
            return false;
        if (!c)
            return true;
        text->push_back(char16_t(c));
    }
    return false;
}

bool CMsgScriptServer::ReadBufferSmall(std::vector<uint8_t>* data) {
    uint8_t bytes = 0;
    if (!ReadBytes(&bytes, 1))
        return false;
    data->assign(bytes, 0);
    // A length of zero is a complete, empty buffer, with nothing more to read.
    return !bytes || ReadBytes(data->data(), bytes);
}

bool CMsgScriptServer::ReadBufferLarge(std::vector<uint8_t>* data) {
    uint16_t bytes = 0;
    if (!ReadWord(&bytes))
        return false;
    data->assign(bytes, 0);
    return !bytes || ReadBytes(data->data(), bytes);
}

bool CMsgScriptServer::ExpectMsgId(uint16_t expected) {
    uint16_t id = 0;
    // The id is consumed even when it differs from the expected one.
    return ReadWord(&id) && id == expected;
}
