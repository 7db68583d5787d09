// The frame step: the smoothed game step, the modules in their fixed
// order, the world-state record and the hardware self-test.

#include "Game/Char/Cli/ChCliServices.h"
#include "Game/View/ViewInt.h"

#include "Core/Common/Assert.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/GrTexture.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Game/Agent/Agent.h"
#include "Game/Content/Content.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Mission/Mission.h"
#include "Game/Movement/MvContext.h"
#include "Game/Net/GcConn.h"
#include "Game/Param/Param.h"
#include "Game/Social/Social.h"
#include "Game/Ui/Ui.h"
#include "Services/Asset/Asset.h"
#include "Services/AssetPatcher/AssetDownload.h"
#include "Services/File3/File.h"
#include "Services/SerialLoader/SerialLoader.h"
#include "Services/Stress/Stress.h"
#include "Core/Platform/Common/Time.h"

#include <algorithm>
#include <cmath>

namespace {

// Runs one frame: elapsed milliseconds become a real, a scaled and a smoothed step, and the
// modules advance on whichever of these they are given. The smoothed step lives in m_smoother,
// which both module passes read, so OnFrame smooths before it calls them. Loaders and general
// modules advance on every frame, while the game modules need a positive smoothed step. The
// world-state record is filled in groups, the agent and camera groups right after the modules they
// are read from have moved. A slice of the hardware self-test runs among the general modules until
// it fails once.
enum : uint32_t {
    VIEW_SELF_TEST_SLICE = 5,
    VIEW_SELF_TEST_RECORD_FILE = 4,
    VIEW_ARCHIVE_PATH_CHARS = 8,
    // The four group masks do not overlap and together fill bits 0 to 29. The agent group, for
    // example, is bits 27 to 29, one each for facing, position and velocity.
    VIEW_WORLD_STATE_CAMERA = 0x3,
    VIEW_WORLD_STATE_AGENT = 0x38000000,
    VIEW_WORLD_STATE_MAP = 0x7F00000,
    VIEW_WORLD_STATE_COUNTERS = 0xFFFFC,
};

// In seconds. A step this long or longer bypasses the smoothing in ViewSmoothStep.
constexpr float kViewSmoothLimit = 0.25f;
constexpr float kViewSmoothRate = 0.125f;
constexpr float kViewMinDirection = 1e-6f;
constexpr float kViewProbeBackOff = 50.0f;

// Views in which the hardware self-test runs.
constexpr uint32_t kViewSelfTestViews =
    1u << VIEW_PERSISTENT | 1u << VIEW_CHAR_SELECT | 1u << VIEW_CINEMA_LOAD |
    1u << VIEW_GAME_CINEMA_LOAD | 1u << VIEW_BLANK | 1u << VIEW_GAME_RELOCATE | 1u << VIEW_LOGIN;

// The renderer's counters of the world-state record, in the order of its
// presence bits 2 to 19.
struct ViewCounterField {
    uint32_t counter;
    void (*set)(uint32_t value);
};
// The 18 entries match the 18 bits of VIEW_WORLD_STATE_COUNTERS, so table and mask have to change
// together.
constexpr ViewCounterField kViewCounterFields[] = {
    {5, WorldStateSetBufferCapacity},
    {6, WorldStateSetBufferUsed},
    {2, WorldStateSetDrawCalls},
    {4, WorldStateSetFps},
    {7, WorldStateSetEffectLights},
    {9, WorldStateSetImageMemory},
    {10, WorldStateSetLights},
    {11, WorldStateSetMaterials},
    {14, WorldStateSetOcclusionQueriesOccluded},
    {15, WorldStateSetOcclusionQueriesStalled},
    {16, WorldStateSetOcclusionQueriesUnoccluded},
    {17, WorldStateSetParticles},
    {18, WorldStateSetSubmodels},
    {31, WorldStateSetTextureLoadsPending},
    {33, WorldStateSetTextureMemory},
    {34, WorldStateSetTriangles},
    {51, WorldStateSetVerticesSoftwareTransformed},
    {53, WorldStateSetVideoMemoryTotal},
};
// The counter read as its running total.
constexpr uint32_t kViewTotalCounter = 4;

// The unit direction from `from` towards `to`; a shorter one than
// kViewMinDirection is left as it is.
Vec3 ViewDirection(const Vec3& from, const Vec3& to) {
    const Vec3 d = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Guards the division when the two points coincide. The caller then gets a nearly zero vector,
    // which moves the probe position by less than 0.00005.
    if (length < kViewMinDirection)
        return d;
    return {d.x / length, d.y / length, d.z / length};
}

// A partly requested group counts as not requested: mask 0x1 does not select the camera group 0x3.
bool ViewHasAll(uint32_t mask, uint32_t group) {
    return (mask & group) == group;
}

}  // namespace

