/*
 * Runs the texture module on a recording Direct3D 9 backend and checks three things: texels read
 * back, calls logged by the backend, and the asserts and messages caught by the fixture. Refused
 * device calls are set up with D3dRecordFailCall just before the call under test. Binds are
 * queued, so the tests call GrDevFlush before they look at the call log. Tests release the handles
 * they create. The white and noise textures stay with the device, so tests that cause them to be
 * made raise m_live by as many.
 */
#include "Engine/Gr/GrTexture.h"

#include "Core/Common/Random.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrTextureInt.h"
#include "Engine/Gr/GrTextureTestUtil.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgSize.h"
#include "Engine/Input/Input.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A one-level ARGB 8888 device texture of one colour.
CIGrTexture* GrTexDevTestTexture(ImgDims dims, uint32_t color) {
    // The image goes in with GR_TEXTURE_TRANSFER_OWNERSHIP and is not freed here; the caller has
    // just the returned handle to release.
    return GrTextureCreate(GrTexDevTestImage(dims, color), GR_FORMAT_ARGB_8888, dims, 1,
                           GR_TEXTURE_DISABLE_MIP_MAPPING | GR_TEXTURE_TRANSFER_OWNERSHIP, GR_TEXTURE_MEM_CATEGORY,
                           MEM_ARENA_DEFAULT);
}

class GrTextureDeviceTest : public CGrTextureDeviceTest {};

// The target is created as 64 x 32 but must report the 1024 x 768 screen, both when asked for its
// render size and as the device's current target. A plain target of the same size keeps 64 x 32.
TEST_F(GrTextureDeviceTest, ScreenSizedTargetReportsTheScreen) {
    CIGrTexture* target = GrTextureCreateRenderTarget({64, 32}, GR_TEXTURE_MEM_CATEGORY, GR_FORMAT_ARGB_8888,
                                                      GR_TEXTURE_SCREEN_SIZED, false);
    ASSERT_NE(target, nullptr);
    EXPECT_FALSE(GrTextureIsPlaceholder(target));
    EXPECT_EQ(GrTextureGetRenderDims(target, {1024, 768}), (ImgDims{1024, 768}));
    GrDevSetRenderTarget(target, false);
    EXPECT_EQ(GrDevGetTargetSize().width, 1024u);
    EXPECT_EQ(GrDevGetTargetSize().height, 768u);
    // Takes the target off the device before its handle is released below.
    GrDevSetRenderTarget(nullptr, true);
    CIGrTexture* plain = GrTextureCreateRenderTargetRgb({64, 32}, true);
    EXPECT_EQ(GrTextureGetRenderDims(plain, {1024, 768}), (ImgDims{64, 32}));
    GrTextureRelease(plain);
    GrTextureRelease(target);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureDeviceTest, DeviceLockGivesTheTexelsOrNullWhenRefused) {
    CIGrTexture* texture = GrTexDevTestTexture({8, 8}, 0xFF123456);
    EXPECT_EQ(GrTexDevTestTexel(texture, 7, 7), 0xFF123456u);
    // Set after the texel has been read back, so that the refused LockRect is the one made by the
    // GrTextureLock below.
    D3dRecordFailCall("LockRect", D3DERR_INVALIDCALL);
    int released = 0;
    uint32_t pitch = 0;
    EXPECT_EQ(GrTextureLock(texture, &pitch, [](void* c) -> uint32_t { return ++*static_cast<int*>(c); },
                            &released),
              nullptr);
    // No release callback was left behind.
    EXPECT_EQ(GrTextureEndLockById(GrTextureGetDdiId(texture)), 0u);
    // The callback increments this counter each time it runs, so zero proves that neither the
    // refused lock nor the end of lock by id called it.
    EXPECT_EQ(released, 0);
    GrTextureRelease(texture);
}

