/*
 * Checks the order in which CGpInputChain calls its handlers, using a fake that writes down each
 * call and takes just what a test names. Every case builds a new fake and chain, sends one key or
 * button, and compares the whole list of calls, so an extra or misplaced call fails as surely as a
 * missing one. The key press tests also check whether the chain reports the key as taken. Expected
 * lists for the scene's own keys are put together from kGpChainToOwn and the calls that follow it.
 */
#include "Game/Ui/Scenes/Gameplay/GpInputChain.h"

#include "Engine/Event/EvtOs.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Movement/MvContext.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace Gp = Ui::Gameplay;

// Writes down every call; the handlers named in `takes` take what they
// are offered.
class CGpChainTestTargets final : public Gp::IGpInputTargets {
public:
    bool CameraKeyDown(uint32_t) override { return Call("camera"); }
    void CameraKeyUp(uint32_t) override { Call("camera up"); }
    bool CameraButtonDown(uint32_t) override { return Call("camera"); }
    void CameraMouseLook(bool on) override { Call(on ? "look on" : "look off"); }
    void CameraFreeLook(bool on) override { Call(on ? "free on" : "free off"); }
    void CameraZoom(int32_t steps) override { Call("zoom " + std::to_string(steps)); }
    bool Interact(bool press) override { return Call(press ? "interact" : "interact up"); }
    bool MovementKeyDown(uint32_t) override { return Call("movement"); }
    void MovementKeyUp(uint32_t) override { Call("movement up"); }
    bool MovementButtonDown(uint32_t) override { return Call("movement"); }
    void MovementButtonUp(uint32_t) override { Call("movement up"); }
    bool SelectionKeyDown(uint32_t key, uint32_t modifiers) override {
        // The call list holds names alone, so the arguments are kept apart for the test of the
        // cycling control.
        selectionKeys.push_back({key, modifiers});
        return Call("selection");
    }
    void SelectionKeyUp(uint32_t) override { Call("selection up"); }
    bool PartsKeyDown(uint32_t, uint32_t) override { return Call("parts"); }
    void PartsKeyUp(uint32_t) override { Call("parts up"); }
    bool PartsButtonDown(uint32_t) override { return Call("parts"); }
    void PartsButtonUp(uint32_t) override { Call("parts up"); }
    void DebugPropControl(uint32_t control) override { Call("prop " + std::to_string(control)); }
    void SetGamepadMode(bool on) override { Call(on ? "pad on" : "pad off"); }
    void ToggleWorldMap() override { Call("map"); }
    bool CancelGroundTargeting() override { return Call("targeting"); }
    bool CancelOrder() override { return Call("order"); }
    bool ClearMovementTarget() override { return Call("move target"); }
    bool IsCharacterHeld() override { return Call("held"); }
    void ToggleGameMenu() override { Call("menu"); }
    void TargetHovered() override { Call("target hovered"); }
    void SelectPlayerTarget() override { Call("select target"); }

    // Logs the name before looking it up, so a handler that refuses appears in the list too. Key
    // and button handlers share names such as "camera" and "parts up"; a name in takes therefore
    // covers both.
    bool Call(const std::string& name) {
        calls.push_back(name);
        return takes.count(name) > 0;
    }
    // Entries must match the names passed to Call letter for letter; one that matches nothing
    // takes nothing.
    std::set<std::string> takes;
    std::vector<std::string> calls;
    std::vector<std::pair<uint32_t, uint32_t>> selectionKeys;  // key, modifiers
};

using GpCalls = std::vector<std::string>;

// One press: the key and modifiers sent, the handlers that take it, the chain's expected answer
// and the calls in order.
struct GpKeyCase {
    uint32_t key;
    uint32_t modifiers;
    std::set<std::string> takes;
    bool taken;
    GpCalls calls;
};

// The path of a key that no handler takes. The interact control does not fit it, because its own
// call comes between the camera and the movement.
const GpCalls kGpChainToOwn = {"camera", "movement", "selection", "parts"};

// calls is passed by value, so kGpChainToOwn is extended as a copy and stays as it is for the next
// row.
GpCalls GpChainThen(GpCalls calls, const GpCalls& more) {
    calls.insert(calls.end(), more.begin(), more.end());
    return calls;
}

