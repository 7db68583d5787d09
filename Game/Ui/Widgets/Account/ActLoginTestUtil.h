#pragma once
// The account widgets' tests: the root frame's fixture (frames, a view
// context of test modules, the command line) with a user data folder of
// the test's own, typing into the focus, game-pad presses, and the login
// panel made as the login scene makes it.

#include "Core/Platform/Common/Env.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Event/EvtOs.h"
#include "Engine/Frame/FrameInt.h"
#include "Game/Pref/PrefKeys.h"
#include "Game/Ui/UiRootTestUtil.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/Account/ActLoginKey.h"

#include <filesystem>
#include <string>

// The player's typing into a frame, which takes the focus first.
inline void ActTestType(uint32_t frameId, const std::u16string& text) {
    FrameSetFocus(frameId);
    for (const char16_t unit : text) {
        const EvtOsKeyPayload payload{unit, 0, 0, 0};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, EVENT_CHAR, sizeof(payload), &stop, nullptr};
        FrameOnCharEvent(&record, &payload);
    }
}

// A game-pad button's press and release.
inline void ActTestPadPress(uint32_t button) {
    for (const uint32_t id : {uint32_t(EVENT_OS_PAD_DOWN), uint32_t(EVENT_OS_PAD_UP)}) {
        const EvtOsPadPayload payload{0, button, id == EVENT_OS_PAD_DOWN ? 1.0f : 0.0f};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
        FrameOnPadEvent(&record, &payload);
    }
}

class CActLoginTestBase : public CUiRootTestBase {
protected:
    CActLoginTestBase() {
        m_withArchive = true;
        m_withDevice = true;
    }
    void SetUp() override {
        CUiRootTestBase::SetUp();
        PlatformGetUserDataPath(ENV_MAX_PATH, m_savedDataPath);
        m_folder = std::filesystem::temp_directory_path() /
                   ("kx-login-" + std::to_string(getpid()) + "-" +
                    testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        ASSERT_TRUE(PlatformSetUserDataPath(m_folder.u16string().c_str()));
        ActChromaKeyForget();
    }
    void TearDown() override {
        ActChromaKeyForget();
        PlatformSetUserDataPath(m_savedDataPath);
        std::filesystem::remove_all(m_folder);
        CUiRootTestBase::TearDown();
    }

    // The panel as the login scene makes it: the page of a dialog frame.
    uint32_t MakePanel() {
        m_dialog = CtlDialogCreate(m_parent, FRAME_STYLE_SIZE_TO_PARENT, 3, 0, ActLoginProc, nullptr);
        FrameSetPosAndSize(m_dialog, {100, 100}, {0, 0});
        m_panel = CtlDialogGetPage(m_dialog);
        Advance();
        return m_panel;
    }
    uint32_t Part(uint32_t childCode) const { return FrameGetChild(m_panel, childCode); }
    // Whether the focus is that child or inside it (an edit box's edit).
    bool Focused(uint32_t childCode) const {
        const uint32_t focus = FrameGetFocus();
        return focus && (focus == Part(childCode) || FrameIsAncestor(Part(childCode), focus));
    }
    bool Enabled(uint32_t childCode) const { return FrameIsEnabled(Part(childCode)); }
    bool Checked(uint32_t childCode) const { return CtlBtnIsChecked(Part(childCode)); }
    std::u16string Text(uint32_t childCode) const {
        TFArray<char16_t> text;
        CtlEditGetTextArray(Part(childCode), &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }
    // The player's typing into that child.
    void TypeInto(uint32_t childCode, const std::u16string& text) const { ActTestType(Part(childCode), text); }
    // A remembered credential as the view keeps it.
    static void Remember(const char16_t* credential) {
        PrefSetFlagInternal(PREF_FLAG_EMAIL_ADDRESS, 1);
        PrefSetFlagInternal(PREF_FLAG_PASSWORD, 1);
        PrefSetStringInternal(PREF_STRING_LONG_TERM_LOGIN_SESSION, credential);
    }

    std::filesystem::path m_folder;
    uint32_t m_dialog = 0;
    uint32_t m_panel = 0;

private:
    char16_t m_savedDataPath[ENV_MAX_PATH] = {};
};
