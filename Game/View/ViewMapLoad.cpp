// The view's map loader: loads the map's content, waits for the map portal
// loader's manifest and for the game server's target, streams the map file,
// waits for the models and the map's assets, and records the time of every
// phase; then the load view lets the player in once enough agent assets are
// loaded.

#include "Game/Char/Cli/ChCliServices.h"
#include "Game/View/ViewContext.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Audio/Audio.h"
#include "Engine/Cinema/CinContext.h"
#include "Engine/Event/Evt.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Map/Map.h"
#include "Engine/Model/Model.h"
#include "Game/Agent/Agent.h"
#include "Game/Content/Content.h"
#include "Game/Gameplay/Gameplay.h"
#include "Game/Mission/Mission.h"
#include "Game/Social/Social.h"

namespace {

using View::CLoadMetrics;
using View::CMapLoader;

// Drives a map load as a state machine that does at most one step per call, and then decides when
// the player may enter the world. BeginMapLoad resets the session's loader and metrics and starts
// the machine; SetMapLoadTarget delivers the file name and position the machine waits for.
// AdvanceMapLoader dispatches to one free function per working state, each of which sets the next
// state when its condition holds. AdvanceLoadView takes over at STATE_READY, and ReportLoadMetrics
// turns the recorded times into durations.
enum : uint32_t {
    MAP_LOAD_STREAM_BUDGET = 100,
    MAP_LOAD_ASSET_STEPS_MAX = 149,
    MAP_LOAD_AUDIO_STATE = 64,
    MAP_LOAD_REPORT_ID = 0x4AB2067F,
    MAP_LOAD_REPORT_VALUES = 12,
    MAP_LOAD_WORLD_STATE_MASK = 0x7F00000,
};
constexpr float MAP_LOAD_PREFETCH_RADIUS = 20.0f;

// Indexed by the loader's state, so the order must follow the enumeration in CMapLoader. The
// assertion below checks only the number of names, not their order.
const char16_t* const s_mapLoadStateNames[] = {
    u"STATE_INIT",          u"STATE_LOAD_CONTENT",  u"STATE_LOAD_MANIFEST",
    u"STATE_SERVER_WAIT",   u"STATE_MAP_STREAM",    u"STATE_MAP_ERROR",
    u"STATE_MODELS_STREAM", u"STATE_MAP_ASSET_STREAM", u"STATE_READY",
};
static_assert(sizeof(s_mapLoadStateNames) / sizeof(s_mapLoadStateNames[0]) == CMapLoader::STATES);

// Needs a single call: whether or not the content loaded, the portal loader is started and the
// state moves on.
void MapLoadStartContent(const View::CNeighbours& modules, View::CSessionState* session) {
    CMapLoader& loader = session->loader;
    session->metrics.Record(CLoadMetrics::CONTENT, modules.clock());
    // The map id comes from the server: a map without a definition, or
    // whose content does not load, is reported and the load goes on
    // without its content.
    if (!modules.content->HasMapDef(loader.mapId))
        LogMsg(LOG_SEVERITY_ERROR, "View: map %u has no map definition; its content is not loaded", loader.mapId);
    else if (!modules.content->LoadMapContent(loader.mapId))
        LogMsg(LOG_SEVERITY_ERROR, "View: the content of map %u did not load", loader.mapId);
    modules.mission->PortalLoaderStartMap(loader.mapId);
    loader.state = CMapLoader::STATE_LOAD_MANIFEST;
}

void MapLoadWaitManifest(const View::CNeighbours& modules, View::CSessionState* session) {
    // Runs on every call spent in this state, but Record keeps the first value, so the stored time
    // is when the wait began. The other waiting steps rely on the same.
    session->metrics.Record(CLoadMetrics::MANIFEST, modules.clock());
    if (modules.mission->PortalLoaderIsManifestReady())
        session->loader.state = CMapLoader::STATE_SERVER_WAIT;
}

// Once the server named the map file: streams it unless it is the map that
// is already loaded.
void MapLoadWaitServer(const View::CNeighbours& modules, View::CSessionState* session) {
    CMapLoader& loader = session->loader;
    session->metrics.Record(CLoadMetrics::SERVER_WAIT, modules.clock());
    // The target may have arrived during an earlier state; then this step goes through on its
    // first call.
    if (!loader.targetPresent)
        return;
    Map::IService* map = modules.map;
    const bool created = map->IsMapCreated();
    // For a map already loaded under the same file name, engineLoader stays null, which
    // MapLoadStream takes to mean that nothing is left to stream. A different map is destroyed
    // before the new load begins.
    if (!created || StrCmp(map->GetFileName(), loader.fileName) != 0) {
        if (created)
            map->DestroyMap();
        loader.engineLoader = map->Load(loader.fileName);
    } else {
        map->ResetForReuse();
    }
    // Kept in the loader because MapLoadFinishMap hands it to the camera placement later, and the
    // state text shows it.
    loader.usingManifest = modules.mission->PortalLoaderPreparePosition(loader.position) ? 1 : 0;
    loader.state = CMapLoader::STATE_MAP_STREAM;
}

// Shared by the reused map and the freshly streamed one. The definition data, if there is any, and
// the map id are handed over before the map is started; agents and map sounds come after the map
// runs.
void MapLoadFinishMap(const View::CNeighbours& modules, View::CSessionState* session) {
    const CMapLoader& loader = session->loader;
    const uint8_t* defData = nullptr;
    uint32_t defBytes = 0;
    if (modules.mission->GetMapDefData(&defData, &defBytes))
        modules.map->TakeDefData(defData, defBytes);
    modules.map->SetSceneConstants();
    modules.map->SetId(loader.mapId);
    modules.map->Start();
    modules.cinema->SetInWorld(1);
    modules.worldView->PlaceCamera(loader.position, loader.facing, 0, loader.usingManifest != 0);
    modules.map->BeginRuntime();
    modules.agents->Start();
    modules.mission->TimeOfDaySetMap(loader.mapId);
    modules.gameplay->AudioStartMapSounds(loader.mapId);
}

// Tells the caller of the target how the stream ended and lets go of the
// engine's loader.
void MapLoadComplete(CMapLoader* loader, bool success) {
    if (loader->callback)
        loader->callback(loader->fileName, success);
    if (loader->engineLoader) {
        loader->engineLoader->Release();
        loader->engineLoader = nullptr;
    }
}

void MapLoadStream(const View::CNeighbours& modules, View::CSessionState* session) {
    CMapLoader& loader = session->loader;
    // No engine loader here means the map was reused, so it is finished within this one call.
    if (!loader.engineLoader) {
        MapLoadFinishMap(modules, session);
        loader.state = CMapLoader::STATE_MODELS_STREAM;
        MapLoadComplete(&loader, true);
        return;
    }
    const uint32_t streamState = loader.engineLoader->GetState();
    switch (streamState) {
    case MAP_LOAD_PHASE1:
    case MAP_LOAD_PHASE2:
    case MAP_LOAD_PHASE3:
        // The metric is found by offset: the second phase lands one after STREAM_PHASE1. Both
        // enumerations must therefore keep their three phases consecutive and in the same order.
        session->metrics.Record(CLoadMetrics::STREAM_PHASE1 + streamState - MAP_LOAD_PHASE1, modules.clock());
        loader.engineLoader->Advance(MAP_LOAD_STREAM_BUDGET);
        break;
    case MAP_LOAD_DONE:
        // The streamed map has to be set before MapLoadFinishMap works on it through the map
        // service.
        loader.engineLoader->SetMap();
        MapLoadFinishMap(modules, session);
        loader.state = CMapLoader::STATE_MODELS_STREAM;
        MapLoadComplete(&loader, true);
        break;
    case MAP_LOAD_FAILED:
        // The partly loaded map is dropped. AdvanceMapLoader does nothing in the error state, so
        // the loader stays there until it is reset.
        modules.map->DestroyMap();
        loader.state = CMapLoader::STATE_MAP_ERROR;
        MapLoadComplete(&loader, false);
        break;
    // Any other engine state is still advanced, but without recording a time.
    default:
        loader.engineLoader->Advance(MAP_LOAD_STREAM_BUDGET);
        break;
    }
}

void MapLoadWaitModels(const View::CNeighbours& modules, View::CSessionState* session) {
    session->metrics.Record(CLoadMetrics::MODELS, modules.clock());
    // With no models at all, 0 >= 0 holds and only the portal loader's answer counts.
    if (modules.model->GetLoadedCount() >= modules.model->GetTotalCount() &&
        modules.mission->PortalLoaderAreModelsDone()) {
        session->loader.state = CMapLoader::STATE_MAP_ASSET_STREAM;
        session->loader.assetSteps = 0;
    }
}

// A map whose modules never report full progress is taken as ready after
// a bounded number of frames.
void MapLoadStreamAssets(const View::CNeighbours& modules, View::CSessionState* session) {
    CMapLoader& loader = session->loader;
    session->metrics.Record(CLoadMetrics::ASSETS, modules.clock());
    loader.progress = modules.map->GetProgress();
    // The step count is tested before it is raised, so calls see 0, 1, 2 and so on. Without full
    // progress, the call that sees 150, the 151st, lets the map through.
    if (loader.progress >= 1.0f || loader.assetSteps > MAP_LOAD_ASSET_STEPS_MAX) {
        modules.mission->PortalLoaderMapComplete();
        modules.gameplay->AudioSetLoadingState(MAP_LOAD_AUDIO_STATE);
        loader.state = CMapLoader::STATE_READY;
    }
    ++loader.assetSteps;
}

// Whether enough agent assets are loaded to leave the load view: all of
// them for a map load, a quarter for a relocation.
bool MapLoadAgentsReady(uint32_t view, uint32_t loaded, uint32_t total) {
    // Nothing to load counts as ready; without this the answer would rest on comparisons with
    // zero.
    if (!total)
        return true;
    if (view == VIEW_GAME_LOAD)
        return loaded == total;
    // Multiplying avoids the rounding of a division: of 10 assets, 2 give 8 and are too few, while
    // 3 give 12 and suffice. The 64-bit product cannot overflow for 32-bit counts.
    return uint64_t(loaded) * 4 >= total;
}

}  // namespace

