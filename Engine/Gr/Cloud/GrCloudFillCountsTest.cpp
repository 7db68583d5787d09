// Clouds made from the test definitions, advanced by random steps, filled
// into buffers of exactly the counts they report: the fill writes them
// all, nothing past them, and every index addresses a vertex.
#include "Engine/Gr/Cloud/GrCloudFill.h"
#include "Engine/Gr/GrFvf.h"

#include "Services/Ring/Ring.h"
#include "Tests/AssertCatcher.h"
#include "Tests/GrCloudTestDefs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The same byte makes up the 0xCDCD that pre-fills the indices and the 0xCDCDCDCD that marks an
// unwritten vertex below, so the three values must change together.
constexpr uint8_t GR_CLOUD_COUNTS_TEST_GUARD = 0xCD;

class GrCloudFillCountsTest : public ::testing::Test {
protected:
    void SetUp() override { RingInit(nullptr); }
    void TearDown() override {
        // Waits for any advance still in flight before the ring it was started under goes away;
        // the order of these two calls matters.
        CloudAdvanceSync();
        RingFinalize();
    }
};

// What one fill produced, with the guards already cut off, so the vector sizes are exactly the
// counts the cloud reported.
struct GrCloudCountsTestFill {
    std::vector<uint8_t> vertices;
    std::vector<uint16_t> indices;
    uint32_t worldSpace = 0;
};

// Fills the cloud through its dynaset into buffers of its counts, checking
// the guards behind them.
GrCloudCountsTestFill GrCloudCountsTestRun(CIGrCloud* cloud, const GrMatrix& view, uint32_t drawFlags) {
    const uint32_t vertexCount = cloud->GetVertexCount();
    const uint32_t indexCount = cloud->GetIndexCount();
    const uint32_t stride = GrFvfVertexSize(cloud->GetFvf());
    GrCloudCountsTestFill fill;
    // The 32 guard bytes also keep the buffer non-empty when the cloud has no particles. Widening
    // to size_t first keeps the product out of 32-bit arithmetic.
    fill.vertices.assign(size_t(vertexCount) * stride + 32, GR_CLOUD_COUNTS_TEST_GUARD);
    fill.indices.assign(size_t(indexCount) + 8, 0xCDCD);
    Transform owner;
    MathTransformIdentity(&owner);
    // The byte sizes leave out the guards, so the fill is told only of the room its counts call
    // for, and a write beyond that lands in the guards.
    const GrDynasetFillArgs args = {vertexCount,          fill.vertices.data(), vertexCount * stride,
                                    cloud->GetFvf(),      indexCount,           fill.indices.data(),
                                    indexCount * 2u,      nullptr,              1,
                                    &owner,               &view,                &fill.worldSpace,
                                    drawFlags};
    cloud->Fill(args);
    for (size_t i = size_t(vertexCount) * stride; i < fill.vertices.size(); ++i)
        EXPECT_EQ(fill.vertices[i], GR_CLOUD_COUNTS_TEST_GUARD) << "past the vertices at " << i;
    for (size_t i = indexCount; i < fill.indices.size(); ++i)
        EXPECT_EQ(fill.indices[i], 0xCDCD) << "past the indices at " << i;
    fill.vertices.resize(size_t(vertexCount) * stride);
    fill.indices.resize(indexCount);
    return fill;
}

