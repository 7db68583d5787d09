/*
 * Checks the bounds kernel on small hand-made models, then the job procedure on a chunk.
 * GrModelBoundsTestModel keeps each input and output in a plain array, so a test changes one of
 * them, calls Calc and reads the boxes and changed bits back. Groups start on identity matrices
 * with half-extents of 1, which lets the expected corners be worked out by hand. The chunk fixture
 * instead lays its models out in blob memory, so that the blob accessors and the bitmap walk are
 * covered too.
 */
#include "Engine/Gr/GrModelBounds.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <vector>

namespace {

// One model's data in plain arrays: groups of unit boxes at given centres.
struct GrModelBoundsTestModel {
    std::vector<Transform> palette;
    std::vector<GrBoundsLookup> lookup;
    std::vector<GrPackedBox> groups;
    std::vector<uint32_t> paletteIndexes;
    std::vector<uint32_t> worldSpace;
    std::vector<GrVectorBox> submodelBounds;
    GrVectorBox worldBound = {};
    std::vector<uint32_t> changed;
    GrModelInstanceData* instances = nullptr;

    // Groups are dealt to the matrices in turn, so transforms must not be 0 when there are
    // centres. Both bit arrays get at least one word, which lets tests index word 0 even for a
    // model without groups.
    GrModelBoundsTestModel(std::vector<GrBoundsLookup> ranges, std::vector<Vec3> centres, uint32_t transforms)
        : palette(transforms), lookup(ranges), paletteIndexes(centres.size()),
          worldSpace(centres.size() / 32 + 1), submodelBounds(ranges.size()), changed(ranges.size() / 32 + 1) {
        for (Transform& m : palette)
            MathTransformIdentity(&m);
        for (uint32_t g = 0; g < centres.size(); ++g) {
            groups.push_back({MathVec3ToHalf3(centres[g]), MathVec3ToHalf3({1, 1, 1})});
            paletteIndexes[g] = g % transforms;
        }
    }
    // Built anew for each Calc because it holds raw pointers into the vectors, which resizing one
    // of them would leave dangling.
    GrBoundsCalcData Data() {
        return {uint32_t(lookup.size()), uint32_t(palette.size()), uint32_t(groups.size()), instances,
                palette.data(), lookup.data(), groups.data(), submodelBounds.data(), &worldBound,
                changed.data(), uint32_t(changed.size()), worldSpace.data(), paletteIndexes.data()};
    }
    void Calc() { GrBoundsCalc(Data()); }
    void ClearChanged() {
        for (uint32_t& w : changed)
            w = 0;
    }
};

// Compares corners instead of centre and extent, so the expected values read as plain intervals.
void GrModelBoundsTestExpectBox(const GrVectorBox& box, const Vec3& min, const Vec3& max) {
    EXPECT_FLOAT_EQ(box.centre.x - box.extent.x, min.x);
    EXPECT_FLOAT_EQ(box.centre.y - box.extent.y, min.y);
    EXPECT_FLOAT_EQ(box.centre.z - box.extent.z, min.z);
    EXPECT_FLOAT_EQ(box.centre.x + box.extent.x, max.x);
    EXPECT_FLOAT_EQ(box.centre.y + box.extent.y, max.y);
    EXPECT_FLOAT_EQ(box.centre.z + box.extent.z, max.z);
}

// Two submodels: groups 0-1 and group 2, each group on its own matrix.
GrModelBoundsTestModel GrModelBoundsTestTwo() {
    return GrModelBoundsTestModel({{0, 2}, {2, 1}}, {{0, 0, 0}, {4, 0, 0}, {0, 8, 0}}, 3);
}

// Group 1 at x 4 takes submodel 0 to x 5, and group 2 is moved to z 5, so it spans 4 to 6. Both
// boxes differ from the initial ones, hence bits 0 and 1, value 3.
TEST(GrModelBounds, SubmodelBoxesAreTheirGroupsMovedByThePalette) {
    GrModelBoundsTestModel model = GrModelBoundsTestTwo();
    MathTransformTranslation(&model.palette[2], {0, 0, 5});
    model.Calc();
    GrModelBoundsTestExpectBox(model.submodelBounds[0], {-1, -1, -1}, {5, 1, 1});
    GrModelBoundsTestExpectBox(model.submodelBounds[1], {-1, 7, 4}, {1, 9, 6});
    GrModelBoundsTestExpectBox(model.worldBound, {-1, -1, -1}, {5, 9, 6});
    EXPECT_EQ(model.changed[0], 3u);
}

// A quarter turn about z swaps the x and y half-extents, 1 and 2. With signed matrix entries one
// of them would come out negative. The tolerance is there because the cosine of a float half pi is
// not exactly 0.
TEST(GrModelBounds, ARotatedGroupGrowsByTheAbsoluteRows) {
    GrModelBoundsTestModel model({{0, 1}}, {{0, 0, 0}}, 1);
    model.groups[0].extent = MathVec3ToHalf3({1, 2, 3});
    MathTransformRotation(&model.palette[0], {0, 0, 1}, MATH_HALF_PI);
    model.Calc();
    EXPECT_NEAR(model.submodelBounds[0].extent.x, 2, 1e-5);
    EXPECT_NEAR(model.submodelBounds[0].extent.y, 1, 1e-5);
    EXPECT_NEAR(model.submodelBounds[0].extent.z, 3, 1e-5);
}

// The bits must be cleared by hand between the runs, since the kernel only adds to them.
TEST(GrModelBounds, RecomputingUnchangedDataSetsNoBit) {
    GrModelBoundsTestModel model = GrModelBoundsTestTwo();
    model.Calc();
    model.ClearChanged();
    model.Calc();
    EXPECT_EQ(model.changed[0], 0u);
}

// Matrix 2 moves group 2 alone, which belongs to submodel 1: bit 1, value 2.
TEST(GrModelBounds, MovingOneGroupsMatrixMarksOnlyItsSubmodel) {
    GrModelBoundsTestModel model = GrModelBoundsTestTwo();
    model.Calc();
    model.ClearChanged();
    MathTransformTranslation(&model.palette[2], {1, 0, 0});
    model.Calc();
    EXPECT_EQ(model.changed[0], 2u);
}

// Bit 2 of word 0 stands for group 2. Had its matrix been applied, the box would lie around x 100.
TEST(GrModelBounds, AWorldSpaceGroupIgnoresItsPaletteEntry) {
    GrModelBoundsTestModel model = GrModelBoundsTestTwo();
    model.worldSpace[0] = 1u << 2;
    MathTransformTranslation(&model.palette[2], {100, 0, 0});
    model.Calc();
    GrModelBoundsTestExpectBox(model.submodelBounds[1], {-1, 7, -1}, {1, 9, 1});
}

// The only group is far from the origin, so merging the zero box would show as a minimum of 0
// instead of 9. The empty range starts at the group count, which is still within bounds and does
// not assert.
TEST(GrModelBounds, AnEmptyGroupRangeGivesTheZeroBoxAndLeavesTheModelBox) {
    GrModelBoundsTestModel model({{0, 1}, {1, 0}}, {{10, 10, 10}}, 1);
    model.Calc();
    const GrVectorBox& empty = model.submodelBounds[1];
    EXPECT_EQ(empty.centre.x, 0.0f);
    EXPECT_EQ(empty.centre.y, 0.0f);
    EXPECT_EQ(empty.centre.z, 0.0f);
    EXPECT_EQ(empty.extent.x, 0.0f);
    GrModelBoundsTestExpectBox(model.worldBound, {9, 9, 9}, {11, 11, 11});
}

// A centre taken from the limits of an empty range could come out as NaN if those limits were
// infinite, so the test checks for a number as well as for a zero extent.
TEST(GrModelBounds, AModelWithoutGroupsHasTheZeroBox) {
    GrModelBoundsTestModel model({{0, 0}}, {}, 1);
    model.Calc();
    EXPECT_FALSE(std::isnan(model.worldBound.centre.x));
    EXPECT_EQ(model.worldBound.extent.x, 0.0f);
}

// First 1 and count 5 end at 6 with only two groups, so the count drops to 1 and group 1 at x 3
// remains. The catcher has to exist before Calc to record the assert.
TEST(GrModelBounds, AGroupRangePastTheGroupsIsCutAndAsserted) {
    GrModelBoundsTestModel model({{1, 5}}, {{0, 0, 0}, {3, 0, 0}}, 2);
    CAssertCatcher asserts;
    model.Calc();
    EXPECT_TRUE(asserts.Saw("groupTerm <= groupCount"));
    GrModelBoundsTestExpectBox(model.submodelBounds[0], {2, -1, -1}, {4, 1, 1});
}

// The shift of 50 on the only matrix shows that index 7 does not fall back to entry 0.
TEST(GrModelBounds, APaletteIndexPastThePaletteKeepsTheLocalBox) {
    GrModelBoundsTestModel model({{0, 1}}, {{3, 0, 0}}, 1);
    MathTransformTranslation(&model.palette[0], {50, 0, 0});
    model.paletteIndexes[0] = 7;
    CAssertCatcher asserts;
    model.Calc();
    EXPECT_TRUE(asserts.Saw("worldMatrixIndex < transformCount"));
    GrModelBoundsTestExpectBox(model.submodelBounds[0], {2, -1, -1}, {4, 1, 1});
}

// Two copies, one in place and one 10 along x. The record points into this object's own array, so
// the object must outlive each Calc that uses it. The stored bound lies clear of every group box,
// which tells a kept bound from a computed one.
struct GrModelBoundsTestInstances {
    Transform transforms[2];
    GrModelInstanceData record = {};

