/*
 * Checks render targets and state blocks of a window-less device by reading pixels back. The
 * fixture makes a device for each test and releases it in TearDown. The tests pick a target, clear
 * it and compare what Read returns, where an empty vector stands for a failed read.
 */
#include "Engine/GrSeam/GrSeam.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

class GrDeviceTest : public ::testing::Test {
protected:
    void TearDown() override { HandleRelease(m_device); }

    // The current target's pixels, or empty when it cannot be read.
    std::vector<uint32_t> Read(uint32_t width, uint32_t height) {
        // The fill value makes a read that succeeds without writing every pixel fail the
        // comparison.
        std::vector<uint32_t> pixels(size_t(width) * height, 0xDEADBEEF);
        if (!m_device->ReadRenderTarget(GR_FORMAT_ARGB8888, width, height, pixels.data()))
            pixels.clear();
        return pixels;
    }

    IGrDevice* m_device = GrDevCreate(1, 0);
};

TEST_F(GrDeviceTest, RenderTargetsLiveInMemory) {
    ASSERT_NE(m_device, nullptr);
    // Format 0 and a zero width must both be refused with null.
    EXPECT_EQ(m_device->CreateRenderTarget(4, 2, 0), nullptr);
    EXPECT_EQ(m_device->CreateRenderTarget(0, 2, GR_FORMAT_ARGB8888), nullptr);
    GrTexture* texture = m_device->CreateRenderTarget(4, 2, GR_FORMAT_ARGB8888);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 4u);
    EXPECT_EQ(texture->height, 2u);
    // A window-less device has no back buffer to read.
    EXPECT_TRUE(Read(4, 2).empty());

    m_device->SetRenderTexture(texture, false);
    EXPECT_EQ(Read(4, 2), std::vector<uint32_t>(8, 0));
    // Passes the same value as the colour clear below, so a depth clear that touched the colours
    // would show.
    m_device->Clear(GR_CLEAR_DEPTH, 0x11223344);
    EXPECT_EQ(Read(4, 2), std::vector<uint32_t>(8, 0));
    m_device->Clear(GR_CLEAR_COLOR, 0x11223344);
    EXPECT_EQ(Read(4, 2), std::vector<uint32_t>(8, 0x11223344));
    // A smaller read takes the top-left corner, rows packed.
    EXPECT_EQ(Read(3, 1), std::vector<uint32_t>(3, 0x11223344));
    // Five columns do not fit a target four wide, so the read fails instead of being clipped.
    EXPECT_TRUE(Read(5, 2).empty());

    m_device->SetRenderTexture(nullptr, false);
    EXPECT_TRUE(Read(4, 2).empty());
    m_device->ReleaseTexture(texture);
}

TEST_F(GrDeviceTest, StateRecordRestoresTheTarget) {
    ASSERT_NE(m_device, nullptr);
    GrTexture* first = m_device->CreateRenderTarget(1, 1, GR_FORMAT_ARGB8888);
    GrTexture* second = m_device->CreateRenderTarget(1, 1, GR_FORMAT_ARGB8888);
    GrStateBlock* block = m_device->CreateStateBlock();
    ASSERT_NE(block, nullptr);
    m_device->SetRenderTexture(first, false);
    m_device->CaptureState(block);
    m_device->SetRenderTexture(second, false);
    m_device->Clear(GR_CLEAR_COLOR, 2);
    // The block was captured with first as the target, so this switches back from second and the
    // clear to 1 lands on first; second must still hold 2.
    m_device->ApplyState(block);
    m_device->Clear(GR_CLEAR_COLOR, 1);
    EXPECT_EQ(Read(1, 1), std::vector<uint32_t>{1});
    m_device->SetRenderTexture(second, false);
    EXPECT_EQ(Read(1, 1), std::vector<uint32_t>{2});
    // Releasing the current target leaves none.
    m_device->ReleaseTexture(second);
    EXPECT_TRUE(Read(1, 1).empty());
    m_device->ReleaseStateBlock(block);
    m_device->ReleaseTexture(first);
}

}  // namespace
