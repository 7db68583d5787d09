/*
 * Drives file textures from creation to release against images stored in a test archive, and
 * checks sizes, texels, record states and logged errors. A stored image is coloured by a seed and
 * its level number, so one texel tells which file and which of its levels a texture level came
 * from. Tests create a texture, run frames or a blocking step until the load settles, then
 * compare. Where a state between two steps matters, a gate holds the compute threads so that a
 * read cannot finish early. The fixture gathers assertions and log lines, and many tests end by
 * expecting none.
 */
#include "Engine/Gr/GrTexture.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/ThreadPool.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Services/File3/File.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Holds every Compute thread (where streamed reads deliver their blocks)
// until opened, so that a read stays out. Each hold is a callback posted
// once the one before has started: a held thread cannot take the next, so
// each lands on a thread still free. (Holding inside a call on each thread
// would stall its wake-all barrier on the threads held first.)
class CGrTexFileTestComputeGate {
public:
    // Opens first, since a test that returns early through an ASSERT leaves the threads held. It
    // then waits until as many callbacks have left as were posted: they reach the gate through a
    // bare pointer, and the gate is a local of the test that must outlive them.
    ~CGrTexFileTestComputeGate() {
        Open();
        EXPECT_TRUE(TestWaitUntil("the compute threads to go on", [&] { return m_left.load() == m_posted; }));
    }
    // With four compute threads the loop posts callback 1, waits until m_held is 1, posts callback
    // 2, and so on to 4. At the top of each pass m_held equals m_posted, so the next callback can
    // only start on a thread that is still free.
    void Close() {
        const unsigned threads = ThreadPoolGetComputeThreadCount();
        while (m_posted < threads) {
            ASSERT_TRUE(ThreadPoolPostCallback(&Hold, this));
            ++m_posted;
            ASSERT_TRUE(TestWaitUntil("a compute thread to be held", [&] { return m_held.load() == m_posted; }));
        }
    }
    // May run twice, once from the test and once from the destructor. It touches nothing but the
    // event, so another thread may call it while the test thread is blocked.
    void Open() { m_release.Signal(); }

private:
    static void Hold(void* argument) {
        auto* gate = static_cast<CGrTexFileTestComputeGate*>(argument);
        ++gate->m_held;
        // The wait is bounded, so a gate that is never opened does not hold the thread for good.
        gate->m_release.Wait(60000);
        // This must stay the last use of gate: once m_left reaches m_posted the destructor returns
        // and the object is gone.
        ++gate->m_left;
    }

    // One event serves all held threads, so a single Open lets the whole pool go on.
    CEvent m_release{false, false};
    // Raised on the compute threads and read by the test thread, hence atomic, as is m_left.
    std::atomic<unsigned> m_held{0};
    std::atomic<unsigned> m_left{0};
    // Callbacks posted so far. The test thread alone reads and writes it, so it needs no atomic.
    unsigned m_posted = 0;
};

// The fixture's work is in the shared test header; deriving from it gives these tests a suite name
// of their own.
class GrTextureFileTest : public CGrTexFileTest {};

// The low resolution is the file's levels from `first` on; after the high
// resolution joins, level 0 is the high file's level 0 and the rest moves
// down one.
void GrTexFileTestExpectLevels(const CIGrTexture* texture, uint32_t seed, unsigned first, unsigned levels) {
    // A wrong level count ends the helper here, before the loop can read a level the texture does
    // not have.
    ASSERT_EQ(GrTexFileTestLevels(texture), levels);
    for (unsigned level = 0; level < levels; ++level)
        EXPECT_EQ(GrTexFileTestTexel(texture, level), GrTexFileTestColor(seed, first + level)) << "level " << level;
}

// Walks one texture through low, high and low again. The 512 file has 10 levels (512 down to 1).
// The low resolution starts at file level 1 and so has 9 levels from 256 down; the high resolution
// adds level 0 on top and makes it 10.
TEST_F(GrTextureFileTest, StreamedTextureShowsHalfThenFullSizeAndDropsItAgainKeepingItsPixels) {
    Store(0x100, GrTexFileTestQtex({512, 512}, 10, 1));
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x100).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(texture); }));
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{256, 256}));
    GrTexFileTestExpectLevels(texture, 1, 1, 9);
    // 1080 is the distance in the start-up settings. The texture still gets its full size at
    // exactly that value and loses it at 1081, so the two calls pin the limit from both sides.
    ASSERT_TRUE(FramesUntil(texture, 1080.0f, {512, 512}));
    GrTexFileTestExpectLevels(texture, 1, 0, 10);
    ASSERT_TRUE(FramesUntil(texture, 1081.0f, {256, 256}));
    // The levels that stay must still hold the low file's colours, which shows that dropping the
    // top level moved the others back up by one.
    GrTexFileTestExpectLevels(texture, 1, 1, 9);
    GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Compares the key and load flags a new record gets with a table. Nothing is stored under the
