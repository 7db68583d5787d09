// The walk of a character message's fields against its definition: the
// reader of unpacked records, the writer of records to pack, and the
// calling thread's receiver.

#include "Game/Char/Cli/ChCliMsg.h"

#include "Core/Common/Prop.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

namespace CharClient {
namespace {

// The receivers by thread context table. The character context is a value
// of its table, and one table may serve several threads (the default one
// serves every thread without a table of its own: the client's main thread
// makes the context there, its network thread dispatches the messages), so
// the receiver follows the table, not the thread.
struct ChMsgReceiverEntry {
    const PropContext* table;
    IMsgReceiver* receiver;
};

struct ChMsgReceivers {
    std::mutex lock;
    std::vector<ChMsgReceiverEntry> entries;
};

// Never destroyed: the default table's context goes at exit, after the
// static objects, and lets go of its receiver then.
ChMsgReceivers& ChMsgGetReceivers() {
    static ChMsgReceivers* s_receivers = new ChMsgReceivers;
    return *s_receivers;
}

}  // namespace

void ChCliMsgSetReceiver(IMsgReceiver* receiver) {
    ChMsgReceivers& receivers = ChMsgGetReceivers();
    const PropContext* table = GetContextSafe();
    std::lock_guard<std::mutex> hold(receivers.lock);
    std::erase_if(receivers.entries, [table](const ChMsgReceiverEntry& entry) { return entry.table == table; });
    if (receiver)
        receivers.entries.push_back({table, receiver});
}

IMsgReceiver* ChCliMsgGetReceiver() {
    ChMsgReceivers& receivers = ChMsgGetReceivers();
    const PropContext* table = GetContextSafe();
    std::lock_guard<std::mutex> hold(receivers.lock);
    const auto found = std::find_if(receivers.entries.begin(), receivers.entries.end(),
                                    [table](const ChMsgReceiverEntry& entry) { return entry.table == table; });
    return found == receivers.entries.end() ? nullptr : found->receiver;
}

std::vector<uint8_t>* CChMsgRecord::Begin(uint16_t msgId) {
    m_parts.clear();
    m_bytes.resize(sizeof(msgId));
    memcpy(m_bytes.data(), &msgId, sizeof(msgId));
    return &m_bytes;
}

// Reading.

CChMsgReader::CChMsgReader(const MsgFieldDef* fields, const uint8_t* record, unsigned bytes)
    : TChMsgFixedFields(fields, record, bytes) {}

void CChMsgReader::Text(std::u16string& text, uint32_t chars) {
    const bool taken = Take(MP_STRING, chars) != nullptr;
    const uint8_t* data = Pointer();
    text.clear();
    if (!taken || !data)
        return;
    // The text lies in the received bytes, unaligned perhaps; the layer
    // found its terminator within the field's characters.
    for (uint32_t i = 0; i + 1 < chars; ++i) {
        char16_t c;
        memcpy(&c, data + i * sizeof(c), sizeof(c));
        if (!c)
            break;
        text.push_back(c);
    }
}

void CChMsgReader::Data(std::vector<uint8_t>& bytes, uint32_t max) {
    const MsgFieldDef* field = Take(MP_BUFFER_VAR_LARGE, max);
    uint16_t length = 0;
    Copy(&length, sizeof(length));
    const uint8_t* data = Pointer();
    if (!field || length > max || (length && !data)) {
        m_bad = true;
        return;
    }
    bytes.assign(data, data + length);
}

// Writing.

CChMsgWriter::CChMsgWriter(const MsgFieldDef* fields, CChMsgRecord* record, std::vector<uint8_t>* out)
    : TChMsgFixedFields(fields), m_record(record), m_out(out) {}

void CChMsgWriter::Put(const void* value, unsigned bytes) {
    const auto* at = static_cast<const uint8_t*>(value);
    m_out->insert(m_out->end(), at, at + bytes);
}

void CChMsgWriter::Field(uint32_t kind, const void* value, unsigned bytes) {
    if (Take(kind, 0))
        Put(value, bytes);
}

void CChMsgWriter::Pointer(const void* value) {
    Put(&value, sizeof(value));
}

void CChMsgWriter::Text(std::u16string& text, uint32_t chars) {
    if (!Take(MP_STRING, chars))
        return;
    // A text longer than the field fails to pack in the layer, as a
    // request's text must.
    std::vector<uint8_t>& part = m_record->NewPart();
    const char16_t end = 0;
    const auto* at = reinterpret_cast<const uint8_t*>(text.data());
    part.assign(at, at + text.size() * sizeof(char16_t));
    part.insert(part.end(), reinterpret_cast<const uint8_t*>(&end), reinterpret_cast<const uint8_t*>(&end + 1));
    Pointer(part.data());
}

void CChMsgWriter::Data(std::vector<uint8_t>& bytes, uint32_t max) {
    const MsgFieldDef* field = Take(MP_BUFFER_VAR_LARGE, max);
    if (!field || bytes.size() > max) {
        m_bad = true;
        return;
    }
    const uint16_t length = uint16_t(bytes.size());
    std::vector<uint8_t>& part = m_record->NewPart();
    part = bytes;
    Put(&length, sizeof(length));
    Pointer(length ? part.data() : nullptr);
}

MsgFieldDef* CChMsgDefBuilder::ByteDef() {
    static MsgFieldDef s_def[] = {MsgFieldMake(MP_BYTE), MsgFieldMake(MP_END)};
    return s_def;
}

bool ChCliMsgPackWire(MsgFieldDef* def, const CChMsgRecord& record, std::vector<uint8_t>* wire) {
    if (!def || record.Bytes() != def->defSize)
        return false;
    CMsgPackBuffer buffer;
    unsigned bytes = 0;
    const uint8_t* packed = buffer.Pack(def, record.Data(), record.Bytes(), &bytes);
    if (!packed)
        return false;
    wire->assign(packed, packed + bytes);
    return true;
}

}  // namespace CharClient
