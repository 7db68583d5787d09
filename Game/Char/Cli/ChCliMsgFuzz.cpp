// Feeds arbitrary bytes to the character protocol's receive handlers as a
// game server would: the first byte picks one server message (in the order
// of the families, build-up, stats, player, character, trait, skill, skill
// bar, inventory, task, account, world), the rest are the message's bytes after its id. The program runs in a client context made
// as the client makes it (the agent world and the character context with
// its handlers), so a message that unpacks is applied to the real model.
// Whatever reaches the receiver must pass every check (ids below their
// bounds, bytes in their ranges) and must come back unchanged from its own
// wire bytes before the handlers apply it. Any breach ends the run.

#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgAccount.h"
#include "Game/Char/Cli/ChCliMsgCheck.h"
#include "Game/Char/Cli/ChCliMsgCollection.h"
#include "Game/Char/Cli/ChCliMsgInventory.h"
#include "Game/Char/Cli/ChCliMsgQuest.h"
#include "Game/Char/Cli/ChCliMsgTask.h"
#include "Game/Char/Cli/ChCliMsgWorld.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliPlayer.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Pref/Pref.h"

#include "Core/Common/Prop.h"

#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"
#include "Tests/MsgTestDispatch.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <variant>
#include <vector>

namespace CharClient {
namespace {

template <class V>
void ChFuzzAddIds(std::vector<uint16_t>* ids) {
    [&]<size_t... I>(std::index_sequence<I...>) {
        (ids->push_back(std::variant_alternative_t<I, V>::ID), ...);
    }(std::make_index_sequence<std::variant_size_v<V>>());
}

std::vector<uint16_t> ChFuzzIds() {
    std::vector<uint16_t> ids;
    ChFuzzAddIds<ChMsgBuildUp>(&ids);
    ChFuzzAddIds<ChMsgStats>(&ids);
    ChFuzzAddIds<ChMsgPlayerFamily>(&ids);
    ChFuzzAddIds<ChMsgCharacter>(&ids);
    ChFuzzAddIds<ChMsgTrait>(&ids);
    ChFuzzAddIds<ChMsgSkill>(&ids);
    ChFuzzAddIds<ChMsgSkillbar>(&ids);
    ChFuzzAddIds<ChMsgInventoryVariant>(&ids);
    ChFuzzAddIds<ChMsgTaskVariant>(&ids);
    ChFuzzAddIds<ChMsgAccountVariant>(&ids);
    ChFuzzAddIds<ChMsgWorldVariant>(&ids);
    ChFuzzAddIds<ChMsgCollectionVariant>(&ids);
    // The world map shows an agent of the current map: this harness's
    // characters stand on none (the world family's program sends it).
    std::erase(ids, uint16_t(ChMsgWorldMapShowAgent::ID));
    return ids;
}

// Checks each message, then hands it to the context's handlers.
class CChFuzzReceiver final : public IMsgReceiver {
public:
    explicit CChFuzzReceiver(IMsgReceiver* handlers) : m_handlers(handlers) {}
    void OnBuildUpMsg(const ChMsgBuildUp& msg) override { Visit(msg), m_handlers->OnBuildUpMsg(msg); }
    void OnStatsMsg(const ChMsgStats& msg) override { Visit(msg), m_handlers->OnStatsMsg(msg); }
    void OnPlayerMsg(const ChMsgPlayerFamily& msg) override { Visit(msg), m_handlers->OnPlayerMsg(msg); }
    void OnCharacterMsg(const ChMsgCharacter& msg) override { Visit(msg), m_handlers->OnCharacterMsg(msg); }
    void OnTraitMsg(const ChMsgTrait& msg) override { Visit(msg), m_handlers->OnTraitMsg(msg); }
    void OnSkillMsg(const ChMsgSkill& msg) override { Visit(msg), m_handlers->OnSkillMsg(msg); }
    void OnSkillbarMsg(const ChMsgSkillbar& msg) override { Visit(msg), m_handlers->OnSkillbarMsg(msg); }
    void OnInventoryMsg(const ChMsgInventoryFamily& msg) override {
        Visit(static_cast<const ChMsgInventoryVariant&>(msg)), m_handlers->OnInventoryMsg(msg);
    }
    void OnQuestMsg(const ChMsgQuestFamily& msg) override {
        Visit(static_cast<const ChMsgQuestVariant&>(msg)), m_handlers->OnQuestMsg(msg);
    }
    void OnTaskMsg(const ChMsgTaskFamily& msg) override {
        Visit(static_cast<const ChMsgTaskVariant&>(msg)), m_handlers->OnTaskMsg(msg);
    }
    void OnCollectionMsg(const ChMsgCollectionFamily& msg) override {
        Visit(static_cast<const ChMsgCollectionVariant&>(msg)), m_handlers->OnCollectionMsg(msg);
    }
    void OnAccountMsg(const ChMsgAccountFamily& msg) override {
        Visit(static_cast<const ChMsgAccountVariant&>(msg)), m_handlers->OnAccountMsg(msg);
    }
    void OnWorldMsg(const ChMsgWorldFamily& msg) override {
        Visit(static_cast<const ChMsgWorldVariant&>(msg)), m_handlers->OnWorldMsg(msg);
    }

private:
    IMsgReceiver* m_handlers;
    template <class V> void Visit(const V& msg) {
        std::visit([](const auto& delivered) { Verify(delivered); }, msg);
    }
    template <class T> static void Verify(const T& delivered) {
        if (!ChCliMsgCheck(delivered))
            abort();  // a refused value got through
        // Compared as bytes: a float may be a NaN, unequal to itself.
        std::vector<uint8_t> wire;
        std::vector<uint8_t> again;
        T back;
        if (!ChCliMsgToWire(delivered, &wire) || !ChCliMsgFromWire(wire.data(), unsigned(wire.size()), &back) ||
            !ChCliMsgToWire(back, &again) || again != wire)
            abort();
    }
};

// The client's context for the whole run; the character context sets its
// handlers as the thread's receiver when the context makes it.
PropContext* ChFuzzClientContext() {
    ChCliMsgRegisterTables();
    PropContext* context = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    PropContextSet(context);
    if (!ChCliMsgGetReceiver())
        abort();  // the character context set no handlers
    return context;
}

// Agents 1 and 2 are monsters, 3 and 4 the characters of players 1 and 2:
// the stats and build-up messages that name them find a character. The
// preferences are ready as the client's start makes them (the world map's
// rules read them).
struct ChFuzzSetup {
    ChFuzzSetup() {
        PrefInit();
        ChCliMsgSetReceiver(&receiver);
        for (ChCliTest::CChCliTestAgent& agent : agents)
            CharClientContext()->CreateCharacter(&agent);
    }
    // The program ends with nothing of the client left behind.
    ~ChFuzzSetup() {
        ChCliMsgSetReceiver(nullptr);
        PropContextSet(nullptr);
        PropContextDestroy(context);
    }
    PropContext* context = ChFuzzClientContext();
    CChFuzzReceiver receiver{ChCliMsgGetReceiver()};
    ChCliTest::CChCliTestAgent agents[4] = {
        {1, CHAR_KIND_MONSTER}, {2, CHAR_KIND_MONSTER}, {3, CHAR_KIND_PLAYER + 1u}, {4, CHAR_KIND_PLAYER + 2u}};
    std::vector<uint16_t> ids = ChFuzzIds();
};

}  // namespace
}  // namespace CharClient

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CharClient::ChFuzzSetup s_setup;
    if (!size)
        return 0;
    const uint16_t msgId = s_setup.ids[data[0] % s_setup.ids.size()];
    MsgTestDispatchBody(GC_PROTOCOL_GAME, msgId, data + 1, size - 1);
    // Each input starts from the same model: the players it made go.
    CharClient::CContext* context = CharClientContext();
    uint32_t index = 0;
    while (CharClient::CPlayer* player = context->GetNextPlayer(&index))
        context->DestroyPlayer(player);
    return 0;
}
