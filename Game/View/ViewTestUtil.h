/*
 * Gives the view test doubles for its neighbour modules, most of which append a short name to one
 * shared list, so that a test can compare the order of a frame step's calls as strings.
 * CViewTestModules owns the list and the modules, and Get packs pointers to them into the
 * structure the view takes. Where order alone is not enough, a double keeps call arguments in
 * public members or answers a query from a public field that the test sets. The clock and the
 * message boxes are plain functions, so their state lives in inline globals that outlast any one
 * set of modules.
 */
#pragma once
// Test stand-ins of the view's modules that log the calls of a frame step,
// and a fake clock.

#include "Game/Agent/AgViewTestDoubles.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Tests/TestAudioContext.h"
#include "Game/Content/Content.h"
#include "Game/Char/Cli/ChCliServicesTestUtil.h"
#include "Engine/Frame/FrameSystemTestUtil.h"
#include "Engine/Gr/Dev/GrDevModes.h"
#include "Engine/Model/Model.h"
#include "Game/Seams/Gameplay.h"
#include "Engine/Gr/GrRenderer.h"
#include "Tests/TestMapService.h"
#include "Game/Mission/MissionTestUtil.h"
#include "Game/Movement/MvTestUtil.h"
#include "Game/Social/SocialTestUtil.h"
#include "Game/Ui/UiTestUtil.h"
#include "Engine/Font/FontMgrTestUtil.h"
#include "Game/View/ViewContext.h"
#include "Services/Url/Url.h"

#include <string>
#include <vector>

using ViewCallLog = std::vector<std::string>;

// The clock the view reads.
inline uint32_t s_viewFakeNow;
// Time stands still until a test writes s_viewFakeNow, so repeated reads within one step agree.
inline uint32_t ViewFakeClock() {
    return s_viewFakeNow;
}

// One box the view asked for. Only the text and the URL id are kept; the other two strings are
// dropped.
struct ViewTestMessageBox {
    std::u16string text;
    unsigned urlId;
};
// Grows for the whole run of the program: a test that counts boxes has to clear it first, or it
// also sees those of earlier tests.
inline std::vector<ViewTestMessageBox> s_viewTestBoxes;
// A free function because the view takes a plain function here. The text is copied into a string,
// so the caller's buffer may go away afterwards, but it must not be null.
inline void ViewTestShowMessageBox(const char16_t*, const char16_t* text, const char16_t*,
                                   unsigned urlId) {
    s_viewTestBoxes.push_back({text, urlId});
}

// Derives from the real renderer. The update and sync overrides only log and do none of the base's
// work, while PostProcSetup still runs the base.
class CViewLogRenderer : public CGrRenderer {
public:
    explicit CViewLogRenderer(ViewCallLog* log) : m_log(log) {}
    void ModelTextureLodUpdate(const Vec3&) override { m_log->push_back("TextureLod"); }
    void Tex2dUpdate() override { m_log->push_back("Tex2dUpdate"); }
    void ModelBoundsStartUpdate() override { m_log->push_back("BoundsStart"); }
    void ModelBoundsSync() override { m_log->push_back("BoundsSync"); }
    void CloudSync() override { m_log->push_back("CloudSync"); }
    // Post-processing reads the device's capabilities when it is set up:
    // kept for each set-up.
    void PostProcSetup() override {
        // Read before the base set-up runs, so the entry is the value in force when that set-up
        // began. Two set-ups leave two entries, which lets a test see a change of capabilities
        // between them.
        setupCaps.push_back(GrDevGetMetric(GR_METRIC_DEVICE_CAPS));
        CGrRenderer::PostProcSetup();
    }

    std::vector<uint32_t> setupCaps;

private:
    // Borrowed, as in every logging double here: the list must outlive the module.
    ViewCallLog* m_log;
};

