/*
 * Exercises textures that live in main memory, without a device: sharing of data between handles,
 * locks, ownership of the bits passed in, level generation, flags, cloning, saving and the level
 * of detail settings. The tests build images with one known colour per level and then look at the
 * texture's data directly, so a pixel's colour tells which level it came from. The fixture
 * compares the count of live textures before and after a test, and catches asserts and log lines
 * so that expected failures can be checked by their text. The level of detail settings are global,
 * so the test that changes them puts the minimum dimension and threshold back.
 */
#include "Engine/Gr/GrTexture.h"

#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// An ARGB 8888 image whose levels are filled with one colour each.
uint8_t** GrTexTestImage(ImgDims dims, unsigned levels, const uint32_t* colors) {
    // The caller owns the result and either frees it with ImgMemFree or hands it over with
    // GR_TEXTURE_TRANSFER_OWNERSHIP. colors needs at least levels entries.
    uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT,
                                 false);
    for (unsigned level = 0; level < levels; ++level) {
        const ImgDims size = ImgLevelDims(dims, level);
        auto* pixels = reinterpret_cast<uint32_t*>(bits[level]);
        // Fills the level as one run of 32-bit pixels, with no padding between rows. For 8 x 8 the
        // levels take 64, 16, 4 and 1 pixels.
        for (uint32_t i = 0; i < size.x * size.y; ++i)
            pixels[i] = colors[level];
    }
    return bits;
}

// Reads only the first pixel of the level, which is enough for levels of one colour. The texture
// must have its bits in memory and level must be below m_levels.
uint32_t GrTexTestPixel(const CIGrTexture* texture, unsigned level) {
    const CIGrTexture2dData* data = GrTexture2dDataOf(texture);
    uint32_t pixel = 0;
    memcpy(&pixel, data->m_bits[level], sizeof(pixel));
    return pixel;
}

// A lock release callback that counts its calls in the int behind context. The 7 is an arbitrary
// result that the lock test expects to get back from GrTextureEndLockById.
uint32_t GrTexTestRelease(void* context) {
    ++*static_cast<int*>(context);
    return 7;
}

class GrTextureCpuTest : public testing::Test {
protected:
    void SetUp() override { m_liveAtStart = GrTextureGetLiveCount(); }
    // A test that leaves texture data unreleased fails here, even if its own checks pass.
    void TearDown() override { EXPECT_EQ(GrTextureGetLiveCount(), m_liveAtStart); }

    CAssertCatcher m_asserts;
    CLogCatcher m_logs;
    unsigned m_liveAtStart = 0;
};