    explicit GrModelBoundsTestInstances(uint32_t dirty) {
        MathTransformIdentity(&transforms[0]);
        MathTransformTranslation(&transforms[1], {10, 0, 0});
        record.instanceCount = 2;
        record.transforms = transforms;
        record.dirty = dirty;
        record.worldMin = {-5, -5, -5};
        record.worldMax = {-4, -4, -4};
    }
};

// Submodel 0 spans x -1 to 5, and its copy at 10 extends that to 15. Submodel 1 alone would reach
// only x 11, but the union still holds submodel 0, so it gets 15 as well as the new y of 9.
TEST(GrModelBounds, DirtyInstancesSpanEveryCopyAndAreWrittenBack) {
    GrModelBoundsTestModel model = GrModelBoundsTestTwo();
    GrModelBoundsTestInstances instances(1);
    model.instances = &instances.record;
    model.Calc();
    // After submodel 0 the instances cover copies of its box only.
    GrModelBoundsTestExpectBox(model.submodelBounds[0], {-1, -1, -1}, {15, 1, 1});
    GrModelBoundsTestExpectBox(model.submodelBounds[1], {-1, -1, -1}, {15, 9, 1});
    GrModelBoundsTestExpectBox(model.worldBound, {-1, -1, -1}, {15, 9, 1});
    EXPECT_EQ(instances.record.worldMin, (Vec3{-1, -1, -1}));
    EXPECT_EQ(instances.record.worldMax, (Vec3{15, 9, 1}));
}

// The group boxes are still computed but have no effect: each submodel takes the stored bound.
TEST(GrModelBounds, CleanInstancesKeepTheStoredWorldBound) {
    GrModelBoundsTestModel model = GrModelBoundsTestTwo();
    GrModelBoundsTestInstances instances(0);
    model.instances = &instances.record;
    model.Calc();
    for (const GrVectorBox& box : model.submodelBounds)
        GrModelBoundsTestExpectBox(box, {-5, -5, -5}, {-4, -4, -4});
    GrModelBoundsTestExpectBox(model.worldBound, {-5, -5, -5}, {-4, -4, -4});
}

TEST(GrModelBounds, FindNextScansFromTheBitAfter) {
    struct Case {
        int32_t after;
        std::vector<uint32_t> words;
        int32_t want;
    };
    // After 31 the scan starts at bit 0 of word 1, giving 32, and bit 31 of word 1 is 32 + 31 =
    // 63. The value 0x18 holds bits 3 and 4, so 3 finds 4 and 4 finds nothing. After 63 the start
    // lies past both words, and the empty list must return without touching its data pointer.
    const Case cases[] = {
        {31, {0, 1}, 32},
        {31, {0xFFFFFFFF, 0}, -1},
        {-1, {0, 0x80000000}, 63},
        {3, {0x18}, 4},
        {4, {0x18}, -1},
        {63, {0, 0x80000000}, -1},
        {-1, {}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrBitsetFindNext(c.after, c.words.data(), uint32_t(c.words.size())), c.want) << c.after;
}

}  // namespace

namespace {

// A chunk whose slots hold one-group models, each moved to x = its slot.
class CGrModelBoundsTestChunk {
public:
    CGrModelBoundsTestChunk() : m_chunk(new GrModelChunk{}) {}
    ~CGrModelBoundsTestChunk() { delete m_chunk; }

