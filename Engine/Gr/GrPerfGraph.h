#pragma once
// Performance graphs. A graph is a renderer handle (id kind
// DDI_ID_PERF_GRAPH) that names a set of coloured data series over a value
// range, with up to 32 named toggles. Its owner pushes one value per series
// whenever it likes; each update queues GR_CMD_PERF_GRAPH for the driver
// layer, whose performance overlay reads the graph's description by id
// (GrPerfGraphGet), plots the values over time and writes the toggles back
// (GrPerfGraphSetToggles). The graph keeps only the latest values; the
// overlay keeps the history. Client context thread only: the overlay reads
// the graph while the device's queues execute, on the same thread.

#include "Engine/Gr/GrId.h"

#include <cstdint>

enum : uint32_t {
    GR_PERF_GRAPH_MAX_TOGGLES = 32,
    GR_PERF_GRAPH_ALL_TOGGLES = 0xFFFFFFFF,  // the toggle state of a new graph
};

enum : unsigned { GR_PERF_GRAPH_MEM_CATEGORY = 33 };  // "Gr"

struct GrPerfGraphRange {
    float minimum;
    float maximum;
};

// What GrPerfGraphGet tells of a graph. The pointers are the graph's own
// copies, valid while the graph lives.
struct GrPerfGraphInfo {
    const char16_t* title;
    uint32_t seriesCount;
    const char16_t* const* seriesNames;
    const uint32_t* seriesColors;  // ARGB 8888
    GrPerfGraphRange range;
    uint32_t toggleCount;
    const char16_t* const* toggleNames;
    uint32_t toggles;  // bit i: toggle i is on
};

class CIGrPerfGraph final : public CIGrIdObject {
public:
    // Copies every string, the colours and the range; a null name (or null
    // names) is copied as an empty one. No assertions (GrPerfGraphCreate
    // makes them); the object has no reference yet.
    CIGrPerfGraph(const char16_t* title, uint32_t seriesCount, const char16_t* const* seriesNames,
                  const uint32_t* seriesColors, const GrPerfGraphRange& range, uint32_t toggleCount,
                  const char16_t* const* toggleNames);
    ~CIGrPerfGraph() override;

    void Describe(GrPerfGraphInfo* info) const;
    uint32_t SeriesCount() const { return m_seriesCount; }
    // The latest sample: one value per series, zeros before the first
    // update. Queued updates point here.
    const float* Values() const { return m_values; }
    // Stores seriesCount values and queues GR_CMD_PERF_GRAPH.
    void Update(const float* values);
    void SetToggles(uint32_t toggles) { m_toggles = toggles; }

    // Objects of the "Default" arena, category GR_PERF_GRAPH_MEM_CATEGORY.
    static void* operator new(size_t bytes);
    static void operator delete(void* object);

private:
    char16_t* m_title;
    uint32_t m_seriesCount;
    char16_t** m_seriesNames;
    uint32_t* m_seriesColors;
    GrPerfGraphRange m_range;
    uint32_t m_toggleCount;
    char16_t** m_toggleNames;  // null without toggles
    uint32_t m_toggles = GR_PERF_GRAPH_ALL_TOGGLES;
    float* m_values;
};

// Asserts "title", "seriesCount", "seriesName", "seriesColor" and
// "toggleCount <= 32" (null when one fails); returns the graph with one
// reference for the caller and its own driver-layer id.
CIGrPerfGraph* GrPerfGraphCreate(const char16_t* title, uint32_t seriesCount,
                                 const char16_t* const* seriesName, const uint32_t* seriesColor,
                                 const GrPerfGraphRange& range, uint32_t toggleCount,
                                 const char16_t* const* toggleNames);
void GrPerfGraphAddRef(CIGrPerfGraph* graph);
// Drops one reference (null is ignored); the last frees the graph and
// releases its driver-layer id (the overlay then forgets the graph).
void GrPerfGraphRelease(CIGrPerfGraph* graph);

// Asserts "graph"; copies the graph's series count of values and queues
// GR_CMD_PERF_GRAPH in queue 2 of the active device with the graph's id and
// a pointer to its values, which the command reads when it runs.
void GrPerfGraphUpdate(CIGrPerfGraph* graph, const float* values);

// The description of the graph with driver-layer id id. Without one (an id
// outside the table, a free id) only the series and toggle counts are
// written, both 0, and the answer is false.
bool GrPerfGraphGet(int32_t id, GrPerfGraphInfo* info);
// Stores the toggle state of the graph with driver-layer id id; nothing
// without one.
void GrPerfGraphSetToggles(int32_t id, uint32_t toggles);
