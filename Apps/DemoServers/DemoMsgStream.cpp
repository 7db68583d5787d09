/*
 * Carries one connection from raw bytes to handled messages and enciphers what goes back. Receive
 * gathers bytes in m_raw while ReceiveKeying steps through the header, the key head and the key
 * value; Key then asks m_onHeader, keys m_ciphers and switches to STREAM. After that Receive
 * deciphers into m_plain, and ReceiveMessages cuts whole messages from its front for m_onMessage.
 * The sending methods all end in Send, which needs the ciphers that Key sets up.
 */
#include "Apps/DemoServers/DemoMsgStream.h"

#include "Services/Crypt/CryptRandom.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>

std::u16string DemoMsgText(const char16_t* text, size_t limit) {
    std::u16string result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // A null text gives an empty string, and a text without a terminator stops at limit: "abcd"
    // with limit 3 gives "abc".
    for (size_t i = 0; bytes && i < limit; ++i) {
        char16_t unit;
        memcpy(&unit, bytes + i * sizeof(unit), sizeof(unit));
        if (!unit)
            break;
        result.push_back(unit);
    }
    return result;
}

CDemoMsgStream::CDemoMsgStream(const DemoMsgStreamSide& side, unsigned connection, CDemoLog* log, FDemoSend send,
                               FHeader onHeader, FMessage onMessage)
    : m_side(side),
      m_connection(connection),
      m_log(log),
      m_send(std::move(send)),
      m_onHeader(std::move(onHeader)),
      m_onMessage(std::move(onMessage)) {}

void CDemoMsgStream::Log(const char* direction, const std::string& message, const std::string& result) {
    m_log->Write(m_side.service, direction, message, DemoServiceResult(m_connection, result));
}

bool CDemoMsgStream::Receive(const void* data, size_t bytes) {
    const auto* at = static_cast<const uint8_t*>(data);
    if (m_stage != EStage::STREAM) {
        m_raw.insert(m_raw.end(), at, at + bytes);
        return ReceiveKeying();
    }
    // Each byte is deciphered just once, on arrival, because the cipher cannot go back; an
    // unfinished message therefore waits in m_plain as plain text.
    const std::vector<uint8_t> plain = DemoMsgRun(m_ciphers.recv.get(), data, unsigned(bytes));
    m_plain.insert(m_plain.end(), plain.begin(), plain.end());
    return ReceiveMessages();
}

bool CDemoMsgStream::ReceiveKeying() {
    for (;;) {
        // The bytes the current stage must have in full before it is handled. Input may arrive in
        // any pieces: with one byte of the key head present, the loop returns true and waits for
        // the second.
        const size_t need = m_stage == EStage::HEADER ? m_side.headerBytes
                            : m_stage == EStage::KEY_HEAD ? 2
                                                          : m_keyValueBytes;
        if (m_raw.size() < need)
            return true;
        // Left before the erase below, because Key still reads the value from the front of m_raw
        // and removes it itself.
        if (m_stage == EStage::KEY_VALUE)
            return Key();
        if (m_stage == EStage::HEADER) {
            m_header.assign(m_raw.begin(), m_raw.begin() + long(need));
            Log(DEMO_LOG_RECV, "ConnectHeader", "ok");
            m_stage = EStage::KEY_HEAD;
        } else {
            if (!DemoMsgKeyPacketValueBytes(m_raw.data(), &m_keyValueBytes)) {
                Log(DEMO_LOG_RECV, "KeyExchange", "refused: no key packet");
                return false;
            }
            m_stage = EStage::KEY_VALUE;
        }
        m_raw.erase(m_raw.begin(), m_raw.begin() + long(need));
    }
}

