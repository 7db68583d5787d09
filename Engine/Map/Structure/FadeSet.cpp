#include "Engine/Map/Structure/FadeSet.h"

#include "Core/Collections/Hash.h"

#include <algorithm>
#include <cmath>

namespace {

enum : uint32_t {
    FADE_SET_MIN_FILTER_WORDS = 2,
    FADE_SET_MAX_FILTER_WORDS = 2047,
    FADE_SET_FREE_GROWTH = 64,
};

// The filter's three probes of an object: word and bit each. The hash takes
// all eight bytes of the pointer, so objects that differ only in their upper
// half do not share their bits.
struct FadeSetProbe {
    uint32_t word;
    uint32_t bit;
};

void FadeSetProbes(const void* object, uint32_t words, FadeSetProbe (&probes)[3]) {
    const uint32_t h = HashKey64(uint64_t(reinterpret_cast<uintptr_t>(object)));
    probes[0] = {((h >> 5) & 63) % words, h & 31};
    probes[1] = {((h >> 16) & 63) % words, (h >> 11) & 31};
    probes[2] = {(h >> 27) % words, (h >> 22) & 31};
}

bool FadeSetKeyBefore(float a, uint32_t indexA, float b, uint32_t indexB) {
    return a < b || (a == b && indexA < indexB);
}

bool FadeSetObjectBefore(const void* a, const void* b) {
    return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

// A NaN key is the worst.
float FadeSetKey(float key) {
    return std::isnan(key) ? INFINITY : key;
}

}  // namespace

void CFadeSet::Init(uint32_t capacity, uint32_t filterBits, float fadeSeconds, float hysteresis) {
    m_filter.SetCount(std::clamp<uint32_t>(filterBits / 32, FADE_SET_MIN_FILTER_WORDS, FADE_SET_MAX_FILTER_WORDS));
    m_free.SetGrowSize(FADE_SET_FREE_GROWTH);
    m_speed = fadeSeconds > 0 ? 1.0f / fadeSeconds : 1.0f;
    m_factor = 1.0f + hysteresis;
    m_entries.SetCount(capacity);
    Reset();
}

void CFadeSet::Reset() {
    m_free.SetCount(m_entries.Count());
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        m_entries[i] = {nullptr, FADE_SET_FADING_IN, 0.0f, UINT32_MAX};
        m_free[i] = i;
    }
    std::fill(m_filter.begin(), m_filter.end(), 0u);
}

void CFadeSet::Update(uint32_t count, void* const* objects, const float* keys, FadeSetFadeTest fade) {
    if (!objects || !keys)
        count = 0;
    SelectCandidates(count, objects, keys);
    IndexMembers(count, objects, keys);
    const Worst worst = SettleMembers(fade);
    const uint32_t next = FillFreeEntries(fade);
    if (!m_free.Count())
        PushOutWorst(worst, next);
    for (uint32_t i = 0; i < count; ++i) {
        if (objects[i])
            MarkSeen(objects[i]);
    }
}

void CFadeSet::Advance(float seconds) {
    const float change = seconds * m_speed;
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        FadeSetEntry& entry = m_entries[i];
        if (!entry.object)
            continue;
        if (entry.state == FADE_SET_FADING_IN) {
            entry.alpha += change;
            if (entry.alpha >= 1.0f) {
                entry.alpha = 1.0f;
                entry.state = FADE_SET_FULL;
            }
        } else if (entry.state == FADE_SET_FADING_OUT) {
            entry.alpha -= change;
            if (entry.alpha <= 0.0f)
                Free(i);
        }
    }
}

const FadeSetEntry* CFadeSet::Next(const FadeSetEntry* previous, void** object, float* alpha) const {
    const FadeSetEntry* entry = previous ? previous + 1 : m_entries.begin();
    if (entry < m_entries.begin())
        entry = m_entries.end();
    for (; entry < m_entries.end(); ++entry) {
        if (entry->object) {
            *object = entry->object;
            *alpha = entry->alpha;
            return entry;
        }
    }
    return nullptr;
}

// Insertion sort: at most the capacity (63 in the renderer), and never out
// of bounds whatever the compare answers. Members the compare finds equal
// keep the order of the candidate list (the renderer's lights of one class
// and depth stay in the scene's order).
void CFadeSet::Sort(FadeSetCompare compare) {
    FadeSetEntry* entries = m_entries.Ptr();
    const auto before = [compare](const FadeSetEntry& a, const FadeSetEntry& b) {
        if (!a.object || !b.object)
            return a.object && !b.object;
        const int order = compare(a.object, b.object);
        return order < 0 || (order == 0 && a.listIndex < b.listIndex);
    };
    for (uint32_t i = 1; i < m_entries.Count(); ++i) {
        const FadeSetEntry entry = entries[i];
        uint32_t j = i;
        for (; j > 0 && before(entry, entries[j - 1]); --j)
            entries[j] = entries[j - 1];
        entries[j] = entry;
    }
    m_free.SetCount(0);
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        if (!entries[i].object)
            m_free.Push(i);
    }
}

void CFadeSet::MarkSeen(const void* object) {
    FadeSetProbe probes[3];
    FadeSetProbes(object, m_filter.Count(), probes);
    for (const FadeSetProbe& probe : probes)
        m_filter[probe.word] |= 1u << probe.bit;
}

