#pragma once
// A reference interpreter of shader byte code on the processor: runs a read
// program (D3dShaderParse) on one vertex or one pixel, with the arithmetic
// of the token format, so that tests can compare the GL backend's results
// with it.
//
// Choices where the format leaves room: scalar operations (rcp, rsq, exp,
// log, expp, logp, pow, sincos, dp2add's third source) read the source's w
// after its swizzle (the replicated component), the comparisons of ifc,
// breakc read x; rcp and rsq of 0 give the largest float, log of 0 its
// negative; expp and logp are exp and log; mova rounds to nearest, halves
// up (floor(x + 0.5)); registers out of range through relative addressing
// read 0 and are not written; dsx and dsy give 0 (one pixel has no
// neighbours); the vs_2_0 sincos constants are not read.

#include "Kits/D3d9/D3d9ShaderProgram.h"

#include <cstdint>
#include <functional>

// Constants as the device's Set*ShaderConstant calls give them; the
// program's def, defi and defb take their registers' place.
struct STestShaderConstants {
    float f[256][4] = {};
    int32_t i[16][4] = {};
    bool b[16] = {};
};

// What a texture instruction asks its sampler: the sampler's number and
// dcl texture type (D3DSTT_* >> D3DSP_TEXTURETYPE_SHIFT), the opcode with
// its control bits (texld, texldp: project, texldb: bias, texldl, texldd),
// the coordinates as computed (texldp not yet divided, the bias or level in
// w) and, for texldd, the derivatives.
struct STestShaderSample {
    uint32_t sampler = 0;
    uint8_t textureType = 0;
    uint16_t opcode = 0;
    uint8_t control = 0;
    float coord[4] = {};
    float ddx[4] = {};
    float ddy[4] = {};
};
// The sampled value (before the sampler source's swizzle).
using FTestShaderSampler = std::function<void(const STestShaderSample& sample, float value[4])>;

struct STestVertexRun {
    // In: v0..v15 by register number.
    float inputs[16][4] = {};
    STestShaderConstants constants;
    FTestShaderSampler sampler;  // vs_3_0 texldl
    // Out: below 3.0 oPos, oFog, oPts (rasteriser outputs 0..2), oD0..1 and
    // oT0..7; in 3.0 o0..o11. Unwritten components are 0.
    float rastOut[3][4] = {};
    float colorOut[2][4] = {};
    float texOut[8][4] = {};
    float out[12][4] = {};
};

struct STestPixelRun {
    // In: v0..v9 (2.0: v0..v1 colours), t0..t7 (2.0), vPos and vFace.
    float inputs[10][4] = {};
    float texcoords[8][4] = {};
    float position[4] = {};
    float face = 1.0f;
    STestShaderConstants constants;
    FTestShaderSampler sampler;
    // Out: oC0..3, oDepth, and whether texkill discarded the pixel.
    float colorOut[4][4] = {};
    float depthOut = 0.0f;
    bool killed = false;
};

// Runs the program; false when it is of the other kind or does not end
// within a bound of executed instructions (a loop or call without end).
bool TestShaderRunVertex(const SD3dShaderProgram& program, STestVertexRun* run);
bool TestShaderRunPixel(const SD3dShaderProgram& program, STestPixelRun* run);

// The output of a vertex run that a usage and index name: the vs_3_0 output
// declared with them, or below 3.0 oPos (POSITION 0), oD (COLOR), oT
// (TEXCOORD), oFog (FOG 0) and oPts (PSIZE 0); null when none is.
const float* TestShaderVertexOutput(const SD3dShaderProgram& program, const STestVertexRun& run,
                                    uint8_t usage, uint8_t usageIndex);
