#pragma once
// Test helpers of the broadphases: a listener that records what it hears,
// a hand-made blob and a reader of saved records.

#include "Services/Broadphase/BpInt.h"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

// One heard call: +id for TestItem, -id for OnItemLost.
class CBroadphaseTestListener : public IBroadphaseQueryNotify {
public:
    int TestItem(uint32_t id) override {
        m_heard.push_back(int64_t(id));
        return 1;
    }
    void OnItemLost(uint32_t id) override { m_heard.push_back(-int64_t(id)); }

    // What was heard since the last call, then forgets it.
    std::vector<int64_t> Take() { return std::exchange(m_heard, {}); }

private:
    std::vector<int64_t> m_heard;
};

struct BroadphaseTestBox {
    uint32_t id;
    BroadphaseRect rect;
};

inline void BroadphaseTestAdd(IBroadphase* broadphase, const std::vector<BroadphaseTestBox>& boxes) {
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    for (const BroadphaseTestBox& box : boxes)
        batch->AddBox(box.id, box.rect);
    batch->Commit();
}

inline void BroadphaseTestRemove(IBroadphase* broadphase, const std::vector<uint32_t>& ids) {
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    for (uint32_t id : ids)
        batch->RemoveBox(id);
    batch->Commit();
}

inline std::vector<uint8_t> BroadphaseTestSave(IBroadphase* broadphase) {
    TFArray<uint8_t> bytes;
    broadphase->Save(bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// A blob of n boxes from its two axes' records, the end records included.
inline std::vector<uint8_t> BroadphaseTestBlob(uint32_t n, const std::vector<Broadphase::BroadphaseRecord>& xs,
                                               const std::vector<Broadphase::BroadphaseRecord>& ys) {
    std::vector<uint8_t> blob(4 + (xs.size() + ys.size()) * sizeof(Broadphase::BroadphaseRecord));
    std::memcpy(blob.data(), &n, 4);
    std::memcpy(blob.data() + 4, xs.data(), xs.size() * 8);
    std::memcpy(blob.data() + 4 + xs.size() * 8, ys.data(), ys.size() * 8);
    return blob;
}

// The records of one axis of a saved blob.
inline std::vector<Broadphase::BroadphaseRecord> BroadphaseTestRecords(const std::vector<uint8_t>& blob,
                                                                       unsigned axis) {
    uint32_t n;
    std::memcpy(&n, blob.data(), 4);
    std::vector<Broadphase::BroadphaseRecord> records(2 * n + 2);
    std::memcpy(records.data(), blob.data() + 4 + size_t(axis) * records.size() * 8, records.size() * 8);
    return records;
}

inline std::set<uint32_t> BroadphaseTestCached(IBroadphaseCachingQuery* query) {
    std::set<uint32_t> ids;
    uint32_t cursor = 0;
    while (uint32_t id = query->GetNext(cursor))
        ids.insert(id);
    return ids;
}
