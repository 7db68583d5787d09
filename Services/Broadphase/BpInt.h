#pragma once
// The broadphases' shared insides: endpoint records, boxes, the batch, the
// query objects and the base that both kinds build on.

#include "Services/Broadphase/Broadphase.h"
#include "Services/IdCache/IdCache.h"

#include <cstdint>

namespace Broadphase {

enum : uint32_t {
    RECORD_MAX_BIT = 0x80000000,  // set on a box's maximum record
    RECORD_ID_MASK = 0x7FFFFFFF,
    RECORD_SENTINEL = 0xFFFFFFFF,
};

// One endpoint of a box on one axis (the blob's layout too).
struct BroadphaseRecord {
    uint32_t tag;
    float value;
};
static_assert(sizeof(BroadphaseRecord) == 8, "the blob stores 8-byte records");

// mark 0: no box has this identifier; else the stamp of the batch that added
// it or of the last search that visited it.
struct BroadphaseBox {
    BroadphaseRect rect;
    uint32_t mark;
};

// Record order: ascending value, then descending tag (at one coordinate the
// maxima come before the minima, so touching boxes do not overlap).
inline bool BroadphaseRecordLess(const BroadphaseRecord& a, const BroadphaseRecord& b) {
    return a.value < b.value || (a.value == b.value && a.tag > b.tag);
}
// Whether a record lies before the position value v.
inline bool BroadphaseRecordBefore(const BroadphaseRecord& record, float v) {
    return record.value < v || (record.value == v && (record.tag & RECORD_MAX_BIT));
}
// A rectangle a box may take: finite and not inverted.
bool BroadphaseRectIsUsable(const BroadphaseRect& rect);

struct BroadphaseBatchEntry {
    uint32_t id;
    BroadphaseRect rect;
};

struct BroadphaseBatchData {
    BroadphaseBatchData();
    TFArray<BroadphaseBatchEntry> addBoxArray;
    TFArray<BroadphaseBatchEntry> removeBoxArray;
    uint32_t maxId = 0;
};

class IBroadphaseBatchHandler {
public:
    virtual void ApplyBatch(BroadphaseBatchData* data) = 0;

protected:
    ~IBroadphaseBatchHandler() = default;
};

// The broadphase's view of its queries. The static kind never moves a box.
class IQueryInternal {
public:
    virtual void OnBoxAdded(uint32_t id, const BroadphaseRect& rect) = 0;
    virtual void OnBoxRemoved(uint32_t id, const BroadphaseRect& rect) = 0;
    virtual void OnBoxMoved(uint32_t id, const BroadphaseRect& oldRect, const BroadphaseRect& newRect) = 0;
    // The broadphase was destroyed while the query was open.
    virtual void OnBroadphaseGone() = 0;

protected:
    ~IQueryInternal() = default;
};
using IQueryDynamicInternal = IQueryInternal;
using IQueryStaticInternal = IQueryInternal;

class CBroadphaseBatch final : public IBroadphaseBatch {
public:
    explicit CBroadphaseBatch(IBroadphaseBatchHandler* handler) : m_handler(handler) {}

    void AddBox(uint32_t id, const BroadphaseRect& rect) override;
    void RemoveBox(uint32_t id) override;
    void Reserve(uint32_t addCount, uint32_t removeCount) override;
    void Commit() override;

private:
    BroadphaseBatchData m_data;
    IBroadphaseBatchHandler* m_handler;
};

// A query's rectangle and its cached positions: for x then y, [lo, hi) are
// the records inside the rectangle's interval on that axis.
struct BroadphaseQueryState {
    BroadphaseRect rect{};
    uint32_t positionsStale = 0;
    uint32_t positions[4] = {};
};

class CBroadphaseBase;

// What plain and caching queries share: the state, the owning broadphase
// and the change notifications, passed to the notify that tracks them.
class CBroadphaseQueryBase : public IQueryInternal {
public:
    CBroadphaseQueryBase(CBroadphaseBase* broadphase, IBroadphaseQueryNotify* notify)
        : m_broadphase(broadphase), m_notify(notify) {}

    void OnBoxAdded(uint32_t id, const BroadphaseRect& rect) override;
    void OnBoxRemoved(uint32_t id, const BroadphaseRect& rect) override;
    void OnBoxMoved(uint32_t id, const BroadphaseRect& oldRect, const BroadphaseRect& newRect) override;
    void OnBroadphaseGone() override { m_broadphase = nullptr; }

    const BroadphaseQueryState& State() const { return m_state; }

protected:
    ~CBroadphaseQueryBase() = default;
    // The notify that hears enter and leave (the caching query's is itself).
    virtual IBroadphaseQueryNotify* Tracker() { return m_notify; }
    void MoveTo(const BroadphaseRect& rect);
    void Unregister();

    BroadphaseQueryState m_state;
    CBroadphaseBase* m_broadphase;
    IBroadphaseQueryNotify* m_notify;
};

class CBroadphaseQuery final : public CBroadphaseQueryBase, public IBroadphaseQuery {
public:
    using CBroadphaseQueryBase::CBroadphaseQueryBase;

