/*
 * Connects the thread's message receiver to the family functions and gives the target rules their
 * look-ups in the character context. A handler object installs itself when built, passes each
 * decoded message on with its context, and puts the former receiver back when destroyed. World
 * messages go without the context.
 */
#include "Game/Char/Cli/ChCliMsgHandlers.h"

#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"

namespace CharClient {

CCharacter* CMsgLookups::CharacterFind(uint32_t agentId) {
    return m_context->GetCharacterAny(agentId);
}

CPlayer* CMsgLookups::PlayerFind(uint32_t playerId) {
    return m_context->PlayerFind(playerId);
}

CPlayer* CMsgLookups::GetControlledPlayer() {
    return m_context->GetControlledPlayer();
}

// The former receiver is read in the initializer list, before the body replaces it.
CMsgHandlers::CMsgHandlers(CContext* context) : m_context(context), m_previous(ChCliMsgGetReceiver()) {
    ChCliMsgSetReceiver(this);
}

void CMsgHandlers::OnInventoryMsg(const ChMsgInventoryFamily& msg) {
    MsgHandleInventory(m_context, msg);
}

void CMsgHandlers::OnQuestMsg(const ChMsgQuestFamily& msg) {
    MsgHandleQuest(m_context, msg);
}

void CMsgHandlers::OnTaskMsg(const ChMsgTaskFamily& msg) {
    MsgHandleTask(m_context, msg);
}

void CMsgHandlers::OnCollectionMsg(const ChMsgCollectionFamily& msg) {
    MsgHandleCollection(m_context, msg);
}

void CMsgHandlers::OnAccountMsg(const ChMsgAccountFamily& msg) {
    MsgHandleAccount(m_context, msg);
}

void CMsgHandlers::OnWorldMsg(const ChMsgWorldFamily& msg) {
    MsgHandleWorld(msg);
}

CMsgHandlers::~CMsgHandlers() {
    // If another receiver has been set since, it stays in place.
    if (ChCliMsgGetReceiver() == this)
        ChCliMsgSetReceiver(m_previous);
}

}  // namespace CharClient
