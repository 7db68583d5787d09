#pragma once
// The gameplay scene's cursor: every frame the scene frame's cursor is
// chosen anew from what is under the mouse. Owned by the gameplay scene;
// client context thread only.

#include <cstdint>

class IAgent;

namespace Ui::Gameplay {

// Attitudes of the controlled character toward an agent.
enum : uint32_t {
    GP_ATTITUDE_FRIENDLY = 0,
    GP_ATTITUDE_HOSTILE = 1,
    GP_ATTITUDE_INDIFFERENT = 2,
    GP_ATTITUDE_NEUTRAL = 3,
};

// Hostile and indifferent agents can be attacked.
inline bool GpAttitudeIsAttackable(uint32_t attitude) {
    return attitude == GP_ATTITUDE_HOSTILE || attitude == GP_ATTITUDE_INDIFFERENT;
}

// The cursors over the scene.
enum class EGpCursor : uint32_t {
    Standard,  // the frame's standard cursor 0
    Default,
    AttackInRange,
    AttackOutOfRange,
    InteractCharacter,
    GroundInRange,
    GroundOutOfRange,
    UseGadgetActive,
    UseGadgetInactive,
    LootActive,
    LootInactive,
    ReviveActive,
    ReviveInactive,
    CharacterSpecial,
    Unchanged,  // the cursor stays as it was
};

// A cursor's art (archive file id) and hot spot in pixels.
struct GpCursorArt {
    uint32_t fileId;
    uint32_t hotX, hotY;
};
// The art of a cursor other than Standard and Unchanged; null for those.
const GpCursorArt* GpCursorGetArt(EGpCursor cursor);

// The facts of the agent under the mouse the cursor reads.
struct GpCursorAgent {
    uint32_t type = 0;  // AGENT_TYPE_
    bool isInteraction = false;  // the interaction selection of agent selection
    bool hasControlled = false;  // a controlled character exists
    uint32_t attitude = 0;  // of the controlled character toward the agent
    bool hasLoot = false;
    bool alive = true;
    bool isPlayer = false;
    uint32_t statusFlags = 0;
    bool isMonster = false;
    bool definitionFlag4000 = false;
    float distance2 = 0;  // squared distance from the controlled character
    float skillRange = 0;  // the skill bar's current range
    bool gadgetAttackable = false;
    bool attackTargetHasGadget = false;  // an attack target: its gadget agent exists
};

// What the cursor reads and sets of the rest of the client.
class ICursorWorld {
public:
    // False when no agent is under the mouse.
    virtual bool GetHoverAgent(GpCursorAgent* agent) = 0;
    // Whether loot is being taken.
    virtual bool IsLooting() = 0;
    virtual void SetStandardCursor(uint32_t frameId) = 0;
    virtual void SetArtCursor(uint32_t frameId, const GpCursorArt& art) = 0;

protected:
    ~ICursorWorld() = default;
};

// The cursor for the agent under the mouse (or none).
EGpCursor GpCursorChoose(const GpCursorAgent* hover, bool looting);

class CCursor final {
public:
    // Without a world the game's one serves.
    explicit CCursor(ICursorWorld* world = nullptr);
    void SetSceneFrame(uint32_t frameId);
    void Update(bool groundTargeting, bool inRange);

private:
    ICursorWorld* m_world;
    uint32_t m_sceneFrameId = 0;
};

}  // namespace Ui::Gameplay
