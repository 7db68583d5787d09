// The progress manager over definitions of the test's own: bit masks fill
// whole lifetimes in lifetime order, counters take the kept lifetimes,
// progress is made on first use in sorted position, values and completion
// follow the type, a message that does not fit its definition changes
// nothing, and the listeners hear each change once.

#include "Game/Char/Cli/ChCliProgressMgr.h"

#include "Game/Content/ContentInterfaces.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CharClient {
namespace {


// Checks the progress manager from outside, by feeding its setters and reading back through the
// query interfaces. A configurable definition supplies the id, type, lifetimes, bit count and
// target, and a recording listener collects the objects it is told about. The fixture joins a
// fresh manager and listener for each test. Several tests walk a table of rows against that one
// manager, so a row builds on the state left by the rows before it and their order matters.
enum : uint32_t {
    PROGRESS_TEST_DAILY = 1u << PROGRESS_LIFETIME_DAILY,
    PROGRESS_TEST_WEEKLY = 1u << PROGRESS_LIFETIME_WEEKLY,
    PROGRESS_TEST_PERMANENT = 1u << PROGRESS_LIFETIME_PERMANENT,
};

// A progress definition with its bit-mask and counter records.
class CProgressTestDef final : public Content::IProgressDef,
                               public Content::IProgressBitMask,
                               public Content::IProgressCounter {
public:
    // The one target serves as the complete count of a bit mask and as the value maximum of a
    // counter, so a test sets the goal the same way for either type.
    CProgressTestDef(uint32_t dataId, uint32_t type, uint32_t lifetime, uint32_t bits = 0, int32_t target = 0)
        : m_dataId(dataId), m_type(type), m_lifetime(lifetime), m_bits(bits), m_target(target) {}

    uint32_t GetContentType() const override { return 26; }
    CStrPtr GetFullName() const override { return {}; }
    const Guid* GetGuid() const override { return nullptr; }
    CStrPtr GetName() const override { return {}; }
    CStrPtr GetNamespace() const override { return {}; }
    CStrPtr GetFullNameStr() const override { return {}; }
    CStrPtr GetNameStr() const override { return {}; }
    CStrPtr GetNamespaceStr() const override { return {}; }
    uint32_t GetUid() const override { return 0; }
    uint32_t GetDataId() const override { return m_dataId; }
    uint32_t GetDataType() const override { return m_type; }
    uint32_t GetDisplayType() const override { return 0; }
    uint32_t GetTextDescription() const override { return 0; }
    uint32_t GetLifetime() const override { return m_lifetime; }
    const Content::IProgressCategoryDef* GetCategory() const override { return nullptr; }
    const Content::IProgressBit* GetProgressBit() const override { return nullptr; }
    const Content::IProgressBitMask* GetProgressBitMask() const override {
        // The record is given out only for the matching type; for another the manager sees null,
        // and its fallbacks of 0 apply.
        return m_type == Content::PROGRESS_DATA_TYPE_BIT_MASK ? this : nullptr;
    }
    const Content::IProgressCounter* GetProgressCounter() const override {
        return m_type == Content::PROGRESS_DATA_TYPE_COUNTER || m_type == Content::PROGRESS_DATA_TYPE_MAXIMUM ? this
                                                                                                             : nullptr;
    }
    int32_t GetCompleteCount() const override { return m_target; }
    uint32_t GetBitCount() const override { return m_bits; }
    const Content::IProgressBitMaskBit* GetBit(uint32_t) const override { return nullptr; }
    uint32_t GetParamCount() const override { return 0; }
    const void* const* GetParamArray() const override { return nullptr; }
    int32_t GetValueMax() const override { return m_target; }

private:
    uint32_t m_dataId;
    uint32_t m_type;
    uint32_t m_lifetime;
    uint32_t m_bits;
    int32_t m_target;
};

class CProgressTestListener final : public IProgressNotify {
public:
    // Only the pointer is recorded, so tests compare identity and the number of calls; values are
    // read through the manager.
    void OnProgressChanged(IProgress* progress) override { changed.push_back(progress); }
    std::vector<IProgress*> changed;
};

class ChCliProgressMgrTest : public ::testing::Test {
protected:
    void SetUp() override { m_mgr.AddNotify(&m_listener); }
    // The listener is declared after the manager and so is destroyed first. It must be off the
    // list before that, because the manager's destructor asserts an empty list.
    void TearDown() override { m_mgr.RemoveNotify(&m_listener); }

