#pragma once
// The post-process manager on the recording backend: a device whose
// capability bits and video memory the test chooses, and a manager that
// every test leaves shut down with its own hooks.

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Gr/GrMaterialTestUtil.h"
#include "Engine/PostProc/PostProc.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Kits/D3d9/D3d9RecordTestUtil.h"

#include <gtest/gtest.h>

// Render targets, non-power-of-two textures, depth textures, shadow maps.
inline constexpr uint32_t kPostTestCaps = 0x100000 | 0x2000 | 0x8 | 0x400000;
inline constexpr uint32_t kPostTestMemory = 0x2000000;

class CPostProcTest : public CGrMaterialTest {
protected:
    void SetUp() override {
        CGrMaterialTest::SetUp();
        if (!m_device)
            return;
        SetDevice(kPostTestCaps, kPostTestMemory);
        PostProcResetScreenEffects();
        m_hooks = PostProcGetHooks();
    }
    void TearDown() override {
        if (m_device) {
            PostProcShutdown();
            PostProcSetHooks(m_hooks);
            PostProcSetActiveMask(0);
        }
        CGrMaterialTest::TearDown();
    }

    static void SetDevice(uint32_t caps, uint32_t memory) {
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_DEVICE_CAPS, caps, false);
        GrDevSetModeMetricRaw(GR_MODE_WINDOWED, GR_METRIC_VIDEO_MEMORY, memory, false);
    }

    PostProcHooks m_hooks = {};  // the manager's own, given back at the end
};
