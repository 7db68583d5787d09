/*
 * Tests start from the fixture, which installs a factory so that the compass gets a recording
 * manager instead of a real one. MakeCompass then builds the frame and takes hold of that manager
 * through a static pointer. A test sends mouse and key events at compass points, or calls back
 * through the manager's host, and compares the lines collected since the last Take. Centres and
 * the rotation are kept as plain values outside those lines, so steady following of the character
 * does not disturb an exact comparison. The request recorder is separate, and a test that needs it
 * declares one for its own scope.
 */
#pragma once
// The compass's tests: a render manager that writes what the compass asks
// of it as lines ("zoom 0.375", "center 10 20", "pan 3 -4", "down 5 6"),
// the compass's own frame under the dialog fixture with a controlled
// character whose agent stands where the test puts it, and the player's
// waypoint requests.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Ui/Controls/CtlDialogTestUtil.h"
#include "Game/Ui/Services/WorldMapManagers/MmRenderManager.h"
#include "Game/Ui/Widgets/Compass/Compass.h"
#include "Game/WorldMapModel/WmmTestUtil.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// %g drops trailing zeros and keeps six significant digits, so 0.375 gives "0.375", 1.0 gives "1"
// and 70.710678 gives "70.7107". Expected strings in tests must be written in that form.
inline std::string CompassTestNumber(float v) {
    char text[32];
    snprintf(text, sizeof(text), "%g", double(v));
    return text;
}

class CCompassTestManager final : public Ui::WorldMapManagers::IRendererManager {
public:
    // The newest manager wins, which is how MakeCompass finds the one the compass has just had
    // made.
    explicit CCompassTestManager(Ui::WorldMapManagers::IRendererParentFrame* host) : m_host(host) { s_last = this; }
    ~CCompassTestManager() override {
        // Only the newest manager clears the pointer. If a second is made before the first is
        // destroyed, the pointer goes on naming the second.
        if (s_last == this)
            s_last = nullptr;
    }

