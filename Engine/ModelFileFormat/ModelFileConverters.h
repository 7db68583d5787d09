#pragma once
// The registry of chunk converters: each converter source file lists its
// converters as rows {chunk, version converted into, function}; the model
// filter table takes each version's converter from here.

#include "Services/Packfile/PackFile.h"

#include <cstdint>

struct ModelFileConverterRow {
    uint32_t fourcc;
    uint32_t version;
    FPackFilterFunc function;
};

// The converter into `version` of chunk `fourcc`, or null.
FPackFilterFunc ModelFileFindConverter(uint32_t fourcc, uint32_t version);

// The rows of each converter source file (listed in ModelFileConverters.cpp).
extern const ModelFileConverterRow ModelFileToolConverters[];  // "TOOL", "ROOT"
extern const unsigned ModelFileToolConverterCount;
extern const ModelFileConverterRow ModelFileSkeletonConverters[];  // "SKEL", "GEOM"
extern const unsigned ModelFileSkeletonConverterCount;
