/*
 * Takes the dynamic broadphase through its life: boxes added, moved and removed, queries moved
 * over them, and the whole saved and loaded. Many tests put a listener on a query and compare what
 * Take returns, positive for a box that came in and negative for one that went out. Take also
 * empties the listener, so an expectation covers only the steps since the last one. The lists are
 * compared unsorted, so the order of notification is fixed by these tests too.
 */
#include "Services/Broadphase/BroadphaseTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

using Broadphase::BroadphaseRecord;

namespace {

std::vector<uint32_t> BpTestQueryRect(IBroadphase* broadphase, const BroadphaseRect& rect) {
    TFArray<uint32_t> ids;
    broadphase->QueryRect(rect, ids);
    return std::vector<uint32_t>(ids.begin(), ids.end());
}

const uint32_t* BpTestPositions(IBroadphaseQuery* query) {
    // State() belongs to the concrete class, so the interface pointer is cast down; it has to come
    // from CreateQuery.
    return static_cast<Broadphase::CBroadphaseQuery*>(query)->State().positions;
}

// Whether the saved records of both axes are in record order.
bool BpTestInRecordOrder(IBroadphase* broadphase) {
    const std::vector<uint8_t> blob = BroadphaseTestSave(broadphase);
    for (unsigned axis = 0; axis < 2; ++axis) {
        const std::vector<BroadphaseRecord> records = BroadphaseTestRecords(blob, axis);
        for (size_t i = 1; i < records.size(); ++i) {
            // Neighbours must be strictly ordered, so two records with the same value still need
            // one settled order.
            if (!Broadphase::BroadphaseRecordLess(records[i - 1], records[i]))
                return false;
        }
    }
    return true;
}

// A dynamic broadphase whose visit stamp a test may set.
class CBpTestStampedDynamic : public Broadphase::CBroadphaseDynamic {
public:
    // m_stamp is reached through the derived class, which saves a test some four billion steps to
    // get near the wrap.
    void SetStamp(uint32_t stamp) { m_stamp = stamp; }
};

}  // namespace

TEST(Broadphase, OverlapIsStrict) {
    const BroadphaseRect a{0, 0, 10, 10};
    EXPECT_TRUE(MathRectOverlaps(a, {9, 9, 20, 20}));
    EXPECT_FALSE(MathRectOverlaps(a, {10, 0, 20, 10}));
    EXPECT_FALSE(MathRectOverlaps(a, {0, 10, 10, 20}));
    EXPECT_FALSE(MathRectOverlaps(a, {5, 5, 5, 8}));  // empty
    EXPECT_TRUE(MathRectIsEmpty({1, 1, 1, 2}));
    // Zero width is empty yet still valid, whereas a maximum below its minimum is not valid.
    EXPECT_TRUE(MathRectIsValid({1, 1, 1, 2}));
    EXPECT_FALSE(MathRectIsValid({2, 1, 1, 2}));
}

