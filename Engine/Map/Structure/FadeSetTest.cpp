/*
 * Runs a CFadeSet through short scripts of updates and compares its whole contents, written as
 * text, with what is expected. Each update hands over candidates with their keys, lower being
 * better, and then advances time; the set remembers members, alphas and seen objects from one
 * update to the next, so the order of the updates matters. In the shown text state 0 is fading in,
 * 1 fading out and 2 fully present. The later tests cover reset, null input, sorting and the
 * filter that remembers seen objects.
 */
#include "Engine/Map/Structure/FadeSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Objects are the letters of a string; each update lists its objects with
// their keys and the seconds to advance afterwards, and the set is shown as
// "object:state:alpha" words in entry order. Free entries are taken from the
// end, so the first object placed in a set of 4 sits in entry 3.
char s_fadeSetObjects[] = "ABCDEFGHIJ";

// One letter gives the same address every time, so an object keeps its identity across updates,
// and reading through the pointer gives the letter back. Only 'A' to 'J' are in range.
void* FadeSetTestObject(char name) {
    return &s_fadeSetObjects[name - 'A'];
}

struct FadeSetTestUpdate {
    const char* objects;
    // One key per letter of objects, in the same order; the set is given no separate count for
    // them.
    std::vector<float> keys;
    // Seconds; 0 still calls Advance but leaves every alpha as Update set it.
    float advance = 0;
};

void FadeSetTestRun(CFadeSet& set, const FadeSetTestUpdate& update, FadeSetFadeTest fade) {
    std::vector<void*> objects;
    for (const char* c = update.objects; *c; ++c)
        objects.push_back(FadeSetTestObject(*c));
    // An empty object string becomes a count of 0, which is how a case drops all members.
    set.Update(uint32_t(objects.size()), objects.data(), update.keys.data(), fade);
    set.Advance(update.advance);
}

std::string FadeSetTestShow(const CFadeSet& set) {
    std::string text;
    void* object = nullptr;
    float alpha = 0;
    // Next(nullptr) starts the walk and a null return ends it. Each step also checks that the out
    // parameters agree with the entry itself.
    for (const FadeSetEntry* entry = set.Next(nullptr, &object, &alpha); entry;
         entry = set.Next(entry, &object, &alpha)) {
        EXPECT_EQ(entry->object, object);
        EXPECT_EQ(entry->alpha, alpha);
        if (!text.empty())
            text += ' ';
        text += *static_cast<const char*>(object);
        // Rounding to whole percent hides float error: 0.1 s at speed 4 shows as 40, whatever the
        // last bits are.
        text += ':' + std::to_string(entry->state) + ':' + std::to_string(int(std::lround(alpha * 100.0f)));
    }
    return text;
}

// With this test a new object starts in state 0 at alpha 0; with a null test it comes in at state
// 2 and alpha 1, unless it was seen before.
int FadeSetTestFadeAll(void*) {
    return 1;
}

// Receives the objects, not the entries; negative when a sorts before b.
int FadeSetTestByName(const void* a, const void* b) {
    return *static_cast<const char*>(a) - *static_cast<const char*>(b);
}

// Makes every pair a tie, so that the order left by Sort shows how it settles ties.
int FadeSetTestAllEqual(const void*, const void*) {
    return 0;
}

}  // namespace

