/*
 * Checks application dynasets through their public functions: locking and resizing, fills in the
 * set's own and in another format, refused handles and sizes, and fills and releases by id through
 * a device. The helpers make sets with known vertices and a draw whose buffers end in guard bytes,
 * so that tests can compare the copied data and notice a write past the end. Assert and log
 * catchers collect misuse as text, which ties many expectations to the exact wording of the
 * asserted expression. The last two tests work on the bare GrAppDynasetWin record without a set
 * around it.
 */
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"

#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrDynTestUtil.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrSceneTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

#pragma pack(push, 1)
// Packed to 12 + 4 = 16 bytes to match the stride of GR_APP_DYN_TEST_FVF, since the tests compare
// these structs with the set's arrays byte by byte.
struct GrAppDynTestVertex {  // GR_FVF_POSITION | GR_FVF_GROUP
    Vec3 p;
    uint8_t group[4];
};
#pragma pack(pop)

// Has groups, so that a fill to GR_FVF_POSITION takes the conversion path and a fill to this
// format takes the plain copy.
inline constexpr uint32_t GR_APP_DYN_TEST_FVF = GR_FVF_POSITION | GR_FVF_GROUP;
// A stray write of this very value would go unseen, so test data should avoid it next to a
// buffer's end.
inline constexpr uint8_t GR_APP_DYN_TEST_GUARD = 0xEE;
// As long as one test vertex, so a fill that writes one vertex too many lands wholly in the guard.
inline constexpr uint32_t GR_APP_DYN_TEST_GUARD_BYTES = 16;

using GrAppDynTestPtr = GrDynTestPtr<CIGrAppDynaset>;

GrAppDynTestPtr GrAppDynTestMake(uint32_t fvf = GR_APP_DYN_TEST_FVF) {
    // The smart pointer takes over the one reference that creation returns.
    return GrAppDynTestPtr(GrAppDynasetCreate(fvf, 0));
}

// Vertex v at (v, 2v, 3v) in group v % 2.
std::vector<GrAppDynTestVertex> GrAppDynTestVertices(uint32_t count) {
    std::vector<GrAppDynTestVertex> vertices(count);
    // Vertex 2 becomes (2, 4, 6) in group 0, vertex 3 (3, 6, 9) in group 1. Neighbours differ in
    // group, so a matrix applied to the wrong vertices shows up.
    for (uint32_t v = 0; v < count; ++v)
        vertices[v] = {{float(v), float(2 * v), float(3 * v)}, {uint8_t(v % 2), 0, 0, 0}};
    return vertices;
}

// Uses a fixed box that has nothing to do with the vertices; tests that look at bounds pass their
// own corners.
void GrAppDynTestSetVertices(CIGrAppDynaset* dynaset, const std::vector<GrAppDynTestVertex>& vertices) {
    GrAppDynasetSetVertices(dynaset, uint32_t(vertices.size()), {-1, -1, -1, 0}, {1, 1, 1, 0}, vertices.data());
}

// A set with vertices (GrAppDynTestVertices) and indices.
GrAppDynTestPtr GrAppDynTestFilled(const std::vector<GrAppDynTestVertex>& vertices,
                                   const std::vector<uint16_t>& indices) {
    GrAppDynTestPtr dynaset = GrAppDynTestMake();
    GrAppDynTestSetVertices(dynaset.get(), vertices);
    // An empty list ends in the branch for a count of 0, so the set then has no index array.
    GrAppDynasetSetIndices(dynaset.get(), uint32_t(indices.size()), indices.data());
    return dynaset;
}

bool GrAppDynTestGuarded(const std::vector<uint8_t>& bytes, size_t from) {
    return std::all_of(bytes.begin() + ptrdiff_t(from), bytes.end(),
                       [](uint8_t b) { return b == GR_APP_DYN_TEST_GUARD; });
}

