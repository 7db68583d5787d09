/*
 * Lets tests of the device front end see which changes reach the driver and in what order. The
 * fixture attaches the driver, creates the device on it and clears the log; a test then drives the
 * device and compares the log, or sets the apply result to make changes fail. The driver is a
 * member of the fixture and must stay alive and attached until the device has been released.
 */
#pragma once
// A driver layer that logs what the device front end asks of it and can
// fail the application of device changes, and a fixture that creates the
// active device on it.

#include "Engine/Gr/Dev/GrDdi.h"
#include "Engine/Gr/Dev/GrDev.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Commands that a test does not look at answer GR_RESULT_OK, so creation and ordinary frames go
// through. Clear and present are logged beside the applies, which lets a test see where in a frame
// a change was sent.
class CGrModesTestDriver final : public IGrDdiDriver {
public:
    // "apply <bits in hex>" per change application; other commands by name.
    std::vector<std::string> m_log;
    // Returned by each ApplyChanges call until a test sets another value.
    uint32_t m_applyResult = GR_RESULT_OK;

    uint32_t CreateDevice(const GrCmdCreateDevice&) override { return GR_RESULT_OK; }
    uint32_t DestroyDevice() override { return GR_RESULT_OK; }
    // No immediate interface is offered by this driver.
    IGrDdi* GetDdi() override { return nullptr; }
    uint32_t SetTexture(const GrCmdSetTexture&) override { return GR_RESULT_OK; }
    uint32_t Clear(const GrCmdClear&) override { return Log("clear"); }
    uint32_t SetClipPlanes(const GrCmdSetClipPlanes&) override { return GR_RESULT_OK; }
    uint32_t DestroyWindow() override { return GR_RESULT_OK; }
    uint32_t CopySurface(const GrCmdCopySurface&) override { return GR_RESULT_OK; }
    uint32_t CopyDepth(const GrCmdCopyDepth&) override { return GR_RESULT_OK; }
    uint32_t DisableCaps(const GrCmdValue&) override { return GR_RESULT_OK; }
    uint32_t SetFog(const GrCmdSetFog&) override { return GR_RESULT_OK; }
    uint32_t QueryHardware(const GrCmdQueryHardware&) override { return GR_RESULT_OK; }
    uint32_t GetWindow(const GrCmdGetWindow&) override { return GR_RESULT_OK; }
    uint32_t Ime(const GrCmdIme&) override { return GR_RESULT_OK; }
    uint32_t SetSwitch(const GrCmdValue&) override { return GR_RESULT_OK; }
    uint32_t Minimize() override { return GR_RESULT_OK; }
    uint32_t Reset() override { return GR_RESULT_OK; }
    uint32_t SetPerfHud(const GrCmdValue&) override { return GR_RESULT_OK; }
    uint32_t SetGlobalVector(const GrCmdGlobalVector&) override { return GR_RESULT_OK; }
    uint32_t Present(const GrCmdValue&) override { return Log("present"); }
    uint32_t ReadPixels(const GrCmdReadPixels&) override { return GR_RESULT_OK; }
    uint32_t ApplyChanges(const GrCmdValue& cmd) override {
        char line[32];
        // Uppercase hex without prefix or padding: 0x1000 becomes "apply 1000" and all bits set
        // "apply FFFFFFFF". Expected strings in tests must be written the same way.
        snprintf(line, sizeof(line), "apply %X", cmd.value);
        // Logged before the result is returned, so an attempt that is made to fail leaves a line
        // as well.
        m_log.emplace_back(line);
        return m_applyResult;
    }
    uint32_t SetRenderTargets(const GrCmdSetRenderTargets&) override { return GR_RESULT_OK; }
    uint32_t SetViewport(const GrCmdSetViewport&) override { return GR_RESULT_OK; }
    uint32_t DrawBatch(const GrCmdDrawBatch&) override { return GR_RESULT_OK; }
    bool SkipsDrawing() override { return false; }
    uint32_t GetAdapterInfo(const GrCmdGetAdapterInfo&) override { return GR_RESULT_OK; }
    uint32_t GetDisplayMode(const GrCmdGetDisplayMode&) override { return GR_RESULT_OK; }
    void ReleaseId(uint32_t, int32_t) override {}
    uint32_t UpdatePerfGraph(const GrCmdPerfGraph&) override { return GR_RESULT_OK; }
    uint32_t CheckShader(const GrCmdCheckShader&) override { return GR_RESULT_OK; }

private:
    // Records a command by name and reports success, so the caller can return its result directly.
    uint32_t Log(const char* what) {
        m_log.emplace_back(what);
        return GR_RESULT_OK;
    }
};

// The active device on the logging driver, with the change bits pending
// since construction applied and the log emptied.
class GrModesTestDevice : public testing::Test {
protected:
    void SetUp() override {
        DdiSetDriver(&m_driver);
        m_device = GrDevCreate(0, 0);
        ASSERT_NE(m_device, nullptr);
        // Construction leaves change bits pending. Left unapplied, they would turn up in the first
        // apply of the test and mix with the bits it expects.
        ASSERT_TRUE(GrDevApplySettings());
        m_driver.m_log.clear();
    }
    void TearDown() override {
        // Release comes first, while the driver is still attached; the driver is then detached
        // before the fixture destroys it.
        GrDevRelease(m_device);
        DdiSetDriver(nullptr);
    }

    // The attached driver is this very object, so tests can read its log and change its result
    // during a run.
    CGrModesTestDriver m_driver;
    CIGrDevice* m_device = nullptr;
};