// Logs the frame system's steps. Broadcast messages go to a list of their own, so they do not
// disturb a comparison of the call order.
class CViewLogFrame : public CTestFrameSystem {
public:
    explicit CViewLogFrame(ViewCallLog* log) : m_log(log) {}
    void Advance(float, float, float) override { m_log->push_back("Frame"); }
    void RenderUi() override { m_log->push_back("RenderUi"); }
    void TextAdvance(uint32_t) override { m_log->push_back("Text"); }
    void TextAdvanceEnd() override { m_log->push_back("TextEnd"); }
    // Keeps the id only; the payload and its size are dropped.
    void BroadcastMsg(uint32_t id, const void*, uint32_t) override { messages.push_back(id); }

    std::vector<uint32_t> messages;

private:
    ViewCallLog* m_log;
};

// A model service without models: it logs its frame step and its label pass, and accepts set-up
// and shutdown silently.
class CViewLogModel : public Model::IService {
public:
    explicit CViewLogModel(ViewCallLog* log) : m_log(log) {}
    void Advance(uint32_t, float, float) override { m_log->push_back("Model"); }
    // Both counts are 0, so the loaded count equals the total and no model ever looks outstanding.
    uint32_t GetTotalCount() override { return 0; }
    uint32_t GetLoadedCount() override { return 0; }
    void WindInit() override {}
    void AnimationInit() override {}
    void Shutdown() override {}
    void DrawDebugLabels() override { m_log->push_back("ModelLabels"); }

private:
    ViewCallLog* m_log;
};

class CViewLogMap : public CTestMapService {
public:
    explicit CViewLogMap(ViewCallLog* log) : m_log(log) {}
    bool IsMapCreated() override { return created; }
    void AdvanceCollision(float) override { m_log->push_back("Collide"); }

    // The test's switch for whether a map exists. Nothing here changes it, so the view sees no map
    // until a test sets it.
    bool created = false;

private:
    ViewCallLog* m_log;
};

class CViewLogAudio : public CTestAudioContext {
public:
    explicit CViewLogAudio(ViewCallLog* log) : m_log(log) {}
    // Logs in place of the base's update and gives the same answer each time.
    uint32_t Update() override {
        m_log->push_back("Audio");
        return 1;
    }

private:
    ViewCallLog* m_log;
};

// The cinema's own context, with its frame and interface-pass calls logged.
class CViewLogCinema : public CCinTestContext {
public:
    explicit CViewLogCinema(ViewCallLog* log) : m_log(log) {}
    void Update(float elapsed) override {
        // Logged before the base runs, so anything the base's update causes to be logged comes
        // after this entry.
        m_log->push_back("Cinema");
        CCinTestContext::Update(elapsed);
    }
    void Render(uint32_t pass) override {
        // Logged as "Overlay" and without the pass number, which keeps it distinct from the world
        // view's "Render" entries.
        m_log->push_back("Overlay");
        CCinTestContext::Render(pass);
    }

private:
    ViewCallLog* m_log;
};

// Splits what it sees: steps and render passes go into the shared log, while camera steps,
// projection windows and the camera mode are kept as values for a test to read.
class CViewLogWorldView : public CAgTestWorldView {
public:
    explicit CViewLogWorldView(ViewCallLog* log) : m_log(log) {}
    void Advance(float, float) override { m_log->push_back("WorldView"); }
    // Not in the call log: a test of the order will not notice this call and has to look at
    // cameraSteps.
    void CameraStep(float frameTime) override { cameraSteps.push_back(frameTime); }
    void Render(float frameTime, uint32_t pass) override {
        // The pass number is part of the entry, so pass 2 logs "Render2" and the passes of one
        // frame can be told apart. The frame time is dropped.
        m_log->push_back("Render" + std::to_string(pass));
    }
    void SetProjectionWindow(float x0, float y0, float x1, float y1) override {
        // One inner vector for each call, in the order x0, y0, x1, y1.
        windows.push_back({x0, y0, x1, y1});
    }
    // Only the latest mode is kept. As the field starts at 0, a call with mode 0 looks the same as
    // no call.
    void SetCameraMode(uint32_t mode) override { cameraMode = mode; }