TEST(GpInputChainTest, KeyDownStopsAtTheFirstHandlerThatTakesIt) {
    // Key 100 has no case in OnSceneKey, so without a taker the answer is false. The scene's own
    // controls answer true with an empty takes, because the chain itself handles them. For
    // GP_CONTROL_TARGET the modifier word must be exactly 2 or 0, so 8 is refused after the full
    // path.
    const GpKeyCase cases[] = {
        {Movement::MV_CONTROL_WALK_FORWARD, 0, {"camera"}, true, {"camera"}},
        // The movement keys walk and turn: taken by the movement, which
        // leaves the game-pad mode.
        {Movement::MV_CONTROL_WALK_FORWARD, 0, {"movement"}, true, {"camera", "movement", "pad off"}},
        {Movement::MV_CONTROL_TURN_LEFT, 0, {"movement"}, true, {"camera", "movement", "pad off"}},
        {Gp::GP_CONTROL_INTERACT, 0, {"interact"}, true, {"camera", "interact"}},
        {Gp::GP_CONTROL_INTERACT, 0, {}, false, {"camera", "interact", "movement", "selection", "parts"}},
        {100, 0, {"selection"}, true, {"camera", "movement", "selection"}},
        {100, 0, {"parts"}, true, {"camera", "movement", "selection", "parts"}},
        {100, 0, {}, false, kGpChainToOwn},
        {Gp::GP_CONTROL_MOUSE_LOOK, 0, {}, true, GpChainThen(kGpChainToOwn, {"look on"})},
        {Gp::GP_CONTROL_ZOOM_IN, 0, {}, true, GpChainThen(kGpChainToOwn, {"zoom 1"})},
        {Gp::GP_CONTROL_ZOOM_OUT, 0, {}, true, GpChainThen(kGpChainToOwn, {"zoom -1"})},
        {Gp::GP_CONTROL_WORLD_MAP, 0, {}, true, GpChainThen(kGpChainToOwn, {"map"})},
        {Gp::GP_CONTROL_FREE_LOOK, 0, {}, true, GpChainThen(kGpChainToOwn, {"free on"})},
        {Gp::GP_CONTROL_TARGET, 2, {}, true, GpChainThen(kGpChainToOwn, {"target hovered"})},
        {Gp::GP_CONTROL_TARGET, 0, {}, true, GpChainThen(kGpChainToOwn, {"select target"})},
        {Gp::GP_CONTROL_TARGET, 8, {}, false, kGpChainToOwn},
        {Gp::GP_KEY_DEBUG_PROP, 6, {}, true, GpChainThen(kGpChainToOwn, {"prop 135"})},
        {Gp::GP_KEY_DEBUG_PROP, 0, {}, false, kGpChainToOwn},
    };
    for (const GpKeyCase& c : cases) {
        CGpChainTestTargets targets;
        targets.takes = c.takes;
        Gp::CGpInputChain chain(&targets);
        EXPECT_EQ(chain.OnKeyDown(c.key, c.modifiers), c.taken) << c.key;
        EXPECT_EQ(targets.calls, c.calls) << c.key;
    }
}

// Tab is the foes' cycling control; with Shift held its modifier word
// reaches the selection as the flag that reverses the direction.
TEST(GpInputChainTest, TheCyclingControlReachesTheSelectionWithShiftAsItsReverseFlag) {
    struct Case {
        uint32_t modifiers;
        uint32_t flags;
    };
    // The expected flags are written with the selection's constant and the input with the event
    // system's. The rows hold just while both have the same value, since the chain passes the word
    // on unchanged; Ctrl travels along beside Shift.
    const Case cases[] = {
        {0, 0},
        {EVT_OS_MOD_SHIFT, AGENT_SELECTION_CONTROL_FLAG_REVERSE},
        {EVT_OS_MOD_SHIFT | EVT_OS_MOD_CTRL, AGENT_SELECTION_CONTROL_FLAG_REVERSE | EVT_OS_MOD_CTRL},
    };
    for (const Case& c : cases) {
        CGpChainTestTargets targets;
        // The selection has to take the key for OnKeyDown to answer true, as the scene has no case
        // for it.
        targets.takes = {"selection"};
        Gp::CGpInputChain chain(&targets);
        EXPECT_TRUE(chain.OnKeyDown(AGENT_SELECTION_CONTROL_CYCLE_FOE, c.modifiers));
        const std::vector<std::pair<uint32_t, uint32_t>> expected = {{AGENT_SELECTION_CONTROL_CYCLE_FOE, c.flags}};
        EXPECT_EQ(targets.selectionKeys, expected) << c.modifiers;
    }
}

