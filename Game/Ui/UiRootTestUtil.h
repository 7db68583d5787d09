#pragma once
// The root frame's tests: the dialog controls' fixture with a view context
// of test modules (its scene kind is what the root frame reads), keys and
// game controls pressed with modifiers, broadcasts, command-line flags and
// a cinematic context whose current scene the test holds, and on request
// an empty archive for the art the scenes load and the recording device
// with the UI material cache for their materials.

#include "Engine/Frame/FrameKey.h"
#include "Engine/Gr/GrTextureFileTestUtil.h"
#include "Game/Cinematic/Cli/CinCliContext.h"
#include "Game/Cinematic/Cli/CinCliScene.h"
#include "Game/Net/GcTrans.h"
#include "Game/Param/Param.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManagerTestUtil.h"
#include "Game/Ui/UiRoot.h"
#include "Game/View/ViewTestUtil.h"
#include "Services/Cmd/Cmd.h"

#include <array>
#include <numeric>
#include <string>
#include <vector>

// A cinema scene that records what its user asks of it, with a listener
// list of one; its flags are the cinema scene's own.
class CUiTestCinemaScene final : public CinematicClient::ICinemaScene {
public:
    void Resume() override { m_calls.push_back("resume"); }
    void JumpToLine(uint32_t) override { m_calls.push_back("jump"); }
    void Skip() override { m_calls.push_back("skip"); }
    void NextLine() override { m_calls.push_back("next"); }
    void TogglePause() override { m_calls.push_back("pause"); }
    void PreviousLine() override { m_calls.push_back("previous"); }
    void RestartLines() override { m_calls.push_back("restart"); }
    bool IsLimited() const override { return m_flags & CinematicClient::CINEMA_SCENE_FLAG_LIMITED; }
    uint32_t GetLineCount() const override { return 0; }
    void AddNotify(CinematicClient::ICinematicNotify* notify) override { m_notify = notify; }
    void RemoveNotify(CinematicClient::ICinematicNotify* notify) override {
        if (m_notify == notify)
            m_notify = nullptr;
    }
    bool GetFlagNoPrompt() const override { return m_flags & CinematicClient::CINEMA_SCENE_FLAG_NO_PROMPT; }
    bool GetFlagAltPrompt() const override { return m_flags & CinematicClient::CINEMA_SCENE_FLAG_ALT_PROMPT; }

    uint32_t m_flags = 0;
    CinematicClient::ICinematicNotify* m_notify = nullptr;
    std::vector<std::string> m_calls;
};

// A cinematic context whose playing cinematic the test holds; it plays
// nothing else.
class CUiTestCinematics final : public CinematicClient::IContext {
public:
    CinematicClient::ICinemaScene* GetPlayingCinematic() override { return m_scene; }
    void SetEnabled(bool) override {}
    bool IsEnabled() override { return true; }
    void StopAll() override {}
    void StartPending() override {}
    void PlayFile(const char16_t*, uint32_t, float, uint32_t, bool, bool) override {}
    void PlayDef(const Content::ICinematicDef*, float, uint32_t, bool, bool) override {}
    void Preload(uint32_t, uint32_t) override {}
    void OnTestCommand(const char16_t*) override {}
    void Advance(float) override {}

    CinematicClient::ICinemaScene* m_scene = nullptr;
};