    std::vector<float> cameraSteps;
    std::vector<std::vector<float>> windows;
    uint32_t cameraMode = 0;

private:
    ViewCallLog* m_log;
};

class CViewLogAgents : public CAgTestAgents {
public:
    explicit CViewLogAgents(ViewCallLog* log) : m_log(log) {}
    void ViewAdvance(float) override { m_log->push_back("AgentView"); }
    void SelectAdvance(float) override { m_log->push_back("AgentSelect"); }
    uint32_t GetCaptureTiles() override { return tiles; }

    // The answer to GetCaptureTiles, for a test to set; 0 until then.
    uint32_t tiles = 0;

private:
    ViewCallLog* m_log;
};

// No content: no map has a type or a definition.
class CViewNoContent : public Content::IServices {
public:
    bool LoadContent(const uint8_t*, uint32_t) override { return false; }
    uint32_t MapGetType(uint32_t) override { return CONTENT_MAP_TYPE_NONE; }
    bool HasMapDef(uint32_t) override { return false; }
    bool LoadMapContent(uint32_t) override { return false; }
};

// Logs the character step and reports a controlled character whatever the base holds, so the
// view's path for a player in control is the one taken.
class CViewLogCharClient : public CCharClientTestServices {
public:
    explicit CViewLogCharClient(ViewCallLog* log) : m_log(log) {}
    void CharAdvance(uint32_t) override { m_log->push_back("Character"); }
    bool HasControlledCharacter() override { return true; }

private:
    ViewCallLog* m_log;
};

// The empty overrides swallow set-up, reset and stop calls, so those leave no trace in the log.
// Only the frame steps and entering or leaving character creation are recorded.
class CViewLogGameplay : public CSeamGameplay {
public:
    explicit CViewLogGameplay(ViewCallLog* log) : m_log(log) {}
    void CompositeAdvance(float) override { m_log->push_back("Composite"); }
    void AlertInit() override {}
    void AlertAdvance(float) override { m_log->push_back("Alert"); }
    void AlertReset() override {}
    void LootReset() override {}
    void AlertOnGameplay() override {}
    void AlertStop() override {}
    void AudioAdvance(float) override { m_log->push_back("GameAudio"); }
    void MissileAdvance(float) override { m_log->push_back("Missile"); }
    void EmoteInit() override {}
    void EffectInit() override {}
    void EffectAdvance(float) override { m_log->push_back("Effect"); }
    void EffectResetMap() override {}
    void EffectStop() override {}
    void CharCreateEnter() override { m_log->push_back("CharCreateEnter"); }
    void CharCreateLeave() override { m_log->push_back("CharCreateLeave"); }
    // Hands out the test's own pointer without copying, so the string has to stay alive while the
    // view may read it. It is null until a test sets it.
    const char16_t* CharCreateGetName() override { return createdName; }
    // The argument is ignored: one version answers for every value asked about.
    uint32_t AccountTermsVersion(uint32_t) override { return termsVersion; }

    uint32_t termsVersion = 0;
    const char16_t* createdName = nullptr;

private:
    ViewCallLog* m_log;
};

