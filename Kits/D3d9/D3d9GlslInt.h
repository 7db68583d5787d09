#pragma once
// Pieces of text that the translated and the fixed-function GLSL stages
// share: the version line, the shared uniforms, samplers, varyings and the
// tails that every vertex and pixel text ends with.

#include "Kits/D3d9/D3d9Glsl.h"

#include <cstdarg>
#include <cstdint>
#include <string>
#include <vector>

// Appends printf-formatted text (short pieces: at most 255 characters).
void D3dGlslAppend(std::string* text, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A float as a GLSL expression with exactly its bits.
std::string D3dGlslFloat(float value);
std::string D3dGlslFloatBits(uint32_t bits);

// "#version 450 core" and the uniforms every stage shares.
void D3dGlslWriteHeader(std::string* text);

// The GLSL type of a sampler kind and the coordinate components it reads
// (a shadow sampler: three, the last compared).
const char* D3dGlslSamplerType(uint8_t kind);
uint32_t D3dGlslSamplerCoords(uint8_t kind);
// texture() of a sampler of the kind at a vec4 coordinate, as a vec4 (a
// shadow sampler compares the coordinate's z and answers the result in all
// four components).
std::string D3dGlslSample(uint8_t kind, const std::string& sampler, const std::string& coord);

// Whether the vertex stage writes the varying.
bool D3dGlslHasVarying(const std::vector<uint16_t>& varyings, uint16_t varying);

// "out vec4 <name>;" per varying of the vertex stage.
void D3dGlslWriteVertexOutputs(const std::vector<uint16_t>& varyings, std::string* text);
// The pixel stage's view of one varying: "in vec4 <name>;" when the vertex
// stage writes it, else a constant (0, 0, 0, 0) of that name.
void D3dGlslWritePixelInput(const std::vector<uint16_t>& vertexVaryings, uint16_t varying,
                            std::string* text);

// The end of a vertex main: gl_Position from the clip position (a vec4
// expression) moved by half a pixel, and the enabled clip distances.
void D3dGlslWriteVertexTail(const SD3dGlslOptions& options, const char* clipPosition,
                            std::string* text);

// The pixel stage's declarations beside its own: "layout(location = i) out
// vec4 d3d_oC<i>;" for `colors` outputs, and the fog varying when the tail
// reads it.
void D3dGlslWritePixelDecls(const SD3dGlslOptions& options, uint32_t colors, bool fog,
                            const std::vector<uint16_t>& vertexVaryings, std::string* text);
// The end of a pixel main for the colour in `color` (a vec4 variable): the
// alpha test of the options' comparison, then, when `fog`, the options'
// fog, before the colour goes to d3d_oC0.
void D3dGlslWritePixelTail(const SD3dGlslOptions& options, const char* color, bool fog,
                           std::string* text);
