// Display modes and metrics of the active device.

#include "Engine/Gr/Dev/GrDevModes.h"

#include "Core/Common/Assert.h"
#include "Engine/Gr/Dev/GrDevice.h"

namespace {

// Stands in only for a metric that was never set; a stored 0 is returned as 0.
constexpr uint32_t GR_DEFAULT_SHADER_QUALITY = 3;

// The change each metric marks when written into the current mode.
constexpr uint32_t s_grDevMetricChanges[GR_METRICS] = {
    GR_CHANGE_COLOR_BITS,                        // 0 colour bits
    0,                                           // 1 preallocate buffers
    GR_CHANGE_UNUSED_METRIC,                     // 2
    0,                                           // 3 created
    GR_CHANGE_DIALOG_BOX_MODE,                   // 4
    GR_CHANGE_GAMMA,                             // 5
    0,                                           // 6 anti-aliasing: never stored
    0,                                           // 7 occlusion culling
    GR_CHANGE_WINDOW_POSITION,                   // 8 window x
    GR_CHANGE_WINDOW_POSITION,                   // 9 window y
    GR_CHANGE_PRESENTATION,                      // 10 refresh rate
    GR_CHANGE_SHADER_QUALITY,                    // 11
    GR_CHANGE_SIZE,                              // 12 back-buffer width
    GR_CHANGE_SIZE,                              // 13 back-buffer height
    GR_CHANGE_STEREO,                            // 14
    GR_CHANGE_TEXTURE_FILTERING,                 // 15
    0,                                           // 16 texture quality: handed on
    GR_CHANGE_SHADER_OPTION,                     // 17
    GR_CHANGE_PRESENTATION,                      // 18 vertical sync
    GR_CHANGE_SIZE | GR_CHANGE_WINDOW_POSITION,  // 19 windowed full screen
};

// While this is null, a texture quality write is only stored. Installing a proc later does not
// replay the stored value.
FGrDevTextureQuality s_grDevTextureQualityProc;

// The mode must already be below GR_MODES, which the callers check. One bit per metric fits a
// 32-bit mask because GR_METRICS is 29; metric 11, for example, tests bit 0x800.
bool GrDevIsMetricSet(const CIGrDevice* device, uint32_t mode, uint32_t metric) {
    return device->m_metricMasks[mode] & (1u << metric);
}

uint32_t GrDevReadMetric(const CIGrDevice* device, uint32_t mode, uint32_t metric) {
    return GrDevIsMetricSet(device, mode, metric) ? device->m_metrics[mode][metric] : 0;
}

// Stores the value; a marked write into the current mode marks the
// metric's change or hands the texture quality on.
void GrDevStoreMetric(CIGrDevice* device, uint32_t mode, uint32_t metric, uint32_t value,
                      bool mark) {
    // Leaving before the mask is touched is what keeps this metric reading as unset.
    if (metric == GR_METRIC_ANTIALIAS)
        return;
    device->m_metrics[mode][metric] = value;
    device->m_metricMasks[mode] |= 1u << metric;
    // A write into another mode is stored without marking anything; GrDevSelectMode with markAll
    // covers it when that mode is chosen. There is no comparison with the old value, so rewriting
    // the same value into the current mode marks its change again.
    if (!mark || mode != device->m_mode)
        return;
    // Metric 19 marks 0x1000 | 0x200 = 0x1200. Metrics 20 to 28 have no initialiser in the table,
    // so their entries are 0.
    if (metric != GR_METRIC_TEXTURE_QUALITY)
        GrDevMarkChanges(s_grDevMetricChanges[metric]);
    else if (s_grDevTextureQualityProc)
        s_grDevTextureQualityProc(value);
}

// The device when the mode and metric are in range; null after asserting.
CIGrDevice* GrDevMetricTarget(uint32_t mode, uint32_t metric) {
    CIGrDevice* device = GrDevActive();
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    // The ranges are tested again besides the asserts, because callers index the metric arrays
    // with these values as soon as they get a device.
    return device && mode < GR_MODES && metric < GR_METRICS ? device : nullptr;
}

// Outside a frame, pending changes are applied before a read, once a mode
// is chosen: without one the driver layer has nothing to build.
CIGrDevice* GrDevSettledDevice() {
    CIGrDevice* device = GrDevActive();
    if (device && !device->InFrame() && device->m_mode < GR_MODES)
        GrDevApplyChanges();
    return device;
}

}  // namespace

void GrDevSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value) {
    CIGrDevice* device = GrDevMetricTarget(mode, metric);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CX);
    ASSERT(metric != GR_METRIC_TEXTURE_MAX_CY);
    if (device && metric != GR_METRIC_TEXTURE_MAX_CX && metric != GR_METRIC_TEXTURE_MAX_CY)
        GrDevStoreMetric(device, mode, metric, value, true);
}

uint32_t GrDevGetModeMetric(uint32_t mode, uint32_t metric) {
    // Checked before settling, so a bad mode or metric returns 0 without applying pending changes.
    if (!GrDevMetricTarget(mode, metric))
        return 0;
    const CIGrDevice* device = GrDevSettledDevice();
    return GrDevReadMetric(device, mode, metric);
}

uint32_t GrDevGetMetric(uint32_t metric) {
    ASSERT(metric < GR_METRICS);
    const CIGrDevice* device = GrDevSettledDevice();
    // The mode is tested after settling and before it serves as an index: GR_MODES, meaning none
    // chosen, would be one past the last row.
    if (!device || metric >= GR_METRICS || device->m_mode >= GR_MODES)
        return 0;
    return GrDevReadMetric(device, device->m_mode, metric);
}

void GrDevSetMode(uint32_t mode) {
    GrDevSelectMode(mode, true);
}

uint32_t GrDevGetMode() {
    const CIGrDevice* device = GrDevSettledDevice();
    return device ? device->m_mode : GR_MODES;
}

// Unlike GrDevGetMetric, this reads the stored value as it stands and leaves pending changes
// pending.
uint32_t GrDevGetShaderQuality() {
    const CIGrDevice* device = GrDevActive();
    if (!device || device->m_mode >= GR_MODES ||
        !GrDevIsMetricSet(device, device->m_mode, GR_METRIC_SHADER_QUALITY))
        return GR_DEFAULT_SHADER_QUALITY;
    return device->m_metrics[device->m_mode][GR_METRIC_SHADER_QUALITY];
}

void GrDevSetTextureQualityProc(FGrDevTextureQuality proc) {
    s_grDevTextureQualityProc = proc;
}

bool GrDevGetCurrentMetric(uint32_t metric, uint32_t* value) {
    *value = 0;
    // The output is already 0 here, so each early return leaves it defined. Nothing is settled:
    // the caller gets the stored value even while changes are pending.
    const CIGrDevice* device = GrDevActive();
    if (!device)
        return false;
    const uint32_t mode = device->m_mode;
    ASSERT(mode < GR_MODES);
    ASSERT(metric < GR_METRICS);
    if (mode >= GR_MODES || metric >= GR_METRICS || !GrDevIsMetricSet(device, mode, metric))
        return false;
    *value = device->m_metrics[mode][metric];
    return true;
}

bool GrDevQueryMode(uint32_t* mode) {
    const CIGrDevice* device = GrDevActive();
    *mode = device ? device->m_mode : GR_MODES;
    return *mode < GR_MODES;
}

// The maximum texture size can be stored through here, since only GrDevSetModeMetric refuses it.
void GrDevSetModeMetricRaw(uint32_t mode, uint32_t metric, uint32_t value, bool mark) {
    if (CIGrDevice* device = GrDevMetricTarget(mode, metric))
        GrDevStoreMetric(device, mode, metric, value, mark);
}

// At most one pass marks a change, the one for the current mode. With mode 2 current, passes 0 and
// 1 only store.
void GrDevSetMetricAllModes(uint32_t metric, uint32_t value, bool mark) {
    for (uint32_t mode = 0; mode < GR_MODES; ++mode)
        GrDevSetModeMetricRaw(mode, metric, value, mark);
}

void GrDevSelectMode(uint32_t mode, bool markAll) {
    CIGrDevice* device = GrDevActive();
    ASSERT(mode < GR_MODES);
    // Choosing the current mode again marks nothing, and GR_MODES is refused, so a chosen mode
    // cannot be cleared this way.
    if (!device || mode >= GR_MODES || mode == device->m_mode)
        return;
    device->m_mode = mode;
    // Each mode has its own metric values, so after a switch any setting may differ. Without
    // markAll the pending changes stay as they were.
    if (markAll)
        GrDevMarkChanges(GR_CHANGE_ALL);
}
