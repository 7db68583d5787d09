/*
 * Checks blits, composites and mip generation on CPU textures by comparing their bytes with what
 * the image library gives when called directly on a copy. Textures are filled from fixed seeds,
 * and the fixture starts the job workers, catches assertions and logs, and counts live textures so
 * that a leaked one fails the test. To see an operation while it is still pending, a test either
 * marks an input as not ready or holds the job workers behind a gate. From there
 * GrTextureCheckPending or GrTextureOpDataFilled moves the operations on. The later tests cover
 * lifetime: released destinations, discarded operations and the lists of waiting textures.
 */
#include "Engine/Gr/GrTexture.h"

#include "Core/Platform/Common/Sync.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgComposite.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Services/JobManager/JobManager.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"
#include "Tests/TestJobManager.h"
#include "Tests/TestWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using GrTexOpTestLevels = std::vector<std::vector<uint8_t>>;

// Upper limit for a held worker, so that a gate that is not opened delays a test instead of
// hanging it.
constexpr uint32_t kGrTexOpTestWaitMs = 30000;
// Has to match the number of workers started. With fewer held, a free worker could run the jobs
// under test; with more expected, Close would wait for a worker that does not exist.
constexpr unsigned kGrTexOpTestWorkers = 2;  // TestJobManagerStart's
// Added to every texture made by GrTexOpTestTexture, because blits, composites and mip generation
// refuse a destination without GR_TEXTURE_CPU_ONLY.
constexpr uint32_t kGrTexOpTestCpu = GR_TEXTURE_CPU_ONLY | GR_TEXTURE_FORCE_MIP_LEVELS;

void GrTexOpTestFill(uint8_t* bytes, size_t count, unsigned seed) {
    // Unsigned wraparound is intended. The same seed gives the same bytes on every run, and seed 0
    // starts from state 1.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the lowest bits of such a generator repeat after very short
        // cycles.
        bytes[i] = uint8_t(state >> 16);
    }
}

CIGrTexture2dData& GrTexOpTestData(const CIGrTexture* texture) {
    // Gives write access even through a const texture, which the tests use to set m_loadFailed.
    // There is no null check, so the texture must be a 2D one.
    return *GrTexture2dDataOf(texture);
}

