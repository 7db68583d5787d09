/*
 * Answers the cursor's questions about the agent under the mouse and sets the frame's cursor.
 * GetHoverAgent takes the agent from agent selection, then has the character client's facts filled
 * in: distance, skill range, attitude, life and flags. The object behind GpCursorGameWorld holds
 * no state, so each call reads the facts afresh.
 */
#include "Game/Ui/Scenes/Gameplay/GpCursorWorld.h"

#include "Game/Agent/AgAgent.h"
#include "Game/AgentView/AvSelect.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliSkillbar.h"

#include "Engine/Frame/FrameMouse.h"
#include "Services/File3/File.h"

namespace {

// The square root is left out: an offset of (3, 4, 0) gives 25 for agents 5 apart, so a range must
// be squared before it is compared with this.
float GpCursorDistance2(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// The character facts; gadgets, attack targets, loot and the definition's
// flags are not kept by the client yet and read as none.
void GpCursorReadCharacter(IAgent* agent, Ui::Gameplay::GpCursorAgent* out) {
    // An early return leaves the fields not yet reached at the defaults GetHoverAgent has just
    // set.
    CharClient::CContext* context = CharClientContext();
    if (!context)
        return;
    CharClient::CCharacter* controlled = context->GetControlledCharacter();
    IAgent* controlledAgent = context->GetControlledAgent();
    out->hasControlled = controlled && controlledAgent;
    if (out->hasControlled) {
        out->distance2 = GpCursorDistance2(controlledAgent->GetPosition(), agent->GetPosition());
        const CharClient::CSkillbar* skillbar = controlled->GetSkillbar();
        out->skillRange = skillbar ? skillbar->GetMaxSkillRange() : 0;
    }
    // An agent without a character keeps the distance and skill range read above.
    const CharClient::CCharacter* character = context->GetCharacterByAgent(agent);
    if (!character)
        return;
    out->attitude = character->GetAttitudeTowardControlled();
    out->alive = character->IsAlive();
    out->isPlayer = character->IsPlayer();
    out->isMonster = character->IsMonster();
    out->statusFlags = character->GetFlags();
}

class CGpCursorGameWorld final : public Ui::Gameplay::ICursorWorld {
public:
    bool GetHoverAgent(Ui::Gameplay::GpCursorAgent* out) override {
        IAgentSelection* selection = AgentSelectionContextGet();
        IAgent* agent = selection->GetHoverSelection();
        // With no agent hovered, out is left untouched. The reset comes after this check and
        // before the reads, so no fact of an earlier agent stays.
        if (!agent)
            return false;
        *out = {};
        out->type = agent->GetType();
        out->isInteraction = agent == selection->GetInteractionSelection();
        GpCursorReadCharacter(agent, out);
        return true;
    }

    // No loot context yet.
    bool IsLooting() override { return false; }

    void SetStandardCursor(uint32_t frameId) override { FrameSetCursor(frameId, 0); }

    void SetArtCursor(uint32_t frameId, const Ui::Gameplay::GpCursorArt& art) override {
        char16_t path[ARCHIVE_FILE_ID_PATH_CHARS];
        MakeArchiveFileIdPath(art.fileId, path);
        FrameSetCursorArt(frameId, path, {art.hotX, art.hotY});
    }
};

}  // namespace

namespace Ui::Gameplay {

ICursorWorld* GpCursorGameWorld() {
    static CGpCursorGameWorld s_world;
    return &s_world;
}

}  // namespace Ui::Gameplay