// Two groups: group 0 moves by (10, 0, 0) through transform 1, group 1 by
// (0, 20, 0) through transform 0.
struct GrAppDynTestSkin {
    // The table crosses over on purpose: code that took the group number as the transform index,
    // ignoring the table, would swap the two moves and fail.
    GrAppDynTestSkin() {
        MathTransformTranslation(&transforms[0], {0, 20, 0});
        MathTransformTranslation(&transforms[1], {10, 0, 0});
    }
    uint32_t groupTable[2] = {1, 0};
    Transform transforms[2];
};

// A draw as the device makes it: buffers of the sizes the set asks for
// (less shortBy bytes each) followed by guard bytes.
struct GrAppDynTestDraw {
    // shortBy is left out for a count of 0, where subtracting it from 0 bytes would wrap around.
    // Four test vertices with shortBy 1 give 64 - 1 = 63 bytes.
    GrAppDynTestDraw(uint32_t fvf, uint32_t vertexCount, uint32_t indexCount, uint32_t shortBy = 0)
        : vertexBytes(vertexCount * GrFvfVertexSize(fvf) - (vertexCount ? shortBy : 0)),
          indexBytes(indexCount * 2 - (indexCount ? shortBy : 0)),
          vertices(vertexBytes + GR_APP_DYN_TEST_GUARD_BYTES, GR_APP_DYN_TEST_GUARD),
          indices(indexBytes + GR_APP_DYN_TEST_GUARD_BYTES, GR_APP_DYN_TEST_GUARD) {
        // The arguments point into this object's own vectors, skin and worldSpace, so a copied
        // draw would still write to the original.
        args = {vertexCount,     vertices.data(), vertexBytes, fvf,     indexCount,
                indexCount ? reinterpret_cast<uint16_t*>(indices.data()) : nullptr,
                indexBytes,      skin.groupTable, 2,           skin.transforms, nullptr, &worldSpace, 0};
    }
    bool Guarded() const {
        return GrAppDynTestGuarded(vertices, vertexBytes) && GrAppDynTestGuarded(indices, indexBytes);
    }

    // The two sizes must stay declared ahead of the vectors: members are initialised in
    // declaration order, and the vectors are sized from them.
    uint32_t vertexBytes;
    uint32_t indexBytes;
    std::vector<uint8_t> vertices;
    std::vector<uint8_t> indices;
    GrAppDynTestSkin skin;
    // Starts at neither 0 nor 1, so an expectation of either value proves that Fill wrote it.
    uint32_t worldSpace = 7;
    GrDynasetFillArgs args;
};

class GrAppDynasetTest : public GrDynTestLogAll {};

class GrAppDynasetDeviceTest : public GrSceneTestDevice {};

// The release queue's records as {type, kind, id}.
std::vector<std::vector<int32_t>> GrAppDynTestQueuedReleases() {
    const TFArray<uint8_t>& records = GrDevActive()->m_queues[GR_QUEUE_RELEASE];
    std::vector<std::vector<int32_t>> queued;
    // Goes on only while a whole record fits, so a cut off tail is not read.
    for (unsigned offset = 0; offset + sizeof(GrCmdReleaseId) <= records.Count();) {
        GrCmdReleaseId cmd;
        // Copied out because a record in the byte queue need not be aligned for its type.
        std::memcpy(&cmd, records.Ptr() + offset, sizeof(cmd));
        queued.push_back({int32_t(cmd.hdr.type), int32_t(cmd.kind), cmd.id});
        // A record length of 0 would keep offset in place and loop forever.
        if (!cmd.hdr.bytes)
            break;
        offset += cmd.hdr.bytes;
    }
    return queued;
}

}  // namespace