    // Leaves the snapshot bit clear, so a test chooses separately which filled slots are computed.
    // The counts come first because the layout size and the blob accessors depend on them.
    void Fill(uint32_t slot) {
        GrModelBlob& blob = m_chunk->blobs[slot];
        blob.counts = {1, 1, 1, 0};
        // The 16 spare bytes make room for the alignment shift of up to 15. The vector zeroes the
        // block, so the group starts with palette index 0, no world-space bit and zero bounds.
        m_data.emplace_back(GrModelGetDataLayout(blob.counts).size + 16);
        m_palettes.emplace_back();
        blob.data = AlignedData(m_data.back());
        blob.worldTransforms = &m_palettes.back();
        MathTransformTranslation(blob.worldTransforms, {float(slot), 0, 0});
        *GrModelBlobBoundsLookup(blob) = {0, 1};
        *GrModelBlobGroupBounds(blob) = {MathVec3ToHalf3({0, 0, 0}), MathVec3ToHalf3({1, 1, 1})};
    }
    float CentreX(uint32_t slot) const { return GrModelBlobWorldBound(m_chunk->blobs[slot])->centre.x; }
    GrModelChunk* Chunk() { return m_chunk; }

private:
    // An address ending in 4 modulo 16 moves up by 12; the outer modulo keeps an aligned one where
    // it is instead of adding 16.
    static uint8_t* AlignedData(std::vector<uint8_t>& bytes) {
        const auto address = reinterpret_cast<uintptr_t>(bytes.data());
        return bytes.data() + ((16 - address % 16) % 16);
    }

