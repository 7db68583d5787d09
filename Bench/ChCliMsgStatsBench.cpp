// 1,000,000 karma, health and endurance messages for 1,000 characters of a
// client's character context: each message unpacked by the message layer
// from its wire bytes and dispatched to the character protocol's handlers,
// which decode, check and apply it (ours), against the same stream only
// unpacked by the layer (the peer, the floor of the work). The ratio is the
// unpacking's time over the whole path's: below 1 by the handlers' cost.
// The characters must end with the stream's last values.

#include "Bench/BenchRatioReporter.h"
#include "Core/Common/Prop.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"
#include "Game/Char/Cli/ChCliCoreStats.h"
#include "Game/Char/Cli/ChCliEndurance.h"
#include "Game/Char/Cli/ChCliHealth.h"
#include "Game/Char/Cli/ChCliMsg.h"
#include "Game/Char/Cli/ChCliMsgTables.h"
#include "Game/Char/Cli/ChCliTestUtil.h"
#include "Game/Net/GcConn.h"
#include "Services/Msg/MsgChannel.h"
#include "Services/Msg/MsgPackBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

enum : uint32_t {
    CH_STATS_BENCH_CHARACTERS = 1000,
    CH_STATS_BENCH_MESSAGES = 1000000,
    CH_STATS_BENCH_FIRST_AGENT = 100,
    CH_STATS_BENCH_ENDURANCE_MAX = 1000,
    CH_STATS_BENCH_ROUNDS = 3,
};

// The wire bytes of a stream of messages, one after the other.
struct ChStatsBenchStream {
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> ends;

    template <class T>
    void Add(const T& msg) {
        std::vector<uint8_t> wire;
        CharClient::ChCliMsgToWire(msg, &wire);
        bytes.insert(bytes.end(), wire.begin(), wire.end());
        ends.push_back(uint32_t(bytes.size()));
    }
};

// Message i: karma, health or endurance of character i % 1,000, its value
// from i.
uint32_t ChStatsBenchValue(uint32_t i) {
    return (i / CH_STATS_BENCH_CHARACTERS) % CH_STATS_BENCH_ENDURANCE_MAX;
}

ChStatsBenchStream ChStatsBenchUpdates() {
    ChStatsBenchStream stream;
    for (uint32_t i = 0; i < CH_STATS_BENCH_MESSAGES; ++i) {
        const uint32_t agentId = CH_STATS_BENCH_FIRST_AGENT + i % CH_STATS_BENCH_CHARACTERS;
        const uint32_t value = ChStatsBenchValue(i);
        switch ((i / CH_STATS_BENCH_CHARACTERS) % 3) {
        case 0: stream.Add(CharClient::ChMsgKarma{{agentId, value}}); break;
        case 1: stream.Add(CharClient::ChMsgHealthCurrent{{agentId, float(value)}}); break;
        default: stream.Add(CharClient::ChMsgEndurancePoints{{agentId, value}}); break;
        }
    }
    return stream;
}

// A client context of its own with 1,000 characters, each with core stats,
// health and endurance made by their messages.
class CChStatsBenchClient {
public:
    CChStatsBenchClient() {
        CharClient::ChCliMsgRegisterTables();
        PropContextSet(m_propContext);
        uint32_t largest = 0;
        m_channel = Msg::MsgChannelAcquire(GC_PROTOCOL_GAME, Msg::MSG_SIDE_CLIENT, &largest);
        ChStatsBenchStream creation;
        for (uint32_t i = 0; i < CH_STATS_BENCH_CHARACTERS; ++i) {
            const uint32_t agentId = CH_STATS_BENCH_FIRST_AGENT + i;
            CharClientContext()->CreateCharacter(&m_agents.emplace_back(agentId, CharClient::CHAR_KIND_MONSTER));
            CharClient::ChMsgCoreStatsShort coreStats;
            coreStats.agentId = agentId;
            coreStats.level = coreStats.effectiveLevel = 1;
            creation.Add(coreStats);
            creation.Add(CharClient::ChMsgHealth{{agentId, 0, 1.0f, float(CH_STATS_BENCH_ENDURANCE_MAX), 0.0f}});
            creation.Add(CharClient::ChMsgEndurance{
                {agentId, 0, CH_STATS_BENCH_ENDURANCE_MAX, CH_STATS_BENCH_ENDURANCE_MAX}});
        }
        Run(creation, true);
    }
    ~CChStatsBenchClient() {
        if (m_channel)
            Msg::MsgChannelRelease(m_channel);
        PropContextSet(nullptr);
        PropContextDestroy(m_propContext);
    }
    CChStatsBenchClient(const CChStatsBenchClient&) = delete;
    CChStatsBenchClient& operator=(const CChStatsBenchClient&) = delete;

