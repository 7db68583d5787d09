#include "Engine/Event/EvtGr.h"

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/GrSeam/GrSeam.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Counts its references and its settings; fails the settings on request.
class CEvtGrTestDevice : public IGrDevice {
public:
    void AddRef() override { ++m_refs; }
    void Release() override {
        --m_refs;
        ++m_releases;
    }
    bool EnumMode(uint32_t, GrDisplayMode*) override { return false; }
    uint32_t GetMode() override { return GR_MODE_WINDOWED; }
    void SetMode(uint32_t) override {}
    uint32_t GetModeMetric(uint32_t, uint32_t) override { return 0; }
    void SetModeMetric(uint32_t, uint32_t, uint32_t) override {}
    uint32_t GetMetric(uint32_t) override { return 0; }
    bool ApplySettings() override {
        ++m_applied;
        return m_settingsValid;
    }
    void MinimizeWindow() override {}
    void SetWindowTitle(const char16_t*) override {}
    void SetRenderTarget(uint32_t) override {}
    void Clear(uint32_t, uint32_t) override {}
    void Flush() override {}
    void Present() override {}
    float GetStereoScale() override { return 0; }

    std::atomic<int> m_refs{1};
    std::atomic<int> m_releases{0};
    std::atomic<int> m_applied{0};
    bool m_settingsValid = true;
};

TEST(EvtGrTest, BindingTakesAReferenceAndAppliesTheSettings) {
    CEvtGrTestDevice device;
    EvtGrSetDevice(&device);
    EXPECT_EQ(device.m_refs.load(), 2);
    EXPECT_EQ(device.m_applied.load(), 1);
    EXPECT_EQ(EvtGrGetDevice(), &device);
    {
        CAssertCatcher catcher;
        CEvtGrTestDevice second;
        EvtGrSetDevice(&second);
        EXPECT_TRUE(catcher.Saw("!s_grDevice"));
        EXPECT_EQ(second.m_refs.load(), 1);
        EXPECT_EQ(EvtGrGetDevice(), &device);
    }
    EvtGrReleaseDevice();
    EXPECT_EQ(device.m_refs.load(), 1);
    EXPECT_EQ(EvtGrGetDevice(), nullptr);
    EvtSetFreeCallback(nullptr);
}

TEST(EvtGrTest, MisuseIsAnAssertion) {
    CAssertCatcher catcher;
    EvtGrSetDevice(nullptr);
    EXPECT_TRUE(catcher.Saw("device"));
    EvtGrReleaseDevice();
    EXPECT_TRUE(catcher.Saw("s_grDevice"));

    CEvtGrTestDevice invalid;
    invalid.m_settingsValid = false;
    EvtGrSetDevice(&invalid);
    EXPECT_TRUE(catcher.Saw("Failed to validate Gr device"));
    EXPECT_EQ(EvtGrGetDevice(), &invalid);  // bound all the same
    EvtGrReleaseDevice();
    EXPECT_EQ(invalid.m_refs.load(), 1);
    EvtSetFreeCallback(nullptr);
}

// The device bound on the client context thread is released when that
// context is freed.
TEST(EvtGrTest, TheClientContextReleasesTheDeviceWhenFreed) {
    static CEvtGrTestDevice s_device;
    static CEvent s_bound;
    std::thread([] {
        const char record[] = "record";
        EvtCreateClientContext(
            [](const EvtRecord*, const void*) {
                EvtGrSetDevice(&s_device);
                s_bound.Signal();
            },
            sizeof(record), record, nullptr, nullptr);
    }).join();
    ASSERT_TRUE(s_bound.Wait(60000));
    EXPECT_EQ(s_device.m_refs.load(), 2);
    EXPECT_EQ(s_device.m_releases.load(), 0);
    EvtQuit();
    PlatformWaitQuit();
    EvtStopClientThread();
    EvtQuitReset();
    EXPECT_EQ(s_device.m_releases.load(), 1);
    EXPECT_EQ(s_device.m_refs.load(), 1);
    EXPECT_EQ(EvtGrGetDevice(), nullptr);
}

}  // namespace