TEST_F(GrTextureCpuTest, TwoHandlesShareOneDataUntilTheLastGoes) {
    CIGrTexture* first = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {8, 8}, 1,
                                                 GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING, GR_TEXTURE_MEM_CATEGORY,
                                                 MEM_ARENA_DEFAULT);
    ASSERT_NE(first, nullptr);
    CIGrTexture* second = GrTextureHandleCreate(first->Data(), false);
    // The new handle gets its reference here, and the release of second below drops it.
    GrTextureAddRef(second);
    EXPECT_TRUE(GrTextureSameData(first, second));
    // Taken with both handles alive. Releasing the first must leave it unchanged, and releasing
    // the second must lower it by one, because the count follows the data.
    const unsigned live = GrTextureGetLiveCount();
    GrTextureRelease(first);
    EXPECT_EQ(GrTextureGetLiveCount(), live);
    EXPECT_TRUE(GrTextureIsReady(second));
    GrTextureRelease(second);
    EXPECT_EQ(GrTextureGetLiveCount(), live - 1);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureCpuTest, ASecondSharedHandleAsserts) {
    CIGrTexture* texture = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {8, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // True registers the handle as the data's read-only texture, a place that holds one handle at
    // a time.
    CIGrTexture* shared = GrTextureHandleCreate(texture->Data(), true);
    GrTextureAddRef(shared);
    EXPECT_EQ(texture->Data()->ReadOnlyTexture(), shared);
    // The place is taken, so this asserts, but a handle still comes back and has to be released
    // like the others.
    CIGrTexture* again = GrTextureHandleCreate(texture->Data(), true);
    GrTextureAddRef(again);
    EXPECT_TRUE(m_asserts.Saw("!m_readOnlyTexture"));
    GrTextureRelease(again);
    GrTextureRelease(shared);
    // The data outlives its shared handle here, so it must have dropped its pointer to that
    // handle.
    EXPECT_EQ(texture->Data()->ReadOnlyTexture(), nullptr);
    GrTextureRelease(texture);
}

TEST_F(GrTextureCpuTest, DimsOfATextureNotReadyAreZero) {
    CIGrTexture* texture = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {16, 8}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Starts at {1, 1}, so both results below must have been written by the call, also the zeros
    // of the failing one.
    ImgDims dims = {1, 1};
    EXPECT_TRUE(GrTextureGetDims(texture, &dims));
    EXPECT_EQ(dims, (ImgDims{16, 8}));
    GrTextureSetReady(texture, false);
    EXPECT_FALSE(GrTextureGetDims(texture, &dims));
    EXPECT_EQ(dims, (ImgDims{0, 0}));
    GrTextureRelease(texture);
}

TEST_F(GrTextureCpuTest, CpuLockAnswersTheFirstLevelAndEndLockRunsTheCallbackOnce) {
    CIGrTexture* texture = GrTextureCreateEmptyCpu(GR_FORMAT_ARGB_8888, {8, 4}, 0, GR_TEXTURE_CPU_ONLY, GR_TEXTURE_MEM_CATEGORY,
                                                   MEM_ARENA_DEFAULT);
    int released = 0;
    uint32_t pitch = 0;
    void* pixels = GrTextureLock(texture, &pitch, GrTexTestRelease, &released);
    EXPECT_EQ(pixels, GrTexture2dDataOf(texture)->m_bits[0]);
    // 8 pixels of 4 bytes each make a row of 32 bytes.
    EXPECT_EQ(pitch, 32u);
    // The lock is ended through the texture's id rather than its handle, and the callback's result
    // is passed on.
    EXPECT_EQ(GrTextureEndLockById(GrTextureGetDdiId(texture)), 7u);
    // The first end used up the callback, so the second has nothing to run and answers 0.
    EXPECT_EQ(GrTextureEndLockById(GrTextureGetDdiId(texture)), 0u);
    EXPECT_EQ(released, 1);
    GrTextureRelease(texture);
}

TEST_F(GrTextureCpuTest, EndLockOfAnUnknownIdLogsAndAsserts) {
    // An id that no texture is expected to have. The call must still return, with 0, after the
    // assert and the log line.
    EXPECT_EQ(GrTextureEndLockById(0x7FFF), 0u);
    EXPECT_TRUE(m_asserts.Saw("ptr"));
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Dereferenced id object of type 11 is null.\n"));
}

TEST_F(GrTextureCpuTest, SmallImagesNeedOneLevel) {
    const uint32_t colors[2] = {0xFF102030, 0xFF405060};
    // The two cases differ only in the level count: a 2 x 2 image is accepted with one level and
    // refused with two.
    struct Case {
        unsigned levels;
        bool made;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.levels);
        // Drops the asserts of the case before, so that Saw below speaks for this case alone.
        m_asserts.Clear();
        uint8_t** bits = GrTexTestImage({2, 2}, c.levels, colors);
        CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {2, 2}, c.levels,
                                               GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING,
                                               GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
        EXPECT_EQ(texture != nullptr, c.made);
        EXPECT_EQ(m_asserts.Saw("!CIGrTexture2dData::CheckDimsError(dims) || levels == 1"), !c.made);
        // In the refused case texture is null here. The bits were not handed over, so the test
        // frees them in both cases.
        GrTextureRelease(texture);
        ImgMemFree(bits);
    }
}

