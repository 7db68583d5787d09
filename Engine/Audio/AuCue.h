#pragma once
// Cue queues: a request of the sound engine is a timed cue (a kind, a
// token and a float) due at a millisecond time of the audio clock. The
// interface thread posts cues; the update thread hands the due ones to the
// queue's handler once per pass. Cues come from a pool; a queue's contents
// are guarded by its cue stripe.

#include "Core/Collections/List.h"
#include "Core/Collections/PriQ.h"
#include "Services/Token/Token.h"

#include <cstdint>

namespace Audio {

class CCue;

// Cue kind 0: a script's play cue, the one kind that emptying play cues
// only takes out.
enum : int32_t {
    AUDIO_CUE_PLAY = 0,
};

// Due time of a cue: the earliest first by signed 32-bit difference, so the
// millisecond clock may wrap; cues due at the same time in posting order.
class CCueDueTime : public TBasePriority<CCue, CCueDueTime, uint32_t> {
public:
    static bool IsHigher(const CCueDueTime& a, const CCueDueTime& b);

    uint32_t GetSequence() const { return m_sequence; }
    void SetSequence(uint32_t sequence) { m_sequence = sequence; }

private:
    uint32_t m_sequence = 0;
};

class CCue final : public CCueDueTime {
public:
    CCue(int32_t kind, Token64 token, float value) : m_kind(kind), m_token(token), m_value(value) {}

    int32_t GetKind() const { return m_kind; }
    Token64 GetToken() const { return m_token; }
    float GetValue() const { return m_value; }
    uint32_t GetDueTime() const { return GetPriority(); }

private:
    friend class CCueQueue;

    int32_t m_kind;
    Token64 m_token;
    float m_value;
    // In the queue's list of cues posted while it delivers.
    TLink<CCue> m_deferredLink;
};

// Receives the cues of a queue.
class ICueHandler {
public:
    // Whether cues may be delivered now (a script that is still loading
    // answers false and keeps its cues).
    virtual bool CanHandleCues() = 0;
    virtual void HandleCue(int32_t kind, Token64 token, float value) = 0;
    virtual ~ICueHandler() = default;
};

class CCueQueue {
public:
    explicit CCueQueue(ICueHandler* handler = nullptr);
    ~CCueQueue();
    CCueQueue(const CCueQueue&) = delete;
    CCueQueue& operator=(const CCueQueue&) = delete;

    void SetHandler(ICueHandler* handler);

    // Queues a cue due delaySeconds after the clock's pass time (truncated
    // to milliseconds; a delay of 0 is due in the next pass). Nothing while
    // the engine does not run.
    void Post(int32_t kind, Token64 token, float value, float delaySeconds);
    // Delivers every due cue in order; cues posted meanwhile (by the handler
    // itself, say) wait for the next pass, so a handler that cues itself
    // cannot keep a pass going.
    void Process();
    // Takes out every cue, or only the play cues (the others stay queued
    // with their due times).
    void Empty(bool playCuesOnly = false);

    unsigned Count() const;
    bool IsEmpty() const { return Count() == 0; }
    unsigned GetStripe() const { return m_stripe; }

private:
    // Callers hold the stripe.
    void Queue(CCue* cue);
    void QueueDeferred();
    bool IsTopDue() const;

    TPriQ<CCue, CCueDueTime> m_queue;
    TList<CCue> m_deferred;
    ICueHandler* m_handler;
    unsigned m_stripe;
    unsigned m_deferredCount = 0;
    uint32_t m_postCount = 0;
    bool m_processing = false;
};

}  // namespace Audio
