// Feeds arbitrary bytes to the task, progress and reward messages as a game
// server would, through the message layer into a client context with the
// demonstration content: the input is a run of records {choice, length,
// body}. Choices below the family's message count send the body as that
// message's bytes after its id (in the family's order); the next one makes
// player 1 the controlled player (its character, agent 1, finalized); the
// last removes the player and makes it anew, so that messages also come
// while no player is controlled. After every record the controlled
// player's task regions must hold distinct regions of distinct sub-regions
// of known definitions with texts within their bounds, the completion of
// no map must be 0 of 0, and the progress a message named must answer
// every lifetime; any breach ends the run. Each input starts from a new
// player.

#include "Core/Common/Prop.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPackFormat.h"
#include "Game/Net/GcConn.h"
#include "Tests/DemoContentLoad.h"
#include "Tests/MsgTestDispatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace CharClient {
namespace {

enum : uint32_t {
    TASK_FUZZ_PLAYER = 1,
    TASK_FUZZ_AGENT = 1,
    TASK_FUZZ_MESSAGES = uint32_t(std::variant_size_v<ChMsgTaskVariant>),
    TASK_FUZZ_CHOICE_CONTROL = TASK_FUZZ_MESSAGES,
    TASK_FUZZ_CHOICE_RENEW,
    TASK_FUZZ_CHOICES,
};

std::vector<uint16_t> TaskFuzzIds() {
    std::vector<uint16_t> ids;
    [&]<size_t... I>(std::index_sequence<I...>) {
        (ids.push_back(std::variant_alternative_t<I, ChMsgTaskVariant>::ID), ...);
    }(std::make_index_sequence<TASK_FUZZ_MESSAGES>());
    return ids;
}

template <class T>
void TaskFuzzSend(const T& msg) {
    std::vector<uint8_t> wire;
    if (!ChCliMsgToWire(msg, &wire) || !MsgTestDispatchWire(GC_PROTOCOL_GAME, wire.data(), wire.size()))
        abort();
}

void TaskFuzzCreatePlayer() {
    ChMsgPlayerCreate create;
    create.playerId = TASK_FUZZ_PLAYER;
    TaskFuzzSend(create);
}

// A client context with the demonstration packs, once for the run.
struct CTaskFuzzSetup {
    CTaskFuzzSetup() {
        ChCliMsgRegisterTables();
        PropContextSet(m_context);
        if (!TestLoadDemoContent("ChCliMsgHandleTaskFuzz"))
            abort();
        character = CharClientContext()->CreateCharacter(&agent);
        if (!character || !character->Finalize())
            abort();
    }
    ~CTaskFuzzSetup() {
        CharClientContext()->RemoveCharacter(character);
        ContentDataRelease();
        Content::ContentPackSetFolder(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(m_context);
    }
    CTaskFuzzSetup(const CTaskFuzzSetup&) = delete;
    CTaskFuzzSetup& operator=(const CTaskFuzzSetup&) = delete;

    PropContext* m_context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    ChCliTest::CChCliTestAgent agent{TASK_FUZZ_AGENT, CHAR_KIND_MONSTER};
    CCharacter* character = nullptr;
    std::vector<uint16_t> ids = TaskFuzzIds();
};

void TaskFuzzCheckTasks(CTaskMgr* tasks) {
    const Content::CContext* content = CnContextGet();
    std::set<uint32_t> regionIds;
    for (uint32_t r = 0; r < tasks->GetActiveTaskRegionCount(); ++r) {
        ITaskRegion* region = tasks->GetActiveTaskRegionAt(r);
        if (!region || !regionIds.insert(region->GetRegionId()).second)
            abort();
        std::set<uint32_t> subRegionIds;
        for (uint32_t s = 0; s < region->GetSubRegionCount(); ++s) {
            const ITaskSubRegion* subRegion = region->GetSubRegionAt(s);
            if (!subRegion || !subRegionIds.insert(subRegion->GetSubRegionDataId()).second ||
                !content->GetTaskSubRegionCommon(subRegion->GetSubRegionDataId()) ||
                std::u16string(subRegion->GetShortText()).size() >= TASK_SHORT_TEXT_CHARS ||
                std::u16string(subRegion->GetLongText()).size() >= TASK_LONG_TEXT_CHARS)
                abort();
        }
    }
    uint32_t completed = 1;
    uint32_t total = 1;
    if (!tasks->GetTaskCompletion(nullptr, &completed, &total) || completed || total)
        abort();
}

// The progress id a body names: its leading varint.
uint32_t TaskFuzzProgressId(const uint8_t* body, size_t bytes) {
    uint32_t id = 0;
    for (size_t at = 0; at < bytes && at < 5; ++at) {
        id |= uint32_t(body[at] & 0x7F) << (7 * at);
        if (!(body[at] & 0x80))
            break;
    }
    return id;
}

void TaskFuzzCheckProgress(CProgressMgr* progressMgr, uint32_t progressId) {
    const IProgress* progress = progressMgr->GetProgress(progressId);
    if (!progress)
        return;
    if (progress->GetProgressType() > Content::PROGRESS_DATA_TYPE_MAXIMUM ||
        progress->GetProgressDef()->GetDataId() != progressId)
        abort();
    for (uint32_t lifetime = 0; lifetime <= PROGRESS_LIFETIMES; ++lifetime) {
        const uint32_t value = progress->GetValue(lifetime);
        if (progress->GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT && value > 1)
            abort();
        progress->IsComplete(lifetime);
    }
}

void TaskFuzzApply(const CTaskFuzzSetup& setup, uint32_t choice, const uint8_t* body, size_t bytes) {
    CContext* characters = CharClientContext();
    if (choice < TASK_FUZZ_MESSAGES) {
        MsgTestDispatchBody(GC_PROTOCOL_GAME, setup.ids[choice], body, bytes);
        if (CPlayer* player = characters->GetControlledPlayer())
            TaskFuzzCheckProgress(player->GetProgressMgr(), TaskFuzzProgressId(body, bytes));
        return;
    }
    if (choice == TASK_FUZZ_CHOICE_CONTROL) {
        if (characters->PlayerFind(TASK_FUZZ_PLAYER) && !characters->GetControlledPlayer())
            TaskFuzzSend(ChMsgPlayerControl{{TASK_FUZZ_PLAYER, TASK_FUZZ_AGENT}});
        return;
    }
    if (CPlayer* player = characters->PlayerFind(TASK_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
    TaskFuzzCreatePlayer();
}

}  // namespace
}  // namespace CharClient

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace CharClient;  // NOLINT: function scope only
    static CTaskFuzzSetup s_setup;
    TaskFuzzCreatePlayer();
    size_t at = 0;
    while (at + 2 <= size) {
        const size_t bytes = std::min<size_t>(data[at + 1], size - at - 2);
        TaskFuzzApply(s_setup, data[at] % TASK_FUZZ_CHOICES, data + at + 2, bytes);
        if (CPlayer* player = CharClientContext()->GetControlledPlayer())
            TaskFuzzCheckTasks(player->GetTaskMgr());
        at += 2 + bytes;
    }
    CContext* characters = CharClientContext();
    if (CPlayer* player = characters->PlayerFind(TASK_FUZZ_PLAYER))
        characters->DestroyPlayer(player);
    characters->SetControlledCharacter(nullptr);
    return 0;
}
