/*
 * Checks that a static broadphase is filled by one batch, refuses moves, and takes another batch
 * once it has been emptied. The tests share three boxes: 3 and 1 overlap near the origin and 2
 * lies far off, so a window can take in a chosen part. A listener notes an entering box as its
 * identifier and a leaving one as the negative, and Take hands over what was heard since the last
 * call.
 */
#include "Services/Broadphase/BroadphaseTestUtil.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

namespace {

const std::vector<BroadphaseTestBox> BP_STATIC_BOXES = {
    {3, {0, 0, 10, 10}}, {1, {5, 5, 15, 15}}, {2, {100, 100, 110, 110}}};

}  // namespace

TEST(BroadphaseStatic, MoveBoxIsAFatalReport) {
    IBroadphase* broadphase = BroadphaseCreateStatic();
    BroadphaseTestAdd(broadphase, BP_STATIC_BOXES);
    // The catcher records the report and lets the test run on, so the box can be read afterwards.
    CAssertCatcher catcher;
    broadphase->MoveBox(1, {0, 0, 1, 1});
    EXPECT_TRUE(catcher.Saw("Function unavailable in static broadphase"));
    EXPECT_EQ(broadphase->GetBox(1)->minX, 5.0f);
    broadphase->Destroy();
}

TEST(BroadphaseStatic, TakesOneBatchUntilEmptiedAgain) {
    IBroadphase* broadphase = BroadphaseCreateStatic();
    BroadphaseTestAdd(broadphase, BP_STATIC_BOXES);
    {
        CAssertCatcher catcher;
        // ApplyBatch returns before adding anything, because three boxes are still held.
        BroadphaseTestAdd(broadphase, {{4, {1, 1, 2, 2}}});
        EXPECT_TRUE(catcher.Saw("!m_boxCount"));
        EXPECT_FALSE(broadphase->IsBoxValid(4));
    }
    broadphase->RemoveAllBoxes();
    {
        CAssertCatcher catcher;
        BroadphaseTestRemove(broadphase, {1});
        EXPECT_TRUE(catcher.Saw("!data->removeBoxArray.Count()"));
        BroadphaseTestAdd(broadphase, {{4, {1, 1, 2, 2}}});
        // Still one report, from the removal: the box count is 0 after RemoveAllBoxes, so box 4
        // goes in without one.
        EXPECT_EQ(catcher.Count(), 1u);
    }
    EXPECT_TRUE(broadphase->IsBoxValid(4));
    EXPECT_FALSE(broadphase->IsBoxValid(1));
    broadphase->Destroy();
}

TEST(BroadphaseStatic, QueriesHearABatchInIdentifierOrder) {
    IBroadphase* broadphase = BroadphaseCreateStatic();
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    query->SetRect({-1, -1, 200, 200});
    // The query already has its rectangle, so it hears through OnBoxAdded, which ApplyBatch calls
    // from identifier 1 upwards.
    BroadphaseTestAdd(broadphase, BP_STATIC_BOXES);
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{1, 2, 3}));
    query->SetRect({-1, -1, 12, 12});
    // Box 1 spans 5 to 15 and still overlaps the window ending at 12; only box 2, from 100, drops
    // out.
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{-2});
    query->Destroy();
    broadphase->Destroy();
}

TEST(BroadphaseStatic, RemoveAllBoxesEmptiesEveryQuery) {
    IBroadphase* broadphase = BroadphaseCreateStatic();
    BroadphaseTestAdd(broadphase, BP_STATIC_BOXES);
    CBroadphaseTestListener first, second;
    IBroadphaseCachingQuery* a = broadphase->CreateCachingQuery(&first);
    IBroadphaseCachingQuery* b = broadphase->CreateCachingQuery(&second);
    a->SetRect({-1, -1, 200, 200});
    b->SetRect({-1, -1, 12, 12});
    EXPECT_EQ(BroadphaseTestCached(a), (std::set<uint32_t>{1, 2, 3}));
    // The enter notices from SetRect are dropped here, so that the next Take holds only the
    // leaves.
    first.Take();
    second.Take();
    broadphase->RemoveAllBoxes();
    EXPECT_EQ(first.Take(), (std::vector<int64_t>{-1, -2, -3}));
    // The smaller window never held box 2, so no leave is reported for it.
    EXPECT_EQ(second.Take(), (std::vector<int64_t>{-1, -3}));
    EXPECT_TRUE(BroadphaseTestCached(a).empty());
    EXPECT_TRUE(BroadphaseTestCached(b).empty());
    a->Destroy();
    b->Destroy();
    broadphase->Destroy();
}

