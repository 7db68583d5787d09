// A character's notification to 1, 4, 16 and 64 listeners, the middle one
// unsubscribing itself during its call, through the character's notifier
// list against a Boost.Signals2 signal of the same arguments doing the
// same: a virtual call per listener on both sides. The listener that left
// subscribes again, untimed, before each broadcast.

#include "Bench/BenchRatioReporter.h"
#include "Game/Agent/AgAgent.h"
#include "Game/Char/Cli/ChCliCharacter.h"
#include "Game/Char/Cli/ChCliContext.h"

#include <boost/signals2.hpp>

#include <cstdint>
#include <vector>

namespace {

// A monster's agent: only an id and a creation value.
class CChCliNotifyBenchAgent final : public IAgent {
public:
    uint32_t GetCategory() const override { return AGENT_CATEGORY_CHAR; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return 1; }
    uint32_t GetCreationValue() const override { return CharClient::CHAR_KIND_MONSTER; }
    uint32_t GetType() const override { return AGENT_TYPE_CHAR; }
};

// A listener of either side; the leaver unsubscribes when it is told.
class CChCliNotifyBenchListener final : public CharClient::ICharacterNotify {
public:
    void OnEvent67(CharClient::CCharacter* character, uint32_t value1, uint32_t value2) override {
        m_sum += value1 + value2;
        if (m_leaves)
            Leave(character);
    }

    bool m_ours = false;
    bool m_leaves = false;
    boost::signals2::connection m_connection;
    uint64_t m_sum = 0;

private:
    void Leave(CharClient::CCharacter* character) {
        if (m_ours)
            character->RemoveNotify(this);
        else
            m_connection.disconnect();
    }
};

using ChCliNotifyBenchSignal = boost::signals2::signal<void(CharClient::CCharacter*, uint32_t, uint32_t)>;

void ChCliNotifyBenchConnect(ChCliNotifyBenchSignal& signal, CChCliNotifyBenchListener* listener) {
    listener->m_connection = signal.connect([listener](CharClient::CCharacter* who, uint32_t value1, uint32_t value2) {
        listener->OnEvent67(who, value1, value2);
    });
}

void BM_ChCliNotifyWithLeaver(benchmark::State& state) {
    const auto listeners = uint32_t(state.range(0));
    CChCliNotifyBenchAgent agent;
    CharClient::CCharacter character(CharClientContext(), &agent);
    ChCliNotifyBenchSignal signal;
    std::vector<CChCliNotifyBenchListener> ours(listeners), peer(listeners);
    for (uint32_t i = 0; i < listeners; ++i) {
        ours[i].m_ours = true;
        ours[i].m_leaves = peer[i].m_leaves = i == listeners / 2;
        character.AddNotify(&ours[i]);
        ChCliNotifyBenchConnect(signal, &peer[i]);
    }
    // The leaver comes back at the end of each side's list.
    CChCliNotifyBenchListener& ourLeaver = ours[listeners / 2];
    CChCliNotifyBenchListener& peerLeaver = peer[listeners / 2];
    const auto rejoin = [&] {
        if (!character.HasNotify(&ourLeaver))
            character.AddNotify(&ourLeaver);
        if (!peerLeaver.m_connection.connected())
            ChCliNotifyBenchConnect(signal, &peerLeaver);
    };
    BenchRatioLoop(
        state, [&] { character.NotifyEvent67(1, 2); }, [&] { signal(&character, 1, 2); }, rejoin);
    uint64_t ourSum = 0, peerSum = 0;
    for (uint32_t i = 0; i < listeners; ++i) {
        ourSum += ours[i].m_sum;
        peerSum += peer[i].m_sum;
        if (character.HasNotify(&ours[i]))
            character.RemoveNotify(&ours[i]);
    }
    signal.disconnect_all_slots();
    const uint64_t expected = uint64_t(state.iterations()) * listeners * 3;
    if (ourSum != expected || peerSum != expected)
        state.SkipWithError("the character and the signal told the listeners differently");
}

BENCHMARK(BM_ChCliNotifyWithLeaver)->Arg(1)->Arg(4)->Arg(16)->Arg(64)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv,
                               "a character's notification to 1 to 64 listeners, one leaving during its call, "
                               "the character's notifier list against Boost.Signals2 (ChCliNotifyWithLeaver):");
}