// Logs each mission-side step under its own name. The elapsed times are dropped, so a test can
// check the order of these steps but not the times they were given.
class CViewLogMission : public CMissionTestClients {
public:
    explicit CViewLogMission(ViewCallLog* log) : m_log(log) {}
    void SequenceAdvance(uint32_t) override { m_log->push_back("Sequence"); }
    void PortalLoaderAdvance(float) override { m_log->push_back("PortalLoader"); }
    void CinematicAdvance(float) override { m_log->push_back("Cinematic"); }
    void HintAdvance(float) override { m_log->push_back("Hints"); }
    void PvpAdvance(uint32_t) override { m_log->push_back("Pvp"); }
    void WvwAdvance(uint32_t) override { m_log->push_back("Wvw"); }
    void MarkerAdvance(float) override { m_log->push_back("Marker"); }
    void MapLayoutAdvance(float) override { m_log->push_back("MapLayout"); }
    void WorldMapAdvance(float) override { m_log->push_back("WorldMap"); }
    void InstanceAdvance(float) override { m_log->push_back("Instance"); }

private:
    ViewCallLog* m_log;
};

// Logs movement being switched on and off as well as its step. The calls change no state here.
class CViewLogMovement : public CMvTestContext {
public:
    explicit CViewLogMovement(ViewCallLog* log) : m_log(log) {}
    void Advance(float) override { m_log->push_back("Movement"); }
    void Activate() override { m_log->push_back("MovementOn"); }
    void DeactivateIfActive() override { m_log->push_back("MovementOff"); }
    bool IsIdle() const override { return idle; }

    // Set by the test alone: neither Activate nor DeactivateIfActive touches it, so a test of a
    // moving player must set it to false itself.
    bool idle = true;

private:
    ViewCallLog* m_log;
};

// Logs the steps of the social side, each in place of the base's own work.
class CViewLogSocial : public CTestSocial {
public:
    explicit CViewLogSocial(ViewCallLog* log) : m_log(log) {}
    void PortalAdvance(float) override { m_log->push_back("Portal"); }
    void EmblemAdvance(uint32_t) override { m_log->push_back("Emblem"); }
    void DebugInfoAdvance(uint32_t) override { m_log->push_back("Debug"); }
    void QualityAssuranceAdvance(uint32_t) override { m_log->push_back("QualityAssurance"); }
    void WebBrowserAdvance(float) override { m_log->push_back("WebBrowser"); }
    void MinipetAdvance(float) override { m_log->push_back("Minipet"); }

private:
    ViewCallLog* m_log;
};

// Logs the interface's step only; the interface's drawing shows up in the log through the frame
// system's "RenderUi".
class CViewLogUi : public CTestUiManager {
public:
    explicit CViewLogUi(ViewCallLog* log) : m_log(log) {}
    void Advance(float, float) override { m_log->push_back("Ui"); }

private:
    ViewCallLog* m_log;
};

// Every module logging into one call log.
struct CViewTestModules {
    // The renderer's driver layer: none by default, so that no device starts.
    IGrDdiDriver* driver = nullptr;
    // Declared ahead of the modules that take its address: members are built in this order and
    // destroyed in reverse, so the list exists for as long as any module can write to it. The
    // modules keep that address, so the struct has to stay where it was made.
    ViewCallLog log;
    CViewLogRenderer renderer{&log};
    CViewLogFrame frame{&log};
    CViewLogModel model{&log};
    CViewLogMap map{&log};
    CViewLogAudio audio{&log};
    CViewLogCinema cinema{&log};
    CViewLogWorldView worldView{&log};
    CViewLogAgents agents{&log};
    CViewNoContent content;
    CViewLogCharClient charClient{&log};
    CViewLogGameplay gameplay{&log};
    CViewLogMission mission{&log};
    CViewLogMovement movement{&log};
    CViewLogSocial social{&log};
    CViewLogUi ui{&log};
    CTestFontMgr fonts;

    // The initialiser is positional, so its order must match the fields of View::CNeighbours. The
    // result points into this struct, which must therefore outlive the view that uses it. The
    // driver pointer is read at this call: set it beforehand.
    View::CNeighbours Get() {
        return {ViewFakeClock, driver, ViewTestShowMessageBox, &renderer, &frame,
                &model, &map, &audio, &cinema, &worldView, &agents, &content, &charClient, &gameplay,
                &mission, &movement, &social, &ui, &fonts};
    }
};