TEST_F(GrAppDynasetTest, ANewSetHasNoArrays) {
    GrAppDynTestPtr dynaset(GrAppDynasetCreate(GR_APP_DYN_TEST_FVF, 5));
    const GrAppDynasetWin* data = GrAppDynasetGetData(dynaset.get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->indices, nullptr);
    EXPECT_EQ(data->vertices, nullptr);
    EXPECT_EQ(data->fvf, GR_APP_DYN_TEST_FVF);
    EXPECT_EQ(data->indexCount, 0u);
    EXPECT_EQ(data->vertexCount, 0u);
    // The default alignment of 16 is stored as its logarithm, 4.
    EXPECT_EQ(data->alignment, 4u);
    EXPECT_EQ(data->flags, 0u);
    EXPECT_EQ(dynaset->GetDynasetType(), GR_DYNASET_TYPE_APP);
    EXPECT_EQ(dynaset->GetFvf(), GR_APP_DYN_TEST_FVF);
    EXPECT_EQ(dynaset->GetDebugToken(), 0u);
    EXPECT_EQ(dynaset->GetRefCount(), 1u);
    EXPECT_EQ(dynaset->m_bounds.extent.x, 0.0f);
    EXPECT_EQ(dynaset->m_transforms[0], 5u);
    // The transform count is the highest index plus one: a single group on transform 5 needs a
    // table of 6.
    EXPECT_EQ(GrDynasetGetTransformCount(dynaset.get()), 6u);
}

TEST_F(GrAppDynasetTest, GroupsComeFromTheTables) {
    const uint32_t counts[] = {1, 2};
    const uint32_t transforms[] = {3, 1, 4};
    // The counts split the transform list in order: group 0 takes {3}, group 1 takes {1, 4}. The
    // highest index is 4, hence the transform count of 5 below.
    GrAppDynTestPtr dynaset(GrAppDynasetCreateGroups(GR_FVF_POSITION, 2, counts, 3, transforms, 67));
    EXPECT_EQ(dynaset->m_groupCount, 2u);
    EXPECT_EQ(dynaset->m_groupTransformCount[1], 2u);
    EXPECT_EQ(dynaset->m_transforms.Count(), 3u);
    EXPECT_EQ(GrDynasetGetTransformCount(dynaset.get()), 5u);
    EXPECT_EQ(GrAppDynasetGetData(dynaset.get())->alignment, 4u);
}

TEST_F(GrAppDynasetTest, ArraysKeepTheirAlignment) {
    for (uint32_t alignment : {16u, 64u, 256u}) {
        GrAppDynTestPtr dynaset(GrAppDynasetCreateAligned(GR_FVF_POSITION, 0, alignment));
        EXPECT_EQ(1u << GrAppDynasetGetData(dynaset.get())->alignment, alignment);
        // Each count differs from the one before, so each lock allocates afresh and the alignment
        // is checked on a new block.
        for (uint32_t count : {1u, 7u, 100u}) {
            const void* vertices = GrAppDynasetLockVertices(dynaset.get(), count);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(vertices) % alignment, 0u) << alignment << " " << count;
            GrAppDynasetUnlockVertices(dynaset.get(), {}, {});
            const uint16_t* indices = GrAppDynasetLockIndices(dynaset.get(), count);
            // Indices stay at 16 bytes whatever alignment was asked for the vertices.
            EXPECT_EQ(reinterpret_cast<uintptr_t>(indices) % 16, 0u) << count;
            GrAppDynasetUnlockIndices(dynaset.get());
        }
    }
}

