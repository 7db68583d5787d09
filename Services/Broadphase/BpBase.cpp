/*
 * Keeps boxes by id in slots, and the ends of their extents in one sorted record array per axis,
 * so a moving query rectangle can be followed by walking the records its edges pass. Additions
 * come in through ApplyAdditions; QuerySetRect searches in full for a query's first rectangle and
 * updates from saved positions after that. A box's mark is 0 in a free slot and otherwise the
 * stamp of its addition or last visit, so a search advances the stamp first. Save writes the count
 * and record arrays, and the blob constructor rebuilds the boxes.
 */
#include "Services/Broadphase/BpInt.h"

#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>

namespace Broadphase {

namespace {

enum : unsigned { BP_BOX_GROW = 12, BP_RECORD_GROW = 32, BP_QUERY_GROW = 64 };

// The sentinels stand at the two ends of each record array. Added boxes have finite coordinates
// and so sort between them, which puts the first box record at index 1 and lets the searches stop
// inside the array.
constexpr BroadphaseRecord BP_SENTINEL_LOW = {RECORD_SENTINEL, -INFINITY};
constexpr BroadphaseRecord BP_SENTINEL_HIGH = {RECORD_SENTINEL, INFINITY};

float BpRectMin(const BroadphaseRect& rect, unsigned axis) {
    return axis ? rect.minY : rect.minX;
}
float BpRectMax(const BroadphaseRect& rect, unsigned axis) {
    return axis ? rect.maxY : rect.maxX;
}

}  // namespace

// An infinite coordinate would tie with a sentinel, and a NaN would break the ordering that the
// sort and the binary search rely on.
bool BroadphaseRectIsUsable(const BroadphaseRect& rect) {
    return std::isfinite(rect.minX) && std::isfinite(rect.minY) && std::isfinite(rect.maxX) &&
           std::isfinite(rect.maxY) && MathRectIsValid(rect);
}

CBroadphaseBase::CBroadphaseBase() {
    m_boxArray.SetGrowSize(BP_BOX_GROW);
    m_queryArray.SetGrowSize(BP_QUERY_GROW);
    for (TFArray<BroadphaseRecord>& records : m_recordArray)
        records.SetGrowSize(BP_RECORD_GROW);
    ResetRecords();
}

void CBroadphaseBase::ResetRecords() {
    for (TFArray<BroadphaseRecord>& records : m_recordArray) {
        records.SetAlloc(2, 0);
        records.Push(BP_SENTINEL_LOW);
        records.Push(BP_SENTINEL_HIGH);
    }
}

// Skips 0 when the counter wraps, because a mark of 0 means a free slot.
void CBroadphaseBase::AdvanceStamp() {
    if (!++m_stamp)
        m_stamp = 1;
}

// Finds the largest width and height among the live boxes. Additions only raise these bounds, so
// FullSearch calls this to tighten them when the stale flag is set.
void CBroadphaseBase::RecomputeSizeBounds() {
    m_maxSize[0] = m_maxSize[1] = 0;
    for (const BroadphaseBox& box : m_boxArray) {
        if (!box.mark)
            continue;
        m_maxSize[0] = std::max(m_maxSize[0], box.rect.maxX - box.rect.minX);
        m_maxSize[1] = std::max(m_maxSize[1], box.rect.maxY - box.rect.minY);
    }
    m_flags &= ~FLAG_SIZE_STALE;
}

// ---------------------------------------------------------------------------
// Slots shared by both kinds

void CBroadphaseBase::RemoveAllBoxes() {
    // The old boxes move to a local array first: the queries are told of each removal with its old
    // rectangle while the broadphase itself is already empty.
    TFArray<BroadphaseBox> boxes;
    boxes.Swap(m_boxArray);
    m_boxArray.SetGrowSize(BP_BOX_GROW);
    ResetRecords();
    m_boxCount = 0;
    for (IQueryInternal* query : m_queryArray) {
        for (uint32_t id = 1; id < boxes.Count(); ++id) {
            if (boxes[id].mark)
                query->OnBoxRemoved(id, boxes[id].rect);
        }
    }
    m_stamp = 0;
    m_flags = 0;
    m_maxSize[0] = m_maxSize[1] = 0;
}

IBroadphaseBatch* CBroadphaseBase::CreateBatch() {
    return new CBroadphaseBatch(this);
}

void CBroadphaseBase::Destroy() {
    ASSERT(!m_queryArray.Count());
    // Queries left open no longer reach the broadphase; their Destroy still frees them.
    for (IQueryInternal* query : m_queryArray)
        query->OnBroadphaseGone();
    // The object must have come from new, and nothing may touch it after this.
    delete this;
}

// The pointer leads into the slot array, so it should not be kept across additions, which can move
// the storage. An invalid id gets a zero rectangle instead of null.
const BroadphaseRect* CBroadphaseBase::GetBox(uint32_t id) {
    static const BroadphaseRect s_noBox{};
    ASSERTMSG(IsBoxValid(id), "id < m_boxArray.Count() && m_boxArray[id].mark");
    return IsBoxValid(id) ? &m_boxArray[id].rect : &s_noBox;
}

bool CBroadphaseBase::IsBoxValid(uint32_t id) {
    return id < m_boxArray.Count() && m_boxArray[id].mark;
}

// Appends to bytes: the box count, then the X records, then the Y records, sentinels included.
// Both axes hold 2 * m_boxCount + 2 records, so one size serves for both; 3 boxes give 8 records
// per axis. Rectangles are not written, since the record values already hold all four coordinates.
void CBroadphaseBase::Save(TFArray<uint8_t>& bytes) {
    const unsigned recordBytes = m_recordArray[0].Count() * sizeof(BroadphaseRecord);
    unsigned at = bytes.Count();
    bytes.SetCount(at + 4 + 2 * recordBytes);
    MemCopy(bytes.Ptr() + at, &m_boxCount, 4);
    at += 4;
    for (const TFArray<BroadphaseRecord>& records : m_recordArray) {
        MemCopy(bytes.Ptr() + at, records.Ptr(), recordBytes);
        at += recordBytes;
    }
}

// The query is registered so that RemoveAllBoxes and Destroy can reach it; QueryUnregister takes
// it out again.
IBroadphaseQuery* CBroadphaseBase::CreateQuery(IBroadphaseQueryNotify* notify) {
    auto* query = new CBroadphaseQuery(this, notify);
    m_queryArray.Push(query);
    return query;
}

IBroadphaseCachingQuery* CBroadphaseBase::CreateCachingQuery(IBroadphaseQueryNotify* notify) {
    auto* query = new CBroadphaseCachingQuery(this, notify);
    m_queryArray.Push(query);
    return query;
}

// Tests every live slot without using the records or marks, so it disturbs no other search. Ids
// are appended in ascending order after whatever ids already holds.
void CBroadphaseBase::QueryRect(const BroadphaseRect& rect, TFArray<uint32_t>& ids) {
    for (uint32_t id = 1; id < m_boxArray.Count(); ++id) {
        if (m_boxArray[id].mark && MathRectOverlaps(m_boxArray[id].rect, rect))
            ids.Push(id);
    }
}

void CBroadphaseBase::QueryUnregister(IQueryInternal* query) {
    for (unsigned i = 0; i < m_queryArray.Count(); ++i) {
        if (m_queryArray[i] == query) {
            m_queryArray.DeleteUnordered(i);
            return;
        }
    }
    ASSERT_ALWAYS("index != MAX_UNSIGNED");
}

// ---------------------------------------------------------------------------
// Additions, shared by both kinds' batches

void CBroadphaseBase::ApplyAdditions(BroadphaseBatchData& data) {
    AdvanceStamp();
    if (m_boxArray.Capacity() < data.maxId + 1)
        m_boxArray.SetAlloc(data.maxId + 1, m_boxArray.Count());
    // Two records per box and axis plus the sentinels: 3 boxes and 2 additions need 2 * 5 + 2 =
    // 12. Reserving here avoids repeated growth in the loop.
    const unsigned records = 2 * (m_boxCount + data.addBoxArray.Count()) + 2;
    for (TFArray<BroadphaseRecord>& axis : m_recordArray) {
        if (axis.Capacity() < records)
            axis.SetAlloc(records, axis.Count());
    }
    for (BroadphaseBatchEntry& entry : data.addBoxArray) {
        const uint32_t id = entry.id;
        ASSERTMSG(BroadphaseRectIsUsable(entry.rect), "MathRectIsValid(rect)");
        if (!BroadphaseRectIsUsable(entry.rect)) {
            // An id of 0 marks the entry as refused; the loops over the slots start at 1.
            entry.id = 0;
            continue;
        }
        if (id >= m_boxArray.Count()) {
            const unsigned old = m_boxArray.Count();
            m_boxArray.SetCount(id + 1);
            // Ids may leave gaps, and the slots in between must have mark 0 to count as free.
            MemZero(m_boxArray.Ptr() + old, size_t(id + 1 - old) * sizeof(BroadphaseBox));
        }
        // Taken only after SetCount, which may move the slots.
        BroadphaseBox& box = m_boxArray[id];
        ASSERT(box.mark == 0);
        if (box.mark) {
            entry.id = 0;
            continue;
        }
        box.rect = entry.rect;
        box.mark = m_stamp;
        m_maxSize[0] = std::max(m_maxSize[0], box.rect.maxX - box.rect.minX);
        m_maxSize[1] = std::max(m_maxSize[1], box.rect.maxY - box.rect.minY);
        m_recordArray[0].Push({id, box.rect.minX});
        m_recordArray[0].Push({id | RECORD_MAX_BIT, box.rect.maxX});
        m_recordArray[1].Push({id, box.rect.minY});
        m_recordArray[1].Push({id | RECORD_MAX_BIT, box.rect.maxY});
        ++m_boxCount;
    }
    // The new records were pushed behind the high sentinel. One sort for the whole batch restores
    // the order before any search runs.
    for (TFArray<BroadphaseRecord>& axis : m_recordArray)
        std::sort(axis.begin(), axis.end(), BroadphaseRecordLess);
}

// ---------------------------------------------------------------------------
// Query searches

unsigned CBroadphaseBase::LowerPosition(unsigned axis, float value) const {
    // Binary search for the first record that does not come before value; it needs the sorted
    // order.
    const TFArray<BroadphaseRecord>& records = m_recordArray[axis];
    const BroadphaseRecord* first = std::partition_point(
        records.begin(), records.end(), [value](const BroadphaseRecord& r) { return BroadphaseRecordBefore(r, value); });
    return unsigned(first - records.begin());
}

// True the first time a box is met under the current stamp. A box has two records on each axis, so
// one search can meet it up to four times, but it is tested and reported once at most.
bool CBroadphaseBase::Visit(uint32_t tag) {
    const uint32_t id = tag & RECORD_ID_MASK;
    if (id >= m_boxArray.Count() || m_boxArray[id].mark == m_stamp)
        return false;
    m_boxArray[id].mark = m_stamp;
    return true;
}

// Records only suggest candidates from one axis; the overlap tests on both rectangles decide. A
// box that already overlapped from is not reported again.
void CBroadphaseBase::ReportIfEntered(uint32_t tag, const BroadphaseRect& from, const BroadphaseRect& to,
                                      IBroadphaseQueryNotify* notify) {
    if (!Visit(tag))
        return;
    const BroadphaseRect& box = m_boxArray[tag & RECORD_ID_MASK].rect;
    if (notify && !MathRectOverlaps(box, from) && MathRectOverlaps(box, to))
        notify->TestItem(tag & RECORD_ID_MASK);
}

void CBroadphaseBase::ReportIfLost(uint32_t tag, const BroadphaseRect& from, const BroadphaseRect& to,
                                   IBroadphaseQueryNotify* notify) {
    if (!Visit(tag))
        return;
    const BroadphaseRect& box = m_boxArray[tag & RECORD_ID_MASK].rect;
    if (notify && MathRectOverlaps(box, from) && !MathRectOverlaps(box, to))
        notify->OnItemLost(tag & RECORD_ID_MASK);
}

// An empty state.rect means that the query has had no rectangle yet, so the whole search runs.
// Later calls report only the differences from the previous rectangle. An empty new rectangle
// asserts and leaves the state unchanged.
void CBroadphaseBase::QuerySetRect(BroadphaseQueryState& state, const BroadphaseRect& rect,
                                   IBroadphaseQueryNotify* notify) {
    if (MathRectIsEmpty(state.rect)) {
        ASSERTMSG(!MathRectIsEmpty(rect), "!MathRectIsEmpty(aabb)");
        if (MathRectIsEmpty(rect))
            return;
        state.rect = rect;
        state.positionsStale = 0;
        FullSearch(state, rect, notify);
        return;
    }
    ASSERTMSG(!MathRectIsEmpty(rect), "!MathRectIsEmpty(aabbNew)");
    if (MathRectIsEmpty(rect))
        return;
    if (state.positionsStale) {
        state.positionsStale = 0;
        RecomputePositions(state);
    }
    Update(state, rect, notify);
    // Must follow Update, which reads the previous rectangle through a reference to this field.
    state.rect = rect;
}

// Positions are indices into the record arrays and no longer fit once records have come or gone.
// This finds them again for the rectangle the query still has, without reporting anything, so that
// Update can start from them.
void CBroadphaseBase::RecomputePositions(BroadphaseQueryState& state) {
    for (unsigned axis = 0; axis < 2; ++axis) {
        const TFArray<BroadphaseRecord>& records = m_recordArray[axis];
        const unsigned recordCount = records.Count();
        const unsigned lo = LowerPosition(axis, BpRectMin(state.rect, axis));
        ASSERTMSG(lo > 0 && lo < recordCount, "*indexMin > 0 && *indexMin < recordCount");
        unsigned hi = lo;
        const float max = BpRectMax(state.rect, axis);
        while (hi + 1 < recordCount && BroadphaseRecordBefore(records[hi], max))
            ++hi;
        state.positions[axis * 2] = lo;
        state.positions[axis * 2 + 1] = hi;
    }
}

void CBroadphaseBase::FullSearch(BroadphaseQueryState& state, const BroadphaseRect& rect,
                                 IBroadphaseQueryNotify* notify) {
    if (m_flags & FLAG_SIZE_STALE)
        RecomputeSizeBounds();
    if (!m_boxCount) {
        // With no boxes each array is just the two sentinels, and index 1 is the high one.
        for (uint32_t& position : state.positions)
            position = 1;
        return;
    }
    AdvanceStamp();
    // Nothing overlaps the empty rectangle: every visited box is tested as entering.
    const BroadphaseRect none{};
    for (unsigned axis = 0; axis < 2; ++axis) {
        const TFArray<BroadphaseRecord>& records = m_recordArray[axis];
        const unsigned recordCount = records.Count();
        const unsigned lo = LowerPosition(axis, BpRectMin(rect, axis));
        ASSERTMSG(lo > 0 && lo <= recordCount, "indexMin > 0 && indexMin <= recordCount");
        unsigned hi = lo;
        const float max = BpRectMax(rect, axis);
        // Takes min and max records alike: either end inside the range makes the box a candidate.
        // The bound on hi keeps the high sentinel out.
        while (hi + 1 < recordCount && BroadphaseRecordBefore(records[hi], max))
            ReportIfEntered(records[hi++].tag, none, rect, notify);
        state.positions[axis * 2] = lo;
        state.positions[axis * 2 + 1] = hi;
    }
    // Boxes containing the rectangle have no endpoint inside it.
    if (m_maxSize[0] < rect.maxX - rect.minX && m_maxSize[1] < rect.maxY - rect.minY)
        return;
    const TFArray<BroadphaseRecord>& xs = m_recordArray[0];
    // Walks down from the low edge to find boxes that span the rectangle in X. Such a box reaches
    // at least rect.maxX, so its min lies no further below that than the largest width. With X
    // from 10 to 12 and a largest width of 5, the walk ends below 7. Index 0, the low sentinel, is
    // left out.
    for (unsigned i = std::min(state.positions[0], xs.Count() - 1); i > 0 && rect.maxX - xs[i].value <= m_maxSize[0];
         --i) {
        if (!(xs[i].tag & RECORD_MAX_BIT))
            ReportIfEntered(xs[i].tag, none, rect, notify);
    }
}

void CBroadphaseBase::Update(BroadphaseQueryState& state, const BroadphaseRect& rect,
                             IBroadphaseQueryNotify* notify) {
    // Entered and lost boxes can share one stamp: a box whose near end lies beyond an old edge did
    // not overlap before and cannot be lost, and one left beyond a new edge cannot have entered.
    AdvanceStamp();
    const BroadphaseRect& old = state.rect;
    for (unsigned axis = 0; axis < 2; ++axis) {
        const TFArray<BroadphaseRecord>& records = m_recordArray[axis];
        const unsigned last = records.Count() - 1;
        uint32_t& lo = state.positions[axis * 2];
        uint32_t& hi = state.positions[axis * 2 + 1];
        const float oMin = BpRectMin(old, axis), oMax = BpRectMax(old, axis);
        const float rMin = BpRectMin(rect, axis), rMax = BpRectMax(rect, axis);
        // Edges that move outward go first, so lo does not pass hi on the way. A box comes in over
        // the max edge by its min record: when the edge goes from 4 to 6, a min at 5 is passed and
        // tested.
        if (rMax > oMax) {
            for (; hi < last && BroadphaseRecordBefore(records[hi], rMax); ++hi) {
                if (!(records[hi].tag & RECORD_MAX_BIT))
                    ReportIfEntered(records[hi].tag, old, rect, notify);
            }
        }
        if (rMin < oMin) {
            // At the min edge it is the max record that matters. Stopping at 1 keeps the low
            // sentinel out.
            while (lo > 1 && !BroadphaseRecordBefore(records[lo - 1], rMin)) {
                if (records[--lo].tag & RECORD_MAX_BIT)
                    ReportIfEntered(records[lo].tag, old, rect, notify);
            }
        }
        if (oMax > rMax) {
            while (hi > 1 && !BroadphaseRecordBefore(records[hi - 1], rMax)) {
                if (!(records[--hi].tag & RECORD_MAX_BIT))
                    ReportIfLost(records[hi].tag, old, rect, notify);
            }
        }
        // Boxes whose max record falls behind the rising min edge are left behind on this axis.
        if (oMin < rMin) {
            for (; lo < last && BroadphaseRecordBefore(records[lo], rMin); ++lo) {
                if (records[lo].tag & RECORD_MAX_BIT)
                    ReportIfLost(records[lo].tag, old, rect, notify);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Blobs

CBroadphaseBase::CBroadphaseBase(uint32_t size, const uint8_t* data, uint32_t idLimit) : CBroadphaseBase() {
    // The delegated constructor has already built an empty broadphase, which is what remains if
    // the blob is refused. The check must come before FillFromBlob, which takes the count and ids
    // as they are. A size of 0 is not logged.
    if (const char* fault = BroadphaseBlobFault(size, data, idLimit)) {
        if (size)
            LogMsg(LOG_SEVERITY_ERROR, "Broadphase: ignoring a blob of %u bytes: %s", size, fault);
        return;
    }
    uint32_t boxCount;
    MemCopy(&boxCount, data, 4);
    FillFromBlob(boxCount, data + 4);
}

void CBroadphaseBase::FillFromBlob(uint32_t boxCount, const uint8_t* bytes) {
    const unsigned recordCount = 2 * boxCount + 2;
    for (unsigned axis = 0; axis < 2; ++axis) {
        TFArray<BroadphaseRecord>& records = m_recordArray[axis];
        records.SetAlloc(recordCount, recordCount);
        MemCopy(records.Ptr(), bytes + size_t(axis) * recordCount * sizeof(BroadphaseRecord),
                size_t(recordCount) * sizeof(BroadphaseRecord));
        // Skips the two sentinels, which were copied with the rest. Each box is put together from
        // four records, two per axis, and each supplies one coordinate.
        for (unsigned i = 1; i + 1 < recordCount; ++i) {
            const uint32_t id = records[i].tag & RECORD_ID_MASK;
            if (id >= m_boxArray.Count()) {
                const unsigned old = m_boxArray.Count();
                m_boxArray.SetCount(id + 1);
                MemZero(m_boxArray.Ptr() + old, size_t(id + 1 - old) * sizeof(BroadphaseBox));
            }
            BroadphaseBox& box = m_boxArray[id];
            box.mark = 1;
            float* value = (records[i].tag & RECORD_MAX_BIT) ? (axis ? &box.rect.maxY : &box.rect.maxX)
                                                            : (axis ? &box.rect.minY : &box.rect.minX);
            *value = records[i].value;
        }
    }
    m_boxCount = boxCount;
    // Matches the marks just set; the next search advances to 2 and sees every box as unvisited.
    m_stamp = 1;
    RecomputeSizeBounds();
}

}  // namespace Broadphase