// A CPU texture of levels levels, each filled from seed.
CIGrTexture* GrTexOpTestTexture(unsigned format, ImgDims dims, unsigned levels, uint32_t flags, unsigned seed) {
    CIGrTexture* texture = GrTextureCreateEmptyCpu(format, dims, levels, flags | kGrTexOpTestCpu,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    const CIGrTexture2dData& data = GrTexOpTestData(texture);
    // Loops over the count the texture really has, not the argument: the mip test asks for 0
    // levels and reads the count back. Each level gets its own seed, so seed 1 fills level 0 from
    // 1, level 1 from 2 and so on.
    for (unsigned level = 0; level < data.m_levels; ++level)
        GrTexOpTestFill(data.m_bits[level], ImgCalcLevelBytes(format, dims, level), seed + level);
    return texture;
}

// Copies the bytes out, so a result taken before an operation can be compared with the texture
// afterwards. The texture should have no job writing to it meanwhile.
GrTexOpTestLevels GrTexOpTestBytes(const CIGrTexture* texture) {
    const CIGrTexture2dData& data = GrTexOpTestData(texture);
    GrTexOpTestLevels levels;
    for (unsigned level = 0; level < data.m_levels; ++level) {
        const uint8_t* bits = data.m_bits[level];
        levels.emplace_back(bits, bits + ImgCalcLevelBytes(data.m_format, data.m_dims, level));
    }
    return levels;
}

// A copy of a texture's bits as an image of its own, for the image library
// to work on.
class CGrTexOpTestImage {
public:
    // Takes the texture's bytes as they are now, so it has to be made before the operation under
    // test starts.
    explicit CGrTexOpTestImage(const CIGrTexture* texture) : m_data(GrTexOpTestData(texture)) {
        m_bits = ImgMemAlloc(m_data.m_format, m_data.m_dims, m_data.m_levels, GR_TEXTURE_MEM_CATEGORY_BITS,
                             MEM_ARENA_DEFAULT, false);
        for (unsigned level = 0; level < m_data.m_levels; ++level)
            memcpy(m_bits[level], m_data.m_bits[level], ImgCalcLevelBytes(m_data.m_format, m_data.m_dims, level));
    }
    ~CGrTexOpTestImage() { ImgMemFree(m_bits); }
    // A copy would free the same bits twice.
    CGrTexOpTestImage(const CGrTexOpTestImage&) = delete;
    CGrTexOpTestImage& operator=(const CGrTexOpTestImage&) = delete;

    uint8_t** Bits() const { return m_bits; }
    GrTexOpTestLevels Levels() const {
        GrTexOpTestLevels levels;
        for (unsigned level = 0; level < m_data.m_levels; ++level)
            levels.emplace_back(m_bits[level],
                                m_bits[level] + ImgCalcLevelBytes(m_data.m_format, m_data.m_dims, level));
        return levels;
    }

private:
    // Sizes and level count are read from the texture itself, so Levels must be called before the
    // texture is released. The destructor uses only m_bits and may run later.
    const CIGrTexture2dData& m_data;
    uint8_t** m_bits;
};

// Holds every job worker in a job until opened, so that the jobs queued
// meanwhile wait.
class CGrTexOpTestGate {
public:
    // Returns true only once all workers sit inside Hold, so a job queued afterwards cannot start.
    // A false result means the gate does not hold and the test should stop.
    bool Close() {
        m_group = JobManagerGroupCreate();
        if (!m_group)
            return false;
        for (unsigned i = 0; i < kGrTexOpTestWorkers; ++i) {
            JmJob* job = JobManagerJobCreate();
            JobManagerJobSetProc(job, Hold);
            CGrTexOpTestGate* self = this;
            // The job carries the address of this gate, which must therefore stay in place until
            // its jobs are done.
            memcpy(job->data, &self, sizeof(self));
            m_jobs.push_back(job);
            JobManagerGroupAddJob(m_group, job);
        }
        return TestWaitUntil("the workers held", [this] { return m_held.load() == kGrTexOpTestWorkers; });
    }
    void Open() { m_open.Signal(); }
    ~CGrTexOpTestGate() {
        // Signalled first, because the held jobs are still waiting and the group cannot finish
        // before they return. The jobs are freed after the group is gone, the same order the mip
        // operation uses.
        m_open.Signal();
        if (m_group)
            JobManagerGroupDestroy(m_group);
        for (JmJob* job : m_jobs)
            JobManagerJobFree(job);
    }

private:
    static void Hold(JmJob* job) {
        CGrTexOpTestGate* self = nullptr;
        memcpy(&self, job->data, sizeof(self));
        // Counted before waiting, as Close waits for this number.
        ++self->m_held;
        self->m_open.Wait(kGrTexOpTestWaitMs);
    }

    JmGroup* m_group = nullptr;
    std::vector<JmJob*> m_jobs;
    std::atomic<unsigned> m_held{0};
    CEvent m_open{false, false};
};

// CPU textures with two job workers.
class GrTextureOpTest : public testing::Test {
protected:
    void SetUp() override {
        TestJobManagerStart();
        // The baseline for the leak check in TearDown and for the counts some tests expect.
        m_live = GrTextureGetLiveCount();
    }
    void TearDown() override {
        // Counts textures kept alive by operations too, so an operation left behind with its
        // destination also fails here.
        EXPECT_EQ(GrTextureGetLiveCount(), m_live);
        JmShutdown();
    }

    // Runs the per-frame step until the texture is ready.
    static ::testing::AssertionResult Finish(const CIGrTexture* texture) {
        return TestPumpUntil(
            "the texture's operations", [&] { return GrTextureIsReady(texture); },
            [](int) {
                // A finished job is only noticed when the operations are polled, so waiting
                // without this call would not make the texture ready.
                GrTextureCheckPending();
                std::this_thread::yield();
            });
    }

    // Collects assertion texts, so tests can also follow the paths behind an assertion that was
    // reported.
    CAssertCatcher m_asserts;
    CLogCatcher m_logs;
    unsigned m_live = 0;
};

TEST_F(GrTextureOpTest, BlitsGiveTheImageLibrarysBytes) {
    struct Case {
        ImgDims origin;
        ImgRect rect;
        bool blocking;
        // Whether the blit is expected to go to a worker.
        bool job;
        ImgRect clipped;  // what reaches the image library
    };
    // The first case copies 256 pixels and runs at once. The second has 16384 and the third, after
    // clipping, 96 by 92 or 8832, so both become jobs. The last is as large as the second but
    // blocking, which keeps it on the calling thread. IMG_BLT_JOB_MIN_PIXELS must lie above 256
    // and no higher than 8832 for this to hold.
    const Case cases[] = {
        {{8, 8}, {0, 0, 16, 16}, false, false, {0, 0, 16, 16}},
        {{0, 0}, {0, 0, 0xFFFFFFFF, 0xFFFFFFFF}, false, true, {0, 0, 128, 128}},
        {{32, 16}, {8, 8, 120, 100}, false, true, {8, 8, 104, 100}},
        {{0, 0}, {0, 0, 128, 128}, true, false, {0, 0, 128, 128}},
    };
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rect.x1);
        // A new destination for each case, so no case sees the pixels of an earlier one.
        CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, 0, 1);
        CGrTexOpTestImage expected(dest);
        ImgBltSubrect(expected.Bits(), GR_FORMAT_ARGB_8888, c.origin, {128, 128}, nullptr,
                      GrTexOpTestData(source).m_bits, GR_FORMAT_ARGB_8888, c.clipped, {128, 128}, nullptr, 1, 0,
                      nullptr);
        {
            CGrTexOpTestGate gate;
            // With the workers held, a blit that became a job cannot finish, so readiness shows
            // which way it went.
            ASSERT_TRUE(gate.Close());
            GrTextureBlt(dest, c.origin, source, c.rect, 0, c.blocking, GR_TEXTURE_MEM_CATEGORY_BITS);
            EXPECT_EQ(GrTextureIsReady(dest), !c.job);
            GrTextureCheckPending();
            // Asked again after a polling step, which must not declare a held job finished.
            EXPECT_EQ(GrTextureIsReady(dest), !c.job);
        }
        // The gate has gone out of scope by now and released the workers.
        ASSERT_TRUE(Finish(dest));
        EXPECT_EQ(GrTexOpTestBytes(dest), expected.Levels());
        GrTextureRelease(dest);
    }
    GrTextureRelease(source);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureOpTest, BlitOutsideTheSourceIsLoggedAndChangesNothing) {
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {16, 16}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {16, 16}, 1, 0, 1);
    const GrTexOpTestLevels before = GrTexOpTestBytes(dest);
    // x0 equals the source width of 16, and columns run from 0 to 15, so nothing overlaps.
    GrTextureBlt(dest, {0, 0}, source, {16, 0, 32, 16}, 0, false, GR_TEXTURE_MEM_CATEGORY_BITS);
    // Nothing was started, so the destination is ready again without any polling.
    EXPECT_TRUE(GrTextureIsReady(dest));
    EXPECT_EQ(GrTexOpTestBytes(dest), before);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"ProcessBlt(): Source rect entirely outside bounds of file "));
    GrTextureRelease(dest);
    GrTextureRelease(source);
}