TEST_F(GrAppDynasetTest, ALockForANewCountKeepsTheLeadingElements) {
    GrAppDynTestPtr dynaset = GrAppDynTestMake();
    const std::vector<GrAppDynTestVertex> ten = GrAppDynTestVertices(10);
    GrAppDynTestSetVertices(dynaset.get(), ten);
    // Shrinking from 10 to 6 moves to a new array that begins with the first six vertices.
    auto* six = static_cast<GrAppDynTestVertex*>(GrAppDynasetLockVertices(dynaset.get(), 6));
    EXPECT_EQ(std::memcmp(six, ten.data(), 6 * sizeof(GrAppDynTestVertex)), 0);
    EXPECT_EQ(dynaset->GetVertexCount(), 6u);
    GrAppDynasetUnlockVertices(dynaset.get(), {}, {});
    // The same count must return the very same pointer, which shows that nothing was reallocated.
    EXPECT_EQ(GrAppDynasetLockVertices(dynaset.get(), 6), six);
    GrAppDynasetUnlockVertices(dynaset.get(), {}, {});
    auto* twelve = static_cast<GrAppDynTestVertex*>(GrAppDynasetLockVertices(dynaset.get(), 12));
    // Only six vertices survived the shrink, so only they are compared; the other six of the
    // twelve are undefined.
    EXPECT_EQ(std::memcmp(twelve, ten.data(), 6 * sizeof(GrAppDynTestVertex)), 0);
    GrAppDynasetUnlockVertices(dynaset.get(), {}, {});

    const uint16_t indices[] = {1, 2, 3, 4, 5};
    GrAppDynasetSetIndices(dynaset.get(), 5, indices);
    // The same rules for the index array: 5 to 3 keeps {1, 2, 3}, and a second lock for 3 returns
    // the same pointer.
    uint16_t* three = GrAppDynasetLockIndices(dynaset.get(), 3);
    EXPECT_EQ(std::vector<uint16_t>(three, three + 3), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(dynaset->GetIndexCount(), 3u);
    GrAppDynasetUnlockIndices(dynaset.get());
    EXPECT_EQ(GrAppDynasetLockIndices(dynaset.get(), 3), three);
    GrAppDynasetUnlockIndices(dynaset.get());
}

TEST_F(GrAppDynasetTest, SetsWithCountZeroFreeTheArrays) {
    GrAppDynTestPtr dynaset = GrAppDynTestFilled(GrAppDynTestVertices(4), {0, 1, 2});
    // The null sources are allowed because a count of 0 copies nothing, while the corners still
    // replace the box.
    GrAppDynasetSetVertices(dynaset.get(), 0, {2, 2, 2, 0}, {4, 6, 8, 0}, nullptr);
    GrAppDynasetSetIndices(dynaset.get(), 0, nullptr);
    const GrAppDynasetWin* data = GrAppDynasetGetData(dynaset.get());
    EXPECT_EQ(data->vertices, nullptr);
    EXPECT_EQ(data->indices, nullptr);
    EXPECT_EQ(dynaset->GetVertexCount(), 0u);
    EXPECT_EQ(dynaset->GetIndexCount(), 0u);
    // From corners (2, 2, 2) and (4, 6, 8): centre y is (2 + 6) / 2 = 4 and extent z is (8 - 2) /
    // 2 = 3.
    EXPECT_EQ(dynaset->m_bounds.centre.y, 4.0f);
    EXPECT_EQ(dynaset->m_bounds.extent.z, 3.0f);

    // Drawing an emptied set is legal: the buffers hold only guard bytes, and Fill must assert
    // nothing, write nothing into them and still report worldSpace as 0.
    GrAppDynTestDraw draw(GR_APP_DYN_TEST_FVF, dynaset->GetVertexCount(), dynaset->GetIndexCount());
    CAssertCatcher asserts;
    dynaset->Fill(draw.args);
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(draw.worldSpace, 0u);
    EXPECT_TRUE(draw.Guarded());
}

TEST_F(GrAppDynasetTest, UnlockingTheVerticesSetsLocalBounds) {
    GrAppDynTestPtr dynaset = GrAppDynTestMake();
    // The two vertices are left unwritten, since the box must come from the corners of the unlock
    // alone.
    GrAppDynasetLockVertices(dynaset.get(), 2);
    GrAppDynasetUnlockVertices(dynaset.get(), {-3, -3, -3, 0}, {3, 3, 3, 0});
    EXPECT_EQ(dynaset->m_bounds.centre.x, 0.0f);
    EXPECT_EQ(dynaset->m_bounds.centre.z, 0.0f);
    EXPECT_EQ(dynaset->m_bounds.extent.x, 3.0f);
    EXPECT_EQ(dynaset->m_bounds.extent.z, 3.0f);
    EXPECT_EQ(dynaset->m_worldSpace, 0u);
    GrPackedBox box;
    EXPECT_FALSE(GrDynasetGetGroupBounds(dynaset.get(), &box));
}

TEST_F(GrAppDynasetTest, AFillInTheSetsOwnFormatCopiesTheBytes) {
    const std::vector<GrAppDynTestVertex> vertices = GrAppDynTestVertices(5);
    const std::vector<uint16_t> indices = {0, 1, 2, 2, 3, 4};
    GrAppDynTestPtr dynaset = GrAppDynTestFilled(vertices, indices);
    EXPECT_FALSE(dynaset->IsWorldSpace(GR_APP_DYN_TEST_FVF));
    GrAppDynTestDraw draw(GR_APP_DYN_TEST_FVF, 5, 6);
    dynaset->Fill(draw.args);
    EXPECT_EQ(std::memcmp(draw.vertices.data(), vertices.data(), draw.vertexBytes), 0);
    EXPECT_EQ(std::memcmp(draw.indices.data(), indices.data(), draw.indexBytes), 0);
    // The group numbers travel with the vertices here, so no matrix was applied and the draw is
    // not in world space.
    EXPECT_EQ(draw.worldSpace, 0u);
    EXPECT_TRUE(draw.Guarded());
}

TEST_F(GrAppDynasetTest, AFillWithoutGroupsGoesThroughTheGroupMatrices) {
    GrAppDynTestPtr dynaset = GrAppDynTestMake();
    GrAppDynTestSetVertices(dynaset.get(), GrAppDynTestVertices(3));
    EXPECT_TRUE(dynaset->IsWorldSpace(GR_FVF_POSITION));
    GrAppDynTestDraw draw(GR_FVF_POSITION, 3, 0);
    dynaset->Fill(draw.args);
    EXPECT_EQ(draw.worldSpace, 1u);
    std::vector<Vec3> got(3);
    std::memcpy(got.data(), draw.vertices.data(), 3 * sizeof(Vec3));
    // Vertex 0 at (0, 0, 0) and vertex 2 at (2, 4, 6) are in group 0 and move by 10 in x; vertex 1
    // at (1, 2, 3) is in group 1 and moves by 20 in y.
    EXPECT_EQ(got, (std::vector<Vec3>{{10, 0, 0}, {1, 22, 3}, {12, 4, 6}}));
    EXPECT_TRUE(draw.Guarded());

    // A set without groups stays in local space in any format.
    GrAppDynTestPtr plain = GrAppDynTestMake(GR_FVF_POSITION);
    EXPECT_FALSE(plain->IsWorldSpace(GR_FVF_POSITION | GR_FVF_DIFFUSE));
}

TEST_F(GrAppDynasetTest, AFillWritesNothingPastTheBuffers) {
    const std::vector<GrAppDynTestVertex> vertices = GrAppDynTestVertices(4);
    const std::vector<uint16_t> indices = {0, 1, 2, 3, 2, 1};
    GrAppDynTestPtr dynaset = GrAppDynTestFilled(vertices, indices);
    for (uint32_t fvf : {GR_APP_DYN_TEST_FVF, uint32_t(GR_FVF_POSITION)}) {
        // One byte short each: 63 bytes hold 3 vertices of 16, 47 bytes hold 3 of 12, and 11 bytes
        // hold 5 of the 6 indices.
        GrAppDynTestDraw draw(fvf, 4, 6, 1);
        CLogCatcher log;
        dynaset->Fill(draw.args);
        EXPECT_TRUE(draw.Guarded()) << fvf;
        EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR, u"Dynaset fill of 6 indices does not fit 11 bytes.")) << fvf;
        // One error line for the vertices and one for the indices.
        EXPECT_EQ(log.Count(), 2u) << fvf;
        // The vertices and indices that fit are written.
        EXPECT_EQ(std::memcmp(draw.indices.data(), indices.data(), 10), 0) << fvf;
        // The converted format is not compared in full here; a first byte other than the guard is
        // enough to show that vertices were written.
        EXPECT_NE(draw.vertices[0], GR_APP_DYN_TEST_GUARD) << fvf;
    }
    GrAppDynTestDraw copy(GR_APP_DYN_TEST_FVF, 4, 6, 1);
    dynaset->Fill(copy.args);
    // In the set's own format the three vertices that fit can be compared exactly.
    EXPECT_EQ(std::memcmp(copy.vertices.data(), vertices.data(), 3 * sizeof(GrAppDynTestVertex)), 0);
}

