/*
 * Lets a test drive a View::CContext and watch what it asks of its neighbours.
 * CViewSessionTestModules owns the fakes and points those that log at one shared list, so calls to
 * different modules keep their order relative to each other. Neighbours hands the view plain
 * pointers to these fakes, so the set must outlive the view. A call from the view adds a log line,
 * stores its arguments or answers with a public field that the test can set beforehand. Frame
 * messages go to a list of their own as copied bytes, which ViewTestMsg turns back into structs.
 */
#pragma once
// Tests of the session flow: a view context on fake modules that write
// every call of interest into one log, and hold what the view asks of them.

#include "Game/Agent/AgViewTestDoubles.h"
#include "Engine/Cinema/CinContextTestUtil.h"
#include "Tests/TestAudioContext.h"
#include "Game/Content/Content.h"
#include "Game/Char/Cli/ChCliServicesTestUtil.h"
#include "Engine/Frame/FrameSystemTestUtil.h"
#include "Engine/Model/Model.h"
#include "Game/Seams/Gameplay.h"
#include "Engine/Gr/GrRenderer.h"
#include "Tests/TestMapService.h"
#include "Game/Mission/MissionTestUtil.h"
#include "Game/Movement/MvTestUtil.h"
#include "Game/Social/SocialTestUtil.h"
#include "Game/Ui/UiTestUtil.h"
#include "Engine/Font/FontMgrTestUtil.h"
#include "Game/Pref/PrefStoreTestUtil.h"
#include "Game/View/ViewContext.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using CViewTestLog = std::vector<std::string>;

// Holds its own copy of the bytes, so a test can read a message after the sender's record is gone.
struct ViewTestMsg {
    uint32_t id;
    std::vector<uint8_t> payload;

    template <class T>
    T As() const {
        // Copies as many bytes as both sides have. A longer payload is cut, which lets a test read
        // just the struct at its front; after a shorter one the rest of the value keeps its
        // initial state. For example, 4 bytes read as a 16-byte struct fill the first 4. T must be
        // a type that can be copied bytewise.
        T value{};
        memcpy(&value, payload.data(), std::min(payload.size(), sizeof(T)));
        return value;
    }
};

class CViewTestFrame : public CTestFrameSystem {
public:
    void BroadcastMsg(uint32_t id, const void* payload, uint32_t bytes) override {
        const auto* bytesIn = static_cast<const uint8_t*>(payload);
        // A message without a payload counts as 0 bytes whatever size is given, so nothing is read
        // through a null pointer.
        msgs.push_back({id, std::vector<uint8_t>(bytesIn, bytesIn + (payload ? bytes : 0))});
    }
    void FreeModelPreviews() override { log->push_back("frame.freePreviews"); }
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const ViewTestMsg& msg : msgs)
            ids.push_back(msg.id);
        return ids;
    }
    // Searches from the newest message back and returns null when none has the id. The pointer
    // leads into msgs, so the next broadcast or a clear makes it invalid.
    const ViewTestMsg* Last(uint32_t id) const {
        for (auto it = msgs.rbegin(); it != msgs.rend(); ++it) {
            if (it->id == id)
                return &*it;
        }
        return nullptr;
    }
    CViewTestLog* log = nullptr;
    std::vector<ViewTestMsg> msgs;
};

class CViewTestContent : public Content::IServices {
public:
    bool LoadContent(const uint8_t* key, uint32_t bytes) override {
        contentKey.assign(key, key + bytes);
        return true;
    }
    uint32_t MapGetType(uint32_t mapId) override {
        // The first entry with the id wins. A map that is not listed is answered as having no
        // content, so a test names only the maps it needs.
        const auto found = std::find_if(kinds.begin(), kinds.end(), [&](auto& kind) { return kind.first == mapId; });
        return found == kinds.end() ? CONTENT_MAP_TYPE_NONE : found->second;
    }
    bool HasMapDef(uint32_t mapId) override { return mapDefs; }
    bool LoadMapContent(uint32_t mapId) override {
        // The id is noted even when the answer is false, so a test can also count failed loads.
        mapContentLoads.push_back(mapId);
        return mapContentLoaded;
    }
    std::vector<std::pair<uint32_t, uint32_t>> kinds;
    bool mapDefs = true;
    bool mapContentLoaded = true;
    std::vector<uint32_t> mapContentLoads;
    std::vector<uint8_t> contentKey;
};

