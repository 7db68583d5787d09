#include "Game/Ui/Widgets/Compass/Compass.h"

#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Game/Comm/CommCliTestUtil.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/DialogManager/DialogManager.h"
#include "Game/Ui/Widgets/Compass/CompassHelpers.h"
#include "Game/Ui/Widgets/Compass/CompassTestUtil.h"
#include "Game/Ui/Widgets/Compass/CompassZoom.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ui::Compass::ICompassFrame;
using Ui::Compass::ICompassZoomButton;
using Ui::Compass::ICompassZoomTick;

class CompassTest : public CCompassTestBase {
protected:
    ICompassFrame* Compass() const { return CtlInstanceFromFrame<ICompassFrame>(m_compass); }
    bool ButtonEnabled(uint32_t code) const {
        return CtlInstanceFromFrame<ICompassZoomButton>(FrameGetChild(Zoom(), code))->IsButtonEnabled();
    }
    void Wheel(int32_t delta) const { Mouse(EVENT_OS_MOUSE_WHEEL, uint32_t(delta), At({95, 95}), 0); }
    // The screen centre of a child of the zoom control.
    Vec2 ZoomChildCentre(uint32_t code) const {
        const FrameRect rect = FrameGetRect(FrameGetChild(Zoom(), code));
        return {(rect.x0 + rect.x1) / 2, (rect.y0 + rect.y1) / 2};
    }
    void PressZoomChild(uint32_t code) const {
        const Vec2 at = ZoomChildCentre(code);
        Move(at);
        Down(0, at, 1);
        Up(0, at, 0);
    }
};

}  // namespace

