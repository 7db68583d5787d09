#pragma once
// The capture-mode harness for a creation step: the UI with the small
// creation content set, a creation record of a human male warrior and the
// scene's stand-in, and the step's picture against the expected one.

#include "Game/Ui/Controls/CtlReplayGameTestUtil.h"
#include "Game/Ui/Widgets/CharCreate/CharCreateMadLibTestUtil.h"
#include "Tests/AssertCatcher.h"
#include "Tests/TestPicture.h"

#include <string>

class CCharCreateCaptureGlTest : public CCtlReplayGameTest {
protected:
    void ReleaseResources() override {
        CcContextGet()->End();
        CCtlReplayGameTest::ReleaseResources();
    }

    // Starts the game with the content and the record; false when the
    // content does not load.
    bool BeginHumanWarrior() {
        StartGame();
        m_packs.Write(CharCreateTestSource());
        if (!ContentLoadContent(0, nullptr))
            return false;
        RandomSeed(3);
        // The set has no creation configurations: the record begins without a preset.
        CAssertCatcher noConfig;
        CcContextGet()->Begin();
        CcContextGet()->SetRace(CHAR_RACE_HUMAN);
        CcContextGet()->SetSex(CHAR_SEX_MALE);
        CcContextGet()->SetProfession(CHAR_PROFESSION_WARRIOR);
        return true;
    }

    // The step of the procedure with the child code over the whole UI.
    uint32_t MakeStep(FFrameProc proc, uint32_t code) {
        const uint32_t step =
            FrameCreate(m_screen, CHAR_CREATE_STEP_STYLE, code, proc, static_cast<Ui::ICharCreateSceneNotify*>(&m_scene));
        if (step)
            FrameSetRect(step, {0, 0, 1024, 768});
        return step;
    }

    // Runs the replay and compares its picture with Pictures/<name>.ppm.
    bool CaptureMatches(const char* name) {
        RunReplay();
        const std::string picture = Capture(1);
        const std::string expected =
            std::string(KX_SOURCE_DIR) + "/Game/Ui/Widgets/CharCreate/Pictures/" + name + ".ppm";
        return !picture.empty() &&
               TestComparePicture(expected, FRAME_REPLAY_TEST_WIDTH, FRAME_REPLAY_TEST_HEIGHT, picture, 4, 16);
    }

    CContentTestPacks m_packs;
    CCharCreateTestScene m_scene;
};