class CViewTestCharClient : public CCharClientTestServices {
public:
    bool HasControlledCharacter() override { return controlled; }
    void CharClientReady() override { log->push_back("char.clientReady"); }
    void CharDisconnect() override { log->push_back("char.disconnect"); }
    CViewTestLog* log = nullptr;
    bool controlled = true;
};

// Logs each request without checking whether a movement is active, so a test sees that the view
// asked.
class CViewTestMovement : public CMvTestContext {
public:
    void DeactivateIfActive() override { log->push_back("movement.deactivate"); }

    CViewTestLog* log = nullptr;
};

// Plays both the mission client and the map portal loader. The flags change only where an override
// sets them: LeaveMap just logs, so a test clears onMap itself to play the leave.
class CViewTestMission : public CMissionTestClients {
public:
    void OnGameConnected(uint32_t client) override { log->push_back("mission.connect " + std::to_string(client)); }
    void OnGameDisconnected(uint32_t client) override { log->push_back("mission.disconnect " + std::to_string(client)); }
    bool IsPlayerConnected() override { return onMap; }
    void LeaveMap() override { log->push_back("mission.leaveMap"); }
    void ConnectSender() override { log->push_back("mission.connectSender"); }
    // Stays set until the test clears it, which it must do before checking for a second redirect.
    void SetRedirecting() override { redirecting = true; }
    void JoinMap(uint32_t mapId) override {
        log->push_back("mission.join " + std::to_string(mapId));
        // Keeps only the latest id; the log has each join in order.
        joined = mapId;
    }
    bool IsChangingMaps() override { return changingMaps; }
    void SetCharacter(const uint8_t id[16], const char16_t* name, uint32_t bytes, const uint8_t* data) override {
        // Copies the text, so the caller's record may go away afterwards. The name must not be
        // null. The id and the stored data are not kept.
        characterName = name;
    }
    uint32_t GetStoredMapId() override { return storedMapId; }
    void OnMapEntered() override { log->push_back("mission.mapEntered"); }
    void PortalLoaderStartMap(uint32_t mapId) override { log->push_back("portalLoader.start " + std::to_string(mapId)); }
    bool PortalLoaderIsManifestReady() override { return manifestReady; }
    bool PortalLoaderPreparePosition(const Vec3& position) override { return usingManifest; }
    bool PortalLoaderAreModelsDone() override { return modelsDone; }
    void PortalLoaderMapComplete() override { log->push_back("portalLoader.complete"); }
    uint32_t PortalLoaderGetPreloadCount() override { return 7; }
    CViewTestLog* log = nullptr;
    bool onMap = false;
    bool changingMaps = false;
    bool redirecting = false;
    uint32_t storedMapId = 0;
    uint32_t joined = VIEW_MAP_NONE;
    std::u16string characterName;
    // With these three defaults the portal loader reports that it is finished at once. A test that
    // wants a load to wait sets one to false.
    bool manifestReady = true;
    bool usingManifest = true;
    bool modelsDone = true;
};

// Logs only the calls that tests look for. The empty overrides leave no trace, so an exact
// comparison of the log does not notice them.
class CViewTestGameplay : public CSeamGameplay {
public:
    void OnGameConnected(uint32_t client) override { log->push_back("gameplay.connect " + std::to_string(client)); }
    void OnGameDisconnected(uint32_t client) override { log->push_back("gameplay.disconnect " + std::to_string(client)); }
    void AlertInit() override {}
    void AlertAdvance(float) override {}
    void AlertReset() override { log->push_back("alert.reset"); }
    void AlertOnGameplay() override {}
    void AlertStop() override {}
    void LootReset() override { log->push_back("loot.reset"); }
    void AudioSetLoadingState(uint32_t state) override { log->push_back("audio.loading " + std::to_string(state)); }
    void EffectInit() override {}
    void EffectAdvance(float) override {}
    void EffectResetMap() override { log->push_back("effect.resetMap"); }
    void EffectStop() override {}
    void EmoteInit() override {}
    void MissileAdvance(float) override {}
    const char16_t* CharCreateGetName() override { return createdName; }
    uint32_t AccountTermsVersion(uint32_t territory) override { return termsVersion; }
    CViewTestLog* log = nullptr;
    // A plain pointer that is handed to the view as it is, so a test must give it text that
    // outlives the call, such as a literal.
    const char16_t* createdName = u"Newborn";
    uint32_t termsVersion = 0;
};

