#pragma once
// The controlled player of the UI benchmarks: player 3 ("Alda") whose
// character (agent 1) has an inventory and core stats, made controlled at
// construction and taken away with the object. Make it before the frames
// that follow it and destroy those first.

#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"

#include <cstdint>

class CBenchUiCharacter {
public:
    static constexpr uint32_t AGENT = 1;
    static constexpr uint32_t PLAYER = 3;

    CBenchUiCharacter() {
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(PLAYER, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
        m_inventory = &ChCliTest::ChCliTestAdoptInventory(m_character);
        m_character->CreateCoreStats();
        m_character->NotifyCoreStatsCreated();
        m_ready = m_character->Finalize();
        if (m_ready)
            context->SetControlledCharacter(m_character);
    }
    ~CBenchUiCharacter() {
        CharClient::CContext* context = CharClientContext();
        context->SetControlledCharacter(nullptr);
        context->SetControlledPlayer(nullptr);
        context->RemoveCharacter(m_character);
        context->DestroyPlayer(m_player);
    }
    CBenchUiCharacter(const CBenchUiCharacter&) = delete;
    CBenchUiCharacter& operator=(const CBenchUiCharacter&) = delete;

    // False when the character could not be finalized.
    bool Ready() const { return m_ready; }
    CharClient::CInventory& Inventory() const { return *m_inventory; }

private:
    ChCliTest::CChCliTestAgent m_agent{AGENT, CharClient::CHAR_KIND_PLAYER + PLAYER};
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    bool m_ready = false;
};
