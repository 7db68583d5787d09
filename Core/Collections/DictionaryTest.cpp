/*
 * Checks TDictionary from the outside, with most effort on the parts that can lose entries: probe
 * runs, the backward shift on removal, and growth. Keys with a chosen home slot are searched for
 * by hash, so collisions and wrapped runs can be set up on purpose. A random sequence against
 * std::unordered_map covers the combinations, and further tests count destructor calls and store
 * values read from the table itself.
 */
#include "Core/Collections/Dictionary.h"

#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A 32-bit key whose value hash is 0 (found by searching every key).
constexpr uint32_t kZeroHashKey = 0x56D9C709;

// Keys whose home slot (value hash & mask) is home.
std::vector<uint32_t> KeysWithHome(unsigned home, unsigned mask, unsigned count) {
    // Tries keys upward from 1 until enough are found. home must not exceed mask, or no key could
    // match and the loop would not end.
    std::vector<uint32_t> keys;
    for (uint32_t key = 1; keys.size() < count; ++key) {
        if ((HashValue(key) & mask) == home)
            keys.push_back(key);
    }
    return keys;
}

using Dict = TDictionary<uint32_t, uint32_t>;

void ExpectMatches(Dict& dict, const std::unordered_map<uint32_t, uint32_t>& model) {
    ASSERT_EQ(dict.Count(), model.size());
    for (const auto& [key, value] : model) {
        const uint32_t* found = dict.Find(key);
        ASSERT_NE(found, nullptr) << key;
        ASSERT_EQ(*found, value) << key;
    }
    // Looking up the model's keys would miss a leftover or doubled entry in the table; counting
    // the used slots finds it.
    unsigned used = 0;
    for (unsigned i = 0; i < dict.Capacity(); ++i)
        used += dict.IsUsed(i);
    ASSERT_EQ(used, model.size());
}

TEST(DictionaryTest, CapacityFromTheSizeHint) {
    EXPECT_EQ(Dict().Capacity(), 8u);
    EXPECT_EQ(Dict(30720).Capacity(), 32768u);
    EXPECT_EQ(Dict(4).Capacity(), 4u);
    EXPECT_EQ(Dict(5).Capacity(), 8u);
    // CapacityFor starts at 1 and doubles only while it is below the hint, so a hint of 0 still
    // gives one entry.
    EXPECT_EQ(Dict(0).Capacity(), 1u);
}

// Growth comes when (count + 1) * 3 reaches capacity * 2, before storing.
TEST(DictionaryTest, ThirdKeyOfFourDoublesFirst) {
    Dict dict(4);
    dict.Set(10, 1);
    dict.Set(20, 2);
    EXPECT_EQ(dict.Capacity(), 4u);
    dict.Set(20, 22);  // replacing does not grow
    EXPECT_EQ(dict.Capacity(), 4u);
    // With two keys in four entries, (2 + 1) * 3 = 9 reaches 4 * 2 = 8 and the table doubles. The
    // second key gave only 6 and still fitted.
    dict.Set(30, 3);
    EXPECT_EQ(dict.Capacity(), 8u);
    EXPECT_EQ(dict.Count(), 3u);
    EXPECT_EQ(*dict.Find(10), 1u);
    EXPECT_EQ(*dict.Find(20), 22u);
    EXPECT_EQ(*dict.Find(30), 3u);
}

TEST(DictionaryTest, ZeroHashIsStoredAs3ADE68B1) {
    ASSERT_EQ(HashValue(kZeroHashKey), 0u);
    Dict dict(32768);
    // In the empty table FindSlot answers the home slot itself, 0x68B1. Were the hash kept as 0,
    // the slot would be 0 and the stored entry would look empty, so Find could not see it.
    EXPECT_EQ(dict.FindSlot(kZeroHashKey), 0x3ADE68B1u & 32767);
    dict.Set(kZeroHashKey, 5);
    EXPECT_TRUE(dict.IsUsed(0x3ADE68B1u & 32767));
    EXPECT_EQ(*dict.Find(kZeroHashKey), 5u);
    EXPECT_TRUE(dict.Remove(kZeroHashKey));
    EXPECT_EQ(dict.Find(kZeroHashKey), nullptr);
}

