/*
 * Queues damage reports on a CSyncEventList, fires sync ids and compares what reaches the sink as
 * lines of text. Each report is built as a raw byte record at fixed offsets, so the tests also pin
 * the layout that the event reads. The fixture holds an owner agent, a target agent, a recording
 * sink and the list under test. Control runs from Queue to FireSyncEvents to DeliverSyncDamage,
 * and a test clears the sink's lines when it needs a fresh comparison. Further tests cover the end
 * of the modifier list, the short record, refused input, and a target destroyed between queueing
 * and firing.
 */
#include "Game/Char/Cli/ChCliSyncEvent.h"

#include "Game/Char/Cli/ChCliStatsTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using CharClient::CSyncEventList;
using CharClient::SyncDamage;

// An agent that only answers its id; its references end with it.
class CChCliSyncTestAgent final : public IAgent {
public:
    explicit CChCliSyncTestAgent(uint32_t id) : m_id(id) {}
    ~CChCliSyncTestAgent() { ClearRefs(); }

    uint32_t GetCategory() const override { return 0; }
    IAgentKeyframed* AsKeyframed() override { return nullptr; }
    uint32_t GetAgentId() const override { return m_id; }
    uint32_t GetCreationValue() const override { return 0; }
    uint32_t GetType() const override { return 0; }

private:
    uint32_t m_id;
};

// Writes each delivered damage as one line.
class CChCliSyncTestSink final : public CharClient::ISyncDamageSink {
public:
    // Dereferences the target without a check, so an event without a living target must be dropped
    // before it gets here. The source agent may be null and then prints as 0.
    void DeliverSyncDamage(IAgent* target, const SyncDamage& damage) override {
        std::string line = "to " + std::to_string(target->GetAgentId()) + " from " +
                           std::to_string(damage.sourceAgent ? damage.sourceAgent->GetAgentId() : 0) + " amount " +
                           std::to_string(uint32_t(damage.amount)) + " skill " +
                           std::to_string(damage.sourceSkillDataId) + " sync " + std::to_string(damage.syncId) +
                           " flags " + std::to_string(damage.flags1) + std::to_string(damage.flags2) +
                           std::to_string(damage.flags3) + " modifiers";
        for (uint32_t index = 0; index < damage.modifierCount; ++index)
            line += " " + std::to_string(int(damage.modifiers[index].value));
        lines.push_back(line);
    }

    ChCliStatsTestLines lines;
};

struct ChCliSyncTestReport {
    uint32_t syncId;
    uint32_t amount;
    uint32_t modifierIds[CharClient::SYNC_DAMAGE_MODIFIERS];
};

// Writes the low bytes of the value, least significant first: 4242 is 0x1092, so four bytes come
// out as 92 10 00 00.
void ChCliSyncTestPut(uint8_t* at, uint32_t value, uint32_t bytes) {
    for (uint32_t index = 0; index < bytes; ++index)
        at[index] = uint8_t(value >> (8 * index));
}

// The full record: skill 77, flags 1, 2, 3, modifier n worth n + 1.
std::vector<uint8_t> ChCliSyncTestRecord(const ChCliSyncTestReport& report) {
    // The filler is not zero, so bytes 0, 58 and 59, which nothing below writes, would show up if
    // they were read as part of a field.
    std::vector<uint8_t> record(CharClient::SYNC_DAMAGE_RECORD_BYTES, 0xEE);
    ChCliSyncTestPut(&record[1], 4242, 4);
    ChCliSyncTestPut(&record[5], 77, 4);
    ChCliSyncTestPut(&record[9], report.syncId, 2);
    ChCliSyncTestPut(&record[11], report.amount, 4);
    record[15] = 1;
    record[16] = 2;
    record[17] = 3;
    // Slot n has its id at 18 + 8n and its float at 22 + 8n. Slot 0 therefore ends at byte 26, the
    // short record's size, and slot 4 ends at byte 58.
    for (uint32_t index = 0; index < CharClient::SYNC_DAMAGE_MODIFIERS; ++index) {
        ChCliSyncTestPut(&record[18 + 8 * index], report.modifierIds[index], 4);
        const float value = float(index + 1);
        std::memcpy(&record[22 + 8 * index], &value, 4);
    }
    return record;
}

class ChCliSyncEventTest : public CChCliStatsTest {
protected:
    void Queue(const ChCliSyncTestReport& report, IAgent* target) {
        // The record dies when this helper returns, so the queued event has to keep its own copy
        // of the bytes.
        const std::vector<uint8_t> record = ChCliSyncTestRecord(report);
        m_list.QueueDamage(record.data(), uint32_t(record.size()), target);
    }

    CChCliSyncTestAgent m_owner{1};
    CChCliSyncTestAgent m_target{2};
    CChCliSyncTestSink m_sink;
    CSyncEventList m_list;
};

