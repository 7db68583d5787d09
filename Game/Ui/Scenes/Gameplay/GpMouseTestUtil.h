/*
 * Stands in for the live game behind the mouse code, so that a test can set each answer beforehand
 * and then check which requests came out. Questions such as whether an agent is attackable are
 * answered from public fields, while most requests become text lines in m_lines. The world owns
 * one selection object, whose fields a test can set directly or through its setters. The usual
 * order is to set fields, send a message built by GpMouseTestMsg, then read the lines with Take or
 * Saw.
 */
#pragma once
// A world and an agent selection the mouse part's tests drive by hand: the
// world records what the part asked of it as short lines.

#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"

#include "Engine/Frame/FrameMsg.h"

#include <string>
#include <vector>

// A fixed agent: only the id and type vary, and the category stays AGENT_CATEGORY_CHAR whatever
// type is passed. The id is what the world's log lines print, so agents in one test need different
// ids to be told apart.
class CGpMouseTestAgent final : public IAgent {
public:
    explicit CGpMouseTestAgent(uint32_t id, uint32_t type = AGENT_TYPE_CHAR) : m_id(id), m_type(type) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return m_type; }
    float GetHeight() const override { return 100.0f; }
    float GetRadius() const override { return 20.0f; }
    Vec3 GetPosition() override { return {0, 0, 0}; }

    uint32_t m_id;
    uint32_t m_type;
};

// The selections as plain fields; listeners are kept and told of the action
// chase only.
class CGpMouseTestSelection final : public IAgentSelection {
public:
    bool AgentCanBeActionChaseSelection(IAgent*) override { return true; }
    // Refuses just the one agent in m_unselectable; while that field is null, every real agent can
    // be selected.
    bool AgentCanBeSelection(IAgent* agent) override { return agent != m_unselectable; }
    bool AgentCanBeInteractionSelection(IAgent*) override { return true; }
    float GetAutoSelectionScore(IAgent*) override { return 0; }
    IAgent* GetActionChaseSelection() override { return m_actionChase; }
    // Answers with the locked agent, the same as GetLockedSelection; hover and the other fields
    // play no part.
    IAgent* GetSelection() override { return m_locked; }
    IAgent* GetAutoSelection() override { return nullptr; }
    IAgent* GetAttackTarget() override { return nullptr; }
    IAgent* GetInteractionSelection() override { return m_interaction; }
    IAgent* GetLockedSelection() override { return m_locked; }
    IAgent* GetHoverSelection() override { return m_hover; }
    // Writes to none of the output pointers, so a caller keeps whatever values it had there.
    void GetCursorRay(uint32_t*, Vec3*, Vec3*, Vec3*, Vec3*) override {}
    IAgent* FindTargetCandidate(uint32_t) override { return nullptr; }
    void GetControls(TFArray<uint32_t>*) override {}
    IAgent* GetSkillTargetSelection() override { return m_skillTarget; }
    void Advance(float) override {}
    void ClearSelection() override {}
    void AddNotify(IAgentSelectionNotify* notify) override { m_notify.push_back(notify); }
    // Removes every entry equal to the pointer, so a listener added twice is gone after one
    // removal.
    void RemoveNotify(IAgentSelectionNotify* notify) override { std::erase(m_notify, notify); }
    // The new agent is stored before the listeners are told, so one that calls
    // GetActionChaseSelection from its callback sees the new agent and gets the old one as the
    // argument. Setting the same agent again tells nobody.
    void SetActionChaseSelection(IAgent* agent) override {
        IAgent* previous = m_actionChase;
        m_actionChase = agent;
        if (previous != agent)
            for (IAgentSelectionNotify* notify : m_notify)
                notify->OnActionChaseSelectionChanged(previous);
    }
    void SetHoverSuppressed(uint32_t) override {}
    void SetLockedSelection(IAgent* agent) override { m_locked = agent; }
    void SetSkillTargetSelection(IAgent* agent) override { m_skillTarget = agent; }
    void SetHoverEnabled(uint32_t) override {}
    void SetCursorPosition(float x, float y) override { m_cursor = {x, y}; }
    void EnterGameplayMode() override {}
    void EnterMinipetBattleMode() override {}
    void EnterNullMode() override {}
    uint32_t OnControlDown(uint32_t, uint32_t) override { return 0; }
    uint32_t OnControlUp(uint32_t) override { return 0; }

    // Plain pointers that are never deleted here: the test owns the agents and must keep them
    // alive while they are set.
    IAgent* m_actionChase = nullptr;
    IAgent* m_locked = nullptr;
    IAgent* m_hover = nullptr;
    IAgent* m_interaction = nullptr;
    IAgent* m_skillTarget = nullptr;
    IAgent* m_unselectable = nullptr;
    Vec2 m_cursor = {0, 0};
    std::vector<IAgentSelectionNotify*> m_notify;
};

