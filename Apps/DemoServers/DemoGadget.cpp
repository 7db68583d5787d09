/*
 * Packs a gadget's record field by field in wire order, 33 bytes of numbers and then 16 of text,
 * and supplies the box's record from the defaults plus a name.
 */
#include "Apps/DemoServers/DemoGadget.h"

#include "Apps/DemoServers/DemoMsgWriter.h"

#include <algorithm>

std::vector<uint8_t> DemoGadgetRecordBytes(const DemoGadgetRecord& record) {
    std::vector<uint8_t> bytes;
    bytes.reserve(DEMO_GADGET_RECORD_BYTES);
    DemoMsgAppend(&bytes, record.createWord);
    DemoMsgAppend(&bytes, record.ownerId);
    DemoMsgAppend(&bytes, record.stateBits);
    DemoMsgAppend(&bytes, record.flags);
    for (const float value : {record.health, record.healthMax, record.healthPerSecond, record.createFloat})
        DemoMsgAppend(&bytes, value);
    DemoMsgAppend(&bytes, record.nameTextId);
    // Zero-filled, so a shorter text is padded and a longer one, cut to 7 units, still ends in a
    // terminator.
    char16_t text[DEMO_GADGET_SHORT_TEXT_UNITS] = {};
    const size_t units = std::min<size_t>(record.shortText.size(), DEMO_GADGET_SHORT_TEXT_UNITS - 1);
    std::copy_n(record.shortText.begin(), units, text);
    DemoMsgAppend(&bytes, text);
    return bytes;
}

DemoGadgetRecord DemoGadgetBox() {
    DemoGadgetRecord box;
    box.nameTextId = DEMO_GADGET_BOX_NAME_TEXT;
    return box;
}
