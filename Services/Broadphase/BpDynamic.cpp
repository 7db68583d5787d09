/*
 * Keeps each axis's endpoint records sorted while boxes are added, removed and moved. Batches and
 * single moves both change the boxes and records first and only then tell the registered queries,
 * so a query never hears of a change that the arrays do not hold yet. The box's stored rectangle
 * is the key to its records: the old values are needed to find them, so they are copied before
 * being overwritten.
 */
#include "Services/Broadphase/BpInt.h"

#include "Core/Common/Assert.h"

#include <algorithm>

namespace Broadphase {

void CBroadphaseDynamic::ApplyBatch(BroadphaseBatchData* data) {
    // Removals go first, so one batch can remove an identifier and add it again with a new
    // rectangle.
    if (data->removeBoxArray.Count())
        ApplyRemovals(*data);
    if (!data->addBoxArray.Count())
        return;
    ApplyAdditions(*data);
    for (IQueryInternal* query : m_queryArray) {
        for (const BroadphaseBatchEntry& entry : data->addBoxArray) {
            // ApplyAdditions sets the id of a skipped entry to 0, and queries must not hear of
            // those.
            if (entry.id)
                query->OnBoxAdded(entry.id, entry.rect);
        }
    }
}

void CBroadphaseDynamic::ApplyRemovals(BroadphaseBatchData& data) {
    AdvanceStamp();
    TFArray<BroadphaseRecord> removed[2];
    for (BroadphaseBatchEntry& entry : data.removeBoxArray) {
        ASSERTMSG(IsBoxValid(entry.id), "box.mark != 0");
        if (!IsBoxValid(entry.id)) {
            // Zero keeps the notification loop below from reporting it. A second removal of one
            // identifier in a batch also ends here, because the first one cleared the box.
            entry.id = 0;
            continue;
        }
        BroadphaseBox& box = m_boxArray[entry.id];
        // The box is about to be cleared, so its rectangle is saved in the entry for OnBoxRemoved.
        entry.rect = box.rect;
        removed[0].Push({entry.id, box.rect.minX});
        removed[0].Push({entry.id | RECORD_MAX_BIT, box.rect.maxX});
        removed[1].Push({entry.id, box.rect.minY});
        removed[1].Push({entry.id | RECORD_MAX_BIT, box.rect.maxY});
        // A box that reached the size bound may have been the one that set it; the bound is only
        // marked stale here, not lowered.
        if (box.rect.maxX - box.rect.minX >= m_maxSize[0] || box.rect.maxY - box.rect.minY >= m_maxSize[1])
            m_flags |= FLAG_SIZE_STALE;
        box = {};
        --m_boxCount;
    }
    for (unsigned axis = 0; axis < 2; ++axis)
        RemoveRecords(axis, removed[axis]);
    for (IQueryInternal* query : m_queryArray) {
        for (const BroadphaseBatchEntry& entry : data.removeBoxArray) {
            if (entry.id)
                query->OnBoxRemoved(entry.id, entry.rect);
        }
    }
}

// One compaction pass from the first record that may go.
void CBroadphaseDynamic::RemoveRecords(unsigned axis, TFArray<BroadphaseRecord>& removed) {
    if (!removed.Count())
        return;
    // With both lists in the same order, one walk can match them by tag. A removed record without
    // a partner would stop next there and keep all later ones, so the values must equal those in
    // the record array.
    std::sort(removed.begin(), removed.end(), BroadphaseRecordLess);
    TFArray<BroadphaseRecord>& records = m_recordArray[axis];
    const float first = removed[0].value;
    // Nothing before the first removed value can go, so those records are not touched. For records
    // A B C D with B and C removed, keep starts at 1, B and C are passed over, D lands in slot 1
    // and the array is trimmed to 2.
    unsigned keep = unsigned(std::partition_point(records.begin(), records.end(),
                                                  [first](const BroadphaseRecord& r) { return r.value < first; }) -
                             records.begin());
    unsigned next = 0;
    for (unsigned read = keep; read < records.Count(); ++read) {
        if (next < removed.Count() && records[read].tag == removed[next].tag)
            ++next;
        else
            records[keep++] = records[read];
    }
    ASSERTMSG(keep <= records.Count(), "count <= (TFArray<T,A>::Count())");
    records.Trim(keep);
}

void CBroadphaseDynamic::MoveBox(uint32_t id, const BroadphaseRect& rect) {
    ASSERTMSG(IsBoxValid(id), "id < m_boxArray.Count() && m_boxArray[id].mark");
    if (!IsBoxValid(id))
        return;
    ASSERTMSG(!MathRectIsEmpty(rect), "!MathRectIsEmpty(aabb)");
    BroadphaseBox& box = m_boxArray[id];
    // A copy, not a reference: box.rect is overwritten before MoveRecord and the queries use the
    // old values.
    const BroadphaseRect old = box.rect;
    ASSERTMSG(MathRectIsValid(old), "MathRectIsValid(rect)");
    ASSERTMSG(BroadphaseRectIsUsable(rect), "MathRectIsValid(rect)");
    if (!BroadphaseRectIsUsable(rect))
        return;
    box.rect = rect;
    MoveRecord(0, id, old.minX, rect.minX);
    MoveRecord(0, id | RECORD_MAX_BIT, old.maxX, rect.maxX);
    MoveRecord(1, id, old.minY, rect.minY);
    MoveRecord(1, id | RECORD_MAX_BIT, old.maxY, rect.maxY);
    MoveSizeBound(0, old.maxX - old.minX, rect.maxX - rect.minX);
    MoveSizeBound(1, old.maxY - old.minY, rect.maxY - rect.minY);
    for (IQueryInternal* query : m_queryArray)
        query->OnBoxMoved(id, old, rect);
}

// Finds the record among those of its old value, then moves it to its new
// place by insertion.
void CBroadphaseDynamic::MoveRecord(unsigned axis, uint32_t tag, float oldValue, float newValue) {
    TFArray<BroadphaseRecord>& records = m_recordArray[axis];
    const unsigned count = records.Count();
    const unsigned start = unsigned(std::partition_point(records.begin(), records.end(),
                                                         [oldValue](const BroadphaseRecord& r) {
                                                             return r.value < oldValue;
                                                         }) -
                                    records.begin());
    unsigned index = count;
    // Several records can share a value, so the tag decides which one belongs to this box.
    for (unsigned i = start; i < count && records[i].value == oldValue && index == count; ++i) {
        if (records[i].tag == tag)
            index = i;
    }
    for (unsigned i = start; i > 0 && records[i - 1].value == oldValue && index == count; --i) {
        if (records[i - 1].tag == tag)
            index = i - 1;
    }
    ASSERTMSG(index != count, "index != MAX_UNSIGNED");
    if (index == count)
        return;
    const BroadphaseRecord moved = {tag, newValue};
    // At most one of the two loops shifts anything. Moving 3 to 6 in 1 3 5 7 pulls 5 down a slot
    // and stores 6 after it, giving 1 5 6 7. Ties follow BroadphaseRecordLess, so a maximum still
    // lands before a minimum of equal value.
    while (index + 1 < count && BroadphaseRecordLess(records[index + 1], moved)) {
        records[index] = records[index + 1];
        ++index;
    }
    while (index > 0 && BroadphaseRecordLess(moved, records[index - 1])) {
        records[index] = records[index - 1];
        --index;
    }
    records[index] = moved;
}

// Growth raises the bound at once, but shrinking the largest box only marks it stale, as the next
// largest is not known here. With a bound of 10, a box going from 10 to 4 leaves 10 and sets the
// flag; one growing to 12 makes it 12.
void CBroadphaseDynamic::MoveSizeBound(unsigned axis, float oldExtent, float newExtent) {
    if (oldExtent > newExtent && oldExtent >= m_maxSize[axis])
        m_flags |= FLAG_SIZE_STALE;
    else if (newExtent > m_maxSize[axis])
        m_maxSize[axis] = newExtent;
}

}  // namespace Broadphase

IBroadphase* BroadphaseCreateDynamic() {
    return new Broadphase::CBroadphaseDynamic;
}

IBroadphase* BroadphaseCreateDynamicFromData(uint32_t size, const uint8_t* data, uint32_t idLimit) {
    return new Broadphase::CBroadphaseDynamic(size, data, idLimit);
}
