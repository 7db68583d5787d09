/*
 * Stores the samples of a run with each metric's smallest and largest value, and answers the
 * camera or a metric at times between samples. Add keeps the ranges up to date as samples arrive;
 * CameraAt and ValueAt share Bracket to find the two neighbouring samples and then blend them. The
 * metric tables tie an index to a name and a source, and that index is also the position in a
 * sample and the bit in Add's mask.
 */
#include "Engine/Map/MapPerf/MapPerfRun.h"

#include "Engine/Map/MapPerf/MapPerf.h"

#include <algorithm>

namespace MapPerf {

namespace {

constexpr MapPerfMetric MapPerfCounter(uint32_t counter, uint32_t period) {
    return {false, counter, period};
}
constexpr MapPerfMetric MapPerfArena(uint32_t arena) {
    return {true, arena, 0};
}

// Threshold for normalizing a blended direction; below it CameraAt falls back to a sample's own
// direction.
constexpr float MAP_PERF_MIN_FORWARD = 1e-6f;

// Between a and b by share (0..1), weighted so that it stays between them
// for any finite values (a + (b - a) share overflows for distant ones).
float MapPerfBlend(float a, float b, float share) {
    // From 10 to 30 at share 0.25 this gives 7.5 + 7.5 = 15.
    return a * (1.0f - share) + b * share;
}

Vec3 MapPerfBlend(const Vec3& a, const Vec3& b, float share) {
    return {MapPerfBlend(a.x, b.x, share), MapPerfBlend(a.y, b.y, share), MapPerfBlend(a.z, b.z, share)};
}

}  // namespace

// Must stay in step with g_mapPerfMetrics, as both are read with the same index. The index of Fps
// is also fixed in MAP_PERF_METRIC_FPS, and the tool's default slots name metrics by index.
const char16_t* const g_mapPerfMetricNames[MAP_PERF_METRICS] = {
    u"BufferCapacity",
    u"BufferUsed",
    u"DrawCalls",
    u"Fps",
    u"ImageMemory",
    u"Lights",
    u"Materials",
    u"OcclusionQueriesOccluded",
    u"OcclusionQueriesStalled",
    u"OcclusionQueriesUnoccluded",
    u"Particles",
    u"Submodels",
    u"TextureLoadsPending",
    u"TextureMemory",
    u"Triangles",
    u"VerticesSoftwareTransformed",
    u"VideoMemoryTotal",
    u"MemDefault",
    u"MemVRAM",
    u"MemAudio",
    u"MemAnimation",
    u"MemMap",
    u"MemMapV",
    u"MemCharacter",
    u"MemCharacterV",
    u"MemCollide",
    u"MemEffect",
    u"MemEffectV",
};

// Row for row with the names: entry 3 (Fps) reads counter 4 over period 3, and entry 17
// (MemDefault) starts the arena rows.
const MapPerfMetric g_mapPerfMetrics[MAP_PERF_METRICS] = {
    MapPerfCounter(5, 2), MapPerfCounter(6, 2), MapPerfCounter(2, 2), MapPerfCounter(4, 3),
    MapPerfCounter(9, 2), MapPerfCounter(10, 2), MapPerfCounter(11, 2), MapPerfCounter(14, 2),
    MapPerfCounter(15, 2), MapPerfCounter(16, 2), MapPerfCounter(17, 2), MapPerfCounter(18, 2),
    MapPerfCounter(31, 2), MapPerfCounter(33, 2), MapPerfCounter(34, 2), MapPerfCounter(51, 2),
    MapPerfCounter(53, 2), MapPerfArena(5), MapPerfArena(1), MapPerfArena(8),
    MapPerfArena(10), MapPerfArena(13), MapPerfArena(2), MapPerfArena(12),
    MapPerfArena(3), MapPerfArena(11), MapPerfArena(9), MapPerfArena(4),
};

float MapPerfMetricRead(uint32_t metric) {
    const MapPerfMetric& row = g_mapPerfMetrics[metric];
    if (row.isArena)
        return MapPerfArenaMegabytes(row.source);
    return float(MapPerfCounterValue(row.source, row.period));
}

void CMapPerfRun::Clear() {
    // Also resets the total time, so a caller that knows the length in advance has to set it after
    // clearing.
    m_samples.clear();
    m_totalTime = 0.0;
    std::fill(std::begin(m_minimum), std::end(m_minimum), 0.0f);
    std::fill(std::begin(m_maximum), std::end(m_maximum), 0.0f);
}

uint32_t CMapPerfRun::Add(const MapPerfSample& sample) {
    uint32_t widened = 0;
    // Taken before the push. The first sample must set both ends of every range, as the zeros left
    // by Clear are not measurements.
    const bool first = m_samples.empty();
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m) {
        const float value = sample.metrics[m];
        if (first || value < m_minimum[m]) {
            m_minimum[m] = value;
            // Values 13, 33, 23 set the metric's bit, set it again for the new maximum, then leave
            // it clear. The 28 metrics fit in 32 bits.
            widened |= 1u << m;
        }
        if (first || value > m_maximum[m]) {
            m_maximum[m] = value;
            widened |= 1u << m;
        }
    }
    m_samples.push_back(sample);
    return widened;
}

void CMapPerfRun::Bracket(float t, uint32_t* first, float* share) const {
    // The binary search relies on times never going down. The run needs two samples, or the clamp
    // below would have its upper limit under its lower one.
    const auto later = std::lower_bound(m_samples.begin(), m_samples.end(), t,
                                        [](const MapPerfSample& s, float time) { return s.time < time; });
    // With samples at 0.5, 1.0 and 1.5, t = 0.75 gives the first pair and share 0.5; t = 0.2 gives
    // the first pair with share 0, and t = 2 the last pair with share 1.
    const uint32_t second =
        std::clamp(uint32_t(later - m_samples.begin()), 1u, uint32_t(m_samples.size()) - 1);
    const float t0 = m_samples[second - 1].time;
    // Two samples may have the same time; the share is then 0 instead of a division by zero.
    const float t1 = m_samples[second].time;
    *first = second - 1;
    *share = t1 == t0 ? 0.0f : std::clamp((t - t0) / (t1 - t0), 0.0f, 1.0f);
}

bool CMapPerfRun::CameraAt(float t, Vec3* position, Vec3* forward) const {
    if (m_samples.empty())
        return false;
    // A single sample has no pair for Bracket, so it is the answer for every time.
    if (m_samples.size() == 1) {
        *position = m_samples[0].position;
        *forward = m_samples[0].forward;
        return true;
    }
    uint32_t first = 0;
    float share = 0.0f;
    Bracket(t, &first, &share);
    const MapPerfSample& a = m_samples[first];
    const MapPerfSample& b = m_samples[first + 1];
    *position = MapPerfBlend(a.position, b.position, share);
    // A blend of unit vectors is shorter than one: halfway between the x and y axes it is (0.5,
    // 0.5, 0), hence the normalizing.
    Vec3 direction = MapPerfBlend(a.forward, b.forward, share);
    // Opposite directions half way give no direction: keep the earlier one.
    *forward = MathNormalizeInPlace(&direction, MAP_PERF_MIN_FORWARD) ? direction : a.forward;
    return true;
}

float CMapPerfRun::ValueAt(float t, uint32_t metric) const {
    uint32_t first = 0;
    float share = 0.0f;
    Bracket(t, &first, &share);
    return MapPerfBlend(m_samples[first].metrics[metric], m_samples[first + 1].metrics[metric], share);
}

}  // namespace MapPerf