TEST(DictionaryTest, RemovingInsideAProbeRunKeepsTheOthers) {
    // The four keys share home slot 5 and fill slots 5 to 8. Removing each in turn opens the gap
    // at every position of the run; a gap left unfilled would hide the keys behind it, since a
    // probe stops at the first empty entry.
    const std::vector<uint32_t> keys = KeysWithHome(5, 15, 4);
    for (size_t removed = 0; removed < keys.size(); ++removed) {
        Dict dict(16);
        for (uint32_t key : keys)
            dict.Set(key, key + 1);
        EXPECT_TRUE(dict.Remove(keys[removed]));
        for (uint32_t key : keys) {
            if (key == keys[removed]) {
                EXPECT_EQ(dict.Find(key), nullptr);
            } else {
                EXPECT_NE(dict.Find(key), nullptr) << "removed " << removed;
            }
        }
        EXPECT_FALSE(dict.Remove(keys[removed]));
    }
}

// A run that wraps from the last slot to the first.
TEST(DictionaryTest, RemovingFromAWrappedRun) {
    const std::vector<uint32_t> last = KeysWithHome(15, 15, 3);
    const std::vector<uint32_t> first = KeysWithHome(0, 15, 1);
    Dict dict(16);
    // The three keys with home 15 take slots 15, 0 and 1, which pushes the key with home 0 on to
    // slot 2.
    for (uint32_t key : last)
        dict.Set(key, 1);
    dict.Set(first[0], 2);  // home 0 is taken by the wrapped run
    EXPECT_EQ(dict.FindSlot(first[0]), 2u);
    // The gap at 15 is filled from slot 0, that gap from slot 1, and the key with home 0 then
    // moves from slot 2 to 1. It cannot return to 0, which the run still occupies.
    EXPECT_TRUE(dict.Remove(last[0]));
    EXPECT_EQ(dict.FindSlot(first[0]), 1u);
    for (uint32_t key : {last[1], last[2], first[0]})
        EXPECT_NE(dict.Find(key), nullptr);
}

// A seeded random sequence against std::unordered_map; every key stays
// findable after each removal, through several doublings.
TEST(DictionaryTest, RandomOperationsMatchAModel) {
    std::mt19937 random(3);
    Dict dict(4);
    std::unordered_map<uint32_t, uint32_t> model;
    for (int step = 0; step < 6000; ++step) {
        const uint32_t key = random() % 700;
        // About two steps in three store and the rest remove, so the table fills up while removals
        // keep hitting long runs.
        if (random() % 3) {
            const uint32_t value = uint32_t(random());
            dict.Set(key, value);
            model[key] = value;
        } else {
            EXPECT_EQ(dict.Remove(key), model.erase(key) == 1);
            ExpectMatches(dict, model);
        }
        ASSERT_EQ(dict.Count(), model.size());
        // This bound keeps at least one entry empty. Probe has no other way to stop when a key is
        // missing.
        ASSERT_LT(uint64_t(dict.Count()) * 3, uint64_t(dict.Capacity()) * 2);
    }
    ExpectMatches(dict, model);
    EXPECT_GE(dict.Capacity(), 512u);

    dict.Clear();
    EXPECT_EQ(dict.Count(), 0u);
    for (const auto& entry : model)
        EXPECT_EQ(dict.Find(entry.first), nullptr);
}

TEST(DictionaryTest, IterationByIndex) {
    TDictionary<const void*, unsigned> dict;
    int blocks[5];
    for (unsigned i = 0; i < 5; ++i)
        dict.Set(&blocks[i], i * 10);
    // Entries come in slot order, not in order of insertion, so the test adds the values up: 0 +
    // 10 + 20 + 30 + 40 = 100.
    unsigned sum = 0;
    unsigned seen = 0;
    for (unsigned i = 0; i < dict.Capacity(); ++i) {
        if (!dict.IsUsed(i))
            continue;
        const int* key = static_cast<const int*>(dict.KeyAt(i));
        EXPECT_EQ(dict.ValueAt(i), unsigned(key - blocks) * 10);
        sum += dict.ValueAt(i);
        ++seen;
    }
    EXPECT_EQ(seen, 5u);
    EXPECT_EQ(sum, 100u);
}