    bool IsReady() const { return m_channel != nullptr; }

    // Unpacks every message of the stream; dispatched too when handle is
    // set. False when one fails.
    bool Run(const ChStatsBenchStream& stream, bool handle) {
        uint32_t start = 0;
        bool ok = true;
        for (const uint32_t end : stream.ends) {
            const uint8_t* wire = stream.bytes.data() + start;
            uint16_t msgId = 0;
            std::memcpy(&msgId, wire, sizeof(msgId));
            const Msg::MsgRecvEntry* entry = Msg::MsgChannelFindRecv(m_channel, msgId);
            void* record = m_buffer.Unpack(entry->defArray, wire, end - start);
            ok &= record && (!handle || entry->dispatch(nullptr, record));
            benchmark::DoNotOptimize(record);
            start = end;
        }
        return ok;
    }

    // Empty when every character holds the stream's last values.
    std::string Compare() const {
        CharClient::CContext* context = CharClientContext();
        const uint32_t lastRound = CH_STATS_BENCH_MESSAGES - CH_STATS_BENCH_CHARACTERS;
        for (uint32_t i = 0; i < CH_STATS_BENCH_CHARACTERS; ++i) {
            const CharClient::CCharacter* character = context->GetCharacterAny(CH_STATS_BENCH_FIRST_AGENT + i);
            if (!character || !character->GetCoreStats() || !character->GetHealth() || !character->GetEndurance())
                return "character " + std::to_string(i) + " lost a component";
            // The last round of each kind is one of the last three rounds.
            uint32_t karma = 0, health = 0, points = 0;
            for (uint32_t round = 0; round < 3; ++round) {
                const uint32_t at = lastRound - round * CH_STATS_BENCH_CHARACTERS + i;
                const uint32_t kind = (at / CH_STATS_BENCH_CHARACTERS) % 3;
                (kind == 0 ? karma : kind == 1 ? health : points) = ChStatsBenchValue(at);
            }
            if (character->GetCoreStats()->GetKarma() != karma || character->GetHealth()->GetValue() != float(health) ||
                character->GetEndurance()->GetPoints() != points)
                return "character " + std::to_string(i) + " holds other values";
        }
        return {};
    }

private:
    PropContext* m_propContext = PropContextCreate(PROP_CONTEXT_FLAG_CLIENT);
    Msg::IMsgChannel* m_channel = nullptr;
    std::deque<ChCliTest::CChCliTestAgent> m_agents;  // never moved
    CMsgPackBuffer m_buffer;
};

void BM_ChCliMsgStats(benchmark::State& state) {
    CChStatsBenchClient client;
    if (!client.IsReady()) {
        state.SkipWithError("the game channel is not registered");
        return;
    }
    const ChStatsBenchStream stream = ChStatsBenchUpdates();
    bool ok = true;
    BenchRatioLoop(
        state, [&] { ok &= client.Run(stream, true); }, [&] { ok &= client.Run(stream, false); });
    const std::string difference = client.Compare();
    if (!ok || !difference.empty())
        state.SkipWithError(ok ? difference.c_str() : "a message was refused");
    state.counters["messages"] = double(CH_STATS_BENCH_MESSAGES);
}

BENCHMARK(BM_ChCliMsgStats)->Unit(benchmark::kMillisecond)->Iterations(CH_STATS_BENCH_ROUNDS);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "1,000,000 karma, health and endurance messages for 1,000 characters, unpacked and "
                               "handled against unpacked alone (ChCliMsgStats):");
}
