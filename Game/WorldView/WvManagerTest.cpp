/*
 * Drives the manager that the world view creates for each test and checks the rig, the controller,
 * the logged errors and the listener afterwards. Most tests walk a table of cases, and in several
 * of them a row starts from the state the row before it left, so their order matters. Two indirect
 * checks recur: the exact class of the controller shows which mode was built, and zoom limits of
 * (1, 2) that turn into a maximum of 450 show that a default controller was built anew.
 */
#include "Game/WorldView/WvManager.h"

#include "Game/Pref/Pref.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvCameraTestScene.h"
#include "Game/WorldView/WvContext.h"
#include "Game/WorldView/WvControls.h"
#include "Game/WorldView/WvTweaker.h"
#include "Tests/AssertCatcher.h"
#include "Tests/LogCatcher.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {

namespace Cam = WorldViewInt::Camera;

using CWvManagerTestAgent = WvCameraTest::CWvTestVisual;

// Keeps each notification as a pair of flag index and value, in the order they arrive. Tests empty
// the list before a step to see what that step alone caused.
class CWvManagerTestListener final : public IWorldViewNotify {
public:
    void OnCameraModeChanged(int mode, int on) override { heard.emplace_back(mode, on); }
    std::vector<std::pair<int, int>> heard;
};

// Gives every test a fresh world view and so a fresh manager. Logged errors are caught, so tests
// can provoke them and read their text.
class WvManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Preferences come first, since the manager reads the stored distance and the shake flag
        // from them; the teardown runs in the opposite order.
        PrefInit();
        WorldViewCreate();
        WorldView()->RegisterNotify(&m_listener);
    }
    void TearDown() override {
        // Taken off the list while the world view still exists.
        WorldView()->UnregisterNotify(&m_listener);
        WorldViewDestroy();
        PrefReinit();
    }
    // Looks the manager up on each call and dereferences it, so it is only valid between SetUp and
    // TearDown.
    static Cam::CManager& Manager() { return *Cam::s_manager; }
    static Cam::CCamera& Camera() { return Cam::s_manager->GetCamera(); }
    // Switches the flags on one after another, so with two flags the manager passes through the
    // first one's mode before it settles by priority.
    static void ModesOn(std::initializer_list<uint32_t> flags) {
        for (uint32_t flag : flags)
            Manager().SetCameraMode(flag, 1);
    }

    CWvManagerTestListener m_listener;
    // Agents outlive the manager's links to them.
    CWvManagerTestAgent m_agent;
    CWvManagerTestAgent m_other;
    CLogCatcher m_log;
    // The rig's sweeps report that no game renderer shows the camera.
    CAssertCatcher m_asserts;
};

// The controller is exactly of that class (several derive from the default).
template <class T>
bool WvManagerTestControllerIs() {
    // Applying typeid to a dereferenced null pointer would throw, hence the null test in front.
    // Unlike a dynamic_cast, the comparison does not accept a derived class.
    Cam::CControlBase* controller = Cam::s_manager->GetController();
    return controller && typeid(*controller) == typeid(T);
}

// One row of the choice table. The check is a plain function pointer so that each row can name its
// expected class through the template.
struct WvManagerChoiceCase {
    const char* what;
    std::initializer_list<uint32_t> flags;
    bool viewpoint;
    int mode;
    bool (*controllerIs)();
};