TEST_F(ChCliSyncEventTest, SyncPointFiresItsEventsInQueueOrder) {
    Queue({5, 10, {}}, &m_target);
    Queue({6, 20, {}}, &m_target);
    Queue({5, 30, {}}, &m_target);
    // A report without a target is queued like the others. It yields no line when fired, yet it
    // still has to leave the list, which the final IsEmpty check covers.
    Queue({5, 40, {}}, nullptr);
    m_list.FireSyncEvents(5, &m_owner, &m_sink);
    EXPECT_EQ(m_sink.lines, (ChCliStatsTestLines{"to 2 from 1 amount 10 skill 77 sync 5 flags 123 modifiers",
                                                 "to 2 from 1 amount 30 skill 77 sync 5 flags 123 modifiers"}));
    m_sink.lines.clear();
    // Firing the same id again delivers nothing, because the first firing deleted its events. The
    // event of id 6 stays queued meanwhile.
    m_list.FireSyncEvents(5, &m_owner, &m_sink);
    EXPECT_EQ(m_sink.lines, ChCliStatsTestLines{});
    m_list.FireSyncEvents(6, &m_owner, &m_sink);
    EXPECT_EQ(m_sink.lines, ChCliStatsTestLines{"to 2 from 1 amount 20 skill 77 sync 6 flags 123 modifiers"});
    EXPECT_TRUE(m_list.IsEmpty());
}

TEST_F(ChCliSyncEventTest, ModifiersEndAtTheFirstZeroId) {
    struct Row {
        ChCliSyncTestReport report;
        const char* line;
    };
    // In the second row the zero at index 2 ends the list, so ids 14 and 15 behind it do not count
    // although they are set.
    const Row rows[] = {
        {{9, 1, {11, 12, 13, 14, 15}}, "to 2 from 1 amount 1 skill 77 sync 9 flags 123 modifiers 1 2 3 4 5"},
        {{9, 1, {11, 12, 0, 14, 15}}, "to 2 from 1 amount 1 skill 77 sync 9 flags 123 modifiers 1 2"},
        {{9, 1, {0, 12, 13, 14, 15}}, "to 2 from 1 amount 1 skill 77 sync 9 flags 123 modifiers"},
    };
    for (const Row& row : rows) {
        m_sink.lines.clear();
        Queue(row.report, &m_target);
        m_list.FireSyncEvents(9, &m_owner, &m_sink);
        EXPECT_EQ(m_sink.lines, ChCliStatsTestLines{row.line});
    }
}

TEST_F(ChCliSyncEventTest, ShortReportIsPaddedWithZeros) {
    // All five ids are set, so a read past the 26 bytes passed below would add modifiers 2 to 5 to
    // the line.
    const std::vector<uint8_t> record = ChCliSyncTestRecord({3, 8, {21, 22, 23, 24, 25}});
    // The short form holds the first modifier; the zeros after it end the list.
    m_list.QueueDamage(record.data(), CharClient::SYNC_DAMAGE_SHORT_RECORD_BYTES, &m_target);
    m_list.FireSyncEvents(3, &m_owner, &m_sink);
    EXPECT_EQ(m_sink.lines, ChCliStatsTestLines{"to 2 from 1 amount 8 skill 77 sync 3 flags 123 modifiers 1"});
}

TEST_F(ChCliSyncEventTest, UnsoundReportsAndGoneTargetsAreDropped) {
    const std::vector<uint8_t> record = ChCliSyncTestRecord({4, 8, {}});
    CLogCatcher log;
    // 25 bytes is one short of the short form. The null record below has a valid size, so the
    // pointer alone makes it fail.
    m_list.QueueDamage(record.data(), 25, &m_target);
    m_list.QueueDamage(nullptr, CharClient::SYNC_DAMAGE_RECORD_BYTES, &m_target);
    EXPECT_EQ(ChCliStatsTestErrors(log).size(), 2u);
    EXPECT_TRUE(m_list.IsEmpty());

    auto gone = std::make_unique<CChCliSyncTestAgent>(3);
    Queue({4, 8, {}}, gone.get());
    // The agent dies with its event still queued. Its destructor clears the references to it, so
    // firing finds no target and only deletes the event.
    gone.reset();
    m_list.FireSyncEvents(4, &m_owner, &m_sink);
    EXPECT_EQ(m_sink.lines, ChCliStatsTestLines{});
    EXPECT_TRUE(m_list.IsEmpty());

    Queue({4, 8, {}}, &m_target);
    m_list.ClearSyncEvents();
    m_list.FireSyncEvents(4, &m_owner, &m_sink);
    EXPECT_EQ(m_sink.lines, ChCliStatsTestLines{});
}

}  // namespace
