#pragma once
// The converters of the "ANIM" and "COLL" chunks, as rows of the converter
// registry.

#include "Engine/ModelFileFormat/ModelFileConverters.h"

extern const ModelFileConverterRow ModelFileAnimConverters[];
extern const unsigned ModelFileAnimConverterCount;
extern const ModelFileConverterRow ModelFileCollConverters[];
extern const unsigned ModelFileCollConverterCount;