// archive names, so the outcome of the loads plays no part: the record and its flags exist as soon
// as the texture is created.
TEST_F(GrTextureFileTest, KeysAndLoadFlagsFollowTheFlagsQualityAndCompanion) {
    SetCompanions({{0x1200, 0x1201}});
    struct Case {
        const char* what;
        std::u16string name;
        uint32_t flags;
        uint32_t quality;
        uint32_t keyFlags;
        uint32_t loadFlags;
        // Zero stands for a single-source case, where the loop skips the check.
        uint32_t highResLoadFlags;  // of a streamed texture
    };
    const std::u16string plain = GrTexFileTestName(0x300);
    const std::u16string withCompanion = GrTexFileTestName(0x1200);
    const uint32_t mipsLow = TEXTURE_KEY_MIPS | TEXTURE_KEY_LOW_RES;
    const uint32_t byName = TEXTURE_LOAD_BY_NAME;
    // Each quality step moves both scales down one level: plain goes from half and full at 0 to an
    // eighth and a quarter at 2. With a companion the named file is itself the half size, so at
    // quality 0 it is read in full as the low resolution and the companion gives the high one.
    // From quality 1 on the companion is not opened, and the named file serves both. A path is
    // single-source unless GR_TEXTURE_FORCE_LOD is given.
    const Case cases[] = {
        {"streamed", plain, 0, 0, mipsLow, byName | TEXTURE_LOAD_SCALE_HALF, byName | TEXTURE_LOAD_SCALE_FULL},
        {"streamed q1", plain, 0, 1, mipsLow, byName | TEXTURE_LOAD_SCALE_QUARTER, byName | TEXTURE_LOAD_SCALE_HALF},
        {"streamed q2", plain, 0, 2, mipsLow, byName | TEXTURE_LOAD_SCALE_EIGHTH, byName | TEXTURE_LOAD_SCALE_QUARTER},
        {"companion", withCompanion, 0, 0, mipsLow, byName | TEXTURE_LOAD_SCALE_FULL,
         TEXTURE_LOAD_COMPANION | TEXTURE_LOAD_SCALE_FULL},
        {"companion q1", withCompanion, 0, 1, mipsLow, byName | TEXTURE_LOAD_SCALE_HALF,
         byName | TEXTURE_LOAD_SCALE_FULL},
        {"companion q2", withCompanion, 0, 2, mipsLow, byName | TEXTURE_LOAD_SCALE_QUARTER,
         byName | TEXTURE_LOAD_SCALE_HALF},
        {"single", plain, GR_TEXTURE_NO_LOD, 1, TEXTURE_KEY_MIPS | TEXTURE_KEY_HIGH_RES,
         byName | TEXTURE_LOAD_SCALE_HALF, 0},
        {"single companion", withCompanion, GR_TEXTURE_NO_LOD, 0, TEXTURE_KEY_MIPS | TEXTURE_KEY_HIGH_RES,
         TEXTURE_LOAD_COMPANION | TEXTURE_LOAD_SCALE_FULL, 0},
        {"single companion q2", withCompanion, GR_TEXTURE_NO_LOD, 2, TEXTURE_KEY_MIPS | TEXTURE_KEY_HIGH_RES,
         byName | TEXTURE_LOAD_SCALE_QUARTER, 0},
        {"forced levels", plain, GR_TEXTURE_FORCE_MIP_LEVELS, 0, TEXTURE_KEY_LOW_RES,
         byName | TEXTURE_LOAD_SCALE_HALF, byName | TEXTURE_LOAD_SCALE_FULL},
        {"full resolution", plain, GR_TEXTURE_FULL_RES, 2,
         TEXTURE_KEY_MIPS | TEXTURE_KEY_HIGH_RES | TEXTURE_KEY_PRIORITY, byName | TEXTURE_LOAD_SCALE_FULL, 0},
        {"no mips", plain, GR_TEXTURE_DISABLE_MIP_MAPPING, 2,
         TEXTURE_KEY_TOP_LEVEL | TEXTURE_KEY_HIGH_RES | TEXTURE_KEY_PRIORITY, byName | TEXTURE_LOAD_SCALE_FULL, 0},
        {"cursor", plain, GR_TEXTURE_CURSOR, 1,
         TEXTURE_KEY_TOP_LEVEL | TEXTURE_KEY_HIGH_RES | TEXTURE_KEY_CURSOR | TEXTURE_KEY_PRIORITY,
         byName | TEXTURE_LOAD_SCALE_FULL, 0},
        {"path", u"Textures/Stone.qtex", 0, 0, TEXTURE_KEY_MIPS | TEXTURE_KEY_HIGH_RES,
         byName | TEXTURE_LOAD_SCALE_FULL, 0},
        {"path forced to stream", u"Textures/Stone.qtex", GR_TEXTURE_FORCE_LOD, 0, mipsLow,
         byName | TEXTURE_LOAD_SCALE_HALF, byName | TEXTURE_LOAD_SCALE_FULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The scale depends on the quality at the time of creation, so it has to be set first.
        IGrTextureSetQuality(c.quality);
        CIGrTexture* texture = GrTextureCreateFromFile(c.name.c_str(), c.flags, GR_TEXTURE_MEM_CATEGORY,
                                                       MEM_ARENA_DEFAULT);
        ASSERT_NE(texture, nullptr);
        const CIGrTexture2dData* data = GrTexFileTestData(texture);
        // A streamed texture starts with just its low-resolution record, a single-source one with
        // just its high-resolution record. The check on m_fileHighRes below proves which of the
        // two was made.
        const CIGrTexture2dFile* file = data->m_fileLowRes ? data->m_fileLowRes : data->m_fileHighRes;
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file == data->m_fileHighRes, (c.keyFlags & TEXTURE_KEY_HIGH_RES) != 0);
        EXPECT_EQ(file->KeyFlags(), c.keyFlags);
        EXPECT_EQ(file->m_loadFlags, c.loadFlags);
        if (c.highResLoadFlags) {
            // Asks with the flags as the data stores them, not with those passed to the creation,
            // because that is the form the function expects.
            EXPECT_EQ(GrTex2dHighResLoadFlags(c.name.c_str(), data->m_flags), c.highResLoadFlags);
        }
        // Quality is not part of the cache key. The three plain streamed cases share name and key
        // flags, so a texture kept from one would be handed out again in the next instead of a new
        // one being made.
        GrTextureRelease(texture);
    }
}

