/*
 * Drives CFileIterator through Setup and repeated Next calls and checks the indices it yields in
 * each mode, its fallbacks and its condition callback. AuTestEntries builds the entries, and
 * AuTestPicks collects the indices while expecting each Next to succeed. Tests that depend on
 * random picks seed the shared AudioRandom first, so their picks do not hang on the tests run
 * before them.
 */
#include "Engine/Audio/AuFileIterator.h"

#include "Engine/Audio/AuUtil.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Audio;

namespace {

std::vector<FileEntryValues> AuTestEntries(unsigned count, float weight = 1.0f) {
    std::vector<FileEntryValues> entries(count);
    for (unsigned i = 0; i < count; ++i)
        entries[i] = {Token64(100 + i), weight};
    return entries;
}

// The indices of `picks` successive Next calls.
std::vector<int> AuTestPicks(CFileIterator& iterator, int picks) {
    std::vector<int> indices;
    for (int i = 0; i < picks; ++i) {
        EXPECT_TRUE(iterator.Next());
        indices.push_back(iterator.GetIndex());
    }
    return indices;
}

TEST(AuFileIterator, SetupChoosesTheModeAndStartIndex) {
    struct Case {
        unsigned count;
        uint8_t mode;
        uint8_t effectiveMode;
        int index;
    };
    // A single entry has its index from Setup on, while several wait at -1 for the first Next. Two
    // entries leave nothing to shuffle after the first, so they run in sequence. 64 entries still
    // fit the 64 bits of the played set; 65 do not.
    const Case cases[] = {
        {1, AUDIO_ITERATE_SHUFFLE_AFTER_FIRST, AUDIO_ITERATE_SEQUENTIAL, 0},
        {2, AUDIO_ITERATE_SHUFFLE_AFTER_FIRST, AUDIO_ITERATE_SEQUENTIAL, -1},
        {3, AUDIO_ITERATE_SHUFFLE_AFTER_FIRST, AUDIO_ITERATE_SHUFFLE_AFTER_FIRST, -1},
        {64, AUDIO_ITERATE_SHUFFLE, AUDIO_ITERATE_SHUFFLE, -1},
        {65, AUDIO_ITERATE_SHUFFLE, AUDIO_ITERATE_WEIGHTED, -1},
        {65, AUDIO_ITERATE_SHUFFLE_AFTER_FIRST, AUDIO_ITERATE_WEIGHTED, -1},
        {65, AUDIO_ITERATE_SHUFFLE_FIRST_ONCE, AUDIO_ITERATE_WEIGHTED, -1},
        {65, AUDIO_ITERATE_SEQUENTIAL, AUDIO_ITERATE_SEQUENTIAL, -1},
    };
    for (const Case& c : cases) {
        const std::vector<FileEntryValues> entries = AuTestEntries(c.count, 0.5f);
        CFileIterator iterator;
        iterator.Setup(entries.data(), c.count, c.mode, nullptr);
        EXPECT_EQ(iterator.GetMode(), c.effectiveMode) << c.count << " " << int(c.mode);
        EXPECT_EQ(iterator.GetIndex(), c.index);
        // The total is summed for the weighted mode only, including shuffles that fell back to it:
        // 65 entries of 0.5 give 32.5, the sequential case 0.
        EXPECT_FLOAT_EQ(iterator.GetTotalWeight(), c.effectiveMode == AUDIO_ITERATE_WEIGHTED ? 0.5f * c.count : 0.0f);
    }
}

TEST(AuFileIterator, OneEntryOrNoneStaysWhereItIs) {
    const std::vector<FileEntryValues> entries = AuTestEntries(1);
    CFileIterator iterator;
    iterator.Setup(entries.data(), 1, AUDIO_ITERATE_WEIGHTED, nullptr);
    EXPECT_EQ(AuTestPicks(iterator, 3), (std::vector<int>{0, 0, 0}));
    // Without entries Next still returns true but the index stays -1, so a caller must check the
    // index before using it.
    iterator.Setup(nullptr, 0, AUDIO_ITERATE_SHUFFLE, nullptr);
    EXPECT_EQ(AuTestPicks(iterator, 2), (std::vector<int>{-1, -1}));
}

TEST(AuFileIterator, SequentialWraps) {
    const std::vector<FileEntryValues> entries = AuTestEntries(3);
    CFileIterator iterator;
    iterator.Setup(entries.data(), 3, AUDIO_ITERATE_SEQUENTIAL, nullptr);
    EXPECT_EQ(AuTestPicks(iterator, 5), (std::vector<int>{0, 1, 2, 0, 1}));
}

TEST(AuFileIterator, WeightedNeverRepeatsAndFollowsTheWeights) {
    AudioRandom().Seed(12);
    std::vector<FileEntryValues> entries = AuTestEntries(3);
    // With weights 1, 0 and 2 and the current entry left out of the draw, the picks can only
    // alternate between 0 and 2. The total of 3 still counts all entries.
    entries[2].weight = 2.0f;
    entries[1].weight = 0.0f;  // never chosen
    CFileIterator iterator;
    iterator.Setup(entries.data(), 3, AUDIO_ITERATE_WEIGHTED, nullptr);
    EXPECT_FLOAT_EQ(iterator.GetTotalWeight(), 3.0f);
    const std::vector<int> picks = AuTestPicks(iterator, 200);
    for (size_t i = 0; i < picks.size(); ++i) {
        ASSERT_NE(picks[i], 1);
        if (i) {
            ASSERT_NE(picks[i], picks[i - 1]);  // the walk leaves out the current entry
        }
    }

    // Four equal entries from the first call on: all are chosen, about evenly.
    const std::vector<FileEntryValues> even = AuTestEntries(4);
    // A second Setup on the same iterator starts over with the new entries. 3000 picks over 4
    // equal weights make 750 each on average; the margin of 120 allows for chance.
    iterator.Setup(even.data(), 4, AUDIO_ITERATE_WEIGHTED, nullptr);
    int counts[4] = {};
    for (int index : AuTestPicks(iterator, 3000))
        ++counts[index];
    for (int count : counts)
        EXPECT_NEAR(count, 750, 120);
}

// Every pick after the first cycle stays off the last one, and the picks
// split into windows of `count` that hold each entry once.
void AuExpectShuffledCycles(const std::vector<int>& picks, unsigned count, size_t firstWindow, size_t windowStep) {
    for (size_t i = 1; i < picks.size(); ++i)
        ASSERT_NE(picks[i], picks[i - 1]) << i;
    // With windowStep at count - 1, neighbouring windows share a pick: the last one of a cycle
    // opens the next window, as the entry the new cycle leaves out. For count 5 the windows start
    // at 0, 4, 8 and so on.
    for (size_t start = firstWindow; start + count <= picks.size(); start += windowStep) {
        const std::set<int> window(picks.begin() + long(start), picks.begin() + long(start + count));
        ASSERT_EQ(window.size(), count) << "window at " << start;
    }
}

TEST(AuFileIterator, ShuffleVisitsEveryEntryBeforeRepeating) {
    AudioRandom().Seed(3);
    const std::vector<FileEntryValues> entries = AuTestEntries(5);
    CFileIterator iterator;
    iterator.Setup(entries.data(), 5, AUDIO_ITERATE_SHUFFLE, nullptr);
    const std::vector<int> picks = AuTestPicks(iterator, 41);
    // The first cycle plays all five; each later one the four not just played.
    AuExpectShuffledCycles(picks, 5, 0, 4);
}

TEST(AuFileIterator, ShuffleAfterTheFirstStartsWithEntryZero) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        AudioRandom().Seed(seed);
        const std::vector<FileEntryValues> entries = AuTestEntries(3);
        CFileIterator iterator;
        iterator.Setup(entries.data(), 3, AUDIO_ITERATE_SHUFFLE_AFTER_FIRST, nullptr);
        const std::vector<int> picks = AuTestPicks(iterator, 21);
        ASSERT_EQ(picks[0], 0);
        ASSERT_EQ((std::set<int>{picks[1], picks[2]}), (std::set<int>{1, 2}));
        // The first cycle is 0, then 1 and 2 in either order. From its last pick, index 2, windows
        // of 3 start every 2 picks, up to the one at 18 that ends the 21 picks.
        AuExpectShuffledCycles(picks, 3, 2, 2);
    }
}