TEST_F(GrAppDynasetTest, MisuseAssertsAndStaysInsideTheArrays) {
    const struct {
        const char* text;
        std::function<void(CIGrAppDynaset*)> misuse;
    } cases[] = {
        {"m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED",
         [](CIGrAppDynaset* d) {
             GrAppDynasetLockIndices(d, 2);
             GrAppDynasetUnlockIndices(d);
             // The first unlock is the legal one; this second one finds the flag already clear.
             GrAppDynasetUnlockIndices(d);
         }},
        {"m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED", [](CIGrAppDynaset* d) { GrAppDynasetUnlockVertices(d, {}, {}); }},
        {"!(m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED)",
         [](CIGrAppDynaset* d) {
             GrAppDynasetLockIndices(d, 2);
             // Asks for the same count, so the open lock is the only thing wrong with this call.
             GrAppDynasetLockIndices(d, 2);
         }},
        {"!(m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED)",
         [](CIGrAppDynaset* d) {
             GrAppDynasetLockVertices(d, 3);
             GrAppDynasetLockVertices(d, 3);
         }},
        {"!(m_data->flags & APP_DYNASET_FLAG_VERTICES_LOCKED)",
         [](CIGrAppDynaset* d) {
             GrAppDynasetLockVertices(d, 3);
             // Asks for exactly the three vertices the set has, so that only the lock is reported
             // and not a count mismatch.
             GrAppDynTestDraw draw(GR_APP_DYN_TEST_FVF, 3, 0);
             d->Fill(draw.args);
         }},
        {"!(m_data->flags & APP_DYNASET_FLAG_INDICES_LOCKED)",
         [](CIGrAppDynaset* d) {
             GrAppDynasetLockIndices(d, 2);
             GrAppDynTestDraw draw(GR_APP_DYN_TEST_FVF, 3, 2);
             d->Fill(draw.args);
         }},
        {"vertexCount == m_data->vertexCount",
         [](CIGrAppDynaset* d) {
             GrAppDynTestDraw draw(GR_APP_DYN_TEST_FVF, 5, 0);
             d->Fill(draw.args);
             // Five were asked for and three exist, so the bytes from 3 * 16 = 48 on, inside the
             // buffer, must still be guard.
             EXPECT_TRUE(GrAppDynTestGuarded(draw.vertices, 3 * sizeof(GrAppDynTestVertex)));
         }},
        {"indexCount == m_data->indexCount",
         [](CIGrAppDynaset* d) {
             GrAppDynTestDraw draw(GR_APP_DYN_TEST_FVF, 3, 4);
             d->Fill(draw.args);
             // Four indices asked for against two of its own: after the first 4 bytes nothing may
             // be written.
             EXPECT_TRUE(GrAppDynTestGuarded(draw.indices, 2 * sizeof(uint16_t)));
         }},
    };
    for (const auto& c : cases) {
        // A fresh set for each case, 3 vertices and 2 indices, because a misuse can leave it
        // locked. The catcher comes after it and so sees the misuse alone.
        GrAppDynTestPtr dynaset = GrAppDynTestFilled(GrAppDynTestVertices(3), {0, 1});
        CAssertCatcher asserts;
        c.misuse(dynaset.get());
        // Compares the whole list, so a second assert caused by the same misuse would fail as
        // well.
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text}) << c.text;
    }
}