TEST(Broadphase, TouchingBoxesNeverOverlap) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}, {2, {10, 0, 20, 10}}});
    EXPECT_EQ(BpTestQueryRect(broadphase, {10, 0, 15, 10}), std::vector<uint32_t>{2});
    EXPECT_EQ(BpTestQueryRect(broadphase, {0, 10, 30, 20}), std::vector<uint32_t>{});
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    query->SetRect({10, 0, 15, 10});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{2});
    // Its edge onto box 1's edge from the outside, then along it.
    query->SetRect({10, -5, 12, 10});
    query->SetRect({10, 2, 12, 4});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    // The window now spans 9 to 10: it reaches into box 1 and only touches box 2.
    query->SetRect({9, 2, 10, 4});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{1, -2}));
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, NewBroadphaseHoldsTheEndRecordsAndFindsNothing) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    const std::vector<uint8_t> blob = BroadphaseTestSave(broadphase);
    ASSERT_EQ(blob.size(), 36u);
    for (unsigned axis = 0; axis < 2; ++axis) {
        const std::vector<BroadphaseRecord> records = BroadphaseTestRecords(blob, axis);
        EXPECT_EQ(records[0].tag, 0xFFFFFFFFu);
        EXPECT_EQ(records[0].value, -INFINITY);
        EXPECT_EQ(records[1].tag, 0xFFFFFFFFu);
        EXPECT_EQ(records[1].value, INFINITY);
    }
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    query->SetRect({-5, -5, 5, 5});
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(BpTestPositions(query)[i], 1u);
    query->SetRect({0, 0, 50, 50});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, ContainingBoxIsFoundFirstThenOnlyWhenAnEdgeCrosses) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {-100, -100, 100, 100}}, {2, {200, 200, 210, 210}}});
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    // Box 1 has no endpoint within 0 to 10, so the first search has to find it from endpoints
    // outside the rectangle.
    query->SetRect({0, 0, 10, 10});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{1});
    query->SetRect({5, 5, 15, 15});
    // Ending at 100 still leaves 90 to 100 shared with box 1; the next window starts at 100 and
    // shares nothing, so the box leaves.
    query->SetRect({90, 0, 100, 10});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    query->SetRect({100, 0, 110, 10});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{-1});
    // Box 2's minimum comes into the rectangle before box 1's maximum does.
    query->SetRect({95, 95, 205, 205});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{2, 1}));
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, CachingQueryFollowsAdditionsAndRemovals) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}, {2, {50, 50, 60, 60}}});
    CBroadphaseTestListener listener;
    IBroadphaseCachingQuery* query = broadphase->CreateCachingQuery(&listener);
    // A caching query may go without a listener; it still keeps its set.
    IBroadphaseCachingQuery* silent = broadphase->CreateCachingQuery(nullptr);
    query->SetRect({-5, -5, 20, 20});
    silent->SetRect({-5, -5, 20, 20});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{1});
    BroadphaseTestAdd(broadphase, {{3, {5, 5, 6, 6}}});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{3});
    EXPECT_EQ(BroadphaseTestCached(query), (std::set<uint32_t>{1, 3}));
    // Box 2 at 50 was outside the window, so its removal is not reported.
    BroadphaseTestRemove(broadphase, {1, 2});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{-1});
    EXPECT_EQ(BroadphaseTestCached(query), std::set<uint32_t>{3});
    EXPECT_EQ(BroadphaseTestCached(silent), std::set<uint32_t>{3});
    TFArray<uint32_t> items;
    silent->GetItems(items);
    ASSERT_EQ(items.Count(), 1u);
    EXPECT_EQ(items[0], 3u);
    // The positions went stale; the next move still sees the change.
    query->SetRect({-5, -5, 70, 70});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    query->Destroy();
    silent->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, MovedBoxIsReportedOnlyWhenItsOverlapChanges) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {-50, 0, -40, 10}}});
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    query->SetRect({0, 0, 20, 20});
    broadphase->MoveBox(1, {50, 0, 60, 10});  // across in one move
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    broadphase->MoveBox(1, {2, 2, 4, 4});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{1});
    broadphase->MoveBox(1, {10, 10, 12, 12});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    broadphase->MoveBox(1, {20, 10, 22, 12});
    // The box's minimum of 20 meets the window's maximum of 20, and touching counts as outside.
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{-1});
    EXPECT_EQ(broadphase->GetBox(1)->minX, 20.0f);
    query->SetRect({15, 5, 25, 15});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{1});
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, FarMoveKeepsRecordOrder) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}, {2, {5, 5, 15, 15}}, {3, {10, 10, 12, 12}}});
    // This takes both records of box 1 above those of boxes 2 and 3, and the move to -30 then
    // takes them below all of them.
    broadphase->MoveBox(1, {100, 100, 130, 130});
    EXPECT_TRUE(BpTestInRecordOrder(broadphase));
    broadphase->MoveBox(1, {-30, -30, -20, -20});
    // Box 3 now starts at 15, exactly where box 2 ends on both axes, so equal values have to be
    // ordered too.
    broadphase->MoveBox(3, {15, 15, 16, 15.5f});
    EXPECT_TRUE(BpTestInRecordOrder(broadphase));
    EXPECT_EQ(BpTestQueryRect(broadphase, {-25, -25, 14, 14}), (std::vector<uint32_t>{1, 2}));
    broadphase->Destroy();
}

