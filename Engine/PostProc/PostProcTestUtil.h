#pragma once
// The post-process manager on the recording backend: a device whose
// capability bits and video memory the test chooses, and a manager that
// every test leaves shut down.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/Dx9/DxShaderConst.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <vector>

// Render targets, non-power-of-two textures, depth textures, shadow maps.
inline constexpr uint32_t kPostTestCaps = 0x100000 | 0x2000 | 0x8 | 0x400000;
inline constexpr uint32_t kPostTestMemory = 0x2000000;

// The slots in the order the set creates them.
inline constexpr uint32_t kPostTestCreationOrder[] = {1, 2, 3, 4, 10, 9, 19, 21, 5, 6};

// Starts the manager and answers the backend's name of each slot's surface
// ("tex21.L0"), read from the creations of the start-up.
inline std::map<uint32_t, std::string> PostProcTestStartNamed(CIGrDevice* device) {
    D3dRecordClearLog();
    PostProcStartup(device);
    const std::vector<std::string> created = D3dRecordTestLines("CreateTexture(");
    std::map<uint32_t, std::string> names;
    for (size_t i = 0; i < created.size() && i < std::size(kPostTestCreationOrder); ++i)
        names[kPostTestCreationOrder[i]] = created[i].substr(created[i].rfind(' ') + 1) + ".L0";
    return names;
}

// The global shader constant of the token as the device holds it; empty
// when it was never set.
inline std::vector<float> PostProcTestConstant(uint32_t token) {
    uint32_t count = 0;
    const DxConstEntry* entries = DxGetGlobalConstants(&count);
    for (uint32_t i = 0; i < count; ++i)
        if (entries[i].token == token)
            return std::vector<float>(entries[i].values, entries[i].values + 4);
    return {};
}

class CPostProcTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            return;
        SetDevice(kPostTestCaps, kPostTestMemory);
        PostProcResetScreenEffects();
    }
    void TearDown() override {
        if (m_device) {
            PostProcShutdown();
            PostProcSetHooks({});
            PostProcSetActiveMask(0);
        }
        CGrMaterialTest::TearDown();
    }

    static void SetDevice(uint32_t caps, uint32_t memory) {
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_DEVICE_CAPS, caps, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_VIDEO_MEMORY, memory, false);
    }
};
