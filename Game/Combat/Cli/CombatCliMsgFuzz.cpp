// Feeds arbitrary bytes to the combat client's buff messages as a game
// server would, through the message layer into a combat context: the input
// is a run of records {choice, length, body}, the choice picking the
// buff's activation, add or removal (in that order) and the body the
// message's bytes after its id. The characters of agents 1 to 4 are the
// combatants and the demonstration content's skills the buffs (Festering
// Wound, 41, is a condition), so the messages that unpack reach the buff
// managers. Whatever the bytes, the client reports and drops what it
// cannot apply: any assertion ends the run, and so does a manager whose
// buffs are out of order or whose type counts disagree with its buffs.
// Each input starts from combatants without buffs.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Combat/Cli/CombatCliBuff.h"
#include "Game/Combat/Cli/CombatCliMsg.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentInterfaces.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Net/GcConn.h"
#include "Tests/MsgTestDispatch.h"
#include "Tests/DemoContentLoad.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

const uint16_t s_combatFuzzIds[] = {COMBAT_MSG_RECV_BUFF_ACTIVATED, COMBAT_MSG_RECV_BUFF_ADDED,
                                    COMBAT_MSG_RECV_BUFF_REMOVED};

void CombatFuzzAssert(const char*, const char*, unsigned) {
    abort();
}

// A client context with the demonstration packs, once for the run.
struct CCombatFuzzSetup {
    CCombatFuzzSetup() {
        ErrorSetAssertRecorder(CombatFuzzAssert);
        PropContextSet(m_context);
        if (!TestLoadDemoContent("CombatCliMsgFuzz"))
            abort();
        CombatCliMsgRegisterTables();
    }
    ~CCombatFuzzSetup() {
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CCombatFuzzSetup(const CCombatFuzzSetup&) = delete;
    CCombatFuzzSetup& operator=(const CCombatFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    ChCliTest::CChCliTestAgent agents[4] = {{1, CharClient::CHAR_KIND_PLAYER + 1},
                                            {2, CharClient::CHAR_KIND_MONSTER},
                                            {3, CharClient::CHAR_KIND_MONSTER},
                                            {4, CharClient::CHAR_KIND_MONSTER}};
};

// Buffs in ascending id, and a type present exactly when a buff of it is.
void CombatFuzzCheck(const CombatClient::ICombatant* combatant) {
    const CombatClient::IBuffMgr* buffMgr = combatant->GetBuffMgr();
    std::map<uint32_t, unsigned> types;
    uint32_t cursor = 0;
    uint32_t previous = 0;
    while (const CombatClient::BuffData* buff = buffMgr->NextBuff(&cursor)) {
        if (cursor > 1 && buff->buffId <= previous)
            abort();
        previous = buff->buffId;
        ++types[buff->skillDef->GetBuff()->GetStatus()];
    }
    for (uint32_t type = 0; type <= CombatClient::COMBAT_BUFF_TYPE_NONE; ++type) {
        const bool expected = type != CombatClient::COMBAT_BUFF_TYPE_NONE && types.count(type) != 0;
        if (buffMgr->HasBuffType(type) != expected)
            abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CCombatFuzzSetup s_setup;
    CharClient::CContext* characters = CharClientContext();
    for (ChCliTest::CChCliTestAgent& agent : s_setup.agents)
        characters->CreateCharacter(&agent);
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t msgId = s_combatFuzzIds[data[at] % std::size(s_combatFuzzIds)];
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, data + at + 2, bytes);
        at += 2 + bytes;
    }
    for (ChCliTest::CChCliTestAgent& agent : s_setup.agents) {
        CharClient::CCharacter* character = characters->GetCharacterAny(agent.GetAgentId());
        CombatFuzzCheck(character->GetCombatant());
        characters->RemoveCharacter(character);
    }
    return 0;
}