    void Advance(float) override {}
    // Only the anchor goes into the line. Tests that compare exact calls empty the list after
    // MakeCompass, so that set-up lines do not count.
    void Initialize(Vec2 anchor, uint32_t, Vec2, const FrameRect&, float, float) override {
        Write("init " + Pair(anchor));
    }
    uint32_t GetChildCode(const WorldMapModel::IWorldMapModel&) override { return childCode; }
    void PanByPixels(Vec2 delta) override { Write("pan " + Pair(delta)); }
    void SetParentRect(Vec2, const FrameRect&, float) override {}
    // Adds nothing to calls. center holds the latest point and centers the whole history, which
    // lets a test look at the first and last steps of an easing move, or see that no step was
    // made.
    void SetCenterMap(Vec2 mapPoint, bool) override {
        center = mapPoint;
        centers.push_back(mapPoint);
    }
    void SetZoom(float zoom, Vec2, bool) override { Write("zoom " + CompassTestNumber(zoom)); }
    void SetTint(bool on) override { Write(on ? "tint on" : "tint off"); }
    void SetFloor(int32_t floorId) override {
        floor = floorId;
        Write("floor " + std::to_string(floorId));
    }
    void CanvasEndStroke() override { Write("end"); }
    void CanvasPointerDown(Vec2 p) override { Write("down " + Pair(p)); }
    void CanvasPointerMove(Vec2 p) override { Write("move " + Pair(p)); }
    void CanvasPointerUp(Vec2 p) override { Write("up " + Pair(p)); }
    // Doubling makes the conversion visible in results: a release at (100, 110) ends up as
    // "waypoint 0 200 220".
    Vec2 ParentPixelsToContinent(Vec2 p) const override { return {p.x * 2, p.y * 2}; }
    // The halves tell rounding down from rounding to nearest. The point (60, 70) becomes (600.5,
    // 699.5), which rounds down to 600, 699, where rounding halves up would give 601, 700.
    Vec2 ParentPixelsToMap(Vec2 p) const override { return {p.x * 10 + 0.5f, p.y * 10 - 0.5f}; }
    // Passes the point through, so a position on the continent and its map point have the same
    // numbers.
    Vec2 ContinentToMap(Vec2 p) const override { return p; }
    int32_t GetFloorId() const override { return floor; }
    Vec2 GetIconSize() const override { return m_host->GetIconSize(); }
    uint32_t GetParentFrameId() const override { return m_host->GetFrameId(); }
    bool IsFullMap() const override { return m_host->IsFullMap(); }
    Vec2 GetCenter() const override { return center; }
    // Fixed at 0 whatever SetZoom was given; the requested zoom can be read only from the recorded
    // line.
    float GetZoom() const override { return 0; }
    // Kept as a value and not written to calls. A test can store its own number in rotation and
    // later see whether it was overwritten.
    void SetRotation(float radians) override { rotation = radians; }
    float GetRotation() const override { return rotation; }
    void SetEdgeCircle(Vec2 centre, float radius) override { Write("edge " + Pair(centre) + " " + CompassTestNumber(radius)); }
    void SetEdgeRectangle(const FrameRect&) override {}
    void Render() override {
        // Calling an empty std::function throws, so the hook runs only when a test has set one.
        if (onRender)
            onRender();
    }
    void SetDiscoveredState(const WorldMapDiscoveredState&) override {}
    void SetCenterContinentYDown(Vec2, bool) override {}
    void SetCenterMapId(uint32_t, Vec2, bool) override {}
    void SetCenter(Vec2, bool) override {}
    void ZoomInLevel(Vec2) override {}
    void SetZoomLevel(int32_t, Vec2, bool) override {}
    void ZoomOutLevel(Vec2) override {}
    void OnMouseWheel(int32_t, Vec2, float, float) override {}
    void OnMouseWheel(int32_t, Vec2, int32_t, float) override {}
    void SetSectorOutlines(bool) override {}
    void StepFloor(int32_t) override {}
    // This conversion and the ones below return their input unchanged, so a result that depends on
    // them shows no scaling or flip.
    Vec2 ContinentYDownToParentPixels(Vec2 p) const override { return p; }
    Vec2 ContinentYDownToView(Vec2 p) const override { return p; }
    Vec2 FlipContinentY(Vec2 p) const override { return p; }
    Vec3 FlipContinentY(Vec3 p) const override { return p; }
    Vec2 ParentPixelsToView(Vec2 p) const override { return p; }
    Vec2 ParentPixelsToContinentYUp(Vec2 p) const override { return p; }
    Vec2 MapIdToContinentYDown(uint32_t, Vec2 p) const override { return p; }
    Vec2 MapToContinentYDown(Vec2 p) const override { return p; }
    Vec2 MapToParentPixels(Vec2 p) const override { return p; }
    Vec2 MapToView(Vec2 p) const override { return p; }
    Vec2 MapIdToContinent(uint32_t, Vec2 p) const override { return p; }
    Vec2 MapToContinent(Vec2 p) const override { return p; }
    Vec2 ViewToParentPixels(Vec2 p) const override { return p; }
    Vec2 ViewToContinentAt(Vec2 p, Vec2, float) const override { return p; }
    Vec2 ViewToContinent(Vec2 p) const override { return p; }
    Vec2 ContinentToView(Vec2 p) const override { return p; }
    Vec2 GetParentSize() const override { return {190, 190}; }
    IWorldMapRenderer* GetRenderer() const override { return nullptr; }
    float GetTargetZoom() const override { return 0; }
    float GetScale() const override { return 1; }
    int32_t GetZoomLevel() const override { return 0; }
    bool IsViewMoving() const override { return false; }
    // Listeners are not kept, so nobody is notified by this manager and there is nothing to undo
    // on removal.
    void AddListener(Ui::WorldMapManagers::IRendererManagerNotify*) override {}
    void RemoveListener(Ui::WorldMapManagers::IRendererManagerNotify*) override {}

    Ui::WorldMapManagers::IRendererParentFrame* Host() const { return m_host; }
    // Hands over the lines and leaves the list empty, so each comparison covers only what happened
    // since the previous one. centers is not touched; a test clears it itself.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
    void Write(const std::string& call) { calls.push_back(call); }
    static std::string Pair(Vec2 p) { return CompassTestNumber(p.x) + " " + CompassTestNumber(p.y); }

