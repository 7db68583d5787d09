/*
 * Draws the symbol for the profession of the character it was given. SetAgent is the one way in
 * and out: the control message, the destructor and the end of the core stats go through it, and it
 * drops the old registration before taking a new one. A profession change only invalidates the
 * frame; the next paint reads the profession afresh from the core stats.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfessionIcon.h"

#include "Core/Common/Assert.h"
#include "Core/Common/RefLink.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameContent.h"
#include "Engine/Frame/FrameMsg.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Ui/Services/Art/UiArt.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"

uint32_t AgentStatusProfessionIconFile(uint32_t profession) {
    static constexpr uint32_t kFiles[AGENT_STATUS_PROFESSION_ICON_PROFESSIONS] = {
        AGENT_STATUS_PROFESSION_ICON_ART_1, AGENT_STATUS_PROFESSION_ICON_ART_2, AGENT_STATUS_PROFESSION_ICON_ART_3,
        AGENT_STATUS_PROFESSION_ICON_ART_4, AGENT_STATUS_PROFESSION_ICON_ART_5, AGENT_STATUS_PROFESSION_ICON_ART_6,
        AGENT_STATUS_PROFESSION_ICON_ART_7, AGENT_STATUS_PROFESSION_ICON_ART_8,
    };
    // Must precede the lookup, which indexes with profession - 1: 0 would wrap round and 9 would
    // read past the table.
    if (profession < 1 || profession > AGENT_STATUS_PROFESSION_ICON_PROFESSIONS)
        return 0;
    return kFiles[profession - 1];
}

namespace Ui::AgentStatus {

class CProfessionIcon final : public TFrame<CProfessionIcon, IAgentStatusProfessionIcon>,
                              public CharClient::ICoreStatsNotify {
public:
    // Ends the registration, so the core stats are not left with a pointer to a destroyed icon.
    ~CProfessionIcon() { SetAgent(nullptr); }

    void OnCreate(const void*) {}

    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId == AGENT_STATUS_PROFESSION_ICON_MSG_SET_AGENT) {
            SetAgent(static_cast<IAgent*>(param));
            return;
        }
        AgentStatusAssertUnknownMsg(hdr);
    }

    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = msg->answer[1] = AGENT_STATUS_PROFESSION_ICON_SIZE;
    }

    void OnMsg(TCtlMsg<FRAME_MSG_PAINT>, const FrameMsgHdr&, void* param, void*) {
        const uint32_t file = GetShownFile();
        if (!file)
            return;
        const auto* paint = static_cast<const FramePaintMsg*>(param);
        FrameContentParams params;
        params.Init();
        // Cuts the 4-unit border off the art: 4 / 32 = 0.125 to 28 / 32 = 0.875 on both axes, a 24
        // x 24 part for a 24 x 24 icon.
        params.SetTextureRectAll(UiRectToUv(AGENT_STATUS_PROFESSION_ICON_ART, AGENT_STATUS_PROFESSION_ICON_IN_ART));
        UiArtDrawQuad(ThisFrame(), file, AGENT_STATUS_PROFESSION_ICON_SHADER, AGENT_STATUS_PROFESSION_ICON_ART,
                      params, {paint->x0, paint->y0, paint->x1, paint->y1}, 0);
    }

    // IAgentStatusProfessionIcon
    uint32_t GetShownFile() const override {
        // An agent gone since it was given draws nothing.
        if (!m_agent.Get() || !m_coreStats)
            return 0;
        return AgentStatusProfessionIconFile(m_coreStats->GetProfession());
    }
    // True also for a character without core stats, for which GetShownFile gives 0.
    bool HoldsCharacter() const override { return m_character != nullptr; }

    // CharClient::ICoreStatsNotify
    void OnProfessionChanged(CharClient::CCharacter*, uint32_t) override { FrameInvalidate(ThisFrame()); }
    void OnCoreStatsDestroyed(CharClient::CCharacter*) override {
        SetAgent(nullptr);
        ASSERTMSG(!m_agent.Get(), "m_agent == NULL");
        ASSERTMSG(!m_character, "m_character == NULL");
        FrameInvalidate(ThisFrame());
    }

private:
    // A character whose core stats have not come draws nothing until the
    // owner gives it again.
    void SetAgent(IAgent* agent) {
        // The agent reference can turn null by itself when the agent goes. A null agent therefore
        // returns early only if no character is held either; otherwise Leave must still run to end
        // the registration.
        if (agent == m_agent.Get() && (agent || !m_character))
            return;
        Leave();
        CharClient::CCharacter* character =
            agent && agent->GetType() == AGENT_TYPE_CHAR ? AgentStatusCharacterOf(agent) : nullptr;
        // An agent of another type, such as a gadget, passes this and is treated like null; one of
        // the character type must have its character.
        ASSERTMSG(character || !agent || agent->GetType() != AGENT_TYPE_CHAR, "m_character");
        m_agent.Set(character ? agent : nullptr);
        m_character = character;
        m_coreStats = character ? character->GetCoreStats() : nullptr;
        if (m_coreStats)
            m_coreStats->AddNotify(this);
        // The destructor comes through here too, so a frame is not taken for granted.
        if (ThisFrame())
            FrameInvalidate(ThisFrame());
    }
    void Leave() {
        // Needs the old pointer, so it comes before the fields are cleared.
        if (m_coreStats)
            m_coreStats->RemoveNotify(this);
        m_coreStats = nullptr;
        m_character = nullptr;
        m_agent.Set(nullptr);
    }

    TAgentRef m_agent;
    CharClient::CCharacter* m_character = nullptr;
    // Non-null exactly while this icon is registered with it.
    CharClient::CCoreStats* m_coreStats = nullptr;
};

}  // namespace Ui::AgentStatus

void AgentStatusProfessionIconProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionIcon::FrameProc(hdr, param, out);
}