// The cache key decides what is shared. Two creations with equal flags meet in one record, while
// turning mips off changes the key from mips and low resolution to top level, high resolution and
// priority, which makes a second record of the same file.
TEST_F(GrTextureFileTest, OneFileAndFlagsShareOneTextureAndOtherMipFlagsMakeAnother) {
    Store(0x110, GrTexFileTestQtex({64, 64}, 7, 2));
    const std::u16string name = GrTexFileTestName(0x110);
    CGrTexFileTestComputeGate gate;
    // With the reads held, neither load can finish before the pending count is taken.
    gate.Close();
    CIGrTexture* first = GrTextureCreateFromFile(name.c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrTexture* second = GrTextureCreateFromFile(name.c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrTexture* noMips = GrTextureCreateFromFile(name.c_str(), GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                  GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first->GetRefCount(), 2u);
    EXPECT_FALSE(GrTextureSameData(first, noMips));
    // Two records for three creations: the first is shared by two references.
    EXPECT_EQ(GrTextureGetPendingCount(), 2u);
    gate.Open();
    ASSERT_TRUE(Pump("both loads", [&] { return GrTextureIsReady(first) && GrTextureIsReady(noMips); }));
    EXPECT_EQ(GrTextureGetPendingCount(), 0u);
    // The 64 file has 7 levels. The streamed texture leaves out the top one and has 6, while the
    // one without mips keeps the top level alone at its full 64.
    EXPECT_EQ(GrTexFileTestLevels(first), 6u);
    EXPECT_EQ(GrTexFileTestLevels(noMips), 1u);
    EXPECT_EQ(GrTexFileTestDims(noMips), (ImgDims{64, 64}));
    // first and second are the same pointer, and it is released once for each of its two
    // references.
    for (CIGrTexture* texture : {first, second, noMips})
        GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Each quality moves both resolutions one level down, with or without a
// companion (the named file is then half the companion's size).
TEST_F(GrTextureFileTest, QualitiesScaleBothResolutionsWithAndWithoutACompanion) {
    Store(0x120, GrTexFileTestQtex({512, 512}, 10, 3));
    Store(0x1121, GrTexFileTestQtex({256, 256}, 9, 4));
    Store(0x1122, GrTexFileTestQtex({512, 512}, 10, 5));
    SetCompanions({{0x1121, 0x1122}});
    struct Case {
        uint32_t fileId;
        uint32_t quality;
        // Side of the low-resolution texture; the high resolution is expected at twice this.
        uint32_t lowSide;
        uint32_t lowSeed;
        unsigned lowFirst;    // the file level that becomes level 0
        uint32_t highSeed;
        unsigned highFirst;
    };
    // For 0x120 at quality 1 the low side is 512 / 4 = 128, file level 2, and the high side 256,
    // file level 1. For 0x1121 at quality 0 the low side is the named file's own 256 (seed 4,
    // level 0) and the high one comes from the companion (seed 5). At quality 1 the high side is
    // 256 again from the named file, so the high seed goes back to 4.
    const Case cases[] = {
        {0x120, 0, 256, 3, 1, 3, 0}, {0x120, 1, 128, 3, 2, 3, 1}, {0x120, 2, 64, 3, 3, 3, 2},
        {0x1121, 0, 256, 4, 0, 5, 0}, {0x1121, 1, 128, 4, 1, 4, 0}, {0x1121, 2, 64, 4, 2, 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fileId << " quality " << c.quality);
        IGrTextureSetQuality(c.quality);
        CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(c.fileId).c_str(), 0,
                                                       GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(texture); }));
        EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{c.lowSide, c.lowSide}));
        EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(c.lowSeed, c.lowFirst));
        ASSERT_TRUE(FramesUntil(texture, 1000.0f, {c.lowSide * 2, c.lowSide * 2}));
        EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(c.highSeed, c.highFirst));
        // Level 1 must still be the low resolution's former level 0. In the companion case at
        // quality 0 the two levels carry different seeds, so a chain taken whole from the
        // companion would show here.
        EXPECT_EQ(GrTexFileTestTexel(texture, 1), GrTexFileTestColor(c.lowSeed, c.lowFirst));
        GrTextureRelease(texture);
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Uses a distance of 1e9, far past the limit of 1080, so that a high resolution can come from the
// size rule alone.
TEST_F(GrTextureFileTest, SmallTexturesAndNotexlodAlwaysGetTheirHighResolution) {
    Store(0x130, GrTexFileTestQtex({128, 128}, 8, 6));
    Store(0x131, GrTexFileTestQtex({512, 512}, 10, 7));
    CIGrTexture* small =
        GrTextureCreateFromFile(GrTexFileTestName(0x130).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(small); }));
    EXPECT_EQ(GrTexFileTestDims(small), (ImgDims{64, 64}));
    // The start-up settings have a minimum side of 128, and this texture is no larger, so distance
    // does not keep it at 64. The 512 texture further down falls back to 256 at the same distance
    // under the same settings.
    ASSERT_TRUE(FramesUntil(small, 1e9f, {128, 128}));
    GrTextureRelease(small);
    // notexlod.
    GrTextureSetMinDimension(4096, INFINITY);
    CIGrTexture* large =
        GrTextureCreateFromFile(GrTexFileTestName(0x131).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(FramesUntil(large, 1e9f, {512, 512}));
    // A texture too far away for the start-up settings drops it.
    GrTextureSetMinDimension(128, 1080.0f);
    ASSERT_TRUE(FramesUntil(large, 1e9f, {256, 256}));
    GrTextureRelease(large);
}

// Fills the manager with textures whose files do not exist, then adds a real one. Running out of
// entries must not be an error: the texture stays usable at its low resolution and gets its turn
// once an entry is given back.
TEST_F(GrTextureFileTest, TexturesPastTheManagersEntriesStayAtLowResolutionUntilAnEntryIsFree) {
    CLogCatcher quiet;  // the missing files
    std::vector<CIGrTexture*> missing;
    // Each id differs, so each name makes a record and data object of its own and none is shared.
    for (uint32_t i = 0; i < GR_TEX_LOD_CAPACITY; ++i) {
        missing.push_back(GrTextureCreateFromFile(GrTexFileTestName(0x10000 + i).c_str(), 0,
                                                  GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT));
        // Submitting a priority is what claims an entry, even for a texture whose file could not
        // be opened.
        GrTextureSetLodPriority(missing.back(), 10.0f);
    }
    EXPECT_EQ(GrTextureLodGetEntryCount(), uint32_t(GR_TEX_LOD_CAPACITY));
    Store(0x140, GrTexFileTestQtex({512, 512}, 10, 8));
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x140).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(texture); }));
    // The texture is near enough at 10 to deserve its high resolution, so after three frames the
    // lack of an entry is the one thing holding it back.
    for (unsigned frame = 0; frame < 3; ++frame)
        Frame(texture, 10.0f);
    // -1 marks data without an entry.
    EXPECT_EQ(GrTexFileTestData(texture)->m_lodEntry, -1);
    EXPECT_EQ(GrTexFileTestData(texture)->m_fileHighRes, nullptr);
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{256, 256}));
    // The lowest free entry goes to the next texture that submits.
    const int32_t freed = GrTexFileTestData(missing[5])->m_lodEntry;
    // Destroying the data returns its entry. It is the one free entry among 2048, so the waiting
    // texture must end up with exactly this index.
    GrTextureRelease(missing[5]);
    // Taken out of the list so that the loop at the end does not release it a second time.
    missing.erase(missing.begin() + 5);
    ASSERT_TRUE(FramesUntil(texture, 10.0f, {512, 512}));
    EXPECT_EQ(GrTexFileTestData(texture)->m_lodEntry, freed);
    GrTextureRelease(texture);
    for (CIGrTexture* other : missing)
        GrTextureRelease(other);
}