    GrModelChunk* m_chunk;
    // Lists keep their elements in place as they grow, so the pointers stored in earlier blobs
    // stay valid after later Fill calls.
    std::list<std::vector<uint8_t>> m_data;
    std::list<Transform> m_palettes;
};

// Slot 6 is filled but not in the snapshot, so its box must stay zero although its neighbour 5 is
// computed. Slot 1023 is bit 31 of word 31.
TEST(GrModelBounds, TheProcedureComputesExactlyTheSnapshotSlots) {
    CGrModelBoundsTestChunk chunk;
    for (const uint32_t slot : {0u, 5u, 6u, 1023u})
        chunk.Fill(slot);
    for (const uint32_t slot : {0u, 5u, 1023u})
        chunk.Chunk()->snapshot[slot / 32] |= 1u << (slot % 32);
    JmJob job;
    GrBoundsCalcJobFill(&job, chunk.Chunk());
    EXPECT_EQ(job.proc, GrBoundsCalcProc);
    // Called directly, so the work is finished on this thread before the checks below.
    job.proc(&job);
    EXPECT_EQ(chunk.CentreX(0), 0.0f);
    // A centre of 0 would also match an untouched box, so slot 0 needs its extent checked to prove
    // that it was computed.
    EXPECT_EQ(GrModelBlobWorldBound(chunk.Chunk()->blobs[0])->extent.x, 1.0f);
    EXPECT_EQ(chunk.CentreX(5), 5.0f);
    EXPECT_EQ(chunk.CentreX(1023), 1023.0f);
    EXPECT_EQ(GrModelBlobWorldBound(chunk.Chunk()->blobs[6])->extent.x, 0.0f);  // never computed
}

}  // namespace