    void Destroy() override;
    void SetRect(const BroadphaseRect& rect) override { MoveTo(rect); }
};

class CBroadphaseCachingQuery final : public CBroadphaseQueryBase,
                                      public IBroadphaseCachingQuery,
                                      public IBroadphaseQueryNotify {
public:
    using CBroadphaseQueryBase::CBroadphaseQueryBase;

    void Destroy() override;
    void SetRect(const BroadphaseRect& rect) override { MoveTo(rect); }
    uint32_t GetNext(uint32_t& cursor) override { return m_cache.Next(cursor); }
    void GetItems(TFArray<uint32_t>& ids) override { m_cache.CopyTo(ids); }

    int TestItem(uint32_t id) override;
    void OnItemLost(uint32_t id) override;

private:
    IBroadphaseQueryNotify* Tracker() override { return this; }

    CIdCache m_cache;
};

// Both kinds: records, boxes, stamps, size bounds, the query searches, the
// blob and the slots whose behaviour they share.
class CBroadphaseBase : public IBroadphase, public IBroadphaseBatchHandler {
public:
    void RemoveAllBoxes() override;
    IBroadphaseBatch* CreateBatch() override;
    void Destroy() override;
    const BroadphaseRect* GetBox(uint32_t id) override;
    void Save(TFArray<uint8_t>& bytes) override;
    bool IsBoxValid(uint32_t id) override;
    IBroadphaseQuery* CreateQuery(IBroadphaseQueryNotify* notify) override;
    IBroadphaseCachingQuery* CreateCachingQuery(IBroadphaseQueryNotify* notify) override;
    void QueryRect(const BroadphaseRect& rect, TFArray<uint32_t>& ids) override;

    // A query's move: a full search for its first rectangle, else the
    // incremental update (after recomputing stale positions).
    void QuerySetRect(BroadphaseQueryState& state, const BroadphaseRect& rect, IBroadphaseQueryNotify* notify);
    void QueryUnregister(IQueryInternal* query);

    uint32_t Stamp() const { return m_stamp; }

    // Empty, or filled from a blob that passes every check; any other blob
    // leaves it empty, with an Error line when it has data. Public for the
    // kinds that inherit them.
    CBroadphaseBase();
    CBroadphaseBase(uint32_t size, const uint8_t* data, uint32_t idLimit);

protected:
    virtual ~CBroadphaseBase() = default;
    // Adds the batch's boxes (a live or unusable one is reported and skipped,
    // its entry's id set to 0) and sorts the records.
    void ApplyAdditions(BroadphaseBatchData& data);
    void AdvanceStamp();
    void RecomputeSizeBounds();
    void ResetRecords();

    enum : uint32_t { FLAG_SIZE_STALE = 1 };

    uint32_t m_boxCount = 0;
    uint32_t m_stamp = 0;
    uint32_t m_flags = 0;
    float m_maxSize[2] = {0, 0};
    TFArray<BroadphaseRecord> m_recordArray[2];
    TFArray<BroadphaseBox> m_boxArray;
    TFArray<IQueryInternal*> m_queryArray;

private:
    unsigned LowerPosition(unsigned axis, float value) const;
    bool Visit(uint32_t tag);
    void FullSearch(BroadphaseQueryState& state, const BroadphaseRect& rect, IBroadphaseQueryNotify* notify);
    void Update(BroadphaseQueryState& state, const BroadphaseRect& rect, IBroadphaseQueryNotify* notify);
    void RecomputePositions(BroadphaseQueryState& state);
    void ReportIfEntered(uint32_t tag, const BroadphaseRect& from, const BroadphaseRect& to,
                         IBroadphaseQueryNotify* notify);
    void ReportIfLost(uint32_t tag, const BroadphaseRect& from, const BroadphaseRect& to,
                      IBroadphaseQueryNotify* notify);
    void FillFromBlob(uint32_t boxCount, const uint8_t* records);
};

// Boxes added, removed and moved at any time; moves shift records only as
// far as the box moved in record order.
class CBroadphaseDynamic : public CBroadphaseBase {
public:
    using CBroadphaseBase::CBroadphaseBase;

    void MoveBox(uint32_t id, const BroadphaseRect& rect) override;
    void ApplyBatch(BroadphaseBatchData* data) override;

private:
    void ApplyRemovals(BroadphaseBatchData& data);
    void RemoveRecords(unsigned axis, TFArray<BroadphaseRecord>& removed);
    void MoveRecord(unsigned axis, uint32_t tag, float oldValue, float newValue);
    void MoveSizeBound(unsigned axis, float oldExtent, float newExtent);
};

// Boxes set once, by one batch of additions or one blob, then only queried;
// RemoveAllBoxes makes it accept a batch again.
class CBroadphaseStatic : public CBroadphaseBase {
public:
    using CBroadphaseBase::CBroadphaseBase;

    // A fatal report: static boxes never move.
    void MoveBox(uint32_t id, const BroadphaseRect& rect) override;
    void ApplyBatch(BroadphaseBatchData* data) override;
};

// Checks a blob before it is loaded (docs/broadphase.md); the reason it
// fails, or null.
const char* BroadphaseBlobFault(uint32_t size, const uint8_t* data, uint32_t idLimit);

}  // namespace Broadphase