// The high-resolution file finished before the low-resolution fill: one
// device texture of twice the size with one level more. A top level of
// another format than the low-resolution chain does not join it.
TEST_F(GrTextureFileTest, LowResolutionFillAfterTheHighResolutionFileJoinsItsTopLevel) {
    struct Case {
        uint32_t fileId;
        unsigned highFormat;
        uint32_t side;
        unsigned levels;
    };
    // The first pair matches in format and joins into 512 with 10 levels. In the second the top
    // level is DXT1, so the texture keeps the low file's 256 and 9 levels.
    const Case cases[] = {{0x1150, GR_FORMAT_ARGB_8888, 512, 10}, {0x1152, GR_FORMAT_DXT1, 256, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.highFormat);
        Store(c.fileId, GrTexFileTestQtex({256, 256}, 9, 9));
        Store(c.fileId + 1, GrTexFileTestQtex({512, 512}, 10, 10, c.highFormat));
        SetCompanions({{c.fileId, c.fileId + 1}});
        // A read of the low-resolution file without a block procedure
        // keeps the texture's own open refused until it is released.
        unsigned error = 0;
        File::CFileHandle* held = FileArchiveOpenFile(c.fileId, FILE_OPEN_READ, &error);
        ASSERT_NE(held, nullptr);
        CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(c.fileId).c_str(), 0,
                                                       GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrTexture2dData* data = GrTexFileTestData(texture);
        // The refused open leaves the record in the open state, to be tried again, rather than
        // failed.
        EXPECT_EQ(data->m_fileLowRes->m_loadState, uint32_t(GR_TEX_LOAD_OPEN));
        // A priority of 0 is as near as can be, so the update below makes the high-resolution
        // record although the low one has not loaded yet.
        GrTextureSetLodPriority(texture, 0.0f);
        GrTextureLodUpdate();
        ASSERT_NE(data->m_fileHighRes, nullptr);
        // The blocking step carries the high-resolution file to its end while the low one is still
        // refused. That is the order the test is about, and frames alone would not guarantee it.
        GrTex2dFileAdvanceLoad(data->m_fileHighRes, true, 0);
        EXPECT_EQ(data->m_fileHighRes->m_loadState, uint32_t(GR_TEX_LOAD_DONE));
        // A finished top level is not enough to show: the texture waits for the chain that goes
        // below it.
        EXPECT_FALSE(GrTextureIsReady(texture));
        // Must come before the next step, whose open would otherwise be refused again.
        HandleRelease(held);
        GrTex2dFileAdvanceLoad(data->m_fileLowRes, true, 0);
        ASSERT_TRUE(GrTextureIsReady(texture));
        EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{c.side, c.side}));
        ASSERT_EQ(GrTexFileTestLevels(texture), c.levels);
        // Texture level at which the low file's chain begins: 1 when the top level joined, 0 when
        // it did not.
        const unsigned lowFirst = c.levels == 10 ? 1 : 0;
        if (lowFirst) {
            EXPECT_EQ(data->m_resState, uint32_t(GR_TEX_RES_HIGH));
            // The fill has used up the decoded top level, so the record no longer holds its bits.
            EXPECT_EQ(data->m_fileHighRes->m_bits, nullptr);
            EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(10, 0));
        }
        // In the joined case texture level 1 is compared with low file level 0, level 2 with 1,
        // and so on down to level 9 with 8.
        for (unsigned level = lowFirst; level < c.levels; ++level)
            EXPECT_EQ(GrTexFileTestTexel(texture, level), GrTexFileTestColor(9, level - lowFirst)) << "level " << level;
        GrTextureRelease(texture);
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Feeds file to the record's block procedure in blocks of blockBytes, as
// the file service would; the last answer.
unsigned GrTexFileTestFeed(CIGrTexture2dFile* file, const std::vector<uint8_t>& contents, size_t blockBytes) {
    unsigned answer = ARCHIVE_READ_RESULT_CONTINUE;
    // Stops at the first non-zero answer, as nothing more may be fed after the block procedure has
    // ended the read. Empty contents make no call and give the continue answer.
    for (size_t at = 0; at < contents.size() && !answer; at += blockBytes) {
        const size_t bytes = std::min(blockBytes, contents.size() - at);
        // A block can be first and last at once. With 12 bytes in blocks of 5 the offsets are 0, 5
        // and 10, the sizes 5, 5 and 2, and the last flag goes with offset 10.
        const uint32_t flags = (at ? 0u : uint32_t(ARCHIVE_READ_FIRST)) |
                               (at + bytes == contents.size() ? uint32_t(ARCHIVE_READ_LAST) : 0u);
        answer = GrTex2dFileDecode(contents.data() + at, uint32_t(bytes), uint32_t(at), uint32_t(contents.size()),
                                   flags, file);
    }
    return answer;
}

// Calls the block procedure directly on the test thread. The file cannot be opened, so no archive
// read is out that could write the record's decode fields at the same time.
TEST_F(GrTextureFileTest, BlocksOfAnySizeDecodeTheSameImage) {
    const std::vector<uint8_t> contents = GrTexFileTestQtex({64, 64}, 7, 11);
    CLogCatcher quiet;  // the file is not in the archive
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x160).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrTexture2dFile* file = GrTexFileTestData(texture)->m_fileLowRes;
    // Blocks of 1 and 5 bytes split the file's fields at odd places, so the decoder has to carry
    // partial data from one block to the next. The last size gives it the whole file at once.
    for (const size_t blockBytes : {size_t(1), size_t(5), size_t(64), contents.size()}) {
        SCOPED_TRACE(blockBytes);
        EXPECT_EQ(GrTexFileTestFeed(file, contents, blockBytes), unsigned(ARCHIVE_READ_RESULT_CONTINUE));
        EXPECT_TRUE(file->m_decoded);
        // A finished decode has handed its decoder back, which lets the next round start afresh on
        // the same record.
        EXPECT_EQ(file->m_decoder, nullptr);
        // The record is a low-resolution one at half scale: the 64 file becomes 32 with 6 of its 7
        // levels, and level 0 here is file level 1.
        EXPECT_EQ(file->m_dims, (ImgDims{32, 32}));
        ASSERT_EQ(file->m_levels, 6u);
        ASSERT_NE(file->m_bits, nullptr);
        for (unsigned level = 0; level < 6; ++level) {
            uint32_t texel;
            memcpy(&texel, file->m_bits[level], 4);
            EXPECT_EQ(texel, GrTexFileTestColor(11, level + 1)) << "level " << level;
        }
        // Each round decodes into new bits, so those of the round before have to go first.
        GrTexture2dFileFreeBits(file);
    }
    // The total size passed along is that of the cut data, so the shortage shows when the last
    // block arrives and the image is still incomplete.
    const std::vector<uint8_t> cut(contents.begin(), contents.begin() + contents.size() / 2);
    EXPECT_EQ(GrTexFileTestFeed(file, cut, 7), unsigned(ARCHIVE_READ_RESULT_INVALID));
    EXPECT_FALSE(file->m_decoded);
    // A failed decode must give its decoder back as well.
    EXPECT_EQ(file->m_decoder, nullptr);
    EXPECT_TRUE(quiet.Saw(LOG_SEVERITY_ERROR, u"File length too short to decode texture (0x000160)."));
    GrTextureRelease(texture);
}

