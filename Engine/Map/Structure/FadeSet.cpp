#include "Engine/Map/Structure/FadeSet.h"

#include <algorithm>
#include <cmath>

namespace {

uint32_t FadeSetFilterWords(uint32_t bytes) {
    if (bytes < 64)
        return 2;
    return bytes <= 65503 ? bytes / 32 : 2047;
}

uint64_t FadeSetHash(const void* item) {
    uint64_t h = uint64_t(reinterpret_cast<uintptr_t>(item));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

}  // namespace

void CFadeSet::Init(uint32_t capacity, uint32_t filterBytes, float fadeSeconds, float hysteresis) {
    m_capacity = capacity;
    m_rate = fadeSeconds > 0 ? 1.0f / fadeSeconds : 1.0f;
    m_replaceFactor = 1.0f + hysteresis;
    m_entries.Trim(0);
    m_entries.SetAlloc(capacity, 0);
    m_filter.SetCount(FadeSetFilterWords(filterBytes));
    MemZero(m_filter.Ptr(), size_t(m_filter.Count()) * sizeof(uint32_t));
}

void CFadeSet::Submit(uint32_t count, void* const* items, const float* keys, FadeSetKeep keep) {
    if (!items || !keys)
        count = 0;
    SelectCandidates(count, items, keys);
    DropLostEntries(keep);
    AddNewCandidates();
    RebuildFilter(count, items);
}

void CFadeSet::Update(float step) {
    const float change = step * m_rate;
    for (unsigned i = 0; i < m_entries.Count();) {
        FadeSetEntry& entry = m_entries[i];
        if (entry.state == FADE_SET_FADING_IN) {
            entry.weight += change;
            if (entry.weight >= 1.0f) {
                entry.weight = 1.0f;
                entry.state = FADE_SET_FULL;
            }
        } else if (entry.state == FADE_SET_FADING_OUT) {
            entry.weight -= change;
            if (entry.weight <= 0.0f) {
                m_entries.Delete(i);
                continue;
            }
        }
        ++i;
    }
}

// Insertion sort: stable, and safe with an inconsistent compare.
void CFadeSet::Sort(FadeSetCompare compare) {
    FadeSetEntry* entries = m_entries.Ptr();
    for (unsigned i = 1; i < m_entries.Count(); ++i) {
        const FadeSetEntry entry = entries[i];
        unsigned j = i;
        for (; j > 0 && compare(&entry, &entries[j - 1]) < 0; --j)
            entries[j] = entries[j - 1];
        entries[j] = entry;
    }
}

const FadeSetEntry* CFadeSet::Next(const FadeSetEntry* iterator) const {
    const FadeSetEntry* next = iterator ? iterator + 1 : m_entries.begin();
    return next >= m_entries.begin() && next < m_entries.end() ? next : nullptr;
}

// The min(count, capacity × 5/4) non-null items with the smallest keys, best
// first; a NaN key is the worst.
void CFadeSet::SelectCandidates(uint32_t count, void* const* items, const float* keys) {
    m_candidates.Trim(0);
    for (uint32_t i = 0; i < count; ++i) {
        if (items[i])
            m_candidates.Push({items[i], std::isnan(keys[i]) ? INFINITY : keys[i], i});
    }
    const uint64_t limit = std::min<uint64_t>(m_candidates.Count(), uint64_t(m_capacity) * 5 / 4);
    std::partial_sort(m_candidates.begin(), m_candidates.begin() + limit, m_candidates.end(),
                      [](const Candidate& a, const Candidate& b) {
                          return a.key < b.key || (a.key == b.key && a.index < b.index);
                      });
    m_candidates.Trim(unsigned(limit));
}

const CFadeSet::Candidate* CFadeSet::FindCandidate(const void* item) const {
    for (const Candidate& candidate : m_candidates) {
        if (candidate.item == item)
            return &candidate;
    }
    return nullptr;
}

bool CFadeSet::HasEntry(const void* item) const {
    for (const FadeSetEntry& entry : m_entries) {
        if (entry.item == item)
            return true;
    }
    return false;
}

// Entries whose items lost their place go at once, or fade out when the
// keep function lets them and they still show.
void CFadeSet::DropLostEntries(FadeSetKeep keep) {
    for (unsigned i = 0; i < m_entries.Count();) {
        FadeSetEntry& entry = m_entries[i];
        if (!FindCandidate(entry.item)) {
            if (!(keep && entry.weight > 0.0f && keep(entry.item))) {
                m_entries.Delete(i);
                continue;
            }
            entry.state = FADE_SET_FADING_OUT;
        }
        ++i;
    }
}

// Free entries take the best new candidates: full when the item is new,
// fading in when it competed last time. Then at most one replacement.
void CFadeSet::AddNewCandidates() {
    for (const Candidate& candidate : m_candidates) {
        if (HasEntry(candidate.item))
            continue;
        if (m_entries.Count() >= m_capacity) {
            ReplaceWorst(candidate);
            return;
        }
        const bool seen = FilterHas(candidate.item);
        m_entries.Push({candidate.item, seen ? uint32_t(FADE_SET_FADING_IN) : uint32_t(FADE_SET_FULL),
                        seen ? 0.0f : 1.0f});
    }
}

// The worst entry that is not fading out starts fading out when the
// candidate beats it by the replacement factor.
void CFadeSet::ReplaceWorst(const Candidate& candidate) {
    FadeSetEntry* worst = nullptr;
    float worstKey = 0;
    for (FadeSetEntry& entry : m_entries) {
        const Candidate* present = FindCandidate(entry.item);
        if (entry.state == FADE_SET_FADING_OUT || !present)
            continue;
        if (!worst || present->key > worstKey) {
            worst = &entry;
            worstKey = present->key;
        }
    }
    if (worst && candidate.key * m_replaceFactor < worstKey)
        worst->state = FADE_SET_FADING_OUT;
}

void CFadeSet::RebuildFilter(uint32_t count, void* const* items) {
    MemZero(m_filter.Ptr(), size_t(m_filter.Count()) * sizeof(uint32_t));
    const uint64_t bits = uint64_t(m_filter.Count()) * 32;
    for (uint32_t i = 0; i < count && bits; ++i) {
        const uint64_t h = FadeSetHash(items[i]);
        for (const uint64_t bit : {h % bits, (h >> 32) % bits})
            m_filter[unsigned(bit / 32)] |= 1u << (bit % 32);
    }
}

bool CFadeSet::FilterHas(const void* item) const {
    const uint64_t bits = uint64_t(m_filter.Count()) * 32;
    if (!bits)
        return false;
    const uint64_t h = FadeSetHash(item);
    for (const uint64_t bit : {h % bits, (h >> 32) % bits}) {
        if (!(m_filter[unsigned(bit / 32)] & (1u << (bit % 32))))
            return false;
    }
    return true;
}