TEST_F(GrAppDynasetTest, HandlesOfOtherSetsAreRefused) {
    GrDynTestPtr<CGrDynTestSet> cloud = GrDynTestMake(0u, uint16_t(GR_DYNASET_TYPE_CLOUD));
    // Casting a null base pointer gives a null derived pointer, which supplies the null handle for
    // the table.
    auto* notApp = static_cast<CIGrAppDynaset*>(static_cast<CIGrDynaset*>(nullptr));
    const struct {
        const CIGrDynaset* handle;
        const char* text;
    } cases[] = {
        {cloud.get(), "dynaset->GetDynasetType() == GR_DYNASET_TYPE_APP"},
        {notApp, "dynaset"},
    };
    for (const auto& c : cases) {
        CAssertCatcher asserts;
        EXPECT_EQ(GrAppDynasetGetData(c.handle), nullptr) << c.text;
        EXPECT_EQ(asserts.Texts(), std::vector<std::string>{c.text});
    }
    GrAppDynTestPtr released = GrAppDynTestMake();
    // The object stays alive but its id is given back, so the id check refuses it before its
    // dynaset type is looked at.
    released->ReleaseDdiId();
    CAssertCatcher asserts;
    EXPECT_EQ(GrAppDynasetLockVertices(released.get(), 3), nullptr);
    EXPECT_TRUE(asserts.Saw("ptr->m_type == type"));
    // Read through the member, since GrAppDynasetGetData would refuse this handle; the refused
    // lock must have allocated nothing.
    EXPECT_EQ(released->m_data->vertices, nullptr);
}

