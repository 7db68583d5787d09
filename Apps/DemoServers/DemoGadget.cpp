#include "Apps/DemoServers/DemoGadget.h"

#include <algorithm>

namespace {

// Appends the bytes of a value as it lies in memory (little-endian).
template <class T>
void DemoGadgetPut(std::vector<uint8_t>* bytes, const T& value) {
    const auto* at = reinterpret_cast<const uint8_t*>(&value);
    bytes->insert(bytes->end(), at, at + sizeof(value));
}

}  // namespace

std::vector<uint8_t> DemoGadgetRecordBytes(const DemoGadgetRecord& record) {
    std::vector<uint8_t> bytes;
    bytes.reserve(DEMO_GADGET_RECORD_BYTES);
    DemoGadgetPut(&bytes, record.createWord);
    DemoGadgetPut(&bytes, record.ownerId);
    DemoGadgetPut(&bytes, record.stateBits);
    DemoGadgetPut(&bytes, record.flags);
    for (const float value : {record.health, record.healthMax, record.healthPerSecond, record.createFloat})
        DemoGadgetPut(&bytes, value);
    DemoGadgetPut(&bytes, record.nameTextId);
    char16_t text[DEMO_GADGET_SHORT_TEXT_UNITS] = {};
    const size_t units = std::min<size_t>(record.shortText.size(), DEMO_GADGET_SHORT_TEXT_UNITS - 1);
    std::copy_n(record.shortText.begin(), units, text);
    DemoGadgetPut(&bytes, text);
    return bytes;
}

DemoGadgetRecord DemoGadgetBox() {
    DemoGadgetRecord box;
    box.nameTextId = DEMO_GADGET_BOX_NAME_TEXT;
    return box;
}