TEST(AuFileIterator, ShuffleWithTheFirstOnceNeverReturnsToIt) {
    // With 2 entries only entry 1 is left after the first pick and must repeat, so this test does
    // not compare neighbouring picks as the other shuffle tests do.
    for (unsigned count : {2u, 3u, 6u}) {
        AudioRandom().Seed(count);
        const std::vector<FileEntryValues> entries = AuTestEntries(count);
        CFileIterator iterator;
        iterator.Setup(entries.data(), count, AUDIO_ITERATE_SHUFFLE_FIRST_ONCE, nullptr);
        const std::vector<int> picks = AuTestPicks(iterator, 40);
        ASSERT_EQ(picks[0], 0);
        std::set<int> seen;
        for (size_t i = 1; i < picks.size(); ++i) {
            ASSERT_NE(picks[i], 0) << count << " at " << i;
            seen.insert(picks[i]);
        }
        EXPECT_EQ(seen.size(), count - 1);
        EXPECT_TRUE(iterator.IsPlayed(0));
    }
}

class CAuTestCondition final : public IFileCondition {
public:
    bool EvaluateCondition(Token64 condition) override {
        asked.push_back(condition);
        return condition != refused;
    }
    Token64 refused = 0;
    std::vector<Token64> asked;
};

TEST(AuFileIterator, AFalseConditionPlaysNothingAndKeepsTheNewIndex) {
    const std::vector<FileEntryValues> entries = AuTestEntries(3);
    CAuTestCondition condition;
    condition.refused = 101;
    CFileIterator iterator;
    iterator.Setup(entries.data(), 3, AUDIO_ITERATE_SEQUENTIAL, &condition);
    EXPECT_TRUE(iterator.Next());
    // The step to entry 1 is taken before its token 101 is refused, so the next call goes on to 2
    // rather than trying 1 again.
    EXPECT_FALSE(iterator.Next());
    EXPECT_EQ(iterator.GetIndex(), 1);
    EXPECT_TRUE(iterator.Next());
    EXPECT_EQ(iterator.GetIndex(), 2);
    EXPECT_EQ(condition.asked, (std::vector<Token64>{100, 101, 102}));
}

TEST(AuFileIterator, AnUnknownModeAssertsAndPlaysNothing) {
    const std::vector<FileEntryValues> entries = AuTestEntries(3);
    CFileIterator iterator;
    iterator.Setup(entries.data(), 3, 9, nullptr);
    // Created after Setup, so the assertion it sees comes from Next.
    CAssertCatcher asserts;
    EXPECT_FALSE(iterator.Next());
    EXPECT_TRUE(asserts.Saw("Invalid file iteration mode"));
    EXPECT_EQ(iterator.GetIndex(), -1);
}

}  // namespace
