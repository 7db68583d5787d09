// Feeds arbitrary bytes to the quest messages as a game server would,
// through the message layer into a client context with the character
// context and the demonstration content (quest 1: one goal of two steps):
// the input is a run of records {choice, length, body}, the choice picking
// one quest message (in the family's order) and the body the message's
// bytes after its id. Each input starts with player 1 and a listener that
// follows its quest manager and each quest it announces. After every
// record the manager must hold together: an active quest has its
// definition, the step objects are the active goal's steps in order (none
// between goals), every completed entry is a definition, and a marker only
// stands at a set position; any breach ends the run. Reports of sequences
// the server does not send only report. The player goes at the end of each
// input, and its manager with it.

#include "Core/Common/Prop.h"
#include "Core/Platform/Common/Error.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliQuestTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <variant>
#include <vector>

namespace {

using namespace CharClient;

enum : uint32_t { QUEST_FUZZ_PLAYER = 1 };

std::vector<uint16_t> QuestFuzzIds() {
    std::vector<uint16_t> ids;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (ids.push_back(std::variant_alternative_t<I, ChMsgQuestVariant>::ID), ...);
    }(std::make_index_sequence<std::variant_size_v<ChMsgQuestVariant>>());
    return ids;
}

void QuestFuzzAssert(const char*, const char*, unsigned) {}

// A client context with the demonstration packs, once for the run.
struct CQuestFuzzSetup {
    CQuestFuzzSetup() {
        ErrorSetAssertRecorder(QuestFuzzAssert);
        ChCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("ChCliMsgHandleQuestFuzz") || !ChCliMsgGetReceiver())
            abort();
    }
    ~CQuestFuzzSetup() {
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
        ErrorSetAssertRecorder(nullptr);
    }
    CQuestFuzzSetup(const CQuestFuzzSetup&) = delete;
    CQuestFuzzSetup& operator=(const CQuestFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    std::vector<uint16_t> ids = QuestFuzzIds();
};

void QuestFuzzCheck(CQuestMgr* mgr) {
    if (CQuest* quest = mgr->GetActiveCQuest()) {
        if (!quest->GetQuestDef())
            abort();
        const Content::IQuestGoal* goal = quest->GetActiveGoal();
        if (quest->GetStepCount() != (goal ? goal->GetStepCount() : 0))
            abort();
        for (uint32_t index = 0; index < quest->GetStepCount(); ++index) {
            if (quest->GetQuestStep(index)->GetStep() != goal->GetStep(index))
                abort();
        }
    }
    for (uint32_t index = 0; index < mgr->GetCompletedQuestCount(); ++index) {
        if (!mgr->GetCompletedQuest(index))
            abort();
    }
    if ((mgr->HasTargetMarker() && !QuestPositionIsSet(mgr->GetTargetPosition())) ||
        (mgr->HasRedirectorMarker() && !QuestPositionIsSet(mgr->GetRedirectorPosition())))
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CQuestFuzzSetup s_setup;
    CContext* characters = CharClientContext();
    ChMsgPlayerCreate create;
    create.playerId = QUEST_FUZZ_PLAYER;
    std::vector<uint8_t> wire;
    if (!ChCliMsgToWire(create, &wire) || !MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()))
        abort();
    CPlayer* player = characters->PlayerFind(QUEST_FUZZ_PLAYER);
    if (!player)
        abort();
    CQuestMgr* mgr = player->GetQuestMgrAny();
    CChCliQuestTestRecorder listener;
    bool listening = false;
    size_t at = 0;
    while (at + 2 <= size) {
        const uint16_t msgId = s_setup.ids[data[at] % s_setup.ids.size()];
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, data + at + 2, bytes);
        at += 2 + bytes;
        // The listener left with a reset; it comes back with the next report.
        listening = listening && mgr->IsInitialized();
        if (mgr->IsInitialized() && !listening) {
            mgr->AddNotify(&listener);
            listening = true;
        }
        listener.Take();
        QuestFuzzCheck(mgr);
    }
    characters->DestroyPlayer(player);
    if (listener.quest)
        abort();  // the quest went without telling its listener
    return 0;
}
