// Per-frame counters and the records of the last second of frames.

#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrPerfInt.h"

#include <cstddef>
#include <new>

namespace {

constexpr unsigned GR_PERF_MEM_CATEGORY = 33;  // "Gr"
constexpr int32_t GR_PERF_FRAME_SPAN_MS = 1000;

// Counters that keep what auxiliary passes added when the saved copy is
// put back.
constexpr uint32_t s_grPerfKeptOnRestore[] = {7, 9, 14, 15, 16, 17, 33};

// TList links records through a member inside them, so it needs the distance of that member from
// the start of the record.
int GrPerfFrameLinkOffset() {
    return static_cast<int>(offsetof(GrPerfFrame, link));
}

CGrPerfCounters& GrPerfCountersGet() {
    static CGrPerfCounters s_counters;
    return s_counters;
}

}  // namespace

// Begins the list with an all-zero record, so that Head() and Tail() find one before any frame has
// ended and the first frame has a predecessor to be subtracted from.
CGrPerfCounters::CGrPerfCounters()
    : m_frameList(GrPerfFrameLinkOffset()), m_spareList(GrPerfFrameLinkOffset()) {
    GrPerfFrame* start = TakeRecord();
    MemZero(start->counter, sizeof(start->counter));
    start->timeMs = 0;
    m_frameList.InsertTail(start);
}

CGrPerfCounters::~CGrPerfCounters() {
    FreeAll(&m_frameList);
    FreeAll(&m_spareList);
}

void CGrPerfCounters::FreeAll(TList<GrPerfFrame>* list) {
    // Nothing here unlinks the record, so the loop advances only because destroying it takes its
    // link off the list.
    while (GrPerfFrame* frame = list->Head()) {
        frame->~GrPerfFrame();
        MemFree(frame);
    }
}

// A spare record still holds an older frame's numbers, so the caller has to write both the
// counters and the time.
GrPerfFrame* CGrPerfCounters::TakeRecord() {
    if (GrPerfFrame* spare = m_spareList.Head()) {
        spare->link.Unlink();
        return spare;
    }
    void* memory = MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(GrPerfFrame), GR_PERF_MEM_CATEGORY);
    return new (memory) GrPerfFrame;
}

void CGrPerfCounters::Add(uint32_t counter, uint32_t amount) {
    ASSERT(counter < GR_COUNTERS);
    if (counter < GR_COUNTERS)
        m_counter[counter] += amount;
}

// Counters are running totals that a frame end does not reset, so a period is the difference of
// two totals. Being unsigned, the subtraction stays right when a total wraps once in between.
uint32_t CGrPerfCounters::Get(uint32_t counter, uint32_t period) const {
    ASSERT(counter < GR_COUNTERS);
    ASSERT(period < GR_PERIODS);
    ASSERT((period == GR_PERIOD_LAST_FRAME) || ( (counter != GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS) && (counter != GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES) ));
    if (counter >= GR_COUNTERS)
        return 0;
    const GrPerfFrame* newest = m_frameList.Tail();
    const GrPerfFrame* oldest = m_frameList.Head();
    switch (period) {
        case GR_PERIOD_AVERAGE: {
            const uint32_t frames =
                newest->counter[GR_COUNTER_FRAMES] - oldest->counter[GR_COUNTER_FRAMES];
            if (!frames)
                return 0;
            const uint64_t total = newest->counter[counter] - oldest->counter[counter];
            // Adding half the divisor rounds to nearest: 36 calls over 3 frames give (36 + 1) / 3
            // = 12. The 64-bit total keeps that addition from overflowing.
            return static_cast<uint32_t>((total + frames / 2) / frames);
        }
        case GR_PERIOD_RUNNING_FRAME:
            return m_counter[counter] - newest->counter[counter];
        case GR_PERIOD_LAST_FRAME: {
            const GrPerfFrame* before = m_frameList.Prev(newest);
            return before ? newest->counter[counter] - before->counter[counter] : 0;
        }
        case GR_PERIOD_TOTAL:
            return newest->counter[counter] - oldest->counter[counter];
        case GR_PERIOD_SINCE_START:
            return newest->counter[counter];
        default:
            ASSERT_SWITCH_DEFAULT(period);
            return 0;
    }
}

void CGrPerfCounters::Save() {
    MemCopy(m_saved, m_counter, sizeof(m_counter));
}

void CGrPerfCounters::Restore() {
    uint32_t kept[arrsize(s_grPerfKeptOnRestore)];
    // These values have to be read before the copy below overwrites the whole array.
    for (unsigned index = 0; index < arrsize(kept); ++index)
        kept[index] = m_counter[s_grPerfKeptOnRestore[index]];
    MemCopy(m_counter, m_saved, sizeof(m_counter));
    for (unsigned index = 0; index < arrsize(kept); ++index)
        m_counter[s_grPerfKeptOnRestore[index]] = kept[index];
}

void CGrPerfCounters::EndFrame(uint32_t nowMs) {
    ++m_counter[GR_COUNTER_FRAMES];
    // The count must rise by exactly one per record. Adding to it by hand fails this, and so does
    // a frame end between Save and Restore, at the next frame end.
    ASSERTMSG(m_counter[GR_COUNTER_FRAMES] == m_frameList.Tail()->counter[GR_COUNTER_FRAMES] + 1,
              "counter[GR_COUNTER_FRAMES] == m_frameList.Tail()->counter[GR_COUNTER_FRAMES] + 1");
    GrPerfFrame* frame = TakeRecord();
    MemCopy(frame->counter, m_counter, sizeof(frame->counter));
    frame->timeMs = nowMs;
    m_frameList.InsertTail(frame);
    DropOldFrames(nowMs);
}

void CGrPerfCounters::DropOldFrames(uint32_t nowMs) {
    for (;;) {
        GrPerfFrame* oldest = m_frameList.Head();
        const GrPerfFrame* second = m_frameList.Next(oldest);
        // The head goes only once its successor is a full span old, so the kept records still
        // cover the span afterwards. The signed difference survives a wrap of the tick: 0x10 -
        // 0xFFFFFFF0 is 32 ms. A record just added has age 0, which leaves at least two after a
        // frame end. The head's own time is not read, so the start record's 0 does no harm.
        if (!second || static_cast<int32_t>(nowMs - second->timeMs) < GR_PERF_FRAME_SPAN_MS)
            return;
        // Inserting also has to take the record out of the frame list, or the loop would meet the
        // same head again.
        m_spareList.InsertTail(oldest);
    }
}

unsigned CGrPerfCounters::FrameCount() const {
    unsigned count = 0;
    for (const GrPerfFrame* frame = m_frameList.Head(); frame; frame = m_frameList.Next(frame))
        ++count;
    return count;
}

uint32_t GrPerfGetCounter(uint32_t counter, uint32_t period) {
    return GrPerfCountersGet().Get(counter, period);
}

void GrPerfAddCounter(uint32_t counter, uint32_t amount) {
    GrPerfCountersGet().Add(counter, amount);
}

void GrPerfSaveCounters() {
    GrPerfCountersGet().Save();
}

void GrPerfRestoreCounters() {
    GrPerfCountersGet().Restore();
}

void GrPerfFrameEnd() {
    GrPerfCountersGet().EndFrame(TimeGetMs());
    GrPerfZonesEndFrame();
}