TEST_F(GrTextureFileTest, FailedLoadsShowThePlaceholderAndLogWhy) {
    const std::vector<uint8_t> valid = GrTexFileTestQtex({64, 64}, 7, 12);
    // Cut 100 bytes short, so the header is sound and the levels run out.
    Store(0x171, std::vector<uint8_t>(valid.begin(), valid.begin() + valid.size() - 100));
    Store(0x172, {'N', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    Store(0x173, GrTexFileTestQtex({2, 2}, 1, 12));
    struct Case {
        std::u16string name;
        uint32_t flags;
        std::u16string message;
    };
    // In order: no such file, a truncated one, one that is no image, one too small, a path that
    // climbs out of the folder and an absolute path. The last two are refused for their names,
    // whatever the disk holds.
    const Case cases[] = {
        {GrTexFileTestName(0x170), 0, u"Texture '0x000170' could not be opened."},
        {GrTexFileTestName(0x171), 0, u"File length too short to decode texture (0x000171)."},
        {GrTexFileTestName(0x172), 0, u"Failed to load texture '0x000172': Unknown image file format."},
        {GrTexFileTestName(0x173), GR_TEXTURE_NO_LOD, u"Texture '0x000173' dimensions too small"},
        {u"../Textures/Stone.qtex", 0, u"Texture '../Textures/Stone.qtex' is not a file of the game's data folder."},
        {u"/tmp/Stone.qtex", 0, u"Texture '/tmp/Stone.qtex' is not a file of the game's data folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message.begin(), c.message.end()));
        CIGrTexture* texture =
            GrTextureCreateFromFile(c.name.c_str(), c.flags, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // A failed load counts as ready, since the placeholder can be shown; without that the pump
        // would never end.
        ASSERT_TRUE(Pump("the load", [&] { return GrTextureIsReady(texture); }));
        EXPECT_TRUE(GrTextureIsMissing(texture));
        EXPECT_TRUE(GrTextureIsPlaceholder(texture));
        EXPECT_EQ(GrTextureGetDeviceTexture(texture), DdiTextureGetPlaceholder());
        EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, c.message));
        // The record stays: the same name gets the placeholder at once.
        CIGrTexture* again =
            GrTextureCreateFromFile(c.name.c_str(), c.flags, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // The failed texture is still in the cache while it is referenced, so the second creation
        // shares it and has no new load to wait for.
        EXPECT_EQ(again, texture);
        EXPECT_TRUE(GrTextureIsReady(again));
        GrTextureRelease(again);
        GrTextureRelease(texture);
    }
    // Looked for once after the loop, because it comes in addition to the message of a case.
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Texture decode failed."));
    // Bad content is reported in the log and must not raise an assertion.
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// The file stores one level but a full chain is wanted, so levels 1 to 6 are made from level 0.
// They are expected in its colour, not in the colours that stored levels would have. A 64 texture
// has 7 levels down to 1.
TEST_F(GrTextureFileTest, AFileWithoutItsMipChainGetsTheRestGenerated) {
    Store(0x180, GrTexFileTestQtex({64, 64}, 1, 13));
    CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(0x180).c_str(), GR_TEXTURE_NO_LOD,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(Pump("the load", [&] { return GrTextureIsReady(texture); }));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Texture missing mip chain: 0x000180"));
    ASSERT_EQ(GrTexFileTestLevels(texture), 7u);
    for (unsigned level = 0; level < 7; ++level)
        EXPECT_EQ(GrTexFileTestTexel(texture, level), GrTexFileTestColor(13, 0)) << "level " << level;
    GrTextureRelease(texture);
}

// Two records of one archive file: the second open is refused while the
// first read holds the file (error 11) and is tried again on later frames.
TEST_F(GrTextureFileTest, AnOpenRefusedAsInUseIsTriedAgain) {
    Store(0x190, GrTexFileTestQtex({64, 64}, 7, 14));
    const std::u16string name = GrTexFileTestName(0x190);
    // The first read stays out, its file open.
    CGrTexFileTestComputeGate gate;
    gate.Close();
    // Created first, so it gets the file. The second asks for other mip flags and thus has a
    // record of its own rather than sharing this one.
    CIGrTexture* first = GrTextureCreateFromFile(name.c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrTexture* second = GrTextureCreateFromFile(name.c_str(), GR_TEXTURE_FORCE_MIP_LEVELS, GR_TEXTURE_MEM_CATEGORY,
                                                  MEM_ARENA_DEFAULT);
    const CIGrTexture2dFile* refused = GrTexFileTestData(second)->m_fileLowRes;
    EXPECT_EQ(refused->m_loadState, uint32_t(GR_TEX_LOAD_OPEN));
    // Staying in the pending list is what brings the refused record another try on a later frame.
    EXPECT_TRUE(GrTex2dFileIsPending(refused));
    gate.Open();
    ASSERT_TRUE(Pump("both loads", [&] { return GrTextureIsReady(first) && GrTextureIsReady(second); }));
    // Both are low-resolution records at half scale, so both start at file level 1 whatever their
    // mip flags.
    for (CIGrTexture* texture : {first, second}) {
        EXPECT_FALSE(GrTextureIsMissing(texture));
        EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(14, 1));
    }
    GrTextureRelease(first);
    GrTextureRelease(second);
    // A refusal because the file is in use is a normal event and must leave no error in the log.
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
}

TEST_F(GrTextureFileTest, ARecordDeletedWhileItsReadIsOutCancelsItAndWaits) {
    Store(0x1A0, GrTexFileTestQtex({256, 256}, 9, 15));
    CGrTexFileTestComputeGate gate;
    gate.Close();
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x1A0).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    const CIGrTexture2dFile* file = GrTexFileTestData(texture)->m_fileLowRes;
    EXPECT_EQ(file->m_loadState, uint32_t(GR_TEX_LOAD_READING));
    // Proves that the read is still out. Otherwise the release below would have nothing to cancel
    // and the test would show nothing.
    EXPECT_FALSE(file->m_readComplete.load());
    // The read goes on only once the deletion has cancelled it.
    std::thread opener([&] {
        // Reading the record from this thread is sound because the deletion is waiting for the
        // read, and the read cannot end before the gate opens below. The record therefore outlives
        // this check.
        EXPECT_TRUE(TestWaitUntil("the read to be cancelled", [&] { return file->m_cancelled.load(); }));
        gate.Open();
    });
    // Blocks until the read has ended, which is why the gate has to be opened from another thread.
    GrTextureRelease(texture);
    opener.join();
    // The read ended within the wait limit, so the record was freed at once and not set aside.
    EXPECT_EQ(GrTex2dFileOrphanCount(), 0u);
    EXPECT_EQ(m_logs.Texts(LOG_SEVERITY_ERROR), std::vector<std::u16string>{});
}

TEST_F(GrTextureFileTest, ARecordWhoseReadDoesNotEndIsKeptUntilItDoes) {
    Store(0x1A1, GrTexFileTestQtex({256, 256}, 9, 16));
    // Short enough for the release to give up while the gate is still closed; the wait at start-up
    // is 10 seconds.
    GrTex2dFileSetWaitLimit(20);
    CGrTexFileTestComputeGate gate;
    gate.Close();
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x1A1).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Returns with the read still out. The block procedure may yet use the record, so its memory
    // has to stay although the texture is gone.
    GrTextureRelease(texture);
    EXPECT_EQ(GrTex2dFileOrphanCount(), 1u);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR,
                           u"Texture '0x0001a1' is still being read; its record is kept until the read ends."));
    gate.Open();
    EXPECT_TRUE(TestWaitUntil("the late read's record to go", [&] {
        // Late records are freed by the per-frame step on the client thread, so the poll has to
        // run that step itself; waiting alone would not lower the count.
        GrTextureCheckPending();
        return !GrTex2dFileOrphanCount();
    }));
}

