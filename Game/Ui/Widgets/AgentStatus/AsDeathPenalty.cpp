/*
 * Shows a death penalty level as an icon by listening to one penalty object at a time.
 * SetCharacter moves the registration, and the notifications only invalidate the frame. The size
 * and paint handlers then read the level from the penalty anew, so no copy of it is kept here that
 * could go stale.
 */
#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMouse.h"
#include "Engine/Text/Text.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliDeathPenalty.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

#include <algorithm>
#include <string>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t DEATH_PENALTY_MOUSE_OVER = 16;
constexpr uint32_t DEATH_PENALTY_SHADER = 1;
// The atlas is 128 / 32 = 4 cells wide, but the level is capped at 3, so the fourth cell is never
// drawn.
constexpr uint32_t DEATH_PENALTY_CELLS_SHOWN = 3;

}  // namespace

class CAgentStatusDeathPenalty final : public TFrame<CAgentStatusDeathPenalty, IAgentStatusDeathPenalty>,
                                       public CharClient::IDeathPenaltyNotify {
public:
    // Deregisters first, so that the penalty keeps no pointer to a destroyed listener.
    ~CAgentStatusDeathPenalty() { StopListening(); }

    void OnCreate(const void*) { FrameEnableMouse(ThisFrame(), DEATH_PENALTY_MOUSE_OVER); }

    void SetCharacter(CharClient::CCharacter* character) override {
        // Removing before adding leaves one registration even when the same character is given
        // twice.
        StopListening();
        m_dp = character ? character->GetDeathPenalty() : nullptr;
        if (m_dp)
            m_dp->AddNotify(this);
        // Runs for null too, so that the icon of the last character goes away.
        Changed();
    }

    void OnDeathPenaltyChanged(CharClient::CDeathPenalty* deathPenalty) override {
        ASSERTMSG(deathPenalty == m_dp, "deathPenalty == m_dp");
        if (deathPenalty == m_dp)
            Changed();
    }
    void OnDeathPenaltyDestroyed(CharClient::CDeathPenalty* deathPenalty) override {
        ASSERTMSG(deathPenalty == m_dp, "deathPenalty == m_dp");
        if (deathPenalty != m_dp)
            return;
        // m_dp must be null before Changed, so that later size and paint messages don't read the
        // destroyed penalty.
        StopListening();
        Changed();
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        // Leaves the answer as the caller set it.
        if (!m_dp || m_dp->GetLevel() == 0)
            return;
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = AGENT_STATUS_DEATH_PENALTY_SIDE;
        msg->answer[1] = AGENT_STATUS_DEATH_PENALTY_SIDE;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        uint32_t cell = 0;
        // The demo flag is tested here and not in the size handler, which is why the space stays
        // reserved.
        if (!m_dp || AgentStatusIsDemo() || !AgentStatusDeathPenaltyCell(m_dp->GetLevel(), &cell))
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        params.SetTextureRectAll(
            UiAtlasCellUv(cell, AGENT_STATUS_DEATH_PENALTY_ATLAS, AGENT_STATUS_DEATH_PENALTY_CELL));
        UiArtDrawQuad(ThisFrame(), AGENT_STATUS_DEATH_PENALTY_ART, DEATH_PENALTY_SHADER,
                      AGENT_STATUS_DEATH_PENALTY_ATLAS, params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_MOUSE_OVER>, const FrameMsgHdr&, void* param, void*) {
        if (!param)
            return;
        const std::u16string title = TextFormat(AGENT_STATUS_TEXT_DEATH_PENALTY_TITLE, TEXT_PARAM_END);
        const std::u16string body = TextFormat(AGENT_STATUS_TEXT_DEATH_PENALTY_BODY, TEXT_PARAM_END);
        CtlTooltipCreateTitled(ThisFrame(), AGENT_STATUS_DEATH_PENALTY_CHILD_TOOL_TIP, title.c_str(), body.c_str(), 0);
    }

private:
    void StopListening() {
        if (m_dp)
            m_dp->RemoveNotify(this);
        m_dp = nullptr;
    }
    // The size matters as well as the picture: going from level 0 to 1 changes both, from 1 to 2
    // just the cell.
    void Changed() const {
        FrameInvalidate(ThisFrame());
        FrameInvalidateNativeSize(ThisFrame());
    }

    // Not owned. Non-null exactly while this object is registered with it.
    CharClient::CDeathPenalty* m_dp = nullptr;
};

}  // namespace Ui::AgentStatus

bool AgentStatusDeathPenaltyCell(uint32_t level, uint32_t* cell) {
    // Returns before the subtraction, which would wrap for 0, and leaves *cell untouched. Level 5
    // gives min(5, 3) - 1 = 2.
    if (level == 0)
        return false;
    *cell = std::min(level, Ui::AgentStatus::DEATH_PENALTY_CELLS_SHOWN) - 1;
    return true;
}

void AgentStatusDeathPenaltyProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CAgentStatusDeathPenalty::FrameProc(hdr, param, out);
}