TEST_F(GrTextureCpuTest, TransferredBitsAreAdoptedOrCopiedAndFreed) {
    const uint32_t colors[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    // The total is compared with this at the end, which shows that both handed-over images were
    // freed, though the test never frees them itself.
    const int64_t before = ImgMemGetTotalBytes();
    // Adoptable: the layout of the texture's one level.
    uint8_t** adopted = GrTexTestImage({8, 8}, 1, colors);
    CIGrTexture* first = GrTextureCreate(adopted, GR_FORMAT_ARGB_8888, {8, 8}, 1,
                                         GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING |
                                             GR_TEXTURE_TRANSFER_OWNERSHIP,
                                         GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // The same pointer means that the texture took the allocation itself and made no copy.
    EXPECT_EQ(GrTexture2dDataOf(first)->m_bits, adopted);
    // The flag describes the call, not the texture, so it is not kept.
    EXPECT_EQ(GrTextureGetFlags(first) & GR_TEXTURE_TRANSFER_OWNERSHIP, 0u);
    // Not adoptable: four levels given for a one-level texture.
    uint8_t** copied = GrTexTestImage({8, 8}, 4, colors);
    // Counts the adopted image and the four levels about to be handed over. Creating the second
    // texture replaces those 64 + 16 + 4 + 1 = 85 pixels by 64, so the total must fall.
    const int64_t withCopied = ImgMemGetTotalBytes();
    CIGrTexture* second = GrTextureCreate(copied, GR_FORMAT_ARGB_8888, {8, 8}, 4,
                                          GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING |
                                              GR_TEXTURE_TRANSFER_OWNERSHIP,
                                          GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    const CIGrTexture2dData* data = GrTexture2dDataOf(second);
    EXPECT_NE(data->m_bits, copied);
    EXPECT_EQ(data->m_levels, 1u);
    EXPECT_EQ(GrTexTestPixel(second, 0), colors[0]);
    EXPECT_LT(ImgMemGetTotalBytes(), withCopied);
    GrTextureRelease(first);
    GrTextureRelease(second);
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GrTextureCpuTest, MissingLevelsAreGeneratedFromTheLastOneGiven) {
    const uint32_t colors[2] = {0xFF204060, 0xFF806040};
    uint8_t** bits = GrTexTestImage({8, 8}, 2, colors);
    CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {8, 8}, 2, GR_TEXTURE_CPU_ONLY,
                                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Ownership was not transferred, so the texture has its own copy and the source can go before
    // the checks.
    ImgMemFree(bits);
    const CIGrTexture2dData* data = GrTexture2dDataOf(texture);
    ASSERT_EQ(data->m_levels, ImgCalcLevelCount(GR_FORMAT_ARGB_8888, {8, 8}));
    // 8 x 8 halves to 4 x 4, 2 x 2 and 1 x 1, which makes four levels with the top one.
    ASSERT_EQ(data->m_levels, 4u);
    EXPECT_EQ(GrTexTestPixel(texture, 0), colors[0]);
    EXPECT_EQ(GrTexTestPixel(texture, 1), colors[1]);
    // Levels 2 and 3 were not given. They show the colour of level 1, where generation from the
    // top level would have given colors[0].
    EXPECT_EQ(GrTexTestPixel(texture, 2), colors[1]);
    EXPECT_EQ(GrTexTestPixel(texture, 3), colors[1]);
    GrTextureRelease(texture);
}

TEST_F(GrTextureCpuTest, CursorOfTheWrongSizeIsLoggedAndLeftEmpty) {
    const uint32_t colors[1] = {0xFFFFFFFF};
    const int64_t before = ImgMemGetTotalBytes();
    uint8_t** bits = GrTexTestImage({16, 16}, 1, colors);
    CIGrTexture* texture =
        GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {16, 16}, 1, GR_TEXTURE_CURSOR | GR_TEXTURE_TRANSFER_OWNERSHIP,
                        GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // A wrong size does not make creation fail: the handle exists but is not ready and has no
    // bits, so callers cannot go by null alone.
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"Cursor dimensions must be 32x32"));
    EXPECT_FALSE(GrTextureIsReady(texture));
    EXPECT_EQ(GrTexture2dDataOf(texture)->m_bits, nullptr);
    // The handed-over bits were not kept.
    EXPECT_EQ(ImgMemGetTotalBytes(), before);
    GrTextureRelease(texture);
}

// Covers the flags that imply others. Cursor, render target, depth and disabled mip mapping all
// end up with full resolution, and the first three also turn mip mapping off. Ownership transfer
// is removed, and the vertex flag passes through unchanged.
TEST_F(GrTextureCpuTest, FlagsAreAdjustedAtConstruction) {
    struct Case {
        uint32_t flags;
        uint32_t stored;
    };
    const Case cases[] = {
        {GR_TEXTURE_TRANSFER_OWNERSHIP | GR_TEXTURE_CPU_ONLY, GR_TEXTURE_CPU_ONLY},
        {GR_TEXTURE_CURSOR, GR_TEXTURE_CURSOR | GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FULL_RES},
        {DDI_TEXTURE_RENDER_TARGET, DDI_TEXTURE_RENDER_TARGET | GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FULL_RES},
        {DDI_TEXTURE_DEPTH, DDI_TEXTURE_DEPTH | GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FULL_RES},
        {GR_TEXTURE_DISABLE_MIP_MAPPING, GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_FULL_RES},
        {GR_TEXTURE_VERTEX, GR_TEXTURE_VERTEX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CIGrTexture2dData::ConvertTo2dDataFlags(c.flags), c.stored) << std::hex << c.flags;
}

TEST_F(GrTextureCpuTest, CloneOfACpuTextureCopiesTheTopLevel) {
    const uint32_t colors[4] = {0xFF0A0B0C, 0xFF0D0E0F, 0xFF101112, 0xFF131415};
    uint8_t** bits = GrTexTestImage({8, 8}, 4, colors);
    CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {8, 8}, 4, GR_TEXTURE_CPU_ONLY,
                                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ImgMemFree(bits);
    CIGrTexture* copy = GrTextureClone(texture, GR_TEXTURE_CPU_ONLY, GR_TEXTURE_MEM_CATEGORY);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(GrTextureSameData(texture, copy));
    // The source has four levels, the copy only the top one.
    EXPECT_EQ(GrTexture2dDataOf(copy)->m_levels, 1u);
    EXPECT_EQ(GrTexTestPixel(copy, 0), colors[0]);
    // The clone was asked for with GR_TEXTURE_CPU_ONLY alone; GR_TEXTURE_FORCE_MIP_LEVELS is added
    // by the cloning.
    EXPECT_EQ(GrTextureGetFlags(copy), GR_TEXTURE_CPU_ONLY | GR_TEXTURE_FORCE_MIP_LEVELS);
    GrTextureRelease(copy);
    GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Count(), 0u);
}

TEST_F(GrTextureCpuTest, DestroyCallbackSeesTheHandleAndItsValue) {
    CIGrTexture* texture = GrTextureCreateEmptyCpu(GR_FORMAT_A_8, {4, 4}, 1, GR_TEXTURE_DISABLE_MIP_MAPPING,
                                                   GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // Static, because a lambda passed as a plain function pointer cannot capture locals.
    static CIGrTexture* s_seen = nullptr;
    static uintptr_t s_value = 0;
    GrTextureSetDestroyCallback(
        texture,
        [](CIGrTexture* t, uintptr_t value) {
            s_seen = t;
            s_value = value;
        },
        42);
    GrTextureRelease(texture);
    // The texture is gone by now, so the pointer is only compared and not followed.
    EXPECT_EQ(s_seen, texture);
    EXPECT_EQ(s_value, 42u);
}

TEST_F(GrTextureCpuTest, SavedBitsDecodeToTheSamePixels) {
    const uint32_t colors[1] = {0xFF336699};
    uint8_t** bits = GrTexTestImage({8, 8}, 1, colors);
    CIGrTexture* texture = GrTextureCreate(bits, GR_FORMAT_ARGB_8888, {8, 8}, 1,
                                           GR_TEXTURE_CPU_ONLY | GR_TEXTURE_DISABLE_MIP_MAPPING |
                                               GR_TEXTURE_TRANSFER_OWNERSHIP,
                                           GR_TEXTURE_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    // A writable array, since mkdtemp replaces the trailing X characters in place with the name it
    // made.
    char folder[] = "/tmp/GrTextureTestXXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string path = std::string(folder) + "/saved.dds";
    // Widens the path byte by byte to UTF-16, which is right only while the path is plain ASCII.
    EXPECT_TRUE(GrTextureSaveToFile(texture, std::u16string(path.begin(), path.end()).c_str()));
    // Released before the file is read, so the pixels checked below can only come from the file.
    GrTextureRelease(texture);
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    uint8_t** decoded = nullptr;
    // Starts as GR_FORMATS, not the format expected below, so the check proves that the decoder
    // set it.
    unsigned format = GR_FORMATS;
    ImgDims dims = {0, 0};
    unsigned levels = 0;
    ASSERT_TRUE(GrImageDecodeDefault(uint32_t(bytes.size()), bytes.data(), &decoded, &format, &dims, &levels));
    EXPECT_EQ(format, unsigned(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(dims, (ImgDims{8, 8}));
    uint32_t pixel = 0;
    memcpy(&pixel, decoded[0], sizeof(pixel));
    EXPECT_EQ(pixel, colors[0]);
    GrImageFree(decoded);
    // The file goes first, because remove deletes a folder only when it is empty.
    std::remove(path.c_str());
    std::remove(folder);
}

TEST_F(GrTextureCpuTest, LevelOfDetailSettingsFollowTheStartUpAndTheQuality) {
    // Kept to restore the settings at the end of the test, as they outlast it.
    const uint32_t minDim = GrTextureGetMinDimension();
    const float threshold = GrTextureGetLodThreshold();
    GrTextureSetMinDimension(4096, INFINITY);
    EXPECT_EQ(GrTextureGetMinDimension(), 4096u);
    EXPECT_EQ(GrTextureGetLodThreshold(), INFINITY);
    GrTextureSetMinDimension(128, 1080.0f);
    // A threshold of 0 or less keeps the last one.
    GrTextureSetMinDimension(256, 0.0f);
    EXPECT_EQ(GrTextureGetLodThreshold(), 1080.0f);
    IGrTextureSetQuality(2);
    // The quality scales the threshold: 1080 becomes 4320, four times as much, at quality 2.
    EXPECT_EQ(GrTextureGetLodThreshold(), 4320.0f);
    IGrTextureSetQuality(0);
    // 100 is not a power of two, which the minimum dimension has to be.
    GrTextureSetMinDimension(100, 0.0f);
    EXPECT_TRUE(m_asserts.Saw("MathIsPow2(minTextureDim)"));
    GrTex2dSetOption(1);
    EXPECT_TRUE(GrTextureIsLodEnabled());
    GrTex2dSetOption(0);
    EXPECT_EQ(GrTex2dGetOption(), 0u);
    // Runs after the checks, which are EXPECT and not ASSERT, so a failed one does not skip the
    // restoring.
    GrTextureSetMinDimension(minDim, threshold);
}

}  // namespace
