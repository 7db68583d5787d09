#pragma once
// The game controls' picture tests: the controls' capture-mode harness
// with an immediate decoder, the UI material cache and a screen frame to
// build on; expected pictures in Game/Ui/Controls/Pictures.

#include "Engine/Controls/CtlReplayTestUtil.h"
#include "Engine/Controls/CtlTextBtnTestUtil.h"
#include "Engine/Gr/Dev/GrDevice.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTexture.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/QueuedFile/QueuedFile.h"
#include "Services/SerialLoader/SerialLoader.h"

#include <chrono>
#include <string>
#include <thread>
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
    // Loads the files asked for until ten checks in a row find nothing
    // pending (within ten seconds of checks), as the device's present does
    // between the client's frames.
    static void WaitForArt() {
        unsigned quiet = 0;
        for (int check = 0; check < 1000 && quiet < 10; ++check) {
            SerialLoaderPumpNotifications(0);
            GrDevActive()->m_fileQueue->Poll();
            GrMaterialAdvanceFileLoads();
            GrTextureCheckPending();
            const bool pending = GrTextureGetPendingCount() || GrMaterialFileGetPendingCount();
            quiet = pending ? 0 : quiet + 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(pending ? 10 : 1));
        }
        EXPECT_GE(quiet, 10u) << "the art did not all load";
    }
    static std::string GamePicture(const char* name) {
        return std::string(KX_SOURCE_DIR) + "/Game/Ui/Controls/Pictures/" + name + ".ppm";
    }

    CCtlTextTestDecoder m_decoder;
    bool m_cacheStarted = false;
    uint32_t m_screen = 0;
};
