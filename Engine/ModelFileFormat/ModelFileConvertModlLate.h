#pragma once
// Converters of the "MODL" chunk into versions 44 to 65, and the steps they
// share with the converters that read the meshes' kit data
// (ModelFileConvertModlKit.cpp).

#include "Engine/ModelFileFormat/ModelFileConvertCommon.h"
#include "Engine/ModelFileFormat/ModelFileConverters.h"

extern const ModelFileConverterRow ModelFileModlLateConverters[];
extern const unsigned ModelFileModlLateConverterCount;

// Steps of the kit-mesh converters.
void ModelFileModlMeshBounds(const ModelFileConvertStep& step);
void ModelFileModlPermutations(const ModelFileConvertStep& step);
void ModelFileModlMeshesToGeometry(const ModelFileConvertStep& step);
