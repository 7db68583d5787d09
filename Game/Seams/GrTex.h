#pragma once
// The texture manager's start-up settings, until it exists: kept only.

#include <cstdint>

void GrTex2dSetOption(uint32_t value);
uint32_t GrTex2dGetOption();
// Asserts "MathIsPow2(minTextureDim)".
void GrTex2dSetMinTextureDim(uint32_t minTextureDim, float distance);
uint32_t GrTex2dGetMinTextureDim();
