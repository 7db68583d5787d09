// Loading a performance test file of 6,000 samples (ten minutes of flight)
// from memory: ours through the program's XML layer into a run (parse,
// every sample's time, camera and 28 metrics, the ranges); against
// libxml2's streaming reader reading the same attributes into the same
// samples. Both sides must read the same samples before they are timed.

#include "Bench/BenchRatioReporter.h"
#include "Engine/Map/MapPerf/MapPerfFile.h"
#include "Services/Xml/Xml.h"

#include <benchmark/benchmark.h>
#include <libxml/xmlreader.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace MapPerf;

// Builds one performance file in memory, loads it through MapPerfRunReadMemory and through an
// xmlTextReader, and times the two. BenchPerfText writes generated samples out as XML, and
// BenchPerfPeer turns that text back into MapPerfSample records. MapPerfLoad compares the two
// results before timing and again afterwards, so a side that skips or misreads values is reported
// as an error.
constexpr uint32_t BENCH_PERF_SAMPLES = 6000;

// The file's text: a flight along a slow curve with metrics that change
// from sample to sample.
std::vector<char> BenchPerfText() {
    CMapPerfRun run;
    for (uint32_t i = 0; i < BENCH_PERF_SAMPLES; ++i) {
        MapPerfSample sample;
        // Sample 0 is at 0.1 and sample 5999 at 600, ten minutes in all.
        sample.time = 0.1f * float(i + 1);
        sample.position = {float(i) * 3.5f, float(i % 200) * -2.25f, -120.0f - float(i % 17)};
        sample.forward = {0.6f, 0.8f, 0.0f};
        // Sample 2, metric 3 gives 74 + 3039 = 3113. The values are whole numbers below 100000,
        // which a float holds exactly.
        for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m)
            sample.metrics[m] = float((i * 37 + m * 1013) % 100000);
        run.Add(sample);
    }
    IXmlNode* root = MapPerfRunToXml(run);
    TFArray<char> text;
    root->WriteText(text, 2, UINT32_MAX, true);
    XmlFree(root);
    // The array's last element is left out, so both readers are given Count() - 1 bytes.
    return std::vector<char>(text.Ptr(), text.Ptr() + text.Count() - 1);
}

// Parses "x,y,z" in place: strtof leaves end just past each number, where a comma must stand. For
// "3.5,-2.25,-121" the first call gives 3.5 and stops at the first comma. A false return can leave
// x or y already written.
bool BenchPerfVector(const char* text, Vec3* out) {
    char* end = nullptr;
    out->x = strtof(text, &end);
    if (end == text || *end != ',')
        return false;
    out->y = strtof(end + 1, &end);
    if (*end != ',')
        return false;
    out->z = strtof(end + 1, &end);
    return true;
}

// One attribute of the reader's current element into the sample.
void BenchPerfAttribute(const char* name, const char* value, MapPerfSample* sample) {
    if (std::strcmp(name, "CameraPos") == 0) {
        BenchPerfVector(value, &sample->position);
        return;
    }
    if (std::strcmp(name, "CameraFwd") == 0) {
        BenchPerfVector(value, &sample->forward);
        return;
    }
    // Any other attribute is looked up by a linear walk over the metric names; one that matches
    // none is ignored.
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m) {
        const char16_t* wide = g_mapPerfMetricNames[m];
        size_t i = 0;
        while (wide[i] && name[i] == char(wide[i]))
            ++i;
        // Both strings must end together, so a name that is only the beginning of the other
        // doesn't match.
        if (!wide[i] && !name[i]) {
            sample->metrics[m] = strtof(value, nullptr);
            return;
        }
    }
}

// libxml2's side: the samples of the file in document order.
bool BenchPerfPeer(const std::vector<char>& text, std::vector<MapPerfSample>* samples) {
    // Drops the samples of the previous call but keeps the vector's capacity for repeated timed
    // loads.
    samples->clear();
    xmlTextReaderPtr reader = xmlReaderForMemory(text.data(), int(text.size()), nullptr, nullptr, 0);
    if (!reader)
        return false;
    MapPerfSample sample{};
    int status = 0;
    // The reader returns 1 for each node, 0 at the end of the document and -1 on an error. The
    // last status therefore tells a complete read from a broken one after the loop.
    while ((status = xmlTextReaderRead(reader)) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT)
            continue;
        const char* name = reinterpret_cast<const char*>(xmlTextReaderConstName(reader));
        if (std::strcmp(name, "sample") == 0) {
            // Starts from zeros so that no value carries over from the previous sample.
            sample = {};
            xmlChar* time = xmlTextReaderGetAttribute(reader, BAD_CAST "time");
            sample.time = time ? strtof(reinterpret_cast<const char*>(time), nullptr) : 0.0f;
            // xmlTextReaderGetAttribute hands back a copy that the caller must free, unlike the
            // Const calls below, whose strings stay with the reader.
            xmlFree(time);
        } else if (std::strcmp(name, "WorldState") == 0) {
            while (xmlTextReaderMoveToNextAttribute(reader) == 1)
                BenchPerfAttribute(reinterpret_cast<const char*>(xmlTextReaderConstName(reader)),
                                   reinterpret_cast<const char*>(xmlTextReaderConstValue(reader)), &sample);
            // The sample is complete only once its WorldState has been read, so it is stored here
            // and not at the sample element.
            samples->push_back(sample);
        }
    }
    xmlFreeTextReader(reader);
    return status == 0;
}

bool BenchPerfSame(const CMapPerfRun& run, const std::vector<MapPerfSample>& samples) {
    if (run.Count() != samples.size())
        return false;
    for (uint32_t i = 0; i < run.Count(); ++i) {
        // Compares bits, not values: both sides must turn the text into exactly the same floats.
        if (std::memcmp(&run.At(i), &samples[i], sizeof(MapPerfSample)) != 0)
            return false;
    }
    return true;
}

void MapPerfLoad(benchmark::State& state) {
    const std::vector<char> text = BenchPerfText();
    CMapPerfRun run;
    std::vector<MapPerfSample> samples;
    const char* reason = nullptr;
    if (!MapPerfRunReadMemory(uint32_t(text.size()), text.data(), &run, &reason) ||
        run.Count() != BENCH_PERF_SAMPLES) {
        state.SkipWithError("our reader does not read the file's samples");
        return;
    }
    if (!BenchPerfPeer(text, &samples) || !BenchPerfSame(run, samples)) {
        state.SkipWithError("libxml2's reader does not read the same samples");
        return;
    }
    bool read = true;
    // The load stands left of && so that it still runs after an earlier failure; read stays false
    // from then on.
    BenchRatioLoop(
        state, [&] { read = MapPerfRunReadMemory(uint32_t(text.size()), text.data(), &run, &reason) && read; },
        [&] { read = BenchPerfPeer(text, &samples) && read; });
    if (!read || !BenchPerfSame(run, samples))
        state.SkipWithError("a load failed or the two sides differ");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(MapPerfLoad)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return BenchMainWithRatios(argc, argv, "Performance test files against libxml2's reader");
}
