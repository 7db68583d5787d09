#pragma once
// The "MODL" chunk converters into versions 6 to 40 (docs/model-file-convert-modl.md).

#include "Engine/ModelFileFormat/ModelFileConverters.h"

extern const ModelFileConverterRow ModelFileModlConverters[];
extern const unsigned ModelFileModlConverterCount;
