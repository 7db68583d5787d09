// Profiler zones: telemetry, the frame timelines and the device markers.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Assert.h"
#include "Core/Common/CoreTypes.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Perf.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/GrPerfInt.h"

#include <cstddef>
#include <ctime>

namespace {

// Client context thread only.
FGrPerfCycleQuery s_perfCycleQuery;
const char* s_taskNameStack[16];
unsigned s_taskLevel;
GrPerfTimeline s_perfTimelines[2];
unsigned s_perfCurrentTimeline;

// A missing or failing query reads as 0.
uint64_t GrPerfNowCycles() {
    uint64_t cycles = 0;
    return s_perfCycleQuery && s_perfCycleQuery(&cycles) ? cycles : 0;
}

GrPerfTimeline& GrPerfCurrentTimeline() {
    return s_perfTimelines[s_perfCurrentTimeline];
}

// Records the zone with its end at its start; GrPerfCloseZone moves the end later. Only the name's
// pointer is kept, so the text must last until the timeline has been drawn or emptied.
void GrPerfOpenZone(const char* name) {
    ASSERT(s_taskLevel < arrsize(s_taskNameStack));
    // Where the assertion lets the run go on, a zone opened with 16 already open is neither pushed
    // nor recorded.
    if (s_taskLevel >= arrsize(s_taskNameStack))
        return;
    s_taskNameStack[s_taskLevel++] = name;
    const uint64_t now = GrPerfNowCycles();
    GrPerfCurrentTimeline().zones.Add(GrPerfZone{s_taskLevel - 1, name, now, now});
}

// False at depth 0, where nothing is open.
bool GrPerfCloseZone() {
    if (!s_taskLevel)
        return false;
    TFArray<GrPerfZone>& zones = GrPerfCurrentTimeline().zones;
    const char* name = s_taskNameStack[--s_taskLevel];
    int index = static_cast<int>(zones.Count()) - 1;
    // Names are compared by pointer, not by text. Searching from the back passes over an earlier,
    // already closed zone of the same name: with two such zones in a row, the second close finds
    // the second record.
    while (index >= 0 && zones[static_cast<unsigned>(index)].name != name)
        --index;
    ASSERT(index >= 0);
    if (index >= 0)
        zones[static_cast<unsigned>(index)].end = GrPerfNowCycles();
    return true;
}

// Marks the zone for the driver layer, in black.
void GrPerfQueueBeginMarker(const char* name) {
    const unsigned chars = StrLen(name);
    // The command is sized from the name's length and the text is copied in with its terminating
    // zero, so the queue does not depend on the caller's string.
    auto* cmd = GrDevQueueCommand<GrCmdPerfBegin>(GR_QUEUE_MAIN, GR_CMD_PERF_BEGIN,
                                                  GrCmdPerfBeginBytes(chars));
    cmd->color[3] = 255;
    MemCopy(reinterpret_cast<char*>(cmd) + offsetof(GrCmdPerfBegin, name), name, chars + 1);
}

}  // namespace

uint32_t GrPerfBegin(const char* name) {
    // The name goes in as an argument, so a percent sign in it is not read as a format.
    TelemetryZoneEnter(0, "%s", name);
    if (s_perfCycleQuery)
        GrPerfOpenZone(name);
    if (GrDeviceIsAvailable())
        GrPerfQueueBeginMarker(name);
    return 1;
}

void GrPerfEnd() {
    TelemetryZoneLeave();
    // Without a query no depth is tracked, so the end marker then depends on the device alone.
    if (s_perfCycleQuery && !GrPerfCloseZone())
        return;
    if (GrDeviceIsAvailable())
        GrDevQueueCommand<GrCmdPlain>(GR_QUEUE_MAIN, GR_CMD_PERF_END);
}

void GrPerfZonesEndFrame() {
    if (!s_perfCycleQuery)
        return;
    // One reading both ends this frame and starts the next, so no cycles fall between them.
    const uint64_t now = GrPerfNowCycles();
    GrPerfCurrentTimeline().end = now;
    // The finished frame becomes the previous timeline, and the older one is emptied for reuse.
    // Zones still open leave the stack here and keep their end at their start.
    s_perfCurrentTimeline ^= 1;
    s_taskLevel = 0;
    GrPerfTimeline& next = GrPerfCurrentTimeline();
    next.zones.SetCount(0);
    next.start = now;
}

void GrPerfSetCycleQuery(FGrPerfCycleQuery query) {
    s_perfCycleQuery = query;
    // Times from the old query cannot be compared with those of the new one, so nothing recorded
    // is kept.
    s_taskLevel = 0;
    for (GrPerfTimeline& timeline : s_perfTimelines) {
        timeline.start = timeline.end = 0;
        timeline.zones.SetCount(0);
    }
    GrPerfTimelineResetScale();
}

FGrPerfCycleQuery GrPerfPlatformCycleQuery() {
    timespec resolution{};
    // clock_getres returns 0 on success, so a nonzero result means that the thread clock is not
    // there.
    return clock_getres(CLOCK_THREAD_CPUTIME_ID, &resolution) ? nullptr : TimeGetThreadCpuNs;
}

const GrPerfTimeline& GrPerfPreviousTimeline() {
    // The index is 0 or 1, so the xor names the other timeline. The next frame end empties the one
    // returned here.
    return s_perfTimelines[s_perfCurrentTimeline ^ 1];
}

bool GrPerfHasCycleTiming() {
    return s_perfCycleQuery != nullptr;
}
