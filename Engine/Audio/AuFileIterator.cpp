/*
 * Picks the next entry of a list by weight, in sequence or by shuffle. Setup must run first: it
 * settles the mode and resets the state, and each Next then moves m_index to a new entry and asks
 * the optional condition about it. The shuffle modes share m_played, a set of bits with one per
 * entry, to avoid repeats within a cycle.
 */
#include "Engine/Audio/AuFileIterator.h"

#include "Core/Common/Assert.h"
#include "Engine/Audio/AuUtil.h"

namespace Audio {

void CFileIterator::Setup(const FileEntryValues* entries, unsigned count, uint8_t mode,
                          IFileCondition* condition) {
    if (!entries)
        count = 0;
    m_entries.Set(entries, count);
    m_condition = condition;
    m_played = 0;
    m_totalWeight = 0.0f;
    const bool shuffled = mode == AUDIO_ITERATE_SHUFFLE || mode == AUDIO_ITERATE_SHUFFLE_AFTER_FIRST ||
                          mode == AUDIO_ITERATE_SHUFFLE_FIRST_ONCE;
    // Longer lists do not fit the played bits, so they fall back to weighted picks.
    if (shuffled && count > AUDIO_ITERATE_SHUFFLE_LIMIT)
        mode = AUDIO_ITERATE_WEIGHTED;
    // Shuffling one or two entries after the first is plain sequence.
    if (mode == AUDIO_ITERATE_SHUFFLE_AFTER_FIRST && count <= 2)
        mode = AUDIO_ITERATE_SEQUENTIAL;
    m_mode = mode;
    // -1 means nothing has been picked yet. A lone entry is current at once, because Next returns
    // early for it.
    m_index = count == 1 ? 0 : -1;
    if (mode == AUDIO_ITERATE_WEIGHTED) {
        for (const FileEntryValues& entry : m_entries)
            m_totalWeight += entry.weight;
    }
}

bool CFileIterator::IsPlayed(unsigned index) const {
    return index < AUDIO_ITERATE_SHUFFLE_LIMIT && (m_played >> index & 1);
}

void CFileIterator::MarkPlayed(unsigned index) {
    ASSERTMSG(index < AUDIO_ITERATE_SHUFFLE_LIMIT, "index < BitCapacity()");
    if (index < AUDIO_ITERATE_SHUFFLE_LIMIT)
        m_played |= uint64_t(1) << index;
}

bool CFileIterator::Next() {
    if (m_entries.Count() <= 1)
        return true;
    int next;
    switch (m_mode) {
        case AUDIO_ITERATE_WEIGHTED:
            next = NextWeighted();
            break;
        case AUDIO_ITERATE_SEQUENTIAL:
            next = NextSequential();
            break;
        case AUDIO_ITERATE_SHUFFLE:
            next = NextShuffled(false);
            break;
        case AUDIO_ITERATE_SHUFFLE_AFTER_FIRST:
            next = m_index < 0 ? TakeFirst() : NextShuffled(false);
            break;
        case AUDIO_ITERATE_SHUFFLE_FIRST_ONCE:
            next = m_index < 0 ? TakeFirst() : NextShuffled(true);
            break;
        default:
            ASSERT_ALWAYS("Invalid file iteration mode");
            return false;
    }
    // The index moves before the condition is asked, so a refused entry still counts as current
    // and the next call goes on from it.
    m_index = next;
    return !m_condition || m_condition->EvaluateCondition(m_entries[unsigned(next)].condition);
}

// The current entry is left out of both the total and the walk, so it is not repeated. With
// weights 1, 2, 3 and entry 1 current, the total is 4; a pick of 3.5 passes entry 2 at sum 3 and
// ends on entry 0 at sum 4.
int CFileIterator::NextWeighted() const {
    const unsigned count = m_entries.Count();
    const unsigned start = m_index < 0 ? 0 : unsigned(m_index + 1) % count;
    const unsigned steps = m_index < 0 ? count : count - 1;
    const float weight = m_totalWeight - (m_index < 0 ? 0.0f : m_entries[unsigned(m_index)].weight);
    const float pick = AudioRandom().GetFloat() * weight;
    float sum = 0.0f;
    unsigned index = start;
    // The walk skips the current entry; rounding that leaves the pick just
    // above the last sum ends on the last entry walked.
    for (unsigned step = 0; step < steps; ++step) {
        index = (start + step) % count;
        sum += m_entries[index].weight;
        if (sum >= pick)
            break;
    }
    return int(index);
}

int CFileIterator::NextSequential() const {
    return m_index < 0 ? 0 : int(unsigned(m_index + 1) % m_entries.Count());
}

int CFileIterator::TakeFirst() {
    m_played = 0;
    MarkPlayed(0);
    return 0;
}

int CFileIterator::FindUnplayed(unsigned start) const {
    const unsigned count = m_entries.Count();
    for (unsigned step = 0; step < count; ++step) {
        const unsigned index = (start + step) % count;
        if (!IsPlayed(index))
            return int(index);
    }
    return -1;
}

void CFileIterator::ClearPlayed(bool firstEntryOnce) {
    m_played = 0;
    if (firstEntryOnce)
        MarkPlayed(0);
}

int CFileIterator::NextShuffled(bool firstEntryOnce) {
    const unsigned count = m_entries.Count();
    if (m_index < 0)
        m_played = 0;
    const unsigned start = AudioRandom().GetRange(0, count - 1);
    int index = FindUnplayed(start);
    // Two entries with the first played once leave both marked after a
    // cycle: the new cycle starts from the cleared set.
    if (index < 0) {
        ClearPlayed(firstEntryOnce);
        index = FindUnplayed(start);  // at most entry 0 is marked now
    }
    MarkPlayed(unsigned(index));
    // Shifting a 64-bit one by 64 is undefined, so a full set gets its mask directly; 3 entries
    // give binary 111.
    const uint64_t all = count == AUDIO_ITERATE_SHUFFLE_LIMIT ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    // The entry just picked stays marked in the new cycle, so it cannot come twice in a row across
    // the boundary.
    if (m_played == all) {
        ClearPlayed(firstEntryOnce);
        MarkPlayed(unsigned(index));
    }
    return index;
}

}  // namespace Audio