// Fixed-size textures decode into the CPU bits made at creation; a file
// that would not fit them fails instead of writing past them.
TEST_F(GrTextureFileTest, FixedSizeTexturesDecodeIntoTheirBitsOrFail) {
    Store(0x1B0, GrTexFileTestQtex({64, 64}, 7, 17));
    Store(0x1B1, GrTexFileTestQtex({128, 128}, 8, 17));
    Store(0x1B2, GrTexFileTestQtex({64, 64}, 7, 17, GR_FORMAT_DXT1));
    Store(0x1B3, GrTexFileTestQtex({16, 256}, 9, 17));
    struct Case {
        uint32_t fileId;
        ImgDims fixedDims;
        // Text of the one assertion expected, or null when the load should succeed.
        const char* assertion;
        ImgDims dims;
        unsigned levels;
    };
    // A smaller file leaves part of the bits unused and sets its own size. In the 16x256 case the
    // fixed levels hold 4096, 1024, 256, 64, 16 and 4 texels, and the file's levels need 4096,
    // 1024, 256, 64, 16 and 8. The sixth does not fit, so 5 levels are kept.
    const Case cases[] = {
        {0x1B0, {64, 64}, nullptr, {64, 64}, 7},
        {0x1B0, {128, 128}, nullptr, {64, 64}, 7},
        {0x1B1, {64, 64}, "dims.x * dims.y <= m_dims.x * m_dims.y", {0, 0}, 0},
        {0x1B2, {64, 64}, "format == m_format", {0, 0}, 0},
        // As many levels as fit the bits level by level.
        {0x1B3, {64, 64}, nullptr, {16, 256}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.fileId << std::dec << " into " << c.fixedDims.x);
        // The catcher lives as long as the test, so an assertion expected by one case would
        // otherwise count against the next.
        m_asserts.Clear();
        CIGrTexture* texture = GrTextureCreateFromFileEx(
            GrTexFileTestName(c.fileId).c_str(), GR_TEXTURE_FIXED_DIMS | GR_TEXTURE_BLIT_SOURCE,
            GR_TEXTURE_MEM_CATEGORY, GR_FORMAT_ARGB_8888, c.fixedDims, 0, MEM_ARENA_DEFAULT);
        ASSERT_NE(texture, nullptr);
        const CIGrTexture2dData* data = GrTexFileTestData(texture);
        // Runs the load to its end in this call, so no frames are needed.
        GrTextureCompleteRead(texture);
        ASSERT_TRUE(GrTextureIsReady(texture));
        EXPECT_EQ(GrTextureIsMissing(texture), c.assertion != nullptr);
        EXPECT_EQ(m_asserts.Texts(), c.assertion ? std::vector<std::string>{c.assertion} : std::vector<std::string>{});
        if (!c.assertion) {
            // The bits of the fixed size, not an image of the file's.
            EXPECT_TRUE(ImgMemValidate(data->m_bits, GR_FORMAT_ARGB_8888, c.fixedDims,
                                       ImgCalcLevelCount(GR_FORMAT_ARGB_8888, c.fixedDims)));
            // The data takes on the file's size, while its bits keep the layout of the fixed size
            // checked above.
            EXPECT_EQ(data->m_dims, c.dims);
            ASSERT_EQ(data->m_levels, c.levels);
            for (unsigned level = 0; level < c.levels; ++level) {
                uint32_t texel;
                memcpy(&texel, data->m_bits[level], 4);
                EXPECT_EQ(texel, GrTexFileTestColor(17, level)) << "level " << level;
            }
        }
        GrTextureRelease(texture);
    }
}