bool CFadeSet::WasSeen(const void* object) const {
    FadeSetProbe probes[3];
    FadeSetProbes(object, m_filter.Count(), probes);
    for (const FadeSetProbe& probe : probes) {
        if (!(m_filter[probe.word] & (1u << probe.bit)))
            return false;
    }
    return true;
}

// The min(count, capacity x 5/4) best candidates in key order (equal keys in
// list order).
void CFadeSet::SelectCandidates(uint32_t count, void* const* objects, const float* keys) {
    m_best.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        if (objects[i])
            m_best.Push({objects[i], FadeSetKey(keys[i]), i});
    }
    const uint32_t limit = uint32_t(std::min<uint64_t>(m_best.Count(), uint64_t(m_entries.Count()) * 5 / 4));
    const auto before = [](const Candidate& a, const Candidate& b) {
        return FadeSetKeyBefore(a.key, a.index, b.key, b.index);
    };
    // The best limit in linear time, then only those sorted.
    if (limit < m_best.Count())
        std::nth_element(m_best.begin(), m_best.begin() + limit, m_best.end(), before);
    std::sort(m_best.begin(), m_best.begin() + limit, before);
    m_best.SetCount(limit);
}

// The members sorted by object, each with the key and place of its first
// candidate: one search among at most the capacity per candidate.
void CFadeSet::IndexMembers(uint32_t count, void* const* objects, const float* keys) {
    m_members.SetCount(0);
    for (const FadeSetEntry& entry : m_entries) {
        if (entry.object)
            m_members.Push({entry.object, 0.0f, UINT32_MAX});
    }
    std::sort(m_members.begin(), m_members.end(),
              [](const Member& a, const Member& b) { return FadeSetObjectBefore(a.object, b.object); });
    for (uint32_t i = 0; i < count && m_members.Count(); ++i) {
        Member* member = objects[i] ? FindMember(objects[i]) : nullptr;
        if (member && member->index == UINT32_MAX)
            *member = {objects[i], FadeSetKey(keys[i]), i};
    }
}

CFadeSet::Member* CFadeSet::MemberPlace(const void* object) {
    return std::lower_bound(m_members.begin(), m_members.end(), object,
                            [](const Member& a, const void* b) { return FadeSetObjectBefore(a.object, b); });
}

CFadeSet::Member* CFadeSet::FindMember(const void* object) {
    Member* found = MemberPlace(object);
    return found != m_members.end() && found->object == object ? found : nullptr;
}

void CFadeSet::Free(uint32_t index) {
    m_entries[index] = {nullptr, FADE_SET_FADING_IN, 0.0f, UINT32_MAX};
    m_free.Push(index);
}

// Members that are still candidates stay (a fading-out one keeps fading out);
// the others go at once, or fade out when the fade test asks for it and
// they still show.
CFadeSet::Worst CFadeSet::SettleMembers(FadeSetFadeTest fade) {
    Worst worst = {nullptr, 0.0f};
    for (uint32_t j = 0; j < m_entries.Count(); ++j) {
        FadeSetEntry& entry = m_entries[j];
        if (!entry.object)
            continue;
        const Member* member = FindMember(entry.object);
        if (member && member->index != UINT32_MAX) {
            entry.listIndex = member->index;
            if (member->key > worst.key)
                worst = {&entry, member->key};
        } else if (!fade || !fade(entry.object) || entry.alpha <= 0.0f) {
            Free(j);
        } else {
            entry.state = FADE_SET_FADING_OUT;
            entry.listIndex = UINT32_MAX;
        }
    }
    return worst;
}

// Free entries take the best candidates that are no members: at full
// strength when the filter has never seen them and the fade test does not
// ask for a fade, else fading in from 0. A placed object joins the members,
// so an object listed twice takes one entry.
uint32_t CFadeSet::FillFreeEntries(FadeSetFadeTest fade) {
    uint32_t next = 0;
    for (; next < m_best.Count() && m_free.Count(); ++next) {
        const Candidate& candidate = m_best[next];
        if (FindMember(candidate.object))
            continue;
        FadeSetEntry& entry = m_entries[m_free.Pop()];
        entry = {candidate.object, FADE_SET_FADING_IN, 0.0f, candidate.index};
        if (!(fade && fade(candidate.object)) && !WasSeen(candidate.object))
            entry = {candidate.object, FADE_SET_FULL, 1.0f, candidate.index};
        const Member* place = MemberPlace(candidate.object);
        m_members.Insert(unsigned(place - m_members.begin()), {candidate.object, candidate.key, candidate.index});
    }
    return next;
}

// The worst member starts fading out when the best remaining candidate's
// key times the hysteresis factor is below its key; that candidate takes the
// freed entry at a later update.
void CFadeSet::PushOutWorst(const Worst& worst, uint32_t next) {
    if (!worst.entry)
        return;
    for (; next < m_best.Count() && worst.key > m_best[next].key * m_factor; ++next) {
        if (!FindMember(m_best[next].object)) {
            worst.entry->state = FADE_SET_FADING_OUT;
            return;
        }
    }
}
