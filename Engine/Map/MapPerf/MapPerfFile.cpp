/*
 * Turns performance test XML into a run and a run back into XML. Reading from memory or from a
 * path parses a tree, hands it to MapPerfRunRead and frees the tree whether or not the run was
 * accepted. MapPerfRunRead gathers usable samples in a local vector and touches the caller's run
 * only once nothing more can be refused. Saving goes the other way: build a tree, write it, free
 * it.
 */
#include "Engine/Map/MapPerf/MapPerfFile.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/MapPerf/MapPerf.h"
#include "Services/Xml/Xml.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace MapPerf {

namespace {

// A time of a file: positive as the file writes it, finite and within the
// clock's reach.
bool MapPerfTimeUsable(double time) {
    // NaN fails both comparisons and infinity fails the second, so neither needs a test of its
    // own.
    return time >= MAP_PERF_TIME_MIN && time <= MAP_PERF_TIME_MAX;
}

// Three finite numbers separated by commas and blanks ("%f, %f, %f").
bool MapPerfParseVector(const char16_t* text, Vec3* out) {
    // Parsed into a local array first, so a text that breaks off after one or two numbers leaves
    // *out as it was.
    float values[3];
    for (float& value : values) {
        // Blanks and commas are skipped alike, so "3,0,0" and "3, 0, 0" give the same vector.
        // Whatever follows the third number is not looked at.
        while (*text == u' ' || *text == u',' || *text == u'\t')
            ++text;
        const char16_t* end = text;
        value = StrToFloat(text, &end);
        if (end == text || !std::isfinite(value))
            return false;
        text = end;
    }
    *out = {values[0], values[1], values[2]};
    return true;
}

// A sample of the file, or false when it has no positive time or no camera.
bool MapPerfReadSample(const IXmlNode* node, MapPerfSample* sample) {
    sample->time = StrToFloat(node->GetAttributeValue(u"time", u""));
    const IXmlNode* state = node->FindChild(u"WorldState", nullptr);
    if (!MapPerfTimeUsable(sample->time) || !state ||
        !MapPerfParseVector(state->GetAttributeValue(u"CameraPos", u""), &sample->position) ||
        !MapPerfParseVector(state->GetAttributeValue(u"CameraFwd", u""), &sample->forward))
        return false;
    for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m) {
        // A missing metric reads as "0" and a value that is not finite becomes 0, so a bad metric
        // never costs the sample and never puts NaN or infinity into the run.
        const float value = StrToFloat(state->GetAttributeValue(g_mapPerfMetricNames[m], u"0"));
        sample->metrics[m] = std::isfinite(value) ? value : 0.0f;
    }
    return true;
}

}  // namespace

bool MapPerfRunRead(const IXmlNode* root, CMapPerfRun* run, const char** reason) {
    if (StrCmpI(root->GetName(), u"perfTest") != 0) {
        *reason = "no perfTest";
        return false;
    }
    const double totalTime = StrToFloat(root->GetAttributeValue(u"totalTime", u"0"));
    if (!MapPerfTimeUsable(totalTime)) {
        *reason = "no usable totalTime";
        return false;
    }
    std::vector<MapPerfSample> samples;
    unsigned cursor = 0;
    while (const IXmlNode* node = root->FindNextChild(u"sample", &cursor)) {
        MapPerfSample sample;
        if (MapPerfReadSample(node, &sample))
            samples.push_back(sample);
    }
    // Skipped samples do not count: a file with three samples of which one is usable is refused
    // here.
    if (samples.size() < 2) {
        *reason = "fewer than two usable samples";
        return false;
    }
    // The clock's search needs them in time order.
    std::stable_sort(samples.begin(), samples.end(),
                     [](const MapPerfSample& a, const MapPerfSample& b) { return a.time < b.time; });
    run->Clear();
    for (const MapPerfSample& sample : samples)
        run->Add(sample);
    // The total comes from the file, not from the last sample, and the two may differ.
    run->m_totalTime = totalTime;
    return true;
}

bool MapPerfRunReadMemory(uint32_t bytes, const void* data, CMapPerfRun* run, const char** reason) {
    IXmlNode* root = XmlLoadMemory(bytes, data);
    if (!root) {
        *reason = "not XML";
        return false;
    }
    const bool read = MapPerfRunRead(root, run, reason);
    XmlFree(root);
    return read;
}

bool MapPerfRunLoad(const char16_t* path, CMapPerfRun* run) {
    const char* reason = "cannot be read";
    IXmlNode* root = XmlLoadFile(path);
    // A tree that cannot be loaded skips the read and leaves the first reason standing; a refused
    // tree replaces it with its own.
    const bool read = root && MapPerfRunRead(root, run, &reason);
    XmlFree(root);
    if (!read)
        LogMsg(LOG_SEVERITY_ERROR, "Performance test %S refused: %s", path, reason);
    return read;
}

IXmlNode* MapPerfRunToXml(const CMapPerfRun& run) {
    // Also guards the Count() - 1 below, which would wrap around for an empty run.
    if (run.Count() < 2)
        return nullptr;
    IXmlNode* root = XmlCreate();
    root->SetName(u"perfTest");
    root->SetAttribute(u"totalTime", u"%f", double(run.At(run.Count() - 1).time));
    for (uint32_t i = 0; i < run.Count(); ++i) {
        const MapPerfSample& sample = run.At(i);
        IXmlNode* node = root->InsertChild(u"sample", UINT_MAX);
        node->SetAttribute(u"time", u"%f", double(sample.time));
        IXmlNode* state = node->InsertChild(u"WorldState", 0);
        state->SetAttribute(u"CameraPos", u"%f, %f, %f", double(sample.position.x), double(sample.position.y),
                            double(sample.position.z));
        state->SetAttribute(u"CameraFwd", u"%f, %f, %f", double(sample.forward.x), double(sample.forward.y),
                            double(sample.forward.z));
        // Metrics are written as whole numbers, so 7.4 comes back as 7, while times and camera
        // keep six decimals.
        for (uint32_t m = 0; m < MAP_PERF_METRICS; ++m)
            state->SetAttribute(g_mapPerfMetricNames[m], u"%.0f", double(sample.metrics[m]));
    }
    return root;
}

bool MapPerfRunSave(const CMapPerfRun& run, const char16_t* path) {
    IXmlNode* root = MapPerfRunToXml(run);
    if (!root)
        return false;
    // The result is held so that the tree can be freed on success and failure alike.
    const bool saved = root->SaveText(path, 2, UINT32_MAX, true);
    XmlFree(root);
    return saved;
}

}  // namespace MapPerf
