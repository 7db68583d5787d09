/*
 * Moves a player's clock and turns each step into calls on its listeners. Advance sets the window
 * from the old time to the new one and plays each track that has a path, keys first and then at
 * most one blend. When no sequence has time left, the player asks its context to stop it.
 */
#include "Game/Sequence/SeqContextInt.h"

#include "Core/Common/Assert.h"
#include "Game/Content/ContentInterfaces.h"

namespace Sequence {

namespace {

// Both ends count, so a key on the border of two steps is told twice: one at 0.5 falls in 0.25 to
// 0.5 and again in 0.5 to 0.75.
bool SeqKeyInWindow(float time, float from, float to) {
    return time >= from && time <= to;
}

// How far `time` lies from the earlier key to the later; two keys at one
// time count as reached.
float SeqBlendFraction(float time, float earlier, float later) {
    const float span = later - earlier;
    return span > 0.0f ? (time - earlier) / span : 1.0f;
}

}  // namespace

CPlayer::CPlayer(CContext* owner) : m_owner(owner), m_sequences(MEM_ARENA_DEFAULT) {
    ASSERTMSG(owner, "owner");
    m_sequences.SetGrowSize(SEQ_GROWTH);
}

CPlayer::~CPlayer() {
    m_sequences.Free();
    while (m_notifyList.Head())
        m_notifyList.Remove(m_notifyList.Head());
}

void CPlayer::AddSequence(const Content::ISequenceDef* sequence) {
    ASSERTMSG(sequence, "sequence");
    if (sequence)
        m_sequences.Add(sequence);
}

// Takes out the first match only; a sequence added twice still plays once.
void CPlayer::RemoveSequence(const Content::ISequenceDef* sequence) {
    ASSERTMSG(sequence, "sequence");
    for (unsigned index = 0; index < m_sequences.Count(); ++index) {
        if (m_sequences[index] == sequence) {
            m_sequences.Delete(index);
            return;
        }
    }
}

void CPlayer::SetTime(float seconds) {
    m_previousTime = m_time;
    m_time = seconds;
}

void CPlayer::AddNotify(IPlayerNotify* notify) {
    if (notify)
        m_notifyList.AddUnique(notify);
}

void CPlayer::RemoveNotify(IPlayerNotify* notify) {
    m_notifyList.RemoveTag(notify);
}

void CPlayer::Advance(uint32_t ms) {
    // Going through SetTime makes the current clock the start of the window. After a SetTime to 0,
    // a step of 100 ms covers 0 to 0.1, wherever the clock stood before.
    SetTime(m_time + float(ms) / 1000.0f);
    // Stays true when there are no sequences, so such a player stops at its first advance.
    bool done = true;
    for (const Content::ISequenceDef* sequence : m_sequences) {
        for (uint32_t index = 0; index < sequence->GetTrackCount(); ++index) {
            const Content::ISequenceTrack* track = sequence->GetTrack(index);
            const char16_t* path = track ? track->GetPropertyPath().GetStr() : nullptr;
            if (path && *path)
                PlayTrack(*track, path);
        }
        if (sequence->GetDuration() > m_time)
            done = false;
    }
    // Comes after the tracks, so keys passed in the last step are still told. The clock is not cut
    // back to the duration.
    if (done)
        m_owner->StopPlayer(this);
    m_previousTime = m_time;
}

void CPlayer::PlayTrack(const Content::ISequenceTrack& track, const char16_t* path) {
    const uint32_t count = track.GetKeyframeCount();
    for (uint32_t index = 0; index < count; ++index) {
        const Content::ISequenceTrackKeyframe* key = track.GetKeyframe(index);
        if (key && SeqKeyInWindow(key->GetStart(), m_previousTime, m_time))
            m_notifyList.NotifyAll(&IPlayerNotify::OnSequenceKey, path, key->GetValue(), key->GetBlendIn(),
                                   key->GetBlendOut(), key->GetDuration());
    }
    // Written as index + 1 < count because count - 1 would wrap for a track without keys.
    for (uint32_t index = 0; index + 1 < count; ++index) {
        const Content::ISequenceTrackKeyframe* earlier = track.GetKeyframe(index);
        const Content::ISequenceTrackKeyframe* later = track.GetKeyframe(index + 1);
        if (!earlier || !later || !SeqKeyInWindow(m_time, earlier->GetStart(), later->GetStart()))
            continue;
        m_notifyList.NotifyAll(&IPlayerNotify::OnSequenceBlend, path, earlier->GetValue(), later->GetValue(),
                               SeqBlendFraction(m_time, earlier->GetStart(), later->GetStart()));
        // The first pair around the clock wins: with keys at 0, 0.5 and 1 and the clock at 0.5,
        // the first pair is told with fraction 1 and the second is not.
        return;
    }
}

}  // namespace Sequence
