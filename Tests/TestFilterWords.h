#pragma once
// The chat filter's words as its trie holds them: every path from the root
// to a node with an action at some level, in normalised units.

#include "Game/Const/ConstFilterWords.h"

#include <cstdint>
#include <string>
#include <vector>

struct CTestFilterWord {
    std::u16string units;
    uint8_t level[3];
};

inline void TestFilterWordsBelow(uint32_t first, uint32_t count, std::u16string* prefix,
                                 std::vector<CTestFilterWord>* words) {
    for (uint32_t index = first; index < first + count; ++index) {
        const FilterRec& rec = g_filterRecs[index];
        prefix->push_back(rec.character);
        if (rec.level[0] || rec.level[1] || rec.level[2])
            words->push_back({*prefix, {rec.level[0], rec.level[1], rec.level[2]}});
        TestFilterWordsBelow(rec.firstChild, rec.childCount, prefix, words);
        prefix->pop_back();
    }
}

inline std::vector<CTestFilterWord> TestFilterWords() {
    std::vector<CTestFilterWord> words;
    std::u16string prefix;
    TestFilterWordsBelow(0, CONST_FILTER_ROOT_CHILDREN, &prefix, &words);
    return words;
}
