#pragma once
// The fuzz programs' character and one request of a demo servers' fuzz
// input: its body, the input's bytes
// from a point on, read as the client's wire bytes of the request and
// unpacked with its definition as the server unpacks it. One reader per
// request: the record's arrays live in its allocator, its strings in its
// copy of the wire bytes, as long as the reader.

#include "Apps/DemoServers/DemoCharacter.h"
#include "Apps/DemoServers/DemoItems.h"
#include "Services/Msg/MsgAlloc.h"
#include "Services/Msg/MsgDef.h"
#include "Services/Msg/MsgPack.h"

#include <cstdint>
#include <string>
#include <vector>

// A warrior with two bags (the backpack and a satchel), five potions in
// slot 0, the helm in slot 1 and the greatblade in hand: the server's
// items 200 to 203.
inline DemoCharacter DemoFuzzCharacter() {
    DemoCharacter character = DemoCharacterMake(u"Alda");
    std::string reason;
    for (const char* line : {"bag 0 111", "bag 1 110", "slot 0 103 5", "slot 1 106", "equipment 29 104"})
        DemoItemsTakeInventoryLine(&character.items, &character.held, line, &reason);
    return character;
}

class CDemoFuzzRecord {
public:
    // False when the rest of the input does not unpack; *at moves past the
    // body read.
    bool Read(MsgFieldDef* def, uint16_t msgId, const uint8_t** at, const uint8_t* end) {
        m_wire = {uint8_t(msgId), uint8_t(msgId >> 8)};
        m_wire.insert(m_wire.end(), *at, end);
        m_record.assign(def[0].defSize, 0);
        const uint8_t* read = m_wire.data();
        bool bad = false;
        if (!Msg::MsgUnpack(def, &read, m_wire.data() + m_wire.size(), m_record.data(), &m_allocator, &bad))
            return false;
        *at += (read - m_wire.data()) - 2;
        return true;
    }
    const uint8_t* Data() const { return m_record.data(); }
    uint32_t Size() const { return uint32_t(m_record.size()); }

private:
    // The unpacked strings point into these bytes.
    std::vector<uint8_t> m_wire;
    std::vector<uint8_t> m_record;
    CMsgUnpackAllocator m_allocator;
};
