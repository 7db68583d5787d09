#include "Engine/Map/Structure/FadeSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Items are the letters of a string; each submission lists its items with
// their keys, and the set is shown as "item:state:weight" words in order.
char s_fadeSetItems[] = "ABCDEFGHIJ";

void* FadeSetTestItem(char name) {
    return &s_fadeSetItems[name - 'A'];
}

struct FadeSetTestSubmission {
    const char* items;
    std::vector<float> keys;
};

void FadeSetTestSubmit(CFadeSet& set, const FadeSetTestSubmission& submission, FadeSetKeep keep) {
    std::vector<void*> items;
    for (const char* c = submission.items; *c; ++c)
        items.push_back(FadeSetTestItem(*c));
    set.Submit(uint32_t(items.size()), items.data(), submission.keys.data(), keep);
}

std::string FadeSetTestShow(const CFadeSet& set) {
    std::string text;
    for (const FadeSetEntry* entry = set.Next(nullptr); entry; entry = set.Next(entry)) {
        if (!text.empty())
            text += ' ';
        text += *static_cast<const char*>(entry->item);
        text += ':' + std::to_string(entry->state) + ':' +
                std::to_string(int(std::lround(entry->weight * 100.0f)));
    }
    return text;
}

int FadeSetTestKeepAll(void*) {
    return 1;
}

int FadeSetTestByName(const FadeSetEntry* a, const FadeSetEntry* b) {
    return *static_cast<const char*>(a->item) - *static_cast<const char*>(b->item);
}

}  // namespace

// Capacity 4 (five candidates), fade 0.25 s (rate 4), hysteresis 0.1. Steps
// of 0.1 s move a fading weight by 0.4. The filter of last submission's items
// is the largest: it hashes the items' addresses, and a small one would now
// and then take a new item for a seen one.
TEST(FadeSetTest, SubmissionsAndUpdatesSelectAndFade) {
    const struct {
        const char* name;
        std::vector<FadeSetTestSubmission> submissions;
        FadeSetKeep keep;
        std::vector<float> steps;  // after the last submission
        const char* expected;
    } cases[] = {
        {"new items come in full, best first", {{"ABC", {3, 1, 2}}}, nullptr, {}, "B:2:100 C:2:100 A:2:100"},
        {"the best fill the free entries", {{"ABCDE", {5, 1, 2, 3, 4}}}, nullptr, {},
         "B:2:100 C:2:100 D:2:100 E:2:100"},
        {"a lost item goes at once", {{"AB", {1, 2}}, {"B", {2}}}, nullptr, {}, "B:2:100"},
        {"a kept lost item fades out", {{"AB", {1, 2}}, {"B", {2}}}, FadeSetTestKeepAll, {0.1f},
         "A:1:60 B:2:100"},
        {"a faded-out item is freed", {{"AB", {1, 2}}, {"B", {2}}}, FadeSetTestKeepAll, {0.1f, 0.1f, 0.1f},
         "B:2:100"},
        {"a better candidate fades the worst out", {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 0.5f}}},
         nullptr, {0.1f}, "A:2:100 B:2:100 C:2:100 D:1:60"},
        {"hysteresis keeps the present one", {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 3.7f}}},
         nullptr, {}, "A:2:100 B:2:100 C:2:100 D:2:100"},
        {"one replacement per submission", {{"ABCD", {5, 6, 7, 8}}, {"ABCDEF", {5, 6, 7, 8, 1, 1}}},
         FadeSetTestKeepAll, {}, "A:2:100 B:2:100 C:1:100 D:1:100"},
        {"the sixth best is no candidate", {{"ABCD", {1, 2, 3, 4}}, {"ABCDEF", {1, 2, 3, 4, 0.1f, 0.2f}}},
         nullptr, {}, "A:2:100 B:2:100 C:1:100 E:2:100"},
        {"a competing item fades in",
         {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 3.7f}}, {"ABCE", {1, 2, 3, 3.7f}}}, nullptr, {0.1f},
         "A:2:100 B:2:100 C:2:100 E:0:40"},
        {"fading in ends full",
         {{"ABCD", {1, 2, 3, 4}}, {"ABCDE", {1, 2, 3, 4, 3.7f}}, {"ABCE", {1, 2, 3, 3.7f}}}, nullptr,
         {0.1f, 0.1f, 0.1f}, "A:2:100 B:2:100 C:2:100 E:2:100"},
        {"a NaN key is the worst", {{"ABCDE", {NAN, 1, 2, 3, 4}}}, nullptr, {},
         "B:2:100 C:2:100 D:2:100 E:2:100"},
        {"nothing submitted empties it", {{"AB", {1, 2}}, {"", {}}}, nullptr, {}, ""},
    };
    for (const auto& c : cases) {
        CFadeSet set;
        set.Init(4, 65503, 0.25f, 0.1f);
        for (const FadeSetTestSubmission& submission : c.submissions)
            FadeSetTestSubmit(set, submission, c.keep);
        for (const float step : c.steps)
            set.Update(step);
        EXPECT_EQ(FadeSetTestShow(set), c.expected) << c.name;
    }
}

TEST(FadeSetTest, NoFadeTimeFadesInOneSecond) {
    CFadeSet set;
    set.Init(1, 16, 0.0f, 0.0f);
    FadeSetTestSubmit(set, {"AB", {1, 2}}, nullptr);
    FadeSetTestSubmit(set, {"B", {2}}, nullptr);
    set.Update(0.5f);
    EXPECT_EQ(FadeSetTestShow(set), "B:0:50");
}

TEST(FadeSetTest, NullItemsAreNoCandidates) {
    CFadeSet set;
    set.Init(2, 16, 0.25f, 0.1f);
    void* items[] = {nullptr, FadeSetTestItem('A')};
    const float keys[] = {0.0f, 1.0f};
    set.Submit(2, items, keys, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100");
    set.Submit(2, nullptr, keys, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "");
}

TEST(FadeSetTest, SortOrdersTheEntriesAndNextWalksThem) {
    CFadeSet set;
    set.Init(63, 252, 0.25f, 0.1f);
    EXPECT_EQ(set.Next(nullptr), nullptr);
    FadeSetTestSubmit(set, {"DBCA", {1, 2, 3, 4}}, nullptr);
    EXPECT_EQ(FadeSetTestShow(set), "D:2:100 B:2:100 C:2:100 A:2:100");
    set.Sort(FadeSetTestByName);
    EXPECT_EQ(FadeSetTestShow(set), "A:2:100 B:2:100 C:2:100 D:2:100");
    EXPECT_EQ(set.GetCount(), 4u);
}
