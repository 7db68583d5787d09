#pragma once
// The character protocol's handlers: one function per message family, each
// applying a decoded, checked message to the character client's context, its
// characters and players, and CMsgHandlers, the thread's receiver that hands
// every message to its family's function. Client context thread only.

#include "Game/Char/Cli/ChCliMsg.h"

#include <cstdint>

namespace CharClient {

class CCharacter;
class CContext;
class CPlayer;

// Build-up, finalization and flags.
void MsgHandleBuildUp(CContext* context, const ChMsgBuildUp& msg);
// The character's other messages.
void MsgHandleCharacter(CContext* context, const ChMsgCharacter& msg);

// The profession messages of the character family: each kind's create,
// update and remove, the state and the thief's stolen palette
// (ChCliMsgHandleProfession.cpp). MsgApplyProfession applies one to the
// character its target rule found.
inline constexpr uint16_t CH_MSG_PROFESSION_IDS[] = {
    CH_MSG_RECV_ENGINEER,  CH_MSG_RECV_ENGINEER_DESTROY,  CH_MSG_RECV_ENGINEER_UPDATE,
    CH_MSG_RECV_ELEMENTAL, CH_MSG_RECV_ELEMENTAL_DESTROY, CH_MSG_RECV_ELEMENTAL_UPDATE,
    CH_MSG_RECV_VIZUDOVO,  CH_MSG_RECV_VIZUDOVO_DESTROY,  CH_MSG_RECV_VIZUDOVO_UPDATE,
    CH_MSG_RECV_VEMMARO,   CH_MSG_RECV_VEMMARO_DESTROY,   CH_MSG_RECV_VEMMARO_UPDATE,
    CH_MSG_RECV_NECRO,     CH_MSG_RECV_NECRO_DESTROY,     CH_MSG_RECV_NECRO_UPDATE,
    CH_MSG_RECV_RANGER,    CH_MSG_RECV_RANGER_DESTROY,    CH_MSG_RECV_RANGER_UPDATE,
    CH_MSG_RECV_THIEF,     CH_MSG_RECV_THIEF_DESTROY,     CH_MSG_RECV_THIEF_UPDATE,
    CH_MSG_RECV_WARRIOR,   CH_MSG_RECV_WARRIOR_DESTROY,   CH_MSG_RECV_WARRIOR_UPDATE,
    CH_MSG_RECV_PROFESSION_VALUE, CH_MSG_RECV_STOLEN_PALETTE,
};
template <class T>
inline constexpr bool CH_MSG_IS_PROFESSION = [] {
    for (uint16_t id : CH_MSG_PROFESSION_IDS) {
        if (id == T::ID)
            return true;
    }
    return false;
}();
void MsgApplyProfession(CCharacter* character, const ChMsgCharacter& msg);
// Core stats, health and endurance.
void MsgHandleStats(CContext* context, const ChMsgStats& msg);
// Players, map marks and the context's broadcasts.
void MsgHandlePlayer(CContext* context, const ChMsgPlayerFamily& msg);
// The dye message of the player family, on the player its target rule
// found (ChCliMsgHandleAccount.cpp).
void MsgApplyAccount(CPlayer* player, const ChMsgUnlockedDyes& msg);
// The controlled player's traits.
void MsgHandleTrait(CContext* context, const ChMsgTrait& msg);
// The controlled player's skills.
void MsgHandleSkill(CContext* context, const ChMsgSkill& msg);
// A character's skill bar.
void MsgHandleSkillbar(CContext* context, const ChMsgSkillbar& msg);

// The look-ups of the target rules (ChCliMsgTarget.h) over a context.
class CMsgLookups {
public:
    explicit CMsgLookups(CContext* context) : m_context(context) {}
    // In any creation state.
    CCharacter* CharacterFind(uint32_t agentId);
    CPlayer* PlayerFind(uint32_t playerId);
    CPlayer* GetControlledPlayer();

private:
    CContext* m_context;
};

// Set as the calling thread's receiver while it lives (the context owns
// one); the receiver it replaced comes back when it goes.
class CMsgHandlers final : public IMsgReceiver {
public:
    explicit CMsgHandlers(CContext* context);
    ~CMsgHandlers();
    CMsgHandlers(const CMsgHandlers&) = delete;
    CMsgHandlers& operator=(const CMsgHandlers&) = delete;

    void OnBuildUpMsg(const ChMsgBuildUp& msg) override { MsgHandleBuildUp(m_context, msg); }
    void OnStatsMsg(const ChMsgStats& msg) override { MsgHandleStats(m_context, msg); }
    void OnPlayerMsg(const ChMsgPlayerFamily& msg) override { MsgHandlePlayer(m_context, msg); }
    void OnCharacterMsg(const ChMsgCharacter& msg) override { MsgHandleCharacter(m_context, msg); }
    void OnTraitMsg(const ChMsgTrait& msg) override { MsgHandleTrait(m_context, msg); }
    void OnSkillMsg(const ChMsgSkill& msg) override { MsgHandleSkill(m_context, msg); }
    void OnSkillbarMsg(const ChMsgSkillbar& msg) override { MsgHandleSkillbar(m_context, msg); }
    void OnInventoryMsg(const ChMsgInventoryFamily& msg) override;
    void OnQuestMsg(const ChMsgQuestFamily& msg) override;
    void OnTaskMsg(const ChMsgTaskFamily& msg) override;
    void OnCollectionMsg(const ChMsgCollectionFamily& msg) override;
    void OnAccountMsg(const ChMsgAccountFamily& msg) override;
    void OnWorldMsg(const ChMsgWorldFamily& msg) override;

private:
    CContext* m_context;
    IMsgReceiver* m_previous;
};

}  // namespace CharClient