bool CDemoMsgStream::Key() {
    Log(DEMO_LOG_RECV, "KeyExchange", "ok");
    // The header was stored when it arrived but is judged only now, with the key value complete,
    // so a refusal goes out as the answer to the key packet.
    const StsErrorPacked answer = m_onHeader(m_header);
    if (answer.code) {
        const std::vector<uint8_t> refusal = DemoMsgKeyError(answer);
        Log(DEMO_LOG_SEND, "KeyExchange", "refused with code " + std::to_string(answer.code));
        m_send(refusal.data(), refusal.size());
        return false;
    }
    uint8_t secret[DEMO_MSG_SECRET_BYTES];
    unsigned paramBytes = 0;
    DemoMsgSharedSecret(MsgKeyExchangeDefaultParams(&paramBytes), DemoMsgBuiltInPrivate(), m_raw.data(),
                        m_keyValueBytes, secret);
    uint8_t key[DEMO_MSG_SECRET_BYTES];
    CryptRandomFill(sizeof(key), key);
    const std::vector<uint8_t> reply = DemoMsgKeyReply(key, secret, &m_ciphers);
    memset(secret, 0, sizeof(secret));
    memset(key, 0, sizeof(key));
    Log(DEMO_LOG_SEND, "KeyExchange", "keyed");
    // The stage changes before the leftover bytes go back into Receive, which would otherwise
    // append them to m_raw and treat them as key exchange again.
    m_stage = EStage::STREAM;
    m_raw.erase(m_raw.begin(), m_raw.begin() + long(m_keyValueBytes));
    // The reply goes straight to m_send, not through Send: it carries the key the client needs and
    // must leave unenciphered, ahead of any answer to the leftover bytes.
    if (!m_send(reply.data(), reply.size()))
        return false;
    // What came after the key packet is already enciphered.
    std::vector<uint8_t> rest;
    rest.swap(m_raw);
    return rest.empty() || Receive(rest.data(), rest.size());
}

bool CDemoMsgStream::ReceiveMessages() {
    while (m_plain.size() >= 2) {
        uint16_t msgId;
        // The id is only peeked at; unpacking starts at the same byte, as the definition covers
        // the id too.
        memcpy(&msgId, m_plain.data(), sizeof(msgId));
        MsgFieldDef* def = m_side.findDef(msgId);
        if (!def) {
            Log(DEMO_LOG_RECV, m_side.msgName(msgId), "refused: the client sends no such message");
            return false;
        }
        std::vector<uint8_t> record(def[0].defSize);
        CMsgUnpackAllocator allocator;
        const uint8_t* wire = m_plain.data();
        bool bad = false;
        // A failure without bad means the message is not complete yet: its bytes stay, and the
        // next Receive unpacks it again from the start. The size limit is tested only here, so
        // many whole messages in one batch may exceed 65536 bytes, but a single unfinished one may
        // not.
        if (!Msg::MsgUnpack(def, &wire, m_plain.data() + m_plain.size(), record.data(), &allocator, &bad)) {
            if (bad || m_plain.size() > DEMO_MSG_PENDING_MAX_BYTES) {
                Log(DEMO_LOG_RECV, m_side.msgName(msgId), "refused: malformed");
                return false;
            }
            return true;
        }
        // The record's strings point into the wire bytes: handled before
        // they go.
        const bool going = m_onMessage(msgId, record.data());
        m_plain.erase(m_plain.begin(), m_plain.begin() + (wire - m_plain.data()));
        if (!going)
            return false;
    }
    return true;
}

bool CDemoMsgStream::Send(const char* name, const CDemoMsgWriter& message, const std::string& result) {
    Log(DEMO_LOG_SEND, name, result);
    // Enciphering moves the send cipher on, so messages must reach m_send in the order they pass
    // through here.
    const std::vector<uint8_t> wire =
        DemoMsgRun(m_ciphers.send.get(), message.Bytes().data(), unsigned(message.Bytes().size()));
    return m_send(wire.data(), wire.size());
}

bool CDemoMsgStream::SendAll(const DemoMsgOuts& messages) {
    // Messages after a failed one are neither logged nor enciphered.
    for (const DemoMsgOut& out : messages) {
        if (!Send(out.name.c_str(), out.message, out.result))
            return false;
    }
    return true;
}

bool CDemoMsgStream::Reply(const DemoReply& reply) {
    Log(DEMO_LOG_RECV, reply.request, reply.result);
    return SendAll(reply.answers);
}

bool CDemoMsgStream::SendPacked(const char* name, bool packed, const std::vector<uint8_t>& wire,
                                const std::string& result) {
    if (!packed || wire.size() < sizeof(uint16_t)) {
        Log(DEMO_LOG_SEND, name, "failed: the message does not pack");
        return false;
    }
    uint16_t msgId = 0;
    memcpy(&msgId, wire.data(), sizeof(msgId));
    // The writer's constructor puts the id in itself, so only the bytes after it are added; a wire
    // of 6 bytes becomes the id plus 4 and is 6 bytes again.
    CDemoMsgWriter message(msgId);
    message.Raw(wire.data() + sizeof(msgId), wire.size() - sizeof(msgId));
    return Send(name, message, result);
}
