#pragma once
// A selection set of fixed capacity: picks the best items of a candidate
// list by a key (smaller is better) and fades items in and out over time. A
// small Bloom filter remembers the items of the previous submission.

#include "Core/Collections/Array.h"

#include <cstdint>

enum : uint32_t {
    FADE_SET_FADING_IN = 0,
    FADE_SET_FADING_OUT = 1,
    FADE_SET_FULL = 2,
};

struct FadeSetEntry {
    void* item;
    uint32_t state;
    float weight;  // 0..1
};

// Lets an entry whose item is no longer a candidate fade out when it
// answers non-zero.
using FadeSetKeep = int (*)(void* item);
// Negative, 0 or positive, as a orders before, with or after b.
using FadeSetCompare = int (*)(const FadeSetEntry* a, const FadeSetEntry* b);

class CFadeSet {
public:
    // The filter has 2 words below 64 bytes, bytes / 32 words up to 65,503
    // bytes and 2047 words above.
    void Init(uint32_t capacity, uint32_t filterBytes, float fadeSeconds, float hysteresis);
    // Null items are no candidates.
    void Submit(uint32_t count, void* const* items, const float* keys, FadeSetKeep keep);
    void Update(float step);
    void Sort(FadeSetCompare compare);
    // The occupied entry after the iterator (the first for null); null at the end.
    const FadeSetEntry* Next(const FadeSetEntry* iterator) const;

    uint32_t GetCount() const { return m_entries.Count(); }

private:
    struct Candidate {
        void* item;
        float key;
        uint32_t index;  // orders equal keys
    };

    void SelectCandidates(uint32_t count, void* const* items, const float* keys);
    const Candidate* FindCandidate(const void* item) const;
    bool HasEntry(const void* item) const;
    void DropLostEntries(FadeSetKeep keep);
    void AddNewCandidates();
    void ReplaceWorst(const Candidate& candidate);
    void RebuildFilter(uint32_t count, void* const* items);
    bool FilterHas(const void* item) const;

    TFArray<FadeSetEntry> m_entries;
    TFArray<Candidate> m_candidates;
    TFArray<uint32_t> m_filter;
    uint32_t m_capacity = 0;
    float m_rate = 1;
    float m_replaceFactor = 1;
};