// A blit into a deeper chain than the source has makes the rest from the
// destination's own levels.
TEST_F(GrTextureOpTest, SourceWithFewerLevelsLeavesTheRestGenerated) {
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {32, 32}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    // Six levels are the full chain for 32x32: 32, 16, 8, 4, 2 and 1.
    CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {32, 32}, 6, 0, 1);
    CGrTexOpTestImage expected(dest);
    // Level 0 in full: 32 by 32 pixels of 4 bytes, 4096 bytes.
    memcpy(expected.Bits()[0], GrTexOpTestData(source).m_bits[0], 32 * 32 * 4);
    ImgMipGenerateBlocking(expected.Bits(), GR_FORMAT_ARGB_8888, {32, 32}, nullptr, 1, 6);
    // Blocking with a ready source and no earlier operation, so the result can be compared
    // straight away.
    GrTextureBltFull(dest, source, true, GR_TEXTURE_MEM_CATEGORY_BITS);
    EXPECT_EQ(GrTexOpTestBytes(dest), expected.Levels());
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
    GrTextureRelease(dest);
    GrTextureRelease(source);
}

// A blit whose source is still loading waits until the source is filled;
// one whose source failed leaves the destination as it was.
TEST_F(GrTextureOpTest, BlitWaitsForItsSourceAndSkipsAFailedOne) {
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed);
        CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {16, 16}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
        CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {16, 16}, 1, 0, 1);
        const GrTexOpTestLevels before = GrTexOpTestBytes(dest);
        // Stands in for a source that is still loading; its bytes are already there but must not
        // be used yet.
        GrTextureSetReady(source, false);
        GrTextureBltFull(dest, source, false, GR_TEXTURE_MEM_CATEGORY_BITS);
        GrTextureCheckPending();
        EXPECT_FALSE(GrTextureIsReady(dest));
        // Set before the source is announced, because the operation looks at the failure flag as
        // soon as it runs.
        GrTexOpTestData(source).m_loadFailed = failed;
        GrTextureSetReady(source, true);
        // Runs the operations waiting for this source. At 16x16 the blit needs no job, so the
        // destination is ready when the call returns.
        GrTextureOpDataFilled(&GrTexOpTestData(source));
        EXPECT_TRUE(GrTextureIsReady(dest));
        EXPECT_EQ(GrTexOpTestBytes(dest), failed ? before : GrTexOpTestBytes(source));
        // The finished blit has to leave the source's waiting list in both cases, the failed one
        // included.
        EXPECT_EQ(GrTexOpTestData(source).m_dependents.Count(), 0u);
        GrTextureRelease(dest);
        GrTextureRelease(source);
    }
}