    // Lifetime i's set bits, each lifetime 0 .. 3.
    std::vector<uint32_t> MaskCounts(const Content::IProgressDef& def) {
        // An empty result means that no progress exists, which a test can tell apart from four
        // zero counts.
        const IProgress* progress = m_mgr.GetProgress(def.GetDataId());
        if (!progress)
            return {};
        std::vector<uint32_t> counts;
        for (uint32_t lifetime = 0; lifetime <= PROGRESS_LIFETIME_PERMANENT; ++lifetime)
            counts.push_back(progress->GetBitMask()->CountBits(lifetime));
        return counts;
    }

    CProgressMgr m_mgr;
    CProgressTestListener m_listener;
};

// A 40-bit mask keeps two words per lifetime; the kept lifetimes take them
// in order, and words for fewer lifetimes leave the others as they were.
TEST_F(ChCliProgressMgrTest, BitMaskWordsFillTheKeptLifetimesInOrder) {
    // The mask needs (40 + 31) / 32 = 2 words per lifetime, and lifetimes 0 and 3 are kept, so 4
    // words make a full message. The target is 3 set bits.
    const CProgressTestDef chests(7, Content::PROGRESS_DATA_TYPE_BIT_MASK, PROGRESS_TEST_DAILY | PROGRESS_TEST_PERMANENT,
                                  40, 3);
    const struct {
        std::vector<uint32_t> words;
        const char* fault;
        std::vector<uint32_t> counts;  // lifetimes 0 .. 3
    } rows[] = {
        {{0x1, 0x80, 0x7, 0x0}, nullptr, {2, 0, 0, 3}},
        {{0x3}, "unsignedCount == 0 || count % unsignedCount == 0", {2, 0, 0, 3}},
        {{0x0, 0x1}, nullptr, {1, 0, 0, 3}},
        {{0xF, 0xFF, 0x1, 0x0, 0xFFFF, 0xFFFF}, nullptr, {12, 0, 0, 1}},
    };
    // In the first row, 0x1 and 0x80 give lifetime 0 two bits and 0x7 gives lifetime 3 three. One
    // word is no multiple of two and is refused. Two words then rewrite lifetime 0 alone, leaving
    // the three bits of lifetime 3. In the last row 0xF and 0xFF make 4 + 8 = 12 bits, and the
    // third pair finds no kept lifetime.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.words.size());
        const char* fault = m_mgr.SetBitMask(&chests, row.words.data(), uint32_t(row.words.size()));
        // A null fault is turned into an empty text on both sides, so that accepted and refused
        // rows go through the same comparison.
        EXPECT_STREQ(fault ? fault : "", row.fault ? row.fault : "");
        EXPECT_EQ(MaskCounts(chests), row.counts);
    }
    const IProgress* progress = m_mgr.GetProgress(7);
    ASSERT_NE(progress, nullptr);
    // Bit 39 is bit 7 of the second word, which 0xFF from the last row sets; bit 40 is the next
    // one up and is clear, although it still lies within the stored words.
    EXPECT_TRUE(progress->GetBitMask()->IsBitSet(PROGRESS_LIFETIME_DAILY, 39));
    EXPECT_FALSE(progress->GetBitMask()->IsBitSet(PROGRESS_LIFETIME_DAILY, 40));
    EXPECT_FALSE(progress->GetBitMask()->IsBitSet(PROGRESS_LIFETIME_DAILY, 5000)) << "beyond the words";
    // Lifetime 0 has 12 bits set and passes the target of 3; lifetime 3 was rewritten with a
    // single bit and no longer does.
    EXPECT_TRUE(progress->IsComplete(PROGRESS_LIFETIME_DAILY));
    EXPECT_FALSE(progress->IsComplete(PROGRESS_LIFETIME_PERMANENT));
    EXPECT_EQ(progress->GetValue(PROGRESS_LIFETIME_DAILY), 12u);
    // Of the four rows one was refused, which leaves three notifications.
    EXPECT_EQ(m_listener.changed.size(), 3u) << "the refused message told nobody";
}

