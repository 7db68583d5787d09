// The timeline of the previous frame's zones, drawn as nested bars over a
// box whose width follows the frame's length, with a list of the zones.

#include "Core/Basics/MathRound.h"
#include "Core/Basics/Str.h"
#include "Core/Common/CoreTypes.h"
#include "Engine/Gr/GrPerfInt.h"

namespace {

constexpr int32_t GR_TIMELINE_MARGIN = 8;
constexpr int32_t GR_TIMELINE_ROW_GAP = 2;
constexpr int32_t GR_TIMELINE_INDENT = 16;
// The name stack in GrPerfZones.cpp holds 16 entries as well, so a recorded level is below this
// and can index the per-level counts.
constexpr unsigned GR_TIMELINE_LEVELS = 16;

// Packed ARGB 8888 from the colour's bytes in memory order.
constexpr uint32_t GrTimelineColor(uint8_t b, uint8_t g, uint8_t r, uint8_t a) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}

constexpr uint32_t GR_TIMELINE_BACKGROUND = GrTimelineColor(0, 0, 0, 128);
constexpr uint32_t GR_TIMELINE_INK = GrTimelineColor(0, 0, 0, 255);
constexpr uint32_t s_grTimelinePalette[] = {
    GrTimelineColor(232, 216, 52, 255), GrTimelineColor(39, 255, 133, 255),
    GrTimelineColor(11, 231, 255, 255), GrTimelineColor(1, 122, 255, 255),
    GrTimelineColor(53, 0, 255, 255),
};

// Cycles per timeline width; kept between frames so the picture is steady.
float s_timelineScale = 1.0f;

// Changes the scale only when the frame is over four times longer or shorter than it, so small
// differences in frame length leave it alone. From scale 1, 512 cycles double it to 128, which 512
// / 4 no longer exceeds; a next frame of 100 cycles keeps 128, as 4 x 100 is not below it.
void GrTimelineRescale(uint64_t frameCycles) {
    const float cycles = static_cast<float>(frameCycles);
    while (cycles * 0.25f > s_timelineScale)
        s_timelineScale *= 2.0f;
    while (cycles * 4.0f < s_timelineScale)
        s_timelineScale *= 0.5f;
}

class CGrTimelineLayout {
public:
    CGrTimelineLayout(const GrPerfTimeline& timeline, IGrPerfCanvas* canvas)
        : m_frameStart(timeline.start),
          m_width(static_cast<int32_t>(canvas->GetWidth()) - 2 * GR_TIMELINE_MARGIN),
          m_lineHeight(static_cast<int32_t>(canvas->GetLineHeight())) {}

    // The x of a point cycles after the frame's start.
    int32_t X(int64_t cycles) const {
        // At scale 128 and width 400, 64 cycles land at 8 + 200 = 208.
        return GR_TIMELINE_MARGIN +
               MathRoundToInt(static_cast<float>(cycles) / s_timelineScale * static_cast<float>(m_width));
    }
    int32_t RowY(uint32_t level) const {
        return static_cast<int32_t>(level) * (m_lineHeight + GR_TIMELINE_ROW_GAP) + GR_TIMELINE_MARGIN;
    }
    int32_t LineHeight() const { return m_lineHeight; }
    // Subtracting as integers keeps the number small before X turns it into a float; a raw cycle
    // count could lose its low digits there.
    int64_t Offset(uint64_t cycles) const { return static_cast<int64_t>(cycles - m_frameStart); }

private:
    uint64_t m_frameStart;
    int32_t m_width;
    int32_t m_lineHeight;
};

// Zones too short to be drawn count too. No zones gives 0, a box of one row.
uint32_t GrTimelineDeepestLevel(const GrPerfTimeline& timeline) {
    uint32_t deepest = 0;
    for (const GrPerfZone& zone : timeline.zones)
        deepest = zone.level > deepest ? zone.level : deepest;
    return deepest;
}

}  // namespace

void GrPerfTimelineResetScale() {
    s_timelineScale = 1.0f;
}

void GrPerfDrawTimeline(IGrPerfCanvas* canvas) {
    // Setting a query empties both timelines, so this draw shows just the background box. On a
    // platform without a query, timing stays off and the next draw tries again.
    if (!GrPerfHasCycleTiming())
        GrPerfSetCycleQuery(GrPerfPlatformCycleQuery());
    const GrPerfTimeline& timeline = GrPerfPreviousTimeline();
    // At least 1: with 0, GrTimelineRescale would halve the scale down to 0, and X divides by it.
    const uint64_t frameCycles = timeline.end > timeline.start ? timeline.end - timeline.start : 1;
    GrTimelineRescale(frameCycles);

    const CGrTimelineLayout layout(timeline, canvas);
    const int32_t h = layout.LineHeight();
    const uint32_t deepest = GrTimelineDeepestLevel(timeline);
    canvas->FillRect(GR_TIMELINE_MARGIN, GR_TIMELINE_MARGIN, layout.X(static_cast<int64_t>(frameCycles)),
                     layout.RowY(deepest) + h, GR_TIMELINE_BACKGROUND);

    unsigned drawnAtLevel[GR_TIMELINE_LEVELS] = {};
    int32_t listY = layout.RowY(deepest + 1);
    for (const GrPerfZone& zone : timeline.zones) {
        const int32_t percent = MathRoundToInt(static_cast<float>(zone.end - zone.start) /
                                               static_cast<float>(frameCycles) * 100.0f);
        // This also passes over zones left open, whose end equals their start. A skipped zone uses
        // up neither a list line nor a colour.
        if (!percent)
            continue;
        // Bars drawn one after another on a level take successive palette entries: the first at
        // level 0 gets entry 1, the second entry 2.
        const uint32_t color =
            s_grTimelinePalette[(zone.level + drawnAtLevel[zone.level]++ + 1) % arrsize(s_grTimelinePalette)];
        const int32_t x0 = layout.X(layout.Offset(zone.start));
        const int32_t x1 = layout.X(layout.Offset(zone.end));
        const int32_t y0 = layout.RowY(zone.level);
        canvas->FillRect(x0, y0, x1, y0 + h, color);
        canvas->OutlineRect(x0, y0, x1, y0 + h, GR_TIMELINE_INK);

        char line[128];
        StrPrintf(line, arrsize(line), "%s (%d)", zone.name, percent);
        canvas->DrawText(GR_TIMELINE_INDENT * static_cast<int32_t>(zone.level) + GR_TIMELINE_MARGIN, listY,
                         line, color);
        listY += h;
        // The name is written into the bar only where it fits; the list line carries it either
        // way.
        if (static_cast<int32_t>(canvas->GetTextWidth(zone.name)) <= x1 - x0)
            canvas->DrawText(x0, y0, zone.name, GR_TIMELINE_INK);
    }
}
