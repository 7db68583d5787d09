#pragma once
// A faded selection set of fixed capacity: keeps the best objects of a
// changing candidate list by a key (smaller is better) and fades members in
// and out over time. A better candidate displaces a member only when its key
// times the hysteresis factor is below the worst member's key, one member per
// update. A small bit filter remembers every object that was a candidate
// since the last reset: a new object shows at once, a returning one fades in.

#include "Core/Collections/Array.h"

#include <cstdint>

enum : uint32_t {
    FADE_SET_FADING_IN = 0,
    FADE_SET_FADING_OUT = 1,
    FADE_SET_FULL = 2,
};

struct FadeSetEntry {
    void* object;  // null: the entry is free
    uint32_t state;
    float alpha;         // 0..1
    uint32_t listIndex;  // in the last candidate list (UINT32_MAX: not in it); orders what Sort finds equal
};

// Non-zero when the object is to fade rather than appear or vanish at once.
using FadeSetFadeTest = int (*)(void* object);
// Negative, 0 or positive, as object a orders before, with or after b.
using FadeSetCompare = int (*)(const void* a, const void* b);

class CFadeSet {
public:
    // filterBits / 32 filter words, at least 2 and at most 2047; a fade time
    // of 0 or less fades in one second.
    void Init(uint32_t capacity, uint32_t filterBits, float fadeSeconds, float hysteresis);
    // Every entry free and the filter cleared: every candidate is new again.
    void Reset();
    // The frame's candidates. Null objects are no candidates; a NaN key is
    // the worst; null arrays are an empty list.
    void Update(uint32_t count, void* const* objects, const float* keys, FadeSetFadeTest fade);
    // Moves the fading alphas by seconds / fade time.
    void Advance(float seconds);
    // The member after previous (the first for null) with its object and
    // alpha; null after the last.
    const FadeSetEntry* Next(const FadeSetEntry* previous, void** object, float* alpha) const;
    // Members in the compare's order, those it finds equal in the order of
    // the last candidate list, free entries after them (safe with an
    // inconsistent compare).
    void Sort(FadeSetCompare compare);

    void MarkSeen(const void* object);
    bool WasSeen(const void* object) const;

    uint32_t GetCapacity() const { return m_entries.Count(); }
    uint32_t GetFilterWords() const { return m_filter.Count(); }

private:
    struct Candidate {
        void* object;
        float key;
        uint32_t index;  // in the call's list; orders equal keys
    };

    // A member by its object, with its first place in the candidate list.
    struct Member {
        void* object;
        float key;
        uint32_t index;  // UINT32_MAX: not a candidate
    };

    void SelectCandidates(uint32_t count, void* const* objects, const float* keys);
    void IndexMembers(uint32_t count, void* const* objects, const float* keys);
    // The first member not before the object; FindMember: the object's, or null.
    Member* MemberPlace(const void* object);
    Member* FindMember(const void* object);
    void Free(uint32_t index);
    struct Worst {
        FadeSetEntry* entry;  // null when no present member has a key above 0
        float key;
    };

    Worst SettleMembers(FadeSetFadeTest fade);
    // Returns the index in m_best of the first candidate not looked at.
    uint32_t FillFreeEntries(FadeSetFadeTest fade);
    void PushOutWorst(const Worst& worst, uint32_t next);

    TFArray<uint32_t> m_filter;
    TFArray<uint32_t> m_free;
    float m_speed = 1;
    float m_factor = 1;
    TFArray<FadeSetEntry> m_entries;
    // Per update: the best candidates by key, and the members by object
    // (with those placed in this update).
    TFArray<Candidate> m_best;
    TFArray<Member> m_members;
};