TEST_F(GrTextureFileTest, AQualityChangeReloadsStreamedTexturesAtTheNewSize) {
    Store(0x1C0, GrTexFileTestQtex({512, 512}, 10, 18));
    CIGrTexture* texture =
        GrTextureCreateFromFile(GrTexFileTestName(0x1C0).c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(FramesUntil(texture, 100.0f, {512, 512}));
    CIGrTexture2dData* data = GrTexFileTestData(texture);
    // The change acts within the call: the high-resolution record is dropped and the texture stops
    // being ready before any frame has run.
    IGrTextureSetQuality(1);
    EXPECT_EQ(data->m_fileHighRes, nullptr);
    EXPECT_EQ(data->m_resState, uint32_t(GR_TEX_RES_RELOAD));
    EXPECT_FALSE(GrTextureIsReady(texture));
    ASSERT_TRUE(Pump("the reload", [&] { return GrTextureIsReady(texture); }));
    // Quality 1 keeps a quarter of the 512 file, so the reload gives 128 from file level 2. The
    // high resolution then brings 256 from file level 1.
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{128, 128}));
    EXPECT_EQ(data->m_resState, uint32_t(GR_TEX_RES_LOW));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(18, 2));
    ASSERT_TRUE(FramesUntil(texture, 100.0f, {256, 256}));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(18, 1));
    // Full-resolution textures are left alone.
    Store(0x1C1, GrTexFileTestQtex({64, 64}, 7, 19));
    CIGrTexture* full = GrTextureCreateFromFile(GrTexFileTestName(0x1C1).c_str(), GR_TEXTURE_FULL_RES,
                                                GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    GrTextureCompleteRead(full);
    IGrTextureSetQuality(2);
    EXPECT_TRUE(GrTextureIsReady(full));
    // The streamed texture going back to not ready shows that the second change took effect, so
    // the other one stayed ready by rule and not because nothing happened.
    EXPECT_FALSE(GrTextureIsReady(texture));
    GrTextureRelease(full);
    GrTextureRelease(texture);
}

TEST_F(GrTextureFileTest, ABlockingReloadReadsTheFileAgainAtOnce) {
    Store(0x1D0, GrTexFileTestQtex({64, 64}, 7, 20));
    CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(0x1D0).c_str(), GR_TEXTURE_NO_LOD,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    GrTextureCompleteRead(texture);
    // The blocking call has also taken the record off the pending list.
    EXPECT_EQ(GrTextureGetPendingCount(), 0u);
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(20, 0));
    // Same id with another seed, so the colour tells whether the reload went back to the file or
    // reused what it had.
    Store(0x1D0, GrTexFileTestQtex({64, 64}, 7, 21));
    GrTextureReload(texture, true);
    // No frame has run since the reload, so the call itself must have read, decoded and filled.
    ASSERT_TRUE(GrTextureIsReady(texture));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(21, 0));
    GrTextureRelease(texture);
}

TEST_F(GrTextureFileTest, PathsInsideTheDataFolderOpenAsOneBlock) {
    char16_t cwd[ENV_MAX_PATH];
    // Relative names are looked up from the current directory, so the folder has to be made there.
    EnvGetCurrentDirectory(ENV_MAX_PATH, cwd);
    const std::filesystem::path folder =
        std::filesystem::path(std::string(cwd, cwd + StrLen(cwd))) / ("GrTexFileTest" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Removes the folder on leaving the test, including the early returns of the ASSERT macros.
    struct CRemove {
        ~CRemove() { std::filesystem::remove_all(path); }
        std::filesystem::path path;
    } remove{folder};
    const std::vector<uint8_t> contents = GrTexFileTestQtex({32, 32}, 6, 22);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a texture opens it.
    std::ofstream(folder / "Stone.qtex", std::ios::binary)
        .write(reinterpret_cast<const char*>(contents.data()), std::streamsize(contents.size()));
    const std::string relative = folder.filename().string() + "/Stone.qtex";
    const std::u16string name(relative.begin(), relative.end());
    CIGrTexture* texture = GrTextureCreateFromFile(name.c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(Pump("the load", [&] { return GrTextureIsReady(texture); }));
    EXPECT_FALSE(GrTextureIsMissing(texture));
    // A path without flags is single-source, so the full 32 is there at once and no high
    // resolution follows.
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{32, 32}));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(22, 0));
    const std::string absolute = (folder / "Stone.qtex").string();
    const std::u16string absoluteName(absolute.begin(), absolute.end());
    CIGrTexture* outside =
        GrTextureCreateFromFile(absoluteName.c_str(), 0, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Refused for its leading separator, though it names the very file that has just loaded by its
    // relative path.
    EXPECT_TRUE(GrTextureIsMissing(outside));
    // A path is streamed when asked.
    CIGrTexture* streamed =
        GrTextureCreateFromFile(name.c_str(), GR_TEXTURE_FORCE_LOD, GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(streamed); }));
    // Forced streaming halves the file to 16 first. Its key differs from that of the first
    // texture, so it does not share the 32 one still alive.
    EXPECT_EQ(GrTexFileTestDims(streamed), (ImgDims{16, 16}));
    // At 32 the texture is below the minimum side, so it gets its high resolution even at 1e9.
    ASSERT_TRUE(FramesUntil(streamed, 1e9f, {32, 32}));
    GrTextureRelease(streamed);
    GrTextureRelease(outside);
    GrTextureRelease(texture);
}

// Sources that bring nothing larger: a file too small to halve keeps its
// size, and a texture whose high resolution did not grow it keeps its size
// when the high resolution is dropped.
TEST_F(GrTextureFileTest, SourcesThatBringNothingLargerKeepTheSize) {
    Store(0x1E0, GrTexFileTestQtex({4, 4}, 3, 23));
    Store(0x11E1, GrTexFileTestQtex({64, 64}, 7, 24));
    Store(0x11E2, GrTexFileTestQtex({64, 64}, 7, 25));
    SetCompanions({{0x11E1, 0x11E2}});
    // The first id is a 4x4 image, too small to halve. The second is a pair whose companion is no
    // larger than the named file.
    for (const uint32_t fileId : {0x1E0u, 0x11E1u}) {
        SCOPED_TRACE(testing::Message() << std::hex << fileId);
        CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(fileId).c_str(), 0, GR_TEXTURE_MEM_CATEGORY,
                                                       MEM_ARENA_DEFAULT);
        ASSERT_TRUE(Pump("the low resolution", [&] { return GrTextureIsReady(texture); }));
        EXPECT_FALSE(GrTextureIsMissing(texture));
        // Kept from the loaded texture, as the check at the end is that the size does not change,
        // whatever it is.
        const ImgDims dims = GrTexFileTestDims(texture);
        const CIGrTexture2dData* data = GrTexFileTestData(texture);
        // Waits for the state and not for a size, because a high resolution that adds nothing
        // leaves no change of size to wait for.
        EXPECT_TRUE(TestWaitUntil("the high resolution", [&] {
            Frame(texture, 0.0f);
            return data->m_resState == GR_TEX_RES_HIGH;
        }));
        // Under the start-up settings textures this small keep their high resolution at any
        // distance. Lowering both limits lets the frames at 1e9 drop it.
        GrTextureSetMinDimension(1, 1.0f);
        for (unsigned frame = 0; frame < 3; ++frame)
            Frame(texture, 1e9f);
        EXPECT_EQ(data->m_fileHighRes, nullptr);
        // Dropping must take away only a level that the high resolution had added; here it added
        // none, so a size cut in half would be wrong.
        EXPECT_EQ(GrTexFileTestDims(texture), dims);
        // The next id has to load under the start-up settings again.
        GrTextureSetMinDimension(128, 1080.0f);
        GrTextureRelease(texture);
    }
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

