/*
 * Copies the caller's bytes into the fixed-size stage in runs of whole units, one copy per pass of
 * the loop, and empties the stage through the flush procedure before a unit that would not fit.
 */
#include "Services/Msg/MsgSendStage.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"

namespace Msg {

namespace {

bool MsgStageIsUnit(unsigned unitBytes) {
    return unitBytes == 1 || unitBytes == 2 || unitBytes == 4 || unitBytes == 8;
}

}  // namespace

void CMsgSendStage::PutUnits(const void* data, unsigned count, unsigned unitBytes) {
    if (!MsgStageIsUnit(unitBytes)) {
        ASSERT_ALWAYS("Ivalid SwapSize Specified.  Must be a hardware supported Primitive Size.");
        unitBytes = 1;
    }
    ASSERT(!(count % unitBytes));
    const auto* source = static_cast<const uint8_t*>(data);
    while (count >= unitBytes) {
        unsigned room = MSG_SEND_STAGE_BYTES - m_count;
        if (room < unitBytes) {
            Flush();
            room = MSG_SEND_STAGE_BYTES;
        }
        // Both limits round down to whole units: with 8-byte units an empty stage has room 1460
        // but fit 1456, so the last 4 bytes stay unused and the next unit flushes first.
        const unsigned fit = room - room % unitBytes;
        const unsigned take = count < fit ? count - count % unitBytes : fit;
        MemCopy(m_bytes + m_count, source, take);
        m_count += take;
        source += take;
        count -= take;
        if (m_count == MSG_SEND_STAGE_BYTES)
            Flush();
    }
}

void CMsgSendStage::Flush() {
    if (m_flush)
        m_flush(m_owner, m_bytes, m_count);
    m_count = 0;
}

}  // namespace Msg