// The second blit's source is ready first, yet it waits behind the first.
TEST_F(GrTextureOpTest, TwoBlitsIntoOneDestinationRunInOrder) {
    CIGrTexture* first = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    CIGrTexture* second = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, GR_TEXTURE_BLIT_SOURCE, 3);
    CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, 0, 1);
    // The two rectangles share the square from 32 to 96. Its final pixels must come from the
    // second source, so a swapped order shows up in the bytes.
    const ImgRect firstRect = {0, 0, 96, 96};
    const ImgRect secondRect = {32, 32, 128, 128};
    CGrTexOpTestImage expected(dest);
    // Applied in the order in which the blits are requested below.
    for (const auto& [source, rect] : {std::pair{first, firstRect}, std::pair{second, secondRect}})
        ImgBltSubrect(expected.Bits(), GR_FORMAT_ARGB_8888, {rect.x0, rect.y0}, {128, 128}, nullptr,
                      GrTexOpTestData(source).m_bits, GR_FORMAT_ARGB_8888, rect, {128, 128}, nullptr, 1, 0, nullptr);
    const GrTexOpTestLevels before = GrTexOpTestBytes(dest);
    GrTextureSetReady(first, false);
    GrTextureBlt(dest, {firstRect.x0, firstRect.y0}, first, firstRect, 0, false, GR_TEXTURE_MEM_CATEGORY_BITS);
    GrTextureBlt(dest, {secondRect.x0, secondRect.y0}, second, secondRect, 0, false, GR_TEXTURE_MEM_CATEGORY_BITS);
    GrTextureCheckPending();
    EXPECT_FALSE(GrTextureIsReady(dest));
    // Compared as well as readiness, since the second blit could have written early while the
    // first still kept the texture busy.
    EXPECT_EQ(GrTexOpTestBytes(dest), before);
    // Only the first source is announced; the second blit follows from the destination's own
    // queue.
    GrTextureSetReady(first, true);
    GrTextureOpDataFilled(&GrTexOpTestData(first));
    ASSERT_TRUE(Finish(dest));
    EXPECT_EQ(GrTexOpTestBytes(dest), expected.Levels());
    for (CIGrTexture* texture : {dest, first, second})
        GrTextureRelease(texture);
}

