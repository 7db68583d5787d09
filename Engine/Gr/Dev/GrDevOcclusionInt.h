#pragma once
// What the resolve and the commander share.

#include "Core/Basics/MathTransform.h"
#include "Core/Collections/Array.h"
#include "Engine/Gr/Dev/GrDevOcclusion.h"

struct GrUmbraState {
    uint32_t flags = 0;        // of the resolve under way
    bool occlusionZone = false;  // "GrOcclusion" open
    TFArray<CIGrCompute*> computes;
    TFArray<GrSubmodel*> lists[GR_UMBRA_LISTS];
    TFArray<GrUmbraLineVertex> lines;
    Matrix lineView = {};
    Matrix lineProjection = {};
};

GrUmbraState& GrDevUmbraState();
// The device's frame stamp advanced for a new pass (never 0).
uint32_t GrDevUmbraNextStamp();
// Queues the record into the sort groups with the pass stamp; true when
// the queue took it, and then the record carries the stamp.
bool GrDevUmbraQueueRecord(GrSubmodel* record);
// Frees the compute list, the cached lists and the debug lines.
void GrDevUmbraFreeLists();
// Runs the compute object added last and drops it from the list.
void GrDevUmbraRunLastCompute();
// Runs them all, last added first.
void GrDevUmbraRunComputes();