namespace View {

// Stores a metric only the first time, with one mask bit per metric as the sign that it is taken.
// Callers can thus record on every frame and keep the time of the first. The metric must be below
// the number of bits in the mask.
void CLoadMetrics::Record(uint32_t metric, uint32_t value) {
    if (mask & (1u << metric))
        return;
    values[metric] = value;
    mask |= 1u << metric;
}

void CContext::BeginMapLoad(uint32_t mapId) {
    // Comes before the first Record, since the reset also empties the metrics and would wipe the
    // begin time.
    ResetMapLoader();
    m_session.metrics.Record(CLoadMetrics::BEGIN, m_modules.clock());
    m_session.loader.mapId = mapId;
    m_modules.gameplay->AudioSetLoadingState(MAP_LOAD_AUDIO_STATE);
    m_modules.gameplay->EffectResetMap();
    m_session.loader.state = CMapLoader::STATE_LOAD_CONTENT;
    m_modules.frame->FreeModelPreviews();
    SetView(VIEW_GAME_LOAD);
    m_modules.frame->BroadcastMsg(FRAME_MSG_MAP_LOAD, &mapId, sizeof(mapId));
    EvtSetMapId(mapId);
}

// Accepts a target only before streaming has started and only for the map being loaded. The file
// name is copied into the loader's own buffer, bounded by VIEW_MAP_FILE_CHARS.
void CContext::SetMapLoadTarget(const char16_t* fileName, uint32_t mapId, uint32_t value,
                                const Vec3& position, float facing, FViewMapLoaded callback) {
    RefreshWorldState(MAP_LOAD_WORLD_STATE_MASK);
    CMapLoader& loader = m_session.loader;
    const bool waiting = loader.state == CMapLoader::STATE_LOAD_CONTENT ||
                         loader.state == CMapLoader::STATE_LOAD_MANIFEST ||
                         loader.state == CMapLoader::STATE_SERVER_WAIT;
    ASSERTMSG(waiting, "m_state == STATE_LOAD_CONTENT || m_state == STATE_LOAD_MANIFEST || "
                       "m_state == STATE_SERVER_WAIT");
    ASSERTMSG(loader.mapId == mapId, "m_mapId == mapId");
    // Repeats the asserted conditions, so that a late or foreign target is dropped even where the
    // assertion lets execution continue. Its callback is then not stored and not called.
    if (!waiting || loader.mapId != mapId)
        return;
    loader.callback = callback;
    loader.position = position;
    loader.facing = facing;
    loader.targetPresent = 1;
    StrCopy(loader.fileName, fileName, VIEW_MAP_FILE_CHARS);
}

// Also abandons a load in progress: the engine loader is released, and the target's callback is
// forgotten without being called.
void CContext::ResetMapLoader() {
    if (m_session.loader.engineLoader)
        m_session.loader.engineLoader->Release();
    m_session.loader = CMapLoader();
    m_session.metrics = CLoadMetrics();
}

// Runs the step of the current state and leaves the next state to the next call, so a load needs
// at least six calls from STATE_LOAD_CONTENT to STATE_READY, even for a reused map.
void CContext::AdvanceMapLoader() {
    switch (m_session.loader.state) {
    case CMapLoader::STATE_INIT:
    case CMapLoader::STATE_MAP_ERROR:
    case CMapLoader::STATE_READY:
        break;
    case CMapLoader::STATE_LOAD_CONTENT:
        MapLoadStartContent(m_modules, &m_session);
        break;
    case CMapLoader::STATE_LOAD_MANIFEST:
        MapLoadWaitManifest(m_modules, &m_session);
        break;
    case CMapLoader::STATE_SERVER_WAIT:
        MapLoadWaitServer(m_modules, &m_session);
        break;
    case CMapLoader::STATE_MAP_STREAM:
        MapLoadStream(m_modules, &m_session);
        break;
    case CMapLoader::STATE_MODELS_STREAM:
        MapLoadWaitModels(m_modules, &m_session);
        break;
    case CMapLoader::STATE_MAP_ASSET_STREAM:
        MapLoadStreamAssets(m_modules, &m_session);
        break;
    default:
        ErrorFatal(ERROR_KIND_FATAL, "No valid case for switch variable 'm_state'", __FILE__, __LINE__, "");
        break;
    }
}

void CContext::AdvanceLoadView() {
    if (m_view != VIEW_GAME_LOAD && m_view != VIEW_GAME_RELOCATE)
        return;
    // After the work below has been done once, later calls only ask whether the game may begin.
    // That keeps the ready message and the map entry from being repeated.
    if (m_flags & VIEW_FLAG_LOAD_DONE) {
        EnterGameplayWhenLoaded();
        return;
    }
    if (m_session.loader.state != CMapLoader::STATE_READY)
        return;
    uint32_t loaded = 0;
    uint32_t total = 0;
    m_modules.agents->GetAssetCounts(&loaded, &total);
    // Both totals are recorded on the first call after the loader became ready; totals that grow
    // while agents are still loading do not change them.
    m_session.metrics.Record(CLoadMetrics::MODELS_TOTAL, m_modules.model->GetTotalCount());
    m_session.metrics.Record(CLoadMetrics::AGENT_ASSETS_TOTAL, total);
    if (!MapLoadAgentsReady(m_view, loaded, total))
        return;
    // Taken once, before the check for a controlled character, so waiting for that character does
    // not move the finish time.
    if (!m_loadFinishTime)
        m_loadFinishTime = m_modules.clock();
    if (!m_modules.charClient->HasControlledCharacter())
        return;

    Vec3 position{};
    Vec3 target{};
    m_modules.worldView->GetCamera(&position, &target);
    const Vec3 down{0.0f, 0.0f, -1.0f};
    m_modules.map->Prefetch(position, MAP_LOAD_PREFETCH_RADIUS, down);
    m_modules.model->Advance(MODEL_ADVANCE_LOAD_DONE, 1.0f, 1.0f);
    m_modules.map->Prefetch(position, MAP_LOAD_PREFETCH_RADIUS, down);
    // The game server hears that the controlled character is in place on
    // both roads; a first load then enters the map.
    m_modules.charClient->CharClientReady();
    if (m_view == VIEW_GAME_LOAD)
        m_modules.mission->OnMapEntered();
    m_session.metrics.Record(CLoadMetrics::LOADED, m_modules.clock());
    // Must be set before EnterGameplayWhenLoaded at the end, which refuses to go on without it.
    m_flags |= VIEW_FLAG_LOAD_DONE;
    if (m_view == VIEW_GAME_LOAD) {
        m_modules.worldView->DrawUnderLoadScene();
        // Starts the limited wait that IsWorldFrameWhole measures; a relocation does not start
        // one.
        m_worldFrameWaitStart = m_modules.clock();
    }
    EnterGameplayWhenLoaded();
}

void CContext::EnterGameplayWhenLoaded() {
    // Beyond the finished load, the mission module must report being in the game. A relocation
    // stops here, as only VIEW_GAME_LOAD is led into gameplay by this method.
    if (m_view != VIEW_GAME_LOAD || !(m_flags & VIEW_FLAG_LOAD_DONE) || !m_modules.mission->IsInGame())
        return;
    // A hold time of 0 holds nothing; the signed difference survives the
    // clock's wrap.
    if (m_loadHoldTime && int32_t(m_modules.clock() - m_loadHoldTime) < 0)
        return;
    if (!IsWorldFrameWhole())
        return;
    EnterGameplay();
}

// The loading scene stays until the world under it has drawn a whole frame,
// so that the first frames of the game wait for no file or shader; a world
// that draws none within the wait is reported and entered as it is.
bool CContext::IsWorldFrameWhole() {
    if (m_modules.worldView->HasDrawnWholeFrame())
        return true;
    // Without a whole frame, the answer stays false until the time since the draw under the
    // loading scene reaches the limit.
    if (m_modules.clock() - m_worldFrameWaitStart < VIEW_WORLD_FRAME_WAIT_MS)
        return false;
    LogMsg(LOG_SEVERITY_ERROR, "View: the world drew no whole frame within %u s; the game begins without one",
           unsigned(VIEW_WORLD_FRAME_WAIT_MS / 1000));
    return true;
}

void CContext::ReportLoadMetrics() {
    CLoadMetrics& metrics = m_session.metrics;
    // The end of the load is marked here, and a set of metrics with gaps is not reported, since
    // its differences would mean nothing.
    metrics.Record(CLoadMetrics::LEFT, m_modules.clock());
    if (!metrics.IsComplete())
        return;
    const uint32_t* m = metrics.values;
    // The first value is the whole span: marks of 1000 at index 0 and 9000 at index 10 give 8000.
    // The next nine are gaps between neighbouring marks from index 1 on, so they add up to m[10] -
    // m[1], and the stretch before index 1 shows only in the whole. The last two entries are
    // passed on without a subtraction.
    const uint32_t values[MAP_LOAD_REPORT_VALUES] = {
        m[10] - m[0], m[2] - m[1], m[3] - m[2], m[4] - m[3], m[5] - m[4], m[6] - m[5],
        m[7] - m[6],  m[8] - m[7], m[9] - m[8], m[10] - m[9], m[11],      m[12],
    };
    m_modules.social->DebugInfoReport(MAP_LOAD_REPORT_ID, values, MAP_LOAD_REPORT_VALUES);
}

// Writes at most the given number of characters for display. The state is asserted and then
// checked again when its name is looked up, so a value out of range prints an empty name instead
// of reading past the table. Progress is a fraction and is shown as a percentage: 0.5 appears as
// 50.00.
void CContext::FormatMapLoadState(char16_t* text, uint32_t chars) const {
    const CMapLoader& loader = m_session.loader;
    const uint32_t loaderState = loader.state;
    ASSERTMSG(loaderState < CMapLoader::STATES, "loaderState < arrsize(loaderStateStrs)");
    uint32_t loaded = 0;
    uint32_t total = 0;
    m_modules.agents->GetAssetCounts(&loaded, &total);
    StrPrintf(text, chars,
              u"MapLoadState: <c=#c0ffc0>%s</c>\nModelsToPreload: <c=#c0ffc0>%d</c>\n"
              u"ModelsTotal: <c=#c0ffc0>%d</c>\nModelsLoaded: <c=#c0ffc0>%d</c>\n"
              u"IsUsingManifest: <c=#c0ffc0>%s</c>\nMapPercent: <c=#c0ffc0>%0.2f</c>\n"
              u"AgentAssetsTotal: <c=#c0ffc0>%d</c>\nAgentAssetsLoaded: <c=#c0ffc0>%d</c>",
              loaderState < CMapLoader::STATES ? s_mapLoadStateNames[loaderState] : u"",
              m_modules.mission->PortalLoaderGetPreloadCount(), m_modules.model->GetTotalCount(),
              m_modules.model->GetLoadedCount(), loader.usingManifest ? u"True" : u"False",
              double(loader.progress * 100.0f), total, loaded);
}

}  // namespace View
