#pragma once
// The gadgets of the demo game server: keyframed agents of the gadget agent
// type (8) whose create data is the gadget's 49-byte record, little-endian
// and packed, as the client's gadget reads it: the create word, the owner's
// agent id, the state bits, the gadget flags, the current, maximum and
// per-second health (a maximum of 0: no health, no combatant), a float the
// client keeps, the name's text id and an 8-unit short text, terminated.
// The agent's creation value is the gadget type (the content's gadget type
// tokens), its animation sequence the gadget's state. On map 15 the box
// that rides its rail is one (DemoAgents.h): a Simple gadget named as the
// demo content's "Supply Box" (Apps/ContentPack/Demo/Demo.txt), in its spawn
// state.

#include <cstdint>
#include <string>
#include <vector>

enum : uint32_t {
    DEMO_GADGET_RECORD_BYTES = 49,
    // The short text's units, its terminator among them.
    DEMO_GADGET_SHORT_TEXT_UNITS = 8,
    // The box: its gadget type (Simple) and its name's text
    // (Apps/TextPack/Tables/Client.txt).
    DEMO_GADGET_BOX_TYPE = 14,
    DEMO_GADGET_BOX_NAME_TEXT = 61024,
};

// The state a gadget shows when it has just come: its model plays its spawn
// clip ("reset") on it; the token of "zeropose".
inline constexpr uint64_t DEMO_GADGET_STATE_SPAWN = 0x2CDF07C8BAull;

struct DemoGadgetRecord {
    uint32_t createWord = 0;
    uint32_t ownerId = 0;  // 0: none
    uint8_t stateBits = 0;  // bit 0: the controlled player's
    uint32_t flags = 0;
    float health = 0.0f;
    float healthMax = 0.0f;
    float healthPerSecond = 0.0f;
    float createFloat = 0.0f;
    uint32_t nameTextId = 0;  // 0: none
    std::u16string shortText;  // the first 7 units are kept
};

// The record's 49 bytes.
std::vector<uint8_t> DemoGadgetRecordBytes(const DemoGadgetRecord& record);
// The box's record: no owner, no flags, no health, its name.
DemoGadgetRecord DemoGadgetBox();