// Passes without a mask count only with the maskless flag, and only as the
// first pass; what is kept gives the image library's bytes.
TEST_F(GrTextureOpTest, CompositeKeepsMasklessPassesOnlyFirst) {
    const ImgCompositePass shift = {0.1f, 1.0f, 0.5f, 1.0f, 1.0f};
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    CIGrTexture* mask = GrTexOpTestTexture(GR_FORMAT_DXTA, {8, 8}, 1, GR_TEXTURE_BLIT_SOURCE, 3);
    // The flags go unchanged into passCodes, so the same values serve the request and the direct
    // library call.
    const GrTextureCompositePass masked = {mask, &shift, IMG_COMPOSITE_PASS_TRANSFORM};
    // No mask and no maskless flag, so this pass is skipped silently wherever it stands.
    const GrTextureCompositePass plain = {nullptr, nullptr, 0};
    const GrTextureCompositePass base = {nullptr, &shift, IMG_COMPOSITE_PASS_BASE};
    struct Case {
        std::vector<GrTextureCompositePass> given;
        // The passes that should survive, in order; the expected image is built from these alone.
        std::vector<GrTextureCompositePass> kept;
        std::vector<std::string> asserts;
    };
    // A lone empty pass leaves the texture unchanged. A maskless pass in second place is dropped
    // with an assertion. An empty first pass does not hinder the masked one after it, and a
    // maskless first pass is kept together with its follower.
    const Case cases[] = {
        {{plain}, {}, {}},
        {{masked, base}, {masked}, {"!passIsActiveButMaskless || (pass == 0u)"}},
        {{plain, masked}, {masked}, {}},
        {{base, masked}, {base, masked}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.size());
        // The cases share one catcher, so the texts of the previous case are dropped first.
        m_asserts.Clear();
        CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, 0, 1);
        CGrTexOpTestImage expected(dest);
        ImgCompositeParams params = {};
        params.destBits = expected.Bits()[0];
        params.sourceBits = GrTexOpTestData(source).m_bits[0];
        params.destDims = params.sourceDims = {8, 8};
        params.sourceRect = {0, 0, 8, 8};
        for (const GrTextureCompositePass& pass : c.kept) {
            params.maskBits[params.passCount] = pass.mask ? GrTexOpTestData(pass.mask).m_bits[0] : nullptr;
            params.passes[params.passCount] = *pass.colorShift;
            params.passCodes[params.passCount] = pass.flags;
            ++params.passCount;
        }
        // With nothing kept, the expected image stays the untouched copy of the destination.
        if (params.passCount)
            ImgProcessComposite(params);
        GrTextureComposite(dest, source, {0, 0}, {0, 0, 8, 8}, unsigned(c.given.size()), c.given.data(),
                           GR_TEXTURE_MEM_CATEGORY_BITS);
        // Works whether the composite ran at once or as a job.
        ASSERT_TRUE(Finish(dest));
        EXPECT_EQ(GrTexOpTestBytes(dest), expected.Levels());
        EXPECT_EQ(m_asserts.Texts(), c.asserts);
        GrTextureRelease(dest);
    }
    GrTextureRelease(mask);
    GrTextureRelease(source);
}

// A mask smaller than the source, or not "DXTA", would be read past its
// end: the composite is reported and does nothing.
TEST_F(GrTextureOpTest, CompositeWithAMaskItCannotReadDoesNothing) {
    const ImgCompositePass shift = {0.1f, 1.0f, 0.5f, 1.0f, 1.0f};
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    struct Case {
        unsigned format;
        ImgDims dims;
        std::vector<std::string> asserts;
        std::vector<std::u16string> logs;
    };
    // The first mask fails on width alone, 4 against 8. The second has the right size but the
    // wrong format and is reported twice: once when the composite is requested and once when it is
    // processed. The source's flags differ from the mask's by the GR_TEXTURE_BLIT_SOURCE it was
    // made with.
    const Case cases[] = {
        {GR_FORMAT_DXTA,
         {4, 8},
         {"Composite mask smaller than source RGB texture"},
         {u"Texture Quality: 0", u"Source:  8x8 flags:0x106", u"Mask:  4x8 flags:0x104"}},
        {GR_FORMAT_DXT5,
         {8, 8},
         {"(maskFormat == GR_FORMATS) || (maskFormat == IMG_COMPOSITE_MASK_FORMAT)",
          "currMaskData->m_format == IMG_COMPOSITE_MASK_FORMAT"},
         {u"ProcessComposite(): Mask  is of format 25, not 26"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        m_asserts.Clear();
        m_logs.Clear();
        CIGrTexture* mask = GrTexOpTestTexture(c.format, c.dims, 1, 0, 3);
        CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, 0, 1);
        const GrTexOpTestLevels before = GrTexOpTestBytes(dest);
        const GrTextureCompositePass pass = {mask, &shift, IMG_COMPOSITE_PASS_TRANSFORM};
        GrTextureComposite(dest, source, {0, 0}, {0, 0, 8, 8}, 1, &pass, GR_TEXTURE_MEM_CATEGORY_BITS);
        ASSERT_TRUE(Finish(dest));
        EXPECT_EQ(GrTexOpTestBytes(dest), before);
        EXPECT_EQ(m_asserts.Texts(), c.asserts);
        // Compares the whole list, so an additional error line fails the test as well.
        EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), c.logs);
        GrTextureRelease(dest);
        GrTextureRelease(mask);
    }
    GrTextureRelease(source);
}