TEST(DictionaryTest, EmptySlotValueAssertsAndAnswersZero) {
    Dict dict;
    dict.Set(1, 11);
    // Key 2 was never stored, so this is the index of an empty entry.
    const unsigned index = dict.FindSlot(2);
    CAssertCatcher catcher;
    // The 99 lands in a static blank outside the table, and the blank is zeroed on each call, so
    // the next read gives 0 and key 2 stays absent.
    dict.ValueAt(index) = 99;
    EXPECT_EQ(dict.ValueAt(index), 0u);
    EXPECT_EQ(dict.KeyAt(index), 0u);
    EXPECT_EQ(dict.ValueAt(1000), 0u);  // past the capacity: no access
    EXPECT_EQ(catcher.Texts(), std::vector<std::string>(4, "m_table[index].hash != 0"));
    EXPECT_EQ(dict.Find(2), nullptr);
    EXPECT_EQ(dict.Count(), 1u);
}

// Copying goes uncounted, but each copy adds one when it is destroyed, through a pointer to a
// counter that must outlive it.
struct Tracked {
    int* destroyed;
    int id;
    ~Tracked() { ++*destroyed; }
};

// Values are released on removal, clearing and destruction, never on moves.
TEST(DictionaryTest, OwnedValuesAreReleased) {
    int destroyed = 0;
    {
        TDictionary<uint32_t, Tracked> dict(2);
        for (uint32_t key = 0; key < 20; ++key)
            dict.Set(key, Tracked{&destroyed, int(key)});
        // Filling from a capacity of 2 doubles the table four times. Growth moves entries as bytes
        // without running destructors, so only the 20 argument objects have been counted.
        const int temporaries = destroyed;
        EXPECT_EQ(temporaries, 20);  // the arguments only
        EXPECT_TRUE(dict.Remove(7));
        EXPECT_EQ(destroyed, temporaries + 1);
        for (uint32_t key = 0; key < 20; ++key) {
            if (key != 7) {
                EXPECT_EQ(dict.Find(key)->id, int(key));
            }
        }
        dict.Clear();
        // One value from Remove and the 19 still stored make 20.
        EXPECT_EQ(destroyed, temporaries + 20);
        dict.Set(3, Tracked{&destroyed, 3});
        // The argument of the last Set is destroyed at the end of its statement, so after this
        // reset only the stored value is left for the dictionary's destructor.
        destroyed = 0;
    }
    EXPECT_EQ(destroyed, 1);
}

struct Wide {
    uint32_t words[16];
};

// A value read from the dictionary itself may be stored while it grows.
TEST(DictionaryTest, SetWithItsOwnValueAcrossGrowth) {
    TDictionary<uint32_t, Wide> dict(4);
    Wide wide{};
    for (uint32_t i = 0; i < 16; ++i)
        wide.words[i] = i + 100;
    dict.Set(1, wide);
    dict.Set(2, *dict.Find(1));
    ASSERT_EQ(dict.Capacity(), 4u);
    // The argument refers to an entry of the table that Grow replaces. Set frees that old table
    // last, after copying the value; freeing it sooner would leave the copy reading released
    // memory.
    dict.Set(3, *dict.Find(2));  // grows first
    ASSERT_EQ(dict.Capacity(), 8u);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(dict.Find(3)->words[i], i + 100);
}

TEST(DictionaryTest, SixtyFourBitKeys) {
    TDictionary<uint64_t, int> dict;
    // The first key shares its low word with the second and its high word with the third, so
    // hashing or comparing only half of a key would mix them up.
    dict.Set(0x100000001ull, 1);
    dict.Set(0x1ull, 2);
    dict.Set(0x100000000ull, 3);
    EXPECT_EQ(*dict.Find(0x100000001ull), 1);
    EXPECT_EQ(*dict.Find(0x1ull), 2);
    EXPECT_EQ(*dict.Find(0x100000000ull), 3);
    EXPECT_EQ(dict.Find(0x200000001ull), nullptr);
}

}  // namespace