// Covers two reasons for staying out of the manager: a texture with a single source, and one with
// CPU bits even when streaming is forced.
TEST_F(GrTextureFileTest, SingleSourceAndCpuTexturesAreNotStreamed) {
    CLogCatcher quiet;  // the files are not in the archive
    CIGrTexture* single = GrTextureCreateFromFile(GrTexFileTestName(0x200).c_str(), GR_TEXTURE_NO_LOD,
                                                  GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    CIGrTexture* cpu = GrTextureCreateFromFile(GrTexFileTestName(0x201).c_str(),
                                               GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_FORCE_LOD, GR_TEXTURE_MEM_CATEGORY,
                                               MEM_ARENA_DEFAULT);
    // The forced flag does give it a low-resolution record, so having that record is not enough to
    // get an entry.
    EXPECT_NE(GrTexFileTestData(cpu)->m_fileLowRes, nullptr);
    for (CIGrTexture* texture : {single, cpu}) {
        // For a streamed device texture this call would claim an entry.
        GrTextureSetLodPriority(texture, 0.0f);
        EXPECT_EQ(GrTexFileTestData(texture)->m_lodEntry, -1);
        GrTextureRelease(texture);
    }
    EXPECT_EQ(GrTextureLodGetEntryCount(), 0u);
}

TEST_F(GrTextureFileTest, AReloadAfterTheFileArrivedClearsTheMissingTexture) {
    CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(0x210).c_str(), GR_TEXTURE_NO_LOD,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // The failed open is known as soon as the creation returns, without a frame in between.
    EXPECT_TRUE(GrTextureIsMissing(texture));
    Store(0x210, GrTexFileTestQtex({32, 32}, 6, 28));
    // Goes back to the file despite the earlier failure, and must clear the missing mark as well
    // as fill the texture.
    GrTextureReload(texture, true);
    ASSERT_TRUE(GrTextureIsReady(texture));
    EXPECT_FALSE(GrTextureIsMissing(texture));
    EXPECT_EQ(GrTexFileTestTexel(texture, 0), GrTexFileTestColor(28, 0));
    GrTextureRelease(texture);
}

// Deferred blits from a file texture wait for its fill, or end without
// effect when its load fails.
TEST_F(GrTextureFileTest, BlitsFromAFileTextureRunWhenItIsFilledOrFailed) {
    Store(0x230, GrTexFileTestQtex({64, 64}, 1, 30));
    Store(0x231, {'N', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'});
    struct Case {
        uint32_t fileId;
        uint32_t texel;
    };
    // The second source is no image, so its blit writes nothing and the destination keeps the 0
    // put there beforehand.
    const Case cases[] = {{0x230, GrTexFileTestColor(30, 0)}, {0x231, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileId);
        CGrTexFileTestComputeGate gate;
        // Keeps the source unloaded when the blit is asked for, so that the blit has to be
        // deferred.
        gate.Close();
        CIGrTexture* source = GrTextureCreateFromFile(GrTexFileTestName(c.fileId).c_str(),
                                                      GR_TEXTURE_BLIT_SOURCE | GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                      GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        CIGrTexture* dest = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {64, 64}, 1,
                                                    GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                    GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        // Clears just the first texel, which is the one compared at the end.
        memset(GrTexFileTestData(dest)->m_bits[0], 0, 4);
        GrTextureBlt(dest, {0, 0}, source, {0, 0, 64, 64}, 0, false, GR_TEXTURE_MEM_CATEGORY);
        // A destination with a blit outstanding is not ready, although its own bits have been
        // there since creation.
        EXPECT_FALSE(GrTextureIsReady(dest));
        gate.Open();
        // The destination becomes ready in both cases, so a failed source must end the blit rather
        // than leave it waiting.
        ASSERT_TRUE(Pump("the blit", [&] { return GrTextureIsReady(dest); }));
        uint32_t texel;
        memcpy(&texel, GrTexFileTestData(dest)->m_bits[0], 4);
        EXPECT_EQ(texel, c.texel);
        GrTextureRelease(dest);
        GrTextureRelease(source);
    }
}

// Without a device the fill cannot make a device texture: the bits it took
// are not kept (nor freed twice), and the texture stays not ready.
TEST(GrTextureFileNoDeviceTest, AFillWithoutADeviceLosesNothingTwice) {
    // The test runs without the fixture, so it brings its own assertion catcher and archive.
    CAssertCatcher asserts;
    CGrTexFileTestArchive files;
    ASSERT_TRUE(files.Open());
    files.Store(0x220, GrTexFileTestQtex({32, 32}, 6, 29));
    CIGrTexture* texture = GrTextureCreateFromFile(GrTexFileTestName(0x220).c_str(), GR_TEXTURE_NO_LOD,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    GrTextureCompleteRead(texture);
    EXPECT_FALSE(GrTextureIsReady(texture));
    // The fill has taken the bits from the record and cleared its pointer, so the release below
    // cannot free them again.
    EXPECT_EQ(GrTexFileTestData(texture)->m_fileHighRes->m_bits, nullptr);
    // Exactly one assertion, from the attempt to make the device texture; a second would point to
    // trouble in the clean-up after it.
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>{"texture"});
    GrTextureRelease(texture);
    // Closed after the release, so no record is left that could still use the archive.
    files.Close();
}

}  // namespace
