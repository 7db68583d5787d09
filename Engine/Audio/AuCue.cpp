/*
 * Turns posted requests into timed deliveries to a handler. Post stamps a pooled cue with a due
 * time and a sequence number and puts it in the priority queue, or in a deferred list while a
 * delivery runs. Process pops the due cues in order, hands them on and then merges the deferred
 * ones. The queue's stripe guards this state and stays held during handler calls.
 */
#include "Engine/Audio/AuCue.h"

#include "Core/Common/Immortal.h"
#include "Engine/Audio/AuPool.h"
#include "Engine/Audio/AuStripe.h"
#include "Engine/Audio/AuUtil.h"

#include <cmath>

namespace Audio {

namespace {

// Delays are kept within a quarter of the clock's range, so that every
// queued cue still orders correctly by signed difference.
constexpr float AUDIO_CUE_MAX_DELAY_MS = 1073741823.0f;

TAudioPool<CCue>& AudioCuePool() {
    static TImmortal<TAudioPool<CCue>> s_pool(AUDIO_STRIPE_CUE);
    return s_pool.Get();
}

// The delay in whole milliseconds, truncated toward zero; a delay that is
// not a number counts as 0.
int32_t AudioCueDelayMs(float delaySeconds) {
    const float ms = delaySeconds * 1000.0f;
    // Without this test fmin would drop the NaN and return the limit, giving the longest delay.
    if (std::isnan(ms))
        return 0;
    // Limiting comes before the cast because converting a float outside int32_t's range is
    // undefined.
    return int32_t(std::fmax(-AUDIO_CUE_MAX_DELAY_MS, std::fmin(ms, AUDIO_CUE_MAX_DELAY_MS)));
}

}  // namespace

bool CCueDueTime::IsHigher(const CCueDueTime& a, const CCueDueTime& b) {
    // Across a wrap, 0xFFFFFFF0 against 0x10 gives -32, so the cue due before the wrap still comes
    // first.
    const int32_t time = int32_t(a.GetPriority() - b.GetPriority());
    if (time)
        return time < 0;
    return int32_t(a.m_sequence - b.m_sequence) < 0;
}

CCueQueue::CCueQueue(ICueHandler* handler)
    : m_queue(PriQBaseOffset<CCue, CCueDueTime>()), m_handler(handler), m_stripe(AudioStripeTake(AUDIO_STRIPE_CUE)) {}

CCueQueue::~CCueQueue() {
    Empty();
}

void CCueQueue::SetHandler(ICueHandler* handler) {
    // A delivery on another thread holds this stripe, so the old handler is in no such call once
    // the lock is taken.
    CCritSectScope lock(AudioStripeGet(AUDIO_STRIPE_CUE, m_stripe));
    m_handler = handler;
}

void CCueQueue::Queue(CCue* cue) {
    m_queue.Add(cue);
}

void CCueQueue::Post(int32_t kind, Token64 token, float value, float delaySeconds) {
    if (!AudioEngineIsRunning())
        return;
    CCritSectScope lock(AudioStripeGet(AUDIO_STRIPE_CUE, m_stripe));
    CCue* cue = AudioCuePool().New(kind, token, value);
    if (!cue)
        return;
    // A negative delay wraps in the unsigned sum and yields a past time: -0.5 s becomes 500 ms
    // before the clock, due at once.
    cue->SetPriority(AudioClockGetTimeMs() + uint32_t(AudioCueDelayMs(delaySeconds)));
    cue->SetSequence(m_postCount++);
    if (m_processing) {
        m_deferred.InsertTail(cue, cue->m_deferredLink);
        ++m_deferredCount;
    } else {
        Queue(cue);
    }
}

bool CCueQueue::IsTopDue() const {
    const CCue* top = m_queue.Top();
    return top && int32_t(top->GetDueTime() - AudioClockGetTimeMs()) <= 0;
}

void CCueQueue::QueueDeferred() {
    while (CCue* cue = m_deferred.Head()) {
        cue->m_deferredLink.Unlink();
        Queue(cue);
    }
    m_deferredCount = 0;
}

void CCueQueue::Process() {
    CCritSectScope lock(AudioStripeGet(AUDIO_STRIPE_CUE, m_stripe));
    // A handler that processes its own queue again changes nothing.
    if (m_processing)
        return;
    m_processing = true;
    while (IsTopDue()) {
        // Asked again before each cue; on false, this cue and those behind it stay queued.
        if (m_handler && !m_handler->CanHandleCues())
            break;
        CCue* cue = m_queue.PopTop();
        // The fields are copied out because the cue returns to the pool before the handler runs.
        const int32_t kind = cue->GetKind();
        const Token64 token = cue->GetToken();
        const float value = cue->GetValue();
        AudioCuePool().Delete(cue);
        if (m_handler)
            m_handler->HandleCue(kind, token, value);
    }
    m_processing = false;
    QueueDeferred();
}

void CCueQueue::Empty(bool playCuesOnly) {
    CCritSectScope lock(AudioStripeGet(AUDIO_STRIPE_CUE, m_stripe));
    const auto keep = [playCuesOnly](const CCue* cue) { return playCuesOnly && cue->GetKind() != AUDIO_CUE_PLAY; };
    // Kept cues go back with their due times and posting order.
    TList<CCue> kept;
    while (CCue* cue = m_queue.PopTop()) {
        // The deferred link is free here, since a cue is never in the priority queue and deferred
        // list together.
        if (keep(cue))
            kept.InsertTail(cue, cue->m_deferredLink);
        else
            AudioCuePool().Delete(cue);
    }
    while (CCue* cue = kept.Head()) {
        cue->m_deferredLink.Unlink();
        Queue(cue);
    }
    // Those posted during a delivery still wait for its end.
    for (CCue* cue = m_deferred.Head(); cue;) {
        // Read before the cue can be unlinked and deleted.
        CCue* next = m_deferred.Next(cue);
        if (!keep(cue)) {
            cue->m_deferredLink.Unlink();
            --m_deferredCount;
            AudioCuePool().Delete(cue);
        }
        cue = next;
    }
}

unsigned CCueQueue::Count() const {
    CCritSectScope lock(AudioStripeGet(AUDIO_STRIPE_CUE, m_stripe));
    return m_queue.Count() + m_deferredCount;
}

}  // namespace Audio