TEST_F(WvManagerTest, ModesPickTheirControllers) {
    using namespace WorldViewInt::Camera;
    // Rows with two flags test the priority. Rows without a viewpoint or an opponent test the
    // fallback, where the mode is still reported as asked while the default controller runs: a
    // dead flag alone gives mode 2 with CControlDefault.
    const WvManagerChoiceCase cases[] = {
        {"no flag", {}, false, CAMERA_MODE_NONE, WvManagerTestControllerIs<CControlDefault>},
        {"debug beats map transition", {CAMERA_FLAG_MAP_TRANSITION, CAMERA_FLAG_DEBUG}, false, CAMERA_MODE_DEBUG,
         WvManagerTestControllerIs<CControlDebugTravel>},
        {"mini-pet battle beats downed", {CAMERA_FLAG_DOWNED, CAMERA_FLAG_MINIPET_BATTLE}, true,
         CAMERA_MODE_MINIPET_BATTLE, WvManagerTestControllerIs<CControlMinipetBattle>},
        {"mini-pet battle without a viewpoint", {CAMERA_FLAG_MINIPET_BATTLE}, false, CAMERA_MODE_MINIPET_BATTLE,
         WvManagerTestControllerIs<CControlMinipetBattle>},
        {"dead without a viewpoint", {CAMERA_FLAG_DEAD}, false, CAMERA_MODE_DEAD,
         WvManagerTestControllerIs<CControlDefault>},
        {"dead", {CAMERA_FLAG_DEAD}, true, CAMERA_MODE_DEAD, WvManagerTestControllerIs<CControlDead>},
        {"downed", {CAMERA_FLAG_DOWNED}, true, CAMERA_MODE_DOWNED, WvManagerTestControllerIs<CControlDownedGround>},
        {"dueling without an opponent", {CAMERA_FLAG_DUELING}, true, CAMERA_MODE_DUELING,
         WvManagerTestControllerIs<CControlDefault>},
        {"gamepad", {CAMERA_FLAG_GAMEPAD}, true, CAMERA_MODE_GAMEPAD, WvManagerTestControllerIs<CControlGamepad>},
        {"key walk", {CAMERA_FLAG_KEY_WALK}, true, CAMERA_MODE_KEY_WALK, WvManagerTestControllerIs<CControlKeyWalk>},
        {"map transition", {CAMERA_FLAG_MAP_TRANSITION}, true, CAMERA_MODE_MAP_TRANSITION,
         WvManagerTestControllerIs<CControlMapTransition>},
        {"mouse look", {CAMERA_FLAG_MOUSE_LOOK}, true, CAMERA_MODE_MOUSE_LOOK,
         WvManagerTestControllerIs<CControlMouseLook>},
        {"mouse walk", {CAMERA_FLAG_MOUSE_WALK}, true, CAMERA_MODE_MOUSE_WALK,
         WvManagerTestControllerIs<CControlMouseWalk>},
        {"paper doll", {CAMERA_FLAG_PAPERDOLL}, true, CAMERA_MODE_PAPERDOLL,
         WvManagerTestControllerIs<CControlPaperdoll>},
        {"mouse walk without a viewpoint", {CAMERA_FLAG_MOUSE_WALK}, false, CAMERA_MODE_MOUSE_WALK,
         WvManagerTestControllerIs<CControlDefault>},
        {"default and dueling", {CAMERA_FLAG_DUELING, CAMERA_FLAG_DEFAULT}, true, CAMERA_MODE_DEFAULT,
         WvManagerTestControllerIs<CControlDefault>},
    };
    for (const WvManagerChoiceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the flags of the row before, which would otherwise take part in the choice.
        Manager().Reset();
        // Set ahead of the flags, so the controller built by the mode change already finds its
        // agent.
        Manager().SetViewpointAgent(c.viewpoint ? &m_agent : nullptr);
        ModesOn(c.flags);
        EXPECT_EQ(Manager().GetMode(), c.mode);
        EXPECT_TRUE(c.controllerIs());
        Manager().SetViewpointAgent(nullptr);
    }
}