// Capacity 4 (five preselected candidates), fade 0.25 s (speed 4),
// hysteresis 0.1. Advancing 0.1 s moves a fading alpha by 0.4.
TEST(FadeSetTest, UpdatesSelectDisplaceAndFade) {
    // The hysteresis case: E at 3.7 is better than D at 4 by 0.3, yet D stays, so the 0.1 is not a
    // plain difference between keys. The freed entry case: D is pushed out and gone after 0.3 s,
    // then the next update gives its entry to E, which fades in because it was a candidate before,
    // and pushes out C, the next worst, on behalf of F.
    const struct {
        const char* name;
        // Run in order on one set, so each update starts from the members and alphas the last one
        // left.
        std::vector<FadeSetTestUpdate> updates;
        // Used for every update of the case. Null also makes a lost member go at once instead of
        // fading out.
        FadeSetFadeTest fade;
        // Entry order, so without a sort the best of the first update stands last.
        const char* expected;
    } cases[] = {
        {"new objects come in full, best first", {{"ABC", {3, 1, 2}}}, nullptr, "A:2:100 C:2:100 B:2:100"},
        {"the best fill the free entries", {{"ABCDE", {5, 1, 2, 3, 4}}}, nullptr, "E:2:100 D:2:100 C:2:100 B:2:100"},
        {"a lost member goes at once", {{"AB", {1, 2}}, {"B", {2}}}, nullptr, "B:2:100"},
        {"with a fade test new objects fade in", {{"AB", {1, 2}, 0.1f}}, FadeSetTestFadeAll, "B:0:40 A:0:40"},
        {"a lost member fades out", {{"AB", {1, 2}, 0.3f}, {"B", {2}, 0.1f}}, FadeSetTestFadeAll,
         "B:2:100 A:1:60"},
        {"a lost member at alpha 0 goes at once", {{"AB", {1, 2}}, {"B", {2}}}, FadeSetTestFadeAll, "B:0:0"},
        {"a faded-out member is freed", {{"AB", {1, 2}, 0.3f}, {"B", {2}, 0.1f}, {"B", {2}, 0.2f}},
         FadeSetTestFadeAll, "B:2:100"},
        {"a fading-out member keeps fading out among the candidates",
         {{"AB", {1, 2}, 0.3f}, {"B", {2}, 0.1f}, {"AB", {1, 2}, 0.1f}}, FadeSetTestFadeAll, "B:2:100 A:1:20"},
        {"it comes back once it is free",
         {{"AB", {1, 2}, 0.3f}, {"B", {2}, 0.1f}, {"AB", {1, 2}, 0.2f}, {"AB", {1, 2}}}, FadeSetTestFadeAll,
         "B:2:100 A:0:0"},
        {"a better candidate fades the worst member out", {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 0.5f}, 0.1f}},
         nullptr, "D:1:60 C:2:100 B:2:100 A:2:100"},
        {"hysteresis keeps the member", {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 3.7f}}}, nullptr,
         "D:2:100 C:2:100 B:2:100 A:2:100"},
        {"one member is pushed out per update", {{"ABCD", {5, 6, 7, 8}}, {"ABCDEF", {5, 6, 7, 8, 1, 1}}}, nullptr,
         "D:1:100 C:2:100 B:2:100 A:2:100"},
        {"none more while the worst fades out",
         {{"ABCD", {5, 6, 7, 8}}, {"ABCDEF", {5, 6, 7, 8, 1, 1}}, {"ABCDEF", {5, 6, 7, 8, 1, 1}, 0.1f}}, nullptr,
         "D:1:60 C:2:100 B:2:100 A:2:100"},
        {"the candidate takes the freed entry later",
         {{"ABCD", {5, 6, 7, 8}}, {"ABCDEF", {5, 6, 7, 8, 1, 1}, 0.3f}, {"ABCDEF", {5, 6, 7, 8, 1, 1}}}, nullptr,
         "E:0:0 C:1:100 B:2:100 A:2:100"},
        {"a member not among the best stays present",
         {{"ABCD", {1, 2, 3, 4}}, {"ABCDEF", {1, 2, 3, 4, 0.1f, 0.2f}}}, nullptr, "D:1:100 C:2:100 B:2:100 A:2:100"},
        {"a returning object fades in",
         {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 3.7f}}, {"ABCE", {1, 2, 3, 3.7f}, 0.1f}}, nullptr,
         "E:0:40 C:2:100 B:2:100 A:2:100"},
        {"fading in ends full",
         {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 3.7f}}, {"ABCE", {1, 2, 3, 3.7f}, 0.3f}}, nullptr,
         "E:2:100 C:2:100 B:2:100 A:2:100"},
        {"a NaN key is the worst", {{"ABCDE", {NAN, 1, 2, 3, 4}}}, nullptr, "E:2:100 D:2:100 C:2:100 B:2:100"},
        {"an object listed twice takes one entry", {{"AAB", {1, 1, 2}}}, nullptr, "B:2:100 A:2:100"},
        {"no candidates empty it", {{"AB", {1, 2}}, {"", {}}}, nullptr, ""},
        {"no candidates fade showing members out", {{"AB", {1, 2}, 0.1f}, {"", {}}}, FadeSetTestFadeAll,
         "B:1:40 A:1:40"},
    };
    for (const auto& c : cases) {
        // A fresh set per case: seen objects carried over would fade in where the case expects
        // them in full.
        CFadeSet set;
        set.Init(4, 65503, 0.25f, 0.1f);
        for (const FadeSetTestUpdate& update : c.updates)
            FadeSetTestRun(set, update, c.fade);
        EXPECT_EQ(FadeSetTestShow(set), c.expected) << c.name;
    }
}