TEST_F(GrTextureDeviceTest, BlitCopiesTheClippedRectangleAndLogsOneOutside) {
    CIGrTexture* source = GrTexDevTestTexture({8, 8}, 0xFF00FF00);
    CIGrTexture* dest = GrTexDevTestTexture({8, 8}, 0xFF0000FF);
    // An 8 x 8 source placed at (4, 4) of an 8 x 8 texture is cut to 4 x 4: texels 4 to 7 change
    // on both axes and (3, 3) keeps its old colour.
    GrTextureBlitDevice(dest, source, {4, 4}, {0, 0, 8, 8}, 0, 0);
    EXPECT_EQ(GrTexDevTestTexel(dest, 3, 3), 0xFF0000FFu);
    EXPECT_EQ(GrTexDevTestTexel(dest, 4, 4), 0xFF00FF00u);
    EXPECT_EQ(GrTexDevTestTexel(dest, 7, 7), 0xFF00FF00u);
    // The rectangle starts at 8, one past the last source texel, so nothing is left after clipping
    // and the texture must stay as it was.
    GrTextureBlitDevice(dest, source, {0, 0}, {8, 8, 12, 12}, 0, 0);
    EXPECT_TRUE(m_logs.Saw(LOG_SEVERITY_ERROR, u"BlitDeviceTexture(): Rectangle entirely outside bounds"));
    EXPECT_EQ(GrTexDevTestTexel(dest, 0, 0), 0xFF0000FFu);
    GrTextureRelease(dest);
    GrTextureRelease(source);
}

TEST_F(GrTextureDeviceTest, ClonesCarryThePixelsBetweenCpuAndDevice) {
    CIGrTexture* device = GrTexDevTestTexture({8, 4}, 0xFF203040);
    CIGrTexture* cpu = GrTextureClone(device, GR_TEXTURE_CPU_ONLY, GR_TEXTURE_MEM_CATEGORY);
    ASSERT_NE(cpu, nullptr);
    // A CPU-only clone has no device texture of its own, so it counts as a placeholder even though
    // its pixels are complete.
    EXPECT_TRUE(GrTextureIsPlaceholder(cpu));
    uint32_t texel = 0;
    // Rows are 8 texels of 4 bytes, so offset 4 * 8 * 3 = 96 is the first texel of row 3, the last
    // row.
    memcpy(&texel, GrTexture2dDataOf(cpu)->m_bits[0] + 4 * 8 * 3, 4);
    EXPECT_EQ(texel, 0xFF203040u);
    CIGrTexture* back = GrTextureClone(cpu, 0, GR_TEXTURE_MEM_CATEGORY);
    EXPECT_EQ(GrTexDevTestTexel(back, 7, 3), 0xFF203040u);
    CIGrTexture* copy = GrTextureClone(device, 0, GR_TEXTURE_MEM_CATEGORY);
    EXPECT_EQ(GrTexDevTestTexel(copy, 5, 2), 0xFF203040u);
    for (CIGrTexture* texture : {device, cpu, back, copy})
        GrTextureRelease(texture);
    EXPECT_EQ(m_asserts.Texts(), std::vector<std::string>{});
}

TEST_F(GrTextureDeviceTest, TargetTheDeviceCannotMakeShowsAPlaceholder) {
    // With CreateTexture refused, the caller still gets a handle: it is ready and shows the
    // placeholder.
    D3dRecordFailCall("CreateTexture", D3DERR_OUTOFVIDEOMEMORY, 2);
    CIGrTexture* target = GrTextureCreateRenderTargetRgb({64, 64}, false);
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(GrTextureIsPlaceholder(target));
    EXPECT_TRUE(GrTextureIsReady(target));
    GrTextureRelease(target);
}

