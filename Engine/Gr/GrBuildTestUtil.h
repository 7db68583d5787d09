#pragma once
// The builder tests' fixture: the texture tests' device, with the cached
// colour textures let go before it ends.

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Engine/Gr/GrTextureTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

class CGrBuildTest : public CGrTextureDeviceTest {
protected:
    void TearDown() override {
        if (m_device)
            GrBuildReleaseCachedTextures();
        CGrTextureDeviceTest::TearDown();
        InputTestDrainMessages();
    }
};

// The rows of a device level, packed; empty when it cannot be locked.
inline std::vector<uint8_t> GrBuildTestLevel(const CIGrTexture* texture, unsigned level, size_t rowBytes,
                                             unsigned rows) {
    GrDdiTexture* device = GrTextureGetDeviceTexture(texture);
    GrDdiLock lock = {};
    if (!DdiTextureLock(device, level, &lock) || !lock.bits)
        return {};
    std::vector<uint8_t> bytes(rowBytes * rows);
    for (unsigned row = 0; row < rows; ++row)
        memcpy(&bytes[row * rowBytes], static_cast<const uint8_t*>(lock.bits) + size_t(row) * lock.pitch, rowBytes);
    DdiTextureUnlock(device, level);
    return bytes;
}

// The checkerboard's level of side n: 16 x 16 squares, white where the
// square's column and row differ in parity.
inline std::vector<uint8_t> GrBuildTestChecker(unsigned side) {
    std::vector<uint8_t> bytes;
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side; ++x)
            bytes.insert(bytes.end(), 4, ((x / 16) % 2 != (y / 16) % 2) ? 0xFF : 0x00);
    return bytes;
}

// A 512 x 512 checkerboard of the format with its ten levels, each read
// back as the board.
inline void GrBuildTestExpectChecker(const CIGrTexture* texture, unsigned format) {
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GrTexFileTestDims(texture), (ImgDims{512, 512}));
    EXPECT_EQ(GrTextureGetFormat(texture), format);
    ASSERT_EQ(GrTexFileTestLevels(texture), 10u);
    for (unsigned level = 0; level < 10; ++level) {
        SCOPED_TRACE(level);
        const unsigned side = 512 >> level;
        EXPECT_EQ(GrBuildTestLevel(texture, level, side * 4, side), GrBuildTestChecker(side));
    }
}