TEST(BroadphaseStatic, QueryOnAnEmptyStaticBroadphaseStaysPut) {
    IBroadphase* broadphase = BroadphaseCreateStatic();
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = broadphase->CreateQuery(&listener);
    query->SetRect({0, 0, 5, 5});
    query->SetRect({-50, -50, 50, 50});
    query->SetRect({10, 10, 20, 20});
    EXPECT_EQ(listener.Take(), std::vector<int64_t>{});
    const uint32_t* positions = static_cast<Broadphase::CBroadphaseQuery*>(query)->State().positions;
    // An empty axis has just its two end records, at 0 and 1, and all four positions rest on the
    // upper one wherever the rectangle goes.
    for (unsigned i = 0; i < 4; ++i)
        EXPECT_EQ(positions[i], 1u);
    query->Destroy();
    broadphase->Destroy();
}

TEST(BroadphaseStatic, BlobPassesThroughTheDynamicKindUnchanged) {
    IBroadphase* built = BroadphaseCreateStatic();
    BroadphaseTestAdd(built, BP_STATIC_BOXES);
    const std::vector<uint8_t> blob = BroadphaseTestSave(built);
    IBroadphase* dynamic = BroadphaseCreateDynamicFromData(uint32_t(blob.size()), blob.data());
    const std::vector<uint8_t> again = BroadphaseTestSave(dynamic);
    IBroadphase* back = BroadphaseCreateStaticFromData(uint32_t(again.size()), again.data());
    // Equal bytes on both legs mean the blob does not record which kind saved it.
    EXPECT_EQ(again, blob);
    EXPECT_EQ(BroadphaseTestSave(back), blob);
    CBroadphaseTestListener listener;
    IBroadphaseQuery* query = back->CreateQuery(&listener);
    // Both contain the rectangle: the backward pass meets box 1's minimum first.
    query->SetRect({7, 7, 8, 8});
    EXPECT_EQ(listener.Take(), (std::vector<int64_t>{1, 3}));
    query->Destroy();
    back->Destroy();
    dynamic->Destroy();
    built->Destroy();
}

TEST(BroadphaseStatic, ByteOrderConversionReversesTheWordsOfAWholeBlob) {
    IBroadphase* built = BroadphaseCreateStatic();
    BroadphaseTestAdd(built, BP_STATIC_BOXES);
    std::vector<uint8_t> blob = BroadphaseTestSave(built);
    built->Destroy();
    const std::vector<uint8_t> original = blob;
    BroadphaseBlobSwapBytes(3, uint32_t(blob.size()), blob.data());
    EXPECT_EQ(blob, original);
    BroadphaseBlobSwapBytes(4, uint32_t(blob.size()), blob.data());
    // Three boxes give 3 * 32 + 36 = 132 bytes, or 33 words, and byte 0 of each comes from byte 3.
    for (size_t i = 0; i < blob.size(); i += 4) {
        for (size_t b = 0; b < 4; ++b)
            ASSERT_EQ(blob[i + b], original[i + 3 - b]) << i;
    }
    // A blob whose size does not match has only its count reversed.
    std::vector<uint8_t> odd(original.begin(), original.end() - 4);
    BroadphaseBlobSwapBytes(5, uint32_t(odd.size()), odd.data());
    EXPECT_EQ(odd[0], original[3]);
    EXPECT_TRUE(std::equal(odd.begin() + 4, odd.end(), original.begin() + 4));
    // Two bytes cannot hold the four-byte count, so the data stays as it is.
    std::vector<uint8_t> tiny = {1, 2};
    BroadphaseBlobSwapBytes(4, uint32_t(tiny.size()), tiny.data());
    EXPECT_EQ(tiny, (std::vector<uint8_t>{1, 2}));
}