TEST_F(GrTextureDeviceTest, WhiteAndNoiseTexturesAreMadeOnceAndBoundToStageThree) {
    GrDevSetWhiteTexture();
    // The repeated call must neither make a second texture nor send a second SetTexture.
    GrDevSetWhiteTexture();
    GrDevSetNoiseTexture();
    GrDevFlush();
    // Slot 3 is pixel sampler 12; the second white bind was dropped.
    EXPECT_EQ(D3dRecordTestCallsIf([](const std::string& line) { return line.find("SetTexture(12") != std::string::npos; })
                  .size(),
              2u);
    // One white and one noise texture have been added. Both outlive the test, so the expected
    // count goes up too.
    EXPECT_EQ(GrTextureGetLiveCount(), m_live + 2);
    m_live += 2;
}

// A texture freed while its bind waits in the queue is never bound: the
// record unbinds the sampler instead.
TEST_F(GrTextureDeviceTest, ATextureFreedWhileItsBindIsQueuedIsNeverBound) {
    struct Case {
        void (*bind)(const CIGrTexture*, uint32_t);
        uint32_t stage;
        const char* sampler;  // the call's start as the recording backend logs it
    };
    // Each bind function numbers its stages differently from the device: pixel stage 2 is sampler
    // 11, vertex stage 0 is sampler 260 (D3DVERTEXTEXTURESAMPLER3) and global stage 1 is sampler
    // 9.
    const Case cases[] = {
        {GrDevSetTexture, 2, "SetTexture(11, "},
        {GrDevSetVertexTexture, 0, "SetTexture(260, "},
        {GrDevSetGlobalTexture, 1, "SetTexture(9, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sampler);
        const std::string call = std::string(".") + c.sampler;
        const auto onSampler = [&call](const std::string& line) { return line.find(call) != std::string::npos; };
        // A first texture is really bound, so that the sampler holds something and the later
        // unbinding is a change that reaches the device.
        CIGrTexture* bound = GrTexDevTestTexture({8, 8}, 0xFF102030);
        c.bind(bound, c.stage);
        GrDevFlush();
        ASSERT_EQ(D3dRecordTestCallsIf(onSampler).size(), 1u);
        D3dRecordClearLog();

        CIGrTexture* queued = GrTexDevTestTexture({8, 8}, 0xFF405060);
        c.bind(queued, c.stage);
        // Drops the one handle while the bind is still in the queue; the flush must then log a
        // null bind in its place.
        GrTextureRelease(queued);
        GrDevFlush();
        EXPECT_EQ(D3dRecordTestCallsIf(onSampler), std::vector<std::string>{std::string(c.sampler) + "null) -> D3D_OK"});
        GrTextureRelease(bound);
        // Leaves the sampler empty and the log clear for the next case.
        c.bind(nullptr, c.stage);
        GrDevFlush();
        D3dRecordClearLog();
    }
}

TEST_F(GrTextureDeviceTest, NoiseTextureHoldsTheGeneratorsLowBytes) {
    GrDevSetNoiseTexture();
    m_live += 1;
    std::vector<std::string> creates = D3dRecordTestCallsIf(
        [](const std::string& line) { return line.find(".CreateTexture(") != std::string::npos; });
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_NE(creates[0].find("CreateTexture(256, 256, 1, 0x0, D3DFMT_L8, D3DPOOL_MANAGED)"), std::string::npos)
        << creates[0];
    CIGrTexture* noise = GrDevActive()->m_noiseTexture;
    uint32_t pitch = 0;
    const auto* texels = static_cast<const uint8_t*>(GrTextureLock(noise, &pitch, nullptr, nullptr));
    ASSERT_NE(texels, nullptr);
    // Same seed as the noise texture's generator. Values are drawn in texel order, so the loops
    // must go row by row; the first two rows, 512 texels, are compared by their low bytes.
    CRandom random(1234567);
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 256; ++x)
            ASSERT_EQ(texels[size_t(y) * pitch + x], uint8_t(random.GetUnsigned())) << x << ", " << y;
    GrTextureUnlock(noise, 0, nullptr);
}

}  // namespace
