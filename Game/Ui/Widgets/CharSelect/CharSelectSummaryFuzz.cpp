// A character record as a server might send it: the first four bytes are
// the summary length, the rest the summary bytes. Whatever they hold, the
// decode reads no byte past the record, writes the summary exactly when
// the length is right, and with no content (so no map definition) never
// accepts it.

#include "Core/Platform/Common/Error.h"
#include "Game/Ui/Widgets/CharSelect/CharSelectInt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

void CharSelectSummaryFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

struct CCharSelectSummaryFuzzSetup {
    CCharSelectSummaryFuzzSetup() { ErrorSetAssertRecorder(CharSelectSummaryFuzzAssert); }
};

constexpr uint8_t CHAR_SELECT_FUZZ_UNTOUCHED = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CCharSelectSummaryFuzzSetup s_setup;
    if (size < 4)
        return 0;
    // A record of its own allocation, so that a read past it is a finding.
    auto record = std::make_unique<GcCharacter>();
    std::memcpy(&record->dataBytes, data, 4);
    const size_t bytes = std::min<size_t>(size - 4, GC_CHAR_DATA_BYTES);
    std::memcpy(record->data, data + 4, bytes);
    CharSelectSummary summary;
    std::memset(summary.m_bytes, CHAR_SELECT_FUZZ_UNTOUCHED, sizeof summary.m_bytes);
    if (CharSelectDecodeSummary(*record, &summary))
        abort();
    if (record->dataBytes != uint32_t(CHAR_SELECT_SUMMARY_BYTES)) {
        for (uint8_t b : summary.m_bytes) {
            if (b != CHAR_SELECT_FUZZ_UNTOUCHED)
                abort();
        }
        return 0;
    }
    if (std::memcmp(summary.m_bytes, record->data, CHAR_SELECT_SUMMARY_BYTES) != 0)
        abort();
    // The readers stay inside the summary for every slot.
    volatile uint32_t sink = CharSelectSummaryHasGuild(summary);
    for (uint32_t slot = 0; slot < CHAR_SELECT_EQUIPMENT_SLOTS; ++slot)
        sink = sink + CharSelectSummaryGetEquipment(summary, slot).m_itemId;
    return 0;
}
