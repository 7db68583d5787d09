#pragma once
// The device's shader cache and the built-in shader pairs (black, colour,
// linear depth), made at every state reset when missing. Driver thread only.

#include "Engine/Gr/Dx9/DxContext.h"

// Creates the shader cache and whichever built-in shaders are missing; the
// linear-depth pixel shader follows GR_FORMAT_D24's depth-texture format
// (INTZ, DF24 and DF16 read red, RAWZ the rounded bytes; none otherwise).
// Each created shader is recorded as outside memory.
void DxShaderCreateMissing(DxContext* context);
// Releases the built-in shaders and their outside-memory records.
void DxShaderReleaseBuiltins(DxContext* context);