TEST_F(GrAppDynasetTest, ArraysPastThirtyTwoBitsAreRefused) {
    GrAppDynTestPtr dynaset = GrAppDynTestMake();
    GrAppDynTestSetVertices(dynaset.get(), GrAppDynTestVertices(2));
    const void* before = dynaset->m_data->vertices;
    CLogCatcher log;
    // 0x10000000 vertices of 16 bytes are 2^32 bytes, one more than 32 bits can express.
    EXPECT_EQ(GrAppDynasetLockVertices(dynaset.get(), 0x10000000u), nullptr);
    EXPECT_TRUE(log.Saw(LOG_SEVERITY_ERROR,
                        u"Application dynaset array of 268435456 elements of 16 bytes exceeds 32 bits."));
    // The refusal comes before any allocation, so the array, the count and the unlocked state are
    // those from before the call.
    EXPECT_EQ(dynaset->m_data->vertices, before);
    EXPECT_EQ(dynaset->GetVertexCount(), 2u);
    EXPECT_EQ(dynaset->m_data->flags, 0u);
    // The same limit for indices: 0x80000000 of 2 bytes are again 2^32.
    EXPECT_EQ(GrAppDynasetLockIndices(dynaset.get(), 0x80000000u), nullptr);
    EXPECT_EQ(dynaset->m_data->flags, 0u);
}

TEST_F(GrAppDynasetDeviceTest, DestroyingASetTheDriverHoldsQueuesOneRelease) {
    GrAppDynTestPtr held = GrAppDynTestMake();
    GrAppDynTestPtr other = GrAppDynTestMake();
    // Read while the set exists; the expectations after the reset need the number.
    const int32_t id = held->DdiId();
    // Only held is marked as known to the driver. The other set is destroyed unmarked and must
    // leave no record in the queue.
    GrIdMarkDriverData(DDI_ID_DYNASET, id);
    GrAppDynTestSetVertices(held.get(), GrAppDynTestVertices(3));
    held.reset();
    other.reset();
    EXPECT_EQ(GrAppDynTestQueuedReleases(),
              (std::vector<std::vector<int32_t>>{{GR_CMD_RELEASE_ID, DDI_ID_DYNASET, id}}));
    // Queuing the release also clears the mark, before the flush has run.
    EXPECT_FALSE(GrIdHasDriverData(DDI_ID_DYNASET, id));
    CAssertCatcher asserts;
    // The flush executes the queue, and only then does the driver see the release.
    GrDevFlush();
    EXPECT_EQ(asserts.Count(), 0u);
    EXPECT_EQ(m_driver.m_releases, (std::vector<std::pair<uint32_t, int32_t>>{{DDI_ID_DYNASET, id}}));
}

