// Creation sites of models and the leak report at exit.

#include "Engine/Model/ModelInt.h"
#include "Engine/Model/ModelTrace.h"

#include "Core/Collections/Dictionary.h"
#include "Core/Common/Assert.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <new>

namespace NModel {

namespace {

// Charges each new model to the file and line of the outermost open trace scope and counts the
// live models of each site. Begin and End move a depth counter and leave the current site in
// statics, which ModelTraceAddModel copies out and uses as the table key. The same pair must come
// back to ModelTraceRemoveModel, or the entry is not found. ModelReportLeaks later walks the table
// for sites with a live count above zero. The statics have no lock, so callers share one thread.
struct ModelTraceKey {
    const char* file;
    uint32_t line;
    uint32_t unused;  // zero: keys hash their bytes

    // Names are compared by address, so equal text at two addresses makes two sites.
    bool operator==(const ModelTraceKey& other) const { return file == other.file && line == other.line; }
};

struct ModelTraceSite {
    // Kept when the count falls to 0 and rises again, so a site never changes its place in the
    // report.
    uint32_t serial;  // of the first model created there
    uint32_t liveCount;
};

struct ModelTraceLeak {
    uint32_t serial;
    const char* file;
    uint32_t line;
};

using ModelTraceTable = TDictionary<ModelTraceKey, ModelTraceSite>;

enum : unsigned { MODEL_TRACE_CAPACITY = 256, MODEL_TRACE_LEAK_GROWTH = 21 };

const char* const kModelTraceUnknown = "Unknown";

const char* s_traceFile = kModelTraceUnknown;
uint32_t s_traceLine = 0;
uint32_t s_traceDepth = 0;
uint32_t s_creationSerial = 0;

// The table outlives every static object: the model-file manager's
// destructor reports from it at exit, whatever the order of destruction.
ModelTraceTable& ModelTraceSites() {
    // Placement new into static bytes registers no destructor, and the static pointer delays
    // construction to the first call.
    alignas(ModelTraceTable) static unsigned char s_storage[sizeof(ModelTraceTable)];
    static ModelTraceTable* s_sites = new (s_storage) ModelTraceTable(MODEL_TRACE_CAPACITY, MODEL_MEM_ARENA);
    return *s_sites;
}

}  // namespace

void ModelTraceBegin(const char* file, uint32_t line) {
    if (!s_traceDepth) {
        s_traceFile = file;
        s_traceLine = line;
    }
    ++s_traceDepth;
}

void ModelTraceEnd() {
    ASSERT(s_traceDepth);
    // Execution can continue past the assert; without this return the depth would wrap to
    // 0xFFFFFFFF and later Begins would no longer record their site.
    if (!s_traceDepth)
        return;
    if (!--s_traceDepth) {
        s_traceFile = kModelTraceUnknown;
        s_traceLine = 0;
    }
}

bool ModelTraceGet(const char** file, uint32_t* line) {
    *file = s_traceFile;
    *line = s_traceLine;
    return s_traceDepth != 0;
}

void ModelTraceAddModel(const char** outFile, uint32_t* outLine) {
    *outFile = s_traceFile;
    *outLine = s_traceLine;
    // Each model uses up a serial, but only a new site stores it: creations at A, B, A from serial
    // 0 leave A with 0 and B with 1.
    const uint32_t serial = s_creationSerial++;
    const ModelTraceKey key = {s_traceFile, s_traceLine, 0};
    ModelTraceTable& sites = ModelTraceSites();
    if (ModelTraceSite* site = sites.Find(key))
        ++site->liveCount;
    else
        sites.Set(key, {serial, 1});
}

void ModelTraceRemoveModel(const char* file, uint32_t line) {
    ModelTraceSite* site = ModelTraceSites().Find({file, line, 0});
    ASSERT(site && site->liveCount);
    if (site && site->liveCount)
        --site->liveCount;
}

uint32_t ModelTraceGetLiveCount(const char* file, uint32_t line) {
    const ModelTraceSite* site = ModelTraceSites().Find({file, line, 0});
    return site ? site->liveCount : 0;
}

void ModelTraceInstallManagerHooks() {
    static bool s_installed = false;
    if (s_installed)
        return;
    s_installed = true;
    ModelFileGetManager()->SetModelHooks(ModelTraceGet, ModelReportLeaks);
}

void ModelReportLeaks() {
    ModelTraceTable& sites = ModelTraceSites();
    TFArray<ModelTraceLeak> leaks(MODEL_MEM_ARENA);
    leaks.SetGrowSize(MODEL_TRACE_LEAK_GROWTH);
    for (unsigned i = 0; i < sites.Capacity(); ++i) {
        if (!sites.IsUsed(i) || !sites.ValueAt(i).liveCount)
            continue;
        const ModelTraceKey& key = sites.KeyAt(i);
        leaks.Add({sites.ValueAt(i).serial, key.file, key.line});
    }
    if (!leaks.Count())
        return;
    // Slot order says nothing about age, so the serials restore the order of first creation.
    std::sort(leaks.begin(), leaks.end(),
              [](const ModelTraceLeak& a, const ModelTraceLeak& b) { return a.serial < b.serial; });
    for (const ModelTraceLeak& leak : leaks)
        LogMsg(LOG_SEVERITY_ERROR, u"Model leaked. Trace: \"%S\"(%u)", leak.file, leak.line);
    ASSERT_ALWAYS("Model leaks detected.");
}

}  // namespace NModel
