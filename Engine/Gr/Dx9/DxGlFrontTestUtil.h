#pragma once
// GL test contexts that draw: the draw state reset with a white tint and
// identity transforms, and with the front end on the driver layer, whose
// executor hands every record to the Direct3D driver until the test gives
// the front end its own test driver back.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxBuffer.h"
#include "Engine/Gr/Dx9/DxDevice.h"
#include "Engine/Gr/Dx9/DxDrawBatchTestUtil.h"
#include "Engine/Gr/Dx9/DxGlTestUtil.h"
#include "Engine/Gr/Dx9/DxState.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrTexture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class CDxGlDrawTest : public CDxGlTestContext {
protected:
    void SetUp() override {
        CDxGlTestContext::SetUp();
        if (!IsSkipped() && !HasFatalFailure())
            DxDrawTestBeginGl(&m_context);
    }
};

class CDxGlFrontTest : public CDxGlDrawTest {
protected:
    void SetUp() override {
        CDxGlDrawTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GrDevFlush();  // the front end's pending changes stay with its test driver
        m_savedDriver = DdiGetDriver();
        DdiSetDriver(DxDevDriver());
    }
    // Last in ReleaseResources: what the device made on the GL device goes
    // with it, and the front end gets its test driver back.
    void ReleaseDeviceObjects() {
        CIGrDevice* device = GrDevActive();
        GrTextureRelease(std::exchange(device->m_whiteTexture, nullptr));
        GrTextureRelease(std::exchange(device->m_noiseTexture, nullptr));
        GrBuildReleaseCachedTextures();
        GrDevFlush();
        DxDevReleaseTargetSurfaces(&m_context);  // held from a target change until a present
        DxStateRelease(&m_context);               // the shadow-map path's NULL target
        DxBufferDestroyAll(&m_context);
        DdiSetDriver(m_savedDriver);
    }

    IGrDdiDriver* m_savedDriver = nullptr;
};

// The current render target's pixels as red, green, blue bytes, top row
// first.
inline std::string DxGlReadTargetRgb(uint32_t width, uint32_t height) {
    std::vector<uint32_t> texels(size_t(width) * height);
    EXPECT_TRUE(GrDevReadPixels(GR_FORMAT_ARGB_8888, {width, height}, texels.data()));
    std::string rgb;
    for (uint32_t texel : texels)
        rgb += {char(texel >> 16), char(texel >> 8), char(texel)};
    return rgb;
}
