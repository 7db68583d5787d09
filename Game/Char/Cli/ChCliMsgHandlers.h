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
// Core stats, health and endurance.
void MsgHandleStats(CContext* context, const ChMsgStats& msg);
// Players, map marks and the context's broadcasts.
void MsgHandlePlayer(CContext* context, const ChMsgPlayerFamily& msg);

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
    void OnInventoryMsg(const ChMsgInventoryFamily& msg) override;

private:
    CContext* m_context;
    IMsgReceiver* m_previous;
};

}  // namespace CharClient