// Escape undoes one thing at a time, and opens the menu only when there is
// nothing to undo; it is always taken.
TEST(GpInputChainTest, EscapeUndoesTheMostRecentThingFirst) {
    // The four questions in the order OnEscape asks them.
    const GpCalls undo = {"targeting", "order", "move target", "held"};
    struct Case {
        std::set<std::string> takes;
        GpCalls tail;
    };
    // A yes ends the list at that question. "held" makes the same four calls as the row with
    // nothing to undo, and just the absent "menu" tells the two apart.
    const Case cases[] = {
        {{"targeting"}, {"targeting"}},
        {{"order"}, {"targeting", "order"}},
        {{"move target"}, {"targeting", "order", "move target"}},
        {{"held"}, undo},
        {{}, GpChainThen(undo, {"menu"})},
    };
    for (const Case& c : cases) {
        CGpChainTestTargets targets;
        targets.takes = c.takes;
        Gp::CGpInputChain chain(&targets);
        EXPECT_TRUE(chain.OnKeyDown(Gp::GP_KEY_ESCAPE, 0));
        // Escape is a scene key, so the four handlers before the scene are offered it first and
        // the undo steps follow.
        EXPECT_EQ(targets.calls, GpChainThen(kGpChainToOwn, c.tail));
    }
}

TEST(GpInputChainTest, KeyUpReachesEveryHolder) {
    struct Case {
        uint32_t key;
        GpCalls calls;
    };
    // Interact comes before all others, while the look and free look releases fall between the
    // parts and the camera.
    const Case cases[] = {
        {Movement::MV_CONTROL_WALK_FORWARD, {"selection up", "parts up", "camera up", "movement up"}},
        {Gp::GP_CONTROL_INTERACT, {"interact up", "selection up", "parts up", "camera up", "movement up"}},
        {Gp::GP_CONTROL_MOUSE_LOOK, {"selection up", "parts up", "look off", "camera up", "movement up"}},
        {Gp::GP_CONTROL_FREE_LOOK, {"selection up", "parts up", "free off", "camera up", "movement up"}},
    };
    for (const Case& c : cases) {
        CGpChainTestTargets targets;
        targets.takes = {"selection up", "interact up"};  // a release is never stopped
        Gp::CGpInputChain chain(&targets);
        chain.OnKeyUp(c.key);
        EXPECT_EQ(targets.calls, c.calls) << c.key;
    }
}

TEST(GpInputChainTest, GamepadButtons) {
    struct Case {
        uint32_t button;
        bool press;
        std::set<std::string> takes;
        GpCalls calls;
    };
    // Button 5 is below GP_BUTTON_FIRST (127) and reaches nobody. 140 has no case of its own and
    // shows the plain order, which puts the parts before the camera, unlike the keys. A refused
    // interact press runs on to the movement. In the map row the parts take the button, so camera
    // and movement are skipped, yet the map toggles. The last two rows show that a taken interact
    // release stops there and a refused one goes on.
    const Case cases[] = {
        {5, true, {}, {}},  // not the scene's
        {5, false, {}, {}},
        {140, true, {"camera"}, {"parts", "camera"}},
        {140, true, {}, {"parts", "camera", "movement"}},
        {Gp::GP_BUTTON_INTERACT, true, {"interact"}, {"interact"}},
        {Gp::GP_BUTTON_INTERACT, true, {"movement"}, {"interact", "parts", "camera", "movement"}},
        {Gp::GP_BUTTON_WORLD_MAP, true, {"parts"}, {"parts", "map"}},
        {140, false, {}, {"parts up", "movement up"}},
        {Gp::GP_BUTTON_INTERACT, false, {"interact up"}, {"interact up"}},
        {Gp::GP_BUTTON_INTERACT, false, {}, {"interact up", "parts up", "movement up"}},
    };
    for (const Case& c : cases) {
        CGpChainTestTargets targets;
        targets.takes = c.takes;
        Gp::CGpInputChain chain(&targets);
        if (c.press)
            chain.OnButtonDown(c.button);
        else
            chain.OnButtonUp(c.button);
        EXPECT_EQ(targets.calls, c.calls) << c.button << " " << c.press;
    }
}

}  // namespace