    // The last manager made.
    static inline CCompassTestManager* s_last = nullptr;
    static Ui::WorldMapManagers::IRendererManager* Create(Ui::WorldMapManagers::IRendererParentFrame* host) {
        return new CCompassTestManager(host);
    }

    std::vector<std::string> calls;
    std::vector<Vec2> centers;
    Vec2 center{0, 0};
    float rotation = 0;
    int32_t floor = 0;
    uint32_t childCode = 77;
    // What the map draws into the compass's picture.
    std::function<void()> onRender;

private:
    // Borrowed: the manager never deletes it, and several getters forward to it, so it must
    // outlive their use.
    Ui::WorldMapManagers::IRendererParentFrame* m_host;
};

// A character's agent that stands where the test puts it.
class CCompassTestAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 5; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
    // Read afresh on each call, so assigning to position moves the character from the next read
    // on.
    Vec3 GetPosition() override { return position; }

    Vec3 position{100, 200, 0};
};

// The player's waypoint requests, as "waypoint <type> <x> <y>"; the
// waypoints' markers are made nowhere.
class CCompassTestRequests final : public CharClient::IPlayerRequests, public CharClient::IPointMarkers {
public:
    // Registers itself for both roles until destruction. The destructor sets null and does not put
    // back an earlier recorder, so two must not overlap.
    CCompassTestRequests() {
        ChCliPlayerSetRequests(this);
        ChCliPlayerSetPointMarkers(this);
    }
    ~CCompassTestRequests() {
        ChCliPlayerSetPointMarkers(nullptr);
        ChCliPlayerSetRequests(nullptr);
    }
    uint32_t AddPointMarker(const Vec3&, uint32_t) override { return 0; }
    uint32_t AddQuestMarker(const Vec3&, const char16_t*, const Content::IQuestDef*) override { return 0; }
    void RemovePointMarker(uint32_t) override {}
    void SetPointMarkerFlags(uint32_t, uint32_t, bool) override {}
    // Accepted but not recorded. An empty sent list therefore speaks only for the waypoint, clear
    // and travel requests.
    bool SendSelectTitle(uint32_t) override { return true; }
    bool SendCallTarget(uint32_t) override { return true; }
    bool SendPointRequest(uint32_t, const Vec3&, uint32_t, float) override { return true; }
    bool SendClearWaypoint(uint8_t type) override {
        sent.push_back("clear " + std::to_string(type));
        return true;
    }
    bool SendSetWaypoint(const Vec2& position, uint8_t type) override {
        // to_string takes the uint8_t type as an integer, so type 0 prints as "0" and not as a
        // character.
        sent.push_back("waypoint " + std::to_string(type) + " " + CCompassTestManager::Pair(position));
        return true;
    }
    bool SendCurrencyAction(uint32_t, uint8_t, uint32_t) override { return true; }
    bool SendTravel(uint32_t pointOfInterestId) override {
        sent.push_back("travel " + std::to_string(pointOfInterestId));
        return true;
    }

    std::vector<std::string> sent;
};

// The compass's screen origin: the local point (95, 95) is (495, 395) on screen. The rim test
// writes 400 and 300 out itself, so a change here must be made there too.
inline constexpr float COMPASS_TEST_X = 400;
inline constexpr float COMPASS_TEST_Y = 300;