TEST(Broadphase, InfiniteQueryStopsAtTheEndRecords) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}, {2, {20, 20, 30, 30}}});
    CBroadphaseTestListener listener;
    IBroadphaseCachingQuery* query = broadphase->CreateCachingQuery(&listener);
    // The edges equal the values of the end records themselves, so the walk along a list must stop
    // there and not run on past its ends.
    query->SetRect({-INFINITY, -INFINITY, INFINITY, INFINITY});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{1, 2}));
    query->SetRect({15, 15, 16, 16});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{-2, -1}));
    query->SetRect({5, 5, INFINITY, INFINITY});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{2, 1}));
    query->SetRect({-INFINITY, -INFINITY, 5, 5});
    // Box 1 spans 0 to 10 and stays inside up to 5; box 2 starts at 20 and goes.
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{-2});
    EXPECT_EQ(BroadphaseTestCached(query), std::set<uint32_t>{1});
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, StampSkipsZero) {
    auto* broadphase = new CBpTestStampedDynamic;
    // The batch takes the stamp to 0xFFFFFFFF, and the first search would take it to 0. A mark of
    // 0 stands for no box, so the stamp goes on to 1 and box 1 stays valid.
    broadphase->SetStamp(0xFFFFFFFE);
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}});
    EXPECT_EQ(broadphase->Stamp(), 0xFFFFFFFFu);
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    query->SetRect({5, 5, 6, 6});
    EXPECT_EQ(broadphase->Stamp(), 1u);
    EXPECT_TRUE(broadphase->IsBoxValid(1));
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{1});
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, BatchReportsRemovalsBeforeAdditionsInBatchOrder) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{5, {1, 1, 2, 2}}, {2, {3, 3, 4, 4}}});
    CBroadphaseTestListener first, second;
    IBroadphaseQuery* a = broadphase->CreateQuery(&first);
    IBroadphaseQuery* b = broadphase->CreateQuery(&second);
    a->SetRect({0, 0, 10, 10});
    b->SetRect({0, 0, 10, 10});
    EXPECT_EQ(first.Take(), (std::vector<int64_t>{5, 2}));  // x records in order
    second.Take();
    // The additions are queued first, yet both removals are reported first. Within each group the
    // order is that of the calls, 5 then 2 and 4 then 3, not that of the identifiers.
    IBroadphaseBatch* batch = broadphase->CreateBatch();
    batch->AddBox(4, {5, 5, 6, 6});
    batch->AddBox(3, {6, 6, 7, 7});
    batch->RemoveBox(5);
    batch->RemoveBox(2);
    batch->Commit();
    const std::vector<int64_t> expected{-5, -2, 4, 3};
    EXPECT_EQ(first.Take(), expected);
    EXPECT_EQ(second.Take(), expected);
    EXPECT_FALSE(broadphase->IsBoxValid(5));
    EXPECT_TRUE(broadphase->IsBoxValid(3));
    a->Destroy();
    b->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, RemoveAllBoxesReportsEveryBoxAndStartsOver) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{2, {0, 0, 1, 1}}, {1, {2, 2, 3, 3}}, {3, {50, 50, 51, 51}}});
    CBroadphaseTestListener listener;
    IBroadphaseCachingQuery* query = broadphase->CreateCachingQuery(&listener);
    query->SetRect({-1, -1, 10, 10});
    listener.Take();
    broadphase->RemoveAllBoxes();
    // Leaves come in identifier order, although box 2 was added first; box 3 was never inside.
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{-1, -2}));
    EXPECT_TRUE(BroadphaseTestCached(query).empty());
    EXPECT_EQ(BroadphaseTestSave(broadphase).size(), 36u);
    // Identifier 1 may be used again, and the query still has its rectangle, so it hears the box
    // come in.
    BroadphaseTestAdd(broadphase, {{1, {2, 2, 3, 3}}});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{1});
    query->Destroy();
    broadphase->Destroy();
}

