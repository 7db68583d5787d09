#pragma once
// The texture tests' fixture for device textures: the front end on the
// driver layer of the recording Direct3D 9 backend.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputTestQueue.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"
#include "Kits/Win32/Win32TestDisplay.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cstring>

// One level of ARGB 8888 bits of one colour.
inline uint8_t** GrTexDevTestImage(ImgDims dims, uint32_t color) {
    uint8_t** bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, GR_TEXTURE_MEM_CATEGORY_BITS, MEM_ARENA_DEFAULT,
                                 false);
    auto* pixels = reinterpret_cast<uint32_t*>(bits[0]);
    for (uint32_t i = 0; i < dims.x * dims.y; ++i)
        pixels[i] = color;
    return bits;
}

// The texel (x, y) of level 0 of a device texture, read through its lock.
inline uint32_t GrTexDevTestTexel(CIGrTexture* texture, uint32_t x, uint32_t y) {
    uint32_t pitch = 0;
    const auto* row = static_cast<const uint8_t*>(GrTextureLock(texture, &pitch, nullptr, nullptr));
    if (!row)
        return 0;
    uint32_t texel = 0;
    memcpy(&texel, row + size_t(y) * pitch + size_t(x) * 4, 4);
    GrTextureUnlock(texture, 0, nullptr);
    return texel;
}

// The front end on the driver layer of the recording Direct3D 9 backend
// (or the one m_deviceBackend names), with its device made (a windowed
// 1024 x 768 back buffer).
class CGrTextureDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        if (!CWin32TestDisplay::Start())
            GTEST_SKIP() << "no virtual X server";
        m_backend = D3dSelectedBackend();
        D3dSelectBackend(m_deviceBackend);
        D3dRecordReset();
        DdiSetDriver(DxDevDriver());
        InputReset();
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CX, 1024);
        GrDevSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BACK_BUFFER_CY, 768);
        GrDevSetMode(GR_MODE_WINDOWED);
        ASSERT_TRUE(GrDevApplySettings());
        m_live = GrTextureGetLiveCount();
        D3dRecordClearLog();
    }
    void TearDown() override {
        if (!m_device)
            return;
        EXPECT_EQ(GrTextureGetLiveCount(), m_live);
        DestroyDevice();
    }
    // Ends the device and the recording backend's session, and drops what
    // its window left in the queue: the quit request of the last shown
    // window's end and the input records of its messages.
    void DestroyDevice() {
        GrDevRelease(m_device);
        m_device = nullptr;
        InputTestDrainMessages();
        DdiSetDriver(nullptr);
        DdiReleaseThread();
        EXPECT_EQ(D3dRecordLiveObjects(), 0u);
        D3dRecordReset();
        D3dSelectBackend(m_backend);
        // The device window's end leaves its quit message behind: a later
        // test's event frame would read it and close its event context.
        bool quit = false;
        while (InputPumpMessages(&quit)) {
        }
    }

    CAssertCatcher m_asserts;
    CLogCatcher m_logs;
    ED3dBackend m_backend = D3D_BACKEND_RECORD;
    ED3dBackend m_deviceBackend = D3D_BACKEND_RECORD;  // the device's; a fixture may choose another
    CIGrDevice* m_device = nullptr;
    unsigned m_live = 0;
};