// The dialog fixture with the test managers, a controlled player whose
// character's agent is the test's, and a compass of 190 x 190 at (400, 300).
class CCompassTestBase : public CCtlDialogTestBase {
protected:
    // Does not make the compass, so a test can first set preferences the compass reads at
    // creation, such as the zoom level.
    void SetUp() override {
        CCtlDialogTestBase::SetUp();
        // Must come before MakeCompass, or the compass would not get the recording manager.
        MmRenderManagerSetCreate(CCompassTestManager::Create);
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {9};
        m_player = context->CreatePlayer(3, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        m_character->Finalize();
        context->SetControlledPlayer(m_player);
        context->SetControlledCharacter(m_character);
    }
    void TearDown() override {
        // The compass goes first, while the character and player it follows still exist. The
        // handle is 0 when a test never made one.
        if (m_compass)
            FrameDestroy(m_compass);
        CharClient::CContext* context = CharClientContext();
        // The context lets go of the character and player before they are removed, so it is not
        // left pointing at destroyed objects.
        context->SetControlledCharacter(nullptr);
        context->SetControlledPlayer(nullptr);
        context->RemoveCharacter(m_character);
        context->DestroyPlayer(m_player);
        MmRenderManagerSetCreate(nullptr);
        // The compass keeps its zoom level in the preferences.
        PrefReinit();
        CCtlDialogTestBase::TearDown();
    }
    // Call it once per test: a second call overwrites m_compass, and TearDown destroys only the
    // frame held there.
    void MakeCompass() {
        m_compass = FrameCreate(m_parent, 0x30, 1, CompassFrameProc, nullptr);
        FrameSetPosAndSize(m_compass, {COMPASS_TEST_X, COMPASS_TEST_Y}, {COMPASS_DISC_SIZE, COMPASS_DISC_SIZE});
        Advance();
        // Stays null if no manager was made, and tests use m_manager without a check unless they
        // assert it first.
        m_manager = CCompassTestManager::s_last;
    }
    // The screen point of a point of the compass.
    static Vec2 At(Vec2 local) { return {COMPASS_TEST_X + local.x, COMPASS_TEST_Y + local.y}; }
    // Mouse events at points of the compass; held: the buttons held after.
    void Press(uint32_t button, Vec2 local, uint32_t held) const { Down(button, At(local), held); }
    // The mask has bit 1 << button: button 2 is pressed with held 4 and released with held 0.
    void Release(uint32_t button, Vec2 local, uint32_t held) const { Up(button, At(local), held); }
    // The point may lie outside the compass; (-50, -50) becomes (350, 250) on screen, which is how
    // a test leaves it.
    void MoveTo(Vec2 local, uint32_t held) const { Move(At(local), held); }
    // Sends a single event, so a test pairs each press with a release before it goes on to steps
    // without the key.
    static void HoldKey(uint32_t key, bool down) {
        const EvtOsKeyPayload payload{key, 0, 0, 0};
        EvtOsUpdateDispatched(down ? EVENT_KEY_DOWN : EVENT_KEY_UP, &payload);
    }
    uint32_t Zoom() const { return FrameGetChild(m_compass, COMPASS_CHILD_ZOOM_CONTROL); }

    // The character is created with this object's address, so it has to live until TearDown has
    // removed the character.
    CCompassTestAgent m_agent;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    uint32_t m_compass = 0;
    CCompassTestManager* m_manager = nullptr;
};

// A world-map object of the test's kind, with the views the compass reads.
class CCompassTestObject final
    : public WorldMapModel::TWmmTestObject<WorldMapModel::IWorldMapAgent, WorldMapModel::CWmmTestLabelView,
                                           WorldMapModel::IWorldMapParty, WorldMapModel::IWorldMapPing> {
public:
    explicit CCompassTestObject(uint32_t type) : TWmmTestObject(type) {}

    WorldMapModel::IWorldMapAgent* AsAgent() override { return Kind<IWorldMapAgent>(WorldMapModel::WORLD_MAP_MODEL_TYPE_AGENT, this); }
    WorldMapModel::IWorldMapLabel* AsLabel() override { return Kind<IWorldMapLabel>(WorldMapModel::WORLD_MAP_MODEL_TYPE_LABEL, this); }
    WorldMapModel::IWorldMapParty* AsParty() override { return Kind<IWorldMapParty>(WorldMapModel::WORLD_MAP_MODEL_TYPE_PARTY, this); }
    WorldMapModel::IWorldMapPing* AsPing() override { return Kind<IWorldMapPing>(WorldMapModel::WORLD_MAP_MODEL_TYPE_PING, this); }

    // Null even when agentId is set, so code that needs the agent itself finds none here.
    IAgent* GetAgent() const override { return nullptr; }
    uint32_t GetAgentId() const override { return agentId; }
    PortalClient::IUser* GetMember() const override { return nullptr; }
    bool IsMemberPresent() const override { return present; }
    const char16_t* GetMemberName() const override { return name; }
    float GetFade() const override { return fade; }

    uint32_t agentId = 0;
    bool present = true;
    // Only the pointer is held, so a replacement string must outlive the object's use.
    const char16_t* name = u"Brann";
    float fade = 1;
};