TEST_F(GrCloudFillCountsTest, TheCountsAreWhatTheFillWritesOverRandomDefinitions) {
    const std::vector<GrCloudTestDef> defs = GrCloudTestDefs();
    // The fixed seed makes a failing round come up again on the next run.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coord(-3.0f, 3.0f);
    std::uniform_real_distribution<float> step(0.01f, 0.4f);
    GrMatrix view;
    GrMatrixLookAt(&view, {0, -1, -12}, MathNormalizeSafe({0.05f, 0.1f, 1.0f}, 1e-6f), {0, 1, 0});
    uint32_t filled = 0;
    for (uint32_t round = 0; round < 40; ++round) {
        const uint32_t count = 1 + random() % 4;
        std::vector<const GrCloudTestDef*> chosen;
        bool blends = false;
        for (uint32_t i = 0; i < count; ++i) {
            chosen.push_back(&defs[random() % defs.size()]);
            blends |= (chosen.back()->data.flags & CLOUD_PARTICLE_FLIPBOOK_BLEND) != 0;
        }
        // A cloud has one vertex format for all its emitters, so a single blending flip-book moves
        // the whole cloud to the blend format; otherwise the first definition's format serves.
        const uint32_t fvf = blends ? GR_CLOUD_TEST_FVF_BLEND : chosen[0]->fvf;
        SCOPED_TRACE("round " + std::to_string(round) + " fvf " + std::to_string(fvf));
        CIGrCloud* cloud = GrCloudCreate({0, 0, -1}, {0, 0, 0.5f}, 0.1f, fvf, count);
        ASSERT_NE(cloud, nullptr);
        for (const GrCloudTestDef* def : chosen) {
            const uint32_t index = GrCloudAddEmitter(cloud, def->data);
            ASSERT_NE(index, CLOUD_NO_EMITTER) << def->name;
            const GrCloudTestFlipbook& book = def->flipbook;
            if (book.columns)
                GrCloudSetEmitterFlipbook(cloud, index, book.randomStart, book.columns, book.rows, book.start,
                                          book.count, book.fps);
            const float size = 0.5f + float(random() % 4);
            GrCloudSetEmitterValues(cloud, index, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                    nullptr, nullptr, &size);
        }
        for (uint32_t frame = 0; frame < 12; ++frame) {
            // Addresses emitters by i, which relies on the indices handed out above running from 0
            // to count - 1.
            for (uint32_t i = 0; i < count; ++i) {
                Transform world;
                MathTransformFromEuler(&world, {coord(random), coord(random), coord(random)},
                                       {coord(random), coord(random), coord(random)}, 1.0f + float(random() % 2));
                GrCloudSetEmitterTransform(cloud, i, world, 0xF);
            }
            GrCloudUpdate(nullptr, cloud, step(random), {1, 0, 0}, float(random() % 20), 0, nullptr, nullptr,
                          nullptr);
            // The counts and the fill must both see the finished advance, so this comes before
            // either is read.
            CloudAdvanceSync();
            // Made anew each frame after the sync, so the count below belongs to this frame's
            // fill.
            CAssertCatcher asserts;
            // Alternates the draw flag, so each cloud is filled six times with it and six times
            // without.
            const uint32_t drawFlags = (frame % 2) ? 0x01000000 : 0;
            const GrCloudCountsTestFill fill = GrCloudCountsTestRun(cloud, view, drawFlags);
            EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
            EXPECT_EQ(fill.worldSpace, 1u);
            const uint32_t vertexCount = cloud->GetVertexCount();
            // Four vertices and six indices per quad, compared without dividing: 10 quads give 60
            // * 4 = 40 * 6 = 240. An empty cloud passes as 0 = 0.
            EXPECT_EQ(fill.indices.size() * 4, size_t(vertexCount) * 6);
            std::vector<uint32_t> uses(vertexCount);
            for (uint16_t index : fill.indices) {
                // Must stop the test here, since the next line would otherwise write outside uses.
                ASSERT_LT(index, vertexCount);
                ++uses[index];
            }
            // Each quad's corners 0 and 2 once, 1 and 3 twice.
            for (uint32_t v = 0; v < vertexCount; ++v)
                ASSERT_EQ(uses[v], (v % 2) ? 2u : 1u) << "vertex " << v;
            // Every vertex was written: no position is the guard's pattern.
            const uint32_t stride = GrFvfVertexSize(fvf);
            for (uint32_t v = 0; v < vertexCount; ++v) {
                uint32_t word;
                // Looks at the first four bytes of each vertex, where the position starts; memcpy
                // reads them from the byte buffer without alignment or aliasing trouble. As a
                // float the pattern is about -4.3e8, far from the coordinates used here.
                std::memcpy(&word, fill.vertices.data() + size_t(v) * stride, 4);
                ASSERT_NE(word, 0xCDCDCDCDu) << "vertex " << v;
            }
            filled += vertexCount / 4;
        }
        cloud->DecRef();
    }
    // Empty clouds would pass every check above. Over 40 * 12 = 480 fills this asks for slightly
    // more than two quads on average.
    EXPECT_GT(filled, 1000u);  // the rounds did make particles
}

}  // namespace
