#include "Tests/Peers/MsgScriptServer.h"

#include "Services/Msg/MsgConn.h"

#include <cerrno>
#include <string>

namespace {

// The server's private value of the built-in key-exchange block,
// little-endian.
constexpr char MSG_SCRIPT_SERVER_PRIVATE_HEX[] =
    "F5A383B973DA7016B34CA20CC219FD401FBBFDD8550D2F2399213A978642D189"
    "E990D6D339BF3675891BF8FECBFA002021C2D3B9027D5B7A6750FC9695EA892D";

// A fixed server key: the tests check the client, not the key's randomness.
constexpr uint8_t MSG_SCRIPT_SERVER_KEY[20] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                               0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE,
                                               0xF0, 0x0F, 0x1E, 0x2D, 0x3C, 0x4B};

const uint8_t* MsgScriptServerParams() {
    unsigned bytes = 0;
    return MsgKeyExchangeDefaultParams(&bytes);
}

const uint8_t* MsgScriptServerPrivate() {
    static uint8_t s_private[64];
    for (unsigned i = 0; i < sizeof(s_private); ++i)
        s_private[i] = uint8_t(std::stoul(std::string(MSG_SCRIPT_SERVER_PRIVATE_HEX + 2 * i, 2), nullptr, 16));
    return s_private;
}

}  // namespace

CMsgScriptWriter& CMsgScriptWriter::Varint(uint32_t value) {
    for (; value >= 0x80; value >>= 7)
        Byte(uint8_t(value | 0x80));
    return Byte(uint8_t(value));
}

CMsgScriptWriter& CMsgScriptWriter::Error(const StsErrorPacked& error) {
    return Varint(uint32_t(int32_t(error.code)))
        .Varint(error.server)
        .Varint(error.module)
        .Varint(uint32_t(int32_t(error.line)));
}

CMsgScriptWriter& CMsgScriptWriter::String(const std::u16string& text) {
    for (char16_t c : text)
        Word(uint16_t(c));
    return Word(0);
}

CMsgScriptWriter& CMsgScriptWriter::BufferSmall(const void* data, uint8_t bytes) {
    return Byte(bytes).Raw(data, bytes);
}

CMsgScriptWriter& CMsgScriptWriter::BufferLarge(const void* data, uint16_t bytes) {
    return Word(bytes).Raw(data, bytes);
}

CMsgScriptWriter& CMsgScriptWriter::Raw(const void* data, size_t bytes) {
    const auto* at = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), at, at + bytes);
    return *this;
}

CMsgScriptServer::CMsgScriptServer(unsigned headerBytes)
    : m_peer(MsgScriptServerParams(), MsgScriptServerPrivate()), m_headerBytes(headerBytes) {}

NetAddress CMsgScriptServer::GetAddress() const {
    NetAddress address;
    AddressSetIPv4(&address, 0x7F000001, GetPort());
    return address;
}

bool CMsgScriptServer::AcceptHeader() {
    m_header.assign(m_headerBytes, 0);
    return m_peer.Accept() && m_peer.ReadRaw(m_header.data(), m_headerBytes);
}

bool CMsgScriptServer::CompleteKey() {
    return m_peer.SendRaw(m_peer.KeyReply(MSG_SCRIPT_SERVER_KEY));
}

bool CMsgScriptServer::FailKey(const StsErrorPacked& error) {
    return m_peer.SendRaw(CMsgTestPeer::KeyError(error));
}

bool CMsgScriptServer::Send(const CMsgScriptWriter& message) {
    return SendBytes(message.Bytes().data(), unsigned(message.Bytes().size()));
}

bool CMsgScriptServer::SendTruncated(const CMsgScriptWriter& message, unsigned keepBytes) {
    return SendBytes(message.Bytes().data(), keepBytes < message.Bytes().size() ? keepBytes : unsigned(message.Bytes().size()));
}

bool CMsgScriptServer::SendBytes(const void* data, unsigned bytes) {
    return m_peer.SendRaw(m_peer.Encipher(data, bytes));
}

bool CMsgScriptServer::WaitClosed(unsigned* bytesLeft) {
    uint8_t byte;
    unsigned count = 0;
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
    return ReadWord(&id) && id == expected;
}