TEST_F(GrAppDynasetDeviceTest, FillsByIdAreOfTheSizesTheSetAsksFor) {
    const CIGrFrustum* frustum = LookAlongZ();
    const struct {
        // Covers a set with more indices than vertices, one without indices and one with a single
        // vertex.
        uint32_t vertexCount;
        uint32_t indexCount;
    } cases[] = {{5, 9}, {4, 0}, {1, 3}};
    for (const auto& c : cases) {
        const std::vector<GrAppDynTestVertex> vertices = GrAppDynTestVertices(c.vertexCount);
        std::vector<uint16_t> indices(c.indexCount);
        // The remainder keeps each index below the vertex count: with 5 vertices, index 7 refers
        // to vertex 2.
        for (uint32_t i = 0; i < c.indexCount; ++i)
            indices[i] = uint16_t(i % c.vertexCount);
        GrAppDynTestPtr dynaset = GrAppDynTestFilled(vertices, indices);

        const int32_t id = dynaset->DdiId();
        const uint32_t fvf = GrDynasetIdGetFvf(id);
        // The sizes are asked for by id, as a device does it, and must lead to buffers that fit
        // exactly, hence the empty log below.
        GrAppDynTestDraw draw(fvf, GrDynasetIdGetVertexCount(id), GrDynasetIdGetIndexCount(id));
        EXPECT_EQ(draw.vertexBytes, c.vertexCount * sizeof(GrAppDynTestVertex));
        EXPECT_EQ(draw.indexBytes, c.indexCount * 2);
        CLogCatcher log;
        GrDynasetIdFill(id, frustum->DdiId(), draw.args);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(std::memcmp(draw.vertices.data(), vertices.data(), draw.vertexBytes), 0);
        EXPECT_EQ(std::vector<uint16_t>(draw.args.indices, draw.args.indices + c.indexCount), indices);
        // A draw without indices passes a null index buffer, and Fill must cope with it.
        EXPECT_EQ(draw.args.indices == nullptr, c.indexCount == 0);
        EXPECT_EQ(draw.worldSpace, 0u);
        EXPECT_TRUE(draw.Guarded());
    }
}

// The cases span the whole range: 1 gives 0, and 0x80000000, the highest power of two in 32 bits,
// gives 31.
TEST(GrAppDynasetWinTest, ARecordStartsEmptyWithTheAlignmentsLogarithm) {
    const struct {
        uint32_t alignment;
        uint8_t log;
    } cases[] = {{1, 0}, {16, 4}, {64, 6}, {0x80000000u, 31}};
    for (const auto& c : cases) {
        GrAppDynasetWin* record = GrAppDynasetDataCreate(0x17, c.alignment);
        EXPECT_EQ(record->fvf, 0x17u);
        EXPECT_EQ(record->alignment, c.log) << c.alignment;
        EXPECT_EQ(record->indices, nullptr);
        EXPECT_EQ(record->vertices, nullptr);
        EXPECT_EQ(record->indexCount + record->vertexCount + record->flags, 0u);
        GrAppDynasetDataFree(record);
    }
    CAssertCatcher asserts;
    // 24 is not a power of two. Creation asserts but still returns a record, or freeing it would
    // add a second assert for null.
    GrAppDynasetDataFree(GrAppDynasetDataCreate(0x17, 24));
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"alignment && MathIsPow2(alignment)"});
}

TEST(GrAppDynasetWinTest, FreeingAssertsThatTheArraysAreGone) {
    uint16_t indices[2];
    uint8_t vertices[16];
    CAssertCatcher asserts;
    // Freeing null asserts once and goes no further, which accounts for the first text in the
    // list.
    GrAppDynasetDataFree(nullptr);
    GrAppDynasetWin* record = GrAppDynasetDataCreate(1, 16);
    // Arrays on the stack will do, because freeing the record is expected only to report pointers
    // left in it and not to free them.
    record->indices = indices;
    record->vertices = vertices;
    GrAppDynasetDataFree(record);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"appDynaset", "appDynaset->indices == NULL",
                                                          "appDynaset->vertices == NULL"}));
}
