#pragma once
// A performance run of the map performance tool: camera samples with the
// metrics measured at each, time-ordered, and each metric's range.

#include "Core/Basics/Math.h"

#include <cstdint>
#include <vector>

namespace MapPerf {

inline constexpr uint32_t MAP_PERF_METRICS = 28;
inline constexpr uint32_t MAP_PERF_METRIC_FPS = 3;

// Where a metric comes from: a renderer counter over a period, or the
// megabytes in use of a memory arena.
struct MapPerfMetric {
    bool isArena;
    uint32_t source;  // counter or arena
    uint32_t period;  // counters only
};

// The metric table: names (also the attributes of a test file) and sources.
extern const char16_t* const g_mapPerfMetricNames[MAP_PERF_METRICS];
extern const MapPerfMetric g_mapPerfMetrics[MAP_PERF_METRICS];

// What a sample reads of metric m; the tool's own reads the renderer and
// the memory arenas (MapPerfMetricRead).
using FMapPerfMetricRead = float (*)(uint32_t metric);
float MapPerfMetricRead(uint32_t metric);

// 140 bytes, as the system keeps it.
struct MapPerfSample {
    float time;
    Vec3 forward;
    Vec3 position;
    float metrics[MAP_PERF_METRICS];
};
static_assert(sizeof(MapPerfSample) == 140);

class CMapPerfRun {
public:
    void Clear();
    // Appends a sample (times never go down); answers the mask of the
    // metrics whose range it widened (all of them for the first sample).
    uint32_t Add(const MapPerfSample& sample);
    uint32_t Count() const { return uint32_t(m_samples.size()); }
    const MapPerfSample& At(uint32_t index) const { return m_samples[index]; }
    float Minimum(uint32_t metric) const { return m_minimum[metric]; }
    float Maximum(uint32_t metric) const { return m_maximum[metric]; }
    // The camera at time t: interpolated between the samples around it,
    // clamped to the first and last; false without samples.
    bool CameraAt(float t, Vec3* position, Vec3* forward) const;
    // Metric m interpolated at time t (the run has two samples or more).
    float ValueAt(float t, uint32_t metric) const;

    // Seconds; the last sample's time once a recording ends.
    double m_totalTime = 0.0;

private:
    // The pair of samples around t and t's share between them.
    void Bracket(float t, uint32_t* first, float* share) const;

    std::vector<MapPerfSample> m_samples;
    float m_minimum[MAP_PERF_METRICS] = {};
    float m_maximum[MAP_PERF_METRICS] = {};
};

}  // namespace MapPerf