class CViewTestSocial : public CTestSocial {
public:
    void OnGameConnected(uint32_t client) override { log->push_back("social.connect " + std::to_string(client)); }
    void OnGameDisconnected(uint32_t client) override { log->push_back("social.disconnect " + std::to_string(client)); }
    void DebugInfoReport(uint32_t id, const uint32_t* values, uint32_t count) override {
        // Copies the values, since the caller's array need not outlast the call.
        reports.push_back({id, std::vector<uint32_t>(values, values + count)});
    }
    void StartAccount() override { log->push_back("social.startAccount"); }
    void StopAccount() override { log->push_back("social.stopAccount"); }
    CViewTestLog* log = nullptr;
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> reports;
};

// The cinema's own context; the test chooses whether a cut-scene was named
// on the command line (the context's own flag is never cleared).
class CViewTestCinema : public CCinTestContext {
public:
    bool IsStandalone() override { return scene; }
    bool scene = false;
};

// Does no loading by itself: Advance only logs the budget it was given. A test moves the load
// forward by writing state, and so decides how many steps each phase takes.
class CViewTestMapLoader final : public Map::ILoader {
public:
    uint32_t GetState() override { return state; }
    void Advance(uint32_t budget) override { log->push_back("loader.advance " + std::to_string(budget)); }
    void SetMap() override { log->push_back("loader.setMap"); }
    // Only marks the loader. The object belongs to CViewTestMap, so a test can still look at
    // released afterwards.
    void Release() override { released = true; }
    CViewTestLog* log = nullptr;
    uint32_t state = MAP_LOAD_PHASE1;
    bool released = false;
};

class CViewTestMap : public CTestMapService {
public:
    bool IsMapCreated() override { return created; }
    void DestroyMap() override {
        log->push_back("map.destroy");
        // The map then reports itself as not created, so a later query sees the effect of the
        // call.
        created = false;
    }
    const char16_t* GetFileName() override { return fileName.c_str(); }
    void ResetForReuse() override { log->push_back("map.reuse"); }
    Map::ILoader* Load(const char16_t* name) override {
        log->push_back("map.load");
        // Replaces and destroys the loader of an earlier load, so pointers to that one are no
        // longer valid. Load does not set created; a test does that itself.
        loader = std::make_unique<CViewTestMapLoader>();
        // The loader is made long after the constructor handed out the log, so it gets the pointer
        // here. Without it the first logged call would write through null.
        loader->log = log;
        return loader.get();
    }
    void Prefetch(const Vec3& position, float radius, const Vec3& down) override { log->push_back("map.prefetch"); }
    float GetProgress() override { return progress; }
    void SetId(uint32_t mapId) override { log->push_back("map.setId " + std::to_string(mapId)); }
    void Start() override { log->push_back("map.start"); }
    void BeginRuntime() override { log->push_back("map.runtime"); }
    CViewTestLog* log = nullptr;
    bool created = false;
    std::u16string fileName;
    float progress = 0.0f;
    std::unique_ptr<CViewTestMapLoader> loader;
};

// Loaded and total are plain numbers for the test to set. They start at 0, which stands for a
// scene with no models to wait for.
class CViewTestModel : public Model::IService {
public:
    void Advance(uint32_t mode, float rawStep, float gameStep) override { log->push_back("model.advance " + std::to_string(mode)); }
    uint32_t GetTotalCount() override { return total; }
    uint32_t GetLoadedCount() override { return loaded; }
    void WindInit() override {}
    void AnimationInit() override {}
    void Shutdown() override {}
    void DrawDebugLabels() override {}
    CViewTestLog* log = nullptr;
    uint32_t total = 0;
    uint32_t loaded = 0;
};