class CUiRootTestBase : public CCtlDialogTestBase {
protected:
    void SetUp() override {
        if (m_withDevice) {
            ASSERT_TRUE(m_device.Open());
        }
        CCtlDialogTestBase::SetUp();
        if (m_withDevice)
            UiMaterialCache()->Startup();
        else
            MmRenderManagerSetRendererCreate(CMmTestRenderers::Create);  // the compass's map
        if (m_withArchive) {
            ASSERT_TRUE(m_files.Open());
        }
        m_savedFps = EvtGetFrameRateLimit();
        ViewContextCreateWith(VIEW_CONTEXT_DEFAULT, m_viewModules.Get());
        CinCliContextSet(&m_cinematics);
    }
    void TearDown() override {
        if (FrameIsValid(m_root))
            FrameDestroy(m_root);
        CinCliContextSet(nullptr);
        ViewContextDestroy();
        EvtSetFrameRateLimit(m_savedFps);
        std::array<uint32_t, FRAME_KEYS> identity;
        std::iota(identity.begin(), identity.end(), 0u);
        FrameSetKeyRemap(FRAME_KEYS, identity.data());
        ParamReset();
        CmdSetProcessCommandLine(nullptr);
        GcTransShutdown();  // requests the scenes queued
        MmRenderManagerSetRendererCreate(nullptr);
        CCtlDialogTestBase::TearDown();
        if (m_withDevice)
            UiMaterialCache()->Shutdown();
        if (m_withArchive)
            m_files.Close();
        m_device.Close();
    }

    // The root frame, made as the UI manager makes it, in a scene kind.
    uint32_t MakeRoot(uint32_t sceneKind = VIEW_CHAR_SELECT) {
        SetScene(sceneKind);
        m_root = FrameCreate(0, 0, 0, UiRootFrameProc, nullptr);
        return m_root;
    }
    // The view's scene kind, without the broadcast that the view's frame
    // system would send.
    static void SetScene(uint32_t sceneKind) { ViewContextGetDefault()->SetView(sceneKind); }
    // The frame system's broadcast of the view's.
    template <class T>
    static void Broadcast(uint32_t msgId, T payload) {
        FrameBroadcastMsg(msgId, &payload, nullptr);
    }
    static void Broadcast(uint32_t msgId) { FrameBroadcastMsg(msgId, nullptr, nullptr); }
    // The scene change as the view announces it.
    static void ChangeScene(uint32_t sceneKind) {
        SetScene(sceneKind);
        Broadcast(UI_ROOT_MSG_SCENE_CHANGED, sceneKind);
    }
    // A key (below FRAME_KEYS) or a game control, pressed with the
    // modifiers: a control comes from a spare key remapped to it.
    static void PressCode(uint32_t code, uint32_t modifiers = 0) {
        uint32_t key = code;
        if (code >= FRAME_KEYS) {
            key = kSpareKey;
            std::array<uint32_t, FRAME_KEYS> table;
            FrameGetKeyRemap(FRAME_KEYS, table.data());
            table[key] = code;
            FrameSetKeyRemap(FRAME_KEYS, table.data());
        }
        KeyEvent(EVENT_KEY_DOWN, key, modifiers);
        KeyEvent(EVENT_KEY_UP, key, modifiers);
    }
    // The process's command line, as the program's arguments.
    void SetArgs(std::vector<const char*> args) {
        m_args.assign(args.begin(), args.end());
        m_argv.clear();
        for (std::string& arg : m_args)
            m_argv.push_back(arg.data());
        m_argv.push_back(nullptr);
        ParamReset();
        ParamSetProcessArgs(int(m_args.size()), m_argv.data());
        ParamInit();
    }
    uint32_t Child(uint32_t childCode) const { return FrameGetChild(m_root, childCode); }

    CViewTestModules m_viewModules;
    CUiTestCinematics m_cinematics;
    // Fixtures whose scenes make edit boxes and window buttons set these in
    // their constructor: the art comes from an empty archive, the materials
    // from the recording device with the UI material cache.
    bool m_withArchive = false;
    bool m_withDevice = false;
    CGrTexFileTestArchive m_files;
    CCtlDialogTestDevice m_device;
    uint32_t m_root = 0;

private:
    static constexpr uint32_t kSpareKey = 100;

    static void KeyEvent(uint32_t id, uint32_t key, uint32_t modifiers) {
        const EvtOsKeyPayload payload{key, 0, 0, modifiers};
        uint32_t stop = 0;
        const EvtRecord record{EVT_FLAG_LIVE, id, sizeof(payload), &stop, nullptr};
        FrameOnKeyEvent(&record, &payload);
    }

    uint32_t m_savedFps = 0;
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};