// Band jobs for a large "DXT1" chain, one job otherwise.
TEST_F(GrTextureOpTest, GenerateMipsGivesTheImageLibrarysLevels) {
    struct Case {
        unsigned format;
        ImgDims dims;
    };
    for (const Case& c : {Case{GR_FORMAT_DXT1, {256, 256}}, Case{GR_FORMAT_ARGB_8888, {64, 32}}}) {
        SCOPED_TRACE(c.format);
        CIGrTexture* texture = GrTexOpTestTexture(c.format, c.dims, 0, 0, 4);
        CGrTexOpTestImage expected(texture);
        // Read back from the texture, which was asked for 0 levels.
        const unsigned levels = GrTexOpTestData(texture).m_levels;
        ImgMipGenerateBlocking(expected.Bits(), c.format, c.dims, nullptr, 1, levels);
        {
            CGrTexOpTestGate gate;
            ASSERT_TRUE(gate.Close());
            GrTextureGenerateMips(texture);
            GrTextureCheckPending();
            // Mip generation goes to jobs at any size, unlike a blit, so even the 64x32 texture is
            // still busy while the workers are held.
            EXPECT_FALSE(GrTextureIsReady(texture));
        }
        ASSERT_TRUE(Finish(texture));
        EXPECT_EQ(GrTexOpTestBytes(texture), expected.Levels());
        GrTextureRelease(texture);
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// A destination released while its blit runs lives until the blit's job has
// finished and goes with the operation.
TEST_F(GrTextureOpTest, ReleasedDestinationGoesWhenItsJobHasFinished) {
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    // Taken with the source alive, so one more means the destination.
    const unsigned live = GrTextureGetLiveCount();
    {
        CGrTexOpTestGate gate;
        ASSERT_TRUE(gate.Close());
        CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, 0, 1);
        GrTextureBltFull(dest, source, false, GR_TEXTURE_MEM_CATEGORY_BITS);
        // Gives up the test's own reference while the job is held. From here on only the operation
        // keeps the texture, and dest must not be used again.
        GrTextureRelease(dest);
        GrTextureCheckPending();
        // The job still has to write into these bits, so a polling step must not let the texture
        // go.
        EXPECT_EQ(GrTextureGetLiveCount(), live + 1);
    }
    EXPECT_TRUE(TestPumpUntil(
        "the destination to go", [&] { return GrTextureGetLiveCount() == live; },
        [](int) {
            // The texture disappears in a polling step after the job is done, so the wait has to
            // keep polling.
            GrTextureCheckPending();
            std::this_thread::yield();
        }));
    GrTextureRelease(source);
}

// Discarding cancels every queued operation (their destinations go with
// them) and waits for the jobs that run.
TEST_F(GrTextureOpTest, DiscardWaitsForRunningJobsAndCancelsTheRest) {
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    CIGrTexture* loading = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {16, 16}, 1, GR_TEXTURE_BLIT_SOURCE, 3);
    GrTextureSetReady(loading, false);
    CGrTexOpTestGate gate;
    ASSERT_TRUE(gate.Close());
    // Makes three destinations, each with a blit and a mip generation behind it. The first blit is
    // a job held by the gate; the other two wait for a source that will not be announced.
    for (CIGrTexture* input : {source, loading, loading}) {
        CIGrTexture* dest = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {128, 128}, 1, 0, 1);
        GrTextureBltFull(dest, input, false, GR_TEXTURE_MEM_CATEGORY_BITS);
        GrTextureGenerateMips(dest);
        GrTextureRelease(dest);
    }
    // One entry for each of the two blits that wait for it.
    EXPECT_EQ(GrTexOpTestData(loading).m_dependents.Count(), 2u);
    // The gate opens once this thread sleeps in the discard's wait.
    const pid_t self = gettid();
    // Tells the opener whether the discard had already returned.
    std::atomic<bool> discarded{false};
    std::atomic<bool> sawWait{false};
    std::thread opener([&] {
        // Counts only if the main thread was seen asleep before the discard returned, which shows
        // that it waited for the running job.
        sawWait = TestWaitUntil("the discard's wait", [&] { return TestThreadIsAsleep(self); }) && !discarded;
        // Opened whatever was seen; otherwise the discard would wait for the held job until its
        // time limit.
        gate.Open();
    });
    GrTextureDiscardPendingOps();
    discarded = true;
    opener.join();
    EXPECT_TRUE(sawWait);
    // Only the two sources are left; all three destinations went with their operations.
    EXPECT_EQ(GrTextureGetLiveCount(), m_live + 2);
    // The cancelled blits must have left this list, or announcing the source later would reach
    // textures that are gone.
    EXPECT_EQ(GrTexOpTestData(loading).m_dependents.Count(), 0u);
    GrTextureRelease(loading);
    GrTextureRelease(source);
}

