#pragma once
// Test pieces for the character client: a character agent that is only an
// id and a creation value, an item the test owns, and the managers a test
// character adopts.

#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliInventory.h"
#include "Game/Char/Cli/ChCliKennel.h"
#include "Game/Char/Cli/ChCliTraitMgr.h"
#include "Game/Item/Cli/ItCliItem.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ChCliTest {

// An item of a definition that the test owns (it is never destroyed by the
// client), to equip in a test character's inventory.
class CChCliTestItem final : public ItemClient::CItem {
public:
    CChCliTestItem(uint32_t id, const Content::IItemDef* def) : CItem(id) { SetDef(def); }
    void Destroy() override {}
};

class CChCliTestAgent final : public IAgent {
public:
    CChCliTestAgent(uint32_t agentId, uint32_t creationValue) : m_agentId(agentId), m_creationValue(creationValue) {}
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_agentId; }
    uint32_t GetCreationValue() const override { return m_creationValue; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }

private:
    uint32_t m_agentId;
    uint32_t m_creationValue;
};

// The character's new inventory; the character owns it.
inline CharClient::CInventory& ChCliTestAdoptInventory(CharClient::CCharacter* character) {
    auto* inventory = new CharClient::CInventory(character);
    character->AdoptInventory(inventory);
    return *inventory;
}

inline CharClient::CKennel& ChCliTestAdoptKennel(CharClient::CCharacter* character) {
    auto* kennel = new CharClient::CKennel(character);
    character->AdoptKennel(kennel);
    return *kennel;
}

// A finalized monster of the thread's context, its controlled character
// (with the player as the controlled player when one is given) while the
// object lives.
class CChCliTestControlled {
public:
    explicit CChCliTestControlled(CharClient::CPlayer* player = nullptr, uint32_t agentId = 1)
        : m_agent(agentId, CharClient::CHAR_KIND_MONSTER), m_player(player) {
        CharClient::CContext* context = CharClientContext();
        m_character = context->CreateCharacter(&m_agent);
        m_character->Finalize();
        context->SetControlledCharacter(m_character);
        context->SetControlledPlayer(player);
    }
    ~CChCliTestControlled() {
        CharClient::CContext* context = CharClientContext();
        if (m_player)
            context->SetControlledPlayer(nullptr);
        context->RemoveCharacter(m_character);
    }
    CChCliTestControlled(const CChCliTestControlled&) = delete;
    CChCliTestControlled& operator=(const CChCliTestControlled&) = delete;

    CharClient::CCharacter* Get() const { return m_character; }

private:
    CChCliTestAgent m_agent;
    CharClient::CPlayer* m_player;
    CharClient::CCharacter* m_character = nullptr;
};

// A player of the thread's context ("Alda") whose character, with an
// inventory and core stats, is the controlled character while the object
// lives; the player goes with it. Frames that follow them go first.
class CChCliTestControlledPlayer {
public:
    explicit CChCliTestControlledPlayer(uint32_t agentId, uint32_t playerId = 3)
        : m_agent(agentId, CharClient::CHAR_KIND_PLAYER + playerId) {
        CharClient::CContext* context = CharClientContext();
        const uint8_t guid[16] = {7};
        m_player = context->CreatePlayer(playerId, u"Alda", guid);
        m_character = context->CreateCharacter(&m_agent);
        context->SetControlledPlayer(m_player);
        m_inventory = &ChCliTestAdoptInventory(m_character);
        m_character->CreateCoreStats();
        m_character->NotifyCoreStatsCreated();
        m_ready = m_character->Finalize();
        if (m_ready)
            context->SetControlledCharacter(m_character);
    }
    ~CChCliTestControlledPlayer() {
        CharClient::CContext* context = CharClientContext();
        context->SetControlledCharacter(nullptr);
        context->SetControlledPlayer(nullptr);
        context->RemoveCharacter(m_character);
        context->DestroyPlayer(m_player);
    }
    CChCliTestControlledPlayer(const CChCliTestControlledPlayer&) = delete;
    CChCliTestControlledPlayer& operator=(const CChCliTestControlledPlayer&) = delete;

    // False when the character could not be finalized.
    bool Ready() const { return m_ready; }
    CharClient::CCharacter* Character() const { return m_character; }
    CharClient::CInventory& Inventory() const { return *m_inventory; }

private:
    CChCliTestAgent m_agent;
    CharClient::CPlayer* m_player = nullptr;
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CInventory* m_inventory = nullptr;
    bool m_ready = false;
};

// The trait managers' requests, as text: "refund", "points <line type>
// <points>", "major <trait id> <slot>".
class CChCliTestTraitRequests final : public CharClient::ITraitMgrRequests {
public:
    bool SendRefundTraits() override { return Add("refund"); }
    bool SendSelectMajorTrait(uint32_t traitId, uint8_t index) override {
        return Add("major " + std::to_string(traitId) + " " + std::to_string(index));
    }
    bool SendSetLinePoints(uint8_t lineType, uint8_t points) override {
        return Add("points " + std::to_string(lineType) + " " + std::to_string(points));
    }
    bool Add(const std::string& request) {
        sent.push_back(request);
        return true;
    }
    std::vector<std::string> sent;
};

}  // namespace ChCliTest
