#include "Engine/Event/EvtGr.h"

#include "Core/Platform/Common/Platform.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Event/Evt.h"
#include "Engine/Event/EvtContext.h"
#include "Engine/Gr/Dev/GrDdiTestUtil.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevModes.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

// The front end's device on a test driver; the test keeps no reference of
// its own once the device is bound.
class EvtGrTest : public testing::Test {
protected:
    void TearDown() override { EvtSetFreeCallback(nullptr); }

    // Creates the device with a pending change of mode, so that binding
    // has settings to apply.
    static CIGrDevice* CreateDevice() {
        CIGrDevice* device = GrDevCreate(0, 0);
        if (device)
            GrDevSetMode(GR_MODE_WINDOWED);
        return device;
    }
    size_t Applies() const {
        const std::vector<uint32_t> types = m_driver.Types();
        return size_t(std::count(types.begin(), types.end(), uint32_t(GR_CMD_APPLY_CHANGES)));
    }

    CGrTestDriver m_driver;
};

TEST_F(EvtGrTest, BindingHoldsTheDeviceAndAppliesItsSettings) {
    CIGrDevice* device = CreateDevice();
    ASSERT_NE(device, nullptr);
    EvtGrSetDevice(device);
    EXPECT_EQ(Applies(), 1u);
    EXPECT_EQ(EvtGrGetDevice(), device);
    // The binding's reference keeps the device after its creator let go.
    GrDevRelease(device);
    EXPECT_TRUE(GrDeviceIsAvailable());
    {
        CAssertCatcher catcher;
        EvtGrSetDevice(device);
        EXPECT_TRUE(catcher.Saw("!s_grDevice"));
        EXPECT_EQ(Applies(), 1u);
    }
    EvtGrReleaseDevice();
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(EvtGrGetDevice(), nullptr);
}

TEST_F(EvtGrTest, MisuseAndFailedSettingsAreAssertions) {
    CAssertCatcher catcher;
    EvtGrSetDevice(nullptr);
    EXPECT_TRUE(catcher.Saw("device"));
    EvtGrReleaseDevice();
    EXPECT_TRUE(catcher.Saw("s_grDevice"));

    m_driver.SetResult(GR_CMD_APPLY_CHANGES, GR_RESULT_APPLY_FAILED);
    CIGrDevice* device = CreateDevice();
    ASSERT_NE(device, nullptr);
    EvtGrSetDevice(device);
    EXPECT_TRUE(catcher.Saw("Failed to validate Gr device"));
    EXPECT_EQ(EvtGrGetDevice(), device);  // bound all the same
    GrDevRelease(device);
    EvtGrReleaseDevice();
    EXPECT_FALSE(GrDeviceIsAvailable());
}

// The device bound on the client context thread is released when that
// context is freed.
TEST_F(EvtGrTest, TheClientContextReleasesTheDeviceWhenFreed) {
    static CEvent s_bound;
    std::thread([] {
        const char record[] = "record";
        EvtCreateClientContext(
            [](const EvtRecord*, const void*) {
                CIGrDevice* device = CreateDevice();
                if (device) {
                    EvtGrSetDevice(device);
                    GrDevRelease(device);
                }
                s_bound.Signal();
            },
            sizeof(record), record, nullptr, nullptr);
    }).join();
    ASSERT_TRUE(s_bound.Wait(60000));
    EXPECT_NE(EvtGrGetDevice(), nullptr);
    EvtQuit();
    PlatformWaitQuit();
    EvtStopClientThread();
    EvtQuitReset();
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(EvtGrGetDevice(), nullptr);
}

}  // namespace