// Counts go to the kept lifetimes in order; more counts than kept
// lifetimes are refused.
TEST_F(ChCliProgressMgrTest, CountersTakeTheKeptLifetimes) {
    // Lifetimes 0 and 2 are kept with a target of 6, so counts {5, 7} leave the first short of it
    // and bring the second past it.
    const CProgressTestDef visits(3, Content::PROGRESS_DATA_TYPE_COUNTER, PROGRESS_TEST_DAILY | PROGRESS_TEST_WEEKLY,
                                  0, 6);
    const CProgressTestDef best(4, Content::PROGRESS_DATA_TYPE_MAXIMUM, PROGRESS_TEST_PERMANENT, 0, 9);
    const struct {
        const CProgressTestDef* def;
        std::vector<uint32_t> counts;
        const char* fault;
        uint32_t lifetime;
        uint32_t value;
        bool complete;
    } rows[] = {
        {&visits, {5, 7}, nullptr, PROGRESS_LIFETIME_DAILY, 5, false},
        {&visits, {5, 7}, nullptr, PROGRESS_LIFETIME_WEEKLY, 7, true},
        {&visits, {5, 7}, nullptr, PROGRESS_LIFETIME_MONTHLY, 0, false},
        {&visits, {1, 2, 3}, "lifetimesFound == countsSize", PROGRESS_LIFETIME_WEEKLY, 7, true},
        {&visits, {8}, nullptr, PROGRESS_LIFETIME_WEEKLY, 7, true},
        {&best, {9}, nullptr, PROGRESS_LIFETIME_PERMANENT, 9, true},
        {&best, {9}, nullptr, PROGRESS_LIFETIMES, 0, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.def->GetDataId()) + " lifetime " + std::to_string(row.lifetime));
        // The refused row finds weekly still at 7, and the row with the single count 8 writes
        // daily only, so weekly reads 7 there too. The last row asks for a lifetime past the end,
        // which reads as 0 and falls short of the target of 9.
        const char* fault = m_mgr.SetCounters(row.def, row.counts.data(), uint32_t(row.counts.size()));
        EXPECT_STREQ(fault ? fault : "", row.fault ? row.fault : "");
        const IProgress* progress = m_mgr.GetProgress(row.def->GetDataId());
        // This holds for the refused row as well, because an earlier row already made the progress
        // for that definition.
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->GetCounter()->GetCount(row.lifetime), row.value);
        EXPECT_EQ(progress->GetValue(row.lifetime), row.value);
        EXPECT_EQ(progress->IsComplete(row.lifetime), row.complete);
    }
}

// Bits take the lower half of a word, bit i the flag of lifetime i.
TEST_F(ChCliProgressMgrTest, BitsAreOneFlagPerLifetime) {
    const CProgressTestDef seen(2, Content::PROGRESS_DATA_TYPE_BIT, PROGRESS_TEST_DAILY | PROGRESS_TEST_WEEKLY);
    // 0x8004 sets bits 2 and 15. Bit 2 is the weekly flag; bit 15 is stored but lies past the last
    // lifetime, so the query for it must still answer false.
    EXPECT_EQ(m_mgr.SetBits(&seen, 0x8004), nullptr);
    const IProgress* progress = m_mgr.GetProgress(2);
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->GetProgressType(), uint32_t(Content::PROGRESS_DATA_TYPE_BIT));
    EXPECT_EQ(progress->GetProgressDef(), &seen);
    const struct {
        uint32_t lifetime;
        bool set;
    } rows[] = {{0, false}, {2, true}, {15, false}, {PROGRESS_LIFETIMES, false}};
    for (const auto& row : rows) {
        EXPECT_EQ(progress->GetBit()->IsSet(row.lifetime), row.set) << row.lifetime;
        EXPECT_EQ(progress->GetValue(row.lifetime), row.set ? 1u : 0u) << row.lifetime;
        EXPECT_EQ(progress->IsComplete(row.lifetime), row.set) << row.lifetime;
    }
}

// Nothing exists before the server's first message; each message makes its
// progress in sorted position, so every one is found again.
TEST_F(ChCliProgressMgrTest, ProgressIsMadeOnFirstUseInSortedPosition) {
    // The order is mixed so that insertions fall at the front (3 before 50), at the end (900) and
    // in between (17, 4 and 49).
    const uint32_t ids[] = {50, 3, 900, 17, 4, 49};
    std::vector<CProgressTestDef> defs;
    for (uint32_t id : ids)
        defs.emplace_back(id, Content::PROGRESS_DATA_TYPE_COUNTER, PROGRESS_TEST_DAILY);
    // The vector is complete before the first address is taken. The manager keeps pointers to the
    // definitions, and growing the vector afterwards could move them.
    for (const CProgressTestDef& def : defs) {
        EXPECT_EQ(m_mgr.GetProgress(def.GetDataId()), nullptr) << "never sent";
        // The count is derived from the id, so an entry mixed up with a neighbour would show a
        // wrong value in the next loop.
        const uint32_t count = def.GetDataId() + 1;
        EXPECT_EQ(m_mgr.SetCounters(&def, &count, 1), nullptr);
    }
    for (const CProgressTestDef& def : defs) {
        const IProgress* progress = m_mgr.GetProgress(def.GetDataId());
        ASSERT_NE(progress, nullptr) << def.GetDataId();
        EXPECT_EQ(progress->GetProgressDef(), &def);
        EXPECT_EQ(progress->GetValue(PROGRESS_LIFETIME_DAILY), def.GetDataId() + 1);
    }
    // The absent ids cover the three ways a search can miss: 5 falls between 4 and 17, 0 lies
    // before the first entry and 1000 ends past the last one.
    EXPECT_EQ(m_mgr.GetProgress(5), nullptr);
    EXPECT_EQ(m_mgr.GetProgress(0), nullptr);
    EXPECT_EQ(m_mgr.GetProgress(1000), nullptr);
    const uint32_t again = 1;
    // defs[1] has id 3, which already exists; the listener must get the same object that the
    // lookup finds.
    EXPECT_EQ(m_mgr.SetCounters(&defs[1], &again, 1), nullptr);
    EXPECT_EQ(m_listener.changed.back(), m_mgr.GetProgress(3)) << "the same progress, told again";
}

