#pragma once
// Display modes and their metrics, kept in the active device: three modes
// (GR_MODE_*) of GR_METRICS numbered 32-bit values, each with a mask of the
// metrics ever set. The client shell, the options and the scene code write
// settings here; the driver layer reads them when it creates or resets the
// device and writes back what it obtained. A write into the current mode
// marks the device changes it needs, which the driver layer applies when
// the next sub-frame opens or when asked to (GrDevApplySettings).
//
// Writes of GR_METRIC_ANTIALIAS are ignored: it always reads as unset.
// Every function asserts that a device exists.

#include "Engine/Gr/Dev/GrDev.h"

#include <cstdint>

// Pending device changes marked by metric writes (the others are in
// GrDev.h).
enum : uint32_t {
    GR_CHANGE_COLOR_BITS = 0x1,
    GR_CHANGE_UNUSED_METRIC = 0x4,  // metric 2, which nothing reads
    GR_CHANGE_DIALOG_BOX_MODE = 0x8,
    GR_CHANGE_GAMMA = 0x20,
    GR_CHANGE_ANTIALIAS = 0x80,  // never marked
    GR_CHANGE_WINDOW_POSITION = 0x200,
    GR_CHANGE_PRESENTATION = 0x400,  // refresh rate, vertical sync
    GR_CHANGE_SHADER_QUALITY = 0x800,
    GR_CHANGE_SIZE = 0x1000,
    GR_CHANGE_STEREO = 0x2000,
    GR_CHANGE_TEXTURE_FILTERING = 0x4000,
    GR_CHANGE_SHADER_OPTION = 0x10000,
};

// ---- For the client ----

// Asserts a valid mode and metric that is not read-only (the maximum
// texture size).
void GrDevSetModeMetric(uint32_t mode, uint32_t metric, uint32_t value);
// 0 when unset. Outside a frame, once a mode is chosen, pending changes are
// applied first so that the caller sees what the device made of them.
uint32_t GrDevGetModeMetric(uint32_t mode, uint32_t metric);
// The same for the current mode; 0 while no mode is chosen.
uint32_t GrDevGetMetric(uint32_t metric);
// Choosing another mode marks every change.
void GrDevSetMode(uint32_t mode);
// Outside a frame, pending changes are applied first. GR_MODES while no
// mode is chosen.
uint32_t GrDevGetMode();
// Metric GR_METRIC_SHADER_QUALITY of the current mode; 3 when unset.
uint32_t GrDevGetShaderQuality();

// Where a write of GR_METRIC_TEXTURE_QUALITY into the current mode goes at
// once (it marks no change). The texture module installs it.
using FGrDevTextureQuality = void (*)(uint32_t quality);
void GrDevSetTextureQualityProc(FGrDevTextureQuality proc);

// ---- For the driver layer ----

// Whether the metric is set in the current mode; value is 0 when not.
// Asserts that a mode is chosen.
bool GrDevGetCurrentMetric(uint32_t metric, uint32_t* value);
// False while no mode is chosen (mode is then GR_MODES).
bool GrDevQueryMode(uint32_t* mode);
// As GrDevSetModeMetric without the read-only check; changes are marked
// only when mark is set.
void GrDevSetModeMetricRaw(uint32_t mode, uint32_t metric, uint32_t value, bool mark);
// The same for every mode.
void GrDevSetMetricAllModes(uint32_t metric, uint32_t value, bool mark);
// Chooses the mode; a different one marks every change when markAll is set.
void GrDevSelectMode(uint32_t mode, bool markAll);