TEST(FadeSetTest, ObjectsSeenBeforeFadeInUntilAReset) {
    CFadeSet set;
    set.Init(2, 64, 0.25f, 0.1f);
    FadeSetTestRun(set, {"A", {1}}, nullptr);
    // Without a fade test A leaves at once, yet it stays marked as seen, so its return below
    // starts at alpha 0.
    FadeSetTestRun(set, {"", {}}, nullptr);
    FadeSetTestRun(set, {"A", {1}, 0.1f}, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "A:0:40");
    // Forgets the seen objects as well as the members, so A comes in full again afterwards.
    set.Reset();
    EXPECT_EQ(FadeSetTestShow(set), "");
    EXPECT_FALSE(set.WasSeen(FadeSetTestObject('A')));
    FadeSetTestRun(set, {"A", {1}}, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100");
}

TEST(FadeSetTest, NoFadeTimeFadesInOneSecond) {
    CFadeSet set;
    set.Init(1, 16, 0.0f, 0.0f);
    // Only A fits. B gets no entry but counts as seen from here on, so it fades in when A leaves.
    FadeSetTestRun(set, {"AB", {1, 2}}, nullptr);
    // Half a second gives alpha 0.5: a fade time of 0 means speed 1, not an instant change.
    FadeSetTestRun(set, {"B", {2}, 0.5f}, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "B:0:50");
}

TEST(FadeSetTest, NullObjectsAreNoCandidates) {
    CFadeSet set;
    set.Init(2, 16, 0.25f, 0.1f);
    // The null has the better key, so it would come first if it counted as a candidate.
    void* objects[] = {nullptr, FadeSetTestObject('A')};
    const float keys[] = {0.0f, 1.0f};
    set.Update(2, objects, keys, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100");
    // A null list counts as empty even with a count of 2, so A is dropped.
    set.Update(2, nullptr, keys, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "");
}

TEST(FadeSetTest, SortOrdersTheMembersAndRebuildsTheFreeEntries) {
    CFadeSet set;
    set.Init(63, 252, 0.25f, 0.1f);
    void* object = nullptr;
    float alpha = 0;
    EXPECT_EQ(set.Next(nullptr, &object, &alpha), nullptr);
    // D has the best key and takes entry 62, then B, C and A take 61, 60 and 59, which the walk
    // shows in reverse.
    FadeSetTestRun(set, {"DBCA", {1, 2, 3, 4}}, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100 C:2:100 B:2:100 D:2:100");
    set.Sort(FadeSetTestByName);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100 B:2:100 C:2:100 D:2:100");
    // The free entries are 4 .. 62 again; the next object takes the last.
    FadeSetTestRun(set, {"ABCDE", {1, 2, 3, 4, 5}}, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100 B:2:100 C:2:100 D:2:100 E:2:100");
    const FadeSetEntry* last = nullptr;
    for (const FadeSetEntry* entry = set.Next(nullptr, &object, &alpha); entry; entry = set.Next(entry, &object, &alpha))
        last = entry;
    const FadeSetEntry* first = set.Next(nullptr, &object, &alpha);
    // Sort moved A to entry 0 and E took entry 62, so the distance shows both ends of the array in
    // use.
    EXPECT_EQ(last - first, 62);
    EXPECT_EQ(set.GetCapacity(), 63u);
}

// What the compare finds equal keeps the order of the candidate list; a
// lost member that fades out goes after the listed ones.
TEST(FadeSetTest, SortKeepsTheListOrderOfEqualMembers) {
    CFadeSet set;
    set.Init(8, 252, 0.25f, 0.1f);
    FadeSetTestRun(set, {"DBCA", {1, 2, 3, 4}, 0.3f}, FadeSetTestFadeAll);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100 C:2:100 B:2:100 D:2:100");
    // Before the sort the entries stand in reverse list order, so a sort that kept entry order on
    // ties would fail here.
    set.Sort(FadeSetTestAllEqual);
    EXPECT_EQ(FadeSetTestShow(set), "D:2:100 B:2:100 C:2:100 A:2:100");
    // B is missing from the list and fades out; with no time advanced it still shows 100.
    FadeSetTestRun(set, {"CAD", {1, 2, 3}}, FadeSetTestFadeAll);
    set.Sort(FadeSetTestAllEqual);
    EXPECT_EQ(FadeSetTestShow(set), "C:2:100 A:2:100 D:2:100 B:1:100");
}

TEST(FadeSetTest, FilterWordsFollowTheBits) {
    const struct {
        uint32_t bits;
        // Whole words of 32 bits, at least 2 and at most 2047: 100 / 32 gives 3, and 100000 / 32 =
        // 3125 is cut to 2047.
        uint32_t words;
    } cases[] = {{0, 2}, {40, 2}, {100, 3}, {252, 7}, {65504, 2047}, {100000, 2047}};
    for (const auto& c : cases) {
        CFadeSet set;
        set.Init(1, c.bits, 0.25f, 0.1f);
        EXPECT_EQ(set.GetFilterWords(), c.words) << c.bits;
    }
}

// Objects that differ only in the upper half of their address have bits of
// their own: the filter hashes all eight bytes.
TEST(FadeSetTest, TheFilterTellsApartObjectsThatDifferInTheUpperHalf) {
    // Both addresses of a pair share their lower 32 bits. They are made-up values, so marking and
    // asking must work on the pointer itself and not read through it.
    const struct {
        uint64_t marked;
        uint64_t other;
    } cases[] = {
        {0x00007F0000001230ull, 0x00007F0100001230ull},
        {0x0000555500004000ull, 0x0000555600004000ull},
        {0x00007FFF12345678ull, 0x0000000112345678ull},
    };
    for (const auto& c : cases) {
        CFadeSet set;
        set.Init(1, 64, 0.25f, 0.1f);
        set.MarkSeen(reinterpret_cast<const void*>(c.marked));
        EXPECT_TRUE(set.WasSeen(reinterpret_cast<const void*>(c.marked))) << std::hex << c.marked;
        EXPECT_FALSE(set.WasSeen(reinterpret_cast<const void*>(c.other))) << std::hex << c.other;
    }
}
