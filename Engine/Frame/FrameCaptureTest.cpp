/*
 * Runs the capture against a test driver that serves pixels from memory, inside a temporary
 * current folder. One test leaves out the Capture folder and expects no output; the other makes
 * it, writes two pictures and decodes the first by its bytes. The fixture enters the folder before
 * creating the device, because the capture looks up its folder relative to the current one.
 */
#include "Engine/Frame/FrameInt.h"

#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Img/ImgFmt.h"
#include "Tests/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A file that cannot be opened gives an empty vector, which the size check in the test then
// catches.
std::vector<uint8_t> ReadAll(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Runs in a folder of its own, on the test driver's device.
class FrameCaptureTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder.Path(""));
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
    }
    void TearDown() override {
        // The capture stops while the device still exists, also in tests where it never started.
        FrameCaptureStop();
        if (m_device)
            GrDevRelease(m_device);
        std::filesystem::current_path(m_previous);
    }

    CTestFolder m_folder{"FrameCapture"};
    std::filesystem::path m_previous;
    CGrTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};

TEST_F(FrameCaptureTest, WithoutTheFolderNothingIsWritten) {
    EXPECT_FALSE(FrameCaptureStart());
    // Without a successful start there are no images, so this call returns at once.
    FrameCaptureWrite();
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path("")));
}

TEST_F(FrameCaptureTest, EveryRenderWritesTheNextNumberedPicture) {
    std::vector<uint32_t> pixels(640 * 480, 0xFF000000);
    pixels[0] = 0xFF102030;  // top left
    const GrDdiSurface surface = {pixels.data(), 640 * 4, GR_FORMAT_ARGB_8888, 640, 480};
    m_driver.m_readSurface = &surface;
    std::filesystem::create_directory(m_folder.Path("Capture"));
    ASSERT_TRUE(FrameCaptureStart());
    EXPECT_EQ(640u, GrDevGetModeMetric(GR_MODE_HIDDEN, GR_METRIC_BACK_BUFFER_CX));
    EXPECT_EQ(480u, GrDevGetModeMetric(GR_MODE_HIDDEN, GR_METRIC_BACK_BUFFER_CY));
    FrameCaptureWrite();
    FrameCaptureWrite();
    const std::vector<uint8_t> first = ReadAll(m_folder.Path("Capture/00000000.bmp"));
    EXPECT_TRUE(std::filesystem::exists(m_folder.Path("Capture/00000001.bmp")));
    // A bitmap has a 14-byte file header and a 40-byte info header, 54 in all. A row takes 640 * 3
    // = 1920 bytes, a multiple of four, so no padding follows it.
    ASSERT_GE(first.size(), 54u + 640 * 480 * 3);
    EXPECT_EQ('B', first[0]);
    EXPECT_EQ('M', first[1]);
    // The start of the pixels is stored little-endian in bytes 10 to 13.
    const uint32_t offset = first[10] | first[11] << 8 | first[12] << 16 | uint32_t(first[13]) << 24;
    ASSERT_GE(first.size(), offset + 640 * 480 * 3);
    // Rows are stored bottom-up, pixels blue, green, red.
    const size_t topLeft = offset + size_t(479) * 640 * 3;
    // The top row comes last, 479 * 1920 = 919680 bytes into the pixels; 0xFF102030 loses its
    // alpha and reads 30 20 10.
    EXPECT_EQ((std::vector<uint8_t>{0x30, 0x20, 0x10}),
              std::vector<uint8_t>(first.begin() + topLeft, first.begin() + topLeft + 3));
}

}  // namespace