namespace View {

// Spreads uneven frame times without losing any: error holds the time received but not yet handed
// out, and an eighth of it is paid back per step. From a zeroed state, a step of 0.08 gives
// average 0.01, smoothed 0.01 and error 0.07; a second one gives 0.01875, 0.0275 and 0.1225.
void ViewSmoothStep(CStepSmoother* smoother, float s) {
    if (s < kViewSmoothLimit) {
        smoother->average += (s - smoother->average) * kViewSmoothRate;
        smoother->smoothed = smoother->average + smoother->error * kViewSmoothRate;
        smoother->error += s - smoother->smoothed;
    } else {
        // A long step is passed on at once with the whole debt, so 0.5 with an error of 0.07 gives
        // 0.57. The average stays untouched, so one hitch does not distort the steps after it.
        smoother->smoothed = s + smoother->error;
        smoother->error = 0.0f;
    }
    // The clamp keeps a negative sum from wrapping in the unsigned conversion; the negative part
    // stays in remainder.
    const float ms = std::max(0.0f, (smoother->remainder + smoother->smoothed) * 1000.0f);
    smoother->wholeMs = static_cast<uint32_t>(std::lround(ms));
    // Carries the rounding error, which may be negative. Two steps of 0.0164 give 16 ms with
    // 0.0004 left, then 17 ms with -0.0002, so whole milliseconds do not drift from the smoothed
    // time.
    smoother->remainder += smoother->smoothed - static_cast<float>(smoother->wholeMs) / 1000.0f;
}

void CContext::OnFrame(uint32_t elapsedMs) {
    const float raw = static_cast<float>(elapsedMs) / 1000.0f;
    const float scaled = raw * m_timeScale;
    // Rounded from this frame alone, with neither smoothing nor carry, so it can differ from
    // m_smoother.wholeMs.
    const auto scaledMs =
        static_cast<uint32_t>(std::lround(static_cast<float>(elapsedMs) * m_timeScale));
    ViewSmoothStep(&m_smoother, scaled);
    const float gameStep = m_smoother.smoothed;

    if (m_script)
        m_script->OnAdvance(elapsedMs);
    GrPerfBegin("ViewAdvance");
    AdvanceLoaders();
    AdvanceModules(elapsedMs, raw, scaled, scaledMs);
    // Both branches end the bounds update that AdvanceModules started: AdvanceGameModules syncs it
    // itself, so a frame without a game step has to do it here.
    if (gameStep > 0.0f)
        AdvanceGameModules(raw);
    else
        m_modules.renderer->ModelBoundsSync();
    InZone("SerialLoaderPumpNotifications", [] { SerialLoaderPumpNotifications(0); });
    InZone("AssetDownloadAdvance", [] { AssetDownloadAdvance(); });
    m_modules.frame->TextAdvanceEnd();
    GcFlushMessages();
    GrPerfEnd();

    // Read before RenderFrame, so the counters cannot include the drawing of this frame.
    RefreshWorldState(VIEW_WORLD_STATE_COUNTERS);
    PrepareFrame(gameStep);
    RenderFrame();
    LogFrameCount();
    UpdateIdleRate();
    ++m_frameCount;
}

void CContext::AdvanceLoaders() {
    if (GrTex2dGetOption() && m_modules.map->IsMapCreated()) {
        m_modules.renderer->ModelTextureLodUpdate(m_modules.map->GetViewPosition());
        m_modules.renderer->Tex2dUpdate();
    }
    AdvanceMapLoader();
    AdvanceLoadView();
}

// Each module gets the clock it is written for: ms and raw are real time, scaled and scaledMs
// follow the time scale, and g is the smoothed game step.
void CContext::AdvanceModules(uint32_t ms, float raw, float scaled, uint32_t scaledMs) {
    const CNeighbours& m = m_modules;
    const float g = m_smoother.smoothed;
    InZone("ViewAdvanceStress", [this] { AdvanceSelfTest(); });
    InZone("ViewAdvanceText", [&] { m.frame->TextAdvance(ms); });
    InZone("ViewAdvanceComposite", [&] { m.gameplay->CompositeAdvance(raw); });
    InZone("ViewAdvanceCharacter", [&] { m.charClient->CharAdvance(ms); });
    InZone("ViewAdvancePortal", [&] { m.social->PortalAdvance(raw); });
    InZone("ViewAdvanceDevice", [] {});
    InZone("ViewAdvanceAlert", [&] { m.gameplay->AlertAdvance(scaled); });
    InZone("ViewAdvanceSequence", [&] { m.mission->SequenceAdvance(ms); });
    InZone("ViewAdvanceAudio", [&] {
        m.audio->Update();
        m.gameplay->AudioAdvance(raw);
    });
    InZone("ViewAdvanceMapPortalLoader", [&] { m.mission->PortalLoaderAdvance(raw); });
    InZone("ViewAdvanceCinema", [&] {
        m.cinema->Update(g);
        m.mission->CinematicAdvance(g);
    });
    InZone("ViewAdvanceModel", [&] { m.model->Advance(MODEL_ADVANCE_FRAME, raw, g); });
    // Starts after the models have advanced and stays open until ModelBoundsSync later in the same
    // frame.
    m.renderer->ModelBoundsStartUpdate();
    InZone("ViewAdvanceEmblem", [&] { m.social->EmblemAdvance(ms); });
    InZone("ViewAdvanceDebug", [&] {
        m.social->DebugInfoAdvance(ms);
        m.model->DrawDebugLabels();
    });
    InZone("ViewAdvanceHints", [&] { m.mission->HintAdvance(scaled); });
    InZone("ViewAdvancePvp", [&] { m.mission->PvpAdvance(ms); });
    InZone("ViewAdvanceQualityAssurance", [&] { m.social->QualityAssuranceAdvance(ms); });
    InZone("ViewAdvanceWebBrowser", [&] { m.social->WebBrowserAdvance(raw); });
    InZone("ViewAdvanceWvw", [&] { m.mission->WvwAdvance(scaledMs); });
}

void CContext::AdvanceGameModules(float raw) {
    const CNeighbours& m = m_modules;
    const float g = m_smoother.smoothed;
    const float unscaled = g / m_timeScale;
    InZone("ViewAdvanceMovement", [&] { m.movement->Advance(g); });
    InZone("ViewAdvanceMissile", [&] { m.gameplay->MissileAdvance(g); });
    InZone("ViewAdvanceCollide", [&] {
        if (m.map->IsMapCreated())
            m.map->AdvanceCollision(g);
    });
    ProbeMapPerformance();
    // Placed after movement and collision, so the record takes the controlled agent's state from
    // this frame.
    RefreshWorldState(VIEW_WORLD_STATE_AGENT);
    InZone("ViewAdvanceAgentSelect", [&] { m.agents->SelectAdvance(g); });
    InZone("ViewAdvanceAgentView", [&] { m.agents->ViewAdvance(g); });
    m.renderer->CloudSync();
    InZone("ViewAdvanceEffect", [&] { m.gameplay->EffectAdvance(g); });
    InZone("ViewAdvanceMarker", [&] { m.mission->MarkerAdvance(g); });
    InZone("ViewAdvaneMapLayout", [&] { m.mission->MapLayoutAdvance(g); });
    InZone("ViewAdvanceWorldMapModel", [&] { m.mission->WorldMapAdvance(g); });
    InZone("ViewAdvanceWorldView", [&] { m.worldView->Advance(g, unscaled); });
    // Has to follow the world view's advance, or the record would hold the previous frame's
    // camera.
    RefreshWorldState(VIEW_WORLD_STATE_CAMERA);
    InZone("ViewAdvanceInstance", [&] { m.mission->InstanceAdvance(g); });
    InZone("ViewAdvanceMinipetBattles", [&] { m.social->MinipetAdvance(g); });
    m.renderer->ModelBoundsSync();
    if (!m.movement->IsIdle())
        m_lastActivity = m.clock();
    InZone("ViewAdvanceUi", [&] {
        m.ui->Advance(g, unscaled);
        m.frame->Advance(g, unscaled, raw);
    });
}

void CContext::ProbeMapPerformance() {
    Vec3 position;
    Vec3 target;
    if (!m_modules.map->ProbeIsActive() || !m_modules.map->ProbeTakeCamera(&position, &target))
        return;
    // Drops the earlier fields, so the record passed to OnWorldState starts from the probe's
    // position alone.
    WorldStateClear();
    const Vec3 direction = ViewDirection(position, target);
    // Stands 50 units behind the camera on its line of sight: a camera at the origin looking at
    // (0, 100, 0) gives (0, -50, 0).
    WorldStateSetPlayerPos({position.x - direction.x * kViewProbeBackOff,
                            position.y - direction.y * kViewProbeBackOff,
                            position.z - direction.z * kViewProbeBackOff});
    OnWorldState(WorldStateGet());
}

// Writes only the groups named in full by mask. A camera, agent or map group whose source reports
// nothing keeps its earlier values.
void CContext::RefreshWorldState(uint32_t mask) {
    Vec3 first;
    Vec3 second;
    Vec3 third;
    if (ViewHasAll(mask, VIEW_WORLD_STATE_CAMERA) && m_modules.worldView->GetCamera(&first, &second)) {
        WorldStateSetCameraPos(first);
        WorldStateSetCameraFwd(ViewDirection(first, second));
    }
    if (ViewHasAll(mask, VIEW_WORLD_STATE_AGENT) &&
        m_modules.agents->GetControlled(&first, &second, &third)) {
        WorldStateSetPlayerFacing(first);
        WorldStateSetPlayerPos(second);
        WorldStateSetPlayerVelocity(third);
    }
    MissionMapInfo map;
    if (ViewHasAll(mask, VIEW_WORLD_STATE_MAP) && m_modules.mission->GetMapInfo(&map)) {
        WorldStateSetMapId(map.mapId);
        WorldStateSetMapName(map.name);
        WorldStateSetMapNamespace(map.nameSpace);
        WorldStateSetMapType(map.type);
    }
    if (ViewHasAll(mask, VIEW_WORLD_STATE_COUNTERS)) {
        for (const ViewCounterField& field : kViewCounterFields) {
            const uint32_t period = field.counter == kViewTotalCounter ? GR_PERIOD_TOTAL : GR_PERIOD_LAST_FRAME;
            field.set(GrPerfGetCounter(field.counter, period));
        }
    }
}

void CContext::AdvanceSelfTest() {
    if (m_selfTestFailed || ParamGetFlag(PARAM_FLAG_DEMO) || ParamGetFlag(PARAM_FLAG_PRESSDEMO))
        return;
    // The range test comes first because shifting a 32-bit value by 32 or more is undefined.
    if (m_view >= VIEWS || !(kViewSelfTestViews & (1u << m_view)))
        return;
    if (StressRun(VIEW_SELF_TEST_SLICE))
        return;
    // Set before the failure is handled, so the steps below run once and later frames return at
    // the top.
    m_selfTestFailed = true;
    const uint64_t now = TimeGetFileTime();
    char16_t path[VIEW_ARCHIVE_PATH_CHARS];
    MakeArchiveFileIdPath(VIEW_SELF_TEST_RECORD_FILE, path);
    AssetWrite(path, sizeof(now), &now);
    if (m_device) {
        GrDevSetMode(GR_MODE_WINDOWED);
        GrDevApplySettings();
    }
    // Comes last, so the time record is written and any device is already windowed, even if this
    // call does not return.
    StressFail();
}

}  // namespace View