TEST_F(WvManagerTest, DebugTypePicksTheDebugCamera) {
    using namespace WorldViewInt::Camera;
    // The last row uses a type that has no camera: it must fall back to travel and log an error,
    // while the three known types must not log one.
    const struct {
        int32_t type;
        bool (*controllerIs)();
        bool logged;
    } cases[] = {
        {WorldViewInt::CAMERA_DEBUG_SCENIC, WvManagerTestControllerIs<CControlDebugScenic>, false},
        {WorldViewInt::CAMERA_DEBUG_TRACKING, WvManagerTestControllerIs<CControlDebugTracking>, false},
        {WorldViewInt::CAMERA_DEBUG_TRAVEL, WvManagerTestControllerIs<CControlDebugTravel>, false},
        {7, WvManagerTestControllerIs<CControlDebugTravel>, true},
    };
    // Debug mode has to be on before the loop, because the type only decides the controller in
    // that mode.
    ModesOn({CAMERA_FLAG_DEBUG});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        m_log.Clear();
        // Nothing else asks for a rebuild here: the tweaker reaches ChooseController through the
        // camera object that the manager registered with it.
        CameraSettings()->SetDebugControllerType(c.type);
        EXPECT_TRUE(c.controllerIs());
        const std::vector<std::u16string> errors = m_log.Texts(LOG_SEVERITY_ERROR);
        // The emptiness test protects back(), and a find result of 0 means that the message starts
        // with this text.
        const bool logged = !errors.empty() &&
                            errors.back().find(u"No valid case for switch variable "
                                               u"'CameraSettings()->GetDebugControllerType()'") == 0;
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(WvManagerTest, ModeChangesAreToldOnlyBetweenOffAndOn) {
    using namespace WorldViewInt::Camera;
    // The steps build on each other. Going from 1 to 5 must stay silent, as both count as on, and
    // key walk going off must be heard even though debug keeps the mode in force unchanged.
    const struct {
        uint32_t flag;
        int on;
        std::vector<std::pair<int, int>> heard;
    } steps[] = {
        {CAMERA_FLAG_KEY_WALK, 1, {{CAMERA_FLAG_KEY_WALK, 1}}},
        {CAMERA_FLAG_KEY_WALK, 1, {}},
        {CAMERA_FLAG_KEY_WALK, 5, {}},
        {CAMERA_FLAG_DEBUG, 1, {{CAMERA_FLAG_DEBUG, 1}}},
        {CAMERA_FLAG_KEY_WALK, 0, {{CAMERA_FLAG_KEY_WALK, 0}}},
        {CAMERA_FLAG_KEY_WALK, 0, {}},
        {CAMERA_FLAG_DEBUG, 0, {{CAMERA_FLAG_DEBUG, 0}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.flag << " " << step.on);
        m_listener.heard.clear();
        Manager().SetCameraMode(step.flag, step.on);
        EXPECT_EQ(m_listener.heard, step.heard);
    }
    EXPECT_EQ(Manager().GetMode(), CAMERA_MODE_NONE);
}

TEST_F(WvManagerTest, ModeIndexOutOfRangeIsRefused) {
    // Comparing this address afterwards shows that the refused call did not put another controller
    // in place.
    Cam::CControlBase* before = Manager().GetController();
    // The number of flags, 13, is the first index past the end.
    Manager().SetCameraMode(Cam::CAMERA_MODE_FLAGS, 1);
    EXPECT_TRUE(m_listener.heard.empty());
    EXPECT_EQ(Manager().GetMode(), Cam::CAMERA_MODE_NONE);
    EXPECT_EQ(Manager().GetController(), before);
    // A fatal check, because back() on an empty list in the next line would be undefined.
    ASSERT_FALSE(m_log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).back().find(u"mode < arrsize(s_mode)"), 0u);
}

TEST_F(WvManagerTest, MisuseIsReportedAndRefused) {
    Cam::CManager* manager = Cam::s_manager;
    // The fixture's manager already exists, so this second creation must log and leave the pointer
    // as it was.
    Cam::CameraManagerCreate();
    EXPECT_EQ(Cam::s_manager, manager);
    EXPECT_TRUE(m_log.Saw(LOG_SEVERITY_ERROR, u"!s_manager"));
    // The sevens are marks: if they are still there after the calls, the outputs were not written.
    Vec3 eye = {7.0f, 7.0f, 7.0f};
    Vec3 center = eye;
    float fov = 7.0f;
    // Drops the error of the second creation, so that the count below is exactly one for each
    // refused view.
    m_log.Clear();
    Manager().GetView(0, &eye, &center, nullptr, &fov);
    Manager().GetTargetView(0, &eye, &center, nullptr, &fov);
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).size(), 2u);
    EXPECT_EQ(eye, (Vec3{7.0f, 7.0f, 7.0f}));
    EXPECT_EQ(fov, 7.0f);
}

