#pragma once
// The frame log's tests: the frame system on the recording device, in the
// font manager's built-in font, one frame over the screen for the test's
// frames, and the log's lines caught.

#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameInt.h"
#include "Engine/Frame/FrameLog.h"

#include "Engine/Frame/FrameDeviceTestUtil.h"
#include "Tests/LogCatcher.h"

#include <string>
#include <vector>

class CFrameLogTest : public CFrameDeviceTest {
protected:
    void SetUp() override {
        CFrameDeviceTest::SetUp();
        if (m_device)
            m_screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    }
    // Drawn frames: the frame system's step, the paint pass and the log's
    // look after each.
    static void DrawFrames(uint32_t times) {
        for (uint32_t i = 0; i < times; ++i) {
            FrameSystemAdvance(0.01f, 0.01f, 0.01f);
            FrameContentPaint(1, 2);
            FrameLogRendered();
        }
    }
    // The frame log's lines so far, without their "Frame log: ".
    std::vector<std::u16string> Logged() const {
        std::vector<std::u16string> lines;
        for (const std::u16string& text : m_log.Texts(LOG_SEVERITY_DEBUG))
            if (text.starts_with(u"Frame log: "))
                lines.push_back(text.substr(11));
        return lines;
    }

    // The tests' frames stand in one frame over the screen.
    uint32_t m_screen = 0;
    CLogCatcher m_log;
};
