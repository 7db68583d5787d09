#pragma once
// Inside the renderer's profiler: the counters with their frame records,
// and the source of the zone timing.

#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrPerf.h"

#include <cstdint>

// The counters of one finished frame and when it ended (millisecond tick).
struct GrPerfFrame {
    TLink<GrPerfFrame> link;
    uint32_t counter[GR_COUNTERS];
    uint32_t timeMs;
};

// The current frame's counters, a saved copy, and the records of the
// frames that ended within about the last second, oldest first. Records
// are recycled through a spare list and freed only with the object.
class CGrPerfCounters {
public:
    // One zeroed record stands for the start.
    CGrPerfCounters();
    ~CGrPerfCounters();
    CGrPerfCounters(const CGrPerfCounters&) = delete;
    CGrPerfCounters& operator=(const CGrPerfCounters&) = delete;

    void Add(uint32_t counter, uint32_t amount);
    uint32_t Get(uint32_t counter, uint32_t period) const;
    void Save();
    void Restore();
    // Counts the frame and records it as ending at nowMs; records more than
    // a second older than the second-oldest fall out.
    void EndFrame(uint32_t nowMs);

    unsigned FrameCount() const;

private:
    GrPerfFrame* TakeRecord();
    void DropOldFrames(uint32_t nowMs);
    static void FreeAll(TList<GrPerfFrame>* list);

    uint32_t m_counter[GR_COUNTERS] = {};
    uint32_t m_saved[GR_COUNTERS] = {};
    TList<GrPerfFrame> m_frameList;
    TList<GrPerfFrame> m_spareList;
};

// Reads the calling thread's own cycle count; false when it cannot.
using FGrPerfCycleQuery = bool (*)(uint64_t* cycles);

// Installs the cycle query of the zones; null turns cycle timing off.
// Either way the zone state starts over: depth 0, both timelines empty,
// the timeline's scale back at one cycle.
void GrPerfSetCycleQuery(FGrPerfCycleQuery query);
// The platform's query: the thread's processor time in nanoseconds, or
// null when the platform has none.
FGrPerfCycleQuery GrPerfPlatformCycleQuery();
// Closes the current timeline and starts the other one empty.
void GrPerfZonesEndFrame();

// A zone of a frame timeline, in cycles; a zone still open ends where it
// started.
struct GrPerfZone {
    uint32_t level;
    const char* name;
    uint64_t start;
    uint64_t end;
};

struct GrPerfTimeline {
    uint64_t start = 0;
    uint64_t end = 0;
    TFArray<GrPerfZone> zones;
};

bool GrPerfHasCycleTiming();
// With cycle timing: the timeline of the frame before the current one.
const GrPerfTimeline& GrPerfPreviousTimeline();
// The drawing's scale starts again at one cycle per timeline width.
void GrPerfTimelineResetScale();