TEST_F(WvManagerTest, ViewpointAgentStartsAtTheStoredDistance) {
    // Stored values are hundredths. 0 stands for the default of 150, 30000 gives 300, 100000 gives
    // 1000 and is cut to the maximum of 450, and 1000 gives 10 and is raised to the minimum of 75.
    const struct {
        int32_t stored;
        float distance;
    } cases[] = {{0, 150.0f}, {30000, 300.0f}, {100000, 450.0f}, {1000, 75.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // Without this the same agent would be set again, which returns early. Clearing it also
        // makes the next one count as a first agent, whose distance applies at once.
        Manager().SetViewpointAgent(nullptr);
        PrefSetValueInternal(PREF_VALUE_CAMERA_DISTANCE, c.stored);
        Manager().SetViewpointAgent(&m_agent);
        EXPECT_FLOAT_EQ(Camera().GetDistanceTarget(), c.distance);
        EXPECT_FLOAT_EQ(Camera().GetDistance(), c.distance);
        EXPECT_FLOAT_EQ(Camera().GetReverseDistance(), c.distance);
    }
    // A second agent takes the target but the current distance blends.
    PrefSetValueInternal(PREF_VALUE_CAMERA_DISTANCE, 20000);
    Manager().SetViewpointAgent(&m_other);
    // The target follows the new stored value, while the current distance is still the 75 left by
    // the last row.
    EXPECT_FLOAT_EQ(Camera().GetDistanceTarget(), 200.0f);
    EXPECT_FLOAT_EQ(Camera().GetDistance(), 75.0f);
    EXPECT_EQ(Manager().GetViewpointAgent(), &m_other);
}

TEST_F(WvManagerTest, WheelStoresTheDistanceInPlayerModes) {
    using namespace WorldViewInt::Camera;
    // The first three rows are modes that save the player's distance, and the last two must leave
    // the stored 7 as it is.
    const struct {
        std::initializer_list<uint32_t> flags;
        int32_t stored;
    } cases[] = {
        {{}, 41234},
        {{CAMERA_FLAG_KEY_WALK}, 41234},
        {{CAMERA_FLAG_MOUSE_LOOK}, 41234},
        {{CAMERA_FLAG_DEFAULT}, 7},
        {{CAMERA_FLAG_MINIPET_BATTLE}, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Manager().GetMode());
        Manager().Reset();
        ModesOn(c.flags);
        PrefSetValueInternal(PREF_VALUE_CAMERA_DISTANCE, 7);
        // Set after the modes, because building a controller may bring its own limits.
        Camera().SetDistanceRange(75.0f, 450.0f);
        // One notch back adds 75, so the target becomes 412.345, which is 41234.5 in hundredths
        // and is stored as 41234. The odd fraction shows that the value is cut and not rounded up.
        Camera().ClampDistance(337.345f);
        // Any value other than zero will do; the wheel has to bring it back to zero in all of
        // these modes.
        Camera().SetTimeSinceInput(3.0f);
        Manager().OnMouseWheel(-1);
        EXPECT_FLOAT_EQ(Camera().GetDistanceTarget(), 412.345f);
        EXPECT_EQ(PrefGetValue(PREF_VALUE_CAMERA_DISTANCE), c.stored);
        EXPECT_EQ(Camera().GetTimeSinceInput(), 0.0f);
    }
}

TEST_F(WvManagerTest, FadeFollowsTheDistance) {
    const struct {
        // At 30 the alpha is (30 - 10) / 35 * 255 = 145.7, rounded to 146. The values 10 and 45
        // are the ends of the ramp, and the last row sets the two distances apart to show that the
        // reverse camera fades by its own.
        float distance;
        bool reverse;
        int alpha;
    } cases[] = {
        {30.0f, false, 146}, {10.0f, false, 0}, {4.0f, false, 0}, {45.0f, false, 255}, {300.0f, false, 255},
        {30.0f, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        Manager().SetReverseCamera(c.reverse);
        // Wide enough that the clamp in the next line lets even 4 through.
        Camera().SetDistanceRange(0.0f, 1000.0f);
        Camera().ClampDistance(c.distance);
        Camera().SetDistance(c.distance);
        Camera().SetReverseDistance(c.reverse ? 5.0f : c.distance);
        // No time passes, so the fade is worked out from the distances just set.
        Manager().Advance(0.0f, 0.0f);
        EXPECT_EQ(Manager().GetFadeAlpha(), c.alpha);
        // No visual character yet: nothing is faded.
        EXPECT_EQ(Manager().GetFadedCharacter(), nullptr);
    }
}

TEST_F(WvManagerTest, DefaultMouseLookAndWheel) {
    // Talks to the controller directly, so the manager's own part, saving the distance and
    // restarting the input timer, stays out of this test.
    Cam::CControlBase* controller = Manager().GetController();
    Camera().SetDistanceRange(75.0f, 450.0f);
    // Buttons 1 and 4 turn the camera, and 0 and 2 do not. One unit of movement is 0.002094395
    // radians with the sign reversed, so 100 gives -0.2094395. The movement of 10000 in the last
    // row runs into the pitch limit of 1.256637.
    const struct {
        int buttons;
        Vec2 delta;
        float yaw;
        float pitch;
    } looks[] = {
        {0, {100.0f, 100.0f}, 0.0f, 0.0f},
        {2, {100.0f, 100.0f}, 0.0f, 0.0f},
        {1, {100.0f, 0.0f}, -0.2094395f, 0.0f},
        {4, {0.0f, -100.0f}, 0.0f, -0.2094395f},
        {5, {-50.0f, 10000.0f}, 0.10471975f, 1.256637f},
    };
    for (const auto& c : looks) {
        SCOPED_TRACE(c.buttons);
        // Each row starts from zero, so its expected angles do not add to those of the row before.
        Manager().SetCameraAngles(0.0f, 0.0f);
        controller->OnMouseLook(c.buttons, c.delta);
        EXPECT_NEAR(Camera().GetYawTarget(), c.yaw, 1e-6f);
        EXPECT_NEAR(Camera().GetYaw(), c.yaw, 1e-6f);
        EXPECT_NEAR(Camera().GetPitchTarget(), c.pitch, 1e-6f);
        EXPECT_NEAR(Camera().GetPitch(), c.pitch, 1e-6f);
    }
    // A notch is worth 75 and positive notches move closer: 200 becomes 125 for 1 and 350 for -2.
    // Three notches would give -25 and stop at 75, and ten back would give 950 and stop at 450.
    const struct {
        int notches;
        float distance;
    } wheels[] = {{0, 200.0f}, {1, 125.0f}, {-2, 350.0f}, {3, 75.0f}, {-10, 450.0f}};
    for (const auto& c : wheels) {
        SCOPED_TRACE(c.notches);
        Camera().ClampDistance(200.0f);
        Camera().SetDistance(200.0f);
        Camera().SetReverseDistance(200.0f);
        controller->OnMouseWheel(c.notches);
        EXPECT_FLOAT_EQ(Camera().GetDistanceTarget(), c.distance);
        // The default controller moves the current distances along with the target, so there is
        // nothing left to blend.
        EXPECT_FLOAT_EQ(Camera().GetDistance(), c.distance);
        EXPECT_FLOAT_EQ(Camera().GetReverseDistance(), c.distance);
    }
}

TEST_F(WvManagerTest, DebugKeysSetBitsOnlyInDebugMode) {
    using namespace WorldViewInt::Camera;
    // Starts at a value the method does not produce, so reading 0 afterwards proves that it was
    // written.
    int handled = 5;
    Manager().OnCameraKeyDown(87, &handled);
    EXPECT_EQ(handled, 0);
    EXPECT_EQ(Manager().GetKeyBits(), 0u);
    ModesOn({CAMERA_FLAG_DEBUG});
    // The bits carry over from step to step. Back replaces forward and right replaces left,
    // releasing forward later changes nothing, and control 0 sets its bit although it reports the
    // key as not handled. Control 2 has no rule and no case, so it leaves everything as it was.
    const struct {
        bool down;
        int control;
        uint32_t bits;
        int handled;
    } steps[] = {
        {true, 87, CAMERA_KEY_FORWARD, 1},
        {true, 83, CAMERA_KEY_BACK, 1},
        {true, 65, CAMERA_KEY_BACK | CAMERA_KEY_LEFT, 1},
        {true, 0, CAMERA_KEY_BACK | CAMERA_KEY_LEFT | CAMERA_KEY_PRINT, 0},
        {false, 0, CAMERA_KEY_BACK | CAMERA_KEY_LEFT, 0},
        {false, 87, CAMERA_KEY_BACK | CAMERA_KEY_LEFT, 0},
        {false, 83, CAMERA_KEY_LEFT, 0},
        {true, 68, CAMERA_KEY_RIGHT, 1},
        {true, 21, CAMERA_KEY_RIGHT | CAMERA_KEY_ROLL_RESET, 0},
        {true, 2, CAMERA_KEY_RIGHT | CAMERA_KEY_ROLL_RESET, 0},
        {false, 21, CAMERA_KEY_RIGHT, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.down << " " << step.control);
        handled = 5;
        if (step.down)
            Manager().OnCameraKeyDown(step.control, &handled);
        else
            Manager().OnCameraKeyUp(step.control);
        EXPECT_EQ(Manager().GetKeyBits(), step.bits);
        // Releasing a key has no handled result to compare.
        if (step.down) {
            EXPECT_EQ(handled, step.handled);
        }
    }
}

TEST_F(WvManagerTest, DebugKeysTuneTheTweaker) {
    using namespace WorldViewInt::Camera;
    ModesOn({CAMERA_FLAG_DEBUG});
    WorldViewInt::ICameraTweaker* tweaker = CameraSettings();
    int handled = 0;
    Manager().OnCameraKeyDown(7, &handled);
    Manager().OnCameraKeyDown(7, &handled);
    // Two steps up are 1.3 * 1.3 = 1.69, and the step down that follows divides by 1.3 again.
    EXPECT_FLOAT_EQ(Manager().GetDebugSpeed(), 1.69f);
    Manager().OnCameraKeyDown(8, &handled);
    EXPECT_FLOAT_EQ(Manager().GetDebugSpeed(), 1.3f);
    EXPECT_EQ(handled, 1);
    // A chain in which each row starts from the type the row before it set. The last two rows show
    // that control 86 goes from tracking to travel and does not go straight to scenic.
    const struct {
        int control;
        int32_t type;
        bool (*controllerIs)();
    } types[] = {
        {75, WorldViewInt::CAMERA_DEBUG_TRACKING, WvManagerTestControllerIs<CControlDebugTracking>},
        {75, WorldViewInt::CAMERA_DEBUG_TRAVEL, WvManagerTestControllerIs<CControlDebugTravel>},
        {86, WorldViewInt::CAMERA_DEBUG_SCENIC, WvManagerTestControllerIs<CControlDebugScenic>},
        {86, WorldViewInt::CAMERA_DEBUG_TRAVEL, WvManagerTestControllerIs<CControlDebugTravel>},
        {75, WorldViewInt::CAMERA_DEBUG_TRACKING, WvManagerTestControllerIs<CControlDebugTracking>},
        {86, WorldViewInt::CAMERA_DEBUG_TRAVEL, WvManagerTestControllerIs<CControlDebugTravel>},
    };
    for (const auto& c : types) {
        SCOPED_TRACE(c.control);
        Manager().OnCameraKeyDown(c.control, &handled);
        EXPECT_EQ(tweaker->GetDebugControllerType(), c.type);
        // Debug mode is on, so each new type must already have replaced the controller.
        EXPECT_TRUE(c.controllerIs());
    }
    Manager().OnCameraKeyDown(1, &handled);
    EXPECT_TRUE(tweaker->GetDebugWheelFov());
    Manager().OnCameraKeyDown(67, &handled);
    EXPECT_TRUE(tweaker->GetDebugCollision());
    Manager().OnCameraKeyDown(67, &handled);
    EXPECT_FALSE(tweaker->GetDebugCollision());
    // The order avoids asking for a preset that the step before has just selected.
    for (int preset : {2, 0, 1}) {
        Manager().OnCameraKeyDown(49 + preset, &handled);
        EXPECT_EQ(tweaker->GetPreset(), preset);
    }
}

// The default controller sets the zoom limits as it is built: limits of
// (1, 2) that survive show that nothing was rebuilt.
TEST_F(WvManagerTest, PresetWithAnotherDebugTypeRebuildsOutsideDebugMode) {
    WorldViewInt::ICameraTweaker* tweaker = CameraSettings();
    // Prepares presets whose debug types differ: the scenic type is set while preset 1 is
    // selected, and presets 0 and 2 are left with equal types.
    tweaker->SetPreset(1);
    tweaker->SetDebugControllerType(WorldViewInt::CAMERA_DEBUG_SCENIC);
    tweaker->SetPreset(0);
    // Follows the path 0, 2, 1, 1, 0. Going from 0 to 2 keeps the debug type and must not rebuild,
    // entering or leaving preset 1 changes it and must, and choosing preset 1 again changes
    // nothing.
    const struct {
        int32_t preset;
        bool rebuilt;
    } cases[] = {{2, false}, {1, true}, {1, false}, {0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        // Renewed for every row, because a rebuild in the row before would have replaced the
        // marker limits.
        Camera().SetDistanceRange(1.0f, 2.0f);
        tweaker->SetPreset(c.preset);
        EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlDefault>());
        EXPECT_EQ(Camera().GetMaxDistance(), c.rebuilt ? 450.0f : 2.0f);
    }
}

TEST_F(WvManagerTest, AgentLinksRebuildOnlyWhenTheyChange) {
    // The rows share one agent and depend on their order: setting the same link twice must not
    // rebuild the second time. The lambdas capture nothing, which lets them convert to plain
    // function pointers.
    const struct {
        const char* what;
        void (*change)(IAvAgent* agent);
        bool rebuilt;
    } cases[] = {
        {"focus set", [](IAvAgent* a) { Cam::s_manager->SetFocusAgent(a); }, true},
        {"focus again", [](IAvAgent* a) { Cam::s_manager->SetFocusAgent(a); }, false},
        {"focus cleared", [](IAvAgent*) { Cam::s_manager->SetFocusAgent(nullptr); }, true},
        {"viewpoint set", [](IAvAgent* a) { Cam::s_manager->SetViewpointAgent(a); }, true},
        {"viewpoint again", [](IAvAgent* a) { Cam::s_manager->SetViewpointAgent(a); }, false},
        {"opponent outside a duel", [](IAvAgent* a) { Cam::s_manager->SetDuelingAgent(a); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Camera().SetDistanceRange(1.0f, 2.0f);
        c.change(&m_other);
        EXPECT_EQ(Camera().GetMaxDistance(), c.rebuilt ? 450.0f : 2.0f);
    }
    EXPECT_EQ(Manager().GetFocusAgent(), nullptr);
    EXPECT_EQ(Manager().GetViewpointAgent(), &m_other);
    // The opponent is kept although setting it did not rebuild anything.
    EXPECT_EQ(Manager().GetDuelingAgent(), &m_other);
}

TEST_F(WvManagerTest, ReverseViewIsRefusedInDebugMode) {
    Manager().SetReverseCamera(1);
    EXPECT_EQ(Manager().GetReverseCamera(), 1);
    ModesOn({Cam::CAMERA_FLAG_DEBUG});
    // Switching off must work in debug mode; only switching on again is refused.
    Manager().SetReverseCamera(0);
    EXPECT_EQ(Manager().GetReverseCamera(), 0);
    Manager().SetReverseCamera(1);
    EXPECT_EQ(Manager().GetReverseCamera(), 0);
}

// The view's center minus the rig's: the shake and kick offset applied.
float WvManagerTestViewOffset() {
    Vec3 eye, center, up;
    float fov = 0.0f;
    Cam::s_manager->GetView(0, &eye, &center, &up, &fov);
    const Vec3& rig = Cam::s_manager->GetCamera().GetCenter();
    // Adding absolute values keeps opposite shifts on two axes from cancelling out, so the sum is
    // 0 only if the center is not moved at all.
    return std::fabs(center.x - rig.x) + std::fabs(center.y - rig.y) + std::fabs(center.z - rig.z);
}

TEST_F(WvManagerTest, ShakesAndKickMoveTheView) {
    // With this preference off, the manager leaves shakes and kick out of the view and there would
    // be nothing to measure.
    PrefSetFlagInternal(PREF_FLAG_CAMERA_SHAKE, 1);
    Manager().PlaceBehind({0.0f, 0.0f, 0.0f}, 0.0f);
    // The 0.0f in the first row stands for a, which the simple shake does not take, and the one in
    // the second row for c, which the spline shake does not take.
    const struct {
        const char* what;
        void (*start)();
    } cases[] = {
        {"simple", [] { Cam::s_manager->StartShake(Cam::CAMERA_SHAKE_SIMPLE, 40.0f, 0.0f, 0.5f, 0.25f); }},
        {"spline", [] { Cam::s_manager->StartShake(Cam::CAMERA_SHAKE_SPLINE, 40.0f, 0.1f, 0.5f, 0.0f); }},
        {"kick", [] { Cam::s_manager->StartKick(400.0f, {1.0f, 0.0f}, 50.0f, 5.0f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Also proves that the row before has faded out completely.
        EXPECT_EQ(WvManagerTestViewOffset(), 0.0f);
        c.start();
        Manager().Advance(0.05f, 0.05f);
        EXPECT_GT(WvManagerTestViewOffset(), 0.0f);
        // 600 frames of a sixtieth are ten seconds, long enough for each of the three to end and
        // leave an offset of exactly zero.
        for (int frame = 0; frame < 600; ++frame)
            Manager().Advance(1.0f / 60.0f, 1.0f / 60.0f);
        EXPECT_EQ(WvManagerTestViewOffset(), 0.0f);
    }
    m_log.Clear();
    // Method 2 does not exist, so it must log an error and start nothing.
    Manager().StartShake(2, 40.0f, 0.1f, 0.5f, 0.5f);
    Manager().Advance(0.05f, 0.05f);
    EXPECT_EQ(WvManagerTestViewOffset(), 0.0f);
    ASSERT_FALSE(m_log.Texts(LOG_SEVERITY_ERROR).empty());
    EXPECT_EQ(m_log.Texts(LOG_SEVERITY_ERROR).back().find(u"No valid case for switch variable 'method'"), 0u);
    PrefSetFlagInternal(PREF_FLAG_CAMERA_SHAKE, 0);
}

// The first four rows show that the reverse eye needs both the flag and the caller's request. The
// last two place the center at z 75 - 80 = -5: normally the view moves it up to -20, and debug
// mode, which switches the plane rule off, leaves it at -5.
TEST_F(WvManagerTest, ViewTakesTheReverseFlagAndTheDebugPlaneRule) {
    const struct {
        const char* what;
        float pointZ;
        int reverse;
        int useReverse;
        bool debug;
        bool reverseEye;
        float centerZ;
    } cases[] = {
        {"eye", -500.0f, 0, 0, false, false, -580.0f},
        {"reverse asked, flag off", -500.0f, 0, 1, false, false, -580.0f},
        {"reverse flag, not asked", -500.0f, 1, 0, false, false, -580.0f},
        {"reverse", -500.0f, 1, 1, false, true, -580.0f},
        {"near the water", 75.0f, 0, 0, false, false, -20.0f},
        {"near the water in debug mode", 75.0f, 0, 0, true, false, -5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Manager().Reset();
        Manager().SetReverseCamera(c.reverse);
        if (c.debug)
            ModesOn({Cam::CAMERA_FLAG_DEBUG});
        Manager().PlaceBehind({0.0f, 0.0f, c.pointZ}, 0.0f);
        Vec3 eye, center, up;
        float fov = 0.0f;
        Manager().GetView(c.useReverse, &eye, &center, &up, &fov);
        const Vec3& expected = c.reverseEye ? Camera().GetReverseEye() : Camera().GetEye();
        // Only the rows at z -500 compare the eye exactly; the rows near the water are judged by
        // the height of the center.
        if (!c.debug && c.pointZ < 0.0f) {
            EXPECT_EQ(eye, expected);
        }
        // If both eyes were at the same place, the comparison above could not tell the two views
        // apart.
        EXPECT_NE(Camera().GetEye(), Camera().GetReverseEye());
        EXPECT_NEAR(center.z, c.centerZ, 1e-3f);
        EXPECT_FLOAT_EQ(fov, Cam::CAMERA_FOV_DEFAULT);
    }
}

TEST_F(WvManagerTest, PlaceBehindLooksDownAtThePoint) {
    PrefSetValueInternal(PREF_VALUE_CAMERA_DISTANCE, 20000);
    Manager().PlaceBehind({100.0f, 50.0f, -10.0f}, 1.0f);
    // The center is 80 above the point, and since up is negative that is -10 - 80 = -90.
    EXPECT_EQ(Camera().GetCenter(), (Vec3{100.0f, 50.0f, -90.0f}));
    // Distance, yaw and pitch were not set directly: the rig derives them from the eye and the
    // center, so they test the geometry of PlaceBehind as a whole.
    EXPECT_NEAR(Camera().GetDistance(), 200.0f, 1e-3f);
    EXPECT_NEAR(Camera().GetYaw(), 1.0f, 1e-5f);
    EXPECT_NEAR(Camera().GetPitch(), -0.2268928f, 1e-5f);
    const Vec3 forward = Manager().GetCameraForward();
    EXPECT_NEAR(forward.x, std::cos(1.0f), 1e-6f);
    EXPECT_NEAR(forward.y, std::sin(1.0f), 1e-6f);
    EXPECT_EQ(forward.z, 0.0f);
    Manager().RotateCamera(0.5f);
    EXPECT_NEAR(Camera().GetYawTarget(), 1.5f, 1e-5f);
    EXPECT_NEAR(Camera().GetYaw(), 1.5f, 1e-5f);
}

TEST_F(WvManagerTest, ResetClearsModesLinksAndFlags) {
    Manager().SetViewpointAgent(&m_agent);
    Manager().SetFocusAgent(&m_agent);
    Manager().SetDuelingAgent(&m_other);
    // Two flags at once, so the reset has more than the mode in force to clear.
    ModesOn({Cam::CAMERA_FLAG_DUELING, Cam::CAMERA_FLAG_MOUSE_WALK});
    Manager().SetReverseCamera(1);
    Camera().SetDistance(20.0f);
    Manager().Advance(0.0f, 0.0f);
    // Forgets the notifications from the setup, so the last check can show that the reset itself
    // tells listeners nothing.
    m_listener.heard.clear();
    Manager().Reset();
    for (int flag : Cam::s_mode)
        EXPECT_EQ(flag, 0);
    EXPECT_EQ(Manager().GetMode(), Cam::CAMERA_MODE_NONE);
    EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlDefault>());
    EXPECT_EQ(Manager().GetViewpointAgent(), nullptr);
    EXPECT_EQ(Manager().GetFocusAgent(), nullptr);
    EXPECT_EQ(Manager().GetDuelingAgent(), nullptr);
    EXPECT_EQ(Manager().GetReverseCamera(), 0);
    EXPECT_EQ(Manager().GetFadeAlpha(), 255);
    EXPECT_EQ(Camera().GetDistance(), 0.0f);
    EXPECT_TRUE(m_listener.heard.empty());
}

TEST_F(WvManagerTest, AgentGoneRebuildsTheController) {
    auto agent = std::make_unique<CWvManagerTestAgent>();
    Manager().SetViewpointAgent(agent.get());
    ModesOn({Cam::CAMERA_FLAG_KEY_WALK});
    EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlKeyWalk>());
    // Drops the links to the agent before its memory goes; from here on the manager's link reads
    // null.
    agent->ClearRefs();
    agent.reset();
    EXPECT_EQ(Manager().GetViewpointAgent(), nullptr);
    // The key walk controller was built with a pointer to the deleted agent. Advance has to
    // replace it before anything runs through that pointer, and with no viewpoint left the default
    // controller takes over.
    Manager().Advance(0.0f, 0.0f);
    EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlDefault>());
}

TEST_F(WvManagerTest, DuelingAgentRebuildsOnlyInDuelMode) {
    Manager().SetViewpointAgent(&m_agent);
    ModesOn({Cam::CAMERA_FLAG_DUELING});
    // The duel has no opponent yet, so the default controller fills in although the mode is
    // already dueling.
    EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlDefault>());
    Manager().SetDuelingAgent(&m_other);
    EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlDueling>());
    Manager().SetDuelingAgent(nullptr);
    Manager().SetCameraMode(Cam::CAMERA_FLAG_DUELING, 0);
    Manager().SetCameraMode(Cam::CAMERA_FLAG_KEY_WALK, 1);
    // Outside a duel the new opponent is only remembered, and the key walk controller stays in
    // force.
    Manager().SetDuelingAgent(&m_other);
    EXPECT_TRUE(WvManagerTestControllerIs<Cam::CControlKeyWalk>());
    EXPECT_EQ(Manager().GetDuelingAgent(), &m_other);
}

}  // namespace
