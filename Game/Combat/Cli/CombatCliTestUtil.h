#pragma once
// Test pieces for the combat client: a content set of buff skills, the
// characters of a thread context as combatants, a listener that writes
// what it hears as text, and the server's buff messages as wire bytes.

#include "Apps/DemoServers/DemoMsgWriter.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Combat/Cli/CombatCliCombatant.h"
#include "Game/Combat/Cli/CombatCliMsg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentLoadTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace CombatCliTest {

enum : uint32_t {
    // Skills: two of buff type Might (14), one of Fury (9), one without a
    // type, and an ability without a buff.
    COMBAT_TEST_SKILL_MIGHT = 11,
    COMBAT_TEST_SKILL_STRENGTH = 12,
    COMBAT_TEST_SKILL_FURY = 13,
    COMBAT_TEST_SKILL_PLAIN = 14,
    COMBAT_TEST_SKILL_STRIKE = 15,
    COMBAT_TEST_TYPE_MIGHT = 14,
    COMBAT_TEST_TYPE_FURY = 9,
    // Agents: two monsters and a player's character.
    COMBAT_TEST_AGENT_A = 5,
    COMBAT_TEST_AGENT_B = 6,
    COMBAT_TEST_AGENT_PLAYER = 7,
};

inline const char* const s_combatTestSkills =
    "<SkillDef Name='Might' DataId='11' Type='Buff'><Buff Type='Boon' Status='Might'/></SkillDef>"
    "<SkillDef Name='Strength' DataId='12' Type='Buff'><Buff Type='Boon' Status='Might'/></SkillDef>"
    "<SkillDef Name='Fury' DataId='13' Type='Buff'><Buff Type='Boon' Status='Fury'/></SkillDef>"
    "<SkillDef Name='Plain' DataId='14' Type='Buff'><Buff Type='Boon'/></SkillDef>"
    "<SkillDef Name='Strike' DataId='15' Type='Ability'/>";

// What a combatant's listener hears, one line per event: "added 3 by 6",
// "activated 3", "removed 3 by none", "type+ 14", "type- 14", "destroyed".
class CCombatTestListener final : public CombatClient::ICombatantNotify {
public:
    void OnBuffActivated(CombatClient::ICombatant*, const CombatClient::BuffData* buff) override {
        heard.push_back("activated " + std::to_string(buff->buffId));
    }
    void OnBuffAdded(CombatClient::ICombatant*, IAgent* source, const CombatClient::BuffData* buff) override {
        heard.push_back("added " + std::to_string(buff->buffId) + " by " + Name(source));
    }
    void OnBuffRemoved(CombatClient::ICombatant*, IAgent* source, const CombatClient::BuffData* buff) override {
        heard.push_back("removed " + std::to_string(buff->buffId) + " by " + Name(source));
    }
    void OnBuffTypeAdded(CombatClient::ICombatant*, uint32_t buffType) override {
        heard.push_back("type+ " + std::to_string(buffType));
    }
    void OnBuffTypeRemoved(CombatClient::ICombatant*, uint32_t buffType) override {
        heard.push_back("type- " + std::to_string(buffType));
    }
    void OnCombatantDestroyed(CombatClient::ICombatant*) override { heard.push_back("destroyed"); }
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

    std::vector<std::string> heard;

private:
    static std::string Name(const IAgent* agent) { return agent ? std::to_string(agent->GetAgentId()) : "none"; }
};

// The server's buff messages.
inline std::vector<uint8_t> CombatTestBuffAdded(uint32_t agentId, uint32_t sourceId, uint32_t skillId,
                                                uint32_t buffId, uint32_t durationMs = 5000, uint8_t stacks = 1,
                                                uint8_t active = 1) {
    CDemoMsgWriter msg(COMBAT_MSG_RECV_BUFF_ADDED);
    msg.Varint(agentId).Varint(sourceId).Varint(skillId).Varint(buffId).Varint(durationMs).Byte(stacks).Byte(active);
    return msg.Bytes();
}

inline std::vector<uint8_t> CombatTestBuffActivated(uint32_t agentId, uint32_t buffId) {
    CDemoMsgWriter msg(COMBAT_MSG_RECV_BUFF_ACTIVATED);
    msg.Varint(agentId).Varint(buffId);
    return msg.Bytes();
}

inline std::vector<uint8_t> CombatTestBuffRemoved(uint32_t agentId, uint32_t sourceId, uint32_t buffId) {
    CDemoMsgWriter msg(COMBAT_MSG_RECV_BUFF_REMOVED);
    msg.Varint(agentId).Varint(sourceId).Varint(buffId);
    return msg.Bytes();
}

inline bool CombatTestReceive(const std::vector<uint8_t>& wire) {
    CombatCliMsgRegisterTables();
    return MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size());
}

// The buff ids of a combatant, in the order the enumeration gives them.
inline std::vector<uint32_t> CombatTestBuffIds(const CombatClient::ICombatant* combatant) {
    std::vector<uint32_t> ids;
    uint32_t cursor = 0;
    while (const CombatClient::BuffData* buff = combatant->GetBuffMgr()->NextBuff(&cursor))
        ids.push_back(buff->buffId);
    return ids;
}

// A thread context with the buff skills loaded and three characters (two
// finalized monsters, one player's character), the first one listened to.
class CCombatTestWorld {
public:
    CCombatTestWorld() : m_content(ContentTestCommonSource(s_combatTestSkills)) {
        EXPECT_TRUE(m_content.Loaded());
        for (ChCliTest::CChCliTestAgent& agent : m_agents)
            CharClientContext()->CreateCharacter(&agent);
        for (uint32_t agentId : {COMBAT_TEST_AGENT_A, COMBAT_TEST_AGENT_B})
            EXPECT_TRUE(Character(agentId)->Finalize());
        Combatant(COMBAT_TEST_AGENT_A)->AddNotify(&listener);
    }
    ~CCombatTestWorld() {
        if (CharClient::CCharacter* character = Character(COMBAT_TEST_AGENT_A))
            character->GetCombatant()->RemoveNotify(&listener);
        for (ChCliTest::CChCliTestAgent& agent : m_agents) {
            if (CharClient::CCharacter* character = Character(agent.GetAgentId()))
                CharClientContext()->RemoveCharacter(character);
        }
    }
    CCombatTestWorld(const CCombatTestWorld&) = delete;
    CCombatTestWorld& operator=(const CCombatTestWorld&) = delete;

    static CharClient::CCharacter* Character(uint32_t agentId) {
        return CharClientContext()->GetCharacterAny(agentId);
    }
    static CombatClient::ICombatant* Combatant(uint32_t agentId) { return Character(agentId)->GetCombatant(); }
    static const Content::ISkillDef* Skill(uint32_t skillId) { return CnContextGet()->GetSkill(skillId); }

    CCombatTestListener listener;

private:
    CContentTestThreadContext m_thread;
    CContentTestLoaded m_content;
    ChCliTest::CChCliTestAgent m_agents[3] = {{COMBAT_TEST_AGENT_A, CharClient::CHAR_KIND_MONSTER},
                                              {COMBAT_TEST_AGENT_B, CharClient::CHAR_KIND_MONSTER},
                                              {COMBAT_TEST_AGENT_PLAYER, CharClient::CHAR_KIND_PLAYER + 1}};
};

}  // namespace CombatCliTest