// An operation that finishes takes its destination out of the waiting lists
// of its inputs, and only its own: the other waiters of a source still run,
// and a source filled later never meets a destination that has gone.
TEST_F(GrTextureOpTest, FinishedOperationLeavesOnlyItsOwnPlaceAmongTheWaiters) {
    const ImgCompositePass shift = {0.0f, 1.0f, 0.0f, 1.0f, 1.0f};
    CIGrTexture* source = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, GR_TEXTURE_BLIT_SOURCE, 2);
    CIGrTexture* mask = GrTexOpTestTexture(GR_FORMAT_DXTA, {8, 8}, 1, GR_TEXTURE_BLIT_SOURCE, 3);
    GrTextureSetReady(source, false);
    GrTextureSetReady(mask, false);
    CIGrTexture* composited = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, 0, 1);
    const GrTextureCompositePass pass = {mask, &shift, IMG_COMPOSITE_PASS_TRANSFORM};
    GrTextureComposite(composited, source, {0, 0}, {0, 0, 8, 8}, 1, &pass, GR_TEXTURE_MEM_CATEGORY_BITS);
    // From here the waiting composite alone keeps this texture.
    GrTextureRelease(composited);
    CIGrTexture* copy = GrTexOpTestTexture(GR_FORMAT_DXT5, {8, 8}, 1, 0, 4);
    GrTextureBltFull(copy, source, false, GR_TEXTURE_MEM_CATEGORY_BITS);
    // The mask fails: the composite finishes and its destination goes.
    GrTexOpTestData(mask).m_loadFailed = true;
    // The mask is announced while the source is still loading, so the composite has to end on the
    // failure alone.
    GrTextureSetReady(mask, true);
    GrTextureOpDataFilled(&GrTexOpTestData(mask));
    // Source, mask and copy remain; the composite's destination is gone.
    EXPECT_EQ(GrTextureGetLiveCount(), m_live + 3);
    // Only the copy's blit still waits. A count of 0 would mean it lost its place, and 2 that the
    // composite left its entry behind.
    EXPECT_EQ(GrTexOpTestData(source).m_dependents.Count(), 1u);
    GrTextureSetReady(source, true);
    GrTextureOpDataFilled(&GrTexOpTestData(source));
    // The copy is small enough to run inside the call above, so no polling is needed.
    EXPECT_TRUE(GrTextureIsReady(copy));
    EXPECT_EQ(GrTexOpTestBytes(copy), GrTexOpTestBytes(source));
    for (CIGrTexture* texture : {copy, mask, source})
        GrTextureRelease(texture);
}

TEST_F(GrTextureOpTest, TextureNeverWaitsForItself) {
    CIGrTexture* texture = GrTexOpTestTexture(GR_FORMAT_ARGB_8888, {16, 16}, 1, GR_TEXTURE_BLIT_SOURCE, 1);
    GrTextureBltFull(texture, texture, false, GR_TEXTURE_MEM_CATEGORY_BITS);
    // The texture is ready and has the CPU and blit source flags, so the sameness of source and
    // destination is what stops the blit.
    EXPECT_TRUE(m_asserts.Saw("dest != source"));
    // No operation may have been queued, since it would wait for a texture that it keeps busy
    // itself.
    EXPECT_TRUE(GrTextureIsReady(texture));
    GrTextureRelease(texture);
}

}  // namespace
