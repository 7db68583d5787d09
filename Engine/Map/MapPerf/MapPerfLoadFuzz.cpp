// Arbitrary bytes as a performance test file: it must be refused with the
// run untouched, or give a run of two samples or more in time order with
// usable times and ranges, whose camera and values at and between the
// samples are finite, and which the writer writes and the reader reads back whole.
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Engine/Map/MapPerf/MapPerfFile.h"
#include "Services/Xml/Xml.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool MapPerfFuzzFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The run's invariants; its camera and values at each sample and half way
// to the next.
void MapPerfFuzzCheck(const MapPerf::CMapPerfRun& run) {
    if (run.Count() < 2 || !(run.m_totalTime > 0.0 && run.m_totalTime <= MapPerf::MAP_PERF_TIME_MAX))
        abort();
    for (uint32_t i = 0; i < run.Count(); ++i) {
        const MapPerf::MapPerfSample& sample = run.At(i);
        if (!(sample.time >= MapPerf::MAP_PERF_TIME_MIN) || (i && sample.time < run.At(i - 1).time))
            abort();
        const float later = i + 1 < run.Count() ? run.At(i + 1).time : sample.time + 1.0f;
        for (const float t : {sample.time, (sample.time + later) * 0.5f}) {
            Vec3 position, forward;
            if (!run.CameraAt(t, &position, &forward) || !MapPerfFuzzFinite(position))
                abort();
            for (uint32_t m = 0; m < MapPerf::MAP_PERF_METRICS; ++m)
                if (!std::isfinite(run.ValueAt(t, m)) || run.Minimum(m) > run.Maximum(m))
                    abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16))
        return 0;
    MapPerf::CMapPerfRun run;
    const char* reason = nullptr;
    if (!MapPerf::MapPerfRunReadMemory(uint32_t(size), data, &run, &reason)) {
        if (run.Count() || !reason)
            abort();
        return 0;
    }
    MapPerfFuzzCheck(run);
    IXmlNode* root = MapPerf::MapPerfRunToXml(run);
    TFArray<char> text;
    root->WriteText(text, 2, UINT32_MAX, true);
    XmlFree(root);
    MapPerf::CMapPerfRun again;
    if (!MapPerf::MapPerfRunReadMemory(text.Count() - 1, text.Ptr(), &again, &reason) ||
        again.Count() != run.Count())
        abort();
    return 0;
}
