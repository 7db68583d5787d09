/*
 * Runs the table through lookups by string, prefix and value, first on small hand-made sets in
 * both character types, then on sizes, a larger pseudo-random set, arenas and rejected input. A
 * helper owns the strings and the pair list, because the table keeps pointers to the strings; it
 * must therefore outlive each table built from it. Several cases rely on known slot positions,
 * which follow from the pair count and the insertion order.
 */
#include "Services/TokenTable/TokenTable.h"

#include "Tests/ArenaStats.h"
#include "Tests/AssertCatcher.h"

#include <gtest/gtest.h>

#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

// Pairs over strings kept alive by the fixture, in either character type.
template <class C>
class TokenTableTestPairs {
public:
    void Add(const std::string& text, int value) {
        m_strings.emplace_back(text.begin(), text.end());
        // The pair points into the string just stored, not at the argument, which may be a
        // temporary.
        m_pairs.push_back({m_strings.back().c_str(), value});
    }
    std::basic_string<C> Text(const std::string& text) const { return {text.begin(), text.end()}; }
    const TTokenPair<C>* Pairs() const { return m_pairs.data(); }
    unsigned Count() const { return unsigned(m_pairs.size()); }

private:
    // A deque leaves its elements in place when it grows at the end. A vector would move the
    // strings, and short ones held inside the string object would leave the pairs with dangling
    // pointers.
    std::deque<std::basic_string<C>> m_strings;
    std::vector<TTokenPair<C>> m_pairs;
};

template <class C>
class TokenTableTest : public testing::Test {
protected:
    // The base class depends on the type parameter, so the tests have to reach this member through
    // this->.
    TokenTableTestPairs<C> m_pairs;
};

using TokenTableTestTypes = testing::Types<char, char16_t>;
TYPED_TEST_SUITE(TokenTableTest, TokenTableTestTypes);

TYPED_TEST(TokenTableTest, FindIgnoresCaseAndNeedsTheWholeString) {
    this->m_pairs.Add("run", 1);
    this->m_pairs.Add("walk", 2);
    this->m_pairs.Add("Jump", 3);
    // The shortest string has three letters, so "runs" gets the same hash as "run" and is turned
    // down only by the full comparison.
    const TTokenTable<TypeParam> table(this->m_pairs.Count(), this->m_pairs.Pairs());
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"run", 1}, {"RUN", 1}, {"Walk", 2}, {"jump", 3}, {"JUMP", 3},
        {"ru", -1}, {"runs", -1}, {"", -1}, {"swim", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto text = this->m_pairs.Text(c.text);
        // Starts at a value no case expects, so a missed write on failure would show.
        int value = 99;
        EXPECT_EQ(table.Find(text.c_str(), &value), c.value != -1);
        EXPECT_EQ(value, c.value);
    }
}

TYPED_TEST(TokenTableTest, ParseTokenTakesAPrefixAndAdvances) {
    this->m_pairs.Add("left", 1);
    this->m_pairs.Add("right", 2);
    const TTokenTable<TypeParam> table(this->m_pairs.Count(), this->m_pairs.Pairs());
    // The hash covers four characters, the length of "left", and ignores case, so "RIGH" leads to
    // "right". The cursor then moves by the five characters of the stored string.
    const auto text = this->m_pairs.Text("RIGHThand");
    const TypeParam* cursor = text.c_str();
    int value = 0;
    EXPECT_TRUE(table.ParseToken(&cursor, &value));
    EXPECT_EQ(value, 2);
    EXPECT_EQ(cursor, text.c_str() + 5);

    // No string starts the rest: nothing moves.
    EXPECT_FALSE(table.ParseToken(&cursor, &value));
    EXPECT_EQ(value, -1);
    EXPECT_EQ(cursor, text.c_str() + 5);

    // This text is shorter than the four hashed characters and is itself only the start of a
    // stored string, which must not count as a match.
    const auto shortText = this->m_pairs.Text("le");
    cursor = shortText.c_str();
    EXPECT_FALSE(table.ParseToken(&cursor, &value));
    EXPECT_EQ(cursor, shortText.c_str());
}

TYPED_TEST(TokenTableTest, ParseTokenAnswersTheEarliestInsertedPrefix) {
    // Both strings hash over "run" (the hash length), so the first inserted
    // holds the home slot.
    for (bool shortFirst : {true, false}) {
        SCOPED_TRACE(shortFirst);
        // Each round needs its own insertion order, so it uses a local list in place of the
        // fixture's.
        TokenTableTestPairs<TypeParam> pairs;
        pairs.Add(shortFirst ? "run" : "runfast", shortFirst ? 1 : 2);
        pairs.Add(shortFirst ? "runfast" : "run", shortFirst ? 2 : 1);
        const TTokenTable<TypeParam> table(pairs.Count(), pairs.Pairs());
        EXPECT_EQ(table.HashLength(), 3u);
        const auto text = pairs.Text("runfast");
        const TypeParam* cursor = text.c_str();
        int value = 0;
        EXPECT_TRUE(table.ParseToken(&cursor, &value));
        EXPECT_EQ(value, shortFirst ? 1 : 2);
        // The longer string wins only when it was inserted first; otherwise the cursor stops after
        // "run" and leaves "fast".
        EXPECT_EQ(cursor - text.c_str(), shortFirst ? 3 : 7);
    }
}

