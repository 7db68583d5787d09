#pragma once
// The emblem editor's preview: its camera records start from constant
// values, copied in before the entry function.

#include <cstdint>

enum : uint32_t {
    EMD_PREVIEW_RECORDS = 5,
    EMD_PREVIEW_RECORD_FLOATS = 6,
};

struct EmdPreviewRecord {
    float values[EMD_PREVIEW_RECORD_FLOATS];
};

// The preview's working records.
EmdPreviewRecord* EmdPreviewGetRecords();
