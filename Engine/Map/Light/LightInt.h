#pragma once
// Helpers the light classes share.

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrLight.h"

#include <cstring>

namespace MapLightNs {

// A stored value the renderer takes: a non-finite one becomes 0, one past
// half the renderer's extent is held there.
float LightSafeValue(float value);
Vec3 LightSafePosition(const Vec3& position);
// Three floats of a byte-packed record.
Vec3 LightVec3(const void* value);
// The renderer format of a stored volume image format; UINT32_MAX for none.
uint32_t LightFormatFromPack(uint32_t format);

}  // namespace MapLightNs
