#pragma once
// The game controls' picture tests: the controls' capture-mode harness
// with an immediate decoder, the UI material cache and a screen frame to
// build on; expected pictures in Game/Ui/Controls/Pictures.

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <string>
#include <vector>

class CCtlReplayGameTest : public CCtlReplayTest {
protected:
    void ReleaseResources() override {
        if (m_cacheStarted)
            TextSetDecoder(nullptr);
        StopReplay();
        if (m_cacheStarted)
            UiMaterialCache()->Shutdown();
        CCtlReplayTest::ReleaseResources();
    }
    // Replays the script's advances (two without input unless given) once
    // the test has built its frames on m_screen.
    void StartGame(const std::vector<FrameReplayTestStep>& script = {{}, {}}) {
        StartReplay(FrameReplayTestRecord(script));
        m_decoder.m_atOnce = true;
        TextSetDecoder(&m_decoder);
        UiMaterialCache()->Startup();
        m_cacheStarted = true;
        m_screen = FrameCreate(0, 0, 0, FrameDefProc, nullptr);
    }
    static std::string GamePicture(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Controls/Pictures/" + name + ".ppm";
    }

    CCtlTextTestDecoder m_decoder;
    bool m_cacheStarted = false;
    uint32_t m_screen = 0;
};