TEST(CompassZoomOfTest, LevelsGiveTheirZoom) {
    const struct {
        uint32_t level;
        bool interior;
        float zoom;
    } cases[] = {{0, false, 0}, {1, false, 0.375f}, {3, false, 1.125f}, {9, false, 1.125f},
                 {0, true, -0.25f}, {2, true, 0.75f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CompassZoomOf(c.level, c.interior), c.zoom) << c.level << " " << c.interior;
}

TEST(CompassRimPointTest, AnglesTurnTowardTheBottom) {
    const struct {
        float angle;
        Vec2 point;
    } cases[] = {{0, {110, 50}}, {1.5707964f, {10, -50}}, {2.3561945f, {10 - 70.710678f, 50 - 70.710678f}}};
    for (const auto& c : cases) {
        const Vec2 p = CompassRimPoint({10, 50}, 100, c.angle);
        EXPECT_NEAR(p.x, c.point.x, 1e-3f) << c.angle;
        EXPECT_NEAR(p.y, c.point.y, 1e-3f) << c.angle;
    }
}

// The level starts from the preference; the wheel steps it within 0..3,
// each step kept in the preference, told to the map, heard, and shown by
// the buttons and ticks.
TEST_F(CompassTest, TheWheelStepsTheZoomWithinItsLevels) {
    CAssertCatcher asserts;
    PrefSetValue(PREF_VALUE_COMPASS_ZOOM, 2);
    MakeCompass();
    ASSERT_TRUE(m_manager);
    EXPECT_EQ(Compass()->GetZoomLevel(), 2u);
    m_manager->Take();
    m_sounds.Take();
    const struct {
        int32_t delta;
        uint32_t level;
        const char* zoom;
        bool inEnabled, outEnabled;
    } cases[] = {{-120, 3, "zoom 1.125", true, false}, {-120, 3, "zoom 1.125", true, false},
                 {120, 2, "zoom 0.75", true, true},     {120, 1, "zoom 0.375", true, true},
                 {120, 0, "zoom 0", false, true},       {120, 0, "zoom 0", false, true}};
    for (const auto& c : cases) {
        Wheel(c.delta);
        EXPECT_EQ(Compass()->GetZoomLevel(), c.level) << c.delta;
        EXPECT_EQ(PrefGetValue(PREF_VALUE_COMPASS_ZOOM), int32_t(c.level));
        EXPECT_EQ(m_manager->Take(), std::vector<std::string>{c.zoom});
        EXPECT_EQ(m_sounds.Take(), std::vector<uint32_t>{COMPASS_SOUND_ZOOM});
        EXPECT_EQ(ButtonEnabled(COMPASS_ZOOM_CHILD_IN), c.inEnabled) << c.level;
        EXPECT_EQ(ButtonEnabled(COMPASS_ZOOM_CHILD_OUT), c.outEnabled) << c.level;
        for (uint32_t code = COMPASS_ZOOM_CHILD_TICK_FIRST; code < COMPASS_ZOOM_CHILD_TERM; ++code) {
            const auto* tick = CtlInstanceFromFrame<ICompassZoomTick>(FrameGetChild(Zoom(), code));
            EXPECT_EQ(tick->GetTickLevel(), 3 - (code - COMPASS_ZOOM_CHILD_TICK_FIRST));
        }
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The zoom-in button steps toward level 0, the zoom-out button toward 3, a
// tick picks its level; a press that changes nothing tells nobody.
TEST_F(CompassTest, TheZoomButtonsAndTicksPickTheLevel) {
    CAssertCatcher asserts;
    PrefSetValue(PREF_VALUE_COMPASS_ZOOM, 1);
    MakeCompass();
    m_manager->Take();
    const struct {
        uint32_t code;
        uint32_t level;
        std::vector<std::string> calls;
    } cases[] = {
        {COMPASS_ZOOM_CHILD_IN, 0, {"zoom 0"}},
        {COMPASS_ZOOM_CHILD_IN, 0, {}},
        {COMPASS_ZOOM_CHILD_OUT, 1, {"zoom 0.375"}},
        {COMPASS_ZOOM_CHILD_TICK_FIRST, 3, {"zoom 1.125"}},
        {COMPASS_ZOOM_CHILD_OUT, 3, {}},
        {COMPASS_ZOOM_CHILD_TICK_FIRST + 2, 1, {"zoom 0.375"}},
    };
    for (const auto& c : cases) {
        PressZoomChild(c.code);
        EXPECT_EQ(Compass()->GetZoomLevel(), c.level) << c.code;
        EXPECT_EQ(CtlInstanceFromFrame<Ui::Compass::ICompassZoomControl>(Zoom())->GetCompassZoomLevel(), c.level);
        EXPECT_EQ(m_manager->Take(), c.calls) << c.code;
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The zoom control's buttons and ticks stand on the rim at its lower right.
TEST_F(CompassTest, TheZoomControlStandsOnTheLowerRightOfTheRim) {
    MakeCompass();
    const Vec2 centre = {400 + COMPASS_DISC_SIZE / 2, 300 + COMPASS_DISC_SIZE / 2};
    for (uint32_t code = COMPASS_ZOOM_CHILD_IN; code < COMPASS_ZOOM_CHILD_TERM; ++code) {
        const FrameRect rect = FrameGetRect(FrameGetChild(Zoom(), code));
        const float x = (rect.x0 + rect.x1) / 2 - centre.x, y = (rect.y0 + rect.y1) / 2 - centre.y;
        EXPECT_NEAR(std::sqrt(x * x + y * y), COMPASS_RIM_RADIUS, 0.01f) << code;
        EXPECT_GT(x, 0) << code;
        EXPECT_LT(y, 0) << code;
        EXPECT_NEAR(std::atan2(-y, x), CompassZoomChildAngle(code), 1e-4f) << code;
    }
}

// Inside the disc only.
TEST_F(CompassTest, OnlyTheDiscTakesTheMouse) {
    MakeCompass();
    const struct {
        float x, y;
        bool inside;
    } cases[] = {{95, 95, true}, {5, 5, false}, {95, 1, true}, {185, 185, false}, {189, 95, true}};
    for (const auto& c : cases) {
        MoveTo({c.x, c.y}, 0);
        EXPECT_EQ(FrameGetMouseOver() == m_compass, c.inside) << c.x << " " << c.y;
    }
}

// Button 0 draws a stroke; with key 0 held the release sets the player's
// waypoint at the point instead of drawing; leaving the compass ends a
// stroke; opening the world map ends it too.
TEST_F(CompassTest, ButtonZeroDrawsOrSetsTheWaypoint) {
    CAssertCatcher asserts;
    CCompassTestRequests requests;
    MakeCompass();
    m_manager->Take();
    Press(0, {90, 100}, 1);
    MoveTo({91, 101}, 1);
    Release(0, {92, 102}, 0);
    EXPECT_EQ(m_manager->Take(), (std::vector<std::string>{"down 90 100", "move 91 101", "up 92 102"}));
    EXPECT_TRUE(requests.sent.empty());

    HoldKey(COMPASS_KEY_WAYPOINT, true);
    Press(0, {90, 100}, 1);
    Release(0, {100, 110}, 0);
    HoldKey(COMPASS_KEY_WAYPOINT, false);
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"up 100 110"});
    EXPECT_EQ(requests.sent, std::vector<std::string>{"waypoint 0 200 220"});

    Press(0, {90, 100}, 1);
    MoveTo({-50, -50}, 1);
    Release(0, {-50, -50}, 0);
    Press(0, {90, 100}, 1);
    {
        Ui::CDialogBase worldMap(Ui::DIALOG_ID_WORLD_MAP);
    }
    EXPECT_EQ(m_manager->Take(), (std::vector<std::string>{"down 90 100", "move -50 -50", "end", "down 90 100", "end"}));
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// With key 84 held, a release asks the server to teleport to the point's
// map coordinates (rounded down) in developer builds; other builds send
// nothing, for staff accounts too.
TEST_F(CompassTest, TheTeleportLineIsADeveloperBuildsCommand) {
    CAssertCatcher asserts;
    CCommTestHost host;
    CCommTestMessages messages;
    MakeCompass();
    host.staff = true;
    HoldKey(COMPASS_KEY_TELEPORT, true);
    Press(0, {60, 70}, 1);
    Release(0, {60, 70}, 0);
    HoldKey(COMPASS_KEY_TELEPORT, false);
    const std::vector<std::string> expected =
        COMPASS_DEVELOPER_COMMANDS ? std::vector<std::string>{"76 0 /.t 600, 699"} : std::vector<std::string>{};
    EXPECT_EQ(messages.Take(), expected);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// Idle, the map stays on the character. A drag pans it and keeps it where
// the user left it while the character stands; once the character starts
// moving it eases back and stops within 10 units of the character.
TEST_F(CompassTest, AfterADragTheViewEasesBackToTheCharacter) {
    CAssertCatcher asserts;
    MakeCompass();
    AdvanceBy(0.1f);
    EXPECT_FLOAT_EQ(m_manager->center.x, 100);
    EXPECT_FLOAT_EQ(m_manager->center.y, 200);
    m_manager->Take();

    m_manager->center = {40, 60};
    Press(2, {90, 90}, 4);
    MoveTo({93, 86}, 4);
    Release(2, {93, 86}, 0);
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"pan 3 -4"});
    m_manager->centers.clear();
    AdvanceBy(1);
    EXPECT_TRUE(m_manager->centers.empty()) << "the view stays where the user left it";

    m_agent.position = {150, 250, 0};
    AdvanceBy(0.05f);
    ASSERT_FALSE(m_manager->centers.empty());
    const Vec2 first = m_manager->centers.front();
    EXPECT_LT(first.x, 100) << "it eases from where the user left it";
    AdvanceBy(3);
    const Vec2 last = m_manager->centers.back();
    EXPECT_LT((last.x - 150) * (last.x - 150) + (last.y - 250) * (last.y - 250), 100.0f);
    m_manager->centers.clear();
    AdvanceBy(0.1f);
    ASSERT_FALSE(m_manager->centers.empty());
    EXPECT_FLOAT_EQ(m_manager->centers.back().x, 150) << "back on the character";
    EXPECT_FLOAT_EQ(m_manager->centers.back().y, 250);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// At level 0 an interior shows at zoom -0.25 and the view cannot be
// dragged; leaving the interior restores zoom 0.
TEST_F(CompassTest, AnInteriorAtLevelZeroZoomsOutAndForbidsDragging) {
    CAssertCatcher asserts;
    PrefSetValue(PREF_VALUE_COMPASS_ZOOM, 0);
    MakeCompass();
    m_manager->Take();
    m_manager->Host()->OnInteriorShown(0x20);
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"zoom -0.25"});
    Press(2, {90, 90}, 4);
    MoveTo({100, 100}, 4);
    EXPECT_TRUE(m_manager->Take().empty());
    Release(2, {100, 100}, 0);
    m_manager->Host()->OnInteriorHidden();
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"zoom 0"});
    Press(2, {90, 90}, 4);
    MoveTo({100, 100}, 4);
    EXPECT_EQ(m_manager->Take(), std::vector<std::string>{"pan 10 10"});
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The map turns with the camera (heading minus pi / 2; no camera here, so
// heading 0) unless north is kept up, which snaps the turn to 0.
TEST_F(CompassTest, NorthUpStopsTheMapTurning) {
    CAssertCatcher asserts;
    PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, 0);
    MakeCompass();
    AdvanceBy(0.05f);
    EXPECT_FLOAT_EQ(m_manager->rotation, -1.5707964f);
    PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, 1);
    EXPECT_FLOAT_EQ(m_manager->rotation, 0);
    m_manager->rotation = 0.5f;
    AdvanceBy(0.05f);
    EXPECT_FLOAT_EQ(m_manager->rotation, 0.5f) << "no turn with north up";
    PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, 0);
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The map is tinted while the character is defeated.
TEST_F(CompassTest, TheMapIsTintedWhileTheCharacterIsDefeated) {
    CAssertCatcher asserts;
    MakeCompass();
    m_manager->Take();
    const struct {
        uint32_t lifeState;
        const char* tint;
    } cases[] = {{1, "tint on"}, {2, "tint off"}, {0, "tint off"}};
    for (const auto& c : cases) {
        m_character->SetLifeState(c.lifeState);
        m_character->Notify(&CharClient::ICharacterNotify::OnDeath, CharClient::CharacterLifeEvent{});
        EXPECT_EQ(m_manager->Take(), std::vector<std::string>{c.tint}) << c.lifeState;
    }
    EXPECT_EQ(asserts.Count(), 0u) << (asserts.Count() ? asserts.Texts()[0] : "");
}

// The zoom control stays faint until the mouse comes over the compass.
TEST_F(CompassTest, TheZoomControlBrightensUnderTheMouse) {
    MakeCompass();
    EXPECT_FLOAT_EQ(FrameGetOpacity(Zoom()), 0.25f);
    Move(ZoomChildCentre(COMPASS_ZOOM_CHILD_IN));
    AdvanceBy(1);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Zoom()), 1);
    MoveTo({95, 95}, 0);
    AdvanceBy(1);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Zoom()), 1) << "still inside the compass";
    Move({10, 10});
    AdvanceBy(2);
    EXPECT_FLOAT_EQ(FrameGetOpacity(Zoom()), 0.25f);
}
