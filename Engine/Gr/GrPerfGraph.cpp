/*
 * Keeps graph descriptions that the driver layer looks up by id, and passes new samples to it
 * through the device's main queue. Creation checks the arguments and copies all of the
 * description, so the caller's buffers may go away afterwards. An update stores the sample in the
 * graph and queues a command holding the id and a pointer to that storage, not the numbers. The
 * driver side comes back with the id to read the description or set the toggles, and an id that
 * finds no graph is an ordinary answer there.
 */
#include "Engine/Gr/GrPerfGraph.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDev.h"

namespace {

// count elements of size bytes each from the "Default" arena; null for none.
void* GrPerfGraphAllocArray(uint32_t count, size_t size) {
    if (!count)
        return nullptr;
    return MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<unsigned>(count * size), GR_PERF_GRAPH_MEM_CATEGORY);
}

// A null text becomes an allocated empty string, so readers need no null check and each name can
// be freed alike.
char16_t* GrPerfGraphCopyText(const char16_t* text) {
    return StrDup(text ? text : u"");
}

char16_t** GrPerfGraphCopyNames(uint32_t count, const char16_t* const* names) {
    auto* copies = static_cast<char16_t**>(GrPerfGraphAllocArray(count, sizeof(char16_t*)));
    for (uint32_t i = 0; i < count; ++i)
        copies[i] = GrPerfGraphCopyText(names ? names[i] : nullptr);
    return copies;
}

// The count has to be the one the array was made with; an array of no names is null.
void GrPerfGraphFreeNames(uint32_t count, char16_t** names) {
    if (!names)
        return;
    for (uint32_t i = 0; i < count; ++i)
        MemFree(names[i]);
    MemFree(names);
}

CIGrPerfGraph* GrPerfGraphFind(int32_t id) {
    CIGrIdObject* object = GrIdLookup(DDI_ID_PERF_GRAPH, id);
    return object ? GrIdCast<CIGrPerfGraph>(object, DDI_ID_PERF_GRAPH) : nullptr;
}

}  // namespace

// ---- The graph ----

CIGrPerfGraph::CIGrPerfGraph(const char16_t* title, uint32_t seriesCount,
                             const char16_t* const* seriesNames, const uint32_t* seriesColors,
                             const GrPerfGraphRange& range, uint32_t toggleCount,
                             const char16_t* const* toggleNames)
    : CIGrIdObject(DDI_ID_PERF_GRAPH),
      m_title(GrPerfGraphCopyText(title)),
      m_seriesCount(seriesCount),
      m_seriesNames(GrPerfGraphCopyNames(seriesCount, seriesNames)),
      m_seriesColors(static_cast<uint32_t*>(GrPerfGraphAllocArray(seriesCount, sizeof(uint32_t)))),
      m_range(range),
      m_toggleCount(toggleCount),
      m_toggleNames(GrPerfGraphCopyNames(toggleCount, toggleNames)),
      m_values(static_cast<float*>(GrPerfGraphAllocArray(seriesCount, sizeof(float)))) {
    // The constructor accepts null colours and stores 0 for each. The values are cleared because
    // Values() may be read before the first update.
    for (uint32_t i = 0; i < seriesCount; ++i) {
        m_seriesColors[i] = seriesColors ? seriesColors[i] : 0;
        m_values[i] = 0.0f;
    }
}

CIGrPerfGraph::~CIGrPerfGraph() {
    MemFree(m_title);
    GrPerfGraphFreeNames(m_seriesCount, m_seriesNames);
    MemFree(m_seriesColors);
    GrPerfGraphFreeNames(m_toggleCount, m_toggleNames);
    MemFree(m_values);
    // The base class then releases the driver-layer id.
}

void* CIGrPerfGraph::operator new(size_t bytes) {
    return MemAlloc(MEM_ARENA_DEFAULT, static_cast<unsigned>(bytes), alignof(CIGrPerfGraph), false, __FILE__,
                    __LINE__, GR_PERF_GRAPH_MEM_CATEGORY, 0);
}

void CIGrPerfGraph::operator delete(void* object) {
    MemFree(object);
}

void CIGrPerfGraph::Describe(GrPerfGraphInfo* info) const {
    info->title = m_title;
    info->seriesCount = m_seriesCount;
    info->seriesNames = m_seriesNames;
    info->seriesColors = m_seriesColors;
    info->range = m_range;
    info->toggleCount = m_toggleCount;
    info->toggleNames = m_toggleNames;
    info->toggles = m_toggles;
}

void CIGrPerfGraph::Update(const float* values) {
    // Reads exactly one float per series, so the caller's array must hold at least that many;
    // further ones are ignored.
    MemCopy(m_values, values, size_t(m_seriesCount) * sizeof(float));
    GrCmdPerfGraph* cmd = GrDevQueueCommand<GrCmdPerfGraph>(GR_QUEUE_MAIN, GR_CMD_PERF_GRAPH);
    cmd->graphId = DdiId();
    // The command points at the graph's own array, so the caller's may change at once. Two updates
    // before the queue runs both show the second sample.
    cmd->samples = m_values;
}

// ---- Interface ----

CIGrPerfGraph* GrPerfGraphCreate(const char16_t* title, uint32_t seriesCount,
                                 const char16_t* const* seriesName, const uint32_t* seriesColor,
                                 const GrPerfGraphRange& range, uint32_t toggleCount,
                                 const char16_t* const* toggleNames) {
    // The asserted expressions double as the message texts, so renaming a parameter changes what
    // is reported. The same conditions are tested again below, which makes the call return null
    // where a failed assertion lets execution continue.
    ASSERT(title);
    ASSERT(seriesCount);
    ASSERT(seriesName);
    ASSERT(seriesColor);
    // The toggle state is one 32-bit word with a bit for each toggle, hence the limit.
    ASSERTMSG(toggleCount <= GR_PERF_GRAPH_MAX_TOGGLES, "toggleCount <= 32");
    if (!title || !seriesCount || !seriesName || !seriesColor || toggleCount > GR_PERF_GRAPH_MAX_TOGGLES)
        return nullptr;
    auto* graph = new CIGrPerfGraph(title, seriesCount, seriesName, seriesColor, range, toggleCount, toggleNames);
    // A new object starts without a reference; this one belongs to the caller, who gives it back
    // through GrPerfGraphRelease.
    graph->IncRef();
    return graph;
}

void GrPerfGraphAddRef(CIGrPerfGraph* graph) {
    graph->IncRef();
}

void GrPerfGraphRelease(CIGrPerfGraph* graph) {
    if (graph)
        graph->DecRef();
}

void GrPerfGraphUpdate(CIGrPerfGraph* graph, const float* values) {
    ASSERT(graph);
    ASSERT(values);
    if (graph && values)
        graph->Update(values);
}

bool GrPerfGraphGet(int32_t id, GrPerfGraphInfo* info) {
    const CIGrPerfGraph* graph = GrPerfGraphFind(id);
    if (!graph) {
        // Zero counts make a caller's loops over series and toggles do nothing; the other fields
        // keep whatever they held.
        info->seriesCount = 0;
        info->toggleCount = 0;
        return false;
    }
    graph->Describe(info);
    return true;
}

void GrPerfGraphSetToggles(int32_t id, uint32_t toggles) {
    if (CIGrPerfGraph* graph = GrPerfGraphFind(id))
        graph->SetToggles(toggles);
}