TYPED_TEST(TokenTableTest, FindStringProbesPastCollidingValues) {
    // 16 slots: 1, 17 and 33 share the home slot 1.
    this->m_pairs.Add("one", 1);
    this->m_pairs.Add("seventeen", 17);
    this->m_pairs.Add("thirtythree", 33);
    // Its home slot 2 is already taken by 17, so this value moves past 33 to slot 4.
    this->m_pairs.Add("two", 2);
    // As an unsigned number, -5 masked with 15 gives slot 11, so negative values need no special
    // case.
    this->m_pairs.Add("minus", -5);
    // Checks the slot count first, since the collisions planned above exist only with 16 slots.
    ASSERT_EQ((TTokenTable<TypeParam>(this->m_pairs.Count(), this->m_pairs.Pairs()).SlotCount()), 16u);
    const TTokenTable<TypeParam> table(this->m_pairs.Count(), this->m_pairs.Pairs());
    for (unsigned i = 0; i < this->m_pairs.Count(); ++i) {
        const TypeParam* str = nullptr;
        EXPECT_TRUE(table.FindString(this->m_pairs.Pairs()[i].value, &str));
        // Compares pointers, not text: the table must hand back the caller's own string.
        EXPECT_EQ(str, this->m_pairs.Pairs()[i].str);
    }
    const TypeParam* str = this->m_pairs.Pairs()[0].str;
    // 49 also has home slot 1, so the search passes the four values in slots 1 to 4 and ends at
    // the empty slot 5.
    EXPECT_FALSE(table.FindString(49, &str));
    EXPECT_EQ(str, nullptr);
}

TEST(TokenTableSizeTest, SlotsAreTwiceTheCountRoundedUpToAPowerOfTwo) {
    const struct {
        unsigned count;
        // For example 3 pairs need 6 slots and get 8, 9 need 18 and get 32, and 100 need 200 and
        // get 256.
        unsigned slots;
    } cases[] = {{1, 2}, {2, 4}, {3, 8}, {5, 16}, {8, 16}, {9, 32}, {100, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        TokenTableTestPairs<char> pairs;
        for (unsigned i = 0; i < c.count; ++i)
            pairs.Add("name" + std::to_string(i), int(i));
        const TTokenTable<char> table(pairs.Count(), pairs.Pairs());
        EXPECT_EQ(table.SlotCount(), c.slots);
        // "name0" has five characters and later names have at least as many, so the shortest
        // length is 5.
        EXPECT_EQ(table.HashLength(), 5u);
    }
}

TEST(TokenTableSizeTest, ManyStringsAgreeWithAMap) {
    TokenTableTestPairs<char16_t> pairs;
    std::map<std::string, int> reference;
    uint32_t seed = 99;
    while (reference.size() < 300) {
        std::string text;
        seed = seed * 1103515245 + 12345;
        // Lengths run from 2 to 7, short enough for some strings to be prefixes of others or to
        // repeat.
        const unsigned length = 2 + (seed >> 10) % 6;
        for (unsigned i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            text += char('a' + (seed >> 12) % 26);
        }
        // Values rise in steps of 7 from -400 to 1693, so each is unique and the first ones are
        // negative.
        const int value = int(reference.size()) * 7 - 400;
        // A repeated text is not added to the table either, so both hold the same 300 strings.
        if (reference.emplace(text, value).second)
            pairs.Add(text, value);
    }
    const TTokenTable<char16_t> table(pairs.Count(), pairs.Pairs());
    for (const auto& [text, expected] : reference) {
        std::string upper = text;
        // toupper needs a value in the range of unsigned char, hence the cast before the call.
        for (char& ch : upper)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        const std::u16string wide(upper.begin(), upper.end());
        int value = 0;
        ASSERT_TRUE(table.Find(wide.c_str(), &value)) << text;
        ASSERT_EQ(value, expected);
        const char16_t* str = nullptr;
        ASSERT_TRUE(table.FindString(expected, &str));
        ASSERT_EQ(std::u16string(str), std::u16string(text.begin(), text.end()));
    }
}

TEST(TokenTableSizeTest, HashSlotsLiveInTheGivenArena) {
    TokenTableTestPairs<char> pairs;
    pairs.Add("alpha", 1);
    // Blocks are counted against a starting figure, so those already live in the arena do not
    // matter.
    const unsigned transient = TestArenaLiveBlocks(MEM_ARENA_TRANSIENT);
    const unsigned temp = TestArenaLiveBlocks(MEM_ARENA_TEMP);
    {
        const TTokenTable<char> table(pairs.Count(), pairs.Pairs(), MEM_ARENA_TRANSIENT);
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), transient + 1);
        // The temporary array of string lengths must be gone once construction ends.
        EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TEMP), temp);
        int value = 0;
        EXPECT_TRUE(table.Find("ALPHA", &value));
        EXPECT_EQ(value, 1);
    }
    // Leaving the block ran the destructor, which must give the hash slots back.
    EXPECT_EQ(TestArenaLiveBlocks(MEM_ARENA_TRANSIENT), transient);
}

TEST(TokenTableSizeTest, EmptyTableOrEmptyStringAssertsAndFindsNothing) {
    TokenTableTestPairs<char> pairs;
    pairs.Add("walk", 1);
    pairs.Add("", 2);
    const struct {
        unsigned count;
        const char* assertion;
    } cases[] = {{0, "count"}, {2, "m_hashLength"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.assertion);
        CAssertCatcher catcher;
        const TTokenTable<char> table(c.count, pairs.Pairs());
        EXPECT_EQ(catcher.Texts(), std::vector<std::string>{c.assertion});
        EXPECT_EQ(table.SlotCount(), 0u);
        int value = 0;
        EXPECT_FALSE(table.Find("walk", &value));
        EXPECT_EQ(value, -1);
        const char* text = "walk";
        EXPECT_FALSE(table.ParseToken(&text, &value));
        EXPECT_STREQ(text, "walk");
        // Starts non-null to show that a failed lookup clears it.
        const char* str = "x";
        EXPECT_FALSE(table.FindString(1, &str));
        EXPECT_EQ(str, nullptr);
    }
}

}  // namespace
