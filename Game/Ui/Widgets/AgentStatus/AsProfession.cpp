/*
 * Shows one profession bar as a child frame and keeps it in step with its character. An agent
 * arriving by message is resolved to a character, the frame joins that character's transformation
 * and core stats notify lists, and Rebuild replaces the child. Notifications then either rebuild
 * the bar or, when one of the lists is destroyed, drop the character. Unsubscribe reaches the
 * lists through the stored character, so it must run before that pointer is cleared or replaced.
 */
#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"

#include "Core/Common/Assert.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrameCore.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliTransformationMgr.h"
#include "Game/Ui/Widgets/AgentStatus/AsCommon.h"
#include "Game/Ui/Widgets/AgentStatus/AsProfessionBars.h"

namespace Ui::AgentStatus {

namespace {

// No transformation at all hides nothing.
bool ProfessionHidesBar(const Content::ITransformationDef* transformation) {
    return transformation && (transformation->GetFlags() & CharClient::CHAR_TRANSFORMATION_FLAG_HIDE_PROFESSION_BAR);
}

}  // namespace

class CProfessionFrame final : public TCtlInstance<CProfessionFrame>,
                               public CharClient::ITransformationMgrNotify,
                               public CharClient::ICoreStatsNotify {
public:
    ~CProfessionFrame() { Unsubscribe(); }

    void SetAgent(IAgent* agent) {
        // A null agent is skipped only if no character is stored either: the agent reference may
        // already answer null while the character and its subscriptions still need clearing.
        if (agent == m_agent.Get() && (agent || !m_character))
            return;
        Unsubscribe();
        m_agent.Set(nullptr);
        m_character = nullptr;
        if (agent && agent->GetType() == AGENT_TYPE_CHAR) {
            m_character = CharClientContext()->GetCharacterByAgent(agent);
            if (m_character) {
                // The agent is stored only together with a character. An agent without one leaves
                // both null, so sending it again repeats the lookup.
                m_agent.Set(agent);
                Subscribe();
            }
        }
        // Also runs when no character was found, since this is what removes the previous bar.
        Rebuild();
    }

    void OnTransformationChanged(CharClient::CTransformationMgr* mgr,
                                 const Content::ITransformationDef* oldTransformation) override {
        // Only a change in hiding matters: going from one hiding form to another, or between two
        // that do not hide, keeps the present bar and its state.
        if (ProfessionHidesBar(oldTransformation) != ProfessionHidesBar(mgr->GetActiveTransformation(nullptr)))
            Rebuild();
    }
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr*) override { Forget(); }
    void OnCoreStatsDestroyed(CharClient::CCharacter*) override { Forget(); }
    void OnProfessionChanged(CharClient::CCharacter*, uint32_t) override { Rebuild(); }

    void OnMsg(TCtlMsg<FRAME_MSG_SIZED>, const FrameMsgHdr&, void* param, void*) {
        const auto* sized = static_cast<const FrameSizedMsg*>(param);
        if (const uint32_t bar = GetChildFrame(AGENT_STATUS_PROFESSION_CHILD_BAR))
            FrameSetPosAndSize(bar, {0, 0}, {sized->width, sized->height});
    }
    void OnMsg(TCtlMsg<FRAME_MSG_GET_NATIVE_SIZE>, const FrameMsgHdr&, void* param, void*) {
        auto* msg = static_cast<FrameNativeSizeMsg*>(param);
        msg->answer[0] = AGENT_STATUS_PROFESSION_SIZE.x;
        msg->answer[1] = AGENT_STATUS_PROFESSION_SIZE.y;
    }
    void OnControlMsg(const FrameMsgHdr& hdr, void* param, void*) {
        if (hdr.msgId != AGENT_STATUS_PROFESSION_MSG_SET_AGENT) {
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            return;
        }
        SetAgent(static_cast<IAgent*>(param));
    }

private:
    // Both lists go away with the character: it is forgotten at once.
    void Forget() {
        // This unsubscribes from both lists, including the one that is reporting its end, so the
        // character must still be able to hand out both while the callback runs.
        SetAgent(nullptr);
        ASSERTMSG(!m_agent.Get(), "m_agent == NULL");
        ASSERTMSG(!m_character, "m_character == NULL");
    }
    void Subscribe() {
        m_character->GetTransformationMgr()->AddNotify(this);
        // Core stats may be missing, and then only the transformation list is joined; the
        // transformation manager is expected to exist.
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->AddNotify(this);
    }
    void Unsubscribe() {
        if (!m_character)
            return;
        m_character->GetTransformationMgr()->RemoveNotify(this);
        if (CharClient::CCoreStats* stats = m_character->GetCoreStats())
            stats->RemoveNotify(this);
    }