TEST(Broadphase, BlobRestoresTheBoxesAndSavesTheSameBytes) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    // Boxes 1 and 3 share the values 10 on x and 0 on y, and box 2 has no width, so the blob has
    // to keep ties and zero-width boxes.
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}, {3, {10, -5, 12, 0}}, {2, {-7, 3, -7, 9}}});
    const std::vector<uint8_t> blob = BroadphaseTestSave(broadphase);
    ASSERT_EQ(blob.size(), 32u * 3 + 36);
    IBroadphase* loaded = BroadphaseCreateDynamicFromData(uint32_t(blob.size()), blob.data());
    EXPECT_EQ(BroadphaseTestSave(loaded), blob);
    for (uint32_t id = 1; id <= 3; ++id) {
        ASSERT_TRUE(loaded->IsBoxValid(id));
        EXPECT_EQ(std::memcmp(loaded->GetBox(id), broadphase->GetBox(id), sizeof(BroadphaseRect)), 0);
    }
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = loaded->CreateQuery(&listener);
    query->SetRect({-1, -1, 11, 11});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{1, 3}));
    query->Destroy();
    loaded->Destroy();
    // The count still says 3, which needs 132 bytes: 131 and 164 do not match, and 3 bytes cannot
    // hold the count at all.
    for (size_t size : {blob.size() - 1, blob.size() + 32, size_t(3)}) {
        std::vector<uint8_t> other(blob);
        other.resize(size);
        IBroadphase* empty = BroadphaseCreateDynamicFromData(uint32_t(size), other.data());
        EXPECT_FALSE(empty->IsBoxValid(1)) << size;
        EXPECT_EQ(BroadphaseTestSave(empty).size(), 36u);
        empty->Destroy();
    }
    broadphase->Destroy();
}

TEST(Broadphase, MisuseIsReportedAndChangesNothing) {
    IBroadphase* broadphase = BroadphaseCreateDynamic();
    BroadphaseTestAdd(broadphase, {{1, {0, 0, 10, 10}}});
    CAssertCatcher catcher;
    // In turn: an identifier already in use, identifier 0, a rectangle whose maxX of 2 is below
    // its minX of 3, and one with NAN, which fails every comparison and so is not valid. Box 1
    // keeps its first rectangle.
    BroadphaseTestAdd(broadphase, {{1, {5, 5, 6, 6}}, {0, {1, 1, 2, 2}}, {2, {3, 3, 2, 4}}, {4, {0, 0, NAN, 1}}});
    EXPECT_TRUE(catcher.Saw("box.mark == 0"));
    EXPECT_TRUE(catcher.Saw("id"));
    EXPECT_TRUE(catcher.Saw("MathRectIsValid(rect)"));
    EXPECT_FALSE(broadphase->IsBoxValid(2));
    EXPECT_FALSE(broadphase->IsBoxValid(4));
    EXPECT_EQ(broadphase->GetBox(1)->maxX, 10.0f);
    catcher.Clear();
    // Box 7 was never added and the second 1 finds the box already gone, so two of the three
    // removals are reported.
    BroadphaseTestRemove(broadphase, {7, 1, 1});
    EXPECT_EQ(catcher.Count(), 2u);
    EXPECT_TRUE(catcher.Saw("box.mark != 0"));
    EXPECT_EQ(BroadphaseTestSave(broadphase).size(), 36u);
    catcher.Clear();
    broadphase->MoveBox(1, {0, 0, 1, 1});
    EXPECT_TRUE(catcher.Saw("id < m_boxArray.Count() && m_boxArray[id].mark"));
    // An identifier without a box still gives a readable rectangle, whose maxX is 0.
    EXPECT_EQ(broadphase->GetBox(9)->maxX, 0.0f);
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    // A first rectangle and a later one are checked apart, hence the two message texts; 1 to 1 and
    // 3 to 2 both have no area.
    query->SetRect({1, 1, 1, 5});
    EXPECT_TRUE(catcher.Saw("!MathRectIsEmpty(aabb)"));
    query->SetRect({1, 1, 2, 5});
    query->SetRect({3, 1, 2, 5});
    EXPECT_TRUE(catcher.Saw("!MathRectIsEmpty(aabbNew)"));
    // Destroying the broadphase first leaves the query harmless.
    broadphase->Destroy();
    EXPECT_TRUE(catcher.Saw("!m_queryArray.Count()"));
    query->SetRect({0, 0, 9, 9});
    query->Destroy();
}