class CViewTestAgents : public CAgTestAgents {
public:
    // Writes both results without a check, so neither pointer may be null.
    void GetAssetCounts(uint32_t* loadedOut, uint32_t* totalOut) override {
        *loadedOut = loaded;
        *totalOut = total;
    }
    void ViewConnect() override { log->push_back("agents.connect"); }
    void ViewDisconnect() override { log->push_back("agents.disconnect"); }
    void Clear() override { log->push_back("agents.clear"); }
    void Start() override { log->push_back("agents.start"); }
    void OnRelocate() override { log->push_back("agents.relocate"); }
    CViewTestLog* log = nullptr;
    uint32_t loaded = 0;
    uint32_t total = 0;
};

class CViewTestWorldView : public CAgTestWorldView {
public:
    // Keeps the last position and facing for the test to compare. The flags and the use of the
    // manifest are not recorded.
    void PlaceCamera(const Vec3& position, float facingIn, uint32_t flags, bool usingManifest) override {
        log->push_back("worldView.place");
        placed = position;
        facing = facingIn;
    }
    void DrawUnderLoadScene() override { log->push_back("worldView.underLoadScene"); }
    bool HasDrawnWholeFrame() override { return wholeFrame; }
    CViewTestLog* log = nullptr;
    Vec3 placed{};
    float facing = 0.0f;
    // What HasDrawnWholeFrame answers.
    bool wholeFrame = true;
};

// The clock the view reads.
inline uint32_t s_viewTestNow = 1000;

// The modules, with the preference store at its defaults and an event
// context on the test thread.
class CViewSessionTestModules {
public:
    // Starts the preferences and then hands the log to each fake that writes to it. The pointers
    // are null until then, so a new logging fake has to be added here as well.
    CViewSessionTestModules() {
        prefs.Start();
        frame.log = &log;
        charClient.log = &log;
        mission.log = &log;
        movement.log = &log;
        gameplay.log = &log;
        social.log = &log;
        map.log = &log;
        model.log = &log;
        agents.log = &log;
        worldView.log = &log;
    }
    ~CViewSessionTestModules() { prefs.Stop(); }
    // A copy's fakes would still point at the log of the original, so copying is ruled out.
    CViewSessionTestModules(const CViewSessionTestModules&) = delete;
    CViewSessionTestModules& operator=(const CViewSessionTestModules&) = delete;

    View::CNeighbours Neighbours() {
        View::CNeighbours modules{};
        // Reads s_viewTestNow on each call, so changing the variable moves time for a view that
        // already exists. Nothing here resets it, so a changed time stays for the next test in the
        // process.
        modules.clock = [] { return s_viewTestNow; };
        modules.renderer = &renderer;
        modules.frame = &frame;
        modules.model = &model;
        modules.map = &map;
        modules.audio = &audio;
        modules.cinema = &cinema;
        modules.worldView = &worldView;
        modules.agents = &agents;
        modules.content = &content;
        modules.charClient = &charClient;
        modules.gameplay = &gameplay;
        modules.mission = &mission;
        modules.movement = &movement;
        modules.social = &social;
        modules.ui = &ui;
        modules.fonts = &fonts;
        return modules;
    }
    // The log entries that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : log) {
            // Matches by prefix, not by whole words: "mission.connect" also finds
            // "mission.connectSender", and "mission.connect 1" would also find client 12. To count
            // a single client, choose a text that no other entry begins with.
            if (entry.compare(0, prefix.size(), prefix) == 0)
                found.push_back(entry);
        }
        return found;
    }

    CPrefStoreTestRig prefs;
    // Declared before the fakes that point to it, so it is destroyed after them.
    CViewTestLog log;
    CGrProcessRenderer renderer;
    CViewTestFrame frame;
    CViewTestModel model;
    CViewTestMap map;
    CTestAudioContext audio;
    CViewTestCinema cinema;
    CViewTestWorldView worldView;
    CViewTestAgents agents;
    CViewTestContent content;
    CViewTestCharClient charClient;
    CViewTestGameplay gameplay;
    CViewTestMission mission;
    CViewTestMovement movement;
    CViewTestSocial social;
    CTestUiManager ui;
    CTestFontMgr fonts;
};