    // The bar of the controlled character's profession, unless its active
    // transformation hides it.
    void Rebuild() {
        // The old bar goes first, so its child id is free for the new one and each early return
        // below leaves the frame empty.
        if (const uint32_t bar = GetChildFrame(AGENT_STATUS_PROFESSION_CHILD_BAR))
            FrameDestroy(bar);
        // The null test must come first, as the later ones use the character. A player's character
        // other than the controlled one gets no bar.
        if (!m_character || !m_character->IsPlayer() || m_character != AgentStatusControlledCharacter() ||
            ProfessionHidesBar(m_character->GetTransformationMgr()->GetActiveTransformation(nullptr)))
            return;
        const CharClient::CCoreStats* stats = m_character->GetCoreStats();
        // Missing stats and a profession without a bar end the same way, with a null procedure and
        // no child.
        const FFrameProc proc = stats ? AgentStatusProfessionBarProc(stats->GetProfession()) : nullptr;
        if (!proc)
            return;
        IAgent* agent = m_agent.Get();
        const uint32_t bar =
            FrameCreate(ThisFrame(), AGENT_STATUS_PROFESSION_BAR_STYLE, AGENT_STATUS_PROFESSION_CHILD_BAR, proc, agent);
        // The bar gets the agent twice, as its create parameter and by this message, which has the
        // same id as the one this frame takes from its parent.
        FrameSendMsg(bar, AGENT_STATUS_PROFESSION_MSG_SET_AGENT, agent, nullptr);
        // A bar was just added, so the layout is asked for again; within this class only the sized
        // handler gives the bar its position and size.
        FrameInvalidateLayout(ThisFrame());
    }

    TAgentRef m_agent;
    // Not null exactly while this frame is subscribed; the destroy notifications clear it so that
    // it does not outlive the character.
    CharClient::CCharacter* m_character = nullptr;
};

}  // namespace Ui::AgentStatus

// Id 4 gives the ranger procedure, while 0, 9 or 10 reach the default. Callers must check for null
// before creating a frame, as Rebuild does.
FFrameProc AgentStatusProfessionBarProc(uint32_t profession) {
    switch (profession) {
    case AGENT_STATUS_PROFESSION_VIZUDOVO: return AgentStatusProfessionVizudovoProc;
    case AGENT_STATUS_PROFESSION_WARRIOR: return AgentStatusProfessionWarriorProc;
    case AGENT_STATUS_PROFESSION_ENGINEER: return AgentStatusProfessionEngineerProc;
    case AGENT_STATUS_PROFESSION_RANGER: return AgentStatusProfessionRangerProc;
    case AGENT_STATUS_PROFESSION_THIEF: return AgentStatusProfessionThiefProc;
    case AGENT_STATUS_PROFESSION_VIROZUZORIDA: return AgentStatusProfessionElementalProc;
    case AGENT_STATUS_PROFESSION_VEMMARO: return AgentStatusProfessionVemmaroProc;
    case AGENT_STATUS_PROFESSION_NECROMANCER: return AgentStatusProfessionNecroProc;
    default: return nullptr;
    }
}

void AgentStatusProfessionProc(const FrameMsgHdr* hdr, void* param, void* out) {
    Ui::AgentStatus::CProfessionFrame::FrameProc(hdr, param, out);
}
