#pragma once
// The morph region on a device: the device's capability mask faked so that
// the region chooses the level the test names, and helpers to read what the
// region published.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrBuildTestUtil.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/MorphRegion/MorphRegion.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

using MorphTestValues = std::array<float, 4>;

class CMorphRegionDeviceTest : public CGrBuildTest {
protected:
    void SetUp() override {
        CGrBuildTest::SetUp();
        if (!m_device)
            return;
        MorphQualityForget();
        // The passes draw with the device's white texture in the stage,
        // which lives as long as the device.
        GrDevSetWhiteTexture();
        GrDevFlush();
        m_live = GrTextureGetLiveCount();
    }
    void TearDown() override {
        m_region.reset();
        GrModelFlushFrees();
        MorphQualityForget();
        CGrBuildTest::TearDown();
    }

    // A region made under a capability mask (every mode's) and a shader
    // quality.
    NMap::CMorphRegion* Create(uint32_t caps, uint32_t shaderQuality = 3) {
        GrDevSetMetricAllModes(GR_METRIC_DEVICE_CAPS, caps, false);
        GrDevSetMetricAllModes(GR_METRIC_SHADER_QUALITY, shaderQuality, false);
        m_region.reset(static_cast<NMap::CMorphRegion*>(MorphRegionCreate(nullptr, nullptr, nullptr)));
        return m_region.get();
    }

    // What global slot 0 holds: the device texture's driver-layer id.
    static int32_t PublishedTextureId() { return GrDevActive()->m_globalTextures[MORPH_GLOBAL_TEXTURE_SLOT]; }
    static std::optional<MorphTestValues> GlobalConstant(uint32_t token) {
        uint32_t count = 0;
        const DxConstEntry* entries = DxGetGlobalConstants(&count);
        for (uint32_t i = 0; i < count; ++i)
            if (entries[i].token == token)
                return MorphTestValues{entries[i].values[0], entries[i].values[1], entries[i].values[2],
                                       entries[i].values[3]};
        return std::nullopt;
    }

    std::unique_ptr<NMap::CMorphRegion> m_region;
};
