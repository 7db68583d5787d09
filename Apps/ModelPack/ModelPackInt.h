#pragma once
// What the model file writer and the glTF writer share.

#include "Apps/ModelPack/ModelPack.h"
#include "Kits/Anim/Anim.h"

// The bone of that name, or -1.
int32_t ModelPackFindBone(const SModelPackSkeleton& skeleton, const std::string& name);

// The kit transform of a rest or key transform (every part flagged).
Granny::Transform ModelPackKitTransform(const SModelPackTransform& transform);

// Whether the description builds: parents are earlier bones, every named
// bone is one when the skeleton has bones (bindings, tracks, masks, mirror
// pairs), weighted vertex bone indices are below the mesh's bindings,
// indices below its vertices, and its triangle list whole triangles.
bool ModelPackCheck(const SModelPackDesc& desc, std::string* error);