// A message for a definition of another type, or of a type outside the
// four, makes no progress and tells nobody.
TEST_F(ChCliProgressMgrTest, AMessageOfAnotherTypeChangesNothing) {
    const CProgressTestDef counter(1, Content::PROGRESS_DATA_TYPE_COUNTER, PROGRESS_TEST_DAILY);
    const CProgressTestDef bit(2, Content::PROGRESS_DATA_TYPE_BIT, PROGRESS_TEST_DAILY);
    // With 32 bits and one kept lifetime, a single word or count would fit this definition, so
    // only its type can cause the refusal.
    const CProgressTestDef unknown(3, Content::PROGRESS_DATA_TYPES + 3, PROGRESS_TEST_DAILY, 32);
    const uint32_t word = 1;
    const struct {
        const char* name;
        const char* fault;
        uint32_t dataId;
    } rows[] = {
        {"bits of a counter", m_mgr.SetBits(&counter, 1), 1},
        {"a mask of a bit", m_mgr.SetBitMask(&bit, &word, 1), 2},
        {"counts of a bit", m_mgr.SetCounters(&bit, &word, 1), 2},
        {"bits of an unknown type", m_mgr.SetBits(&unknown, 1), 3},
        {"a mask of an unknown type", m_mgr.SetBitMask(&unknown, &word, 1), 3},
        {"counts of an unknown type", m_mgr.SetCounters(&unknown, &word, 1), 3},
    };
    for (const auto& row : rows) {
        EXPECT_NE(row.fault, nullptr) << row.name;
        EXPECT_EQ(m_mgr.GetProgress(row.dataId), nullptr) << row.name;
    }
    EXPECT_TRUE(m_listener.changed.empty());
}

// The data getters answer their own type only.
TEST_F(ChCliProgressMgrTest, ADataGetterOfAnotherTypeIsReported) {
    const CProgressTestDef counter(1, Content::PROGRESS_DATA_TYPE_MAXIMUM, PROGRESS_TEST_DAILY);
    const uint32_t count = 4;
    ASSERT_EQ(m_mgr.SetCounters(&counter, &count, 1), nullptr);
    const IProgress* progress = m_mgr.GetProgress(1);
    // The catcher is made after the message is applied, so the texts compared below are those of
    // the getters. The counter getter adds none, since a maximum is stored as a counter.
    CAssertCatcher asserts;
    EXPECT_EQ(progress->GetBit(), nullptr);
    EXPECT_EQ(progress->GetBitMask(), nullptr);
    EXPECT_NE(progress->GetCounter(), nullptr);
    EXPECT_EQ(asserts.Texts(), (std::vector<std::string>{"GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT",
                                                          "GetProgressType() == Content::PROGRESS_DATA_TYPE_BIT_MASK"}));
}

// A listener added twice hears once; one removed hears nothing.
TEST_F(ChCliProgressMgrTest, AListenerIsKeptOnce) {
    const CProgressTestDef seen(2, Content::PROGRESS_DATA_TYPE_BIT, PROGRESS_TEST_DAILY);
    CProgressTestListener other;
    // SetUp has already added this listener, so this is its second time on the list.
    m_mgr.AddNotify(&m_listener);
    m_mgr.AddNotify(&other);
    m_mgr.RemoveNotify(&other);
    // The second removal finds nothing and must be harmless.
    m_mgr.RemoveNotify(&other);
    ASSERT_EQ(m_mgr.SetBits(&seen, 1), nullptr);
    // Comparing the whole vector checks both the object and that it was reported exactly once.
    EXPECT_EQ(m_listener.changed, std::vector<IProgress*>{m_mgr.GetProgress(2)});
    EXPECT_TRUE(other.changed.empty());
}

}  // namespace
}  // namespace CharClient
