/*
 * Queues box additions and removals and hands them to a handler in a single ApplyBatch call on
 * Commit. Identifier 0 is never queued, which lets the handler use 0 to mark an entry it skipped.
 */
#include "Services/Broadphase/BpInt.h"

#include "Core/Common/Assert.h"

namespace Broadphase {

namespace {
enum : unsigned { BP_BATCH_GROW = 12 };

void BpBatchReserve(TFArray<BroadphaseBatchEntry>& entries, unsigned count) {
    if (entries.Capacity() < count)
        entries.SetAlloc(count, entries.Count());
}
}  // namespace

BroadphaseBatchData::BroadphaseBatchData() {
    addBoxArray.SetGrowSize(BP_BATCH_GROW);
    removeBoxArray.SetGrowSize(BP_BATCH_GROW);
}

void CBroadphaseBatch::AddBox(uint32_t id, const BroadphaseRect& rect) {
    ASSERT(id);
    // Records keep the identifier in 31 bits.
    ASSERTMSG(id <= RECORD_ID_MASK, "id <= RECORD_ID_MASK");
    if (!id || id > RECORD_ID_MASK)
        return;
    m_data.addBoxArray.Push({id, rect});
    m_data.maxId = id > m_data.maxId ? id : m_data.maxId;
}

void CBroadphaseBatch::RemoveBox(uint32_t id) {
    ASSERT(id);
    if (!id)
        return;
    // The rectangle stays empty here; CBroadphaseDynamic::ApplyRemovals fills it from the stored
    // box.
    m_data.removeBoxArray.Push({id, {}});
    m_data.maxId = id > m_data.maxId ? id : m_data.maxId;
}

void CBroadphaseBatch::Reserve(uint32_t addCount, uint32_t removeCount) {
    BpBatchReserve(m_data.addBoxArray, addCount);
    BpBatchReserve(m_data.removeBoxArray, removeCount);
}

void CBroadphaseBatch::Commit() {
    if (m_data.addBoxArray.Count() || m_data.removeBoxArray.Count())
        m_handler->ApplyBatch(&m_data);
    // The batch frees itself even when nothing was queued, so the pointer is dead after Commit and
    // the handler must not keep m_data.
    delete this;
}

}  // namespace Broadphase