// The log lines have a fixed wording that tests compare as whole strings, so changing a format
// here breaks the expectations written against it.
class CGpMouseTestWorld final : public Ui::Gameplay::IMouseWorld {
public:
    bool IsCameraAvailable() override { return m_camera; }
    void SetCameraFlag(uint32_t flag, bool on) override { Log("flag " + std::to_string(flag) + (on ? " on" : " off")); }
    void SetChaseTarget(IAgent* agent) override { Log("chase " + Id(agent)); }
    // Kept as state and not logged, so a test checks it through m_leftLook or IsMouseLookActive,
    // not through Take.
    void SetLeftButtonLook(bool on) override { m_leftLook = on; }
    bool IsMouseLookActive() override { return m_leftLook || m_controllerLook; }
    // The cast to int cuts the fraction toward zero: buttons 4 with a delta of (3.7, -2.5) logs
    // "look 4 3,-2".
    void MouseLook(uint32_t buttons, Vec2 delta) override {
        Log("look " + std::to_string(buttons) + " " + std::to_string(int(delta.x)) + "," + std::to_string(int(delta.y)));
    }
    void Zoom(int32_t steps) override { Log("zoom " + std::to_string(steps)); }
    IAgentSelection* GetSelection() override { return &m_selection; }
    Vec2 GetScreenSize() override { return {1024, 768}; }
    // Matches what the game world would work out for a 2048 by 1536 window over the 1024 by 768
    // screen above.
    Vec2 GetPixelScale() override { return {2, 2}; }
    uint32_t GetTimeMs() override { return m_timeMs; }
    void EnableMouse(uint32_t frameId, uint32_t flags) override {
        Log("enable " + std::to_string(frameId) + " " + std::to_string(flags));
    }
    void CaptureMouse(uint32_t button) override { Log("capture " + std::to_string(button)); }
    void ClearKeyboardFocus() override { Log("unfocus"); }
    // Only the timer id is logged; the frame and the duration are dropped, so a test cannot check
    // them from the line.
    void SetTimer(uint32_t, uint32_t timerId, float) override { Log("timer " + std::to_string(timerId)); }
    void KillTimer(uint32_t, uint32_t timerId) override { Log("kill " + std::to_string(timerId)); }
    void DestroyChild(uint32_t, uint32_t childCode) override { Log("destroy child " + std::to_string(childCode)); }
    // Each preference is one bit of m_prefs. The range check comes first because shifting a 64-bit
    // value by 64 or more is undefined. With m_prefs at 4, flag 2 gives 4 >> 2 = 1 and reads as
    // on, while flag 1 gives 2, whose low bit is 0, and reads as off.
    bool GetPrefFlag(uint32_t flag) override { return flag < 64 && (m_prefs >> flag & 1); }
    // Logs the request without touching m_prefs, so GetPrefFlag goes on giving the old answer
    // until the test changes the field itself.
    void SetPrefFlag(uint32_t flag, bool on) override { Log("pref " + std::to_string(flag) + (on ? " on" : " off")); }
    void MovementMouseDown(uint32_t button, uint32_t flags, Vec2) override {
        Log("move down " + std::to_string(button) + " " + std::to_string(flags));
    }
    void MovementMouseUp(uint32_t button, uint32_t flags) override {
        Log("move up " + std::to_string(button) + " " + std::to_string(flags));
    }
    // The attempt is logged whether or not it is accepted; the result is true just for the agent
    // in m_interactionTakes.
    bool InteractWithAgent(IAgent* agent) override {
        Log("interact " + Id(agent));
        return agent == m_interactionTakes;
    }
    bool IsAttackable(IAgent* agent) override { return agent == m_hostile; }
    void Attack(IAgent* agent) override { Log("attack " + Id(agent)); }
    bool InventoryHoldsItem(uint32_t itemId) override { return itemId == m_inventoryItem; }
    // Gives one kind for whatever item is asked about, so the id has no effect.
    uint32_t GetItemLocationKind(uint32_t) override { return m_itemLocation; }
    void OpenDestroyConfirmation(uint32_t, uint32_t childCode, uint32_t itemId) override {
        Log("confirm " + std::to_string(childCode) + " item " + std::to_string(itemId));
    }
    void DestroyItem(uint32_t itemId) override { Log("destroy item " + std::to_string(itemId)); }

    // The lines logged since the last call.
    std::vector<std::string> Take() {
        std::vector<std::string> lines;
        // The swap hands the lines over and leaves m_lines empty, so the next call starts afresh.
        lines.swap(m_lines);
        return lines;
    }
    // Looks for a whole line among those not yet taken, and leaves them in place; after Take,
    // earlier lines are no longer found.
    bool Saw(const std::string& line) const { return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end(); }

    CGpMouseTestSelection m_selection;
    bool m_camera = true;
    bool m_leftLook = false;
    bool m_controllerLook = false;
    // The clock stands still until a test changes this field, which makes time-dependent behaviour
    // repeatable.
    uint32_t m_timeMs = 1000;
    uint64_t m_prefs = 0;
    IAgent* m_interactionTakes = nullptr;
    IAgent* m_hostile = nullptr;
    uint32_t m_inventoryItem = 0;
    uint32_t m_itemLocation = 2;
    std::vector<std::string> m_lines;

private:
    void Log(const std::string& line) { m_lines.push_back(line); }
    // No agent prints as "-", so clearing the chase target logs "chase -".
    static std::string Id(IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "-"; }
};

// A mouse message at a screen position with the held-buttons flags after it.
inline FrameMouseMsg GpMouseTestMsg(uint32_t button, float x, float y, uint32_t buttons) {
    // Zeroes the fields that are not set below, so no message carries leftover values.
    FrameMouseMsg msg = {};
    msg.button = button;
    msg.x = x;
    msg.y = y;
    msg.buttons = buttons;
    return msg;
}
