/*
 * Copies text out of records and plain strings into bounded buffers, and checks a record's size
 * against what its kind needs, logging any mismatch.
 */
#include "Game/Gadget/Cli/GdCliRecord.h"

#include "Core/Platform/Common/Log.h"

namespace GadgetClient {

void CRecordReader::Text16(uint32_t at, uint32_t count, char16_t* out) const {
    uint32_t unit = 0;
    // Stops at the last whole unit: with count 4 and 5 bytes left, two units are copied and out[2]
    // becomes the terminator.
    for (; unit < count && Fits(at + unit * 2, 2); ++unit) {
        memcpy(&out[unit], m_data + at + unit * 2, sizeof(char16_t));
        if (!out[unit])
            return;
    }
    out[unit] = 0;
}

bool GdCliRecordFits(const char* what, uint32_t agentId, uint32_t bytes, uint32_t needed) {
    if (bytes < needed) {
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: %s for agent %u has %u bytes, needs %u; refused", what, agentId,
               bytes, needed);
        return false;
    }
    if (bytes > needed)
        LogMsg(LOG_SEVERITY_ERROR, "Gadget client: %s for agent %u has %u bytes, reads %u", what, agentId, bytes,
               needed);
    return true;
}

void GdCliCopyText(char16_t* out, uint32_t units, const char16_t* text) {
    if (!units)
        return;
    uint32_t unit = 0;
    // The last unit is kept for the terminator: 4 units hold "abc" of "abcde".
    for (; text && text[unit] && unit + 1 < units; ++unit)
        out[unit] = text[unit];
    out[unit] = 0;
}

}  // namespace GadgetClient
