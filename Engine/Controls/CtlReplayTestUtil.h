#pragma once
// The capture-mode harness for the controls' picture tests: expected
// pictures in Engine/Controls/Pictures, and a font manager without a glyph
// cache from an earlier device at the start (the harness shuts it down at
// the end).

#include "Engine/Font/FontMgr.h"
#include "Engine/Frame/FrameReplayTestUtil.h"

#include <string>

class CCtlReplayTest : public CFrameReplayTest {
protected:
    void SetUp() override {
        FontMgrGetContext()->Shutdown();
        CFrameReplayTest::SetUp();
    }
    static std::string Picture(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Engine/Controls/Pictures/" + name + ".ppm";
    }
};
